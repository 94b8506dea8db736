// The core's whole road of an edit on generated reports of 1k, 10k and 100k
// planets: open, load and sort the tables, lay out the map, drag, write back,
// save; and whole runs of the command-line tool. Every figure stands beside
// the floor of the same run, the least any reader pays: reading the file and
// splitting it into lines and words.
#include "clirun.h"
#include "colortext.h"
#include "edit.h"
#include "listplanets.h"
#include "listraces.h"
#include "mapmodel.h"
#include "opensequence.h"
#include "reportfiles.h"
#include "reportformat.h"
#include "resulttable.h"
#include "runtimes.h"
#include "savefile.h"
#include "survey.h"
#include "textutils.h"
#include "vexmorreport.h"
#include "writeback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quendril;

constexpr int kTargetPlanets = 100000;
constexpr int kMillion = 1000000;
constexpr int kPanel = 1000;

const char* const kFloor = "floor: read + split into words";
const char* const kLoadReport = "LoadReport (read + header)";
const char* const kLoadPlanets = "LoadPlanets + SortByCol(0)";
const char* const kWriteBack = "WriteBackPlanets, number order";
const char* const kSave = "save: TextBytes + SaveFileSafely";
const char* const kSurvey = "survey: D = SizeMap/200, R = SizeMap/20";
const char* const kCliInfo = "quendril-cli info";
const char* const kCliPlanets = "quendril-cli planets";
const char* const kCliCheck = "quendril-cli check";
const char* const kCliApply = "quendril-cli apply, no edits";
const char* const kCliRender = "quendril-cli render --width 1000";

// Ratios to the floor that the figures must stay within, by size.
const std::map<std::pair<std::string, int>, double> kTargets = {
    {{kLoadReport, kTargetPlanets}, 2.0}, {{kLoadPlanets, kTargetPlanets}, 3.0},
    {{kWriteBack, kTargetPlanets}, 3.0},  {{kSave, kTargetPlanets}, 2.0},
    {{"RefreshMap", kMillion}, 1.0},      {{kSurvey, kTargetPlanets}, 3.0},
    {{kCliInfo, kMillion}, 3.0},          {{kCliPlanets, kMillion}, 3.0},
    {{kCliCheck, kMillion}, 3.0},         {{kCliApply, kMillion}, 3.0},
    {{kCliRender, kMillion}, 4.0}};


// One opened report per size, shared by the benchmarks; each puts it into
// the state it needs before it starts timing.
struct OpenedReport {
    TVexmorReport report;
    TListRaces races;
    TListPlanets planets;
    MarkerSet markers;
    TMapModel model{planets, races, markers};
    ReportLines loadedLines;

    explicit OpenedReport(int count)
    {
        races.SetVexmorReport(&report);
        planets.SetVexmorReport(&report);
        OpenCounts counts;
        if (LoadReportTables(Files().Path(count), report, races, planets, &counts) != OpenResult::Opened ||
            counts.racesLoaded != ReportFiles::RacesFor(count) || counts.planetsLoaded != count) {
            std::fprintf(stderr, "the generated report of %d planets did not load in full\n", count);
            std::exit(1);
        }
        loadedLines = report.Lines;
        model.PanelWidth = kPanel;
        model.CreateMarkers();
        ColourRaces();
        model.RefreshMap();
    }

    // Every race coloured, so the refresh reads a colour text per planet.
    void ColourRaces()
    {
        races.SetColCount(rcol::kColor + 1);
        for (int r = 1; r < races.RowCount(); ++r)
            races.SetCell(rcol::kColor, r, ColorToText(MakeColor(40u * r, 255u - 20u * r, 128)));
    }

    void NumberOrder()
    {
        if (planets.SortCol != pcol::kNumber)
            planets.SortByCol(pcol::kNumber);
    }
};

OpenedReport& Opened(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<OpenedReport>> opened;
    std::unique_ptr<OpenedReport>& one = opened[static_cast<int>(state.range(0))];
    if (!one)
        one = std::make_unique<OpenedReport>(static_cast<int>(state.range(0)));
    return *one;
}

