#pragma once
// How far the map's side W may be zoomed. Zooming changes only W, so the
// layout, drop and readout formulas keep working at every zoom.
#include <cstdint>

namespace quendril {

struct ZoomBounds {
    std::int32_t smallest = 0;
    std::int32_t largest = 0;
};

class MapZoom {
public:
    static constexpr double kStep = 1.25;
    // Below this the map is too small to read; the window's panes stop here too.
    static constexpr std::int32_t kSmallestSide = 50;
    // 40 pixels per map unit is near enough to place a planet to a hundredth of a unit.
    static constexpr std::int32_t kMostPixelsPerUnit = 40;
    static constexpr std::int32_t kMostTimesFitted = 64;
    // Keeps panel pixels far inside what the toolkit's painter handles.
    static constexpr std::int32_t kLargestSide = 1 << 20;

    // fittedSide: the side the squaring commands give. The upper bound is the
    // smaller of 40 pixels per unit and 64 times the fitted side, never below
    // the fitted side; the lower bound the smaller of the fitted side and 50.
    static ZoomBounds Bounds(std::int32_t fittedSide, std::int32_t sizeMap);
    // side times 1.25 per step (divided for negative steps), rounded, within
    // bounds; a step always moves by at least one pixel while it can.
    static std::int32_t Stepped(std::int32_t side, int steps, const ZoomBounds& bounds);
};

} // namespace quendril
