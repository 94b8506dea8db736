#pragma once
// The layout of a report: header markers, body keywords, and which word of a
// planet line lands in which column of the planets table. The loaders and the
// write-back share these tables so the two can never drift apart.
#include <array>

namespace quendril {

namespace header {
inline constexpr const char* kTitle = "Vexmor";
inline constexpr const char* kFullReport = "FULL Report";
inline constexpr const char* kTurn = "Turn";
inline constexpr const char* kVersion = "Vexmor version";
inline constexpr const char* kSize = "Size:";
inline constexpr const char* kPlanets = "Planets:";
inline constexpr const char* kPlayers = "Players:";
} // namespace header

namespace body {
inline constexpr const char* kStatusOfPlayers = "Status of Players";
inline constexpr const char* kPlanets = "Planets";
inline constexpr const char* kYour = "Your";
inline constexpr const char* kUninhabited = "Uninhabited";
inline constexpr const char* kUnidentified = "Unidentified";
inline constexpr const char* kNoField = "---";
// The first seven non-empty lines of a text never open a planet section.
inline constexpr int kLinesBeforeSections = 7;
} // namespace body

// Planets table columns.
namespace pcol {
inline constexpr int kNumber = 0, kName = 1, kSize = 2, kPop = 3, kInd = 4, kRes = 5,
                     kProduction = 6, kMoney = 7, kMat = 8, kCol = 9, kL = 10, kRace = 11,
                     kX = 12, kY = 13, kExtra = 14;
inline constexpr int kCount = 15;
} // namespace pcol

// Races table columns.
namespace rcol {
inline constexpr int kName = 0, kPop = 5, kPlanetCount = 7, kRM = 8, kT = 10, kColor = 11;
inline constexpr int kLoaded = 11; // columns before the window adds "Color"
} // namespace rcol

// Word k (from 1) of a planet line goes to column [k - 1].
inline constexpr std::array<int, 13> kRacePlanetWords = {
    pcol::kNumber, pcol::kX,   pcol::kY,    pcol::kName, pcol::kSize,  pcol::kPop, pcol::kInd,
    pcol::kRes,    pcol::kProduction, pcol::kMoney, pcol::kMat, pcol::kCol, pcol::kL};
inline constexpr std::array<int, 8> kUninhabitedWords = {
    pcol::kNumber, pcol::kX, pcol::kY, pcol::kName, pcol::kSize, pcol::kRes, pcol::kMoney, pcol::kMat};
inline constexpr std::array<int, 3> kUnidentifiedWords = {pcol::kNumber, pcol::kX, pcol::kY};

// Words the write-back replaces, by word number (from 1): the column, or -1 to copy.
inline constexpr std::array<int, 9> kRewriteRacePlanet = {-1, -1, pcol::kX, pcol::kY, -1,
                                                          pcol::kSize, pcol::kPop, pcol::kInd, pcol::kRes};
inline constexpr std::array<int, 9> kRewriteUninhabited = {-1, -1, pcol::kX, pcol::kY, -1,
                                                           pcol::kSize, pcol::kRes, -1, -1};

} // namespace quendril
