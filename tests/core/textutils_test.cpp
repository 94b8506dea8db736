/*
 * Checks the helpers that cut words out of a line, trim, upper-case, match texts and handle dates,
 * all on strings in memory. The table-driven cases hand a struct to a TEST_P body that makes one
 * call and compares the outcome; the other tests state their strings inline. Word cutting is
 * checked by fixed cases and also by comparing SplitWords with GetWordN and with a plain character
 * loop, so a change to one of them alone shows up as a disagreement. No changing state is shared
 * between tests.
 */
#include "textutils.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quendril;

namespace {

const CharSet kTabBlank{'\t', ' '};

struct WordCase {
    const char* name;
    std::string text;
    unsigned n;
    bool found;
    std::string word;
};

class GetWordNTest : public testing::TestWithParam<WordCase> {};

TEST_P(GetWordNTest, FindsTheWord)
{
    const WordCase& c = GetParam();
    // A failed lookup has to overwrite the output: the cases with found false expect "", which
    // this old text would break.
    std::string word = "stale";
    EXPECT_EQ(GetWordN(kTabBlank, c.text, c.n, word), c.found);
    EXPECT_EQ(word, c.word);
}

// Words count from 1 and a run of delimiters is one gap, so word 2 of " a\t\tb  " is "b". Number 0
// asks for the whole text with the delimiters cut from both ends: "\t a b \t" gives "a b". For
// number 0 a text of blanks counts as not found, while a lone tab counts as found with an empty
// word.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetWordNTest,
    testing::Values(WordCase{"first", " a\t\tb  ", 1, true, "a"},
                    WordCase{"second", " a\t\tb  ", 2, true, "b"},
                    WordCase{"third", " a\t\tb  ", 3, false, ""},
                    WordCase{"empty", "", 0, false, ""},
                    WordCase{"emptyN1", "", 1, false, ""},
                    WordCase{"blanks0", "   ", 0, false, ""},
                    WordCase{"blanks1", "   ", 1, false, ""},
                    WordCase{"tab0", "\t", 0, true, ""},
                    WordCase{"tab1", "\t", 1, false, ""},
                    WordCase{"whole", "\t a b \t", 0, true, "a b"},
                    WordCase{"runs", "x \t \t y", 2, true, "y"}),
    [](const testing::TestParamInfo<WordCase>& info) { return info.param.name; });

TEST(GetWordN, LeadingAndTrailingDelimitersMakeNoWords)
{
    std::string word;
    const std::string list = ";1,,2|";
    EXPECT_TRUE(GetWordN(ColumnListDelims(), list, 1, word));
    EXPECT_EQ(word, "1");
    EXPECT_TRUE(GetWordN(ColumnListDelims(), list, 2, word));
    EXPECT_EQ(word, "2");
    EXPECT_FALSE(GetWordN(ColumnListDelims(), list, 3, word));
}

TEST(GetWordN, HyphenEndsAVersionWord)
{
    std::string word;
    EXPECT_TRUE(GetWordN(VersionDelims(), "2.1-beta", 1, word));
    EXPECT_EQ(word, "2.1");
}

TEST(SplitWords, AgreesWithGetWordN)
{
    const std::string lines[] = {"", "  ", "\t", " 12\t 34.5  Name\t\tx ", "a", "a b c d e f g h i j k l m n"};
    for (const std::string& line : lines) {
        std::vector<std::string_view> words = SplitWords(WordDelims(), line);
        // Goes one past the last word so that the failing lookup is compared too; a line without
        // words still gets one check, with n at 1.
        for (unsigned n = 1; n <= words.size() + 1; ++n) {
            std::string word;
            bool found = GetWordN(WordDelims(), line, n, word);
            ASSERT_EQ(found, n <= words.size()) << line << " word " << n;
            if (found) {
                EXPECT_EQ(word, words[n - 1]);
            }
        }
    }
}

// Tabs and blanks are found many bytes at a time: every length around the
// steps of that search, every byte value, runs of both delimiters.
TEST(SplitWords, TabsAndBlanksAsOneCharacterAtATime)
{
    const auto slow = [](std::string_view text) {
        std::vector<std::string> words;
        std::string word;
        for (char c : text) {
            if (c == ' ' || c == '\t') {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty())
            words.push_back(word);
        return words;
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Four of the ten entries are delimiters, which makes runs of them common. The NUL, the line
    // feed and the bytes above 7F must stay inside words.
    const char alphabet[] = {' ', '\t', 'a', '1', '\xE0', '\0', '\n', '\xFF', ' ', '\t'};
    std::vector<std::string_view> words;
    for (std::size_t length = 0; length <= 70; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i)
                text += alphabet[(next() >> 16) % sizeof alphabet];
            // The same vector serves each text, so the call has to replace what the previous text
            // left in it.
            SplitWords(WordDelims(), text, words);
            const std::vector<std::string> expected = slow(text);
            ASSERT_EQ(std::vector<std::string>(words.begin(), words.end()), expected) << "length " << length;
            for (std::string_view w : words) // views into the text itself
                ASSERT_TRUE(w.data() >= text.data() && w.data() + w.size() <= text.data() + text.size());
            // The first words alone stop where they are full.
            for (std::size_t max : {0, 1, 3, 13}) {
                // Room for 13 views matches the largest limit tried. For a text of five words the
                // limits 0, 1, 3 and 13 must give the counts 0, 1, 3 and 5.
                std::string_view first[13];
                const std::size_t count = SplitFirstWords(text, first, max);
                ASSERT_EQ(count, std::min(max, expected.size())) << "length " << length << ", max " << max;
                ASSERT_TRUE(std::equal(first, first + count, words.begin())) << "length " << length << ", max " << max;
            }
        }
    }
}

