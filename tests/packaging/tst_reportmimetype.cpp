// The report MIME type as the desktop's type database sees it, built from
// the installed definition alone.
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Writes sample files to a temporary folder and checks whether Qt's MIME database gives each one
// the report type. initTestCase runs first and builds a private MIME directory there, then points
// the XDG variables at it. typeOfFile_data supplies a file name, its bytes and the expected
// verdict, and typeOfFile runs once per row. All of them share the one temporary folder, which
// lasts as long as the test object.
class TestReportMimeType : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void typeOfFile_data();
    void typeOfFile();

private:
    QTemporaryDir dir_;
};

void TestReportMimeType::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QString mime = dir_.filePath(QStringLiteral("data/mime"));
    QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
    QVERIFY(QFile::copy(QStringLiteral(QUENDRIL_MIME_XML), mime + QStringLiteral("/packages/report.xml")));
    // Without a cache Qt reads the XML itself; with one it reads what the
    // desktop reads.
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // Where the tool is not installed this step is skipped and the test still runs, on the XML
    // alone.
    if (!update.isEmpty())
        QCOMPARE(QProcess::execute(update, {mime}), 0);
    // Read before the type database is first used.
    qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("home")).toLocal8Bit());
    // The private directory comes before /usr/share, so its definitions take precedence, while the
    // system's base types can still be found.
    qputenv("XDG_DATA_DIRS", (dir_.filePath(QStringLiteral("data")) + QStringLiteral(":/usr/share")).toLocal8Bit());
}

void TestReportMimeType::typeOfFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("report");

    QFile example(QStringLiteral(QUENDRIL_FIXTURES "/../../examples/kelvara.rep"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray kelvara = example.readAll();
    const QByteArray rest = "\r\nVexmor version 2.1\r\nSize: 50 Planets: 3 Players: 1\r\n";
    QTest::newRow("a player's report") << "kelvara.rep" << kelvara << true;
    QTest::newRow("a full report") << "full.rep"
                                   << "FULL Report for Vexmor Orion Turn 3 Mon Apr 09 12:00:00 2001" + rest << true;
    QTest::newRow("blank lines before the title")
        << "late.rep" << "\r\n \t\r\n\r\nDrakkar Report for Vexmor Lyra Turn 2 Tue May 01 09:00:00 2001" + rest << true;
    QTest::newRow("a Windows-1251 race name")
        << "cyrillic.rep" << "\xC4\xF0\xE0\xEA\xEA\xE0\xF0 Report for Vexmor Lyra Turn 2" + rest << true;
    // Same bytes as the first row but no extension, so only the content can identify it.
    QTest::newRow("a report without the extension") << "kelvara" << kelvara << true;
    QTest::newRow("another program's text .rep") << "sales.rep" << QByteArray("Monthly report for March\n") << false;
    // The explicit length of 9 is needed because the data starts with a zero byte, where a plain C
    // string would end.
    QTest::newRow("a binary .rep") << "data.rep" << QByteArray("\x00\x01\x02\xFFREP\x00\x10", 9) << false;
    // The 600 blanks put "Report" at offset 601, too late to count as a title, unlike the few
    // blank lines in late.rep.
    QTest::newRow("Vexmor named later in a text") << "notes.rep"
                                                  << QByteArray(600, ' ') + " Report for Vexmor Orion" << false;
}

void TestReportMimeType::typeOfFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, report);
    QFile file(dir_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file.fileName());
    // Comparing two booleans tests both directions: a row marked false fails if its file is taken
    // for a report.
    QCOMPARE(type.name() == QStringLiteral(QUENDRIL_REPORT_MIME), report);
    if (report)
        QVERIFY(type.inherits(QStringLiteral("text/plain")));
}

QTEST_GUILESS_MAIN(TestReportMimeType)
#include "tst_reportmimetype.moc"
