/*
 * Checks the undo history of the main window and the recovery of unsaved edits. Each test works on
 * its own copy of the example report: it makes edits through drags, menu actions or typing, then
 * compares what the window holds, or the bytes a save would write, with a state taken earlier.
 * Dialog answers are queued in the fixture's platform before the action that asks for them. The
 * recovery tests close the window and mostly show a new one from the same fixture, so that the
 * remembered report and the recovery file carry over.
 */
#include "cp1251.h"
#include "editcommand.h"
#include "reportformat.h"
#include "reportpage.h"
#include "stringgridview.h"
#include "textutils.h"
#include "windowfixture.h"
#include "writeback.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

using namespace quendril;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly empties an existing file first. The function returns nothing because QVERIFY leaves by
// a plain return; a failed open marks the test as failed, but the caller runs on. The file is
// closed, and so flushed, on return.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The cells of both tables and the report text.
QStringList cellsAndText(TForm1& w)
{
    QStringList state;
    for (const qsStringGrid* grid : {static_cast<const qsStringGrid*>(&w.LPlanets), static_cast<const qsStringGrid*>(&w.LRaces)})
        for (int row = 1; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                state << fromCp1251(grid->Cell(col, row));
    state << fromCp1251(w.GRep.TextBytes());
    return state;
}

// Everything an edit may change, as the window holds it.
QStringList snapshot(TForm1& w)
{
    QStringList state = cellsAndText(w);
    for (int n = 1; n <= w.Panel5->markers().HighestNumber(); ++n) {
        const Marker* m = w.Panel5->markers().Find(n);
        // The fill is part of the state, so an undo must also bring back which marker was yellow,
        // not only the positions.
        state << QStringLiteral("%1,%2,%3,").arg(m->left).arg(m->top).arg(m->fill) + fromCp1251(w.Panel5->markers().Hint(n));
    }
    return state;
}

// What a write-back and a save would write now, leaving the window as it is.
QByteArray savedBytes(TForm1& w)
{
    // The write-back goes into a copy of the report but works on the live planets table, so the
    // current row is noted and put back. The handler stays off until after SetRow: set earlier, it
    // could pass the row change on to the map and alter the very state a snapshot compares.
    TVexmorReport copy = w.GRep;
    bool selecting = false;
    const int row = w.LPlanets.Row();
    w.LPlanets.OnSelectCell = nullptr;
    WriteBackPlanets(copy, w.LPlanets, selecting, nullptr);
    w.LPlanets.SetRow(row);
    w.LPlanets.OnSelectCell = [&w](int col, int r) { w.Panel5->LPlanetsSelectCell(col, r); };
    return QByteArray::fromStdString(copy.TextBytes());
}

int raceRow(TForm1& w, const char* race)
{
    return w.LRaces.FindRow(kMatchEqual, rcol::kName, race);
}

} // namespace

class TestWindowHistory : public QObject {
    Q_OBJECT

private slots:
    // Some tests change or overwrite the report, so each gets a fresh copy and the example itself
    // is only read. No window is shown yet; openExample does that.
    void init()
    {
        f = std::make_unique<WindowFixture>();
        report = f->file(QStringLiteral("kelvara.rep"));
        writeBytes(report, readBytes(WindowFixture::example()));
    }
    void cleanup() { f.reset(); }

    void everyEditUndoesAndRedoesToTheSameCellsAndBytes_data();
    void everyEditUndoesAndRedoesToTheSameCellsAndBytes();
    void threeDropsUndoTwiceRedoOnceSaveTheRemainingEdits();
    void menuItemsNameTheStepAndAreDisabledWhenEmpty();
    void shortcutsActOnTheMapAndTablesButNotOnThePage();
    void openingClearsTheHistory();
    void openingKeepsPageTextTheCodePageLacks();
    void pageTakesNoTypingWhileAReportOpens();
    void savingMarksTheHistoryClean();
    void recoveryIsWrittenAtCloseAndReplayedOnTheSameReport();
    void pageTextTypedBeforeClosingIsRecovered();
    void recoveryIsRefusedForAChangedReport();
    void recoveryIsRemovedBySavingAndKeepsTheWayBackToTheSavedFile();
    void recoveryThatCannotBeWrittenStillCloses();

private:
    TForm1& openExample()
    {
        TForm1& w = f->show(540); // 2 pixels per unit on the example's 250-unit map
        // QVERIFY leaves by a bare return, which a function returning a reference cannot contain,
        // so it sits in a lambda. A failed open is recorded, yet the window is still returned.
        [&] { QVERIFY(w.OpenReportFile(report)); }();
        return w;
    }

