/*
 * Drives a ReportPage over a TVexmorReport with simulated keys, mouse and input method events,
 * then checks the lines shown, the caret, the scroll bars, the pixels and the bytes that come
 * back. Text goes from the report's Lines to the page through showDocument and returns through
 * syncToDocument, which writes only when the page is modified and every character fits cp1251.
 * Most tests start from Editor, which does the setup in the order the page needs; those about
 * loading or hiding build the page themselves. A ScriptedPlatform has to be alive before a sync
 * whose messages are to be counted.
 */
#include "cp1251.h"
#include "reportpage.h"
#include "scriptedplatform.h"
#include "vexmorreport.h"

#include <QClipboard>
#include <QPainter>
#include <QTextLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Lets Place be a column of the data tables: addColumn and QFETCH carry values through QVariant.
Q_DECLARE_METATYPE(ReportPage::Place)

char* toString(const ReportPage::Place& place)
{
    // QCOMPARE frees the string with delete[], so it has to come from QTest::toString. Place{1, 5}
    // prints as (1, 5) when a comparison fails.
    return QTest::toString(QStringLiteral("(%1, %2)").arg(place.line).arg(place.column));
}

namespace {

using Place = ReportPage::Place;

// Every byte value but CR and LF, spread over lines ending in CR LF.
std::string allBytesReport(bool trailingBreak)
{
    // The byte string may hold NUL, so callers must pass its size along and not treat it as a C
    // string.
    std::string bytes = "Header line\r\n";
    std::string line;
    for (int value = 0; value < 256; ++value) {
        // CR and LF would split the line and change the line structure the round trip compares.
        if (value == '\r' || value == '\n')
            continue;
        line += static_cast<char>(value);
        // 254 values are left, which makes seven full lines of 32 bytes and a rest of 30 that is
        // added after the loop.
        if (line.size() == 32) {
            bytes += line + "\r\n";
            line.clear();
        }
    }
    // Closes the rest of 30 bytes, then adds an empty line, a line of blanks and a tab, and a last
    // line without a break: places where trimming or skipping would lose bytes.
    bytes += line + "\r\n\r\n  \t  \r\nlast";
    if (trailingBreak)
        bytes += "\r\n";
    return bytes;
}

// QTest::keyClicks takes Latin-1 only.
void typeText(QWidget* widget, const QString& text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two key presses.
    // Tests that need such a character whole call insertText instead.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// "=text" types the text; anything else is a key sequence such as "Ctrl+Backspace".
void play(QWidget* widget, const QStringList& actions)
{
    // Actions run in order on the same widget, each from the caret and selection the one before
    // left. Only the first = is taken off, so "=<" types a single <.
    for (const QString& action : actions) {
        if (action.startsWith(QLatin1Char('=')))
            typeText(widget, action.mid(1));
        else if (action == QLatin1String("Tab"))
            QTest::keyClick(widget, Qt::Key_Tab);
        else
            QTest::keySequence(widget, QKeySequence(action));
    }
}

// 2000 lines wider and longer than the page.
std::string longReport()
{
    std::string bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "line " + std::to_string(i) + std::string(300, 'x') + "\r\n";
    return bytes;
}

// The empty line after a final line break is part of the result, so "one\r\ntwo\r\n" gives "one",
// "two" and "".
QStringList pageLines(const ReportPage& page)
{
    QStringList lines;
    for (int i = 0; i < page.lineCount(); ++i)
        lines << page.lineText(i);
    return lines;
}

// A page over the lines, editable and on screen.
struct Editor {
    // Declared before the page, which is built on it: members are made in this order and destroyed
    // in the reverse one, so the report outlives the page.
    quendril::TVexmorReport report;
    ReportPage page{report};

    explicit Editor(const std::string& bytes, QSize size = QSize(400, 300))
    {
        // The bytes must be in the report before showDocument takes them over. A page starts
        // read-only, so typing needs setReadOnly(false) too.
        report.SetTextBytes(bytes);
        page.resize(size);
        page.show();
        page.showDocument(false);
        page.setReadOnly(false);
        page.setFocus();
    }

    // Where a place lies in the viewport.
    QPoint pointOf(Place place)
    {
        // The rectangle can be asked for only at the caret, so the caret goes there and back.
        // Moving it can scroll the view and drops a selection; take the points before a drag
        // starts, not in the middle of it.
        const Place was = page.caret();
        page.setCaret(place);
        const QPoint point = page.cursorRect().center();
        page.setCaret(was);
        return point;
    }
};

} // namespace

// Every private slot is run by QtTest as a test, except those ending in _data, which fill the
// table for the slot of the same name; that slot then runs once for each row. Tests make their own
// report and page, but the clipboard is shared, so a test that reads it first puts its own text
// there.
class TestReportPage : public QObject {
    Q_OBJECT

private slots:
    void showsLinesDecoded();
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void keysEditTheLines_data();
    void keysEditTheLines();
    void editReachesLines_data();
    void editReachesLines();
    void refusedCharacterLeavesLines_data();
    void refusedCharacterLeavesLines();
    void refusedCharacterKeepsAnEditOfManyLines();
    void unmodifiedPageLeavesLines();
    void readOnlyPageTakesNoTyping();
    void inputMethodTextIsTypedWhenCommitted();
    void mouseDragSelectsAndCopiesLines();
    void doubleClickSelectsAWord();
    void pasteBringsSeveralLines();
    void undoAndRedoRetraceTheEdits();
    void undoReachesBackOverASync();
    void tabStopsFallEveryEightColumns();
    void longLineShowsAsLaidOutWhole_data();
    void longLineShowsAsLaidOutWhole();
    void caretIsKeptInView_data();
    void caretIsKeptInView();
    void showDocumentKeepsPlace();
    void hiddenPageFillsWhenShown();
};

// Loads cp1251 bytes straight into the report and checks the decoded text along with the state and
// look of a page nobody has touched.
void TestReportPage::showsLinesDecoded()
{
    quendril::TVexmorReport report;
    // The escape \xA0 ends before the x because x is no hexadecimal digit; a letter from a to f
    // there would be taken into the number.
    report.SetTextBytes("\xC7\xE0\xF0\xFF\xA0x\r\nb\r\n");
    ReportPage page(report);
    page.showDocument(false);
    // Two lines with a break after each show as three: the last is the empty line behind the final
    // break.
    QCOMPARE(page.lineCount(), 3);
    QCOMPARE(page.lineText(0), QStringLiteral("Заря") + QChar(0x00A0) + QLatin1Char('x'));
    QCOMPARE(page.lineText(2), QString());
    // Read-only and unmodified is the starting state; loading text must not count as an edit.
    QVERIFY(page.isReadOnly());
    QVERIFY(!page.isModified());
    QCOMPARE(page.objectName(), QStringLiteral("GRep"));
    QCOMPARE(page.font().pixelSize(), 13);
    QCOMPARE(page.viewport()->palette().color(QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(page.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(page.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The two rows differ only in whether a CR LF follows "last"; saving must neither add nor lose it.
void TestReportPage::roundTripIsByteExact_data()
{
    QTest::addColumn<bool>("trailingBreak");
    QTest::newRow("ends with CR LF") << true;
    QTest::newRow("no final line break") << false;
}

// Takes the bytes from a file to Lines, to the page, and back to Lines, and expects them
// unchanged.
void TestReportPage::roundTripIsByteExact()
{
    QFETCH(bool, trailingBreak);
    const std::string bytes = allBytesReport(trailingBreak);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("all.rep"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The size is given because byte value 0 is among the data and would end a C string early.
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Closing flushes the buffer; without it the load below could read a file that is still short.
    out.close();

    quendril::TVexmorReport report;
    report.LoadLinesFromFile(QFile::encodeName(file).toStdString());
    ReportPage page(report);
    page.showDocument(false);
    page.setReadOnly(false);
    // Every line through the decoder and back through the encoder.
    page.selectAll();
    // Replacing the whole text by itself changes nothing visible but marks the page modified,
    // without which the sync would write nothing.
    page.insertText(page.selectedText());
    QVERIFY(page.isModified());
    // Lines is reduced to one empty line, so the bytes compared below can come only from the page
    // and not from what the load left there.
    report.Lines.clear();
    report.Lines.push_back("");
    ScriptedPlatform platform;
    QVERIFY(page.syncToDocument());
    QVERIFY(platform.messages.isEmpty());
    // Compared as byte arrays, so a NUL in the middle hides nothing after it.
    QCOMPARE(QByteArray::fromStdString(report.TextBytes()), QByteArray::fromStdString(bytes));
    QVERIFY(!page.isModified());
}

// A row gives the text, where the caret starts, the actions, then the lines and the caret
// expected. Expected columns count the characters typed.
void TestReportPage::keysEditTheLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Place>("caret");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Place>("after");

    // "alpha" fills columns 0 to 4, the blank is 5, "beta" starts at 6 and the line ends at 10.
    // There is no final break, so the page has exactly three lines.
    const QString text = QStringLiteral("alpha beta\ngamma\ndelta");
    // Two characters typed at column 5 leave the caret at 7.
    QTest::newRow("typing inside a line") << text << Place{0, 5} << QStringList{QStringLiteral("=Яz")}
                                          << QStringList{QStringLiteral("alphaЯz beta"), QStringLiteral("gamma"), QStringLiteral("delta")}
                                          << Place{0, 7};
    QTest::newRow("Enter splits a line") << text << Place{0, 5} << QStringList{QStringLiteral("Return")}
                                         << QStringList{QStringLiteral("alpha"), QStringLiteral(" beta"), QStringLiteral("gamma"), QStringLiteral("delta")}
                                         << Place{1, 0};
    // The caret ends at the seam: "alpha beta" is 10 long, so column 10 of the joined line.
    QTest::newRow("Backspace at a line start joins") << text << Place{1, 0} << QStringList{QStringLiteral("Backspace")}
                                                     << QStringList{QStringLiteral("alpha betagamma"), QStringLiteral("delta")}
                                                     << Place{0, 10};
    QTest::newRow("Delete at a line end joins") << text << Place{1, 5} << QStringList{QStringLiteral("Del")}
                                                << QStringList{QStringLiteral("alpha beta"), QStringLiteral("gammadelta")}
                                                << Place{1, 5};
    QTest::newRow("Backspace in a line") << text << Place{2, 2} << QStringList{QStringLiteral("Backspace")}
                                         << QStringList{QStringLiteral("alpha beta"), QStringLiteral("gamma"), QStringLiteral("dlta")}
                                         << Place{2, 1};
    // Nothing lies before the caret, so text and caret stay as they were.
    QTest::newRow("Backspace at the very start") << text << Place{0, 0} << QStringList{QStringLiteral("Backspace")}
                                                 << text.split(QLatin1Char('\n')) << Place{0, 0};
    // The word goes but the blank before it stays: from column 10 back to 6.
    QTest::newRow("Ctrl+Backspace takes a word") << text << Place{0, 10} << QStringList{QStringLiteral("Ctrl+Backspace")}
                                                 << QStringList{QStringLiteral("alpha "), QStringLiteral("gamma"), QStringLiteral("delta")}
                                                 << Place{0, 6};
    QTest::newRow("Tab types a tab") << text << Place{1, 0} << QStringList{QStringLiteral("Tab")}
                                     << QStringList{QStringLiteral("alpha beta"), QStringLiteral("\tgamma"), QStringLiteral("delta")}
                                     << Place{1, 1};
    // Shift+Down from column 6 ends at column 5, the end of "gamma". The selection is "beta", the
    // break and "gamma", and X replaces it all, which leaves the caret at 7.
    QTest::newRow("Shift+Down selects, typing replaces")
        << text << Place{0, 6} << QStringList{QStringLiteral("Shift+Down"), QStringLiteral("=X")}
        << QStringList{QStringLiteral("alpha X"), QStringLiteral("delta")} << Place{0, 7};
    QTest::newRow("Shift+Ctrl+End and Delete") << text << Place{1, 2} << QStringList{QStringLiteral("Shift+Ctrl+End"), QStringLiteral("Del")}
                                              << QStringList{QStringLiteral("alpha beta"), QStringLiteral("ga")} << Place{1, 2};
    // The caret goes from 0 to the start of the next word at 6, not to the end of "alpha" at 5;
    // the ! moves it on to 7.
    QTest::newRow("Ctrl+Right goes by word") << text << Place{0, 0} << QStringList{QStringLiteral("Ctrl+Right"), QStringLiteral("=!")}
                                             << QStringList{QStringLiteral("alpha !beta"), QStringLiteral("gamma"), QStringLiteral("delta")}
                                             << Place{0, 7};
    QTest::newRow("Ctrl+Left goes by word") << text << Place{0, 10} << QStringList{QStringLiteral("Ctrl+Left"), QStringLiteral("=!")}
                                            << QStringList{QStringLiteral("alpha !beta"), QStringLiteral("gamma"), QStringLiteral("delta")}
                                            << Place{0, 7};
    // "gamma" and "delta" have five letters, so column 8 becomes the end of the line, 5, and the !
    // is typed there.
    QTest::newRow("Down keeps the column over a short line")
        << text << Place{0, 8} << QStringList{QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("=!")}
        << QStringList{QStringLiteral("alpha beta"), QStringLiteral("gamma"), QStringLiteral("delta!")} << Place{2, 6};
    QTest::newRow("Home and End") << text << Place{1, 2} << QStringList{QStringLiteral("Home"), QStringLiteral("=<"), QStringLiteral("End"), QStringLiteral("=>")}
                                  << QStringList{QStringLiteral("alpha beta"), QStringLiteral("<gamma>"), QStringLiteral("delta")}
                                  << Place{1, 7};
    QTest::newRow("Right at a line end goes on") << text << Place{0, 10} << QStringList{QStringLiteral("Right"), QStringLiteral("=!")}
                                                 << QStringList{QStringLiteral("alpha beta"), QStringLiteral("!gamma"), QStringLiteral("delta")}
                                                 << Place{1, 1};
    QTest::newRow("Ctrl+A and typing") << text << Place{1, 1} << QStringList{QStringLiteral("Ctrl+A"), QStringLiteral("=new")}
                                       << QStringList{QStringLiteral("new")} << Place{0, 3};
    QTest::newRow("cut and paste moves lines")
        << text << Place{0, 0} << QStringList{QStringLiteral("Shift+Down"), QStringLiteral("Ctrl+X"), QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("Return"), QStringLiteral("Shift+Insert")}
        << QStringList{QStringLiteral("gamma"), QStringLiteral("delta"), QStringLiteral("alpha beta"), QString()} << Place{3, 0};
}

void TestReportPage::keysEditTheLines()
{
    QFETCH(QString, text);
    QFETCH(Place, caret);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, lines);
    QFETCH(Place, after);
    // The rows start from plain ASCII text, which is the same in UTF-8 and cp1251, so no
    // conversion is needed here.
    Editor editor(text.toStdString());
    editor.page.setCaret(caret);
    play(&editor.page, actions);
    QCOMPARE(pageLines(editor.page), lines);
    // Line and column are compared apart, so a failure tells which of them is off.
    QCOMPARE(editor.page.caret().line, after.line);
    QCOMPARE(editor.page.caret().column, after.column);
}

// Rows hold the text before, the actions and the text after saving. They cover lines added,
// changed in place, joined and removed, and the final line break coming and going.
void TestReportPage::editReachesLines_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("saved");

    QTest::newRow("a line typed at the end") << QStringLiteral("one\r\ntwo\r\n")
                                             << QStringList{QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("= Яё"), QStringLiteral("Return"), QStringLiteral("=new")}
                                             << QStringLiteral("one\r\ntwo Яё\r\nnew\r\n");
    QTest::newRow("a line changed in place") << QStringLiteral("one\r\ntwo\r\nthree")
                                             << QStringList{QStringLiteral("Down"), QStringLiteral("Del"), QStringLiteral("=T")}
                                             << QStringLiteral("one\r\nTwo\r\nthree");
    QTest::newRow("lines joined") << QStringLiteral("one\r\ntwo\r\nthree\r\n")
                                  << QStringList{QStringLiteral("End"), QStringLiteral("Del"), QStringLiteral("End"), QStringLiteral("Del")}
                                  << QStringLiteral("onetwothree\r\n");
    // Ctrl+End stands on the empty line behind the final break; Backspace there takes the break
    // itself, so the saved text ends in "two".
    QTest::newRow("the final line break taken") << QStringLiteral("one\r\ntwo\r\n")
                                               << QStringList{QStringLiteral("Ctrl+End"), QStringLiteral("Backspace")}
                                               << QStringLiteral("one\r\ntwo");
    QTest::newRow("a final line break added") << QStringLiteral("one\r\ntwo")
                                             << QStringList{QStringLiteral("Ctrl+End"), QStringLiteral("Return")}
                                             << QStringLiteral("one\r\ntwo\r\n");
    // One empty line is left on the page, and it is saved as no bytes at all, not as a lone CR LF.
    QTest::newRow("everything taken") << QStringLiteral("one\r\ntwo\r\n")
                                      << QStringList{QStringLiteral("Ctrl+A"), QStringLiteral("Del")} << QString();
}

void TestReportPage::editReachesLines()
{
    QFETCH(QString, bytes);
    QFETCH(QStringList, actions);
    QFETCH(QString, saved);
    // The starting text must fit cp1251, since the result of toCp1251 is dereferenced directly.
    Editor editor(*toCp1251(bytes));
    play(&editor.page, actions);
    // Taken before the sync, to show afterwards that writing the lines did not alter what the user
    // sees.
    const QString shown = editor.page.toPlainText();
    ScriptedPlatform platform;
    QVERIFY(editor.page.syncToDocument());
    QCOMPARE(fromCp1251(editor.report.TextBytes()), saved);
    // The page now shows Lines as they are, and the same text.
    QVERIFY(!editor.page.isModified());
    QCOMPARE(editor.page.toPlainText(), shown);
}

// The characters have no place in cp1251. The second takes two UTF-16 units and the third exists
// in Latin-1, so a check by unit value or against the wrong code page would show.
void TestReportPage::refusedCharacterLeavesLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("chinese") << QStringLiteral("中");
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U0001F680");
    QTest::newRow("latin with accent") << QStringLiteral("é");
}

// A sync is all or nothing: one character that cannot be encoded keeps the whole edit out of
// Lines, the encodable "ok " included.
void TestReportPage::refusedCharacterLeavesLines()
{
    QFETCH(QString, typed);
    Editor editor("one\r\ntwo\r\n");
    editor.page.setCaret({1, 0});
    typeText(&editor.page, QStringLiteral("ok "));
    // Inserted in one call, so a character of two units arrives whole and as one edit.
    editor.page.insertText(typed);
    QTest::keyClick(&editor.page, Qt::Key_Return); // a line added, so the rebuild path is refused too

    ScriptedPlatform platform;
    QVERIFY(!editor.page.syncToDocument());
    QCOMPARE(editor.report.TextBytes(), std::string("one\r\ntwo\r\n"));
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY(platform.messages.at(0).startsWith(QStringLiteral("Строка 2:")));
    QVERIFY(platform.messages.at(0).contains(typed));
    // Still refused on the next try: the edit stays pending.
    QVERIFY(!editor.page.syncToDocument());
    QVERIFY(editor.page.isModified());
    QCOMPARE(editor.page.lineText(1), QStringLiteral("ok ") + typed);
}

// An edit that replaces everything by one refused character has to survive two failed syncs and go
// through once that character is gone.
void TestReportPage::refusedCharacterKeepsAnEditOfManyLines()
{
    // More lines of the document taken than the history keeps across a sync.
    std::string bytes;
    for (int i = 0; i < 120000; ++i)
        bytes += "l\r\n";
    Editor editor(bytes);
    // Counts changes of the modified state, not edits.
    QSignalSpy modified(&editor.page, &ReportPage::modificationChanged);
    editor.page.selectAll();
    editor.page.insertText(QStringLiteral("中"));
    ScriptedPlatform platform;
    QVERIFY(!editor.page.syncToDocument());
    QVERIFY(editor.page.isModified());
    // The 120000 lines are untouched. Lines does not count the empty line behind the final break,
    // though the page shows it.
    QCOMPARE(editor.report.Lines.size(), std::size_t(120000));
    QVERIFY(!editor.page.syncToDocument());
    // Each refused attempt tells the user again, so two syncs give two messages.
    QCOMPARE(platform.messages.size(), 2);

    // The caret stands right after the refused character, so one Backspace removes it and leaves
    // an empty page to type on.
    QTest::keyClick(&editor.page, Qt::Key_Backspace);
    typeText(&editor.page, QStringLiteral("Я"));
    QVERIFY(editor.page.syncToDocument());
    QCOMPARE(fromCp1251(editor.report.TextBytes()), QStringLiteral("Я"));
    QVERIFY(!editor.page.isModified());
    // One signal when the insertion made the page modified and one when the last sync succeeded.
    // The failed syncs and the edits between them send none.
    QCOMPARE(modified.count(), 2);
}

// The page's text may be older than Lines. Syncing without an edit must therefore write nothing,
// or it would undo what other code put there.
void TestReportPage::unmodifiedPageLeavesLines()
{
    quendril::TVexmorReport report;
    report.SetTextBytes("one\r\n");
    ReportPage page(report);
    page.showDocument(false);
    // Changed behind the page's back: the page still shows the old text when it is synced.
    report.Lines.push_back("written by a command");
    ScriptedPlatform platform;
    QVERIFY(page.syncToDocument());
    QCOMPARE(report.Lines.size(), std::size_t(2));
}

void TestReportPage::readOnlyPageTakesNoTyping()
{
    Editor editor("one\r\ntwo\r\n");
    editor.page.setReadOnly(true);
    // The keys cover typing, splitting, deleting and the tab, which could each reach the text by a
    // path of its own.
    play(&editor.page, {QStringLiteral("=abc"), QStringLiteral("Return"), QStringLiteral("Backspace"), QStringLiteral("Tab")});
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QString()}));
    QVERIFY(!editor.page.isModified());
    // Selecting and copying still work.
    play(&editor.page, {QStringLiteral("Shift+End"), QStringLiteral("Ctrl+C")});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
}

