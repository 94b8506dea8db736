#include "aboutbox.h"
#include "application.h"
#include "mainwindow.h"

int main(int argc, char* argv[])
{
    QuendrilApplication app(argc, argv);
    TForm1 form(QString(), nullptr, false);
    TAboutBox about(&form);
    form.setAboutBox(&about);
    // The window shows at once; the remembered report opens in it.
    form.showThenStart();
    return app.exec();
}
