// Showing a report on the report page and handing an edited page back to the
// document, at 1k to 100k planets (about 1.1 to 100k lines).
#include "reportgenerator.h"
#include "reportpage.h"
#include "vexmorreport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

quendril::TVexmorReport& Report(int planets)
{
    static quendril::TVexmorReport report;
    static int loaded = 0;
    if (loaded != planets) {
        report.SetTextBytes(quendril::GenerateReport(planets, 5 + planets / 5000, 20010305u));
        loaded = planets;
    }
    return report;
}

void BM_ShowDocument(benchmark::State& state)
{
    quendril::TVexmorReport& report = Report(static_cast<int>(state.range(0)));
    ReportPage page(report);
    page.resize(800, 600);
    page.show();
    for (auto _ : state) {
        page.showDocument(false);
        QCoreApplication::processEvents(); // the first paint belongs to showing it
    }
    state.counters["lines"] = static_cast<double>(report.Lines.size());
}

void BM_SyncEditedPage(benchmark::State& state)
{
    quendril::TVexmorReport& report = Report(static_cast<int>(state.range(0)));
    ReportPage page(report);
    page.showDocument(false);
    for (auto _ : state) {
        page.document()->setModified(true);
        benchmark::DoNotOptimize(page.syncToDocument());
    }
    state.counters["lines"] = static_cast<double>(report.Lines.size());
}

BENCHMARK(BM_ShowDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncEditedPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
