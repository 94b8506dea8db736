/*
 * Exercises the string grid from cell storage up to sorting, change events and reloads, with row 0
 * as the caption row and data from row 1. Tables of cases feed the parsing, search, sort and
 * drawing tests, while small recorders attached to the grid's callbacks log the order in which
 * events arrive. Sorting is compared with two independent references, a plain exchange sort and
 * std::stable_sort, on repeatable random data. Later tests repeat edits on columns whose numbers
 * or text ids are kept beside the text, then write, sort, reload and copy grids filled row by row.
 * Recorders are attached after the setup steps, so a log holds just the events of the step under
 * test.
 */
#include "numbers.h"
#include "stringgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>

using namespace quendril;

namespace {

// A grid of one column of keys and a second column tagging each row's origin.
qsStringGrid KeyGrid(const std::vector<std::string>& keys, std::string colsIsNum = "0")
{
    // Row 0 takes the captions, so keys[0] lands in row 1 with the tag "r1". After a sort the tags
    // show which original row went where, even among equal keys.
    qsStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(static_cast<int>(keys.size()) + 1);
    grid.SetCell(0, 0, "key");
    grid.SetCell(1, 0, "tag");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        grid.SetCell(0, static_cast<int>(i) + 1, keys[i]);
        grid.SetCell(1, static_cast<int>(i) + 1, "r" + std::to_string(i + 1));
    }
    // With the default "0" the key column sorts by number, while the tag column, which is not
    // listed, sorts as text.
    grid.ColsIsNum = std::move(colsIsNum);
    return grid;
}

// Copies the data cells of one column from row 1 down, leaving out the caption, so the result
// stays valid when the grid is changed afterwards.
std::vector<std::string> Column(const qsStringGrid& grid, int col)
{
    std::vector<std::string> cells;
    for (int row = 1; row < grid.RowCount(); ++row)
        cells.emplace_back(grid.Cell(col, row));
    return cells;
}

TEST(StringGrid, ConstructionSettings)
{
    // A new grid has one caption row and one data row, and the current cell starts in column 1,
    // not in column 0.
    qsStringGrid grid;
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.DefaultRowHeight, 18);
    EXPECT_EQ(grid.DefaultColWidth, 36);
    EXPECT_EQ(grid.ColWidth(2), 36);
    EXPECT_EQ(grid.SortCol, -1);
    EXPECT_TRUE(grid.ColsIsNum.empty());
    EXPECT_TRUE(grid.ColsForSort.empty());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
}

TEST(StringGrid, CellsOutsideTheExtentReadEmptyAndIgnoreWrites)
{
    qsStringGrid grid;
    // The new grid is 3 columns by 2 rows, so column 5, row 9 and column -1 all lie outside it.
    grid.SetCell(5, 1, "x");
    grid.SetCell(0, 9, "x");
    grid.SetCell(-1, 0, "x");
    EXPECT_EQ(grid.Cell(5, 1), "");
    EXPECT_EQ(grid.Cell(0, 9), "");
    EXPECT_EQ(grid.Cell(-1, -1), "");
    grid.SetCell(2, 1, "kept");
    // Growing in either direction keeps what was written inside the old extent, and the added
    // cells read as empty.
    grid.SetRowCount(5);
    grid.SetColCount(4);
    EXPECT_EQ(grid.Cell(2, 1), "kept");
    EXPECT_EQ(grid.Cell(3, 4), "");
    // One row leaves just the captions, so the cell that held "kept" is now outside and reads as
    // empty.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.Cell(2, 1), "");
}

TEST(StringGrid, FewerColumnsDropTheCellsBeyond)
{
    qsStringGrid grid;
    grid.SetCell(1, 1, "b");
    grid.SetCell(2, 1, "c");
    // Column 2 is dropped and then added again. It must come back empty and not with the old "c",
    // while column 1 keeps its text.
    grid.SetColCount(2);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cell(1, 1), "b");
    EXPECT_EQ(grid.Cell(2, 1), "");
}

TEST(StringGrid, ACellMayBeSetFromAnotherCellOfItsRow)
{
    qsStringGrid grid;
    grid.SetCell(0, 1, "first");
    grid.SetCell(1, 1, "second");
    // The new text comes straight from Cell, so it may refer into the very row that SetCell is
    // changing. Both directions are tried: column 0 into 2, then 1 into 0.
    grid.SetCell(2, 1, grid.Cell(0, 1));
    grid.SetCell(0, 1, grid.Cell(1, 1));
    EXPECT_EQ(grid.Cell(0, 1), "second");
    EXPECT_EQ(grid.Cell(1, 1), "second");
    EXPECT_EQ(grid.Cell(2, 1), "first");
}

TEST(StringGrid, ColumnWidthsFollowTheDefaultUntilSet)
{
    qsStringGrid grid;
    grid.SetColWidth(1, 100);
    // The default is looked up when a width is asked for, not stored per column: column 0 and the
    // later added column 4 both give 50, while column 1 keeps its own 100.
    grid.DefaultColWidth = 50;
    grid.SetColCount(5);
    EXPECT_EQ(grid.ColWidth(0), 50);
    EXPECT_EQ(grid.ColWidth(1), 100);
    EXPECT_EQ(grid.ColWidth(4), 50);
}

// One list text and the column numbers that parsing it must put in the set; the name becomes the
// suffix of the generated test.
struct ColsCase {
    const char* name;
    std::string list;
    std::vector<std::size_t> members;
};

class ParseColsSetTest : public testing::TestWithParam<ColsCase> {};

TEST_P(ParseColsSetTest, BuildsTheSet)
{
    ColumnSet expected;
    for (std::size_t m : GetParam().members)
        expected.set(m);
    EXPECT_EQ(qsStringGrid::ParseColsSet(GetParam().list), expected);
}

