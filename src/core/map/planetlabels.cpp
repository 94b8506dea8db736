#include "planetlabels.h"

#include "listplanets.h"
#include "numbers.h"
#include "reportformat.h"
#include "textutils.h"

#include <algorithm>
#include <cstdlib>

namespace quendril {

namespace {

constexpr std::int64_t kCell = 64;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::uint64_t CellKey(std::int64_t cx, std::int64_t cy)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cy);
}

std::string Upper(std::string_view text)
{
    std::string upper = TrimmedSpaces(text);
    UpCaseRus(upper);
    return upper;
}

} // namespace

std::string PlanetLabel(const TListPlanets& planets, std::int32_t row, std::int32_t number)
{
    std::string label = std::to_string(number);
    if (row < 1 || row >= planets.RowCount())
        return label;
    const std::string name = TrimmedSpaces(planets.Cell(pcol::kName, row));
    if (!name.empty() && name != "---" && name != label) {
        label += ' ';
        label += name;
    }
    return label;
}

std::int32_t FindPlanetRow(const TListPlanets& planets, std::string_view text)
{
    const std::string wanted = Upper(text);
    if (wanted.empty())
        return -1;
    if (const std::optional<std::int32_t> number = StrToInt32(wanted)) {
        for (std::int32_t row = 1; row < planets.RowCount(); ++row)
            if (planets.GetCellInt(pcol::kNumber, row) == *number)
                return row;
    }
    if (wanted == "---")
        return -1;
    for (std::int32_t row = 1; row < planets.RowCount(); ++row)
        if (Upper(planets.Cell(pcol::kName, row)) == wanted)
            return row;
    return -1;
}

template <typename Visit> void LabelLayout::ForEachCell(const PixelRect& rect, Visit visit) const
{
    for (std::int64_t cx = FloorDiv(rect.left, kCell); cx <= FloorDiv(rect.right() - 1, kCell); ++cx)
        for (std::int64_t cy = FloorDiv(rect.top, kCell); cy <= FloorDiv(rect.bottom() - 1, kCell); ++cy)
            visit(CellKey(cx, cy));
}

bool LabelLayout::Overlaps(const PixelRect& rect) const
{
    bool overlaps = false;
    ForEachCell(rect, [&](std::uint64_t key) {
        if (overlaps)
            return;
        auto it = cells_.find(key);
        if (it == cells_.end())
            return;
        for (std::uint32_t index : it->second)
            if (kept_[index].rect.intersects(rect)) {
                overlaps = true;
                return;
            }
    });
    return overlaps;
}

void LabelLayout::Keep(const Label& label)
{
    const auto index = static_cast<std::uint32_t>(kept_.size());
    kept_.push_back(label);
    ForEachCell(label.rect, [&](std::uint64_t key) { cells_[key].push_back(index); });
}

void LabelLayout::Clear()
{
    kept_.clear();
    cells_.clear();
}

void LabelLayout::Build(const MarkerSet& markers, const WidthOf& widthOf, std::int32_t height,
                        const WidthOf& leastWidthOf)
{
    Clear();
    const std::int32_t last = markers.HighestNumber();
    for (std::int32_t n = 1; n <= last; ++n) {
        const Marker* marker = markers.Find(n);
        if (!marker || marker->width <= 0 || marker->height <= 0)
            continue;
        const std::int64_t left = static_cast<std::int64_t>(marker->left) + marker->width + kGap;
        const std::int64_t top = static_cast<std::int64_t>(marker->top) + marker->height / 2 - height / 2;
        // A label far off the panel (a parked marker) would only fill the grid.
        if (height <= 0 || std::abs(left) > (1LL << 31) || std::abs(top) > (1LL << 31))
            continue;
        if (leastWidthOf && Overlaps(PixelRect{left, top, leastWidthOf(n), height}))
            continue;
        const PixelRect rect{left, top, widthOf(n), height};
        if (!rect.empty() && !Overlaps(rect))
            Keep({n, rect});
    }
}

void LabelLayout::ForEachIn(const PixelRect& area, const std::function<void(const Label&)>& visit) const
{
    if (area.empty())
        return;
    std::vector<std::uint32_t> found;
    const double cells = static_cast<double>(area.width / kCell + 2) * static_cast<double>(area.height / kCell + 2);
    if (cells > static_cast<double>(cells_.size())) {
        for (std::uint32_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].rect.intersects(area))
                found.push_back(i);
    } else {
        ForEachCell(area, [&](std::uint64_t key) {
            auto it = cells_.find(key);
            if (it == cells_.end())
                return;
            for (std::uint32_t index : it->second)
                if (kept_[index].rect.intersects(area))
                    found.push_back(index);
        });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    for (std::uint32_t index : found)
        visit(kept_[index]);
}

} // namespace quendril
