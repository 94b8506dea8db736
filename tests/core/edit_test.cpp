/*
 * Checks that an edit recorded while tables, markers and report text change can be undone and
 * redone exactly, also after a trip through the recovery file. The fixture opens a small map, and
 * its helpers change the live state and return the Edit that describes the change. The tests hand
 * that Edit to ApplyEdit, which reaches the fixture's own objects through an EditWorld, and
 * compare the state with what it was before or after. The tests further down need no map: they
 * cover the line diff, damaged recovery bytes and the fingerprint by which a recovery file names
 * its base.
 */
#include "edit.h"
#include "editrecord.h"
#include "mapfixture.h"
#include "planetcommands.h"
#include "recoveryfile.h"
#include "writeback.h"

#include <functional>

using namespace quendril;
using namespace quendril::testing_map;

namespace {

// Five planets of two races and one uninhabited, on a 200-unit map drawn
// 2 pixels per unit.
const std::vector<PlanetSpec> kFive = {{"1", "10", "20", "8", "Alpha"},
                                       {"2", "100", "50", "6", "Beta"},
                                       {"3", "50", "100", "4", "Alpha"},
                                       {"4", "150", "150", "2", "Uninhabited"},
                                       {"5", "30.5", "170.25", "5", "Beta"}};

// Everything an edit may change, as it stands.
struct State {
    // Cells are kept in row order, so a table that was merely sorted differently compares as a
    // changed state. The current row is not held here and has to be checked apart.
    std::vector<std::string> planetCells, raceCells;
    std::vector<std::string> looks;
    std::string text;
    bool operator==(const State&) const = default;
};

class EditFixture : public MapFixture {
public:
    void SetUp() override { Open(200, 5, {"Alpha", "Beta"}, kFive); }

    // Flattens the live objects into plain strings, so that a later change to them cannot reach a
    // snapshot already taken.
    State Snapshot() const
    {
        State s;
        // Row 0 holds the headings, so both tables are read from row 1.
        for (int row = 1; row < planetsTable.RowCount(); ++row)
            for (int col = 0; col < planetsTable.ColCount(); ++col)
                s.planetCells.emplace_back(planetsTable.Cell(col, row));
        for (int row = 1; row < racesTable.RowCount(); ++row)
            for (int col = 0; col < racesTable.ColCount(); ++col)
                s.raceCells.emplace_back(racesTable.Cell(col, row));
        // Marker numbers start at 1, and HighestNumber is itself a valid number, hence the
        // inclusive end.
        for (int n = 1; n <= markers.HighestNumber(); ++n) {
            const Marker& m = M(n);
            s.looks.push_back(std::to_string(m.left) + "," + std::to_string(m.top) + "," + std::to_string(m.fill) +
                              "," + m.hint);
        }
        s.text = report.TextBytes();
        return s;
    }

    // The bytes a write-back and a save would give now, leaving the text as it is.
    std::string SavedBytes()
    {
        // The write-back goes into a copy. Run on the report itself, it would alter the text that
        // the surrounding test is comparing, and a pending table change would vanish from the next
        // snapshot's difference.
        TVexmorReport copy = report;
        bool selecting = false;
        WriteBackPlanets(copy, planetsTable, selecting, nullptr);
        return copy.TextBytes();
    }

    // Returns the marker by value, so the result keeps the position from before the drag while the
    // live marker moves on.
    Marker Pressed(int n) const { return M(n); }

    // Plays a whole mouse drag: the group is remembered where it was pressed, moved by (dx, dy)
    // pixels, then dropped. The group must include the dragged marker if that one is to move as
    // well.
    Edit Drag(const std::vector<int>& group, int dragged, int dx, int dy)
    {
        // These copies have to be taken before the first SetLeftTop, since DropMarkers gets them
        // as the state to record for undo.
        std::vector<Marker> pressed;
        for (int n : group)
            pressed.push_back(Pressed(n));
        for (const Marker& m : pressed)
            markers.SetLeftTop(m.number, m.left + dx, m.top + dy);
        return DropMarkers(model, planetsTable, markers, dragged, pressed);
    }