// Text still being composed is not part of the line; only the commit string is inserted and counts
// as an edit.
void TestReportPage::inputMethodTextIsTypedWhenCommitted()
{
    Editor editor("one\r\n");
    editor.page.setCaret({0, 3});
    QInputMethodEvent composing(QStringLiteral("ко"), {});
    QCoreApplication::sendEvent(&editor.page, &composing);
    QCOMPARE(editor.page.lineText(0), QStringLiteral("one"));
    QVERIFY(!editor.page.isModified());
    QInputMethodEvent committed;
    // Four characters go in at column 3, which puts the caret at 7.
    committed.setCommitString(QStringLiteral(" кот"));
    QCoreApplication::sendEvent(&editor.page, &committed);
    QCOMPARE(editor.page.lineText(0), QStringLiteral("one кот"));
    QCOMPARE(editor.page.caret(), (Place{0, 7}));
    // The input method is answered with the caret's own line and the position within it.
    QCOMPARE(editor.page.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("one кот"));
    QCOMPARE(editor.page.inputMethodQuery(Qt::ImCursorPosition).toInt(), 7);
}

void TestReportPage::mouseDragSelectsAndCopiesLines()
{
    Editor editor("first line\r\nsecond line\r\nthird line\r\n");
    QWidget* area = editor.page.viewport();
    // All points are worked out before the button goes down, since pointOf moves the caret. Column
    // 6 is just before "line" in the first line and column 5 just after "third" in the last.
    const QPoint from = editor.pointOf({0, 6});
    const QPoint between = editor.pointOf({1, 3});
    const QPoint to = editor.pointOf({2, 5});
    const QPoint secondLine = editor.pointOf({1, 0});
    const QPoint thirdLine = editor.pointOf({2, 1});
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, between);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    // Lines in a selection are joined by a single LF, whatever breaks the report was loaded with;
    // the clipboard gets the same.
    QCOMPARE(editor.page.selectedText(), QStringLiteral("line\nsecond line\nthird"));
    QTest::keySequence(&editor.page, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line\nsecond line\nthird"));
    // Shift+click extends from the same anchor.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, secondLine);
    QCOMPARE(editor.page.selectedText(), QStringLiteral("line\n"));
    // A plain click drops the selection.
    QTest::mouseClick(area, Qt::LeftButton, {}, thirdLine);
    QVERIFY(!editor.page.hasSelection());
    QCOMPARE(editor.page.caret(), (Place{2, 1}));
}

