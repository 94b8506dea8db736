// The window's share of the road of an edit, as the user waits for it: opening
// a report (document, tables, report page, markers, map and the paint that
// follows), one drag step on the map with its repaint, the write-back with the
// page refresh, the save, and the peak memory of the whole road.
#include "mainwindow.h"
#include "mappanel.h"
#include "reportfiles.h"
#include "reportpage.h"
#include "resulttable.h"
#include "runtimes.h"
#include "scriptedplatform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace quendril;

constexpr int kTargetPlanets = 100000;

const char* const kOpen = "open: OpenReportFile + paint";
const char* const kDrag = "drag step: mouse move + repaint";
const char* const kMemoryFlag = "--memory-road";


// Everything the event loop holds: posted events, the paint of what changed.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A shown window with its settings file in a folder of its own and every
// dialog answered by script.
struct Window {
    QTemporaryDir appDir;
    ScriptedPlatform platform;
    std::unique_ptr<TForm1> form;

    Window()
    {
        form = std::make_unique<TForm1>(appDir.path() + QLatin1Char('/'));
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::fprintf(stderr, "the window was not exposed\n");
        Settle();
    }

    void Open(int planets)
    {
        if (!form->OpenReportFile(QString::fromLocal8Bit(Files().Path(planets).c_str()))) {
            std::fprintf(stderr, "the window refused the report of %d planets\n", planets);
            std::exit(1);
        }
        Settle();
    }

    // The page fills itself only while it is shown.
    void ShowReportPage()
    {
        form->TN1->setCurrentWidget(form->GRepPage);
        Settle();
    }
};

// Counts the paints of one widget, to show a step did repaint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void BM_Open(benchmark::State& state)
{
    const int planets = static_cast<int>(state.range(0));
    Files().Path(planets);
    Window window;
    Times().Measure(state, kOpen, [] {}, [&] { window.Open(planets); });
}

// Press on a marker, then move it a few pixels per step as a hand would.
void BM_DragStep(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    MapPanel* panel = window.form->Panel5;
    const Marker* marker = panel->markers().Find(1);
    const QPoint start = marker ? panel->markerRect(*marker).center() : QPoint(panel->width() / 2, panel->height() / 2);
    SendMouse(panel, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    if (panel->draggedMarker() == 0) {
        std::fprintf(stderr, "the press at (%d, %d) started no drag\n", start.x(), start.y());
        std::exit(1);
    }
    PaintCounter counter(panel);
    const QPoint centre(panel->width() / 2, panel->height() / 2);
    const double radius = std::max(10, std::min(panel->width(), panel->height()) / 3);
    int step = 0;
    Times().Measure(state, kDrag, [] {}, [&] {
        const double angle = 0.02 * step++;
        const QPoint to = centre + QPoint(static_cast<int>(radius * std::cos(angle)),
                                          static_cast<int>(radius * std::sin(angle)));
        SendMouse(panel, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Settle();
    });
    state.counters["paints_per_step"] = static_cast<double>(counter.paints) / static_cast<double>(std::max(step, 1));
    state.counters["panel_px"] = panel->width();
    SendMouse(panel, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    Settle();
}

// The release that ends a drag: the drop writes X and Y into the table,
// colours the marker and repaints it and the table's row.
void BM_Drop(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    MapPanel* panel = window.form->Panel5;
    const QPoint to(panel->width() / 3, panel->height() / 3);
    PaintCounter counter(panel);
    Times().Measure(state, "drop: release + repaint",
                    [&] {
                        const Marker* marker = panel->markers().Find(1);
                        SendMouse(panel, QEvent::MouseButtonPress, panel->markerRect(*marker).center(),
                                  Qt::LeftButton, Qt::LeftButton);
                        // Silver again, or every drop after the first would
                        // find the marker yellow already and paint nothing.
                        panel->markers().SetFill(panel->draggedMarker(), kSilver);
                        SendMouse(panel, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
                        Settle();
                    },
                    [&] {
                        SendMouse(panel, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
                        Settle();
                    });
    state.counters["paints"] = counter.paints;
}

// A full repaint of the map, as after a refresh or an uncovered window.
void BM_MapRepaint(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    MapPanel* panel = window.form->Panel5;
    Times().Measure(state, "whole-map repaint", [] {}, [&] { panel->repaint(); });
}

// Each run starts from the text as loaded, shown on the page.
void BM_WriteBack(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    const std::vector<std::string> loaded = window.form->GRep.Lines;
    Times().Measure(state, "write-back: N8Click + page refresh",
                    [&] {
                        window.form->GRep.Lines = loaded;
                        window.form->GRepPage->showDocument(false);
                        window.platform.messages.clear();
                        Settle();
                    },
                    [&] {
                        window.form->N8Click();
                        Settle();
                    });
}

void BM_Save(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    const QString target = QString::fromLocal8Bit(Files().Scratch("window-saved.rep").c_str());
    Times().Measure(state, "save: N7Click",
                    [&] {
                        window.platform.fileAnswers = {target};
                        window.platform.confirmAnswers = {true};
                    },
                    [&] { window.form->N7Click(); });
}

// Showing the text on the report page, and taking an edited page back.
void BM_PageShow(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    window.ShowReportPage();
    Times().Measure(state, "page: showDocument", [] {}, [&] { window.form->GRepPage->showDocument(false); });
}

void BM_PageSync(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    window.ShowReportPage();
    ReportPage* page = window.form->GRepPage;
    Times().Measure(state, "page: syncToDocument after an edit", [&] { page->document()->setModified(true); },
                    [&] { benchmark::DoNotOptimize(page->syncToDocument()); });
}

// Fixed run counts: a window run costs up to seconds, and a run whose timed
// part is short next to its setup must not be repeated until the timed part
// alone adds up to Google Benchmark's minimum.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK(BM_Open)->Apply(Sizes);
BENCHMARK(BM_DragStep)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Drop)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MapRepaint)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WriteBack)->Apply(Sizes);
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_PageShow)->Apply(Sizes);
BENCHMARK(BM_PageSync)->Apply(Sizes);

double PeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0; // Linux counts in KiB
}

