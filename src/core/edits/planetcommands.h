#pragma once
// The table side of the planet commands of the window: setting a planet's
// size and finding a race's home world.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendril {

class TListPlanets;

// A home world is the race's planet of exactly this size.
inline constexpr double kHomeWorldSize = 1000;

// The size command after its input box: the edited text, trimmed of blanks,
// as a real number goes as one two-decimal text into "Size", "Pop" and "Ind"
// of the row. A text that is no number changes nothing and gives the message
// to show. A row that is not a data row changes nothing.
std::optional<std::string> SetPlanetSize(TListPlanets& planets, std::int32_t row, std::string editedText);

// "Это не число = " and the text in double quotes, in Windows-1251.
std::string NotANumberMessage(std::string_view text);

// The first row among 1..Planets, in table order, whose "Race" is exactly the
// race and whose "Size" reads exactly 1000; -1 when none.
std::int32_t FindHomeWorldRow(const TListPlanets& planets, std::string_view race);

} // namespace quendril
