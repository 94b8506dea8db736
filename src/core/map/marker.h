#pragma once
// One planet marker: a disc on the map panel named "sP" + number.
#include "colortext.h"
#include "pixelrect.h"

#include <cstdint>
#include <string>

namespace quendril {

struct Marker {
    std::int32_t number = 0;
    // No place and no size until the first refresh: an unplaced marker is
    // neither drawn nor hit.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Color fill = kSilver;
    Color outlineColor = kSilver;
    std::int32_t outlineWidth = 1;
    std::string hint;

    PixelRect bounds() const { return {left, top, width, height}; }
};

} // namespace quendril
