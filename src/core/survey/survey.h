#pragma once
// The placement survey: planets almost on top of each other, planets off the
// map, and how fairly the home worlds are placed. Reads the two tables as the
// open sequence leaves them (or as the user has edited them) and gives plain
// rows; the window and the command-line tool show the same results.
#include "surveygrid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quendril {

class TListPlanets;
class TListRaces;

struct SurveySettings {
    double minDistance = 1; // D: pairs strictly nearer are close
    double radius = 10;     // R: the home worlds' neighbourhood, distance <= R
    bool joinedEdges = false;
};

// D = SizeMap / 100 (where two of the largest markers meet on a map about a
// thousand pixels wide), R = SizeMap / 10; 1 and 10 without a map size.
SurveySettings DefaultSurveySettings(std::int32_t sizeMap);

// D and R must be finite and above 0; joined edges need a map side above 0.
enum class SurveyRefusal { None, MinDistance, Radius, JoinedEdges };
SurveyRefusal CheckSurveySettings(const SurveySettings& settings, std::int32_t sizeMap);

// The close-pair list is cut at this many pairs: the nearest are kept.
inline constexpr std::size_t kClosePairLimit = 100000;
// Past this many close pairs found the search stops (every planet at one
// point would otherwise cost a visit per pair of planets).
inline constexpr std::size_t kClosePairSearchLimit = 20 * kClosePairLimit;

struct ClosePair {
    std::int32_t first;  // index of the upper point (the upper table row)
    std::int32_t second; // index of the lower one
    double distance;
};

struct ClosePairs {
    std::vector<ClosePair> pairs; // by distance, then first, then second
    bool cut = false;             // more than the limit were close
};

// Every pair of placed points (normalised by the geometry) nearer than
// minDistance, found through a grid.
ClosePairs FindClosePairs(const std::vector<SurveyPoint>& points, double minDistance,
                          const SurveyGeometry& geometry, std::size_t limit = kClosePairLimit,
                          std::size_t searchLimit = kClosePairSearchLimit);

struct HomeWorldFinding {
    std::int32_t raceRow = 0;        // row of the races table
    std::int32_t planetRow = -1;     // its home world's row; -1 without one
    bool placed = false;             // the home world takes part in distances
    std::int32_t nearestRow = -1;    // the nearest home world of another race row; -1 without one
    double nearestDistance = 0;
    std::int32_t planetsWithin = 0;  // other placed planets at distance <= R
    double sizeSum = 0;
    double resSum = 0;
};

struct SurveyResult {
    // Rows of the planets table (from 1).
    ClosePairs close;                     // first and second are planet rows
    std::vector<std::int32_t> offMap;     // in table order
    std::vector<HomeWorldFinding> homeWorlds; // one per named races-table row, in table order
};

// Where the planet of a row stands: X and Y trimmed of blanks, as real numbers.
SurveyPoint PlanetPosition(const TListPlanets& planets, std::int32_t row);

// settings must pass CheckSurveySettings.
SurveyResult RunSurvey(const TListPlanets& planets, const TListRaces& races, const SurveySettings& settings);

// The fewest and most planets within R over the placed home worlds.
struct NeighbourhoodSpread {
    bool any = false;
    std::int32_t fewest = 0;
    std::int32_t most = 0;
};
NeighbourhoodSpread SpreadOf(const SurveyResult& result);

} // namespace quendril