TEST(Trim, SpacesLeaveTabsAndCharsStripThem)
{
    std::string text = "\t a \t";
    TrimSpaces(text);
    EXPECT_EQ(text, "\t a \t");
    TrimChars(kTabBlank, text);
    EXPECT_EQ(text, "a");
    text = " \t \t ";
    TrimChars(kTabBlank, text);
    EXPECT_EQ(text, "");
    text = "  x y  ";
    TrimSpaces(text);
    EXPECT_EQ(text, "x y");
}

TEST(UpCaseRus, LatinAndCyrillic)
{
    // The literal is split because the digits 09 would otherwise be read as part of the \xA8
    // escape. E0 and FF drop by hex 20, but B8 drops by hex 10 to A8, so one fixed offset cannot
    // serve all letters.
    std::string text = "abz\xE0\xFF\xB8\xA8" "09.,AZ";
    UpCaseRus(text);
    EXPECT_EQ(text, "ABZ\xC0\xDF\xA8\xA8" "09.,AZ");
}

struct MatchCase {
    const char* name;
    std::uint8_t mode;
    bool fold;
    std::string search;
    std::string compared;
    bool match;
};

class MatchTextTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTextTest, Matches)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchText(c.mode, c.fold, c.search, c.compared), c.match);
}

// Mode 0 searches anywhere, 1 at the start, 2 compares whole texts, and 7 must not fall back to
// either of the looser two. A blank search text matches nothing, not even an equal blank. For the
// prefix "ab" a compared text of 257 characters still matches and one of 258 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTextTest,
    testing::Values(MatchCase{"emptyContains", 0, false, "", "abc", false},
                    MatchCase{"blankPrefix", 1, false, "  ", "abc", false},
                    MatchCase{"blankEqual", 2, false, " ", " ", false},
                    MatchCase{"emptyCompared", 0, false, "a", "  ", false},
                    MatchCase{"contains", 0, false, "b", "abc", true},
                    MatchCase{"containsCase", 0, false, "B", "abc", false},
                    MatchCase{"prefix", 1, false, "ab", "abc", true},
                    MatchCase{"prefixTooLong", 1, false, "ab", "ab" + std::string(256, 'x'), false},
                    MatchCase{"prefixJustLongEnough", 1, false, "ab", "ab" + std::string(255, 'x'), true},
                    MatchCase{"prefixShorter", 1, false, "abc", "ab", false},
                    MatchCase{"equalCaseDiffers", 2, false, "Alpha", "alpha", false},
                    MatchCase{"equalFolded", 2, true, "Alpha", "alpha", true},
                    MatchCase{"equalFoldedCyrillic", 2, true, "\xE0\xB8", "\xC0\xA8", true},
                    MatchCase{"equalTrimmed", 2, false, " Alpha ", "Alpha", true},
                    MatchCase{"otherModeIsEqual", 7, false, "ab", "abc", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(Dates, DaysInMonthCheck)
{
    // The result is 0 for a valid day, 101 for a bad day and 102 for a bad month. 1900 has no 29
    // February because a century year must divide by 400; year 0 passes as a leap year.
    EXPECT_EQ(DaysInMonthCheck(2000, 2, 29), 0);
    EXPECT_EQ(DaysInMonthCheck(1900, 2, 29), 101);
    EXPECT_EQ(DaysInMonthCheck(2004, 2, 29), 0);
    EXPECT_EQ(DaysInMonthCheck(0, 2, 29), 0);
    EXPECT_EQ(DaysInMonthCheck(2001, 4, 31), 101);
    EXPECT_EQ(DaysInMonthCheck(2001, 4, 30), 0);
    EXPECT_EQ(DaysInMonthCheck(2001, 1, 0), 101);
    EXPECT_EQ(DaysInMonthCheck(2001, 13, 1), 102);
    EXPECT_EQ(DaysInMonthCheck(2001, 0, 1), 102);
}

TEST(Dates, FormatDateDMY)
{
    std::string text;
    EXPECT_TRUE(FormatDateDMY(2001, 3, 5, text));
    EXPECT_EQ(text, "05.03.2001");
    EXPECT_TRUE(FormatDateDMY(99, 12, 31, text));
    EXPECT_EQ(text, "31.12.99");
    // A date that does not exist returns false but still writes a text, so the output then holds
    // zeros and not the date formatted before.
    EXPECT_FALSE(FormatDateDMY(2001, 2, 29, text));
    EXPECT_EQ(text, "00.00.0000");
}

} // namespace
