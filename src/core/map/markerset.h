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
#include <unordered_map>
#include <vector>

namespace quendril {

class MarkerSet {
public:
    // "sP" + n in decimal, no leading zeros.
    static std::string NameOf(std::int32_t number);
    // The number a marker name stands for; nullopt for "sP01", "sp1", "sP0"...
    static std::optional<std::int32_t> NumberOfName(std::string_view name);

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
    enum class Place : std::uint8_t { None, Bucket, Oversize };
    struct Slot {
        Marker marker;
        bool alive = false;
        Place place = Place::None;
        bool hintPending = false;
        std::uint64_t key = 0;
        std::uint32_t pos = 0; // index in its bucket or in oversize_
    };

    Slot* SlotOf(std::int32_t number);
    const Slot* SlotOf(std::int32_t number) const;
    template <typename Change> bool Modify(std::int32_t number, Change change);
    void Index(Slot& slot);
    void Unindex(Slot& slot);
    std::vector<std::int32_t> Candidates(const PixelRect& area) const;
    void Dirty(const PixelRect& rect);

    std::vector<Slot> slots_; // slot n - 1 holds marker n
    std::int32_t count_ = 0;
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> buckets_;
    std::vector<std::int32_t> oversize_;
    std::int32_t maxExtent_ = 0; // of the bucketed markers, never shrinks until Clear
    int updateDepth_ = 0;
    PixelRect pending_;
    std::uint64_t revision_ = 0;
    std::uint64_t placementRevision_ = 0;
    std::int32_t pendingHints_ = 0;
};

// Keeps a MarkerSet in one update for a scope, also when an error leaves it.
using MarkerUpdate = UpdateScope<MarkerSet>;

} // namespace quendril
