/*
 * Checks the compact record of rewritten lines, from which either side of a line can be rebuilt
 * when the other is given. Lines are added in order, and a Cursor walks the records in the same
 * order, taking one side and returning the other. ExpectBothWays drives this in both directions,
 * through Reversed and through the stored bytes, for chosen and random lines. The later tests give
 * the cursor lines that do not match and give FromBytes damaged records.
 */
#include "linerewrites.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace quendril;

namespace {

using Pair = std::pair<std::string, std::string>;

LineRewrites Recorded(const std::vector<Pair>& lines)
{
    LineRewrites rewrites;
    for (const auto& [before, after] : lines)
        rewrites.Add(before, after);
    return rewrites;
}

// Each line's other side, read from the given side of every line.
std::vector<std::string> Others(const LineRewrites& rewrites, const std::vector<Pair>& lines, bool fromAfter)
{
    // One cursor serves all the lines, since each Next moves on by one record; the lines must come
    // in the order they were added.
    LineRewrites::Cursor cursor(rewrites);
    std::vector<std::string> others;
    for (const auto& [before, after] : lines) {
        // A starting value that no line has, so a Next that reports success without writing its
        // result is noticed.
        std::string other = "unset";
        EXPECT_TRUE(cursor.Next(fromAfter ? after : before, fromAfter, other)) << before << " | " << after;
        others.push_back(other);
    }
    return others;
}

// Every list passed here is recorded as a whole. A record whose length is misjudged therefore also
// spoils the lines after it.
void ExpectBothWays(const std::vector<Pair>& lines)
{
    const LineRewrites rewrites = Recorded(lines);
    ASSERT_EQ(rewrites.Count(), lines.size());
    // Reading from the after side gives the befores, and the other way round in the next line.
    const std::vector<std::string> befores = Others(rewrites, lines, true);
    const std::vector<std::string> afters = Others(rewrites, lines, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(befores[i], lines[i].first) << "line " << i;
        EXPECT_EQ(afters[i], lines[i].second) << "line " << i;
    }
    // Reversed, the sides trade places.
    const LineRewrites reversed = rewrites.Reversed();
    LineRewrites::Cursor cursor(reversed);
    for (const auto& [before, after] : lines) {
        std::string other;
        // The old before text is now the after side, so it is passed with true and must yield the
        // old after text.
        ASSERT_TRUE(cursor.Next(before, true, other));
        EXPECT_EQ(other, after);
    }
    // And the bytes read back as the same records.
    const std::optional<LineRewrites> read = LineRewrites::FromBytes(rewrites.Bytes(), lines.size(), false);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rewrites);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(LineRewrites, EachSideComesBackFromTheOther)
{
    // Each pair is the line before and after. Several pairs differ by a single blank or tab in
    // length, to stand on both sides of a limit where the way a run is stored changes.
    ExpectBothWays({
        {"37531  12356.40\t\t5681.87  VeKr37531  2490.29", "37531 12356.40 5681.87 VeKr37531 2490.29"},
        {"\t 7 1.00 2.00 \t", "7 3.50 2.00"},                   // runs at both ends, a word replaced
        {"a b c", "a b c"},                                     // nothing differs
        {"1 2 3", "1\t2    3"},                                 // the after side is the odd one
        {"", ""},                                               // no words either side
        {"   ", "\t"},                                          // runs only
        {"x" + Repeat(' ', 5) + "y", "x" + Repeat(' ', 68) + "y"}, // the one-byte blank runs' ends
        {"x" + Repeat(' ', 69) + "y", "x" + Repeat('\t', 35) + "y"},
        {"x" + Repeat('\t', 36) + "y", "x \t \t\t \t\t\t y"},    // long and mixed runs
        {"x\t \t y", "x y"},                                   // four characters, mixed
        {"only", "other"},                                      // every word differs
        {"\xC0\xFF word\x01", "\xC0\xFF word\x02"},             // any byte but tab and blank is a word's
    });
}

TEST(LineRewrites, SidesOfDifferentWordCountsAreKeptWhole)
{
    // The word counts are 3 and 2, 0 and 1, then 2 and 0. The last pair has equal counts, so the
    // cursor must find its way from lines kept whole back to an ordinary record.
    ExpectBothWays({{"1 2 3", "1 2"}, {"", "x"}, {"a  b", " "}, {"p q", "p q"}});
}

TEST(LineRewrites, RandomLinesComeBackExactly)
{
    // The seed is fixed and the numbers are taken straight from the generator, whose sequence the
    // standard defines, so a failing line comes up again on every platform.
    std::mt19937 random(19);
    const std::string runChars = " \t";
    auto run = [&](std::size_t most) {
        std::string text;
        // The length runs from 0 to most, both included.
        const std::size_t length = random() % (most + 1);
        for (std::size_t i = 0; i < length; ++i)
            text += runChars[random() % 2];
        return text;
    };
    auto word = [&] {
        std::string text;
        const std::size_t length = 1 + random() % 6;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(random() % 2 ? '0' + random() % 10 : 0x80 + random() % 128);
        // Words have 1 to 6 characters, either digits or bytes from 0x80 up. Neither blank nor tab
        // can occur, so a word never splits in two.
        return text;
    };
    std::vector<Pair> lines;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t count = random() % 15;
        // One line in four may have runs of up to 90 characters, long enough to pass the limits
        // tried above; the others stay at 3 or fewer.
        const std::size_t longest = random() % 4 == 0 ? 90 : 3;
        std::string before = run(longest), after = random() % 2 ? "" : run(longest);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string w = word();
            before += w;
            // About one word in five is replaced, so most words are the same on both sides.
            after += random() % 5 == 0 ? word() : w;
            // A tab is added between words because the random run may be empty, and two words
            // would then join. This keeps the word count equal on both sides.
            before += k + 1 < count ? run(longest) + "\t" : run(longest);
            after += k + 1 < count ? std::string(" ") : std::string();
        }
        lines.emplace_back(before, after);
    }
    ExpectBothWays(lines);
}

