// The window's share of the road of an edit, as the user waits for it: opening
// a report (document, tables, report page, markers, map and the paint that
// follows), one drag step on the map with its repaint, the write-back with the
// page refresh, the save, and the peak memory of the whole road.
#include "inisettings.h"
#include "mainwindow.h"
#include "mappanel.h"
#include "mapview.h"
#include "reportfiles.h"
#include "reportformat.h"
#include "reportpage.h"
#include "resulttable.h"
#include "runtimes.h"
#include "scriptedplatform.h"
#include "surveypane.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quendril;

constexpr int kTargetPlanets = 100000;
constexpr int kMillion = 1000000;

const char* const kFloor = "floor: read + split into words";
const char* const kOpen = "open: OpenReportFile + paint";
const char* const kDrag = "drag step: mouse move + repaint";
const char* const kDrop = "drop: release + repaint";
const char* const kShown = "start: window painted";
const char* const kStarted = "start: markers painted";
const char* const kWriteBack = "write-back: N8Click + page refresh";
const char* const kPageShown = "page: shown";
const char* const kPageTyping = "page: a key typed + repaint";
const char* const kZoom = "zoom step: Ctrl+wheel, layout + repaint";
const char* const kZoomLabels = "zoom step with labels: Ctrl+wheel, layout + repaint";
const char* const kDragLabels = "drag step with labels: mouse move + repaint";
const char* const kMarkersPaint = "fitted map repaint, markers";
const char* const kLabelsPaint = "fitted map repaint, markers + labels laid out";
const char* const kLabelsKept = "fitted map repaint, markers + labels as laid out";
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

// The first paint of a widget, timed from a start the benchmark sets.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* widget) { widget->installEventFilter(this); }
    RunTimes::Clock::time_point start;
    double seconds = NAN;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && std::isnan(seconds))
            seconds = std::chrono::duration<double>(RunTimes::Clock::now() - start).count();
        return QObject::eventFilter(watched, event);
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

void BM_Floor(benchmark::State& state)
{
    const std::string& path = Files().Path(static_cast<int>(state.range(0)));
    Times().Measure(state, kFloor, [] {}, [&] { benchmark::DoNotOptimize(ReadAndSplit(path)); });
}

// The program's own start with the report remembered: the window, then the
// opening in it, up to the map painted with its markers.
void BM_StartUp(benchmark::State& state)
{
    const int planets = static_cast<int>(state.range(0));
    const QString path = QString::fromLocal8Bit(Files().Path(planets).c_str());
    QTemporaryDir appDir;
    WriteIniString(appDir.path() + QStringLiteral("/Quendril.ini"), QStringLiteral("COMMON"),
                   QStringLiteral("FileNameRep"), path);
    ScriptedPlatform platform;
    platform.runEventLoop = true;
    std::unique_ptr<TForm1> form;
    std::vector<double> shown;
    Times().Measure(state, kStarted, [&] { form.reset(); }, [&] {
        const RunTimes::Clock::time_point start = RunTimes::Clock::now();
        form = std::make_unique<TForm1>(appDir.path() + QLatin1Char('/'), nullptr, false);
        FirstPaint first(form.get());
        first.start = start;
        form->showThenStart();
        Settle();
        form->Panel5->repaint();
        shown.push_back(first.seconds);
    });
    Times().Record(kShown, planets, shown);
    if (form->LPlanets.Planets() != planets) {
        std::fprintf(stderr, "the start did not open the report of %d planets\n", planets);
        std::exit(1);
    }
}

void BM_Open(benchmark::State& state)
{
    const int planets = static_cast<int>(state.range(0));
    Files().Path(planets);
    Window window;
    Times().Measure(state, kOpen, [] {}, [&] { window.Open(planets); });
}

