#include "markerset.h"

#include <algorithm>
#include <limits>

namespace quendril {

namespace {

// Bucket side in pixels: a few markers wide, so a point query looks at a
// handful of buckets.
constexpr std::int64_t kCell = 32;
// Larger markers (a pulse, a huge panel) are kept in one list that every
// query scans, so the bucket search area stays small.
constexpr std::int32_t kBucketedExtent = 256;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::uint64_t BucketKey(std::int64_t bx, std::int64_t by)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx)) << 32) |
           static_cast<std::uint32_t>(by);
}

std::int64_t BucketX(std::uint64_t key) { return static_cast<std::int32_t>(key >> 32); }
std::int64_t BucketY(std::uint64_t key) { return static_cast<std::int32_t>(key & 0xFFFFFFFFu); }

} // namespace

std::string MarkerSet::NameOf(std::int32_t number) { return "sP" + std::to_string(number); }

std::optional<std::int32_t> MarkerSet::NumberOfName(std::string_view name)
{
    if (name.size() < 3 || name.substr(0, 2) != "sP" || name[2] == '0')
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : name.substr(2)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

MarkerSet::Slot* MarkerSet::SlotOf(std::int32_t number)
{
    if (number < 1 || static_cast<std::size_t>(number) > slots_.size())
        return nullptr;
    Slot& slot = slots_[static_cast<std::size_t>(number) - 1];
    return slot.alive ? &slot : nullptr;
}

const MarkerSet::Slot* MarkerSet::SlotOf(std::int32_t number) const
{
    return const_cast<MarkerSet*>(this)->SlotOf(number);
}

const Marker* MarkerSet::Find(std::int32_t number) const
{
    const Slot* slot = SlotOf(number);
    return slot ? &slot->marker : nullptr;
}

const Marker* MarkerSet::FindByName(std::string_view name) const
{
    std::optional<std::int32_t> number = NumberOfName(name);
    return number ? Find(*number) : nullptr;
}

std::int32_t MarkerSet::HighestNumber() const { return static_cast<std::int32_t>(slots_.size()); }

void MarkerSet::Create(std::int32_t number)
{
    if (number < 1)
        return;
    if (static_cast<std::size_t>(number) > slots_.size())
        slots_.resize(static_cast<std::size_t>(number));
    Slot& slot = slots_[static_cast<std::size_t>(number) - 1];
    ++placementRevision_;
    if (slot.hintPending)
        --pendingHints_;
    if (slot.alive) {
        Unindex(slot);
        Dirty(slot.marker.bounds());
        ++revision_;
    } else {
        ++count_;
    }
    slot.marker = Marker{};
    slot.marker.number = number;
    slot.alive = true;
}

void MarkerSet::DestroyRange(std::int64_t first, std::int64_t last)
{
    std::int64_t lo = std::max<std::int64_t>(first, 1);
    std::int64_t hi = std::min<std::int64_t>(last, static_cast<std::int64_t>(slots_.size()));
    MarkerUpdate update(*this);
    for (std::int64_t n = lo; n <= hi; ++n) {
        Slot& slot = slots_[static_cast<std::size_t>(n) - 1];
        if (!slot.alive)
            continue;
        Unindex(slot);
        Dirty(slot.marker.bounds());
        if (slot.hintPending)
            --pendingHints_;
        slot = Slot{};
        --count_;
        ++revision_;
        ++placementRevision_;
    }
    while (!slots_.empty() && !slots_.back().alive)
        slots_.pop_back();
    if (count_ == 0) {
        std::vector<Slot>().swap(slots_);
        buckets_.clear();
        oversize_.clear();
        maxExtent_ = 0;
    }
}

void MarkerSet::Clear() { DestroyRange(1, static_cast<std::int64_t>(slots_.size())); }

template <typename Change> bool MarkerSet::Modify(std::int32_t number, Change change)
{
    Slot* slot = SlotOf(number);
    if (!slot)
        return false;
    Marker& m = slot->marker;
    const PixelRect before = m.bounds();
    const Color fill = m.fill, outline = m.outlineColor;
    const std::int32_t outlineWidth = m.outlineWidth;
    change(m);
    const PixelRect after = m.bounds();
    if (after != before) {
        Unindex(*slot);
        Index(*slot);
    }
    if (after != before || fill != m.fill || outline != m.outlineColor || outlineWidth != m.outlineWidth) {
        ++revision_;
        Dirty(before);
        Dirty(after);
    }
    return true;
}

bool MarkerSet::SetLeftTop(std::int32_t number, std::int32_t left, std::int32_t top)
{
    ++placementRevision_;
    return Modify(number, [&](Marker& m) {
        m.left = left;
        m.top = top;
    });
}

bool MarkerSet::SetBounds(std::int32_t number, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height)
{
    ++placementRevision_;
    return Modify(number, [&](Marker& m) {
        m.left = left;
        m.top = top;
        m.width = width;
        m.height = height;
    });
}

bool MarkerSet::SetWidth(std::int32_t number, std::int32_t width)
{
    return Modify(number, [&](Marker& m) { m.width = width; });
}

bool MarkerSet::SetHeight(std::int32_t number, std::int32_t height)
{
    return Modify(number, [&](Marker& m) { m.height = height; });
}

bool MarkerSet::SetFill(std::int32_t number, Color fill)
{
    ++placementRevision_;
    return Modify(number, [&](Marker& m) { m.fill = fill; });
}

bool MarkerSet::SetOutline(std::int32_t number, Color color, std::int32_t width)
{
    return Modify(number, [&](Marker& m) {
        m.outlineColor = color;
        m.outlineWidth = width;
    });
}

bool MarkerSet::SetHint(std::int32_t number, std::string hint)
{
    Slot* slot = SlotOf(number);
    if (!slot)
        return false;
    ++placementRevision_;
    if (slot->hintPending) {
        slot->hintPending = false;
        --pendingHints_;
    }
    slot->marker.hint = std::move(hint);
    return true;
}

bool MarkerSet::SetHintPending(std::int32_t number)
{
    Slot* slot = SlotOf(number);
    if (!slot)
        return false;
    ++placementRevision_;
    std::string().swap(slot->marker.hint);
    if (!slot->hintPending) {
        slot->hintPending = true;
        ++pendingHints_;
    }
    return true;
}

std::string MarkerSet::Hint(std::int32_t number) const
{
    const Slot* slot = SlotOf(number);
    if (!slot)
        return {};
    if (slot->hintPending)
        return HintSource ? HintSource(number) : std::string();
    return slot->marker.hint;
}

void MarkerSet::FixHint(std::int32_t number)
{
    Slot* slot = SlotOf(number);
    if (!slot || !slot->hintPending)
        return;
    slot->marker.hint = HintSource ? HintSource(number) : std::string();
    slot->hintPending = false;
    --pendingHints_;
}

void MarkerSet::FixAllHints()
{
    for (std::size_t i = 0; i < slots_.size() && pendingHints_ > 0; ++i)
        if (slots_[i].alive && slots_[i].hintPending)
            FixHint(static_cast<std::int32_t>(i + 1));
}

void MarkerSet::Index(Slot& slot)
{
    const Marker& m = slot.marker;
    if (m.width <= 0 || m.height <= 0) {
        slot.place = Place::None;
        return;
    }
    if (m.width > kBucketedExtent || m.height > kBucketedExtent) {
        slot.place = Place::Oversize;
        slot.pos = static_cast<std::uint32_t>(oversize_.size());
        oversize_.push_back(m.number);
        return;
    }
    slot.place = Place::Bucket;
    slot.key = BucketKey(FloorDiv(m.left, kCell), FloorDiv(m.top, kCell));
    std::vector<std::int32_t>& bucket = buckets_[slot.key];
    slot.pos = static_cast<std::uint32_t>(bucket.size());
    bucket.push_back(m.number);
    maxExtent_ = std::max({maxExtent_, m.width, m.height});
}

void MarkerSet::Unindex(Slot& slot)
{
    if (slot.place == Place::None)
        return;
    auto removeFrom = [this, &slot](std::vector<std::int32_t>& list) {
        std::int32_t moved = list.back();
        list[slot.pos] = moved;
        slots_[static_cast<std::size_t>(moved) - 1].pos = slot.pos;
        list.pop_back();
    };
    if (slot.place == Place::Oversize) {
        removeFrom(oversize_);
    } else {
        auto it = buckets_.find(slot.key);
        removeFrom(it->second);
        if (it->second.empty())
            buckets_.erase(it);
    }
    slot.place = Place::None;
}

std::vector<std::int32_t> MarkerSet::Candidates(const PixelRect& area) const
{
    std::vector<std::int32_t> found(oversize_);
    if (area.empty() || buckets_.empty())
        return found;
    // A bucketed marker meets the area only if its left edge lies within
    // maxExtent_ pixels left of the area (and the same for its top).
    const std::int64_t bx0 = FloorDiv(area.left - maxExtent_ + 1, kCell);
    const std::int64_t bx1 = FloorDiv(area.right() - 1, kCell);
    const std::int64_t by0 = FloorDiv(area.top - maxExtent_ + 1, kCell);
    const std::int64_t by1 = FloorDiv(area.bottom() - 1, kCell);
    const double span = static_cast<double>(bx1 - bx0 + 1) * static_cast<double>(by1 - by0 + 1);
    if (span > static_cast<double>(buckets_.size())) {
        for (const auto& [key, list] : buckets_) {
            std::int64_t bx = BucketX(key), by = BucketY(key);
            if (bx >= bx0 && bx <= bx1 && by >= by0 && by <= by1)
                found.insert(found.end(), list.begin(), list.end());
        }
        return found;
    }
    for (std::int64_t bx = bx0; bx <= bx1; ++bx)
        for (std::int64_t by = by0; by <= by1; ++by) {
            auto it = buckets_.find(BucketKey(bx, by));
            if (it != buckets_.end())
                found.insert(found.end(), it->second.begin(), it->second.end());
        }
    return found;
}

std::int32_t MarkerSet::TopmostAt(std::int64_t x, std::int64_t y) const
{
    std::int32_t top = 0;
    for (std::int32_t n : Candidates(PixelRect{x, y, 1, 1}))
        if (n > top && slots_[static_cast<std::size_t>(n) - 1].marker.bounds().contains(x, y))
            top = n;
    return top;
}

void MarkerSet::ForEachIn(const PixelRect& area, const std::function<void(const Marker&)>& visit) const
{
    std::vector<std::int32_t> found = Candidates(area);
    std::sort(found.begin(), found.end());
    for (std::int32_t n : found) {
        const Marker& m = slots_[static_cast<std::size_t>(n) - 1].marker;
        if (m.bounds().intersects(area))
            visit(m);
    }
}

void MarkerSet::BeginUpdate() { ++updateDepth_; }

void MarkerSet::EndUpdate()
{
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    PixelRect rect = pending_;
    pending_ = PixelRect{};
    if (!rect.empty() && OnDirty)
        OnDirty(rect);
}

void MarkerSet::Dirty(const PixelRect& rect)
{
    if (rect.empty())
        return;
    if (updateDepth_ > 0)
        pending_ = pending_.united(rect);
    else if (OnDirty)
        OnDirty(rect);
}

} // namespace quendril
