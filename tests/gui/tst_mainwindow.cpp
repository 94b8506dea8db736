/*
 * Drives the main window through opening reports, keys, menus and shortcuts, and checks the
 * tables, labels, pane sizes and messages that result. Each test starts with an empty temporary
 * program folder and a new ScriptedPlatform, which supplies queued answers to file dialogs and
 * records dialogs and messages. A remembered report path has to be written to the settings file
 * before the window is built, because the window reads it while being created. Tests that need
 * focus, real key delivery or a laid-out size ask makeWindow() for a shown window; the others work
 * on a hidden one.
 */
#include "aboutbox.h"
#include "inisettings.h"
#include "mainwindow.h"
#include "mappanel.h"
#include "reportpage.h"
#include "scriptedplatform.h"

#include <QAction>
#include <QLabel>
#include <QTextBlock>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

namespace {

// The folder comes from a macro that must be a string literal, since it is joined to the next
// literal while compiling.
QString fixture(const char* name)
{
    return QStringLiteral(QUENDRIL_FIXTURES "/window/") + QLatin1String(name);
}

// A missing file and a rejected header give this same text; a report without planet sections gives
// the next one. The exception test also uses both to prove that its message is neither.
const QString kReportRefused = QStringLiteral("Ошибка при открытии файлы-отчета");
const QString kNoPlanets = QStringLiteral("Ошибка в планетах");

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formCreateReopensRememberedReport();
    void formCreateWithoutReport_data();
    void formCreateWithoutReport();
    void openReportFileMessages_data();
    void openReportFileMessages();
    void rememberedPathWrittenOnlyOnSuccess();
    void rejectedHeaderShowsTextKeepsTables();
    void openDialogCancelledChangesNothing();
    void dialogStates();
    void mapKeysConsumedEverywhere_data();
    void mapKeysConsumedEverywhere();
    void otherKeysReachReportPage();
    void plusWidensMapAndUpperPane();
    void paneSidesStayWithinBounds();
    void squareToWidth_data();
    void squareToWidth();
    void squareToHeight_data();
    void squareToHeight();
    void menuItems_data();
    void menuItems();
    void shortcutsActEverywhere_data();
    void shortcutsActEverywhere();
    void commandsRefusedWhileOpening();
    void unreadableFileReachesTopLevelHandler_data();
    void unreadableFileReachesTopLevelHandler();
    void formCreateStopsAtUnreadableFile();
    void closingIsAlwaysAllowed();
    void questionMarkShowsAboutBox();

private:
    // Pass true when the test needs focus, window activation or sizes set by the layout.
    std::unique_ptr<TForm1> makeWindow(bool show = false);
    void remember(const QString& path);
    // Gives an empty string when nothing has been remembered, since that is the default it passes
    // on.
    QString remembered() const;
    // The temporary folder is writable, so the window keeps its settings here and not in the
    // user's folder.
    QString settingsFile() const { return appDir_ + QStringLiteral("Quendril.ini"); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPlatform> platform_;
    // Ends with a slash, because the file name is appended directly and the window's AppDir is
    // compared with the same form.
    QString appDir_;
};

// The folder has to exist before appDir_ is taken from it, and both before a test can call
// makeWindow().
void TestMainWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    appDir_ = dir_->path() + QLatin1Char('/');
    platform_ = std::make_unique<ScriptedPlatform>();
}

// The windows are locals of the test functions, so they are gone before the platform and the
// folder are released here.
void TestMainWindow::cleanup()
{
    platform_.reset();
    dir_.reset();
}

std::unique_ptr<TForm1> TestMainWindow::makeWindow(bool show)
{
    auto window = std::make_unique<TForm1>(appDir_);
    if (show) {
        // A maximized window would not keep the size set next, so the state is cleared first.
        window->setWindowState(Qt::WindowNoState);
        window->resize(900, 700);
        window->show();
        // QVERIFY cannot be used here, because it returns without a value and this function has to
        // return a window.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
    }
    return window;
}

