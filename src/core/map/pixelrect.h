#pragma once
// A rectangle of panel pixels. 64-bit so that a marker parked at a clamped
// 32-bit position can still add its width without overflowing.
#include <algorithm>
#include <cstdint>

namespace quendril {

struct PixelRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    std::int64_t right() const { return left + width; }   // one past the last column
    std::int64_t bottom() const { return top + height; }  // one past the last row
    bool empty() const { return width <= 0 || height <= 0; }

    bool contains(std::int64_t x, std::int64_t y) const
    {
        return x >= left && x < right() && y >= top && y < bottom();
    }
    bool intersects(const PixelRect& o) const
    {
        return !empty() && !o.empty() && left < o.right() && o.left < right() && top < o.bottom() &&
               o.top < bottom();
    }
    PixelRect united(const PixelRect& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        std::int64_t l = std::min(left, o.left), t = std::min(top, o.top);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    bool operator==(const PixelRect&) const = default;
};

} // namespace quendril
