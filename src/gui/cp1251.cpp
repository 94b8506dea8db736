/*
 * Converts between code page bytes and QString, one byte for one UTF-16 unit, so both forms have
 * the same length. Decoding cannot fail; encoding gives up at the first character that has no
 * byte. The encoding table is filled from ByteToUnicode, so the two directions cannot drift apart.
 */
#include "cp1251.h"

#include <array>
#include <unordered_map>

namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F. 0x98 has no character in the
// code page and maps to U+0098 so that it still round-trips.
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

char16_t ByteToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    // For example 0xE0 becomes 0x0410 + 0x20 = U+0430.
    if (byte >= 0xC0)
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    return kHighHalf[byte - 0x80];
}

const std::unordered_map<char16_t, char>& UnicodeToByte()
{
    // Built on the first call and only read afterwards; the language makes that first call
    // thread-safe.
    static const std::unordered_map<char16_t, char> table = [] {
        std::unordered_map<char16_t, char> map;
        for (int byte = 0x80; byte < 0x100; ++byte)
            map.emplace(ByteToUnicode(static_cast<unsigned char>(byte)), static_cast<char>(byte));
        return map;
    }();
    return table;
}

} // namespace

QString fromCp1251(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes)
        *out++ = QChar(ByteToUnicode(static_cast<unsigned char>(byte)));
    return text;
}

// On failure badChar, which may be null, receives the offending unit; on success it is left as it
// was.
std::optional<std::string> toCp1251(const QString& text, QChar* badChar)
{
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(text.size()));
    const auto& table = UnicodeToByte();
    std::size_t i = 0;
    // A character beyond U+FFFF comes as two surrogates, neither of them in the table, so badChar
    // then holds just the first half.
    for (QChar ch : text) {
        char16_t code = ch.unicode();
        if (code < 0x80) {
            bytes[i++] = static_cast<char>(code);
            continue;
        }
        auto found = table.find(code);
        if (found == table.end()) {
            if (badChar)
                *badChar = ch;
            return std::nullopt;
        }
        bytes[i++] = found->second;
    }
    return bytes;
}
