/*
 * Makes a finished core edit one step of an undo stack. Undo and redo hand the same stored edit to
 * the window and differ in the side they ask for, Before or After. The menu text is built once, at
 * construction.
 */
#include "editcommand.h"

#include "cp1251.h"
#include "mainwindow.h"

using quendril::EditKind;

EditCommand::EditCommand(TForm1& window, quendril::Edit edit)
    : window_(window), edit_(std::move(edit))
{
    // Reads the member, since the parameter was moved from in the initializer list.
    setText(stepName(edit_));
}

void EditCommand::undo()
{
    window_.applyEdit(edit_, quendril::EditSide::Before);
}

void EditCommand::redo()
{
    if (done_) {
        // Cleared at the push, so each redo after an undo really applies the edit.
        done_ = false;
        return;
    }
    window_.applyEdit(edit_, quendril::EditSide::After);
}

QString EditCommand::stepName(const quendril::Edit& edit)
{
    const QString planet = QString::number(edit.planet);
    const QString group = QString::number(edit.GroupCount());
    switch (edit.kind) {
    case EditKind::Drop:
        return QStringLiteral("перемещение планеты ") + planet;
    case EditKind::GroupMove:
        return QStringLiteral("перемещение группы планет (%1)").arg(group);
    case EditKind::Size:
        return QStringLiteral("изменение размера планеты ") + planet;
    case EditKind::GroupSize:
        return QStringLiteral("изменение размера группы планет (%1)").arg(group);
    case EditKind::RaceColour:
        // The race name is stored in Windows-1251 and needs converting, unlike the planet number.
        return QStringLiteral("цвет расы ") + fromCp1251(edit.race);
    case EditKind::WriteBack:
        return QStringLiteral("внесение изменений в отчет");
    case EditKind::TextEdit:
        return QStringLiteral("правка текста отчета");
    }
    return QString();
}
