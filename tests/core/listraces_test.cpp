/*
 * Feeds short reports to a races table and checks its rows, its totals, its captions and the
 * selection and look of its cells. SetVexmorReport attaches a report and empties the table;
 * LoadRaces then finds the "Status of Players" block, skips one heading line and makes a row of
 * each line up to a blank. While loading it also counts the races that still have planets and adds
 * up their population. Captions and the numeric columns depend on whether the report has an owner,
 * so they are settled by the load too.
 */
#include "listraces.h"
#include "tablereport.h"
#include "vexmorreport.h"

#include <gtest/gtest.h>

using namespace quendril;

namespace {

// Eleven words, one for each column, with 12 planets in column 7. The Elf line below stops after
// nine words and has 0 planets, so it leaves two cells empty and isn't counted by RacesL.
const std::string kOrk = "Ork 1.00 2.00 3.00 4.00 1234.56 100.00 12 - Peace x";
const std::string kElf = "Elf\t 2 2 2 2    7 0 0 War";

std::vector<std::string> Names(const TListRaces& races)
{
    std::vector<std::string> names;
    for (int row = 1; row < races.RowCount(); ++row)
        names.emplace_back(races.Cell(0, row));
    return names;
}

struct RacesFixture : testing::Test {
    TVexmorReport report;
    TListRaces races;
    // No filler lines are needed here, unlike for planets: the block title is found even in the
    // first body line.
    void Load(const std::string& owner, const std::vector<std::string>& body)
    {
        tablereport::Load(report, owner, body);
        races.SetVexmorReport(&report);
    }
    // Lines without a header: the document's values stay unread.
    void Lines(std::vector<std::string> lines)
    {
        report.Lines = std::move(lines);
        races.SetVexmorReport(&report);
    }
};

TEST(ListRaces, ConstructionSettings)
{
    TListRaces races;
    EXPECT_EQ(races.ColCount(), 11);
    EXPECT_EQ(races.RowCount(), 2);
    const std::vector<std::string> captions = {"Races", "D", "W", "S", "C", "P", "I", "#", "R", "V", ""};
    const std::vector<int> widths = {136, 36, 36, 36, 36, 72, 72, 36, 72, 36, 72};
    for (int col = 0; col < 11; ++col) {
        EXPECT_EQ(races.Cell(col, 0), captions[static_cast<std::size_t>(col)]);
        EXPECT_EQ(races.ColWidth(col), widths[static_cast<std::size_t>(col)]);
    }
    EXPECT_EQ(races.ColsIsNum, "1 2 3 4 5 6 7");
    EXPECT_EQ(races.DefaultRowHeight, 18);
    EXPECT_EQ(races.RacesL(), -1);
    EXPECT_EQ(races.Races(), -1);
    EXPECT_EQ(races.SumPop(), 0.0);
    EXPECT_FALSE(races.ItsFullReport());
    EXPECT_EQ(races.VexmorReport(), nullptr);
}

TEST(ListRaces, NoReportLoadsNothing)
{
    TListRaces races;
    // The result is -1 when no rows were loaded, where the planets table returns 0.
    EXPECT_EQ(races.LoadRaces(), -1);
    EXPECT_EQ(races.RacesL(), -1);
    EXPECT_EQ(races.RowCount(), 2);
    EXPECT_EQ(races.Cell(8, 0), "R");
}

TEST_F(RacesFixture, ReportWithoutLinesCopiesTheHeaderOnly)
{
    Load("Ork", {"Status of Players", "N", kOrk});
    report.Lines.clear();
    EXPECT_EQ(races.LoadRaces(), -1);
    EXPECT_EQ(races.RaceOwner(), "Ork");
    EXPECT_EQ(races.Races(), 3);
    // RacesL stays at -1, not counted, because there were no lines to search. With lines but no
    // block it becomes 0, as the next test shows.
    EXPECT_EQ(races.RacesL(), -1);
}

TEST_F(RacesFixture, NoBlockGivesNoRows)
{
    // The title is matched with its capitals, so this lower-case one opens nothing.
    Load("Ork", {"", "status of players", "N", kOrk});
    EXPECT_EQ(races.LoadRaces(), -1);
    EXPECT_EQ(races.RacesL(), 0);
    EXPECT_EQ(races.SumPop(), 0.0);
    EXPECT_EQ(races.RowCount(), 2);
    EXPECT_EQ(races.Cell(0, 1), "");
}

TEST_F(RacesFixture, LoadsEveryWordOfEveryRaceLine)
{
    // Blanks around the heading are skipped because no row exists yet; the one after Elf closes
    // the block and leaves Men out. SumPop is 1234.56 + 7 = 1241.56.
    Load("Ork", {"", "Status of Players", "", "N D W S C P I # R V", "", kOrk, kElf, "", "Men 1 1"});
    EXPECT_EQ(races.LoadRaces(), 2);
    EXPECT_EQ(races.RowCount(), 3);
    EXPECT_EQ(Names(races), (std::vector<std::string>{"Ork", "Elf"}));
    EXPECT_EQ(races.Cell(5, 1), "1234.56");
    EXPECT_EQ(races.Cell(10, 1), "x");
    EXPECT_EQ(races.Cell(8, 2), "War");
    EXPECT_EQ(races.Cell(9, 2), "");
    EXPECT_EQ(races.Cell(10, 2), "");
    EXPECT_EQ(races.RacesL(), 1);
    EXPECT_DOUBLE_EQ(races.SumPop(), 1241.56);
}

TEST_F(RacesFixture, AColorColumnTakesTheTwelfthWord)
{
    Load("Ork", {"Status of Players", "N", kOrk + " Red", kElf});
    // The column must exist before the load, since a word beyond the last column has no cell to go
    // to.
    races.SetColCount(12);
    EXPECT_EQ(races.LoadRaces(), 2);
    EXPECT_EQ(races.Cell(11, 1), "Red");
    EXPECT_EQ(races.Cell(11, 2), "");
}

TEST_F(RacesFixture, ABlockWithoutClosingBlankRunsToTheEnd)
{
    // Nothing but a blank line ends the block, so the planets title, its heading and the planet
    // are all stored as races.
    Load("Ork", {"Status of Players", "N", kOrk, "Ork Planets", "#", "1 2 3"});
    EXPECT_EQ(races.LoadRaces(), 4);
    EXPECT_EQ(Names(races), (std::vector<std::string>{"Ork", "Ork", "#", "1"}));
}

TEST_F(RacesFixture, TitleIsFoundAnywhereInALine)
{
    // The title may have other text around it. Only the first block is read: the second, after the
    // blank, adds no row.
    Load("Ork", {"--- Status of Players (2) ---", "N", kElf, "", "Status of Players", "N", kOrk});
    EXPECT_EQ(races.LoadRaces(), 1);
    EXPECT_EQ(Names(races), (std::vector<std::string>{"Elf"}));
}

TEST_F(RacesFixture, BlockWithoutHeadingLosesItsFirstRace)
{
    Load("Ork", {"Status of Players", kOrk, kElf, ""});
    EXPECT_EQ(races.LoadRaces(), 1);
    EXPECT_EQ(Names(races), (std::vector<std::string>{"Elf"}));
}

TEST_F(RacesFixture, ShortLongAndHugeLines)
{
    std::string many;
    // Word n reads "wn", so column 10 must hold w11 and the other 289 words are dropped.
    for (int i = 1; i <= 300; ++i)
        many += "w" + std::to_string(i) + " ";
    const std::string huge(10000, 'h');
    Load("Ork", {"Status of Players", "N", "Lone", many, huge + "\t5"});
    EXPECT_EQ(races.LoadRaces(), 3);
    EXPECT_EQ(races.Cell(0, 1), "Lone");
    EXPECT_EQ(races.Cell(1, 1), "");
    EXPECT_EQ(races.Cell(10, 2), "w11");
    EXPECT_EQ(races.Cell(0, 3), huge);
    EXPECT_EQ(races.Cell(1, 3), "5");
}

struct CountCase {
    const char* name;
    std::string planets;
    std::string pop;
    int racesL;
    double sumPop;
};

class RaceCountsTest : public RacesFixture, public testing::WithParamInterface<CountCase> {};

TEST_P(RaceCountsTest, CountsAndAdds)
{
    const CountCase& c = GetParam();
    // The population is word 6 and the planet count word 8, which puts them in columns 5 and 7.
    // The cells must keep the text as written even where it counts as zero.
    Load("Ork", {"Status of Players", "N", "A 1 1 1 1 " + c.pop + " 1 " + c.planets + " - -"});
    races.LoadRaces();
    EXPECT_EQ(races.RacesL(), c.racesL);
    EXPECT_DOUBLE_EQ(races.SumPop(), c.sumPop);
    EXPECT_EQ(races.Cell(7, 1), c.planets);
    EXPECT_EQ(races.Cell(5, 1), c.pop);
}

// A race counts only if its planets read as a whole number above zero: "$C" is 12 and counts,
// "1.5" is no whole number and doesn't. The population may have an exponent, so 1E3 adds 1000, but
// a decimal comma makes it add 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaceCountsTest,
    testing::Values(CountCase{"zero", "0", "7", 0, 7}, CountCase{"negative", "-3", "7", 0, 7},
                    CountCase{"letters", "many", "abc", 0, 0}, CountCase{"twelve", "12", "1234.56", 1, 1234.56},
                    CountCase{"fraction", "1.5", "1234,56", 0, 0}, CountCase{"hex", "$C", "1E3", 1, 1000}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

struct CaptionCase {
    const char* name;
    std::string owner;
    std::string rm;
    std::string t;
    std::string colsIsNum;
};

class RaceCaptionsTest : public RacesFixture, public testing::WithParamInterface<CaptionCase> {};

TEST_P(RaceCaptionsTest, FollowTheKindOfReport)
{
    // Word 9, in column 8, is 10 for Ork and 9 for Elf. That column is numeric only in a full
    // report, so the order after sorting shows which kind was recognised.
    Load(GetParam().owner, {"Status of Players", "N", "Ork 1 1 1 1 1 1 1 10 - x", "Elf 1 1 1 1 1 1 1 9 - y"});
    races.LoadRaces();
    EXPECT_EQ(races.Cell(8, 0), GetParam().rm);
    EXPECT_EQ(races.Cell(10, 0), GetParam().t);
    EXPECT_EQ(races.ColsIsNum, GetParam().colsIsNum);
    races.SortByCol(8);
    // Sorted as numbers, 9 comes before 10; as text, 10 comes first.
    EXPECT_EQ(races.Cell(0, 1), GetParam().owner.empty() ? "Elf" : "Ork");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaceCaptionsTest,
                         testing::Values(CaptionCase{"full", "", "M", "T", "1 2 3 4 5 6 7 8"},
                                         CaptionCase{"player", "Ork", "R", "", "1 2 3 4 5 6 7"}),
                         [](const testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

TEST_F(RacesFixture, CaptionsGoBackToAPlayersReportWithoutAReport)
{
    Load("", {"Status of Players", "N", kOrk});
    races.LoadRaces();
    EXPECT_EQ(races.Cell(8, 0), "M");
    races.SetVexmorReport(nullptr);
    // A load that fails for want of a report must not leave the captions of the full report
    // behind.
    EXPECT_EQ(races.LoadRaces(), -1);
    EXPECT_EQ(races.Cell(8, 0), "R");
    EXPECT_EQ(races.Cell(10, 0), "");
}

TEST_F(RacesFixture, SetVexmorReportEmptiesTheTableAndKeepsRacesL)
{
    Load("Ork", {"Status of Players", "N", kOrk, kElf});
    races.LoadRaces();
    races.SortByCol(0);
    races.SetVexmorReport(&report);
    EXPECT_EQ(races.RowCount(), 2);
    EXPECT_EQ(races.Cell(0, 1), "");
    EXPECT_EQ(races.SortCol, -1);
    EXPECT_EQ(races.SumPop(), 0.0);
    // RacesL still holds the count of the last load, although SumPop and the rows are reset. It
    // changes only when LoadRaces counts again.
    EXPECT_EQ(races.RacesL(), 1);
    EXPECT_EQ(races.RaceOwner(), "Ork");
    EXPECT_EQ(races.Races(), 3);
    EXPECT_EQ(races.Cell(0, 0), "Races");
}

TEST_F(RacesFixture, LoadResetsOnceAndShowsTheHourglass)
{
    Lines({"Status of Players", "N", kOrk, kElf});
    std::vector<std::string> log;
    races.OnBusy = [&log](bool busy) { log.push_back(busy ? "busy" : "idle"); };
    races.OnReset = [&log] { log.push_back("reset"); };
    races.OnCellChanged = [&log](int, int) { log.push_back("cell"); };
    EXPECT_EQ(races.LoadRaces(), 2);
    // The hourglass is taken away before the view is told to redraw, and no single cell is
    // reported.
    EXPECT_EQ(log, (std::vector<std::string>{"busy", "idle", "reset"}));
}

TEST_F(RacesFixture, SelectRaceMovesTheCurrentRow)
{
    Lines({"Status of Players", "N", kOrk, kElf, " ork 1"});
    races.LoadRaces();
    races.MoveCurrent(4, 1);
    std::vector<int> selected;
    // Packs column, current row and new row into one number. 412 is column 4, current row 1, new
    // row 2: the handler runs before the current row changes.
    races.OnSelectCell = [&](int col, int row) { selected.push_back(col * 100 + races.Row() * 10 + row); };
    EXPECT_EQ(races.SelectRace(" Elf "), 2);
    EXPECT_EQ(races.Row(), 2);
    EXPECT_EQ(races.Col(), 4);
    EXPECT_EQ(selected, (std::vector<int>{412}));
    // Blanks around the name are ignored but its case isn't. The caption "Races" isn't found
    // either, as the search leaves out row 0.
    EXPECT_EQ(races.SelectRace("elf"), -1);
    EXPECT_EQ(races.SelectRace(""), -1);
    EXPECT_EQ(races.SelectRace("Races"), -1);
    EXPECT_EQ(races.Row(), 2);
    // Selecting the row that is already current still returns it, but the handler isn't called
    // again.
    EXPECT_EQ(races.SelectRace("Elf"), 2);
    EXPECT_EQ(selected.size(), 1u);
}

struct RaceLookCase {
    const char* name;
    std::string owner;
    int sortCol;
    std::string colsForSort;
    int col;
    int row;
    CellLook look;
};

class RaceDrawCellTest : public RacesFixture, public testing::WithParamInterface<RaceLookCase> {};

TEST_P(RaceDrawCellTest, MarksTheOwnRace)
{
    const RaceLookCase& c = GetParam();
    Load(c.owner, {"Status of Players", "N", kOrk, kElf});
    races.LoadRaces();
    // Set directly and only after loading: attaching a report clears the sort marks, and a real
    // sort could move Ork away from row 1.
    races.SortCol = c.sortCol;
    races.ColsForSort = c.colsForSort;
    EXPECT_EQ(races.DrawCell(c.col, c.row), c.look);
}

// Only the name cell of the owner's row is marked, and a full report has no owner to mark. When a
// column is both the sorted one and listed for sorting, the sorted look wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaceDrawCellTest,
    testing::Values(RaceLookCase{"ownName", "Ork", -1, "", 0, 1, CellLook::OwnerRace},
                    RaceLookCase{"ownOtherCell", "Ork", -1, "", 1, 1, CellLook::Standard},
                    RaceLookCase{"otherRace", "Ork", -1, "", 0, 2, CellLook::Standard},
                    RaceLookCase{"fullReport", "", -1, "", 0, 1, CellLook::Standard},
                    RaceLookCase{"sortCaption", "Ork", 3, "", 3, 0, CellLook::SortCaption},
                    RaceLookCase{"sortWinsOverForSort", "Ork", 3, "3", 3, 0, CellLook::SortCaption},
                    RaceLookCase{"forSortFromTheBase", "Ork", 3, "4", 4, 0, CellLook::ForSortCaption}),
    [](const testing::TestParamInfo<RaceLookCase>& info) { return info.param.name; });

} // namespace
