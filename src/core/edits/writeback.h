#pragma once
// Writing the planets table back into the planet lines of the report text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quendril {

class TVexmorReport;
class TListPlanets;
struct TextChange;

// The row among 1..Planets whose column 0 holds planet number n, or -1. Row n
// is probed first: after opening a report the table is in number order.
std::int32_t FindPlanetRow(const TListPlanets& planets, std::int32_t n);

// Rewrites every planet line of the report's planet sections from the row of
// its planet number, moving the table's current row to each planet on the way.
// selectingFromMap is true while the pass runs (so the selection handler skips
// its pulse) and false again whichever way the call ends. showDone receives the
// number of lines of the text when the pass completes; it is not called when
// there are no planets or no text.
//
// With changes, every line the pass altered is recorded there, in order.
//
// Words from 256 on cannot be numbered, so a line that long keeps its words
// 256 and later exactly as they stood, after the rewritten words 1 to 255.
void WriteBackPlanets(TVexmorReport& report, TListPlanets& planets, bool& selectingFromMap,
                      const std::function<void(std::size_t lineCount)>& showDone,
                      TextChange* changes = nullptr);

// "Готово! " and the count, the completion message, in Windows-1251.
std::string WriteBackDoneMessage(std::size_t lineCount);

} // namespace quendril
