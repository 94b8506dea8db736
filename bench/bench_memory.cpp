// Peak memory and time of whole runs of the command-line tool on hostile
// input: a report of ten million empty lines, and /dev/zero as the edits
// file. Each run is a child process of its own, measured by the system.
#include "clirun.h"
#include "reportfiles.h"
#include "resulttable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quendril;

// Runs the tool once per case, keeps each measurement under the case's name in one shared table,
// and at the end judges the rows against their targets. The benchmarks write the rows through
// Record and PrintSummary reads them, so it has to come after the benchmark run. A case left out
// by a filter has no row and does not count as missed. The verdict becomes the exit code.
constexpr long long kEmptyLines = 10000000;

ChildRun RunCli(const std::vector<std::string>& args) { return RunChild(QUENDRIL_CLI, args); }

const std::string& EmptyLinesFile()
{
    // The file is written on the first call only; later calls return the stored path.
    static const std::string path = [] {
        const std::string name = Files().Scratch("empty-lines.txt");
        std::FILE* out = std::fopen(name.c_str(), "wb");
        const std::string block(1000000, '\n');
        // Ten blocks of 1,000,000 newlines make the 10,000,000 lines. The count must stay a
        // multiple of the block size, or the file would come out longer than the size passed to
        // Record. A failed open skips the loop and is reported below.
        for (long long written = 0; out && written < kEmptyLines; written += static_cast<long long>(block.size()))
            std::fwrite(block.data(), 1, block.size(), out);
        if (!out || std::fclose(out) != 0) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            std::exit(1);
        }
        return name;
    }();
    return path;
}

const std::string& EmptyFile()
{
    static const std::string path = [] {
        const std::string name = Files().Scratch("empty.txt");
        std::fclose(std::fopen(name.c_str(), "wb"));
        return name;
    }();
    return path;
}

// A fileBytes of 0 leaves the file column blank in the summary.
struct Row {
    ChildRun run;
    double fileBytes = 0;
};
std::map<std::string, Row>& Rows()
{
    static std::map<std::string, Row> rows;
    return rows;
}

// These names are also the keys of Rows, so Record and PrintSummary must use the same constants.
const char* const kBase = "check: empty file (the fixed base)";
const char* const kEmptyLinesCase = "check: 10,000,000 empty lines";
const char* const kDevZero = "apply: /dev/zero as the edits";

void Record(benchmark::State& state, const char* name, const std::vector<std::string>& args, double fileBytes)
{
    for (auto _ : state) {
        const ChildRun run = RunCli(args);
        // The time reported is the one measured for the child; it counts only because the
        // benchmarks are registered with UseManualTime.
        state.SetIterationTime(run.seconds);
        state.counters["peak_MB"] = run.peakBytes / 1e6;
        // A repeated benchmark overwrites its row, so the summary shows the last run.
        Rows()[name] = {run, fileBytes};
    }
}

void BM_Base(benchmark::State& state) { Record(state, kBase, {"check", EmptyFile()}, 0); }
void BM_ManyEmptyLines(benchmark::State& state)
{
    Record(state, kEmptyLinesCase, {"check", EmptyLinesFile()}, static_cast<double>(kEmptyLines));
}
void BM_EditsFromDevZero(benchmark::State& state)
{
    Record(state, kDevZero, {"apply", Files().Path(1000), "/dev/zero", Files().Scratch("out.rep")}, 0);
}

BENCHMARK(BM_Base)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyEmptyLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditsFromDevZero)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Targets: the lines within ten times the file above the base; /dev/zero
// refused (exit 1) within a second and 100 MB.
bool PrintSummary()
{
    ResultTable table({"run", "file", "time", "peak memory", "above base / file", "target", "result"});
    bool met = true;
    // Adds a row only for a case that ran. An empty target marks a row shown for reference, which
    // cannot change the verdict.
    const auto add = [&](const char* name, const std::string& target, bool pass, const std::string& ratio) {
        const auto found = Rows().find(name);
        if (found == Rows().end())
            return;
        const Row& row = found->second;
        table.AddRow({name, row.fileBytes > 0 ? ResultTable::Megabytes(row.fileBytes) : "", ResultTable::Seconds(row.run.seconds),
                      ResultTable::Megabytes(row.run.peakBytes), ratio, target, target.empty() ? "" : pass ? "pass" : "FAIL"});
        met = met && (target.empty() || pass);
    };
    add(kBase, "", true, "");
    // Both keys are checked first because operator[] would insert an empty row for a missing one.
    if (Rows().count(kEmptyLinesCase) && Rows().count(kBase)) {
        const Row& lines = Rows()[kEmptyLinesCase];
        // With a base of 10 MB, a peak of 90 MB and the 10 MB file, the ratio is 8.0 and passes.
        const double ratio = (lines.run.peakBytes - Rows()[kBase].run.peakBytes) / lines.fileBytes;
        add(kEmptyLinesCase, "<= 10.0", lines.run.exitCode == 0 && ratio <= 10.0, ResultTable::Ratio(ratio));
    }
    if (Rows().count(kDevZero)) {
        const ChildRun& zero = Rows()[kDevZero].run;
        // Only exit code 1 counts as a refusal; success or any other code fails the target.
        add(kDevZero, "refused, <= 1 s, <= 100 MB",
            zero.exitCode == 1 && zero.seconds <= 1.0 && zero.peakBytes <= 100e6, "");
    }
    // Nothing ran, so there is nothing to miss.
    if (table.Empty())
        return true;
    std::printf("\nMemory suite: whole runs of quendril-cli, peak resident memory as the system counts it\n\n");
    table.Print(stdout);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Exit code 2 means bad arguments, which keeps it apart from 1, a missed target.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return PrintSummary() ? 0 : 1;
}
