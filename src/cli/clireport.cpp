#include "clireport.h"

#include "codepage.h"
#include "numbers.h"
#include "reportformat.h"

#include <ostream>

namespace quendril::cli {

std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

OpenedReport::OpenedReport()
{
    races.SetVexmorReport(&report);
    planets.SetVexmorReport(&report);
    // The window adds "Color" after its first opening; every later load fills it.
    races.SetColCount(rcol::kColor + 1);
    races.SetCell(rcol::kColor, 0, "Color");
}

bool OpenedReport::Open(const std::string& fileName, std::ostream& err)
{
    result = LoadReportTables(fileName, report, races, planets, &counts);
    switch (result) {
    case OpenResult::Opened:
        return true;
    case OpenResult::ReportRefused:
        err << Utf8(kMsgReportRefused) << '\n';
        return false;
    case OpenResult::NoPlanets:
        err << Utf8(kMsgNoPlanets) << '\n';
        return false;
    case OpenResult::NoPlanetCount:
        return false;
    }
    return false;
}

void PrintTable(const qsStringGrid& grid, std::ostream& out)
{
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col > 0)
                out << '\t';
            out << Utf8(std::string(grid.Cell(col, row)));
        }
        out << '\n';
    }
}

void PrintInfo(const OpenedReport& opened, std::ostream& out)
{
    const TVexmorReport& r = opened.report;
    out << "FileNameReport=" << r.FileNameReport() << '\n'
        << "GameName=" << Utf8(r.GameName()) << '\n'
        << "RaceOwner=" << Utf8(r.RaceOwner()) << '\n'
        << "ItsFullReport=" << (r.ItsFullReport() ? "true" : "false") << '\n'
        << "NumTurn=" << r.NumTurn() << '\n'
        << "SizeMap=" << r.SizeMap() << '\n'
        << "Races=" << r.Races() << '\n'
        << "Planets=" << r.Planets() << '\n'
        << "VersionRep=" << Utf8(r.VersionRep()) << '\n'
        << "DateRep=" << Utf8(r.DateRep()) << '\n';
    if (opened.result == OpenResult::ReportRefused)
        return;
    out << "LoadRaces=" << opened.counts.racesLoaded << '\n'
        << "RacesL=" << opened.races.RacesL() << '\n'
        << "SumPop=" << FormatTwoDecimals(opened.races.SumPop()) << '\n'
        << "LoadPlanets=" << opened.counts.planetsLoaded << '\n';
}

} // namespace quendril::cli
