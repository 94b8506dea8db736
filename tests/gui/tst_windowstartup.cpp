// The window's start: on screen before the remembered report is read, one
// layout of the map where two would give the same, and a long opening that
// shows its progress and holds the user's input until it is done.
#include "inisettings.h"
#include "mainwindow.h"
#include "mapmodel.h"
#include "mappanel.h"
#include "openprogress.h"
#include "scriptedplatform.h"
#include "stringgridview.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// QUENDRIL_FIXTURES must be a string literal, because it is joined with the folder name at compile
// time.
QString fixture(const char* name)
{
    return QStringLiteral(QUENDRIL_FIXTURES "/window/") + QLatin1String(name);
}

// A report of count planets, all of the owner's race, on a map of 1000.
QByteArray bigReport(int count)
{
    QByteArray text = "Drakkar Report for Vexmor Orion Turn 7 Mon Apr 09 12:00:00 2001\r\n"
                      "Vexmor version 2.1\r\n";
    text += "Size: 1000 Planets: " + QByteArray::number(count) + " Players: 2\r\n\r\n";
    text += "Status of Players\r\n\r\nRaces D W S C P I # R V\r\n"
            "Drakkar 1.00 1.00 1.00 1.00 1500.00 900.00 3 War Peace\r\n"
            "Zorg 1.00 1.00 1.00 1.00 1000.00 800.00 2 Peace Peace\r\n\r\n"
            "Your Planets\r\n# X Y N S P I R P $ M C L\r\n";
    // The remainders keep X and Y inside the 1000-unit map. As 997 and 991 are different primes, a
    // position repeats only after 997 x 991 = 988027 planets, so 40000 planets all stand apart.
    // Planet 1000, for example, gets X 3 and Y 9.
    for (int n = 1; n <= count; ++n)
        text += QByteArray::number(n) + ' ' + QByteArray::number(n % 997) + ' ' + QByteArray::number(n % 991) +
                " P" + QByteArray::number(n) + ' ' + QByteArray::number(n % 50) +
                ".00 1.00 1.00 1.00 Drive 0.00 0.00 0.00 1\r\n";
    text += "\r\nEnd of report\r\n";
    return text;
}

using MarkerState = std::tuple<int, int, int, int, quint32, int, int, std::string>;

// Copies the values out instead of keeping Marker pointers, so a snapshot stays valid after the
// map is laid out again. Numbers without a marker are skipped, and ascending order makes two
// snapshots comparable with ==.
std::vector<MarkerState> markerStates(const MapPanel& panel)
{
    std::vector<MarkerState> states;
    const quendril::MarkerSet& markers = panel.markers();
    for (int n = 1; n <= markers.HighestNumber(); ++n)
        if (const quendril::Marker* m = markers.Find(n))
            states.emplace_back(m->left, m->top, m->width, m->height, m->fill, m->outlineColor, m->outlineWidth,
                                m->hint);
    return states;
}

} // namespace

// Each test builds its own TForm1 on a temporary folder that holds its settings. What happens
// during an opening is observed through the platform's onProcessEvents callback, which runs while
// OpenReportFile or the start is still at work.
class TestWindowStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpLaysOutOnceWithTheSameResult();
    void windowIsShownBeforeTheReportIsRead();
    void longOpeningShowsItsStagesAndHoldsInput();
    void shortOpeningShowsNoProgress();
    void closingDuringAnOpeningWaitsForItsEnd();

private:
    // Has to run before the start of the window that is to read the setting.
    void remember(const QString& path)
    {
        WriteIniString(appDir_ + QStringLiteral("Quendril.ini"), QStringLiteral("COMMON"),
                       QStringLiteral("FileNameRep"), path);
    }
    QString writeBigReport(int count)
    {
        const QString path = dir_->filePath(QStringLiteral("big.rep"));
        QFile file(path);
        // qFatal ends the run, since QVERIFY returns without a value and cannot be used in a
        // function that returns a path. The file is closed when it goes out of scope, before the
        // caller opens it.
        if (!file.open(QIODevice::WriteOnly) || file.write(bigReport(count)) < 0)
            qFatal("cannot write the big report");
        return path;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPlatform> platform_;
    QString appDir_;
};

void TestWindowStartup::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The slash is part of the value because file names are appended to it directly.
    appDir_ = dir_->path() + QLatin1Char('/');
    platform_ = std::make_unique<ScriptedPlatform>();
}

void TestWindowStartup::cleanup()
{
    // Windows are locals of the tests and are gone by now; the platform goes next and the folder
    // last.
    platform_.reset();
    dir_.reset();
}

// The start-up's second refresh finds the layout current; laying every
// marker out again, as the unchanged start did, changes nothing.
void TestWindowStartup::startUpLaysOutOnceWithTheSameResult()
{
    remember(fixture("good.rep"));
    TForm1 window(appDir_);
    QCOMPARE(window.LPlanets.Planets(), 6);
    QVERIFY(window.MapModel->LayoutCurrent());
    const std::vector<MarkerState> once = markerStates(*window.Panel5);
    const int racesRow = window.LRaces.Row();
    const int planetsRow = window.LPlanets.Row();
    // Without this, two empty snapshots would also compare equal below.
    QCOMPARE(once.size(), std::size_t(6));

    window.RefreshMap();
    QCOMPARE(markerStates(*window.Panel5), once);
    QCOMPARE(window.LRaces.Row(), racesRow);
    QCOMPARE(window.LPlanets.Row(), planetsRow);
    // The map was laid out on the panel's start-up width.
    QCOMPARE(window.MapModel->PanelWidth, window.Panel5->width());
}

