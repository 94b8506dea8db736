#include "textutils.h"

#include <cstdio>

namespace quendril {

const CharSet& WordDelims()
{
    static const CharSet set{'\t', ' '};
    return set;
}

const CharSet& VersionDelims()
{
    static const CharSet set{'\t', ' ', '-'};
    return set;
}

const CharSet& ColumnListDelims()
{
    static const CharSet set{'\t', ' ', ',', ':', ';', '|'};
    return set;
}

void TrimChars(const CharSet& set, std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && set.contains(text[end - 1]))
        --end;
    std::size_t begin = 0;
    while (begin < end && set.contains(text[begin]))
        ++begin;
    text.erase(end);
    text.erase(0, begin);
}

void TrimSpaces(std::string& text)
{
    static const CharSet blank{' '};
    TrimChars(blank, text);
}

std::string TrimmedSpaces(std::string_view text)
{
    std::string copy(text);
    TrimSpaces(copy);
    return copy;
}

std::string TrimmedChars(const CharSet& set, std::string_view text)
{
    std::string copy(text);
    TrimChars(set, copy);
    return copy;
}

bool GetWordN(const CharSet& delims, std::string_view text, unsigned n, std::string& word)
{
    word.clear();
    std::string w(text);
    TrimSpaces(w);
    if (w.empty())
        return false;
    TrimChars(delims, w);
    TrimSpaces(w);
    if (n == 0) {
        word = std::move(w);
        return true;
    }
    unsigned count = 0;
    std::size_t i = 0;
    while (i < w.size()) {
        while (i < w.size() && delims.contains(w[i]))
            ++i;
        if (i >= w.size())
            break;
        std::size_t start = i;
        while (i < w.size() && !delims.contains(w[i]))
            ++i;
        if (++count == n) {
            word = TrimmedSpaces(std::string_view(w).substr(start, i - start));
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> SplitWords(const CharSet& delims, std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && delims.contains(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::size_t start = i;
        while (i < text.size() && !delims.contains(text[i]))
            ++i;
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

void UpCaseRus(std::string& text)
{
    for (char& ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 97 && c <= 122) || c >= 224)
            ch = static_cast<char>(c - 32);
        else if (c == 184)
            ch = static_cast<char>(168);
    }
}

bool MatchText(std::uint8_t mode, bool fold, std::string_view search, std::string_view compared)
{
    std::string s = TrimmedSpaces(search);
    std::string c = TrimmedSpaces(compared);
    if (s.empty() || c.empty())
        return false;
    if (fold) {
        UpCaseRus(s);
        UpCaseRus(c);
    }
    switch (mode) {
    case kMatchContains:
        return c.find(s) != std::string::npos;
    case kMatchPrefix:
        // The cut removes at most 255 characters after the prefix.
        if (c.size() > s.size() + 255)
            return false;
        return c.compare(0, s.size(), s) == 0 && c.size() >= s.size();
    default:
        return s == c;
    }
}

static bool IsLeapYear(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint16_t DaysInMonthCheck(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    if (month == 0 || month > 12)
        return kMonthOutOfRange;
    static const unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned length = lengths[month - 1];
    if (month == 2 && IsLeapYear(year))
        length = 29;
    if (day == 0 || day > length)
        return kDayOutOfRange;
    return kDateValid;
}

bool FormatDateDMY(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::string& text)
{
    text = "00.00.0000";
    if (DaysInMonthCheck(year, month, day) != kDateValid)
        return false;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%u", unsigned{day}, unsigned{month}, unsigned{year});
    text = buffer;
    return true;
}

} // namespace quendril
