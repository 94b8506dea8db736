#pragma once
// The platform services the window uses, behind one small interface so that
// tests can script every dialog answer and never block on a modal box.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

// State of a file dialog that outlives one showing (OD1, SD1).
struct FileDialogState {
    QString title;
    QStringList filters;     // "Caption (mask)" entries
    QString initialFolder;
    QString fileName;        // the name chosen last, preset at the next showing
    bool forSave = false;    // asks before overwriting and before creating a file
};

class Platform {
public:
    virtual ~Platform() = default;

    // A modal box with an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A question box with OK and Cancel; true for OK.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& caption,
                                             const QString& prompt, const QString& text) = 0;
    // The colour picker, opening with initial; nullopt when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // Open or save dialog; on confirm stores the chosen name in state and returns true.
    virtual bool runFileDialog(QWidget* parent, FileDialogState& state) = 0;
    virtual void processEvents() = 0;
    virtual quint32 tickCount() = 0;
    // The desktop's "open" on a URL; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;

    // The one used by the running program; tests install their own.
    static Platform& instance();
    static void setInstance(Platform* platform); // nullptr restores the real one
};
