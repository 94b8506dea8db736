#pragma once
// The application object and its one top-level error handler. Qt does not
// survive an exception unwinding through its own frames, so every handler of
// ours runs inside guarded(), and notify() is the last line of defence.
#include <QApplication>
#include <utility>

class QuendrilApplication : public QApplication {
    Q_OBJECT
public:
    QuendrilApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own dialogs and buttons in Russian, from the system's Qt translations;
// false when none were found (they stay English then).
bool installQtTranslations(QApplication& app);

// Shows the exception being handled in the top-level error box, over parent
// (by default the active window). Call only from inside a catch block.
void showCurrentException(QWidget* parent = nullptr) noexcept;

// Runs a handler; an exception that leaves it ends the handler and is shown
// in the top-level error box.
template <class F>
void guarded(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        showCurrentException();
    }
}