void TestMainWindow::remember(const QString& path)
{
    WriteIniString(settingsFile(), QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), path);
}

QString TestMainWindow::remembered() const
{
    return ReadIniString(settingsFile(), QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QString());
}

void TestMainWindow::formCreateReopensRememberedReport()
{
    const QString report = fixture("good.rep");
    remember(report);
    // No call opens the report: the path remembered above is enough for the constructor to do so.
    auto window = makeWindow();
    QVERIFY(platform_->messages.isEmpty());
    QCOMPARE(window->AppDir, appDir_);
    QCOMPARE(window->ReportFileName, report);
    QCOMPARE(window->LabelFileName->text(), report);
    QCOMPARE(window->LPlanets.Planets(), 6);
    // Row 0 holds the headings, so six planets take seven rows. Cells are addressed as column,
    // then row: GetCellInt(0, 2) is the number in the second planet row.
    QCOMPARE(window->LPlanets.RowCount(), 7);
    QCOMPARE(window->LPlanets.GetCellInt(0, 2), 2); // sorted by planet number
    QCOMPARE(window->LPlanets.Row(), 1);
    QCOMPARE(window->LRaces.RowCount(), 3);
    QCOMPARE(window->LRaces.ColCount(), 12);
    QCOMPARE(window->LRaces.Cell(11, 0), std::string("Color"));
    QCOMPARE(window->OD1.fileName, report);
    // The dialog starts in the folder of the report that was opened, with its trailing slash;
    // without a report it starts in the program folder.
    QCOMPARE(window->OD1.initialFolder, QStringLiteral(QUENDRIL_FIXTURES "/window/"));
    window->GRepPage->ensureFilled();
    QVERIFY(window->GRepPage->lineText(0).startsWith(QStringLiteral("Drakkar Report")));
    QVERIFY(!window->GRepPage->isReadOnly());
    QCOMPARE(window->TN1->currentIndex(), 0);
    QVERIFY(window->LabelXY->text().isEmpty());
}

void TestMainWindow::formCreateWithoutReport_data()
{
    QTest::addColumn<QString>("rememberedPath");
    // A null path makes the test skip remember(), so that no settings file exists at all.
    QTest::newRow("no settings file") << QString();
    QTest::newRow("deleted report") << QStringLiteral("/nonexistent/deleted.rep");
    QTest::newRow("a folder") << QStringLiteral(QUENDRIL_FIXTURES);
    QTest::newRow("blank value") << QStringLiteral("   ");
}

void TestMainWindow::formCreateWithoutReport()
{
    QFETCH(QString, rememberedPath);
    if (!rememberedPath.isNull())
        remember(rememberedPath);
    auto window = makeWindow();
    // A remembered report that cannot be found is passed over in silence, while OpenReportFile()
    // on a missing path shows a message.
    QVERIFY(platform_->messages.isEmpty());
    QVERIFY(window->LabelFileName->text().isEmpty());
    // The path is kept although nothing was opened. Blanks at its ends are lost in the settings
    // file, so the blank row expects an empty name.
    QCOMPARE(window->ReportFileName, rememberedPath.trimmed());
    // The count is -1, not 0, as long as no report has been loaded.
    QCOMPARE(window->LPlanets.Planets(), -1);
    // The twelfth column, Color, is there even without a report; creation that breaks off at an
    // unreadable file leaves eleven.
    QCOMPARE(window->LRaces.ColCount(), 12);
    QCOMPARE(window->LRaces.Cell(11, 0), std::string("Color"));
    QVERIFY(!window->GRepPage->isReadOnly());
    QCOMPARE(window->OD1.initialFolder, appDir_);
}

void TestMainWindow::openReportFileMessages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/x.rep") << kReportRefused;
    QTest::newRow("bad header") << fixture("badheader.rep") << kReportRefused;
    QTest::newRow("no planet sections") << fixture("noplanets.rep") << kNoPlanets;
}

