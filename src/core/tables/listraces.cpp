/*
 * Loads the player status block into the grid, one race per row, and finds races by name.
 * LoadRaces clears the old state, copies the report's header values, lets ReadStatusBlock and
 * AddRaceRow fill rows and totals, and ends with SetCaptions, which needs the full-report flag set
 * before it. SetVexmorReport only links and clears, so the rows wait for LoadRaces. RaceRow keeps
 * its answers until the grid's data revision changes.
 */
#include "listraces.h"

#include "numbers.h"
#include "reportformat.h"
#include "scopes.h"
#include "textutils.h"
#include "vexmorreport.h"

namespace quendril {

TListRaces::TListRaces()
{
    DefaultRowHeight = 18;
    DefaultColWidth = 36;
    SetColumns({"Races", "D", "W", "S", "C", "P", "I", "#", "R", "V", ""},
               {136, 36, 36, 36, 36, 72, 72, 36, 72, 36, 72});
    ColsIsNum = "1 2 3 4 5 6 7";
}

TListRaces::~TListRaces()
{
    report_ = nullptr;
}

void TListRaces::SetVexmorReport(TVexmorReport* report)
{
    UpdateScope update(*this);
    SortCol = -1;
    sumPop_ = 0;
    ClearToOneEmptyRow();
    raceOwner_.clear();
    itsFullReport_ = false;
    races_ = -1;
    report_ = report;
    if (report_) {
        raceOwner_ = report_->RaceOwner();
        itsFullReport_ = report_->ItsFullReport();
        races_ = report_->Races();
    }
}

std::int32_t TListRaces::LoadRaces()
{
    UpdateScope update(*this);
    // Stays -1 without a report or with a report that has no lines.
    std::int32_t result = -1;
    sumPop_ = 0;
    SortCol = -1;
    ClearToOneEmptyRow();
    raceOwner_.clear();
    itsFullReport_ = false;
    races_ = -1;
    racesL_ = -1;
    if (report_) {
        raceOwner_ = report_->RaceOwner();
        itsFullReport_ = report_->ItsFullReport();
        races_ = report_->Races();
        if (!report_->Lines.empty()) {
            BusyScope busy(OnBusy);
            result = ReadStatusBlock(report_->Lines);
        }
    }
    // Runs without a report too, so the captions and numeric columns do not keep the state of an
    // earlier full report.
    SetCaptions();
    return result;
}

// The rows of the first "Status of Players" block; -1 when it has none.
std::int32_t TListRaces::ReadStatusBlock(const ReportLines& lines)
{
    // From here 0 means that lines were read but no race with planets was counted, while -1 means
    // none were read.
    racesL_ = 0;
    bool inBlock = false;
    int rows = 0;
    int blockLines = 0;
    for (std::string_view raw : lines) {
        std::string_view line = StripTabsBlanks(raw);
        if (line.empty()) {
            // Blank lines before the block, or within its first two lines, are passed over; the
            // first one after a row ends the reading.
            if (blockLines > 2)
                break;
            continue;
        }
        if (line.find(body::kStatusOfPlayers) != std::string::npos)
            inBlock = true;
        if (!inBlock)
            continue;
        if (++blockLines <= 2)
            continue;
        ++rows;
        AddRaceRow(rows, line);
    }
    return rows > 0 ? rows : -1;
}

void TListRaces::AddRaceRow(int row, std::string_view line)
{
    std::vector<std::string_view> words = SplitWords(WordDelims(), line);
    std::vector<std::string_view> cells(static_cast<std::size_t>(ColCount()));
    // A short line leaves its last cells empty, and words beyond the last column are dropped.
    for (std::size_t c = 0; c < cells.size() && c < words.size(); ++c)
        cells[c] = words[c];
    if (words.size() > rcol::kPlanetCount) {
        // Counts races that hold planets: "3" adds one, while "0" or a word that is no number adds
        // nothing.
        std::optional<std::int32_t> count = StrToInt32(words[rcol::kPlanetCount]);
        if (count && *count > 0 && rcol::kPlanetCount < ColCount())
            ++racesL_;
    }
    if (words.size() > rcol::kPop && rcol::kPop < ColCount()) {
        // Text that does not parse leaves the sum as it was.
        if (std::optional<double> pop = StrToDouble(words[rcol::kPop]))
            sumPop_ += *pop;
    }
    SetRowCells(row, cells);
}

void TListRaces::SetCaptions()
{
    SetCell(rcol::kRM, 0, itsFullReport_ ? "M" : "R");
    SetCell(rcol::kT, 0, itsFullReport_ ? "T" : "");
    // Column 8 is numeric only in a full report, so the list follows the flag along with the
    // captions in row 0.
    ColsIsNum = itsFullReport_ ? "1 2 3 4 5 6 7 8" : "1 2 3 4 5 6 7";
}

std::int32_t TListRaces::SelectRace(std::string_view name)
{
    const std::int32_t row = RaceRow(name);
    // Row 0 holds the captions, so only a row above it counts as a match; otherwise the current
    // row stays.
    if (row > 0)
        SetRow(row);
    return row;
}

std::int32_t TListRaces::RaceRow(std::string_view name)
{
    // A pass that selects a million planets asks for the same few races:
    // the rows found are kept until the table's rows next change.
    if (foundRevision_ != DataRevision() || found_.size() > 4096) {
        found_.clear();
        foundRevision_ = DataRevision();
    }
    auto known = found_.find(name);
    int row;
    if (known != found_.end()) {
        row = known->second;
    } else {
        row = FindRow(kMatchEqual, rcol::kName, name);
        // A name that was not found is kept as well, so asking for it again costs no second
        // search.
        found_.emplace(std::string(name), row);
    }
    return row;
}

CellLook TListRaces::DrawCell(int col, int row) const
{
    bool owner = col == rcol::kName && !raceOwner_.empty() && Cell(rcol::kName, row) == raceOwner_;
    // Tested before the owner, so the caption of the sorted column keeps its look whatever its
    // text.
    if (SortCol >= 0 && row == 0 && col == SortCol)
        return CellLook::SortCaption;
    if (owner)
        return CellLook::OwnerRace;
    return qsStringGrid::DrawCell(col, row);
}

} // namespace quendril
