/*
 * Tests the command that sets a planet's size and the search for a race's home world, both on a
 * planet table filled from a report. The shared fixture loads a report, hands it to the table,
 * builds the rows and sorts them by number, so with the standard report a row's index is also the
 * planet's number. Row 0 holds the captions, and a search that finds nothing answers -1.
 * Parameterised suites feed in typed texts or size cells and read the table back, while single
 * tests change cells, the sort order or the whole report first.
 */
#include "planetcommands.h"

#include "listplanets.h"
#include "reportformat.h"
#include "vexmorreport.h"
#include "testtemp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quendril;
namespace fs = std::filesystem;

namespace {

// Planets 1 (Krell, 1000.00), 2 (Krell, 200.00), 3 (Zorg, 1000.00),
// 4 and 5 uninhabited, 6 to 9 unidentified.
class PlanetTable : public testing::Test {
protected:
    void SetUp() override { Open(std::string(QUENDRIL_FIXTURES) + "/writeback/basic.rep"); }
    void TearDown() override
    {
        // The path is set only by OpenText, so a test that stays with the shared report deletes
        // nothing.
        if (!written_.empty())
            fs::remove(written_);
    }

    // The order matters: the report is loaded before the table reads it, and there must be rows
    // before they can be sorted.
    void Open(const std::string& path)
    {
        ASSERT_TRUE(report.LoadReport(path));
        planets.SetVexmorReport(&report);
        ASSERT_GT(planets.LoadPlanets(), 0);
        planets.SortByCol(pcol::kNumber);
    }

    void OpenText(const std::string& bytes)
    {
        // The process id keeps test programs running at the same time from writing to each other's
        // file.
        written_ = (quendril::test::ProcessTempDir() / ("quendril-commands-" + std::to_string(::getpid()) + ".rep")).string();
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before Open reads it. Binary mode keeps the \r\n pairs as given.
        std::ofstream(written_, std::ios::binary) << bytes;
        Open(written_);
    }

    // The table is given this object's address, so the report is declared first and destroyed
    // after the table.
    TVexmorReport report;
    TListPlanets planets;

private:
    std::string written_;
};

// ---- size command ----------------------------------------------------------

struct SizeCase {
    const char* name;
    const char* typed;
    const char* stored;  // nullptr: refused
    const char* shown;   // the text quoted in the refusal
};

class SizeCommand : public PlanetTable, public testing::WithParamInterface<SizeCase> {};

TEST_P(SizeCommand, StoresTwoDecimalsOrRefuses)
{
    const SizeCase& c = GetParam();
    const int row = 3;
    // Copied before the command runs, so that a refusal can be checked against the earlier texts.
    const std::string size(planets.Cell(pcol::kSize, row));
    const std::string pop(planets.Cell(pcol::kPop, row));
    const std::string ind(planets.Cell(pcol::kInd, row));
    // An empty optional means the size was accepted; otherwise it holds the message for the user.
    const std::optional<std::string> message = SetPlanetSize(planets, row, c.typed);
    if (c.stored) {
        EXPECT_FALSE(message);
        EXPECT_EQ(planets.Cell(pcol::kSize, row), c.stored);
        EXPECT_EQ(planets.Cell(pcol::kPop, row), c.stored);
        EXPECT_EQ(planets.Cell(pcol::kInd, row), c.stored);
    } else {
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, NotANumberMessage(c.shown));
        EXPECT_EQ(planets.Cell(pcol::kSize, row), size);
        EXPECT_EQ(planets.Cell(pcol::kPop, row), pop);
        EXPECT_EQ(planets.Cell(pcol::kInd, row), ind);
    }
    // The command must leave this column alone whether it accepts or refuses.
    EXPECT_EQ(planets.Cell(pcol::kRes, row), "10.00");
}

