#pragma once
// The report's lines kept in one block of text with a four-byte index entry
// a line, so a file of many short or empty lines costs a few bytes a line
// instead of a string object each.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

class ReportLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const ReportLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        const std::string_view operator*() const { return (*lines_)[index_]; }
        const std::string_view operator[](difference_type n) const { return (*lines_)[index_ + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++index_; return was; }
        const_iterator& operator--() { --index_; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --index_; return was; }
        const_iterator& operator+=(difference_type n) { index_ += static_cast<std::size_t>(n); return *this; }
        const_iterator& operator-=(difference_type n) { index_ -= static_cast<std::size_t>(n); return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

    private:
        const ReportLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };

    ReportLines() : entries_{0} {}
    // Pages of 2^pageBits bytes (at most 31) instead of 2 GiB, so that a small
    // text can cross page bounds in a test.
    explicit ReportLines(int pageBits);
    ReportLines(std::initializer_list<std::string_view> lines);
    explicit ReportLines(const std::vector<std::string>& lines);
    ReportLines& operator=(std::initializer_list<std::string_view> lines);
    ReportLines& operator=(const std::vector<std::string>& lines);

    std::size_t size() const { return entries_.size() - 1; }
    bool empty() const { return entries_.size() == 1; }
    // const: an assignment to a line must go through Set.
    const std::string_view operator[](std::size_t index) const
    {
        const std::uint32_t entry = entries_[index];
        if (entry & kMoved)
            return MovedText(moved_[entry & kLow]);
        const std::uint64_t start = StartOf(index);
        if (!lengths_.empty() && lengths_[index] != kSlotLength)
            return std::string_view(text_.data() + start, lengths_[index]);
        return std::string_view(text_.data() + start, StartOf(index + 1) - start);
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void Set(std::size_t index, std::string_view line);
    // Lines [at, at + count) become the given lines; a change of the count
    // rebuilds the block.
    void Replace(std::size_t at, std::size_t count, const std::vector<std::string_view>& lines);
    void push_back(std::string_view line);
    void clear();

    // Replaces the list with the lines of bytes, in which CR LF, a lone LF and
    // a lone CR each end a line. True when the text ended with a line end.
    // The bytes become the list's own block: no second copy is made.
    bool AssignText(std::string&& bytes);

    // The bytes of all lines, line ends not counted.
    std::size_t TextSize() const;
    std::vector<std::string> ToVector() const;

    friend bool operator==(const ReportLines& a, const ReportLines& b);
    friend bool operator==(const ReportLines& a, const std::vector<std::string>& b);

private:
    // An entry is a line's start in the block, or, with the top bit, the index
    // of a replaced line of another length. Starts count from the page of 2 GiB
    // that pageFirst_ gives, so four bytes an entry serve a block of any size.
    static constexpr std::uint32_t kMoved = 0x80000000u;
    static constexpr std::uint32_t kLow = 0x7FFFFFFFu;
    // A line that fills its slot in the block.
    static constexpr std::uint32_t kSlotLength = 0xFFFFFFFFu;

    // A line no longer than its slot stays in the block, a shorter one with
    // its length kept beside its entry; a longer one goes to the spill block.
    // None costs a string object a line, so a write-back that rewrites every
    // planet line adds little to the report's memory.
    struct MovedLine {
        std::uint64_t start;    // where the line's slot begins in the block
        std::uint64_t at;       // where its bytes are, in the block or the spill
        std::uint32_t length;
        std::uint32_t capacity; // room at `at` for a later, longer text
        bool inBlock;
    };
    std::string_view MovedText(const MovedLine& line) const
    {
        return std::string_view((line.inBlock ? text_ : spill_).data() + line.at, line.length);
    }
    void SetMoved(MovedLine& moved, std::uint64_t slotLength, std::string_view line);

    std::uint64_t StartOf(std::size_t entry) const
    {
        const std::uint32_t value = entries_[entry];
        if (value & kMoved)
            return moved_[value & kLow].start;
        if (pageFirst_.empty())
            return value;
        return (PageOf(entry) << pageBits_) | value;
    }
    std::uint64_t PageOf(std::size_t entry) const;
    void AddEntry(std::uint64_t start);

    int pageBits_ = 31;
    std::uint32_t pageMask_ = kLow;
    std::string text_;                  // every line's bytes, line ends left out
    std::vector<std::uint32_t> entries_; // one a line and one for the end
    std::vector<std::size_t> pageFirst_; // first entry of each page after the first
    std::vector<MovedLine> moved_;
    std::vector<std::uint32_t> lengths_; // one a line once a line got shorter, else none
    std::string spill_;                 // lines longer than their slot
};

} // namespace quendril
