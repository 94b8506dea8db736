#pragma once
// Word and text operations on 8-bit Windows-1251 texts. Every reader of the
// report splits its lines with these, so their exact rules decide how a line
// falls apart into fields.
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

// A set over the 256 character codes.
class CharSet {
public:
    CharSet() = default;
    CharSet(std::initializer_list<unsigned char> members)
    {
        for (unsigned char c : members)
            bits_.set(c);
    }
    bool contains(char c) const { return bits_.test(static_cast<unsigned char>(c)); }
    void insert(unsigned char c) { bits_.set(c); }
    bool operator==(const CharSet&) const = default;

private:
    std::bitset<256> bits_;
};

constexpr char kBlank = ' ';
constexpr char kTab = '\t';

// Tab and blank: the words of every report line.
const CharSet& WordDelims();
// Tab, blank and hyphen: the server version word of the header.
const CharSet& VersionDelims();
// Tab, blank, comma, colon, semicolon and vertical bar: the grid's column lists.
const CharSet& ColumnListDelims();

void TrimSpaces(std::string& text);
void TrimChars(const CharSet& set, std::string& text);
std::string TrimmedSpaces(std::string_view text);
// TrimmedSpaces as a view into text, without copying.
std::string_view SpacesTrimmed(std::string_view text);
std::string TrimmedChars(const CharSet& set, std::string_view text);

// Word n (from 1) of the text; n = 0 gives the whole text stripped of the set.
bool GetWordN(const CharSet& delims, std::string_view text, unsigned n, std::string& word);

// All words of a line in one pass, the same runs GetWordN numbers. Valid only
// for a delimiter set that holds the blank, as every set of the system does.
std::vector<std::string_view> SplitWords(const CharSet& delims, std::string_view text);
// The same into words, whose room is kept for the next line of a pass.
void SplitWords(const CharSet& delims, std::string_view text, std::vector<std::string_view>& words);
// The first words of the text split at tabs and blanks, as SplitWords gives
// them, into words: at most max of them. Returns how many there are.
std::size_t SplitFirstWords(std::string_view text, std::string_view* words, std::size_t max);

void UpCaseRus(std::string& text);

enum MatchMode : std::uint8_t { kMatchContains = 0, kMatchPrefix = 1, kMatchEqual = 2 };
bool MatchText(std::uint8_t mode, bool fold, std::string_view search, std::string_view compared);

constexpr std::uint16_t kDateValid = 0;
constexpr std::uint16_t kDayOutOfRange = 101;
constexpr std::uint16_t kMonthOutOfRange = 102;
std::uint16_t DaysInMonthCheck(std::uint16_t year, std::uint16_t month, std::uint16_t day);
bool FormatDateDMY(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::string& text);

} // namespace quendril
