#include "reportlines.h"

#include <gtest/gtest.h>

using namespace quendril;

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
    bool trailingBreak;
};

class SplitText : public testing::TestWithParam<SplitCase> {};

// Small pages as well as the real ones: the same text crosses page bounds.
TEST_P(SplitText, LinesAndTheLastBreak)
{
    for (int pageBits : {31, 2}) {
        ReportLines lines(pageBits);
        EXPECT_EQ(lines.AssignText(std::string(GetParam().bytes)), GetParam().trailingBreak) << pageBits;
        EXPECT_EQ(lines.ToVector(), GetParam().lines) << pageBits;
        EXPECT_EQ(lines.size(), GetParam().lines.size());
    }
}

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
        EXPECT_TRUE(lines == ReportLines(expected));
        EXPECT_FALSE(lines == ReportLines({"only", "delta"}));
    }
}

TEST(ReportLines, ListAndVectorForms)
{
    ReportLines lines = {"a", "", "c"};
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "c");
    EXPECT_EQ(lines.TextSize(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (Lines{"", "c"}));
    lines = Lines{"x"};
    EXPECT_EQ(lines.ToVector(), Lines{"x"});
    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines.begin(), lines.end());
}

} // namespace