// 0.125 is exact in binary, so it is a true tie: away from zero gives 0.13, where rounding to even
// would give 0.12. 1e400 is refused because a double ends near 1.8e308. Blanks at the ends are
// dropped, but a tab is not, so "\t5" is no number.
INSTANTIATE_TEST_SUITE_P(
    Texts, SizeCommand,
    testing::Values(SizeCase{"Whole", "250", "250.00", nullptr},
                    SizeCase{"BlanksAround", " 12 ", "12.00", nullptr},
                    SizeCase{"Exponent", "1E3", "1000.00", nullptr},
                    SizeCase{"HalfAwayFromZero", "0.125", "0.13", nullptr},
                    SizeCase{"Negative", "-3.456", "-3.46", nullptr},
                    SizeCase{"Comma", "2,5", nullptr, "2,5"},
                    SizeCase{"Empty", "", nullptr, ""},
                    SizeCase{"OnlyBlanks", "   ", nullptr, ""},
                    SizeCase{"TrimmedInMessage", " abc ", nullptr, "abc"},
                    SizeCase{"LeadingTabStays", "\t5", nullptr, "\t5"},
                    SizeCase{"BeyondDouble", "1e400", nullptr, "1e400"}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(PlanetTable, NotANumberMessageText)
{
    // The escapes fix the exact bytes, whatever encoding this source file is read in.
    EXPECT_EQ(NotANumberMessage("2,5"), "\xDD\xF2\xEE \xED\xE5 \xF7\xE8\xF1\xEB\xEE = \"2,5\"");
}

TEST_F(PlanetTable, UninhabitedPlanetGetsPopAndIndToo)
{
    ASSERT_EQ(planets.Cell(pcol::kRace, 4), body::kUninhabited);
    EXPECT_FALSE(SetPlanetSize(planets, 4, "300"));
    EXPECT_EQ(planets.Cell(pcol::kSize, 4), "300.00");
    EXPECT_EQ(planets.Cell(pcol::kPop, 4), "300.00");
    EXPECT_EQ(planets.Cell(pcol::kInd, 4), "300.00");
}

TEST_F(PlanetTable, CaptionRowIsNeverWritten)
{
    // No message comes back here either, so the returned value alone does not tell that a size was
    // stored.
    EXPECT_FALSE(SetPlanetSize(planets, 0, "300"));
    EXPECT_EQ(planets.Cell(pcol::kSize, 0), "Size");
    EXPECT_EQ(planets.Cell(pcol::kPop, 0), "Pop");
}

// ---- home world ------------------------------------------------------------

TEST_F(PlanetTable, HomeWorldIsTheRacesPlanetOfSize1000)
{
    EXPECT_EQ(FindHomeWorldRow(planets, "Krell"), 1);
    EXPECT_EQ(FindHomeWorldRow(planets, "Zorg"), 3);
    // The race name is compared with case.
    EXPECT_EQ(FindHomeWorldRow(planets, "krell"), -1);
    EXPECT_EQ(FindHomeWorldRow(planets, ""), -1);
    EXPECT_EQ(FindHomeWorldRow(planets, "Tharn"), -1);
}

TEST_F(PlanetTable, TwoCandidatesGiveTheUpperRowInTableOrder)
{
    planets.SetCell(pcol::kSize, 2, "1000");
    // This X is smaller than planet 1's, so sorting by X moves planet 2 up to row 1.
    planets.SetCell(pcol::kX, 2, "1.00");
    EXPECT_EQ(FindHomeWorldRow(planets, "Krell"), 1);
    planets.SortByCol(pcol::kX);
    const int row = FindHomeWorldRow(planets, "Krell");
    EXPECT_EQ(row, 1);
    EXPECT_EQ(planets.GetCellInt(pcol::kNumber, row), 2);
}

class HomeWorldSize : public PlanetTable, public testing::WithParamInterface<std::pair<const char*, bool>> {};

// Planet 2, the other Krell planet, keeps its 200.00, so the answer depends on the changed cell of
// planet 1 alone.
TEST_P(HomeWorldSize, OnlyExactly1000Qualifies)
{
    planets.SetCell(pcol::kSize, 1, GetParam().first);
    EXPECT_EQ(FindHomeWorldRow(planets, "Krell") == 1, GetParam().second) << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(Cells, HomeWorldSize,
                         testing::Values(std::pair<const char*, bool>{"1000", true}, std::pair<const char*, bool>{"1000.00", true},
                                         std::pair<const char*, bool>{"1E3", true}, std::pair<const char*, bool>{" 1000 ", true},
                                         std::pair<const char*, bool>{"999.99", false}, std::pair<const char*, bool>{"1000.01", false},
                                         std::pair<const char*, bool>{"---", false}, std::pair<const char*, bool>{"", false},
                                         std::pair<const char*, bool>{"1000abc", false}));

TEST_F(PlanetTable, RowsAfterPlanetsAreNotSearched)
{
    // The header announces one planet but two lines follow, and only the second has size 1000. The
    // row count of 3, captions included, proves that this line did get a row, so -1 means the
    // search stopped before it.
    OpenText("Krell Report for Vexmor Orion Turn 1 Fri Mar 05 10:20:30 2003\r\nVexmor version 2.1\r\n"
             "Size: 100 Planets: 1 Players: 1\r\na\r\nb\r\nc\r\nd\r\nKrell Planets\r\nh\r\n"
             "1 0 0 One 500 0 0 0 D 0 0 0 0\r\n2 0 0 Two 1000 0 0 0 D 0 0 0 0\r\n");
    ASSERT_EQ(planets.RowCount(), 3);
    EXPECT_EQ(FindHomeWorldRow(planets, "Krell"), -1);
}

TEST(HomeWorldNoReport, FindsNothing)
{
    TListPlanets planets;
    planets.SetCell(pcol::kSize, 1, "1000");
    EXPECT_EQ(FindHomeWorldRow(planets, ""), -1);
}

} // namespace
