#include "surveygrid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quendril {

namespace {

// Cell numbers stay far inside 64 bits, so a neighbour's number never wraps
// round; coordinates beyond it share the outermost cells, which only costs
// distance checks.
constexpr double kCellLimit = 4.0e18;
// Across a joined map, more cells than this would only be empty ones.
constexpr std::int64_t kMaxCellsPerSide = 1 << 20;
// A little wider than asked, so that two points at exactly the side's
// distance never fall two cells apart by a rounding of the division.
constexpr double kSideMargin = 1 + 1e-9;

} // namespace

SurveyGeometry::SurveyGeometry(bool joinedEdges, double sizeMap)
    : joined_(joinedEdges && sizeMap > 0 && std::isfinite(sizeMap)), sizeMap_(sizeMap)
{
}

SurveyPoint SurveyGeometry::Normalised(SurveyPoint point) const
{
    if (!joined_ || !point.placed)
        return point;
    for (double* value : {&point.x, &point.y}) {
        double wrapped = std::fmod(*value, sizeMap_);
        if (wrapped < 0)
            wrapped += sizeMap_;
        // A tiny negative value plus the side rounds to the side itself.
        if (wrapped >= sizeMap_)
            wrapped = 0;
        *value = wrapped;
    }
    return point;
}

double SurveyGeometry::AxisDelta(double a, double b) const
{
    const double delta = std::fabs(a - b);
    return joined_ ? std::min(delta, sizeMap_ - delta) : delta;
}

double SurveyGeometry::Distance(const SurveyPoint& a, const SurveyPoint& b) const
{
    return std::hypot(AxisDelta(a.x, b.x), AxisDelta(a.y, b.y));
}

SurveyGrid::SurveyGrid(const std::vector<SurveyPoint>& points, double side, const SurveyGeometry& geometry)
    : side_(side * kSideMargin), joined_(geometry.Joined())
{
    if (joined_) {
        const double across = std::floor(geometry.SizeMap() / side_);
        cellsPerSide_ = std::clamp<std::int64_t>(across >= 1 ? static_cast<std::int64_t>(std::min(across, 1e18)) : 1,
                                                 1, kMaxCellsPerSide);
        side_ = geometry.SizeMap() / static_cast<double>(cellsPerSide_);
    }
    std::vector<std::pair<Key, std::uint32_t>> keyed;
    keyed.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].placed)
            keyed.push_back({CellOf(points[i]), static_cast<std::uint32_t>(i)});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    order_.reserve(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i == 0 || !(keyed[i].first == keyed[i - 1].first))
            cells_.push_back({keyed[i].first, i, i});
        cells_.back().end = i + 1;
        order_.push_back(keyed[i].second);
    }
}

std::int64_t SurveyGrid::AxisCell(double value) const
{
    const double cell = std::floor(value / side_);
    if (joined_)
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::clamp(cell, 0.0, 1e18)), 0, cellsPerSide_ - 1);
    return static_cast<std::int64_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}

SurveyGrid::Key SurveyGrid::CellOf(const SurveyPoint& point) const { return {AxisCell(point.y), AxisCell(point.x)}; }

std::vector<std::int64_t> SurveyGrid::NearAxis(std::int64_t cell) const
{
    std::vector<std::int64_t> near;
    for (std::int64_t step = -1; step <= 1; ++step) {
        std::int64_t n = cell + step;
        if (joined_)
            n = (n + cellsPerSide_) % cellsPerSide_;
        if (std::find(near.begin(), near.end(), n) == near.end())
            near.push_back(n);
    }
    std::sort(near.begin(), near.end());
    return near;
}

std::vector<SurveyGrid::Span> SurveyGrid::NearSpans(const Key& key) const
{
    std::vector<Span> spans;
    const std::vector<std::int64_t> cols = NearAxis(key.col);
    for (std::int64_t row : NearAxis(key.row)) {
        // The cells of one row are consecutive in key order.
        auto it = std::lower_bound(cells_.begin(), cells_.end(), Key{row, cols.front()},
                                   [](const Cell& cell, const Key& k) { return cell.key < k; });
        for (std::int64_t col : cols) {
            while (it != cells_.end() && it->key < Key{row, col})
                ++it;
            if (it != cells_.end() && it->key == Key{row, col})
                spans.push_back({it->begin, it->end});
        }
    }
    return spans;
}

} // namespace quendril
