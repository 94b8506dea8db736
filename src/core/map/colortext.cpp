/*
 * Converts colours to text and back through two name tables, with a number as the fallback.
 * ColorToText searches just the standard table, while TextToColor tries both and then a number,
 * and throws ColorTextError when nothing fits. A read-only name therefore does not survive a round
 * trip: clBtnFace reads as the grey that is written as clSilver.
 */
#include "colortext.h"

#include "numbers.h"

#include <array>
#include <cstdio>

namespace quendril {

namespace {

struct NamedColor {
    const char* name;
    Color color;
};

// The only identifiers ColorToText writes.
constexpr std::array<NamedColor, 16> kStandardColors = {{
    {"clBlack", MakeColor(0, 0, 0)},        {"clMaroon", MakeColor(128, 0, 0)},
    {"clGreen", MakeColor(0, 128, 0)},      {"clOlive", MakeColor(128, 128, 0)},
    {"clNavy", MakeColor(0, 0, 128)},       {"clPurple", MakeColor(128, 0, 128)},
    {"clTeal", MakeColor(0, 128, 128)},     {"clGray", MakeColor(128, 128, 128)},
    {"clSilver", MakeColor(192, 192, 192)}, {"clRed", MakeColor(255, 0, 0)},
    {"clLime", MakeColor(0, 255, 0)},       {"clYellow", MakeColor(255, 255, 0)},
    {"clBlue", MakeColor(0, 0, 255)},       {"clFuchsia", MakeColor(255, 0, 255)},
    {"clAqua", MakeColor(0, 255, 255)},     {"clWhite", MakeColor(255, 255, 255)},
}};

// Read but never written. The desktop's element colours have no fixed value
// here, so they read as the classic grey desktop scheme; "clNone" reads as
// black, the map's own colour.
constexpr std::array<NamedColor, 26> kReadOnlyColors = {{
    {"clScrollBar", MakeColor(192, 192, 192)},
    {"clBackground", MakeColor(0, 128, 128)},
    {"clActiveCaption", MakeColor(0, 0, 128)},
    {"clInactiveCaption", MakeColor(128, 128, 128)},
    {"clMenu", MakeColor(192, 192, 192)},
    {"clWindow", MakeColor(255, 255, 255)},
    {"clWindowFrame", MakeColor(0, 0, 0)},
    {"clMenuText", MakeColor(0, 0, 0)},
    {"clWindowText", MakeColor(0, 0, 0)},
    {"clCaptionText", MakeColor(255, 255, 255)},
    {"clActiveBorder", MakeColor(192, 192, 192)},
    {"clInactiveBorder", MakeColor(192, 192, 192)},
    {"clAppWorkSpace", MakeColor(128, 128, 128)},
    {"clHighlight", MakeColor(0, 0, 128)},
    {"clHighlightText", MakeColor(255, 255, 255)},
    {"clBtnFace", MakeColor(192, 192, 192)},
    {"clBtnShadow", MakeColor(128, 128, 128)},
    {"clGrayText", MakeColor(128, 128, 128)},
    {"clBtnText", MakeColor(0, 0, 0)},
    {"clInactiveCaptionText", MakeColor(192, 192, 192)},
    {"clBtnHighlight", MakeColor(255, 255, 255)},
    {"cl3DDkShadow", MakeColor(0, 0, 0)},
    {"cl3DLight", MakeColor(223, 223, 223)},
    {"clInfoText", MakeColor(0, 0, 0)},
    {"clInfoBk", MakeColor(255, 255, 225)},
    {"clNone", MakeColor(0, 0, 0)},
}};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Ignores case for A to Z alone, whatever the locale. Lengths are compared first, so clBtn does
// not match clBtnFace and the loop can index both views.
bool SameIdentifier(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// A template because the tables differ in length. The result points into the table itself, or is
// null when no name matches.
template <std::size_t N>
const NamedColor* FindIdentifier(const std::array<NamedColor, N>& table, std::string_view text)
{
    for (const NamedColor& entry : table)
        if (SameIdentifier(entry.name, text))
            return &entry;
    return nullptr;
}

// The text goes in unchanged; an empty one shows as two quotes side by side.
std::string ConversionMessage(std::string_view text)
{
    std::string message = "'";
    message.append(text);
    message.append("' is not a valid integer value");
    return message;
}

} // namespace

// std::runtime_error keeps its own copy of the message, so text need not outlive the exception.
ColorTextError::ColorTextError(std::string_view text) : std::runtime_error(ConversionMessage(text)) {}

std::string ColorToText(Color color)
{
    // Without the mask, a colour with bits set above the low 24 would miss its name in the table.
    color &= 0xFFFFFFu;
    for (const NamedColor& entry : kStandardColors)
        if (entry.color == color)
            return entry.name;
    // Ten chars are needed: the dollar sign, eight digits and the terminator. 0x123456, which has
    // no name, gives $00123456.
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
    return buf;
}

Color TextToColor(std::string_view text)
{
    if (const NamedColor* entry = FindIdentifier(kStandardColors, text))
        return entry->color;
    // No name stands in both tables, so the order of the two searches does not affect the result.
    if (const NamedColor* entry = FindIdentifier(kReadOnlyColors, text))
        return entry->color;
    std::optional<std::int32_t> number = StrToInt32(text);
    if (!number)
        throw ColorTextError(text);
    // A negative number is accepted and wraps through unsigned: -1 becomes 0xFFFFFF.
    return static_cast<Color>(static_cast<std::uint32_t>(*number) & 0xFFFFFFu);
}

} // namespace quendril