void TestMainWindow::openReportFileMessages()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    auto window = makeWindow();
    QVERIFY(!window->OpenReportFile(path));
    QCOMPARE(platform_->messages, QStringList{message});
    // The label names the file that was tried, even though it was refused.
    QCOMPARE(window->LabelFileName->text(), path);

    platform_->messages.clear();
    platform_->fileAnswers.push_back(path);
    window->N5->trigger();
    // Through the menu the same refusal gives two messages: the reason from OpenReportFile(), then
    // the path added by the command.
    QCOMPARE(platform_->messages, (QStringList{message, QStringLiteral("Error! : ") + path}));
    // Neither failed attempt may create the settings file, so the check is for the file and not
    // just for an empty value.
    QVERIFY(!QFileInfo::exists(settingsFile()));
}

void TestMainWindow::rememberedPathWrittenOnlyOnSuccess()
{
    auto window = makeWindow();
    const QString good = fixture("good.rep");
    QVERIFY(window->OpenReportFile(good));
    QCOMPARE(remembered(), good);
    QCOMPARE(window->ReportFileName, good);

    // After a refusal only the label moves to the bad file; the remembered path and ReportFileName
    // stay with the last report that opened.
    for (const char* bad : {"badheader.rep", "noplanets.rep"}) {
        QVERIFY(!window->OpenReportFile(fixture(bad)));
        QCOMPARE(remembered(), good);
        QCOMPARE(window->ReportFileName, good);
        QCOMPARE(window->LabelFileName->text(), fixture(bad));
    }
    QVERIFY(window->OpenReportFile(fixture("smaller.rep")));
    QCOMPARE(remembered(), fixture("smaller.rep"));
    // Three planets instead of six show that the new report replaced the old rows and was not
    // added to them.
    QCOMPARE(window->LPlanets.Planets(), 3);
}

void TestMainWindow::rejectedHeaderShowsTextKeepsTables()
{
    auto window = makeWindow();
    QVERIFY(window->OpenReportFile(fixture("good.rep")));
    QVERIFY(!window->OpenReportFile(fixture("badheader.rep")));
    window->GRepPage->ensureFilled();
    // The text page already shows the refused file while both tables below still hold the rows of
    // good.rep.
    QCOMPARE(window->GRepPage->lineText(0),
             QStringLiteral("Drakkar Report for Vexmor Orion Sometime"));
    QCOMPARE(window->LPlanets.RowCount(), 7);
    QCOMPARE(window->LRaces.RowCount(), 3);
}

void TestMainWindow::openDialogCancelledChangesNothing()
{
    auto window = makeWindow();
    QVERIFY(window->OpenReportFile(fixture("good.rep")));
    // An answer of nullopt stands for a dialog that the user cancelled.
    platform_->fileAnswers.push_back(std::nullopt);
    window->N5Click();
    QVERIFY(platform_->messages.isEmpty());
    QCOMPARE(window->LabelFileName->text(), fixture("good.rep"));
    QCOMPARE(platform_->fileDialogs.size(), std::size_t(1));
}

void TestMainWindow::dialogStates()
{
    auto window = makeWindow();
    const QStringList filters{QStringLiteral("Отчеты Тарвелы (*.rep)"), QStringLiteral("Отчеты ТКР (vexrep.*)"),
                              QStringLiteral("Все файлы (*.*)")};
    QCOMPARE(window->OD1.title, QStringLiteral("Открыть отчет Vexmor"));
    QCOMPARE(window->OD1.filters, filters);
    QVERIFY(!window->OD1.forSave);
    QCOMPARE(window->SD1.title, QStringLiteral("Сохранить отчет Vexmor"));
    QCOMPARE(window->SD1.filters, filters);
    QVERIFY(window->SD1.forSave);
}

