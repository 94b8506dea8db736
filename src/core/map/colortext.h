#pragma once
// Race colours and their text form in the races table's "Color" column.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quendril {

// 24-bit RGB held as 00BBGGRR, red in the lowest byte.
using Color = std::uint32_t;

constexpr Color MakeColor(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
constexpr unsigned RedOf(Color c) { return c & 0xFFu; }
constexpr unsigned GreenOf(Color c) { return (c >> 8) & 0xFFu; }
constexpr unsigned BlueOf(Color c) { return (c >> 16) & 0xFFu; }

inline constexpr Color kBlack = MakeColor(0, 0, 0);
inline constexpr Color kSilver = MakeColor(192, 192, 192);
inline constexpr Color kLime = MakeColor(0, 255, 0);
inline constexpr Color kYellow = MakeColor(255, 255, 0);
inline constexpr Color kAqua = MakeColor(0, 255, 255);

// A colour text that is neither a colour identifier nor a whole number.
// Nothing catches it on the way: it ends the command, and the application's
// top-level handler shows what() as it stands.
class ColorTextError : public std::runtime_error {
public:
    explicit ColorTextError(std::string_view text);
};

// One of the sixteen identifiers ("clRed"...) when the colour is one of
// them, else "$" and eight upper-case hex digits.
std::string ColorToText(Color color);

// An identifier (any letter case), else a whole number whose low 24 bits
// are the colour; throws ColorTextError for anything else.
Color TextToColor(std::string_view text);

} // namespace quendril
