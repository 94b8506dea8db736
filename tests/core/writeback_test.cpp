/*
 * Checks WriteBackPlanets, which carries the cells of the planet table back into the text lines of
 * the report they came from, and FindPlanetRow, which finds a planet's row by its number. The
 * OpenedReport fixture loads a report, fills the table from it and sorts it; a test then edits
 * cells, runs the pass and compares the lines. Expected lines come from fixture files, from short
 * texts in the tests, or from a plain line-by-line version of the pass that serves as reference.
 * The pass also moves the table's current row and holds a flag while it runs, so events, flag and
 * completion callback are checked as well.
 */
#include "writeback.h"

#include "listplanets.h"
#include "numbers.h"
#include "planetcommands.h"
#include "reportformat.h"
#include "textutils.h"
#include "vexmorreport.h"
#include "testtemp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <unistd.h>

using namespace quendril;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing fixture shows up as a failed
// comparison and not as an error here.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name)
{
    return std::string(QUENDRIL_FIXTURES) + "/writeback/" + name;
}

// Each line gets an end, the last one included, so the loaded report has exactly as many lines as
// the vector and vector positions can be used as indexes into report.Lines.
std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A report opened as the window opens one: read, planets loaded, sorted by number.
class OpenedReport : public testing::Test {
protected:
    // Only OpenText sets written_. A fixture opened directly through Open is therefore left in
    // place.
    void TearDown() override
    {
        if (!written_.empty())
            fs::remove(written_);
    }

    // The table has to know its report before LoadPlanets can fill it from there. Without the sort
    // the rows stay in text order, which the FindPlanetRow tests depend on.
    void Open(const std::string& path, bool sortByNumber = true)
    {
        ASSERT_TRUE(report.LoadReport(path)) << path;
        planets.SetVexmorReport(&report);
        ASSERT_GT(planets.LoadPlanets(), 0);
        if (sortByNumber)
            planets.SortByCol(pcol::kNumber);
    }

    void OpenText(const std::string& bytes, bool sortByNumber = true)
    {
        written_ = (quendril::test::ProcessTempDir() /
                    ("quendril-writeback-" + std::to_string(::getpid()) + ".rep"))
                       .string();
        std::ofstream(written_, std::ios::binary) << bytes;
        Open(written_, sortByNumber);
    }

    // The row of planet n, found without the function under test.
    int RowOf(int n) const
    {
        // Row 0 holds no planet, so the search starts at 1; three thousand planets make a RowCount
        // of 3001. If a number occurs twice, the first row wins.
        for (int row = 1; row < planets.RowCount(); ++row)
            if (planets.GetCellInt(pcol::kNumber, row) == n)
                return row;
        ADD_FAILURE() << "no row for planet " << n;
        return -1;
    }

    // The count stays 0 unless the completion callback runs, so comparing the result with the
    // number of lines also proves that the callback was called.
    std::size_t Run()
    {
        std::size_t shown = 0;
        WriteBackPlanets(report, planets, selectingFromMap, [&](std::size_t count) { shown = count; });
        return shown;
    }

    // The table is given a pointer to this report. Declared in this order, the table is destroyed
    // first and the report outlives it.
    TVexmorReport report;
    TListPlanets planets;
    bool selectingFromMap = false;

private:
    std::string written_;
};

// Seven non-empty lines, so the body below may open sections.
const std::vector<std::string> kSmallHead = {
    "Krell Report for Vexmor Orion Turn 1 Fri Mar 05 10:20:30 2003",
    "Vexmor version 2.1",
    "Size: 100 Planets: 3 Players: 1",
    "a", "b", "c", "d"};

// Planet n has X 2n-1, Y 2n and size 10n, so a value taken from the wrong row is visible. The
// empty last line closes the section; whatever a test appends starts outside one.
const std::vector<std::string> kSmallPlanets = {
    "Krell Planets",
    "#  X  Y  N  S  P  I  R  P  $  M  C  L",
    "1  1.00  2.00  One  10.00  1.00  2.00  3.00  Drive  4  5  6  7",
    "2  3.00  4.00  Two  20.00  1.00  2.00  3.00  Drive  4  5  6  7",
    "3  5.00  6.00  Three  30.00  1.00  2.00  3.00  Drive  4  5  6  7",
    ""};

