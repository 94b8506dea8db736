/*
 * Drives the map model through two tables filled from a real report file, so that a planet's
 * cells, its marker and the races table are checked together. Opening creates the markers, and
 * RefreshMap then places, sizes and colours them from the rows. Control also runs back: a drop
 * writes coordinates into the planets table, and a selection there outlines a marker and moves the
 * races table. The later tests compare shortcuts, a skipped refresh and many moves told at once,
 * with the long way round and demand the same end state.
 */
#include "mapfixture.h"

#include <functional>
#include <limits>
#include <tuple>

using namespace quendril;
using namespace quendril::testing_map;

namespace {

// One planet of the largest size 8 at the given X and Y on a 200-unit map,
// drawn on a 440-pixel panel: 2 pixels per unit.
struct PlaceCase {
    // The text goes into both X and Y of the planet, so one expected edge serves for left and top.
    std::string coordinate;
    std::int32_t edge;
};

class MapPlacement : public MapFixture, public testing::WithParamInterface<PlaceCase> {};

TEST_P(MapPlacement, PutsTheTopLeftCornerAtThePlanet)
{
    const PlaceCase& c = GetParam();
    Open(200, 1, {"Alpha"}, {{"1", c.coordinate, c.coordinate, "8", "Alpha"}});
    EXPECT_EQ(M(1).left, c.edge);
    EXPECT_EQ(M(1).top, c.edge);
}

// The edge is 20 pixels of margin plus 2 per unit. Halves go to the even number: 100.25 gives
// 200.5, then 200 and 220, while 100.75 gives 201.5, then 202 and 222. A negative coordinate has
// the map size added once, so -10 becomes 190 and lands on 400; 250 is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPlacement,
    testing::Values(PlaceCase{"100.25", 220}, PlaceCase{"100.75", 222}, PlaceCase{"-10", 400},
                    PlaceCase{"250", 520}, PlaceCase{"0", 20}, PlaceCase{"200", 420}, PlaceCase{"1E2", 220},
                    PlaceCase{"abc", 20}, PlaceCase{"---", 20}, PlaceCase{"-200", 20},
                    // huge values clamp instead of wrapping round
                    PlaceCase{"1E300", std::numeric_limits<std::int32_t>::max()},
                    PlaceCase{"-1E300", std::numeric_limits<std::int32_t>::min() + 20}));

struct DiameterCase {
    std::vector<std::string> sizes;
    std::vector<std::int32_t> diameters;
};

class MapDiameter : public MapFixture, public testing::WithParamInterface<DiameterCase> {};

TEST_P(MapDiameter, FollowsTheLargestPlanet)
{
    const DiameterCase& c = GetParam();
    std::vector<PlanetSpec> planets;
    // Planet numbers follow the order of the sizes, so marker i + 1 belongs to size i.
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
        planets.push_back({std::to_string(i + 1), "10", "10", c.sizes[i], "Alpha"});
    Open(200, static_cast<long long>(planets.size()), {"Alpha"}, planets);
    for (std::size_t i = 0; i < c.diameters.size(); ++i) {
        EXPECT_EQ(M(static_cast<int>(i + 1)).width, c.diameters[i]) << "Size " << c.sizes[i];
        EXPECT_EQ(M(static_cast<int>(i + 1)).height, c.diameters[i]) << "Size " << c.sizes[i];
    }
}

// The largest planet is 10 pixels wide, the others in proportion, and none is under 3. Beside size
// 8, size 6 gives 7.5 and so 8; size 2 gives 2.5 and is raised to 3. If no size is above zero, all
// get 3, so nothing is divided by a zero or negative maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapDiameter,
    testing::Values(DiameterCase{{"8", "6", "4", "2"}, {10, 8, 5, 3}},
                    DiameterCase{{"0", "-5", "---", "x"}, {3, 3, 3, 3}},
                    DiameterCase{{"-1", "-7"}, {3, 3}},
                    DiameterCase{{"0.5", "0.2", "1E-300"}, {10, 4, 3}},
                    DiameterCase{{"1000", "999.9", "1E300"}, {3, 3, 10}}));

TEST_F(MapFixture, HintShowsTheCellsAsTheTableHoldsThem)
{
    Open(200, 2, {"Alpha"}, {{"1", "1E2", "50.0", "8", "Alpha"}, {"2", "3", "4", "5", "Uninhabited"}});
    EXPECT_EQ(M(1).hint, "#1  X=1E2  Y=50.0  Size=8  Race=Alpha");
    EXPECT_EQ(M(2).hint, "#2  X=3  Y=4  Size=5  Race=Uninhabited");
}