void TestReportPage::doubleClickSelectsAWord()
{
    Editor editor("Battle at Ashfall, turn 12\r\n");
    // "Ashfall" takes columns 10 to 16, so column 12 is inside it; the comma after it must stay
    // out of the selection.
    QTest::mouseDClick(editor.page.viewport(), Qt::LeftButton, {}, editor.pointOf({0, 12}));
    QCOMPARE(editor.page.selectedText(), QStringLiteral("Ashfall"));
    typeText(&editor.page, QStringLiteral("Зола"));
    QCOMPARE(editor.page.lineText(0), QStringLiteral("Battle at Зола, turn 12"));
    // A third click takes the line, its line break included.
    const QPoint word = editor.pointOf({0, 12});
    // The word now takes columns 10 to 13, and column 12 is still inside. The single click that
    // follows at the same point is the third in a row.
    QTest::mouseDClick(editor.page.viewport(), Qt::LeftButton, {}, word);
    QTest::mouseClick(editor.page.viewport(), Qt::LeftButton, {}, word);
    QCOMPARE(editor.page.selectedText(), QStringLiteral("Battle at Зола, turn 12\n"));
}

void TestReportPage::pasteBringsSeveralLines()
{
    Editor editor("head\r\ntail\r\n");
    // CR LF and a lone LF are mixed on purpose: both must count as one break, and no CR may stay
    // in the text.
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree"));
    editor.page.setCaret({0, 2});
    QTest::keySequence(&editor.page, QKeySequence::Paste);
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("heone"), QStringLiteral("two"), QStringLiteral("threead"),
                                                  QStringLiteral("tail"), QString()}));
    QCOMPARE(editor.page.caret(), (Place{2, 5}));
    // One step undoes the whole paste.
    QTest::keySequence(&editor.page, QKeySequence::Undo);
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("head"), QStringLiteral("tail"), QString()}));
}