void TestMainWindow::mapKeysConsumedEverywhere_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("widthChange");
    // Four targets with three keys each give twelve rows. The star is swallowed as well but
    // changes no size.
    for (const char* target : {"GRep", "LPlanets", "LRaces", "TN1"}) {
        QTest::addRow("%s +", target) << QString::fromLatin1(target) << QStringLiteral("+") << 1;
        QTest::addRow("%s -", target) << QString::fromLatin1(target) << QStringLiteral("-") << -1;
        QTest::addRow("%s *", target) << QString::fromLatin1(target) << QStringLiteral("*") << 0;
    }
}

void TestMainWindow::mapKeysConsumedEverywhere()
{
    QFETCH(QString, target);
    QFETCH(QString, key);
    QFETCH(int, widthChange);
    auto window = makeWindow(true);
    QVERIFY(window->OpenReportFile(fixture("good.rep")));
    // The report page sits on the second tab and cannot take the focus while that tab is hidden.
    if (target == QLatin1String("GRep"))
        window->TN1->setCurrentIndex(1);
    auto* control = window->findChild<QWidget*>(target);
    QVERIFY(control);
    control->setFocus();
    // Text and sizes are taken after the report is open, so that a difference can come only from
    // the key press.
    const QString text = window->GRepPage->toPlainText();
    const int width = window->Panel5->width();
    const int height = window->upperPaneHeight();

    QTest::keyClick(control, key.at(0).toLatin1());
    QCOMPARE(window->GRepPage->toPlainText(), text);
    QVERIFY(!window->GRepPage->isModified());
    QCOMPARE(window->Panel5->width(), width + widthChange);
    // The upper pane moves by the same one pixel as the map, so a square map stays square.
    QCOMPARE(window->upperPaneHeight(), height + widthChange);
}

void TestMainWindow::otherKeysReachReportPage()
{
    auto window = makeWindow(true);
    window->TN1->setCurrentIndex(1);
    window->GRepPage->setFocus();
    QTest::keyClicks(window->GRepPage, QStringLiteral("a+b"));
    // The plus is taken by the window before the page can type it, while the letters around it
    // arrive.
    QCOMPARE(window->GRepPage->toPlainText(), QStringLiteral("ab"));
}

void TestMainWindow::plusWidensMapAndUpperPane()
{
    auto window = makeWindow(true);
    const int width = window->Panel5->width();
    const int height = window->upperPaneHeight();
    // The keys go to the window itself here, not to a child control, and each one adds a single
    // pixel.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), '+');
    QCOMPARE(window->Panel5->width(), width + 5);
    QCOMPARE(window->upperPaneHeight(), height + 5);
    QCOMPARE(window->Panel4->height(), height + 5);
}

void TestMainWindow::paneSidesStayWithinBounds()
{
    auto window = makeWindow();
    // Sizes of 1 and -30 are both raised to the smallest side instead of being refused.
    window->setMapWidth(1);
    window->setUpperPaneHeight(-30);
    QCOMPARE(window->Panel5->width(), TForm1::kMinPaneSide);
    QCOMPARE(window->upperPaneHeight(), TForm1::kMinPaneSide);
    // The key counts as handled even when the size is already at its bound and cannot change.
    QVERIFY(window->FormKeyPress(QStringLiteral("-")));
    QCOMPARE(window->Panel5->width(), TForm1::kMinPaneSide);
    window->setMapWidth(1000000);
    window->setUpperPaneHeight(TForm1::kMaxPaneSide);
    QVERIFY(window->FormKeyPress(QStringLiteral("+")));
    QCOMPARE(window->Panel5->width(), TForm1::kMaxPaneSide);
    QCOMPARE(window->upperPaneHeight(), TForm1::kMaxPaneSide);
}