TEST_F(MapFixture, MarkersWithoutRowsStandAtTheOriginWithTheSmallestDiameter)
{
    // The header promises five planets but only two have lines, so markers 3 to 5 have no row to
    // read from.
    Open(200, 5, {"Alpha"}, {{"1", "50", "60", "8", "Alpha"}, {"2", "70", "80", "4", "Alpha"}});
    ASSERT_EQ(markers.Count(), 5);
    for (int n : {3, 4, 5}) {
        EXPECT_EQ(M(n).bounds(), (PixelRect{20, 20, 3, 3})) << n;
        EXPECT_EQ(M(n).hint, "#0  X=  Y=  Size=  Race=") << n;
        EXPECT_EQ(M(n).fill, kSilver);
    }
    // a drop on such a marker only turns it yellow; a press only shows its hint
    planetsTable.SetRow(2);
    model.DragOver(4, 300, 300);
    model.EndDrag(4);
    EXPECT_EQ(M(4).fill, kYellow);
    EXPECT_EQ(M(4).hint, "#0  X=  Y=  Size=  Race=");
    EXPECT_EQ(planetsTable.Row(), 2);
    EXPECT_EQ(model.MouseDown(5), "#0  X=  Y=  Size=  Race=");
    EXPECT_EQ(planetsTable.Row(), 2);
}

TEST_F(MapFixture, OnlyTheHeaderCountOfPlanetsIsShown)
{
    // The opposite case: three rows but a header count of two, and the third planet gets no
    // marker.
    Open(200, 2, {"Alpha"},
         {{"1", "50", "60", "8", "Alpha"}, {"2", "70", "80", "4", "Alpha"}, {"3", "90", "90", "4", "Alpha"}});
    EXPECT_EQ(markers.Count(), 2);
    EXPECT_EQ(markers.Find(3), nullptr);
}

TEST_F(MapFixture, AnAbsurdPlanetCountMakesABoundedNumberOfMarkers)
{
    Open(200, 2000000000, {"Alpha"}, {{"1", "50", "60", "8", "Alpha"}});
    // The count comes straight from the report text, so it is capped before markers are made. The
    // planets that do have rows are still laid out as usual.
    EXPECT_EQ(markers.Count(), TMapModel::kMarkerCap);
    EXPECT_EQ(M(1).left, 120);
    EXPECT_EQ(M(TMapModel::kMarkerCap).bounds(), (PixelRect{20, 20, 3, 3}));
    model.DestroyMarkers();
    EXPECT_EQ(markers.Count(), 0);
}

TEST_F(MapFixture, RefreshEndsOnTheLastPlanetsRaceAlsoWhenSeenBefore)
{
    Open(200, 4, {"Alpha", "Beta"},
         {{"1", "10", "10", "8", "Alpha"},
          {"2", "10", "10", "8", "Beta"},
          {"3", "10", "10", "8", "Alpha"},
          {"4", "10", "10", "8", "Nobody"}});
    SetRaceColor("Alpha", "clRed");
    // Puts the races table on another row first, so that ending on Alpha can only be the refresh's
    // work. Planet 4 has no race row, which makes planet 3 the last to move it, although Alpha was
    // already looked up for planet 1.
    racesTable.SetRow(racesTable.FindRow(kMatchEqual, rcol::kName, "Beta"));
    model.RefreshMap();
    EXPECT_EQ(racesTable.Row(), racesTable.FindRow(kMatchEqual, rcol::kName, "Alpha"));
    EXPECT_EQ(M(3).fill, MakeColor(255, 0, 0));
}

TEST_F(MapFixture, RaceColourFillsTheMarker)
{
    Open(200, 4, {"Alpha", "Beta", "Gamma"},
         {{"1", "10", "10", "8", "Alpha"},
          {"2", "10", "10", "8", "Beta"},
          {"3", "10", "10", "8", "Gamma"},
          {"4", "10", "10", "8", "Uninhabited"}});
    SetRaceColor("Alpha", "clRed");
    // A "$" colour has its bytes in the order blue, green, red: 00, 80 and FF give red 255, green
    // 128 and blue 0.
    SetRaceColor("Beta", "$000080FF");
    model.RefreshMap();
    EXPECT_EQ(M(1).fill, MakeColor(255, 0, 0));
    EXPECT_EQ(M(2).fill, MakeColor(255, 128, 0));
    EXPECT_EQ(M(3).fill, kSilver); // an empty colour text changes nothing
    EXPECT_EQ(M(4).fill, kSilver); // no such race
    // the outline is the refresh's business no more than the fill of a marker without colour
    EXPECT_EQ(M(1).outlineColor, kSilver);
    // the races table ends on the race of the last planet that has a row there
    EXPECT_EQ(racesTable.Row(), racesTable.FindRow(kMatchEqual, rcol::kName, "Gamma"));
}

