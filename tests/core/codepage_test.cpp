/*
 * Checks that the Windows-1251 conversions lose nothing, from byte to character and back and from
 * text to UTF-8 and back, and that input without a counterpart is refused.
 */
#include "codepage.h"

#include <gtest/gtest.h>
#include <set>

using namespace quendril;

TEST(Codepage, AllBytesMapToDistinctCharactersAndBack)
{
    std::set<char16_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        char16_t code = Cp1251ToUnicode(static_cast<unsigned char>(byte));
        // The second member is false when the character was already in the set, so two bytes
        // sharing one character fail here.
        EXPECT_TRUE(seen.insert(code).second) << byte;
        EXPECT_EQ(UnicodeToCp1251(code), byte);
    }
    EXPECT_EQ(Cp1251ToUnicode(0xC0), u'\u0410');
    EXPECT_EQ(Cp1251ToUnicode(0xFF), u'\u044F');
    EXPECT_EQ(Cp1251ToUnicode(0xA8), u'\u0401');
    EXPECT_EQ(Cp1251ToUnicode(0xB9), u'\u2116');
    // -1 means that no byte stands for the character.
    EXPECT_EQ(UnicodeToCp1251(U'\u4E2D'), -1);
    EXPECT_EQ(UnicodeToCp1251(U'\U0001F600'), -1);
}

TEST(Codepage, Utf8RoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)).value(), all);
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xEB\xE0\xED\xE5\xF2\xE0"), "Планета");
    EXPECT_FALSE(Utf8ToCp1251("\xE4\xB8\xAD").has_value()); // a character outside the code page
    EXPECT_FALSE(Utf8ToCp1251("\xC3").has_value());         // truncated sequence
}
