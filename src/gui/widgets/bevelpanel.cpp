/*
 * Paints two nested one-pixel outlines with the palette's dark and light colours swapped between
 * them, and sets margins that keep the contents off them.
 */
#include "bevelpanel.h"

#include <QPainter>

namespace {

void drawBevel(QPainter& painter, const QRect& rect, const QColor& topLeft,
               const QColor& bottomRight)
{
    // The second colour is drawn last, so it wins the bottom-left and top-right corners, which
    // both pairs of lines share.
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

} // namespace

BevelPanel::BevelPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(BevelWidth, BevelWidth, BevelWidth, BevelWidth);
}

void BevelPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QRect outer = rect();
    drawBevel(painter, outer, shadow, highlight);
    // Each edge moves in by one pixel: an outline over 0 to 99 is followed by one over 1 to 98.
    drawBevel(painter, outer.adjusted(1, 1, -1, -1), highlight, shadow);
}
