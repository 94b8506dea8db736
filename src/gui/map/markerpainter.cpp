#include "markerpainter.h"

#include "markerset.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace {

constexpr std::int64_t kFar = 1 << 28;

QColor ToQColor(quendril::Color color)
{
    return QColor(static_cast<int>(quendril::RedOf(color)), static_cast<int>(quendril::GreenOf(color)),
                  static_cast<int>(quendril::BlueOf(color)));
}

int Clamped(std::int64_t value) { return static_cast<int>(std::clamp(value, -kFar, kFar)); }

} // namespace

MarkerPainter::MarkerPainter(QPainter& painter) : painter_(painter)
{
    painter_.setPen(Qt::NoPen);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QRect MarkerPainter::toQRect(const quendril::PixelRect& rect)
{
    const int left = Clamped(rect.left), top = Clamped(rect.top);
    return QRect(QPoint(left, top), QPoint(Clamped(rect.right()) - 1, Clamped(rect.bottom()) - 1));
}

void MarkerPainter::draw(const quendril::Marker& marker)
{
    const QRect outer = toQRect(marker.bounds());
    const int ring = marker.outlineWidth;
    if (ring <= 0 || marker.outlineColor == marker.fill) {
        painter_.setBrush(ToQColor(marker.fill));
        painter_.drawEllipse(outer);
        return;
    }
    painter_.setBrush(ToQColor(marker.outlineColor));
    painter_.drawEllipse(outer);
    if (2 * static_cast<std::int64_t>(ring) < outer.width() && 2 * static_cast<std::int64_t>(ring) < outer.height()) {
        painter_.setBrush(ToQColor(marker.fill));
        painter_.drawEllipse(outer.adjusted(ring, ring, -ring, -ring));
    }
}

void MarkerPainter::drawAll(const quendril::MarkerSet& markers, const QRect& area)
{
    markers.ForEachIn(quendril::PixelRect{area.x(), area.y(), area.width(), area.height()},
                      [this](const quendril::Marker& marker) { draw(marker); });
}