const char* const kPlanet1Rewritten = "1 1.00 2.00 One 10.00 1.00 2.00 3.00 Drive 4 5 6 7";

// ---- golden pair -----------------------------------------------------------

class GoldenPair : public OpenedReport, public testing::WithParamInterface<int> {
protected:
    // RowOf looks the planet up again for each edit, so the same planets are changed whichever
    // column the table is sorted by. That lets one expected file serve all the sort orders.
    void Edit()
    {
        planets.SetCell(pcol::kX, RowOf(1), "11.11");
        planets.SetCell(pcol::kY, RowOf(1), "22.22");
        planets.SetCell(pcol::kX, RowOf(3), "101.50");
        EXPECT_FALSE(SetPlanetSize(planets, RowOf(3), "900.5"));
        planets.SetCell(pcol::kRes, RowOf(3), "11.00");
        EXPECT_FALSE(SetPlanetSize(planets, RowOf(4), " 350 "));
        planets.SetCell(pcol::kX, RowOf(6), "121.00");
        planets.SetCell(pcol::kY, RowOf(6), "131.00");
    }
};

TEST_P(GoldenPair, EditedReportMatchesExpectedText)
{
    Open(Fixture("basic.rep"));
    planets.SortByCol(GetParam());
    Edit();
    const std::size_t shown = Run();
    EXPECT_EQ(report.TextBytes(), ReadBytes(Fixture("basic_expected.rep")));
    EXPECT_EQ(shown, report.Lines.size());
}

// A rewritten line must still be recognised as the same planet line and give the same words;
// otherwise a second pass would change the text again.
TEST_P(GoldenPair, SecondRunChangesNothing)
{
    Open(Fixture("basic.rep"));
    planets.SortByCol(GetParam());
    Edit();
    const std::size_t first = Run();
    const std::string once = report.TextBytes();
    const std::size_t second = Run();
    EXPECT_EQ(report.TextBytes(), once);
    EXPECT_EQ(second, first);
}

// Number order (as opened), then orders in which row n no longer holds planet n.
INSTANTIATE_TEST_SUITE_P(SortedBy, GoldenPair,
                         testing::Values(pcol::kNumber, pcol::kSize, pcol::kName, pcol::kRace));

TEST_F(OpenedReport, UneditedPassOnlyNormalisesPlanetLines)
{
    Open(Fixture("basic.rep"));
    const std::vector<std::string> before = report.Lines.ToVector();
    Run();
    ASSERT_EQ(report.Lines.size(), before.size());
    // The repeat of planet 3 takes its X and Y from the planet's row.
    const std::size_t repeat = 36;
    // Guards the fixed position: if the fixture gains or loses a line above it, the test stops
    // here instead of comparing some other line.
    ASSERT_EQ(before[repeat], "  3 1.00 2.00 Zorgon");
    EXPECT_EQ(report.Lines[repeat], "3 100.00 100.00 Zorgon");
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i == repeat)
            continue;
        // Comparing words and not whole lines ignores spacing, which the pass is allowed to change
        // in planet lines.
        std::vector<std::string_view> was = SplitWords(WordDelims(), before[i]);
        std::vector<std::string_view> now = SplitWords(WordDelims(), report.Lines[i]);
        EXPECT_EQ(now, was) << "line " << i;
    }
}

TEST_F(OpenedReport, DoneMessageCountsEveryLine)
{
    std::vector<std::string> lines = kSmallHead;
    lines.insert(lines.end(), kSmallPlanets.begin(), kSmallPlanets.end());
    while (lines.size() < 1234)
        lines.emplace_back(lines.size() % 3 == 0 ? "" : "filler");
    OpenText(JoinCrLf(lines));
    // The count covers blank and filler lines too, not just the three planet lines: 7 head lines
    // and 6 of the planet section, filled up to 1234.
    EXPECT_EQ(Run(), 1234u);
    EXPECT_EQ(WriteBackDoneMessage(1234), "\xC3\xEE\xF2\xEE\xE2\xEE! 1234");
}

// ---- which lines are planet lines ------------------------------------------

struct SectionCase {
    const char* name;
    std::vector<std::string> body; // after kSmallHead and kSmallPlanets
    std::vector<std::string> expected;
};

class SectionRules : public OpenedReport, public testing::WithParamInterface<SectionCase> {};