// Walks the history back to the start, forward to the end, then branches off it, checking the
// lines after every step.
void TestReportPage::undoAndRedoRetraceTheEdits()
{
    Editor editor("one\r\ntwo\r\n");
    QSignalSpy modified(&editor.page, &ReportPage::modificationChanged);
    editor.page.setCaret({0, 3});
    // Return and "d" open a second line; the first Backspace takes the "d" and the second joins
    // the lines again, which leaves "oneabc".
    play(&editor.page, {QStringLiteral("=abc"), QStringLiteral("Return"), QStringLiteral("=d"), QStringLiteral("Backspace"),
                        QStringLiteral("Backspace")});
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("oneabc"), QStringLiteral("two"), QString()}));
    QVERIFY(editor.page.isModified());
    // Several edits but one signal: the page became modified once.
    QCOMPARE(modified.count(), 1);

    // The states in the order undo must reach them. Three typed letters make one step, so five
    // steps cover everything.
    const QList<QStringList> back{
        {QStringLiteral("oneabc"), QString(), QStringLiteral("two"), QString()},           // the join undone
        {QStringLiteral("oneabc"), QStringLiteral("d"), QStringLiteral("two"), QString()}, // "d" back
        {QStringLiteral("oneabc"), QString(), QStringLiteral("two"), QString()},           // "d" undone
        {QStringLiteral("oneabc"), QStringLiteral("two"), QString()},                     // Enter undone
        {QStringLiteral("one"), QStringLiteral("two"), QString()},                        // "abc" undone, at once
    };
    for (const QStringList& lines : back) {
        QTest::keyClick(&editor.page, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pageLines(editor.page), lines);
    }
    // Undoing back to the text last loaded clears the modified state, which is the second signal.
    QVERIFY(!editor.page.isModified());
    QCOMPARE(modified.count(), 2);
    QCOMPARE(editor.page.caret(), (Place{0, 3}));
    QTest::keyClick(&editor.page, Qt::Key_Z, Qt::ControlModifier); // nothing left to undo
    QCOMPARE(pageLines(editor.page), back.last());

    // The last state is on the page already, so redo starts from the one before it and runs the
    // list backwards.
    for (qsizetype i = back.size() - 2; i >= 0; --i) {
        QTest::keyClick(&editor.page, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(pageLines(editor.page), back.at(i));
    }
    // One more redo reaches the state before the first undo, which is not in the list.
    QTest::keyClick(&editor.page, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("oneabc"), QStringLiteral("two"), QString()}));
    QVERIFY(editor.page.isModified());
    // A new edit after an undo drops the steps undone.
    QTest::keyClick(&editor.page, Qt::Key_Z, Qt::ControlModifier);
    typeText(&editor.page, QStringLiteral("x"));
    QTest::keyClick(&editor.page, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("oneabc"), QStringLiteral("x"), QStringLiteral("two"), QString()}));
}

