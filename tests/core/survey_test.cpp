// The placement survey: geometry cases through the tables, the grid against
// every pair on random points, home worlds and their neighbourhoods.
#include "survey.h"
#include "surveytext.h"

#include "mapfixture.h"
#include "numbers.h"
#include "reportformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace quendril;
using quendril::testing_map::MapFixture;
using quendril::testing_map::PlanetSpec;

namespace {

// Checks the placement survey from two sides. Table-driven cases and the home world tests open a
// small report, run the survey on the planet and race tables and compare the formatted text rows,
// so the search and its formatting are tested together. The property tests call the pair search
// directly on seeded random points and compare it with a plain double loop over the same geometry.
// The last test does the same for neighbourhoods, with a full report and a direct scan of the
// rows. A table test must open its report before it reads a table, and an edit or a sort counts
// only if it comes before the survey runs.
struct GeometryCase {
    const char* name;
    int sizeMap;
    double minDistance;
    bool joined;
    std::vector<PlanetSpec> planets; // numbered 1, 2, ... in this order
    // Expected rows of the close section, in order: the two planet numbers, then the distance with
    // two decimals.
    std::vector<std::vector<std::string>> close;
    std::vector<std::string> offMap; // planet numbers
};

// Numbers the planets from 1 in list order, so a case can name them by position. Size 100 and no
// owning race keep home worlds out of the geometry cases.
std::vector<PlanetSpec> At(const std::vector<std::pair<std::string, std::string>>& xy)
{
    std::vector<PlanetSpec> planets;
    for (std::size_t i = 0; i < xy.size(); ++i)
        planets.push_back({std::to_string(i + 1), xy[i].first, xy[i].second, "100.00", "Uninhabited"});
    return planets;
}

// Distances can be checked by hand. (10,10) to (13,14) is a 3-4-5 triangle, so the distance is
// exactly 5: not close at D = 5, close at 5.01. On joined edges of side 250, x = -2 becomes 248,
// half a unit from 248.5, and 500.25 less two sides is 0.25. A wrapped planet is still listed as
// off the map, because that list goes by the coordinate as written.
const GeometryCase kGeometry[] = {
    {"ExactlyAtDIsNotClose", 250, 5, false, At({{"10", "10"}, {"13", "14"}}), {}, {}},
    {"JustBelowDIsClose", 250, 5.01, false, At({{"10", "10"}, {"13", "14"}}), {{"1", "2", "5.00"}}, {}},
    {"JoinedEdgesMeetAcrossX", 250, 1.5, true, At({{"0.5", "10"}, {"249.5", "10"}}), {{"1", "2", "1.00"}}, {}},
    {"JoinedEdgesMeetAcrossY", 250, 1.5, true, At({{"10", "0.5"}, {"10", "249.5"}}), {{"1", "2", "1.00"}}, {}},
    {"SeparateEdgesStayApart", 250, 1.5, false, At({{"0.5", "10"}, {"249.5", "10"}}), {}, {}},
    {"NegativeIsOffTheMap", 250, 1.5, false, At({{"-2", "10"}, {"248", "10"}}), {}, {"1"}},
    {"NegativeWrapsWhenJoined", 250, 1.5, true, At({{"-2", "10"}, {"248.5", "10"}}), {{"1", "2", "0.50"}}, {"1"}},
    {"BeyondTheSideWrapsWhenJoined", 250, 1, true, At({{"500.25", "10"}, {"0", "10"}}), {{"1", "2", "0.25"}}, {"1"}},
    {"TheSideItselfIsOnTheMap", 250, 1, false, At({{"250", "250"}, {"0", "0"}}), {}, {}},
    {"UnplacedTakesPartInNoDistance", 250, 5, false, At({{"abc", "10"}, {"0", "10"}, {"1", "1e400"}}), {},
     {"1", "3"}},
    {"HugeCoordinatesArePlacedOffTheMap", 250, 5, false,
     At({{"1e300", "1e300"}, {"-1e300", "1e300"}, {"1e300", "1e300"}}), {{"1", "3", "0.00"}}, {"1", "2", "3"}},
    // 1e300 is 160 more than a whole number of 250s.
    {"HugeCoordinatesWrapWhenJoined", 250, 5, true, At({{"1e300", "3"}, {"161", "3"}}), {{"1", "2", "1.00"}}, {"1"}},
    {"PairsByDistanceThenRows", 250, 3, false, At({{"10", "10"}, {"12", "10"}, {"11", "10"}, {"50", "50"}}),
     {{"1", "3", "1.00"}, {"2", "3", "1.00"}, {"1", "2", "2.00"}}, {}},
};

class SurveyGeometryCases : public MapFixture, public testing::WithParamInterface<GeometryCase> {};

TEST_P(SurveyGeometryCases, CloseAndOffMap)
{
    // The race Krell owns no planet here, and the radius of 10 has no influence on the two
    // sections compared.
    const GeometryCase& c = GetParam();
    Open(c.sizeMap, static_cast<long long>(c.planets.size()), {"Krell"}, c.planets);
    const SurveyResult result = RunSurvey(planetsTable, racesTable, {c.minDistance, 10, c.joined});
    const std::vector<SurveySection> sections = SurveySections(result, planetsTable, racesTable);
    EXPECT_EQ(sections[0].rows, c.close);
    std::vector<std::string> offMap;
    // Only the planet number in the first cell is compared; the other cells of an off-map row are
    // not checked.
    for (const auto& row : sections[1].rows)
        offMap.push_back(row[0]);
    EXPECT_EQ(offMap, c.offMap);
}

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Survey, SurveyGeometryCases, testing::ValuesIn(kGeometry),
                         [](const testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

class SurveyTables : public MapFixture {
protected:
    // Section 2 has one row for each race: race, home world number, nearest other home world,
    // distance to it, then count, size sum and Res sum of the planets within the radius. A dash
    // stands for a value that does not exist, which differs from a zero.
    std::vector<std::vector<std::string>> HomeWorldRows(const SurveySettings& settings)
    {
        return SurveySections(RunSurvey(planetsTable, racesTable, settings), planetsTable, racesTable)[2].rows;
    }
};

// The position is the real-number conversion of the cells as they stand,
// whether the texts came with the report or were written by an edit.
TEST_F(SurveyTables, PositionIsTheConversionOfTheCellsAsLoadedAndAsEdited)
{
    const char* const texts[] = {"12.5", " 12.50 ", "0", "-0", "0.00", "+3", "-7.25", "1E3", "1e-2", "abc", "",
                                 "1e400", "-1e400", "12,5", "  ", "123456789012345678", "0.125", "5."};
    // The first pass reads the texts from the report, the second writes them into the cells. In
    // the first pass a text that is empty or has a blank is replaced by "1", since it would upset
    // the columns of its line.
    for (bool edited : {false, true}) {
        std::vector<PlanetSpec> planets;
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            // A report line is split at blanks: such texts come by an edit only.
            const std::string_view text(texts[i]);
            const bool word = !text.empty() && text.find(' ') == std::string_view::npos;
            planets.push_back({std::to_string(i + 1), std::string(edited || !word ? "1" : text), "10", "100.00",
                               "Uninhabited"});
        }
        Open(250, static_cast<long long>(planets.size()), {"Krell"}, planets);
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            // Planet rows start at 1, so text i belongs to row i + 1.
            const auto row = static_cast<std::int32_t>(i + 1);
            if (edited)
                planetsTable.SetCell(pcol::kX, row, texts[i]);
            // The expected value comes from the cell rather than from the source text, so the
            // check holds even where loading changes the text. Blanks are cut at both ends before
            // the conversion.
            std::string_view trimmed = planetsTable.Cell(pcol::kX, row);
            while (!trimmed.empty() && trimmed.front() == ' ')
                trimmed.remove_prefix(1);
            while (!trimmed.empty() && trimmed.back() == ' ')
                trimmed.remove_suffix(1);
            const std::optional<double> x = StrToDouble(trimmed);
            const SurveyPoint point = PlanetPosition(planetsTable, row);
            EXPECT_TRUE(!edited || planetsTable.Cell(pcol::kX, row) == texts[i]) << texts[i];
            // A conversion that yields an infinity must leave the planet unplaced, just as a
            // failed one does.
            EXPECT_EQ(point.placed, x && std::isfinite(*x)) << texts[i] << (edited ? " edited" : " loaded");
            if (point.placed) {
                EXPECT_EQ(point.x, *x) << texts[i];
                // -0 and 0 compare equal, so the sign needs a check of its own.
                EXPECT_EQ(std::signbit(point.x), std::signbit(*x)) << texts[i];
            }
        }
    }
}

