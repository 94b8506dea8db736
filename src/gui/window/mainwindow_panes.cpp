// The panes and the window's size as the user left them, kept in the
// settings file's own section; the first start keeps the designed layout.
#include "mainwindow.h"

#include "inisettings.h"
#include "splitpane.h"

#include <optional>

namespace {

const QLatin1String kPanesSection("WINDOW");
const QLatin1String kUpperPaneKey("UpperPane");
const QLatin1String kMapWidthKey("MapWidth");
const QLatin1String kWidthKey("Width");
const QLatin1String kHeightKey("Height");
const QLatin1String kMaximizedKey("Maximized");

std::optional<int> readPixels(const QString& file, const QString& key)
{
    bool ok = false;
    const int value = ReadIniString(file, kPanesSection, key, QString()).toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

bool TForm1::restorePanes()
{
    const QString file = settingsFileForRead();
    const std::optional<int> upper = readPixels(file, kUpperPaneKey);
    const std::optional<int> map = readPixels(file, kMapWidthKey);
    if (!upper || !map)
        return false;
    const std::optional<int> width = readPixels(file, kWidthKey);
    const std::optional<int> height = readPixels(file, kHeightKey);
    // A maximized window keeps the screen; its size is the one it comes
    // back to when the user restores it.
    if (width && height && ReadIniString(file, kPanesSection, kMaximizedKey, QString()) == QLatin1String("0")) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        resize(*width, *height);
    }
    setUpperPaneHeight(*upper);
    setMapWidth(*map);
    return true;
}

void TForm1::rememberPanes()
{
    const QString file = settingsFileForWrite();
    const QSize size = isMaximized() ? normalGeometry().size() : this->size();
    WriteIniString(file, kPanesSection, kUpperPaneKey, QString::number(upperPaneHeight()));
    WriteIniString(file, kPanesSection, kMapWidthKey, QString::number(Panel6->leadExtent()));
    if (size.isValid()) {
        WriteIniString(file, kPanesSection, kWidthKey, QString::number(size.width()));
        WriteIniString(file, kPanesSection, kHeightKey, QString::number(size.height()));
    }
    WriteIniString(file, kPanesSection, kMaximizedKey, QLatin1String(isMaximized() ? "1" : "0"));
}