TEST_P(SectionRules, RewritesExactlyThePlanetLines)
{
    const SectionCase& c = GetParam();
    std::vector<std::string> lines = kSmallHead;
    lines.insert(lines.end(), kSmallPlanets.begin(), kSmallPlanets.end());
    // Head and planet section take 7 + 6 = 13 lines, so the body starts at index 13. Cutting there
    // keeps the rewritten lines of the first section out of the comparison.
    const std::size_t bodyStart = lines.size();
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    OpenText(JoinCrLf(lines));
    Run();
    std::vector<std::string> body(report.Lines.begin() + static_cast<std::ptrdiff_t>(bodyStart),
                                  report.Lines.end());
    EXPECT_EQ(body, c.expected);
}

const std::string kLine1 = "  1   1.00   2.00  One  10.00  1.00  2.00  3.00  Drive  4  5  6  7";

// A line containing "Planets", in that exact case, opens a section and counts as its first line;
// the second non-blank line is the heading, and rewriting starts with the third. A blank line
// closes the section only after that third line was reached. In "TitleInsideSectionKeepsCounting"
// the new title is itself line three, so the planet line after it is rewritten rather than taken
// for a heading. 2147483648 is one more than a 32-bit number can hold and matches no planet.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionRules,
    testing::Values(
        SectionCase{"ColonAfterPlanets", {"Bombed Planets:", "heading", kLine1}, {"Bombed Planets:", "heading", kPlanet1Rewritten}},
        SectionCase{"PlanetsInsideAWord", {"MyPlanetsList", "heading", kLine1}, {"MyPlanetsList", "heading", kPlanet1Rewritten}},
        SectionCase{"LowerCaseDoesNotOpen", {"bombed planets", "heading", kLine1}, {"bombed planets", "heading", kLine1}},
        SectionCase{"BlanksBeforeHeadingAndFirstLine",
                    {"Seen Planets:", "", "  ", "heading", "\t", kLine1},
                    {"Seen Planets:", "", "  ", "heading", "\t", kPlanet1Rewritten}},
        SectionCase{"TitleAndHeadingStartingWithANumber",
                    {"2 Planets: seen", "3 X Y", kLine1},
                    {"2 Planets: seen", "3 X Y", kPlanet1Rewritten}},
        SectionCase{"BlankAfterFirstLineCloses", {"Seen Planets:", "heading", kLine1, "", kLine1}, {"Seen Planets:", "heading", kPlanet1Rewritten, "", kLine1}},
        SectionCase{"TitleInsideSectionKeepsCounting",
                    {"Seen Planets:", "heading", "More Planets:", kLine1},
                    {"Seen Planets:", "heading", "More Planets:", kPlanet1Rewritten}},
        SectionCase{"ShortLineEndsWhereItEnded", {"Seen Planets:", "h", "1 7 8 One 9"}, {"Seen Planets:", "h", "1 1.00 2.00 One 10.00"}},
        SectionCase{"UnknownWordsStayAsTheyAre",
                    {"Seen Planets:", "h", "---  1 2", "Ghost 1  2", "12a 1  2", "4  1 2", "0 1  2", "-1 1  2", "1.0 1  2", "2147483648 1  2"},
                    {"Seen Planets:", "h", "---  1 2", "Ghost 1  2", "12a 1  2", "4  1 2", "0 1  2", "-1 1  2", "1.0 1  2", "2147483648 1  2"}},
        // Word 1 is read by the whole-number rules, signs and hex prefixes included.
        SectionCase{"WholeNumberForms", {"Seen Planets:", "h", "+1  9 9", "$2  9 9", "0x3  9 9"},
                    {"Seen Planets:", "h", "+1 1.00 2.00", "$2 3.00 4.00", "0x3 5.00 6.00"}}),
    [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

TEST_F(OpenedReport, FirstSevenNonEmptyLinesNeverOpenASection)
{
    // "Krell Planets" is the seventh non-empty line.
    OpenText(JoinCrLf({"Krell Report for Vexmor Orion Turn 1 Fri Mar 05 10:20:30 2003", "", "Vexmor version 2.1",
                       "Size: 100 Planets: 3 Players: 1", "a", "b", "", "c", "Krell Planets", "h", kLine1, "",
                       "Krell Planets", "h", kLine1, ""}));
    Run();
    // Index 10 belongs to the title at index 8, the seventh non-empty line, and stays as it was.
    // Index 14 belongs to the title at 12, which is past the limit. The limit also keeps the size
    // line, which contains "Planets:", from opening a section.
    EXPECT_EQ(report.Lines[10], kLine1);
    EXPECT_EQ(report.Lines[14], kPlanet1Rewritten);
}

// ---- layouts by the row's race ---------------------------------------------

TEST_F(OpenedReport, RaceOfTheRowChoosesTheLayout)
{
    std::vector<std::string> lines = kSmallHead;
    lines.insert(lines.end(), kSmallPlanets.begin(), kSmallPlanets.end());
    // Lines of a section the loader does not read: only the row's race counts.
    const std::vector<std::string> seen = {"Seen Planets:", "h", "1 0 0 Rock 0 0 0 0 w9",
                                           "2 0 0 Two 0 0 0 0 w9 w10", "3 0 0 N 0 0 0 0", ""};
    lines.insert(lines.end(), seen.begin(), seen.end());
    OpenText(JoinCrLf(lines));
    // An empty race and the unidentified one use the inhabited layout, where words 5 to 8 are
    // size, population, industry and resources. The uninhabited layout has just size and resources
    // in words 5 and 6. So planet 2 gets 20.00 and 3.00 and keeps its two zeros, while planet 1
    // gets 10.00 1.00 2.00 3.00. Word 4 is not replaced: "Rock" stays although the table says
    // "One".
    planets.SetCell(pcol::kRace, RowOf(1), "");
    planets.SetCell(pcol::kRace, RowOf(2), body::kUninhabited);
    planets.SetCell(pcol::kRace, RowOf(3), body::kUnidentified);
    Run();
    // Skips the 13 lines before this section; adding 2 steps over its title and heading to the
    // first planet line.
    const std::size_t base = kSmallHead.size() + kSmallPlanets.size();
    EXPECT_EQ(report.Lines[base + 2], "1 1.00 2.00 Rock 10.00 1.00 2.00 3.00 w9");
    EXPECT_EQ(report.Lines[base + 3], "2 3.00 4.00 Two 20.00 3.00 0 0 w9 w10");
    EXPECT_EQ(report.Lines[base + 4], "3 5.00 6.00 N 30.00 1.00 2.00 3.00");
}

TEST_F(OpenedReport, WordsFrom256OnAreKeptAsTheyStood)
{
    std::string line = "1 0 0 One 0 0 0 0";
    // Eight words stand in the line already and w9 to w255 add 247, so the line ends with word 255
    // and the tail begins exactly at word 256.
    for (int k = 9; k <= 255; ++k)
        line += " w" + std::to_string(k);
    const std::string tail = "w256\t\tw257   w258 \tw259";
    std::string rest;
    for (int k = 260; k <= 300; ++k)
        rest += "  w" + std::to_string(k);
    std::vector<std::string> lines = kSmallHead;
    lines.insert(lines.end(), {"Krell Planets", "h", "\t" + line + "  " + tail + rest + "\t ", ""});
    OpenText(JoinCrLf(lines));
    planets.SetCell(pcol::kX, RowOf(1), "9.50");
    Run();
    const std::string result(report.Lines[kSmallHead.size() + 2]);
    // Up to word 255 the words are joined by single blanks, so the two blanks before w256 become
    // one. From there on the tabs and blanks between words stay as they were; only the delimiters
    // at the very end are cut.
    EXPECT_EQ(result, "1 9.50 0 One 0 0 0 0" + line.substr(std::string("1 0 0 One 0 0 0 0").size()) + " " + tail + rest);
    EXPECT_EQ(SplitWords(WordDelims(), result).size(), 300u);
}

// ---- many lines --------------------------------------------------------------

// The pass as it reads one line after the other: FindPlanetRow, then the
// row's cells and the line's words joined by blanks. The rows it makes
// current go to rows.
std::vector<std::string> RewrittenLineByLine(const ReportLines& lines, const TListPlanets& planets,
                                             std::vector<int>& rows)
{
    std::vector<std::string> result;
    int nonEmpty = 0, sectionLines = 0;
    bool inSection = false;
    for (std::string_view raw : lines) {
        // The line goes into the result unchanged first. Each continue below therefore leaves it
        // as it stood, and only a matched planet line is replaced at the end.
        result.emplace_back(raw);
        const std::string line = TrimmedChars(WordDelims(), raw);
        if (line.empty()) {
            // The title and heading alone do not make a section that a blank line can close, so
            // blank lines before the first planet line are passed over.
            if (sectionLines > 2)
                inSection = false, sectionLines = 0;
            continue;
        }
        // Counting happens before the test for "Planets", so the eighth non-empty line is the
        // first that can open a section.
        if (++nonEmpty > 7 && line.find("Planets") != std::string::npos)
            inSection = true;
        // The counter moves only inside a section because the first condition ends the test early.
        // The title makes it 1 and the heading 2, so both are skipped even if they begin with a
        // planet's number.
        if (!inSection || ++sectionLines <= 2)
            continue;
        const std::vector<std::string_view> words = SplitWords(WordDelims(), line);
        // Taking the first word needs no check: the line was trimmed of the same delimiters and is
        // not empty, so it has at least one.
        const std::optional<std::int32_t> number = StrToInt32(words.front());
        const int row = number ? FindPlanetRow(planets, *number) : -1;
        if (row <= 0)
            continue;
        rows.push_back(row);
        const bool uninhabited = planets.GetCellStr(pcol::kRace, row) == "Uninhabited";
        const std::map<std::size_t, int> replaced =
            uninhabited ? std::map<std::size_t, int>{{2, pcol::kX}, {3, pcol::kY}, {5, pcol::kSize}, {6, pcol::kRes}}
                        : std::map<std::size_t, int>{{2, pcol::kX},   {3, pcol::kY},   {5, pcol::kSize},
                                                     {6, pcol::kPop}, {7, pcol::kInd}, {8, pcol::kRes}};
        std::string rewritten;
        // Stops at the words the line has, so a short line gets no extra cells: one of five words
        // is given X, Y and size and ends there.
        for (std::size_t k = 1; k <= words.size(); ++k) {
            const auto col = replaced.find(k);
            rewritten += col == replaced.end() ? std::string(words[k - 1]) : planets.GetCellStr(col->second, row);
            rewritten += ' ';
        }
        result.back() = TrimmedSpaces(rewritten);
    }
    return result;
}

// Thousands of planet lines, their numbers in no order, in sections of both
// layouts, then a section the loader passes over ("Planets:") that repeats
// planets among lines that match no row.
std::string ShuffledReport(int planetCount)
{
    std::vector<int> numbers(static_cast<std::size_t>(planetCount));
    for (int n = 1; n <= planetCount; ++n)
        numbers[static_cast<std::size_t>(n - 1)] = n;
    // The fixed seed makes runs repeatable. Another standard library may shuffle differently,
    // which does no harm, since the expected lines are computed from the same text.
    std::mt19937 random(7);
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::vector<std::string> lines = {"Krell Report for Vexmor Orion Turn 1 Fri Mar 05 10:20:30 2003",
                                      "Vexmor version 2.1",
                                      "Size: 1000 Planets: " + std::to_string(planetCount) + " Players: 1",
                                      "a", "b", "c", "d"};
    // With 3000 planets the first 2000 go into the inhabited section and the other 1000 into the
    // uninhabited one.
    const std::size_t split = numbers.size() * 2 / 3;
    lines.insert(lines.end(), {"Krell Planets", "#  X  Y  N  S  P  I  R  P  $  M  C  L"});
    for (std::size_t i = 0; i < split; ++i) {
        const std::string n = std::to_string(numbers[i]);
        // Leading tabs, trailing blanks and uneven gaps vary from line to line, so trimming and
        // joining are exercised along with the lookup.
        lines.push_back((i % 5 == 0 ? "\t " : "") + n + "\t" + std::to_string(i % 997) + ".25  7.50 P" + n +
                        "  10.00 1.00   2.00 3.00\tDrive 4 5 6 7" + (i % 7 == 0 ? "  " : ""));
    }
    lines.insert(lines.end(), {"", "Uninhabited Planets", "#  X  Y  N  S  R  $  M"});
    for (std::size_t i = split; i < numbers.size(); ++i) {
        const std::string n = std::to_string(numbers[i]);
        lines.push_back(n + "  1.00 \t2.00  U" + n + "  5.00  6.00  7  8");
    }
    lines.insert(lines.end(), {"", "Seen Planets:", "heading"});
    // Every second planet is repeated, drawn from both sections, so both layouts are met here. At
    // each hundredth position four lines follow whose first word matches no row: dashes, a number
    // one too high, a number with a letter, and zero.
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        lines.push_back(std::to_string(numbers[i]) + " 0 0 Again 0 0 0 0 w9");
        if (i % 100 == 0)
            lines.insert(lines.end(), {"---  1 2 3", std::to_string(planetCount + 1) + " 1 2", "12a 1 2", "0 1 2"});
    }
    lines.emplace_back("");
    return JoinCrLf(lines);
}

