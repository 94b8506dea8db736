// Zoom and scroll on the map with real wheel, key and mouse events.
#include "mapmodel.h"
#include "mapview.h"
#include "mapzoom.h"
#include "reportformat.h"
#include "stringgridview.h"
#include "numbers.h"
#include "windowfixture.h"

#include <QLabel>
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
    QWheelEvent wheel(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Map units under a panel pixel, by the readout's formula without the wrap.
QPointF unitsAt(const TForm1& w, const QPointF& panelPixel)
{
    const double scale = w.MapModel->Scale();
    return (panelPixel - QPointF(20, 20)) / scale;
}

} // namespace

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
        QTest::newRow("40 px per unit is the nearer bound") << 440 << 200 << 50 << 8040;
        QTest::newRow("64 times the fitted side is nearer") << 800 << 6424 << 50 << 51200;
        QTest::newRow("a fitted side below 50 is its own lower bound") << 30 << 200 << 30 << 1920;
        QTest::newRow("no map size: no zoom beyond the fitted side") << 440 << 0 << 50 << 440;
        QTest::newRow("a tiny map never zooms below its fitted side") << 900 << 1 << 50 << 900;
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
        QCOMPARE(MapZoom::Stepped(440, 1, bounds), 550);
        QCOMPARE(MapZoom::Stepped(550, -1, bounds), 440);
        QCOMPARE(MapZoom::Stepped(440, 2, bounds), 688);
        QCOMPARE(MapZoom::Stepped(3, 1, ZoomBounds{1, 100}), 4); // 3.75 rounds to 4, 1 would give 1.25
        QCOMPARE(MapZoom::Stepped(2, 1, ZoomBounds{1, 100}), 3);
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
        const QPointF units = unitsAt(w, pointer - w.Panel5->pos());
        const int angles[] = {120, 120, 120, -120, 240, -360};
        for (int angle : angles) {
            const int before = w.Panel5->width();
            turnWheel(w.Panel5, w.Panel5->mapFrom(w.MapScroll->viewport(), pointer), angle, Qt::ControlModifier);
            const int steps = angle / 120;
            QCOMPARE(w.Panel5->width(), MapZoom::Stepped(before, steps, w.MapScroll->bounds()));
            QCOMPARE(w.MapModel->PanelWidth, w.Panel5->width());
            const QPointF nowUnder = unitsAt(w, pointer - w.Panel5->pos());
            const QPointF offBy = (nowUnder - units) * w.MapModel->Scale();
            QVERIFY2(std::abs(offBy.x()) <= 1.0 && std::abs(offBy.y()) <= 1.0,
                     qPrintable(QStringLiteral("off by %1, %2 px at W %3").arg(offBy.x()).arg(offBy.y()).arg(w.Panel5->width())));
        }
        QVERIFY(w.Panel5->width() > 440);
        // The markers were laid out at the new side.
        const double scale = w.MapModel->Scale();
        QCOMPARE(f->marker(2)->left, static_cast<int>(RoundHalfEven(100 * static_cast<long double>(scale))) + 20);
        QCOMPARE(f->marker(2)->top, static_cast<int>(RoundHalfEven(50 * static_cast<long double>(scale))) + 20);
    }

    void wheelScrollsDownAndShiftWheelAcross()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.MapScroll->zoomTo(1760, QPoint(0, 0));
        QScrollBar* down = w.MapScroll->verticalScrollBar();
        QScrollBar* across = w.MapScroll->horizontalScrollBar();
        QCOMPARE(down->value(), 0);
        QCOMPARE(across->value(), 0);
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
        QTest::keyClick(w.LPlanetsView, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 550);
        QTest::keyClick(w.LPlanetsView, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 688);
        QTest::keyClick(w.LPlanetsView, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 550);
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
        QCOMPARE(f->marker(2)->left, left);
        QTest::keyClick(w.LPlanetsView, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), fitted);
        QVERIFY(w.MapScroll->fitted());
        QCOMPARE(f->marker(2)->left, 220);
    }

    void zoomStopsAtItsBounds()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.MapScroll->zoomTo(1000000, QPoint(0, 0));
        QCOMPARE(w.Panel5->width(), 8040); // 40 pixels per unit on a 200-unit map
        QCOMPARE(w.MapModel->Scale(), 40.0);
        turnWheel(w.Panel5, QPoint(10, 10), 120, Qt::ControlModifier);
        QCOMPARE(w.Panel5->width(), 8040);
        w.MapScroll->zoomTo(1, QPoint(0, 0));
        QCOMPARE(w.Panel5->width(), 50);
        QCOMPARE(f->marker(2)->left, 25); // (50 - 40) / 200 * 100 + 20
    }

    // The squaring commands give the fitted side back, and a new report opens fitted.
    void squaringAndOpeningEndTheZoom()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.MapScroll->zoomTo(1000, QPoint(0, 0));
        w.N3Click();
        QVERIFY(w.MapScroll->fitted());
        QCOMPARE(w.Panel5->width(), w.MapScroll->fittedSide());
        w.MapScroll->zoomTo(1000, QPoint(0, 0));
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        QCOMPARE(w.Panel5->width(), w.MapScroll->fittedSide());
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
        w.Panel5->ensureMarkerVisible(2);
        const QRect visible = w.Panel5->visibleRegion().boundingRect();
        QVERIFY(visible.contains(f->inside(2)));
        const QPoint corner = f->inside(2) + QPoint(37, -23);
        QVERIFY(visible.contains(corner));
        f->drag(2, corner);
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

private:
    std::unique_ptr<WindowFixture> f;
};

QTEST_MAIN(TestMapNavigation)
#include "tst_mapnavigation.moc"
