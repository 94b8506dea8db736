/*
 * Gives the map panel a black, self-filled background and a sunken frame.
 */
#include "mappanel.h"

MapPanel::MapPanel(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}
