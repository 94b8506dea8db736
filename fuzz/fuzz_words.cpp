// Word splitting: GetWordN and the one-pass split agree, and words hold no delimiter.
#include "fuzzcheck.h"
#include "textutils.h"

#include <string>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bounds the work: an input costs up to 40 GetWordN calls for each of the three delimiter
    // sets.
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    const CharSet* sets[] = {&WordDelims(), &VersionDelims(), &ColumnListDelims()};
    for (const CharSet* delims : sets) {
        std::vector<std::string_view> words = SplitWords(*delims, text);
        std::string word;
        // Goes one past the last word to test a miss: 39 words give a limit of 40. With 40 words
        // or more the cap leaves the miss out.
        unsigned limit = static_cast<unsigned>(words.size()) + 1;
        if (limit > 40)
            limit = 40;
        for (unsigned n = 1; n <= limit; ++n) {
            bool found = GetWordN(*delims, text, n, word);
            FUZZ_CHECK(found == (n <= words.size()));
            if (found) {
                FUZZ_CHECK(word == words[n - 1]);
                FUZZ_CHECK(!word.empty());
                for (char c : word)
                    FUZZ_CHECK(!delims->contains(c));
            } else {
                // A miss must clear word, which still holds the word found just before.
                FUZZ_CHECK(word.empty());
            }
        }
    }
    std::string upper = text;
    UpCaseRus(upper);
    FUZZ_CHECK(upper.size() == text.size());
    std::string twice = upper;
    UpCaseRus(twice);
    FUZZ_CHECK(twice == upper);
    // A text matches itself unless nothing is left after trimming; then even equal texts do not
    // match.
    FUZZ_CHECK(MatchText(kMatchEqual, false, text, text) == !TrimmedSpaces(text).empty());
    return 0;
}