void TestMainWindow::squareToWidth_data()
{
    QTest::addColumn<int>("mapWidth");
    QTest::addColumn<bool>("narrowerThanLimit");
    QTest::newRow("narrow map") << 200 << true;
    // The second case needs a map wider than any limit the 900 by 700 window can give, so that the
    // page and not the map decides the side.
    QTest::newRow("map wider than the page") << 3000 << false;
}

void TestMainWindow::squareToWidth()
{
    QFETCH(int, mapWidth);
    QFETCH(bool, narrowerThanLimit);
    auto window = makeWindow(true);
    window->setMapWidth(mapWidth);
    // A starting height of 120 differs from the expected side, so the command has to change the
    // pane to pass.
    window->setUpperPaneHeight(120);
    // The side becomes the map width or the height of the tab control less 100, whichever is
    // smaller. With a control 600 high, a width of 200 stays 200 and one of 3000 becomes 500.
    const int limit = window->TN1->height() - 100;
    QVERIFY(limit > window->TN1->currentWidget()->height() - 100); // the tabs count
    window->N3->trigger();
    const int side = narrowerThanLimit ? mapWidth : limit;
    QCOMPARE(window->upperPaneHeight(), side);
    QCOMPARE(window->Panel5->width(), side);
    QCOMPARE(window->Panel5->height(), side);
}

void TestMainWindow::squareToHeight_data()
{
    QTest::addColumn<int>("paneHeight");
    QTest::addColumn<bool>("lowerThanLimit");
    QTest::newRow("low pane") << 200 << true;
    QTest::newRow("pane higher than the page is wide") << 3000 << false;
}

void TestMainWindow::squareToHeight()
{
    QFETCH(int, paneHeight);
    QFETCH(bool, lowerThanLimit);
    auto window = makeWindow(true);
    window->setUpperPaneHeight(paneHeight);
    window->setMapWidth(100);
    // The mirror case: the side is the pane height, but at most the width of the tab control less
    // 100.
    const int limit = window->TN1->width() - 100;
    window->N4->trigger();
    const int side = lowerThanLimit ? paneHeight : limit;
    QCOMPARE(window->Panel5->width(), side);
    QCOMPARE(window->upperPaneHeight(), side);
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    const QKeySequence none;
    QTest::newRow("N5") << u("PopupMenu1") << u("N5") << u("Отчет открыть") << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("N8") << u("PopupMenu1") << u("N8") << u("Внести изменения в отчет") << QKeySequence(Qt::CTRL | Qt::Key_U);
    QTest::newRow("N7") << u("PopupMenu1") << u("N7") << u("Отчет сохранить") << QKeySequence(Qt::CTRL | Qt::Key_S);
    // An empty caption marks a separator, which the test checks instead of a text.
    QTest::newRow("N1") << u("PopupMenu1") << u("N1") << u("") << none;
    QTest::newRow("N6") << u("PopupMenu1") << u("N6") << u("Обновить на экране") << none;
    QTest::newRow("N2") << u("PopupMenu1") << u("N2") << u("Карту выровнять") << none;
    // The menu column names N2 here, which is an action with a submenu and not a popup menu of the
    // window.
    QTest::newRow("N3") << u("N2") << u("N3") << u("по ширине") << none;
    QTest::newRow("N4") << u("N2") << u("N4") << u("по высоте") << none;
    QTest::newRow("N10") << u("PopupMenu1") << u("N10") << u("") << none;
    QTest::newRow("N11") << u("PopupMenu1") << u("N11") << u("?") << none;
    QTest::newRow("N9") << u("PopupMenu2") << u("N9") << u("Установить цвет расы") << none;
    QTest::newRow("HW1") << u("PopupMenu2") << u("HW1") << u("Найти HW расы") << none;
    QTest::newRow("PopInd1") << u("PopupMenu3") << u("PopInd1") << u("Изменить Size, Pop, Ind") << none;
    QTest::newRow("Res1") << u("PopupMenu3") << u("Res1") << u("Изменить Res") << none;
    QTest::newRow("N12") << u("PopupMenu3") << u("N12") << u("") << none;
    QTest::newRow("PopInd2") << u("PopupMenu3") << u("PopInd2") << u("Изменить Pop") << none;
    QTest::newRow("Ind1") << u("PopupMenu3") << u("Ind1") << u("Изменить Ind") << none;
    QTest::newRow("Size1") << u("PopupMenu3") << u("Size1") << u("Изменить Size") << none;
    QTest::newRow("N13") << u("PopupMenu4") << u("N13") << u("Контроль ошибочных символов") << none;
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    auto window = makeWindow();
    QList<QAction*> items;
    if (menu == QLatin1String("N2")) {
        items = window->N2->menu()->actions();
    } else {
        auto* popup = window->findChild<QMenu*>(menu);
        QVERIFY(popup);
        items = popup->actions();
    }
    // Items are matched by object name because captions are empty for separators.
    auto found = std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->objectName() == item; });
    QVERIFY(found != items.end());
    QAction* action = *found;
    QCOMPARE(action->isSeparator(), caption.isEmpty());
    if (!caption.isEmpty())
        QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    if (!shortcut.isEmpty())
        QVERIFY(window->actions().contains(action)); // acts anywhere in the window
}

