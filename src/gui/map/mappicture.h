#pragma once
// The map as the panel shows it, the picture export saves it and the
// command-line tool renders it: one painter, so one side gives one picture.
#include <QImage>
#include <QRect>

class QPainter;
class MapOverlay;
namespace quendril {
class MarkerSet;
class TMapModel;
}

// The area of the map on a background already black; the overlay is left
// out when either it or the model is missing.
void PaintMap(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers, MapOverlay* overlay,
              const quendril::TMapModel* model);
// The whole map, side x side pixels on black.
QImage MapImage(int side, const quendril::MarkerSet& markers, MapOverlay* overlay,
                const quendril::TMapModel* model);
