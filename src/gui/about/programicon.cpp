/*
 * Paints a ringed planet over a starry grid, back to front, so that each shape covers what was
 * drawn before it. drawProgramIcon makes an image of the right size and hands its painter to
 * paintProgramIcon, which can just as well be given a scaled painter. drawDisc leaves its own pen
 * and brush behind, so the order of the calls matters.
 */
#include "programicon.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int IconWidth = kProgramIconWidth;
constexpr int IconHeight = kProgramIconHeight;

void drawMapGrid(QPainter& painter)
{
    painter.setPen(QColor(40, 60, 110));
    for (int x = 3; x < IconWidth; x += 11)
        painter.drawLine(x, 0, x, IconHeight - 1);
    for (int y = 4; y < IconHeight; y += 11)
        painter.drawLine(0, y, IconWidth - 1, y);
}

void drawStars(QPainter& painter)
{
    static const QPoint stars[] = {{5, 7}, {40, 3}, {31, 12}, {9, 49}, {42, 44},
                                   {20, 5}, {37, 53}, {2, 30}, {26, 55}};
    painter.setPen(Qt::white);
    for (const QPoint& star : stars)
        painter.drawPoint(star);
}

void drawDisc(QPainter& painter, const QPointF& centre, qreal radius,
              const QColor& light, const QColor& dark)
{
    // The light comes from the upper left: for the planet, radius 15 at (22, 30), the gradient
    // starts at (17, 25) and is fully dark 21 units away.
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    shade.setColorAt(0, light);
    shade.setColorAt(1, dark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

QImage drawProgramIcon()
{
    // A new QImage has undefined pixels; the background fill in paintProgramIcon covers them all.
    QImage icon(IconWidth, IconHeight, QImage::Format_RGB888);
    QPainter painter(&icon);
    paintProgramIcon(painter);
    return icon;
}

void paintProgramIcon(QPainter& painter)
{
    painter.fillRect(0, 0, IconWidth, IconHeight, QColor(8, 12, 40));
    drawMapGrid(painter);
    drawStars(painter);
    // Switched on after the grid and the stars, so that those stay crisp at their own size.
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's far half goes behind the planet, its near half in front.
    const QRectF ring(1, 24, 42, 12);
    painter.setPen(QPen(QColor(255, 220, 120), 1.5));
    painter.drawArc(ring, 0, 180 * 16);
    drawDisc(painter, {22, 30}, 15, QColor(120, 200, 255), QColor(10, 50, 140));
    // drawDisc has switched the pen off, so the ring's pen is set again.
    painter.setPen(QPen(QColor(255, 220, 120), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(ring, 180 * 16, 180 * 16);
    drawDisc(painter, {38, 11}, 4, QColor(255, 255, 160), QColor(200, 120, 20));
    drawDisc(painter, {9, 47}, 3, QColor(255, 160, 160), QColor(160, 20, 20));
}
