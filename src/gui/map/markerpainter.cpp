/*
 * Paints markers as one or two flat ellipses, copying prepared pixels where the target allows it.
 * drawAll first tries blitAll, which writes into the image's memory from masks that MaskFor makes
 * on first use and keeps. When blitAll returns false, or a marker is too large for a mask, draw
 * makes the painter calls instead. Both ways must give the same pixels, so a change to the
 * ellipses in draw has to be made in MakeMask too.
 */
#include "markerpainter.h"

#include "markerset.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Edges are held within this distance of zero, so a width between two clamped edges is at most 1
// << 29 and still fits an int.
constexpr std::int64_t kFar = 1 << 28;

QColor ToQColor(quendril::Color color)
{
    return QColor(static_cast<int>(quendril::RedOf(color)), static_cast<int>(quendril::GreenOf(color)),
                  static_cast<int>(quendril::BlueOf(color)));
}

int Clamped(std::int64_t value) { return static_cast<int>(std::clamp(value, -kFar, kFar)); }

// Masks up to this side; larger markers (a pulse) are drawn as ellipses.
constexpr int kLargestMask = 64;

// One marker's pixels: 0 none, 1 the outline's colour, 2 the fill's; from
// (left, top) relative to the marker's corner, since the raster engine sets
// a few pixels outside the rectangle of a tiny ellipse. Each row is kept as
// runs of one value, which the blit fills.
struct Mask {
    struct Run {
        int dx;
        int length;
        std::uint8_t cell;
    };
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<Run> runs;
    std::vector<std::size_t> rowStarts; // one past the last row's runs at the end
};

constexpr int kMaskMargin = 16;

// With full alpha, plain and premultiplied colours are the same word, so one value serves the
// three formats blitAll accepts. Red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
quint32 Opaque(quendril::Color color)
{
    return 0xFF000000u | (quendril::RedOf(color) << 16) | (quendril::GreenOf(color) << 8) | quendril::BlueOf(color);
}

// The mask is drawn by the same ellipse calls as MarkerPainter::draw, so a
// marker blitted from it has exactly the pixels drawing it would give.
Mask MakeMask(int width, int height, int ring, bool withRing)
{
    QImage image(width + 2 * kMaskMargin, height + 2 * kMaskMargin, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    {
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRect outer(kMaskMargin, kMaskMargin, width, height);
        // The colours are only codes that cellAt reads back: red is the outline, green the fill,
        // black nothing. Without a ring the whole disc is green, hence cell 2.
        painter.setBrush(QColor(withRing ? 255 : 0, withRing ? 0 : 255, 0));
        painter.drawEllipse(outer);
        // A ring that meets itself leaves no inside: at width 6 and height 6, ring 2 leaves a 2 x
        // 2 fill, while ring 3 makes the whole disc outline.
        if (withRing && 2 * ring < width && 2 * ring < height) {
            painter.setBrush(QColor(0, 255, 0));
            painter.drawEllipse(outer.adjusted(ring, ring, -ring, -ring));
        }
    }
    auto cellAt = [&image](int x, int y) -> std::uint8_t {
        const quint32 pixel = reinterpret_cast<const quint32*>(image.constScanLine(y))[x] & 0xFFFFFFu;
        return pixel == 0xFF0000u ? 1 : pixel == 0x00FF00u ? 2 : 0;
    };
    QRect used;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (cellAt(x, y))
                used |= QRect(x, y, 1, 1);
    // Taking the margin off makes the offsets relative to the marker's corner, so they can be
    // negative: a first used column of 15 gives left = -1. If no pixel was set, the mask has no
    // rows and nothing is blitted.
    Mask mask{used.left() - kMaskMargin, used.top() - kMaskMargin, used.width(), used.height(), {}, {}};
    for (int y = 0; y < used.height(); ++y) {
        mask.rowStarts.push_back(mask.runs.size());
        for (int x = 0; x < used.width();) {
            const std::uint8_t cell = cellAt(used.left() + x, used.top() + y);
            int end = x + 1;
            while (end < used.width() && cellAt(used.left() + end, used.top() + y) == cell)
                ++end;
            // Empty stretches are skipped, so what lies beneath stays visible. A row 0 1 1 2 2 2 1
            // gives the runs (1, 2, 1), (3, 3, 2) and (6, 1, 1).
            if (cell)
                mask.runs.push_back({x, end - x, cell});
            x = end;
        }
    }
    mask.rowStarts.push_back(mask.runs.size());
    return mask;
}

// Masks hold no colours, so markers of one size and ring share one whatever their colours. Neither
// side may exceed kLargestMask, since the table for plain markers is indexed by both; blitAll
// checks this before calling.
const Mask& MaskFor(int width, int height, int ring, bool withRing)
{
    // Markers without a ring, nearly all of them, find theirs by size alone.
    static std::vector<std::unique_ptr<Mask>> plain((kLargestMask + 1) * (kLargestMask + 1));
    if (!withRing) {
        std::unique_ptr<Mask>& slot = plain[static_cast<std::size_t>(height * (kLargestMask + 1) + width)];
        if (!slot)
            slot = std::make_unique<Mask>(MakeMask(width, height, ring, false));
        return *slot;
    }
    // An unordered_map does not move its elements when it grows, so references returned earlier
    // stay valid.
    static std::unordered_map<std::uint64_t, Mask> ringed;
    // Width, height and ring each get their own bits; the cap keeps a large ring out of the
    // height's bits.
    const std::uint64_t key = (static_cast<std::uint64_t>(width) << 40) | (static_cast<std::uint64_t>(height) << 24) |
                              static_cast<std::uint64_t>(std::min(ring, 0xFFFF));
    auto found = ringed.find(key);
    if (found != ringed.end())
        return found->second;
    return ringed.emplace(key, MakeMask(width, height, ring, true)).first->second;
}

} // namespace