struct SizeCase {
    const char* size;
    bool homeWorld;
};

// The size is judged by its value and not by its spelling: "1E3" qualifies, while 999.99 and
// 1000.01 miss by a hundredth.
TEST_F(SurveyTables, SizeThatReadsExactly1000MakesAHomeWorld)
{
    const SizeCase cases[] = {{"1000", true}, {"1000.00", true}, {"1E3", true}, {"999.99", false}, {"1000.01", false}};
    for (const SizeCase& c : cases) {
        Open(250, 1, {"Krell"}, {{"1", "10", "10", c.size, "Krell"}});
        const auto rows = HomeWorldRows({1, 10, false});
        ASSERT_EQ(rows.size(), 1u) << c.size;
        EXPECT_EQ(rows[0][1], c.homeWorld ? "1" : "-") << c.size;
    }
}

TEST_F(SurveyTables, NearestHomeWorldTiesGoToTheLowerRow)
{
    // Krell at 100; Vex and Zorg both 10 away, on either side.
    Open(250, 3, {"Krell", "Vex", "Zorg"},
         {{"1", "100", "50", "1000", "Krell"}, {"2", "110", "50", "1000", "Vex"}, {"3", "90", "50", "1000", "Zorg"}});
    // Radius 5 leaves the neighbours at distance 10 outside, so the last three cells are zeros.
    auto rows = HomeWorldRows({1, 5, false});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Krell", "1", "2", "10.00", "0", "0.00", "0.00"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Vex", "2", "1", "10.00", "0", "0.00", "0.00"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Zorg", "3", "1", "10.00", "0", "0.00", "0.00"}));
    // By X the rows hold planets 3, 1, 2: now planet 3 is the upper of the two.
    planetsTable.SortByCol(pcol::kX);
    rows = HomeWorldRows({1, 5, false});
    // The tie is settled by table row, but the cell shows the planet number. Planet 3 is now in
    // row 1 and planet 2 in row 3, so Krell's answer changes from 2 to 3.
    EXPECT_EQ(rows[0][2], "3");
}

