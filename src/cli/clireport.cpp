/*
 * Loads a report into a pair of tables tied to it, then prints the tables, the header values or
 * the reason for a refusal. Open leaves its outcome in the object's result and counts, and
 * PrintInfo relies on both, so it belongs after Open. Cell and header texts are held as
 * Windows-1251 and turned into UTF-8 on the way out, while paths are written as they came.
 */
#include "clireport.h"

#include "codepage.h"
#include "numbers.h"
#include "reportformat.h"
#include "systemapi.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace quendril::cli {

std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

OpenedReport::OpenedReport()
{
    // Both tables keep working with this report member, so the object must stay where it was
    // built; the deleted copy operations also rule out a move.
    races.SetVexmorReport(&report);
    planets.SetVexmorReport(&report);
    // The window adds "Color" after its first opening; every later load fills it.
    races.SetColCount(rcol::kColor + 1);
    races.SetCell(rcol::kColor, 0, "Color");
}

OpenedReport& RunReport()
{
    // Only the pointer is static, so no destructor runs for the object at exit.
    static OpenedReport* const report = new OpenedReport;
    return *report;
}

std::string RefusalReason(const std::string& fileName, OpenResult result)
{
    // The file is asked before the result: a missing path, a folder or a failed open explains more
    // than the loader's verdict, which counts only for a regular file that opens.
    const FileKind kind = KindOfFile(fileName);
    if (kind == FileKind::Missing)
        return std::strerror(errno);
    if (kind == FileKind::Folder)
        return std::strerror(EISDIR);
    if (kind != FileKind::Regular)
        return "not a regular file";
    if (const int error = OpenForReadingError(fileName))
        return std::strerror(error);
    switch (result) {
    case OpenResult::NoPlanets:
        return "no planet section holds a planet line";
    case OpenResult::NoPlanetCount:
        return "the header gives no planet count";
    case OpenResult::Opened:
    case OpenResult::ReportRefused:
        break;
    }
    return "the first three lines are not a report header with the game, the turn, the map size, the players and "
           "the planets";
}

void PrintRefusal(const std::string& fileName, OpenResult result, std::ostream& err)
{
    if (result != OpenResult::NoPlanetCount)
        err << Utf8(result == OpenResult::NoPlanets ? kMsgNoPlanets : kMsgReportRefused) << '\n';
    err << '"' << fileName << "\": " << RefusalReason(fileName, result) << '\n';
}

bool OpenedReport::Open(const std::string& fileName, std::ostream& err)
{
    try {
        result = LoadReportTables(fileName, report, races, planets, &counts);
    } catch (const FileError&) {
        // The exception's text is dropped here; PrintRefusal finds the system's reason by looking
        // at the file again.
        result = OpenResult::ReportRefused;
    }
    if (result == OpenResult::Opened)
        return true;
    PrintRefusal(fileName, result, err);
    return false;
}

void PrintTable(const qsStringGrid& grid, std::ostream& out)
{
    // Written a block at a time: a stream call per cell costs more than
    // the conversion.
    constexpr std::size_t kBlock = 1 << 20;
    std::string block;
    // The size is tested after a whole row, so a block can pass kBlock by one row; the spare 4096
    // bytes take that without growing the string.
    block.reserve(kBlock + 4096);
    for (int row = 0; row < grid.RowCount(); ++row) {
        // In the last 16 rows this number lies past the table's end.
        grid.PrefetchRow(row + 16);
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col > 0)
                block += '\t';
            AppendCp1251AsUtf8(block, grid.Cell(col, row));
        }
        block += '\n';
        if (block.size() >= kBlock) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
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
    // Only a refused header stops here; with NoPlanets or NoPlanetCount the counts are still
    // printed, although Open returned false.
    if (opened.result == OpenResult::ReportRefused)
        return;
    out << "LoadRaces=" << opened.counts.racesLoaded << '\n'
        << "RacesL=" << opened.races.RacesL() << '\n'
        << "SumPop=" << FormatTwoDecimals(opened.races.SumPop()) << '\n'
        << "LoadPlanets=" << opened.counts.planetsLoaded << '\n';
}

} // namespace quendril::cli
