#pragma once
// A file of planned planet edits: a caption line naming columns among "#",
// "X", "Y", "Size" (TAB-separated, "#" required), then one line per planet.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quendril {
class TListPlanets;
}

namespace quendril::cli {

struct PlanetEdit {
    int row = 0;                     // planets table row
    std::optional<std::string> x, y; // two-decimal texts
    std::optional<std::string> size;
};

// Parses and checks the whole file against the table; on the first fault
// returns nothing and sets error to a message naming the line.
std::optional<std::vector<PlanetEdit>> ParsePlanetEdits(std::istream& in, const TListPlanets& planets,
                                                        std::string& error);
void ApplyPlanetEdits(const std::vector<PlanetEdit>& edits, TListPlanets& planets);

} // namespace quendril::cli
