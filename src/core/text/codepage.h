#pragma once
// Windows-1251: one table for all 256 byte values, used both ways by every
// boundary where report bytes meet Unicode (the window, the command-line tool).
#include <optional>
#include <string>
#include <string_view>

namespace quendril {

// Byte 0x98 has no character in the code page; it maps to U+0098 so it still round-trips.
char16_t Cp1251ToUnicode(unsigned char byte);
// The byte of a Unicode character, or -1 when the code page cannot hold it.
int UnicodeToCp1251(char32_t code);

std::string Cp1251ToUtf8(std::string_view bytes);
// Cp1251ToUtf8 of bytes added to the end of out.
void AppendCp1251AsUtf8(std::string& out, std::string_view bytes);
// nullopt when the text is not UTF-8 or holds a character the code page cannot hold.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

} // namespace quendril
