/*
 * Builds and edits a list of lines held in one text block. A line's length is not stored but
 * follows from the start of the next entry, so the index always ends with one extra entry for the
 * end of the block. Set therefore never shifts the block: a shorter line leaves a gap in its slot,
 * and a longer one goes to the spill while its slot's start is remembered. Only a Replace that
 * changes the number of lines builds everything anew. AssignText fills the list from raw bytes in
 * two passes, first counting the lines, then closing the gaps left by the line ends.
 */
#include "reportlines.h"

#include <algorithm>
#include <cstring>

namespace quendril {

namespace {

// Line ends found with memchr, which scans many bytes at a time; the next
// CR and the next LF are kept, so each byte is scanned once for each.
class BreakScanner {
public:
    explicit BreakScanner(const char* end) : end_(end) {}
    const char* Next(const char* at)
    {
        // A break still ahead is reused. A search without a hit gives end_, which is never before
        // the position, so the rest is not searched again.
        if (lf_ < at)
            lf_ = Find(at, '\n');
        if (cr_ < at)
            cr_ = Find(at, '\r');
        return std::min(lf_, cr_);
    }

private:
    const char* Find(const char* from, char c) const
    {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
        return found ? static_cast<const char*>(found) : end_;
    }
    const char* end_;
    const char* lf_ = nullptr;
    const char* cr_ = nullptr;
};

// The end of the break at `at` (CR LF counts as one).
const char* PastBreak(const char* at, const char* end)
{
    return (*at == '\r' && at + 1 < end && at[1] == '\n') ? at + 2 : at + 1;
}

// Must count as AssignText splits: "a\n\nb" gives three lines, and "a\n" gives one, as a final
// line end opens no further line.
std::size_t CountLines(const std::string& bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    BreakScanner scanner(end);
    std::size_t count = 0;
    while (at < end) {
        const char* stop = scanner.Next(at);
        ++count;
        if (stop == end)
            break;
        at = PastBreak(stop, end);
    }
    return count;
}

} // namespace

// At most 31 bits, so that an offset within a page never touches the top bit, which marks a moved
// line.
ReportLines::ReportLines(int pageBits)
    : pageBits_(std::clamp(pageBits, 1, 31)), pageMask_((std::uint32_t{1} << pageBits_) - 1), entries_{0}
{
}

ReportLines::ReportLines(std::initializer_list<std::string_view> lines) : ReportLines()
{
    for (std::string_view line : lines)
        push_back(line);
}

ReportLines::ReportLines(const std::vector<std::string>& lines) : ReportLines()
{
    *this = lines;
}

ReportLines& ReportLines::operator=(std::initializer_list<std::string_view> lines)
{
    clear();
    for (std::string_view line : lines)
        push_back(line);
    return *this;
}

ReportLines& ReportLines::operator=(const std::vector<std::string>& lines)
{
    clear();
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size();
    text_.reserve(total);
    entries_.reserve(lines.size() + 1);
    for (const std::string& line : lines)
        push_back(line);
    return *this;
}

std::uint64_t ReportLines::PageOf(std::size_t entry) const
{
    // Counts the later pages that begin at or before this entry: with first entries {3, 3}, entry
    // 2 is on page 0 and entry 3 on page 2.
    return static_cast<std::uint64_t>(std::upper_bound(pageFirst_.begin(), pageFirst_.end(), entry) - pageFirst_.begin());
}

void ReportLines::AddEntry(std::uint64_t start)
{
    const std::size_t entry = entries_.size();
    // A line longer than a page crosses several bounds at once. With 4 page bits, a start of 40
    // needs page 2, so the entry is pushed until two are listed, and 8 is stored; StartOf gives 2
    // * 16 + 8 = 40 again.
    while ((start >> pageBits_) > pageFirst_.size())
        pageFirst_.push_back(entry);
    entries_.push_back(static_cast<std::uint32_t>(start & pageMask_));
}

void ReportLines::Set(std::size_t index, std::string_view line)
{
    const std::uint32_t entry = entries_[index];
    const std::uint64_t start = StartOf(index);
    // The slot is the room the line first got, whatever its present length; it stays known because
    // a moved line keeps its start.
    const std::uint64_t slotLength = StartOf(index + 1) - start;
    if (entry & kMoved) {
        SetMoved(moved_[entry & kLow], slotLength, line);
        return;
    }
    if (line.size() <= slotLength) {
        // memmove, since the new text may be a view into this same block.
        std::memmove(text_.data() + start, line.data(), line.size());
        // The lengths are set up only when the first line falls short of its slot; until then the
        // starts alone give every length.
        if (line.size() < slotLength && lengths_.empty())
            lengths_.assign(size(), kSlotLength);
        if (!lengths_.empty())
            lengths_[index] = line.size() < slotLength ? static_cast<std::uint32_t>(line.size()) : kSlotLength;
        return;
    }
    // Marked as in the block with no capacity, so SetMoved appends the text to the spill. The
    // start must be kept, because the line before still takes its end from it.
    MovedLine moved{start, start, 0, 0, true};
    SetMoved(moved, slotLength, line);
    moved_.push_back(moved);
    entries_[index] = kMoved | static_cast<std::uint32_t>(moved_.size() - 1);
}

void ReportLines::SetMoved(MovedLine& moved, std::uint64_t slotLength, std::string_view line)
{
    if (line.size() <= slotLength) {
        std::memmove(text_.data() + moved.start, line.data(), line.size());
        moved.at = moved.start;
        moved.inBlock = true;
    } else if (!moved.inBlock && line.size() <= moved.capacity) {
        std::memmove(spill_.data() + moved.at, line.data(), line.size());
    } else {
        // The text may be a view into the spill block, which the append may move.
        const std::string copy(line);
        moved.at = spill_.size();
        moved.capacity = static_cast<std::uint32_t>(copy.size());
        moved.inBlock = false;
        spill_ += copy;
    }
    // Only the size of the view is used here, as the append may have left its bytes behind.
    moved.length = static_cast<std::uint32_t>(line.size());
}

void ReportLines::Replace(std::size_t at, std::size_t count, const std::vector<std::string_view>& lines)
{
    at = std::min(at, size());
    count = std::min(count, size() - at);
    if (count == lines.size()) {
        for (std::size_t i = 0; i < count; ++i)
            Set(at + i, lines[i]);
        return;
    }
    // This list stays whole until the final move, so the given lines may be views into it. The
    // page size is carried over.
    ReportLines rebuilt(pageBits_);
    rebuilt.entries_.reserve(size() - count + lines.size() + 1);
    for (std::size_t i = 0; i < at; ++i)
        rebuilt.push_back((*this)[i]);
    for (std::string_view line : lines)
        rebuilt.push_back(line);
    for (std::size_t i = at + count; i < size(); ++i)
        rebuilt.push_back((*this)[i]);
    *this = std::move(rebuilt);
}

void ReportLines::push_back(std::string_view line)
{
    // The end entry becomes the new line's start.
    text_.append(line);
    // After "ab" and "c" the entries are 0, 2 and 3: the old end serves as the start, and the new
    // end is added.
    AddEntry(text_.size());
    if (!lengths_.empty())
        lengths_.push_back(kSlotLength);
}

void ReportLines::clear()
{
    text_.clear();
    // The lone end entry keeps size() at zero, as it is one less than the number of entries.
    entries_.assign(1, 0);
    pageFirst_.clear();
    moved_.clear();
    spill_.clear();
    lengths_.clear();
}

bool ReportLines::AssignText(std::string&& bytes)
{
    clear();
    entries_.reserve(CountLines(bytes) + 1);
    // Drops the end entry that clear() left, since the loop's first start is added below and would
    // otherwise be there twice.
    entries_.clear();
    // The line ends are squeezed out in place, so the block is the read buffer.
    char* const data = bytes.data();
    const char* const end = data + bytes.size();
    std::size_t write = 0;
    bool trailingBreak = false;
    AddEntry(0);
    BreakScanner scanner(end);
    for (char* at = data; at < end;) {
        const char* stop = scanner.Next(at);
        const auto length = static_cast<std::size_t>(stop - at);
        // Writing never overtakes reading, as only line ends are dropped. In "a\r\nb" the b moves
        // from offset 3 to 1, and the entries become 0, 1 and 2.
        if (data + write != at)
            std::memmove(data + write, at, length);
        write += length;
        AddEntry(write);
        if (stop == end)
            break;
        at = data + (PastBreak(stop, end) - data);
        // True only when a line end was the last thing read; the loop then stops without adding an
        // empty line.
        trailingBreak = at == end;
    }
    bytes.resize(write);
    text_ = std::move(bytes);
    // Shrinking may copy the whole text, so it is done only when more than half the block and 4096
    // bytes besides would lie unused.
    if (text_.capacity() > 2 * text_.size() + 4096)
        text_.shrink_to_fit();
    return trailingBreak;
}

std::size_t ReportLines::TextSize() const
{
    std::size_t total = 0;
    for (std::size_t i = 0; i < size(); ++i)
        total += (*this)[i].size();
    return total;
}

std::vector<std::string> ReportLines::ToVector() const
{
    return std::vector<std::string>(begin(), end());
}

bool operator==(const ReportLines& a, const ReportLines& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const ReportLines& a, const std::vector<std::string>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace quendril
