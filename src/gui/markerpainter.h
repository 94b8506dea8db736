#pragma once
// Draws one planet marker: an ellipse filling its rectangle, the outline a
// ring inside it. An outline as wide as the marker leaves no inside, so an
// outlined marker is a solid disc.
#include "marker.h"

#include <QRect>

class QPainter;

class MarkerPainter {
public:
    explicit MarkerPainter(QPainter& painter);
    void draw(const quendril::Marker& marker);

    // Panel pixels as a QRect, clamped far enough out that Qt's int corners
    // cannot overflow.
    static QRect toQRect(const quendril::PixelRect& rect);

private:
    QPainter& painter_;
};