void NoSetup() {}

template <typename Setup, typename Body>
void Measure(benchmark::State& state, const std::string& operation, Setup setup, Body body)
{
    const double median = Times().Measure(state, operation, setup, body);
    const double floor = Times().Median(kFloor, static_cast<int>(state.range(0)));
    if (std::isfinite(floor) && floor > 0)
        state.counters["x_floor"] = median / floor;
}

void BM_Floor(benchmark::State& state)
{
    const std::string& path = Files().Path(static_cast<int>(state.range(0)));
    Measure(state, kFloor, NoSetup, [&] { benchmark::DoNotOptimize(ReadAndSplit(path)); });
}

void BM_LoadReport(benchmark::State& state)
{
    const std::string& path = Files().Path(static_cast<int>(state.range(0)));
    TVexmorReport report;
    Measure(state, kLoadReport, NoSetup, [&] { benchmark::DoNotOptimize(report.LoadReport(path)); });
}

void BM_LoadPlanetsSort(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    Measure(state, kLoadPlanets, NoSetup, [&] {
        open.planets.LoadPlanets();
        open.planets.SortByCol(pcol::kNumber);
    });
}

void BM_LoadRaces(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    Measure(state, "LoadRaces", NoSetup, [&] { benchmark::DoNotOptimize(open.races.LoadRaces()); });
    open.ColourRaces();
}

// The open sequence without a window: the document and both tables.
void BM_OpenTables(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    const std::string& path = Files().Path(static_cast<int>(state.range(0)));
    Measure(state, "open: LoadReportTables", NoSetup,
            [&] { benchmark::DoNotOptimize(LoadReportTables(path, open.report, open.races, open.planets)); });
    open.ColourRaces();
}

// Each run starts from the order by planet number, as after opening.
void SortBenchmark(benchmark::State& state, int col, const std::string& operation)
{
    OpenedReport& open = Opened(state);
    Measure(state, operation, [&] { open.planets.SortByCol(pcol::kNumber); }, [&] { open.planets.SortByCol(col); });
    open.NumberOrder();
}

void BM_SortText(benchmark::State& state) { SortBenchmark(state, pcol::kName, "SortByCol(1) NamePlanet, text"); }
void BM_SortNumeric(benchmark::State& state) { SortBenchmark(state, pcol::kSize, "SortByCol(2) Size, numeric"); }

// Each run rewrites the text as loaded; a table sorted by another column
// makes every lookup miss its first probe.
void WriteBackBenchmark(benchmark::State& state, int sortCol, const std::string& operation, bool recorded = false)
{
    OpenedReport& open = Opened(state);
    if (open.planets.SortCol != sortCol)
        open.planets.SortByCol(sortCol);
    bool selecting = false;
    std::size_t shown = 0;
    TextChange changes;
    Measure(state, operation, [&] {
        open.report.Lines = open.loadedLines;
        changes = TextChange{};
    }, [&] {
        WriteBackPlanets(open.report, open.planets, selecting, [&shown](std::size_t count) { shown = count; },
                         recorded ? &changes : nullptr);
    });
    benchmark::DoNotOptimize(shown);
    open.report.Lines = open.loadedLines;
    open.NumberOrder();
}

void BM_WriteBack(benchmark::State& state) { WriteBackBenchmark(state, pcol::kNumber, kWriteBack); }
void BM_WriteBackRecorded(benchmark::State& state)
{
    WriteBackBenchmark(state, pcol::kNumber, "WriteBackPlanets, recording its undo", true);
}
void BM_WriteBackSorted(benchmark::State& state)
{
    WriteBackBenchmark(state, pcol::kSize, "WriteBackPlanets, sorted by Size");
}

// The save command's work: the text as bytes, written safely over a file.
void BM_Save(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    const std::string path = Files().Scratch("saved-" + std::to_string(state.range(0)) + ".rep");
    Measure(state, kSave, NoSetup, [&] { SaveFileSafely(path, open.report.TextBytes()); });
    std::remove(path.c_str());
}

