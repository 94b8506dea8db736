/*
 * Opens a report in a fixed order: the file is read first, then races and planets load and are
 * sorted by column 0. A refused file or an empty planets table ends the opening early, while an
 * empty races table does not.
 */
#include "opensequence.h"

#include "listplanets.h"
#include "listraces.h"
#include "vexmorreport.h"

namespace quendril {

OpenResult LoadReportTables(const std::string& fileName, TVexmorReport& report, TListRaces& races,
                            TListPlanets& planets, OpenCounts* counts, const std::function<void(OpenStage)>& onStage)
{
    OpenCounts local;
    // A caller that passes null still gives the loaders' results somewhere to go, so later lines
    // need no check.
    OpenCounts& loaded = counts ? *counts : local;
    auto stage = [&onStage](OpenStage s) {
        if (onStage)
            onStage(s);
    };
    stage(OpenStage::Reading);
    if (!report.LoadReport(fileName))
        return OpenResult::ReportRefused;
    stage(OpenStage::Races);
    loaded.racesLoaded = races.LoadRaces();
    if (loaded.racesLoaded > 0)
        races.SortByCol(0);
    stage(OpenStage::Planets);
    loaded.planetsLoaded = planets.LoadPlanets();
    if (loaded.planetsLoaded <= 0)
        return OpenResult::NoPlanets;
    if (planets.Planets() <= 0)
        return OpenResult::NoPlanetCount;
    planets.SortByCol(0);
    return OpenResult::Opened;
}

} // namespace quendril
