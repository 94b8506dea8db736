/*
 * Tests a list of text lines that is filled from one block of bytes and then edited in place.
 * Nearly all tests keep a plain vector of strings beside the list, make the same change to both
 * and compare them, so any damage to a neighbouring line shows up at once. The edits are chosen by
 * length, since a line that fits its old slot and one that outgrows it are stored in different
 * places. Some run with small pages too, so that the same short texts cross page bounds.
 */
#include "reportlines.h"

#include <gtest/gtest.h>

using namespace quendril;

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
    // True when the bytes end in a line end, which the lines alone cannot tell.
    bool trailingBreak;
};

class SplitText : public testing::TestWithParam<SplitCase> {};

// Small pages as well as the real ones: the same text crosses page bounds.
TEST_P(SplitText, LinesAndTheLastBreak)
{
    for (int pageBits : {31, 2}) {
        ReportLines lines(pageBits);
        // The parameter is const and serves both page sizes, so each pass hands over its own copy.
        EXPECT_EQ(lines.AssignText(std::string(GetParam().bytes)), GetParam().trailingBreak) << pageBits;
        EXPECT_EQ(lines.ToVector(), GetParam().lines) << pageBits;
        EXPECT_EQ(lines.size(), GetParam().lines.size());
    }
}

// A \r\n pair is one line end, but \n\r is two. So "\n\n\r\n\r" splits into \n, \n, \r\n and \r,
// giving four empty lines. A line end at the very end starts no further line, and empty text has
// no lines at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitText,
    testing::Values(SplitCase{"empty", "", {}, false}, SplitCase{"oneUnended", "abc", {"abc"}, false},
                    SplitCase{"crLf", "ab\r\ncd\r\n", {"ab", "cd"}, true},
                    SplitCase{"loneLfAndCr", "a\nb\rc", {"a", "b", "c"}, false},
                    SplitCase{"emptyLines", "\n\n\r\n\r", {"", "", "", ""}, true},
                    SplitCase{"lfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}, false},
                    SplitCase{"longLines", std::string(40, 'x') + "\r\n\r\n" + std::string(17, 'y'),
                              {std::string(40, 'x'), "", std::string(17, 'y')}, false}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Every kind of change, checked against a plain vector doing the same.
TEST(ReportLines, ChangesMatchAPlainList)
{
    for (int pageBits : {31, 3}) {
        ReportLines lines(pageBits);
        lines.AssignText("alpha\r\nbeta\r\n\r\ngamma\r\ndelta\r\n");
        Lines expected = {"alpha", "beta", "", "gamma", "delta"};
        const auto check = [&](const char* step) { EXPECT_EQ(lines.ToVector(), expected) << step << " " << pageBits; };

        lines.Set(1, "BETA"); // same length: in place
        expected[1] = "BETA";
        check("same length");
        lines.Set(2, "now a longer line");
        expected[2] = "now a longer line";
        check("longer");
        lines.Set(3, "g");
        expected[3] = "g";
        check("shorter");
        lines.Set(2, ""); // a replaced line replaced again
        expected[2] = "";
        check("again");
        // The arguments are the first line, the number of lines taken out and the lines put in:
        // "BETA" and "" go, three come, and five lines become six.
        lines.Replace(1, 2, {"x", "y", "z"});
        expected = {"alpha", "x", "y", "z", "g", "delta"};
        check("grown");
        lines.Replace(0, 5, {"only"});
        expected = {"only", "delta"};
        check("shrunk");
        lines.push_back("end");
        expected.push_back("end");
        check("appended");
        lines.Set(2, "the end");
        expected[2] = "the end";
        check("last replaced");
        EXPECT_TRUE(lines == expected);
        // Equality looks at the lines and not at how they came about: an edited list equals one
        // built afresh.
        EXPECT_TRUE(lines == ReportLines(expected));
        EXPECT_FALSE(lines == ReportLines({"only", "delta"}));
    }
}

// A line goes in and out of its slot and the spill block, also from views
// into the list itself, and never disturbs its neighbours.
TEST(ReportLines, LinesMoveBetweenTheirSlotAndTheSpill)
{
    ReportLines lines;
    lines.AssignText("0123456789\r\nneighbour\r\nabc\r\n");
    Lines expected = {"0123456789", "neighbour", "abc"};
    const auto set = [&](std::size_t i, std::string_view text, const char* step) {
        // The text may be a view into the list, which Set can overwrite, so the expected value is
        // copied first. Set still gets the view itself, since that is the case to test.
        const std::string value(text);
        lines.Set(i, text);
        expected[i] = value;
        EXPECT_EQ(lines.ToVector(), expected) << step;
    };
    set(0, "short", "shorter, in its slot");
    set(0, "0123456789", "back to the slot's length");
    set(0, "a line longer than its slot", "into the spill");
    set(0, "spill", "shorter than the spill's room");
    set(0, "a line longer than its slot!", "longer than the spill's room");
    set(0, "x", "back into the slot");
    set(2, lines[1], "a view into another line");
    set(1, lines[1].substr(3), "a view into its own slot");
    set(0, "once more a line that is much longer", "spill again");
    set(0, lines[0].substr(5), "a view into its own spill");
    // The size counts the characters without line ends or unused room: 31 + 6 + 9 = 46 here.
    EXPECT_EQ(lines.TextSize(), expected[0].size() + expected[1].size() + expected[2].size());
}

// Lines made shorter keep their lengths beside their entries: through added
// lines, copies and a rebuild of the block.
TEST(ReportLines, ShorterLinesThroughAppendsCopiesAndRebuilds)
{
    ReportLines lines;
    lines.AssignText("first line\r\nsecond line\r\nthird\r\n");
    Lines expected = {"first line", "second line", "third"};
    lines.Set(1, "2nd");
    expected[1] = "2nd";
    lines.push_back("fourth line");
    expected.push_back("fourth line");
    lines.Set(3, "4");
    expected[3] = "4";
    // Sets the text the line already has, which must not upset the shortened lines after it.
    lines.Set(0, "first line");
    EXPECT_EQ(lines.ToVector(), expected);
    const ReportLines copy = lines;
    lines.Set(1, "second line"); // back to its slot's length
    EXPECT_EQ(copy.ToVector(), expected);
    expected[1] = "second line";
    EXPECT_EQ(lines.ToVector(), expected);
    lines.Replace(2, 1, {"a", "b"});
    expected = {"first line", "second line", "a", "b", "4"};
    EXPECT_EQ(lines.ToVector(), expected);
    lines.Set(4, "");
    expected[4] = "";
    EXPECT_EQ(lines.ToVector(), expected);
    // 10 + 11 + 1 + 1 + 0: the emptied last line counts nothing.
    EXPECT_EQ(lines.TextSize(), 23u);
}

TEST(ReportLines, ListAndVectorForms)
{
    ReportLines lines = {"a", "", "c"};
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "c");
    EXPECT_EQ(lines.TextSize(), 2u);
    // The iterators can be moved by an offset, and what they give converts to a string.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (Lines{"", "c"}));
    lines = Lines{"x"};
    EXPECT_EQ(lines.ToVector(), Lines{"x"});
    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines.begin(), lines.end());
}

} // namespace
