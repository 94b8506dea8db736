/*
 * Builds and reads packed rows. Pack is the one place that writes a run: constructors, copies,
 * SetCell, Truncate and Own hand it a function giving the text of cell i, and it measures, fills a
 * new run and puts it in place of the old. CellRowView does the reading and takes everything from
 * the bytes and their size, so no cell count is stored. RowPool hands out space but keeps no
 * record of the rows using it, so their lifetime is the caller's concern.
 */
#include "cellrow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace quendril {

namespace {

// The largest row whose offsets take 2 bytes. A row with 4-byte offsets is
// always larger than this, so the size alone tells the width back.
constexpr std::size_t kNarrowRowLimit = std::numeric_limits<std::uint16_t>::max();

std::size_t WidthForSize(std::size_t rowBytes)
{
    return rowBytes <= kNarrowRowLimit ? 2 : 4;
}

std::size_t PackedSize(std::size_t count, std::size_t textBytes)
{
    // Ten cells with 100 bytes of text take 120 bytes. With 65,520 bytes of text the narrow form
    // would be 65,540, over the limit, so the row takes 65,560 with wide offsets.
    const std::size_t narrow = 2 * count + textBytes;
    if (narrow <= kNarrowRowLimit)
        return narrow;
    // Wide offsets and size_ have 32 bits. The throw comes before Pack allocates, so the row keeps
    // its old content.
    if (textBytes > std::numeric_limits<std::uint32_t>::max() - 4 * count)
        throw std::length_error("grid row too long");
    return 4 * count + textBytes;
}

void WriteOffset(char* at, std::size_t offset, std::size_t width)
{
    if (width == 2) {
        const auto value = static_cast<std::uint16_t>(offset);
        // Copied bytewise because pool rows follow one another without padding, so an offset may
        // lie at an odd address.
        std::memcpy(at, &value, sizeof value);
    } else {
        const auto value = static_cast<std::uint32_t>(offset);
        std::memcpy(at, &value, sizeof value);
    }
}

// Rows at most this large share the pool's blocks; a larger one gets a block
// of its own, so a block wastes at most this much at its end.
constexpr std::size_t kSharedRowLimit = 16 * 1024;
constexpr std::size_t kPoolBlockBytes = 4 * 1024 * 1024;

} // namespace

char* RowPool::Allocate(std::size_t bytes)
{
    if (bytes > kSharedRowLimit) {
        // free_ and left_ stay as they are, so the current shared block goes on serving small
        // rows. Growth of blocks_ moves only the pointers, never the bytes rows point to.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
        return blocks_.back().get();
    }
    if (bytes > left_) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kPoolBlockBytes));
        free_ = blocks_.back().get();
        left_ = kPoolBlockBytes;
    }
    char* at = free_;
    free_ += bytes;
    left_ -= bytes;
    return at;
}

// Frees the blocks at once. A row still reading from them must be dropped or given its own bytes
// first.
void RowPool::Release()
{
    blocks_.clear();
    free_ = nullptr;
    left_ = 0;
}

// textOf(i) gives cell i's text. Writes new bytes before letting the old go,
// so a text may be a view into this row.
template <class TextOf>
void CellRow::Pack(std::size_t count, TextOf textOf, RowPool* pool)
{
    std::size_t textBytes = 0;
    // Each text is asked for twice, here for its size and below for its bytes, so textOf must
    // answer the same both times.
    for (std::size_t i = 0; i < count; ++i)
        textBytes += textOf(i).size();
    char* bytes = nullptr;
    std::size_t size = 0;
    bool owned = false;
    // Three empty cells therefore leave no run, and Count() then gives 0 rather than 3.
    if (textBytes > 0) {
        size = PackedSize(count, textBytes);
        owned = pool == nullptr;
        bytes = owned ? new char[size] : pool->Allocate(size);
        const std::size_t width = WidthForSize(size);
        // For "ab", "" and "c" the size is 9: the offsets 6, 8 and 8 fill bytes 0 to 5, and the
        // texts start at 6.
        std::size_t at = count * width;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view text = textOf(i);
            WriteOffset(bytes + i * width, at, width);
            text.copy(bytes + at, text.size());
            at += text.size();
        }
    }
    // A failed allocation has thrown by now, leaving the old row whole.
    Free();
    data_ = bytes;
    size_ = static_cast<std::uint32_t>(size);
    owned_ = owned;
}

CellRow::CellRow(const CellRow& other)
{
    Pack(other.Count(), [&other](std::size_t i) { return other.Cell(i); }, nullptr);
}

CellRow& CellRow::operator=(const CellRow& other)
{
    if (this != &other)
        Pack(other.Count(), [&other](std::size_t i) { return other.Cell(i); }, nullptr);
    return *this;
}

CellRow::CellRow(const std::vector<std::string_view>& cells, std::size_t count)
    : CellRow(cells.data(), std::min(count, cells.size()))
{
}

CellRow::CellRow(const std::string_view* cells, std::size_t count)
{
    Pack(count, [cells](std::size_t i) { return cells[i]; }, nullptr);
}

CellRow::CellRow(const std::string_view* cells, std::size_t count, RowPool& pool)
{
    Pack(count, [cells](std::size_t i) { return cells[i]; }, &pool);
}

std::size_t CellRowView::OffsetWidth() const
{
    return WidthForSize(size_);
}

std::size_t CellRowView::Offset(std::size_t col, std::size_t width) const
{
    const char* at = data_ + col * width;
    if (width == 2) {
        std::uint16_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::size_t CellRowView::Count() const
{
    if (size_ == 0)
        return 0;
    // A first offset of 6 at width 2 means three cells.
    const std::size_t width = OffsetWidth();
    // The first text starts right after the offsets.
    return Offset(0, width) / width;
}

std::string_view CellRowView::Cell(std::size_t col) const
{
    if (size_ == 0)
        return {};
    const std::size_t width = OffsetWidth();
    const std::size_t count = Offset(0, width) / width;
    if (col >= count)
        return {};
    const std::size_t begin = Offset(col, width);
    // The last cell has no following offset and ends with the run. In the row "ab", "", "c" the
    // cells span 6 to 8, 8 to 8 and 8 to 9.
    const std::size_t end = col + 1 < count ? Offset(col + 1, width) : size_;
    return std::string_view(data_ + begin, end - begin);
}

void CellRow::SetCell(std::size_t col, std::string_view text)
{
    const std::size_t current = Count();
    if (col >= current && text.empty())
        return; // cells past the count are empty already
    const std::size_t count = std::max(current, col + 1);
    // Cells between the old end and col come from Cell(i), which gives empty text there: writing
    // column 5 of a two-cell row makes six cells, with 2 to 4 empty.
    Pack(count, [this, col, text](std::size_t i) { return i == col ? text : Cell(i); }, nullptr);
}

void CellRow::Truncate(std::size_t count)
{
    // A row that is cut also leaves its pool; one already short enough stays where it is.
    if (Count() > count)
        Pack(count, [this](std::size_t i) { return Cell(i); }, nullptr);
}

void CellRow::Own()
{
    // A row without bytes has owned_ false too, but nothing to move.
    if (!owned_ && size_ > 0)
        Pack(Count(), [this](std::size_t i) { return Cell(i); }, nullptr);
}

} // namespace quendril
