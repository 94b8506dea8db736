/*
 * Turns the planet sections of a report into grid rows. SetVexmorReport links a report and clears
 * the table but reads no planets; LoadPlanets then clears again, copies the header values and has
 * ReadSections walk the lines once. That walk remembers whose section it is in, and PlanetRow uses
 * the race to choose which word goes to which column. The report is not owned here, and it must
 * stay alive while it is linked.
 */
#include "listplanets.h"

#include "reportformat.h"
#include "textutils.h"
#include "vexmorreport.h"

#include <algorithm>
#include <array>

namespace quendril {

namespace {

// Words past the thirteenth of a planet line are never read.
constexpr std::size_t kMaxWords = kRacePlanetWords.size();
using LineWords = std::array<std::string_view, kMaxWords>;
static_assert(kMaxWords == 13, "TListPlanets::PlanetRow takes thirteen words");

// Which column each word of a planet line fills, by the section's owner.
template <std::size_t N>
void FillWords(const std::array<int, N>& columns, const LineWords& words, std::size_t count,
               std::vector<std::string_view>& cells)
{
    // A column the table lacks is skipped; a negative one is too, as the cast makes it huge. Words
    // missing from a short line blank their cells: with count at 5, the columns for k from 5 on
    // become empty.
    for (std::size_t k = 0; k < N; ++k) {
        auto col = static_cast<std::size_t>(columns[k]);
        if (col < cells.size())
            cells[col] = k < count ? words[k] : std::string_view();
    }
}

} // namespace

TListPlanets::TListPlanets()
{
    DefaultRowHeight = 18;
    DefaultColWidth = 36;
    // Captions and widths pair up by position, fifteen of each, so a new column needs an entry in
    // both lists.
    SetColumns({"#", "NamePlanet", "Size", "Pop", "Ind", "Res", "Production", "$", "Mat", "Col", "L", "Race", "X",
                "Y", ""},
               {36, 136, 72, 72, 72, 36, 72, 72, 72, 72, 72, 136, 36, 36, 136});
    // Column positions counted from 0 in the captions above: 0 is "#" and 13 is "Y".
    ColsIsNum = "0 2 3 4 5 7 8 9 10 12 13";
    // The map reads these of every planet at each refresh; the write-back
    // and the selection find planets by number.
    KeepNumbers(pcol::kSize);
    KeepNumbers(pcol::kX);
    KeepNumbers(pcol::kY);
    KeepWholeNumbers(pcol::kNumber);
    // The map colours each planet by its race.
    KeepTextIds(pcol::kRace);
}

TListPlanets::~TListPlanets()
{
    report_ = nullptr;
}

void TListPlanets::ResetTable()
{
    SortCol = -1;
    ColsForSort.clear();
    ClearToOneEmptyRow();
    itsFullReport_ = false;
    // -1 stands for not known; ReadSections reserves no rows for it.
    races_ = sizeMap_ = planets_ = -1;
}

void TListPlanets::CopyHeader()
{
    itsFullReport_ = report_->ItsFullReport();
    races_ = report_->Races();
    sizeMap_ = report_->SizeMap();
    planets_ = report_->Planets();
}

void TListPlanets::SetVexmorReport(TVexmorReport* report)
{
    UpdateScope update(*this);
    // Clearing comes before linking, so with a null report the table stays empty and the header
    // values stay at -1.
    ResetTable();
    report_ = report;
    if (report_)
        CopyHeader();
}

std::int32_t TListPlanets::LoadPlanets()
{
    UpdateScope update(*this);
    ResetTable();
    if (!report_)
        return 0;
    // Must follow ResetTable, which sets planets_ to -1, and come before ReadSections, which
    // reserves rows by it.
    CopyHeader();
    return ReadSections(report_->Lines, report_->RaceOwner());
}

std::int32_t TListPlanets::ReadSections(const ReportLines& lines,
                                        const std::string& raceOwner)
{
    std::string race;
    bool inSection = false;
    int rows = 0;
    int sectionLines = 0;
    int nonEmpty = 0;
    LineWords words;
    std::size_t wordCount = 0;
    std::vector<std::string_view> cells(static_cast<std::size_t>(ColCount()));
    // The header's count is what a whole report holds; the lines bound it.
    if (planets_ > 0)
        ReserveRows(std::min(static_cast<std::size_t>(planets_), lines.size()) + 1);
    std::size_t visited = 0;
    for (std::string_view raw : lines) {
        TellProgress(OnProgress, visited++, lines.size());
        std::string_view line = StripTabsBlanks(raw);
        if (line.empty()) {
            // A blank line ends a section only once more than two of its lines have been seen, so
            // a gap around the heading or the line after it does not close the section early.
            if (sectionLines > 2) {
                race.clear();
                inSection = false;
                sectionLines = 0;
            }
            continue;
        }
        ++nonEmpty;
        bool split = false;
        // The search is a cheap filter that spares most lines the split. The second word must then
        // match exactly, so a line that merely contains the text opens no section.
        if (nonEmpty > body::kLinesBeforeSections && line.find(body::kPlanets) != std::string_view::npos) {
            wordCount = SplitFirstWords(line, words.data(), words.size());
            split = true;
            if (wordCount >= 2 && words[1] == body::kPlanets) {
                inSection = true;
                // The owner's own section says "Your" in place of a name, so the name comes from
                // the report.
                race = words[0] == body::kYour ? raceOwner : std::string(words[0]);
            }
        }
        // The heading and the line after it are counted and skipped; the third line becomes row 1.
        // Lines outside a section are not counted, because the first test ends the condition.
        if (!inSection || ++sectionLines <= 2)
            continue;
        // A line already split for the heading test keeps its words.
        if (!split)
            wordCount = SplitFirstWords(line, words.data(), words.size());
        ++rows;
        PlanetRow(race, words, wordCount, cells);
        SetRowCells(rows, cells.data(), cells.size());
    }
    return rows;
}

void TListPlanets::PlanetRow(const std::string& race, const LineWords& words, std::size_t count,
                             std::vector<std::string_view>& cells) const
{
    // The order matters: the placeholder goes everywhere first, then the race, then the words, so
    // the placeholder remains only in columns this layout does not fill.
    std::fill(cells.begin(), cells.end(), std::string_view(body::kNoField));
    if (pcol::kRace < static_cast<int>(cells.size()))
        cells[pcol::kRace] = race;
    if (race == body::kUninhabited)
        FillWords(kUninhabitedWords, words, count, cells);
    else if (race == body::kUnidentified)
        FillWords(kUnidentifiedWords, words, count, cells);
    else
        FillWords(kRacePlanetWords, words, count, cells);
}

} // namespace quendril