    // For input that must be accepted: SetPlanetSizes returns a message when it refuses, so an
    // empty result is expected here. rows must hold at least one row, because front() is read.
    Edit Sizes(const std::vector<std::int32_t>& rows, const std::string& typed)
    {
        Edit edit;
        EXPECT_FALSE(SetPlanetSizes(planetsTable, rows, typed, rows.front(), edit));
        return edit;
    }

    Edit Colour(const std::string& race, const std::string& colorText)
    {
        Edit edit;
        edit.kind = EditKind::RaceColour;
        edit.race = race;
        const int row = racesTable.FindRow(kMatchEqual, rcol::kName, race);
        // The looks are taken before the cell changes and the map is refreshed. AddLookChanges
        // compares them with the markers afterwards, so taking them any later would record no
        // marker change and undo would leave the new colour on the map.
        const MarkerLooks looks = LooksOf(markers);
        edit.cells.push_back(SetCellRecorded(racesTable, EditGrid::Races, rcol::kColor, row, colorText));
        model.RefreshMap();
        AddLookChanges(edit, looks, markers);
        return edit;
    }

    // Writes the table into the live report, unlike SavedBytes, and passes edit.text along so that
    // the changed lines are recorded as they are written.
    Edit WriteBack()
    {
        Edit edit;
        edit.kind = EditKind::WriteBack;
        bool selecting = false;
        WriteBackPlanets(report, planetsTable, selecting, nullptr, &edit.text);
        return edit;
    }

    // Lets the callback change a plain copy of the lines, stores the result, then derives the edit
    // by comparing old and new text. The trailing line break is passed unchanged for both sides,
    // so a case made this way covers line changes alone.
    Edit TextEdit(const std::function<void(std::vector<std::string>&)>& change)
    {
        const ReportLines before = report.Lines;
        std::vector<std::string> lines = report.Lines.ToVector();
        change(lines);
        report.Lines = lines;
        Edit edit;
        edit.kind = EditKind::TextEdit;
        edit.text = DiffLines(before, report.TrailingLineBreak, report.Lines, report.TrailingLineBreak);
        return edit;
    }

    void SetCell(int col, int row, const char* text) { planetsTable.SetCell(col, row, text); }

