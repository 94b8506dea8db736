// Both loaders on arbitrary text: never crash, and every row keeps the shape
// the loaders promise.
#include "fuzzcheck.h"
#include "listplanets.h"
#include "listraces.h"
#include "numbers.h"
#include "reportformat.h"
#include "vexmorreport.h"

#include <string>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared first because both lists are given its address and must not outlive it.
    TVexmorReport report;
    report.SetTextBytes(std::string(reinterpret_cast<const char*>(data), size));
    TListRaces races;
    TListPlanets planets;
    races.SetVexmorReport(&report);
    planets.SetVexmorReport(&report);

    std::int32_t raceRows = races.LoadRaces();
    // No races is reported as -1, never 0, while LoadPlanets below reports no planets as 0.
    FUZZ_CHECK(raceRows == -1 || raceRows > 0);
    // An empty table still has two rows, the heading and one more; 3 loaded races give 4.
    FUZZ_CHECK(races.RowCount() == (raceRows > 0 ? raceRows + 1 : 2));
    FUZZ_CHECK(races.RacesL() <= (raceRows > 0 ? raceRows : 0));
    if (raceRows > 0)
        races.SortByCol(0);

    std::int32_t planetRows = planets.LoadPlanets();
    FUZZ_CHECK(planetRows >= 0);
    FUZZ_CHECK(planets.RowCount() == (planetRows > 0 ? planetRows + 1 : 2));
    FUZZ_CHECK(planets.ColCount() == pcol::kCount);
    for (int row = 1; row <= planetRows; ++row) {
        FUZZ_CHECK(planets.Cell(pcol::kExtra, row) == body::kNoField);
        const std::string_view race = planets.Cell(pcol::kRace, row);
        if (race == body::kUnidentified)
            FUZZ_CHECK(planets.Cell(pcol::kName, row) == body::kNoField);
        for (int col = 0; col < pcol::kCount; ++col) {
            const std::string_view cell = planets.Cell(col, row);
            // Only the race cell may hold spaces or tabs; a blank in another cell would mean that
            // the loader had not cut it to one word.
            if (col != pcol::kRace)
                FUZZ_CHECK(cell.find_first_of(" \t") == std::string_view::npos);
        }
    }
    planets.SortByCol(0);
    // Starts at 2 since row 1 has only the heading above it. Equal numbers are allowed, as a text
    // can list a planet twice.
    for (int row = 2; row <= planetRows; ++row)
        FUZZ_CHECK(LeadingNumber(planets.GetCellStr(0, row - 1)) <= LeadingNumber(planets.GetCellStr(0, row)));
    return 0;
}