TEST_F(MapFixture, AnEmptyColourTextKeepsTheYellowOfADrop)
{
    Open(200, 1, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}});
    // The drop turns the marker yellow. The refresh must not fall back to silver when the race has
    // no colour, and only a real colour replaces the yellow.
    model.EndDrag(1);
    model.RefreshMap();
    EXPECT_EQ(M(1).fill, kYellow);
    SetRaceColor("Alpha", "clBlue");
    model.RefreshMap();
    EXPECT_EQ(M(1).fill, MakeColor(0, 0, 255));
}

class MapBadColour : public MapFixture, public testing::WithParamInterface<std::string> {};

TEST_P(MapBadColour, StopsTheRefreshAtThatPlanet)
{
    // Opened without a refresh, so a marker that is never reached keeps width 0 and can be told
    // from one that was laid out.
    Open(200, 3, {"Alpha", "Beta"},
         {{"1", "10", "10", "8", "Alpha"}, {"2", "20", "20", "8", "Beta"}, {"3", "30", "30", "8", "Alpha"}},
         false);
    SetRaceColor("Alpha", "clRed");
    SetRaceColor("Beta", GetParam());
    try {
        model.RefreshMap();
        FAIL() << "no error";
    } catch (const ColorTextError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + GetParam() + "' is not a valid integer value");
    }
    // The failed refresh isn't undone: planet 1 keeps its place, at 20 + 2 * 10 = 40, and its
    // colour.
    EXPECT_EQ(M(1).fill, MakeColor(255, 0, 0));
    EXPECT_EQ(M(1).left, 40);
    EXPECT_EQ(M(2).left, 60); // placed before its colour was read
    EXPECT_EQ(M(2).fill, kSilver);
    EXPECT_EQ(M(3).width, 0); // never reached
    EXPECT_EQ(M(3).fill, kSilver);
}

// blanks are content: they go to the conversion and fail there
INSTANTIATE_TEST_SUITE_P(Cases, MapBadColour, testing::Values("purple", "   ", " clRed "));

TEST_F(MapFixture, NothingHappensWithoutAReport)
{
    model.CreateMarkers();
    EXPECT_EQ(markers.Count(), 0);
    // Made by hand, because CreateMarkers gives none without a report, and the refresh needs
    // something it could wrongly change.
    markers.Create(1);
    EXPECT_NO_THROW(model.RefreshMap());
    EXPECT_EQ(M(1).width, 0);
    EXPECT_EQ(model.Scale(), 0.0);
    // Pixels are still shown, but without a map size there is no scale, so the map units stay
    // blank.
    EXPECT_EQ(model.StatusText(5, 7), "X=5 Y=7  Xr= Yr=");
}

struct DropCase {
    std::int32_t left;
    std::int32_t top;
    std::string x;
    std::string y;
};

class MapDrop : public MapFixture, public testing::WithParamInterface<DropCase> {};

// The centre is the corner plus half the width of 10. For left 220 that is 225, less the margin of
// 20 is 205, and at 2 pixels per unit the X is 102.50.
TEST_P(MapDrop, WritesTheMarkersCentreInMapUnits)
{
    const DropCase& c = GetParam();
    Open(200, 2, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "10", "10", "4", "Alpha"}});
    HookSelection();
    model.DragOver(1, c.left, c.top);
    model.EndDrag(1);
    EXPECT_EQ(planetsTable.Cell(pcol::kX, 1), c.x);
    EXPECT_EQ(planetsTable.Cell(pcol::kY, 1), c.y);
    EXPECT_EQ(M(1).hint, "#1  X=" + c.x + "  Y=" + c.y + "  Size=8  Race=Alpha");
    EXPECT_EQ(M(1).fill, kYellow);
    EXPECT_EQ(M(1).left, c.left); // the marker stays where it was dropped
    EXPECT_EQ(planetsTable.Row(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapDrop,
                         testing::Values(DropCase{220, 120, "102.50", "52.50"}, DropCase{15, 15, "0.00", "0.00"},
                                         DropCase{0, 420, "192.50", "2.50"},
                                         DropCase{440, 415, "12.50", "200.00"},
                                         // each correction is made once only
                                         DropCase{900, -500, "242.50", "-57.50"}));

TEST_F(MapFixture, DropSelectsTheRowWithoutAPulse)
{
    Open(200, 3, {"Alpha"},
         {{"1", "10", "10", "8", "Alpha"}, {"2", "10", "10", "8", "Alpha"}, {"3", "10", "10", "8", "Alpha"}});
    HookSelection();
    model.DragOver(3, 220, 120);
    model.EndDrag(3);
    EXPECT_EQ(planetsTable.Row(), 3);
    // The handler did run, once, and answered 0. The flag that holds back the pulse is set only
    // during the drop and must be down again afterwards.
    EXPECT_EQ(pulses, std::vector<std::int32_t>{0});
    EXPECT_EQ(M(3).outlineColor, kLime);
    EXPECT_FALSE(model.SelectingFromMap);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(M(3).hint.str().rfind("#3", 0), 0u);
}

TEST_F(MapFixture, PressAndReleaseWithoutMovingAddsHalfAMarker)
{
    Open(200, 1, {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}});
    // A refresh puts the corner at the planet's coordinates but a drop reads the centre, so even
    // an unmoved marker shifts its planet by 5 pixels, which is 2.5 units.
    model.EndDrag(1);
    EXPECT_EQ(planetsTable.Cell(pcol::kX, 1), "102.50");
    EXPECT_EQ(planetsTable.Cell(pcol::kY, 1), "52.50");
}

