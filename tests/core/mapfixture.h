#pragma once
// A report with the given planets written to a temporary file and opened
// into both tables, with a map model over them on a 440-pixel panel.
#include "listplanets.h"
#include "listraces.h"
#include "mapmodel.h"
#include "opensequence.h"
#include "reportformat.h"
#include "textutils.h"
#include "vexmorreport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace quendril::testing_map {

struct PlanetSpec {
    std::string number;
    std::string x;
    std::string y;
    std::string size;
    std::string section; // a race name, "Your" or "Uninhabited"
};

inline std::string PlanetLine(const PlanetSpec& p)
{
    if (p.section == "Uninhabited")
        return p.number + " " + p.x + " " + p.y + " Rock " + p.size + " 1 0 0";
    return p.number + " " + p.x + " " + p.y + " World " + p.size + " 10 5 1 Drive 0 0 0 1";
}

inline std::string ReportText(int sizeMap, long long planetCount, const std::vector<std::string>& races,
                              const std::vector<PlanetSpec>& planets)
{
    std::string text = "Vexmor Galaxy FULL Report Turn 5\r\nVexmor version 2.1\r\n";
    text += "Size: " + std::to_string(sizeMap) + " Planets: " + std::to_string(planetCount) +
            " Players: " + std::to_string(races.empty() ? 1 : races.size()) + "\r\n";
    text += "\r\nStatus of Players\r\nRaces D W S C P I # M V T\r\n";
    for (const std::string& race : races)
        text += race + " 1 1 1 1 10 5 3 0 x y\r\n";
    text += "\r\nfiller one\r\nfiller two\r\nfiller three\r\n\r\n";
    std::map<std::string, std::vector<const PlanetSpec*>> sections;
    for (const PlanetSpec& p : planets)
        sections[p.section].push_back(&p);
    for (const auto& [owner, list] : sections) {
        text += owner + " Planets\r\n# X Y N S P I R P $ M C L\r\n";
        for (const PlanetSpec* p : list)
            text += PlanetLine(*p) + "\r\n";
        text += "\r\n";
    }
    return text;
}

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
        path_ = (std::filesystem::temp_directory_path() /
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

    const Marker& M(int n) const
    {
        const Marker* m = markers.Find(n);
        EXPECT_NE(m, nullptr) << "no marker " << n;
        static const Marker none;
        return m ? *m : none;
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
