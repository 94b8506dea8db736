#pragma once
// CellRow: the texts of one grid row packed into one run of bytes, so that a
// row costs at most one allocation however many cells it has and moving a row
// moves one small object. A loader carves the rows from a RowPool instead, so
// a million rows take a few large blocks; a row written later moves out to
// bytes of its own. The run holds each cell's start offset, then the texts
// back to back. Offsets take 2 bytes while the whole row fits in 64 KiB and
// 4 bytes beyond; the string's size tells which. A row whose cells are all
// empty holds nothing at all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

// Blocks that rows are carved from in the order they come; nothing is given
// back until the whole pool goes. A copy starts empty: what it would hold
// belongs to the rows of the original.
class RowPool {
public:
    RowPool() = default;
    RowPool(const RowPool&) {}
    RowPool& operator=(const RowPool&)
    {
        Release();
        return *this;
    }
    RowPool(RowPool&&) = default;
    RowPool& operator=(RowPool&&) = default;

    char* Allocate(std::size_t bytes);
    void Release();

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// A row's bytes as they stand, read as CellRow reads them: a pass that finds
// many rows first and reads them later keeps these instead of going back
// through the table. Valid while the row is neither written nor dropped.
class CellRowView {
public:
    CellRowView() = default;
    CellRowView(const char* data, std::uint32_t size) : data_(data), size_(size) {}

    std::size_t Count() const;
    std::string_view Cell(std::size_t col) const;
    // Always inlined: GCC takes a call that only prefetches for one without
    // effect and drops it whole.
    [[gnu::always_inline]] void Prefetch() const
    {
        // A planet's row spans two cache lines; an empty row has no bytes to point past.
        if (data_ == nullptr)
            return;
        __builtin_prefetch(data_);
        __builtin_prefetch(data_ + 64);
    }

private:
    std::size_t OffsetWidth() const;
    std::size_t Offset(std::size_t col, std::size_t width) const;

    const char* data_ = nullptr;
    std::uint32_t size_ = 0;
};

class CellRow {
public:
    CellRow() = default;
    ~CellRow() { Free(); }
    // A copy has bytes of its own, wherever the original's lie.
    CellRow(const CellRow& other);
    CellRow& operator=(const CellRow& other);
    CellRow(CellRow&& other) noexcept
        : data_(other.data_), size_(other.size_), owned_(other.owned_)
    {
        other.data_ = nullptr;
        other.size_ = 0;
        other.owned_ = false;
    }
    CellRow& operator=(CellRow&& other) noexcept
    {
        if (this != &other) {
            Free();
            data_ = other.data_;
            size_ = other.size_;
            owned_ = other.owned_;
            other.data_ = nullptr;
            other.size_ = 0;
            other.owned_ = false;
        }
        return *this;
    }
    // As below, with the bytes carved from pool, which must outlive the row
    // or see it moved out first (Own).
    CellRow(const std::string_view* cells, std::size_t count, RowPool& pool);
    // The first count of the given cells; when there are fewer, the rest are empty.
    CellRow(const std::vector<std::string_view>& cells, std::size_t count);
    // The count texts from cells on.
    CellRow(const std::string_view* cells, std::size_t count);

    // Cells from Count() on read as empty.
    std::size_t Count() const { return View().Count(); }
    // Valid until this row changes or moves.
    std::string_view Cell(std::size_t col) const { return View().Cell(col); }
    // Outlives a move of the row, not a change of it.
    CellRowView View() const { return {data_, size_}; }
    // The row grows to col + 1 cells when it is shorter.
    void SetCell(std::size_t col, std::string_view text);
    // Asks the processor to fetch the row's texts ahead of a read.
    [[gnu::always_inline]] void Prefetch() const { View().Prefetch(); }
    // Drops the cells from count on.
    void Truncate(std::size_t count);
    // Moves the bytes out of a pool into bytes of the row's own.
    void Own();

private:
    void Free()
    {
        if (owned_)
            delete[] data_;
    }
    // Into bytes of the row's own when pool is null.
    template <class TextOf>
    void Pack(std::size_t count, TextOf textOf, RowPool* pool);

    char* data_ = nullptr;
    std::uint32_t size_ = 0;
    bool owned_ = false;
};

} // namespace quendril
