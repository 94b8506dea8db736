// The write-back pass and the safe save on synthetic reports of 1k to 100k
// planets, beside the floor every reader pays: splitting each line into words.
#include "listplanets.h"
#include "reportformat.h"
#include "savefile.h"
#include "textutils.h"
#include "vexmorreport.h"
#include "writeback.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace quendril;

// The first name is the report's own race: the header opens with Krell, and that race's section is
// headed "Your" instead of its name.
const char* const kRaces[] = {"Krell", "Zorg", "Tharn", "Vesh"};

// Takes hundredths and prints them with two decimals in integer arithmetic: 12345 gives "123.45",
// and 7 gives "0.07" because the tens digit is printed even when it is zero.
std::string Fixed(unsigned value)
{
    return std::to_string(value / 100) + "." + std::to_string(value % 100 / 10) + std::to_string(value % 10);
}

// The text so far already ends in CR LF, so the leading one here makes a blank line before the
// title. The title and the heading are also kept apart by a blank line.
void AppendSection(std::string& text, const std::string& title, const std::string& heading)
{
    text += "\r\n" + title + "\r\n\r\n" + heading + "\r\n";
}

// Race planets in four sections, then uninhabited and unidentified planets.
std::string SyntheticReport(int planets)
{
    std::string text = "Krell Report for Vexmor Bench Turn 40 Fri Mar 05 10:20:30 2003\r\n"
                       "Vexmor version 2.1\r\nSize: 1000 Planets: " +
                       std::to_string(planets) + " Players: 4\r\n\r\nStatus of Players\r\n"
                       " N D W S C P I # R V\r\n";
    for (const char* race : kRaces)
        text += std::string(race) + " 1.00 1.00 1.00 1.00 100.00 100.00 1 R None\r\n";
    // For 1000 planets this gives 400 planets to the races, 100 in each of the four sections, then
    // 400 uninhabited, which leaves 200 unidentified.
    const int racePlanets = planets * 2 / 5;
    const int uninhabited = planets * 2 / 5;
    // Runs on through all the sections, so no planet number is used twice.
    int n = 1;
    for (int r = 0; r < 4; ++r) {
        AppendSection(text, std::string(r == 0 ? "Your" : kRaces[r]) + " Planets", " #  X  Y  N  S  P  I  R  P  $  M  C  L");
        // The u suffix makes the products unsigned, and the remainder keeps coordinates at or
        // below 999.99, inside the map size of 1000 in the header. Planet 3 gets 1.11, 1.59 and
        // size 0.21. Sizes rise with the number up to planet 14285 (999.95) and start again at
        // 0.02 for planet 14286.
        for (int i = 0; i < racePlanets / 4; ++i, ++n)
            text += "  " + std::to_string(n) + "   " + Fixed(n * 37u % 100000) + "   " + Fixed(n * 53u % 100000) +
                    "  P" + std::to_string(n) + "  " + Fixed(n * 7u % 100000) + "  500.00  400.00  10.00  Drive  0.00  0.00  0.00  100.00\r\n";
    }
    AppendSection(text, "Uninhabited Planets", " #  X  Y  N  S  R  $  M");
    for (int i = 0; i < uninhabited; ++i, ++n)
        text += "  " + std::to_string(n) + "   " + Fixed(n * 37u % 100000) + "   " + Fixed(n * 53u % 100000) + "  U" +
                std::to_string(n) + "  " + Fixed(n * 7u % 100000) + "  2.00  0.00  0.00\r\n";
    AppendSection(text, "Unidentified Planets", " #  X  Y");
    // Bounded by the planet count and not by a share of its own, so it also takes up whatever the
    // integer divisions above left over.
    for (; n <= planets; ++n)
        text += "  " + std::to_string(n) + "   " + Fixed(n * 37u % 100000) + "   " + Fixed(n * 53u % 100000) + "\r\n";
    return text + "\r\nEnd of report\r\n";
}

// The planet table is given the address of the report beside it, so the two must stay together and
// not move. That is why Open hands the object out by pointer. The table is declared after the
// report and so is destroyed before it.
struct OpenReport {
    TVexmorReport report;
    TListPlanets planets;
    std::vector<std::string> lines;
};

std::unique_ptr<OpenReport> Open(int planets, int sortCol)
{
    // The process id keeps two runs at the same time from sharing a file.
    const std::string path = "/tmp/quendril-bench-writeback-" + std::to_string(::getpid()) + ".rep";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadReport opens it.
    std::ofstream(path, std::ios::binary) << SyntheticReport(planets);
    auto open = std::make_unique<OpenReport>();
    open->report.LoadReport(path);
    std::remove(path.c_str());
    // The order matters: the table needs its report before it can load, and its rows before it can
    // sort them.
    open->planets.SetVexmorReport(&open->report);
    open->planets.LoadPlanets();
    open->planets.SortByCol(sortCol);
    // An untouched copy of the lines, from which RunWriteBack restores the report before each
    // pass.
    open->lines = open->report.Lines;
    return open;
}

// Adds up the words so that the splitting has a result the caller can hand to DoNotOptimize.
// Without a use for it the compiler could drop the work.
std::size_t SplitAll(const std::vector<std::string>& lines)
{
    std::size_t words = 0;
    for (const std::string& line : lines)
        words += SplitWords(WordDelims(), TrimmedChars(WordDelims(), line)).size();
    return words;
}

// Times a single pass, outside the benchmark loop, as the divisor for the x_floor counter.
double FloorSeconds(const std::vector<std::string>& lines)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SplitAll(lines));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SplitFloor(benchmark::State& state)
{
    auto open = Open(static_cast<int>(state.range(0)), pcol::kNumber);
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitAll(open->lines));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(open->lines.size()));
}

// Times the pass twice over: the library's timer gives the reported time, while a clock of its own
// adds up the total needed for x_floor, since the loop cannot read the library's figure.
void RunWriteBack(benchmark::State& state, int sortCol)
{
    auto open = Open(static_cast<int>(state.range(0)), sortCol);
    const double floor = FloorSeconds(open->lines);
    bool selecting = false;
    double total = 0;
    for (auto _ : state) {
        // Each pass must start from the lines as loaded, not from the result of the pass before.
        // Copying them back is kept out of the measured time.
        state.PauseTiming();
        open->report.Lines = open->lines;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        WriteBackPlanets(open->report, open->planets, selecting, [](std::size_t count) { benchmark::DoNotOptimize(count); });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(open->lines.size()));
    // Mean seconds per pass divided by the floor: 3 passes in 0.030 s over a floor of 0.005 s give
    // 2.
    state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floor;
}

void BM_WriteBackNumberOrder(benchmark::State& state) { RunWriteBack(state, pcol::kNumber); }
void BM_WriteBackSortedBySize(benchmark::State& state) { RunWriteBack(state, pcol::kSize); }

void BM_SaveFileSafely(benchmark::State& state)
{
    auto open = Open(static_cast<int>(state.range(0)), pcol::kNumber);
    // Built once before the loop, so the time covers the saving and not the joining of the lines
    // into bytes.
    const std::string bytes = open->report.TextBytes();
    const std::string path = "/tmp/quendril-bench-save-" + std::to_string(::getpid()) + ".rep";
    for (auto _ : state)
        SaveFileSafely(path, bytes);
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_SplitFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBackNumberOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBackSortedBySize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFileSafely)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
