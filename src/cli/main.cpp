// quendril-cli: the editor's core without its window.
#include "badchars.h"
#include "clireport.h"
#include "clisurvey.h"
#include "planetedits.h"
#include "quendrilversion.h"
#include "savefile.h"
#include "systemapi.h"
#include "writeback.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef QUENDRIL_CLI_RENDER
#include "clirender.h"
#endif

using namespace quendril;
using namespace quendril::cli;

namespace {

// Status 1 is for work that was refused or failed, 2 for a wrong command line. clisurvey.cpp holds
// the same three values and Run passes its status on, so the two sets must stay equal.
constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// Adjacent literals join into one string, which lets the preprocessor choose single lines. The
// width of 440 repeats the default in Render and has to follow it.
const char* const kUsageText =
    "usage: quendril-cli COMMAND ARGS\n"
    "  info REPORT                 header values and what the tables loaded\n"
    "  races REPORT                the races table, TAB-separated\n"
    "  planets REPORT              the planets table, TAB-separated\n"
    "  check REPORT                LINE<TAB>POSITION of every erroneous character\n"
    "  apply REPORT EDITS OUT      apply planet edits (EDITS: file or -), write back, save to OUT\n"
#ifdef QUENDRIL_CLI_RENDER
    "  render REPORT OUT.png [--width W]   draw the map (W x W pixels, default 440)\n"
#endif
    "  survey REPORT [--min-distance D] [--radius R] [--wrap]\n"
    "                              the placement survey: close pairs (nearer than D),\n"
    "                              planets off the map, home worlds and the planets\n"
    "                              within R of each; D defaults to SizeMap/100, R to\n"
    "                              SizeMap/10 (1 and 10 when SizeMap is 0 or less);\n"
    "                              --wrap joins the map's opposite edges\n"
    "  --help                      this text\n"
    "  --version                   the version\n"
#ifndef QUENDRIL_CLI_RENDER
    "This build has no map drawing (built without Qt): render is absent.\n"
#endif
    ;

// Writes to standard error, unlike --help, and returns the status so that a caller can report and
// leave in one statement.
int Usage(const std::string& problem)
{
    if (!problem.empty())
        std::cerr << "quendril-cli: " << problem << '\n';
    std::cerr << kUsageText;
    return kUsage;
}

int Info(const std::string& path)
{
    OpenedReport& opened = RunReport();
    bool ok = opened.Open(path, std::cerr);
    // Printed after a refusal too: the message is on standard error, the header values go to
    // standard output, and the status still tells the refusal.
    PrintInfo(opened, std::cout);
    return ok ? kOk : kRefused;
}

int Table(const std::string& path, bool races)
{
    OpenedReport& opened = RunReport();
    if (!opened.Open(path, std::cerr))
        return kRefused;
    if (races)
        PrintTable(opened.races, std::cout);
    else
        PrintTable(opened.planets, std::cout);
    return kOk;
}

int Check(const std::string& path)
{
    // A report of its own, without the tables that RunReport brings, because the scan needs only
    // the text lines.
    TVexmorReport report;
    // The text is checked also when its header is refused.
    bool loaded = false;
    try {
        // A false from LoadReport can mean that only the header was refused. The stored name being
        // equal to path is taken as the sign that the text was read, and it is compared only after
        // that call. A FileError leaves loaded false.
        loaded = report.LoadReport(path) || report.FileNameReport() == path;
    } catch (const FileError&) {
    }
    if (!loaded) {
        PrintRefusal(path, OpenResult::ReportRefused, std::cerr);
        return kRefused;
    }
    ScanBadChars(report.Lines, [](std::size_t line, std::size_t position) {
        std::cout << line << '\t' << position << '\n';
        return true;
    });
    // Erroneous characters do not change the status; 0 says that the scan ran.
    return kOk;
}

// Why the edits file cannot be read, or empty when it is open in file.
std::string EditsFileRefusal(const std::string& path, std::ifstream& file)
{
    // The kind is asked before the open, because opening a named pipe can itself wait for a
    // writer.
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Missing)
        return std::strerror(errno);
    if (kind == FileKind::Folder)
        return "it is a folder";
    if (kind == FileKind::Pipe)
        return "it is a pipe, which may wait for a writer for ever; give a file, or - for standard input";
    // Binary mode leaves a CR before the LF in place; ReadBoundedLine takes it off.
    file.open(FsPath(path), std::ios::binary);
    if (!file)
        return std::strerror(errno);
    return {};
}

