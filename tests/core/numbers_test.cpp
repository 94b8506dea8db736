/*
 * Checks how texts become numbers and how numbers are rounded and written. Tables of cases settle
 * which texts convert, and larger random tests hold the functions to a reference: strtold for
 * StrToExtended, the widened product for RoundProductHalfEven, nearbyintl for RoundHalfEven.
 * StrToExtended in turn is the reference for StrToDouble, so when both fail, look at StrToExtended
 * first. The expected values need a long double with more precision and range than double.
 */
#include "numbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <clocale>
#include <gtest/gtest.h>

using namespace quendril;

namespace {

struct IntCase {
    std::string text;
    bool converts;
    // Compared only when converts is true; refused cases just carry 0.
    std::int32_t value;
};

class StrToInt32Test : public testing::TestWithParam<IntCase> {};

TEST_P(StrToInt32Test, Converts)
{
    const IntCase& c = GetParam();
    std::optional<std::int32_t> value = StrToInt32(c.text);
    // An ASSERT, because going on after a mismatch could read an empty optional.
    ASSERT_EQ(value.has_value(), c.converts) << '"' << c.text << '"';
    if (c.converts) {
        EXPECT_EQ(*value, c.value);
    }
}

// Leading spaces are passed over, but a trailing space or a leading tab refuses the text.
// Hexadecimal takes the prefixes $, x and 0x in either case, without a sign before $. Its limit is
// the value, not the digit count: sixteen digits ending in FF give 255, while $80000000 is refused
// and does not turn negative. The lowest value is written as -2147483647 - 1 because 2147483648
// does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToInt32Test,
    testing::Values(IntCase{"12", true, 12}, IntCase{"  12", true, 12}, IntCase{"12 ", false, 0},
                    IntCase{"+7", true, 7}, IntCase{"-0", true, 0}, IntCase{"-3", true, -3},
                    IntCase{"", false, 0}, IntCase{"   ", false, 0}, IntCase{"-", false, 0},
                    IntCase{"+", false, 0}, IntCase{"12.5", false, 0}, IntCase{"1e2", false, 0},
                    IntCase{"12a", false, 0}, IntCase{"\t12", false, 0},
                    IntCase{"2147483647", true, 2147483647}, IntCase{"2147483648", false, 0},
                    IntCase{"-2147483648", true, -2147483647 - 1}, IntCase{"-2147483649", false, 0},
                    IntCase{"99999999999999999999", false, 0}, IntCase{"$FF", true, 255},
                    IntCase{"$ff", true, 255}, IntCase{"x1A", true, 26}, IntCase{"X1a", true, 26},
                    IntCase{"0x10", true, 16}, IntCase{"0X10", true, 16}, IntCase{"$", false, 0},
                    IntCase{"0x", false, 0}, IntCase{"-$10", false, 0}, IntCase{"$7FFFFFFF", true, 2147483647},
                    IntCase{"$80000000", false, 0}, IntCase{"$000080FF", true, 0x80FF},
                    IntCase{"$00000000000000FF", true, 255}, IntCase{"$G", false, 0},
                    IntCase{"007", true, 7}));

struct RealCase {
    std::string text;
    bool converts;
    long double value;
};

class StrToExtendedTest : public testing::TestWithParam<RealCase> {};

