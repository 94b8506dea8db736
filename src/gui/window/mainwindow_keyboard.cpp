// The keyboard's way around the window: Tab among the map, the tables and
// the page; Shift+F10 and the menu key open the focused one's menu.
#include "mainwindow.h"

#include "mappanel.h"
#include "mapview.h"
#include "reportformat.h"
#include "reportpage.h"
#include "stringgridview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

void TForm1::setUpKeyboard()
{
    Panel5->setFocusPolicy(Qt::StrongFocus);
    // The map takes the focus, not its scrolling frame; keys it leaves
    // (the arrows) still reach the frame.
    MapScroll->setFocusPolicy(Qt::NoFocus);
    // Tab goes round the map and the tables; Ctrl+Tab turns the notebook's
    // page, and the report page then has the focus.
    TN1->tabBar()->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(Panel5, LPlanetsView);
    setTabOrder(LPlanetsView, LRacesView);
    setTabOrder(LRacesView, GRepPage);
}

bool TForm1::IsMenuKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// Where a menu asked for from the keyboard opens, in the coordinates its
// control reports: the current planet's marker, the page's caret.
QPoint TForm1::keyboardMenuPoint(QWidget* control) const
{
    if (control == Panel5) {
        const int number = LPlanets.GetCellInt(quendril::pcol::kNumber, LPlanets.Row());
        if (const quendril::Marker* marker = Panel5->markers().Find(number)) {
            const QRect rect = Panel5->markerRect(*marker);
            if (Panel5->rect().contains(rect.center()))
                return rect.center();
        }
        return {Panel5->width() / 2, Panel5->height() / 2};
    }
    if (control == GRepPage) {
        const QRect shown = GRepPage->viewport()->rect();
        const QPoint caret = GRepPage->cursorRect().center();
        return shown.contains(caret) ? caret : shown.center();
    }
    return {};
}

bool TForm1::openFocusedMenu()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* control : {static_cast<QWidget*>(Panel5), static_cast<QWidget*>(LPlanetsView),
                             static_cast<QWidget*>(LRacesView), static_cast<QWidget*>(GRepPage)}) {
        if (focus != control && !control->isAncestorOf(focus))
            continue;
        const QPoint at = keyboardMenuPoint(control);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &menu);
        return true;
    }
    return false;
}
