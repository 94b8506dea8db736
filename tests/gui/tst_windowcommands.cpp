/*
 * Triggers the main window's commands on a small galaxy of three races and seven planets, then
 * checks the tables, the map markers, the report text and what the user was shown. init() builds a
 * new window for each test and each data row and opens kHomes in it, so no test sees another's
 * changes. Answers to dialogs are queued on the fixture's platform before the command is
 * triggered, because the command asks for them while it runs; prompts and messages are read from
 * the platform afterwards. As loaded, planet n stands in table row n, and a test that sorts has to
 * look the number up.
 */
#include "colortext.h"
#include "cp1251.h"
#include "reportformat.h"
#include "reportpage.h"
#include "textutils.h"
#include "windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QTextBlock>
#include <QtTest>

using namespace quendril;
using quendril::testing_map::PlanetSpec;

namespace {

// Home worlds are the planets of Size 1000: Alpha has two, Beta one written
// 1E3 beside 999.99 and 1000.01, Gamma's only planet has no Size at all.
const std::vector<PlanetSpec> kHomes = {
    {"1", "10", "10", "500", "Alpha"},   {"2", "50", "50", "999.99", "Beta"}, {"3", "100", "50", "1000", "Alpha"},
    {"4", "150", "150", "1000.00", "Alpha"}, {"5", "20", "180", "1E3", "Beta"},  {"6", "180", "20", "---", "Gamma"},
    {"7", "60", "60", "1000.01", "Beta"}};

// For texts that the code page can hold: the result of the conversion is dereferenced without a
// test.
std::string cp(const char* utf8)
{
    return *toCp1251(QString::fromUtf8(utf8));
}

} // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        f->show();
        // A report that fails to open ends init() with a failure, and Qt Test then leaves out the
        // test function itself.
        QVERIFY(f->open({"Alpha", "Beta", "Gamma"}, kHomes));
    }
    void cleanup() { f.reset(); }

    void raceColourColoursTheRacesMarkers_data()
    {
        QTest::addColumn<QColor>("chosen");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << QColor(255, 0, 0) << QStringLiteral("clRed");
        // Colours with a name are stored by it, others as hexadecimal with blue first: 00 is blue,
        // 80 is green 128 and FF is red 255.
        QTest::newRow("orange") << QColor(255, 128, 0) << QStringLiteral("$000080FF");
    }

    void raceColourColoursTheRacesMarkers()
    {
        QFETCH(QColor, chosen);
        QFETCH(QString, text);
        TForm1& w = *f->window;
        const int beta = w.LRaces.FindRow(kMatchEqual, rcol::kName, "Beta");
        w.LRaces.SetRow(beta);
        // The answer has to be waiting before the trigger, as the dialog is answered within that
        // call.
        f->platform.colorAnswers.push_back(chosen);
        w.N9->trigger();
        QCOMPARE(QString::fromStdString(std::string(w.LRaces.Cell(rcol::kColor, beta))), text);
        const Color fill = MakeColor(chosen.red(), chosen.green(), chosen.blue());
        // Planets 2, 5 and 7 belong to Beta. The others keep silver, which shows that the colour
        // goes by owner and not to the whole map.
        for (int n : {2, 5, 7})
            QCOMPARE(f->marker(n)->fill, fill);
        for (int n : {1, 3, 6})
            QCOMPARE(f->marker(n)->fill, kSilver);
        QVERIFY(f->platform.messages.isEmpty());
    }

    void colourDialogOpensWithTheColourChosenLast()
    {
        TForm1& w = *f->window;
        // The first dialog is answered with blue and the second is cancelled.
        f->platform.colorAnswers = {QColor(0, 0, 255), std::nullopt};
        w.N9->trigger();
        const std::string stored(w.LRaces.Cell(rcol::kColor, w.LRaces.Row()));
        w.N9->trigger(); // cancelled: nothing changes
        QCOMPARE(f->platform.colorPresets.size(), std::size_t(2));
        // Black is offered before anything has been chosen. The second dialog opens with the blue
        // of the first, and cancelling leaves that blue in CD1.
        QCOMPARE(f->platform.colorPresets.at(0), QColor(0, 0, 0));
        QCOMPARE(f->platform.colorPresets.at(1), QColor(0, 0, 255));
        QCOMPARE(w.CD1, QColor(0, 0, 255));
        QCOMPARE(stored, std::string("clBlue"));
    }

    void homeWorldSearch_data()
    {
        QTest::addColumn<QString>("race");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("homeRow"); // 0: none
        QTest::addColumn<bool>("pulses");
        // Alpha owns rows 1, 3 and 4 with sizes 500, 1000 and 1000.00. Row 1 is too small, and of
        // the other two the one nearer the top is taken.
        QTest::newRow("two candidates: the lower row") << QStringLiteral("Alpha") << 1 << 3 << true;
        QTest::newRow("already current: no pulse") << QStringLiteral("Alpha") << 3 << 3 << false;
        // Sizes are compared as numbers: 1E3 is 1000 and matches, while Beta's 999.99 in row 2 and
        // 1000.01 in row 7 do not, however close.
        QTest::newRow("written 1E3") << QStringLiteral("Beta") << 1 << 5 << true;
        // A size that is no number matches nothing, so the search ends without a home world and
        // without a message.
        QTest::newRow("size ---") << QStringLiteral("Gamma") << 2 << 0 << false;
        QTest::newRow("no such race") << QString() << 2 << 0 << false;
    }

    void homeWorldSearch()
    {
        QFETCH(QString, race);
        QFETCH(int, startRow);
        QFETCH(int, homeRow);
        QFETCH(bool, pulses);
        TForm1& w = *f->window;
        w.LPlanets.SetRow(startRow);
        // An empty race stands for one that owns no planet: row 1 is selected and its name is then
        // overwritten with "Nobody".
        w.LRaces.SetRow(race.isEmpty() ? 1 : w.LRaces.FindRow(kMatchEqual, rcol::kName, race.toStdString()));
        if (race.isEmpty())
            w.LRaces.SetCell(rcol::kName, 1, "Nobody");
        // Puts the label in a wrong place and shows it, so that both a hidden label and a placed
        // one must be the command's work.
        w.LabelHW->move(0, 0);
        w.LabelHW->show(); // every search hides it first
        const quint32 tick = f->platform.tick;
        w.HW1->trigger();
        // The pulse is seen by the platform's clock, which has to move on when a pulse is expected
        // and stand still when the planet was current already.
        QCOMPARE(f->platform.tick > tick, pulses);
        QVERIFY(f->platform.messages.isEmpty());
        // The search moves the current row from code; the flag for a selection made on the map
        // must not be left set afterwards.
        QVERIFY(!w.SelectingFromMap());
        if (homeRow == 0) {
            QVERIFY(w.LabelHW->isHidden());
            // With nothing found, the planet that was current stays current.
            QCOMPARE(w.LPlanets.Row(), startRow);
            return;
        }
        QCOMPARE(w.LPlanets.Row(), homeRow);
        QCOMPARE(f->marker(homeRow)->outlineColor, kLime);
        QVERIFY(!w.LabelHW->isHidden());
        // The label sits 10 pixels right of the marker's left edge and 10 above its top.
        QCOMPARE(w.LabelHW->pos(), QPoint(f->marker(homeRow)->left + 10, f->marker(homeRow)->top - 10));
        QCOMPARE(w.LabelHW->text(), QStringLiteral("HW ") + race);
        // The label must be resized to its new text, or a longer race name would be cut off.
        QCOMPARE(w.LabelHW->size(), w.LabelHW->sizeHint());
    }

    void homeWorldFollowsTheTablesOrder()
    {
        TForm1& w = *f->window;
        w.LRaces.SetRow(w.LRaces.FindRow(kMatchEqual, rcol::kName, "Alpha"));
        // With x at 5 the order becomes 4, 1, 5, 2, 7, 3, 6. Planet 4 is then in row 1 and planet
        // 3 in row 6, so the choice between Alpha's two home worlds turns over.
        w.LPlanets.SetCell(pcol::kX, 4, "5"); // planet 4 now sorts before planet 3
        w.LPlanets.SortByCol(pcol::kX);
        w.HW1->trigger();
        // Rows no longer match planet numbers after the sort, so the number is read from the
        // current row.
        QCOMPARE(w.LPlanets.GetCellInt(pcol::kNumber, w.LPlanets.Row()), 4);
        QCOMPARE(w.LabelHW->pos(), QPoint(f->marker(4)->left + 10, f->marker(4)->top - 10));
        QCOMPARE(w.LabelHW->text(), QStringLiteral("HW Alpha"));
    }

    void homeWorldLabelStaysUntilDoubleClicked()
    {
        TForm1& w = *f->window;
        w.LRaces.SetRow(w.LRaces.FindRow(kMatchEqual, rcol::kName, "Alpha"));
        w.HW1->trigger();
        const QPoint placed = w.LabelHW->pos();
        w.N6->trigger();
        f->drag(3, QPoint(300, 300));
        QVERIFY(!w.LabelHW->isHidden());
        // The label keeps the place it got from the search; neither the command nor the drag
        // before this takes it along or hides it.
        QCOMPARE(w.LabelHW->pos(), placed);
        QTest::mouseDClick(w.LabelHW, Qt::LeftButton);
        QVERIFY(w.LabelHW->isHidden());
        // A double click hides the label but leaves its text.
        QCOMPARE(w.LabelHW->text(), QStringLiteral("HW Alpha"));
    }

    void sizeCommand_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // empty: unchanged
        QTest::newRow("cancel") << true << QString() << QString() << QString();
        // The decimal sign is a point, so "2,5" is refused. The message quotes the answer without
        // its outer blanks, which makes two spaces an empty pair of quotes in the next row.
        QTest::newRow("comma") << false << QStringLiteral("2,5") << QStringLiteral("Это не число = \"2,5\"") << QString();
        QTest::newRow("empty") << false << QStringLiteral("  ") << QStringLiteral("Это не число = \"\"") << QString();
        // The message shows the character as typed, though the tables' code page has no place for
        // it.
        QTest::newRow("not in the code page") << false << QStringLiteral(" 中 ")
                                              << QStringLiteral("Это не число = \"中\"") << QString();
        QTest::newRow("blanks around") << false << QStringLiteral(" 12 ") << QString() << QStringLiteral("12.00");
        // An accepted number is stored with two decimals, whatever form it was typed in.
        QTest::newRow("exponent") << false << QStringLiteral("1E3") << QString() << QStringLiteral("1000.00");
    }

    void sizeCommand()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TForm1& w = *f->window;
        w.LPlanets.SetRow(2);
        // A copy, not a reference, so that it still holds the old width after the command.
        const Marker before = *f->marker(2);
        const std::string hintBefore = f->hint(2);
        if (cancel)
            f->platform.inputAnswers.push_back(std::nullopt);
        else
            f->platform.inputAnswers.push_back(answer);
        w.PopInd1->trigger();
        QCOMPARE(f->platform.inputPrompts, QStringList{QStringLiteral("Размер планеты|Введите")});
        // The dialog opens with the size now in the table.
        QCOMPARE(f->platform.inputPresets, QStringList{QStringLiteral("999.99")});
        QCOMPARE(f->platform.messages, message.isEmpty() ? QStringList() : QStringList{message});
        const std::string expected = stored.isEmpty() ? std::string() : stored.toStdString();
        // One answer goes into three columns: size, population and industry all get the same text.
        // After a cancel or a refused answer they keep 999.99, 10 and 5.
        QCOMPARE(w.LPlanets.Cell(pcol::kSize, 2), stored.isEmpty() ? std::string("999.99") : expected);
        QCOMPARE(w.LPlanets.Cell(pcol::kPop, 2), stored.isEmpty() ? std::string("10") : expected);
        QCOMPARE(w.LPlanets.Cell(pcol::kInd, 2), stored.isEmpty() ? std::string("5") : expected);
        QCOMPARE(f->marker(2)->width, before.width); // the map waits for the next refresh
        QCOMPARE(f->hint(2), hintBefore);
    }

    void sizeOfAnUninhabitedPlanetStaysOutOfItsLine()
    {
        TForm1& w = *f->window;
        // Opens a second report over the first, in which planet 2 has no owning race.
        QVERIFY(f->open({"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "20", "30", "5", "Uninhabited"}}));
        w.LPlanets.SetRow(2);
        f->platform.inputAnswers.push_back(QStringLiteral("300"));
        w.PopInd1->trigger();
        for (int col : {pcol::kSize, pcol::kPop, pcol::kInd})
            QCOMPARE(w.LPlanets.Cell(col, 2), std::string("300.00"));
        w.N8->trigger();
        // The table holds 300.00 in three columns, but the planet's line in the report has it
        // once, as the size, and ends in zeros.
        QVERIFY(std::find(w.GRep.Lines.begin(), w.GRep.Lines.end(), "2 20 30 Rock 300.00 1 0 0") != w.GRep.Lines.end());
    }

    void badCharacterCheck_data()
    {
        QTest::addColumn<QStringList>("answers"); // "ok" or "cancel", one per finding shown
        QTest::addColumn<QStringList>("findings");
        // Lines and characters are counted from 1: the sixth line, "Я-я", is reported at 1 and 3.
        // In "  a/b" the slash is given as 2, so leading spaces are not counted; in the third line
        // the tab is, which puts the backslash at 2 as well. The fifth line, with Ё and ё, gives
        // no finding.
        const QStringList all{QStringLiteral("Найдено : СтрокаN=2  СимволN=2"),
                              QStringLiteral("Найдено : СтрокаN=3  СимволN=2"),
                              QStringLiteral("Найдено : СтрокаN=6  СимволN=1"),
                              QStringLiteral("Найдено : СтрокаN=6  СимволN=3")};
        QTest::newRow("every finding") << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                                                      QStringLiteral("ok")}
                                       << all;
        // The finding that is answered with cancel has already been shown, so it belongs to the
        // list; the ones after it do not.
        QTest::newRow("cancel at the first") << QStringList{QStringLiteral("cancel")} << all.mid(0, 1);
        QTest::newRow("cancel at the third") << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("cancel")}
                                             << all.mid(0, 3);
    }

    void badCharacterCheck()
    {
        QFETCH(QStringList, answers);
        QFETCH(QStringList, findings);
        TForm1& w = *f->window;
        w.GRep.Lines = {"clean line", "  a/b", "\t\\x", "", cp("Ёё and 2001"), cp("Я-я"), "  "};
        w.GRepPage->showDocument(false);
        // The caret starts in the third line, away from the top, so a check that moved it while
        // showing a finding would be noticed.
        w.GRepPage->setCaret({2, 0});
        const ReportPage::Place caret = w.GRepPage->caret();
        const std::vector<std::string> lines = w.GRep.Lines.ToVector();
        for (const QString& answer : answers)
            f->platform.confirmAnswers.push_back(answer == QLatin1String("ok"));
        w.N13->trigger();
        QCOMPARE(f->platform.confirmations, findings);
        // The closing message comes after a cancel as well as after a full pass.
        QCOMPARE(f->platform.messages, QStringList{QStringLiteral("Готово !")});
        // The check reads and reports: text, caret and the modified mark must all be as they were.
        QVERIFY(w.GRep.Lines == lines);
        QVERIFY(w.GRepPage->caret() == caret);
        QVERIFY(!w.GRepPage->isModified());
    }

    void badCharacterCheckOfPlainText_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("emptyText");
        QTest::newRow("English only") << QStringList{QStringLiteral("Готово !")} << false;
        // Without any text the command ends silently, without even the closing message.
        QTest::newRow("no text") << QStringList() << true;
    }

    void badCharacterCheckOfPlainText()
    {
        QFETCH(QStringList, messages);
        QFETCH(bool, emptyText);
        TForm1& w = *f->window;
        w.GRep.Lines.clear();
        if (!emptyText)
            w.GRep.Lines = {"Vexmor Galaxy FULL Report", "1 2 3"};
        // The lines were replaced behind the page's back, so the page has to be told to show them
        // before the command runs.
        w.GRepPage->showDocument(false);
        w.N13->trigger();
        QVERIFY(f->platform.confirmations.isEmpty());
        QCOMPARE(f->platform.messages, messages);
    }

    void theOtherPlanetItemsDoNothing()
    {
        TForm1& w = *f->window;
        const std::string size(w.LPlanets.Cell(pcol::kSize, 1));
        for (QAction* item : {w.Res1, w.PopInd2, w.Ind1, w.Size1})
            item->trigger();
        QVERIFY(f->platform.messages.isEmpty());
        QVERIFY(f->platform.inputPrompts.isEmpty());
        // A dialog for which no answer was queued would be listed here, so this also catches
        // questions that the two checks above do not cover.
        QVERIFY(f->platform.unanswered.isEmpty());
        QCOMPARE(w.LPlanets.Cell(pcol::kSize, 1), size);
    }

private:
    std::unique_ptr<WindowFixture> f;
};

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