// A sync must not cut off the history, even when it has changed how many lines the report holds.
void TestReportPage::undoReachesBackOverASync()
{
    Editor editor("one\r\ntwo\r\nthree\r\n");
    editor.page.setCaret({0, 3});
    // Two steps: the break after "one", then "new" typed as a whole.
    play(&editor.page, {QStringLiteral("Return"), QStringLiteral("=new")});
    ScriptedPlatform platform;
    QVERIFY(editor.page.syncToDocument());
    QCOMPARE(editor.report.TextBytes(), std::string("one\r\nnew\r\ntwo\r\nthree\r\n"));
    // Lines moved down under the history; the undo still gives back the old text.
    play(&editor.page, {QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+Z")});
    QCOMPARE(pageLines(editor.page), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QString()}));
    // The text equals the one first loaded but no longer the one in Lines, so it counts as
    // modified and the next sync has to write it.
    QVERIFY(editor.page.isModified());
    QVERIFY(editor.page.syncToDocument());
    QCOMPARE(editor.report.TextBytes(), std::string("one\r\ntwo\r\nthree\r\n"));
}

void TestReportPage::tabStopsFallEveryEightColumns()
{
    // Line 0 is the ruler; line n + 1 is n letters, a tab and an X.
    std::string bytes = std::string(40, 'a') + "\r\n";
    for (int n = 0; n < 24; ++n)
        bytes += std::string(static_cast<std::size_t>(n), 'a') + "\tX\r\n";
    Editor editor(bytes, QSize(600, 600));
    for (int n = 0; n < 24; ++n) {
        // Line n + 1 has n letters, so column n + 1 is just behind its tab.
        editor.page.setCaret({n + 1, n + 1});
        const int tabbed = editor.page.cursorRect().x();
        // The next multiple of 8 above n: 0 to 7 letters give 8, 8 gives 16 and 23 gives 24. A tab
        // right on a stop goes a full eight on.
        editor.page.setCaret({0, (n / 8 + 1) * 8});
        // One pixel is allowed for rounding.
        QVERIFY2(std::abs(tabbed - editor.page.cursorRect().x()) <= 1, qPrintable(QString::number(n)));
    }
}