TEST_F(MapFixture, HalvesOfAnOddWidthRoundDown)
{
    Open(200, 1, {"Alpha"}, {{"1", "100", "50", "8", "Alpha"}});
    // Half of 7 is taken as 3: 220 + 3 - 20 = 203, and 203 / 2 = 101.50. With 3.5 it would have
    // been 101.75.
    markers.SetBounds(1, 220, 120, 7, 7);
    model.EndDrag(1);
    EXPECT_EQ(planetsTable.Cell(pcol::kX, 1), "101.50");
}

TEST_F(MapFixture, DropOnTheCurrentPlanetKeepsItsOutline)
{
    Open(200, 2, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "10", "10", "8", "Alpha"}});
    HookSelection();
    planetsTable.SetRow(2);
    pulses.clear();
    model.DragOver(2, 100, 100);
    model.EndDrag(2);
    // The row was already current, so the table doesn't call the handler, and the lime ring must
    // survive the drop without being drawn again.
    EXPECT_TRUE(pulses.empty());
    EXPECT_EQ(M(2).outlineColor, kLime);
    EXPECT_EQ(M(2).outlineWidth, 10);
    // moving on gives the outline the fill of that moment
    planetsTable.SetRow(1);
    EXPECT_EQ(M(2).outlineColor, kYellow);
    EXPECT_EQ(M(2).outlineWidth, 1);
}

struct ReadoutCase {
    std::int32_t x;
    std::int32_t y;
    std::string text;
};

class MapReadout : public MapFixture, public testing::WithParamInterface<ReadoutCase> {};

TEST_P(MapReadout, ShowsPixelsAndMapUnits)
{
    Open(200, 1, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}});
    EXPECT_EQ(model.StatusText(GetParam().x, GetParam().y), GetParam().text);
}

// The corner arithmetic of a drop without the half marker: 10 gives -10 / 2 = -5, then 195.00; 420
// gives exactly 200.00 and stays; 900 gives 440 and, after one correction, 240.00.
INSTANTIATE_TEST_SUITE_P(Cases, MapReadout,
                         testing::Values(ReadoutCase{20, 20, "X=20 Y=20  Xr=0.00 Yr=0.00"},
                                         ReadoutCase{10, 30, "X=10 Y=30  Xr=195.00 Yr=5.00"},
                                         ReadoutCase{430, 20, "X=430 Y=20  Xr=5.00 Yr=0.00"},
                                         ReadoutCase{21, 420, "X=21 Y=420  Xr=0.50 Yr=200.00"},
                                         ReadoutCase{900, -500, "X=900 Y=-500  Xr=240.00 Yr=-60.00"}));

TEST_F(MapFixture, ReadoutFollowsThePanelWidth)
{
    Open(200, 1, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}});
    // The scale is worked out afresh from the width, with no refresh in between: 240 less two
    // margins of 20 is 200 pixels for 200 units, so 1 pixel per unit.
    model.PanelWidth = 240;
    EXPECT_EQ(model.StatusText(120, 20), "X=120 Y=20  Xr=100.00 Yr=0.00");
    model.PanelWidth = 40; // no room for a map: no map units
    EXPECT_EQ(model.StatusText(120, 20), "X=120 Y=20  Xr= Yr=");
    model.PanelWidth = 30; // a negative scale still divides
    // The scale is -10 / 200 = -0.05, so X is 100 / -0.05 = -2000, and 200 is added once. Y
    // divides zero by a negative number and must still be shown without a minus sign.
    EXPECT_EQ(model.StatusText(120, 20), "X=120 Y=20  Xr=-1800.00 Yr=0.00");
}