    // The world stands for the fixture's own tables, markers and report, which is why a Snapshot
    // taken after ApplyEdit shows its effect.
    EditWorld World() { return {planetsTable, racesTable, markers, report}; }
};

struct EditCase {
    // Becomes part of the generated test name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(EditFixture&)> prepare; // unrecorded, before the edit
    // Must change something that Snapshot sees and return an edit that is not empty, or the test
    // stops at its own assertions.
    std::function<Edit(EditFixture&)> make;
};

// Adds the parameter through WithParamInterface because the fixture already brings the test base
// class; TestWithParam would bring a second one.
class EditUndoRedo : public EditFixture, public testing::WithParamInterface<EditCase> {};

TEST_P(EditUndoRedo, UndoGivesTheStateBeforeAndRedoTheStateAfter)
{
    if (GetParam().prepare)
        GetParam().prepare(*this);
    // Taken after prepare, so undo is expected to lead back to the prepared state and not to the
    // freshly opened map.
    const State before = Snapshot();
    const std::string savedBefore = SavedBytes();
    const Edit edit = GetParam().make(*this);
    ASSERT_FALSE(edit.Empty());
    const State after = Snapshot();
    const std::string savedAfter = SavedBytes();
    // Without this, an edit that did nothing would pass every comparison below.
    ASSERT_NE(before, after);

    EditWorld world = World();
    // Each ApplyEdit starts from the state the previous one left: undo, redo, undo by the reversed
    // edit, redo by the parsed edit. A step moved or dropped would apply an edit to the side it is
    // already on.
    ApplyEdit(edit, EditSide::Before, world);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(SavedBytes(), savedBefore);
    ApplyEdit(edit, EditSide::After, world);
    EXPECT_EQ(Snapshot(), after);
    EXPECT_EQ(SavedBytes(), savedAfter);

    // The reversed edit is the undo as a step of its own.
    ApplyEdit(Reversed(edit), EditSide::After, world);
    // Reversing swaps the two sides, so applying the After side of the reversed edit has to land
    // on the original Before.
    EXPECT_EQ(Snapshot(), before);

    // Through the recovery file and back, the edit is the same.
    const std::optional<Recovery> read = ParseRecovery(RecoveryBytes({"r.rep", "1-2", 440, {edit}}));
    // The state is now the one before the edit, so the parsed copy has real work to do and a lost
    // field would show in the snapshot.
    ASSERT_TRUE(read);
    ASSERT_EQ(read->edits.size(), 1u);
    ApplyEdit(read->edits[0], EditSide::After, world);
    EXPECT_EQ(Snapshot(), after);
}

// DropInPlace moves by nothing and still counts as a change, since a drop recomputes cells from
// the marker and paints it yellow. ColourOverDrop first leaves marker 5, a Beta planet, moved and
// yellow, so undoing the colour must bring back that look and not the race's earlier colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditUndoRedo,
    testing::Values(
        EditCase{"Drop", nullptr, [](EditFixture& f) { return f.Drag({2}, 2, 37, -11); }},
        EditCase{"DropInPlace", nullptr, [](EditFixture& f) { return f.Drag({5}, 5, 0, 0); }},
        EditCase{"GroupMove", nullptr,
                 [](EditFixture& f) { return f.Drag({1, 3, 4}, 3, -25, 40); }},
        EditCase{"Size", nullptr, [](EditFixture& f) { return f.Sizes({3}, " 77 "); }},
        EditCase{"GroupSize", nullptr, [](EditFixture& f) { return f.Sizes({1, 4, 5}, "1E3"); }},
        EditCase{"Colour", nullptr, [](EditFixture& f) { return f.Colour("Beta", "clRed"); }},
        EditCase{"ColourOverDrop", [](EditFixture& f) { f.Drag({5}, 5, 4, 4); },
                 [](EditFixture& f) { return f.Colour("Beta", "$000080FF"); }},
        EditCase{"WriteBack", [](EditFixture& f) { f.SetCell(pcol::kX, 2, "123.45"); },
                 [](EditFixture& f) { return f.WriteBack(); }},
        EditCase{"TextInsertsLines", nullptr,
                 [](EditFixture& f) {
                     return f.TextEdit([](std::vector<std::string>& lines) {
                         // Two lines go in at index 3 and the last line changes as well, so old
                         // and new text share a start but no end.
                         lines.insert(lines.begin() + 3, {"added one", "added two"});
                         lines.back() += " tail";
                     });
                 }},
        EditCase{"TextRemovesLines", nullptr,
                 [](EditFixture& f) {
                     return f.TextEdit([](std::vector<std::string>& lines) {
                         // Removes the lines at index 1, 2 and 3, which needs a text of at least
                         // four lines.
                         lines.erase(lines.begin() + 1, lines.begin() + 4);
                     });
                 }}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Marker 3 is the one dragged and becomes the current row, while marker 1 moves along as part of
// the group and has its cells written too.
TEST_F(EditFixture, DropWritesTheCellsOfTheDraggedRowOnlyAndMakesItCurrent)
{
    const Edit edit = Drag({1, 3}, 3, 20, 0);
    EXPECT_EQ(edit.kind, EditKind::GroupMove);
    EXPECT_EQ(edit.GroupCount(), 2u);
    EXPECT_EQ(planetsTable.Row(), 3);
    // Marker 1 stood at (40, 60), 10 wide: centre 25, 45 units, moved 10 units.
    EXPECT_EQ(planetsTable.GetCellStr(pcol::kX, 1), "22.50");
    // Y was 20 and the drag had no vertical part, yet the cell changes: it is computed from the
    // marker's centre. At 2 pixels per unit, 22.50 is pixel 45.
    EXPECT_EQ(planetsTable.GetCellStr(pcol::kY, 1), "22.50");
    EXPECT_EQ(M(1).fill, kYellow);
    EXPECT_EQ(M(3).fill, kYellow);
    EXPECT_NE(M(2).fill, kYellow);
}

// Both edits are recorded before the sort and undone after it, newest first, so a row number
// remembered in the edit would point at another planet.
TEST_F(EditFixture, UndoAfterASortFindsTheRowsByTheirPlanetNumbers)
{
    const Edit size = Sizes({2}, "9");
    const Edit drop = Drag({4}, 4, 10, 10);
    planetsTable.SortByCol(pcol::kSize); // planet 2 and 4 leave rows 2 and 4
    // The sizes are now 8, 9, 4, 2 and 5 for planets 1 to 5. Sorted upwards, row 2 holds planet 3
    // and row 4 planet 1; sorted downwards, they hold planets 1 and 3. Either way the recorded
    // rows are wrong.
    ASSERT_NE(planetsTable.GetCellInt(pcol::kNumber, 2), 2);
    EditWorld world = World();
    ApplyEdit(drop, EditSide::Before, world);
    ApplyEdit(size, EditSide::Before, world);
    // Back in number order, row n holds planet n again and the cells can be checked by row.
    planetsTable.SortByCol(pcol::kNumber);
    EXPECT_EQ(planetsTable.GetCellStr(pcol::kSize, 2), "6");
    EXPECT_EQ(planetsTable.GetCellStr(pcol::kPop, 2), "10");
    EXPECT_EQ(planetsTable.GetCellStr(pcol::kX, 4), "150");
}

TEST_F(EditFixture, RefusedSizeChangesNothingAndRecordsNothing)
{
    const State before = Snapshot();
    Edit edit;
    // A decimal comma makes no number here. Two rows are asked for, and the unchanged snapshot
    // shows that the first was not written before the refusal.
    const std::optional<std::string> message = SetPlanetSizes(planetsTable, {1, 2}, "2,5", 1, edit);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, NotANumberMessage("2,5"));
    EXPECT_TRUE(edit.Empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EditFixture, ColourRecordsOnlyTheMarkersItRecoloured)
{
    const Edit edit = Colour("Alpha", "clBlue");
    // Alpha owns planets 1 and 3. The markers of Beta and the uninhabited planet keep their look
    // and must not appear, nor may position or hint be flagged on the two that do.
    ASSERT_EQ(edit.markers.size(), 2u);
    EXPECT_EQ(edit.markers[0].number, 1);
    EXPECT_EQ(edit.markers[1].number, 3);
    EXPECT_EQ(edit.markers[0].fields, kMarkerFill);
    EXPECT_EQ(edit.markers[0].after.fill, MakeColor(0, 0, 255));
}

TEST_F(EditFixture, WriteBackRecordsOnlyTheLinesItChanged)
{
    WriteBack(); // the first pass gives every planet line single blanks
    planetsTable.SetCell(pcol::kX, 2, "1.25");
    const Edit edit = WriteBack();
    ASSERT_EQ(edit.text.splices.size(), 1u);
    const std::size_t at = edit.text.splices[0].at;
    // One line at that index was replaced by one line, so a single pair of old and new text
    // belongs to the splice.
    EXPECT_EQ(edit.text.splices[0], (LineSplice{at, 1, 1}));
    EXPECT_EQ(edit.text.rewrites.Count(), 1u);
    EXPECT_EQ(report.Lines[at], "2 1.25 50 World 6 10 5 1 Drive 0 0 0 1");
    EditWorld world = World();
    ApplyEdit(edit, EditSide::Before, world);
    // Undo returns to the text after the first pass, because that pass was a separate edit which
    // is not undone here.
    EXPECT_EQ(report.Lines[at], "2 100 50 World 6 10 5 1 Drive 0 0 0 1");
}

// A line is swapped when it still holds the text the edit recorded for that side. A line changed
// since then is passed over, and the lines after it are still undone and redone.
TEST_F(EditFixture, WriteBackUndoLeavesALineThatIsNotTheOneItWrote)
{
    planetsTable.SetCell(pcol::kX, 2, "1.25");
    planetsTable.SetCell(pcol::kX, 3, "2.5");
    const std::vector<std::string> before = report.Lines.ToVector();
    const Edit edit = WriteBack();
    std::vector<std::size_t> written;
    // The two lines may lie in one splice or in two, so each splice is unrolled into single line
    // indexes. The indexes stay valid because a write-back replaces lines one for one.
    for (const LineSplice& splice : edit.text.splices)
        for (std::size_t i = 0; i < splice.beforeCount; ++i)
            written.push_back(splice.at + i);
    ASSERT_EQ(written.size(), 2u);
    const std::string second(report.Lines[written[1]]);
    report.Lines.Set(written[0], "changed by hand");
    EditWorld world = World();
    ApplyEdit(edit, EditSide::Before, world);
    EXPECT_EQ(report.Lines[written[0]], "changed by hand");
    EXPECT_EQ(report.Lines[written[1]], before[written[1]]);
    // Guards the check above: had the write-back left this line alone, the comparison with the old
    // text would prove nothing.
    EXPECT_NE(report.Lines[written[1]], second);
    ApplyEdit(edit, EditSide::After, world);
    EXPECT_EQ(report.Lines[written[0]], "changed by hand");
    EXPECT_EQ(report.Lines[written[1]], second);
}

TEST(DiffLines, KeepsTheSharedStartAndEndOutOfTheSplice)
{
    // The shared "a" and "d" are left out, so the splice starts at index 1 and swaps two lines for
    // two.
    const TextChange change = DiffLines({"a", "b", "c", "d"}, true, {"a", "x", "y", "d"}, false);
    ASSERT_EQ(change.splices.size(), 1u);
    EXPECT_EQ(change.splices[0], (LineSplice{1, 2, 2}));
    EXPECT_FALSE(change.trailingAfter);
    EXPECT_TRUE(DiffLines({"a", "a"}, true, {"a", "a"}, true).Empty());
    // A repeated line: the splice is one line, wherever it is counted.
    const TextChange inserted = DiffLines({"a", "a"}, true, {"a", "a", "a"}, true);
    EXPECT_EQ(inserted.splices[0].beforeCount, 0u);
    EXPECT_EQ(inserted.splices[0].afterCount, 1u);
}

// ---- recovery file ---------------------------------------------------------

Recovery SampleRecovery()
{
    Edit edit;
    edit.kind = EditKind::GroupMove;
    edit.planet = 17;
    edit.race = "\xC0\xE1 race";
    edit.cells.push_back({EditGrid::Planets, 3, pcol::kX, "17", "1.00", "2 : 3\n"});
    edit.markers.push_back({17, kAllMarkerFields, {20, 30, kSilver, "#17"}, {-5, 40, kYellow, ""}});
    edit.text.splices.push_back({2, 1, 2});
    edit.text.before.Add("old");
    edit.text.after.Add("");
    edit.text.after.Add("new 12:ab");
    edit.text.trailingAfter = false;
    Edit rewrite;
    rewrite.kind = EditKind::WriteBack;
    // These splices cover 2 + 1 = 3 lines, which is why exactly three rewrites follow.
    rewrite.text.splices = {{4, 2, 2}, {9, 1, 1}};
    rewrite.text.rewrites.Add("1\t 2  x", "1 2 y");
    rewrite.text.rewrites.Add("  a b", "a");
    rewrite.text.rewrites.Add("", "\xC0");
    return {"/tmp/a b.rep", "12-00ff", 377, {edit, Edit{}, rewrite}};
}

TEST(RecoveryFile, RoundTripKeepsEveryField)
{
    const Recovery sample = SampleRecovery();
    const std::string bytes = RecoveryBytes(sample);
    const std::optional<Recovery> read = ParseRecovery(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reportPath, sample.reportPath);
    EXPECT_EQ(read->fingerprint, sample.fingerprint);
    EXPECT_EQ(read->panelWidth, 377);
    ASSERT_EQ(read->edits.size(), 3u);
    EXPECT_EQ(read->edits[2].text.rewrites, sample.edits[2].text.rewrites);
    // Writing the parsed result again and comparing bytes covers the fields that are not compared
    // one by one above.
    EXPECT_EQ(RecoveryBytes(*read), bytes);
}

TEST(RecoveryFile, RefusesEveryTruncationAndDamage)
{
    const std::string bytes = RecoveryBytes(SampleRecovery());
    // The last cut tried leaves out the final two bytes; dropping just the last byte is not
    // asserted either way.
    for (std::size_t cut = 0; cut + 1 < bytes.size(); ++cut)
        EXPECT_FALSE(ParseRecovery(bytes.substr(0, cut))) << "cut at " << cut;
    std::string damaged = bytes;
    // The number before the colon is the length of the text, so 9 claims bytes that belong to what
    // follows.
    damaged.replace(damaged.find("3:old"), 5, "9:old");
    EXPECT_FALSE(ParseRecovery(damaged));
    EXPECT_FALSE(ParseRecovery(bytes + "more"));
    std::string huge = bytes;
    // The count does not fit in 32 bits, and it must be refused without making room for that many
    // edits.
    huge.replace(huge.find("edits 3"), 7, "edits 99999999999");
    EXPECT_FALSE(ParseRecovery(huge));
    // Rewritten lines: as many records as the splices name, splices of one form.
    std::string fewer = bytes;
    fewer.replace(fewer.find("rewrites 0 3"), 12, "rewrites 0 2");
    EXPECT_FALSE(ParseRecovery(fewer));
    std::string mixed = bytes;
    mixed.replace(mixed.find("rewrite 9 1"), 11, "splice 9 0 0");
    EXPECT_FALSE(ParseRecovery(mixed));
    std::string kind = bytes;
    kind.replace(kind.find("edit 2 17"), 6, "edit 9");
    EXPECT_FALSE(ParseRecovery(kind));
}

TEST(Fingerprint, FileAndBytesAgreeAndOneByteChangesIt)
{
    // Three mebibytes plus 5 bytes, so reading in blocks of any power of two from 8 bytes up to 1
    // MiB ends on a partial block.
    std::string bytes(3 * 1024 * 1024 + 5, 'x');
    bytes[1024 * 1024 + 3] = 'y';
    const std::string path = (quendril::test::ProcessTempDir() / "fingerprint.bin").string();
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the file is read.
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(FileFingerprint(path), BytesFingerprint(bytes));
    std::string changed = bytes;
    changed[2 * 1024 * 1024] = 'z';
    EXPECT_NE(BytesFingerprint(changed), BytesFingerprint(bytes));
    EXPECT_NE(BytesFingerprint(bytes.substr(1)), BytesFingerprint(bytes));
    // Both inputs are nothing but zero bytes, so the length has to count in the result.
    EXPECT_NE(BytesFingerprint(std::string(7, '\0')), BytesFingerprint(std::string(8, '\0')));
    EXPECT_THROW(FileFingerprint(path + ".missing"), FileError);
}

// Recovery files written by earlier runs name their base by these values.
TEST(Fingerprint, StaysWhatEarlierRunsWrote)
{
    EXPECT_EQ(BytesFingerprint(""), "0-f955b5881a882d0d");
    // The part before the dash is the length in decimal: 5 letters, 2, 2 and 2 more bytes make 11.
    EXPECT_EQ(BytesFingerprint("Krell\r\n\xC0\xFF\r\n"), "11-438925de094462fa");
    EXPECT_EQ(BytesFingerprint(std::string(1000003, 'q')), "1000003-75fe88160364ed29");
}

} // namespace
