#pragma once
// Every edit the user makes, as a value: what changed, as it was before and
// as it is after. Undo and redo, group edits and the recovery file all use
// this one description, so an edit replays exactly as it was made.
#include "colortext.h"
#include "linerewrites.h"
#include "reportlines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

class MarkerSet;
class TListPlanets;
class TListRaces;
class TVexmorReport;

enum class EditKind : std::uint8_t {
    Drop = 1,   // one marker dragged: its X and Y, its place, fill and hint
    GroupMove,  // every marker of the group moved by one offset
    Size,       // Size, Pop and Ind of one planet
    GroupSize,  // Size, Pop and Ind of every selected planet
    RaceColour, // a race's "Color" cell and the fills of the markers it recoloured
    WriteBack,  // the planet lines rewritten in the report text
    TextEdit,   // report text edited by hand on the report page
};
inline constexpr std::uint8_t kLastEditKind = static_cast<std::uint8_t>(EditKind::TextEdit);

enum class EditGrid : std::uint8_t { Planets = 0, Races = 1 };

struct CellChange {
    EditGrid grid = EditGrid::Planets;
    std::int32_t row = 0;
    std::int32_t col = 0;
    // The row's column 0 when it changed: finds the row again after a sort.
    std::string key;
    std::string before;
    std::string after;
};

// What of a marker an edit sets.
enum MarkerField : std::uint8_t { kMarkerPlace = 1, kMarkerFill = 2, kMarkerHint = 4 };
inline constexpr std::uint8_t kAllMarkerFields = kMarkerPlace | kMarkerFill | kMarkerHint;

struct MarkerLook {
    std::int32_t left = 0;
    std::int32_t top = 0;
    Color fill = kSilver;
    std::string hint;
};

struct MarkerChange {
    std::int32_t number = 0;
    std::uint8_t fields = 0;
    MarkerLook before;
    MarkerLook after;
};

// Lines back to back in one string: a rewrite of every planet line of a big
// report costs two copies of those lines, not a string object per line.
class LineBlock {
public:
    void Add(std::string_view line);
    void Reserve(std::size_t bytes, std::size_t lines)
    {
        bytes_.reserve(bytes);
        ends_.reserve(lines);
    }
    std::size_t Count() const { return ends_.size(); }
    std::string_view Line(std::size_t i) const;
    bool operator==(const LineBlock&) const = default;

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// Lines [at, at + beforeCount) of the text before the edit became afterCount
// lines. Splices are in ascending order and do not overlap; at counts in the
// text before the edit.
struct LineSplice {
    std::size_t at = 0;
    std::size_t beforeCount = 0;
    std::size_t afterCount = 0;
    bool operator==(const LineSplice&) const = default;
};

struct TextChange {
    std::vector<LineSplice> splices;
    LineBlock before; // the lines each splice removed, in splice order
    LineBlock after;  // the lines each splice put in
    // Instead of the two blocks, when every splice rewrote its lines in
    // place (as many after as before): each line as what tells its sides
    // apart, in splice order. A side is rebuilt from the text as it stands,
    // so these apply only to the text the edit left or found.
    LineRewrites rewrites;
    bool trailingBefore = true;
    bool trailingAfter = true;
    bool Empty() const { return splices.empty() && trailingBefore == trailingAfter; }
};

struct Edit {
    EditKind kind = EditKind::Drop;
    // The planet the step is named after (the one dragged or resized).
    std::int32_t planet = 0;
    // The race whose colour changed.
    std::string race;
    std::vector<CellChange> cells;
    std::vector<MarkerChange> markers;
    TextChange text;

    bool Empty() const { return cells.empty() && markers.empty() && text.Empty(); }
    // Planets a group step moved or resized.
    std::size_t GroupCount() const;
};

// What an edit changes. Cells go through the grids' setter only.
struct EditWorld {
    TListPlanets& planets;
    TListRaces& races;
    MarkerSet& markers;
    TVexmorReport& report;
};

enum class EditSide : std::uint8_t { Before, After };

// Puts everything the edit changed as it was before (undo) or after (redo).
// A cell's row is found again by its key when a sort moved it; a change
// whose row, marker or line no longer exists is passed over.
void ApplyEdit(const Edit& edit, EditSide side, EditWorld& world);

// The edit that takes the text from its after to its before.
TextChange Reversed(const TextChange& change);
// The edit that undoes this one, as a step of its own.
Edit Reversed(const Edit& edit);

// The smallest single splice that turns before into after: the lines both
// share at the start and at the end are left out.
TextChange DiffLines(const ReportLines& before, bool trailingBefore, const ReportLines& after, bool trailingAfter);

} // namespace quendril
