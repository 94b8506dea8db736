/*
 * Exercises a row of text cells stored packed: building it, reading it by index, replacing cells
 * and cutting it short. Packed and Cells convert between a vector of strings and a row, so that
 * tests can compare whole vectors. Reading past the end gives an empty string, which lets Cells
 * ask for more cells than the row holds.
 */
#include "cellrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quendril;

namespace {

CellRow Packed(const std::vector<std::string>& cells, std::size_t count)
{
    return CellRow(std::vector<std::string_view>(cells.begin(), cells.end()), count);
}

std::vector<std::string> Cells(const CellRow& row, std::size_t count)
{
    std::vector<std::string> cells;
    for (std::size_t col = 0; col < count; ++col)
        cells.emplace_back(row.Cell(col));
    return cells;
}

TEST(CellRow, ReadsBackEveryCellByteForByte)
{
    // The explicit length 3 keeps the zero byte and the b after it; built from the literal alone,
    // the string would end at the a.
    const std::vector<std::string> cells = {"", "17", "", std::string("a\0b", 3), "\xC0\xFF\x98", "", "---", ""};
    const CellRow row = Packed(cells, cells.size());
    EXPECT_EQ(Cells(row, cells.size()), cells);
    EXPECT_EQ(row.Cell(cells.size()), "");
    EXPECT_EQ(row.Cell(1000), "");
}

TEST(CellRow, TakesAtMostCountCellsAndPadsWithEmpty)
{
    const CellRow cut({"a", "b", "c"}, 2);
    EXPECT_EQ(Cells(cut, 3), (std::vector<std::string>{"a", "b", ""}));
    const CellRow padded({"a"}, 5);
    EXPECT_EQ(Cells(padded, 5), (std::vector<std::string>{"a", "", "", "", ""}));
}

TEST(CellRow, EmptyCellsTakeNoRoom)
{
    CellRow row({"", "", ""}, 3);
    EXPECT_EQ(row.Count(), 0u);
    row.SetCell(7, "");
    EXPECT_EQ(row.Count(), 0u);
    row.SetCell(1, "x");
    // Emptying the only filled cell must bring the count back to 0, as for a row that was never
    // filled.
    row.SetCell(1, "");
    EXPECT_EQ(row.Count(), 0u);
    EXPECT_EQ(row.Cell(1), "");
}

TEST(CellRow, SetCellChangesOneCellAndGrowsTheRow)
{
    CellRow row({"one", "two", "three"}, 3);
    row.SetCell(1, "a longer second cell");
    row.SetCell(0, "");
    // Index 5 lies beyond the three cells, so the row grows to 6 and cells 3 and 4 read as empty.
    row.SetCell(5, "six");
    EXPECT_EQ(Cells(row, 7),
              (std::vector<std::string>{"", "a longer second cell", "three", "", "", "six", ""}));
    EXPECT_EQ(row.Count(), 6u);
}

TEST(CellRow, SetCellMayTakeAViewIntoItsOwnRow)
{
    CellRow row({"alpha", "beta", "gamma"}, 3);
    // The argument points into the row being changed, so its text must survive the change. First
    // alpha replaces gamma, then beta without its first letter replaces alpha.
    row.SetCell(2, row.Cell(0));
    row.SetCell(0, row.Cell(1).substr(1));
    EXPECT_EQ(Cells(row, 3), (std::vector<std::string>{"eta", "beta", "alpha"}));
}

TEST(CellRow, TruncateDropsTheCellsFromCountOn)
{
    CellRow row({"a", "b", "c", "d"}, 4);
    row.Truncate(9);
    EXPECT_EQ(row.Count(), 4u);
    row.Truncate(2);
    EXPECT_EQ(Cells(row, 4), (std::vector<std::string>{"a", "b", "", ""}));
    row.Truncate(0);
    EXPECT_EQ(row.Count(), 0u);
}

// Rows around the size where the offsets change from 2 to 4 bytes. The total
// is counted as with 2-byte offsets: three cells, 6 bytes of offsets.
class CellRowWidthTest : public testing::TestWithParam<std::size_t> {};

TEST_P(CellRowWidthTest, ReadsBackOnBothSidesOfTheWidthChange)
{
    // The parameter is the total size: 65536 less 6 leaves 65530 bytes of text, of which x and y
    // take 2 and big 65528. At 65541 the text alone is 65535 bytes, the 16-bit maximum.
    const std::size_t text = GetParam() - 6;
    const std::string big(text - 2, 'w');
    const std::vector<std::string> cells = {"x", big, "y"};
    const CellRow row = Packed(cells, 3);
    EXPECT_EQ(row.Count(), 3u);
    EXPECT_EQ(Cells(row, 3), cells);

    // Through SetCell from a small row, and back down again.
    CellRow grown({"x", "", "y"}, 3);
    grown.SetCell(1, big);
    EXPECT_EQ(Cells(grown, 3), cells);
    grown.SetCell(1, "small");
    EXPECT_EQ(Cells(grown, 3), (std::vector<std::string>{"x", "small", "y"}));
}

INSTANTIATE_TEST_SUITE_P(RowBytes, CellRowWidthTest,
                         testing::Values(std::size_t{65534}, std::size_t{65535}, std::size_t{65536},
                                         std::size_t{65537}, std::size_t{65541}, std::size_t{200000}));

TEST(CellRow, ManyCellsBeyondTheNarrowLimit)
{
    std::vector<std::string> cells;
    for (int i = 0; i < 40000; ++i)
        cells.push_back(std::to_string(i % 7));
    // Each cell is one digit, so the text is only 40000 bytes, but 2-byte offsets would add 80000.
    // Here the number of cells passes the limit, not one long cell.
    const CellRow row = Packed(cells, cells.size());
    EXPECT_EQ(row.Count(), cells.size());
    EXPECT_EQ(Cells(row, cells.size()), cells);
}

} // namespace
