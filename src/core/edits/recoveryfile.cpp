/*
 * Turns a Recovery into one string of keywords, numbers and length-prefixed texts, and back.
 * RecoveryBytes and WriteEdit push fields through a Writer; ParseRecovery and ReadEdit pull them
 * through a Reader in the same order, so a field added on one side must be added at the same place
 * on the other. The Reader's error flag stays set once a field fails, which lets several reads go
 * by before one check. The fingerprint functions stand apart and share one format for length and
 * hash.
 */
#include "recoveryfile.h"

#include "vexmorreport.h"

#include <array>
#include <charconv>
#include <cstring>

namespace quendril {

namespace {

// The line end is part of the match, so a number that merely starts with 1, such as 10, is
// refused.
constexpr std::string_view kMagic = "Quendril recovery 1\n";

// Fields: words and numbers end at a blank or line end; texts are their
// length, a colon and their bytes, so any byte may stand in them.
class Writer {
public:
    Writer& Word(std::string_view word)
    {
        Sep();
        out += word;
        return *this;
    }
    Writer& Int(std::int64_t value) { return Word(std::to_string(value)); }
    // "ab c" goes out as 4:ab c and an empty text as 0: with nothing after the colon.
    Writer& Str(std::string_view text)
    {
        Sep();
        out += std::to_string(text.size());
        out += ':';
        out += text;
        return *this;
    }
    void Line()
    {
        out += '\n';
        fresh_ = true;
    }
    std::string out;

private:
    // The blank goes before a field, not after it, so none is left hanging at a line end.
    void Sep()
    {
        if (!fresh_)
            out += ' ';
        fresh_ = false;
    }
    bool fresh_ = true;
};

// Holds a view, so the bytes must outlive it. Line ends count as blanks: the layout in lines
// carries no meaning for reading.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    // Also false when an earlier field failed, so a keyword check catches bad numbers and texts
    // read before it.
    bool Word(std::string_view expected) { return Token() == expected && ok_; }
    std::string_view AnyWord() { return Token(); }
    std::int64_t Int()
    {
        const std::string_view token = Token();
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The number must fill its token: 12x sets the error although value is already 12, so
        // results count only while Ok() holds.
        if (token.empty() || error != std::errc() || end != token.data() + token.size())
            ok_ = false;
        return value;
    }
    std::string Str()
    {
        SkipBlanks();
        const std::size_t colon = rest_.find(':');
        std::size_t length = 0;
        // A missing length needs its own test, colon == 0, because from_chars on an empty range
        // also stops at the range's end. The length is held against the bytes after the colon
        // because substr would quietly shorten a text that was cut off.
        if (colon == std::string_view::npos ||
            std::from_chars(rest_.data(), rest_.data() + colon, length).ptr != rest_.data() + colon || colon == 0 ||
            length > rest_.size() - colon - 1) {
            ok_ = false;
            rest_ = {};
            return {};
        }
        std::string text(rest_.substr(colon + 1, length));
        rest_.remove_prefix(colon + 1 + length);
        return text;
    }
    // A count of records to come, each at least minBytes long.
    std::size_t Count(std::size_t minBytes)
    {
        const std::int64_t count = Int();
        // Bounds the loops and keeps a damaged count from running on: with 40 bytes left and
        // minBytes 16, 40 / 16 + 1 = 3 is accepted and 4 is not. After any failure, earlier ones
        // included, the result is 0.
        if (count < 0 || static_cast<std::uint64_t>(count) > rest_.size() / minBytes + 1)
            ok_ = false;
        return ok_ ? static_cast<std::size_t>(count) : 0;
    }
    bool Ok() const { return ok_; }
    bool AtEnd()
    {
        SkipBlanks();
        return rest_.empty();
    }

private:
    void SkipBlanks()
    {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\n'))
            rest_.remove_prefix(1);
    }
    std::string_view Token()
    {
        SkipBlanks();
        std::size_t end = 0;
        while (end < rest_.size() && rest_[end] != ' ' && rest_[end] != '\n')
            ++end;
        const std::string_view token = rest_.substr(0, end);
        rest_.remove_prefix(end);
        // With blanks skipped, a token is empty only at the end of the input.
        if (token.empty())
            ok_ = false;
        return token;
    }

