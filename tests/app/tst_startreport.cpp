// The report the window opens at start-up: the one named on the command
// line, else the remembered one.
#include "../gui/scriptedplatform.h"
#include "inisettings.h"
#include "mainwindow.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(QUENDRIL_FIXTURES "/window/");
const QString kGood = kFixtures + QStringLiteral("good.rep");       // 6 planets
const QString kSmaller = kFixtures + QStringLiteral("smaller.rep"); // 3 planets
const QString kBadHeader = kFixtures + QStringLiteral("badheader.rep");
const QString kMissing = QStringLiteral("/nonexistent/Орион.rep");

// Also notes whether the window was on screen when each message showed.
class StartPlatform : public ScriptedPlatform {
public:
    QList<bool> windowShown;
    void showMessage(QWidget* parent, const QString& text) override
    {
        ScriptedPlatform::showMessage(parent, text);
        // A message without a parent counts as shown with no window on screen.
        windowShown << (parent && parent->window()->isVisible());
    }
};

// As the program starts it: shown first, then the report opened in it.
std::unique_ptr<TForm1> startWindow(const QString& appDir, const QString& named)
{
    auto window = std::make_unique<TForm1>(appDir, nullptr, false);
    // Has to come before showThenStart(), which opens the report before it returns.
    window->setStartReport(named);
    window->showThenStart();
    return window;
}

} // namespace

class TestStartReport : public QObject {
    Q_OBJECT

private slots:
    void opensNamedOrRemembered_data();
    void opensNamedOrRemembered();
    void missingNamedReportLeavesDialogWhereItWas();
};

void TestStartReport::opensNamedOrRemembered_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("label");
    // -1 is what Planets() gives while no report is loaded.
    QTest::addColumn<int>("planets");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("rememberedAfter");

    const QStringList none;
    QTest::newRow("nothing named or remembered") << QString() << QString() << QString() << -1 << none << QString();
    QTest::newRow("nothing named, a remembered report")
        << QString() << kSmaller << kSmaller << 3 << none << kSmaller;
    // A remembered report that is gone is passed over without a message, and its name stays in the
    // settings. A named one that is gone is reported, as the row "a missing report" expects.
    QTest::newRow("nothing named, the remembered report gone")
        << QString() << kMissing << QString() << -1 << none << kMissing;
    QTest::newRow("a report, nothing remembered") << kGood << QString() << kGood << 6 << none << kGood;
    QTest::newRow("a report in place of the remembered one") << kGood << kSmaller << kGood << 6 << none << kGood;
    // The remembered report is not opened in place of the missing one: the label stays empty, no
    // planets are loaded, and the settings keep the old name.
    QTest::newRow("a missing report") << kMissing << kSmaller << QString() << -1
                                      << QStringList{QStringLiteral("Файл /nonexistent/Орион.rep не найден")}
                                      << kSmaller;
    // chopped(1) takes off the closing slash, so the name is that of an existing folder; the
    // message is the same as for a file that is not there.
    QTest::newRow("a folder") << kFixtures.chopped(1) << kSmaller << QString() << -1
                              << QStringList{QStringLiteral("Файл ") + kFixtures.chopped(1) +
                                             QStringLiteral(" не найден")}
                              << kSmaller;
    // The open sequence's own message, without the menu command's "Error! : ".
    QTest::newRow("a report whose header is refused")
        << kBadHeader << kSmaller << kBadHeader << -1
        << QStringList{QStringLiteral("Ошибка при открытии файлы-отчета")} << kSmaller;
}

void TestStartReport::opensNamedOrRemembered()
{
    QFETCH(QString, named);
    QFETCH(QString, remembered);
    QFETCH(QString, label);
    QFETCH(int, planets);
    QFETCH(QStringList, messages);
    QFETCH(QString, rememberedAfter);
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    const QString settings = appDir + QStringLiteral("Quendril.ini");
    const QString section = QStringLiteral("COMMON");
    const QString key = QStringLiteral("FileNameRep");
    // Written before the window starts, which reads it there. With nothing remembered the file is
    // not created at all, as on a first start.
    if (!remembered.isEmpty())
        WriteIniString(settings, section, key, remembered);
    // Declared ahead of the window and so destroyed after it, which keeps the platform in place
    // for the window's whole life.
    StartPlatform platform;

    const auto started = startWindow(appDir, named);
    TForm1& window = *started;
    QCOMPARE(platform.messages, messages);
    // One true for each expected message: each came up over a window that was already on screen.
    QCOMPARE(platform.windowShown, QList<bool>(messages.size(), true));
    QCOMPARE(window.LabelFileName->text(), label);
    QCOMPARE(window.LPlanets.Planets(), planets);
    QCOMPARE(ReadIniString(settings, section, key, QString()), rememberedAfter);
    // After a refused header the label names the refused file while ReportFileName still holds the
    // remembered one, so the two are compared differently when no planets were loaded.
    QCOMPARE(window.ReportFileName, planets > 0 ? label : remembered);
    if (planets > 0) {
        QCOMPARE(window.LPlanets.Row(), 1);
        QCOMPARE(window.OD1.fileName, label);
        // Both reports that open lie in the fixtures folder, so the open dialog has to start there
        // next time.
        QCOMPARE(window.OD1.initialFolder, kFixtures);
    }
    // The window is usable as after any start.
    QCOMPARE(window.LRaces.Cell(11, 0), std::string("Color"));
}

// A missing named report must not move the open dialog to its own folder, which does not exist,
// nor stop a later opening by the menu command.
void TestStartReport::missingNamedReportLeavesDialogWhereItWas()
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    StartPlatform platform;
    const auto started = startWindow(appDir, kMissing);
    TForm1& window = *started;
    QCOMPARE(window.OD1.initialFolder, appDir);
    QVERIFY(window.OD1.fileName.isEmpty());
    // The open command still works afterwards.
    platform.fileAnswers.push_back(kGood);
    window.N5Click();
    QCOMPARE(window.LPlanets.Planets(), 6);
    // The single message is the one about the missing name at start-up; the opening by N5Click()
    // added none.
    QCOMPARE(platform.messages.size(), 1);
}

// The window is built from widgets, so this test needs the full application object that QTEST_MAIN
// makes.
QTEST_MAIN(TestStartReport)
#include "tst_startreport.moc"