TEST_F(MapFixture, DropOnAPanelNarrowerThanItsMarginsDividesByTheNegativeScale)
{
    Open(200, 1, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}});
    model.PanelWidth = 30;
    // The centre is 10 + 5 - 20 = -5, and -5 / -0.05 gives 100.
    model.DragOver(1, 10, 10);
    model.EndDrag(1);
    EXPECT_EQ(planetsTable.Cell(pcol::kX, 1), "100.00");
    EXPECT_EQ(planetsTable.Cell(pcol::kY, 1), "100.00");
    model.PanelWidth = 40;
    model.EndDrag(1);
    // With a width of 40 the scale is zero, so nothing can be computed: the drop leaves the cells
    // alone and only colours the marker.
    EXPECT_EQ(planetsTable.Cell(pcol::kX, 1), "100.00");
    EXPECT_EQ(M(1).fill, kYellow);
}

// Selection tests start from a finished layout with marker 2 filled red. The handler is hooked
// last, so the recorded pulses come only from the test itself.
class MapSelection : public MapFixture {
protected:
    void SetUp() override
    {
        Open(200, 3, {"Alpha", "Beta"},
             {{"1", "10", "10", "8", "Alpha"}, {"2", "20", "20", "4", "Beta"}, {"3", "30", "30", "6", "Alpha"}});
        SetRaceColor("Beta", "clRed");
        model.RefreshMap();
        HookSelection();
    }
    int RaceRow(const std::string& name) const { return racesTable.FindRow(kMatchEqual, rcol::kName, name); }
};

TEST_F(MapSelection, NewRowOutlinesItsMarkerMovesTheRacesAndPulses)
{
    planetsTable.SetRow(2);
    // The handler's result is the number of the marker to pulse, or 0 for none.
    EXPECT_EQ(pulses, std::vector<std::int32_t>{2});
    EXPECT_EQ(M(2).outlineColor, kLime);
    EXPECT_EQ(M(2).outlineWidth, M(2).width);
    EXPECT_EQ(racesTable.Row(), RaceRow("Beta"));
    planetsTable.SetRow(3);
    // The marker that is left gets a thin ring in its own fill, here Beta's red, so the ring no
    // longer shows.
    EXPECT_EQ(M(2).outlineColor, MakeColor(255, 0, 0));
    EXPECT_EQ(M(2).outlineWidth, 1);
    EXPECT_EQ(M(3).outlineColor, kLime);
    EXPECT_EQ(racesTable.Row(), RaceRow("Alpha"));
}

TEST_F(MapSelection, AnotherColumnOfTheCurrentRowOutlinesAgainWithoutPulse)
{
    planetsTable.SetRow(2);
    pulses.clear();
    // Spoils the ring and the races row by hand, to see which of the two the handler sets again. A
    // move within the same row restores the ring but leaves the races table alone.
    markers.SetOutline(2, kSilver, 1);
    racesTable.SetRow(RaceRow("Alpha"));
    planetsTable.MoveCurrent(5, 2);
    EXPECT_EQ(pulses, std::vector<std::int32_t>{0});
    EXPECT_EQ(M(2).outlineColor, kLime);
    EXPECT_EQ(racesTable.Row(), RaceRow("Alpha"));
}

TEST_F(MapSelection, TheCurrentRowAgainChangesNothing)
{
    planetsTable.SetRow(2);
    pulses.clear();
    markers.SetOutline(2, kSilver, 1);
    planetsTable.SetRow(2);
    // Neither row nor column changes, so the handler isn't called and the spoiled ring stays
    // silver.
    EXPECT_TRUE(pulses.empty());
    EXPECT_EQ(M(2).outlineColor, kSilver);
}

TEST_F(MapSelection, OldRowWithoutMarkerOutlinesOnlyTheNewOne)
{
    // Row 1 is current after opening, so the marker to be released is gone. The new one must be
    // outlined and pulsed all the same.
    markers.DestroyRange(1, 1);
    planetsTable.SetRow(3);
    EXPECT_EQ(pulses, std::vector<std::int32_t>{3});
    EXPECT_EQ(M(3).outlineColor, kLime);
}

TEST_F(MapSelection, NewRowWithoutMarkerOutlinesNothingAndKeepsTheRaces)
{
    planetsTable.SetRow(2);
    pulses.clear();
    markers.DestroyRange(3, 3);
    planetsTable.SetRow(3);
    // Without a marker there is nothing to pulse, and the races table doesn't follow either: it
    // stays on Beta although planet 3 is Alpha's.
    EXPECT_EQ(pulses, std::vector<std::int32_t>{0});
    EXPECT_EQ(M(2).outlineWidth, 1); // the old one is still released
    EXPECT_EQ(racesTable.Row(), RaceRow("Beta"));
}