TEST_F(SurveyTables, HomeWorldIsTheFirstInNumberOrderWhateverTheTableSort)
{
    Open(250, 3, {"Krell"},
         {{"1", "200", "10", "100", "Krell"}, {"2", "100", "10", "1000", "Krell"}, {"3", "10", "10", "1000", "Krell"}});
    planetsTable.SortByCol(pcol::kX); // rows now hold planets 3, 2, 1
    // Planet 1 comes first by number but has size 100. Planets 2 and 3 both qualify; going by rows
    // would pick 3, going by numbers picks 2.
    const auto rows = HomeWorldRows({1, 5, false});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "2");
}

TEST_F(SurveyTables, NeighbourhoodCountsOthersWithinRInclusiveWithTheirSizesAndRes)
{
    // Krell's home world at (50, 50); planets at 10 (on R), 9.99 and 10.01.
    Open(250, 5, {"Krell", "Zorg"},
         {{"1", "50", "50", "1000", "Krell"},
          {"2", "60", "50", "200", "Uninhabited"},
          {"3", "50", "40.01", "30.5", "Zorg"},
          {"4", "50", "60.01", "700", "Uninhabited"},
          {"5", "abc", "50", "900", "Uninhabited"}});
    // Planet 2 at exactly 10 counts and planet 3 at 9.99 counts, which gives 200 + 30.5 = 230.50.
    // Planet 4 at 10.01, the unplaced planet 5 and the home world itself stay out.
    const auto rows = HomeWorldRows({1, 10, false});
    ASSERT_EQ(rows.size(), 2u);
    // Res is 1 for every planet line of these reports.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Krell", "1", "-", "-", "2", "230.50", "2.00"}));
    // Zorg owns a planet, but of size 30.5, so it has no home world and its row is all dashes.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Zorg", "-", "-", "-", "-", "-", "-"}));
}

