/*
 * Builds a callback that shows the wait cursor over one widget while work runs, counting nested
 * calls so that inner ones change nothing.
 */
#include "busycursor.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace {

// A scroll area shows its cursor over the viewport, not over itself.
QWidget* cursorOwner(QWidget* control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        return area->viewport();
    return control;
}

struct BusyState {
    QPointer<QWidget> control;
    QCursor saved;
    int depth = 0;
};

} // namespace

std::function<void(bool busy)> busyCursorHook(QWidget* control)
{
    auto state = std::make_shared<BusyState>();
    state->control = control;
    // Copies of the hook share one state, so their calls count together. Calls true, true, false,
    // false take depth through 1, 2, 1, 0: the cursor is saved and set at the first, restored at
    // the last. An unmatched false is ignored.
    return [state](bool busy) {
        if (!state->control)
            return;
        QWidget* owner = cursorOwner(state->control);
        if (busy) {
            if (state->depth++ == 0) {
                state->saved = owner->cursor();
                owner->setCursor(Qt::WaitCursor);
            }
        } else if (state->depth > 0 && --state->depth == 0) {
            owner->setCursor(state->saved);
        }
    };
}
