#pragma once
// A report opened as the window opens it, for the command-line tool.
#include "listplanets.h"
#include "listraces.h"
#include "opensequence.h"
#include "vexmorreport.h"

#include <iosfwd>
#include <string>

namespace quendril::cli {

struct OpenedReport {
    TVexmorReport report;
    TListRaces races;
    TListPlanets planets;
    OpenCounts counts;
    OpenResult result = OpenResult::ReportRefused;

    OpenedReport();
    OpenedReport(const OpenedReport&) = delete;
    OpenedReport& operator=(const OpenedReport&) = delete;

    // Runs the open sequence; on refusal writes the system's message to err.
    bool Open(const std::string& fileName, std::ostream& err);
};

// The one report a run opens. It is never freed: giving back a million
// planets' rows one by one takes longer than reading them, and the run ends
// right after, when the system takes all of it back at once.
OpenedReport& RunReport();

// The system's message, then a line with the path and why it was refused.
void PrintRefusal(const std::string& fileName, OpenResult result, std::ostream& err);

// Every row and column, cells joined by TAB, as UTF-8 lines.
void PrintTable(const qsStringGrid& grid, std::ostream& out);
void PrintInfo(const OpenedReport& opened, std::ostream& out);

// Windows-1251 bytes of the system to UTF-8.
std::string Utf8(const std::string& cp1251);

} // namespace quendril::cli
