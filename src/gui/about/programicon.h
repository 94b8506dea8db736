#pragma once
#include <QImage>

class QPainter;

// The About box picture: a 47 x 58, 24-bit image of a planet over a map grid.
QImage drawProgramIcon();
// The same picture on any painter, in those 47 x 58 units: scaled up, it
// gives the desktop icons.
void paintProgramIcon(QPainter& painter);
constexpr int kProgramIconWidth = 47;
constexpr int kProgramIconHeight = 58;