// Press on a marker, then move it a few pixels per step as a hand would;
// with labels shown, every step lays them out again.
void DragSteps(benchmark::State& state, bool labels)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    MapPanel* panel = window.form->Panel5;
    panel->setLabelsShown(labels);
    Settle();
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
    Times().Measure(state, labels ? kDragLabels : kDrag, [] {}, [&] {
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

void BM_DragStep(benchmark::State& state) { DragSteps(state, false); }
void BM_DragStepLabels(benchmark::State& state) { DragSteps(state, true); }

// The release that ends a drag: the drop writes X and Y into the table,
// colours the marker and repaints it and the table's row.
void BM_Drop(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    MapPanel* panel = window.form->Panel5;
    const QPoint to(panel->width() / 3, panel->height() / 3);
    PaintCounter counter(panel);
    Times().Measure(state, kDrop,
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

constexpr int kSurveyPlanets = 20000;
const char* const kSurveyRerun = "survey rerun: drop + survey + lists + lines + repaint";

// With the survey pane open (D = SizeMap/200, R = SizeMap/20, a home world
// per race), the release of a drag: the drop, then the survey again with its
// lists and lines, and the repaint. The planet goes back and forth between its
// place and one 12 pixels off, as a hand moves a planet out of a close pair,
// so its pairs change every time.
void BM_SurveyRerun(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    TForm1& form = *window.form;
    std::map<std::string, int> homeWorlds;
    for (int row = 1; row < form.LPlanets.RowCount(); ++row)
        homeWorlds.emplace(form.LPlanets.GetCellStr(pcol::kRace, row), row);
    for (const auto& [race, row] : homeWorlds)
        form.LPlanets.SetCell(pcol::kSize, row, "1000.00");
    const double sizeMap = form.LPlanets.SizeMap();
    form.Survey1Click();
    form.Survey->setInputs(QString::number(sizeMap / 200), QString::number(sizeMap / 20), false);
    if (!form.RunSurveyFromPane()) {
        std::fprintf(stderr, "the survey pane refused its settings\n");
        std::exit(1);
    }
    Settle();
    MapPanel* panel = form.Panel5;
    const QPoint home = panel->markerRect(*panel->markers().Find(1)).topLeft();
    const QPoint places[] = {home + QPoint(12, 0), home};
    int step = 0;
    Times().Measure(state, kSurveyRerun,
                    [&] {
                        const Marker* marker = panel->markers().Find(1);
                        SendMouse(panel, QEvent::MouseButtonPress, panel->markerRect(*marker).center(),
                                  Qt::LeftButton, Qt::LeftButton);
                        SendMouse(panel, QEvent::MouseMove, places[step % 2], Qt::NoButton, Qt::LeftButton);
                        Settle();
                    },
                    [&] {
                        SendMouse(panel, QEvent::MouseButtonRelease, places[step++ % 2], Qt::LeftButton,
                                  Qt::NoButton);
                        Settle();
                    });
    state.counters["close_pairs"] = static_cast<double>(panel->surveyOverlay().lines().size());
}

// A full repaint of the map, as after a refresh or an uncovered window.
void BM_MapRepaint(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    MapPanel* panel = window.form->Panel5;
    Times().Measure(state, "whole-map repaint", [] {}, [&] { panel->repaint(); });
}

// One notch of Ctrl+wheel at the map's centre, in and out in turn, so the
// map stays near its fitted side where most markers show; with labels shown,
// each step lays them out again for the new side.
void BM_ZoomStep(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    const bool labels = state.range(1) != 0;
    window.form->Panel5->setLabelsShown(labels);
    Settle();
    MapView* view = window.form->MapScroll;
    const QPoint centre = view->viewport()->rect().center();
    int step = 0;
    Times().Measure(state, labels ? kZoomLabels : kZoom, [] {}, [&] {
        const int angle = (step++ % 2 == 0) ? 120 : -120;
        QWheelEvent wheel(QPointF(centre), QPointF(view->viewport()->mapToGlobal(centre)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        Settle();
    });
    state.counters["side_px"] = window.form->Panel5->width();
}

// The labels' own cost over a whole-map repaint: their layout from scratch
// and their paint, against the same repaint without them. The three repaints
// take turns in every run, so a busy machine slows them alike.
void BM_LabelsPaint(benchmark::State& state)
{
    Window window;
    const int planets = static_cast<int>(state.range(0));
    window.Open(planets);
    MapPanel* panel = window.form->Panel5;
    MapOverlay& overlay = panel->overlay();
    std::vector<double> markers, laidOut, kept;
    auto timed = [&](std::vector<double>& runs, bool labels, bool relayout) {
        overlay.labelsShown = labels;
        if (relayout)
            overlay.invalidateLabels();
        const RunTimes::Clock::time_point start = RunTimes::Clock::now();
        panel->repaint();
        const double elapsed = std::chrono::duration<double>(RunTimes::Clock::now() - start).count();
        runs.push_back(elapsed);
        return elapsed;
    };
    for (auto _ : state) {
        timed(markers, false, false);
        state.SetIterationTime(timed(laidOut, true, true));
        // The labels as laid out already, as a scroll or an uncovered window paints them.
        timed(kept, true, false);
    }
    Times().Record(kMarkersPaint, planets, markers);
    Times().Record(kLabelsPaint, planets, laidOut);
    Times().Record(kLabelsKept, planets, kept);
    state.counters["labels"] = static_cast<double>(overlay.labels(panel->markers(), *window.form->MapModel).Count());
}

// Each run starts from the text as loaded, shown on the page.
void BM_WriteBack(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    const quendril::ReportLines loaded = window.form->GRep.Lines;
    Times().Measure(state, kWriteBack,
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

// Undoing the write-back: every rewritten line rebuilt from the text.
void BM_WriteBackUndo(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    const quendril::ReportLines loaded = window.form->GRep.Lines;
    Times().Measure(state, "write-back undone: Undo1 + page refresh",
                    [&] {
                        window.form->GRep.Lines = loaded;
                        window.form->GRepPage->showDocument(false);
                        window.form->N8Click();
                        window.platform.messages.clear();
                        Settle();
                    },
                    [&] {
                        window.form->Undo1->trigger();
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

// The user's click on the tab: the page fills itself and paints.
void BM_PageShown(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    Times().Measure(state, kPageShown,
                    [&] {
                        window.form->TN1->setCurrentIndex(0);
                        window.form->GRepPage->showDocument(false);
                        Settle();
                    },
                    [&] {
                        window.ShowReportPage();
                        window.form->GRepPage->repaint();
                    });
}

// A letter typed in the middle of the report, as the user waits for it on screen.
void BM_PageTyping(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    window.ShowReportPage();
    ReportPage* page = window.form->GRepPage;
    page->setReadOnly(false);
    page->setFocus();
    page->setCaret({page->lineCount() / 2, 3});
    page->centerCaret();
    Settle();
    Times().Measure(state, kPageTyping, [] {},
                    [&] {
                        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                        QCoreApplication::sendEvent(page, &key);
                        page->viewport()->repaint();
                    });
}

// 0: a letter typed, the line set in place; 1: a line broken in two, which
// rebuilds Lines.
void BM_PageSync(benchmark::State& state)
{
    Window window;
    window.Open(static_cast<int>(state.range(0)));
    window.ShowReportPage();
    ReportPage* page = window.form->GRepPage;
    page->setReadOnly(false);
    const bool newLine = state.range(1) == 1;
    Times().Measure(state, newLine ? "page: syncToDocument after a new line" : "page: syncToDocument after an edit",
                    [&] {
                        page->setCaret({page->lineCount() / 2, 3});
                        page->insertText(newLine ? QStringLiteral("\n") : QStringLiteral("a"));
                    },
                    [&] { benchmark::DoNotOptimize(page->syncToDocument()); });
}

// Fixed run counts: a window run costs up to seconds, and a run whose timed
// part is short next to its setup must not be repeated until the timed part
// alone adds up to Google Benchmark's minimum.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

// A million planets cost seconds a run: three runs.
void WithMillion(benchmark::internal::Benchmark* b)
{
    Sizes(b);
    b->Arg(kMillion)->Iterations(3);
}

void Large(benchmark::internal::Benchmark* b, int iterations)
{
    b->Arg(kTargetPlanets)->Arg(kMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
}

BENCHMARK(BM_Floor)->Apply(WithMillion);
BENCHMARK(BM_StartUp)->Apply(WithMillion);
BENCHMARK(BM_Open)->Apply(WithMillion);
BENCHMARK(BM_DragStep)->Apply([](benchmark::internal::Benchmark* b) { Large(b, 300); });
BENCHMARK(BM_DragStepLabels)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Drop)->Apply([](benchmark::internal::Benchmark* b) { Large(b, 20); });
BENCHMARK(BM_SurveyRerun)->Arg(kSurveyPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MapRepaint)->Apply([](benchmark::internal::Benchmark* b) { Large(b, 5); });
BENCHMARK(BM_WriteBack)->Apply(WithMillion);
BENCHMARK(BM_WriteBackUndo)->Apply(WithMillion);
BENCHMARK(BM_Save)->Apply(WithMillion);
BENCHMARK(BM_ZoomStep)->Args({20000, 0})->Args({kTargetPlanets, 0})->Args({20000, 1})->Args({kTargetPlanets, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LabelsPaint)->Arg(kTargetPlanets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PageShow)->Apply(Sizes);
BENCHMARK(BM_PageShown)->Apply(WithMillion);
BENCHMARK(BM_PageTyping)->Apply([](benchmark::internal::Benchmark* b) { Large(b, 50); });
BENCHMARK(BM_PageSync)->Apply([](benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{10000, kTargetPlanets, kMillion}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
});

// What the process holds now, where the peak may stand for an earlier step.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0; // Linux counts in KiB
}

// In a fresh process, so nothing but the road counts. Prints the peaks in
// bytes: the toolkit's own with an empty window; after opening the report;
// after dragging a planet; after writing back; after saving; and after
// showing the report page as well; then what showing the page added to the
// resident memory.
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
    Settle();
    const double dragged = PeakBytes();
    window.form->N8Click();
    Settle();
    const double writtenBack = PeakBytes();
    window.platform.fileAnswers = {QString::fromLocal8Bit(reportPath) + QStringLiteral(".saved")};
    window.platform.confirmAnswers = {true};
    window.form->N7Click();
    Settle();
    const double road = PeakBytes();
    const double residentBefore = ResidentBytes();
    window.form->TN1->setCurrentWidget(window.form->GRepPage);
    Settle();
    std::printf("%.0f %.0f %.0f %.0f %.0f %.0f %.0f\n", toolkit, opened, dragged, writtenBack, road, PeakBytes(),
                ResidentBytes() - residentBefore);
    return 0;
}

struct Memory {
    double toolkit = NAN;
    double opened = NAN;
    double dragged = NAN;
    double writtenBack = NAN;
    double road = NAN;
    double withPage = NAN;
    double pageAdded = NAN;
};

// Runs the memory road in a child of this same program.
Memory MeasureMemory(const std::string& self, int planets)
{
    Memory memory;
    const std::string command = "'" + self + "' " + kMemoryFlag + " '" + Files().Path(planets) + "'";
    if (std::FILE* child = ::popen(command.c_str(), "r")) {
        if (std::fscanf(child, "%lf %lf %lf %lf %lf %lf %lf", &memory.toolkit, &memory.opened, &memory.dragged,
                        &memory.writtenBack, &memory.road, &memory.withPage, &memory.pageAdded) != 7)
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

// The road's peak at 100,000 planets without the page, and at a million
// with the page shown as well.
void AddMemoryRows(ResultTable& table, int planets, const Memory& memory, double fileBytes, bool& met)
{
    const bool million = planets == kMillion;
    const double factor = million ? 6 : 10;
    const double limit = factor * fileBytes + memory.toolkit;
    const double checked = million ? memory.withPage : memory.road;
    const bool pass = std::isfinite(checked) && checked <= limit;
    met = met && pass;
    const std::string n = ResultTable::Count(planets);
    const std::string target = "<= toolkit + " + ResultTable::Ratio(factor) + " file = " + ResultTable::Megabytes(limit);
    table.AddRow({"report file size", n, ResultTable::Megabytes(fileBytes), "", "", ""});
    table.AddRow({"memory: toolkit's own (empty window)", "-", ResultTable::Megabytes(memory.toolkit), "", "", ""});
    table.AddRow({"memory: peak after open", n, PeakText(memory.opened, memory.toolkit, fileBytes), "", "", ""});
    table.AddRow({"memory: peak after open, drag", n, PeakText(memory.dragged, memory.toolkit, fileBytes), "", "", ""});
    table.AddRow({"memory: peak after open, drag, write-back", n,
                  PeakText(memory.writtenBack, memory.toolkit, fileBytes), "", "", ""});
    table.AddRow({"memory: peak of open, drag, write-back, save", n, PeakText(memory.road, memory.toolkit, fileBytes),
                  "", million ? "" : target, million ? "" : (pass ? "pass" : "FAIL")});
    table.AddRow({"memory: the same, then the report page shown", n,
                  PeakText(memory.withPage, memory.toolkit, fileBytes), "", million ? target : "",
                  million ? (pass ? "pass" : "FAIL") : ""});
    // Resident memory before and after the click on the tab.
    const bool pagePass = std::isfinite(memory.pageAdded) && memory.pageAdded <= 300e6;
    if (million)
        met = met && pagePass;
    table.AddRow({"memory: added by showing the report page", n, ResultTable::Megabytes(memory.pageAdded), "",
                  million ? "<= 300 MB" : "", million ? (pagePass ? "pass" : "FAIL") : ""});
}

struct Limit {
    double seconds = 0;   // an absolute limit, or
    double floors = 0;    // a multiple of the floor of the same size
};

Limit LimitOf(const std::string& operation, int n)
{
    if (operation == kOpen && n == 10000)
        return {0.3, 0};
    if (operation == kOpen && n == kTargetPlanets)
        return {2.0, 0};
    if ((operation == kDrag || operation == kDragLabels || operation == kDrop) && n >= kTargetPlanets)
        return {0.016, 0};
    if (operation == kShown)
        return {0.5, 0};
    if (operation == kSurveyRerun && n == kSurveyPlanets)
        return {0.050, 0};
    if (operation == kStarted && n == kTargetPlanets)
        return {0, 4};
    if (operation == kStarted && n == kMillion)
        return {0, 3};
    if ((operation == kPageShown || operation == kWriteBack) && n == kMillion)
        return {1.0, 0};
    if (operation == kPageTyping)
        return {0.016, 0};
    if ((operation == kZoom || operation == kZoomLabels) && n == 20000)
        return {0.030, 0};
    if ((operation == kZoom || operation == kZoomLabels) && n == kTargetPlanets)
        return {0.150, 0};
    // The labels may cost as much again as the markers they name.
    if (operation == kLabelsPaint || operation == kLabelsKept)
        return {2 * Times().Median(kMarkersPaint, n), 0};
    return {};
}

void AddTimeRow(ResultTable& table, const std::string& operation, int n, double seconds, bool& met)
{
    const double floor = Times().Median(kFloor, n);
    const Limit limit = LimitOf(operation, n);
    std::string target;
    std::string result;
    double bound = limit.seconds;
    if (limit.floors > 0) {
        bound = limit.floors * floor;
        target = "<= " + ResultTable::Ratio(limit.floors) + " floor";
    } else if (bound > 0) {
        target = "<= " + ResultTable::Seconds(bound);
    }
    if (bound > 0) {
        const bool pass = std::isfinite(seconds) && seconds <= bound;
        result = pass ? "pass" : "FAIL";
        met = met && pass;
    }
    const std::string ratio = std::isfinite(floor) && operation != kFloor ? ", " + ResultTable::Ratio(seconds / floor) : "";
    table.AddRow({operation, ResultTable::Count(n), ResultTable::Seconds(seconds) + ratio,
                  std::isfinite(floor) ? ResultTable::Seconds(floor) : "", target, result});
}

bool PrintSummary(const std::string& self)
{
    ResultTable table({"operation", "planets", "measured", "floor", "target", "result"});
    bool met = true;
    for (const auto& [operation, n] : Times().Keys())
        AddTimeRow(table, operation, n, Times().Median(operation, n), met);
    if (table.Empty())
        return true;
    for (int planets : {kTargetPlanets, kMillion})
        AddMemoryRows(table, planets, MeasureMemory(self, planets), static_cast<double>(Files().Bytes(planets)), met);
    std::printf("\nWindow suite (offscreen): median time per run, with its ratio to the floor; memory is ru_maxrss "
                "of a separate run\n\n");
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
