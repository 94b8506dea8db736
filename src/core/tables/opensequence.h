#pragma once
// The part of opening a report that needs no window: the document reads the
// file, the races table and the planets table load from it and are sorted.
// The window and the command-line tool both open reports through this.
#include <functional>
#include <string>

namespace quendril {

class TVexmorReport;
class TListRaces;
class TListPlanets;

enum class OpenResult {
    Opened,
    ReportRefused,  // no such file, or the header failed: "Ошибка при открытии файлы-отчета"
    NoPlanets,      // no planet line was loaded: "Ошибка в планетах"
    NoPlanetCount,  // the planets table has no planet count: refused without a message
};

// What the loaders returned, for a caller that shows them.
struct OpenCounts {
    int racesLoaded = -1;
    int planetsLoaded = 0;
};

// The steps of an opening, told as each begins.
enum class OpenStage { Reading, Races, Planets };

// Throws FileError when the file exists but cannot be read.
OpenResult LoadReportTables(const std::string& fileName, TVexmorReport& report, TListRaces& races,
                            TListPlanets& planets, OpenCounts* counts = nullptr,
                            const std::function<void(OpenStage)>& onStage = {});

// The system's messages, as Windows-1251 bytes.
inline constexpr const char* kMsgReportRefused =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xE8 \xF4\xE0\xE9\xEB\xFB-\xEE\xF2\xF7\xE5\xF2\xE0";
inline constexpr const char* kMsgNoPlanets = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xEF\xEB\xE0\xED\xE5\xF2\xE0\xF5";

} // namespace quendril
