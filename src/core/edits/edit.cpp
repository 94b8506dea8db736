/*
 * Puts a recorded edit's before or after side into the tables, markers and report lines, turns
 * records round, and builds a text record from two states of the lines. Splice positions count in
 * the before text and must ascend, because their places in the after text come from adding up the
 * line-count differences on the way. Cells are looked up by key and rewritten lines are matched
 * with the record; what does not fit is skipped, while plain splices trust their positions.
 */
#include "edit.h"

#include "listplanets.h"
#include "listraces.h"
#include "markerset.h"
#include "vexmorreport.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace quendril {

// The lines lie end to end in one string with only their end offsets kept, so a block of many
// short lines needs no string for each.
void LineBlock::Add(std::string_view line)
{
    bytes_ += line;
    ends_.push_back(bytes_.size());
}

std::string_view LineBlock::Line(std::size_t i) const
{
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

std::size_t Edit::GroupCount() const
{
    if (kind == EditKind::GroupMove)
        return markers.size();
    // Relies on three recorded cells for each member of the group: 12 cells count as 4.
    if (kind == EditKind::GroupSize)
        return cells.size() / 3;
    return 1;
}

namespace {

constexpr std::size_t kCellsToldOneByOne = 96;

// Finds a changed cell's row: where it was, or, after a sort, the first row
// whose column 0 holds the same key. The index is built at the first miss.
class RowFinder {
public:
    explicit RowFinder(const qsStringGrid& grid) : grid_(grid) {}

    int Find(const CellChange& change)
    {
        // The recorded row is tried first, so where several rows share a key the change goes back
        // to its own row as long as that row still holds the key.
        if (change.row >= 1 && change.row < grid_.RowCount() && grid_.Cell(0, change.row) == change.key)
            return change.row;
        if (!indexed_) {
            // Going from the last row up lets a lower row number overwrite a higher one: a key in
            // rows 3 and 7 ends as 3.
            for (int row = grid_.RowCount() - 1; row >= 1; --row)
                firstRow_[std::string(grid_.Cell(0, row))] = row;
            // The index is not refreshed, so rows must keep their places and keys while the finder
            // is in use; ApplyCells makes new finders for each call.
            indexed_ = true;
        }
        auto found = firstRow_.find(change.key);
        return found == firstRow_.end() ? -1 : found->second;
    }

private:
    const qsStringGrid& grid_;
    bool indexed_ = false;
    std::unordered_map<std::string, int> firstRow_;
};

void ApplyCells(const std::vector<CellChange>& cells, EditSide side, EditWorld& world)
{
    RowFinder planetRows(world.planets);
    RowFinder raceRows(world.races);
    // A few cells are told to the views one by one; many at once, as a reset.
    const bool bulk = cells.size() > kCellsToldOneByOne;
    // Held in optionals so that the scopes outlive the branch that starts them. They end with the
    // function, also when a SetCell throws.
    std::optional<UpdateScope<qsStringGrid>> planetsUpdate, racesUpdate;
    if (bulk) {
        planetsUpdate.emplace(world.planets);
        racesUpdate.emplace(world.races);
    }
    for (const CellChange& change : cells) {
        const bool planets = change.grid == EditGrid::Planets;
        qsStringGrid& grid = planets ? static_cast<qsStringGrid&>(world.planets) : world.races;
        const int row = (planets ? planetRows : raceRows).Find(change);
        // A key that is gone gives -1; that cell is skipped and the others are still set.
        if (row >= 1)
            grid.SetCell(change.col, row, side == EditSide::Before ? change.before : change.after);
    }
}

void ApplyMarkers(const std::vector<MarkerChange>& markers, EditSide side, MarkerSet& set)
{
    MarkerUpdate update(set);
    for (const MarkerChange& change : markers) {
        const MarkerLook& look = side == EditSide::Before ? change.before : change.after;
        // Only the parts flagged in fields are written, so undoing a move does not bring back an
        // older fill or hint.
        if (change.fields & kMarkerPlace)
            set.SetLeftTop(change.number, look.left, look.top);
        if (change.fields & kMarkerFill) {
            set.SetFill(change.number, look.fill);
            // A released marker's ring took the fill it had then; it goes
            // back with the fill, so the marker looks as it did.
            if (const Marker* marker = set.Find(change.number); marker && marker->outlineWidth <= 1)
                set.SetOutline(change.number, look.fill, 1);
        }
        if (change.fields & kMarkerHint)
            set.SetHint(change.number, look.hint);
    }
}

// Replaces count lines at `at` with the block's lines first..first + newCount.
void Splice(ReportLines& lines, std::size_t at, std::size_t count, const LineBlock& block, std::size_t first,
            std::size_t newCount)
{
    // A run of rewritten lines keeps its count: each is set in its place.
    if (count == newCount && at + count <= lines.size()) {
        for (std::size_t i = 0; i < count; ++i)
            lines.Set(at + i, block.Line(first + i));
        return;
    }
    // Reached when the line count changes or the run passes the end of the text. The views point
    // into the block, which therefore has to live until Replace returns.
    std::vector<std::string_view> added;
    added.reserve(newCount);
    for (std::size_t i = 0; i < newCount; ++i)
        added.push_back(block.Line(first + i));
    lines.Replace(at, count, added);
}

// A line that is not what the record describes is left as it stands.
void ApplyRewrites(const TextChange& change, EditSide side, ReportLines& lines)
{
    LineRewrites::Cursor cursor(change.rewrites);
    std::string other;
    // The text now holds the side opposite to the one asked for: going to Before means that the
    // lines should read as After.
    const bool lineIsAfter = side == EditSide::Before;
    for (const LineSplice& splice : change.splices) {
        // Rewriting keeps the number of lines, so at and beforeCount fit both directions.
        for (std::size_t i = 0; i < splice.beforeCount; ++i) {
            const std::size_t index = splice.at + i;
            const std::string_view line = index < lines.size() ? lines[index] : std::string_view();
            // Next has to stand first in the test: behind the index check it would not run for an
            // absent line, and the cursor would fall out of step with the lines that follow.
            if (cursor.Next(line, lineIsAfter, other) && index < lines.size())
                lines.Set(index, other);
        }
    }
}

void ApplyText(const TextChange& change, EditSide side, TVexmorReport& report)
{
    if (!change.rewrites.Empty()) {
        ApplyRewrites(change, side, report.Lines);
        report.TrailingLineBreak = side == EditSide::After ? change.trailingAfter : change.trailingBefore;
        return;
    }
    // Where each splice stands in the text it is applied to, and where its
    // lines start in the two blocks; then applied from the last, so that a
    // splice that changes the line count does not move the ones before it.
    struct Place {
        std::size_t at, firstBefore, firstAfter;
    };
    std::vector<Place> places;
    places.reserve(change.splices.size());
    std::size_t firstBefore = 0, firstAfter = 0;
    std::ptrdiff_t shift = 0;
    for (const LineSplice& splice : change.splices) {
        // Going back, the text holds the after lines, so the position needs the shift: if a splice
        // at 10 turned 2 lines into 5, one recorded at 20 now stands at 23.
        const std::size_t at = side == EditSide::After ? splice.at : static_cast<std::size_t>(splice.at + shift);
        places.push_back({at, firstBefore, firstAfter});
        firstBefore += splice.beforeCount;
        firstAfter += splice.afterCount;
        // Signed, because splices that remove lines make the shift negative.
        shift += static_cast<std::ptrdiff_t>(splice.afterCount) - static_cast<std::ptrdiff_t>(splice.beforeCount);
    }
    // The test lowers i before the body runs, so the last pass has index 0 and an empty list gives
    // no pass.
    for (std::size_t i = change.splices.size(); i-- > 0;) {
        const LineSplice& splice = change.splices[i];
        const Place& place = places[i];
        if (side == EditSide::After)
            Splice(report.Lines, place.at, splice.beforeCount, change.after, place.firstAfter, splice.afterCount);
        else
            Splice(report.Lines, place.at, splice.afterCount, change.before, place.firstBefore, splice.beforeCount);
    }
    report.TrailingLineBreak = side == EditSide::After ? change.trailingAfter : change.trailingBefore;
}

} // namespace

void ApplyEdit(const Edit& edit, EditSide side, EditWorld& world)
{
    // An edit may carry any mix of the three parts, and a part without records is not touched.
    if (!edit.cells.empty())
        ApplyCells(edit.cells, side, world);
    if (!edit.markers.empty())
        ApplyMarkers(edit.markers, side, world.markers);
    if (!edit.text.Empty())
        ApplyText(edit.text, side, world.report);
}

TextChange Reversed(const TextChange& change)
{
    TextChange reversed;
    reversed.before = change.after;
    reversed.after = change.before;
    reversed.rewrites = change.rewrites.Reversed();
    reversed.trailingBefore = change.trailingAfter;
    reversed.trailingAfter = change.trailingBefore;
    std::ptrdiff_t shift = 0;
    for (const LineSplice& splice : change.splices) {
        // The turned record counts from its own before text, which is this one's after text:
        // behind a splice that removed 2 lines at 5, one at 9 moves to 7.
        reversed.splices.push_back(
            {static_cast<std::size_t>(splice.at + shift), splice.afterCount, splice.beforeCount});
        shift += static_cast<std::ptrdiff_t>(splice.afterCount) - static_cast<std::ptrdiff_t>(splice.beforeCount);
    }
    return reversed;
}

Edit Reversed(const Edit& edit)
{
    // The copy keeps the kind, rows, keys and field flags; only the two sides change places.
    Edit reversed = edit;
    for (CellChange& cell : reversed.cells)
        std::swap(cell.before, cell.after);
    for (MarkerChange& marker : reversed.markers)
        std::swap(marker.before, marker.after);
    reversed.text = Reversed(edit.text);
    return reversed;
}

TextChange DiffLines(const ReportLines& before, bool trailingBefore, const ReportLines& after, bool trailingAfter)
{
    TextChange change;
    change.trailingBefore = trailingBefore;
    change.trailingAfter = trailingAfter;
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    // The limit keeps lines already counted in head from being counted again. For A, A against A,
    // head is 1 and nothing is left for tail, so one line is removed.
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::size_t beforeCount = before.size() - head - tail;
    const std::size_t afterCount = after.size() - head - tail;
    // Equal lines give no splice, but the record already holds both trailing flags.
    if (beforeCount == 0 && afterCount == 0)
        return change;
    // One splice covers everything from the first difference to the last: A B C D E against A X C
    // Y E gives 3 lines for 3 at index 1, with the equal C stored on both sides.
    change.splices.push_back({head, beforeCount, afterCount});
    for (std::size_t i = 0; i < beforeCount; ++i)
        change.before.Add(before[head + i]);
    for (std::size_t i = 0; i < afterCount; ++i)
        change.after.Add(after[head + i]);
    return change;
}

} // namespace quendril
