/*
 * Checks turning colours into text and back. Writing gives a name for the basic colours and
 * otherwise a $ with eight hex digits. Reading accepts more: those names regardless of case,
 * system colour names, and decimal or hex numbers. Text that fits none of these raises
 * ColorTextError. Each table drives one check, and a round trip ties the two directions together.
 */
#include "colortext.h"

#include <gtest/gtest.h>

using namespace quendril;

namespace {

struct ToTextCase {
    Color color;
    std::string text;
};

class ColorToTextTest : public testing::TestWithParam<ToTextCase> {};

TEST_P(ColorToTextTest, Writes)
{
    EXPECT_EQ(ColorToText(GetParam().color), GetParam().text);
}

// Red sits in the lowest byte, green in the next and blue in the third, so (255, 128, 0) is
// written as $000080FF and (1, 2, 3) as $00030201.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorToTextTest,
    testing::Values(ToTextCase{MakeColor(0, 0, 0), "clBlack"}, ToTextCase{MakeColor(128, 0, 0), "clMaroon"},
                    ToTextCase{MakeColor(0, 128, 0), "clGreen"}, ToTextCase{MakeColor(128, 128, 0), "clOlive"},
                    ToTextCase{MakeColor(0, 0, 128), "clNavy"}, ToTextCase{MakeColor(128, 0, 128), "clPurple"},
                    ToTextCase{MakeColor(0, 128, 128), "clTeal"}, ToTextCase{MakeColor(128, 128, 128), "clGray"},
                    ToTextCase{MakeColor(192, 192, 192), "clSilver"}, ToTextCase{MakeColor(255, 0, 0), "clRed"},
                    ToTextCase{MakeColor(0, 255, 0), "clLime"}, ToTextCase{MakeColor(255, 255, 0), "clYellow"},
                    ToTextCase{MakeColor(0, 0, 255), "clBlue"}, ToTextCase{MakeColor(255, 0, 255), "clFuchsia"},
                    ToTextCase{MakeColor(0, 255, 255), "clAqua"}, ToTextCase{MakeColor(255, 255, 255), "clWhite"},
                    ToTextCase{MakeColor(255, 128, 0), "$000080FF"}, ToTextCase{MakeColor(1, 2, 3), "$00030201"},
                    ToTextCase{MakeColor(0, 0, 127), "$007F0000"},
                    // a system colour's value is written as a number, never by its name
                    ToTextCase{MakeColor(255, 255, 225), "$00E1FFFF"}));

struct FromTextCase {
    std::string text;
    Color color;
};

class TextToColorTest : public testing::TestWithParam<FromTextCase> {};

TEST_P(TextToColorTest, Reads)
{
    EXPECT_EQ(TextToColor(GetParam().text), GetParam().color) << GetParam().text;
}

// A leading $, 0x or x marks hex, and blanks may come before a number. 65280 is 0xFF00, so pure
// green. -1 has all its bits set, so the low 24 give white, while 16777216 is 0x1000000, whose low
// 24 bits are zero, so black.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToColorTest,
    testing::Values(FromTextCase{"clRed", MakeColor(255, 0, 0)}, FromTextCase{"CLRED", MakeColor(255, 0, 0)},
                    FromTextCase{"clfuchsia", MakeColor(255, 0, 255)},
                    FromTextCase{"clSilver", MakeColor(192, 192, 192)},
                    FromTextCase{"$000080FF", MakeColor(255, 128, 0)}, FromTextCase{"255", MakeColor(255, 0, 0)},
                    FromTextCase{"  65280", MakeColor(0, 255, 0)}, FromTextCase{"0x00FF0000", MakeColor(0, 0, 255)},
                    FromTextCase{"x10", MakeColor(16, 0, 0)},
                    // outside 24 bits: only the low 24 bits count
                    FromTextCase{"-1", MakeColor(255, 255, 255)}, FromTextCase{"$12345678", 0x345678u},
                    FromTextCase{"16777216", MakeColor(0, 0, 0)},
                    FromTextCase{"clScrollBar", MakeColor(192, 192, 192)},
                    FromTextCase{"clBtnFace", MakeColor(192, 192, 192)},
                    FromTextCase{"clWindow", MakeColor(255, 255, 255)},
                    FromTextCase{"clInfoBk", MakeColor(255, 255, 225)}, FromTextCase{"CLNONE", MakeColor(0, 0, 0)}));

TEST(TextToColor, EveryWrittenTextReadsBack)
{
    // The colours cover both written forms: (0, 255, 0) goes through the name clLime, (17, 34, 51)
    // through $00332211.
    for (Color c : {MakeColor(0, 0, 0), MakeColor(255, 128, 0), MakeColor(0, 255, 0), MakeColor(17, 34, 51),
                    MakeColor(255, 255, 255)})
        EXPECT_EQ(TextToColor(ColorToText(c)), c);
}

class TextToColorErrorTest : public testing::TestWithParam<std::string> {};

TEST_P(TextToColorErrorTest, NamesTheTextInTheMessage)
{
    const std::string& text = GetParam();
    try {
        TextToColor(text);
        // Reached only when TextToColor returns normally, so a missing exception cannot pass
        // unnoticed.
        FAIL() << "no error for '" << text << "'";
    } catch (const ColorTextError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
}

// Names are not trimmed, so clRed with a blank on either side is refused, although a number may
// have leading blanks. A $ needs digits after it, and $80000000 is one more than the largest
// signed 32-bit value.
INSTANTIATE_TEST_SUITE_P(Cases, TextToColorErrorTest,
                         testing::Values("red", "clRed ", " clRed", "   ", "", "12.5", "$", "cl Red", "$80000000",
                                         "\xCA\xF0\xE0\xF1\xED\xFB\xE9"));

} // namespace