// Commas, semicolons, bars, blanks and tabs separate the words. A word that is no whole number
// from 0 to 255 is passed over without ending the parse: in the first case "x", 300 and -4 drop
// out and the 7 after them still counts. "1e2" gives neither 1 nor 100, and 256 is just past the
// limit. Hexadecimal works with both prefixes, so "$A" is 10 and "0x0b" is 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseColsSetTest,
    testing::Values(ColsCase{"mixed", "1, 2;x 300 -4 |7", {1, 2, 7}},
                    ColsCase{"outOfRangeAndReal", "256 1e2 7", {7}},
                    ColsCase{"empty", "", {}},
                    ColsCase{"blanks", "   ", {}},
                    ColsCase{"limits", "0\t255", {0, 255}},
                    ColsCase{"hex", "$A 0x0b", {10, 11}},
                    ColsCase{"planets", "0 2 3 4 5 7 8 9 10 12 13", {0, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13}}),
    [](const testing::TestParamInfo<ColsCase>& info) { return info.param.name; });

// One cell text with the result expected from each of the three readers. A reader that cannot
// convert the text returns 0, so a 0 here can mean either a real zero or no number.
struct ReaderCase {
    const char* name;
    std::string cell;
    std::string str;
    std::int32_t whole;
    double real;
};

class CellReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(CellReaderTest, ReadsTheCell)
{
    qsStringGrid grid;
    grid.SetCell(1, 1, GetParam().cell);
    EXPECT_EQ(grid.GetCellStr(1, 1), GetParam().str);
    EXPECT_EQ(grid.GetCellInt(1, 1), GetParam().whole);
    EXPECT_DOUBLE_EQ(grid.GetCellFloat(1, 1), GetParam().real);
}

// The readers strip blanks at both ends but not tabs, so "\t12" is no number. The whole text has
// to convert: "12.5" gives 0 as a whole number, not 12. The two number readers accept different
// forms: "$10" is 16 as a whole number but 0 as a real, and 3000000000 does not fit 32 bits, so
// only the real reader returns it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellReaderTest,
    testing::Values(ReaderCase{"blanksAround", " 12 ", "12", 12, 12.0},
                    ReaderCase{"fraction", "12.5", "12.5", 0, 12.5},
                    ReaderCase{"comma", "1,5", "1,5", 0, 0.0},
                    ReaderCase{"letters", "abc", "abc", 0, 0.0},
                    ReaderCase{"noField", "---", "---", 0, 0.0},
                    ReaderCase{"empty", "", "", 0, 0.0},
                    ReaderCase{"tabStays", "\t12", "\t12", 0, 0.0},
                    ReaderCase{"exponent", "1E3", "1E3", 0, 1000.0},
                    ReaderCase{"hex", "$10", "$10", 16, 0.0},
                    ReaderCase{"tooBig", "3000000000", "3000000000", 0, 3e9}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

TEST(StringGrid, ReadersGiveNothingForTheCaptionRowOrNegativeColumn)
{
    qsStringGrid grid;
    // Both cells hold readable numbers, so the zeros below must come from the range check and not
    // from empty cells. The "7" in column 0 would show up if column -1 were treated as the first
    // column.
    grid.SetCell(1, 0, "42");
    grid.SetCell(0, 1, "7");
    EXPECT_EQ(grid.GetCellStr(1, 0), "");
    EXPECT_EQ(grid.GetCellInt(1, 0), 0);
    EXPECT_EQ(grid.GetCellFloat(1, 0), 0.0);
    EXPECT_EQ(grid.GetCellStr(-1, 1), "");
    EXPECT_EQ(grid.GetCellInt(-1, 1), 0);
    EXPECT_EQ(grid.GetCellFloat(-1, 1), 0.0);
}

// As the cases show, mode 2 asks for the whole cell to be equal, mode 1 for a prefix and mode 0
// for the text anywhere in the cell. The expected row counts from 1, and -1 means that nothing was
// found.
struct FindCase {
    const char* name;
    std::uint8_t mode;
    int col;
    std::string text;
    int row;
};

class FindRowTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindRowTest, FindsTheFirstMatchingRow)
{
    qsStringGrid grid = KeyGrid({"alpha", " Alpha ", "Alphabet", "beta"});
    EXPECT_EQ(grid.FindRow(GetParam().mode, GetParam().col, GetParam().text), GetParam().row);
}

// Matching respects case and ignores blanks around the cell's text: "Alpha" passes over "alpha" in
// row 1 and stops at " Alpha " in row 2. The first hit from the top wins, so "bet" gives row 3,
// "Alphabet", and not row 4. An empty or blank search text finds nothing, even in mode 0, where it
// would otherwise match every row.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindRowTest,
    testing::Values(FindCase{"equalSkipsCase", 2, 0, "Alpha", 2},
                    FindCase{"emptyText", 2, 0, "", -1},
                    FindCase{"blankText", 0, 0, "  ", -1},
                    FindCase{"prefix", 1, 0, "Alph", 2},
                    FindCase{"contains", 0, 0, "bet", 3},
                    FindCase{"none", 2, 0, "gamma", -1},
                    FindCase{"captionNotSearched", 2, 0, "key", -1},
                    FindCase{"negativeColumn", 2, -1, "alpha", -1},
                    FindCase{"columnPastEnd", 2, 2, "alpha", -1}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// The keys before and after the sort; colsIsNum decides whether column 0 is compared as numbers or
// as text.
struct SortCase {
    const char* name;
    std::string colsIsNum;
    std::vector<std::string> keys;
    std::vector<std::string> sorted;
};

class SortByColTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortByColTest, OrdersTheRows)
{
    qsStringGrid grid = KeyGrid(GetParam().keys, GetParam().colsIsNum);
    grid.SortByCol(0);
    EXPECT_EQ(Column(grid, 0), GetParam().sorted);
    EXPECT_EQ(grid.SortCol, 0);
}

