#include "reportpage.h"
#include "scriptedplatform.h"
#include "vexmorreport.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

namespace {

// Every byte value but CR and LF, spread over lines ending in CR LF.
std::string allBytesReport(bool trailingBreak)
{
    std::string bytes = "Header line\r\n";
    std::string line;
    for (int value = 0; value < 256; ++value) {
        if (value == '\r' || value == '\n')
            continue;
        line += static_cast<char>(value);
        if (line.size() == 32) {
            bytes += line + "\r\n";
            line.clear();
        }
    }
    bytes += line + "\r\n\r\n  \t  \r\nlast";
    if (trailingBreak)
        bytes += "\r\n";
    return bytes;
}

// QTest::keyClicks takes Latin-1 only.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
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

void putCursor(QPlainTextEdit& page, int blockNumber, int column)
{
    QTextCursor cursor(page.document()->findBlockByNumber(blockNumber));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    page.setTextCursor(cursor);
}

} // namespace

class TestReportPage : public QObject {
    Q_OBJECT

private slots:
    void showsLinesDecoded();
    void roundTripIsByteExact_data();
    void roundTripIsByteExact();
    void editReachesLines();
    void refusedCharacterLeavesLines_data();
    void refusedCharacterLeavesLines();
    void unmodifiedPageLeavesLines();
    void showDocumentKeepsPlace();
    void hiddenPageFillsWhenShown();
};

void TestReportPage::showsLinesDecoded()
{
    quendril::TVexmorReport report;
    report.SetTextBytes("\xC7\xE0\xF0\xFF\xA0x\r\nb\r\n");
    ReportPage page(report);
    page.showDocument(false);
    QCOMPARE(page.document()->blockCount(), 3);
    QCOMPARE(page.document()->firstBlock().text(), QStringLiteral("Заря") + QChar(0x00A0) + QLatin1Char('x'));
    QCOMPARE(page.document()->lastBlock().text(), QString());
    QVERIFY(page.isReadOnly());
    QCOMPARE(page.objectName(), QStringLiteral("GRep"));
    QCOMPARE(page.lineWrapMode(), QPlainTextEdit::NoWrap);
}

void TestReportPage::roundTripIsByteExact_data()
{
    QTest::addColumn<bool>("trailingBreak");
    QTest::newRow("ends with CR LF") << true;
    QTest::newRow("no final line break") << false;
}

