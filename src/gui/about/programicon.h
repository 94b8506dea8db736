#pragma once
#include <QImage>

// The About box picture: a 47 x 58, 24-bit image of a planet over a map grid.
QImage drawProgramIcon();
