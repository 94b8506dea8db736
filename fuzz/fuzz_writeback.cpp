// The write-back after random table edits: the number of lines never changes,
// only lines that start with a loaded planet's number change, and a second
// pass changes nothing more.
#include "fuzzcheck.h"
#include "listplanets.h"
#include "numbers.h"
#include "reportformat.h"
#include "textutils.h"
#include "vexmorreport.h"
#include "writeback.h"

#include <fstream>
#include <string>
#include <unistd.h>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first bytes choose edits; the rest is the report text.
    std::size_t editBytes = size < 8 ? size : 8;
    // A fixed header in front, so every input reaches the pass.
    static const std::string path = "/tmp/quendril-fuzz-writeback-" + std::to_string(::getpid()) + ".rep";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "Z Report for Vexmor G Turn 1\r\nv\r\nSize: 100 Planets: 300 Players: 2\r\n";
        out.write(reinterpret_cast<const char*>(data) + editBytes, static_cast<std::streamsize>(size - editBytes));
    }
    TVexmorReport report;
    if (!report.LoadReport(path))
        return 0;
    TListPlanets planets;
    planets.SetVexmorReport(&report);
    if (planets.LoadPlanets() <= 0)
        return 0;
    planets.SortByCol(0);
    const int rows = planets.RowCount() - 1;
    static const int editable[] = {pcol::kX, pcol::kY, pcol::kSize, pcol::kPop, pcol::kInd, pcol::kRes};
    for (std::size_t i = 0; i + 1 < editBytes; i += 2) {
        int row = 1 + data[i] % rows;
        int col = editable[data[i + 1] % 6];
        planets.SetCell(col, row, FormatTwoDecimals(data[i] * 1.25 - data[i + 1]));
    }
    std::vector<std::string> before = report.Lines.ToVector();
    bool selecting = false;
    std::size_t shown = 0;
    WriteBackPlanets(report, planets, selecting, [&](std::size_t lines) { shown = lines; });
    FUZZ_CHECK(!selecting);
    FUZZ_CHECK(report.Lines.size() == before.size());
    if (planets.Planets() > 0)
        FUZZ_CHECK(shown == before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (report.Lines[i] == before[i])
            continue;
        std::string word;
        FUZZ_CHECK(GetWordN(WordDelims(), before[i], 1, word));
        std::optional<std::int32_t> number = StrToInt32(word);
        FUZZ_CHECK(number && FindPlanetRow(planets, *number) > 0);
    }
    // Idempotent while every cell the pass writes is one word.
    bool oneWordCells = true;
    for (int row = 1; row <= rows; ++row) {
        for (int col : editable) {
            std::vector<std::string_view> words = SplitWords(WordDelims(), planets.Cell(col, row));
            oneWordCells = oneWordCells && words.size() == 1 && words[0].size() == planets.Cell(col, row).size();
        }
    }
    if (oneWordCells) {
        std::vector<std::string> once = report.Lines.ToVector();
        WriteBackPlanets(report, planets, selecting, [](std::size_t) {});
        FUZZ_CHECK(report.Lines == once);
    }
    return 0;
}
