#pragma once
// Lines rewritten in place, each kept as what tells its two sides apart:
// the blanks and tabs around its words on either side and the words that
// differ. A side is rebuilt from the other one as it stands in the text, so
// a pass that rewrites every planet line of a big report keeps a few bytes
// a line instead of both copies of each.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

class LineRewrites {
public:
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    // A line whose sides do not split into as many words is kept whole.
    void Add(std::string_view before, std::string_view after);
    // The same, with before's words as SplitWords gives them (of before or
    // of before trimmed of word delimiters), views into before.
    void Add(std::string_view before, const std::vector<std::string_view>& beforeWords, std::string_view after);
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // The same lines with before and after taking each other's place.
    LineRewrites Reversed() const;

    // Reads the lines in the order they were added.
    class Cursor {
    public:
        explicit Cursor(const LineRewrites& rewrites) : rewrites_(rewrites) {}
        // The next line's other side, from `line`, which stands on the side
        // `lineIsAfter` names. False when the line is not what this record
        // describes, which leaves `other` undefined; the cursor moves on
        // either way.
        bool Next(std::string_view line, bool lineIsAfter, std::string& other);

    private:
        const LineRewrites& rewrites_;
        std::size_t at_ = 0;
    };

    // What the recovery file keeps, and back: nullopt for bytes that are not
    // `count` whole records.
    const std::string& Bytes() const { return bytes_; }
    bool SidesSwapped() const { return swapped_; }
    static std::optional<LineRewrites> FromBytes(std::string bytes, std::size_t count, bool sidesSwapped);

    bool operator==(const LineRewrites&) const = default;

private:
    std::string bytes_;
    std::size_t count_ = 0;
    // The records name their sides first and second; after a reversal the
    // first is the after side.
    bool swapped_ = false;
};

} // namespace quendril
