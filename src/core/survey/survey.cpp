/*
 * Surveys a planet table: which planets lie closer together than a set distance, which are off the
 * map, and where each race's home world stands among its neighbours. RunSurvey reads the positions
 * once into a vector indexed by table row, and the later steps share it. FindHomeWorlds must run
 * before the nearest home worlds and the neighbourhoods are worked out, as those fill in the
 * findings it creates. Settings should have passed CheckSurveySettings first, because RunSurvey
 * does not check them itself.
 */
#include "survey.h"

#include "listplanets.h"
#include "listraces.h"
#include "numbers.h"
#include "planetcommands.h"
#include "reportformat.h"
#include "textutils.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace quendril {

namespace {

bool Nearer(const ClosePair& a, const ClosePair& b)
{
    // Equal distances are ordered by the two row numbers, so the sort and the cut to a limit give
    // the same pairs on each run.
    if (a.distance != b.distance)
        return a.distance < b.distance;
    if (a.first != b.first)
        return a.first < b.first;
    return a.second < b.second;
}

// Turns away NaN and infinity as well as zero and negative numbers, none of which can serve as a
// search distance.
bool Usable(double value) { return std::isfinite(value) && value > 0; }


// The real-number conversion of a cell trimmed of blanks.
std::optional<double> CellNumber(const qsStringGrid& grid, int col, int row)
{
    return StrToDouble(SpacesTrimmed(grid.Cell(col, row)));
}

// A cell read as GetCellFloat reads it: 0 when it does not convert.
double CellValue(const qsStringGrid& grid, int col, int row) { return CellNumber(grid, col, row).value_or(0); }

// The number the grid keeps beside a cell is the conversion's own; only its
// 0 is ambiguous (a cell that does not convert reads 0 too), so the text
// decides that one.
std::optional<double> KeptNumber(const qsStringGrid& grid, int col, int row)
{
    const double kept = grid.GetCellFloat(col, row);
    if (kept != 0)
        return kept;
    return CellNumber(grid, col, row);
}

// Rows in the order of their planet numbers, as a sort by column 0 puts them.
std::vector<std::int32_t> ByNumber(const TListPlanets& planets, const std::vector<std::int32_t>& rows)
{
    std::vector<std::pair<double, std::int32_t>> keyed;
    for (std::int32_t row : rows)
        keyed.push_back({LeadingNumber(planets.GetCellStr(pcol::kNumber, row)), row});
    // A stable sort, so planets with equal numbers stay in table order and the first of them wins
    // in FindHomeWorlds.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::int32_t> order;
    for (const auto& [number, row] : keyed)
        order.push_back(row);
    return order;
}

bool OffMap(const SurveyPoint& p, double sizeMap)
{
    // The borders belong to the map: on a map of size 200, x = 200 is on it and 200.5 is off. A
    // planet without a readable position counts as off the map.
    return !p.placed || p.x < 0 || p.y < 0 || p.x > sizeMap || p.y > sizeMap;
}

// sized: the rows whose Size reads exactly 1000, in table order.
void FindHomeWorlds(const TListPlanets& planets, const TListRaces& races, const std::vector<std::int32_t>& sized,
                    const std::vector<SurveyPoint>& points, SurveyResult& result)
{
    std::unordered_map<std::string, std::int32_t> firstHomeWorld;
    // emplace does not overwrite, so of several planets of the right size a race gets the one with
    // the lowest number.
    for (std::int32_t row : ByNumber(planets, sized))
        firstHomeWorld.emplace(planets.GetCellStr(pcol::kRace, row), row);
    // Row 0 holds the captions.
    for (std::int32_t raceRow = 1; raceRow < races.RowCount(); ++raceRow) {
        const std::string name = races.GetCellStr(rcol::kName, raceRow);
        // The one empty row of a table that loaded no race is no race.
        if (name.empty())
            continue;
        HomeWorldFinding finding;
        finding.raceRow = raceRow;
        if (auto found = firstHomeWorld.find(name); found != firstHomeWorld.end()) {
            finding.planetRow = found->second;
            finding.placed = points[static_cast<std::size_t>(found->second)].placed;
        }
        // A race without a home world is added too, so the result still lists it; the later steps
        // pass it over because it is not placed.
        result.homeWorlds.push_back(finding);
    }
}

void FindNearestHomeWorlds(std::vector<HomeWorldFinding>& homeWorlds, const std::vector<SurveyPoint>& points,
                           const SurveyGeometry& geometry)
{
    for (HomeWorldFinding& finding : homeWorlds) {
        if (!finding.placed)
            continue;
        const SurveyPoint& here = points[static_cast<std::size_t>(finding.planetRow)];
        for (const HomeWorldFinding& other : homeWorlds) {
            // Compared by address, since the finding itself is also in the list and would be its
            // own nearest at distance 0.
            if (&other == &finding || !other.placed)
                continue;
            const double d = geometry.Distance(here, points[static_cast<std::size_t>(other.planetRow)]);
            // A negative nearestRow means none has been found yet. At equal distance the lower
            // planet row wins, so the order of the races does not affect the result.
            if (finding.nearestRow < 0 || d < finding.nearestDistance ||
                (d == finding.nearestDistance && other.planetRow < finding.nearestRow)) {
                finding.nearestRow = other.planetRow;
                finding.nearestDistance = d;
            }
        }
    }
}

void CountNeighbourhoods(const TListPlanets& planets, std::vector<HomeWorldFinding>& homeWorlds,
                         const std::vector<SurveyPoint>& points, const SurveyGeometry& geometry, double radius)
{
    // Without a placed home world there is nothing to count, and building the grid would be wasted
    // work.
    if (std::none_of(homeWorlds.begin(), homeWorlds.end(), [](const HomeWorldFinding& f) { return f.placed; }))
        return;
    const SurveyGrid grid(points, radius, geometry);
    for (HomeWorldFinding& finding : homeWorlds) {
        if (!finding.placed)
            continue;
        const SurveyPoint& here = points[static_cast<std::size_t>(finding.planetRow)];
        grid.ForEachNear(here, [&](std::uint32_t row) {
            // The grid hands over candidates only, so the true distance is tested here. The home
            // world does not count as its own neighbour, while a planet exactly at the radius
            // does.
            if (static_cast<std::int32_t>(row) == finding.planetRow ||
                geometry.Distance(here, points[row]) > radius)
                return;
            ++finding.planetsWithin;
            // A size or resource cell that does not convert adds 0, but its planet is still
            // counted.
            finding.sizeSum += CellValue(planets, pcol::kSize, static_cast<int>(row));
            finding.resSum += CellValue(planets, pcol::kRes, static_cast<int>(row));
        });
    }
}

} // namespace

