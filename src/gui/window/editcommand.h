#pragma once
// One step of the window's history: a core edit, undone and redone through
// the window so the page and the map follow.
#include "edit.h"

#include <QUndoCommand>

class TForm1;

class EditCommand : public QUndoCommand {
public:
    // The edit is already done: the first redo, which the stack runs at the
    // push, does nothing.
    EditCommand(TForm1& window, quendril::Edit edit);

    void undo() override;
    void redo() override;
    const quendril::Edit& edit() const { return edit_; }

    // "перемещение планеты 17", as the menu's "Отменить …" shows it.
    static QString stepName(const quendril::Edit& edit);

private:
    TForm1& window_;
    quendril::Edit edit_;
    bool done_ = true;
};
