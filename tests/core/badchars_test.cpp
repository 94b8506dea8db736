/*
 * Checks the search for bad characters in report lines: which bytes count, where each one is
 * reported, and how a scan ends. The scan hands line and position to a callback, whose return
 * value decides whether it goes on. AllFindings supplies a callback that gathers the pairs, so
 * that cases can compare whole lists. ListBadChars is checked apart, because it also gives the
 * column and the character.
 */
#include "badchars.h"

#include <gtest/gtest.h>
#include <utility>

using namespace quendril;

namespace {

using Finding = std::pair<std::size_t, std::size_t>;

// Keeps findings in the order the callback gets them. The callback returns true each time, so the
// scan is not cut short, and the scan's result is copied out only when the caller passes a
// pointer.
std::vector<Finding> AllFindings(const std::vector<std::string>& lines, BadCharScan* outcome = nullptr)
{
    std::vector<Finding> found;
    BadCharScan result = ScanBadChars(ReportLines(lines), [&](std::size_t line, std::size_t position) {
        found.emplace_back(line, position);
        return true;
    });
    if (outcome)
        *outcome = result;
    return found;
}

class BadChar : public testing::TestWithParam<std::pair<unsigned char, bool>> {};

TEST_P(BadChar, Classifies)
{
    // Where char is signed, the cast makes bytes from 0x80 up negative, so the classifier has to
    // cope with that as well.
    EXPECT_EQ(IsBadChar(static_cast<char>(GetParam().first)), GetParam().second) << int(GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Bytes, BadChar,
                         testing::Values(std::pair<unsigned char, bool>{'/', true}, std::pair<unsigned char, bool>{'\\', true},
                                         std::pair<unsigned char, bool>{0xC0, true}, std::pair<unsigned char, bool>{0xE0, true},
                                         std::pair<unsigned char, bool>{0xFF, true}, std::pair<unsigned char, bool>{0xA8, false},
                                         std::pair<unsigned char, bool>{0xB8, false}, std::pair<unsigned char, bool>{0xBF, false},
                                         std::pair<unsigned char, bool>{'|', false}, std::pair<unsigned char, bool>{'\t', false},
                                         std::pair<unsigned char, bool>{'a', false}, std::pair<unsigned char, bool>{0x00, false}));

struct ScanCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Finding> expected;
};

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, ReportsLineAndPosition)
{
    BadCharScan outcome{};
    EXPECT_EQ(AllFindings(GetParam().lines, &outcome), GetParam().expected);
    EXPECT_EQ(outcome, BadCharScan::Completed);
}

// Lines and positions start at 1, and leading spaces are skipped before counting: in "  a/b" the a
// is 1 and the slash 2. A tab ends the skipping and is counted itself, so "  \t /" gives tab 1,
// space 2, slash 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scan,
    testing::Values(
        ScanCase{"LeadingBlanksNotCounted", {"  a/b"}, {{1, 2}}},
        ScanCase{"LeadingTabCounts", {"\t/b"}, {{1, 2}}},
        ScanCase{"TabAfterBlanksCounts", {"  \t /"}, {{1, 3}}},
        ScanCase{"BlankLinesCountAsLines", {"", "   ", "ok", "x\\"}, {{4, 2}}},
        ScanCase{"EveryFindingInOrder", {"a/\\", "\xCF\xF0\xE8"}, {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}},
        ScanCase{"YoAllowed", {"\xA8\xB8 Ok"}, {}},
        ScanCase{"EnglishOnly", {"Krell Report for Vexmor Orion", "1 2.00 3.00 Krellia"}, {}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ScanBadChars, CancelAtTheFirstFindingEndsTheScan)
{
    int calls = 0;
    // The text holds three slashes; returning false at the first must keep the other two from
    // being reported.
    const BadCharScan outcome = ScanBadChars({"a//", "/"}, [&](std::size_t line, std::size_t position) {
        ++calls;
        EXPECT_EQ(line, 1u);
        EXPECT_EQ(position, 2u);
        return false;
    });
    EXPECT_EQ(outcome, BadCharScan::Cancelled);
    EXPECT_EQ(calls, 1);
}

TEST(ScanBadChars, EmptyTextScansNothing)
{
    BadCharScan outcome{};
    EXPECT_TRUE(AllFindings({}, &outcome).empty());
    // Having no lines is a result of its own, distinct from Completed without findings.
    EXPECT_EQ(outcome, BadCharScan::NothingToScan);
}

TEST(ScanBadChars, MessageTexts)
{
    EXPECT_EQ(BadCharMessage(12, 3),
              "\xCD\xE0\xE9\xE4\xE5\xED\xEE : \xD1\xF2\xF0\xEE\xEA\xE0N=12  \xD1\xE8\xEC\xE2\xEE\xEBN=3");
    EXPECT_STREQ(kMsgBadCharsDone, "\xC3\xEE\xF2\xEE\xE2\xEE !");
}

} // namespace

// The list carries each finding's place in the line as it stands, for the caret.
TEST(ListBadChars, ColumnsCountTheLeadingBlanks)
{
    const std::vector<BadCharFinding> findings =
        ListBadChars(ReportLines(std::vector<std::string>{"  a/b", "", "\t\\x", "ok", " \xC0 "}));
    // An assertion, since the indexing below would run past the vector if findings were missing.
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].lineNumber, 1u);
    EXPECT_EQ(findings[0].position, 2u);
    // The column is a 0-based index into the whole line, so the same slash has column 3 but
    // position 2.
    EXPECT_EQ(findings[0].column, 3u);
    EXPECT_EQ(findings[0].character, '/');
    EXPECT_EQ(findings[1].lineNumber, 3u);
    EXPECT_EQ(findings[1].position, 2u);
    EXPECT_EQ(findings[1].column, 1u);
    EXPECT_EQ(findings[1].character, '\\');
    EXPECT_EQ(findings[2].lineNumber, 5u);
    EXPECT_EQ(findings[2].column, 1u);
    EXPECT_EQ(findings[2].character, '\xC0');
    EXPECT_TRUE(ListBadChars(ReportLines(std::vector<std::string>{})).empty());
}
