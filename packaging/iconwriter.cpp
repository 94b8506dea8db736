// Writes the desktop icons into an icon theme folder at build time:
// FOLDER/NxN/apps/NAME.png for each size the theme gets.
#include "desktopicon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: quendril-iconwriter FOLDER NAME\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int side : kDesktopIconSizes) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(side);
        const QString file = apps + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(apps) || !drawDesktopIcon(side).save(file, "PNG")) {
            std::fprintf(stderr, "quendril-iconwriter: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