// Column 0 is numeric only if the list names it: "1 2 3" leaves it as text, which gives 10, 100,
// 9. Texts without a number count as 0, so "---", "0" and "" keep their order between -1 and 0.5.
// Blanks are ignored for the comparison but stay in the cell. Text goes by byte value: capitals
// come before small letters, and bytes above 0x7F come after both.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortByColTest,
    testing::Values(
        SortCase{"numbers", "0 2 3", {"10", "9", "100"}, {"9", "10", "100"}},
        SortCase{"numbersAsText", "1 2 3", {"10", "9", "100"}, {"10", "100", "9"}},
        SortCase{"noNumberIsZero", "0", {"0.5", "---", "0", "", "-1"}, {"-1", "---", "0", "", "0.5"}},
        SortCase{"blanksStripped", "0", {" 20", "3 "}, {"3 ", " 20"}},
        SortCase{"reals", "0", {"1E3", "-2.5", "12.25", "12.2"}, {"-2.5", "12.2", "12.25", "1E3"}},
        SortCase{"capitalFirst", "", {"alpha", "Zeta"}, {"Zeta", "alpha"}},
        SortCase{"prefixFirst", "", {"Abc", "Ab"}, {"Ab", "Abc"}},
        SortCase{"cyrillicAfterLatin", "", {"\xC0\xEB\xFC\xF4\xE0", "zeta", "Zeta"}, {"Zeta", "zeta", "\xC0\xEB\xFC\xF4\xE0"}},
        SortCase{"yoBeforeA", "", {"\xC0", "\xA8"}, {"\xA8", "\xC0"}}),
    [](const testing::TestParamInfo<SortCase>& info) { return info.param.name; });

// The key of a numeric cell that begins with a number and goes on with other
// characters is that leading number.
TEST(StringGridSort, PartialNumbersSortByTheirLeadingNumber)
{
    // "x5" has no leading number and counts as 0. "1,5" and "1e" both count as 1, so they stay in
    // the order they were given, and "12abc" falls between 11 and 13. GetCellFloat is stricter and
    // reads "1,5" as 0.
    qsStringGrid grid = KeyGrid({"13", "12abc", "1,5", "11", "0.9", "1e", "x5", "2"});
    grid.SortByCol(0);
    EXPECT_EQ(Column(grid, 0),
              (std::vector<std::string>{"x5", "0.9", "1,5", "1e", "2", "11", "12abc", "13"}));
}

TEST(StringGridSort, EqualKeysKeepTheirOrderAndWholeRowsMove)
{
    // The two 1s come from rows 2 and 4 and the two 2s from rows 1 and 3, so a stable sort gives
    // the tags r5, r2, r4, r1, r3. The tags also show that both cells of a row move together, and
    // the caption row stays on top.
    qsStringGrid grid = KeyGrid({"2", "1", "2", "1", "0"});
    grid.SortByCol(0);
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"0", "1", "1", "2", "2"}));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"r5", "r2", "r4", "r1", "r3"}));
    EXPECT_EQ(grid.Cell(0, 0), "key");
    EXPECT_EQ(grid.Cell(1, 0), "tag");
}

TEST(StringGridSort, ColumnAbove255IsNeverNumeric)
{
    qsStringGrid grid;
    // Index 300 needs 301 columns. ColsIsNum names it, but the set stops at 255, so the column is
    // compared as text and "10" stays ahead of "9". The sort itself still goes through and is
    // recorded in SortCol.
    grid.SetColCount(301);
    grid.SetRowCount(3);
    grid.SetCell(300, 1, "10");
    grid.SetCell(300, 2, "9");
    grid.ColsIsNum = "300 0";
    grid.SortByCol(300);
    EXPECT_EQ(grid.Cell(300, 1), "10");
    EXPECT_EQ(grid.SortCol, 300);
}

TEST(StringGridSort, ColsIsNumIsReadAtEverySort)
{
    qsStringGrid grid = KeyGrid({"10", "9"}, "");
    grid.SortByCol(0);
    EXPECT_EQ(grid.Cell(0, 1), "10");
    // Assigning the list does not reorder anything by itself. The next sort reads it afresh, and
    // the order turns from text, 10 before 9, to number.
    grid.ColsIsNum = "0";
    grid.SortByCol(0);
    EXPECT_EQ(grid.Cell(0, 1), "9");
}

// Logs the callbacks in the order they come. They capture this object's address, so it has to stay
// in place for as long as the grid can call them.
struct SortEvents {
    std::vector<std::string> log;
    void Attach(qsStringGrid& grid)
    {
        grid.OnBusy = [this](bool busy) { log.push_back(busy ? "busy" : "idle"); };
        grid.OnReset = [this] { log.push_back("reset"); };
        grid.OnCellChanged = [this](int, int) { log.push_back("cell"); };
        grid.OnSelectCell = [this](int, int) { log.push_back("select"); };
    }
};

TEST(StringGridSort, OneDataRowStillSetsSortColAndRepaints)
{
    qsStringGrid grid = KeyGrid({"5"});
    grid.ColsForSort = "1";
    SortEvents events;
    events.Attach(grid);
    // There is nothing to reorder with a single data row, yet the sort still runs its full course:
    // busy, idle, and then one reset so that the caption highlight is redrawn. No cell or select
    // event may appear.
    grid.SortByCol(1);
    EXPECT_EQ(grid.SortCol, 1);
    EXPECT_TRUE(grid.ColsForSort.empty());
    EXPECT_EQ(events.log, (std::vector<std::string>{"busy", "idle", "reset"}));
}

// The parameter is the column asked for. The grid has columns 0 and 1, so 2 is the first one past
// the end.
class RefusedSortTest : public testing::TestWithParam<int> {};

TEST_P(RefusedSortTest, OnlyResetsTheHighlight)
{
    qsStringGrid grid = KeyGrid({"2", "1"});
    // A first sort gives the refused one something to undo: SortCol is 0 and the rows are in
    // order. The refusal clears both highlight settings, raises no event and leaves the rows as
    // they were.
    grid.SortByCol(0);
    grid.ColsForSort = "0 1";
    SortEvents events;
    events.Attach(grid);
    grid.SortByCol(GetParam());
    EXPECT_EQ(grid.SortCol, -1);
    EXPECT_TRUE(grid.ColsForSort.empty());
    EXPECT_TRUE(events.log.empty());
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Columns, RefusedSortTest, testing::Values(-1, 2, 1000));

TEST(StringGridSort, CurrentCellStaysWhereItWas)
{
    qsStringGrid grid = KeyGrid({"3", "2", "1"});
    // The current cell is a position and does not follow its row. Row 3 held "1" before the sort
    // and holds "3" after it, and the current cell is still (0, 3).
    grid.MoveCurrent(0, 3);
    SortEvents events;
    events.Attach(grid);
    grid.SortByCol(0);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Cell(0, 3), "3");
}

