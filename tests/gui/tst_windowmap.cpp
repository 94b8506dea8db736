/*
 * Drives the main window as a user would and checks the planet markers: where they stand, how they
 * are outlined, and what the tables, hints and messages say afterwards. A typical test opens a
 * small report built from planet rows, acts through a click, key, menu action or row change, then
 * reads marker fields and table cells. The fixture's scripted platform records messages and calls
 * back when events are processed, so a test can look or interfere in the middle of a pulse.
 * Positions follow one formula: corner = coordinate x scale + 20, with scale = (panel width - 40)
 * / map size.
 */
#include "colortext.h"
#include "inisettings.h"
#include "mapmodel.h"
#include "reportformat.h"
#include "stringgridmodel.h"
#include "stringgridview.h"
#include "textutils.h"
#include "windowfixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QtTest>

using namespace quendril;
using quendril::testing_map::PlanetSpec;

namespace {

// Six planets on a 200-unit map: with a 440-pixel panel, 2 pixels per unit.
const std::vector<PlanetSpec> kSix = {{"1", "10", "10", "8", "Alpha"},  {"2", "100", "50", "8", "Beta"},
                                      {"3", "50", "100", "4", "Alpha"}, {"4", "150", "150", "6", "Beta"},
                                      {"5", "20", "180", "2", "Alpha"}, {"6", "180", "20", "8", "Beta"}};

} // namespace

