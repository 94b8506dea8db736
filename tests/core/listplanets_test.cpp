/*
 * Builds small reports from text lines, loads them into a planets table and compares the resulting
 * cells with the words of the lines. The fixture hands the report to the table with
 * SetVexmorReport, and LoadPlanets then turns lines into rows; before that call the table has only
 * captions and one blank row. A section starts at a title whose second word is "Planets", which
 * gives the race, then comes a heading line, then rows up to a blank line. The last test loads
 * races and planets side by side from one report.
 */
#include "listplanets.h"
#include "listraces.h"
#include "numbers.h"
#include "reportformat.h"
#include "tablereport.h"
#include "vexmorreport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quendril;

namespace {

// Thirteen words in report order, not column order: X and Y are words 2 and 3 but go to columns 12
// and 13, the name is word 4 and goes to column 1, and words 5 to 13 go to columns 2 to 10.
const std::string kRaceLine = "7 100.50 200.25 Terra 1000.00 900.00 800.00 10.00 Drive 1.5 2.5 3.5 4.5";
const std::string kUninhabitedLine = "8 10 20 Rock 50.00 3.00 0.5 0.25";
const std::string kUnidentifiedLine = "9 30.5 40.5";
// Four lines that are never a section: the header takes three of the seven.
const std::vector<std::string> kPreamble = {"one", "two", "three", "four"};

std::vector<std::string> Row(const TListPlanets& planets, int row)
{
    std::vector<std::string> cells;
    for (int col = 0; col < planets.ColCount(); ++col)
        cells.emplace_back(planets.Cell(col, row));
    return cells;
}

// Starts at row 1 to leave out the captions. An empty table still has its blank row, so the result
// then holds one empty string.
std::vector<std::string> Column(const TListPlanets& planets, int col)
{
    std::vector<std::string> cells;
    for (int row = 1; row < planets.RowCount(); ++row)
        cells.emplace_back(planets.Cell(col, row));
    return cells;
}

// The three header lines and these four make seven non-empty lines, so the first line a test
// passes in is the eighth, the earliest that can open a section.
std::vector<std::string> Body(std::vector<std::string> lines)
{
    lines.insert(lines.begin(), kPreamble.begin(), kPreamble.end());
    return lines;
}

// The table keeps working on the report it was given, so the report is declared first and is
// destroyed last.
struct PlanetsFixture : testing::Test {
    TVexmorReport report;
    TListPlanets planets;
    void Load(const std::string& owner, const std::vector<std::string>& body)
    {
        tablereport::Load(report, owner, body);
        planets.SetVexmorReport(&report);
    }
    // Lines without a header, counted from the first line.
    std::int32_t LoadLines(std::vector<std::string> lines)
    {
        report.Lines = std::move(lines);
        planets.SetVexmorReport(&report);
        return planets.LoadPlanets();
    }
};

TEST(ListPlanets, ConstructionSettings)
{
    TListPlanets planets;
    EXPECT_EQ(planets.ColCount(), 15);
    EXPECT_EQ(planets.RowCount(), 2);
    const std::vector<std::string> captions = {"#",   "NamePlanet", "Size", "Pop", "Ind",
                                               "Res", "Production", "$",    "Mat", "Col",
                                               "L",   "Race",       "X",    "Y",   ""};
    const std::vector<int> widths = {36, 136, 72, 72, 72, 36, 72, 72, 72, 72, 72, 136, 36, 36, 136};
    for (int col = 0; col < 15; ++col) {
        EXPECT_EQ(planets.Cell(col, 0), captions[static_cast<std::size_t>(col)]);
        EXPECT_EQ(planets.ColWidth(col), widths[static_cast<std::size_t>(col)]);
    }
    // The columns left out are 1, 6, 11 and 14: name, production, race and the untitled last one.
    // SortByCol compares the listed ones as numbers.
    EXPECT_EQ(planets.ColsIsNum, "0 2 3 4 5 7 8 9 10 12 13");
    EXPECT_EQ(planets.Planets(), -1);
    EXPECT_EQ(planets.SizeMap(), -1);
    EXPECT_EQ(planets.Races(), -1);
    EXPECT_FALSE(planets.ItsFullReport());
}

TEST(ListPlanets, NoReportLoadsNothing)
{
    TListPlanets planets;
    EXPECT_EQ(planets.LoadPlanets(), 0);
    EXPECT_EQ(planets.RowCount(), 2);
    EXPECT_EQ(planets.Planets(), -1);
}

TEST_F(PlanetsFixture, ReportWithoutLinesCopiesTheHeader)
{
    Load("Ork", Body({"Ork Planets", "#", kRaceLine}));
    // The lines go only after the header has been read, so the counts below can come from nowhere
    // but the values kept in the report.
    report.Lines.clear();
    EXPECT_EQ(planets.LoadPlanets(), 0);
    EXPECT_EQ(planets.Planets(), 20);
    EXPECT_EQ(planets.SizeMap(), 800);
    EXPECT_EQ(planets.Races(), 3);
}

TEST_F(PlanetsFixture, EachKindOfLineFillsItsColumns)
{
    Load("Ork", Body({"Elf Planets", "# X Y N S P I R P $ M C L", kRaceLine, "",
                      "Uninhabited Planets", "# X Y N S R $ M", kUninhabitedLine, "",
                      "Unidentified Planets", "# X Y", kUnidentifiedLine}));
    EXPECT_EQ(planets.LoadPlanets(), 3);
    EXPECT_EQ(planets.RowCount(), 4);
    EXPECT_EQ(Row(planets, 1), (std::vector<std::string>{"7", "Terra", "1000.00", "900.00", "800.00", "10.00",
                                                         "Drive", "1.5", "2.5", "3.5", "4.5", "Elf",
                                                         "100.50", "200.25", "---"}));
    // An uninhabited line has eight words, so the sixth, 3.00, is Res in column 5 and not Pop in
    // column 3. Columns that this kind of section doesn't have are filled with "---".
    EXPECT_EQ(Row(planets, 2), (std::vector<std::string>{"8", "Rock", "50.00", "---", "---", "3.00", "---",
                                                         "0.5", "0.25", "---", "---", "Uninhabited", "10",
                                                         "20", "---"}));
    EXPECT_EQ(Row(planets, 3), (std::vector<std::string>{"9", "---", "---", "---", "---", "---", "---", "---",
                                                         "---", "---", "---", "Unidentified", "30.5", "40.5",
                                                         "---"}));
}

// The loader reads the numbers the table keeps from the words it stores:
// they must be what the typed readers make of the cell texts.
TEST_F(PlanetsFixture, KeptNumbersOfALoadAreThoseOfTheTexts)
{
    // The words cover a fraction, an exponent, a "$" prefix, letters, a value too big for 32 bits,
    // a plus sign, a negative zero and a decimal comma. Five rows are Elf and the sixth is
    // uninhabited.
    Load("Ork", Body({"Elf Planets", "#", "7.5 1e2 -3.25 Terra 12.5", "$1F 5 6 N ---", "x 1 2 N 3",
                      "99999999999 1 2 N 4", "+12 1 2 N -0", "", "Uninhabited Planets", "#", "3 .5 5. Rock 1,5"}));
    ASSERT_EQ(planets.LoadPlanets(), 6);
    for (int row = 1; row < planets.RowCount(); ++row) {
        for (int col = 0; col < planets.ColCount(); ++col) {
            const std::string text(planets.CellStr(col, row));
            EXPECT_EQ(planets.GetCellInt(col, row), StrToInt32(text).value_or(0)) << col << "," << row << " " << text;
            const double real = StrToDouble(text).value_or(0);
            const double kept = planets.GetCellFloat(col, row);
            // Comparing bytes tells -0.0 from 0.0, which == would treat as equal; the size "-0" in
            // row 5 needs this.
            EXPECT_EQ(std::memcmp(&kept, &real, sizeof real), 0) << col << "," << row << " " << text;
        }
        EXPECT_EQ(planets.CellTextId(pcol::kRace, row) == planets.CellTextId(pcol::kRace, 1),
                  planets.CellStr(pcol::kRace, row) == planets.CellStr(pcol::kRace, 1));
    }
}

TEST_F(PlanetsFixture, YourIsTheReportsOwnRace)
{
    Load("Ork", Body({"Your Planets", "#", kRaceLine}));
    EXPECT_EQ(planets.LoadPlanets(), 1);
    EXPECT_EQ(planets.Cell(11, 1), "Ork");
}

TEST_F(PlanetsFixture, YourInAFullReportIsARaceWithoutName)
{
    Load("", Body({"Your Planets", "#", kUninhabitedLine}));
    EXPECT_EQ(planets.LoadPlanets(), 1);
    EXPECT_TRUE(planets.ItsFullReport());
    EXPECT_EQ(planets.Cell(11, 1), "");
    EXPECT_EQ(planets.Cell(2, 1), "50.00");
    // The same line in an uninhabited section would put 3.00 in column 5. "Your" makes it a race's
    // planet, so word 6 is Pop, and column 9 stays empty instead of showing "---" because the line
    // is merely too short.
    EXPECT_EQ(planets.Cell(3, 1), "3.00");
    EXPECT_EQ(planets.Cell(9, 1), "");
}

// In the first list the title is only the fifth non-empty line, so it is passed over and nothing
// loads. In the second, seven lines come before it and the planet is read.
TEST_F(PlanetsFixture, TheFirstSevenNonEmptyLinesOpenNoSection)
{
    // Lines 1 to 3 of the text are the header; blank lines do not count.
    EXPECT_EQ(LoadLines({"h1", "h2", "", "h3", "x", "\t ", "Your Planets", "#", "1 2 3"}), 0);
    EXPECT_EQ(LoadLines({"h1", "h2", "h3", "x", "y", "z", "w", "Your Planets", "#", "1 2 3"}), 1);
}

struct TitleCase {
    const char* name;
    std::string title;
    int rows;
};

class TitleTest : public PlanetsFixture, public testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, OpensASectionOnlyWithPlanetsAsWordTwo)
{
    Load("Ork", Body({GetParam().title, "#", kRaceLine}));
    EXPECT_EQ(planets.LoadPlanets(), GetParam().rows);
}

