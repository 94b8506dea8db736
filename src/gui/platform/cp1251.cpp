/*
 * Converts text between Windows-1251 bytes and QString one unit at a time, through the core's code
 * page lookups.
 */
#include "cp1251.h"

#include "codepage.h"

QString fromCp1251(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // Where char is signed, byte 0xC0 reads as -64; the cast makes it 192 before the lookup.
    for (char byte : bytes)
        *out++ = QChar(quendril::Cp1251ToUnicode(static_cast<unsigned char>(byte)));
    return text;
}

std::optional<std::string> toCp1251(const QString& text, QChar* badChar)
{
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    std::size_t i = 0;
    for (QChar ch : text) {
        int byte = quendril::UnicodeToCp1251(ch.unicode());
        if (byte < 0) {
            if (badChar)
                *badChar = ch;
            return std::nullopt;
        }
        bytes[i++] = static_cast<char>(byte);
    }
    return bytes;
}