TEST_F(SurveyTables, UnplacedHomeWorldHasItsNumberOnly)
{
    Open(250, 2, {"Krell", "Zorg"}, {{"1", "x", "50", "1000", "Krell"}, {"2", "10", "10", "1000", "Zorg"}});
    const auto rows = HomeWorldRows({1, 10, false});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Krell", "1", "-", "-", "-", "-", "-"}));
    // Zorg's nearest home world is a dash because the only other one has no position. Its
    // neighbourhood can be measured and is empty, hence zeros.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Zorg", "2", "-", "-", "0", "0.00", "0.00"}));
}

TEST_F(SurveyTables, NeighbourhoodAcrossJoinedEdges)
{
    Open(100, 3, {"Krell"},
         {{"1", "1", "1", "1000", "Krell"}, {"2", "99", "99", "10", "Uninhabited"}, {"3", "50", "50", "10", "Uninhabited"}});
    // From (1,1) to (99,99) is about 138.6 directly, but across both joined edges it is 2 by 2,
    // about 2.83, which is within 3. Planet 3 in the middle is out of reach either way.
    EXPECT_EQ(HomeWorldRows({1, 3, false})[0][4], "0");
    EXPECT_EQ(HomeWorldRows({1, 3, true})[0][4], "1");
}

TEST_F(SurveyTables, OnePlanetWithoutHomeWorldsOrRacesGivesEmptySections)
{
    Open(250, 1, {"Krell"}, {{"1", "10", "10", "100", "Uninhabited"}});
    // The three sections are present even when they have no rows, so callers may index them
    // without a check.
    auto sections = SurveySections(RunSurvey(planetsTable, racesTable, {1, 10, false}), planetsTable, racesTable);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].header, "[close]");
    EXPECT_TRUE(sections[0].rows.empty());
    EXPECT_TRUE(sections[1].rows.empty());
    EXPECT_EQ(sections[2].rows, (std::vector<std::vector<std::string>>{{"Krell", "-", "-", "-", "-", "-", "-"}}));
    // A races table that loaded nothing holds one empty row, which is no race.
    racesTable.SetVexmorReport(&report);
    sections = SurveySections(RunSurvey(planetsTable, racesTable, {1, 10, false}), planetsTable, racesTable);
    EXPECT_TRUE(sections[2].rows.empty());
}

TEST(SurveySettingsCheck, RefusesWhatIsNoPositiveNumberAndJoinedEdgesWithoutASide)
{
    // A side of 0 is accepted as long as the edges are separate; only joined edges need a side to
    // wrap by.
    EXPECT_EQ(CheckSurveySettings({1, 10, false}, 0), SurveyRefusal::None);
    EXPECT_EQ(CheckSurveySettings({0, 10, false}, 250), SurveyRefusal::MinDistance);
    EXPECT_EQ(CheckSurveySettings({-1, 10, false}, 250), SurveyRefusal::MinDistance);
    EXPECT_EQ(CheckSurveySettings({std::numeric_limits<double>::infinity(), 10, false}, 250),
              SurveyRefusal::MinDistance);
    // NaN compares false with everything, so a test for "not above zero" has to catch it where
    // "zero or less" would let it pass.
    EXPECT_EQ(CheckSurveySettings({1, std::nan(""), false}, 250), SurveyRefusal::Radius);
    EXPECT_EQ(CheckSurveySettings({1, 10, true}, 0), SurveyRefusal::JoinedEdges);
    EXPECT_EQ(CheckSurveySettings({1, 10, true}, 250), SurveyRefusal::None);
    // For side 250 the defaults are a hundredth and a tenth of it. A negative side gives no usable
    // fraction, and the minimum distance is then 1.
    const SurveySettings defaults = DefaultSurveySettings(250);
    EXPECT_EQ(defaults.minDistance, 2.5);
    EXPECT_EQ(defaults.radius, 25);
    EXPECT_EQ(DefaultSurveySettings(-1).minDistance, 1);
}

