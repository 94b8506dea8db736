/*
 * Checks the reading and writing of single values in an INI file, and the choice of the file that
 * holds them. The value tests write into a temporary folder, through WriteIniString() or by hand,
 * and read back with ReadIniString() or as raw bytes. The location tests ask for the read path and
 * the write path separately, because the two differ while a read-only program folder has a
 * settings file and the user has none yet.
 */
#include "inisettings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class TestIniSettings : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and redirects QStandardPaths to test locations, so that the user
    // settings written and removed below are not the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTrip_data();
    void roundTrip();
    void absentValueGivesStrippedDefault_data();
    void absentValueGivesStrippedDefault();
    void valueIsStoredAsUtf8();
    void unquotedCommaReadsAsOneText();
    void writableFolderKeepsSettingsBesideExecutable();
    void readOnlyFolderUsesUserSettings();
};

void TestIniSettings::roundTrip_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain path") << QStringLiteral("/home/gm/orion.rep") << QStringLiteral("/home/gm/orion.rep");
    // Blanks at both ends go while the one inside the name stays; the next row shows that tabs are
    // kept, so trimmed() would strip too much.
    QTest::newRow("blanks stripped") << QStringLiteral("  /a/b c.rep   ") << QStringLiteral("/a/b c.rep");
    QTest::newRow("tabs kept") << QStringLiteral("\t/a.rep\t") << QStringLiteral("\t/a.rep\t");
    QTest::newRow("cyrillic") << QStringLiteral("/игры/Отчёт №1.rep") << QStringLiteral("/игры/Отчёт №1.rep");
    QTest::newRow("comma and quotes") << QStringLiteral("/a, \"b\";c=d.rep") << QStringLiteral("/a, \"b\";c=d.rep");
    // An empty value that was written reads back as empty, not as the default "x" passed by the
    // test.
    QTest::newRow("empty") << QString() << QString();
}

void TestIniSettings::roundTrip()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quendril.ini"));
    WriteIniString(file, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), written);
    QCOMPARE(ReadIniString(file, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QStringLiteral("x")), read);
}

void TestIniSettings::absentValueGivesStrippedDefault_data()
{
    QTest::addColumn<QString>("content");
    // A null string means that no file is created at all, which the test tells apart with
    // isNull().
    QTest::newRow("no file") << QString();
    QTest::newRow("other section") << QStringLiteral("[OTHER]\nFileNameRep=/x.rep\n");
    // FileName is only the beginning of FileNameRep, so a match on part of the key would wrongly
    // find this line.
    QTest::newRow("other key") << QStringLiteral("[COMMON]\nFileName=/x.rep\n");
}

void TestIniSettings::absentValueGivesStrippedDefault()
{
    QFETCH(QString, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quendril.ini"));
    if (!content.isNull()) {
        // The file object ends with this block, which closes the file and flushes the text before
        // it is read.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
    }
    QCOMPARE(ReadIniString(file, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QStringLiteral(" dflt ")),
             QStringLiteral("dflt"));
}

void TestIniSettings::valueIsStoredAsUtf8()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quendril.ini"));
    WriteIniString(file, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QStringLiteral("/Заря.rep"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(bytes.contains("[COMMON]"));
    QVERIFY(bytes.contains(QStringLiteral("FileNameRep=/Заря.rep").toUtf8()));
}

void TestIniSettings::unquotedCommaReadsAsOneText()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quendril.ini"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The value is written by hand without quotes, as QSettings would not write it; its INI reader
    // would split such a value at the comma into a list.
    out.write("[COMMON]\nFileNameRep=/games/turn 5, final.rep\n");
    out.close();
    QCOMPARE(ReadIniString(file, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QString()),
             QStringLiteral("/games/turn 5, final.rep"));
}

void TestIniSettings::writableFolderKeepsSettingsBesideExecutable()
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    QCOMPARE(SettingsFileForWrite(appDir), appDir + QStringLiteral("Quendril.ini"));
    // Nothing has been written to the folder yet, so the path is given even for a file that does
    // not exist.
    QCOMPARE(SettingsFileForRead(appDir), appDir + QStringLiteral("Quendril.ini"));
}

void TestIniSettings::readOnlyFolderUsesUserSettings()
{
    // Permission bits do not stop root, so the folder would still count as writable.
    if (::geteuid() == 0)
        QSKIP("root can write into any folder");
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    const QString shipped = appDir + QStringLiteral("Quendril.ini");
    // The shipped file has to be written before the permissions are taken away below.
    WriteIniString(shipped, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QStringLiteral("/shipped.rep"));
    QFile::setPermissions(shipped, QFileDevice::ReadOwner);
    // The execute bit stays, because without it the file inside the folder could not be opened for
    // reading.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/Quendril.ini");
    // A file left by an earlier run would make the read path the user's from the start.
    QFile::remove(user);

    QCOMPARE(SettingsFileForWrite(appDir), user);
    QCOMPARE(SettingsFileForRead(appDir), shipped);
    WriteIniString(SettingsFileForWrite(appDir), QStringLiteral("COMMON"), QStringLiteral("FileNameRep"),
                   QStringLiteral("/mine.rep"));
    // Once the user's file exists it wins over the shipped one, although nothing but that file has
    // changed since the check above.
    QCOMPARE(SettingsFileForRead(appDir), user);
    QCOMPARE(ReadIniString(SettingsFileForRead(appDir), QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), {}),
             QStringLiteral("/mine.rep"));
    QFile::remove(user);
    // QTemporaryDir can delete the files inside only if the folder is writable again.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestIniSettings)
#include "tst_inisettings.moc"