void BM_CreateAndRefresh(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    Measure(state, "CreateMarkers + RefreshMap", [&] { open.model.DestroyMarkers(); }, [&] {
        open.model.CreateMarkers();
        open.model.RefreshMap();
    });
}

void BM_RefreshMap(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    Measure(state, "RefreshMap", NoSetup, [&] { open.model.RefreshMap(); });
}

// What the panel asks of the core for one pointer move of a drag: move the
// marker, then find the markers of the two rectangles it repaints.
void BM_DragStep(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    std::vector<PixelRect> dirty;
    open.markers.OnDirty = [&dirty](const PixelRect& r) { dirty.push_back(r); };
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pixel(0, kPanel - 1);
    std::size_t drawn = 0;
    Measure(state, "drag step: DragOver + dirty markers", [&] { dirty.clear(); }, [&] {
        open.model.DragOver(1, pixel(rng), pixel(rng));
        for (const PixelRect& r : dirty)
            open.markers.ForEachIn(r, [&drawn](const Marker&) { ++drawn; });
    });
    open.markers.OnDirty = nullptr;
    benchmark::DoNotOptimize(drawn);
    open.model.RefreshMap();
}

void BM_TopmostAt(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pixel(0, kPanel - 1);
    Measure(state, "TopmostAt (hit test)", NoSetup,
            [&] { benchmark::DoNotOptimize(open.markers.TopmostAt(pixel(rng), pixel(rng))); });
}

// A full repaint visits every marker, bottom to top.
void BM_WholeMapVisit(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    std::size_t drawn = 0;
    Measure(state, "whole-map visit", NoSetup, [&] {
        open.markers.ForEachIn(PixelRect{0, 0, kPanel, kPanel}, [&drawn](const Marker&) { ++drawn; });
    });
    benchmark::DoNotOptimize(drawn);
}

// The generated sizes almost never hit 1000 exactly: each race's first
// planet becomes its home world for the run, and gets its size back after.
void BM_Survey(benchmark::State& state)
{
    OpenedReport& open = Opened(state);
    std::map<std::string, std::pair<int, std::string>> homeWorlds;
    for (int row = 1; row < open.planets.RowCount(); ++row)
        homeWorlds.emplace(open.planets.GetCellStr(pcol::kRace, row),
                           std::make_pair(row, std::string(open.planets.Cell(pcol::kSize, row))));
    for (const auto& [race, home] : homeWorlds)
        open.planets.SetCell(pcol::kSize, home.first, "1000.00");
    const double sizeMap = open.planets.SizeMap();
    const SurveySettings settings{sizeMap / 200, sizeMap / 20, false};
    std::size_t found = 0;
    Measure(state, kSurvey, NoSetup, [&] {
        const SurveyResult result = RunSurvey(open.planets, open.races, settings);
        found = result.close.pairs.size() + result.homeWorlds.size();
    });
    benchmark::DoNotOptimize(found);
    state.counters["close_pairs"] = static_cast<double>(RunSurvey(open.planets, open.races, settings).close.pairs.size());
    for (const auto& [race, home] : homeWorlds)
        open.planets.SetCell(pcol::kSize, home.first, home.second);
}

// Whole runs of the command-line tool on the same files, from its start to
// its exit. A run that fails ends the suite: its time would be no figure.
void CliBenchmark(benchmark::State& state, const std::string& operation, const std::vector<std::string>& args)
{
    Measure(state, operation, NoSetup, [&] {
        if (RunChild(QUENDRIL_CLI, args).exitCode != 0) {
            std::fprintf(stderr, "%s failed on %d planets\n", operation.c_str(), static_cast<int>(state.range(0)));
            std::exit(1);
        }
    });
}

