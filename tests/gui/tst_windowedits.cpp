/*
 * Drives a TForm1 window through edits of a loaded report and checks what reaches the tables, the
 * map, the report's lines and the disk. Dragging a marker changes table cells only; N8 writes the
 * tables back into GRep.Lines, and N7 saves those lines to a file, so a move reaches the disk only
 * when N8 runs before N7. Text typed on the page is taken over when a command runs. The fixture's
 * scripted platform stands in for the dialogs: a test queues the answers first, then triggers the
 * command, then reads the recorded messages, questions and dialog states.
 */
#include "cp1251.h"
#include "inisettings.h"
#include "reportformat.h"
#include "reportpage.h"
#include "stringgridmodel.h"
#include "stringgridview.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

#include <map>
#include <unistd.h>

using namespace quendril;

namespace {

// A file that cannot be opened gives empty bytes, the same result as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits at the line feed only, so each line of a CR LF file keeps its '\r' and a final line break
// yields one empty last element. Expected lines in the tests therefore end in '\r'.
QList<QByteArray> reportLines(const QString& path)
{
    return readBytes(path).split('\n');
}

// The words of a line without regard to its spacing: "16\t50.50  7\r" gives 16, 50.50 and 7. A
// blank line gives one empty word, not an empty list.
QList<QByteArray> wordsOf(const QByteArray& line)
{
    QByteArray spaced = line.trimmed();
    spaced.replace('\t', ' ');
    return spaced.simplified().split(' ');
}

// Planet number of a planet line of the example (all its planets are 1 to 42), else 0.
int planetNumberOf(const QByteArray& line)
{
    bool ok = false;
    // The whole first word must be a number, so "16 50.50" gives 16, while a line of prose or a
    // number such as 43 gives 0.
    const int number = wordsOf(line).value(0).toInt(&ok);
    return ok && number >= 1 && number <= 42 ? number : 0;
}

QString pageLine(const TForm1& w, int block)
{
    return w.GRepPage->lineText(block);
}

// Adds to the end of the first page line that holds text, as typing there does.
void editPageLine(TForm1& w, const QString& text, const QString& appended)
{
    int line = 0;
    // The loop ends at lineCount() when no line holds the text; the check after it then leaves
    // this helper before a line past the end is used.
    while (line < w.GRepPage->lineCount() && !w.GRepPage->lineText(line).contains(text))
        ++line;
    QVERIFY(line < w.GRepPage->lineCount());
    w.GRepPage->setCaret({line, static_cast<int>(w.GRepPage->lineText(line).size())});
    w.GRepPage->insertText(appended);
}

// What the write-back leaves to see: the text, both tables' current rows and
// every marker's ring and fill.
QStringList writeBackResult(const TForm1& w)
{
    // Latin-1 maps each byte to one character, so two results differ whenever a byte of the text
    // differs, whatever code page the bytes are in. Marker numbers may have gaps, which Find
    // answers with null and the loop skips.
    QStringList seen;
    for (std::string_view line : w.GRep.Lines)
        seen << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    seen << QStringLiteral("rows %1 %2").arg(w.LPlanets.Row()).arg(w.LRaces.Row());
    const MarkerSet& markers = w.Panel5->markers();
    for (int n = 1; n <= markers.HighestNumber(); ++n)
        if (const Marker* m = markers.Find(n))
            seen << QStringLiteral("%1: %2 %3 %4").arg(n).arg(m->outlineColor).arg(m->outlineWidth).arg(m->fill);
    return seen;
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name ending in _data. The fixture is replaced around each row too, so no window, queued answer
// or temporary file carries over.
class TestWindowEdits : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // Follows two moves the whole way: drag, table cells, write-back, saved file and the markers
    // of the reopened file. Markers of width 3 and 10 are used because half the width enters the
    // coordinates.
    void dragTwoPlanetsWriteBackSaveAndReopen()
    {
        TForm1& w = f->show(540); // 2 pixels per unit on the example's 250-unit map
        const QString original = WindowFixture::example();
        QVERIFY(w.OpenReportFile(original));
        QCOMPARE(f->marker(16)->width, 3);
        QCOMPARE(f->marker(38)->width, 10);
        f->drag(16, QPoint(120, 220));
        f->drag(38, QPoint(301, 41));
        QCOMPARE(f->marker(16)->fill, kYellow);
        // The cells hold the marker's centre in map units. The 540-pixel map leaves 20 pixels on
        // each side of 2 * 250, so a corner dropped at 120 with width 3 gives (120 + 1 - 20) / 2 =
        // 50.50, and one dropped at 301 with width 10 gives (301 + 5 - 20) / 2 = 143.00.
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 16), std::string("50.50"));
        QCOMPARE(w.LPlanets.Cell(pcol::kY, 16), std::string("100.50"));
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 38), std::string("143.00"));
        QCOMPARE(w.LPlanets.Cell(pcol::kY, 38), std::string("13.00"));

        // The write-back must come before the save, since N7 writes the report's lines and not the
        // tables. The confirmation answers the question about creating a file that does not exist
        // yet.
        w.N8->trigger();
        const QString saved = f->file(QStringLiteral("edited.rep"));
        f->platform.fileAnswers.push_back(saved);
        f->platform.confirmAnswers.push_back(true);
        w.N7->trigger();
        QCOMPARE(f->platform.messages, QStringList{QStringLiteral("Готово! 91")});

        const QList<QByteArray> before = reportLines(original);
        const QList<QByteArray> after = reportLines(saved);
        QCOMPARE(after.size(), before.size());
        const std::map<int, QByteArray> moved = {
            {16, "16 50.50 100.50 Nadir 152.94 63.78 46.45 1.83 Drive 26.55 9.13 3.35 2\r"},
            {38, "38 143.00 13.00 Drakhome 1000.00 1000.00 773.14 4.78 Shields 38.81 0.07 2.09 1\r"}};
        int respaced = 0;
        // Three kinds of line are told apart: the two moved planets match their full new text,
        // other planet lines keep their words but are joined by single spaces, and the rest stay
        // byte for byte. A line without a planet number gives 0, which is not a key of moved. The
        // test on i keeps the first eight lines out of the respaced kind even if they start with a
        // number.
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int number = planetNumberOf(before[i]);
            if (moved.count(number)) {
                QCOMPARE(after[i], moved.at(number));
            } else if (number != 0 && i > 7) {
                QCOMPARE(after[i], wordsOf(before[i]).join(' ') + '\r');
                respaced += after[i] != before[i];
            } else {
                QCOMPARE(after[i], before[i]);
            }
        }
        QVERIFY(respaced >= 4); // the example's tab-separated and padded lines

        // Loading turns units back into pixels for the corner: 50.50 * 2 + 20 = 121 and 13.00 * 2
        // + 20 = 46.
        QVERIFY(w.OpenReportFile(saved));
        QCOMPARE(f->marker(16)->left, 121); // the corner goes where the centre was dropped
        QCOMPARE(f->marker(16)->top, 221);
        QCOMPARE(f->marker(38)->left, 306);
        QCOMPARE(f->marker(38)->top, 46);
    }

    // The message callback runs in the middle of the command, which is the one moment to see the
    // selecting flag set and the views' rows before N8 returns.
    void writeBackShowsItsMessageWhileSelectingFromTheMap()
    {
        TForm1& w = f->show(540);
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        w.LPlanets.SetRow(3);
        bool flagDuringMessage = false;
        int planetsViewRow = -1, racesViewRow = -1;
        f->platform.onMessage = [&](const QString&) {
            flagDuringMessage = w.SelectingFromMap();
            // The view counts rows without the caption and the grid counts it as row 0, so the
            // model row is converted before the two are compared.
            planetsViewRow = StringGridModel::gridRow(w.LPlanetsView->currentIndex().row());
            racesViewRow = StringGridModel::gridRow(w.LRacesView->currentIndex().row());
        };
        // Opening the report and setting the row may have processed events already; from here on
        // only the calls made by N8 are counted.
        f->platform.processEventsCalls = 0;
        w.N8->trigger();
        QCOMPARE(f->platform.messages, QStringList{QStringLiteral("Готово! 91")});
        QVERIFY(flagDuringMessage);
        // Behind the message the tables already show where the pass ended.
        QCOMPARE(planetsViewRow, w.LPlanets.Row());
        QCOMPARE(racesViewRow, w.LRaces.Row());
        QVERIFY(!w.SelectingFromMap());
        QCOMPARE(f->platform.processEventsCalls, 0); // no pulse for the rows it visits
        // The pass follows the order of the report's lines, so it ends on planet 28, whose line
        // comes last, and not on the highest number. The lime ring shows that the map's selection
        // ended there too.
        QCOMPARE(w.LPlanets.GetCellInt(pcol::kNumber, w.LPlanets.Row()), 28); // the last planet line
        QCOMPARE(f->marker(28)->outlineColor, kLime);
        w.N8->trigger(); // the same text again, the same count
        QCOMPARE(f->platform.messages.last(), QStringLiteral("Готово! 91"));
    }

    void pageShowsTheRewrittenTextOnceAndKeepsItsPlace()
    {
        TForm1& w = f->show(540);
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        w.TN1->setCurrentIndex(1);
        // A small page gives both scroll bars some range. setValue clamps to that range, so the
        // check below proves that 40 was really reached and can be compared after the pass.
        w.GRepPage->resize(300, 200);
        w.GRepPage->setCaret({64, 4});
        w.GRepPage->verticalScrollBar()->setValue(40);
        w.GRepPage->horizontalScrollBar()->setValue(3);
        QVERIFY(w.GRepPage->verticalScrollBar()->value() == 40);

        // One showing of the document may emit textChanged more than once, so the count is
        // measured on a single showDocument call first. N8 must then cause exactly that many,
        // which means the page was filled once and not once per line.
        QSignalSpy oneShowing(w.GRepPage, &ReportPage::textChanged);
        w.GRepPage->showDocument(true);
        const qsizetype perShowing = oneShowing.count();
        QSignalSpy changes(w.GRepPage, &ReportPage::textChanged);
        w.N8->trigger();
        QCOMPARE(changes.count(), perShowing);
        // The caret stands on a planet line, which the pass writes anew, so its place has to
        // survive the replacement of the very text it is in.
        QCOMPARE(pageLine(w, 64), QStringLiteral("25 5.63 52.64 Rime 356.39 1.06 10.92 3.55"));
        // The page has one line more than the report; the loop compares just the lines both have,
        // decoding the report's bytes from Windows-1251 first.
        QCOMPARE(w.GRepPage->lineCount(), static_cast<int>(w.GRep.Lines.size()) + 1);
        for (int i = 0; i < static_cast<int>(w.GRep.Lines.size()); ++i)
            QCOMPARE(pageLine(w, i), fromCp1251(w.GRep.Lines[static_cast<std::size_t>(i)]));
        QCOMPARE(w.GRepPage->caret().line, 64);
        QCOMPARE(w.GRepPage->caret().column, 4);
        QCOMPARE(w.GRepPage->verticalScrollBar()->value(), 40);
        QCOMPARE(w.GRepPage->horizontalScrollBar()->value(), 3);
        QVERIFY(!w.GRepPage->isModified());
    }

    // Edits made on the page have to be in the report's lines before the pass rewrites them, or
    // the write-back would lose them. The word added after the last field stays at the end of the
    // planet line, and the edited prose line passes through as typed.
    void passWorksOnTheTextEditedOnThePage()
    {
        TForm1& w = f->show(540);
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        w.TN1->setCurrentIndex(1);
        editPageLine(w, QStringLiteral("Nadir"), QStringLiteral(" 77"));
        editPageLine(w, QStringLiteral("Battle at Ashfall"), QStringLiteral("!"));
        // The marker is dragged on the first tab, so the map has to be shown again.
        w.TN1->setCurrentIndex(0);
        f->drag(16, QPoint(120, 220));
        w.N8->trigger();
        // Finds the first line that begins with start; rfind with position 0 tests the prefix
        // alone. The blank in "16 " keeps a line starting with 160 from matching. No match gives
        // an empty string, which fails the comparison.
        const auto line = [&](const char* start) {
            for (std::string_view l : w.GRep.Lines)
                if (l.rfind(start, 0) == 0)
                    return std::string(l);
            return std::string();
        };
        QCOMPARE(line("16 "), std::string("16 50.50 100.50 Nadir 152.94 63.78 46.45 1.83 Drive 26.55 9.13 3.35 2 77"));
        QCOMPARE(line("Battle"), std::string("Battle at Ashfall!"));
    }

    void selectingFromMapIsFalseAfterEveryPath_data()
    {
        // An empty message list means that N8 has to end silently: there is no report, or no text
        // left to work on.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no report") << QStringLiteral("no report") << QStringList();
        QTest::newRow("empty text") << QStringLiteral("empty text") << QStringList();
        QTest::newRow("completed") << QStringLiteral("completed") << QStringList{QStringLiteral("Готово! 29")};
    }

    void selectingFromMapIsFalseAfterEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, messages);
        TForm1& w = f->show();
        if (path != QLatin1String("no report"))
            QVERIFY(w.OpenReportFile(WindowFixture::fixture("good.rep")));
        if (path == QLatin1String("empty text")) {
            w.GRepPage->ensureFilled(); // the user looks at the page to edit it
            // Inserting an empty string over the selection deletes it, which leaves the page
            // without text while a report is still open.
            w.GRepPage->selectAll();
            w.GRepPage->insertText(QString());
        }
        // Stays false when no message is shown, so one comparison covers both cases: set during a
        // message, and untouched without one.
        bool flagDuringMessage = false;
        f->platform.onMessage = [&](const QString&) { flagDuringMessage = w.SelectingFromMap(); };
        w.N8->trigger();
        QCOMPARE(f->platform.messages, messages);
        QCOMPARE(flagDuringMessage, !messages.isEmpty());
        QVERIFY(!w.SelectingFromMap());
    }

    void characterThePageCannotStoreStopsTheCommands_data()
    {
        // The value is the object name by which the test finds the action in the window.
        QTest::addColumn<QString>("command");
        QTest::newRow("N8") << QStringLiteral("N8");
        QTest::newRow("N7") << QStringLiteral("N7");
        QTest::newRow("N13") << QStringLiteral("N13");
    }

    // The typed character has no code in Windows-1251, so the page's text cannot become report
    // lines. The command has to stop there with one message, before any dialog or question, and
    // leave the lines as they were loaded.
    void characterThePageCannotStoreStopsTheCommands()
    {
        QFETCH(QString, command);
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::fixture("good.rep")));
        const std::vector<std::string> lines = w.GRep.Lines.ToVector();
        w.TN1->setCurrentIndex(1);
        editPageLine(w, QStringLiteral("Outpost"), QString::fromUtf8("\xE4\xB8\xAD"));
        // Queued so that a command that wrongly went on to the file dialog would get an answer;
        // the empty fileDialogs list below shows that none was opened.
        f->platform.fileAnswers.push_back(f->file(QStringLiteral("out.rep")));
        w.findChild<QAction*>(command)->trigger();
        QCOMPARE(f->platform.messages.size(), 1);
        QVERIFY(f->platform.messages.at(0).contains(QStringLiteral("Windows-1251")));
        QVERIFY(f->platform.fileDialogs.empty());
        QVERIFY(f->platform.confirmations.isEmpty());
        QVERIFY(w.GRep.Lines == lines);
        QVERIFY(!w.SelectingFromMap());
    }

    void saveDialogStartsInTheOpenedReportsFolder()
    {
        TForm1& w = f->show();
        // nullopt is a cancelled dialog, so the command ends there while the state it opened with
        // is still recorded.
        f->platform.fileAnswers.push_back(std::nullopt);
        w.N7->trigger();
        QCOMPARE(f->platform.fileDialogs.at(0).initialFolder, QString());

        // N5 and N7 draw from the same queue of file answers, in the order in which they are
        // triggered.
        f->platform.fileAnswers.push_back(WindowFixture::fixture("good.rep"));
        w.N5->trigger();
        const QString plain = f->file(QStringLiteral("plain"));
        f->platform.fileAnswers.push_back(plain);
        f->platform.confirmAnswers.push_back(true);
        w.N7->trigger();
        const FileDialogState& shown = f->platform.fileDialogs.back();
        QCOMPARE(shown.initialFolder, QStringLiteral(QUENDRIL_FIXTURES "/window/"));
        QCOMPARE(shown.title, QStringLiteral("Сохранить отчет Vexmor"));
        QVERIFY(shown.forSave);
        QVERIFY(shown.fileName.isEmpty()); // no preset by the command
        QCOMPARE(readBytes(plain), readBytes(WindowFixture::fixture("good.rep")));
        // The chosen name has no extension and is used as it stands, without ".rep" added.
        QVERIFY(!QFile::exists(plain + QStringLiteral(".rep")));

        f->platform.fileAnswers.push_back(std::nullopt);
        w.N7->trigger();
        QCOMPARE(f->platform.fileDialogs.back().fileName, plain); // kept from its previous use
    }

    // Three saves to one name: refused, accepted, and repeated once the file exists. The first two
    // ask and the third does not, hence two confirmations in total.
    void saveAsksBeforeCreatingAFile()
    {
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::fixture("good.rep")));
        const QString target = f->file(QStringLiteral("new.rep"));
        f->platform.fileAnswers.push_back(target);
        f->platform.confirmAnswers.push_back(false);
        w.N7->trigger();
        QCOMPARE(f->platform.confirmations,
                 QStringList{QStringLiteral("Файл ") + target + QStringLiteral(" не существует. Создать?")});
        QVERIFY(!QFile::exists(target));

        f->platform.fileAnswers.push_back(target);
        f->platform.confirmAnswers.push_back(true);
        w.N7->trigger();
        QVERIFY(QFile::exists(target));

        f->platform.fileAnswers.push_back(target); // exists now: no question
        w.N7->trigger();
        QCOMPARE(f->platform.confirmations.size(), 2);
        QVERIFY(f->platform.messages.isEmpty());
        // An empty list shows that no dialog or question came up without a scripted answer.
        QVERIFY(f->platform.unanswered.isEmpty());
    }

    // Saving under another name writes a copy: the window, the open dialog, the ini file and the
    // report itself go on naming the file that was opened. The dragged marker shows that N7 takes
    // the lines and not the tables.
    void saveWritesTheTextAsLoadedAndChangesNothingElse()
    {
        TForm1& w = f->show();
        const QString report = WindowFixture::fixture("good.rep");
        f->platform.fileAnswers.push_back(report);
        w.N5->trigger();
        f->drag(3, QPoint(200, 200)); // a moved marker is not written without the write-back
        const QString elsewhere = f->file(QStringLiteral("copy.rep"));
        f->platform.fileAnswers.push_back(elsewhere);
        f->platform.confirmAnswers.push_back(true);
        w.N7->trigger();
        QCOMPARE(readBytes(elsewhere), readBytes(report));
        QCOMPARE(w.ReportFileName, report);
        QCOMPARE(w.LabelFileName->text(), report);
        QCOMPARE(w.OD1.fileName, report);
        QCOMPARE(ReadIniString(f->appDir() + QStringLiteral("Quendril.ini"), QStringLiteral("COMMON"),
                               QStringLiteral("FileNameRep"), QString()),
                 report);
        QCOMPARE(w.GRep.FileNameReport(), report.toStdString());
    }

    void failedSaveLeavesTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("target is a folder") << false;
        QTest::newRow("read-only folder") << true;
    }

    void failedSaveLeavesTheOldFile()
    {
        QFETCH(bool, readOnlyFolder);
        // File permissions do not hold root back, so the save into the read-only folder would
        // succeed.
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("root writes into any folder");
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::fixture("good.rep")));
        QDir(f->dir.path()).mkdir(QStringLiteral("kept"));
        const QString folder = f->file(QStringLiteral("kept"));
        const QByteArray old = "old report\r\n";
        QString target = folder + QStringLiteral("/old.rep");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // Read and execute let the folder be listed and entered but no file be created in it.
        // old.rep itself stays writable, so it is the folder that makes this save fail. In the
        // other row the target is the folder, which cannot be written as a file.
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            target = folder;
        const std::vector<std::string> lines = w.GRep.Lines.ToVector();
        f->platform.fileAnswers.push_back(target);
        w.N7->trigger();
        // Write permission comes back before the checks, because a failing check leaves the test
        // at once and the temporary folder could then not be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(f->platform.messages.size(), 1);
        QVERIFY2(f->platform.messages.at(0).contains(target), qPrintable(f->platform.messages.at(0)));
        QVERIFY(f->platform.confirmations.isEmpty());
        QCOMPARE(readBytes(folder + QStringLiteral("/old.rep")), old);
        // Hidden files are listed as well, so a temporary file left behind by the failed save
        // would show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.rep")});
        QVERIFY(w.GRep.Lines == lines);
        QCOMPARE(w.ReportFileName, WindowFixture::fixture("good.rep"));
        QCOMPARE(w.LPlanets.Planets(), 6);
    }

    void saveAsksBeforeOverwritingAReportChangedOnDisk()
    {
        TForm1& w = f->show();
        const QString report = f->file(QStringLiteral("changed.rep"));
        // Works on a copy because the test overwrites the report several times and the fixture
        // file is shared with other tests.
        QVERIFY(QFile::copy(WindowFixture::fixture("good.rep"), report));
        QVERIFY(w.OpenReportFile(report));
        const QByteArray loaded = readBytes(report);
        f->platform.fileAnswers.push_back(report); // unchanged: no question
        w.N7->trigger();
        QVERIFY(f->platform.confirmations.isEmpty());

        const QByteArray theirs = loaded + "written by another program\r\n";
        {
            // The end of the block closes the file, so the new bytes are on disk before N7 looks
            // at it.
            QFile other(report);
            QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
            other.write(theirs);
        }
        const QString question = QStringLiteral("Файл ") + report + QStringLiteral(" изменён другой программой. Перезаписать?");
        f->platform.fileAnswers.push_back(report);
        f->platform.confirmAnswers.push_back(false);
        w.N7->trigger();
        QCOMPARE(f->platform.confirmations, QStringList{question});
        QCOMPARE(readBytes(report), theirs);

        f->platform.fileAnswers.push_back(report);
        f->platform.confirmAnswers.push_back(true);
        // After a yes the file holds the loaded text again and the other program's line is gone;
        // the two versions are not merged.
        w.N7->trigger();
        QCOMPARE(f->platform.confirmations, (QStringList{question, question}));
        QCOMPARE(readBytes(report), loaded);

        f->platform.fileAnswers.push_back(report); // what is on disk is the window's own save
        w.N7->trigger();
        QCOMPARE(f->platform.confirmations.size(), 2);
        QVERIFY(f->platform.messages.isEmpty());
        QVERIFY(f->platform.unanswered.isEmpty());
    }

    void saveRefusesAWriteProtectedFile()
    {
        if (::geteuid() == 0)
            QSKIP("root writes any file");
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::fixture("good.rep")));
        const QString target = f->file(QStringLiteral("locked.rep"));
        const QByteArray old = "old report\r\n";
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // Only the file is protected and its folder stays writable. A save that put a new file in
        // its place would therefore succeed, so the refusal has to come from the target's own
        // permissions.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        f->platform.fileAnswers.push_back(target);
        w.N7->trigger();
        QCOMPARE(f->platform.messages, QStringList{QStringLiteral("Файл ") + target + QStringLiteral(" защищён от записи")});
        QCOMPARE(readBytes(target), old);
        // The pattern and the Hidden flag also catch a temporary file whose name is built from the
        // target's.
        QCOMPARE(QDir(f->dir.path()).entryList({QStringLiteral("*locked*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("locked.rep")});
    }

    // The map is told of the pass's moves at once; the same window told of
    // each move in turn, as the selection handler hears a single click,
    // shows the same at the message and after it.
    void writeBackShowsWhatEachMoveInTurnWould()
    {
        f.reset(); // one scripted platform at a time
        // Index 0 holds the run in which the map is told of the moves at once, index 1 the run in
        // which it is told of each.
        std::vector<QStringList> atMessage, atEnd;
        QList<QStringList> messages;
        for (const bool perMove : {false, true}) {
            WindowFixture fixture;
            TForm1& w = fixture.show(500);
            QVERIFY(w.OpenReportFile(WindowFixture::example()));
            fixture.drag(16, QPoint(120, 220));
            w.LRaces.SetRow(2); // a new colour leaves the rings of that race's markers as they were
            fixture.platform.colorAnswers.push_back(QColor(10, 200, 30));
            w.N9->trigger();
            // Sorting by size takes the rows out of the order of the report's lines, so the pass
            // has to find each planet by its number and jumps about the table as it goes.
            w.LPlanets.SortByCol(pcol::kSize);
            w.LPlanets.SetRow(5);
            // Without this handler the moves of the pass are no longer handed over together and
            // reach the handler for single selections one by one.
            if (perMove)
                w.LPlanets.OnSelectRows = nullptr;
            fixture.platform.onMessage = [&](const QString&) { atMessage.push_back(writeBackResult(w)); };
            w.N8->trigger();
            atEnd.push_back(writeBackResult(w));
            messages << fixture.platform.messages;
        }
        QCOMPARE(messages[0].size(), 1);
        QCOMPARE(messages[1], messages[0]);
        // Checked before the elements are used: a run without a message would leave atMessage too
        // short to index.
        QCOMPARE(atMessage.size(), std::size_t{2});
        QCOMPARE(atMessage[0], atMessage[1]);
        QCOMPARE(atEnd[0], atEnd[1]);
    }

private:
    // Empty between tests and in the test that builds its own fixtures; resetting it again in
    // cleanup does no harm.
    std::unique_ptr<WindowFixture> f;
};

// Creates the application object, which has to exist before a widget is built, and runs the class.
// The .moc include is needed because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestWindowEdits)
#include "tst_windowedits.moc"
