/*
 * Declares a grid of races that refers to a report it does not own and keeps some of its header
 * values beside the rows. A report is linked first and loaded second; the getters return what
 * those two steps left behind and never go back to the report.
 */
#pragma once
// TListRaces: the "Status of Players" block of the linked report.
#include "reportlines.h"
#include "stringgrid.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quendril {

class TVexmorReport;

class TListRaces : public qsStringGrid {
public:
    TListRaces();
    ~TListRaces() override;

    const std::string& RaceOwner() const { return raceOwner_; }
    bool ItsFullReport() const { return itsFullReport_; }
    std::int32_t Races() const { return races_; }
    std::int32_t RacesL() const { return racesL_; }
    double SumPop() const { return sumPop_; }
    TVexmorReport* VexmorReport() const { return report_; }

    virtual void SetVexmorReport(TVexmorReport* report);
    // Returns the number of rows read, or -1 when there are none.
    std::int32_t LoadRaces();
    std::int32_t SelectRace(std::string_view name);
    // The row SelectRace would move to, without moving; 0 or less when none.
    std::int32_t RaceRow(std::string_view name);
    CellLook DrawCell(int col, int row) const override;

private:
    void SetCaptions();
    std::int32_t ReadStatusBlock(const ReportLines& lines);
    void AddRaceRow(int row, std::string_view line);
    std::string raceOwner_;
    bool itsFullReport_ = false;
    std::int32_t races_ = -1;
    std::int32_t racesL_ = -1;
    double sumPop_ = 0;
    TVexmorReport* report_ = nullptr;
    // With is_transparent here and in std::equal_to<>, find accepts a string_view directly; a
    // std::string is built only when a new name is stored.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> found_;
    // Starts at the largest value, so the unused cache does not pass for one that matches an early
    // revision.
    std::uint64_t foundRevision_ = ~std::uint64_t{0};
};

} // namespace quendril