// The pen and hint stay changed on the caller's painter, which must outlive this object. draw
// relies on both and sets only the brush.
MarkerPainter::MarkerPainter(QPainter& painter) : painter_(painter)
{
    painter_.setPen(Qt::NoPen);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QRect MarkerPainter::toQRect(const quendril::PixelRect& rect)
{
    const int left = Clamped(rect.left), top = Clamped(rect.top);
    // The QRect corner is inclusive while right() and bottom() lie one past the end: left 10 and
    // right 14 give columns 10 to 13.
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
    // The fill is painted over the middle of the outline's disc, and only if some inside is left.
    // The product is taken in 64 bits so that a huge ring cannot overflow it.
    if (2 * static_cast<std::int64_t>(ring) < outer.width() && 2 * static_cast<std::int64_t>(ring) < outer.height()) {
        painter_.setBrush(ToQColor(marker.fill));
        painter_.drawEllipse(outer.adjusted(ring, ring, -ring, -ring));
    }
}

// Each refusal comes before the first pixel is written, so drawAll can start afresh with painter
// calls.
bool MarkerPainter::blitAll(const quendril::MarkerSet& markers, const QRect& area)
{
    QPaintEngine* engine = painter_.paintEngine();
    if (!engine || !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform transform = painter_.deviceTransform();
    // Direct writes bypass the painter's state, so only a shift by whole pixels is accepted;
    // scaling, clipping, opacity or another composition mode would be ignored.
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) || painter_.hasClipping() || image->devicePixelRatio() != 1.0 ||
        painter_.compositionMode() != QPainter::CompositionMode_SourceOver || painter_.opacity() != 1.0)
        return false;
    const int dx = static_cast<int>(transform.dx());
    const int dy = static_cast<int>(transform.dy());
    // The paint event's region in the image, cut to the area asked for.
    QRegion clip = engine->systemClip();
    const QRect target = area.translated(dx, dy).intersected(image->rect());
    // An empty system clip means no restriction, so the whole target is used then.
    clip = clip.isEmpty() ? QRegion(target) : clip.intersected(target);
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& part : clip) {
        // Parts are in image pixels but markers in panel pixels, so the shift is undone for the
        // search. A marker crossing several parts is visited for each and cut to it.
        const QRect inPanel = part.translated(-dx, -dy);
        markers.ForEachIn(quendril::PixelRect{inPanel.x(), inPanel.y(), inPanel.width(), inPanel.height()},
                          [&](const quendril::Marker& marker) {
                              const QRect outer = toQRect(marker.bounds());
                              if (outer.width() > kLargestMask || outer.height() > kLargestMask) {
                                  // The clip keeps a large marker inside this part. Turning it off
                                  // afterwards restores the painter's state, as one with clipping
                                  // was refused above.
                                  painter_.setClipRect(inPanel);
                                  draw(marker);
                                  painter_.setClipping(false);
                                  return;
                              }
                              const bool withRing = marker.outlineWidth > 0 && marker.outlineColor != marker.fill;
                              const Mask& mask = MaskFor(outer.width(), outer.height(), marker.outlineWidth, withRing);
                              // Indexed by a run's cell; entry 0 is never used because runs leave
                              // out empty cells.
                              const quint32 colors[3] = {0, Opaque(withRing ? marker.outlineColor : marker.fill),
                                                         Opaque(marker.fill)};
                              const QRect covered(outer.left() + mask.left + dx, outer.top() + mask.top + dy,
                                                  mask.width, mask.height);
                              if (part.contains(covered)) {
                                  // Nearly every marker: no run needs cutting.
                                  for (int row = 0; row < mask.height; ++row) {
                                      // The stride counts bytes, so the row is added before the
                                      // cast and the column after it.
                                      auto* line = reinterpret_cast<quint32*>(bits + (covered.top() + row) * stride) +
                                                   covered.left();
                                      for (std::size_t k = mask.rowStarts[row]; k < mask.rowStarts[row + 1]; ++k) {
                                          const Mask::Run& run = mask.runs[k];
                                          std::fill_n(line + run.dx, run.length, colors[run.cell]);
                                      }
                                  }
                                  return;
                              }
                              const QRect drawn = covered.intersected(part);
                              for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
                                  auto* line = reinterpret_cast<quint32*>(bits + y * stride);
                                  const auto row = static_cast<std::size_t>(y - covered.top());
                                  for (std::size_t k = mask.rowStarts[row]; k < mask.rowStarts[row + 1]; ++k) {
                                      const Mask::Run& run = mask.runs[k];
                                      const int from = std::max(covered.left() + run.dx, drawn.left());
                                      // The end is exclusive, hence the + 1 on the inclusive right
                                      // edge. A run over columns 24 to 29, cut to a part starting
                                      // at 26, fills 26 up to but not including 30.
                                      const int to = std::min(covered.left() + run.dx + run.length, drawn.right() + 1);
                                      if (from < to)
                                          std::fill(line + from, line + to, colors[run.cell]);
                                  }
                              }
                          });
    }
    return true;
}

void MarkerPainter::drawAll(const quendril::MarkerSet& markers, const QRect& area)
{
    if (blitAll(markers, area))
        return;
    // Whole markers are drawn here, so one that straddles the area's edge also paints outside it
    // unless the painter clips.
    markers.ForEachIn(quendril::PixelRect{area.x(), area.y(), area.width(), area.height()},
                      [this](const quendril::Marker& marker) { draw(marker); });
}