// Every pair of placed points, by distance, then rows.
std::vector<ClosePair> AllPairs(const std::vector<SurveyPoint>& points, double minDistance,
                                const SurveyGeometry& geometry)
{
    std::vector<ClosePair> pairs;
    for (std::size_t a = 0; a < points.size(); ++a)
        for (std::size_t b = a + 1; b < points.size(); ++b) {
            if (!points[a].placed || !points[b].placed)
                continue;
            // Both points are normalised before they are measured, so that coordinates outside the
            // map are wrapped where the edges are joined.
            const double d = geometry.Distance(geometry.Normalised(points[a]), geometry.Normalised(points[b]));
            if (d < minDistance)
                pairs.push_back({static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), d});
        }
    // Equal distances are common among repeated points. With the two indices as further keys no
    // two pairs tie, so the order is unique and lists can be compared entry by entry.
    std::sort(pairs.begin(), pairs.end(), [](const ClosePair& x, const ClosePair& y) {
        return std::tie(x.distance, x.first, x.second) < std::tie(y.distance, y.first, y.second);
    });
    return pairs;
}

// Clusters, repeated points, points on the edges and outside them, unplaced ones.
std::vector<SurveyPoint> RandomPoints(std::mt19937& rng, double sizeMap)
{
    std::uniform_int_distribution<int> count(0, 600);
    std::uniform_real_distribution<double> coordinate(-0.1 * sizeMap, 1.1 * sizeMap);
    std::uniform_int_distribution<int> kind(0, 19);
    std::normal_distribution<double> jitter(0, sizeMap / 300);
    std::vector<SurveyPoint> points(static_cast<std::size_t>(count(rng)));
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Of twenty equally likely kinds, one is unplaced, two repeat the previous point, four lie
        // close to it, one has x exactly on an edge and twelve are spread freely. The first point
        // has no predecessor, so kinds 1 to 6 fall through to a free one. A repeat of an unplaced
        // point is unplaced too.
        const int k = kind(rng);
        if (k == 0)
            points[i] = {0, 0, false};
        else if (k <= 2 && i > 0)
            points[i] = points[i - 1];
        else if (k <= 6 && i > 0)
            points[i] = {points[i - 1].x + jitter(rng), points[i - 1].y + jitter(rng), true};
        else if (k == 7)
            points[i] = {sizeMap * (rng() % 2), coordinate(rng), true};
        else
            points[i] = {coordinate(rng), coordinate(rng), true};
    }
    return points;
}

TEST(SurveyGridProperty, CloseListEqualsAllPairsOnRandomPoints)
{
    // The fixed seed makes a failing round repeatable with the same standard library; the
    // distributions may give other numbers with another one.
    std::mt19937 rng(14);
    for (int round = 0; round < 150; ++round) {
        const double sizeMap = 50 + rng() % 1000;
        const std::vector<SurveyPoint> points = RandomPoints(rng, sizeMap);
        // From a tiny fraction of the side up to 0.6 of it, so the search is tried with very short
        // and very long reaches.
        const double minDistance = sizeMap * std::uniform_real_distribution<double>(0.0005, 0.6)(rng);
        const SurveyGeometry geometry(round % 2 == 1, sizeMap);
        const std::vector<ClosePair> expected = AllPairs(points, minDistance, geometry);
        // A limit one above the expected count lets a surplus pair show up in the size check
        // instead of being cut off.
        const ClosePairs found = FindClosePairs(points, minDistance, geometry, expected.size() + 1);
        ASSERT_FALSE(found.cut);
        ASSERT_EQ(found.pairs.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(found.pairs[i].first, expected[i].first) << "round " << round << " pair " << i;
            ASSERT_EQ(found.pairs[i].second, expected[i].second) << "round " << round << " pair " << i;
            // Compared without tolerance: the search must arrive at the very same double as the
            // direct loop.
            ASSERT_EQ(found.pairs[i].distance, expected[i].distance);
        }
    }
}

TEST(SurveyGridProperty, CutListKeepsTheNearestPairs)
{
    std::mt19937 rng(7);
    const std::vector<SurveyPoint> points = RandomPoints(rng, 100);
    const SurveyGeometry geometry(false, 100);
    const std::vector<ClosePair> all = AllPairs(points, 30, geometry);
    // Guards the test itself: with 200 pairs or fewer there would be nothing to cut.
    ASSERT_GT(all.size(), 200u);
    const ClosePairs found = FindClosePairs(points, 30, geometry, 200, all.size());
    EXPECT_TRUE(found.cut);
    ASSERT_EQ(found.pairs.size(), 200u);
    for (std::size_t i = 0; i < 200; ++i)
        EXPECT_EQ(std::tie(found.pairs[i].first, found.pairs[i].second), std::tie(all[i].first, all[i].second));
    // All of them exactly at the limit: not cut.
    EXPECT_FALSE(FindClosePairs(points, 30, geometry, all.size()).cut);
}

