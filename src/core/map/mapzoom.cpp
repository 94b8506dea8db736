/*
 * Works out how far the map's side may be zoomed and where a zoom step lands. The range comes from
 * the fitted side and the map size, and each stepped side is clamped to it.
 */
#include "mapzoom.h"

#include <algorithm>
#include <cmath>

namespace quendril {

ZoomBounds MapZoom::Bounds(std::int32_t fittedSide, std::int32_t sizeMap)
{
    const std::int64_t fitted = std::clamp<std::int64_t>(fittedSide, 1, kLargestSide);
    std::int64_t largest = fitted;
    if (sizeMap > 0) {
        // The 40 covers both margins: a map of 100 units gives 4040, exactly 40 pixels per unit.
        const std::int64_t closest = static_cast<std::int64_t>(kMostPixelsPerUnit) * sizeMap + 40;
        largest = std::max(fitted, std::min(closest, fitted * kMostTimesFitted));
    }
    largest = std::min<std::int64_t>(largest, kLargestSide);
    const std::int64_t smallest = std::min<std::int64_t>(fitted, kSmallestSide);
    return {static_cast<std::int32_t>(smallest), static_cast<std::int32_t>(largest)};
}

std::int32_t MapZoom::Stepped(std::int32_t side, int steps, const ZoomBounds& bounds)
{
    const double wanted = std::round(static_cast<double>(side) * std::pow(kStep, steps));
    std::int64_t next = static_cast<std::int64_t>(std::clamp(wanted, -1.0e12, 1.0e12));
    // Rounding alone could stall a small side: 2 / 1.25 = 1.6 rounds back to 2, so a step down
    // forces 1.
    if (steps > 0)
        next = std::max<std::int64_t>(next, static_cast<std::int64_t>(side) + 1);
    else if (steps < 0)
        next = std::min<std::int64_t>(next, static_cast<std::int64_t>(side) - 1);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, bounds.smallest, bounds.largest));
}

} // namespace quendril
