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
    const std::size_t narrow = 2 * count + textBytes;
    if (narrow <= kNarrowRowLimit)
        return narrow;
    if (textBytes > std::numeric_limits<std::uint32_t>::max() - 4 * count)
        throw std::length_error("grid row too long");
    return 4 * count + textBytes;
}

void WriteOffset(char* at, std::size_t offset, std::size_t width)
{
    if (width == 2) {
        const auto value = static_cast<std::uint16_t>(offset);
        std::memcpy(at, &value, sizeof value);
    } else {
        const auto value = static_cast<std::uint32_t>(offset);
        std::memcpy(at, &value, sizeof value);
    }
}

// textOf(i) gives cell i's text. Builds a new string, so a text may be a view
// into the row being replaced.
template <class TextOf>
std::string Pack(std::size_t count, TextOf textOf)
{
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < count; ++i)
        textBytes += textOf(i).size();
    if (textBytes == 0)
        return {};
    std::string bytes(PackedSize(count, textBytes), '\0');
    const std::size_t width = WidthForSize(bytes.size());
    std::size_t at = count * width;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = textOf(i);
        WriteOffset(bytes.data() + i * width, at, width);
        text.copy(bytes.data() + at, text.size());
        at += text.size();
    }
    return bytes;
}

} // namespace

CellRow::CellRow(const std::vector<std::string_view>& cells, std::size_t count)
    : CellRow(cells.data(), std::min(count, cells.size()))
{
}

CellRow::CellRow(const std::string_view* cells, std::size_t count)
{
    bytes_ = Pack(count, [cells](std::size_t i) { return cells[i]; });
}

std::size_t CellRow::OffsetWidth() const
{
    return WidthForSize(bytes_.size());
}

std::size_t CellRow::Offset(std::size_t col, std::size_t width) const
{
    const char* at = bytes_.data() + col * width;
    if (width == 2) {
        std::uint16_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::size_t CellRow::Count() const
{
    if (bytes_.empty())
        return 0;
    const std::size_t width = OffsetWidth();
    // The first text starts right after the offsets.
    return Offset(0, width) / width;
}

std::string_view CellRow::Cell(std::size_t col) const
{
    if (bytes_.empty())
        return {};
    const std::size_t width = OffsetWidth();
    const std::size_t count = Offset(0, width) / width;
    if (col >= count)
        return {};
    const std::size_t begin = Offset(col, width);
    const std::size_t end = col + 1 < count ? Offset(col + 1, width) : bytes_.size();
    return std::string_view(bytes_).substr(begin, end - begin);
}

void CellRow::SetCell(std::size_t col, std::string_view text)
{
    const std::size_t current = Count();
    if (col >= current && text.empty())
        return; // cells past the count are empty already
    const std::size_t count = std::max(current, col + 1);
    bytes_ = Pack(count, [this, col, text](std::size_t i) { return i == col ? text : Cell(i); });
}

void CellRow::Truncate(std::size_t count)
{
    if (Count() > count)
        bytes_ = Pack(count, [this](std::size_t i) { return Cell(i); });
}

} // namespace quendril
