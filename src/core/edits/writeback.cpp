#include "writeback.h"

#include "edit.h"
#include "listplanets.h"
#include "numbers.h"
#include "reportformat.h"
#include "scopes.h"
#include "textutils.h"
#include "vexmorreport.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quendril {

namespace {

// GetWordN numbers words with one byte.
constexpr std::size_t kMaxWordNumber = 255;

std::string_view TrimWordDelims(std::string_view text)
{
    const CharSet& delims = WordDelims();
    while (!text.empty() && delims.contains(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && delims.contains(text.front()))
        text.remove_prefix(1);
    return text;
}

// Rows past the end of the table read as empty and can never match.
std::int32_t LastSearchedRow(const TListPlanets& planets)
{
    return std::min<std::int32_t>(planets.Planets(), planets.RowCount() - 1);
}

// FindPlanetRow's answers, with the linear search replaced by an index of
// column 0 built on the first miss: after a sort by another column every
// lookup would otherwise scan the table.
class PlanetRowFinder {
public:
    explicit PlanetRowFinder(const TListPlanets& planets) : planets_(planets) {}

    std::int32_t Find(std::int32_t n)
    {
        if (planets_.Planets() <= 0 || n <= 0 || n > planets_.Planets())
            return -1;
        if (planets_.GetCellInt(pcol::kNumber, n) == n)
            return n;
        if (!indexed_)
            BuildIndex();
        auto found = firstRow_.find(n);
        return found == firstRow_.end() ? -1 : found->second;
    }

private:
    void BuildIndex()
    {
        const std::int32_t last = LastSearchedRow(planets_);
        firstRow_.reserve(static_cast<std::size_t>(std::max(last, 0)));
        for (std::int32_t row = 1; row <= last; ++row)
            firstRow_.try_emplace(planets_.GetCellInt(pcol::kNumber, row), row);
        indexed_ = true;
    }

    const TListPlanets& planets_;
    bool indexed_ = false;
    std::unordered_map<std::int32_t, std::int32_t> firstRow_;
};

// Where the planet lines are, as this pass sees it: any line holding
// "Planets" opens a section, unlike the loader, which wants it as word 2.
class SectionTracker {
public:
    // Feeds one line, trimmed of tabs and blanks; true for a line that may be
    // a planet line.
    bool IsPlanetLine(std::string_view line)
    {
        if (line.empty()) {
            if (sectionLines_ > 2) {
                inSection_ = false;
                sectionLines_ = 0;
            }
            return false;
        }
        ++nonEmpty_;
        if (nonEmpty_ > body::kLinesBeforeSections && line.find(body::kPlanets) != std::string_view::npos)
            inSection_ = true;
        if (!inSection_)
            return false;
        ++sectionLines_;
        return sectionLines_ > 2; // the title and the heading line stay as they are
    }

private:
    std::size_t nonEmpty_ = 0;
    bool inSection_ = false;
    std::size_t sectionLines_ = 0;
};

std::string RewrittenLine(std::string_view line, const std::vector<std::string_view>& words,
                          const TListPlanets& planets, std::int32_t row)
{
    const bool uninhabited = planets.CellStr(pcol::kRace, row) == body::kUninhabited;
    const auto& replaced = uninhabited ? kRewriteUninhabited : kRewriteRacePlanet;
    const std::size_t numbered = std::min(words.size(), kMaxWordNumber);
    std::string result;
    result.reserve(line.size() + 16);
    for (std::size_t k = 1; k <= numbered; ++k) {
        const int col = k < replaced.size() ? replaced[k] : -1;
        if (col >= 0)
            result += planets.CellStr(col, row);
        else
            result += words[k - 1];
        result += kBlank;
    }
    if (words.size() > kMaxWordNumber)
        result += line.substr(static_cast<std::size_t>(words[kMaxWordNumber].data() - line.data()));
    TrimSpaces(result);
    return result;
}

} // namespace

std::int32_t FindPlanetRow(const TListPlanets& planets, std::int32_t n)
{
    if (planets.Planets() <= 0 || n <= 0 || n > planets.Planets())
        return -1;
    if (planets.GetCellInt(pcol::kNumber, n) == n)
        return n;
    const std::int32_t last = LastSearchedRow(planets);
    for (std::int32_t row = 1; row <= last; ++row)
        if (planets.GetCellInt(pcol::kNumber, row) == n)
            return row;
    return -1;
}

void WriteBackPlanets(TVexmorReport& report, TListPlanets& planets, bool& selectingFromMap,
                      const std::function<void(std::size_t lineCount)>& showDone, TextChange* changes)
{
    FlagScope selecting(selectingFromMap, false);
    if (planets.Planets() <= 0)
        return;
    selectingFromMap = true;
    if (report.Lines.empty())
        return;

    if (changes) {
        // Room for every line at once: blocks that double as they grow would
        // hold twice a big report's planet lines for a moment.
        const std::size_t lineCount = report.Lines.size();
        const std::size_t textSize = report.Lines.TextSize();
        changes->splices.reserve(lineCount);
        changes->before.Reserve(textSize, lineCount);
        changes->after.Reserve(textSize, lineCount);
    }
    SectionTracker sections;
    PlanetRowFinder finder(planets);
    std::size_t visited = 0;
    for (; visited < report.Lines.size(); ++visited) {
        const std::string_view trimmed = TrimWordDelims(report.Lines[visited]);
        if (!sections.IsPlanetLine(trimmed))
            continue;
        // Owned copy: the selection handler runs before the line is replaced.
        const std::string line(trimmed);
        const std::vector<std::string_view> words = SplitWords(WordDelims(), line);
        const std::optional<std::int32_t> number = StrToInt32(words.front());
        if (!number)
            continue;
        const std::int32_t row = finder.Find(*number);
        if (row <= 0)
            continue;
        // Lines come in planet order as a rule: the rows ahead are fetched
        // while this one is written.
        planets.PrefetchRow(row + 16);
        planets.SetRow(row);
        std::string rewritten = RewrittenLine(line, words, planets, row);
        if (changes && rewritten != report.Lines[visited]) {
            changes->splices.push_back({visited, 1, 1});
            changes->before.Add(report.Lines[visited]);
            changes->after.Add(rewritten);
        }
        report.Lines.Set(visited, rewritten);
    }
    if (showDone)
        showDone(visited);
}

std::string WriteBackDoneMessage(std::size_t lineCount)
{
    return "\xC3\xEE\xF2\xEE\xE2\xEE! " + std::to_string(lineCount);
}

} // namespace quendril
