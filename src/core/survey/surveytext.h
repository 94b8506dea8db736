#pragma once
// The survey's findings as text, the same for the command-line tool and the
// window's lists: three sections, each a header, captions and rows of cells
// (Windows-1251 bytes, as the tables hold them).
#include <string>
#include <vector>

namespace quendril {

class TListPlanets;
class TListRaces;
struct SurveyResult;

struct SurveySection {
    std::string header; // "[close]", "[close] more than 100000", "[offmap]", "[homeworlds]"
    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> rows;
};

// The cell of a value the finding does not have.
inline constexpr const char* kSurveyNoValue = "-";

// Close pairs, off-map planets, home worlds, in this order. Without
// closeRows the first section has its header and captions only, for a
// caller that writes the rows it shows itself.
std::vector<SurveySection> SurveySections(const SurveyResult& result, const TListPlanets& planets,
                                          const TListRaces& races, bool closeRows = true);

} // namespace quendril
