// Zoom and scroll on the map with real wheel, key and mouse events.
#include "mapmodel.h"
#include "mappanel.h"
#include "markerpainter.h"
#include "planetlabels.h"
#include "mapview.h"
#include "mapzoom.h"
#include "reportformat.h"
#include "stringgridview.h"
#include "cp1251.h"
#include "numbers.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace quendril;
using quendril::testing_map::PlanetSpec;

namespace {

// Six planets on a 200-unit map: with a 440-pixel panel, 2 pixels per unit.
const std::vector<PlanetSpec> kSix = {{"1", "10", "10", "8", "Alpha"},  {"2", "100", "50", "8", "Beta"},
                                      {"3", "50", "100", "4", "Alpha"}, {"4", "150", "150", "6", "Beta"},
                                      {"5", "20", "180", "2", "Alpha"}, {"6", "180", "20", "8", "Beta"}};

// A wheel turned over a widget, as the pointer there sends it.
void turnWheel(QWidget* widget, const QPoint& pos, int angle, Qt::KeyboardModifiers modifiers)
{
    // The pixel delta is left empty, so the turn is given by the angle alone: 120 is one notch,
    // positive when turned away from the user.
    QWheelEvent wheel(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so a caller can check the result on its next line.
    QApplication::sendEvent(widget, &wheel);
}

// Map units under a panel pixel, by the readout's formula without the wrap.
QPointF unitsAt(const TForm1& w, const QPointF& panelPixel)
{
    // This undoes the placing of markers, which is units times scale plus 20. At side 440 the
    // scale is 2, so pixel 220 gives (220 - 20) / 2 = 100 units.
    const double scale = w.MapModel->Scale();
    return (panelPixel - QPointF(20, 20)) / scale;
}

} // namespace

// The tests share nothing but the fixture pointer, which init() fills and cleanup() empties around
// each test. Most show the window first, open a report and then zoom, because the zoom bounds
// depend on the map size.
class TestMapNavigation : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void zoomBoundsFollowTheReport_data()
    {
        QTest::addColumn<int>("fitted");
        QTest::addColumn<int>("sizeMap");
        QTest::addColumn<int>("smallest");
        QTest::addColumn<int>("largest");
        // 40 * 200 + 40 = 8040 is less than 64 * 440 = 28160, so the first limit decides.
        QTest::newRow("40 px per unit is the nearer bound") << 440 << 200 << 50 << 8040;
        // 64 * 800 = 51200 is less than 40 * 6424 + 40 = 257000, so here the other limit decides.
        QTest::newRow("64 times the fitted side is nearer") << 800 << 6424 << 50 << 51200;
        // The usual lower bound of 50 would lie above the fitted side of 30. The upper one is 64 *
        // 30 = 1920.
        QTest::newRow("a fitted side below 50 is its own lower bound") << 30 << 200 << 30 << 1920;
        QTest::newRow("no map size: no zoom beyond the fitted side") << 440 << 0 << 50 << 440;
        // 40 * 1 + 40 = 80 would lie below the fitted side, so the upper bound is raised to 900.
        QTest::newRow("a tiny map never zooms below its fitted side") << 900 << 1 << 50 << 900;
        // Both limits are in the millions here, 1280000 and 4000040, so the fixed cap decides.
        QTest::newRow("never past the painter's range") << 20000 << 100000 << 50 << MapZoom::kLargestSide;
    }

    void zoomBoundsFollowTheReport()
    {
        QFETCH(int, fitted);
        QFETCH(int, sizeMap);
        QFETCH(int, smallest);
        QFETCH(int, largest);
        const ZoomBounds bounds = MapZoom::Bounds(fitted, sizeMap);
        QCOMPARE(bounds.smallest, smallest);
        QCOMPARE(bounds.largest, largest);
    }

