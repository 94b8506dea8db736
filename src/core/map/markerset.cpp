/*
 * Keeps marker n in slot n - 1 of a vector and finds the markers at a pixel or in a rectangle
 * through a grid built on demand. A bounds change runs through Modify, which reports the number to
 * Moved, widens reach_ and passes the old and new rectangles to Dirty. Create and DestroyRange
 * make those reports themselves. Queries ask Candidates, which either lists the markers worth
 * testing or returns false to request a scan of the slots. During an update the dirty rectangles
 * merge into one, and OnDirty hears of it at the outermost EndUpdate.
 */
#include "markerset.h"

#include <algorithm>
#include <limits>

namespace quendril {

namespace {

// Smallest cell side in pixels: a few markers wide, so a point query looks
// at a handful of cells.
constexpr std::int64_t kCell = 32;
// Larger markers (a pulse, a huge panel) are kept in one list that every
// query scans, so the bucket search area stays small.
constexpr std::int32_t kBucketedExtent = 256;

// C++ division rounds toward zero, which would put pixels -31 to 31 in one cell of 32. Stepping
// down when a negative a leaves a remainder keeps cells equal: -1 gives -1, and -64 stays at -2.
// The divisor must be positive.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Markers changed since the grid was built that queries look at one by one
// before a new build pays.
constexpr std::size_t kMovedKept = 1024;

static_assert(sizeof(Marker) <= 40, "a million markers should cost no more than 40 MB");

} // namespace

std::string MarkerSet::NameOf(std::int32_t number) { return "sP" + std::to_string(number); }

std::optional<std::int32_t> MarkerSet::NumberOfName(std::string_view name)
{
    if (name.size() < 3 || name.substr(0, 2) != "sP" || name[2] == '0')
        return std::nullopt;
    // Held in 64 bits and checked after each digit, so "sP2147483648" is refused at its last digit
    // instead of wrapping.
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

// Null both for a number out of range and for a hole, which is a slot whose own number is 0.
Marker* MarkerSet::SlotOf(std::int32_t number)
{
    if (number < 1 || static_cast<std::size_t>(number) > slots_.size())
        return nullptr;
    Marker& slot = slots_[static_cast<std::size_t>(number) - 1];
    return slot.number != 0 ? &slot : nullptr;
}

const Marker* MarkerSet::SlotOf(std::int32_t number) const
{
    return const_cast<MarkerSet*>(this)->SlotOf(number);
}

// The pointer leads into slots_, so do not hold it across a Create, which may move the whole
// vector when it grows.
const Marker* MarkerSet::Find(std::int32_t number) const { return SlotOf(number); }

const Marker* MarkerSet::FindByName(std::string_view name) const
{
    std::optional<std::int32_t> number = NumberOfName(name);
    return number ? Find(*number) : nullptr;
}

// The size is the answer because Create grows the vector just as far as the new number and
// DestroyRange trims the holes at its end.
std::int32_t MarkerSet::HighestNumber() const { return static_cast<std::int32_t>(slots_.size()); }

// The number must already have a slot, since the index is not checked. bit is a vector<bool>
// proxy, so assigning to it writes into hintPending_. Returning early when nothing changes keeps
// pendingHints_ equal to the number of set bits.
void MarkerSet::SetPending(std::int32_t number, bool pending)
{
    auto bit = hintPending_[static_cast<std::size_t>(number) - 1];
    if (bit == pending)
        return;
    bit = pending;
    pendingHints_ += pending ? 1 : -1;
}

void MarkerSet::Reserve(std::int32_t highest)
{
    if (highest <= 0)
        return;
    slots_.reserve(static_cast<std::size_t>(highest));
    hintPending_.reserve(static_cast<std::size_t>(highest));
}

void MarkerSet::Create(std::int32_t number)
{
    if (number < 1)
        return;
    if (static_cast<std::size_t>(number) > slots_.size()) {
        slots_.resize(static_cast<std::size_t>(number));
        hintPending_.resize(slots_.size());
    }
    Marker& slot = slots_[static_cast<std::size_t>(number) - 1];
    ++placementRevision_;
    SetPending(number, false);
    if (slot.number != 0) {
        // The old rectangle has to be read before the slot is reset, or the pixels of the replaced
        // marker would not be repainted.
        Dirty(slot.bounds());
        ++revision_;
    } else {
        ++count_;
    }
    slot = Marker{};
    slot.number = number;
    Moved(number);
}

void MarkerSet::DestroyRange(std::int64_t first, std::int64_t last)
{
    std::int64_t lo = std::max<std::int64_t>(first, 1);
    std::int64_t hi = std::min<std::int64_t>(last, static_cast<std::int64_t>(slots_.size()));
    // Destroying many markers thus calls OnDirty at most once, after the slots have been trimmed.
    MarkerUpdate update(*this);
    for (std::int64_t n = lo; n <= hi; ++n) {
        Marker& slot = slots_[static_cast<std::size_t>(n) - 1];
        if (slot.number == 0)
            continue;
        Dirty(slot.bounds());
        SetPending(static_cast<std::int32_t>(n), false);
        slot = Marker{};
        --count_;
        ++revision_;
        ++placementRevision_;
        Moved(static_cast<std::int32_t>(n));
    }
    // Only holes at the end can go, since a marker's index follows from its number. With markers
    // 1, 3 and 5, destroying 5 leaves three slots, and destroying 3 after that leaves one.
    while (!slots_.empty() && slots_.back().number == 0)
        slots_.pop_back();
    hintPending_.resize(slots_.size());
    if (count_ == 0) {
        std::vector<Marker>().swap(slots_);
        std::vector<bool>().swap(hintPending_);
        grid_ = Grid{};
        reach_ = PixelRect{};
    }
}

void MarkerSet::Clear() { DestroyRange(1, static_cast<std::int64_t>(slots_.size())); }

// Applies the change in place, then compares the marker with what it was to decide what to report.
// Setting a value it already has returns true but repaints nothing. Hints are not compared here,
// so they have their own setters.
template <typename Change> bool MarkerSet::Modify(std::int32_t number, Change change)
{
    Marker* m = SlotOf(number);
    if (!m)
        return false;
    const PixelRect before = m->bounds();
    const Color fill = m->fill, outline = m->outlineColor;
    const std::int32_t outlineWidth = m->outlineWidth;
    change(*m);
    const PixelRect after = m->bounds();
    // Colours do not matter to the grid. reach_ only grows here: a marker that leaves an edge
    // keeps it too large until the next build, which can cost a needless search but loses no
    // marker.
    if (after != before) {
        Moved(number);
        reach_ = reach_.united(after);
    }
    if (after != before || fill != m->fill || outline != m->outlineColor || outlineWidth != m->outlineWidth) {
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
    Marker* m = SlotOf(number);
    if (!m)
        return false;
    ++placementRevision_;
    SetPending(number, false);
    m->hint = std::move(hint);
    return true;
}

bool MarkerSet::SetHintPending(std::int32_t number)
{
    Marker* m = SlotOf(number);
    if (!m)
        return false;
    ++placementRevision_;
    m->hint.clear();
    SetPending(number, true);
    return true;
}

std::string MarkerSet::Hint(std::int32_t number) const
{
    const Marker* m = SlotOf(number);
    if (!m)
        return {};
    if (Pending(number))
        return HintSource ? HintSource(number) : std::string();
    return m->hint;
}

// Stores the text HintSource gives now, so later changes no longer alter it. m is held while
// HintSource runs, so that function must not create or destroy markers.
void MarkerSet::FixHint(std::int32_t number)
{
    Marker* m = SlotOf(number);
    if (!m || !Pending(number))
        return;
    m->hint = HintSource ? HintSource(number) : std::string();
    SetPending(number, false);
}

void MarkerSet::FixAllHints()
{
    // pendingHints_ falls with each FixHint, so the walk ends at the last pending marker and looks
    // at no slot when none is pending.
    for (std::size_t i = 0; i < slots_.size() && pendingHints_ > 0; ++i)
        if (slots_[i].number != 0 && hintPending_[i])
            FixHint(static_cast<std::int32_t>(i + 1));
}

// Notes that the grid's entry for this number can no longer be relied on. isMoved keeps a number
// from being listed twice, and it grows for markers created after the build. With 160000 bucketed
// markers the list may hold 10000 numbers, and the next one drops the grid.
void MarkerSet::Moved(std::int32_t number)
{
    Grid& g = grid_;
    if (!g.built)
        return;
    const auto at = static_cast<std::size_t>(number) - 1;
    if (at >= g.isMoved.size())
        g.isMoved.resize(at + 1);
    if (g.isMoved[at])
        return;
    g.isMoved[at] = true;
    g.moved.push_back(number);
    // Past this many, the next query is better served by a new build.
    if (g.moved.size() > std::max<std::size_t>(kMovedKept, g.numbers.size() / 16)) {
        g.built = false;
        g.moved.clear();
    }
}

// Sorts the markers into cells by counting: one pass measures, one counts per cell and one fills.
// Though const, it rewrites grid_ and reach_. Walking the slots in order is what leaves the
// numbers ascending within a cell.
void MarkerSet::BuildGrid() const
{
    Grid& g = grid_;
    g.built = true;
    g.numbers.clear();
    g.oversize.clear();
    g.moved.clear();
    g.isMoved.assign(slots_.size(), false);
    g.maxExtent = 0;
    reach_ = PixelRect{};
    std::int64_t minX = std::numeric_limits<std::int64_t>::max(), minY = minX;
    std::int64_t maxX = std::numeric_limits<std::int64_t>::min(), maxY = maxX;
    std::size_t bucketed = 0;
    auto inCell = [](const Marker& m) {
        return m.number != 0 && m.width > 0 && m.height > 0 && m.width <= kBucketedExtent &&
               m.height <= kBucketedExtent;
    };
    for (const Marker& m : slots_) {
        if (m.number == 0 || m.width <= 0 || m.height <= 0)
            continue;
        reach_ = reach_.united(m.bounds());
        if (!inCell(m)) {
            g.oversize.push_back(m.number);
            continue;
        }
        ++bucketed;
        minX = std::min<std::int64_t>(minX, m.left);
        maxX = std::max<std::int64_t>(maxX, m.left);
        minY = std::min<std::int64_t>(minY, m.top);
        maxY = std::max<std::int64_t>(maxY, m.top);
        g.maxExtent = std::max({g.maxExtent, m.width, m.height});
    }
    g.cols = g.rows = 0;
    g.cell = kCell;
    if (bucketed == 0) {
        g.starts.assign(2, 0);
        return;
    }
    // A spread-out map gets larger cells, so the grid costs less than its markers.
    const std::int64_t most = std::max<std::int64_t>(4096, static_cast<std::int64_t>(bucketed / 2));
    auto span = [&g](std::int64_t lo, std::int64_t hi) { return FloorDiv(hi, g.cell) - FloorDiv(lo, g.cell) + 1; };
    // For a few thousand markers with corners from 0 to 9999 both ways, cells of 32 would make 313
    // * 313 = 97969, far above 4096. Three doublings give cells of 256 and a grid of 40 * 40 =
    // 1600.
    while (span(minX, maxX) * span(minY, maxY) > most)
        g.cell *= 2;
    g.x0 = FloorDiv(minX, g.cell);
    g.y0 = FloorDiv(minY, g.cell);
    g.cols = span(minX, maxX);
    g.rows = span(minY, maxY);
    // Counted two places on, so that filling moves each start one place
    // back to where its cell begins.
    g.starts.assign(static_cast<std::size_t>(g.cols * g.rows) + 2, 0);
    auto cellOf = [&g](const Marker& m) {
        return static_cast<std::size_t>((FloorDiv(m.top, g.cell) - g.y0) * g.cols + FloorDiv(m.left, g.cell) - g.x0);
    };
    for (const Marker& m : slots_)
        if (inCell(m))
            ++g.starts[cellOf(m) + 2];
    // With 2, 0 and 3 markers in three cells, the counts 0 0 2 0 3 sum to 0 0 2 2 5. Filling then
    // turns them into 0 2 2 5 5, where cell c runs from starts[c] up to starts[c + 1].
    for (std::size_t i = 2; i < g.starts.size(); ++i)
        g.starts[i] += g.starts[i - 1];
    g.numbers.resize(bucketed);
    for (const Marker& m : slots_)
        if (inCell(m))
            g.numbers[g.starts[cellOf(m) + 1]++] = m.number;
}

// The list may hold markers that only share a cell with the area, so callers still test the
// bounds. On false, found is not to be used.
bool MarkerSet::Candidates(const PixelRect& area, std::vector<std::int32_t>& found) const
{
    found.clear();
    if (area.empty() || reach_.empty())
        return true;
    // An area that holds every marker, as a repaint of the whole map does,
    // needs no grid.
    if (area.left <= reach_.left && area.top <= reach_.top && area.right() >= reach_.right() &&
        area.bottom() >= reach_.bottom())
        return false;
    if (!grid_.built)
        BuildGrid();
    const Grid& g = grid_;
    if (g.cols > 0) {
        // A bucketed marker meets the area only if its left edge lies within
        // maxExtent pixels left of the area (and the same for its top).
        const std::int64_t bx0 = std::max(FloorDiv(area.left - g.maxExtent + 1, g.cell), g.x0) - g.x0;
        const std::int64_t bx1 = std::min(FloorDiv(area.right() - 1, g.cell), g.x0 + g.cols - 1) - g.x0;
        // With maxExtent 20 and an area whose top is 100, a marker at 80 ends at row 99 and misses
        // it, while one at 81 reaches row 100. The search therefore starts at the cell of 81.
        const std::int64_t by0 = std::max(FloorDiv(area.top - g.maxExtent + 1, g.cell), g.y0) - g.y0;
        const std::int64_t by1 = std::min(FloorDiv(area.bottom() - 1, g.cell), g.y0 + g.rows - 1) - g.y0;
        // An area beside the grid gives a reversed range. Only the buckets are skipped then;
        // oversize and moved markers are still looked at.
        if (bx0 <= bx1 && by0 <= by1) {
            // Cells bx0 to bx1 of one row lie side by side in numbers, so two starts bound them
            // all. At the last column the second one is the start of the next row, or the closing
            // entry.
            auto from = [&](std::int64_t by) { return g.starts[static_cast<std::size_t>(by * g.cols + bx0)]; };
            auto to = [&](std::int64_t by) { return g.starts[static_cast<std::size_t>(by * g.cols + bx1 + 1)]; };
            std::size_t total = 0;
            for (std::int64_t by = by0; by <= by1; ++by)
                total += to(by) - from(by);
            // Sorting that many costs more than looking at every marker.
            if (total > kMovedKept && total > slots_.size() / 16)
                return false;
            found.reserve(total + g.oversize.size() + g.moved.size());
            for (std::int64_t by = by0; by <= by1; ++by)
                for (std::uint32_t k = from(by), end = to(by); k < end; ++k)
                    if (const std::int32_t n = g.numbers[k]; !g.isMoved[static_cast<std::size_t>(n) - 1])
                        found.push_back(n);
        }
    }
    // Moved markers are passed over here as in the buckets, because the moved list below supplies
    // them. Taking both would list them twice.
    for (std::int32_t n : g.oversize)
        if (!g.isMoved[static_cast<std::size_t>(n) - 1])
            found.push_back(n);
    // Destroyed markers stay in this list, and trimming may have left their numbers beyond the end
    // of slots_, so the size is checked before the slot is read.
    for (std::int32_t n : g.moved)
        if (static_cast<std::size_t>(n) <= slots_.size() && slots_[static_cast<std::size_t>(n) - 1].number != 0)
            found.push_back(n);
    return true;
}

std::int32_t MarkerSet::TopmostAt(std::int64_t x, std::int64_t y) const
{
    std::vector<std::int32_t> found;
    if (!Candidates(PixelRect{x, y, 1, 1}, found)) {
        // Scanning from the highest number down makes the first hit the topmost one.
        for (std::size_t i = slots_.size(); i-- > 0;)
            if (slots_[i].number != 0 && slots_[i].bounds().contains(x, y))
                return slots_[i].number;
        return 0;
    }
    std::int32_t top = 0;
    for (std::int32_t n : found)
        if (n > top && slots_[static_cast<std::size_t>(n) - 1].bounds().contains(x, y))
            top = n;
    return top;
}

void MarkerSet::ForEachIn(const PixelRect& area, const std::function<void(const Marker&)>& visit) const
{
    std::vector<std::int32_t> found;
    if (!Candidates(area, found)) {
        for (const Marker& m : slots_)
            if (m.number != 0 && m.bounds().intersects(area))
                visit(m);
        return;
    }
    // Candidates come by cell, so sorting restores the bottom to top order that the slot scan
    // above has by itself. visit must not create or destroy markers, as both loops read slots_
    // while it runs.
    std::sort(found.begin(), found.end());
    for (std::int32_t n : found) {
        const Marker& m = slots_[static_cast<std::size_t>(n) - 1];
        if (m.bounds().intersects(area))
            visit(m);
    }
}

void MarkerSet::BeginUpdate() { ++updateDepth_; }

void MarkerSet::EndUpdate()
{
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    // pending_ is emptied before the call, so an OnDirty handler that starts an update of its own
    // begins with a clean rectangle.
    PixelRect rect = pending_;
    pending_ = PixelRect{};
    if (!rect.empty() && OnDirty)
        OnDirty(rect);
}

// The merged rectangle spans everything between its parts: two small markers in opposite corners
// repaint the whole area between them.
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
