/*
 * Draws lines and circles around numbered markers and works out which pixels need repainting when
 * the overlay or its markers change. The constructor keeps the lists in the order given for
 * painting, and sorted copies for comparing. For a partial repaint, notePlaces must first record
 * the old overlay's centres; changed then walks the sorted lists of both overlays together and
 * returns rectangles for what came, went or moved. Painting looks the markers up afresh, and a
 * line or circle whose marker is not found is skipped.
 */
#include "surveyoverlay.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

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
    // With a side of 100, a delta of 80 becomes -20, and 30 stays 30. A side of 0 means unjoined
    // edges and leaves the delta alone.
    if (side > 0 && std::fabs(delta) > side / 2)
        delta -= std::copysign(side, delta);
    return delta;
}

bool meets(const QPointF& a, const QPointF& b, const QRect& area)
{
    // Widened by a pixel each way, because the box of a level or upright line has no height or
    // width and an empty rectangle intersects nothing.
    return QRectF(a, b).normalized().adjusted(-1, -1, 1, 1).intersects(area);
}

// A line's box against the few rectangles of a repaint after a drop; many
// rectangles cost more to test than the clip costs to draw.
bool meets(const QPointF& a, const QPointF& b, const QRegion& region, const QRect& bounds)
{
    if (!meets(a, b, bounds))
        return false;
    constexpr int kMostTested = 64;
    // With one rectangle the bounds already are the region. Above the limit the answer may be a
    // false yes, which costs only a line drawn outside the region.
    if (region.rectCount() <= 1 || region.rectCount() > kMostTested)
        return true;
    return std::any_of(region.begin(), region.end(), [&](const QRect& rect) { return meets(a, b, rect); });
}

} // namespace

namespace {

// Marker numbers are mostly 1..planets: over such a range a count orders
// them in two passes where a sort would compare each many times.
struct NumberRange {
    long long low = 0, span = 0; // span 0: too wide to count over
    explicit NumberRange(const std::vector<int>& numbers)
    {
        if (numbers.empty())
            return;
        const auto [min, max] = std::minmax_element(numbers.begin(), numbers.end());
        // Taken in 64 bits, since the distance between two far apart ints does not fit an int.
        const long long width = static_cast<long long>(*max) - *min + 1;
        // The limit keeps the counting tables in proportion to the input: 1000 numbers may span up
        // to 8096 values. An empty list also leaves span at 0 and so goes to the plain sort.
        if (width <= 4 * static_cast<long long>(numbers.size()) + 4096)
            low = *min, span = width;
    }
    std::size_t at(int n) const { return static_cast<std::size_t>(n - low); }
};

std::vector<int> sortedUnique(std::vector<int> numbers)
{
    const NumberRange range(numbers);
    if (range.span == 0) {
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        return numbers;
    }
    // One flag per value in the range, so duplicates fall together and reading the flags in order
    // gives sorted numbers.
    std::vector<char> present(static_cast<std::size_t>(range.span));
    for (int n : numbers)
        present[range.at(n)] = 1;
    numbers.clear();
    for (std::size_t i = 0; i < present.size(); ++i)
        if (present[i])
            numbers.push_back(static_cast<int>(range.low + static_cast<long long>(i)));
    return numbers;
}

// Stable, by one end of each pair.
void countingSort(std::vector<std::pair<int, int>>& pairs, const NumberRange& range, int std::pair<int, int>::*end)
{
    // Counts are stored one slot further on, so that after the running sum each slot holds the
    // first index for its value. Keys 1, 1, 3 give 0, 2, 0, 1 and then 0, 2, 2, 3: the 3 goes to
    // index 2.
    std::vector<std::size_t> start(static_cast<std::size_t>(range.span) + 1);
    for (const auto& pair : pairs)
        ++start[range.at(pair.*end) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::pair<int, int>> sorted(pairs.size());
    for (const auto& pair : pairs)
        sorted[start[range.at(pair.*end)]++] = pair;
    pairs.swap(sorted);
}

// ends must hold both numbers of every pair, because its range sizes the tables that the pairs
// index.
std::vector<std::pair<int, int>> sortedPairs(std::vector<std::pair<int, int>> pairs, const std::vector<int>& ends)
{
    const NumberRange range(ends);
    if (range.span == 0) {
        std::sort(pairs.begin(), pairs.end());
    } else {
        // The second number goes first: the stable pass by the first number then keeps that order
        // among equals. (2,1), (1,3), (1,2) become (2,1), (1,2), (1,3) and then (1,2), (1,3),
        // (2,1).
        countingSort(pairs, range, &std::pair<int, int>::second);
        countingSort(pairs, range, &std::pair<int, int>::first);
    }
    return pairs;
}

} // namespace

SurveyOverlay::SurveyOverlay(std::vector<std::pair<int, int>> lines, std::vector<int> circles, double circleRadius,
                       double sizeMap, bool joined)
    : lines_(std::move(lines)), circles_(std::move(circles)), circleRadius_(circleRadius), sizeMap_(sizeMap),
      joined_(joined && sizeMap > 0)
{
    std::vector<int> ends;
    ends.reserve(2 * lines_.size());
    for (const auto& [a, b] : lines_) {
        ends.push_back(a);
        ends.push_back(b);
    }
    // Done while ends holds line ends only, so circle numbers do not widen the range to count
    // over.
    sortedLines_ = sortedPairs(lines_, ends);
    sortedCircles_ = circles_;
    std::sort(sortedCircles_.begin(), sortedCircles_.end());
    ends.insert(ends.end(), circles_.begin(), circles_.end());
    touched_ = sortedUnique(std::move(ends));
}

bool SurveyOverlay::touches(int markerNumber) const
{
    // Relies on touched_ being sorted, as the constructor leaves it.
    return std::binary_search(touched_.begin(), touched_.end(), markerNumber);
}

void SurveyOverlay::notePlaces(const quendril::MarkerSet& markers)
{
    placed_.clear();
    placed_.reserve(touched_.size());
    // Going through touched_ in order leaves placed_ sorted by number, which the searches in
    // changed depend on.
    for (int number : touched_)
        if (const quendril::Marker* marker = markers.Find(number))
            placed_.push_back({number, centreOf(*marker)});
}

namespace {

constexpr std::size_t kMostChanges = 3000;

// Aligned outwards to whole pixels and widened by two, to leave room for the pen's width and
// rounding.
QRect lineRect(const QPointF& a, const QPointF& b) { return QRectF(a, b).normalized().toAlignedRect().adjusted(-2, -2, 2, 2); }

QRect circleRect(const QPointF& c, double r)
{
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-2, -2, 2, 2);
}

} // namespace

