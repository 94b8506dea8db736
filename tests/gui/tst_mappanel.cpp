/*
 * Writes small generated reports to disk, loads them into the planet and race tables, and drives
 * the map panel with synthetic mouse, tooltip and menu events or direct row changes. Results are
 * read back from the markers, the table cells, the painted pixels and a scripted platform that
 * records messages and supplies the clock. Selecting a row in the planet table runs the panel's
 * handlers, which may animate a marker while processing events, so callbacks set on the platform
 * observe or interrupt that animation from inside the SetRow call.
 */
#include "../core/mapreport.h"
#include "cp1251.h"
#include "listplanets.h"
#include "listraces.h"
#include "mapmodel.h"
#include "mappanel.h"
#include "markerpulse.h"
#include "opensequence.h"
#include "reportformat.h"
#include "scriptedplatform.h"
#include "textutils.h"
#include "vexmorreport.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <fstream>
#include <memory>

using namespace quendril;
using quendril::testing_map::PlanetSpec;
using quendril::testing_map::ReportText;

namespace {

// Both tables opened from a report, a 440-pixel map over them (2 pixels per
// map unit on a 200-unit map) and the selection handler hooked as the window does.
struct Map {
    // Declaration order matters: the model keeps company with the tables and the panel's marker
    // list it is built from, so it comes last and is destroyed first, while the report comes first
    // and outlives the tables pointed at it.
    TVexmorReport report;
    TListRaces races;
    TListPlanets planets;
    MapPanel panel;
    TMapModel model{planets, races, panel.markers()};

    // Returns false when loading fails or the window is not exposed in time, so callers wrap it in
    // QVERIFY to stop before touching markers that may not exist.
    bool open(const QString& path, const std::vector<std::string>& raceNames, const std::vector<PlanetSpec>& specs)
    {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the loader opens it.
        std::ofstream(path.toStdString(), std::ios::binary) << ReportText(200, static_cast<long long>(specs.size()), raceNames, specs);
        races.SetVexmorReport(&report);
        planets.SetVexmorReport(&report);
        races.SetColCount(12);
        if (LoadReportTables(path.toStdString(), report, races, planets) != OpenResult::Opened)
            return false;
        panel.resize(440, 440);
        panel.setModel(&model);
        // Hooked only after loading, so row changes made while the tables fill do not reach the
        // panel. Both lambdas capture this, so a Map has to stay at one address; the fixture holds
        // it by pointer.
        planets.OnSelectCell = [this](int col, int row) { panel.LPlanetsSelectCell(col, row); };
        planets.OnCellSelected = [this] { panel.LPlanetsCellSelected(); };
        model.CreateMarkers();
        model.RefreshMap();
        panel.show();
        return QTest::qWaitForWindowExposed(&panel);
    }

    // Changes the colour through the race table, as text, then refreshes the map so that the
    // markers pick it up.
    void setRaceColor(const std::string& race, const std::string& text)
    {
        races.SetCell(rcol::kColor, races.FindRow(kMatchEqual, rcol::kName, race), text);
        model.RefreshMap();
    }

    // The lookup result is dereferenced unchecked: n has to name an existing marker, and the
    // reference must not be used after DestroyMarkers.
    const Marker& marker(int n) const { return *panel.markers().Find(n); }
    QPoint inside(int n) const { return panel.markerRect(marker(n)).center(); }
};

// A move with no button held. QTest moves the cursor for that, which the
// offscreen platform never turns into an event.
void hover(QWidget* widget, const QPoint& pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Qt Test uses one object for the whole run, so the temporary directory and file counter are
// shared, while init and cleanup give each test function a new platform and map.
class TestMapPanel : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The platform is in place before any map code runs and, in cleanup, goes away after the
        // map. Code under test reaches it without being handed a reference, as the static WaitMs
        // call below shows.
        platform = std::make_unique<ScriptedPlatform>();
        map = std::make_unique<Map>();
        QVERIFY(dir.isValid());
    }
    void cleanup()
    {
        map.reset();
        platform.reset();
    }

