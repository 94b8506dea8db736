/*
 * Carries out marker drops and size changes and builds the undo record from the grids and markers
 * themselves. Old values are copied before a change and new ones read back after it, so the record
 * holds what was stored rather than what was asked for. A refresh is recorded in two calls: the
 * looks are taken first, and once the markers have changed they are compared with the set and the
 * differences appended to an edit.
 */
#include "editrecord.h"

#include "listplanets.h"
#include "mapmodel.h"
#include "markerset.h"
#include "numbers.h"
#include "planetcommands.h"
#include "reportformat.h"
#include "textutils.h"

#include <algorithm>

namespace quendril {

namespace {

// Uses the hint held in the marker itself, as a saved copy needs: the set would give the hint of
// now, not of the press.
MarkerLook LookOf(const Marker& marker) { return {marker.left, marker.top, marker.fill, marker.hint}; }

// A marker of the set, with its hint made if it is still pending.
MarkerLook LookOf(const MarkerSet& markers, const Marker& marker)
{
    return {marker.left, marker.top, marker.fill, markers.Hint(marker.number)};
}

// Puts the current text in both before and after; DropMarkers replaces after once the drop is
// done.
void AddPlaceCells(Edit& edit, const TListPlanets& planets, std::int32_t row)
{
    for (int col : {pcol::kX, pcol::kY}) {
        std::string text(planets.Cell(col, row));
        edit.cells.push_back({EditGrid::Planets, row, col, std::string(planets.Cell(pcol::kNumber, row)), text, text});
    }
}

bool IsDataRow(const TListPlanets& planets, std::int32_t row)
{
    return row >= 1 && row <= planets.Planets() && row < planets.RowCount();
}

} // namespace

Edit DropMarkers(TMapModel& model, TListPlanets& planets, MarkerSet& markers, std::int32_t dragged,
                 const std::vector<Marker>& pressed)
{
    Edit edit;
    edit.kind = pressed.size() > 1 ? EditKind::GroupMove : EditKind::Drop;
    edit.planet = dragged;
    // The drop writes row k for marker k.
    for (const Marker& marker : pressed)
        if (IsDataRow(planets, marker.number))
            AddPlaceCells(edit, planets, marker.number);
    MarkerUpdate update(markers);
    // Yellow first: the row that stops being current takes its marker's fill
    // as its outline colour, and a moved marker should not keep an old ring.
    for (const Marker& marker : pressed)
        markers.SetFill(marker.number, kYellow);
    model.EndDrag(dragged);
    for (const Marker& marker : pressed)
        if (marker.number != dragged)
            model.DropInPlace(marker.number);
    // The before side comes from the copies made at the press, because the set's own markers have
    // changed by now. A marker no longer in the set gets no change.
    for (const Marker& marker : pressed)
        if (const Marker* now = markers.Find(marker.number))
            edit.markers.push_back({marker.number, kAllMarkerFields, LookOf(marker), LookOf(markers, *now)});
    for (CellChange& cell : edit.cells)
        cell.after = planets.Cell(cell.col, cell.row);
    return edit;
}

std::optional<std::string> SetPlanetSizes(TListPlanets& planets, const std::vector<std::int32_t>& rows,
                                          std::string editedText, std::int32_t planet, Edit& edit)
{
    TrimSpaces(editedText);
    const std::optional<double> size = StrToDouble(editedText);
    // Returning here leaves both the grid and the caller's edit untouched, as edit is reset only
    // once the text has parsed.
    if (!size)
        return NotANumberMessage(editedText);
    const std::string text = FormatTwoDecimals(*size);
    edit = Edit{};
    edit.kind = rows.size() > 1 ? EditKind::GroupSize : EditKind::Size;
    edit.planet = planet;
    for (std::int32_t row : rows) {
        if (row <= 0 || row >= planets.RowCount())
            continue;
        for (int col : {pcol::kSize, pcol::kPop, pcol::kInd})
            edit.cells.push_back(SetCellRecorded(planets, EditGrid::Planets, col, row, text));
    }
    return std::nullopt;
}

// The key and old text are copied before the write, so a write to column 0 still records the old
// key.
CellChange SetCellRecorded(qsStringGrid& grid, EditGrid id, int col, int row, std::string_view text)
{
    CellChange change{id, row, col, std::string(grid.Cell(0, row)), std::string(grid.Cell(col, row)), {}};
    grid.SetCell(col, row, text);
    change.after = grid.Cell(col, row);
    return change;
}

// Numbers without a marker keep a default look and present false: markers 1 and 3 give three
// slots, the middle one absent.
MarkerLooks LooksOf(const MarkerSet& markers)
{
    MarkerLooks taken;
    const std::size_t count = static_cast<std::size_t>(std::max(markers.HighestNumber(), 0));
    taken.looks.resize(count);
    taken.present.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (const Marker* marker = markers.Find(static_cast<std::int32_t>(i + 1))) {
            taken.looks[i] = LookOf(markers, *marker);
            taken.present[i] = true;
        }
    }
    return taken;
}

// Only numbers that had a marker in both states are compared. A marker moved and refilled with its
// hint unchanged gets fields 1 | 2 = 3, though both looks are stored whole.
void AddLookChanges(Edit& edit, const MarkerLooks& before, const MarkerSet& markers)
{
    for (std::size_t i = 0; i < before.looks.size(); ++i) {
        const Marker* marker = markers.Find(static_cast<std::int32_t>(i + 1));
        if (!marker || !before.present[i])
            continue;
        const MarkerLook& was = before.looks[i];
        std::uint8_t fields = 0;
        if (was.left != marker->left || was.top != marker->top)
            fields |= kMarkerPlace;
        if (was.fill != marker->fill)
            fields |= kMarkerFill;
        if (was.hint != markers.Hint(marker->number))
            fields |= kMarkerHint;
        if (fields != 0)
            edit.markers.push_back({marker->number, fields, was, LookOf(markers, *marker)});
    }
}

} // namespace quendril
