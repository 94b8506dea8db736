/*
 * Makes planet label texts, finds a planet's row from typed text, and chooses which labels can
 * stand beside their markers without overlapping. Build places candidates in ascending marker
 * number and keeps a label only if it is clear of those kept before, so lower numbers win.
 * Overlaps asks a bitmap first and falls back on a grid of linked entries, while Keep records a
 * label in both. The bitmap lasts only for the build; ForEachIn later finds the labels to paint
 * through the grid or the kept list.
 */
#include "planetlabels.h"

#include "listplanets.h"
#include "numbers.h"
#include "reportformat.h"
#include "textutils.h"

#include <algorithm>
#include <cstdlib>

namespace quendril {

namespace {

std::string Upper(std::string_view text)
{
    std::string upper = TrimmedSpaces(text);
    UpCaseRus(upper);
    return upper;
}

} // namespace

// Gives "12 Vega" for number 12 named Vega, but plain "12" when the name is blank, "---" or "12"
// itself. Row 0 and rows past the end also give the number alone.
std::string PlanetLabel(const TListPlanets& planets, std::int32_t row, std::int32_t number)
{
    std::string label = std::to_string(number);
    if (row < 1 || row >= planets.RowCount())
        return label;
    const std::string name = TrimmedSpaces(planets.Cell(pcol::kName, row));
    if (!name.empty() && name != "---" && name != label) {
        label += ' ';
        label += name;
    }
    return label;
}

// A number is tried before a name, so "12" finds planet number 12 even if another planet is named
// "12"; the name counts only when no row has that number. The first matching row wins, and -1
// means none.
std::int32_t FindPlanetRow(const TListPlanets& planets, std::string_view text)
{
    const std::string wanted = Upper(text);
    if (wanted.empty())
        return -1;
    if (const std::optional<std::int32_t> number = StrToInt32(wanted)) {
        for (std::int32_t row = 1; row < planets.RowCount(); ++row)
            if (planets.GetCellInt(pcol::kNumber, row) == *number)
                return row;
    }
    if (wanted == "---")
        return -1;
    for (std::int32_t row = 1; row < planets.RowCount(); ++row)
        if (Upper(planets.Cell(pcol::kName, row)) == wanted)
            return row;
    return -1;
}

void LabelLayout::SizeGrid(const PixelRect& bounds, std::int32_t height, std::size_t candidates)
{
    // About one label per cell where they crowd; where they are sparse, no
    // more cells than twice the candidates, so the grid stays small.
    cellHeight_ = std::max<std::int64_t>(height, 1);
    cellWidth_ = 4 * cellHeight_;
    const double limit = std::max(4096.0, 2.0 * static_cast<double>(candidates));
    auto count = [&](std::int64_t extent, std::int64_t cell) { return extent / cell + 1; };
    // With height 16, bounds of 4000 by 3000 and 500 candidates, cells of 64 by 16 would make 63 *
    // 188 = 11844, above the limit of 4096. One doubling gives cells of 128 by 32 and 32 * 94 =
    // 3008 of them.
    while (static_cast<double>(count(bounds.width, cellWidth_)) * static_cast<double>(count(bounds.height, cellHeight_)) >
           limit) {
        cellWidth_ *= 2;
        cellHeight_ *= 2;
    }
    originX_ = bounds.left;
    originY_ = bounds.top;
    columns_ = count(bounds.width, cellWidth_);
    rows_ = count(bounds.height, cellHeight_);
    heads_.assign(static_cast<std::size_t>(columns_ * rows_), -1);
}

void LabelLayout::SizeBitmap(const PixelRect& bounds, std::int32_t height)
{
    // Room right of the last marker for its label; a label reaching beyond
    // is looked up in the grid.
    constexpr std::int64_t kRoom = 256;
    constexpr double kMostBits = 1 << 25; // 4 MiB
    bits_.clear();
    tops_ = {};
    wordsPerRow_ = 0;
    const PixelRect tops{bounds.left, bounds.top, bounds.width + kRoom, bounds.height};
    // Leaving bits_ empty makes BitmapOverlaps answer Unknown, so a very large map is laid out by
    // the grid alone.
    if (static_cast<double>(tops.width) * static_cast<double>(tops.height) > kMostBits)
        return;
    tops_ = tops;
    height_ = height;
    // Rounds up to whole words: 1256 columns take 20 words, or 1280 bits.
    wordsPerRow_ = (tops.width + 63) / 64;
    bits_.assign(static_cast<std::size_t>(wordsPerRow_ * tops.height), 0);
}

namespace {

// Bits first..last of a word, counted from the lowest.
std::uint64_t Span(std::int64_t first, std::int64_t last)
{
    // Both ends must lie in the same word. Only their low six bits count, so callers can pass
    // bitmap columns as they are, and no shift reaches 64. Span(3, 5) sets bits 3, 4 and 5.
    return (~std::uint64_t{0} << (first & 63)) & (~std::uint64_t{0} >> (63 - (last & 63)));
}

} // namespace

// Row y of the bitmap holds the columns of every kept label whose top lies
// less than a label's height from y: a label of the same height with its
// top at y overlaps one of them exactly when it covers one of those columns.
LabelLayout::BitmapAnswer LabelLayout::BitmapOverlaps(const PixelRect& rect) const
{
    // The answer holds only for a rectangle of the height the bitmap was sized for, which Build's
    // lookups have.
    if (bits_.empty() || rect.top < tops_.top || rect.top >= tops_.bottom())
        return BitmapAnswer::Unknown;
    const std::int64_t left = std::max(rect.left, tops_.left) - tops_.left;
    const std::int64_t right = std::min(rect.right(), tops_.right()) - tops_.left;
    if (left < right) {
        const std::uint64_t* row = bits_.data() + (rect.top - tops_.top) * wordsPerRow_;
        const std::int64_t w0 = left >> 6, w1 = (right - 1) >> 6;
        if (w0 == w1) {
            if (row[w0] & Span(left, right - 1))
                return BitmapAnswer::Yes;
        } else {
            // Columns 60 to 129 take bits 60 to 63 of word 0, the whole of word 1 and bits 0 and 1
            // of word 2.
            if (row[w0] & Span(left, 63))
                return BitmapAnswer::Yes;
            for (std::int64_t w = w0 + 1; w < w1; ++w)
                if (row[w])
                    return BitmapAnswer::Yes;
            if (row[w1] & Span(0, right - 1))
                return BitmapAnswer::Yes;
        }
    }
    // A hit within the bitmap settles the matter, but a miss does so only if no part of the
    // rectangle sticks out at the sides, where kept labels are not recorded.
    const bool whole = rect.left >= tops_.left && rect.right() <= tops_.right();
    return whole ? BitmapAnswer::No : BitmapAnswer::Unknown;
}

void LabelLayout::MarkInBitmap(const PixelRect& rect)
{
    if (bits_.empty())
        return;
    const std::int64_t left = std::max(rect.left, tops_.left) - tops_.left;
    const std::int64_t right = std::min(rect.right(), tops_.right()) - tops_.left;
    // For height 16, a label with its top at 100 marks rows 85 to 115. A label starting at 115
    // still shares row 115 with it, while one at 116 is clear.
    const std::int64_t first = std::max(rect.top - height_ + 1, tops_.top) - tops_.top;
    const std::int64_t last = std::min(rect.top + height_ - 1, tops_.bottom() - 1) - tops_.top;
    if (left >= right)
        return;
    const std::int64_t w0 = left >> 6, w1 = (right - 1) >> 6;
    for (std::int64_t y = first; y <= last; ++y) {
        std::uint64_t* row = bits_.data() + y * wordsPerRow_;
        if (w0 == w1) {
            row[w0] |= Span(left, right - 1);
            continue;
        }
        row[w0] |= Span(left, 63);
        for (std::int64_t w = w0 + 1; w < w1; ++w)
            row[w] = ~std::uint64_t{0};
        row[w1] |= Span(0, right - 1);
    }
}

// Rectangles outside the grid are clamped to its border cells. Storing and searching clamp alike,
// so two overlapping rectangles still share a cell. The grid must have a column and a row, which
// the callers ensure before they come here.
LabelLayout::CellRange LabelLayout::CellsOf(const PixelRect& rect) const
{
    auto cell = [](std::int64_t at, std::int64_t origin, std::int64_t size, std::int64_t count) {
        return std::clamp<std::int64_t>(at - origin, 0, (count - 1) * size) / size;
    };
    return {cell(rect.left, originX_, cellWidth_, columns_), cell(rect.right() - 1, originX_, cellWidth_, columns_),
            cell(rect.top, originY_, cellHeight_, rows_), cell(rect.bottom() - 1, originY_, cellHeight_, rows_)};
}

bool LabelLayout::Overlaps(const PixelRect& rect) const
{
    if (rect.empty() || heads_.empty())
        return false;
    if (const BitmapAnswer answer = BitmapOverlaps(rect); answer != BitmapAnswer::Unknown)
        return answer == BitmapAnswer::Yes;
    const CellRange cells = CellsOf(rect);
    for (std::int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (std::int64_t cx = cells.x0; cx <= cells.x1; ++cx)
            for (std::int32_t e = heads_[static_cast<std::size_t>(cy * columns_ + cx)]; e >= 0;) {
                const Entry& entry = entries_[static_cast<std::size_t>(e)];
                const PixelRect& r = entry.rect;
                // Right and bottom edges are exclusive, so labels that merely touch do not
                // overlap.
                if (r.left < rect.right() && rect.left < r.right() && r.top < rect.bottom() && rect.top < r.bottom())
                    return true;
                e = entry.next;
            }
    return false;
}

// The caller has already checked for overlap. A label gets one entry in each cell it crosses, put
// at the head of that cell's chain. The links are indices, so they survive when entries_ grows.
void LabelLayout::Keep(const Label& label)
{
    const auto index = static_cast<std::uint32_t>(kept_.size());
    kept_.push_back(label);
    MarkInBitmap(label.rect);
    const CellRange cells = CellsOf(label.rect);
    for (std::int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (std::int64_t cx = cells.x0; cx <= cells.x1; ++cx) {
            std::int32_t& head = heads_[static_cast<std::size_t>(cy * columns_ + cx)];
            entries_.push_back({label.rect, index, head});
            head = static_cast<std::int32_t>(entries_.size() - 1);
        }
}

void LabelLayout::Clear()
{
    kept_.clear();
    heads_.clear();
    entries_.clear();
    columns_ = rows_ = 0;
    bits_.clear();
    tops_ = {};
    wordsPerRow_ = 0;
}

void LabelLayout::Build(const MarkerSet& markers, const WidthOf& widthOf, std::int32_t height,
                        const WidthOf& leastWidthOf, const PixelRect& extent)
{
    // Clearing first means that a height of 0 or a map without usable markers ends with no labels
    // rather than the previous ones.
    Clear();
    if (height <= 0)
        return;
    const std::int32_t last = markers.HighestNumber();
    std::vector<Candidate> candidates;
    std::int64_t minX = 0, minY = 0, maxX = -1, maxY = -1;
    for (std::int32_t n = 1; n <= last; ++n) {
        const Marker* marker = markers.Find(n);
        if (!marker || marker->width <= 0 || marker->height <= 0)
            continue;
        // The label starts kGap right of the marker and is centred on its height: a marker with
        // top 50 and height 20 puts a label of height 16 at 52. The cast comes before the sum so
        // that it cannot overflow 32 bits.
        const std::int64_t left = static_cast<std::int64_t>(marker->left) + marker->width + kGap;
        const std::int64_t top = static_cast<std::int64_t>(marker->top) + marker->height / 2 - height / 2;
        // A label far off the panel (a parked marker) would only fill the grid.
        if (std::abs(left) > (1LL << 31) || std::abs(top) > (1LL << 31))
            continue;
        if (candidates.empty()) {
            minX = maxX = left;
            minY = maxY = top;
        }
        minX = std::min(minX, left);
        maxX = std::max(maxX, left);
        minY = std::min(minY, top);
        maxY = std::max(maxY, top);
        candidates.push_back({n, left, top});
    }
    if (candidates.empty())
        return;
    PixelRect bounds{minX, minY, maxX - minX + 1, maxY - minY + 1};
    // The extent narrows only the grid and the bitmap. Labels outside it are still laid out,
    // sharing the border cells, and an extent that misses the bounds altogether is ignored.
    if (!extent.empty()) {
        const std::int64_t l = std::max(bounds.left, extent.left), t = std::max(bounds.top, extent.top);
        const std::int64_t r = std::min(bounds.right(), extent.right()), b = std::min(bounds.bottom(), extent.bottom());
        if (l < r && t < b)
            bounds = {l, t, r - l, b - t};
    }
    SizeGrid(bounds, height, candidates.size());
    SizeBitmap(bounds, height);
    for (const Candidate& c : candidates) {
        // If even the least width overlaps, the label is dropped without asking widthOf.
        // leastWidthOf must therefore not exceed the real width, or labels that fit would be lost.
        if (leastWidthOf && Overlaps(PixelRect{c.left, c.top, leastWidthOf(c.number), height}))
            continue;
        const PixelRect rect{c.left, c.top, widthOf(c.number), height};
        if (!rect.empty() && !Overlaps(rect))
            Keep({c.number, rect});
    }
    // The bitmap only speeds the layout up; the painted parts ask the grid.
    std::vector<std::uint64_t>().swap(bits_);
}

void LabelLayout::ForEachIn(const PixelRect& area, const std::function<void(const Label&)>& visit) const
{
    if (area.empty() || kept_.empty())
        return;
    const CellRange cells = CellsOf(area);
    const double cellCount = static_cast<double>(cells.x1 - cells.x0 + 1) * static_cast<double>(cells.y1 - cells.y0 + 1);
    // When the area covers more cells than there are labels, testing the labels directly is less
    // work. Both ways visit them in the order they were kept.
    if (cellCount > static_cast<double>(kept_.size())) {
        for (const Label& label : kept_)
            if (label.rect.intersects(area))
                visit(label);
        return;
    }
    std::vector<std::uint32_t> found;
    for (std::int64_t cy = cells.y0; cy <= cells.y1; ++cy)
        for (std::int64_t cx = cells.x0; cx <= cells.x1; ++cx)
            for (std::int32_t e = heads_[static_cast<std::size_t>(cy * columns_ + cx)]; e >= 0;) {
                const Entry& entry = entries_[static_cast<std::size_t>(e)];
                if (entry.rect.intersects(area))
                    found.push_back(entry.label);
                e = entry.next;
            }
    // A label crossing several cells is found once in each, so the duplicates are removed before
    // visiting; sorting brings them together and restores the kept order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::uint32_t index : found)
        visit(kept_[index]);
}

} // namespace quendril
