#pragma once
// CellRow: the texts of one grid row packed into a single string, so that a
// row costs one allocation however many cells it has and moving a row moves
// one small object. The string holds each cell's start offset, then the texts
// back to back. Offsets take 2 bytes while the whole row fits in 64 KiB and
// 4 bytes beyond; the string's size tells which. A row whose cells are all
// empty holds nothing at all.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

class CellRow {
public:
    CellRow() = default;
    // The first count of the given cells; when there are fewer, the rest are empty.
    CellRow(const std::vector<std::string_view>& cells, std::size_t count);
    // The count texts from cells on.
    CellRow(const std::string_view* cells, std::size_t count);

    // Cells from Count() on read as empty.
    std::size_t Count() const;
    // Valid until this row changes or moves.
    std::string_view Cell(std::size_t col) const;
    // The row grows to col + 1 cells when it is shorter.
    void SetCell(std::size_t col, std::string_view text);
    // Asks the processor to fetch the row's texts ahead of a read.
    void Prefetch() const
    {
        // A planet's row spans two cache lines.
        __builtin_prefetch(bytes_.data());
        __builtin_prefetch(bytes_.data() + 64);
    }
    // Drops the cells from count on.
    void Truncate(std::size_t count);

private:
    std::size_t OffsetWidth() const;
    std::size_t Offset(std::size_t col, std::size_t width) const;

    std::string bytes_;
};

} // namespace quendril
