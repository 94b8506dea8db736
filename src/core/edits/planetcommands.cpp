/*
 * Passes a one-row size edit on to SetPlanetSizes, words the message for text that is no number,
 * and scans the table for a race's home world.
 */
#include "planetcommands.h"

#include "editrecord.h"
#include "listplanets.h"
#include "reportformat.h"
#include "textutils.h"

#include <algorithm>

namespace quendril {

std::optional<std::string> SetPlanetSize(TListPlanets& planets, std::int32_t row, std::string editedText)
{
    if (row <= 0 || row >= planets.RowCount())
        return std::nullopt;
    // The record is local and ends with the call, so the caller gets just the message.
    Edit edit;
    return SetPlanetSizes(planets, {row}, std::move(editedText), row, edit);
}

std::string NotANumberMessage(std::string_view text)
{
    std::string message = "\xDD\xF2\xEE \xED\xE5 \xF7\xE8\xF1\xEB\xEE = \"";
    message += text;
    message += '"';
    return message;
}

std::int32_t FindHomeWorldRow(const TListPlanets& planets, std::string_view race)
{
    // Rows past the end of the table read as empty, whose size is 0.
    const std::int32_t last = std::min<std::int32_t>(planets.Planets(), planets.RowCount() - 1);
    // 1000 is exact in a double, so == is enough here: 999.99 does not match.
    for (std::int32_t row = 1; row <= last; ++row)
        if (planets.GetCellStr(pcol::kRace, row) == race && planets.GetCellFloat(pcol::kSize, row) == kHomeWorldSize)
            return row;
    return -1;
}

} // namespace quendril
