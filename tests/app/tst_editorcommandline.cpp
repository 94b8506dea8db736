/*
 * Tests the editor's command line at two levels. parse() hands argument lists to
 * ParseEditorCommandLine() and compares the action, the report's path and the text it returns.
 * programAnswersWithoutDisplay() starts the built program and checks its exit status and both
 * output streams. Qt Test runs each of the two once for every row that the function of the same
 * name ending in _data adds.
 */
#include "editorcommandline.h"
#include "quendrilversion.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using Action = EditorStart::Action;
// Lets the enum be kept in a QVariant, which addColumn() and QFETCH need.
Q_DECLARE_METATYPE(EditorStart::Action)

class TestEditorCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
};

void TestEditorCommandLine::parse_data()
{
    // Relative report names are expected back as absolute paths under the directory the test runs
    // in.
    const QString here = QDir::currentPath() + QLatin1Char('/');
    // Begins with a line break, so it can be appended directly to a one-line error message.
    const QString tryHelp = QStringLiteral("\nTry 'quendril --help' for more information.\n");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("text"); // for Help: how the text starts

    QTest::newRow("nothing") << QStringList{} << Action::Run << QString() << QString();
    QTest::newRow("absolute report") << QStringList{QStringLiteral("/games/orion.rep")} << Action::Run
                                     << QStringLiteral("/games/orion.rep") << QString();
    // The path comes back absolute and with ".." folded away, so the folder "turns" need not
    // exist.
    QTest::newRow("relative report") << QStringList{QStringLiteral("turns/../orion.rep")} << Action::Run
                                     << here + QStringLiteral("orion.rep") << QString();
    QTest::newRow("Cyrillic name") << QStringList{QStringLiteral("/игры/Орион.rep")} << Action::Run
                                   << QStringLiteral("/игры/Орион.rep") << QString();
    // After "--" a leading dash no longer makes an option, so "-x.rep" is taken as a report in the
    // current directory.
    QTest::newRow("a name like an option, after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("-x.rep")} << Action::Run
        << here + QStringLiteral("-x.rep") << QString();
    // "-platform" takes the next word as its value while "-reverse" stands alone. Taking
    // "offscreen" for a name would make two reports and a refusal.
    QTest::newRow("Qt's options pass")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse"),
                       QStringLiteral("a.rep")}
        << Action::Run << here + QStringLiteral("a.rep") << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << Action::Help << QString()
                            << QStringLiteral("Usage: quendril [OPTION] [REPORT]\n");
    // Help wins over a report named beside it, and the report's path stays empty.
    QTest::newRow("-h beside a report") << QStringList{QStringLiteral("a.rep"), QStringLiteral("-h")} << Action::Help
                                        << QString() << QStringLiteral("Usage: quendril [OPTION] [REPORT]\n");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << Action::Version << QString()
                               << QStringLiteral("quendril " QUENDRIL_VERSION "\n");
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << Action::Version << QString()
                        << QStringLiteral("quendril " QUENDRIL_VERSION "\n");
    // The unknown option decides the outcome even though a usable report name follows it.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--open"), QStringLiteral("a.rep")}
                                    << Action::Refuse << QString()
                                    << QStringLiteral("quendril: Unknown option 'open'.") + tryHelp;
    QTest::newRow("unknown single-dash option") << QStringList{QStringLiteral("-x")} << Action::Refuse << QString()
                                                << QStringLiteral("quendril: Unknown option 'x'.") + tryHelp;
    QTest::newRow("Qt option without its value") << QStringList{QStringLiteral("-style")} << Action::Refuse
                                                 << QString()
                                                 << QStringLiteral("quendril: Missing value after '-style'.") + tryHelp;
    QTest::newRow("two reports") << QStringList{QStringLiteral("a.rep"), QStringLiteral("b.rep")} << Action::Refuse
                                 << QString()
                                 << QStringLiteral("quendril: give one REPORT at most, not 2") + tryHelp;
    // One empty argument is not the same as no argument: the first row runs the editor, this one
    // is refused.
    QTest::newRow("empty name") << QStringList{QString()} << Action::Refuse << QString()
                                << QStringLiteral("quendril: the REPORT name is empty") + tryHelp;
}

void TestEditorCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, report);
    QFETCH(QString, text);
    // The parser expects the program's name in front, as in argv; the rows leave it out.
    arguments.prepend(QStringLiteral("quendril"));
    const EditorStart start = ParseEditorCommandLine(arguments);
    QCOMPARE(start.action, action);
    QCOMPARE(start.report, report);
    // The help text is compared by its first line alone, so its list of options can grow without
    // changing this test. The other texts, including the empty one for Run, have to match in full.
    if (action == Action::Help)
        QVERIFY2(start.text.startsWith(text), qPrintable(start.text));
    else
        QCOMPARE(start.text, text);
}

// Help and version go to standard output with status 0; refused command lines go to standard error
// with status 2.
void TestEditorCommandLine::programAnswersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // how standard output starts
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QStringLiteral("Usage: quendril [OPTION] [REPORT]\n") << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QStringLiteral("quendril " QUENDRIL_VERSION "\n") << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << QString()
                                    << QStringLiteral("quendril: Unknown option 'bogus'.\n"
                                                      "Try 'quendril --help' for more information.\n");
    QTest::newRow("two reports") << QStringList{QStringLiteral("a.rep"), QStringLiteral("b.rep")} << 2 << QString()
                                 << QStringLiteral("quendril: give one REPORT at most, not 2\n"
                                                   "Try 'quendril --help' for more information.\n");
}

// With no display to connect to, the window could not start: these
// answers come before it is tried.
void TestEditorCommandLine::programAnswersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since a value such as "offscreen" would let a Qt window start
    // without any display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(QUENDRIL_EDITOR), arguments);
    // Also fails when the program could not be started at all, or still runs after 30 seconds.
    QVERIFY(editor.waitForFinished(30000));
    const QString printed = QString::fromUtf8(editor.readAllStandardOutput());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), status);
    // An empty expectation demands empty output; startsWith() with an empty string would accept
    // anything.
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
    QCOMPARE(QString::fromUtf8(editor.readAllStandardError()), err);
}

// Makes a QCoreApplication, which is enough for QProcess, so the test itself needs no display
// either.
QTEST_GUILESS_MAIN(TestEditorCommandLine)
#include "tst_editorcommandline.moc"
