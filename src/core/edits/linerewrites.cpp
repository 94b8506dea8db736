#include "linerewrites.h"

#include "textutils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quendril {

// A record is a tag byte, then either both sides whole (kLiteral) or: the
// word count, the count of words that differ, the bytes the first side's
// runs take; the words that differ, each with its index and both texts;
// then the runs of blanks and tabs around the words of the first side and
// of the second, each left out when it is single blanks between the words
// and none at the ends. Numbers are LEB128. A run of up to four is one
// byte: its length in bits 5-7 and a bit a character, set for a tab;
// longer runs of one kind are one byte too, the rest a marker, the length
// and the bits.
namespace {

constexpr std::uint8_t kLiteral = 0;
constexpr std::uint8_t kWords = 1;
constexpr std::uint8_t kFirstPlain = 2;
constexpr std::uint8_t kSecondPlain = 4;

constexpr std::size_t kShortRun = 4;
constexpr std::uint8_t kShortEnd = 0x90; // codes below: runs of up to four
constexpr std::uint8_t kBlanks = 0xA0;   // 0xA0..0xDF: 5 to 68 blanks
constexpr std::uint8_t kTabs = 0xE0;     // 0xE0..0xFE: 5 to 35 tabs
constexpr std::uint8_t kLongRun = 0xFF;  // then the length and the bits
constexpr std::size_t kLongestBlanks = 5 + (kTabs - kBlanks) - 1;
constexpr std::size_t kLongestTabs = 5 + (kLongRun - kTabs) - 1;

// The characters between words: a report line's word delimiters.
inline bool IsGap(char c) { return c == ' ' || c == '\t'; }

std::size_t GapEnd(std::string_view line, std::size_t at)
{
    while (at < line.size() && IsGap(line[at]))
        ++at;
    return at;
}

std::size_t WordEnd(std::string_view line, std::size_t at)
{
    while (at < line.size() && !IsGap(line[at]))
        ++at;
    return at;
}

// Writers into room the caller made.
constexpr std::size_t kNumberBytes = 10;

char* PutNumber(char* out, std::size_t value)
{
    while (value >= 0x80) {
        *out++ = static_cast<char>(static_cast<std::uint8_t>(value) | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
    return out;
}

char* PutText(char* out, std::string_view text)
{
    out = PutNumber(out, text.size());
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

std::size_t TextRoom(std::string_view text) { return kNumberBytes + text.size(); }

char* PutRun(char* out, std::string_view run)
{
    const std::size_t length = run.size();
    if (length <= kShortRun) {
        std::uint8_t code = static_cast<std::uint8_t>(length << 5);
        for (std::size_t i = 0; i < length; ++i)
            code |= static_cast<std::uint8_t>((run[i] == '\t') << i);
        *out++ = static_cast<char>(code);
        return out;
    }
    std::size_t tabs = 0;
    for (char c : run)
        tabs += c == '\t';
    if (tabs == 0 && length <= kLongestBlanks) {
        *out++ = static_cast<char>(kBlanks + (length - 5));
    } else if (tabs == length && length <= kLongestTabs) {
        *out++ = static_cast<char>(kTabs + (length - 5));
    } else {
        *out++ = static_cast<char>(kLongRun);
        out = PutNumber(out, length);
        for (std::size_t i = 0; i < length; i += 8) {
            std::uint8_t bits = 0;
            for (std::size_t k = i; k < length && k < i + 8; ++k)
                bits |= static_cast<std::uint8_t>((run[k] == '\t') << (k - i));
            *out++ = static_cast<char>(bits);
        }
    }
    return out;
}

// The run before word k of a line (k == words.size(): after the last word).
std::string_view Gap(std::string_view line, const std::vector<std::string_view>& words, std::size_t k)
{
    const char* begin = k == 0 ? line.data() : words[k - 1].data() + words[k - 1].size();
    const char* end = k == words.size() ? line.data() + line.size() : words[k].data();
    return {begin, static_cast<std::size_t>(end - begin)};
}

// Reading never passes the end of the bytes: a record cut short or out of
// shape reads as false.
class RecordReader {
public:
    RecordReader(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    std::size_t At() const { return at_; }
    bool Byte(std::uint8_t& value)
    {
        if (at_ >= bytes_.size())
            return false;
        value = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool Number(std::size_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            value |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Text(std::string_view& text)
    {
        std::size_t length = 0;
        if (!Number(length) || length > bytes_.size() - at_)
            return false;
        text = bytes_.substr(at_, length);
        at_ += length;
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (count > bytes_.size() - at_)
            return false;
        at_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_;
};

// One side's runs, one after the other; a plain side's come from no bytes.
class Runs {
public:
    Runs(RecordReader reader, bool plain, std::size_t words) : in_(reader), plain_(plain), words_(words) {}

    // Run k onto out (nullptr: only read past it).
    bool Put(std::size_t k, std::string* out)
    {
        if (plain_) {
            if (out && k > 0 && k < words_)
                *out += ' ';
            return true;
        }
        std::uint8_t code = 0;
        if (!in_.Byte(code))
            return false;
        if (code < kShortEnd) {
            const std::size_t length = code >> 5;
            if (length > kShortRun)
                return false;
            for (std::size_t i = 0; out && i < length; ++i)
                *out += (code >> i) & 1 ? '\t' : ' ';
            return true;
        }
        if (code >= kBlanks && code < kTabs) {
            if (out)
                out->append(std::size_t{5} + (code - kBlanks), ' ');
            return true;
        }
        if (code >= kTabs && code < kLongRun) {
            if (out)
                out->append(std::size_t{5} + (code - kTabs), '\t');
            return true;
        }
        if (code != kLongRun)
            return false;
        std::size_t length = 0;
        if (!in_.Number(length) || length / 8 > (std::size_t{1} << 40))
            return false;
        for (std::size_t i = 0; i < length; i += 8) {
            std::uint8_t bits = 0;
            if (!in_.Byte(bits))
                return false;
            for (std::size_t k = i; out && k < length && k < i + 8; ++k)
                *out += (bits >> (k - i)) & 1 ? '\t' : ' ';
        }
        return true;
    }
    std::size_t At() const { return in_.At(); }

private:
    RecordReader in_;
    bool plain_;
    std::size_t words_;
};

struct Header {
    std::uint8_t tag = 0;
    std::size_t words = 0, changed = 0, firstRunBytes = 0;
};

bool ReadHeader(RecordReader& in, Header& header)
{
    if (!in.Byte(header.tag))
        return false;
    if (header.tag != kLiteral && ((header.tag & kWords) == 0 || (header.tag & ~(kWords | kFirstPlain | kSecondPlain))))
        return false;
    if (header.tag == kLiteral)
        return true;
    header.firstRunBytes = 0;
    return in.Number(header.words) && in.Number(header.changed) && header.changed <= header.words &&
           ((header.tag & kFirstPlain) || in.Number(header.firstRunBytes));
}

// Reads past the changed words, checking them, to where the runs start.
bool SkipChanged(RecordReader& in, const Header& header)
{
    std::size_t last = 0;
    for (std::size_t i = 0; i < header.changed; ++i) {
        std::size_t index = 0;
        std::string_view first, second;
        if (!in.Number(index) || index >= header.words || (i > 0 && index <= last) || !in.Text(first) ||
            !in.Text(second))
            return false;
        last = index;
    }
    return true;
}

struct ChangedWord {
    std::size_t index;
    std::string_view first, second;
};

// The writer and the reader run on one thread at a time each; a scratch a
// thread spares them an allocation a line.
struct Scratch {
    std::vector<ChangedWord> changes;
    std::vector<std::string_view> words[2];
    std::string record;
    std::string run;
};
Scratch& ThreadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

} // namespace

void LineRewrites::Add(std::string_view before, std::string_view after)
{
    std::vector<std::string_view>& words = ThreadScratch().words[0];
    SplitWords(WordDelims(), before, words);
    Add(before, words, after);
}

namespace {

bool IsPlain(std::string_view line, const std::vector<std::string_view>& words)
{
    for (std::size_t k = 0; k <= words.size(); ++k) {
        const std::string_view gap = Gap(line, words, k);
        if (k > 0 && k < words.size() ? gap.size() != 1 || gap[0] != ' ' : !gap.empty())
            return false;
    }
    return true;
}

// The usual rewrite: before's words, some of them replaced, one blank
// between each and none at the ends. Checked word by word against
// before's, so the line is not split again; false for any other line.
bool IsPlainRewrite(std::string_view after, const std::vector<std::string_view>& beforeWords,
                    std::vector<ChangedWord>& changes)
{
    std::size_t pos = 0;
    for (std::size_t k = 0; k < beforeWords.size(); ++k) {
        if (k > 0) {
            if (pos >= after.size() || after[pos] != ' ')
                return false;
            ++pos;
        }
        const std::string_view word = beforeWords[k];
        const std::size_t end = pos + word.size();
        if (end <= after.size() && (end == after.size() || IsGap(after[end])) &&
            std::memcmp(after.data() + pos, word.data(), word.size()) == 0) {
            pos = end;
            continue;
        }
        const std::size_t changedEnd = WordEnd(after, pos);
        if (changedEnd == pos)
            return false;
        changes.push_back({k, word, after.substr(pos, changedEnd - pos)});
        pos = changedEnd;
    }
    return pos == after.size();
}

} // namespace

void LineRewrites::Add(std::string_view before, const std::vector<std::string_view>& beforeWords,
                       std::string_view after)
{
    Scratch& scratch = ThreadScratch();
    std::vector<ChangedWord>& changes = scratch.changes;
    changes.clear();
    ++count_;
    const std::size_t count = beforeWords.size();
    const std::vector<std::string_view>* afterWords = nullptr;
    bool afterPlain = IsPlainRewrite(after, beforeWords, changes);
    if (!afterPlain) {
        changes.clear();
        SplitWords(WordDelims(), after, scratch.words[1]);
        afterWords = &scratch.words[1];
        if (afterWords->size() != count) {
            const std::string_view first = swapped_ ? after : before, second = swapped_ ? before : after;
            const std::size_t start = bytes_.size();
            bytes_.resize(start + 1 + TextRoom(first) + TextRoom(second));
            char* out = bytes_.data() + start;
            *out++ = static_cast<char>(kLiteral);
            out = PutText(out, first);
            out = PutText(out, second);
            bytes_.resize(static_cast<std::size_t>(out - bytes_.data()));
            return;
        }
        afterPlain = IsPlain(after, *afterWords);
        for (std::size_t k = 0; k < count; ++k)
            if (beforeWords[k] != (*afterWords)[k])
                changes.push_back({k, beforeWords[k], (*afterWords)[k]});
    }
    const bool beforePlain = IsPlain(before, beforeWords);

    // Changed words, then the runs of the sides that are not plain, into
    // room enough for the worst: a changed word takes three numbers and its
    // texts, a run a number and two bytes beyond an eighth of its length.
    std::string& record = scratch.record;
    const std::size_t room = 2 * (before.size() + after.size()) + (count + 1) * 6 * kNumberBytes;
    if (record.size() < room)
        record.resize(std::max(room, 2 * record.size()));
    char* const start = record.data();
    char* out = start;
    for (const ChangedWord& change : changes) {
        out = PutNumber(out, change.index);
        out = PutText(out, swapped_ ? change.second : change.first);
        out = PutText(out, swapped_ ? change.first : change.second);
    }
    struct Side {
        std::string_view line;
        const std::vector<std::string_view>* words;
        bool plain;
    };
    const Side beforeSide{before, &beforeWords, beforePlain}, afterSide{after, afterWords, afterPlain};
    const Side& first = swapped_ ? afterSide : beforeSide;
    const Side& second = swapped_ ? beforeSide : afterSide;
    char* const runsStart = out;
    std::size_t firstRunBytes = 0;
    for (const Side* side : {&first, &second}) {
        if (side->plain)
            continue;
        for (std::size_t k = 0; k <= count; ++k)
            out = PutRun(out, Gap(side->line, *side->words, k));
        if (side == &first)
            firstRunBytes = static_cast<std::size_t>(out - runsStart);
    }
    char header[1 + 3 * kNumberBytes];
    char* h = header;
    *h++ = static_cast<char>(kWords | (first.plain ? kFirstPlain : 0) | (second.plain ? kSecondPlain : 0));
    h = PutNumber(h, count);
    h = PutNumber(h, changes.size());
    if (!first.plain)
        h = PutNumber(h, firstRunBytes);
    bytes_.append(header, static_cast<std::size_t>(h - header));
    bytes_.append(start, static_cast<std::size_t>(out - start));
}

LineRewrites LineRewrites::Reversed() const
{
    LineRewrites reversed = *this;
    reversed.swapped_ = !swapped_;
    return reversed;
}

namespace {

enum class Outcome : std::uint8_t { Damaged, Stranger, Match };

// Reads the record at `at` to its end, into `at`, and the other side of
// `line` into other when the line is the side `from` of the record.
Outcome ReadRecord(std::string_view bytes, std::size_t& at, std::string_view line, int from, std::string& other)
{
    RecordReader in(bytes, at);
    Header header;
    if (!ReadHeader(in, header))
        return Outcome::Damaged;
    if (header.tag == kLiteral) {
        std::string_view sides[2];
        if (!in.Text(sides[0]) || !in.Text(sides[1]))
            return Outcome::Damaged;
        at = in.At();
        other.assign(sides[1 - from]);
        return Outcome::Match;
    }
    RecordReader changed = in;
    if (!SkipChanged(in, header))
        return Outcome::Damaged;
    const std::size_t firstStart = in.At();
    const bool firstPlain = header.tag & kFirstPlain, secondPlain = header.tag & kSecondPlain;
    RecordReader secondStart = in;
    if (!secondStart.Skip(header.firstRunBytes))
        return Outcome::Damaged;
    Runs runs[2] = {Runs(in, firstPlain, header.words), Runs(secondStart, secondPlain, header.words)};

    // Read to the end whatever the line holds, so the next record is found.
    std::string& run = ThreadScratch().run;
    bool matches = true;
    std::size_t nextChanged = 0, changedIndex = 0;
    std::string_view changedSides[2];
    auto readChanged = [&] {
        if (nextChanged < header.changed)
            changed.Number(changedIndex) && changed.Text(changedSides[0]) && changed.Text(changedSides[1]);
    };
    readChanged();
    other.clear();
    std::size_t pos = 0;
    for (std::size_t k = 0;; ++k) {
        run.clear();
        if (!runs[from].Put(k, &run) || !runs[1 - from].Put(k, matches ? &other : nullptr))
            return Outcome::Damaged;
        if (matches) {
            const std::size_t gapEnd = GapEnd(line, pos);
            matches = line.substr(pos, gapEnd - pos) == run;
            pos = gapEnd;
            if (!matches)
                other.clear();
        }
        // Sides of no bytes have nothing left to read once the line differs.
        if (k == header.words || (!matches && firstPlain && secondPlain))
            break;
        const bool isChanged = nextChanged < header.changed && changedIndex == k;
        if (matches) {
            const std::size_t wordEnd = WordEnd(line, pos);
            const std::string_view word = line.substr(pos, wordEnd - pos);
            pos = wordEnd;
            matches = isChanged ? word == changedSides[from] : !word.empty();
            if (matches)
                other += isChanged ? changedSides[1 - from] : word;
        }
        if (isChanged) {
            ++nextChanged;
            readChanged();
        }
    }
    if (!firstPlain && runs[0].At() != firstStart + header.firstRunBytes)
        return Outcome::Damaged;
    at = secondPlain ? firstStart + header.firstRunBytes : runs[1].At();
    return matches && pos == line.size() ? Outcome::Match : Outcome::Stranger;
}

} // namespace

bool LineRewrites::Cursor::Next(std::string_view line, bool lineIsAfter, std::string& other)
{
    const int from = lineIsAfter != rewrites_.swapped_ ? 1 : 0;
    const Outcome outcome = ReadRecord(rewrites_.bytes_, at_, line, from, other);
    if (outcome == Outcome::Damaged)
        at_ = rewrites_.bytes_.size();
    return outcome == Outcome::Match;
}

std::optional<LineRewrites> LineRewrites::FromBytes(std::string bytes, std::size_t count, bool sidesSwapped)
{
    std::size_t at = 0;
    std::string other;
    for (std::size_t i = 0; i < count; ++i)
        if (ReadRecord(bytes, at, {}, 0, other) == Outcome::Damaged)
            return std::nullopt;
    if (at != bytes.size())
        return std::nullopt;
    LineRewrites rewrites;
    rewrites.bytes_ = std::move(bytes);
    rewrites.count_ = count;
    rewrites.swapped_ = sidesSwapped;
    return rewrites;
}

} // namespace quendril