TEST(LineRewrites, ALineThatIsNotTheRecordedOneIsRefusedAndTheNextStillFound)
{
    const std::vector<Pair> lines = {{"1  2  3", "1 9 3"}, {"4\t5", "4 5"}};
    const LineRewrites rewrites = Recorded(lines);
    // The recorded after side is "1 9 3". These have the old word, a foreign word, a word too few,
    // a word too many, a blank in front and a doubled blank.
    const char* const strangers[] = {"1 2 3", "1 8 3", "1 9", "1 9 3 4", " 1 9 3", "1  9 3"};
    for (const char* stranger : strangers) {
        LineRewrites::Cursor cursor(rewrites);
        std::string other;
        EXPECT_FALSE(cursor.Next(stranger, true, other)) << stranger;
        // A refused line still uses up its record. If the cursor stayed where it was, this line
        // would be compared with the first record and refused as well.
        ASSERT_TRUE(cursor.Next("4 5", true, other));
        EXPECT_EQ(other, "4\t5");
    }
}

TEST(LineRewrites, BytesThatAreNotWholeRecordsAreRefused)
{
    const LineRewrites rewrites = Recorded({{"1\t\t2 " + Repeat(' ', 80) + "x", "1 2 y"}, {"a b", "a"}});
    const std::string& bytes = rewrites.Bytes();
    // Cut 0 is included: no bytes at all cannot stand for two lines.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(LineRewrites::FromBytes(bytes.substr(0, cut), 2, false)) << "cut at " << cut;
    // One line more than the bytes hold, and below one byte more than the two lines need. Both
    // must be refused, so the records have to fill the bytes exactly.
    EXPECT_FALSE(LineRewrites::FromBytes(bytes, 3, false));
    EXPECT_FALSE(LineRewrites::FromBytes(bytes + "x", 2, false));
    EXPECT_FALSE(LineRewrites::FromBytes("\x09", 1, false)); // no such tag
    EXPECT_FALSE(LineRewrites::FromBytes(std::string("\x01\x00\x00\x01\x95\x20", 6), 1, false)); // no such run code
    // Differs from the refused bytes above in the fifth byte alone, which shows that the run code
    // was the reason for the refusal.
    EXPECT_TRUE(LineRewrites::FromBytes(std::string("\x01\x00\x00\x01\x21\x20", 6), 1, false));
    EXPECT_FALSE(LineRewrites::FromBytes(std::string("\x01\x00\x00\x02\x21\x20", 6), 1, false)); // runs' length
    EXPECT_TRUE(LineRewrites::FromBytes(bytes, 2, true));
    EXPECT_FALSE(LineRewrites::FromBytes("\x03", 1, false)); // plain sides, but no word record
}

TEST(LineRewrites, AHugeWordCountCostsNoMoreThanTheLine)
{
    // Two plain sides of 2^40 words, with no byte to read for any of them.
    const std::string bytes("\x07\x80\x80\x80\x80\x80\x20\x00", 8);
    const std::optional<LineRewrites> read = LineRewrites::FromBytes(bytes, 1, false);
    // Accepting the bytes must not reserve memory for each claimed word.
    ASSERT_TRUE(read);
    LineRewrites::Cursor cursor(*read);
    std::string other;
    // The line has three words, so the comparison has to end when they run out instead of counting
    // through the claimed number.
    EXPECT_FALSE(cursor.Next("a b c", true, other));
}

} // namespace