TEST_F(MapSelection, NoPulseWhileTheMapSelects)
{
    // The flag holds back only the pulse; the outline and the races table still follow the
    // selection.
    model.SelectingFromMap = true;
    planetsTable.SetRow(2);
    EXPECT_EQ(pulses, std::vector<std::int32_t>{0});
    EXPECT_EQ(M(2).outlineColor, kLime);
    EXPECT_EQ(racesTable.Row(), RaceRow("Beta"));
}

TEST_F(MapSelection, RightPressSelectsWithoutPulseAndGivesTheHint)
{
    EXPECT_EQ(model.MouseDown(3), "#3  X=30  Y=30  Size=6  Race=Alpha");
    EXPECT_EQ(planetsTable.Row(), 3);
    EXPECT_EQ(pulses, std::vector<std::int32_t>{0});
    EXPECT_EQ(M(3).outlineColor, kLime);
    EXPECT_FALSE(model.SelectingFromMap);
}

TEST_F(MapFixture, RightPressHintOfAPlanetWithoutRaceEndsWithRace)
{
    // "Your" in a full report leaves the race cell empty
    Open(200, 1, {"Alpha"}, {{"1", "10", "10", "8", "Your"}});
    std::string hint = model.MouseDown(1);
    EXPECT_EQ(hint, "#1  X=10  Y=10  Size=8  Race=");
    EXPECT_EQ(model.MouseDown(7), ""); // no such marker
}

TEST_F(MapFixture, ReopeningDestroysByTheOldCount)
{
    // The header says three planets though only one has a line, so three markers exist, and the
    // destroying has to go by that count and not by the rows.
    Open(200, 3, {"Alpha"}, {{"1", "10", "10", "8", "Alpha"}});
    model.DestroyMarkers();
    EXPECT_EQ(markers.Count(), 0);
    EXPECT_EQ(markers.HighestNumber(), 0);
}

// What a refresh leaves behind, to compare two ways of reaching it.
struct Laid {
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, Color, std::string>> markers;
    int racesRow = 0;
    bool operator==(const Laid&) const = default;
};

// Numbers whose marker is gone are skipped. Outlines are left out on purpose, as a refresh doesn't
// set them.
Laid LaidOut(const MarkerSet& markers, const TListRaces& races)
{
    Laid laid;
    for (std::int32_t n = 1; n <= markers.HighestNumber(); ++n)
        if (const Marker* m = markers.Find(n))
            laid.markers.emplace_back(m->left, m->top, m->width, m->height, m->fill, m->hint);
    laid.racesRow = races.Row();
    return laid;
}

struct StaleCase {
    const char* name;
    std::function<void(MarkerSet&, TMapModel&, TListPlanets&, TListRaces&)> change;
    bool current; // nothing changed what a refresh would set
};

class LayoutCurrentTest : public MapFixture, public testing::WithParamInterface<StaleCase> {};

