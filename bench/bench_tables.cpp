// Loading and sorting the races and planets tables on synthetic reports of
// 1k to 100k planets, each as a multiple of the floor every reader pays:
// reading the file and splitting it into lines and words.
#include "listplanets.h"
#include "listraces.h"
#include "reportgenerator.h"
#include "textutils.h"
#include "vexmorreport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using namespace quendril;
using Clock = std::chrono::steady_clock;

// Times each table operation with a steady clock and sets its mean against the cost of merely
// reading and splitting the same file. ReportFile supplies the input, Measure times the body and
// hands the total to Record, and Record stores the mean by name and size in Results, which
// PrintSummary reads once the benchmarks are done. The race count from this function, 5 for 1,000
// planets and 25 for 100,000, is used both to generate a report and to check that it loaded in
// full, so the two cannot drift apart.
int RacesFor(int planets) { return 5 + planets / 5000; }

// One report file per size, written once and removed at exit.
const std::string& ReportFile(int planets)
{
    // Callers keep references to these paths; a std::map leaves them valid when another size is
    // added.
    static std::map<int, std::string> files;
    auto found = files.find(planets);
    if (found != files.end())
        return found->second;
    std::string path = (std::filesystem::temp_directory_path() /
                        ("quendril_bench_tables_" + std::to_string(::getpid()) + "_" +
                         std::to_string(planets) + ".rep"))
                           .string();
    // A seed fixed by the size keeps the figures of separate runs comparable.
    const std::string bytes = GenerateReport(planets, RacesFor(planets), 20010305u + static_cast<unsigned>(planets));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    // A short write or a failed close ends the run, because times taken on a truncated report
    // would mean nothing.
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return files.emplace(planets, path).first->second;
}

// The destructor builds the names again instead of asking ReportFile: the map there is constructed
// later than this object, so at exit it is already destroyed. The name pattern must therefore
// match the one in ReportFile, and the sizes those in Sizes, or files stay behind in the temporary
// directory.
struct RemoveFiles {
    ~RemoveFiles()
    {
        for (int planets : {1000, 10000, 100000}) {
            std::string path = (std::filesystem::temp_directory_path() /
                                ("quendril_bench_tables_" + std::to_string(::getpid()) + "_" +
                                 std::to_string(planets) + ".rep"))
                                   .string();
            std::remove(path.c_str());
        }
    }
} removeFiles;

// Takes the size from the end of the file so that the bytes arrive in a single read; the last
// resize trims the string to what was really read. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        std::fseek(in, 0, SEEK_END);
        bytes.resize(static_cast<std::size_t>(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }
    return bytes;
}

// Works on views into the one buffer, so lines are not copied. The word total is returned to give
// the caller a result the compiler must keep.
std::size_t ReadAndSplit(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    std::string_view text(bytes);
    std::size_t words = 0;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        // With no line break left, end is npos and the line is all the remaining text; the loop
        // stops after counting it.
        std::string_view line = text.substr(0, end);
        words += SplitWords(WordDelims(), line).size();
        if (end == std::string_view::npos)
            break;
        // A carriage return followed by a newline is one break, not two. In "ab\r\nc" end is 2 and
        // becomes 4, leaving "c". The bound is tested before the next character is read.
        end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        text.remove_prefix(end);
    }
    return words;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The best of several runs: the floor should be the floor.
double FloorSeconds(int planets)
{
    // Kept per size, since Record and PrintSummary may ask for the same floor many times.
    static std::map<int, double> floors;
    auto found = floors.find(planets);
    if (found != floors.end())
        return found->second;
    const std::string& path = ReportFile(planets);
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(ReadAndSplit(path));
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return floors.emplace(planets, best).first->second;
}

// BM_Floor stores its mean under this name and Floor looks it up by the same one.
const char* const kFloorName = "floor: read + split";

// Mean time per iteration of each benchmark, for the summary at the end.
std::map<std::string, std::map<int, double>>& Results()
{
    static std::map<std::string, std::map<int, double>> results;
    return results;
}

// The floor benchmark's own mean once it has run (it runs first), otherwise
// a best-of-seven measurement.
double Floor(int planets)
{
    // find is used because operator[] would add an empty entry, which the summary would then print
    // as a row.
    auto floor = Results().find(kFloorName);
    if (floor != Results().end() && floor->second.count(planets))
        return floor->second.at(planets);
    return FloorSeconds(planets);
}

void Record(benchmark::State& state, const std::string& name, double total)
{
    const int planets = static_cast<int>(state.range(0));
    // The lower bound of 1 avoids a division by zero when no iteration ran.
    const double mean = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Stored before Floor is called, so the floor benchmark finds its own mean and shows a ratio
    // of 1. When the library calls a benchmark again with more iterations, the later mean replaces
    // the earlier.
    Results()[name][planets] = mean;
    state.counters["x_floor"] = mean / Floor(planets);
    state.counters["planets"] = planets;
}

