#pragma once
// The number rules every reader of a text shares: whole and real numbers,
// pixel rounding and the two-decimal text the editor writes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendril {

// Leading blanks skipped; "+"/"-" and decimal digits, or (unsigned) "$", "x",
// "X", "0x", "0X" and hex digits; nothing may follow; must fit 32 bits signed.
std::optional<std::int32_t> StrToInt32(std::string_view text);

// Leading blanks skipped; sign, digits, "." fraction, exponent; nothing may
// follow; "." whatever the locale. Fails outside the extended range.
std::optional<long double> StrToExtended(std::string_view text);

// The same number as a 64-bit value; a value beyond the 64-bit range does not
// convert, since it could only be stored as infinity.
std::optional<double> StrToDouble(std::string_view text);

// The longest leading part of the text (after leading blanks) that is a real
// number, 0 when none begins there or it leaves the 64-bit range. The key a
// numeric grid column sorts by: "12abc" sorts as 12.
double LeadingNumber(std::string_view text);

// Nearest integer, halves to the even neighbour, clamped to 32 bits so a huge
// coordinate cannot overflow a pixel position.
std::int32_t RoundHalfEven(long double value);
// RoundHalfEven of a × b formed in extended precision; the extended product
// is formed only when the plain one lies too near a half to tell.
std::int32_t RoundProductHalfEven(double a, double b);

// Fixed point with exactly two decimals, "." as the point, the second decimal
// rounded half away from zero from the value's 15-significant-digit decimal
// form. A result of zero carries no sign.
std::string FormatTwoDecimals(double value);

} // namespace quendril
