#include "planetedits.h"

#include "listplanets.h"
#include "numbers.h"
#include "reportformat.h"
#include "textutils.h"
#include "writeback.h"

#include <istream>
#include <map>

namespace quendril::cli {

namespace {

enum class Field { Number, X, Y, Size };

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(TrimmedSpaces(line.substr(start, tab == std::string::npos ? tab : tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParseCaptions(const std::string& line, std::vector<Field>& columns)
{
    static const std::map<std::string, Field> names = {
        {"#", Field::Number}, {"X", Field::X}, {"Y", Field::Y}, {"Size", Field::Size}};
    bool hasNumber = false;
    for (const std::string& caption : SplitTabs(line)) {
        auto found = names.find(caption);
        if (found == names.end())
            return false;
        for (Field seen : columns) {
            if (seen == found->second)
                return false;
        }
        columns.push_back(found->second);
        hasNumber = hasNumber || found->second == Field::Number;
    }
    return hasNumber;
}

std::string LineLabel(int lineNumber) { return "line " + std::to_string(lineNumber) + ": "; }

bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

std::optional<std::vector<PlanetEdit>> ParsePlanetEdits(std::istream& in, const TListPlanets& planets,
                                                        std::string& error)
{
    std::string line;
    std::vector<Field> columns;
    int lineNumber = 1;
    if (!ReadLine(in, line) || !ParseCaptions(line, columns)) {
        error = LineLabel(1) + "the caption line must name columns among #, X, Y and Size, with #";
        return std::nullopt;
    }
    std::vector<PlanetEdit> edits;
    while (ReadLine(in, line)) {
        ++lineNumber;
        if (TrimmedChars(WordDelims(), line).empty())
            continue;
        std::vector<std::string> fields = SplitTabs(line);
        if (fields.size() > columns.size()) {
            error = LineLabel(lineNumber) + "more fields than captions";
            return std::nullopt;
        }
        PlanetEdit edit;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string& text = fields[i];
            if (columns[i] == Field::Number) {
                std::optional<std::int32_t> number = StrToInt32(text);
                edit.row = number ? FindPlanetRow(planets, *number) : -1;
                if (edit.row <= 0) {
                    error = LineLabel(lineNumber) + "no planet numbered \"" + text + "\"";
                    return std::nullopt;
                }
                continue;
            }
            if (text.empty())
                continue;
            std::optional<double> value = StrToDouble(text);
            if (!value) {
                error = LineLabel(lineNumber) + "\"" + text + "\" is not a number";
                return std::nullopt;
            }
            std::string formatted = FormatTwoDecimals(*value);
            (columns[i] == Field::X ? edit.x : columns[i] == Field::Y ? edit.y : edit.size) = formatted;
        }
        if (edit.row <= 0) {
            error = LineLabel(lineNumber) + "no planet number";
            return std::nullopt;
        }
        edits.push_back(std::move(edit));
    }
    return edits;
}

void ApplyPlanetEdits(const std::vector<PlanetEdit>& edits, TListPlanets& planets)
{
    for (const PlanetEdit& edit : edits) {
        if (edit.x)
            planets.SetCell(pcol::kX, edit.row, *edit.x);
        if (edit.y)
            planets.SetCell(pcol::kY, edit.row, *edit.y);
        if (edit.size) {
            for (int col : {pcol::kSize, pcol::kPop, pcol::kInd})
                planets.SetCell(col, edit.row, *edit.size);
        }
    }
}

} // namespace quendril::cli
