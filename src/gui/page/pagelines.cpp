/*
 * Keeps the page's text as pieces, either runs of document lines named by their place or single
 * lines of own text, beside a table of start lines that is searched to turn a line number into a
 * piece. An edit cuts the pieces at its two borders, swaps what lies between and hands back what
 * it took out. The table has to be recounted after a change to the pieces before a line is looked
 * up. writeTo puts the result into the document and builds the pieces anew from it.
 */
#include "pagelines.h"

#include "cp1251.h"
#include "vexmorreport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

PageLines::PageLines(quendril::TVexmorReport& document) : document_(document)
{
    clear();
}

void PageLines::clear()
{
    // One piece at least is kept at all times, so count() is 1 or more and callers may take
    // count() - 1 as the last line.
    pieces_.assign(1, Piece{0, 1, QString(), true});
    starts_.clear();
    recount(0);
}

void PageLines::reset()
{
    pieces_.clear();
    const std::size_t size = document_.Lines.size();
    if (size > 0)
        pieces_.push_back(Piece{0, size, QString(), false});
    if (size == 0 || document_.TrailingLineBreak)
        pieces_.push_back(Piece{0, 1, QString(), true});
    starts_.clear();
    recount(0);
}

// The entry at `from` must be right already, as the sum goes on from it. Counts 3, 1, 5 give
// starts 0, 3, 4, 9.
void PageLines::recount(std::size_t from)
{
    starts_.resize(pieces_.size() + 1);
    if (from == 0)
        starts_[0] = 0;
    for (std::size_t i = from; i < pieces_.size(); ++i)
        starts_[i + 1] = starts_[i] + pieces_[i].count;
}

std::size_t PageLines::pieceOf(int line) const
{
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, static_cast<std::size_t>(line));
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

QString PageLines::line(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Piece& piece = pieces_[pieceOf(index)];
    if (piece.own)
        return piece.text;
    const std::size_t at = piece.first + (static_cast<std::size_t>(index) - starts_[pieceOf(index)]);
    // Lines may change under a page that holds no edits until it is shown again.
    return at < document_.Lines.size() ? fromCp1251(document_.Lines[at]) : QString();
}

std::size_t PageLines::widestDocumentLine() const
{
    std::size_t widest = 0;
    for (std::string_view line : document_.Lines)
        widest = std::max(widest, line.size());
    return widest;
}

std::size_t PageLines::splitAt(int line)
{
    const auto at = static_cast<std::size_t>(line);
    if (at >= starts_.back())
        return pieces_.size();
    const std::size_t index = pieceOf(line);
    const std::size_t offset = at - starts_[index];
    if (offset == 0)
        return index;
    Piece tail = pieces_[index];
    tail.first += offset;
    tail.count -= offset;
    pieces_[index].count = offset;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 1, tail);
    recount(index);
    return index + 1;
}

PageLines::Pieces PageLines::replace(int at, int count, const Pieces& with)
{
    // The front border is cut first: the second cut inserts behind it and leaves `from` valid,
    // while the other order could shift `to`.
    const std::size_t from = splitAt(at);
    const std::size_t to = splitAt(at + count);
    Pieces removed(pieces_.begin() + static_cast<std::ptrdiff_t>(from), pieces_.begin() + static_cast<std::ptrdiff_t>(to));
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(from), pieces_.begin() + static_cast<std::ptrdiff_t>(to));
    Pieces kept;
    std::copy_if(with.begin(), with.end(), std::back_inserter(kept), [](const Piece& p) { return p.count > 0; });
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(from), kept.begin(), kept.end());
    if (pieces_.empty())
        pieces_.push_back(Piece{0, 1, QString(), true});
    // When the end of the text was taken out, `from` lies past the last piece and is pulled back
    // to it.
    recount(std::min(from, pieces_.size() - 1));
    return removed;
}

PageLines::Pieces PageLines::ownLines(const QStringList& lines)
{
    Pieces pieces;
    pieces.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        pieces.push_back(Piece{0, 1, line, true});
    return pieces;
}

int PageLines::lineCount(const Pieces& pieces)
{
    std::size_t count = 0;
    for (const Piece& piece : pieces)
        count += piece.count;
    return static_cast<int>(count);
}

bool PageLines::writeTo(int* badLine, QChar* bad)
{
    // Every own line is encoded before Lines change, so a refusal leaves them whole.
    std::vector<std::string> encoded(pieces_.size());
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (!pieces_[i].own)
            continue;
        std::optional<std::string> bytes = toCp1251(pieces_[i].text, bad);
        if (!bytes) {
            *badLine = static_cast<int>(starts_[i]);
            return false;
        }
        encoded[i] = std::move(*bytes);
    }
    // As the text joined by line feeds would read: an empty last line is the final line break.
    std::size_t written = starts_.back();
    // Lines "a", "b" and an own empty one are written as two lines with a final break; a lone
    // empty line is written as none.
    const bool trailing = written > 1 && pieces_.back().own && pieces_.back().text.isEmpty();
    if (trailing || (written == 1 && pieces_.back().own && pieces_.back().text.isEmpty()))
        --written;

    quendril::ReportLines& lines = document_.Lines;
    // Lines edited in place, none added or taken away: each is set on its own.
    bool inPlace = written == lines.size();
    // Equal totals are not enough: a line added at the top and one removed at the bottom move the
    // runs between.
    for (std::size_t i = 0; inPlace && i < pieces_.size(); ++i)
        inPlace = pieces_[i].own || pieces_[i].first == starts_[i];
    if (inPlace) {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (pieces_[i].own && starts_[i] < written)
                lines.Set(starts_[i], encoded[i]);
        }
    } else {
        std::vector<std::string_view> views;
        views.reserve(written);
        for (std::size_t i = 0; i < pieces_.size() && views.size() < written; ++i) {
            if (pieces_[i].own) {
                views.push_back(encoded[i]);
                continue;
            }
            for (std::size_t k = 0; k < pieces_[i].count && views.size() < written; ++k)
                views.push_back(lines[pieces_[i].first + k]);
        }
        lines.Replace(0, lines.size(), views);
    }
    // Set before reset, which reads it to decide on the empty last line.
    document_.TrailingLineBreak = trailing;
    reset();
    return true;
}
