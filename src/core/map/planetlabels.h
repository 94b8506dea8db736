#pragma once
// Planet labels on the map and finding a planet by its number or name.
#include "markerset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

class TListPlanets;

// The planet's number, then its name where the report knows one: column 1
// holding neither "---" nor the number itself.
std::string PlanetLabel(const TListPlanets& planets, std::int32_t row, std::int32_t number);
// The row whose planet number is the text (a whole number), else the first
// row whose name equals it without regard to case; -1 when none.
std::int32_t FindPlanetRow(const TListPlanets& planets, std::string_view text);

// Where the labels go: beside each marker, right of it and centred on it.
// Markers are taken in ascending number and a label that would overlap one
// already kept is left out, so the lower number always wins and the same
// markers always give the same labels, whatever part of the map is painted.
class LabelLayout {
public:
    static constexpr std::int32_t kGap = 2;

    struct Label {
        std::int32_t number = 0;
        PixelRect rect;
    };

    using WidthOf = std::function<std::int32_t(std::int32_t number)>;
    // widthOf: the label's width in pixels for a marker number; leastWidthOf,
    // when given, a cheaper width that is never more (the number alone), to
    // pass over the many labels that have no room anyway. extent, when given,
    // is where the markers lie (the panel): it only sizes the look-up grid,
    // labels outside it are laid out just the same.
    void Build(const MarkerSet& markers, const WidthOf& widthOf, std::int32_t height,
               const WidthOf& leastWidthOf = nullptr, const PixelRect& extent = {});
    void Clear();
    // The kept labels that meet the area, in ascending number.
    void ForEachIn(const PixelRect& area, const std::function<void(const Label&)>& visit) const;
    std::size_t Count() const { return kept_.size(); }
    // All kept labels, in ascending number.
    const std::vector<Label>& Kept() const { return kept_; }

private:
    // One kept label in one grid cell; the cell's entries form a list.
    struct Entry {
        PixelRect rect;
        std::uint32_t label = 0;
        std::int32_t next = -1;
    };
    struct Candidate {
        std::int32_t number = 0;
        std::int64_t left = 0;
        std::int64_t top = 0;
    };
    struct CellRange {
        std::int64_t x0, x1, y0, y1;
    };

    void SizeGrid(const PixelRect& bounds, std::int32_t height, std::size_t candidates);
    void SizeBitmap(const PixelRect& bounds, std::int32_t height);
    enum class BitmapAnswer { No, Yes, Unknown };
    // Unknown where the rect reaches beyond the bitmap without meeting a label in it.
    BitmapAnswer BitmapOverlaps(const PixelRect& rect) const;
    void MarkInBitmap(const PixelRect& rect);
    CellRange CellsOf(const PixelRect& rect) const;
    bool Overlaps(const PixelRect& rect) const;
    void Keep(const Label& label);

    std::vector<Label> kept_;
    // A flat grid over the markers' bounds, its cells about a label's size;
    // a rect beyond the bounds counts in the nearest edge cells.
    std::vector<std::int32_t> heads_;
    std::vector<Entry> entries_;
    std::int64_t originX_ = 0, originY_ = 0;
    std::int64_t cellWidth_ = 1, cellHeight_ = 1;
    std::int64_t columns_ = 0, rows_ = 0;
    // While laying out a map small enough, a bitmap with one row per label top
    // (all labels are as high): a crowded map turns most labels down at the
    // first word.
    std::vector<std::uint64_t> bits_;
    PixelRect tops_;
    std::int64_t height_ = 0;
    std::int64_t wordsPerRow_ = 0;
};

} // namespace quendril
