#include "numbers.h"

#include "systemapi.h"

#include <bit>
#include <charconv>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quendril {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each exact in the extended significand.
constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                   1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view SkipLeadingBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return text.substr(i);
}

// Length of the longest prefix of text that has the form of a real number, 0 if none.
std::size_t RealPrefixLength(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::size_t fraction = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

// A plain decimal of up to 18 digits is a whole number exact in the 64-bit
// significand over an exact power of ten; one correctly rounded division
// gives the nearest extended value, which is what strtold gives, without
// its copy and its locale.
std::optional<long double> PlainDecimal(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint64_t digits = 0;
    int count = 0, whole = 0, fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++count > 18)
                return std::nullopt;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++(point ? fraction : whole);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (whole == 0 || (point && fraction == 0))
        return std::nullopt;
    const long double value = static_cast<long double>(digits) / kPowers[fraction];
    return negative ? -value : value;
}

std::optional<long double> ParseValidatedReal(std::string_view number)
{
    if (std::optional<long double> plain = PlainDecimal(number))
        return plain;
    std::string copy(number);
    char* end = nullptr;
    errno = 0;
    long double value = StrtoldInCLocale(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    if (std::isinf(value) || std::isnan(value))
        return std::nullopt;
    return value;
}

std::optional<double> ToDouble(long double value)
{
    if (std::fabs(value) > static_cast<long double>(std::numeric_limits<double>::max()))
        return std::nullopt;
    return static_cast<double>(value);
}

// Adds one to a text of decimal digits; an empty text becomes "1".
void IncrementDecimal(std::string& digits)
{
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

} // namespace

std::optional<std::int32_t> StrToInt32(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    if (text.empty())
        return std::nullopt;
    std::size_t prefix = 0;
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        prefix = 1;
    else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        prefix = 2;
    if (prefix > 0) {
        std::string_view digits = text.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : digits) {
            int v = HexValue(c);
            if (v < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(v);
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<long double> StrToExtended(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    std::size_t length = RealPrefixLength(text);
    if (length == 0 || length != text.size())
        return std::nullopt;
    return ParseValidatedReal(text);
}

namespace {

// digits / 10^fraction rounded once to 64 bits, when that is the value
// rounded first to the extended significand and then to 64 bits; -1 when it
// may not be. The two roundings differ only where the extended value falls
// exactly halfway between two doubles, so the quotient is taken unless the
// exact value lies within 2^-11 ulp of such a halfway point.
double QuotientIfSameAsExtended(std::uint64_t digits, std::size_t fraction)
{
    static constexpr double kDoublePowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    if (digits == 0)
        return 0;
    if (digits > (std::uint64_t{1} << 53))
        return -1; // not exact as a double
    const auto numerator = static_cast<double>(digits);
    const double power = kDoublePowers[fraction];
    const double quotient = numerator / power;
    const auto bits = std::bit_cast<std::uint64_t>(quotient);
    if ((bits & 0x000FFFFFFFFFFFFFu) == 0)
        return -1; // a power of two: the halfway point below is nearer
    const double ulp = std::bit_cast<double>(bits & 0x7FF0000000000000u) * 0x1p-52;
    // Exact: the remainder of a correctly rounded quotient is a double.
    const double remainder = std::fma(-quotient, power, numerator);
    const double halfway = power * ulp * 0.5;
    if (std::fabs(std::fabs(remainder) - halfway) > power * ulp * 0x1p-11)
        return quotient;
    return -1;
}

// PlainDecimal and its conversion to 64 bits in one pass, for the short
// texts of a report's numbers; false sends the text to the general path.
// The same operations on the same values give the same result.
bool PlainDecimalDouble(std::string_view text, double& result)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    if (at == end)
        return false;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    std::uint64_t digits = 0;
    const char* const wholeStart = at;
    while (at < end && IsDigit(*at))
        digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    const auto whole = at - wholeStart;
    if (whole == 0 || whole > 18)
        return false;
    if (at == end) {
        const auto value = static_cast<double>(digits);
        result = negative ? -value : value;
        return true;
    }
    if (*at != '.')
        return false;
    const char* const fractionStart = ++at;
    while (at < end && IsDigit(*at))
        digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    const auto fraction = at - fractionStart;
    if (at != end || fraction == 0 || whole + fraction > 18)
        return false;
    const double quick = QuotientIfSameAsExtended(digits, static_cast<std::size_t>(fraction));
    if (quick >= 0) {
        result = negative ? -quick : quick;
        return true;
    }
    const long double value = static_cast<long double>(digits) / kPowers[fraction];
    result = static_cast<double>(negative ? -value : value);
    return true;
}

} // namespace

std::optional<double> StrToDouble(std::string_view text)
{
    double plain = 0;
    if (PlainDecimalDouble(text, plain))
        return plain;
    std::optional<long double> value = StrToExtended(text);
    if (!value)
        return std::nullopt;
    return ToDouble(*value);
}

double LeadingNumber(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    std::size_t length = RealPrefixLength(text);
    if (length == 0)
        return 0.0;
    std::optional<long double> value = ParseValidatedReal(text.substr(0, length));
    if (!value)
        return 0.0;
    return ToDouble(*value).value_or(0.0);
}

std::int32_t RoundHalfEven(long double value)
{
    if (std::isnan(value))
        return 0;
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    if (value <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= hi)
        return std::numeric_limits<std::int32_t>::max();
    // Adding 2^63 leaves no bit below the units in the 64-bit significand,
    // so the sum is rounded to a whole number by the default mode, halves to
    // even, as nearbyintl would, without its costly saving of the flags.
    constexpr long double units = 0x1p63L;
    const long double magnitude = (std::fabs(value) + units) - units;
    const double rounded = static_cast<double>(magnitude); // exact: below 2^31 + 1
    return static_cast<std::int32_t>(value < 0 ? -rounded : rounded);
}

std::int32_t RoundProductHalfEven(double a, double b)
{
    const double product = a * b;
    // Both products lie within 2^-53 of the exact one, relatively: away from
    // a half by more than that, they round alike.
    if (std::fabs(product) < 0x1p30) {
        const double whole = std::floor(product);
        const double fraction = product - whole;
        if (std::fabs(fraction - 0.5) > std::fabs(product) * 0x1p-50)
            return static_cast<std::int32_t>(whole) + (fraction > 0.5 ? 1 : 0);
    }
    return RoundHalfEven(static_cast<long double>(a) * b);
}

std::string FormatTwoDecimals(double value)
{
    if (std::isnan(value))
        return "0.00";
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);
    // The value's 15-significant-digit decimal form: digits times 10^(exponent - 14).
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    // The value times 100, rounded half away from zero at the dropped digits.
    const int dropped = 12 - exponent;
    std::string hundredths;
    if (dropped <= 0) {
        hundredths = digits + std::string(static_cast<std::size_t>(-dropped), '0');
    } else if (dropped <= 15) {
        const auto kept = static_cast<std::size_t>(15 - dropped);
        hundredths = digits.substr(0, kept);
        if (digits[kept] >= '5')
            IncrementDecimal(hundredths);
    }
    if (hundredths.find_first_not_of('0') == std::string::npos)
        return "0.00";
    if (hundredths.size() < 3)
        hundredths.insert(0, 3 - hundredths.size(), '0');
    const std::size_t point = hundredths.size() - 2;
    const std::size_t lead = std::min(hundredths.find_first_not_of('0'), point - 1);
    std::string text = hundredths.substr(lead);
    text.insert(text.size() - 2, 1, '.');
    if (value < 0)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace quendril