// The exchange sort as the grid's users know it, converting at every comparison.
bool TextGreater(const std::string& a, const std::string& b)
{
    // The casts matter where char is signed: 0xC0 would then be negative and sort before 'z',
    // while as unsigned it is 192 and sorts after 122. If one text is the start of the other, the
    // longer one is greater.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca > cb;
    }
    return a.size() > b.size();
}

std::string StripBlanks(std::string text)
{
    // Only the space character is removed. A tab stays, so "  7 " becomes "7" but "\t3" is
    // unchanged, as with the grid's own readers.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}

void ReferenceBubbleSort(std::vector<std::vector<std::string>>& rows, std::size_t col, bool numeric)
{
    const std::size_t last = rows.size();
    for (std::size_t p = 1; p <= last; ++p) {
        // Each pass carries the greatest remaining row to the end, so pass p can stop p rows
        // short. With 3 rows the first pass compares two pairs, the second one, the third none.
        for (std::size_t i = 1; i + p <= last; ++i) {
            std::string a = StripBlanks(rows[i - 1][col]);
            std::string b = StripBlanks(rows[i][col]);
            bool greater = numeric ? LeadingNumber(a) > LeadingNumber(b) : TextGreater(a, b);
            // The comparison is strict, so equal neighbours are not swapped. This makes the
            // reference stable, and any other order among ties in the grid counts as a failure.
            if (greater)
                std::swap(rows[i - 1], rows[i]);
        }
    }
}

TEST(StringGridSort, SameOrderAsTheExchangeSortOnRandomData)
{
    // Many tokens are equal as numbers but not as text, such as "100" and "1e2" or "0" and "-0",
    // so ties are frequent. Others test the edges of conversion: more digits than a double holds,
    // an exponent beyond its range, a sign alone, and a tab before or after the digit.
    const std::vector<std::string> tokens = {
        "10", "9", "100", "0", "-0", "0.5", "-3", "1e2", "1E-1", "12abc", "1,5", "---", "",
        "  7 ", "abc", "Abc", "ab", "\xC0\xE1", "z", "Z", "007", ".5", "5.", "+4", "1e400",
        "123456789012345", "1234567890123456789", "-", "+", "\t3", "3\t", "9.99", "\xA8"};
    // A fixed seed gives the same data on each run, so a failing round can be repeated. The raw
    // output is reduced with % because the results of the standard distributions may differ
    // between libraries.
    std::mt19937 random(20010305);
    for (int round = 0; round < 60; ++round) {
        const int rows = 1 + static_cast<int>(random() % 120);
        qsStringGrid grid;
        grid.SetColCount(3);
        grid.SetRowCount(rows + 1);
        std::vector<std::vector<std::string>> reference;
        for (int row = 1; row <= rows; ++row) {
            // The third cell holds the original row number. Comparing that column after the sort
            // checks the order of ties as well, which the keys alone could not show.
            std::vector<std::string> cells = {tokens[random() % tokens.size()],
                                              tokens[random() % tokens.size()], std::to_string(row)};
            for (int col = 0; col < 3; ++col)
                grid.SetCell(col, row, cells[static_cast<std::size_t>(col)]);
            reference.push_back(cells);
        }
        const int col = static_cast<int>(random() % 2);
        grid.ColsIsNum = "0";
        grid.SortByCol(col);
        // The flag has to agree with ColsIsNum above: column 0 is compared as numbers and column 1
        // as text.
        ReferenceBubbleSort(reference, static_cast<std::size_t>(col), col == 0);
        for (int row = 1; row <= rows; ++row)
            ASSERT_EQ(grid.Cell(2, row), reference[static_cast<std::size_t>(row - 1)][2])
                << "round " << round << " column " << col << " row " << row;
    }
}

// Tables as large as a report's, with many equal keys, both signs, zeros
// of both signs and texts that read as 0: the order of a stable sort by the
// leading number.
TEST(StringGridSort, LargeNumericColumnsSortStably)
{
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        const int rows = 2000 + static_cast<int>(random() % 3000);
        qsStringGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(rows + 1);
        std::vector<std::pair<double, std::string>> reference;
        for (int row = 1; row <= rows; ++row) {
            std::string key;
            // Cases 0 and 1 both give keys worth zero, and case 2 draws from just 50 values, -25
            // to 24, so long runs of ties arise. Case 5 brings in exponents from -20 to 19.
            switch (random() % 8) {
            case 0: key = "---"; break;
            case 1: key = random() % 2 ? "-0" : "0.00"; break;
            case 2: key = std::to_string(static_cast<int>(random() % 50) - 25); break;
            case 3: key = std::to_string(random() % 1000000) + "." + std::to_string(random() % 100); break;
            case 4: key = "-" + std::to_string(random() % 100000) + ".5"; break;
            case 5: key = std::to_string(random()) + "e" + std::to_string(static_cast<int>(random() % 40) - 20); break;
            // The shift runs from 0 to 30, which keeps 1 << n within an int. Small shifts give
            // small numbers, and a shift of 0 gives 0 itself, so the keys spread over many
            // magnitudes.
            default: key = std::to_string(random() % (1 << (random() % 31))); break;
            }
            grid.SetCell(0, row, key);
            grid.SetCell(1, row, std::to_string(row));
            reference.emplace_back(LeadingNumber(key), std::to_string(row));
        }
        grid.ColsIsNum = "0";
        grid.SortByCol(0);
        // Only the numbers are compared, never the row text beside them. -0 and 0 count as equal
        // here and so must keep their original order in the grid too.
        std::stable_sort(reference.begin(), reference.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int row = 1; row <= rows; ++row)
            ASSERT_EQ(grid.Cell(1, row), reference[static_cast<std::size_t>(row - 1)].second)
                << "round " << round << " row " << row;
    }
}

// A highlight setting, one cell, and the look that DrawCell must choose for it.
struct LookCase {
    const char* name;
    int sortCol;
    std::string colsForSort;
    int col;
    int row;
    CellLook look;
};

class DrawCellTest : public testing::TestWithParam<LookCase> {};