void BM_CliInfo(benchmark::State& state)
{
    CliBenchmark(state, kCliInfo, {"info", Files().Path(static_cast<int>(state.range(0)))});
}
void BM_CliPlanets(benchmark::State& state)
{
    CliBenchmark(state, kCliPlanets, {"planets", Files().Path(static_cast<int>(state.range(0)))});
}
void BM_CliCheck(benchmark::State& state)
{
    CliBenchmark(state, kCliCheck, {"check", Files().Path(static_cast<int>(state.range(0)))});
}
// Every planet line is rewritten even with no edit: the text as it would be
// after a drag that moved nothing.
void BM_CliApply(benchmark::State& state)
{
    const std::string edits = Files().Scratch("no-edits.tsv");
    if (std::FILE* out = std::fopen(edits.c_str(), "wb")) {
        std::fputs("#\tX\n", out);
        std::fclose(out);
    }
    const std::string target = Files().Scratch("cli-applied.rep");
    CliBenchmark(state, kCliApply, {"apply", Files().Path(static_cast<int>(state.range(0))), edits, target});
    std::remove(target.c_str());
}
#ifdef QUENDRIL_CLI_RENDER
void BM_CliRender(benchmark::State& state)
{
    const std::string target = Files().Scratch("cli-map.png");
    CliBenchmark(state, kCliRender,
                 {"render", Files().Path(static_cast<int>(state.range(0))), target, "--width", "1000"});
    std::remove(target.c_str());
}
#endif

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(kTargetPlanets)->Arg(kMillion)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void FastSizes(benchmark::internal::Benchmark* b)
{
    Sizes(b);
    b->Unit(benchmark::kMicrosecond);
}

// The floor first, so every later benchmark finds it.
BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK(BM_LoadReport)->Apply(Sizes);
BENCHMARK(BM_LoadPlanetsSort)->Apply(Sizes);
BENCHMARK(BM_LoadRaces)->Apply(FastSizes);
BENCHMARK(BM_OpenTables)->Apply(Sizes);
BENCHMARK(BM_SortText)->Apply(Sizes);
BENCHMARK(BM_SortNumeric)->Apply(Sizes);
BENCHMARK(BM_WriteBack)->Apply(Sizes);
BENCHMARK(BM_WriteBackRecorded)->Apply(Sizes);
BENCHMARK(BM_WriteBackSorted)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_CreateAndRefresh)->Apply(Sizes);
BENCHMARK(BM_RefreshMap)->Apply(Sizes);
BENCHMARK(BM_DragStep)->Apply(FastSizes);
BENCHMARK(BM_TopmostAt)->Apply(FastSizes);
BENCHMARK(BM_WholeMapVisit)->Apply(Sizes);
BENCHMARK(BM_CliInfo)->Apply(Sizes);
BENCHMARK(BM_CliPlanets)->Apply(Sizes);
BENCHMARK(BM_CliCheck)->Apply(Sizes);
BENCHMARK(BM_CliApply)->Apply(Sizes);
#ifdef QUENDRIL_CLI_RENDER // a build without Qt has no map drawing
BENCHMARK(BM_CliRender)->Apply(Sizes);
#endif
BENCHMARK(BM_Survey)->Arg(1000)->Arg(10000)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints the summary; false when a target was measured and missed.
bool PrintSummary()
{
    ResultTable table({"operation", "planets", "time (median)", "floor", "ratio", "target", "result"});
    bool met = true;
    for (const auto& [operation, n] : Times().Keys()) {
        const double seconds = Times().Median(operation, n);
        const double floor = Times().Median(kFloor, n);
        const double ratio = seconds / floor;
        std::string target;
        std::string result;
        auto goal = kTargets.find({operation, n});
        if (goal != kTargets.end()) {
            target = "<= " + ResultTable::Ratio(goal->second);
            const bool pass = std::isfinite(ratio) && ratio <= goal->second;
            result = pass ? "pass" : "FAIL";
            met = met && pass;
        }
        table.AddRow({operation, ResultTable::Count(n), ResultTable::Seconds(seconds), ResultTable::Seconds(floor),
                      ResultTable::Ratio(ratio), target, result});
    }
    if (table.Empty())
        return true;
    std::printf("\nCore suite: median time per run; floor = read the file and split it into lines and words\n\n");
    table.Print(stdout);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return PrintSummary() ? 0 : 1;
}