void TestMainWindow::shortcutsActEverywhere_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("dialogTitle"); // empty: the write-back's message instead
    for (const char* target : {"Panel5", "LPlanets", "LRaces", "GRep"}) {
        QTest::addRow("%s Ctrl+O", target) << QString::fromLatin1(target) << int(Qt::Key_O)
                                           << QStringLiteral("Открыть отчет Vexmor");
        QTest::addRow("%s Ctrl+S", target) << QString::fromLatin1(target) << int(Qt::Key_S)
                                           << QStringLiteral("Сохранить отчет Vexmor");
        // Ctrl+U opens no dialog, so its row leaves the title empty and the test expects one
        // message instead.
        QTest::addRow("%s Ctrl+U", target) << QString::fromLatin1(target) << int(Qt::Key_U) << QString();
    }
}

void TestMainWindow::shortcutsActEverywhere()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, dialogTitle);
    auto window = makeWindow(true);
    QVERIFY(window->OpenReportFile(fixture("good.rep")));
    window->activateWindow();
    // Qt triggers window shortcuts only in the active window, so the key must wait for the
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (target == QLatin1String("GRep"))
        window->TN1->setCurrentIndex(1);
    auto* control = window->findChild<QWidget*>(target);
    QVERIFY(control);
    control->setFocus();
    // Cancels the dialog that Ctrl+O or Ctrl+S opens, so that the test sees the request without a
    // file being read or written.
    platform_->fileAnswers.push_back(std::nullopt);

    QTest::keyClick(control, static_cast<Qt::Key>(key), Qt::ControlModifier);
    if (dialogTitle.isEmpty()) {
        QCOMPARE(platform_->messages.size(), 1);
        QVERIFY(platform_->messages.at(0).startsWith(QStringLiteral("Готово! ")));
        QVERIFY(platform_->fileDialogs.empty());
    } else {
        QCOMPARE(platform_->fileDialogs.size(), std::size_t(1));
        QCOMPARE(platform_->fileDialogs.at(0).title, dialogTitle);
    }
}

