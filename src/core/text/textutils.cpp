/*
 * Trims, splits, folds and compares 8-bit texts and checks calendar dates. The trimming functions
 * feed the word and match functions, which strip blanks before they look at the content. Splitting
 * at tabs and blanks goes through one shared scanner that hands out words through a callback,
 * while other delimiter sets use a plain character loop. The split functions return views into the
 * caller's text, so that text must outlive the words and stay unchanged while they are used.
 * Nothing is kept between calls except the constant delimiter sets.
 */
#include "textutils.h"

#include <cstdio>
#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
// The intrinsics need SSE2 and the scanner also uses __builtin_ctz, hence the test for both
// macros. Both branches of ScanTabBlankWords must yield the same words.
#define QUENDRIL_SSE2_WORDS 1
#endif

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

// The end is found first and bounds the search for the beginning, so a text made up wholly of set
// members becomes empty. The tail is erased before the head because erasing the head would shift
// the index held in end.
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

// Only blanks are cut and tabs stay. A text of blanks gives an empty view.
std::string_view SpacesTrimmed(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    std::size_t begin = 0;
    while (begin < end && text[begin] == ' ')
        ++begin;
    return text.substr(begin, end - begin);
}

std::string TrimmedChars(const CharSet& set, std::string_view text)
{
    std::string copy(text);
    TrimChars(set, copy);
    return copy;
}

// Returns false, with word left empty, for a blank text or when there are fewer than n words. Runs
// of delimiters count as one separator: with tab, blank and hyphen as the set, word 2 of "1.01 -
// b" is "b".
bool GetWordN(const CharSet& delims, std::string_view text, unsigned n, std::string& word)
{
    word.clear();
    std::string w(text);
    TrimSpaces(w);
    if (w.empty())
        return false;
    TrimChars(delims, w);
    TrimSpaces(w);
    // This returns true even if stripping the set has left nothing, as for a lone tab with a set
    // that holds the tab.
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
            // The trim matters only for a set without the blank: splitting "a , b" at commas alone
            // would otherwise give "a " and " b".
            word = TrimmedSpaces(std::string_view(w).substr(start, i - start));
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> SplitWords(const CharSet& delims, std::string_view text)
{
    std::vector<std::string_view> words;
    SplitWords(delims, text, words);
    return words;
}

namespace {

// Gives each word of the text, split at tabs and blanks, to emit until it
// returns false.
template <class Emit>
void ScanTabBlankWords(std::string_view text, Emit emit)
{
#ifdef QUENDRIL_SSE2_WORDS
    // Tabs and blanks found sixteen bytes at a time: a report line of a dozen
    // words costs a few steps a word instead of a guess at every character.
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    std::size_t start = 0;
    bool inWord = false;
    for (std::size_t base = 0; base < text.size(); base += 16) {
        __m128i chunk;
        const std::size_t left = text.size() - base;
        if (left >= 16) {
            chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base));
        } else {
            // The last bytes are copied into a blank-filled block so that the load never reads
            // beyond the text. The padding also ends a word that reaches the end of the text, at
            // exactly text.size().
            char padded[16];
            std::memset(padded, ' ', sizeof padded);
            std::memcpy(padded, text.data() + base, left);
            chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded));
        }
        const auto delim = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, blank), _mm_cmpeq_epi8(chunk, tab))));
        // Bit k is set where byte k is a delimiter and byte k - 1 is not, or the other way round.
        unsigned changes = (delim ^ ((delim << 1) | (inWord ? 0u : 1u))) & 0xFFFFu;
        // For "ab c" at the start of a text, bits 0, 2, 3 and 4 are set: a word starts at 0, ends
        // before 2, starts at 3 and ends before 4.
        while (changes != 0) {
            const auto bit = static_cast<unsigned>(__builtin_ctz(changes));
            changes &= changes - 1;
            const std::size_t at = base + bit;
            if ((delim >> bit) & 1u) {
                if (!emit(text.substr(start, at - start)))
                    return;
            } else {
                start = at;
            }
        }
        // Carries the state of byte 15 into the next block, so a word that crosses the boundary is
        // neither cut nor started again; start keeps its position.
        inWord = ((delim >> 15) & 1u) == 0;
    }
    // Reached with an open word only when the text length is a multiple of 16, since a shorter
    // last block is closed by its padding.
    if (inWord)
        emit(text.substr(start));
#else
    const auto isDelim = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isDelim(text[i]))
            ++i;
        if (i >= text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && !isDelim(text[i]))
            ++i;
        if (!emit(text.substr(start, i - start)))
            return;
    }
#endif
}

} // namespace

void SplitWords(const CharSet& delims, std::string_view text, std::vector<std::string_view>& words)
{
    words.clear();
    // The sets are compared by content, so an equal set built elsewhere takes the fast scanner
    // too.
    if (delims == WordDelims()) {
        ScanTabBlankWords(text, [&words](std::string_view word) {
            words.push_back(word);
            return true;
        });
        return;
    }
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
}

// The array must have room for max views. The zero test has to come first because the callback
// stores a word before it checks the limit.
std::size_t SplitFirstWords(std::string_view text, std::string_view* words, std::size_t max)
{
    std::size_t count = 0;
    if (max == 0)
        return 0;
    ScanTabBlankWords(text, [&](std::string_view word) {
        words[count++] = word;
        return count < max;
    });
    return count;
}

// Works on Windows-1251 codes: a to z and 224 to 255 move down by 32, and 184 becomes 168 because
// that letter pair lies outside the regular range. The unsigned copy is needed because char may be
// signed, which would make the upper codes negative.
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

// Outer blanks are ignored, and a side that is empty after trimming matches nothing, not even
// another empty text. Folding changes only the local copies. A mode other than contains or prefix
// compares for equality.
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

// The month is tested first, which keeps the table index in range and makes a bad month win over a
// bad day. The year is not limited.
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

// On a bad date the text is the zero date and the result is false. The year is not padded, so 7
// March 2001 gives "07.03.2001" but year 5 ends in ".5".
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
