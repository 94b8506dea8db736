/*
 * Draws the markers between the overlay's two passes, so one pass lies beneath them and the other
 * on top; the image function blackens a square and paints it the same way.
 */
#include "mappicture.h"

#include "mapoverlay.h"
#include "markerpainter.h"

#include <QPainter>

void PaintMap(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers, MapOverlay* overlay,
              const quendril::TMapModel* model)
{
    const bool withOverlay = overlay && model;
    if (withOverlay)
        overlay->paintUnder(painter, area, markers, *model);
    MarkerPainter(painter).drawAll(markers, area);
    if (withOverlay)
        overlay->paintOver(painter, area, markers, *model);
}

QImage MapImage(int side, const quendril::MarkerSet& markers, MapOverlay* overlay, const quendril::TMapModel* model)
{
    QImage image(side, side, QImage::Format_RGB32);
    // An image without pixels, as for a side of 0, cannot be painted on.
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintMap(painter, image.rect(), markers, overlay, model);
    return image;
}
