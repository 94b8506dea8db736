// quendril-genreport PLANETS RACES SEED > file: writes a synthetic report.
#include "reportgenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The whole argument must be a decimal number: "12x" fails because end stops at the x, and ""
// fails because end never moves. A number too big for long comes back as LONG_MAX, which is above
// the planet and race limits.
bool ParseCount(const char* text, long max, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 1 && value <= max;
}

} // namespace

int main(int argc, char** argv)
{
    long planets = 0;
    long races = 0;
    long seed = 0;
    // These limits also keep the casts to int and unsigned below within range.
    if (argc != 4 || !ParseCount(argv[1], 10000000, planets) || !ParseCount(argv[2], 100000, races) ||
        !ParseCount(argv[3], 2147483647, seed)) {
        std::fputs("usage: quendril-genreport PLANETS RACES SEED > file\n"
                   "  PLANETS 1..10000000, RACES 1..100000, SEED 1..2147483647\n",
                   stderr);
        return 2;
    }
    const std::string report =
        quendril::GenerateReport(static_cast<int>(planets), static_cast<int>(races), static_cast<unsigned>(seed));
    // fwrite may only fill the buffer, so a full disk can show up as late as the flush.
    if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0) {
        std::perror("quendril-genreport");
        return 1;
    }
    return 0;
}
