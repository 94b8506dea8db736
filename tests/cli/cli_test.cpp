// Runs quendril-cli as a process on small fixture reports.
#include "../core/testtemp.h"
#include "quendrilversion.h"
#include "systemapi.h"

#include <array>
#ifdef QUENDRIL_CLI_HAS_RENDER
#include <QImage>
#endif
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind. A status of -1 means that it did not start or, outside
// Windows, that it did not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

const std::string kFixtures = std::string(QUENDRIL_FIXTURES) + "/cli/";

// Reads in binary so that "\r\n" reaches the comparisons unchanged on Windows too. A file that
// cannot be opened reads as empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(quendril::FsPath(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before the tool is started.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(quendril::FsPath(path), std::ios::binary) << bytes;
}

#ifdef _WIN32
// Quoted as CommandLineToArgvW splits it again.
std::wstring QuotedArgument(const std::wstring& arg)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character is known, because they are special
        // only before a quote. There n of them become 2n + 1, the last one escaping the quote:
        // a\"b turns into a\\\"b. Before other characters they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE InheritedFile(const std::string& path, bool write)
{
    // TRUE makes the handle inheritable. The child gets it only together with the inherit argument
    // that RunTool() passes to CreateProcessW.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return ::CreateFileW(quendril::Widened(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ,
                         &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The tool's exit code, or -1 when it could not be started.
int RunTool(const std::vector<std::string>& args, const std::string& in, const std::string& out,
            const std::string& err)
{
    std::wstring commandLine = QuotedArgument(quendril::Widened(QUENDRIL_CLI));
    for (const std::string& arg : args)
        commandLine += L" " + QuotedArgument(quendril::Widened(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritedFile(in, false);
    startup.hStdOutput = InheritedFile(out, true);
    startup.hStdError = InheritedFile(err, true);
    PROCESS_INFORMATION process{};
    DWORD code = static_cast<DWORD>(-1);
    // CreateProcessW may write into the command line it is given, so it gets the string's own
    // modifiable buffer.
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                         &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    // The parent's handles are closed before Run() reads the output files back.
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        ::CloseHandle(handle);
    return static_cast<int>(code);
}
#else
// Replaces the three standard streams by files and waits for the tool to end, so both outputs can
// be read whole afterwards without pipes that might fill up.
int RunTool(const std::vector<std::string>& args, const std::string& in, const std::string& out,
            const std::string& err)
{
    // execv needs an array of plain pointers closed by a null. They point into args, which
    // outlives the call, and the array is complete before the fork, so the child allocates
    // nothing.
    std::vector<char*> argv{const_cast<char*>(QUENDRIL_CLI)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int streams[3] = {::open(in.c_str(), O_RDONLY), ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                                ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        for (int i = 0; i < 3; ++i) {
            // _exit leaves without running the exit handlers or flushing the stdio buffers that
            // the child copied from the test process. Status 126 means a stream could not be set
            // up; 127, further down, that the tool could not be executed.
            if (streams[i] < 0 || ::dup2(streams[i], i) < 0)
                ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    if (child < 0 || ::waitpid(child, &raw, 0) != child)
        return -1;
    // A tool killed by a signal gives -1, which no test expects, so a crash cannot pass for a
    // refusal.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif

// Gives each test a folder of its own and runs the tool on files inside it. Cmd() splits a line
// into words and hands them to Run(), which writes the standard input, starts the tool and reads
// back what it printed.
class Cli : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        dir_ = quendril::test::ProcessTempDir() /
               ("quendril-cli-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // A parameterised test has a slash in its name, as in
        // RefuseTheWholeEditAndWriteNothing/badNumber, so more than one level may have to be made.
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return quendril::Utf8Name(dir_ / quendril::FsPath(name)); }

    // Words split at blanks, a '...' word taken whole, as a shell would; the
    // tool starts without one, so Windows runs the same cases.
    ToolRun Cmd(const std::string& line, const std::string& input = "")
    {
        std::vector<std::string> args;
        std::string word;
        bool inWord = false, quoted = false;
        for (char c : line) {
            if (c == '\'') {
                quoted = !quoted;
                // Set at the quote itself, so that '' still gives an argument, an empty one.
                inWord = true;
            } else if (c == ' ' && !quoted) {
                if (inWord)
                    args.push_back(word);
                // Cleared for runs of blanks as well; inWord keeps those from adding empty
                // arguments.
                word.clear();
                inWord = false;
            } else {
                word += c;
                inWord = true;
            }
        }
        if (inWord)
            args.push_back(word);
        return Run(args, input);
    }

    ToolRun Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        // The three files are reused by each run in a test. The returned ToolRun holds copies, so
        // an earlier result stays valid after a later run.
        std::string in = Path("stdin"), out = Path("stdout"), err = Path("stderr");
        WriteFile(in, input);
        ToolRun run;
        run.status = RunTool(args, in, out, err);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    // Tests work on a copy, so the fixture itself is never written. Copying the same fixture twice
    // in one test replaces the first copy.
    std::string Copy(const std::string& fixture)
    {
        std::string target = Path(fixture);
        fs::copy_file(kFixtures + fixture, quendril::FsPath(target), fs::copy_options::overwrite_existing);
        return target;
    }

    fs::path dir_;
};

TEST_F(Cli, InfoOfAPlayersReport)
{
    std::string report = Copy("small.rep");
    // The quotes keep a path with blanks in one word.
    ToolRun run = Cmd("info '" + report + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "FileNameReport=" + report +
                           "\nGameName=Andromeda\nRaceOwner=Zorgons\nItsFullReport=false\nNumTurn=12\n"
                           "SizeMap=200\nRaces=3\nPlanets=6\nVersionRep=2.1\nDateRep=05.03.2001\n"
                           "LoadRaces=3\nRacesL=2\nSumPop=1241.56\nLoadPlanets=6\n");
}

TEST_F(Cli, InfoOfARefusedHeader)
{
    std::string report = Copy("badheader.rep");
    ToolRun run = Cmd("info '" + report + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Ошибка при открытии файлы-отчета\n\"" + report +
                           "\": the first three lines are not a report header with the game, the turn, the map "
                           "size, the players and the planets\n");
    // What the header did not yield prints as empty or -1, and the lines about loaded races and
    // planets are absent, yet the listing still appears beside the error.
    EXPECT_EQ(run.out, "FileNameReport=" + report +
                           "\nGameName=\nRaceOwner=\nItsFullReport=false\nNumTurn=-1\nSizeMap=-1\n"
                           "Races=-1\nPlanets=-1\nVersionRep=\nDateRep=\n");
}

TEST_F(Cli, TablesAfterTheOpenSequence)
{
    std::string report = Copy("small.rep");
    ToolRun races = Cmd("races '" + report + "'");
    EXPECT_EQ(races.status, 0);
    std::istringstream raceLines(races.out);
    std::string line;
    std::getline(raceLines, line);
    EXPECT_EQ(line, "Races\tD\tW\tS\tC\tP\tI\t#\tR\tV\t\tColor");
    std::getline(raceLines, line);
    EXPECT_EQ(line.substr(0, 7), "Aliens\t"); // sorted by name, byte-wise
    std::getline(raceLines, line);
    EXPECT_EQ(line.substr(0, 8), "Zorgons\t");
    std::getline(raceLines, line);
    // Fifteen bytes are the seven Cyrillic letters at two bytes each in UTF-8, plus the tab. Their
    // lead bytes lie above ASCII, which puts this race last in the byte-wise order.
    EXPECT_EQ(line.substr(0, 15), "Квакеры\t");

    ToolRun planets = Cmd("planets '" + report + "'");
    EXPECT_EQ(planets.status, 0);
    std::istringstream planetLines(planets.out);
    std::getline(planetLines, line);
    EXPECT_EQ(line, "#\tNamePlanet\tSize\tPop\tInd\tRes\tProduction\t$\tMat\tCol\tL\tRace\tX\tY\t");
    std::getline(planetLines, line);
    EXPECT_EQ(line, "1\tHome\t1000.00\t1000.00\t1000.00\t10.00\tDrive\t0.00\t0.00\t0.00\t1\tZorgons\t10.50\t20.25\t---");
    // The line for planet 1 has been read already, so after five more reads the variable holds the
    // line for planet 6.
    for (int row = 2; row <= 6; ++row)
        std::getline(planetLines, line);
    EXPECT_EQ(line, "6\t---\t---\t---\t---\t---\t---\t---\t---\t---\t---\tUnidentified\t199.00\t1.00\t---");
}

TEST_F(Cli, ReportWithoutPlanetsIsRefused)
{
    const std::string report = Copy("noplanets.rep");
    ToolRun run = Cmd("planets '" + report + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Ошибка в планетах\n\"" + report + "\": no planet section holds a planet line\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(Cli, CheckNumbersAsTheWindowDoes)
{
    // The header that info refuses with status 1 does not stop check, which lists its findings and
    // ends with 0.
    ToolRun run = Cmd("check '" + Copy("badheader.rep") + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "4\t2\n5\t3\n");
    ToolRun small = Cmd("check '" + Copy("small.rep") + "'");
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(small.out.substr(0, 4), "9\t1\n"); // the Cyrillic race name comes first
}

TEST_F(Cli, ApplyMovesAndResizesThenSaves)
{
    std::string report = Copy("small.rep");
    std::string out = Path("out.rep");
    // "-" takes the edits from standard input. The columns stand in an order of their own and an
    // empty field leaves its value alone: the first row changes only the size of planet 5, the
    // second only the position of planet 3.
    ToolRun run = Cmd("apply '" + report + "' - '" + out + "'", "Size\t#\tX\tY\n300\t5\t\t\n\t3\t12.345\t7\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Готово! 30\n");
    std::string saved = ReadFile(out);
    // The name is spelled in cp1251 bytes because the saved report keeps that encoding and its
    // "\r\n" line ends. X was given as 12.345 and is saved as 12.35.
    EXPECT_NE(saved.find("\r\n3 12.35 7.00 \xCA\xEE\xEB\xEE\xED\xE8\xFF 250.00 20.00 10.00 5.00 Capital 1.00 2.00 3.00 0\r\n"), std::string::npos);
    // Planet 5 keeps its position, 60.00 60.00, and takes the new size.
    EXPECT_NE(saved.find("\r\n5 60.00 60.00 Ice 300.00 1.00 0.00 0.00\r\n"), std::string::npos);
    // Saving under another name has to leave the source report byte for byte as it was.
    EXPECT_EQ(ReadFile(report), ReadFile(kFixtures + "small.rep"));
}

TEST_F(Cli, ApplyOntoTheReportItself)
{
    std::string report = Copy("small.rep");
    std::string edits = Path("edits.tsv");
    std::ofstream(edits) << "#\tX\n6\t1\n";
    // The same path is source and target, so the report has to be read completely before it is
    // overwritten.
    ASSERT_EQ(Cmd("apply '" + report + "' '" + edits + "' '" + report + "'").status, 0);
    EXPECT_NE(ReadFile(report).find("\r\n6 1.00 1.00\r\n"), std::string::npos);
}

// One refused edit. GoogleTest uses name as part of the test's name, so it must be unique and made
// of letters, digits or underscores; line is the piece of the error message to look for.
struct BadEdit {
    const char* name;
    std::string edits;
    std::string line;
};

class CliBadEdits : public Cli, public testing::WithParamInterface<BadEdit> {};

TEST_P(CliBadEdits, RefuseTheWholeEditAndWriteNothing)
{
    std::string report = Copy("small.rep");
    std::string out = Path("out.rep");
    ToolRun run = Cmd("apply '" + report + "' - '" + out + "'", GetParam().edits);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().line), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadEdits,
    testing::Values(BadEdit{"unknownPlanet", "#\tX\n1\t5\n7\t5\n", "line 3"},
                    BadEdit{"badNumber", "#\tX\n1\t5,5\n", "line 2"},
                    BadEdit{"noNumberColumn", "X\tY\n1\t2\n", "line 1"},
                    BadEdit{"unknownCaption", "#\tZ\n1\t2\n", "line 1"},
                    BadEdit{"duplicateCaption", "#\tX\tX\n1\t2\t3\n", "line 1"},
                    BadEdit{"emptyFile", "", "line 1"},
                    BadEdit{"lineTooLong", "#\tX\n1\t5\n1\t" + std::string(5000, '5') + "\n", "line 3: longer than 4096 bytes"},
                    BadEdit{"windows1251Field", "#\tX\n1\t\xCF\xF0\xE8\n", "line 2: \"При\" is not a number"},
                    BadEdit{"longFieldIsCut", "#\tX\n1\t" + std::string(4000, 'x') + "\n",
                            "line 2: \"" + std::string(40, 'x') + "\u2026 (4000 bytes)\" is not a number; nothing"},
                    BadEdit{"bomElsewhere", "#\tX\n\xEF\xBB\xBF" "1\t5\n", "line 2: no planet numbered"}),
    [](const testing::TestParamInfo<BadEdit>& info) { return info.param.name; });

#ifdef QUENDRIL_CLI_HAS_RENDER
TEST_F(Cli, RenderDrawsTheMapAsTheWindowDoes)
{
    std::string png = Path("map.png");
    ToolRun run = Cmd("render '" + Copy("colours.rep") + "' '" + png + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(440, 440));
    // Scale 2: planet 1 at (10.50, 20.25) has its corner at (41, 60) and, as the largest, 10 px.
    EXPECT_EQ(image.pixelColor(46, 65), QColor(255, 0, 0));
    // Planet 2's race has no colour: silver, corner at (320, 100).
    EXPECT_EQ(image.pixelColor(325, 105), QColor(192, 192, 192));
    // A spot with no planet shows the black background.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 0));
    EXPECT_EQ(Cmd("render '" + Copy("colours.rep") + "' '" + png + "' --width 1000").status, 0);
    EXPECT_EQ(QImage(QString::fromStdString(png)).width(), 1000);
    // A width that is no number counts as wrong usage and gives 2, not the 1 of a failed drawing.
    EXPECT_EQ(Cmd("render '" + Copy("colours.rep") + "' '" + png + "' --width x").status, 2);
}
#endif

// Status 2 marks a command line the tool cannot make sense of; 1 is kept for a command that was
// understood and then failed.
TEST_F(Cli, UsageErrors)
{
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"frobnicate", "x"}).status, 2);
    EXPECT_EQ(Run({"info"}).status, 2);
    ToolRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: quendril-cli"), std::string::npos);
#ifdef QUENDRIL_CLI_HAS_RENDER
    EXPECT_NE(help.out.find("  render REPORT OUT.png"), std::string::npos);
#else
    EXPECT_EQ(help.out.find("  render REPORT"), std::string::npos);
    EXPECT_NE(help.out.find("render is absent"), std::string::npos);
    // A build without drawing still knows the command and says why it cannot serve it, with status
    // 1 where an unknown command gives 2.
    ToolRun render = Run({"render", Copy("colours.rep"), Path("map.png")});
    EXPECT_EQ(render.status, 1);
    EXPECT_EQ(render.err, "quendril-cli: this build has no map drawing (built without Qt)\n");
#endif
}

// Names reach the system as UTF-8 on Linux and as wide strings on Windows.
TEST_F(Cli, ReportInAFolderWithACyrillicName)
{
    const std::string folder = Path("Отчёты хода");
    fs::create_directory(quendril::FsPath(folder));
    const std::string report = folder + "/Квакеры.rep";
    fs::copy_file(kFixtures + "small.rep", quendril::FsPath(report));
    const std::string plain = Copy("small.rep");

    ToolRun info = Run({"info", report});
    EXPECT_EQ(info.status, 0) << info.err;
    // The first line names the file and so differs between the two copies; everything after it has
    // to agree.
    const auto afterFirstLine = [](const std::string& out) { return out.substr(out.find('\n')); };
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "FileNameReport=" + report);
    EXPECT_EQ(afterFirstLine(info.out), afterFirstLine(Run({"info", plain}).out));
    EXPECT_EQ(Run({"planets", report}).out, Run({"planets", plain}).out);
    EXPECT_EQ(Run({"check", report}).out, Run({"check", plain}).out);

    const std::string edits = folder + "/правка.tsv";
    WriteFile(edits, "#\tX\n6\t1\n");
    const std::string saved = folder + "/сохранён.rep";
    ToolRun apply = Run({"apply", report, edits, saved});
    ASSERT_EQ(apply.status, 0) << apply.err;
    // The same edits are applied to the copy with the plain name, so that the two saved reports
    // can be compared byte for byte.
    ASSERT_EQ(Run({"apply", plain, edits, Path("saved.rep")}).status, 0);
    EXPECT_EQ(ReadFile(saved), ReadFile(Path("saved.rep")));
    EXPECT_NE(ReadFile(saved).find("\r\n6 1.00 1.00\r\n"), std::string::npos);
}

TEST_F(Cli, VersionIsTheProjectVersion)
{
    // Both spellings have to print the same single line to standard output and nothing to standard
    // error.
    for (const char* option : {"--version", "-v"}) {
        ToolRun run = Cmd(option);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out, "quendril-cli " QUENDRIL_VERSION "\n") << option;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST_F(Cli, MissingReportIsRefused)
{
    ToolRun run = Cmd("info '" + Path("missing.rep") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Ошибка при открытии файлы-отчета\n\"" + Path("missing.rep") + "\": No such file or directory\n");
}

TEST_F(Cli, EditsFileWithAByteOrderMark)
{
    const std::string out = Path("out.rep");
    // The byte order mark is accepted at the start of the edits, where the case bomElsewhere
    // refuses it on a later line. The "\r\n" line ends must not become part of the last field
    // either.
    ToolRun run = Cmd("apply '" + Copy("small.rep") + "' - '" + out + "'", "\xEF\xBB\xBF#\tX\r\n6\t1\r\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(out).find("\r\n6 1.00 1.00\r\n"), std::string::npos);
}

TEST_F(Cli, EndlessEditsFileIsRefusedAtTheLineBound)
{
    QUENDRIL_POSIX_ONLY("device files");
    // /dev/zero delivers zero bytes without end and never a line break, so the tool finishes only
    // if it stops inside the first line.
    ToolRun run = Cmd("apply '" + Copy("small.rep") + "' /dev/zero '" + Path("out.rep") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quendril-cli: /dev/zero: line 1: longer than 4096 bytes; nothing was written\n");
    EXPECT_FALSE(fs::exists(Path("out.rep")));
}

TEST_F(Cli, EditsFileBeyondTheWholeBoundIsRefused)
{
    const std::string edits = Path("big.tsv");
    {
        // The stream lives in a block of its own so that it is flushed and closed before the tool
        // reads the file.
        std::ofstream out(edits, std::ios::binary);
        out << "#\tX\n";
        // 4095 blanks and the line break make 4096 bytes, just within the bound for one line, so
        // the bound on the whole file is the one that is met.
        const std::string blank = std::string(4095, ' ') + "\n"; // a blank line of the largest size
        // 16384 lines of 4096 bytes are exactly 64 MiB; 16400 of them come to 67174400 bytes, past
        // the 67108864 allowed.
        for (int i = 0; i < 16400; ++i)
            out << blank;
    }
    ToolRun run = Cmd("apply '" + Copy("small.rep") + "' '" + edits + "' '" + Path("out.rep") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the file goes on past 64 MiB (67108864 bytes); nothing was written"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("out.rep")));
}

TEST_F(Cli, EditsFileThatIsNoFileSaysWhy)
{
    fs::create_directory(Path("folder.tsv"));
    struct Case {
        std::string name, reason;
    };
    std::vector<Case> cases = {{"missing.tsv", "No such file or directory"}, {"folder.tsv", "it is a folder"}};
#ifndef _WIN32 // no named pipes or unreadable files there
    // Nobody writes to this pipe, so a tool that opened it for reading in the usual way would wait
    // for ever and the test with it.
    ASSERT_EQ(::mkfifo(Path("fifo.tsv").c_str(), 0600), 0);
    std::ofstream(Path("locked.tsv")) << "#\tX\n";
    fs::permissions(Path("locked.tsv"), fs::perms::none);
    cases.push_back({"fifo.tsv", "it is a pipe, which may wait for a writer for ever; give a file, or - for standard input"});
    // Root may read the file whatever its mode says, so the case would not fail as expected there.
    if (::geteuid() != 0)
        cases.push_back({"locked.tsv", "Permission denied"});
#endif
    const std::string report = Copy("small.rep");
    for (const Case& c : cases) {
        ToolRun run = Cmd("apply '" + report + "' '" + Path(c.name) + "' '" + Path("out.rep") + "'");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "quendril-cli: cannot read the edits file \"" + Path(c.name) + "\": " + c.reason + "\n");
    }
    EXPECT_FALSE(fs::exists(Path("out.rep")));
}

TEST_F(Cli, ApplySaysItIsDoneOnlyAfterTheSave)
{
    // The folder is never created, so the edit itself is in order and the save is what fails.
    const std::string out = Path("nowhere") + "/out.rep";
    ToolRun run = Cmd("apply '" + Copy("small.rep") + "' - '" + out + "'", "#\tX\n6\t1\n");
    EXPECT_EQ(run.status, 1);
    // The word that reports success must not have been printed before the save was tried.
    EXPECT_EQ(run.out, "");
#ifdef _WIN32
    const std::string reason = quendril::WindowsErrorText(ERROR_PATH_NOT_FOUND);
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_EQ(run.err, "quendril-cli: Cannot save file \"" + out + "\": " + reason + "\n");
}

TEST_F(Cli, ApplyRefusesAWriteProtectedOut)
{
#ifndef _WIN32 // there the read-only attribute protects it from everyone
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any file";
#endif
    const std::string out = Path("locked.rep");
    std::ofstream(out) << "old";
    fs::permissions(out, fs::perms::owner_read);
    ToolRun run = Cmd("apply '" + Copy("small.rep") + "' - '" + out + "'", "#\tX\n6\t1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quendril-cli: Файл " + out + " защищён от записи\n");
    // The old content has to survive the refusal; an output file opened for writing too early
    // would be empty by now.
    EXPECT_EQ(ReadFile(out), "old");
    fs::permissions(out, fs::perms::owner_all); // Windows removes no read-only file
}

TEST_F(Cli, UnreadableOrFolderReportNamesWhy)
{
    fs::create_directory(Path("folder.rep"));
    EXPECT_EQ(Cmd("info '" + Path("folder.rep") + "'").err,
              "Ошибка при открытии файлы-отчета\n\"" + Path("folder.rep") + "\": Is a directory\n");
#ifdef _WIN32
    return; // no unreadable file without changing access rights
#else
    if (::geteuid() == 0)
        return; // root reads any file
#endif
    const std::string report = Copy("small.rep");
    // TearDown() can still delete the file, since that needs rights on its folder and not on the
    // file.
    fs::permissions(report, fs::perms::none);
    for (const char* command : {"info", "check"}) {
        ToolRun run = Cmd(std::string(command) + " '" + report + "'");
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, "Ошибка при открытии файлы-отчета\n\"" + report + "\": Permission denied\n") << command;
    }
}

} // namespace

namespace {

// small.rep: a 200-unit map; home worlds 1 (Zorgons) and 2, planet 4 at X -10.
const std::string kSurveyHomeWorlds = "[homeworlds]\nRace\tHW\tNearestHW\tDistance\tPlanets\tSize\tRes\n"
                                      "Aliens\t-\t-\t-\t-\t-\t-\n";

TEST_F(Cli, SurveyWithTheDefaults)
{
    ToolRun run = Run({"survey", Copy("small.rep")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Home world 1 stands at (10.50, 20.25) and 2 at (150, 40), which gives sqrt(139.5² + 19.75²)
    // = 140.89. Planet 4 is off the map by its negative X. The Aliens have no home world and show
    // dashes.
    EXPECT_EQ(run.out, "[close]\nA\tB\tDistance\n"
                       "[offmap]\n#\tX\tY\n4\t-10.00\t190.00\n" +
                           kSurveyHomeWorlds +
                           "Zorgons\t1\t2\t140.89\t0\t0.00\t0.00\n"
                           "Квакеры\t2\t1\t140.89\t0\t0.00\t0.00\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Cli, SurveyAcrossJoinedEdges)
{
    // Planet 4 stands at (190, 190), 14.21 from planet 6 at (199, 1); planet
    // 6 is 22.42 from home world 1 the short way round. Planet 6 is
    // unidentified: its Size and Res read 0.
    ToolRun run = Run({"survey", Copy("small.rep"), "--radius", "25", "--wrap", "--min-distance", "23"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Across the joined edge the home worlds are 200 - 139.5 = 60.5 apart in X, so the distance
    // falls to sqrt(60.5² + 19.75²) = 63.64. The nearer pair is listed first, and planet 4 is
    // still reported off the map with the coordinates of the report.
    EXPECT_EQ(run.out, "[close]\nA\tB\tDistance\n4\t6\t14.21\n1\t6\t22.42\n"
                       "[offmap]\n#\tX\tY\n4\t-10.00\t190.00\n" +
                           kSurveyHomeWorlds +
                           "Zorgons\t1\t2\t63.64\t1\t0.00\t0.00\n"
                           "Квакеры\t2\t1\t63.64\t0\t0.00\t0.00\n");
}

TEST_F(Cli, SurveyNeighbourhoodSumsSizeAndRes)
{
    // Within 60 of home world 2 at (150, 40): nothing; within 100: planets 3
    // (250.00, Res 5.00) and 5 (30.00, 1.00) and 6 (---).
    ToolRun run = Run({"survey", Copy("small.rep"), "--radius", "100"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Planet 6 counts as the third planet although it adds nothing: 250.00 + 30.00 + 0 = 280.00
    // and 5.00 + 1.00 + 0 = 6.00.
    EXPECT_NE(run.out.find("Квакеры\t2\t1\t140.89\t3\t280.00\t6.00\n"), std::string::npos) << run.out;
}

TEST_F(Cli, SurveyRefusesWhatInfoRefuses)
{
    EXPECT_EQ(Run({"survey", Copy("noplanets.rep")}).status, 1);
    ToolRun run = Run({"survey", Path("missing.rep")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Ошибка при открытии файлы-отчета\n\"" + Path("missing.rep") + "\": No such file or directory\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(Cli, SurveyUsageErrors)
{
    const std::string report = Copy("small.rep");
    // Options without their value, values that are no number, zero and negative ones. 1e400 is too
    // large for a double, and "1,5" has a comma where a point is needed.
    const std::vector<std::vector<std::string>> bad = {
        {"--min-distance"}, {"--radius"},          {"--min-distance", "x"},   {"--min-distance", "0"},
        {"--radius", "-1"}, {"--radius", "1e400"}, {"--min-distance", "1,5"}, {"--frob"}};
    for (const std::vector<std::string>& args : bad) {
        std::vector<std::string> command = {"survey", report};
        command.insert(command.end(), args.begin(), args.end());
        ToolRun run = Run(command);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_NE(run.err.find("usage: quendril-cli"), std::string::npos) << args[0];
    }
    EXPECT_EQ(Run({"survey"}).status, 2);
    // The command takes exactly one report, so none and two are both wrong usage.
    EXPECT_EQ(Run({"survey", report, report}).status, 2);
    // A map without a size, which --wrap could not join, is refused by its
    // header before the option is weighed.
    std::string text = ReadFile(report);
    // The 9 is the length of "Size: 200", so the whole value is replaced and not just its first
    // digits.
    text.replace(text.find("Size: 200"), 9, "Size: 0");
    WriteFile(Path("nosize.rep"), text);
    // Status 1 shows that the report was refused; a rejected option would have given 2.
    EXPECT_EQ(Run({"survey", Path("nosize.rep"), "--wrap"}).status, 1);
    ToolRun help = Run({"--help"});
    EXPECT_NE(help.out.find("SizeMap/100"), std::string::npos);
}

} // namespace
