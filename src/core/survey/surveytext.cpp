/*
 * Turns a finished survey into cells of text. SurveySections builds its three sections
 * independently and keeps nothing between calls. The findings carry table rows rather than names,
 * so planet numbers, coordinates and race names are read back from the two tables, which must
 * still hold the rows the survey ran on.
 */
#include "surveytext.h"

#include "listplanets.h"
#include "listraces.h"
#include "numbers.h"
#include "reportformat.h"
#include "survey.h"

namespace quendril {

namespace {

std::string CellText(const qsStringGrid& grid, int col, int row) { return std::string(grid.Cell(col, row)); }

SurveySection CloseSection(const SurveyResult& result, const TListPlanets& planets, bool rows)
{
    SurveySection section;
    section.header = "[close]";
    // The number printed is the constant, not the count of pairs kept, so it fits a search made
    // with the default limit.
    if (result.close.cut)
        section.header += " more than " + std::to_string(kClosePairLimit);
    section.captions = {"A", "B", "Distance"};
    // Leaves after the header is complete, so a caller that writes the rows itself still learns of
    // a cut.
    if (!rows)
        return section;
    section.rows.reserve(result.close.pairs.size());
    for (const ClosePair& pair : result.close.pairs)
        section.rows.push_back({CellText(planets, pcol::kNumber, pair.first),
                                CellText(planets, pcol::kNumber, pair.second), FormatTwoDecimals(pair.distance)});
    return section;
}

SurveySection OffMapSection(const SurveyResult& result, const TListPlanets& planets)
{
    SurveySection section;
    section.header = "[offmap]";
    section.captions = {"#", "X", "Y"};
    // X and Y are copied as the table holds them, not reformatted to two decimals.
    for (std::int32_t row : result.offMap)
        section.rows.push_back({CellText(planets, pcol::kNumber, row), CellText(planets, pcol::kX, row),
                                CellText(planets, pcol::kY, row)});
    return section;
}

std::vector<std::string> HomeWorldRow(const HomeWorldFinding& finding, const TListPlanets& planets,
                                      const TListRaces& races)
{
    // Seven cells, in the order of the captions in HomeWorldSection. All start as "-", so each
    // early return leaves the rest marked as missing: a home world that is not placed gives the
    // race, its number and five dashes.
    std::vector<std::string> row(7, kSurveyNoValue);
    row[0] = races.GetCellStr(rcol::kName, finding.raceRow);
    if (finding.planetRow < 1)
        return row;
    row[1] = CellText(planets, pcol::kNumber, finding.planetRow);
    if (!finding.placed)
        return row;
    // A lone placed home world has no nearest one: cells 2 and 3 stay "-" while the neighbourhood
    // figures are still filled in.
    if (finding.nearestRow > 0) {
        row[2] = CellText(planets, pcol::kNumber, finding.nearestRow);
        row[3] = FormatTwoDecimals(finding.nearestDistance);
    }
    row[4] = std::to_string(finding.planetsWithin);
    row[5] = FormatTwoDecimals(finding.sizeSum);
    row[6] = FormatTwoDecimals(finding.resSum);
    return row;
}

SurveySection HomeWorldSection(const SurveyResult& result, const TListPlanets& planets, const TListRaces& races)
{
    SurveySection section;
    section.header = "[homeworlds]";
    section.captions = {"Race", "HW", "NearestHW", "Distance", "Planets", "Size", "Res"};
    for (const HomeWorldFinding& finding : result.homeWorlds)
        section.rows.push_back(HomeWorldRow(finding, planets, races));
    return section;
}

} // namespace

std::vector<SurveySection> SurveySections(const SurveyResult& result, const TListPlanets& planets,
                                          const TListRaces& races, bool closeRows)
{
    return {CloseSection(result, planets, closeRows), OffMapSection(result, planets),
            HomeWorldSection(result, planets, races)};
}

} // namespace quendril