void TestMainWindow::commandsRefusedWhileOpening()
{
    auto window = makeWindow();
    bool sawBusy = false;
    bool sawDisabled = false;
    // The hook runs while OpenReportFile() is still at work and lets the platform process events,
    // which is when a user could start a second command.
    platform_->onProcessEvents = [&] {
        sawBusy = window->GRepPage->viewport()->cursor().shape() == Qt::WaitCursor;
        sawDisabled = !window->N5->isEnabled() && !window->N8->isEnabled() && !window->N13->isEnabled();
        window->N5Click(); // a second opening from inside the first is refused
        // A failed QVERIFY returns from the lambda only, but it still marks the test as failed.
        QVERIFY(!window->OpenReportFile(fixture("smaller.rep")));
    };
    QVERIFY(window->OpenReportFile(fixture("good.rep")));
    QVERIFY(sawBusy);
    QVERIFY(sawDisabled);
    QVERIFY(platform_->fileDialogs.empty());
    // Six planets belong to good.rep; the refused smaller.rep would have left three.
    QCOMPARE(window->LPlanets.Planets(), 6);
    QVERIFY(window->N5->isEnabled());
    QVERIFY(window->GRepPage->viewport()->cursor().shape() != Qt::WaitCursor);
}

void TestMainWindow::unreadableFileReachesTopLevelHandler_data()
{
    QTest::addColumn<bool>("readProtected");
    QTest::newRow("read fails") << false;
    QTest::newRow("no read permission") << true;
}

void TestMainWindow::unreadableFileReachesTopLevelHandler()
{
    QFETCH(bool, readProtected);
    // /proc/self/mem exists as a plain file, but reading its start fails.
    QString path = QStringLiteral("/proc/self/mem");
    if (readProtected) {
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        path = dir_->filePath(QStringLiteral("locked.rep"));
        QFile::copy(fixture("good.rep"), path);
        // With write permission alone the file is found but cannot be opened for reading.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    auto window = makeWindow();
    // Opening a good report first gives the settings a path that the failure below must leave
    // alone.
    QVERIFY(window->OpenReportFile(fixture("smaller.rep")));
    platform_->fileAnswers.push_back(path);
    window->N5->trigger();
    QCOMPARE(platform_->messages.size(), 1);
    const QString shown = platform_->messages.at(0);
    // An ordinary refusal ends with this prefix and the path. Its absence shows that the error
    // left the command as an exception and was shown further up.
    QVERIFY2(!shown.startsWith(QStringLiteral("Error! : ")), qPrintable(shown));
    QVERIFY(shown != kReportRefused && shown != kNoPlanets);
    QCOMPARE(remembered(), fixture("smaller.rep"));
    // The commands disabled during the opening must come back even when it ends with an exception.
    QVERIFY(window->N5->isEnabled());
}

void TestMainWindow::formCreateStopsAtUnreadableFile()
{
    remember(QStringLiteral("/proc/self/mem"));
    auto window = makeWindow();
    QCOMPARE(platform_->messages.size(), 1);
    // Creation stops at the error: the Color column that would be the twelfth is missing and the
    // text page is still read-only.
    QCOMPARE(window->LRaces.ColCount(), 11);
    QVERIFY(window->GRepPage->isReadOnly());
    QCOMPARE(window->LabelFileName->text(), QStringLiteral("/proc/self/mem"));
}

void TestMainWindow::closingIsAlwaysAllowed()
{
    auto window = makeWindow(true);
    QVERIFY(window->OpenReportFile(fixture("good.rep")));
    window->GRepPage->selectAll();
    // The unsaved edit is there so that a question about saving would show up among the
    // confirmations.
    window->GRepPage->insertText(QStringLiteral("edited"));
    QVERIFY(window->close());
    QVERIFY(platform_->messages.isEmpty());
    QVERIFY(platform_->confirmations.isEmpty());
}

void TestMainWindow::questionMarkShowsAboutBox()
{
    auto window = makeWindow();
    // Being declared after the window, the box is destroyed first, so the parent never tries to
    // delete an object on the stack.
    TAboutBox about(window.get());
    window->setAboutBox(&about);
    bool shown = false;
    // trigger() does not return while the box is open. The timer fires in the box's own event
    // loop, notes that it is visible and closes it; without accept() the test would hang.
    QTimer::singleShot(0, &about, [&] {
        shown = about.isVisible();
        about.accept();
    });
    window->N11->trigger();
    QVERIFY(shown);
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