TEST_P(DrawCellTest, ChoosesTheLook)
{
    qsStringGrid grid;
    grid.SetColCount(400);
    grid.SortCol = GetParam().sortCol;
    grid.ColsForSort = GetParam().colsForSort;
    EXPECT_EQ(grid.DrawCell(GetParam().col, GetParam().row), GetParam().look);
}

// Highlights apply to the caption row only; data cells of the same column stay Standard. A column
// named in ColsForSort takes that look even when it is also SortCol. This list has no upper limit
// of 255, unlike the set of numeric columns, which is why the grid above is made 400 columns wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawCellTest,
    testing::Values(LookCase{"sortCaption", 2, "", 2, 0, CellLook::SortCaption},
                    LookCase{"sortColumnData", 2, "", 2, 1, CellLook::Standard},
                    LookCase{"otherCaption", 2, "", 1, 0, CellLook::Standard},
                    LookCase{"noSort", -1, "", 0, 0, CellLook::Standard},
                    LookCase{"forSort3", -1, "3; 5", 3, 0, CellLook::ForSortCaption},
                    LookCase{"forSort5", -1, "3; 5", 5, 0, CellLook::ForSortCaption},
                    LookCase{"forSort4", -1, "3; 5", 4, 0, CellLook::Standard},
                    LookCase{"forSortData", -1, "3; 5", 3, 1, CellLook::Standard},
                    LookCase{"forSortWinsOverSort", 3, "3", 3, 0, CellLook::ForSortCaption},
                    LookCase{"sortWithOtherForSort", 3, "5", 3, 0, CellLook::SortCaption},
                    LookCase{"badWordsPassedOver", -1, "x 1e2 4", 4, 0, CellLook::ForSortCaption},
                    LookCase{"noLimitOf255", -1, "300", 300, 0, CellLook::ForSortCaption}),
    [](const testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST(StringGridSort, ASortRemovesTheExtraHighlight)
{
    qsStringGrid grid = KeyGrid({"1", "2"});
    grid.ColsForSort = "1";
    EXPECT_EQ(grid.DrawCell(1, 0), CellLook::ForSortCaption);
    // Sorting column 0 empties ColsForSort, so caption 1 falls back to Standard while caption 0
    // takes the sort highlight.
    grid.SortByCol(0);
    EXPECT_EQ(grid.DrawCell(1, 0), CellLook::Standard);
    EXPECT_EQ(grid.DrawCell(0, 0), CellLook::SortCaption);
}

// Writes down the target of a move together with the cell the grid reports at that moment, which
// shows whether an event comes before or after the change. The callbacks refer to both this object
// and the grid, so neither may go away while they are in use.
struct CurrentLog {
    std::vector<std::string> log;
    void Attach(qsStringGrid& grid)
    {
        grid.OnSelectCell = [this, &grid](int col, int row) {
            log.push_back("select " + std::to_string(col) + "," + std::to_string(row) + " from " +
                          std::to_string(grid.Col()) + "," + std::to_string(grid.Row()));
        };
        grid.OnCurrentChanged = [this, &grid] {
            log.push_back("now " + std::to_string(grid.Col()) + "," + std::to_string(grid.Row()));
        };
    }
};

TEST(StringGridCurrent, MoveRaisesSelectWhileTheOldCellIsCurrent)
{
    qsStringGrid grid;
    grid.SetRowCount(5);
    CurrentLog events;
    events.Attach(grid);
    // SetRow keeps the column, so the first move goes from (1, 1) to (1, 3). Each move gives a
    // pair of events, and the second starts from where the first ended.
    grid.SetRow(3);
    grid.MoveCurrent(2, 3);
    EXPECT_EQ(events.log, (std::vector<std::string>{"select 1,3 from 1,1", "now 1,3",
                                                    "select 2,3 from 1,3", "now 2,3"}));
}

TEST(StringGridCurrent, MovingToTheCurrentCellDoesNothing)
{
    qsStringGrid grid;
    grid.SetRowCount(5);
    grid.SetRow(2);
    CurrentLog events;
    events.Attach(grid);
    // Both calls name the cell that is already current, (1, 2), and neither event may be raised.
    grid.SetRow(2);
    grid.MoveCurrent(1, 2);
    EXPECT_TRUE(events.log.empty());
}

struct CellPos {
    int col;
    int row;
};

class OutsideDataAreaTest : public testing::TestWithParam<CellPos> {};

TEST_P(OutsideDataAreaTest, IsIgnored)
{
    qsStringGrid grid;
    grid.SetRowCount(4);
    CurrentLog events;
    events.Attach(grid);
    grid.MoveCurrent(GetParam().col, GetParam().row);
    EXPECT_TRUE(events.log.empty());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
}

// With 4 rows and 3 columns the current cell may lie in rows 1 to 3 and columns 0 to 2. The cases
// step just outside each side, with row 0 refused because it holds the captions.
INSTANTIATE_TEST_SUITE_P(Cells, OutsideDataAreaTest,
                         testing::Values(CellPos{1, 0}, CellPos{1, -1}, CellPos{1, 4}, CellPos{-1, 2},
                                         CellPos{3, 2}));

TEST(StringGridCurrent, FixedColumnCanBeCurrent)
{
    qsStringGrid grid;
    grid.MoveCurrent(0, 1);
    EXPECT_EQ(grid.Col(), 0);
}

TEST(StringGridCurrent, ShrinkingClampsTheCurrentCellWithoutEvents)
{
    qsStringGrid grid;
    grid.SetColCount(6);
    grid.SetRowCount(10);
    grid.MoveCurrent(5, 8);
    CurrentLog events;
    events.Attach(grid);
    // The current cell (5, 8) is pulled back to the last row, 3, and then to the last column, 2.
    grid.SetRowCount(4);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
    // Without any data row, Row() still gives 1 and not 0, so it can name a row that does not
    // exist. Code that uses it has to check RowCount().
    grid.SetRowCount(1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(events.log.empty());
}

TEST(StringGridCurrent, AHandlerThatShrinksTheGridCancelsTheMove)
{
    qsStringGrid grid;
    grid.SetRowCount(10);
    bool changed = false;
    // The handler runs in the middle of the move to row 7 and takes that row away. The target
    // therefore has to be checked again after the handler returns; the move is dropped, and no
    // change is announced.
    grid.OnSelectCell = [&grid](int, int) { grid.SetRowCount(2); };
    grid.OnCurrentChanged = [&changed] { changed = true; };
    grid.SetRow(7);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_FALSE(changed);
}

TEST(StringGridNotify, CellChangesOutsideABatchAreReportedOneByOne)
{
    qsStringGrid grid;
    std::vector<std::pair<int, int>> cells;
    int resets = 0;
    grid.OnCellChanged = [&cells](int col, int row) { cells.emplace_back(col, row); };
    grid.OnReset = [&resets] { ++resets; };
    grid.SetCell(2, 1, "a");
    // A write outside the extent changes nothing, so it is not reported either. Each of the two
    // size changes below is told as one reset.
    grid.SetCell(9, 9, "outside");
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 1}}));
    grid.SetRowCount(4);
    grid.SetColCount(5);
    EXPECT_EQ(resets, 2);
}

