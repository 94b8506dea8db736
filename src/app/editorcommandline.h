#pragma once
// The editor's command line: quendril [REPORT], --help, --version. Read
// before the application object exists, so that help, the version and a
// usage error need no display.
#include <QString>
#include <QStringList>

struct EditorStart {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    // Run: the report to open, as an absolute path; empty for the remembered one.
    QString report;
    // Help and Version: the text for standard output; Refuse: for standard error.
    QString text;
};

// arguments: the program name first, as in argv.
EditorStart ParseEditorCommandLine(const QStringList& arguments);

// The exit status of a usage error.
constexpr int kUsageExitStatus = 2;
