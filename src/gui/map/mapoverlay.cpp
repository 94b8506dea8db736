#include "mapoverlay.h"

#include "cp1251.h"
#include "mapmodel.h"
#include "numbers.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

const QColor kPlate(0, 0, 0, 170);
const QColor kLabelText(235, 235, 235);
const QColor kRulerLine(255, 170, 0);
const QColor kCircleLine(110, 110, 110);
const QColor kCircleFill(255, 255, 255, 18);
constexpr int kPad = 2;

QRect toQRect(const quendril::PixelRect& rect)
{
    return QRect(static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.width),
                 static_cast<int>(rect.height));
}

QPointF markerCentre(const quendril::Marker& marker)
{
    return QPointF(marker.left + marker.width / 2.0, marker.top + marker.height / 2.0);
}

} // namespace

double MapOverlay::Ruler::length() const
{
    return std::hypot(to.x() - from.x(), to.y() - from.y());
}

QFont MapOverlay::labelFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
    font.setPixelSize(10);
    return font;
}

void PaintPlate(QPainter& painter, const QRect& rect, const QString& text)
{
    painter.fillRect(rect, kPlate);
    painter.setPen(kLabelText);
    painter.drawText(rect, Qt::AlignCenter, text);
}

int MapOverlay::textWidth(const std::string& bytes)
{
    // The same width for the same text every time, cheaper than measuring
    // a hundred thousand strings.
    if (!advancesKnown_) {
        const QFontMetrics metrics(labelFont());
        for (int b = 0; b < 256; ++b)
            advances_[static_cast<std::size_t>(b)] =
                metrics.horizontalAdvance(fromCp1251(std::string(1, static_cast<char>(b))));
        advancesKnown_ = true;
    }
    int width = 0;
    for (unsigned char b : bytes)
        width += advances_[b];
    return width + 2 * kPad;
}

int MapOverlay::numberWidth(std::int32_t number)
{
    char digits[16];
    int count = 0;
    for (std::uint32_t v = static_cast<std::uint32_t>(std::max(number, 0)); count == 0 || v > 0; v /= 10)
        digits[count++] = static_cast<char>('0' + v % 10);
    textWidth(std::string()); // the advances
    int width = 2 * kPad;
    for (int i = 0; i < count; ++i)
        width += advances_[static_cast<unsigned char>(digits[i])];
    return width;
}

const quendril::LabelLayout& MapOverlay::labels(const quendril::MarkerSet& markers, const quendril::TMapModel& model)
{
    // A new side lays the markers out again, which changes the revision; the
    // side is kept too for a layout that moved nothing.
    if (!layoutBuilt_ || layoutRevision_ != markers.Revision() || layoutSide_ != model.PanelWidth) {
        const int height = QFontMetrics(labelFont()).height();
        const std::vector<quendril::LabelLayout::Label> before = layoutBuilt_ ? layout_.Kept() : std::vector<quendril::LabelLayout::Label>();
        layout_.Build(
            markers, [&](std::int32_t n) { return textWidth(model.LabelText(n)); }, height,
            [&](std::int32_t n) { return numberWidth(n); });
        noteMovedLabels(before, layout_.Kept());
        layoutRevision_ = markers.Revision();
        layoutSide_ = model.PanelWidth;
        layoutBuilt_ = true;
    }
    return layout_;
}

void MapOverlay::noteMovedLabels(const std::vector<quendril::LabelLayout::Label>& before,
                                 const std::vector<quendril::LabelLayout::Label>& after)
{
    // Both lists are in ascending number.
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && before[i].number < after[j].number)) {
            movedLabels_ += toQRect(before[i++].rect);
        } else if (i == before.size() || after[j].number < before[i].number) {
            movedLabels_ += toQRect(after[j++].rect);
        } else {
            if (!(before[i].rect == after[j].rect)) {
                movedLabels_ += toQRect(before[i].rect);
                movedLabels_ += toQRect(after[j].rect);
            }
            ++i;
            ++j;
        }
    }
}

QRegion MapOverlay::takeMovedLabels()
{
    QRegion moved;
    moved.swap(movedLabels_);
    return moved;
}

void MapOverlay::paintLabels(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                             const quendril::TMapModel& model)
{
    painter.setFont(labelFont());
    labels(markers, model).ForEachIn({area.x(), area.y(), area.width(), area.height()},
                                     [&](const quendril::LabelLayout::Label& label) {
                                         const QRect rect(static_cast<int>(label.rect.left),
                                                          static_cast<int>(label.rect.top),
                                                          static_cast<int>(label.rect.width),
                                                          static_cast<int>(label.rect.height));
                                         PaintPlate(painter, rect, fromCp1251(model.LabelText(label.number)));
                                     });
}

QPointF MapOverlay::toPixels(const QPointF& units, const quendril::TMapModel& model) const
{
    const double margin = quendril::TMapModel::kMargin;
    return units * model.Scale() + QPointF(margin, margin);
}

QRect MapOverlay::rulerRect(const quendril::TMapModel& model) const
{
    if (!ruler)
        return {};
    const QPointF a = toPixels(ruler->from, model), b = toPixels(ruler->to, model);
    const QString text = QString::fromStdString(quendril::FormatTwoDecimals(ruler->length()));
    const QFontMetrics metrics(labelFont());
    const QRectF line = QRectF(a, b).normalized().adjusted(-2, -2, 2, 2);
    const QRect plate(QPoint(static_cast<int>(b.x()) + 8, static_cast<int>(b.y()) + 8),
                      QSize(metrics.horizontalAdvance(text) + 2 * kPad, metrics.height()));
    return line.toAlignedRect().united(plate);
}

void MapOverlay::paintRuler(QPainter& painter, const quendril::TMapModel& model)
{
    if (!ruler)
        return;
    const QPointF a = toPixels(ruler->from, model), b = toPixels(ruler->to, model);
    painter.setPen(QPen(kRulerLine, 1));
    painter.drawLine(a, b);
    const QString text = QString::fromStdString(quendril::FormatTwoDecimals(ruler->length()));
    const QFontMetrics metrics(labelFont());
    painter.setFont(labelFont());
    // Beside the pointer's end, below and right of it, clear of the cursor.
    PaintPlate(painter,
               QRect(QPoint(static_cast<int>(b.x()) + 8, static_cast<int>(b.y()) + 8),
                     QSize(metrics.horizontalAdvance(text) + 2 * kPad, metrics.height())),
               text);
}

QRect MapOverlay::circleRect(const quendril::MarkerSet& markers, const quendril::TMapModel& model) const
{
    const quendril::Marker* marker = markers.Find(model.CurrentNumber());
    const double r = rangeRadius * model.Scale();
    if (rangeRadius <= 0 || !marker || !(r > 0) || r > 1e7)
        return {};
    const QPointF c = markerCentre(*marker);
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void MapOverlay::paintUnder(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                            const quendril::TMapModel& model)
{
    const QRect circle = circleRect(markers, model);
    if (circle.isEmpty() || !circle.intersects(area))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kCircleLine, 1));
    painter.setBrush(kCircleFill);
    painter.drawEllipse(QRectF(circle.adjusted(2, 2, -2, -2)));
    painter.restore();
}

void MapOverlay::paintOver(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                           const quendril::TMapModel& model)
{
    painter.save();
    if (labelsShown)
        paintLabels(painter, area, markers, model);
    if (ruler && ruler->length() > 0 && rulerRect(model).intersects(area))
        paintRuler(painter, model);
    painter.restore();
}
