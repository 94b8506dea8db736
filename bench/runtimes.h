#pragma once
// Per-run times of every benchmark, kept by operation and planet count so a
// suite can print its summary after Google Benchmark is done. The median of a
// benchmark's runs is its figure: one slow run on a shared machine moves it less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quendril {

class RunTimes {
public:
    using Clock = std::chrono::steady_clock;
    using Key = std::pair<std::string, int>;

    // Times body once per iteration with setup before it left out; for
    // benchmarks registered with UseManualTime. The last call for a key wins:
    // Google Benchmark calls a benchmark again with more iterations.
    template <typename Setup, typename Body>
    double Measure(benchmark::State& state, const std::string& operation, Setup setup, Body body)
    {
        std::vector<double> runs;
        for (auto _ : state) {
            setup();
            const Clock::time_point start = Clock::now();
            body();
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(elapsed);
            runs.push_back(elapsed);
        }
        return Record(operation, static_cast<int>(state.range(0)), std::move(runs));
    }

    // The median of the runs, which are stored.
    double Record(const std::string& operation, int n, std::vector<double> runs);
    // NaN when the operation did not run at that count.
    double Median(const std::string& operation, int n) const;
    // In the order they were first recorded.
    const std::vector<Key>& Keys() const { return order_; }

private:
    std::map<Key, double> medians_;
    std::vector<Key> order_;
};

// The one table of run times a benchmark program fills.
RunTimes& Times();

} // namespace quendril