SurveySettings DefaultSurveySettings(std::int32_t sizeMap)
{
    SurveySettings settings;
    if (sizeMap > 0) {
        // A map of size 200 gives a minimum distance of 2 and a radius of 20. Without a known map
        // size the defaults of SurveySettings stand.
        settings.minDistance = sizeMap / 100.0;
        settings.radius = sizeMap / 10.0;
    }
    return settings;
}

SurveyRefusal CheckSurveySettings(const SurveySettings& settings, std::int32_t sizeMap)
{
    // The first setting that fails decides the answer, so a caller learns of one problem at a
    // time.
    if (!Usable(settings.minDistance))
        return SurveyRefusal::MinDistance;
    if (!Usable(settings.radius))
        return SurveyRefusal::Radius;
    // Joined edges need a map size, because it tells where one edge meets the other.
    if (settings.joinedEdges && sizeMap <= 0)
        return SurveyRefusal::JoinedEdges;
    return SurveyRefusal::None;
}

ClosePairs FindClosePairs(const std::vector<SurveyPoint>& points, double minDistance, const SurveyGeometry& geometry,
                          std::size_t limit, std::size_t searchLimit)
{
    ClosePairs result;
    if (!Usable(minDistance))
        return result;
    // Normalised here as well, so the search does not rely on the caller having done it.
    std::vector<SurveyPoint> normalised(points.size());
    std::transform(points.begin(), points.end(), normalised.begin(),
                   [&geometry](const SurveyPoint& p) { return geometry.Normalised(p); });
    const SurveyGrid grid(normalised, minDistance, geometry);
    std::vector<ClosePair>& found = result.pairs;
    bool stopped = false;
    // Far enough above D squared that no rounding of the sum rejects a pair
    // whose distance is below D.
    const double nearEnough = minDistance * minDistance * (1 + 1e-9);
    grid.ForEachCell([&](SurveyGrid::Span cell, const SurveyGrid::Near& near) {
        for (std::size_t i = cell.begin; i < cell.end && !stopped; ++i) {
            const std::uint32_t a = grid.At(i);
            const SurveyPoint& pa = grid.PointAt(i);
            for (const SurveyGrid::Span& span : near) {
                for (std::size_t j = span.begin; j < span.end; ++j) {
                    const std::uint32_t b = grid.At(j);
                    // Keeps each pair once, with the smaller row first, and drops the pairing of a
                    // planet with itself.
                    if (b <= a)
                        continue;
                    const SurveyPoint& pb = grid.PointAt(j);
                    const double dx = geometry.AxisDelta(pa.x, pb.x);
                    const double dy = geometry.AxisDelta(pa.y, pb.y);
                    // A cheap test before the exact one. With D = 5, a difference of 6 on one axis
                    // is rejected at once. Differences of 3 and 4 give 25, which passes here, but
                    // the distance of 5 is then not below D, so the pair is left out.
                    if (dx >= minDistance || dy >= minDistance || dx * dx + dy * dy > nearEnough)
                        continue;
                    const double d = geometry.Distance(pa, pb);
                    if (d < minDistance)
                        found.push_back({static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), d});
                }
            }
            // Tested after each planet, not each pair, so the list may pass searchLimit by the
            // pairs of one planet. The remaining cells are still visited but add nothing.
            stopped = found.size() > searchLimit;
        }
    });
    // cut tells the caller that the list is incomplete. After an early stop it holds the nearest
    // of the pairs found so far, which need not be the nearest of all.
    result.cut = stopped || found.size() > limit;
    if (found.size() > limit) {
        // Brings the nearest pairs to the front without sorting the rest: with 10 found and a
        // limit of 3, only the 3 kept are sorted afterwards.
        std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(limit), found.end(), Nearer);
        found.resize(limit);
    }
    std::sort(found.begin(), found.end(), Nearer);
    return result;
}

