#pragma once
// The About box: program name, version, credit, a mail link and the help text.
#include "aboutsettings.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class BevelPanel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr, const AboutSettings& settings = {});

    // Modal; true when closed with OK. Leaves no application cursor behind.
    bool ShowAbout();

    // A click on the contact label: a new mail to the author.
    void Label2Click(QObject* sender);
    // Over the contact labels: the pointing hand.
    void Label2MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
    // Over the panel, the icon, the name, the version and the credit: the arrow.
    void Panel1MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
    // Over the dialog's background: the arrow.
    void FormMouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
    // Over the help text: the arrow.
    void Memo1MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using MouseMoveHandler = void (TAboutBox::*)(QObject*, Qt::KeyboardModifiers, int, int);
    struct MouseMoveTarget {
        MouseMoveHandler handler = nullptr;
        QObject* sender = nullptr;
    };

    void createTitleLabels(QWidget* panel);
    void createContactLabels(QWidget* panel);
    void createMemo(QWidget* panel);
    void createDialogParts();
    static QLabel* addLabel(QWidget* parent, const char* name, const QString& text,
                            const QRect& geometry, const QFont& font);
    // sender: the part the handler hears of, when widget is only its inner surface.
    void watchMouseMoves(QWidget* widget, MouseMoveHandler handler, QObject* sender = nullptr);
    void centreOnScreen();

    AboutSettings settings_;
    QHash<QObject*, MouseMoveTarget> mouseMoveTargets_;
    QLabel* label2_ = nullptr;
};