class ManyLines : public OpenedReport, public testing::WithParamInterface<int> {};

TEST_P(ManyLines, SameLinesAndRowsAsOneLineAfterTheOther)
{
    const int planetCount = 3000;
    OpenText(ShuffledReport(planetCount));
    // One row per planet besides row 0 shows that the repeats under "Seen Planets:" were not
    // loaded as planets of their own.
    ASSERT_EQ(planets.RowCount(), planetCount + 1);
    planets.SortByCol(GetParam());
    // Edited rows hold their cells apart from the rows as loaded.
    for (int n = 1; n <= planetCount; n += 37) {
        planets.SetCell(pcol::kX, RowOf(n), std::to_string(n) + ".50");
        planets.SetCell(pcol::kPop, RowOf(n), " 9.00 ");
    }
    std::vector<int> expectedRows;
    // The reference has to run before the pass, since the pass changes report.Lines, which the
    // reference reads.
    const std::vector<std::string> expected = RewrittenLineByLine(report.Lines, planets, expectedRows);
    std::vector<int> selected;
    planets.OnSelectCell = [&](int, int row) { selected.push_back(row); };
    const int before = planets.Row();
    EXPECT_EQ(Run(), report.Lines.size());
    EXPECT_EQ(report.Lines.ToVector(), expected);
    // A selection event is expected only when the row changes. Starting from row 1, the planet
    // rows 1, 5, 5, 2 give the events 5 and 2.
    std::vector<int> moves;
    for (int row : expectedRows)
        if (row != (moves.empty() ? before : moves.back()))
            moves.push_back(row);
    EXPECT_EQ(selected, moves);
    EXPECT_EQ(planets.Row(), expectedRows.back());
}