// In a fresh process, so nothing but the road counts. Prints the peaks in
// bytes: the toolkit's own with an empty window; after opening the report;
// after dragging a planet, writing back and saving; and after showing the
// report page as well.
int MemoryRoad(const char* reportPath)
{
    Window window;
    const double toolkit = PeakBytes();
    if (!window.form->OpenReportFile(QString::fromLocal8Bit(reportPath)))
        return 1;
    Settle();
    const double opened = PeakBytes();
    MapPanel* panel = window.form->Panel5;
    if (const Marker* marker = panel->markers().Find(1)) {
        SendMouse(panel, QEvent::MouseButtonPress, panel->markerRect(*marker).center(), Qt::LeftButton,
                  Qt::LeftButton);
        SendMouse(panel, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
        SendMouse(panel, QEvent::MouseButtonRelease, QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    }
    window.form->N8Click();
    window.platform.fileAnswers = {QString::fromLocal8Bit(reportPath) + QStringLiteral(".saved")};
    window.platform.confirmAnswers = {true};
    window.form->N7Click();
    Settle();
    const double road = PeakBytes();
    window.form->TN1->setCurrentWidget(window.form->GRepPage);
    Settle();
    std::printf("%.0f %.0f %.0f %.0f\n", toolkit, opened, road, PeakBytes());
    return 0;
}

struct Memory {
    double toolkit = NAN;
    double opened = NAN;
    double road = NAN;
    double withPage = NAN;
};

// Runs the memory road in a child of this same program.
Memory MeasureMemory(const std::string& self, int planets)
{
    Memory memory;
    const std::string command = "'" + self + "' " + kMemoryFlag + " '" + Files().Path(planets) + "'";
    if (std::FILE* child = ::popen(command.c_str(), "r")) {
        if (std::fscanf(child, "%lf %lf %lf %lf", &memory.toolkit, &memory.opened, &memory.road,
                        &memory.withPage) != 4)
            memory = Memory();
        ::pclose(child);
    }
    return memory;
}

// "151 MiB = toolkit + 18.8x file"
std::string PeakText(double peak, double toolkit, double fileBytes)
{
    return ResultTable::Megabytes(peak) + " = toolkit + " + ResultTable::Ratio((peak - toolkit) / fileBytes) + " file";
}

void AddMemoryRows(ResultTable& table, const Memory& memory, double fileBytes, bool& met)
{
    const double limit = 10 * fileBytes + memory.toolkit;
    const bool pass = std::isfinite(memory.road) && memory.road <= limit;
    met = met && pass;
    const std::string n = ResultTable::Count(kTargetPlanets);
    table.AddRow({"report file size", n, ResultTable::Megabytes(fileBytes), "", ""});
    table.AddRow({"memory: toolkit's own (empty window)", "-", ResultTable::Megabytes(memory.toolkit), "", ""});
    table.AddRow({"memory: peak after open", n, PeakText(memory.opened, memory.toolkit, fileBytes), "", ""});
    table.AddRow({"memory: peak of open, drag, write-back, save", n, PeakText(memory.road, memory.toolkit, fileBytes),
                  "<= toolkit + 10x file = " + ResultTable::Megabytes(limit), pass ? "pass" : "FAIL"});
    table.AddRow({"memory: the same, then the report page shown", n,
                  PeakText(memory.withPage, memory.toolkit, fileBytes), "", ""});
}

void AddTimeRow(ResultTable& table, const std::string& operation, int n, double seconds, bool& met)
{
    std::string target;
    std::string result;
    double limit = 0;
    if (operation == kOpen && n == 10000)
        limit = 0.3;
    else if (operation == kOpen && n == kTargetPlanets)
        limit = 2.0;
    else if (operation == kDrag && n == kTargetPlanets)
        limit = 0.016;
    if (limit > 0) {
        target = "<= " + ResultTable::Seconds(limit);
        const bool pass = std::isfinite(seconds) && seconds <= limit;
        result = pass ? "pass" : "FAIL";
        met = met && pass;
    }
    table.AddRow({operation, ResultTable::Count(n), ResultTable::Seconds(seconds), target, result});
}

bool PrintSummary(const std::string& self)
{
    ResultTable table({"operation", "planets", "measured", "target", "result"});
    bool met = true;
    for (const auto& [operation, n] : Times().Keys())
        AddTimeRow(table, operation, n, Times().Median(operation, n), met);
    if (table.Empty())
        return true;
    AddMemoryRows(table, MeasureMemory(self, kTargetPlanets), static_cast<double>(Files().Bytes(kTargetPlanets)), met);
    std::printf("\nWindow suite (offscreen): median time per run; memory is ru_maxrss of a separate run\n\n");
    table.Print(stdout);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == kMemoryFlag)
        return MemoryRoad(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return PrintSummary(QCoreApplication::applicationFilePath().toLocal8Bit().toStdString()) ? 0 : 1;
}