TEST(StringGridNotify, ABatchResetsOnceAtItsOutermostEnd)
{
    qsStringGrid grid;
    int cells = 0;
    int resets = 0;
    grid.OnCellChanged = [&cells](int, int) { ++cells; };
    grid.OnReset = [&resets] { ++resets; };
    // Batches nest. The inner EndUpdate stays silent, and the row change, the cell write and the
    // sort are together told by a single reset at the outer end.
    grid.BeginUpdate();
    grid.BeginUpdate();
    grid.SetRowCount(50);
    grid.SetCell(1, 1, "a");
    grid.EndUpdate();
    EXPECT_EQ(resets, 0);
    grid.SortByCol(0);
    grid.EndUpdate();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cells, 0);
    // A batch in which nothing changed gives no reset, and neither does one EndUpdate too many.
    grid.BeginUpdate();
    grid.EndUpdate();
    grid.EndUpdate();
    EXPECT_EQ(resets, 1);
}

} // namespace

namespace {

// Every number a kept column holds must be what the text reads as now.
void ExpectKeptMatchesText(const qsStringGrid& grid, int col)
{
    // The readers may answer from stored numbers, so each answer is compared with a fresh
    // conversion of the cell's present text. A text that does not convert must read as 0.
    for (int row = 1; row < grid.RowCount(); ++row)
    {
        EXPECT_EQ(grid.GetCellFloat(col, row), StrToDouble(std::string(grid.CellStr(col, row))).value_or(0))
            << "row " << row << " text '" << grid.Cell(col, row) << "'";
        EXPECT_EQ(grid.GetCellInt(col, row), StrToInt32(grid.CellStr(col, row)).value_or(0))
            << "row " << row << " text '" << grid.Cell(col, row) << "'";
    }
}

// A named edit that is applied to a grid with kept columns. Two tests run the same list, one
// checking the numbers and one the text ids.
struct KeptEdit {
    const char* name;
    std::function<void(qsStringGrid&)> edit;
};

class KeptNumbersTest : public testing::TestWithParam<KeptEdit> {};

TEST_P(KeptNumbersTest, EveryEditOfACellUpdatesItsNumber)
{
    // The keys cover what the two kinds of number treat differently: "$1F" reads only as a whole
    // number, and 2147483648, one more than a 32-bit integer can hold, only as a real.
    qsStringGrid grid = KeyGrid({"3", " 1.5 ", "x", "-2", "1E2", "$1F", "2147483648"});
    grid.KeepNumbers(0);
    grid.KeepWholeNumbers(0);
    ExpectKeptMatchesText(grid, 0);
    // The check before the edit proves that the kept numbers started out right, so a mismatch in
    // the one after it comes from the edit.
    GetParam().edit(grid);
    ExpectKeptMatchesText(grid, 0);
    EXPECT_EQ(grid.GetCellFloat(0, 0), 0); // the caption row reads as 0
    EXPECT_EQ(grid.GetCellFloat(0, grid.RowCount()), 0);
}

// Equal texts, and only they, share a number, after any edit and in a copy.
void ExpectTextIdsMatchTexts(const qsStringGrid& grid, int col)
{
    // Two maps check both directions: one text may not have two ids, and one id may not stand for
    // two texts. emplace leaves an existing entry alone and returns it, so the first sighting sets
    // the value that later rows are compared with.
    std::map<std::string, std::int32_t> idOfText;
    std::map<std::int32_t, std::string> textOfId;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string text(grid.CellStr(col, row));
        const std::int32_t id = grid.CellTextId(col, row);
        ASSERT_GE(id, 0) << "row " << row;
        EXPECT_EQ(idOfText.emplace(text, id).first->second, id) << "row " << row << " text '" << text << "'";
        EXPECT_EQ(textOfId.emplace(id, text).first->second, text) << "row " << row << " id " << id;
    }
}

TEST_P(KeptNumbersTest, EveryEditOfACellUpdatesItsTextNumber)
{
    qsStringGrid grid = KeyGrid({"3", " 1.5 ", "x", "1.5", "x "});
    grid.KeepTextIds(0);
    grid.KeepNumbers(0);
    ExpectTextIdsMatchTexts(grid, 0);
    GetParam().edit(grid);
    ExpectTextIdsMatchTexts(grid, 0);
    ExpectKeptMatchesText(grid, 0); // the numbers stay what GetCellFloat reads
    // The copy is taken after the edit and then written by itself, with a new text and one that
    // may already have an id. Its ids must still match its texts. After the FewerRows edit row 3
    // is gone, and the second write is ignored.
    qsStringGrid copy = grid;
    copy.SetCell(0, 2, "new");
    copy.SetCell(0, 3, "x");
    ExpectTextIdsMatchTexts(copy, 0);
    EXPECT_EQ(grid.CellTextId(1, 1), -1); // not kept
}