namespace {

enum class Held { Before, After, Both };

// Walks two sorted lists together, telling which of them holds each item;
// false when the rectangles grew past the most worth repainting one by one.
template <typename T, typename Visit>
bool mergeSorted(const std::vector<T>& before, const std::vector<T>& after, const std::vector<QRect>& rects,
                 Visit visit)
{
    // Before {1, 2} and after {2, 3} give 1 as Before, 2 as Both and 3 as After. An equal item
    // advances both indexes. rects must be the list that visit appends to, or the limit would
    // never be noticed.
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && before[i] < after[j]))
            visit(before[i++], Held::Before);
        else if (i == before.size() || after[j] < before[i])
            visit(after[j++], Held::After);
        else
            visit(before[i++], Held::Both), ++j;
        if (rects.size() > kMostChanges)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<QRect>> SurveyOverlay::changed(const SurveyOverlay& before, const SurveyOverlay& after,
                                              const quendril::MarkerSet& markers, double scale)
{
    // The rectangles below cover only the direct line and the single circle, so joined maps are
    // left to a full repaint. A changed radius would alter every circle. The negated test also
    // turns away a scale that is not a number.
    if (before.joined_ || after.joined_ || before.circleRadius_ != after.circleRadius_ || !(scale > 0))
        return std::nullopt;
    auto oldCentre = [&before](int n) -> std::optional<QPointF> {
        // A binary search over placed_; a marker that was not noted has no old centre.
        auto it = std::lower_bound(before.placed_.begin(), before.placed_.end(), n,
                                   [](const auto& p, int k) { return p.first < k; });
        return it != before.placed_.end() && it->first == n ? std::optional<QPointF>(it->second) : std::nullopt;
    };
    auto newCentre = [&markers](int n) -> std::optional<QPointF> {
        const quendril::Marker* marker = markers.Find(n);
        return marker ? std::optional<QPointF>(centreOf(*marker)) : std::nullopt;
    };
    std::vector<int> moved;
    // A marker that has since gone yields no centre, which differs from the noted one and so
    // counts as moved. The result stays sorted for the binary search in isMoved.
    for (const auto& [n, c] : before.placed_)
        if (newCentre(n) != std::optional<QPointF>(c))
            moved.push_back(n);
    auto isMoved = [&moved](int n) { return std::binary_search(moved.begin(), moved.end(), n); };
    std::vector<QRect> rects;
    // What went is repainted where it was, what came where it is, and what
    // stayed in both places when one of its markers moved.
    auto addLine = [&rects](const std::optional<QPointF>& a, const std::optional<QPointF>& b) {
        if (a && b)
            rects.push_back(lineRect(*a, *b));
    };
    // A line that stayed but moved adds two rectangles, one from the noted centres and one from
    // the current ones. A line that stayed with both ends in place adds none.
    auto line = [&](const std::pair<int, int>& ends, Held held) {
        const bool moves = held == Held::Both && (isMoved(ends.first) || isMoved(ends.second));
        if (held == Held::Before || moves)
            addLine(oldCentre(ends.first), oldCentre(ends.second));
        if (held == Held::After || moves)
            addLine(newCentre(ends.first), newCentre(ends.second));
    };
    // Circles that stayed where they were need no paint: they are large.
    const double r = after.circleRadius_ * scale;
    auto addCircle = [&rects, r](const std::optional<QPointF>& c) {
        if (c)
            rects.push_back(circleRect(*c, r));
    };
    auto circle = [&](int n, Held held) {
        const bool moves = held == Held::Both && isMoved(n);
        if (held == Held::Before || moves)
            addCircle(oldCentre(n));
        if (held == Held::After || moves)
            addCircle(newCentre(n));
    };
    // Both walks fill the same list, so the limit holds for lines and circles together.
    if (!mergeSorted(before.sortedLines_, after.sortedLines_, rects, line) ||
        !mergeSorted(before.sortedCircles_, after.sortedCircles_, rects, circle))
        return std::nullopt;
    return rects;
}