TEST_P(StrToExtendedTest, Converts)
{
    const RealCase& c = GetParam();
    std::optional<long double> value = StrToExtended(c.text);
    ASSERT_EQ(value.has_value(), c.converts) << '"' << c.text << '"';
    if (c.converts) {
        // Exact equality is meant: "1e-2" must give the very value of the literal 0.01L.
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

// Digits on one side of the point are enough, so ".5" and "5." convert and "." does not; an
// exponent needs digits before and after the e. "inf", "nan" and "0x10" are refused although
// strtold takes them. 1E4000 is beyond double but within the extended range, 1E5000 is beyond
// both.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToExtendedTest,
    testing::Values(RealCase{"12.5", true, 12.5L}, RealCase{"  12.5", true, 12.5L},
                    RealCase{"12.5 ", false, 0}, RealCase{"1,5", false, 0}, RealCase{"", false, 0},
                    RealCase{"-0", true, 0}, RealCase{"+3", true, 3}, RealCase{"1E3", true, 1000},
                    RealCase{"1e-2", true, 0.01L}, RealCase{"2.5E+1", true, 25}, RealCase{".5", true, 0.5L},
                    RealCase{"5.", true, 5}, RealCase{".", false, 0}, RealCase{"e5", false, 0},
                    RealCase{"1e", false, 0}, RealCase{"1e+", false, 0}, RealCase{"---", false, 0},
                    RealCase{"abc", false, 0}, RealCase{"12abc", false, 0}, RealCase{"$10", false, 0},
                    RealCase{"inf", false, 0}, RealCase{"nan", false, 0}, RealCase{"0x10", false, 0},
                    RealCase{"1E4000", true, 1E4000L}, RealCase{"1E5000", false, 0}));

TEST(StrToDouble, BeyondTheDoubleRangeDoesNotConvert)
{
    EXPECT_FALSE(StrToDouble("1E4000").has_value());
    EXPECT_FALSE(StrToDouble("-1E400").has_value());
    EXPECT_EQ(StrToDouble("1E300").value(), 1E300);
    // Too small a number reads as zero, unlike too large a one, which is refused. The fallback of
    // -1 keeps a refusal from passing as that zero.
    EXPECT_EQ(StrToDouble("1E-400").value_or(-1), 0.0);
}

TEST(StrToExtended, DecimalPointIgnoresTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since a later setlocale call may overwrite the string the pointer refers to.
    std::string saved = previous ? previous : "C";
    // Linux names first, then Windows ones.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") &&
        !std::setlocale(LC_NUMERIC, "German_Germany.1252") && !std::setlocale(LC_NUMERIC, "Russian_Russia.1251"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // These are EXPECTs so that a failure still reaches the line that restores the locale for the
    // tests that follow.
    EXPECT_EQ(StrToExtended("12.5").value_or(0), 12.5L);
    EXPECT_FALSE(StrToExtended("12,5").has_value());
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Reads the longest number at the start of the text and ignores the rest: "3e" gives 3 because the
// e has no digits after it. A text without a number gives 0, and so does one out of range such as
// "1E400".
TEST(LeadingNumber, SortKeys)
{
    EXPECT_EQ(LeadingNumber("12abc"), 12.0);
    EXPECT_EQ(LeadingNumber("1,5"), 1.0);
    EXPECT_EQ(LeadingNumber("---"), 0.0);
    EXPECT_EQ(LeadingNumber(""), 0.0);
    EXPECT_EQ(LeadingNumber("abc"), 0.0);
    EXPECT_EQ(LeadingNumber("  -2.5e1x"), -25.0);
    EXPECT_EQ(LeadingNumber("3e"), 3.0);
    EXPECT_EQ(LeadingNumber("1E400"), 0.0);
}

TEST(RoundHalfEven, HalvesGoToEven)
{
    // Two halves in a row tell the rule apart from rounding up: 200.5 goes down to 200, 201.5 up
    // to 202.
    EXPECT_EQ(RoundHalfEven(200.5L), 200);
    EXPECT_EQ(RoundHalfEven(201.5L), 202);
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
    EXPECT_EQ(RoundHalfEven(7.5L), 8);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
    EXPECT_EQ(RoundHalfEven(2.4999L), 2);
    // Values outside the 32-bit range stop at its ends.
    EXPECT_EQ(RoundHalfEven(1E300L), 2147483647);
    EXPECT_EQ(RoundHalfEven(-1E300L), -2147483647 - 1);
}

// The product rounded as the extended product would be, also where the
// plain product is a half the extended one is not, or lies a hair from one.
TEST(RoundProductHalfEven, RoundsAsTheExtendedProduct)
{
    // The cast widens a before the multiplication; casting the finished product would keep the
    // error of the 64-bit one.
    auto extended = [](double a, double b) { return RoundHalfEven(static_cast<long double>(a) * b); };
    // The exact product is 0.5 + 2^-54 - 2^-106. Doubles just above 0.5 are 2^-53 apart, so the
    // plain product falls back to 0.5, which would round to the even 0. The extended product stays
    // above the half and rounds to 1.
    const double tieInDouble = 0.5 - 0x1p-54; // times 1 + 2^-52 the plain product is 0.5
    ASSERT_EQ((1 + 0x1p-52) * tieInDouble, 0.5);
    const std::pair<double, double> cases[] = {
        {100.25, 2}, {100.75, 2}, {-2.5, 1}, {7.5, 1}, {2.4999, 1}, {1 + 0x1p-52, tieInDouble},
        {-(1 + 0x1p-52), tieInDouble}, {1e300, 1e10}, {-1e300, 1e10}, {0x1p30, 2}, {std::nan(""), 1},
        {0, 0}, {-0.0, 5}, {1e-320, 1e-10}, {2147483647.5, 1}, {0.1, 3}};
    for (const auto& [a, b] : cases)
        EXPECT_EQ(RoundProductHalfEven(a, b), extended(a, b)) << a << " x " << b;
    EXPECT_EQ(RoundProductHalfEven(1 + 0x1p-52, tieInDouble), 1);
    // Scales and coordinates as the map has them, and products made to fall
    // on or next to halves.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 200000; ++i) {
        // Scales run from 100 / 5000 = 0.02 to 4099.
        const double scale = (100 + rng() % 4000) / static_cast<double>(1 + rng() % 5000);
        double x = unit(rng) * 5000;
        // Odd rounds aim the product at a half: with scale 2 and a draw of 7, x is 7.5 / 2 = 3.75.
        if (i % 2)
            x = (static_cast<double>(rng() % 100000) + 0.5) / scale;
        // Every third x moves by one double step. Among these the odd rounds, aimed at a half, go
        // towards 0 and the even ones go up.
        if (i % 3 == 0)
            x = std::nextafter(x, i % 6 ? 0.0 : 1e9);
        ASSERT_EQ(RoundProductHalfEven(x, scale), extended(x, scale)) << x << " x " << scale;
    }
}

// The texts the report and the edits hold are plain decimals, read without
// the library's parser: every one must give the parser's value exactly.
TEST(StrToExtended, PlainDecimalsGiveTheLibraryValue)
{
    std::vector<std::string> texts = {"0", "-0", "+7", "0.1", "0.125", "9.995", "123456789012345678",
                                      "99999999999999999.9", "0.000000000000000001", "1.5", "2.675", "-40.00",
                                      "007.50", "4503599627370497.5"};
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(rng() % 1000000000000ULL);
        const std::size_t point = rng() % (text.size() + 1);
        // A point drawn at either end is left out, so some texts stay whole numbers.
        if (point < text.size() && point > 0)
            text.insert(point, ".");
        if (rng() % 4 == 0)
            text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // strtold follows the current locale, so this reference needs the decimal point of the
        // default one.
        const long double expected = std::strtold(text.c_str(), nullptr);
        const std::optional<long double> read = StrToExtended(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, expected) << text;
        // -0 and 0 compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(*read), std::signbit(expected)) << text;
    }
}

// The 64-bit reader takes a shortcut for plain decimals; it must give the
// extended value rounded to 64 bits, bit for bit, also where rounding twice
// differs from rounding once (about one decimal in two thousand).
TEST(StrToDouble, PlainDecimalsGiveTheExtendedValueRounded)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even
    // 9007199254740992. With .5 added it is past the middle and goes to 9007199254740994.
    std::vector<std::string> texts = {"0", "-0", "+0.000", "1", "-1.5", "0.1", "2.675", "9007199254740993",
                                      "9007199254740993.5", "900719925474099.35", "0.000000000000000001",
                                      "999999999999999999", "99999999999999999.9", "1.00", "-0.0", "0.5",
                                      "4503599627370496.5", "0.30000000000000004", "  12.5", "12.", ".5"};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 400000; ++i) {
        // One to 18 digits, which taken as a whole number still fit in 64 bits.
        const int length = 1 + static_cast<int>(rng() % 18);
        std::string text;
        for (int d = 0; d < length; ++d)
            text += static_cast<char>('0' + rng() % 10);
        const std::size_t point = rng() % (text.size() + 1);
        if (point > 0 && point < text.size())
            text.insert(point, ".");
        if (rng() % 4 == 0)
            text.insert(0, rng() % 2 ? "-" : "+");
        texts.push_back(text);
    }
    // Counts texts where rounding to extended and then to double differs from strtod, which rounds
    // once. At the rate named above, some two hundred of the 400000 are to be expected.
    int twice = 0;
    for (const std::string& text : texts) {
        const std::optional<long double> extended = StrToExtended(text);
        const std::optional<double> read = StrToDouble(text);
        ASSERT_EQ(read.has_value(), extended.has_value()) << text;
        if (!read)
            continue;
        const auto expected = static_cast<double>(*extended);
        // Comparing bytes also tells -0 from 0.
        ASSERT_EQ(std::memcmp(&*read, &expected, sizeof expected), 0) << text << ": " << *read << " " << expected;
        if (expected != static_cast<double>(std::strtod(text.c_str(), nullptr)))
            ++twice;
    }
    // The cases where the shortcut must step aside were among them.
    EXPECT_GT(twice, 0);
}

