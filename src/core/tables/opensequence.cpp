#include "opensequence.h"

#include "listplanets.h"
#include "listraces.h"
#include "vexmorreport.h"

namespace quendril {

OpenResult LoadReportTables(const std::string& fileName, TVexmorReport& report, TListRaces& races,
                            TListPlanets& planets, OpenCounts* counts)
{
    OpenCounts local;
    OpenCounts& loaded = counts ? *counts : local;
    if (!report.LoadReport(fileName))
        return OpenResult::ReportRefused;
    loaded.racesLoaded = races.LoadRaces();
    if (loaded.racesLoaded > 0)
        races.SortByCol(0);
    loaded.planetsLoaded = planets.LoadPlanets();
    if (loaded.planetsLoaded <= 0)
        return OpenResult::NoPlanets;
    if (planets.Planets() <= 0)
        return OpenResult::NoPlanetCount;
    planets.SortByCol(0);
    return OpenResult::Opened;
}

} // namespace quendril