// The lines are far wider than the page and mix Cyrillic, Latin and blanks. In the second row the
// tab is at column 1000 and the wide character at 1001, with 3001 characters in all.
void TestReportPage::longLineShowsAsLaidOutWhole_data()
{
    QTest::addColumn<QString>("line");
    QString letters;
    for (int i = 0; i < 3000; ++i)
        letters += QChar(i % 3 == 0 ? u'Ж' : i % 3 == 1 ? u'q' : u' ');
    QTest::newRow("letters and blanks") << letters;
    QTest::newRow("with a tab and a wide character")
        << letters.left(1000) + QLatin1Char('\t') + QChar(0x4E2D) + letters.left(1999);
}

// Lays the same line out in one piece with QTextLayout and takes that as the reference for caret
// places, clicks and pixels.
void TestReportPage::longLineShowsAsLaidOutWhole()
{
    QFETCH(QString, line);
    Editor editor(*toCp1251(QStringLiteral("head\r\n")));
    editor.page.setCaret({1, 0});
    editor.page.insertText(line + QStringLiteral("\nafter"));
    editor.page.setCaret({0, 0});
    // Where column 0 lies while the view is not scrolled sideways; the reference positions below
    // are measured from here.
    const QPoint origin = editor.page.cursorRect().topLeft();
    QTextLayout whole(line, editor.page.font());
    QTextOption option;
    // Without wrapping, the single createLine call takes the whole text, so lineAt(0) knows every
    // column.
    option.setWrapMode(QTextOption::NoWrap);
    // Eight blanks wide, the same stops the page uses; otherwise everything behind the tab would
    // be shifted.
    option.setTabStopDistance(QFontMetricsF(editor.page.font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    whole.setTextOption(option);
    whole.beginLayout();
    whole.createLine();
    whole.endLayout();

    QScrollBar* horizontal = editor.page.horizontalScrollBar();
    // Both ends, some columns between, and those around the tab and the wide character: 1001 is
    // before that character, 1002 behind it.
    for (int column : {0, 7, 999, 1001, 1002, 2000, static_cast<int>(line.size())}) {
        editor.page.setCaret({1, column});
        // The scroll value is read after setCaret, which may have scrolled; cursorRect is relative
        // to the viewport, so it has to be taken off.
        const int x = origin.x() + qRound(whole.lineAt(0).cursorToX(column)) - horizontal->value();
        QVERIFY2(std::abs(editor.page.cursorRect().x() - x) <= 1, qPrintable(QString::number(column)));
        QTest::mouseClick(editor.page.viewport(), Qt::LeftButton, {}, QPoint(x, editor.page.lineTop(1) + 3));
        QCOMPARE(editor.page.caret(), (Place{1, column}));
    }

    // What shows near the end of the line, selected in part or not, is what
    // the whole line draws there.
    editor.page.clearFocus();
    const int end = static_cast<int>(line.size());
    // First with nothing selected, then with all but the last five characters selected, so the
    // edge of the highlight falls in the part that shows.
    for (int selectedTo : {0, end - 5}) {
        // Done in both rounds, so the caret and the scrolling are the same; for the first round,
        // setCaret at the same place then drops the selection.
        editor.page.setSelection({1, 0}, {1, end - 5});
        if (selectedTo == 0)
            editor.page.setCaret({1, end - 5});
        const QImage shown = editor.page.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Same size and pixel format as the grab, so the images can be compared directly.
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(editor.page.palette().color(QPalette::Base));
        QPainter painter(&expected);
        painter.setPen(editor.page.palette().color(QPalette::Text));
        // The whole line is drawn from its true start, far left of the picture, and only the end
        // of it falls inside.
        const QPointF at(origin.x() - horizontal->value(), editor.page.lineTop(1));
        QTextCharFormat selected;
        selected.setBackground(editor.page.palette().brush(QPalette::Highlight));
        selected.setForeground(editor.page.palette().brush(QPalette::HighlightedText));
        QList<QTextLayout::FormatRange> ranges;
        if (selectedTo > 0)
            ranges.append(QTextLayout::FormatRange{0, selectedTo, selected});
        whole.draw(&painter, at, ranges);
        // The painter has to let go of the image before parts of it are copied out.
        painter.end();
        // The caret stands five characters before the end, so this proves the compared strip
        // really shows that part of the line.
        QVERIFY(editor.page.cursorRect().x() < shown.width());
        QCOMPARE(shown.copy(0, editor.page.lineTop(1), shown.width(), editor.page.lineHeight()),
                 expected.copy(0, editor.page.lineTop(1), shown.width(), editor.page.lineHeight()));
    }
}

void TestReportPage::caretIsKeptInView_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<Place>("caret");
    QTest::newRow("Ctrl+End") << QStringList{QStringLiteral("Ctrl+End")} << Place{2000, 0};
    QTest::newRow("End of a long line") << QStringList{QStringLiteral("End")} << Place{0, 306};
    // How far a page goes depends on font and height, so -1 stands for no fixed place and the test
    // asks only for a line beyond 20.
    QTest::newRow("page down twice") << QStringList{QStringLiteral("PgDown"), QStringLiteral("PgDown")} << Place{-1, -1};
    // After typing at column 308 the view is scrolled far right; Return puts the caret at column
    // 0, so it has to come all the way back.
    QTest::newRow("typing at the end of a long line, then Enter")
        << QStringList{QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("=yy"), QStringLiteral("Return")} << Place{2, 0};
    QTest::newRow("back to the start") << QStringList{QStringLiteral("Ctrl+End"), QStringLiteral("Ctrl+Home")} << Place{0, 0};
}

void TestReportPage::caretIsKeptInView()
{
    QFETCH(QStringList, actions);
    QFETCH(Place, caret);
    Editor editor(longReport());
    play(&editor.page, actions);
    if (caret.line >= 0)
        QCOMPARE(editor.page.caret(), caret);
    else
        QVERIFY(editor.page.caret().line > 20);
    // The whole caret rectangle must lie in the viewport, not just a corner of it.
    const QRect shown = editor.page.viewport()->rect();
    const QRect rect = editor.page.cursorRect();
    QVERIFY2(shown.contains(rect), qPrintable(QStringLiteral("caret at %1,%2").arg(rect.x()).arg(rect.y())));
    if (editor.page.caret().line == 0)
        QCOMPARE(editor.page.verticalScrollBar()->value(), 0);
}

void TestReportPage::showDocumentKeepsPlace()
{
    Editor editor(longReport());
    editor.page.setCaret({705, 9});
    // Set after the caret, because setCaret can scroll by itself and would overwrite these values.
    editor.page.verticalScrollBar()->setValue(700);
    editor.page.horizontalScrollBar()->setValue(120);

    editor.report.Lines.Set(0, "changed");
    // With true, the page takes the new lines but keeps caret and both scroll bars; a reload is no
    // edit, so it stays unmodified.
    editor.page.showDocument(true);
    QCOMPARE(editor.page.lineText(0), QStringLiteral("changed"));
    QCOMPARE(editor.page.verticalScrollBar()->value(), 700);
    QCOMPARE(editor.page.horizontalScrollBar()->value(), 120);
    QCOMPARE(editor.page.caret(), (Place{705, 9}));
    QVERIFY(!editor.page.isModified());

    // With false, the page starts over at the top, as for another report.
    editor.page.showDocument(false);
    QCOMPARE(editor.page.verticalScrollBar()->value(), 0);
    QCOMPARE(editor.page.caret(), (Place{0, 0}));
}

// With setFillWhenShown, a page out of sight holds no text and remembers what to restore. The
// danger is that its emptiness gets written to the report.
void TestReportPage::hiddenPageFillsWhenShown()
{
    quendril::TVexmorReport report;
    report.SetTextBytes(longReport());
    ReportPage page(report);
    page.setFillWhenShown(true);
    page.resize(400, 300);
    page.show();
    page.showDocument(false);
    page.setCaret({705, 9});
    page.verticalScrollBar()->setValue(700);

    // Hidden: the text leaves the page, and nothing on it counts as an edit.
    page.hide();
    report.Lines.Set(0, "changed");
    // Asked for while hidden, so it is only noted down: the page keeps one empty line until it is
    // shown or filled.
    page.showDocument(true);
    QCOMPARE(page.lineCount(), 1);
    QCOMPARE(page.lineText(0), QString());
    // Succeeds without writing, so Lines keeps its 2000 lines and the change made above.
    QVERIFY(page.syncToDocument());
    QCOMPARE(report.Lines.size(), std::size_t(2000));
    // "changed" and CR LF are the first nine bytes.
    QCOMPARE(report.TextBytes().substr(0, 9), std::string("changed\r\n"));

    // Shown again: the new text, at the place the user left.
    page.show();
    QCOMPARE(page.lineText(0), QStringLiteral("changed"));
    QCOMPARE(page.caret(), (Place{705, 9}));
    QCOMPARE(page.verticalScrollBar()->value(), 700);

    // A later load that does not keep the place wins over an earlier one that did.
    page.hide();
    page.showDocument(true);
    // The two requests are not added up: the last one before the fill decides, so the caret goes
    // to the start.
    page.showDocument(false);
    // Fills the page while it is still hidden, which lets the caret be checked without showing it.
    page.ensureFilled();
    QCOMPARE(page.caret(), (Place{0, 0}));
}

// The tests need widgets and a clipboard, so main has to make an application object. The moc
// output is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
