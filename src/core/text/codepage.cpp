/*
 * Converts between Windows-1251 bytes and UTF-8 by way of Unicode code points. Towards UTF-8 every
 * byte has a code, so that direction cannot refuse a text. The way back gives up on the whole text
 * at the first malformed sequence or character without a byte. The reverse table is built from
 * Cp1251ToUnicode, so the two directions agree.
 */
#include "codepage.h"

#include <array>

namespace quendril {

namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Three bytes are enough, because the codes come from a char16_t. U+0410 becomes D0 90, and U+2116
// becomes E2 84 96.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; -1 when malformed.
long DecodeUtf8(std::string_view text, std::size_t& i)
{
    auto lead = static_cast<unsigned char>(text[i++]);
    // The top bits of the lead byte tell how many bytes follow: 0xD0 gives one, 0xE2 two. A
    // continuation byte in lead position gives -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0)
        return -1;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes.
    long code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return -1;
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return code;
}

} // namespace

char16_t Cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    return kHighHalf[byte - 0x80];
}

int UnicodeToCp1251(char32_t code)
{
    if (code < 0x80)
        return static_cast<int>(code);
    if (code >= 0x0410 && code <= 0x044F)
        return static_cast<int>(code - 0x0410 + 0xC0);
    // Built once, on the first call that gets past the two direct ranges; -1 marks codes with no
    // byte.
    static const std::array<int, 0x10000> reverse = [] {
        std::array<int, 0x10000> table{};
        table.fill(-1);
        for (int byte = 0x80; byte < 0x100; ++byte)
            table[Cp1251ToUnicode(static_cast<unsigned char>(byte))] = byte;
        return table;
    }();
    return code < 0x10000 ? reverse[code] : -1;
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    // Cyrillic letters take two bytes each; the few three-byte characters may still make the
    // string grow.
    out.reserve(bytes.size() * 2);
    AppendCp1251AsUtf8(out, bytes);
    return out;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view bytes)
{
    // ASCII runs, most of a report, are the same bytes in UTF-8.
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = i;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
            ++run;
        out.append(bytes.data() + i, run - i);
        if (run == bytes.size())
            break;
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(bytes[run])));
        i = run + 1;
    }
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // DecodeUtf8 moves i past what it reads, which is why the loop has no step of its own.
        long code = DecodeUtf8(utf8, i);
        int byte = code < 0 ? -1 : UnicodeToCp1251(static_cast<char32_t>(code));
        if (byte < 0)
            return std::nullopt;
        out += static_cast<char>(byte);
    }
    return out;
}

} // namespace quendril
