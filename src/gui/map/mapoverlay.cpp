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

QRect around(const std::vector<QRect>& rects)
{
    QRect all;
    for (const QRect& rect : rects)
        all |= rect;
    return all;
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

void MapOverlay::knowAdvances()
{
    // The same width for the same text every time, cheaper than measuring
    // a hundred thousand strings.
    if (advancesKnown_)
        return;
    const QFontMetrics metrics(labelFont());
    for (int b = 0; b < 256; ++b)
        advances_[static_cast<std::size_t>(b)] = metrics.horizontalAdvance(fromCp1251(std::string(1, static_cast<char>(b))));
    narrowestDigit_ = advances_[static_cast<unsigned char>('0')];
    for (char digit = '1'; digit <= '9'; ++digit)
        narrowestDigit_ = std::min(narrowestDigit_, advances_[static_cast<unsigned char>(digit)]);
    advancesKnown_ = true;
}

int MapOverlay::textWidth(const std::string& bytes)
{
    knowAdvances();
    int width = 0;
    for (unsigned char b : bytes)
        width += advances_[b];
    return width + 2 * kPad;
}

int MapOverlay::numberWidth(std::int32_t number)
{
    // Never more than the number's own width, and the same for every number
    // of as many digits.
    knowAdvances();
    int digits = 1;
    for (std::uint32_t v = static_cast<std::uint32_t>(std::max(number, 0)); v >= 10; v /= 10)
        ++digits;
    return digits * narrowestDigit_ + 2 * kPad;
}

const quendril::LabelLayout& MapOverlay::labels(const quendril::MarkerSet& markers, const quendril::TMapModel& model)
{
    // A new side lays the markers out again, which changes the revision; the
    // side is kept too for a layout that moved nothing.
    if (!layoutBuilt_ || layoutRevision_ != markers.Revision() || layoutSide_ != model.PanelWidth) {
        const int height = QFontMetrics(labelFont()).height();
        const std::vector<quendril::LabelLayout::Label> before = layout_.Kept();
        layout_.Build(
            markers, [&](std::int32_t n) { return textWidth(model.LabelText(n)); }, height,
            [&](std::int32_t n) { return numberWidth(n); }, {0, 0, model.PanelWidth, model.PanelWidth});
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
            movedLabels_.push_back(toQRect(before[i++].rect));
        } else if (i == before.size() || after[j].number < before[i].number) {
            movedLabels_.push_back(toQRect(after[j++].rect));
        } else {
            if (!(before[i].rect == after[j].rect)) {
                movedLabels_.push_back(toQRect(before[i].rect));
                movedLabels_.push_back(toQRect(after[j].rect));
            }
            ++i;
            ++j;
        }
    }
    // Layouts that no paint took yet (a hidden map) add up to one rectangle.
    constexpr std::size_t kMost = 4096;
    if (movedLabels_.size() > kMost)
        movedLabels_.assign(1, around(movedLabels_));
}

QRegion MapOverlay::takeMovedLabels()
{
    // A region grows by one rectangle at a cost that grows with the region:
    // the few labels that a move shifts are told one by one, the many that a
    // new side shifts as one rectangle around them.
    constexpr std::size_t kOneByOne = 64;
    QRegion moved;
    if (movedLabels_.size() <= kOneByOne) {
        for (const QRect& rect : movedLabels_)
            moved += rect;
    } else {
        moved = around(movedLabels_);
    }
    movedLabels_.clear();
    return moved;
}

const QStaticText& MapOverlay::labelText(std::int32_t number, const std::string& bytes, const QFont& font)
{
    // Laying a text out costs more than painting it; a view shows a few
    // thousand labels at most, so a cache past that starts again.
    constexpr std::size_t kMostTexts = 8192;
    auto found = texts_.find(number);
    if (found != texts_.end() && found->second.bytes == bytes)
        return found->second.text;
    if (found == texts_.end() && texts_.size() >= kMostTexts)
        texts_.clear();
    CachedText& cached = texts_[number];
    cached.bytes = bytes;
    cached.text.setText(fromCp1251(bytes));
    cached.text.setTextFormat(Qt::PlainText);
    cached.text.prepare(QTransform(), font);
    return cached.text;
}

void MapOverlay::paintLabels(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                             const quendril::TMapModel& model)
{
    // Each plate is as wide as its text and the pads, so the text starts one
    // pad in, at the plate's top.
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(kLabelText);
    labels(markers, model).ForEachIn({area.x(), area.y(), area.width(), area.height()},
                                     [&](const quendril::LabelLayout::Label& label) {
                                         const QRect rect = toQRect(label.rect);
                                         painter.fillRect(rect, kPlate);
                                         painter.drawStaticText(QPoint(rect.left() + kPad, rect.top()),
                                                                labelText(label.number, model.LabelText(label.number), font));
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
