/*
 * Fills the report, then the races table, then the planets table, in that order; a refused report
 * or a lack of planets ends the sequence, while missing races do not.
 */
#include "opensequence.h"

#include "listplanets.h"
#include "listraces.h"
#include "vexmorreport.h"

namespace quendril {

OpenResult LoadReportTables(const std::string& fileName, TVexmorReport& report, TListRaces& races,
                            TListPlanets& planets)
{
    if (!report.LoadReport(fileName))
        return OpenResult::ReportRefused;
    if (races.LoadRaces() > 0)
        races.SortByCol(0);
    if (planets.LoadPlanets() <= 0)
        return OpenResult::NoPlanets;
    if (planets.Planets() <= 0)
        return OpenResult::NoPlanetCount;
    planets.SortByCol(0);
    return OpenResult::Opened;
}

} // namespace quendril