SurveyPoint PlanetPosition(const TListPlanets& planets, std::int32_t row)
{
    const std::optional<double> x = KeptNumber(planets, pcol::kX, row);
    const std::optional<double> y = KeptNumber(planets, pcol::kY, row);
    SurveyPoint point;
    // Both coordinates must be finite numbers; otherwise the point keeps its default state.
    if (x && y && std::isfinite(*x) && std::isfinite(*y))
        point = {*x, *y, true};
    return point;
}

SurveyResult RunSurvey(const TListPlanets& planets, const TListRaces& races, const SurveySettings& settings)
{
    SurveyResult result;
    const double sizeMap = planets.SizeMap();
    const SurveyGeometry geometry(settings.joinedEdges, sizeMap);
    const std::int32_t rows = planets.RowCount() - 1;
    // Index = row; index 0, the captions, takes part in nothing.
    std::vector<SurveyPoint> points(static_cast<std::size_t>(rows) + 1);
    std::vector<std::int32_t> homeWorldSized;
    // One pass over the rows, which lie apart in memory.
    for (std::int32_t row = 1; row <= rows; ++row) {
        const SurveyPoint written = PlanetPosition(planets, row);
        // Tested on the position as written, since normalising may bring a point back onto a map
        // with joined edges.
        if (OffMap(written, sizeMap))
            result.offMap.push_back(row);
        points[static_cast<std::size_t>(row)] = geometry.Normalised(written);
        // An exact comparison: a planet of nearly the right size is not taken for a home world.
        if (planets.GetCellFloat(pcol::kSize, row) == kHomeWorldSize)
            homeWorldSized.push_back(row);
    }
    result.close = FindClosePairs(points, settings.minDistance, geometry);
    FindHomeWorlds(planets, races, homeWorldSized, points, result);
    FindNearestHomeWorlds(result.homeWorlds, points, geometry);
    CountNeighbourhoods(planets, result.homeWorlds, points, geometry, settings.radius);
    return result;
}

NeighbourhoodSpread SpreadOf(const SurveyResult& result)
{
    NeighbourhoodSpread spread;
    for (const HomeWorldFinding& finding : result.homeWorlds) {
        if (!finding.placed)
            continue;
        // The first placed home world sets both ends, as any is still false then. Counts of 4, 9
        // and 2 give fewest 2 and most 9. If none is placed, any stays false and the two numbers
        // mean nothing.
        spread.fewest = spread.any ? std::min(spread.fewest, finding.planetsWithin) : finding.planetsWithin;
        spread.most = spread.any ? std::max(spread.most, finding.planetsWithin) : finding.planetsWithin;
        spread.any = true;
    }
    return spread;
}

} // namespace quendril