// Number order (each first probe hits), then one in which every lookup misses it.
INSTANTIATE_TEST_SUITE_P(SortedBy, ManyLines, testing::Values(pcol::kNumber, pcol::kName));

// ---- selection while the pass runs -----------------------------------------

TEST_F(OpenedReport, EachRewrittenPlanetBecomesTheCurrentRowWithoutPulse)
{
    Open(Fixture("basic.rep"));
    planets.SortByCol(pcol::kSize);
    std::vector<int> selected;
    bool alwaysFlagged = true;
    planets.OnSelectCell = [&](int, int row) {
        // Gathers the flag over all events, so a single call made without it is enough to fail the
        // test.
        alwaysFlagged = alwaysFlagged && selectingFromMap;
        selected.push_back(row);
    };
    bool flaggedAtDone = false;
    // The completion callback still runs under the flag; it is cleared only afterwards, before the
    // pass returns.
    WriteBackPlanets(report, planets, selectingFromMap, [&](std::size_t) { flaggedAtDone = selectingFromMap; });
    EXPECT_TRUE(alwaysFlagged);
    EXPECT_TRUE(flaggedAtDone);
    EXPECT_FALSE(selectingFromMap);
    // Planets 1 to 9 in text order, then the repeat of planet 3; no event
    // when the row already is current.
    std::vector<int> expected;
    int current = planets.Row();
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 3})
        if (RowOf(n) != current)
            expected.push_back(current = RowOf(n));
    EXPECT_EQ(selected, expected);
    EXPECT_EQ(planets.Row(), RowOf(3));
}

