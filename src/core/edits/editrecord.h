#pragma once
// The user's edits done and recorded as values at once, so that what the
// undo history holds is exactly what the command did.
#include "edit.h"
#include "marker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendril {

class qsStringGrid;
class TMapModel;

// The drop at the end of a drag. pressed holds the dragged marker and, when
// it belongs to a group, every other marker of the group, as they stood when
// the button went down. Each is dropped where it now stands; only the
// dragged one's row becomes current. One marker is a Drop, more a GroupMove.
Edit DropMarkers(TMapModel& model, TListPlanets& planets, MarkerSet& markers, std::int32_t dragged,
                 const std::vector<Marker>& pressed);

// The size command on every given row: the edited text, trimmed of blanks,
// as a two-decimal text into "Size", "Pop" and "Ind". A text that is no
// number changes nothing and gives the message to show; rows that are not
// data rows are passed over. planet names the step (the current planet).
std::optional<std::string> SetPlanetSizes(TListPlanets& planets, const std::vector<std::int32_t>& rows,
                                          std::string editedText, std::int32_t planet, Edit& edit);

// One cell written through the grid's setter, with its change.
CellChange SetCellRecorded(qsStringGrid& grid, EditGrid id, int col, int row, std::string_view text);

// Every marker's look by number (slot n - 1), for the markers a refresh
// changes; present tells which numbers have a marker.
struct MarkerLooks {
    std::vector<MarkerLook> looks;
    std::vector<bool> present;
};
MarkerLooks LooksOf(const MarkerSet& markers);
// The markers whose place, fill or hint differ from the looks taken before,
// each with the fields that changed.
void AddLookChanges(Edit& edit, const MarkerLooks& before, const MarkerSet& markers);

} // namespace quendril