QRegion SurveyOverlay::regionOf(int markerNumber, const quendril::MarkerSet& markers, double scale) const
{
    QRegion region;
    auto centre = [&markers](int n) -> std::optional<QPointF> {
        const quendril::Marker* marker = markers.Find(n);
        return marker ? std::optional<QPointF>(centreOf(*marker)) : std::nullopt;
    };
    // Unlike changed, this goes through all the lines, and takes each that has the marker at
    // either end.
    for (const auto& [a, b] : lines_) {
        if (a != markerNumber && b != markerNumber)
            continue;
        const auto ca = centre(a), cb = centre(b);
        if (ca && cb)
            region += lineRect(*ca, *cb);
    }
    if (std::find(circles_.begin(), circles_.end(), markerNumber) != circles_.end())
        if (const auto c = centre(markerNumber))
            region += circleRect(*c, circleRadius_ * scale);
    return region;
}

void SurveyOverlay::paint(QPainter& painter, const quendril::MarkerSet& markers, double scale, int margin,
                          const QRegion& region) const
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    // A side of 0 switches off both the shorter way round and the circle copies.
    const double side = joined_ ? sizeMap_ * scale : 0;
    const QRect area = region.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Circles come first, so the lines lie on top of their translucent fill.
    paintCircles(painter, markers, circleRadius_ * scale, side, margin, area);
    // Thin lines need no smoothing, and a hundred thousand of them draw in
    // one call far faster.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintLines(painter, markers, side, region);
    painter.restore();
}

void SurveyOverlay::paintLines(QPainter& painter, const quendril::MarkerSet& markers, double side,
                               const QRegion& region) const
{
    std::vector<QLineF> shown;
    const QRect bounds = region.boundingRect();
    auto add = [&](const QPointF& a, const QPointF& b) {
        if (meets(a, b, region, bounds))
            shown.emplace_back(a, b);
    };
    for (const auto& [first, second] : lines_) {
        const quendril::Marker* a = markers.Find(first);
        const quendril::Marker* b = markers.Find(second);
        if (!a || !b)
            continue;
        const QPointF from = centreOf(*a);
        const QPointF to = centreOf(*b);
        const QPointF step(shorter(to.x() - from.x(), side), shorter(to.y() - from.y(), side));
        // On a joined map 100 pixels wide, markers at 10 and 90 give a step of -20: one line runs
        // from 10 to -10, the other from 90 to 110. When neither axis wraps, the step ends at the
        // other marker and one line is enough.
        if (from + step == to) {
            add(from, to);
        } else {
            // Across a joined edge: from each marker out over its edge.
            add(from, from + step);
            add(to, to - step);
        }
    }
    painter.setPen(QPen(kLineColor, 1));
    painter.drawLines(shown.data(), static_cast<int>(shown.size()));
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
        // On a joined map each circle is tried at nine places, its own and the eight around it, so
        // the part that passes one edge shows at the opposite one.
        const int copies = side > 0 ? 1 : 0;
        for (int dy = -copies; dy <= copies; ++dy) {
            for (int dx = -copies; dx <= copies; ++dx) {
                // With a side of 100, no margin and a radius of 10, a circle at 95 has a copy at
                // -5 that reaches in as far as 5.
                const QPointF at = centre + QPointF(dx * side, dy * side);
                const QRectF bounds(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
                // The copies across joined edges are seen only inside the map.
                const QRectF seen = (dx == 0 && dy == 0) ? bounds : bounds.intersected(square);
                if (seen.isEmpty() || !seen.intersects(area))
                    continue;
                // Saved for each circle, so the clip of one copy does not cut the next.
                // Intersecting also keeps the clip that was already set.
                painter.save();
                if (dx != 0 || dy != 0)
                    painter.setClipRect(square, Qt::IntersectClip);
                painter.drawEllipse(bounds);
                painter.restore();
            }
        }
    }
}