TEST(WriteBackFlag, ClearedWhenNoPlanetsAreLoaded)
{
    TVexmorReport report;
    report.Lines = {"Krell Planets", "h", "1 2 3"};
    TListPlanets planets;
    // The flag starts as true so that the early way out, with no planets loaded, is seen to clear
    // it and not merely to leave it alone.
    bool selectingFromMap = true;
    bool shown = false;
    WriteBackPlanets(report, planets, selectingFromMap, [&](std::size_t) { shown = true; });
    EXPECT_FALSE(selectingFromMap);
    EXPECT_FALSE(shown);
    EXPECT_EQ(report.Lines[2], "1 2 3");
}

TEST_F(OpenedReport, ClearedWhenTheTextIsEmpty)
{
    Open(Fixture("basic.rep"));
    // Here the table still has its planets and only the text is gone, which reaches the early way
    // out through the other condition.
    report.Lines.clear();
    selectingFromMap = true;
    bool shown = false;
    WriteBackPlanets(report, planets, selectingFromMap, [&](std::size_t) { shown = true; });
    EXPECT_FALSE(selectingFromMap);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(report.Lines.empty());
}

TEST_F(OpenedReport, ClearedWhenTheSelectionHandlerThrows)
{
    Open(Fixture("basic.rep"));
    planets.SortByCol(pcol::kSize);
    planets.OnSelectCell = [](int, int) { throw std::runtime_error("no such colour"); };
    bool shown = false;
    // An exception from the handler must pass through to the caller, with the flag cleared on the
    // way out and the completion callback not called.
    EXPECT_THROW(WriteBackPlanets(report, planets, selectingFromMap, [&](std::size_t) { shown = true; }),
                 std::runtime_error);
    EXPECT_FALSE(selectingFromMap);
    EXPECT_FALSE(shown);
}

