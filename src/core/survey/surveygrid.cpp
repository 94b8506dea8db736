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
    if (keyed.empty())
        return;
    Key low = keyed.front().first;
    Key high = low;
    for (const auto& [key, index] : keyed) {
        low = {std::min(low.row, key.row), std::min(low.col, key.col)};
        high = {std::max(high.row, key.row), std::max(high.col, key.col)};
    }
    if (joined_)
        low = {0, 0}, high = {cellsPerSide_ - 1, cellsPerSide_ - 1};
    // Unsigned, so that an extent beyond 64 bits cannot pass for a small one.
    const auto rows = static_cast<std::uint64_t>(high.row) - static_cast<std::uint64_t>(low.row) + 1;
    const auto cols = static_cast<std::uint64_t>(high.col) - static_cast<std::uint64_t>(low.col) + 1;
    const std::uint64_t budget = 4 * static_cast<std::uint64_t>(keyed.size()) + 64;
    if (rows <= budget && cols <= budget && rows * cols <= budget) {
        first_ = low;
        rows_ = static_cast<std::int64_t>(rows);
        cols_ = static_cast<std::int64_t>(cols);
        BuildDense(keyed);
    } else {
        BuildSparse(keyed);
    }
    sorted_.reserve(order_.size());
    for (std::uint32_t index : order_)
        sorted_.push_back(points[index]);
}

void SurveyGrid::BuildDense(const std::vector<std::pair<Key, std::uint32_t>>& keyed)
{
    dense_ = true;
    std::vector<std::size_t> slot(keyed.size());
    start_.assign(static_cast<std::size_t>(rows_ * cols_) + 1, 0);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const Key& key = keyed[i].first;
        slot[i] = static_cast<std::size_t>((key.row - first_.row) * cols_ + (key.col - first_.col));
        ++start_[slot[i] + 1];
    }
    std::partial_sum(start_.begin(), start_.end(), start_.begin());
    std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
    order_.resize(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        order_[next[slot[i]]++] = keyed[i].second;
}

void SurveyGrid::BuildSparse(std::vector<std::pair<Key, std::uint32_t>>& keyed)
{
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

SurveyGrid::Key SurveyGrid::KeyOfSlot(std::size_t slot) const
{
    const auto s = static_cast<std::int64_t>(slot);
    return {first_.row + s / cols_, first_.col + s % cols_};
}

// The cells before, at and after one on an axis, each once; in a dense grid
// only those inside the array.
SurveyGrid::Axis SurveyGrid::NearAxis(std::int64_t cell, std::int64_t first, std::int64_t count) const
{
    Axis near;
    for (std::int64_t step = -1; step <= 1; ++step) {
        std::int64_t n = cell + step;
        if (joined_)
            n = (n + cellsPerSide_) % cellsPerSide_;
        else if (dense_ && (n < first || n >= first + count))
            continue;
        bool seen = false;
        for (int i = 0; i < near.count; ++i)
            seen = seen || near.cells[i] == n;
        if (!seen)
            near.cells[near.count++] = n;
    }
    // In order, for the walk along a sparse grid's row; only a wrap can
    // leave them out of order.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i + 1 < near.count; ++i)
            if (near.cells[i] > near.cells[i + 1])
                std::swap(near.cells[i], near.cells[i + 1]);
    return near;
}

SurveyGrid::Near SurveyGrid::NearOf(const Key& key) const
{
    Near near;
    const Axis rows = NearAxis(key.row, first_.row, rows_);
    const Axis cols = NearAxis(key.col, first_.col, cols_);
    for (int r = 0; r < rows.count; ++r) {
        const std::int64_t row = rows.cells[r];
        if (dense_) {
            for (int c = 0; c < cols.count; ++c) {
                const auto slot = static_cast<std::size_t>((row - first_.row) * cols_ + (cols.cells[c] - first_.col));
                if (start_[slot] < start_[slot + 1])
                    near.spans[near.count++] = {start_[slot], start_[slot + 1]};
            }
            continue;
        }
        // The cells of one row are consecutive in key order.
        auto it = std::lower_bound(cells_.begin(), cells_.end(), Key{row, cols.cells[0]},
                                   [](const Cell& cell, const Key& k) { return cell.key < k; });
        for (int c = 0; c < cols.count; ++c) {
            const Key wanted{row, cols.cells[c]};
            while (it != cells_.end() && it->key < wanted)
                ++it;
            if (it != cells_.end() && it->key == wanted)
                near.spans[near.count++] = {it->begin, it->end};
        }
    }
    return near;
}

} // namespace quendril
