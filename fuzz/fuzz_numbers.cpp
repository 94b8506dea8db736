// Whole and real conversions: never crash, and agree with each other.
#include "fuzzcheck.h"
#include "numbers.h"

#include <cmath>
#include <string>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<std::int32_t> whole = StrToInt32(text);
    std::optional<long double> real = StrToExtended(text);
    std::optional<double> real64 = StrToDouble(text);
    double leading = LeadingNumber(text);

    // A decimal whole number is also a real number with the same value.
    if (whole && text.find_first_of("$xX") == std::string::npos) {
        FUZZ_CHECK(real.has_value());
        FUZZ_CHECK(*real == static_cast<long double>(*whole));
    }
    if (real64) {
        FUZZ_CHECK(std::isfinite(*real64));
        FUZZ_CHECK(leading == *real64);
        FUZZ_CHECK(real.has_value());
    }
    FUZZ_CHECK(std::isfinite(leading));
    if (real) {
        std::int32_t pixel = RoundHalfEven(*real);
        (void)pixel;
    }
    std::string fixed = FormatTwoDecimals(real64.value_or(leading));
    FUZZ_CHECK(fixed.size() >= 4 && fixed[fixed.size() - 3] == '.');
    // The text the editor writes reads back as a number.
    FUZZ_CHECK(StrToDouble(fixed).has_value());
    return 0;
}