int Apply(const std::string& path, const std::string& editsPath, const std::string& outPath)
{
    // The steps up to the save change only memory, so each earlier return leaves OUT as it was.
    OpenedReport& opened = RunReport();
    if (!opened.Open(path, std::cerr))
        return kRefused;
    // Declared outside the branch because the reading below needs it open; with "-" it stays
    // unopened and standard input is used.
    std::ifstream editsFile;
    if (editsPath != "-") {
        const std::string refusal = EditsFileRefusal(editsPath, editsFile);
        if (!refusal.empty()) {
            std::cerr << "quendril-cli: cannot read the edits file \"" << editsPath << "\": " << refusal << '\n';
            return kRefused;
        }
    }
    std::string error;
    // Each good line goes into the table at once; the first bad one ends the
    // run before anything is written.
    const bool read = ReadPlanetEdits(editsPath == "-" ? std::cin : editsFile, opened.planets,
                                      [&](const PlanetEdit& edit) { ApplyPlanetEdit(edit, opened.planets); }, error);
    if (!read) {
        std::cerr << "quendril-cli: " << editsPath << ": " << error << "; nothing was written\n";
        return kRefused;
    }
    bool selectingFromMap = false;
    // Stays empty when the write-back does not call its hook, and then no message is printed.
    std::string done;
    WriteBackPlanets(opened.report, opened.planets, selectingFromMap,
                     [&done](std::size_t lines) { done = Utf8(WriteBackDoneMessage(lines)); });
    try {
        // Only write protection gets its own message here; other exceptions from the save pass up
        // to main, which also returns 1.
        SaveFileSafely(outPath, [&](const ByteSink& sink) { opened.report.WriteText(sink); });
    } catch (const WriteProtectedError&) {
        std::cerr << "quendril-cli: Файл " << outPath << " защищён от записи\n";
        return kRefused;
    }
    // Only a save that happened is done.
    if (!done.empty())
        std::cout << done << '\n';
    return kOk;
}

int Render(const std::vector<std::string>& args)
{
#ifdef QUENDRIL_CLI_RENDER
    int width = 440;
    // The command itself is args[0], so the short form has 3 words and the one with a width has 5.
    // The option is accepted only after both paths.
    if (args.size() == 5 && args[3] == "--width") {
        try {
            width = std::stoi(args[4]);
        } catch (const std::exception&) {
            // 0 lies below the range, so text without a number and a number too large for int both
            // end in the message below.
            width = 0;
        }
        // Tested before the report is opened, so a wrong width costs no loading.
        if (width < 41 || width > 20000)
            return Usage("--width takes a whole number from 41 to 20000");
    } else if (args.size() != 3) {
        return Usage("render takes REPORT OUT.png [--width W]");
    }
    OpenedReport& opened = RunReport();
    if (!opened.Open(args[1], std::cerr))
        return kRefused;
    return RenderMap(opened, args[2], width, std::cerr) ? kOk : kRefused;
#else
    (void)args;
    // The arguments are not looked at in this build, and the status is 1, not the one for wrong
    // usage.
    std::cerr << "quendril-cli: this build has no map drawing (built without Qt)\n";
    return kRefused;
#endif
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage("no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsageText;
        return kOk;
    }
    if (command == "--version" || command == "-v") {
        std::cout << "quendril-cli " QUENDRIL_VERSION "\n";
        return kOk;
    }
    // One test for all four commands; the reads of args[1] below rely on it.
    if ((command == "info" || command == "races" || command == "planets" || command == "check") && args.size() != 2)
        return Usage(command + " takes one REPORT");
    if (command == "info")
        return Info(args[1]);
    if (command == "races" || command == "planets")
        return Table(args[1], command == "races");
    if (command == "check")
        return Check(args[1]);
    if (command == "apply") {
        if (args.size() != 4)
            return Usage("apply takes REPORT EDITS OUT");
        return Apply(args[1], args[2], args[3]);
    }
    if (command == "render")
        return Render(args);
    if (command == "survey") {
        std::string problem;
        // Survey gets the words after its own name. A problem text outranks the returned status,
        // and Usage then returns 2.
        const int status = Survey({args.begin() + 1, args.end()}, std::cout, std::cerr, problem);
        return problem.empty() ? status : Usage(problem);
    }
    return Usage("unknown command \"" + command + "\"");
}

} // namespace

int main(int argc, char* argv[])
{
    // Comes before any command reads or writes, so the standard streams do not change mode
    // halfway.
    UseByteStandardStreams();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    try {
        // Exceptions that the commands let through, such as a failed save, end here as one line
        // and status 1.
        return Run(args);
    } catch (const std::exception& error) {
        std::cerr << "quendril-cli: " << error.what() << '\n';
        return kRefused;
    }
}
