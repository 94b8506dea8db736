#pragma once
// Draws one planet marker: an ellipse filling its rectangle, the outline a
// ring inside it. An outline as wide as the marker leaves no inside, so an
// outlined marker is a solid disc.
#include "marker.h"

#include <QRect>

class QPainter;
namespace quendril {
class MarkerSet;
}

class MarkerPainter {
public:
    explicit MarkerPainter(QPainter& painter);
    void draw(const quendril::Marker& marker);
    // Every marker that meets the area, bottom to top: the panel and the
    // command-line map picture draw through this one call.
    void drawAll(const quendril::MarkerSet& markers, const QRect& area);

    // Panel pixels as a QRect, clamped far enough out that Qt's int corners
    // cannot overflow.
    static QRect toQRect(const quendril::PixelRect& rect);

private:
    // Writes the markers' pixels straight into the image the painter paints
    // on, from a mask drawn once per size and ring; false when the painter
    // is not a plain translated image, and drawAll then draws ellipses.
    bool blitAll(const quendril::MarkerSet& markers, const QRect& area);

    QPainter& painter_;
};
