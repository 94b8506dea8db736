// Finding one's way on the map: zoom, labels, find a planet, the ruler's
// status label, the range circle and the picture of the map.
#include "mainwindow.h"

#include "mappanel.h"
#include "mapview.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

void TForm1::createNavigationStatus()
{
    LabelRuler = new QLabel(Panel1);
    LabelRuler->setObjectName(QStringLiteral("LabelRuler"));
    LabelRuler->setContentsMargins(12, 0, 0, 0);
    // The readout changes length as the pointer moves; the label beside it stays put.
    LabelXY->setMinimumWidth(QFontMetrics(LabelXY->font()).horizontalAdvance(
        QStringLiteral("X=00000 Y=00000  Xr=00000.00 Yr=00000.00")));
}

void TForm1::createNavigationMenu()
{
    QMenu* scaleMenu = PopupMenu1->addMenu(QStringLiteral("Масштаб"));
    NScale = scaleMenu->menuAction();
    NScale->setObjectName(QStringLiteral("NScale"));
    NZoomIn = addCommand(scaleMenu, "NZoomIn", QStringLiteral("Крупнее"), &TForm1::NZoomInClick);
    // Ctrl++ as well: on most keyboards "+" is Shift with "=".
    NZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    NZoomOut = addCommand(scaleMenu, "NZoomOut", QStringLiteral("Мельче"), &TForm1::NZoomOutClick);
    NZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    NZoomFit = addCommand(scaleMenu, "NZoomFit", QStringLiteral("Вписать"), &TForm1::NZoomFitClick);
    NZoomFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    addActions({NZoomIn, NZoomOut, NZoomFit});
}

void TForm1::NZoomInClick() { MapScroll->zoomBy(1); }

void TForm1::NZoomOutClick() { MapScroll->zoomBy(-1); }

void TForm1::NZoomFitClick() { MapScroll->fit(); }