TEST(SurveyGridProperty, EveryPlanetAtOnePointStopsTheSearch)
{
    // 3000 points in one place make 4,498,500 pairs at distance 0, far beyond both numbers passed
    // to the search. Which 100 pairs are returned is left open; only their count and the first
    // distance are checked.
    const std::vector<SurveyPoint> points(3000, SurveyPoint{5, 5, true});
    const ClosePairs found = FindClosePairs(points, 1, SurveyGeometry(false, 10), 100, 1000);
    EXPECT_TRUE(found.cut);
    ASSERT_EQ(found.pairs.size(), 100u);
    EXPECT_EQ(found.pairs.front().distance, 0);
}

TEST_F(SurveyTables, MoreThanTheLimitOfPairsSaysSo)
{
    std::vector<PlanetSpec> planets;
    for (int n = 1; n <= 460; ++n) // 105,570 pairs at one point
        planets.push_back({std::to_string(n), "7", "7", "10", "Uninhabited"});
    Open(250, static_cast<long long>(planets.size()), {"Krell"}, planets);
    const auto sections = SurveySections(RunSurvey(planetsTable, racesTable, {1, 10, false}), planetsTable, racesTable);
    EXPECT_EQ(sections[0].header, "[close] more than 100000");
    ASSERT_EQ(sections[0].rows.size(), kClosePairLimit);
    // All distances are 0, so the order falls back to the rows and the list starts with planets 1
    // and 2.
    EXPECT_EQ(sections[0].rows.front(), (std::vector<std::string>{"1", "2", "0.00"}));
}

TEST_F(SurveyTables, NeighbourhoodsEqualAllPairsOnARandomReport)
{
    std::mt19937 rng(3);
    const std::vector<std::string> races = {"Krell", "Zorg", "Vex", "Orn", "Tal"};
    std::vector<PlanetSpec> planets;
    // Hundredths from -20.00 to 420.00 on a side of 400, so some planets lie outside the map.
    std::uniform_int_distribution<int> coordinate(-2000, 42000);
    for (int n = 1; n <= 700; ++n) {
        // The first five planets are the home worlds, one for each race. The others have sizes n %
        // 97, at most 96, so none of them can become one by chance.
        const std::string race = n <= 5 ? races[static_cast<std::size_t>(n - 1)] : "Uninhabited";
        planets.push_back({std::to_string(n), std::to_string(coordinate(rng) / 100.0),
                           std::to_string(coordinate(rng) / 100.0), n <= 5 ? "1000" : std::to_string(n % 97), race});
    }
    Open(400, 700, races, planets);
    for (bool joined : {false, true}) {
        const SurveyGeometry geometry(joined, 400);
        const SurveyResult result = RunSurvey(planetsTable, racesTable, {3, 40, joined});
        ASSERT_EQ(result.homeWorlds.size(), 5u);
        for (const HomeWorldFinding& finding : result.homeWorlds) {
            const SurveyPoint here = geometry.Normalised(PlanetPosition(planetsTable, finding.planetRow));
            int within = 0;
            double sizes = 0;
            for (int row = 1; row < planetsTable.RowCount(); ++row) {
                const SurveyPoint there = geometry.Normalised(PlanetPosition(planetsTable, row));
                // The radius is inclusive here, unlike the minimum distance of close pairs, and
                // the home world's own row is left out.
                if (row != finding.planetRow && geometry.Distance(here, there) <= 40) {
                    ++within;
                    sizes += planetsTable.GetCellFloat(pcol::kSize, row);
                }
            }
            EXPECT_EQ(finding.planetsWithin, within);
            // Allows for rounding, since the survey may add the sizes in another order than this
            // loop.
            EXPECT_DOUBLE_EQ(finding.sizeSum, sizes);
            // Each planet line carries a Res of 1, so the sum equals the count.
            EXPECT_DOUBLE_EQ(finding.resSum, within);
        }
        const NeighbourhoodSpread spread = SpreadOf(result);
        EXPECT_TRUE(spread.any);
        EXPECT_LE(spread.fewest, spread.most);
    }
}

} // namespace