// Runs body timed, with setup before each run left out of the time.
template <typename Setup, typename Body>
void Measure(benchmark::State& state, const std::string& name, Setup setup, Body body)
{
    double total = 0;
    for (auto _ : state) {
        setup();
        // The clock starts after setup, and the same elapsed time goes to the library and into the
        // total, so both reports rest on one measurement.
        Clock::time_point start = Clock::now();
        body();
        double elapsed = Seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    Record(state, name, total);
}

// Each benchmark call builds its own copy, so a sort order left by one cannot affect another. The
// report is loaded and attached to both tables before they are filled from it.
struct LoadedReport {
    TVexmorReport report;
    TListRaces races;
    TListPlanets planets;
    explicit LoadedReport(int count)
    {
        if (!report.LoadReport(ReportFile(count))) {
            std::fprintf(stderr, "the generated report of %d planets was refused\n", count);
            std::exit(1);
        }
        races.SetVexmorReport(&report);
        planets.SetVexmorReport(&report);
        if (races.LoadRaces() != RacesFor(count) || planets.LoadPlanets() != count) {
            std::fprintf(stderr, "the generated report of %d planets did not load in full\n", count);
            std::exit(1);
        }
    }
};

void BM_Floor(benchmark::State& state)
{
    const std::string& path = ReportFile(static_cast<int>(state.range(0)));
    Measure(state, kFloorName, [] {}, [&] { benchmark::DoNotOptimize(ReadAndSplit(path)); });
}

void BM_LoadPlanetsSort(benchmark::State& state)
{
    LoadedReport loaded(static_cast<int>(state.range(0)));
    // The constructor has already filled the table, so every timed run loads over existing rows.
    Measure(state, "LoadPlanets + SortByCol(0)", [] {}, [&] {
        loaded.planets.LoadPlanets();
        loaded.planets.SortByCol(0);
    });
}

// The open sequence without a window: read and parse the file, load and sort both tables.
void BM_OpenReport(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoadedReport loaded(count);
    const std::string& path = ReportFile(count);
    Measure(state, "open: LoadReport + both tables + sorts", [] {}, [&] {
        loaded.report.LoadReport(path);
        // The races are sorted only if some were loaded.
        if (loaded.races.LoadRaces() > 0)
            loaded.races.SortByCol(0);
        loaded.planets.LoadPlanets();
        loaded.planets.SortByCol(0);
    });
}

void BM_LoadRaces(benchmark::State& state)
{
    LoadedReport loaded(static_cast<int>(state.range(0)));
    Measure(state, "LoadRaces", [] {}, [&] { benchmark::DoNotOptimize(loaded.races.LoadRaces()); });
}

// Sorting back by column 0 is setup and stays untimed. Without it, every run after the first would
// sort a table already in the wanted order.
void SortBenchmark(benchmark::State& state, int col, const std::string& name)
{
    LoadedReport loaded(static_cast<int>(state.range(0)));
    // Each run starts from the order by planet number.
    Measure(state, name, [&] { loaded.planets.SortByCol(0); }, [&] { loaded.planets.SortByCol(col); });
}

void BM_SortText(benchmark::State& state) { SortBenchmark(state, 1, "SortByCol(1) text"); }
void BM_SortNumeric(benchmark::State& state) { SortBenchmark(state, 2, "SortByCol(2) numeric"); }

void Sizes(benchmark::internal::Benchmark* b)
{
    // Manual time is what makes the library use the elapsed times from Measure; otherwise the
    // setup would count too.
    b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Must stay first: a benchmark that runs before it would be divided by the best-of-seven floor
// instead of this mean.
BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK(BM_LoadPlanetsSort)->Apply(Sizes);
BENCHMARK(BM_OpenReport)->Apply(Sizes);
BENCHMARK(BM_LoadRaces)->Apply(Sizes);
BENCHMARK(BM_SortText)->Apply(Sizes);
BENCHMARK(BM_SortNumeric)->Apply(Sizes);

void PrintSummary()
{
    if (Results().empty())
        return;
    std::printf("\nMean time per run in ms, and as a multiple of the floor (read + split)\n");
    std::printf("%-42s %22s %22s %22s\n", "", "1000", "10000", "100000");
    for (const auto& [name, bySize] : Results()) {
        std::printf("%-42s", name.c_str());
        for (int planets : {1000, 10000, 100000}) {
            // A size that was filtered out shows a dash.
            auto found = bySize.find(planets);
            if (found == bySize.end())
                std::printf(" %22s", "-");
            else
                std::printf(" %10.3f ms %7.2fx", found->second * 1e3, found->second / Floor(planets));
        }
        std::printf("\n");
    }
    auto load = Results().find("LoadPlanets + SortByCol(0)");
    // The size is checked first because at() throws on a missing key. A mean of 30 ms over a floor
    // of 12 ms prints 2.50x and "met".
    if (load != Results().end() && load->second.count(100000)) {
        double ratio = load->second.at(100000) / Floor(100000);
        std::printf("\n100,000-planet LoadPlanets + SortByCol(0): %.2fx the floor (target 3x): %s\n", ratio,
                    ratio <= 3.0 ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    // The target is only reported in the text; a miss does not change the exit code.
    return 0;
}
