// The map's core work on synthetic reports of 1k to 100k planets: laying out
// every marker (RefreshMap), hit-testing the pointer, and one drag step (move
// the marker, then find what the two repainted rectangles hold).
#include "colortext.h"
#include "listplanets.h"
#include "listraces.h"
#include "mapmodel.h"
#include "opensequence.h"
#include "reportformat.h"
#include "reportgenerator.h"
#include "vexmorreport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace quendril;

// Builds one map per report size on first use and lets the benchmarks of that size share it, so
// generating and loading a report stays outside the timed loops. Each benchmark fetches its map
// through Opened, runs the model or the marker set in its loop, then attaches counters to the
// result. Because the map is shared, whatever a benchmark changes on it, such as a callback or a
// marker's place, is still there for the next one.
constexpr int kPanel = 1000;

// An opened report with markers laid out on a 1000-pixel map, every race
// coloured so the refresh reads a colour text per planet.
struct OpenedMap {
    // The model's initialiser takes planets, races and markers, so it is declared after them:
    // members are constructed in this order and destroyed in reverse.
    TVexmorReport report;
    TListRaces races;
    TListPlanets planets;
    MarkerSet markers;
    TMapModel model{planets, races, markers};

    explicit OpenedMap(int count)
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("quendril_bench_map_" + std::to_string(::getpid()) + "_" +
                                   std::to_string(count) + ".rep"))
                                     .string();
        // The seed depends only on the size, so a size gets the same seed in every run. 1,000
        // planets ask for 5 races, 100,000 for 25.
        const std::string bytes = GenerateReport(count, 5 + count / 5000, 4242u + static_cast<unsigned>(count));
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // A failed close counts as a failed write, since buffered bytes may reach the disk only
        // then.
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        races.SetVexmorReport(&report);
        planets.SetVexmorReport(&report);
        races.SetColCount(12);
        const OpenResult result = LoadReportTables(path, report, races, planets);
        // Removed before the result is checked, so a refused report leaves no file behind either.
        std::remove(path.c_str());
        if (result != OpenResult::Opened) {
            std::fprintf(stderr, "the generated report of %d planets was refused\n", count);
            std::exit(1);
        }
        // Race rows start at 1; row 1 gets the colour arguments 40, 235 and 128.
        for (int r = 1; r < races.RowCount(); ++r)
            races.SetCell(rcol::kColor, r, ColorToText(MakeColor(40u * r, 255u - 20u * r, 128)));
        model.PanelWidth = kPanel;
        model.CreateMarkers();
        model.RefreshMap();
    }
};

OpenedMap& Opened(int count)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the cache keeps those calls from loading the report again.
    static std::map<int, std::unique_ptr<OpenedMap>> maps;
    std::unique_ptr<OpenedMap>& map = maps[count];
    if (!map)
        map = std::make_unique<OpenedMap>(count);
    return *map;
}

void Counters(benchmark::State& state)
{
    state.counters["planets"] = static_cast<double>(state.range(0));
    // The flags turn the planet count into time per planet: 1,000 planets at 2 ms an iteration
    // make 500,000 planets a second, inverted to 2 microseconds each.
    state.counters["per_planet"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_RefreshMap(benchmark::State& state)
{
    OpenedMap& map = Opened(static_cast<int>(state.range(0)));
    for (auto _ : state)
        map.model.RefreshMap();
    Counters(state);
}

void BM_CreateAndRefresh(benchmark::State& state)
{
    OpenedMap& map = Opened(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Clearing the old markers is part of the timed work here.
        map.model.DestroyMarkers();
        map.model.CreateMarkers();
        map.model.RefreshMap();
    }
    Counters(state);
}

void BM_TopmostAt(benchmark::State& state)
{
    OpenedMap& map = Opened(static_cast<int>(state.range(0)));
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pixel(0, kPanel - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.markers.TopmostAt(pixel(rng), pixel(rng)));
    state.counters["planets"] = static_cast<double>(state.range(0));
}

// What the panel does for one pointer move of a drag: move the marker, then
// gather the markers of the old and the new rectangle to repaint them.
void BM_DragStep(benchmark::State& state)
{
    OpenedMap& map = Opened(static_cast<int>(state.range(0)));
    std::vector<PixelRect> dirty;
    // The callback holds a reference to the local vector, so it must be taken off before this
    // function returns.
    map.markers.OnDirty = [&dirty](const PixelRect& r) { dirty.push_back(r); };
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pixel(0, kPanel - 1);
    std::size_t drawn = 0;
    for (auto _ : state) {
        // Without this, each step would also visit the rectangles of all earlier steps.
        dirty.clear();
        map.model.DragOver(1, pixel(rng), pixel(rng));
        for (const PixelRect& r : dirty)
            map.markers.ForEachIn(r, [&drawn](const Marker&) { ++drawn; });
    }
    map.markers.OnDirty = nullptr;
    benchmark::DoNotOptimize(drawn);
    state.counters["planets"] = static_cast<double>(state.range(0));
}

// Repainting the whole map: every marker is visited in z-order.
void BM_WholeMapVisit(benchmark::State& state)
{
    OpenedMap& map = Opened(static_cast<int>(state.range(0)));
    std::size_t drawn = 0;
    for (auto _ : state)
        map.markers.ForEachIn(PixelRect{0, 0, kPanel, kPanel}, [&drawn](const Marker&) { ++drawn; });
    benchmark::DoNotOptimize(drawn);
    Counters(state);
}

// Benchmarks run in the order registered. This one covers every size used below, so in a full run
// it is the one that builds the maps.
BENCHMARK(BM_RefreshMap)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAndRefresh)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopmostAt)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeMapVisit)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
