#include "aboutbox.h"
#include "application.h"
#include "mainwindow.h"

int main(int argc, char* argv[])
{
    QuendrilApplication app(argc, argv);
    TForm1 form; // runs its creation handler, so a remembered report is open before the window shows
    TAboutBox about(&form);
    form.setAboutBox(&about);
    form.show();
    return app.exec();
}
