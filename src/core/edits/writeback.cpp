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

// A planet line matched to its row, and the row's cells.
struct PlanetLine {
    std::size_t index = 0;
    std::int32_t number = 0;
    std::int32_t row = 0;
    CellRowView cells;
};

// Lines of a report list their planets by section, not by number, so the
// rows of consecutive lines lie far apart. The pass takes the planet lines a
// batch at a time: first their rows are found in a short loop that fetches
// the rows of the lines ahead, then the lines are rewritten from the cells,
// which lie in the order the loader met the lines.
constexpr std::size_t kBatchLines = 1024;
constexpr std::size_t kFindAhead = 64;
constexpr std::size_t kCellsAhead = 4;

// Keeps only the lines whose number some row holds, each with that row.
void FindRows(std::vector<PlanetLine>& batch, const TListPlanets& planets, PlanetRowFinder& finder)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i + kFindAhead < batch.size())
            planets.PrefetchRowWholeNumber(pcol::kNumber, batch[i + kFindAhead].number);
        PlanetLine& line = batch[i];
        line.row = finder.Find(line.number);
        if (line.row <= 0)
            continue;
        line.cells = planets.RowView(line.row);
        batch[found++] = line;
    }
    batch.resize(found);
}

// The line as its row's cells give it, into result, whose room serves the next line.
void RewriteLine(std::string_view line, const std::vector<std::string_view>& words, const CellRowView& cells,
                 std::string& result)
{
    const bool uninhabited = SpacesTrimmed(cells.Cell(pcol::kRace)) == body::kUninhabited;
    const auto& replaced = uninhabited ? kRewriteUninhabited : kRewriteRacePlanet;
    const std::size_t numbered = std::min(words.size(), kMaxWordNumber);
    result.clear();
    for (std::size_t k = 1; k <= numbered; ++k) {
        const int col = k < replaced.size() ? replaced[k] : -1;
        if (col >= 0)
            result += SpacesTrimmed(cells.Cell(static_cast<std::size_t>(col)));
        else
            result += words[k - 1];
        result += kBlank;
    }
    if (words.size() > kMaxWordNumber)
        result += line.substr(static_cast<std::size_t>(words[kMaxWordNumber].data() - line.data()));
    TrimSpaces(result);
}

// Lines of a section follow each other: one splice takes a run of them.
void RecordRewrite(TextChange& changes, std::size_t index, std::string_view before,
                   const std::vector<std::string_view>& beforeWords, std::string_view after)
{
    if (!changes.splices.empty()) {
        LineSplice& run = changes.splices.back();
        if (run.at + run.beforeCount == index && run.beforeCount == run.afterCount) {
            ++run.beforeCount;
            ++run.afterCount;
        } else {
            changes.splices.push_back({index, 1, 1});
        }
    } else {
        changes.splices.push_back({index, 1, 1});
    }
    changes.rewrites.Add(before, beforeWords, after);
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

    // Room up front: what a rewrite of every line keeps is far less than the
    // text, room never written costs no memory, and a block that doubles as
    // it grows would hold two copies for a moment.
    if (changes)
        changes->rewrites.Reserve(report.Lines.TextSize());
    SectionTracker sections;
    PlanetRowFinder finder(planets);
    std::vector<PlanetLine> batch;
    batch.reserve(kBatchLines);
    std::vector<std::string_view> words;
    std::string rewritten;
    // The rows made current, one after the other, as the table is told of
    // them at the end: their selection effects read no line and no cell the
    // pass writes, and what they show is where they end.
    std::vector<int> rows;
    const auto rewriteBatch = [&] {
        FindRows(batch, planets, finder);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (i + kCellsAhead < batch.size())
                batch[i + kCellsAhead].cells.Prefetch();
            const std::size_t index = batch[i].index;
            rows.push_back(batch[i].row);
            const std::string_view line = TrimWordDelims(report.Lines[index]);
            SplitWords(WordDelims(), line, words);
            RewriteLine(line, words, batch[i].cells, rewritten);
            const std::string_view was = report.Lines[index];
            if (rewritten == was)
                continue;
            if (changes)
                RecordRewrite(*changes, index, was, words, rewritten);
            report.Lines.Set(index, rewritten);
        }
        batch.clear();
    };
    std::size_t visited = 0;
    for (; visited < report.Lines.size(); ++visited) {
        const std::string_view line = TrimWordDelims(report.Lines[visited]);
        if (!sections.IsPlanetLine(line))
            continue;
        std::string_view first;
        SplitFirstWords(line, &first, 1);
        const std::optional<std::int32_t> number = StrToInt32(first);
        if (!number)
            continue;
        batch.push_back({visited, *number, 0, {}});
        if (batch.size() == kBatchLines)
            rewriteBatch();
    }
    rewriteBatch();
    planets.SetRowsInTurn(std::move(rows));
    if (showDone)
        showDone(visited);
}

std::string WriteBackDoneMessage(std::size_t lineCount)
{
    return "\xC3\xEE\xF2\xEE\xE2\xEE! " + std::to_string(lineCount);
}

} // namespace quendril
