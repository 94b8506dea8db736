// The map layout from arbitrary cell texts: no overflow, no division by zero,
// and every marker stays a placed square of at least 3 pixels.
#include "colortext.h"
#include "fuzzcheck.h"
#include "listplanets.h"
#include "listraces.h"
#include "mapmodel.h"
#include "markerset.h"
#include "reportformat.h"
#include "vexmorreport.h"

#include <fstream>
#include <string>
#include <unistd.h>

using namespace quendril;

// Builds a report and a planet table from the input, lays out the map, then checks each planet's
// marker. Inputs under 4 bytes are skipped, as the first two are settings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // Bytes: panel width, map size, then cell texts separated by newlines.
    const int width = 1 + data[0] * 8;
    const int sizeMap = data[1] % 7 == 0 ? 0 : data[1] * 3;
    // Starts with one empty text so that back() is valid from the first byte; a newline opens the
    // next.
    std::vector<std::string> texts(1);
    for (std::size_t i = 2; i < size && texts.size() < 200; ++i) {
        if (data[i] == '\n')
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    // Three texts make a planet, and the extra one guarantees at least one planet: 4 texts give 2
    // planets, the second with one text and two empty cells.
    const int planetCount = static_cast<int>(texts.size() / 3) + 1;
    static const std::string path = "/tmp/quendril-fuzz-map-" + std::to_string(::getpid()) + ".rep";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // A size of 0 is written as 1, because a header is accepted only with a positive size.
        out << "Z Report for Vexmor G Turn 1\r\nv\r\nSize: " << (sizeMap > 0 ? sizeMap : 1)
            << " Planets: " << planetCount << " Players: 1\r\n";
    }
    TVexmorReport report;
    if (!report.LoadReport(path))
        return 0;
    TListPlanets planets;
    TListRaces races;
    planets.SetVexmorReport(&report);
    races.SetVexmorReport(&report);
    // Row 0 is the heading, so planets start at row 1.
    planets.SetRowCount(planetCount + 1);
    for (int row = 1; row <= planetCount; ++row) {
        planets.SetCell(pcol::kNumber, row, std::to_string(row));
        for (int k = 0; k < 3; ++k) {
            // Row 2 with k = 1 reads texts[4], its Y.
            std::size_t index = static_cast<std::size_t>((row - 1) * 3 + k);
            const int col = k == 0 ? pcol::kX : k == 1 ? pcol::kY : pcol::kSize;
            planets.SetCell(col, row, index < texts.size() ? texts[index] : std::string());
        }
    }
    MarkerSet markers;
    TMapModel map(planets, races, markers);
    map.PanelWidth = width;
    map.CreateMarkers();
    map.RefreshMap();
    for (int n = 1; n <= planetCount; ++n) {
        const Marker* marker = markers.Find(n);
        FUZZ_CHECK(marker != nullptr);
        if (planets.SizeMap() > 0) {
            FUZZ_CHECK(marker->width >= 3 && marker->width == marker->height);
            // Only a planet whose size reads as 0 or less may have a marker wider than 11.
            FUZZ_CHECK(marker->width <= 11 || planets.GetCellFloat(pcol::kSize, n) <= 0);
        }
        // No drag was begun here: the call must still leave a marker whose corner gives a status
        // text.
        map.EndDrag(n);
        std::string status = map.StatusText(marker->left, marker->top);
        FUZZ_CHECK(!status.empty());
    }
    return 0;
}
