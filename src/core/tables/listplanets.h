#pragma once
// TListPlanets: every planet line of the linked report's planet sections,
// the working copy of the universe that the map and the commands edit.
#include "progress.h"
#include "reportlines.h"
#include "stringgrid.h"

#include <array>

namespace quendril {

class TVexmorReport;

class TListPlanets : public qsStringGrid {
public:
    TListPlanets();
    ~TListPlanets() override;

    bool ItsFullReport() const { return itsFullReport_; }
    std::int32_t Races() const { return races_; }
    std::int32_t SizeMap() const { return sizeMap_; }
    std::int32_t Planets() const { return planets_; }
    TVexmorReport* VexmorReport() const { return report_; }

    virtual void SetVexmorReport(TVexmorReport* report);
    std::int32_t LoadPlanets();
    // Told the lines read so far and the lines of the report.
    ProgressHook OnProgress;

private:
    void ResetTable();
    void CopyHeader();
    std::int32_t ReadSections(const ReportLines& lines, const std::string& raceOwner);
    // Views into race and words, read at once by SetRowCells.
    void PlanetRow(const std::string& race, const std::array<std::string_view, 13>& words, std::size_t count,
                   std::vector<std::string_view>& cells) const;
    bool itsFullReport_ = false;
    std::int32_t races_ = -1;
    std::int32_t sizeMap_ = -1;
    std::int32_t planets_ = -1;
    TVexmorReport* report_ = nullptr;
};

} // namespace quendril