    void resize(TForm1& w, int row, const QString& typed)
    {
        w.LPlanets.SetRow(row);
        f->platform.inputAnswers.push_back(typed);
        w.PopInd1->trigger();
    }

    void colour(TForm1& w, const char* race, const QColor& color)
    {
        w.LRaces.SetRow(raceRow(w, race));
        f->platform.colorAnswers.push_back(color);
        w.N9->trigger();
    }

    // A path that does not exist yet also gets a yes queued for a confirmation; a second save to
    // the same path gets none.
    void save(TForm1& w, const QString& path)
    {
        f->platform.fileAnswers.push_back(path);
        if (!QFileInfo::exists(path))
            f->platform.confirmAnswers.push_back(true);
        w.N7->trigger();
    }

    std::unique_ptr<WindowFixture> f;
    QString report;
};

enum class Step { Drop, Size, Colour, WriteBack, Text, GroupMove, GroupSize };
// addColumn and QFETCH need Step as a metatype, and the macro has to stand at global scope after
// the enum.
Q_DECLARE_METATYPE(Step)

void TestWindowHistory::everyEditUndoesAndRedoesToTheSameCellsAndBytes_data()
{
    QTest::addColumn<Step>("step");
    // The name is what the menu shows after the word for undo or redo. The 3 in the group rows is
    // the size of the group {2, 16, 24} set in the test.
    QTest::addColumn<QString>("name");
    QTest::newRow("drop") << Step::Drop << QStringLiteral("перемещение планеты 16");
    QTest::newRow("size") << Step::Size << QStringLiteral("изменение размера планеты 16");
    QTest::newRow("colour") << Step::Colour << QStringLiteral("цвет расы Zorn");
    QTest::newRow("write-back") << Step::WriteBack << QStringLiteral("внесение изменений в отчет");
    QTest::newRow("text") << Step::Text << QStringLiteral("правка текста отчета");
    QTest::newRow("group move") << Step::GroupMove << QStringLiteral("перемещение группы планет (3)");
    QTest::newRow("group size") << Step::GroupSize << QStringLiteral("изменение размера группы планет (3)");
}

