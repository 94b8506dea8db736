/*
 * Reads the command line, answers help, version and usage errors at once, and otherwise builds the
 * application, main window and About box and runs the event loop.
 */
#include "aboutbox.h"
#include "application.h"
#include "desktopicon.h"
#include "editorcommandline.h"
#include "mainwindow.h"
#include "quendrilversion.h"

#include <cstdio>

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // Copied before the application object exists, since Qt removes the options it recognises from
    // argv.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const EditorStart start = ParseEditorCommandLine(arguments);
    switch (start.action) {
    case EditorStart::Action::Help:
    case EditorStart::Action::Version:
        print(stdout, start.text);
        return 0;
    case EditorStart::Action::Refuse:
        print(stderr, start.text);
        return kUsageExitStatus;
    case EditorStart::Action::Run:
        break;
    }

    QuendrilApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(QUENDRIL_APP_ID));
    QApplication::setWindowIcon(desktopIconSet());
    TForm1 form(QString(), nullptr, false);
    form.setStartReport(start.report);
    // Declared after its parent form, so it is destroyed first and the form does not delete a
    // stack object.
    TAboutBox about(&form);
    form.setAboutBox(&about);
    // The window shows at once; the named or remembered report opens in it.
    form.showThenStart();
    return app.exec();
}
