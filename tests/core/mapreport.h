/*
 * Builds a report as one string: ReportText writes the header, player table and filler, then
 * groups the planets by section, with PlanetLine writing each row.
 */
#pragma once
// The text of a small full report with the given races and planets, one
// planet section per owner, for the map's tests.
#include <map>
#include <string>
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
    // Size and planet count are written as given and not checked against planets, so a test can
    // state a count that differs from the rows. With no races the header still says one player,
    // over an empty table.
    text += "Size: " + std::to_string(sizeMap) + " Planets: " + std::to_string(planetCount) +
            " Players: " + std::to_string(races.empty() ? 1 : races.size()) + "\r\n";
    text += "\r\nStatus of Players\r\nRaces D W S C P I # M V T\r\n";
    for (const std::string& race : races)
        text += race + " 1 1 1 1 10 5 3 0 x y\r\n";
    text += "\r\nfiller one\r\nfiller two\r\nfiller three\r\n\r\n";
    // The map sorts sections by name, so "Uninhabited" comes before "Your"; inside a section the
    // given order stays. The pointers refer to elements of planets, which outlives them.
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

} // namespace quendril::testing_map