// Runs one kind of edit on top of an earlier drop, then undoes and redoes it. Two things are taken
// before and after the edit: what the window holds, and the bytes a write-back with a save would
// give. Undo must return both to the first pair, and the save at the end must give the later
// bytes.
void TestWindowHistory::everyEditUndoesAndRedoesToTheSameCellsAndBytes()
{
    QFETCH(Step, step);
    QFETCH(QString, name);
    TForm1& w = openExample();
    f->drag(38, QPoint(301, 41)); // an edit before, which stays
    const QStringList before = snapshot(w);
    const QByteArray savedBefore = savedBytes(w);
    switch (step) {
    case Step::Drop:
        f->drag(16, QPoint(120, 220));
        break;
    case Step::Size:
        // The blanks round the number must not get the answer refused: the checks below expect a
        // step and a changed state. The group case tries 1E3 in the same way.
        resize(w, 16, QStringLiteral(" 77 "));
        break;
    case Step::Colour:
        colour(w, "Zorn", QColor(255, 128, 0));
        break;
    case Step::WriteBack:
        w.N8->trigger();
        break;
    case Step::Text: {
        w.TN1->setCurrentIndex(1);
        ReportPage& page = *w.GRepPage;
        int line = 0;
        while (line < page.lineCount() && !page.lineText(line).contains(QStringLiteral("Battle at Ashfall")))
            ++line;
        // The 17 is the length of Battle at Ashfall, so the selection covers just these words, and
        // the inserted text replaces them and splits the line.
        const int at = static_cast<int>(page.lineText(line).indexOf(QStringLiteral("Battle at Ashfall")));
        page.setSelection({line, at}, {line, at + 17});
        page.insertText(QStringLiteral("Battle at Ashfall!\nnew line"));
        QVERIFY(w.SyncReportText());
        w.TN1->setCurrentIndex(0);
        break;
    }
    case Step::GroupMove:
        w.Panel5->setGroup({2, 16, 24});
        f->drag(16, QPoint(120, 220));
        break;
    case Step::GroupSize:
        w.Panel5->setGroup({2, 16, 24});
        resize(w, 16, QStringLiteral("1E3"));
        break;
    }
    QCOMPARE(w.UndoStack->count(), 2);
    QCOMPARE(w.Undo1->text(), QStringLiteral("Отменить ") + name);
    const QStringList after = snapshot(w);
    const QByteArray savedAfter = savedBytes(w);
    QVERIFY(after != before);

    w.Undo1->trigger();
    QCOMPARE(snapshot(w), before);
    QCOMPARE(savedBytes(w), savedBefore);
    QCOMPARE(w.Redo1->text(), QStringLiteral("Повторить ") + name);
    w.Redo1->trigger();
    QCOMPARE(snapshot(w), after);
    // The page must be filled before its text is read. It ends lines with \n while the report
    // bytes use \r\n, so the pairs are replaced before comparing.
    w.GRepPage->ensureFilled();
    QCOMPARE(w.GRepPage->toPlainText(), fromCp1251(w.GRep.TextBytes()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The table edits reach the report text through the write-back, so N8 comes before the save.
    w.N8->trigger();
    const QString saved = f->file(QStringLiteral("saved.rep"));
    save(w, saved);
    QCOMPARE(readBytes(saved), savedAfter);
}

void TestWindowHistory::threeDropsUndoTwiceRedoOnceSaveTheRemainingEdits()
{
    TForm1& w = openExample();
    f->drag(16, QPoint(120, 220));
    f->drag(38, QPoint(301, 41));
    // Taken with the drops of 16 and 38 in place and before the third. Three drops, two undos and
    // one redo end at the same two, so the saved file must match these bytes.
    const QByteArray twoDrops = savedBytes(w);
    f->drag(2, QPoint(60, 60));
    w.Undo1->trigger();
    w.Undo1->trigger();
    // Marker 38 lost the row to 2 while yellow: back in its old fill, it
    // keeps no yellow ring.
    QVERIFY(f->marker(38)->fill != kYellow);
    QCOMPARE(f->marker(38)->outlineColor, f->marker(38)->fill);
    QCOMPARE(w.Redo1->text(), QStringLiteral("Повторить перемещение планеты 38"));
    w.Redo1->trigger();
    QCOMPARE(w.Redo1->text(), QStringLiteral("Повторить перемещение планеты 2"));
    w.N8->trigger();
    const QString saved = f->file(QStringLiteral("two.rep"));
    save(w, saved);
    QCOMPARE(readBytes(saved), twoDrops);
    // Planet 2 stands where it stood before its drop, in its old fill.
    w.RefreshMap();
    // The X of planet 2 is 241.14: doubled it is 482.28, rounded 482, and with the margin of 20
    // the left edge is at 502.
    QCOMPARE(f->marker(2)->left, 20 + qRound(241.14 * 2));
}

void TestWindowHistory::menuItemsNameTheStepAndAreDisabledWhenEmpty()
{
    TForm1& w = openExample();
    QVERIFY(w.PopupMenu1->actions().contains(w.Undo1));
    QVERIFY(w.PopupMenu1->actions().contains(w.Redo1));
    QVERIFY(w.PopupMenu1->actions().contains(w.Recover1));
    QVERIFY(!w.Undo1->isEnabled());
    QVERIFY(!w.Redo1->isEnabled());
    QCOMPARE(w.Undo1->text(), QStringLiteral("Отменить"));
    f->drag(17, QPoint(100, 100));
    QVERIFY(w.Undo1->isEnabled());
    QCOMPARE(w.Undo1->text(), QStringLiteral("Отменить перемещение планеты 17"));
    QVERIFY(!w.Redo1->isEnabled());
    w.Undo1->trigger();
    QVERIFY(!w.Undo1->isEnabled());
    QCOMPARE(w.Redo1->text(), QStringLiteral("Повторить перемещение планеты 17"));
    QVERIFY(f->marker(17)->fill != kYellow);
    // A refused size and a cancelled colour are no steps.
    w.LPlanets.SetRow(3);
    f->platform.inputAnswers.push_back(QStringLiteral("abc"));
    w.PopInd1->trigger();
    w.N9->trigger();
    QCOMPARE(w.UndoStack->count(), 1);
}

void TestWindowHistory::shortcutsActOnTheMapAndTablesButNotOnThePage()
{
    TForm1& w = openExample();
    f->drag(16, QPoint(120, 220));
    f->drag(38, QPoint(301, 41));
    f->drag(2, QPoint(60, 60));
    w.Panel5->setFocus();
    // Undo and redo move the index while the count stays at 3, so the index is what shows that a
    // key arrived: from 3 to 2 and 1, then 2 with Ctrl+Y and 3 with Ctrl+Shift+Z.
    QTest::keyClick(w.Panel5, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.UndoStack->index(), 2);
    w.LPlanetsView->setFocus();
    QTest::keyClick(w.LPlanetsView, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.UndoStack->index(), 1);
    w.LRacesView->setFocus();
    QTest::keyClick(w.LRacesView, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.UndoStack->index(), 2);
    QTest::keyClick(w.LRacesView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.UndoStack->index(), 3);

    w.TN1->setCurrentIndex(1);
    w.GRepPage->setFocus();
    QTest::keyClicks(w.GRepPage, QStringLiteral("abc"));
    QTest::keyClick(w.GRepPage, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.GRepPage, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.UndoStack->index(), 3); // the page undid its own typing
    QCOMPARE(w.UndoStack->count(), 3);
}

void TestWindowHistory::openingClearsTheHistory()
{
    TForm1& w = openExample();
    f->drag(16, QPoint(120, 220));
    w.Undo1->trigger();
    QVERIFY(w.UndoStack->canRedo());
    QVERIFY(w.OpenReportFile(report));
    QCOMPARE(w.UndoStack->count(), 0);
    QVERIFY(!w.Redo1->isEnabled());
    f->drag(16, QPoint(120, 220));
    // An opening that fails leaves the history empty too: the drop made just before is gone.
    QVERIFY(!w.OpenReportFile(WindowFixture::fixture("noplanets.rep")));
    QCOMPARE(w.UndoStack->count(), 0);
}

void TestWindowHistory::openingKeepsPageTextTheCodePageLacks()
{
    TForm1& w = openExample();
    const std::string bytes = w.GRep.TextBytes();
    w.TN1->setCurrentIndex(1);
    w.GRepPage->setCaret({3, 0});
    w.GRepPage->insertText(QStringLiteral("中 typed"));
    const QString typed = w.GRepPage->lineText(3);

    // From the menu: the refusal shows and no file is asked for.
    f->platform.fileAnswers.push_back(WindowFixture::fixture("noplanets.rep"));
    w.N5->trigger();
    // An empty list of dialogs shows that the refusal came before a file was asked for. The queued
    // answer is then still unused, and is cleared so that no later dialog takes it.
    QVERIFY(f->platform.fileDialogs.empty());
    QVERIFY(!f->platform.messages.isEmpty());
    QVERIFY(f->platform.messages.last().contains(QStringLiteral("中")));
    f->platform.fileAnswers.clear();
    // Asked for directly: refused too.
    QVERIFY(!w.OpenReportFile(report));
    QCOMPARE(w.GRepPage->lineText(3), typed);
    QVERIFY(w.GRepPage->isModified());
    QCOMPARE(w.GRep.TextBytes(), bytes);
    // Mended, the opening goes ahead.
    w.GRepPage->setSelection({3, 0}, {3, 1});
    // Inserting nothing over the selected first character deletes it; the rest of the typing is in
    // the code page and no longer holds the opening back.
    w.GRepPage->insertText(QString());
    QVERIFY(w.OpenReportFile(report));
    QVERIFY(!w.GRepPage->isModified());
}

void TestWindowHistory::pageTakesNoTypingWhileAReportOpens()
{
    TForm1& w = openExample();
    w.TN1->setCurrentIndex(1);
    w.GRepPage->setFocus();
    // Keys reach the page while the opening lets events through; the text
    // is about to be replaced, so nothing may look typed.
    int tries = 0;
    bool tookTyping = false;
    f->platform.onProcessEvents = [&] {
        // Only the first call types; later ones just count. Whether the typing was taken is noted
        // here, during the opening, because the flag may be reset once the text has been replaced.
        if (tries++ == 0) {
            QTest::keyClicks(w.GRepPage, QStringLiteral("lost?"));
            tookTyping = w.GRepPage->isModified();
        }
    };
    QVERIFY(w.OpenReportFile(report));
    // The hook refers to locals of this test and the fixture outlives them, so it is taken off.
    // The count then shows that typing was attempted at all.
    f->platform.onProcessEvents = nullptr;
    QVERIFY(tries > 0);
    QVERIFY(!tookTyping);
    QVERIFY(!w.GRepPage->isModified());
    QVERIFY(!w.GRepPage->isReadOnly());
    QVERIFY(!w.GRepPage->toPlainText().contains(QStringLiteral("lost?")));
}

void TestWindowHistory::savingMarksTheHistoryClean()
{
    TForm1& w = openExample();
    QCOMPARE(w.LabelModified->text(), QString());
    f->drag(16, QPoint(120, 220));
    QCOMPARE(w.LabelModified->text(), QStringLiteral("изменено"));
    save(w, f->file(QStringLiteral("a.rep")));
    QCOMPARE(w.LabelModified->text(), QString());
    // The save marked the state with the drop as clean, so going below it counts as a change and
    // redoing back to it does not.
    w.Undo1->trigger();
    QCOMPARE(w.LabelModified->text(), QStringLiteral("изменено"));
    w.Redo1->trigger();
    QCOMPARE(w.LabelModified->text(), QString());
    // Typing on the page is an unsaved edit too.
    w.TN1->setCurrentIndex(1);
    w.GRepPage->insertText(QStringLiteral("x"));
    QCOMPARE(w.LabelModified->text(), QStringLiteral("изменено"));
    // The typing becomes a step by the time the save is done, which is why the undo text then
    // names a text edit.
    save(w, f->file(QStringLiteral("a.rep")));
    QCOMPARE(w.LabelModified->text(), QString());
    QCOMPARE(w.UndoStack->undoText(), QStringLiteral("правка текста отчета"));
}

void TestWindowHistory::recoveryIsWrittenAtCloseAndReplayedOnTheSameReport()
{
    TForm1& w = openExample();
    const QString recovery = w.recoveryFileName(report);
    QVERIFY(recovery.startsWith(f->platform.dataHome()));
    QVERIFY(!w.Recover1->isEnabled());
    f->drag(16, QPoint(120, 220));
    resize(w, 5, QStringLiteral("300"));
    colour(w, "Zorn", QColor(255, 0, 0));
    const QStringList beforeWriteBack = snapshot(w);
    w.N8->trigger(); // the planet lines rewritten, kept as what tells their sides apart
    f->platform.messages.clear();
    const QStringList edited = snapshot(w);
    QVERIFY(edited != beforeWriteBack);
    QVERIFY(w.close());
    QVERIFY(f->platform.messages.isEmpty());
    QVERIFY(QFileInfo::exists(recovery));
    QCOMPARE(readBytes(report), readBytes(WindowFixture::example())); // the report is untouched

    f->window.reset();
    TForm1& again = f->show(540); // reopens the remembered report
    again.RefreshMap();
    QCOMPARE(again.ReportFileName, report);
    const QStringList opened = snapshot(again);
    QVERIFY(again.Recover1->isEnabled());
    QCOMPARE(again.Recover1->text(), QStringLiteral("Восстановить несохранённые правки"));
    again.Recover1->trigger();
    QCOMPARE(snapshot(again), edited);
    QVERIFY(!QFileInfo::exists(recovery));
    QVERIFY(!again.Recover1->isEnabled());
    // The drop, the size, the colour and the write-back return as four separate steps. The
    // recovery file is gone by now, though the edits are still unsaved.
    QCOMPARE(again.UndoStack->count(), 4);
    QCOMPARE(again.LabelModified->text(), QStringLiteral("изменено"));
    for (int i = 0; i < 4; ++i)
        again.Undo1->trigger();
    QCOMPARE(snapshot(again), opened);
    QVERIFY(again.close());
    QVERIFY(!QFileInfo::exists(recovery)); // nothing unsaved: nothing written
}

void TestWindowHistory::pageTextTypedBeforeClosingIsRecovered()
{
    TForm1& w = openExample();
    w.TN1->setCurrentIndex(1);
    w.GRepPage->setFocus();
    w.GRepPage->setCaret({2, 0});
    const QString line = w.GRepPage->lineText(2);
    QTest::keyClick(w.GRepPage, Qt::Key_Return);
    QTest::keyClicks(w.GRepPage, QStringLiteral("typed"));
    const QString shown = w.GRepPage->toPlainText();
    QVERIFY(w.close());
    QVERIFY(f->platform.messages.isEmpty());
    QCOMPARE(readBytes(report), readBytes(WindowFixture::example()));

    f->window.reset();
    TForm1& again = f->show(540);
    QVERIFY(again.Recover1->isEnabled());
    again.Recover1->trigger();
    again.GRepPage->ensureFilled();
    QCOMPARE(again.GRepPage->toPlainText(), shown);
    QCOMPARE(again.GRepPage->lineText(3), QStringLiteral("typed") + line);
}

void TestWindowHistory::recoveryIsRefusedForAChangedReport()
{
    TForm1& w = openExample();
    f->drag(16, QPoint(120, 220));
    QVERIFY(w.close());
    QByteArray changed = readBytes(report);
    // The new word is as long as the old one, so the report differs in content but not in length.
    changed.replace("Game master's note", "Game master's memo");
    writeBytes(report, changed);
    f->window.reset();
    TForm1& again = f->show(540);
    QVERIFY(!again.Recover1->isEnabled());
    QCOMPARE(again.Recover1->text(),
             QStringLiteral("Восстановить несохранённые правки (отчет изменился после этих правок)"));
    // A damaged file is refused with its own reason.
    writeBytes(again.recoveryFileName(report), "Quendril recovery 1\npath 3:abc");
    QVERIFY(again.OpenReportFile(report));
    QCOMPARE(again.Recover1->text(), QStringLiteral("Восстановить несохранённые правки (файл правок повреждён)"));
    QVERIFY(!again.Recover1->isEnabled());
}

void TestWindowHistory::recoveryIsRemovedBySavingAndKeepsTheWayBackToTheSavedFile()
{
    TForm1& w = openExample();
    const QString recovery = w.recoveryFileName(report);
    f->drag(16, QPoint(120, 220));
    QVERIFY(w.OpenReportFile(report)); // discards the drop, which stays in the file
    QVERIFY(QFileInfo::exists(recovery));
    QVERIFY(w.Recover1->isEnabled());
    w.Recover1->trigger();
    QCOMPARE(w.LPlanets.Cell(pcol::kX, 16), std::string("50.50"));
    f->drag(38, QPoint(301, 41));
    w.N8->trigger();
    save(w, report); // over the report itself
    QVERIFY(!QFileInfo::exists(recovery));
    const QByteArray savedState = readBytes(report);

    // Undo below the save, then a new edit: the way back to the saved file
    // is kept, and a replay on it gives the same state.
    w.Undo1->trigger();
    w.Undo1->trigger();
    // The history held the replayed drop of 16, the drop of 38 and the write-back, saved at index
    // 3. Two undos lead to 1, and a new step there throws the undone two away, so undo and redo
    // can no longer reach the saved state.
    resize(w, 5, QStringLiteral("12"));
    const QStringList edited = cellsAndText(w);
    QVERIFY(w.close());
    QVERIFY(QFileInfo::exists(recovery));
    f->window.reset();
    TForm1& again = f->show(540);
    QCOMPARE(readBytes(report), savedState);
    QVERIFY(again.Recover1->isEnabled());
    again.Recover1->trigger();
    QCOMPARE(cellsAndText(again), edited);
    QCOMPARE(again.UndoStack->count(), 3); // back over the write-back and the drop, then the size
}

void TestWindowHistory::recoveryThatCannotBeWrittenStillCloses()
{
    TForm1& w = openExample();
    f->drag(16, QPoint(120, 220));
    // The data folder is a file: nothing can be written under it.
    const QString folder = QFileInfo(w.recoveryFileName(report)).absolutePath();
    // The folder is removed and its parent made, or a plain file could not be written in its
    // place.
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    writeBytes(folder, "not a folder");
    // Failing to keep the edits must not hold the window open: the close goes through with one
    // message and no question.
    QVERIFY(w.close());
    QCOMPARE(f->platform.messages.size(), 1);
    QVERIFY(f->platform.messages[0].startsWith(QStringLiteral("Несохранённые правки не удалось записать: ")));
    QVERIFY(f->platform.confirmations.isEmpty());
}

QTEST_MAIN(TestWindowHistory)
#include "tst_windowhistory.moc"