    std::string_view rest_;
    bool ok_ = true;
};

void WriteLook(Writer& w, const MarkerLook& look)
{
    w.Int(look.left).Int(look.top).Int(look.fill).Str(look.hint);
}

MarkerLook ReadLook(Reader& r)
{
    MarkerLook look;
    look.left = static_cast<std::int32_t>(r.Int());
    look.top = static_cast<std::int32_t>(r.Int());
    // Bits above the low 24 are dropped, whatever number the file holds.
    look.fill = static_cast<Color>(r.Int()) & 0xFFFFFFu;
    look.hint = r.Str();
    return look;
}

// The header carries the three list sizes, since the reader has no other way to tell where one
// list ends.
void WriteEdit(Writer& w, const Edit& edit)
{
    const TextChange& text = edit.text;
    w.Word("edit").Int(static_cast<int>(edit.kind)).Int(edit.planet).Str(edit.race);
    w.Int(static_cast<std::int64_t>(edit.cells.size())).Int(static_cast<std::int64_t>(edit.markers.size()));
    w.Int(static_cast<std::int64_t>(text.splices.size())).Int(text.trailingBefore).Int(text.trailingAfter);
    w.Line();
    for (const CellChange& cell : edit.cells) {
        w.Word("cell").Int(static_cast<int>(cell.grid)).Int(cell.row).Int(cell.col);
        w.Str(cell.key).Str(cell.before).Str(cell.after);
        w.Line();
    }
    for (const MarkerChange& marker : edit.markers) {
        w.Word("marker").Int(marker.number).Int(marker.fields);
        WriteLook(w, marker.before);
        WriteLook(w, marker.after);
        w.Line();
    }
    if (!text.rewrites.Empty()) {
        // Lines rewritten in place: their splices, then the record of them all.
        for (const LineSplice& splice : text.splices) {
            w.Word("rewrite").Int(static_cast<std::int64_t>(splice.at));
            // One count is enough here: a line rewritten in place leaves as many lines after as
            // before, and ReadEdit sets both counts from it.
            w.Int(static_cast<std::int64_t>(splice.beforeCount)).Line();
        }
        const LineRewrites& rewrites = text.rewrites;
        w.Word("rewrites").Int(rewrites.SidesSwapped()).Int(static_cast<std::int64_t>(rewrites.Count()));
        w.Str(rewrites.Bytes()).Line();
        return;
    }
    std::size_t before = 0, after = 0;
    for (const LineSplice& splice : text.splices) {
        w.Word("splice").Int(static_cast<std::int64_t>(splice.at)).Int(static_cast<std::int64_t>(splice.beforeCount));
        w.Int(static_cast<std::int64_t>(splice.afterCount));
        w.Line();
        for (std::size_t i = 0; i < splice.beforeCount; ++i, ++before)
            w.Str(text.before.Line(before)).Line();
        for (std::size_t i = 0; i < splice.afterCount; ++i, ++after)
            w.Str(text.after.Line(after)).Line();
    }
}

// On false, edit may be partly filled and has to be dropped, as ParseRecovery does.
bool ReadEdit(Reader& r, Edit& edit)
{
    if (!r.Word("edit"))
        return false;
    const std::int64_t kind = r.Int();
    // Checked before the cast, so no value outside the known kinds gets into edit.kind.
    if (kind < 1 || kind > kLastEditKind)
        return false;
    edit.kind = static_cast<EditKind>(kind);
    edit.planet = static_cast<std::int32_t>(r.Int());
    edit.race = r.Str();
    // The minimums must stay at or below the shortest line that can be written, or good files
    // would be refused: a cell line with three empty texts takes 19 bytes against the 16 here. The
    // three counts are read left to right, as WriteEdit puts them.
    const std::size_t cells = r.Count(16), markers = r.Count(16), splices = r.Count(8);
    edit.text.trailingBefore = r.Int() != 0;
    edit.text.trailingAfter = r.Int() != 0;
    for (std::size_t i = 0; i < cells && r.Ok(); ++i) {
        CellChange cell;
        if (!r.Word("cell"))
            return false;
        const std::int64_t grid = r.Int();
        if (grid != 0 && grid != 1)
            return false;
        cell.grid = static_cast<EditGrid>(grid);
        cell.row = static_cast<std::int32_t>(r.Int());
        cell.col = static_cast<std::int32_t>(r.Int());
        cell.key = r.Str();
        cell.before = r.Str();
        cell.after = r.Str();
        edit.cells.push_back(std::move(cell));
    }
    for (std::size_t i = 0; i < markers && r.Ok(); ++i) {
        MarkerChange marker;
        if (!r.Word("marker"))
            return false;
        marker.number = static_cast<std::int32_t>(r.Int());
        marker.fields = static_cast<std::uint8_t>(r.Int() & kAllMarkerFields);
        marker.before = ReadLook(r);
        marker.after = ReadLook(r);
        edit.markers.push_back(std::move(marker));
    }
    // lastEnd is the line after the previous splice on the before side. Splices must ascend
    // without overlap: after one at 10 with 3 lines, the next may start at 13 but not at 12.
    std::size_t lastEnd = 0;
    std::size_t rewritten = 0;
    for (std::size_t i = 0; i < splices && r.Ok(); ++i) {
        const std::string_view word = r.AnyWord();
        // An edit's splices are all of one form.
        const bool rewrite = word == "rewrite";
        // The first splice settles the form; from then on rewritten > 0 tells that it was a
        // rewrite.
        if ((!rewrite && word != "splice") || (i > 0 && rewrite != (rewritten > 0)))
            return false;
        LineSplice splice;
        splice.at = static_cast<std::size_t>(r.Int());
        if (rewrite) {
            // A record of a line takes at least two bytes.
            splice.beforeCount = splice.afterCount = r.Count(2);
            // An empty rewrite would leave rewritten at 0 and mislead the form test for the next
            // splice.
            if (splice.beforeCount == 0)
                return false;
            rewritten += splice.beforeCount;
        } else {
            splice.beforeCount = r.Count(3);
            splice.afterCount = r.Count(3);
        }
        if (splice.at < lastEnd)
            return false;
        lastEnd = splice.at + splice.beforeCount;
        for (std::size_t k = 0; !rewrite && k < splice.beforeCount && r.Ok(); ++k)
            edit.text.before.Add(r.Str());
        for (std::size_t k = 0; !rewrite && k < splice.afterCount && r.Ok(); ++k)
            edit.text.after.Add(r.Str());
        edit.text.splices.push_back(splice);
    }
    if (rewritten > 0) {
        if (!r.Word("rewrites"))
            return false;
        const std::int64_t swapped = r.Int();
        const std::int64_t count = r.Int();
        // The record must cover exactly the lines the splices claim: rewrites of 3 and 2 lines
        // need a count of 5.
        if ((swapped != 0 && swapped != 1) || count < 0 || static_cast<std::uint64_t>(count) != rewritten)
            return false;
        std::optional<LineRewrites> rewrites = LineRewrites::FromBytes(r.Str(), rewritten, swapped != 0);
        if (!r.Ok() || !rewrites)
            return false;
        edit.text.rewrites = std::move(*rewrites);
    }
    return r.Ok();
}

} // namespace