void TestWindowStartup::windowIsShownBeforeTheReportIsRead()
{
    remember(fixture("good.rep"));
    // With false as the third argument the constructor leaves the start to showThenStart, so
    // Planets() still gives -1 here.
    TForm1 window(appDir_, nullptr, false);
    QCOMPARE(window.LPlanets.Planets(), -1);
    bool shownWhileReading = false;
    platform_->onProcessEvents = [&] { shownWhileReading = shownWhileReading || window.isVisible(); };
    window.showThenStart();
    QVERIFY(shownWhileReading);
    QCOMPARE(window.LPlanets.Planets(), 6);
    QCOMPARE(window.LRaces.ColCount(), 12);
}

void TestWindowStartup::longOpeningShowsItsStagesAndHoldsInput()
{
    const QString path = writeBigReport(40000);
    TForm1 window(appDir_);
    // A maximized window would not take the size set next.
    window.setWindowState(Qt::WindowNoState);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A small report comes first so that the table has rows and a current row that a click could
    // change.
    QVERIFY(window.OpenReportFile(fixture("good.rep")));
    window.LPlanets.SetRow(2);
    platform_->tickStep = 60;

    QStringList stages;
    std::vector<int> percents;
    bool commandsRefused = true;
    bool inputHeld = true;
    platform_->onProcessEvents = [&] {
        // Calls made before the progress appears or after it has gone are not judged.
        if (!window.OpenProgress1->isVisible())
            return;
        const QString stage = window.OpenProgress1->findChild<QLabel*>(QStringLiteral("OpenProgressStage"))->text();
        // A stage is added only when the text changes, so the list is the sequence of stages,
        // however many calls each one lasts.
        if (stages.isEmpty() || stages.back() != stage)
            stages << stage;
        percents.push_back(window.OpenProgress1->percent());
        // The flag is only ever lowered: one enabled command at one call is enough to fail the
        // test at the end.
        commandsRefused = commandsRefused && !window.N5->isEnabled() && !window.N8->isEnabled() &&
                          !window.N6->isEnabled() && !window.PopInd1->isEnabled();
        // A click on the table and the map keys wait for the opening.
        const int row = window.LPlanets.Row();
        QWidget* cells = window.LPlanetsView->viewport();
        QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QTest::keyClick(window.Panel5, Qt::Key_Plus);
        inputHeld = inputHeld && window.LPlanets.Row() == row;
        // A second opening inside the first must be refused with false. QVERIFY leaves only the
        // lambda here, but the failure is still recorded.
        QVERIFY(!window.OpenReportFile(fixture("smaller.rep")));
    };
    // Kept to show afterwards that the plus keys sent during the opening did not resize the map.
    const int mapWidth = window.Panel5->width();
    const bool opened = window.OpenReportFile(path);
    platform_->onProcessEvents = nullptr;
    QVERIFY2(opened, qPrintable(platform_->messages.join(QLatin1Char('|'))));

    // If the progress was never seen, this comparison fails and ends the test, so front() and
    // back() below are not called on an empty vector.
    QCOMPARE(stages, (QStringList{QStringLiteral("Планеты"), QStringLiteral("Карта")}));
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(percents.front() >= 13 && percents.back() <= 100);
    QVERIFY(commandsRefused);
    QVERIFY(inputHeld);
    QCOMPARE(window.Panel5->width(), mapWidth);
    QVERIFY(!window.OpenProgress1->isVisible());
    QVERIFY(window.N5->isEnabled());
    QCOMPARE(window.LPlanets.Planets(), 40000);
    QCOMPARE(window.Panel5->markers().Count(), 40000);
    // The same click after the opening is the user's again.
    const int before = window.LPlanets.Row();
    QTest::mouseClick(window.LPlanetsView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    // This also shows that the point lies on another row than the current one, so the held click
    // above was a real trial.
    QVERIFY(window.LPlanets.Row() != before);
}

void TestWindowStartup::shortOpeningShowsNoProgress()
{
    TForm1 window(appDir_);
    bool shown = false;
    // Remembers a progress display that came and went; the last check covers one that was left
    // showing.
    platform_->onProcessEvents = [&] { shown = shown || window.OpenProgress1->isVisible(); };
    QVERIFY(window.OpenReportFile(fixture("good.rep")));
    QVERIFY(!shown);
    QVERIFY(!window.OpenProgress1->isVisible());
}

void TestWindowStartup::closingDuringAnOpeningWaitsForItsEnd()
{
    TForm1 window(appDir_);
    window.show();
    // The window must be on screen first, or its being invisible would be taken for a close.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool closedDuring = false;
    // Close is asked for at each call, yet the window has to stay visible and the opening has to
    // finish with all six markers.
    platform_->onProcessEvents = [&] {
        window.close();
        closedDuring = closedDuring || !window.isVisible();
    };
    QVERIFY(window.OpenReportFile(fixture("good.rep")));
    platform_->onProcessEvents = nullptr;
    QVERIFY(!closedDuring);
    QCOMPARE(window.Panel5->markers().Count(), 6);
    // The postponed close may need the event loop, so the check keeps processing events until the
    // window is gone or the wait runs out.
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(TestWindowStartup)
#include "tst_windowstartup.moc"