// Halves, their neighbours one step of the 64-bit significand away, and the
// ends of the 32-bit range all round as the library's nearbyintl does.
TEST(RoundHalfEven, AgreesWithTheLibraryRounding)
{
    // The large values still round into the 32-bit range, which keeps the cast of the expected
    // value valid: -2147483647.5 goes to the even -2147483648, the lowest one.
    std::vector<long double> values = {0.0L, -0.0L, 0.49999999999999999L, -0.5L, 0.5L, 1.5L,
                                       2147483646.5L, 2147483646.75L, -2147483647.5L, -2147483646.5L,
                                       1e-30L, 123456.4999L};
    // 0.125 is exact in binary, so the sum does not drift and v meets every half between -1000 and
    // 1000 exactly.
    for (long double v = -1000.0L; v <= 1000.0L; v += 0.125L) {
        values.push_back(v);
        values.push_back(std::nextafter(v, 1e9L));
        values.push_back(std::nextafter(v, -1e9L));
    }
    // nearbyintl follows the current rounding mode, which by default is to nearest with halves to
    // even.
    for (long double v : values)
        EXPECT_EQ(RoundHalfEven(v), static_cast<std::int32_t>(std::nearbyintl(v))) << static_cast<double>(v);
}

struct TwoDecimalCase {
    double value;
    const char* text;
};

