/*
 * Turns the argument list into an EditorStart and leaves printing and exiting to the caller. The
 * parser first learns the editor's options, Qt's options and the positional name. A parse error is
 * then answered first, help next and the version after it, all before the reports are counted, so
 * --help with two reports still prints help.
 */
#include "editorcommandline.h"

#include "quendrilversion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

const char* const kHelpText =
    "Usage: quendril [OPTION] [REPORT]\n"
    "A map editor for Vexmor universes: open a report, move and resize its\n"
    "planets on the map, write the changes back into the report and save it.\n"
    "\n"
    "REPORT is opened at start-up in place of the report remembered from the\n"
    "last session.\n"
    "\n"
    "  -h, --help     print this text and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are passed on to Qt.\n";

// Taken here so that a Qt option is not refused as unknown; the
// application object reads them from argv afterwards.
void addQtOptions(QCommandLineParser& parser)
{
    // These must be known to take a value: otherwise in "-style fusion a.rep" the word fusion
    // would count as a second REPORT.
    const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                     "qwindowgeometry", "qwindowtitle", "qwindowicon", "style",
                                     "stylesheet", "display", "session"};
    const char* const flags[] = {"reverse", "widgetcount"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

EditorStart refuse(const QString& problem)
{
    return {EditorStart::Action::Refuse, QString(),
            QStringLiteral("quendril: ") + problem +
                QStringLiteral("\nTry 'quendril --help' for more information.\n")};
}

} // namespace

EditorStart ParseEditorCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform), not bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    addQtOptions(parser);
    parser.addPositionalArgument(QStringLiteral("REPORT"), QString());
    // parse() only records an error, where process() would print it and end the program itself.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help))
        return {EditorStart::Action::Help, QString(), QString::fromLatin1(kHelpText)};
    if (parser.isSet(version))
        return {EditorStart::Action::Version, QString(), QStringLiteral("quendril " QUENDRIL_VERSION "\n")};
    const QStringList reports = parser.positionalArguments();
    if (reports.size() > 1)
        return refuse(QStringLiteral("give one REPORT at most, not %1").arg(reports.size()));
    // The defaults mean Run with no report named, which stands for the remembered one.
    if (reports.isEmpty())
        return {};
    // Passed on, an empty name could not be told from no name at all.
    if (reports.front().isEmpty())
        return refuse(QStringLiteral("the REPORT name is empty"));
    // Worked out from the text and the current folder, so the file need not exist: maps/../a.rep
    // started in /tmp becomes /tmp/a.rep.
    return {EditorStart::Action::Run, QDir::cleanPath(QFileInfo(reports.front()).absoluteFilePath()), QString()};
}
