/*
 * Holds a set of marker numbers and finds the markers whose centre lies in a rectangle. The
 * changing methods return true only when membership really changed, and both number lists come out
 * in ascending order.
 */
#include "markergroup.h"

#include "markerset.h"

#include <algorithm>

namespace quendril {

bool MarkerGroup::Add(const std::vector<std::int32_t>& numbers)
{
    const std::size_t before = members_.size();
    members_.insert(numbers.begin(), numbers.end());
    return members_.size() != before;
}

bool MarkerGroup::Set(const std::vector<std::int32_t>& numbers)
{
    std::unordered_set<std::int32_t> next(numbers.begin(), numbers.end());
    // Compared as sets, so order and repeats do not count: 3, 1, 3 equals a held 1, 3.
    if (next == members_)
        return false;
    members_ = std::move(next);
    return true;
}

bool MarkerGroup::Clear()
{
    if (members_.empty())
        return false;
    members_.clear();
    return true;
}

std::vector<std::int32_t> MarkerGroup::Numbers() const
{
    std::vector<std::int32_t> numbers(members_.begin(), members_.end());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::vector<std::int32_t> MarkersCentredIn(const MarkerSet& markers, const PixelRect& area)
{
    std::vector<std::int32_t> inside;
    markers.ForEachIn(area, [&](const Marker& marker) {
        // Widened before adding, so a far-off marker cannot overflow 32 bits. Left 10 and width 5
        // give centre 12.
        const std::int64_t cx = static_cast<std::int64_t>(marker.left) + marker.width / 2;
        const std::int64_t cy = static_cast<std::int64_t>(marker.top) + marker.height / 2;
        if (area.contains(cx, cy))
            inside.push_back(marker.number);
    });
    std::sort(inside.begin(), inside.end());
    return inside;
}

} // namespace quendril