class FormatTwoDecimalsTest : public testing::TestWithParam<TwoDecimalCase> {};

TEST_P(FormatTwoDecimalsTest, Formats)
{
    EXPECT_EQ(FormatTwoDecimals(GetParam().value), GetParam().text);
}

// Halves go away from zero here, not to even: 0.125 gives 0.13 and -0.125 gives -0.13. They are
// judged by the decimal value: the double nearest 1.005 lies slightly below it, yet the text is
// 1.01. A result of zero carries no minus sign, so -0.001 gives 0.00. 1e20 is more than a 64-bit
// integer can hold and must still come out in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTwoDecimalsTest,
    testing::Values(TwoDecimalCase{102.5, "102.50"}, TwoDecimalCase{0.125, "0.13"},
                    TwoDecimalCase{-0.125, "-0.13"}, TwoDecimalCase{250, "250.00"},
                    TwoDecimalCase{1000, "1000.00"}, TwoDecimalCase{0, "0.00"},
                    TwoDecimalCase{-0.0, "0.00"}, TwoDecimalCase{-0.001, "0.00"},
                    TwoDecimalCase{0.005, "0.01"}, TwoDecimalCase{0.0049, "0.00"},
                    TwoDecimalCase{2.675, "2.68"}, TwoDecimalCase{1.005, "1.01"},
                    TwoDecimalCase{99.995, "100.00"}, TwoDecimalCase{195, "195.00"},
                    TwoDecimalCase{52.5, "52.50"}, TwoDecimalCase{-10, "-10.00"},
                    TwoDecimalCase{1.0 / 3.0, "0.33"}, TwoDecimalCase{12345678.126, "12345678.13"},
                    TwoDecimalCase{1e20, "100000000000000000000.00"}, TwoDecimalCase{0.0001, "0.00"}));

} // namespace