// ---- FindPlanetRow ---------------------------------------------------------

TEST_F(OpenedReport, FindPlanetRowProbesThenSearchesRowsUpToPlanets)
{
    // Three planets announced, four rows loaded, kept in text order.
    OpenText(JoinCrLf({"Krell Report for Vexmor Orion Turn 1 Fri Mar 05 10:20:30 2003", "Vexmor version 2.1",
                       "Size: 100 Planets: 3 Players: 1", "a", "b", "c", "d", "Krell Planets", "h", "3 0 0",
                       "2 0 0", "3 0 0", "1 0 0", ""}),
             false);
    // Confirms that the rows are in text order, 3, 2, 3, 1, on which the expected rows below rest.
    // Row n is tried first for planet n; after a miss the rows from 1 up to the announced planet
    // count are searched.
    ASSERT_EQ(planets.GetCellInt(pcol::kNumber, 1), 3);
    EXPECT_EQ(FindPlanetRow(planets, 2), 2);  // the probe hits
    EXPECT_EQ(FindPlanetRow(planets, 3), 3);  // the probe hits although row 1 holds it too
    EXPECT_EQ(FindPlanetRow(planets, 1), -1); // only in row 4, after Planets
    EXPECT_EQ(FindPlanetRow(planets, 0), -1);
    EXPECT_EQ(FindPlanetRow(planets, -3), -1);
    EXPECT_EQ(FindPlanetRow(planets, 4), -1);
}

TEST_F(OpenedReport, FindPlanetRowFallsBackToTheFirstMatchingRow)
{
    OpenText(JoinCrLf({"Krell Report for Vexmor Orion Turn 1 Fri Mar 05 10:20:30 2003", "Vexmor version 2.1",
                       "Size: 100 Planets: 4 Players: 1", "a", "b", "c", "d", "Krell Planets", "h", "4 0 0",
                       "1 0 0", "1 0 0", "9 0 0", ""}),
             false);
    // The rows hold 4, 1, 1, 9. Row 1 holds 4, so planet 1 is searched from the top and found in
    // row 2 before the repeat in row 3. For planet 4 the probe meets 9 in row 4, and the search
    // ends at row 1.
    EXPECT_EQ(FindPlanetRow(planets, 1), 2);
    EXPECT_EQ(FindPlanetRow(planets, 4), 1);
    EXPECT_EQ(FindPlanetRow(planets, 9), -1); // held, but greater than Planets
    EXPECT_EQ(FindPlanetRow(planets, 3), -1);
}

TEST(FindPlanetRowNoReport, FindsNothing)
{
    TListPlanets planets;
    // Row 1 does hold planet 1, so the probe alone would hit. Without a report there is no planet
    // count to allow the number, and nothing is found.
    planets.SetCell(pcol::kNumber, 1, "1");
    EXPECT_EQ(FindPlanetRow(planets, 1), -1);
}

} // namespace
