// The four context menus of the window and the commands they carry.
#include "mainwindow.h"

#include "application.h"
#include "mappanel.h"
#include "reportpage.h"
#include "stringgridview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>

// The map menu is made first because the window-wide shortcuts at the end need N5, N8 and N7,
// which createMapMenu assigns. Each menu is a child of the window, so Qt deletes it with the
// window.
void TForm1::createMenus()
{
    createMapMenu();
    createTableMenus();
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    N13 = addCommand(PopupMenu4, "N13", QStringLiteral("Контроль ошибочных символов"), &TForm1::N13Click);
    BadChars1 = addCommand(PopupMenu4, "BadChars1", QStringLiteral("Список ошибочных символов"),
                           &TForm1::BadChars1Click);
    attachMenu(GRepPage, PopupMenu4);
    // Shortcuts act anywhere in the window, not only while the map has focus.
    addActions({N5, N8, N7});
}

// Entries appear in the order they are added. The call to createNavigationMenu in the middle
// therefore places the scale submenu, labels, search, radius and picture export between the
// alignment submenu and separator N10. That method adds to PopupMenu1, so the menu must already
// exist.
void TForm1::createMapMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N5 = addCommand(PopupMenu1, "N5", QStringLiteral("Отчет открыть"), &TForm1::N5Click);
    N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N8 = addCommand(PopupMenu1, "N8", QStringLiteral("Внести изменения в отчет"), &TForm1::N8Click);
    N8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    N7 = addCommand(PopupMenu1, "N7", QStringLiteral("Отчет сохранить"), &TForm1::N7Click);
    N7->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = addSeparator(PopupMenu1, "N1");
    N6 = addCommand(PopupMenu1, "N6", QStringLiteral("Обновить на экране"), &TForm1::N6Click);
    QMenu* alignMenu = PopupMenu1->addMenu(QStringLiteral("Карту выровнять"));
    N2 = alignMenu->menuAction();
    N2->setObjectName(QStringLiteral("N2"));
    // addMenu makes this action without going through addCommand, so it is listed here by hand.
    // Disabling it closes off the whole alignment submenu.
    commands_ << N2;
    N3 = addCommand(alignMenu, "N3", QStringLiteral("по ширине"), &TForm1::N3Click);
    N4 = addCommand(alignMenu, "N4", QStringLiteral("по высоте"), &TForm1::N4Click);
    createNavigationMenu();
    N10 = addSeparator(PopupMenu1, "N10");
    Survey1 = addCommand(PopupMenu1, "Survey1", QStringLiteral("Проверка расстановки…"), &TForm1::Survey1Click);
    N11 = addCommand(PopupMenu1, "N11", QStringLiteral("?"), &TForm1::N11Click);
    attachMenu(Panel5, PopupMenu1);
}

void TForm1::createTableMenus()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N9 = addCommand(PopupMenu2, "N9", QStringLiteral("Установить цвет расы"), &TForm1::N9Click);
    HW1 = addCommand(PopupMenu2, "HW1", QStringLiteral("Найти HW расы"), &TForm1::HW1Click);
    attachMenu(LRacesView, PopupMenu2);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopInd1 = addCommand(PopupMenu3, "PopInd1", QStringLiteral("Изменить Size, Pop, Ind"), &TForm1::PopInd1Click);
    Res1 = addCommand(PopupMenu3, "Res1", QStringLiteral("Изменить Res"));
    N12 = addSeparator(PopupMenu3, "N12");
    PopInd2 = addCommand(PopupMenu3, "PopInd2", QStringLiteral("Изменить Pop"));
    Ind1 = addCommand(PopupMenu3, "Ind1", QStringLiteral("Изменить Ind"));
    Size1 = addCommand(PopupMenu3, "Size1", QStringLiteral("Изменить Size"));
    attachMenu(LPlanetsView, PopupMenu3);
}

// Makes the action, names it and lists it in commands_, so that setCommandsEnabled reaches it.
// With a null handler the entry is shown but nothing is connected to it.
QAction* TForm1::addCommand(QMenu* menu, const char* name, const QString& caption,
                            void (TForm1::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    commands_ << action;
    if (handler) {
        // The handler is captured by value because the slot runs long after this method has
        // returned. The signal's checked flag is dropped, so a checkable command has to ask its
        // action for the state.
        connect(action, &QAction::triggered, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    }
    return action;
}

// Separators stay out of commands_, so enabling and disabling the commands passes them by.
QAction* TForm1::addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

void TForm1::attachMenu(QWidget* control, QMenu* menu)
{
    // The table sends its own signal, and its point goes to popup unchanged, so menuRequested must
    // carry global coordinates.
    if (auto* table = qobject_cast<StringGridView*>(control)) {
        connect(table, &StringGridView::menuRequested, menu, [menu](const QPoint& at) { menu->popup(at); });
        return;
    }
    // With this policy Qt emits customContextMenuRequested in place of calling contextMenuEvent.
    // The event that openFocusedMenu sends for the keyboard takes the same path as a right click.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates.
    QWidget* origin = control;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        origin = area->viewport();
    connect(control, &QWidget::customContextMenuRequested, menu,
            [menu, origin](const QPoint& pos) { menu->popup(origin->mapToGlobal(pos)); });
}

// OpeningScope calls this with false when an opening starts and with true when it ends. A disabled
// action ignores its shortcut too, so Ctrl+O cannot start a second opening meanwhile. The true
// call enables the whole list, whatever state a command had before.
void TForm1::setCommandsEnabled(bool enabled)
{
    for (QAction* command : std::as_const(commands_))
        command->setEnabled(enabled);
}
