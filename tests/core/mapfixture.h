#pragma once
// A report with the given planets written to a temporary file and opened
// into both tables, with a map model over them on a 440-pixel panel.
#include "mapreport.h"
#include "listplanets.h"
#include "listraces.h"
#include "mapmodel.h"
#include "opensequence.h"
#include "reportformat.h"
#include "textutils.h"
#include "vexmorreport.h"
#include "testtemp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quendril::testing_map {

class MapFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!path_.empty())
            std::filesystem::remove(path_);
    }

    // Opens as the window does: races get their "Color" column, then markers
    // are made and laid out.
    void Open(int sizeMap, long long planetCount, const std::vector<std::string>& races,
              const std::vector<PlanetSpec>& planets, bool refresh = true)
    {
        static int opened = 0;
        path_ = (quendril::test::ProcessTempDir() /
                 ("quendril-map-" + std::to_string(::getpid()) + "-" + std::to_string(++opened) + ".rep"))
                    .string();
        std::ofstream(path_, std::ios::binary) << ReportText(sizeMap, planetCount, races, planets);
        racesTable.SetVexmorReport(&report);
        planetsTable.SetVexmorReport(&report);
        racesTable.SetColCount(12);
        ASSERT_EQ(LoadReportTables(path_, report, racesTable, planetsTable), OpenResult::Opened);
        model.CreateMarkers();
        if (refresh)
            model.RefreshMap();
    }

    void SetRaceColor(const std::string& race, const std::string& colorText)
    {
        racesTable.SetCell(rcol::kColor, racesTable.FindRow(kMatchEqual, rcol::kName, race), colorText);
    }

    // The selection handler as the window hooks it, recording pulse requests.
    void HookSelection()
    {
        planetsTable.OnSelectCell = [this](int col, int row) { pulses.push_back(model.SelectCell(col, row)); };
    }

    // The marker with its hint as shown, also when the hint is still pending.
    Marker M(int n) const
    {
        const Marker* m = markers.Find(n);
        EXPECT_NE(m, nullptr) << "no marker " << n;
        if (!m)
            return Marker{};
        Marker shown = *m;
        shown.hint = markers.Hint(n);
        return shown;
    }

    TVexmorReport report;
    TListRaces racesTable;
    TListPlanets planetsTable;
    MarkerSet markers;
    TMapModel model{planetsTable, racesTable, markers};
    std::vector<std::int32_t> pulses;

    MapFixture() { model.PanelWidth = 440; }

private:
    std::string path_;
};

} // namespace quendril::testing_map