// The quick way may skip the layout but must end exactly as a full refresh does, including the
// races row: Gamma isn't in the races table, so both end on Beta, planet 2's race.
TEST_P(LayoutCurrentTest, RefreshUnlessCurrentEqualsAFullRefresh)
{
    Open(200, 3, {"Alpha", "Beta"},
         {{"1", "10", "20", "8", "Alpha"}, {"2", "-5", "30", "4", "Beta"}, {"3", "50", "60", "6", "Gamma"}});
    SetRaceColor("Alpha", "clRed");
    model.RefreshMap();
    racesTable.SetRow(1);
    GetParam().change(markers, model, planetsTable, racesTable);
    // Asked before the quick refresh, which would itself bring an outdated layout up to date.
    EXPECT_EQ(model.LayoutCurrent(), GetParam().current);
    model.RefreshMapUnlessCurrent();
    const Laid quick = LaidOut(markers, racesTable);
    model.RefreshMap();
    EXPECT_EQ(quick, LaidOut(markers, racesTable));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutCurrentTest,
    testing::Values(
        StaleCase{"Nothing", [](MarkerSet&, TMapModel&, TListPlanets&, TListRaces&) {}, true},
        StaleCase{"AnotherRaceRowOnly", [](MarkerSet&, TMapModel&, TListPlanets&, TListRaces& r) { r.SetRow(2); },
                  true},
        StaleCase{"AFinishedPulse",
                  [](MarkerSet& ms, TMapModel&, TListPlanets&, TListRaces&) {
                      // Size 4 beside the largest, 8, gives a width of 5. The pulse ends on that
                      // width, so the layout counts as current again.
                      ms.SetWidth(2, 40);
                      ms.SetWidth(2, 5);
                  },
                  true},
        StaleCase{"AnOutline",
                  [](MarkerSet& ms, TMapModel&, TListPlanets&, TListRaces&) { ms.SetOutline(1, kLime, 9); },
                  true},
        StaleCase{"WiderPanel", [](MarkerSet&, TMapModel& m, TListPlanets&, TListRaces&) { m.PanelWidth = 640; },
                  false},
        StaleCase{"ADraggedMarker",
                  [](MarkerSet&, TMapModel& m, TListPlanets&, TListRaces&) { m.DragOver(2, 300, 300); }, false},
        StaleCase{"ADrop", [](MarkerSet&, TMapModel& m, TListPlanets&, TListRaces&) { m.EndDrag(3); }, false},
        StaleCase{"ANewSize",
                  [](MarkerSet&, TMapModel&, TListPlanets& p, TListRaces&) { p.SetCell(pcol::kSize, 2, "16"); },
                  false},
        StaleCase{"ANewColour",
                  [](MarkerSet&, TMapModel&, TListPlanets&, TListRaces& r) {
                      // Beta had no colour until now, so only marker 2's fill is out of date; that
                      // alone must make the layout outdated.
                      r.SetCell(rcol::kColor, r.FindRow(kMatchEqual, rcol::kName, "Beta"), "clBlue");
                  },
                  false},
        StaleCase{"ASortedTable",
                  [](MarkerSet&, TMapModel&, TListPlanets& p, TListRaces&) { p.SortByCol(pcol::kSize); }, false}),
    [](const testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

TEST_F(MapFixture, NoLayoutIsCurrentBeforeTheFirstRefreshOrAfterAFailedOne)
{
    Open(200, 1, {"Alpha"}, {{"1", "10", "20", "8", "Alpha"}}, false);
    EXPECT_FALSE(model.LayoutCurrent());
    SetRaceColor("Alpha", "no colour");
    // The refresh stops at the bad colour with the marker already placed. Such a half-done layout
    // must not pass for a current one, or the next quick refresh would skip the work.
    EXPECT_THROW(model.RefreshMap(), ColorTextError);
    EXPECT_FALSE(model.LayoutCurrent());
}

// A hint is made only when shown, but always as the last refresh saw its
// row: a later edit or sort of the table does not reach it until the next
// refresh or drop.
TEST_F(MapFixture, HintsShowTheRowAsTheRefreshSawIt)
{
    Open(200, 3, {"Alpha", "Beta"},
         {{"1", "10", "20", "8", "Alpha"}, {"2", "-5", "30", "4", "Beta"}, {"3", "50", "60", "6", "Gamma"}});
    const std::vector<std::string> refreshed = {M(1).hint, M(2).hint, M(3).hint};
    EXPECT_EQ(refreshed[0], "#1  X=10  Y=20  Size=8  Race=Alpha");
    planetsTable.SetCell(pcol::kSize, 1, "99");
    planetsTable.SetCell(pcol::kRace, 2, "Delta");
    planetsTable.SortByCol(pcol::kY);
    planetsTable.SortByCol(1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(M(n).hint, refreshed[static_cast<std::size_t>(n - 1)]) << n;
    // Back in number order, so that row n is planet n again. Only this refresh brings the edited
    // size and race into the hints.
    planetsTable.SortByCol(pcol::kNumber);
    model.RefreshMap();
    EXPECT_EQ(M(1).hint, "#1  X=10  Y=20  Size=99  Race=Alpha");
    EXPECT_EQ(M(2).hint, "#2  X=-5  Y=30  Size=4  Race=Delta");
}

TEST_F(MapFixture, AReloadKeepsTheOldHintsOfMarkersItDoesNotDestroy)
{
    Open(200, 2, {"Alpha"}, {{"1", "10", "20", "8", "Alpha"}, {"2", "3", "4", "5", "Alpha"}});
    const std::string first = M(2).hint;
    planetsTable.LoadPlanets();
    // Two rows are the captions and one planet, so the row that marker 2 was laid out from no
    // longer exists. Its hint can't be read from the table now and has to come from what the
    // refresh kept.
    planetsTable.SetRowCount(2);
    EXPECT_EQ(M(2).hint, first);
}


// ---- many moves told at once ------------------------------------------------

struct MovesCase {
    const char* name;
    std::vector<int> rows;
};

class MapSelectRows : public MapFixture, public testing::WithParamInterface<MovesCase> {
protected:
    // The state a selection can change, plus the fills. The defaulted comparison lets whole states
    // be checked in one step.
    struct Seen {
        std::vector<std::tuple<Color, std::int32_t, Color>> markers; // outline, its width, fill
        int planetRow = 0;
        int raceRow = 0;
        bool operator==(const Seen&) const = default;
    };

    Seen Look() const
    {
        Seen seen{{}, planetsTable.Row(), racesTable.Row()};
        for (int n = 1; n <= markers.HighestNumber(); ++n)
            if (const Marker* m = markers.Find(n))
                seen.markers.emplace_back(m->outlineColor, m->outlineWidth, m->fill);
        return seen;
    }

    void Restore(const Seen& seen)
    {
        // Both handlers go first; otherwise setting the rows back would draw outlines again and
        // move the races table.
        planetsTable.OnSelectCell = nullptr;
        planetsTable.OnSelectRows = nullptr;
        planetsTable.SetRow(seen.planetRow);
        racesTable.SetRow(seen.raceRow);
        std::size_t i = 0;
        for (int n = 1; n <= markers.HighestNumber(); ++n)
            if (markers.Find(n)) {
                // The index advances only for markers that exist, in the order Look collected
                // them. Fills aren't put back, since selecting doesn't change them, and the caller
                // checks that the state matches.
                const auto& [outline, width, fill] = seen.markers[i++];
                markers.SetOutline(n, outline, width);
            }
    }
};

// Planets of two known races, of a race the races table lacks and
// uninhabited ones; planet 5 has lost its marker, planet 2's ring is still
// the colour of a fill it no longer has, and the table is sorted by Size.
TEST_P(MapSelectRows, EndAsTheMovesOneByOne)
{
    Open(200, 9, {"Alpha", "Beta"},
         {{"1", "10", "10", "8", "Alpha"}, {"2", "20", "10", "7", "Beta"}, {"3", "30", "10", "6", "Ghost"},
          {"4", "40", "10", "5", "Uninhabited"}, {"5", "50", "10", "4", "Alpha"}, {"6", "60", "10", "3", "Beta"},
          {"7", "70", "10", "2", "Uninhabited"}, {"8", "80", "10", "1", "Ghost"}, {"9", "90", "10", "9", "Alpha"}});
    planetsTable.SortByCol(pcol::kSize);
    markers.DestroyRange(5, 5);
    markers.SetFill(2, kYellow);
    model.SelectingFromMap = true;
    HookSelection();
    planetsTable.SetRow(planetsTable.FindRow(kMatchEqual, pcol::kNumber, "6")); // outlined before the pass
    // Drops what the preparing selection recorded, so that the last entry later belongs to the
    // moves under test.
    pulses.clear();
    const Seen start = Look();

    HookSelection();
    planetsTable.SetRowsInTurn(GetParam().rows);
    const Seen oneByOne = Look();
    // Only the last pulse is kept, as that is the one the batch must answer with. Moves that never
    // reach the handler count as 0.
    const std::int32_t lastPulse = pulses.empty() ? 0 : pulses.back();

    Restore(start);
    ASSERT_EQ(Look(), start);
    int told = 0;
    std::int32_t pulse = -1;
    // OnSelectCell is empty after Restore, so the second pass can reach the model only through
    // this handler, with all its moves in one call.
    planetsTable.OnSelectRows = [&](int, const std::vector<int>& moves) {
        ++told;
        pulse = model.SelectRows(moves);
    };
    planetsTable.SetRowsInTurn(GetParam().rows);
    EXPECT_EQ(Look(), oneByOne);
    // The batch is told once, or not at all when nothing moves. In that case pulse is still -1 and
    // there is nothing to compare.
    EXPECT_LE(told, 1);
    if (told == 1) {
        EXPECT_EQ(pulse, lastPulse);
    }
}

// The table has rows 0 to 9, so 0 is the caption row, and 42 and -1 lie outside. No case states
// its own result: the batch has only to end where the single moves ended.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapSelectRows,
    testing::Values(MovesCase{"OneMove", {3}}, MovesCase{"EveryRowInOrder", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    MovesCase{"RepeatsAndTheCurrentRow", {1, 1, 4, 4, 2, 1, 9, 9, 2}},
                    MovesCase{"EndsOnRacesTheTableLacks", {9, 2, 6, 3, 7, 8, 4}},
                    MovesCase{"EndsOnAPlanetWithoutMarker", {2, 7, 5}},
                    MovesCase{"RowsOutsideTheTable", {0, 3, 42, -1, 6}},
                    MovesCase{"NothingMoves", {}}),
    [](const testing::TestParamInfo<MovesCase>& info) { return std::string(info.param.name); });

} // namespace