INSTANTIATE_TEST_SUITE_P(
    Edits, KeptNumbersTest,
    testing::Values(KeptEdit{"SetCell", [](qsStringGrid& g) { g.SetCell(0, 3, "7.25"); }},
                    KeptEdit{"SetCellToText", [](qsStringGrid& g) { g.SetCell(0, 1, "---"); }},
                    KeptEdit{"SetCellFromItsOwnRow", [](qsStringGrid& g) { g.SetCell(0, 2, g.Cell(1, 2)); }},
                    KeptEdit{"OtherColumnFromThisOne", [](qsStringGrid& g) { g.SetCell(1, 2, g.Cell(0, 2)); }},
                    KeptEdit{"SortByNumber", [](qsStringGrid& g) { g.SortByCol(0); }},
                    KeptEdit{"SortByText", [](qsStringGrid& g) { g.SortByCol(1); }},
                    KeptEdit{"FewerRows", [](qsStringGrid& g) { g.SetRowCount(3); }},
                    KeptEdit{"FewerThenMoreRows",
                             [](qsStringGrid& g) {
                                 // The rows that come back are empty. They must read as 0 and
                                 // share the id of the empty text, and not bring back what the
                                 // dropped rows held.
                                 g.SetRowCount(2);
                                 g.SetRowCount(6);
                             }},
                    KeptEdit{"FewerThenMoreColumns",
                             [](qsStringGrid& g) {
                                 // This removes the kept column itself. Once the columns are back
                                 // it must still count as kept, since the id check accepts no -1.
                                 g.SetColCount(0);
                                 g.SetColCount(2);
                             }},
                    KeptEdit{"InABatch",
                             [](qsStringGrid& g) {
                                 // Events wait for the end of a batch, but the stored number and
                                 // id must be right once it closes.
                                 g.BeginUpdate();
                                 g.SetCell(0, 5, "12");
                                 g.EndUpdate();
                             }}),
    [](const testing::TestParamInfo<KeptEdit>& info) { return info.param.name; });

TEST(KeptNumbers, AColumnKeptLateReadsItsCellsAlready)
{
    qsStringGrid grid = KeyGrid({"4", "2.5"});
    // The cells were filled before the column was kept, so the call has to read the texts that are
    // already there.
    grid.KeepNumbers(0);
    grid.KeepNumbers(0); // twice is once
    EXPECT_EQ(grid.GetCellFloat(0, 1), 4);
    EXPECT_EQ(grid.GetCellFloat(0, 2), 2.5);
    EXPECT_EQ(grid.GetCellFloat(1, 1), 0); // a column not kept reads its text
}

// A pass that moves across many rows: its moves, told at once, are the rows
// that MoveCurrent one by one would move to.
TEST(SetRowsInTurn, TellsTheMovesAtOnceAndTheViewOnce)
{
    qsStringGrid grid = KeyGrid({"a", "b", "c", "d"});
    grid.SetRow(2);
    std::vector<std::vector<int>> told;
    int currentSeen = 0, selectedSeen = 0;
    grid.OnSelectRows = [&](int, const std::vector<int>& rows) {
        EXPECT_EQ(grid.Row(), 2); // the old row is still current
        told.push_back(rows);
    };
    grid.OnSelectCell = [](int, int) { ADD_FAILURE() << "told one by one"; };
    grid.OnCurrentChanged = [&] { ++currentSeen; };
    grid.OnCellSelected = [&] { ++selectedSeen; };
    // From row 2, the first 2 is no move; 3 is, and its repeat is not. Rows 0 and 9 lie outside
    // the data rows 1 to 4. Then come 1, its repeat, and 3 again, which leaves 3, 1, 3. Going back
    // to an earlier row counts as a move of its own.
    grid.SetRowsInTurn({2, 3, 3, 0, 9, 1, 1, 3});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(currentSeen, 1);
    EXPECT_EQ(selectedSeen, 1);
    // Nothing is left after the repeats of the current row and the row outside, so no handler is
    // called at all.
    grid.SetRowsInTurn({3, 3, -4});
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(currentSeen, 1);

    // Without the batch handler, each move goes as a single SetRow.
    grid.OnSelectRows = nullptr;
    std::vector<int> oneByOne;
    grid.OnSelectCell = [&](int, int row) { oneByOne.push_back(row); };
    // Starting at row 3 this leaves the moves to 4 and 1. Each now raises its own change event,
    // which takes the count from 1 to 3.
    grid.SetRowsInTurn({3, 4, 4, 1});
    EXPECT_EQ(oneByOne, (std::vector<int>{4, 1}));
    EXPECT_EQ(currentSeen, 3);
}

TEST(KeptNumbers, DataRevisionCountsDataNotCaptions)
{
    qsStringGrid grid = KeyGrid({"4", "2.5"});
    // The tests compare revisions only with one another, so their values and the size of a step do
    // not matter. A sort counts here because it changes which data a row shows.
    const std::uint64_t start = grid.DataRevision();
    grid.SetCell(0, 0, "caption");
    grid.SetColCount(5);
    EXPECT_EQ(grid.DataRevision(), start);
    grid.SetCell(1, 2, "x");
    EXPECT_GT(grid.DataRevision(), start);
    const std::uint64_t edited = grid.DataRevision();
    grid.SortByCol(0);
    EXPECT_GT(grid.DataRevision(), edited);
}

// What a view measured of the texts holds until a text or the extent
// changes; a sort only moves the rows.
TEST(KeptNumbers, TextRevisionCountsTextsNotOrder)
{
    qsStringGrid grid = KeyGrid({"4", "2.5", "3"});
    std::uint64_t seen = grid.TextRevision();
    grid.SortByCol(0);
    EXPECT_EQ(grid.TextRevision(), seen);
    // The changes run in this order, each on the grid the last one left: 2 columns become 5 and
    // later 2 again, and 4 rows become 6 and then 3. The revision seen is read again after each,
    // so every change has to raise it by itself. Captions count here, unlike in DataRevision.
    const std::vector<std::function<void()>> changes = {
        [&] { grid.SetCell(0, 0, "caption"); }, [&] { grid.SetCell(1, 2, "x"); },
        [&] { grid.SetColCount(5); },           [&] { grid.SetRowCount(6); },
        [&] { grid.SetRowCount(3); },           [&] { grid.SetColCount(2); }};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_GT(grid.TextRevision(), seen) << "change " << i;
        seen = grid.TextRevision();
    }
}

} // namespace