std::string RecoveryBytes(const Recovery& recovery)
{
    Writer w;
    // Set directly, so the writer still counts as at a line start and "path" gets no blank before
    // it.
    w.out = kMagic;
    w.Word("path").Str(recovery.reportPath).Line();
    w.Word("fingerprint").Str(recovery.fingerprint).Line();
    w.Word("width").Int(recovery.panelWidth).Line();
    w.Word("edits").Int(static_cast<std::int64_t>(recovery.edits.size())).Line();
    for (const Edit& edit : recovery.edits)
        WriteEdit(w, edit);
    // Lets the reader tell a whole file from one cut off after its last edit.
    w.Word("end");
    w.Line();
    // out is a member, which a plain return would copy.
    return std::move(w.out);
}

std::optional<Recovery> ParseRecovery(std::string_view bytes)
{
    // substr shortens itself to what is there, so input shorter than the magic simply compares
    // unequal.
    if (bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    Reader r(bytes.substr(kMagic.size()));
    Recovery recovery;
    if (!r.Word("path"))
        return std::nullopt;
    recovery.reportPath = r.Str();
    if (!r.Word("fingerprint"))
        return std::nullopt;
    recovery.fingerprint = r.Str();
    if (!r.Word("width"))
        return std::nullopt;
    recovery.panelWidth = static_cast<std::int32_t>(r.Int());
    if (!r.Word("edits"))
        return std::nullopt;
    const std::size_t count = r.Count(16);
    for (std::size_t i = 0; i < count && r.Ok(); ++i) {
        Edit edit;
        if (!ReadEdit(r, edit))
            return std::nullopt;
        recovery.edits.push_back(std::move(edit));
    }
    // A count that failed above gave 0 and skipped the loop; it is caught here, as are bytes left
    // over after "end".
    if (!r.Ok() || !r.Word("end") || !r.AtEnd())
        return std::nullopt;
    return recovery;
}

std::string Fingerprint(const ContentHasher& content)
{
    std::uint64_t h = content.Finish();
    std::array<char, 17> hex{};
    // Filled from the lowest digit backwards, which keeps leading zeros: length 5 and hash 0x1f
    // give 5-000000000000001f. The 17th char stays out of the result.
    for (int i = 15; i >= 0; --i, h >>= 4)
        hex[static_cast<std::size_t>(i)] = "0123456789abcdef"[h & 15];
    return std::to_string(content.Length()) + "-" + std::string(hex.data(), 16);
}

std::string BytesFingerprint(std::string_view bytes)
{
    ContentHasher content;
    content.Add(bytes);
    return Fingerprint(content);
}

std::string FileFingerprint(const std::string& path)
{
    return Fingerprint(HashOfFile(path));
}

} // namespace quendril