class TestWindowMap : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test and each data row, so no marker, setting or
    // recorded message carries over.
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // At scale 2, planet 2 at X=100, Y=50 has its corner at 100 x 2 + 20 = 220 and 50 x 2 + 20 =
    // 120. Diameters are relative to the largest Size: 8 gets 10 pixels, and Size 2 gets the
    // minimum of 3.
    void openingCreatesAndPlacesOneMarkerPerPlanet()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        QCOMPARE(w.Panel5->markers().Count(), 6);
        QCOMPARE(f->marker(2)->left, 220);
        QCOMPARE(f->marker(2)->top, 120);
        QCOMPARE(f->marker(2)->width, 10);
        QCOMPARE(f->marker(5)->width, 3);
        QCOMPARE(QString::fromStdString(f->hint(3)), QStringLiteral("#3  X=50  Y=100  Size=4  Race=Alpha"));
        QCOMPARE(f->marker(1)->outlineColor, kSilver); // nothing outlined after an opening
        w.close();
        QCOMPARE(w.Panel5->markers().Count(), 0);
    }

    // A failed opening clears the map too: noplanets.rep makes OpenReportFile return false, yet
    // the three markers of smaller.rep are gone afterwards.
    void nextOpeningDestroysTheOldMarkers()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        QVERIFY(w.OpenReportFile(WindowFixture::fixture("smaller.rep")));
        QCOMPARE(w.Panel5->markers().Count(), 3);
        QCOMPARE(w.Panel5->markers().HighestNumber(), 3);
        QVERIFY(!w.OpenReportFile(WindowFixture::fixture("noplanets.rep")));
        QCOMPARE(w.Panel5->markers().Count(), 0);
    }

    void startUpSelectsTheFirstPlanetWithItsPulse()
    {
        // The setting has to be on disk before the window is constructed, because the constructor
        // itself opens the remembered report.
        WriteIniString(f->appDir() + QStringLiteral("Quendril.ini"), QStringLiteral("COMMON"),
                       QStringLiteral("FileNameRep"), WindowFixture::fixture("good.rep"));
        f->window = std::make_unique<TForm1>(f->appDir());
        TForm1& w = *f->window;
        QCOMPARE(w.LPlanets.Row(), 1);
        QCOMPARE(f->marker(1)->outlineColor, kLime);
        QCOMPARE(f->marker(1)->outlineWidth, f->marker(1)->width);
        // The pulse has five steps, so the clock must have moved by at least 5 x 55 = 275 ticks.
        QVERIFY(f->platform.tick >= 5 * 55);
        QCOMPARE(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row()), std::string("Drakkar"));
        QVERIFY(!w.SelectingFromMap());
        QVERIFY(f->platform.messages.isEmpty());
    }

    // SetRow runs the whole pulse before it returns and processes events on the way, so the
    // callback sees each width. Planet 4 has Size 6 and rests at 8 pixels; the pulse takes it
    // through 10, 8, 6, 4 and 2 times that.
    void selectingARowOutlinesItsMarkerAndPulses()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        QList<int> widths;
        f->platform.onProcessEvents = [&] {
            // Repeated calls at one width are stored once, so the list holds steps and not calls.
            if (widths.isEmpty() || widths.last() != f->marker(4)->width)
                widths << f->marker(4)->width;
        };
        w.LPlanets.SetRow(4);
        QCOMPARE(widths, (QList<int>{80, 64, 48, 32, 16}));
        QCOMPARE(f->marker(4)->outlineColor, kLime);
        QCOMPARE(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row()), std::string("Beta"));
        // The planet left behind loses its outline by getting its own fill as the outline colour,
        // at width 1.
        w.LPlanets.SetRow(3);
        QCOMPARE(f->marker(4)->outlineColor, f->marker(4)->fill);
        QCOMPARE(f->marker(4)->outlineWidth, 1);
        QCOMPARE(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row()), std::string("Alpha"));
    }

    void mapCommandsLayOutTheMarkersAgain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("laysOut");
        QTest::newRow("N6") << QStringLiteral("N6") << true;
        QTest::newRow("*") << QStringLiteral("*") << true;
        QTest::newRow("N3") << QStringLiteral("N3") << true;
        QTest::newRow("N4") << QStringLiteral("N4") << true;
        QTest::newRow("+") << QStringLiteral("+") << false;
        QTest::newRow("-") << QStringLiteral("-") << false;
    }

    void mapCommandsLayOutTheMarkersAgain()
    {
        QFETCH(QString, command);
        QFETCH(bool, laysOut);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.setUpperPaneHeight(300);
        // A layout at this width would move marker 2 from 220, 120 to 120, 70. The check that
        // follows shows that the resize alone leaves it in place.
        w.setMapWidth(240); // one pixel per unit, not yet laid out
        QCOMPARE(f->marker(2)->left, 220);
        // Names starting with N are actions found by object name; the others are keys typed into
        // the planets table.
        if (command.startsWith(QLatin1Char('N')))
            w.findChild<QAction*>(command)->trigger();
        else
            QTest::keyClick(w.LPlanetsView, command.at(0).toLatin1());
        // The width is read after the command, so the expected place is right even if the command
        // itself changes the width.
        const double scale = (w.Panel5->width() - 40) / 200.0;
        const int expected = laysOut ? static_cast<int>(std::lround(100 * scale)) + 20 : 220;
        QCOMPARE(f->marker(2)->left, expected);
        QCOMPARE(f->marker(2)->top, laysOut ? static_cast<int>(std::lround(50 * scale)) + 20 : 120);
    }

    // Pixel 10 is (10 - 20) / 2 = -5 units, shown as 195 after wrapping on the 200-unit map. Over
    // marker 2 the label keeps the last bare-map position.
    void pointerOverTheBareMapShowsInLabelXY()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        f->hover(QPoint(10, 30));
        QCOMPARE(w.LabelXY->text(), QStringLiteral("X=10 Y=30  Xr=195.00 Yr=5.00"));
        f->hover(f->inside(2));
        QCOMPARE(w.LabelXY->text(), QStringLiteral("X=10 Y=30  Xr=195.00 Yr=5.00"));
    }

    // Largest Size 8 on a 440-pixel panel over a 200-unit map.
    void placesAndSizesFromTheTable_data()
    {
        // Halves round to even before the margin is added: 100.25 x 2 = 200.5 gives 200, so 220;
        // 100.75 x 2 = 201.5 gives 202, so 222. X -10 wraps to 190, hence 400, while 250 is not
        // wrapped and lands at 520, beyond the 440-pixel panel.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("diameter");
        QTest::newRow("X 100.25, Size 8") << 1 << 220 << 10;
        QTest::newRow("X 100.75 rounds to even, Size 6") << 2 << 222 << 8;
        QTest::newRow("X -10 wraps, Size 4") << 3 << 400 << 5;
        QTest::newRow("X 250 stays outside, Size 2 raised to 3") << 4 << 520 << 3;
    }

    void placesAndSizesFromTheTable()
    {
        QFETCH(int, number);
        QFETCH(int, left);
        QFETCH(int, diameter);
        f->show();
        // All four planets are opened for each data row, since a diameter depends on the largest
        // Size in the report. Opened alone, planet 4 would itself be the largest.
        QVERIFY(f->open({"Alpha"}, {{"1", "100.25", "10", "8", "Alpha"}, {"2", "100.75", "10", "6", "Alpha"},
                                    {"3", "-10", "10", "4", "Alpha"}, {"4", "250", "10", "2", "Alpha"}}));
        QCOMPARE(f->marker(number)->left, left);
        QCOMPARE(f->marker(number)->top, 40);
        QCOMPARE(f->marker(number)->width, diameter);
        QCOMPARE(f->marker(number)->height, diameter);
    }

    // A layout puts the marker's corner at the scaled coordinate, but a drop reads its centre.
    // Dropped on its own corner 220, the 10-pixel marker is centred at 225, so X becomes (225 -
    // 20) / 2 = 102.50 instead of 100.
    void dropWritesTheCentreAndRenewsTheHint()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        f->drag(2, QPoint(220, 120)); // back to where the refresh put it
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 2), std::string("102.50"));
        QCOMPARE(w.LPlanets.Cell(pcol::kY, 2), std::string("52.50"));
        QCOMPARE(QString::fromStdString(f->hint(2)), QStringLiteral("#2  X=102.50  Y=52.50  Size=8  Race=Beta"));
        QCOMPARE(f->marker(2)->fill, kYellow);
    }

    void readoutInLabelXY_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("origin") << QPoint(20, 20) << QStringLiteral("X=20 Y=20  Xr=0.00 Yr=0.00");
        QTest::newRow("left of the origin wraps") << QPoint(10, 30) << QStringLiteral("X=10 Y=30  Xr=195.00 Yr=5.00");
        QTest::newRow("past the right edge wraps") << QPoint(430, 20) << QStringLiteral("X=430 Y=20  Xr=5.00 Yr=0.00");
    }

    void readoutInLabelXY()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QString, shown);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        // The expected texts hold only for this width: at 2 pixels per unit, 430 gives (430 - 20)
        // / 2 = 205, which wraps to 5.00.
        QCOMPARE(w.Panel5->width(), 440);
        f->hover(pointer);
        QCOMPARE(w.LabelXY->text(), shown);
    }

    // Clicks in the planets table, after row 2 was selected and the races
    // table was moved off Beta, the race of planet 2.
    void clicksInThePlanetsTable_data()
    {
        // Another column of the same row renews the outline but neither pulses nor moves the races
        // table, so Alpha stays there although planet 2 belongs to Beta. A click on the current
        // cell changes none of these.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("outlinedAgain");
        QTest::addColumn<bool>("pulses");
        QTest::addColumn<QString>("raceAfter");
        QTest::newRow("another row") << 3 << 2 << false << true << QStringLiteral("Alpha");
        QTest::newRow("another column of the current row") << 2 << 3 << true << false << QStringLiteral("Alpha");
        QTest::newRow("the current cell") << 2 << 2 << false << false << QStringLiteral("Alpha");
    }

    void clicksInThePlanetsTable()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, outlinedAgain);
        QFETCH(bool, pulses);
        QFETCH(QString, raceAfter);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.LPlanets.MoveCurrent(2, 2);
        QCOMPARE(f->marker(2)->outlineColor, kLime);
        // Taken off by hand, so that only a new selection puts it back.
        w.Panel5->markers().SetOutline(2, kSilver, 1);
        w.LRaces.SetRow(w.LRaces.FindRow(kMatchEqual, rcol::kName, "Alpha"));
        // Read after MoveCurrent, whose own pulse has already moved the clock, so a later value
        // means that the click pulsed.
        const quint32 tick = f->platform.tick;

        StringGridView* view = w.LPlanetsView;
        const QModelIndex cell = view->model()->index(StringGridModel::modelRow(row), col);
        // A cell scrolled out of view has no place inside the viewport, and the click would miss
        // it.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());

        QCOMPARE(w.LPlanets.Row(), row);
        QCOMPARE(w.LPlanets.Col(), col);
        QCOMPARE(f->marker(2)->outlineColor, outlinedAgain ? kLime : kSilver);
        QCOMPARE(f->platform.tick > tick, pulses);
        QCOMPARE(QString::fromStdString(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row())), raceAfter);
        if (row != 2)
            QCOMPARE(f->marker(row)->outlineColor, kLime);
    }

    void rightPressOnAMarkerShowsItsHintAndNoMenu()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        f->platform.processEventsCalls = 0;
        const QPoint onMarker = f->inside(4);
        QTest::mousePress(w.Panel5, Qt::RightButton, {}, onMarker);
        // Sent by hand, since platforms differ in whether the menu event follows the press or the
        // release.
        QContextMenuEvent onMarkerMenu(QContextMenuEvent::Mouse, onMarker, w.Panel5->mapToGlobal(onMarker));
        QApplication::sendEvent(w.Panel5, &onMarkerMenu);
        QTest::mouseRelease(w.Panel5, Qt::RightButton, {}, onMarker);
        QCOMPARE(f->platform.messages, QStringList{QStringLiteral("#4  X=150  Y=150  Size=6  Race=Beta")});
        QCOMPARE(w.LPlanets.Row(), 4);
        QCOMPARE(f->platform.processEventsCalls, 0); // selected from the map: no pulse
        QVERIFY(!w.PopupMenu1->isVisible());

        const QPoint bare(5, 5);
        QContextMenuEvent bareMenu(QContextMenuEvent::Mouse, bare, w.Panel5->mapToGlobal(bare));
        QApplication::sendEvent(w.Panel5, &bareMenu);
        // The menu may need a turn of the event loop to appear, so the check waits. Hiding it ends
        // the popup before the fixture is torn down.
        QTRY_VERIFY(w.PopupMenu1->isVisible());
        w.PopupMenu1->hide();
    }

    void colourTextNamingNoColourReachesTheTopLevelBox_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("N6") << QStringLiteral("N6");
        QTest::newRow("*") << QStringLiteral("*");
    }

    // Colours are applied in planet order: planet 1 (Alpha) turns red, planet 2 (Beta) fails on
    // xyz, and planet 3 stays silver although its race is Alpha too.
    void colourTextNamingNoColourReachesTheTopLevelBox()
    {
        QFETCH(QString, command);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        w.LRaces.SetCell(rcol::kColor, w.LRaces.FindRow(kMatchEqual, rcol::kName, "Alpha"), "clRed");
        w.LRaces.SetCell(rcol::kColor, w.LRaces.FindRow(kMatchEqual, rcol::kName, "Beta"), "xyz");
        if (command == QLatin1String("N6"))
            w.N6->trigger();
        else
            QTest::keyClick(w.LPlanetsView, '*');
        QCOMPARE(f->platform.messages, QStringList{QStringLiteral("'xyz' is not a valid integer value")});
        QCOMPARE(f->marker(1)->fill, MakeColor(255, 0, 0)); // rows before the failing one are done
        QCOMPARE(f->marker(3)->fill, kSilver);
    }

    void openingInTheMiddleOfAPulseDoesNotCrash_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("markersAfter");
        QTest::newRow("fewer planets") << WindowFixture::fixture("smaller.rep") << 3;
        QTest::newRow("no planets") << WindowFixture::fixture("noplanets.rep") << 0;
    }

    // The pulse runs on planet 5, which neither report contains, so the marker being pulsed is
    // destroyed while the pulse is still under way.
    void openingInTheMiddleOfAPulseDoesNotCrash()
    {
        QFETCH(QString, report);
        QFETCH(int, markersAfter);
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kSix));
        int calls = 0;
        f->platform.onProcessEvents = [&] {
            // Exactly the third call opens the report; later calls, including those made during
            // that opening, must not start another. The result is ignored because noplanets.rep
            // gives false.
            if (++calls == 3)
                w.OpenReportFile(report);
        };
        w.LPlanets.SetRow(5);
        QCOMPARE(w.Panel5->markers().Count(), markersAfter);
        // The bound catches a pulse that keeps going after its marker is gone; the repaint then
        // draws the map from the new markers.
        QVERIFY(calls < 20);
        w.Panel5->repaint();
        QVERIFY(!w.SelectingFromMap());
    }

private:
    std::unique_ptr<WindowFixture> f;
};

// The class is defined in a source file, so its moc output has to be included below, after the
// definition.
QTEST_MAIN(TestWindowMap)
#include "tst_windowmap.moc"