// Words after the second don't matter, but the second must be exactly "Planets": "planets" and
// "Planets:" both fail. The names given by the lambda become part of the test names, so they must
// be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTest,
    testing::Values(TitleCase{"plain", "Elf Planets", 1}, TitleCase{"moreWords", "Elf Planets (12)", 1},
                    TitleCase{"tabsAndIndent", " \tElf\t\tPlanets\t", 1},
                    TitleCase{"lowerCase", "Elf planets", 0}, TitleCase{"colon", "Elf Planets:", 0},
                    TitleCase{"firstWord", "Planets of Elf", 0}, TitleCase{"alone", "Planets", 0},
                    TitleCase{"cyrillicRace", "\xDD\xEB\xFC\xF4\xFB Planets", 1}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

// Blank lines are skipped until a first row exists; after that, one blank closes the section, so
// the last line here is never read.
TEST_F(PlanetsFixture, BlanksBeforeTheFirstRowDoNotCloseASection)
{
    Load("Ork", Body({"Elf Planets", "", "#", "", "\t", kRaceLine, "", kUnidentifiedLine}));
    EXPECT_EQ(planets.LoadPlanets(), 1);
    EXPECT_EQ(planets.Cell(0, 1), "7");
}

TEST_F(PlanetsFixture, SectionWithoutHeadingLosesItsFirstPlanet)
{
    // The first non-blank line after a title is taken as the heading whatever it holds, so the
    // race line is swallowed.
    Load("Ork", Body({"Elf Planets", kRaceLine, "1 2 3"}));
    EXPECT_EQ(planets.LoadPlanets(), 1);
    EXPECT_EQ(planets.Cell(0, 1), "1");
}

TEST_F(PlanetsFixture, ShortLinesLeaveCellsEmptyAndLongLinesAreCut)
{
    // An empty cell means the line ran out of words, while "---" means the section has no such
    // column. The first line has 11 words, so columns 9 and 10 are empty; words beyond a section's
    // last column are dropped.
    Load("Ork", Body({"Elf Planets", "#", "1 2 3 N 5 6 7 8 P 10 11", kRaceLine + " extra words",
                      "Lone", "", "Uninhabited Planets", "#", "2 1 1 Rock 5 6 7 8 9 10"}));
    EXPECT_EQ(planets.LoadPlanets(), 4);
    EXPECT_EQ(planets.Cell(8, 1), "11");
    EXPECT_EQ(planets.Cell(9, 1), "");
    EXPECT_EQ(planets.Cell(10, 1), "");
    EXPECT_EQ(planets.Cell(14, 2), "---");
    EXPECT_EQ(planets.Cell(10, 2), "4.5");
    EXPECT_EQ(planets.Cell(0, 3), "Lone");
    EXPECT_EQ(planets.Cell(12, 3), "");
    EXPECT_EQ(planets.Cell(14, 3), "---");
    EXPECT_EQ(planets.Cell(8, 4), "8");
    EXPECT_EQ(planets.Cell(9, 4), "---");
}

TEST_F(PlanetsFixture, TabsAndRunsOfBlanksSplitLikeOneBlank)
{
    Load("Ork", Body({"Elf Planets", "#", "\t 7\t  100.50 \t200.25 Terra  1000.00 900.00 800.00 10.00 Drive "
                                          "1.5 2.5 3.5\t4.5\t"}));
    planets.LoadPlanets();
    std::vector<std::string> tidy = Row(planets, 1);
    Load("Ork", Body({"Elf Planets", "#", kRaceLine}));
    planets.LoadPlanets();
    EXPECT_EQ(tidy, Row(planets, 1));
}

TEST_F(PlanetsFixture, TwoSectionsWithoutABlankBetweenThem)
{
    // Without a blank the second title doesn't end the section: it changes the race at once but is
    // stored as a row itself, and so is its heading. That makes four rows, with "Planets", the
    // title's word 2, in the X column.
    Load("Ork", Body({"Elf Planets", "#", kRaceLine, "Men Planets", "# X Y", kUnidentifiedLine}));
    EXPECT_EQ(planets.LoadPlanets(), 4);
    EXPECT_EQ(Column(planets, 0), (std::vector<std::string>{"7", "Men", "#", "9"}));
    EXPECT_EQ(Column(planets, 11), (std::vector<std::string>{"Elf", "Men", "Men", "Men"}));
    EXPECT_EQ(planets.Cell(12, 2), "Planets");
    EXPECT_EQ(planets.Cell(12, 3), "X");
}

TEST_F(PlanetsFixture, ABlankRightAfterTheHeadingLetsTheNextTitleBecomeRows)
{
    // The section has no row yet when the blank comes, so it stays open and the title that follows
    // is both a change of race and a row. That row has two words and so no name.
    Load("Ork", Body({"Elf Planets", "#", "", "Uninhabited Planets", "#", kUninhabitedLine}));
    EXPECT_EQ(planets.LoadPlanets(), 3);
    EXPECT_EQ(Column(planets, 0), (std::vector<std::string>{"Uninhabited", "#", "8"}));
    EXPECT_EQ(Column(planets, 11), (std::vector<std::string>{"Uninhabited", "Uninhabited", "Uninhabited"}));
    EXPECT_EQ(planets.Cell(1, 1), "");
}

TEST_F(PlanetsFixture, ManyWordsAndAHugeLine)
{
    // Word n reads "wn", so a cell shows directly which word it was filled from: column 10 takes
    // word 13.
    std::string many = "5";
    for (int i = 2; i <= 300; ++i)
        many += " w" + std::to_string(i);
    const std::string huge(10000, 'h');
    Load("Ork", Body({"Elf Planets", "#", many, huge, "6 " + huge + " 7"}));
    EXPECT_EQ(planets.LoadPlanets(), 3);
    EXPECT_EQ(planets.Cell(10, 1), "w13");
    EXPECT_EQ(planets.Cell(14, 1), "---");
    EXPECT_EQ(planets.Cell(0, 2), huge);
    EXPECT_EQ(planets.Cell(12, 3), huge);
    EXPECT_EQ(planets.Cell(13, 3), "7");
}

// Going from two planets to one shows that no old row is left over. The sort marks must be gone as
// well, since the new rows are in report order.
TEST_F(PlanetsFixture, ReloadReplacesEveryRowAndTheHighlight)
{
    Load("Ork", Body({"Elf Planets", "#", kRaceLine, "1 1 1"}));
    planets.LoadPlanets();
    planets.SortByCol(2);
    planets.ColsForSort = "3";
    Load("Ork", Body({"Elf Planets", "#", kUnidentifiedLine}));
    EXPECT_EQ(planets.LoadPlanets(), 1);
    EXPECT_EQ(planets.RowCount(), 2);
    EXPECT_EQ(planets.SortCol, -1);
    EXPECT_TRUE(planets.ColsForSort.empty());
}

TEST_F(PlanetsFixture, SetVexmorReportEmptiesTheTable)
{
    Load("Ork", Body({"Elf Planets", "#", kRaceLine, "1 1 1"}));
    planets.LoadPlanets();
    planets.SortByCol(0);
    planets.ColsForSort = "1";
    planets.SetVexmorReport(nullptr);
    EXPECT_EQ(planets.RowCount(), 2);
    EXPECT_EQ(planets.Cell(0, 1), "");
    EXPECT_EQ(planets.Cell(0, 0), "#");
    EXPECT_EQ(planets.SortCol, -1);
    EXPECT_TRUE(planets.ColsForSort.empty());
    EXPECT_EQ(planets.Planets(), -1);
    // The header counts are back as soon as the report is set, without another LoadPlanets.
    planets.SetVexmorReport(&report);
    EXPECT_EQ(planets.Planets(), 20);
}

TEST_F(PlanetsFixture, LoadTellsTheViewOnceAndSortPutsRowNOnPlanetN)
{
    Load("Ork", Body({"Elf Planets", "#", "3 1 1 A 1", "10 1 1 B 1", "", "Unidentified Planets", "#",
                      "1 2 3", "2 2 3"}));
    int resets = 0;
    int cells = 0;
    // Hooked after the report is set, so that only what LoadPlanets itself tells the view is
    // counted.
    planets.OnReset = [&resets] { ++resets; };
    planets.OnCellChanged = [&cells](int, int) { ++cells; };
    EXPECT_EQ(planets.LoadPlanets(), 4);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cells, 0);
    planets.SortByCol(0);
    // Compared as text, "10" would come before "2". The rows of both sections are sorted together.
    EXPECT_EQ(Column(planets, 0), (std::vector<std::string>{"1", "2", "3", "10"}));
}

