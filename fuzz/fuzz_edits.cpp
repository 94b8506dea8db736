// The edits-file reader of quendril-cli on any bytes: it never reads past its
// bounds, each edit it passes on names a planet row and holds numbers in the
// two-decimal form, and a refusal is one short line of valid UTF-8.
#include "fuzzcheck.h"
#include "listplanets.h"
#include "numbers.h"
#include "planetedits.h"
#include "vexmorreport.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace quendril;

namespace {

// Six planets, numbered 1 to 6.
struct Table {
    // Declared before planets, which is given its address: members are destroyed in reverse order,
    // so the report outlives the list.
    TVexmorReport report;
    TListPlanets planets;
    Table()
    {
        // The process id keeps fuzzers running side by side off each other's file.
        const std::string path = "/tmp/quendril-fuzz-edits-" + std::to_string(::getpid()) + ".rep";
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before LoadReport opens it.
        std::ofstream(path, std::ios::binary)
            << "Z Report for Vexmor G Turn 1\r\nv\r\nSize: 100 Planets: 6 Players: 1\r\n\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"
               "Unidentified Planets\r\n# X Y\r\n1 1 1\r\n2 2 2\r\n3 3 3\r\n4 4 4\r\n5 5 5\r\n6 6 6\r\n";
        report.LoadReport(path);
        planets.SetVexmorReport(&report);
        planets.LoadPlanets();
        planets.SortByCol(0);
        ::unlink(path.c_str());
    }
};

// An absent field passes. A present one must come back unchanged from parsing and formatting:
// "1.50" does, "1.5" returns as "1.50" and fails.
bool TwoDecimals(const std::optional<std::string>& text)
{
    if (!text)
        return true;
    const std::optional<double> value = StrToDouble(*text);
    return value && FormatTwoDecimals(*value) == *text;
}

// Decodes every character and checks its range: the oracle for the messages.
bool ValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        // All bytes of a character must be there: a two-byte lead at the last index gives i + 1 >=
        // size and fails before the loop below reads past the end.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0))
            return false;
        // The mask strips the length bits: C3 A9 keeps 3 of its lead, then 3 << 6 | 0x29 gives
        // 0xE9.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // kLeast refuses overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte character
        // needs.
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and shared by later ones, so the report is loaded once per process.
    static Table table;
    FUZZ_CHECK(table.planets.Planets() == 6);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    std::size_t edits = 0;
    const bool read = cli::ReadPlanetEdits(in, table.planets, [&](const cli::PlanetEdit& edit) {
        ++edits;
        FUZZ_CHECK(edit.row >= 1 && edit.row <= 6);
        FUZZ_CHECK(TwoDecimals(edit.x) && TwoDecimals(edit.y) && TwoDecimals(edit.size));
    }, error);
    FUZZ_CHECK(read == error.empty());
    // Edits passed on before a refusal count too; 7 bytes allow 3 at most.
    FUZZ_CHECK(edits <= size / 2);
    if (!read) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        FUZZ_CHECK(error.size() <= 300);
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        FUZZ_CHECK(ValidUtf8(error));
    }
    return 0;
}
