/*
 * Implements the platform services with Qt's modal dialogs, desktop services and a millisecond
 * clock. Callers reach them through Platform::instance(), which prefers an installed replacement
 * to the built-in object. The dialogs return their answer only once closed, and a cancelled one
 * comes back as false or nullopt. Message and input boxes are also widened to fit their captions.
 */
#include "qtplatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Not owned: whoever installs a platform keeps it alive until another one or nullptr takes its
// place.
Platform* installed = nullptr;

// On this platform "*.*" only matches names with a dot; the "all files"
// entry must match every name.
QStringList nativeFilters(const QStringList& filters)
{
    QStringList result;
    for (QString filter : filters) {
        // "All (*.*)" becomes "All (*.* *)", while "Text (*.txt)" passes unchanged. The loop
        // variable is a copy, so the caller's list keeps its entries.
        filter.replace(QStringLiteral("(*.*)"), QStringLiteral("(*.* *)"));
        result << filter;
    }
    return result;
}

// The folder the dialog opens in: that of the name chosen last, else the
// initial folder.
QString startFolder(const FileDialogState& state)
{
    if (!state.fileName.isEmpty()) {
        QFileInfo chosen(state.fileName);
        // The folder may have been removed since the last choice; the initial folder then serves
        // instead.
        if (chosen.absoluteDir().exists())
            return chosen.absolutePath();
    }
    return state.initialFolder;
}

} // namespace

Platform& Platform::instance()
{
    static QtPlatform real;
    return installed ? *installed : real;
}

void Platform::setInstance(Platform* platform)
{
    installed = platform;
}

// The window system draws the title in its own font, with the frame's
// buttons beside it.
constexpr int kTitleBarButtonsWidth = 150;

int QtPlatform::titleWidth(const QString& title)
{
    // Qt falls back to the application's default font when none is registered for this class name.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return metrics.horizontalAdvance(title) + kTitleBarButtonsWidth;
}

// A message box sizes itself to its layout whenever it is shown.
void QtPlatform::fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // An empty item in a new last row, spanning all columns, forces the grid to at least the
    // title's width without adding height of its own. The layout takes ownership of it. This has
    // to happen before exec() shows the box.
    grid->addItem(new QSpacerItem(titleWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void QtPlatform::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    fitTitle(box);
    box.exec();
}

bool QtPlatform::confirm(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    fitTitle(box);
    return box.exec() == QMessageBox::Ok;
}

std::optional<QString> QtPlatform::inputText(QWidget* parent, const QString& caption,
                                             const QString& prompt, const QString& text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    dialog.setMinimumWidth(titleWidth(caption));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QColor> QtPlatform::chooseColor(QWidget* parent, const QColor& initial)
{
    QColor chosen = QColorDialog::getColor(initial, parent);
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool QtPlatform::runFileDialog(QWidget* parent, FileDialogState& state)
{
    QFileDialog dialog(parent, state.title, startFolder(state));
    dialog.setNameFilters(nativeFilters(state.filters));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (state.forSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // The folder was already set by startFolder, so only the bare name is preset, even when the
    // dialog opens in the initial folder.
    if (!state.fileName.isEmpty())
        dialog.selectFile(QFileInfo(state.fileName).fileName());
    // The question before creating a file is the save command's own.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;
    // Reached only after a confirmed, non-empty choice, so a cancel leaves the earlier name in
    // place for the next showing.
    state.fileName = chosen;
    return true;
}

void QtPlatform::processEvents()
{
    QCoreApplication::processEvents();
}

quint32 QtPlatform::tickCount()
{
    static QElapsedTimer clock;
    // The count starts near 0 at the first call. The cast wraps it after 2^32 ms, about 49.7 days,
    // so compare two readings by unsigned subtraction, which stays right across one wrap.
    if (!clock.isValid())
        clock.start();
    return static_cast<quint32>(clock.elapsed());
}

bool QtPlatform::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
