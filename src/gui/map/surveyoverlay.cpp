#include "surveyoverlay.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLineColor(255, 0, 0);
const QColor kCircleColor(110, 110, 130);
const QColor kCircleFill(255, 255, 255, 14);

// Clamped, since a marker of a huge coordinate stands billions of pixels out.
QPointF centreOf(const quendril::Marker& marker)
{
    constexpr double kFar = 1e6;
    return {std::clamp(marker.left + marker.width / 2.0, -kFar, kFar),
            std::clamp(marker.top + marker.height / 2.0, -kFar, kFar)};
}

// The shorter way round on an axis of a map side pixels wide.
double shorter(double delta, double side)
{
    if (side > 0 && std::fabs(delta) > side / 2)
        delta -= std::copysign(side, delta);
    return delta;
}

bool meets(const QPointF& a, const QPointF& b, const QRect& area)
{
    return QRectF(a, b).normalized().adjusted(-1, -1, 1, 1).intersects(area);
}

} // namespace

SurveyOverlay::SurveyOverlay(std::vector<std::pair<int, int>> lines, std::vector<int> circles, double circleRadius,
                       double sizeMap, bool joined)
    : lines_(std::move(lines)), circles_(std::move(circles)), circleRadius_(circleRadius), sizeMap_(sizeMap),
      joined_(joined && sizeMap > 0)
{
    for (const auto& [a, b] : lines_) {
        touched_.insert(a);
        touched_.insert(b);
    }
    touched_.insert(circles_.begin(), circles_.end());
}

void SurveyOverlay::paint(QPainter& painter, const quendril::MarkerSet& markers, double scale, int margin,
                       const QRect& area) const
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    const double side = joined_ ? sizeMap_ * scale : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintCircles(painter, markers, circleRadius_ * scale, side, margin, area);
    paintLines(painter, markers, side, area);
    painter.restore();
}

void SurveyOverlay::paintLines(QPainter& painter, const quendril::MarkerSet& markers, double side,
                            const QRect& area) const
{
    painter.setPen(QPen(kLineColor, 1));
    for (const auto& [first, second] : lines_) {
        const quendril::Marker* a = markers.Find(first);
        const quendril::Marker* b = markers.Find(second);
        if (!a || !b)
            continue;
        const QPointF from = centreOf(*a);
        const QPointF to = centreOf(*b);
        const QPointF step(shorter(to.x() - from.x(), side), shorter(to.y() - from.y(), side));
        if (from + step == to) {
            if (meets(from, to, area))
                painter.drawLine(from, to);
            continue;
        }
        // Across a joined edge: from each marker out over its edge.
        if (meets(from, from + step, area))
            painter.drawLine(from, from + step);
        if (meets(to, to - step, area))
            painter.drawLine(to, to - step);
    }
}

void SurveyOverlay::paintCircles(QPainter& painter, const quendril::MarkerSet& markers, double radius, double side,
                              int margin, const QRect& area) const
{
    if (!(radius > 0))
        return;
    painter.setPen(QPen(kCircleColor, 1));
    painter.setBrush(kCircleFill);
    const QRectF square(margin, margin, side, side);
    for (int number : circles_) {
        const quendril::Marker* marker = markers.Find(number);
        if (!marker)
            continue;
        const QPointF centre = centreOf(*marker);
        const int copies = side > 0 ? 1 : 0;
        for (int dy = -copies; dy <= copies; ++dy) {
            for (int dx = -copies; dx <= copies; ++dx) {
                const QPointF at = centre + QPointF(dx * side, dy * side);
                const QRectF bounds(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
                // The copies across joined edges are seen only inside the map.
                const QRectF seen = (dx == 0 && dy == 0) ? bounds : bounds.intersected(square);
                if (seen.isEmpty() || !seen.intersects(area))
                    continue;
                painter.save();
                if (dx != 0 || dy != 0)
                    painter.setClipRect(square, Qt::IntersectClip);
                painter.drawEllipse(bounds);
                painter.restore();
            }
        }
    }
}
