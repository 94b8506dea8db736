/*
 * Turns left-button drags into callbacks that carry the distance from the press along one axis.
 * The bar does not move itself; whoever sets the callbacks places it.
 */
#include "splitterbar.h"

#include "application.h"

#include <QMouseEvent>

SplitterBar::SplitterBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(pal);
    setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
}

int SplitterBar::along(const QPointF& globalPos) const
{
    return qRound(orientation_ == Qt::Horizontal ? globalPos.x() : globalPos.y());
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global coordinates, because the bar itself moves during the drag and local ones would shift
    // with it.
    dragStart_ = along(event->globalPosition());
    guarded([&] {
        if (onDragStarted)
            onDragStarted();
    });
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own, so the set of buttons held down is tested.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int offset = along(event->globalPosition()) - dragStart_;
    guarded([&] {
        if (onDragged)
            onDragged(offset);
    });
}