namespace {

// A grid filled as the loaders fill theirs: whole rows added one by one.
class LoadedGrid : public qsStringGrid {
public:
    explicit LoadedGrid(int rows)
    {
        Load(rows, "");
    }
    // Starts by clearing, so it serves for a first fill and for a reload alike. One row more than
    // asked for is reserved for the captions. SetRowCells adds the rows as it goes, without
    // SetRowCount, and Load(120) ends with 121 rows.
    void Load(int rows, const std::string& tag)
    {
        ClearToOneEmptyRow();
        SetColCount(3);
        SetCell(0, 0, "name");
        SetCell(1, 0, "x");
        SetCell(2, 0, "tag");
        ReserveRows(static_cast<std::size_t>(rows) + 1);
        for (int row = 1; row <= rows; ++row) {
            const std::string name = "p" + std::to_string(row) + tag;
            // Gives numbers out of order: rows 1, 2 and 3 hold 37, 74 and 10. The values repeat
            // only after 101 rows, so larger grids contain ties.
            const std::string x = std::to_string((row * 37) % 101);
            // The views point at strings that end with this turn of the loop, so the grid must
            // hold the characters itself once SetRowCells returns.
            const std::vector<std::string_view> cells{name, x, "t"};
            SetRowCells(row, cells);
        }
        KeepNumbers(1);
    }
};

// Joins the three cells of each data row into one string of its own. Comparing whole lists shows
// damage to any neighbouring cell, and a list taken earlier is not touched by later writes.
std::vector<std::string> Rows(const qsStringGrid& grid)
{
    std::vector<std::string> rows;
    for (int row = 1; row < grid.RowCount(); ++row)
        rows.push_back(std::string(grid.Cell(0, row)) + "|" + std::string(grid.Cell(1, row)) + "|" +
                       std::string(grid.Cell(2, row)));
    return rows;
}

} // namespace

TEST(StringGridPool, CellGrowingPastItsSlotLeavesItsNeighboursAlone)
{
    LoadedGrid grid(50);
    const std::vector<std::string> before = Rows(grid);
    const std::string longText(70000, 'w'); // past the narrow offsets as well
    grid.SetCell(0, 20, longText);
    grid.SetCell(2, 21, "a longer tag than the slot had");
    std::vector<std::string> expected = before;
    // The list starts at row 1, so index 19 is row 20. Only the two written cells may differ from
    // the state before.
    expected[19] = longText + "|" + std::string(grid.Cell(1, 20)) + "|t";
    expected[20] = "p21|" + std::string(grid.Cell(1, 21)) + "|a longer tag than the slot had";
    EXPECT_EQ(Rows(grid), expected);
    // The cell shrinks again after having outgrown its place. The number beside it must be
    // unharmed: 20 * 37 is 740, which leaves 33.
    grid.SetCell(0, 20, "s");
    EXPECT_EQ(grid.Cell(0, 20), "s");
    EXPECT_EQ(grid.GetCellFloat(1, 20), (20 * 37) % 101);
}

TEST(StringGridPool, RowMovedBySortThenWritten)
{
    LoadedGrid grid(200);
    grid.ColsIsNum = "1";
    grid.SortByCol(1);
    // Rows change places in the next sort, so the expected tags are filed under the name, which is
    // unique, and not under the row.
    std::map<std::string, std::string> tags; // by name
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string tag = row % 3 == 0 ? "written " + std::to_string(row) : "t";
        if (tag != "t")
            grid.SetCell(2, row, tag);
        tags[std::string(grid.Cell(0, row))] = tag;
    }
    grid.SortByCol(0);
    // 200 different names mean that the first sort neither lost a row nor showed one twice.
    ASSERT_EQ(tags.size(), 200u);
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string name(grid.Cell(0, row));
        EXPECT_EQ(grid.Cell(2, row), tags[name]) << name;
        // The fallback is -1 because GetCellFloat gives 0 for text it cannot read; a damaged text
        // would then show as a difference.
        EXPECT_EQ(grid.GetCellFloat(1, row), StrToDouble(grid.Cell(1, row)).value_or(-1)) << name;
    }
}

TEST(StringGridPool, ReloadAfterWritesShowsOnlyTheNewRows)
{
    LoadedGrid grid(300);
    // One cell outgrows its slot and one caption is changed, so the reload has to replace written
    // cells as well as loaded ones.
    grid.SetCell(0, 5, "written before the reload, longer than the slot");
    grid.SetCell(2, 0, "caption written");
    grid.Load(120, "b");
    ASSERT_EQ(grid.RowCount(), 121);
    EXPECT_EQ(grid.Cell(2, 0), "tag");
    for (int row = 1; row <= 120; ++row)
        EXPECT_EQ(grid.Cell(0, row), "p" + std::to_string(row) + "b") << row;
    // Cells must be writable again after the reload, without touching the row below.
    grid.SetCell(0, 5, "again");
    EXPECT_EQ(grid.Cell(0, 5), "again");
    EXPECT_EQ(grid.Cell(0, 6), "p6b");
}

TEST(StringGridPool, CopiedGridIsWrittenIndependently)
{
    // Held by pointer so that the original can be destroyed while the copy is still in use.
    auto original = std::make_unique<LoadedGrid>(100);
    const std::vector<std::string> loaded = Rows(*original);
    LoadedGrid copy = *original;
    // One write on each side after the copy, in different rows, and neither may show in the other
    // grid.
    copy.SetCell(0, 10, "copy's own, longer than the slot it came from");
    original->SetCell(0, 11, "original's own");
    EXPECT_EQ(original->Cell(0, 10), "p10");
    EXPECT_EQ(copy.Cell(0, 11), "p11");
    // The copy outlives the original's pool and reloads on its own.
    original.reset();
    // Built from the rows as loaded: index 9 is row 10, the copy's own write. Row 11 stays "p11",
    // since the original's write came after the copy.
    std::vector<std::string> expected = loaded;
    expected[9] = "copy's own, longer than the slot it came from|" + std::string(copy.Cell(1, 10)) + "|t";
    EXPECT_EQ(Rows(copy), expected);
    // The target already holds rows of its own, which the assignment has to replace. Reloading the
    // source afterwards must leave the assigned grid as it was.
    LoadedGrid assigned(3);
    assigned = copy;
    copy.Load(2, "c");
    EXPECT_EQ(Rows(assigned), expected);
    EXPECT_EQ(copy.RowCount(), 3);
}
