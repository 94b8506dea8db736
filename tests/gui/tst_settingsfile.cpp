// A settings file that is missing, empty, unreadable, binary or in another
// encoding, or names a report that no longer exists: the editor starts
// empty and shows nothing.
#include "mainwindow.h"
#include "scriptedplatform.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    // Test mode turns the standard paths to test locations, so the user's own settings stay out of
    // play.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void startsEmptyWithoutAMessage_data();
    void startsEmptyWithoutAMessage();
    void unreadableSettingsFile();
};

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void verifyEmptyStart(const QString& appDir)
{
    // The platform stands before the window, so a message raised while the window is being built
    // is caught in platform.messages.
    ScriptedPlatform platform;
    TForm1 window(appDir);
    QVERIFY2(platform.messages.isEmpty(), qPrintable(platform.messages.join(QLatin1Char('|'))));
    QVERIFY(window.LabelFileName->text().isEmpty());
    QCOMPARE(window.LPlanets.Planets(), -1);
    QCOMPARE(window.LRaces.ColCount(), 12);
}

} // namespace

void TestSettingsFile::startsEmptyWithoutAMessage_data()
{
    QTest::addColumn<QByteArray>("settings");
    // A null array stands for no file at all; the "" of the next row is empty but not null, so
    // that file is written with no bytes.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[COMMON\x00]\x01\x02=\xff\r\n", 17);
    QTest::newRow("windows-1251 path") << QByteArray("[COMMON]\r\nFileNameRep=C:\\\xc8\xe3\xf0\xfb\\x.rep\r\n");
    // Two marker bytes and nine characters of two bytes make 20; sizeof counts 21, so the row
    // takes one less to leave out the literal's closing zero.
    static const char utf16[] = "\xff\xfe[\0C\0O\0M\0M\0O\0N\0]\0\n\0";
    QTest::newRow("utf-16") << QByteArray(utf16, sizeof utf16 - 1);
    QTest::newRow("deleted report") << QByteArray("[COMMON]\nFileNameRep=/nonexistent/gone.rep\n");
    QTest::newRow("section only") << QByteArray("[COMMON]\n");
}

void TestSettingsFile::startsEmptyWithoutAMessage()
{
    QFETCH(QByteArray, settings);
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    // Tests for null and not for empty, or the "empty" row would repeat "missing".
    if (!settings.isNull())
        writeBytes(appDir + QStringLiteral("Quendril.ini"), settings);
    verifyEmptyStart(appDir);
}

void TestSettingsFile::unreadableSettingsFile()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file; run as an unprivileged user to cover this");
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    const QString ini = appDir + QStringLiteral("Quendril.ini");
    writeBytes(ini, "[COMMON]\nFileNameRep=/nonexistent/x.rep\n");
    // With no permission bits left the file still exists but cannot be opened, which is a
    // different case from a missing one.
    QVERIFY(QFile::setPermissions(ini, QFileDevice::Permissions()));
    verifyEmptyStart(appDir);
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
