#include "qtplatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

Platform* installed = nullptr;

// On this platform "*.*" only matches names with a dot; the "all files"
// entry must match every name.
QStringList nativeFilters(const QStringList& filters)
{
    QStringList result;
    for (QString filter : filters) {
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

void QtPlatform::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

bool QtPlatform::confirm(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

std::optional<QString> QtPlatform::inputText(QWidget* parent, const QString& caption,
                                             const QString& prompt, const QString& text)
{
    bool ok = false;
    QString result = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

std::optional<QColor> QtPlatform::chooseColor(QWidget* parent, const QColor& initial)
{
    QColor chosen = QColorDialog::getColor(initial, parent);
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
    if (!state.fileName.isEmpty())
        dialog.selectFile(QFileInfo(state.fileName).fileName());
    // The question before creating a file is the save command's own.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;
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
    if (!clock.isValid())
        clock.start();
    return static_cast<quint32>(clock.elapsed());
}

bool QtPlatform::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