void TestReportPage::roundTripIsByteExact()
{
    QFETCH(bool, trailingBreak);
    const std::string bytes = allBytesReport(trailingBreak);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("all.rep"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    out.close();

    quendril::TVexmorReport report;
    report.LoadLinesFromFile(QFile::encodeName(file).toStdString());
    ReportPage page(report);
    page.showDocument(false);
    report.Lines.clear();
    page.document()->setModified(true); // force the whole text back through the encoder
    ScriptedPlatform platform;
    QVERIFY(page.syncToDocument());
    QVERIFY(platform.messages.isEmpty());
    QCOMPARE(QByteArray::fromStdString(report.TextBytes()), QByteArray::fromStdString(bytes));
}

void TestReportPage::editReachesLines()
{
    quendril::TVexmorReport report;
    report.SetTextBytes("one\r\ntwo\r\n");
    ReportPage page(report);
    page.showDocument(false);
    page.setReadOnly(false);
    QTextCursor cursor(page.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    page.setTextCursor(cursor);
    typeText(&page, QStringLiteral(" Яё"));
    QTest::keyClick(&page, Qt::Key_Return);
    QTest::keyClicks(&page, QStringLiteral("new"));

    ScriptedPlatform platform;
    QVERIFY(page.syncToDocument());
    QCOMPARE(report.Lines, (std::vector<std::string>{"one", "two \xDF\xB8", "new"}));
    QCOMPARE(report.TextBytes(), std::string("one\r\ntwo \xDF\xB8\r\nnew\r\n"));
}

void TestReportPage::refusedCharacterLeavesLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("chinese") << QStringLiteral("中");
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U0001F680");
    QTest::newRow("latin with accent") << QStringLiteral("é");
}

void TestReportPage::refusedCharacterLeavesLines()
{
    QFETCH(QString, typed);
    quendril::TVexmorReport report;
    report.SetTextBytes("one\r\ntwo\r\n");
    ReportPage page(report);
    page.showDocument(false);
    QTextCursor cursor(page.document()->findBlockByNumber(1));
    cursor.insertText(QStringLiteral("ok ") + typed);

    ScriptedPlatform platform;
    QVERIFY(!page.syncToDocument());
    QCOMPARE(report.TextBytes(), std::string("one\r\ntwo\r\n"));
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY(platform.messages.at(0).startsWith(QStringLiteral("Строка 2:")));
    QVERIFY(platform.messages.at(0).contains(typed));
    // Still refused on the next try: the edit stays pending.
    QVERIFY(!page.syncToDocument());
}

void TestReportPage::unmodifiedPageLeavesLines()
{
    quendril::TVexmorReport report;
    report.SetTextBytes("one\r\n");
    ReportPage page(report);
    page.showDocument(false);
    report.Lines.push_back("written by a command");
    ScriptedPlatform platform;
    QVERIFY(page.syncToDocument());
    QCOMPARE(report.Lines.size(), std::size_t(2));
}

void TestReportPage::showDocumentKeepsPlace()
{
    quendril::TVexmorReport report;
    report.SetTextBytes(longReport());
    ReportPage page(report);
    page.resize(400, 300);
    page.show();
    page.showDocument(false);
    putCursor(page, 705, 9);
    page.verticalScrollBar()->setValue(700);
    page.horizontalScrollBar()->setValue(120);

    report.Lines.Set(0, "changed");
    page.showDocument(true);
    QCOMPARE(page.document()->firstBlock().text(), QStringLiteral("changed"));
    QCOMPARE(page.verticalScrollBar()->value(), 700);
    QCOMPARE(page.horizontalScrollBar()->value(), 120);
    QCOMPARE(page.textCursor().blockNumber(), 705);
    QCOMPARE(page.textCursor().positionInBlock(), 9);

    page.showDocument(false);
    QCOMPARE(page.verticalScrollBar()->value(), 0);
    QCOMPARE(page.textCursor().position(), 0);
}

void TestReportPage::hiddenPageFillsWhenShown()
{
    quendril::TVexmorReport report;
    report.SetTextBytes(longReport());
    ReportPage page(report);
    page.setFillWhenShown(true);
    page.resize(400, 300);
    page.show();
    page.showDocument(false);
    putCursor(page, 705, 9);
    page.verticalScrollBar()->setValue(700);

    // Hidden: the text leaves the page, and nothing on it counts as an edit.
    page.hide();
    report.Lines.Set(0, "changed");
    page.showDocument(true);
    QCOMPARE(page.document()->characterCount(), 1);
    QVERIFY(page.syncToDocument());
    QCOMPARE(report.Lines.size(), std::size_t(2000));
    QCOMPARE(report.TextBytes().substr(0, 9), std::string("changed\r\n"));

    // Shown again: the new text, at the place the user left.
    page.show();
    QCOMPARE(page.document()->firstBlock().text(), QStringLiteral("changed"));
    QCOMPARE(page.textCursor().blockNumber(), 705);
    QCOMPARE(page.textCursor().positionInBlock(), 9);
    QCOMPARE(page.verticalScrollBar()->value(), 700);

    // A later load that does not keep the place wins over an earlier one that did.
    page.hide();
    page.showDocument(true);
    page.showDocument(false);
    page.ensureFilled();
    QCOMPARE(page.textCursor().position(), 0);
}

QTEST_MAIN(TestReportPage)
#include "tst_reportpage.moc"