// Only the races table's captions tell a full report from a player's one.
TEST(ReportKinds, BodiesReadTheSameInAFullAndAPlayersReport)
{
    // The titles name their races outright. A "Your" title would give an empty race in the full
    // report and Ork in the other, and the rows would differ.
    const std::vector<std::string> body = Body({"Status of Players", "N D W S C P I # R V", "Ork 1 1 1 1 5 1 2 x y z",
                                                "Elf 2 2 2 2 7 2 0 w v", "", "Elf Planets", "#", kRaceLine, "",
                                                "Uninhabited Planets", "#", kUninhabitedLine});
    std::vector<std::vector<std::string>> seen[2];
    for (int kind = 0; kind < 2; ++kind) {
        TVexmorReport report;
        tablereport::Load(report, kind == 0 ? "" : "Ork", body);
        TListRaces races;
        TListPlanets planets;
        races.SetVexmorReport(&report);
        planets.SetVexmorReport(&report);
        ASSERT_EQ(races.LoadRaces(), 2);
        ASSERT_EQ(planets.LoadPlanets(), 2);
        for (int row = 1; row < races.RowCount(); ++row) {
            std::vector<std::string> cells;
            for (int col = 0; col < races.ColCount(); ++col)
                cells.emplace_back(races.Cell(col, row));
            seen[kind].push_back(cells);
        }
        seen[kind].push_back(Row(planets, 1));
        seen[kind].push_back(Row(planets, 2));
        // Captions are checked here and kept out of the collected rows, because they are the one
        // thing that must differ between the two kinds.
        EXPECT_EQ(races.Cell(8, 0), kind == 0 ? "M" : "R");
        EXPECT_EQ(races.Cell(10, 0), kind == 0 ? "T" : "");
    }
    EXPECT_EQ(seen[0], seen[1]);
}

} // namespace
