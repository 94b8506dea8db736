#pragma once
// Planet labels on the map and finding a planet by its number or name.
#include "markerset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // pass over the many labels that have no room anyway.
    void Build(const MarkerSet& markers, const WidthOf& widthOf, std::int32_t height,
               const WidthOf& leastWidthOf = nullptr);
    void Clear();
    // The kept labels that meet the area, in ascending number.
    void ForEachIn(const PixelRect& area, const std::function<void(const Label&)>& visit) const;
    std::size_t Count() const { return kept_.size(); }
    // All kept labels, in ascending number.
    const std::vector<Label>& Kept() const { return kept_; }

private:
    bool Overlaps(const PixelRect& rect) const;
    void Keep(const Label& label);
    template <typename Visit> void ForEachCell(const PixelRect& rect, Visit visit) const;

    std::vector<Label> kept_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

} // namespace quendril