    void dragMovesTheCornerWithThePointerAndDrops()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}, {"2", "10", "10", "8", "Alpha"}}));
        // At 440 pixels the 200-unit map has a 20-pixel margin on each side, so X=100 gives 20 +
        // 100 * 2 = 220, and Y=50 gives 120.
        QCOMPARE(map->marker(1).left, 220);
        QTest::mousePress(&map->panel, Qt::LeftButton, {}, QPoint(222, 122));
        QCOMPARE(map->panel.draggedMarker(), 1);
        QCOMPARE(map->marker(1).left, 220); // nothing moves before the pointer does
        QTest::mouseMove(&map->panel, QPoint(300, 200));
        // The corner jumps to the pointer itself; the 2-pixel offset inside the marker at the
        // press is not kept.
        QCOMPARE(map->marker(1).left, 300);
        QCOMPARE(map->marker(1).top, 200);
        QTest::mouseMove(&map->panel, QPoint(600, 200)); // off the panel: the marker waits
        QCOMPARE(map->marker(1).left, 300);
        QTest::mouseMove(&map->panel, QPoint(310, 210));
        QTest::mouseRelease(&map->panel, Qt::LeftButton, {}, QPoint(310, 210));
        QCOMPARE(map->panel.draggedMarker(), 0);
        QCOMPARE(map->marker(1).left, 310);
        QCOMPARE(map->marker(1).fill, kYellow);
        // The stored position matches the centre of the 10-pixel marker: (310 + 5 - 20) / 2 =
        // 147.5, and for Y (210 + 5 - 20) / 2 = 97.5.
        QCOMPARE(map->planets.Cell(pcol::kX, 1), std::string("147.50"));
        QCOMPARE(map->planets.Cell(pcol::kY, 1), std::string("97.50"));
        QCOMPARE(map->planets.Row(), 1);
        QCOMPARE(platform->processEventsCalls, 0); // a drop never pulses
    }

    void pressAndReleaseIsACompleteDrag()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "100", "50", "8", "Alpha"}}));
        QTest::mouseClick(&map->panel, Qt::LeftButton, {}, map->inside(2));
        QCOMPARE(map->marker(2).fill, kYellow);
        // Without a move the corner stays at 220, not at the click point, yet the drop still
        // writes coordinates: (220 + 5 - 20) / 2 = 102.5.
        QCOMPARE(map->planets.Cell(pcol::kX, 2), std::string("102.50"));
        QCOMPARE(map->planets.Cell(pcol::kY, 2), std::string("52.50"));
        QCOMPARE(map->planets.Row(), 2);
    }

    void rightPressShowsTheHintThroughThePlatform()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "100", "50", "4", "Your"}}));
        QTest::mousePress(&map->panel, Qt::RightButton, {}, map->inside(2));
        QCOMPARE(platform->messages, QStringList{QStringLiteral("#2  X=100  Y=50  Size=4  Race=")});
        QCOMPARE(map->planets.Row(), 2);
        QCOMPARE(map->marker(2).outlineColor, kLime);
        QCOMPARE(platform->processEventsCalls, 0);
        QCOMPARE(map->panel.draggedMarker(), 0);
    }

    void theTopmostMarkerReceivesTheClick()
    {
        QVERIFY(map->open(path(), {"Alpha"},
                          {{"1", "100", "50", "8", "Alpha"}, {"2", "100", "50", "8", "Alpha"}, {"3", "10", "10", "8", "Alpha"}}));
        // Markers 1 and 2 cover the same pixels, so this point lies in both and the later one has
        // to win, for the hint as well as for the drag.
        QTest::mousePress(&map->panel, Qt::MiddleButton, {}, map->inside(1));
        QCOMPARE(platform->messages, QStringList{QStringLiteral("#2  X=100  Y=50  Size=8  Race=Alpha")});
        QTest::mouseRelease(&map->panel, Qt::MiddleButton, {}, map->inside(1));
        QTest::mouseClick(&map->panel, Qt::LeftButton, {}, map->inside(1));
        QCOMPARE(map->marker(2).fill, kYellow);
        QCOMPARE(map->marker(1).fill, kSilver);
    }

    void pulseGrowsAndShrinksFromTheCorner()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "100", "50", "8", "Alpha"}}));
        QList<int> widths;
        // Runs inside SetRow, each time the pulse lets events through. A failing QCOMPARE here
        // leaves only the lambda, though the test is still marked as failed. Repeated widths are
        // dropped, so the list holds one entry per step.
        platform->onProcessEvents = [&] {
            const Marker& m = map->marker(2);
            QCOMPARE(m.height, m.width);
            QCOMPARE(m.left, 220);
            if (widths.isEmpty() || widths.last() != m.width)
                widths << m.width;
        };
        map->planets.SetRow(2);
        // The resting width of 10 is absent because no events are processed after the marker is
        // back to its normal size.
        QCOMPARE(widths, (QList<int>{100, 80, 60, 40, 20}));
        QCOMPARE(map->marker(2).width, 10);
        QCOMPARE(map->marker(2).height, 10);
        QCOMPARE(map->marker(2).outlineWidth, 10);
        // Five sizes held for 55 ms each make at least 275 ms on the scripted clock, so no real
        // time has to pass.
        QVERIFY(platform->tick >= 5 * 55);
    }

    // A newer selection ends the running pulse at once and pulses its own
    // marker in full, after its row has become current.
    void newerSelectionTakesThePulseOver()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "100", "50", "8", "Alpha"}}));
        QList<int> first;
        QList<int> second;
        int rowWhenTakenOver = 0;
        platform->onProcessEvents = [&] {
            if (first.isEmpty() || first.last() != map->marker(2).width)
                first << map->marker(2).width;
            // The takeover happens at the second size, 80. Marker 2 then returns to 10, which adds
            // a third entry to first, so this branch is not entered again.
            if (first.size() == 2 && second.isEmpty()) {
                map->planets.SetRow(1);
                rowWhenTakenOver = map->planets.Row();
                QCOMPARE(map->marker(2).width, 10); // back at once
            }
            // Recording starts once marker 1 leaves its resting width, which keeps the 10 it has
            // before its own pulse out of the list.
            if (!second.isEmpty() || map->marker(1).width != 10)
                if (second.isEmpty() || second.last() != map->marker(1).width)
                    second << map->marker(1).width;
        };
        map->planets.SetRow(2);
        QCOMPARE(rowWhenTakenOver, 1); // the newer call returned with its row current
        QCOMPARE(map->planets.Row(), 1);
        QCOMPARE(second, (QList<int>{100, 80, 60, 40, 20}));
        QCOMPARE(map->marker(1).width, 10);
        QCOMPARE(map->marker(2).width, 10);
        QCOMPARE(map->marker(2).outlineColor, map->marker(2).fill);
        QCOMPARE(map->marker(1).outlineColor, kLime);
    }

    void pulseEndsWhenTheMarkersAreDestroyed()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "100", "50", "8", "Alpha"}}));
        int calls = 0;
        platform->onProcessEvents = [&] {
            // The callback only counts and looks up no marker, since after the fifteenth call
            // there is none left to find.
            if (++calls == 15)
                map->model.DestroyMarkers(); // an opening in the middle of the pulse
        };
        map->planets.SetRow(2);
        QCOMPARE(map->panel.markers().Count(), 0);
        QVERIFY(calls < 30); // the pulse stopped soon after
        // Painting has to cope with an empty marker list too.
        map->panel.repaint();
    }

    void waitHandlesTheTickCounterWrappingRound()
    {
        platform->tick = 0xFFFFFFF0u;
        platform->tickStep = 7;
        MarkerPulse::WaitMs(55);
        // Elapsed time runs 7, 14, up to 49, all below 55, and 56 ends the wait, hence seven
        // calls. The third step already carries the counter past zero, so the elapsed time has to
        // come from an unsigned difference.
        QCOMPARE(platform->processEventsCalls, 7);
        platform->processEventsCalls = 0;
        MarkerPulse::WaitMs(-1);
        QCOMPARE(platform->processEventsCalls, 0);
    }

    void outlinedMarkerIsASolidLimeDisc()
    {
        QVERIFY(map->open(path(), {"Alpha"},
                          {{"1", "100", "50", "8", "Alpha"}, {"2", "50", "100", "8", "Alpha"}, {"3", "150", "150", "8", "Alpha"}}));
        map->setRaceColor("Alpha", "clRed");
        map->model.SelectingFromMap = true; // no pulse, the disc keeps its size
        map->planets.SetRow(2);
        map->model.SelectingFromMap = false;
        const QImage image = map->panel.grab().toImage();
        const QColor lime(0, 255, 0), red(255, 0, 0), silver(192, 192, 192), black(0, 0, 0);
        const QRect outlined = map->panel.markerRect(map->marker(2));
        int limePixels = 0;
        for (int y = outlined.top(); y <= outlined.bottom(); ++y)
            for (int x = outlined.left(); x <= outlined.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Exact colours are compared, so the disc must be painted without antialiasing;
                // black is the background showing at the corners of the square.
                QVERIFY2(c == lime || c == black, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                limePixels += c == lime;
            }
        QCOMPARE(image.pixelColor(outlined.center()), lime);
        QVERIFY(limePixels > 60); // about pi * 25 for a 10-pixel disc
        QCOMPARE(image.pixelColor(outlined.topLeft()), black);
        // never outlined: the race's red inside, the 1-pixel ring still the silver of its creation
        const QRect plain = map->panel.markerRect(map->marker(3));
        QCOMPARE(image.pixelColor(plain.center()), red);
        QCOMPARE(image.pixelColor(plain.left(), plain.center().y()), silver);
    }

    void bareMapMovesReportThePointer()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}}));
        QSignalSpy spy(&map->panel, &MapPanel::statusTextChanged);
        hover(&map->panel, QPoint(10, 30));
        hover(&map->panel, map->inside(1)); // over a marker: nothing
        QCOMPARE(spy.count(), 1);
        // The pointer is converted with the 20-pixel margin and wraps round the map: (10 - 20) / 2
        // = -5 becomes 195, while (30 - 20) / 2 = 5 stays.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("X=10 Y=30  Xr=195.00 Yr=5.00"));
    }

    void markerShowsItsHintAsTooltip()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}}));
        const QPoint over = map->inside(1);
        QHelpEvent help(QEvent::ToolTip, over, map->panel.mapToGlobal(over));
        QApplication::sendEvent(&map->panel, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("#1  X=100  Y=50  Size=8  Race=Alpha"));
        QHelpEvent bare(QEvent::ToolTip, QPoint(5, 5), map->panel.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&map->panel, &bare);
        // Qt events start out accepted, so this holds only if the panel explicitly ignored the
        // request over the bare map.
        QVERIFY(!bare.isAccepted());
    }

    void mapMenuOpensOnlyOverTheBareMap()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}}));
        // Under this policy Qt turns a context menu event that reaches the base widget into the
        // signal, so the marker's event has to be consumed before that.
        map->panel.setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy spy(&map->panel, &QWidget::customContextMenuRequested);
        for (const QPoint& pos : {map->inside(1), QPoint(5, 5)}) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, map->panel.mapToGlobal(pos));
            QApplication::sendEvent(&map->panel, &menu);
        }
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(5, 5));
    }

    void widthFollowsThePanel()
    {
        QVERIFY(map->open(path(), {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}}));
        map->panel.resize(240, 240);
        QCOMPARE(map->model.PanelWidth, 240);
        map->model.RefreshMap();
        // The scale is now (240 - 40) / 200 = 1 pixel per unit, giving 20 + 100 = 120. The resize
        // updates PanelWidth, and the refresh then places the markers.
        QCOMPARE(map->marker(1).left, 120);
    }

private:
    // Each call yields a new file name, so call it once per report and keep the result if the path
    // is needed again.
    QString path() { return dir.filePath(QStringLiteral("map%1.rep").arg(++opened)); }

    QTemporaryDir dir;
    int opened = 0;
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<Map> map;
};

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in a source file, not a header.
QTEST_MAIN(TestMapPanel)
#include "tst_mappanel.moc"
