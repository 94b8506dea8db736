#pragma once
// The group: markers the user picked to move or resize together, by planet
// number. The map's selection rectangle and the planets table's selected
// rows both edit this one set.
#include "pixelrect.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace quendril {

class MarkerSet;

class MarkerGroup {
public:
    bool Contains(std::int32_t number) const { return members_.count(number) != 0; }
    bool Empty() const { return members_.empty(); }
    std::size_t Size() const { return members_.size(); }
    // True when the group changed.
    bool Add(const std::vector<std::int32_t>& numbers);
    bool Set(const std::vector<std::int32_t>& numbers);
    bool Clear();
    // Ascending.
    std::vector<std::int32_t> Numbers() const;

private:
    std::unordered_set<std::int32_t> members_;
};

// The placed markers whose centre lies inside the rectangle, ascending.
std::vector<std::int32_t> MarkersCentredIn(const MarkerSet& markers, const PixelRect& area);

} // namespace quendril