    void stepsAreAQuarterAndAlwaysMove()
    {
        const ZoomBounds bounds{50, 8040};
        // One step multiplies by 1.25, and a step back divides by it: 440 becomes 550 and 550
        // becomes 440 again.
        QCOMPARE(MapZoom::Stepped(440, 1, bounds), 550);
        QCOMPARE(MapZoom::Stepped(550, -1, bounds), 440);
        // Two steps are taken as one factor before rounding: 440 * 1.5625 = 687.5, which gives
        // 688.
        QCOMPARE(MapZoom::Stepped(440, 2, bounds), 688);
        QCOMPARE(MapZoom::Stepped(3, 1, ZoomBounds{1, 100}), 4); // 3.75 rounds to 4, 1 would give 1.25
        // 2 * 1.25 = 2.5 has to end at 3; falling back to 2 would leave the zoom stuck at small
        // sides.
        QCOMPARE(MapZoom::Stepped(2, 1, ZoomBounds{1, 100}), 3);
        // 8000 would step to 10000 and 60 down to 48; both are held at the nearer bound.
        QCOMPARE(MapZoom::Stepped(8000, 1, bounds), 8040);
        QCOMPARE(MapZoom::Stepped(60, -1, bounds), 50);
    }

    // The map point under the pointer stays under it, within a pixel, over
    // several steps in and out.
    void ctrlWheelZoomsAboutThePointer()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        const QPoint pointer(301, 173); // viewport pixels
        // The panel moves inside the viewport when it is scrolled, so its position is subtracted
        // to turn the fixed pointer into panel pixels.
        const QPointF units = unitsAt(w, pointer - w.Panel5->pos());
        // Six turns with a net gain of one step: 1 + 1 + 1 - 1 + 2 - 3 = 1. The side runs 550,
        // 688, 860, 688, 1075 and 550, so the last check finds it above 440.
        const int angles[] = {120, 120, 120, -120, 240, -360};
        for (int angle : angles) {
            const int before = w.Panel5->width();
            // The same viewport point is another panel point after each zoom, so it is mapped
            // again for every turn.
            turnWheel(w.Panel5, w.Panel5->mapFrom(w.MapScroll->viewport(), pointer), angle, Qt::ControlModifier);
            const int steps = angle / 120;
            QCOMPARE(w.Panel5->width(), MapZoom::Stepped(before, steps, w.MapScroll->bounds()));
            // The model places markers by its own copy of the width, which must follow the panel.
            QCOMPARE(w.MapModel->PanelWidth, w.Panel5->width());
            const QPointF nowUnder = unitsAt(w, pointer - w.Panel5->pos());
            const QPointF offBy = (nowUnder - units) * w.MapModel->Scale();
            // Sides and scroll positions are whole pixels, so the point cannot be held exactly.
            QVERIFY2(std::abs(offBy.x()) <= 1.0 && std::abs(offBy.y()) <= 1.0,
                     qPrintable(QStringLiteral("off by %1, %2 px at W %3").arg(offBy.x()).arg(offBy.y()).arg(w.Panel5->width())));
        }
        QVERIFY(w.Panel5->width() > 440);
        // The markers were laid out at the new side.
        const double scale = w.MapModel->Scale();
        // At side 550 the scale is (550 - 40) / 200 = 2.55, so planet 2 at x = 100 has its left
        // edge at 255 + 20 = 275.
        QCOMPARE(f->marker(2)->left, static_cast<int>(RoundHalfEven(100 * static_cast<long double>(scale))) + 20);
        QCOMPARE(f->marker(2)->top, static_cast<int>(RoundHalfEven(50 * static_cast<long double>(scale))) + 20);
    }

    void wheelScrollsDownAndShiftWheelAcross()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        // The map must be larger than the viewport to have room for scrolling; zooming about the
        // corner leaves both bars at 0.
        w.MapScroll->zoomTo(1760, QPoint(0, 0));
        QScrollBar* down = w.MapScroll->verticalScrollBar();
        QScrollBar* across = w.MapScroll->horizontalScrollBar();
        QCOMPARE(down->value(), 0);
        QCOMPARE(across->value(), 0);
        // A negative angle is a turn towards the user, which scrolls down.
        turnWheel(w.Panel5, QPoint(100, 100), -120, Qt::NoModifier);
        QVERIFY(down->value() > 0);
        QCOMPARE(across->value(), 0);
        turnWheel(w.Panel5, QPoint(100, 100), -120, Qt::ShiftModifier);
        QVERIFY(across->value() > 0);
        QCOMPARE(w.Panel5->width(), 1760); // scrolling never zooms
    }

    void zoomKeysChangeOnlyTheSideAndTypedKeysKeepTheirMeaning()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        const int pane = w.upperPaneHeight();
        const int fitted = w.MapScroll->fittedSide();
        // The keys go to the planet table and not to the map, which shows that the zoom shortcuts
        // work from another control. Ctrl with the equals key zooms in just as Ctrl with plus
        // does.
        QTest::keyClick(w.LPlanetsView, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 550);
        QTest::keyClick(w.LPlanetsView, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 688);
        QTest::keyClick(w.LPlanetsView, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 550);
        // Zooming changes the panel's side alone; the pane and the fitted side it can return to
        // stay as they were.
        QCOMPARE(w.upperPaneHeight(), pane);
        QCOMPARE(w.MapScroll->fittedSide(), fitted);
        const int left = f->marker(2)->left;
        // Typed "+" and "-" still widen and narrow map and pane by one pixel,
        // and lay nothing out.
        QTest::keyClick(w.LPlanetsView, '+');
        QCOMPARE(w.Panel5->width(), 551);
        QCOMPARE(w.MapScroll->fittedSide(), fitted + 1);
        QCOMPARE(w.upperPaneHeight(), pane + 1);
        QTest::keyClick(w.LPlanetsView, '-');
        QCOMPARE(w.Panel5->width(), 550);
        QCOMPARE(w.upperPaneHeight(), pane);
        // The marker would have moved had the typed keys laid the map out again.
        QCOMPARE(f->marker(2)->left, left);
        QTest::keyClick(w.LPlanetsView, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), fitted);
        QVERIFY(w.MapScroll->fitted());
        // Back at side 440 the scale is 2, and planet 2 at x = 100 stands at 100 * 2 + 20 = 220.
        QCOMPARE(f->marker(2)->left, 220);
    }

    void zoomStopsAtItsBounds()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        // Far too large a side is cut to the bound, not refused. The 40 pixels left over from 8040
        // are the margins, 20 on each side.
        w.MapScroll->zoomTo(1000000, QPoint(0, 0));
        QCOMPARE(w.Panel5->width(), 8040); // 40 pixels per unit on a 200-unit map
        QCOMPARE(w.MapModel->Scale(), 40.0);
        // A further step at the bound changes nothing, although the event still arrives.
        turnWheel(w.Panel5, QPoint(10, 10), 120, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 8040);
        w.MapScroll->zoomTo(1, QPoint(0, 0));
        QCOMPARE(w.Panel5->width(), 50);
        QCOMPARE(f->marker(2)->left, 25); // (50 - 40) / 200 * 100 + 20
    }

    // The squaring commands give the fitted side back, and a new report opens
    // fitted and without the old map's ruler.
    void squaringAndOpeningEndTheZoom()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.MapScroll->zoomTo(1000, QPoint(0, 0));
        // The map leaves the zoom and takes the fitted side, whatever that side is after squaring.
        w.N3Click();
        QVERIFY(w.MapScroll->fitted());
        QCOMPARE(w.Panel5->width(), w.MapScroll->fittedSide());
        w.MapScroll->zoomTo(1000, QPoint(0, 0));
        // A press, a move and a release on the bare map leave a ruler behind, which the second
        // opening then has to remove.
        QTest::mousePress(w.Panel5, Qt::LeftButton, {}, QPoint(300, 30));
        QTest::mouseMove(w.Panel5, QPoint(360, 110));
        QTest::mouseRelease(w.Panel5, Qt::LeftButton, {}, QPoint(360, 110));
        QVERIFY(w.Panel5->overlay().ruler);
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        QCOMPARE(w.Panel5->width(), w.MapScroll->fittedSide());
        QVERIFY(!w.Panel5->overlay().ruler); // it measured the old map
        QCOMPARE(w.LabelRuler->text(), QString());
    }

    // At four times the fitted side the drop writes what the drop formula gives with that W.
    void dropAtZoomFourWritesTheFormulasCells()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.MapScroll->zoomTo(4 * 440, QPoint(0, 0));
        const int side = w.Panel5->width();
        QCOMPARE(side, 1760);
        const double scale = (side - 40) / 200.0; // 8.6 pixels per unit
        QCOMPARE(f->marker(2)->left, 880);      // 100 * 8.6 + 20
        // At this side planet 2 can lie outside the viewport, where the mouse could not reach it.
        w.Panel5->ensureMarkerVisible(2);
        const QRect visible = w.Panel5->visibleRegion().boundingRect();
        QVERIFY(visible.contains(f->inside(2)));
        // The target is a short way off and must be visible too. It becomes the marker's upper
        // left corner, as the check on left shows.
        const QPoint corner = f->inside(2) + QPoint(37, -23);
        QVERIFY(visible.contains(corner));
        f->drag(2, corner);
        // The cells hold the marker's centre, so half the width is added to the corner in whole
        // pixels. For example, a corner at 917 with a width of 4 gives (917 - 20 + 2) / 8.6 =
        // 104.53.
        const int d = f->marker(2)->width;
        QCOMPARE(f->marker(2)->left, corner.x());
        const double x = (corner.x() - 20 + d / 2) / scale;
        const double y = (corner.y() - 20 + d / 2) / scale;
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 2), FormatTwoDecimals(x));
        QCOMPARE(w.LPlanets.Cell(pcol::kY, 2), FormatTwoDecimals(y));
        // The readout just beside the marker follows the same W.
        const QPoint beside = corner - QPoint(1, 1);
        f->hover(beside);
        QCOMPARE(w.LabelXY->text(), QStringLiteral("X=%1 Y=%2  Xr=%3 Yr=%4")
                                        .arg(beside.x()).arg(beside.y())
                                        .arg(QString::fromStdString(FormatTwoDecimals((beside.x() - 20) / scale)),
                                             QString::fromStdString(FormatTwoDecimals((beside.y() - 20) / scale))));
    }

    // Six markers in a row, two pixels apart: each label would cover the
    // next markers' labels, so the lowest number wins and every other one
    // that it covers gives way.
    void labelsNeverOverlapAndTheLowerNumberWins()
    {
        MarkerSet markers;
        for (int n = 1; n <= 6; ++n) {
            markers.Create(n);
            // Planet 1 stands at 100 + 8 * 5 = 140 and planet 6 at 100, so winning by number
            // cannot be mistaken for winning by position from the left.
            markers.SetBounds(n, 100 + 8 * (6 - n), 100, 4, 4); // 6 leftmost, 1 rightmost
        }
        markers.Create(7);
        markers.SetBounds(7, 100, 300, 4, 4); // far below: keeps its label
        LabelLayout layout;
        // A fixed text width of 20 and height of 12 keep the result independent of the fonts
        // installed.
        layout.Build(markers, [](std::int32_t) { return 20; }, 12);
        QList<int> shown;
        layout.ForEachIn({0, 0, 1000, 1000}, [&](const LabelLayout::Label& label) { shown << label.number; });
        // 1 at 140: label 146..166. 2 at 132 (138..158) and 3 at 124
        // (130..150) overlap it; 4 at 116 (122..142) is clear and kept; 5 at
        // 108 (114..134) and 6 at 100 (106..126) overlap 4's.
        QCOMPARE(shown, (QList<int>{1, 4, 7}));
        // The same answer for any part of the map that is painted.
        QList<int> part;
        // The area covers x from 100 to 130. The dropped labels of 5 and 6 would reach into it
        // too, but the choice was made in Build() and does not depend on the area asked for.
        layout.ForEachIn({100, 90, 30, 30}, [&](const LabelLayout::Label& label) { part << label.number; });
        QCOMPARE(part, (QList<int>{4}));
    }

    void labelsOfTheWindowNeverOverlapAtAnyZoom()
    {
        TForm1& w = f->show();
        std::vector<PlanetSpec> crowd;
        // 37 and 53 share no factor with 200, so each x and each y from 0 to 199 occurs exactly
        // once and no two planets coincide.
        for (int i = 1; i <= 200; ++i)
            crowd.push_back({std::to_string(i), std::to_string((i * 37) % 200), std::to_string((i * 53) % 200), "4",
                             "Alpha"});
        QVERIFY(f->open({"Alpha"}, crowd));
        w.NLabels->trigger();
        QVERIFY(w.Panel5->overlay().labelsShown);
        QList<int> counts;
        for (int side : {440, 1100, 4000}) {
            w.MapScroll->zoomTo(side, QPoint(0, 0));
            std::vector<LabelLayout::Label> kept;
            // The area reaches 100 pixels beyond each edge, so that labels sticking out of the map
            // are compared as well.
            w.Panel5->overlay().labels(w.Panel5->markers(), *w.MapModel).ForEachIn(
                {-100, -100, side + 200, side + 200}, [&](const LabelLayout::Label& label) { kept.push_back(label); });
            QVERIFY(!kept.empty());
            for (std::size_t i = 0; i < kept.size(); ++i)
                for (std::size_t j = i + 1; j < kept.size(); ++j)
                    QVERIFY(!kept[i].rect.intersects(kept[j].rect));
            counts << static_cast<int>(kept.size());
        }
        // Crowded at the fitted side; zoomed in, room for every label.
        QVERIFY(counts[0] < 200);
        // All 200 labels already fit at side 1100, where a map unit is 5.3 pixels.
        QCOMPARE(counts[1], 200);
        QCOMPARE(counts[2], 200);
    }

    void labelTextIsTheNumberAndAKnownName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("a name") << QStringLiteral("Kelvara") << QStringLiteral("2 Kelvara");
        // Three dashes stand for an unknown name, so the label is the number alone. A name equal
        // to the number is not repeated either.
        QTest::newRow("no name") << QStringLiteral("---") << QStringLiteral("2");
        QTest::newRow("the number again") << QStringLiteral("2") << QStringLiteral("2");
        QTest::newRow("a Cyrillic name") << QStringLiteral("Тарвела") << QStringLiteral("2 Тарвела");
    }

    void labelTextIsTheNumberAndAKnownName()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        // Table cells hold windows-1251 bytes, so the name is converted on the way in and the
        // label on the way back.
        w.LPlanets.SetCell(pcol::kName, 2, *toCp1251(name));
        QCOMPARE(fromCp1251(w.MapModel->LabelText(2)), label);
    }

    // A label is paint only: a press on it is a press on the bare map.
    void labelsNeverTakeTheMouse()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.NLabels->trigger();
        w.Panel5->repaint();
        const LabelLayout& labels = w.Panel5->overlay().labels(w.Panel5->markers(), *w.MapModel);
        QPoint onLabel;
        // The middle of planet 4's label serves as the point to press, well away from the marker
        // itself.
        labels.ForEachIn({0, 0, 440, 440}, [&](const LabelLayout::Label& label) {
            if (label.number == 4)
                onLabel = QPoint(static_cast<int>(label.rect.left + label.rect.width / 2),
                                 static_cast<int>(label.rect.top + label.rect.height / 2));
        });
        // Without this check a label that was not laid out would send the click to the corner of
        // the map, and the test would prove nothing.
        QVERIFY(!onLabel.isNull());
        const int row = w.LPlanets.Row();
        f->hover(onLabel);
        QVERIFY(w.LabelXY->text().startsWith(QStringLiteral("X=%1 ").arg(onLabel.x())));
        QTest::mouseClick(w.Panel5, Qt::LeftButton, {}, onLabel);
        // A press on a marker would have made its planet the current row, so an unchanged row
        // shows that the label let the click through.
        QCOMPARE(w.LPlanets.Row(), row);
        QVERIFY(f->platform.messages.isEmpty());
    }

    void findAPlanet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::newRow("by number") << QStringLiteral("5") << 5;
        // The planets of kSix are numbered 1 to 6 in order, so a planet's number is also its row.
        QTest::newRow("by number with blanks") << QStringLiteral("  6 ") << 6;
        QTest::newRow("by name, another case") << QStringLiteral("kELVARA") << 4;
        QTest::newRow("by a Cyrillic name, another case") << QStringLiteral("тарвела") << 3;
    }

    void findAPlanet()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.LPlanets.SetCell(pcol::kName, 4, "Kelvara");
        w.LPlanets.SetCell(pcol::kName, 3, *toCp1251(QStringLiteral("Тарвела")));
        // At 40 pixels per unit the map is far larger than the window, so the search has to scroll
        // to pass the visibility check below.
        w.MapScroll->zoomTo(8040, QPoint(0, 0)); // everything but the origin out of view
        const quint32 tick = f->platform.tick;
        f->platform.inputAnswers = {typed};
        QTest::keyClick(w.LPlanetsView, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.LPlanets.Row(), row);
        QCOMPARE(f->marker(row)->outlineColor, kLime);
        // The scripted clock must have moved on by at least 5 * 55 = 275 ticks, which happens only
        // if the search waits between pulses.
        QVERIFY(f->platform.tick >= tick + 5 * 55); // it pulsed
        // The race table follows to the owner of the planet that was found.
        QCOMPARE(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row()), w.LPlanets.GetCellStr(pcol::kRace, row));
        QVERIFY(w.Panel5->visibleRegion().boundingRect().contains(f->inside(row)));
        QVERIFY(f->platform.messages.isEmpty());
    }

    void findingNothingSaysSoAndMovesNothing()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.LPlanets.SetRow(2);
        const int scrolled = w.MapScroll->verticalScrollBar()->value();
        // The dashes are the sign for a missing name, so they must not find a planet without one.
        for (const QString& typed : {QStringLiteral("Zorg"), QStringLiteral("17"), QStringLiteral("---")}) {
            f->platform.inputAnswers = {typed};
            w.NFind->trigger();
            // takeLast() also removes the message, which lets the cancelled search at the end
            // check for an empty list.
            QCOMPARE(f->platform.messages.takeLast(), QStringLiteral("Планета «%1» не найдена").arg(typed));
            QCOMPARE(w.LPlanets.Row(), 2);
        }
        QCOMPARE(w.MapScroll->verticalScrollBar()->value(), scrolled);
        f->platform.inputAnswers = {std::nullopt}; // cancelled
        w.NFind->trigger();
        QVERIFY(f->platform.messages.isEmpty());
    }

    // Length in map units at the fitted side and zoomed: the same pixels
    // measure less when zoomed in.
    void rulerMeasuresInMapUnits_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("length");
        QTest::newRow("2 px per unit") << 440 << QStringLiteral("50.00");    // 60, 80 px: 100 px
        QTest::newRow("8.6 px per unit") << 1760 << QStringLiteral("11.63"); // 100 / 8.6
    }

    void rulerMeasuresInMapUnits()
    {
        QFETCH(int, side);
        QFETCH(QString, length);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.MapScroll->zoomTo(side, QPoint(0, 0));
        const QPoint from(300, 30), to(360, 110); // bare map
        // 0 means that no marker lies at this point; on a marker the press would start a drag
        // instead of a ruler.
        QCOMPARE(f->window->Panel5->markers().TopmostAt(from.x(), from.y()), 0);
        QTest::mousePress(w.Panel5, Qt::LeftButton, {}, from);
        // Both rows use the same two pixels, 100 apart, so only the scale can change the length
        // shown.
        QTest::mouseMove(w.Panel5, to);
        QTest::mouseRelease(w.Panel5, Qt::LeftButton, {}, to);
        QVERIFY(w.Panel5->overlay().ruler);
        QCOMPARE(w.LabelRuler->text(), QStringLiteral("Линейка: ") + length);
        QCOMPARE(w.Panel5->draggedMarker(), 0);
        // The next click on the bare map takes it away.
        QTest::mouseClick(w.Panel5, Qt::LeftButton, {}, QPoint(200, 400));
        QVERIFY(!w.Panel5->overlay().ruler);
        QCOMPARE(w.LabelRuler->text(), QString());
    }

    // Ctrl with a left drag belongs to group selection, and a press on a
    // marker still drags the marker.
    void rulerStartsOnlyOnTheBareMapWithoutCtrl()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        QTest::mousePress(w.Panel5, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 30));
        QTest::mouseMove(w.Panel5, QPoint(360, 110));
        QTest::mouseRelease(w.Panel5, Qt::LeftButton, Qt::ControlModifier, QPoint(360, 110));
        QVERIFY(!w.Panel5->overlay().ruler);
        // The marker lands with its corner exactly at the drop point and its planet becomes
        // current, so the press was taken as a drag.
        f->drag(2, QPoint(300, 300));
        QVERIFY(!w.Panel5->overlay().ruler);
        QCOMPARE(f->marker(2)->left, 300);
        QCOMPARE(w.LPlanets.Row(), 2);
    }

    void rangeCircleCountsThePlanetsAroundTheCurrentOne()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.LPlanets.SetRow(2); // (100, 50): 1 at 98.5, 3 at 70.7, 6 at 85.4, 4 at 111.8
        f->platform.inputAnswers = {QStringLiteral("100")};
        w.NRadius->trigger();
        // Planets 1, 3 and 6 are within 100 units; 4 at 111.8 and 5 at 152.6 are not, and the
        // planet in the centre is not counted.
        QCOMPARE(w.LabelRuler->text(), QStringLiteral("Радиус 100.00 вокруг #2: планет 3"));
        const QRect circle = w.Panel5->overlay().circleRect(w.Panel5->markers(), *w.MapModel);
        QCOMPARE(circle.center(), QRect(w.Panel5->markerRect(*f->marker(2))).center());
        // A radius of 100 units is 200 pixels at side 440, so the circle is about 400 pixels
        // across; the check allows two pixels either way.
        QVERIFY(std::abs(circle.width() - (2 * 200 + 4)) <= 2); // 100 units at 2 px per unit
        w.LPlanets.SetRow(4); // (150, 150): nobody within 100
        // The radius stays at 100 while the centre moves to the new row. The nearest planets to
        // (150, 150) are 2 and 3, both 111.8 away.
        w.Panel5->followCircle();
        QCOMPARE(w.LabelRuler->text(), QStringLiteral("Радиус 100.00 вокруг #4: планет 0"));
        f->platform.inputAnswers = {QStringLiteral("x")};
        w.NRadius->trigger();
        QCOMPARE(f->platform.messages.takeLast(), QStringLiteral("Это не радиус: \"x\""));
        // A radius of 0 is accepted and takes the circle and its text away, whereas a text that is
        // no number gives a message.
        f->platform.inputAnswers = {QStringLiteral("0")};
        w.NRadius->trigger();
        QCOMPARE(w.LabelRuler->text(), QString());
        QVERIFY(w.Panel5->overlay().circleRect(w.Panel5->markers(), *w.MapModel).isEmpty());
    }

    // The picture of a freshly opened map, zoomed, is the command-line
    // render at the same width, pixel for pixel.
    void pictureEqualsTheRenderAtTheSameSide()
    {
#ifndef QUENDRIL_CLI
        QSKIP("built without the command-line tool");
#else
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        // The side set here and the width passed to the tool below must be the same number.
        w.MapScroll->zoomTo(1100, QPoint(50, 50));
        const QString saved = f->file(QStringLiteral("map.png"));
        f->platform.fileAnswers = {f->file(QStringLiteral("map"))}; // the suffix is added
        w.NExport->trigger();
        QVERIFY2(f->platform.messages.isEmpty(), qPrintable(f->platform.messages.join(QLatin1Char('\n'))));
        const QString rendered = f->file(QStringLiteral("render.png"));
        QProcess cli;
        cli.start(QStringLiteral(QUENDRIL_CLI), {QStringLiteral("render"), w.ReportFileName, rendered,
                                                 QStringLiteral("--width"), QStringLiteral("1100")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QImage mine(saved), theirs(rendered);
        QCOMPARE(mine.size(), QSize(1100, 1100));
        // Both pictures are brought to one pixel format first, so that a different storage format
        // does not count as a difference.
        QCOMPARE(mine.convertToFormat(QImage::Format_RGB32), theirs.convertToFormat(QImage::Format_RGB32));
#endif
    }

    void pictureRefusedAboveTheLimitAndAFailedWriteLeavesNothing()
    {
        TForm1& w = f->show();
        const QString path = f->file(QStringLiteral("wide.rep"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The 200-unit map of the other tests stops at 8040 pixels, below the picture limit, so a
        // larger map is needed to reach 25000.
        out.write(QByteArray::fromStdString(testing_map::ReportText(1000, 2, {"Alpha"},
                                                                    {{"1", "10", "10", "8", "Alpha"},
                                                                     {"2", "900", "900", "8", "Alpha"}})));
        out.close();
        QVERIFY(w.OpenReportFile(path));
        w.MapScroll->zoomTo(25000, QPoint(0, 0));
        QCOMPARE(w.Panel5->width(), 25000);
        w.NExport->trigger();
        QCOMPARE(f->platform.messages.takeLast(),
                 QStringLiteral("Карта шириной 25000 пикселей больше предела картинки в 20000 пикселей: уменьшите масштаб"));
        QVERIFY(f->platform.fileDialogs.empty()); // refused before asking where

        // Returning to the fitted side brings the map below the limit, so that the next export
        // gets as far as writing.
        w.MapScroll->fit();
        // The folder missing does not exist, so the file cannot be created there.
        const QString nowhere = f->file(QStringLiteral("missing/map.png"));
        f->platform.fileAnswers = {nowhere};
        w.NExport->trigger();
        const QString message = f->platform.messages.takeLast();
        QVERIFY2(message.startsWith(QStringLiteral("Не удалось сохранить картинку ") + nowhere + QStringLiteral(": ")),
                 qPrintable(message));
        // Something must follow the colon: the message has to give a reason and not just the path.
        QVERIFY(message.size() > (QStringLiteral("Не удалось сохранить картинку ") + nowhere + QStringLiteral(": ")).size());
        QVERIFY(!QFileInfo::exists(nowhere));
        const QStringList left = QDir(f->dir.path()).entryList(QDir::Files);
        // Only the report and the settings file written on opening it remain, so no partial
        // picture was left behind.
        QCOMPARE(left, QStringList{QStringLiteral("Quendril.ini")} + QStringList{QStringLiteral("wide.rep")});
    }

    // The painter copies small markers from pictures drawn once: the pixels
    // are those of drawing each ellipse where it stands.
    void copiedMarkersLookDrawn()
    {
        QImage copied(400, 400, QImage::Format_RGB32), drawn(400, 400, QImage::Format_RGB32);
        copied.fill(Qt::black);
        drawn.fill(Qt::black);
        QPainter copyPainter(&copied), drawPainter(&drawn);
        MarkerPainter markers(copyPainter);
        drawPainter.setPen(Qt::NoPen);
        // Each diameter from 1 to 40 is drawn at its own place, and the positions keep even the
        // largest marker inside the 400-pixel image.
        for (int d = 1; d <= 40; ++d) {
            Marker m;
            m.left = 7 * d + (d % 3);
            m.top = 9 * d % 350 + 3;
            m.width = m.height = d;
            m.fill = d % 2 ? kYellow : MakeColor(10 * d, 200, 255 - 5 * d);
            m.outlineColor = d % 4 == 0 ? kLime : m.fill;
            // Every fourth diameter gets a lime ring of 2 pixels and every eighth a ring as wide
            // as the marker, which leaves no room for the fill.
            m.outlineWidth = d % 4 == 0 ? (d % 8 == 0 ? d : 2) : 1;
            for (int pass = 0; pass < 2; ++pass) // the second copy comes from the stored picture
                markers.draw(m);
            const QRect outer(m.left, m.top, d, d);
            drawPainter.setBrush(QColor(RedOf(m.outlineColor), GreenOf(m.outlineColor), BlueOf(m.outlineColor)));
            drawPainter.drawEllipse(outer);
            const int ring = m.outlineWidth;
            // The fill is drawn only where the ring leaves something inside: at d = 12 and a ring
            // of 2 an inner ellipse of 8 remains, while at d = 4 the marker is all outline.
            if (m.outlineColor != m.fill && 2 * ring < d) {
                drawPainter.setBrush(QColor(RedOf(m.fill), GreenOf(m.fill), BlueOf(m.fill)));
                drawPainter.drawEllipse(outer.adjusted(ring, ring, -ring, -ring));
            }
        }
        // Both painters must be finished before their images are compared.
        copyPainter.end();
        drawPainter.end();
        QCOMPARE(copied, drawn);
    }

private:
    // Holds the window together with its platform and temporary folder, so replacing it gives the
    // next test a clean start.
    std::unique_ptr<WindowFixture> f;
};

QTEST_MAIN(TestMapNavigation)
#include "tst_mapnavigation.moc"
