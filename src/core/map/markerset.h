#pragma once
// The planet markers of the map panel, by number. Higher numbers lie on top
// and take the mouse. Every change goes through the set, so it can keep its
// spatial index current and tell the panel which pixels to repaint.
#include "marker.h"
#include "scopes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

class MarkerSet {
public:
    // "sP" + n in decimal, no leading zeros.
    static std::string NameOf(std::int32_t number);
    // The number a marker name stands for; nullopt for "sP01", "sp1", "sP0"...
    static std::optional<std::int32_t> NumberOfName(std::string_view name);

    // Room for markers up to this number, made at once.
    void Reserve(std::int32_t highest);
    // A fresh marker (silver, unplaced); replaces one of the same number.
    void Create(std::int32_t number);
    // Markers first..last that exist; the rest of the range is passed over.
    void DestroyRange(std::int64_t first, std::int64_t last);
    void Clear();

    const Marker* Find(std::int32_t number) const;
    const Marker* FindByName(std::string_view name) const;
    std::int32_t Count() const { return count_; }
    // Highest number that exists, 0 when none.
    std::int32_t HighestNumber() const;

    // Each returns false when there is no such marker.
    bool SetLeftTop(std::int32_t number, std::int32_t left, std::int32_t top);
    bool SetBounds(std::int32_t number, std::int32_t left, std::int32_t top, std::int32_t width,
                   std::int32_t height);
    bool SetWidth(std::int32_t number, std::int32_t width);
    bool SetHeight(std::int32_t number, std::int32_t height);
    bool SetFill(std::int32_t number, Color fill);
    bool SetOutline(std::int32_t number, Color color, std::int32_t width);
    bool SetHint(std::int32_t number, std::string hint);

    // A hint made only when it is asked for: HintSource builds it from what
    // the marker stands for as that is now, so whoever changes that first
    // fixes the hint (FixHint), and a million markers hold no million texts.
    std::function<std::string(std::int32_t number)> HintSource;
    bool SetHintPending(std::int32_t number);
    // The marker's hint text, made now when it is pending; empty without a marker.
    std::string Hint(std::int32_t number) const;
    void FixHint(std::int32_t number);
    void FixAllHints();

    // The marker on top at the pixel, 0 when the pixel is bare.
    std::int32_t TopmostAt(std::int64_t x, std::int64_t y) const;
    // The placed markers that meet the rectangle, bottom to top.
    void ForEachIn(const PixelRect& area, const std::function<void(const Marker&)>& visit) const;

    // Within an update the pixels to repaint are gathered and told once, at
    // the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    // Counts every change that alters what the panel shows.
    std::uint64_t Revision() const { return revision_; }
    // Counts what a map refresh sets: creation and destruction, places, fills
    // and hints. A size change alone (the pulse, which restores it) does not count.
    std::uint64_t PlacementRevision() const { return placementRevision_; }
    std::function<void(const PixelRect&)> OnDirty;

private:
    // Markers bucketed by the cell of their top-left corner, built when a
    // query needs it and kept while few markers change place; the markers
    // changed since are looked at one by one.
    struct Grid {
        bool built = false;
        std::int64_t cell = 0;              // side in pixels
        std::int64_t x0 = 0, y0 = 0;        // the first column and row, in cells
        std::int64_t cols = 0, rows = 0;
        std::int32_t maxExtent = 0;         // of the bucketed markers
        std::vector<std::uint32_t> starts;  // row-major, one past the last cell at the end
        std::vector<std::int32_t> numbers;  // by cell, ascending within a cell
        std::vector<std::int32_t> oversize; // too large for a cell, ascending
        std::vector<std::int32_t> moved;    // changed since the build
        std::vector<bool> isMoved;
    };

    Marker* SlotOf(std::int32_t number);
    const Marker* SlotOf(std::int32_t number) const;
    bool Pending(std::int32_t number) const { return hintPending_[static_cast<std::size_t>(number) - 1]; }
    void SetPending(std::int32_t number, bool pending);
    template <typename Change> bool Modify(std::int32_t number, Change change);
    void Moved(std::int32_t number);
    void BuildGrid() const;
    // Every marker that may meet the area, each once, in no order; false
    // when so many would that a scan of all markers in order is cheaper.
    bool Candidates(const PixelRect& area, std::vector<std::int32_t>& found) const;
    void Dirty(const PixelRect& rect);

    std::vector<Marker> slots_; // slot n - 1 holds marker n; number 0 there: none
    std::vector<bool> hintPending_;
    std::int32_t count_ = 0;
    std::int32_t pendingHints_ = 0;
    mutable Grid grid_;
    // Every placed marker lies inside: grown as markers move, made exact by a build.
    mutable PixelRect reach_;
    int updateDepth_ = 0;
    PixelRect pending_;
    std::uint64_t revision_ = 0;
    std::uint64_t placementRevision_ = 0;
};

// Keeps a MarkerSet in one update for a scope, also when an error leaves it.
using MarkerUpdate = UpdateScope<MarkerSet>;

} // namespace quendril
