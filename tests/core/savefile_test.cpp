/*
 * Tests saving a file so that the target ends up with either all of the new bytes or its old
 * content. Most tests work in a temporary folder of their own: they put an old file there, save
 * over it, then compare the bytes, the mode and the full list of names, which gives away any
 * temporary file left behind. Faults that need another user, a file size limit or a sudden death
 * run in a forked child, so the test process keeps its own rights and limits. Tests that depend on
 * the rights model, on optional tools or on Windows attributes are compiled or skipped to suit the
 * system.
 */
#include "savefile.h"

#include "systemapi.h"
#include "testtemp.h"
#include "vexmorreport.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <set>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace quendril;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a test that expects no bytes must
// check separately that the file exists.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The stream is closed at the end of the statement, so the content is complete before the
    // caller goes on. A file already there is cut to the new content.
    std::ofstream(path, std::ios::binary) << bytes;
}

#ifndef _WIN32
mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the permission bits along with set-user-id,
    // set-group-id and sticky.
    return info.st_mode & 07777;
}
#endif

// Turns a save into a text to compare: the message of a FileError, or an empty string for success.
// Other exceptions pass through.
std::string SaveError(const std::string& path, const std::string& bytes)
{
    try {
        SaveFileSafely(path, bytes);
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

#ifndef _WIN32
// What a command printed, or nullopt when it could not run or failed.
std::optional<std::string> CommandOutput(const std::string& command)
{
    // The shell runs the command, which is why callers put paths in single quotes. Error output is
    // thrown away, as callers only care whether the command worked.
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    std::array<char, 256> buffer{};
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), got);
    // A tool that is not installed makes the shell exit with a nonzero status, so it ends up as
    // nullopt too, and tests can skip on that.
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

#endif

// Sets a file's modification time that many seconds from now.
void SetModifiedIn(const fs::path& path, long seconds)
{
    // A negative number of seconds gives a time in the past.
    std::error_code error;
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds), error);
    ASSERT_FALSE(error) << path << ": " << error.message();
}

// Gives each test a fresh folder and a way to list everything in it.
class SaveFile : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = FsPath(MakePrivateTempFolder("quendril-save-"));
        // Others need to be able to enter the folder, because some saves run as user 65534.
        fs::permissions(dir_, fs::perms(0755));
    }
    void TearDown() override
    {
        // A test may have taken away the right to write here, and without it the entries could not
        // be removed.
        fs::permissions(dir_, fs::perms(0755));
        fs::remove_all(dir_);
    }

    // Names starting with a dot are listed as well, so leftover temporary files are seen. The set
    // makes the comparison independent of the order in which the system lists them.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

// ---- saving ----------------------------------------------------------------

TEST_F(SaveFile, UneditedReportIsWrittenBackByteForByte)
{
    const std::string source = std::string(QUENDRIL_FIXTURES) + "/writeback/basic.rep";
    TVexmorReport report;
    ASSERT_TRUE(report.LoadReport(source));
    const fs::path target = dir_ / "copy.rep";
    // The target does not exist yet, so this covers a new file, while the sliced saves below
    // replace an old one.
    SaveFileSafely(target.string(), report.TextBytes());
    EXPECT_EQ(ReadBytes(target), ReadBytes(source));
    EXPECT_EQ(Entries(), std::set<std::string>{"copy.rep"});
}

// The report's text goes out in slices; the file must hold exactly the text.
struct SlicedCase {
    const char* name;
    std::string text;
};

// Each line is 12 bytes plus the digits of its number, so 300000 lines come to about 5.3 million
// bytes. The bytes C0 FF are not valid UTF-8 and would show any conversion on the way.
std::string ManyLines(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "planet " + std::to_string(i) + " \xC0\xFF\r\n";
    return text;
}

class SlicedSave : public SaveFile, public testing::WithParamInterface<SlicedCase> {};

TEST_P(SlicedSave, FileHoldsExactlyTheReportText)
{
    TVexmorReport report;
    report.SetTextBytes(GetParam().text);
    const fs::path target = dir_ / "sliced.rep";
    WriteBytes(target, "old");
    std::size_t slices = 0;
    ContentHasher written;
    // In this form the save calls back with a sink, and the report pushes its slices into it. Each
    // slice is counted and hashed before it goes on to the file, so the checks below compare what
    // was sent with what arrived.
    SaveFileSafely(target.string(), [&](const ByteSink& sink) {
        report.WriteText([&](std::string_view bytes) {
            ++slices;
            written.Add(bytes);
            sink(bytes);
        });
    });
    const std::string saved = ReadBytes(target);
    EXPECT_EQ(saved, GetParam().text);
    EXPECT_EQ(saved, report.TextBytes());
    ContentHasher whole;
    whole.Add(saved);
    // Hashing slice by slice must give the same result as hashing the whole file at once, wherever
    // the cuts fall.
    EXPECT_EQ(written.Finish(), whole.Finish());
    // There is more than one slice exactly when the text is larger than 1 MiB (1 << 20 bytes).
    EXPECT_EQ(slices > 1, saved.size() > (1u << 20)) << slices;
    EXPECT_EQ(Entries(), std::set<std::string>{"sliced.rep"});
}

// The long line has 3 * 1048576 + 11 = 3145739 bytes, so it cannot fit one slice, nor can it end
// on a 1 MiB bound.
INSTANTIATE_TEST_SUITE_P(
    Texts, SlicedSave,
    testing::Values(SlicedCase{"Empty", ""}, SlicedCase{"OnlyALineEnd", "\r\n"},
                    SlicedCase{"CrLf", "one\r\ntwo\r\n"}, SlicedCase{"NoLastLineEnd", "one\r\ntwo"},
                    SlicedCase{"ManySlices", ManyLines(300000)},
                    SlicedCase{"ManySlicesNoLastLineEnd", ManyLines(300000) + "last"},
                    SlicedCase{"LineLongerThanASlice",
                               "head\r\n" + std::string(3 * 1024 * 1024 + 11, 'L') + "\r\ntail\r\n"}),
    [](const testing::TestParamInfo<SlicedCase>& info) { return std::string(info.param.name); });

TEST_F(SaveFile, FailureMidwayLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path target = dir_ / "old.rep";
    const std::string old = "old report\r\n";
    WriteBytes(target, old);
    try {
        SaveFileSafely(target.string(), [](const ByteSink& sink) {
            // Hands over 2 MiB before the throw, so the save is stopped after it has received data
            // and not before.
            sink(std::string(2 * 1024 * 1024, 'n'));
            throw FileError("stopped midway");
        });
        FAIL() << "the save went on";
    } catch (const FileError& error) {
        // The callback's own error must reach the caller as it was thrown, without the "Cannot
        // save file" wording.
        EXPECT_STREQ(error.what(), "stopped midway");
    }
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
}

TEST_F(SaveFile, ReplacesAnExistingFileAndKeepsItsMode)
{
    const fs::path target = dir_ / "old.rep";
    // Much longer than the 11 new bytes, so a tail of the old content would show if the file were
    // only written over.
    WriteBytes(target, std::string(5000, 'x'));
#ifndef _WIN32
    ::chmod(target.c_str(), 0640);
#endif
    const std::string bytes = "Krell\r\n\xC0\xFF\r\n";
    SaveFileSafely(target.string(), bytes);
    EXPECT_EQ(ReadBytes(target), bytes);
#ifndef _WIN32
    // A new file under the common umask 022 would get 0644, so 0640 can only have been taken from
    // the old file.
    EXPECT_EQ(ModeOf(target), 0640u);
#endif
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
}

TEST_F(SaveFile, EmptyTextGivesAnEmptyFile)
{
    const fs::path target = dir_ / "empty.rep";
    WriteBytes(target, "old");
    SaveFileSafely(target.string(), "");
    // Checked first because an empty text must still leave a file, not remove it.
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

// The pair holds the umask to set and the mode the new file must then have.
class NewFileMode : public SaveFile, public testing::WithParamInterface<std::pair<mode_t, mode_t>> {};

TEST_P(NewFileMode, FollowsTheUmask)
{
    QUENDRIL_POSIX_ONLY("permission bits");
#ifndef _WIN32
    // The umask belongs to the whole process, so it is put back before the checks. SaveError
    // catches a failed save, which could otherwise skip that step.
    const mode_t previous = ::umask(GetParam().first);
    const fs::path target = dir_ / "new.rep";
    const std::string error = SaveError(target.string(), "text");
    ::umask(previous);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ModeOf(target), GetParam().second);
#endif
}

// The expected modes are 0666 with the umask's bits cleared: 0666 & ~022 = 0644, 0666 & ~077 =
// 0600, 0666 & ~002 = 0664.
INSTANTIATE_TEST_SUITE_P(Umasks, NewFileMode,
                         testing::Values(std::pair<mode_t, mode_t>{022, 0644}, std::pair<mode_t, mode_t>{077, 0600},
                                         std::pair<mode_t, mode_t>{002, 0664}));

TEST_F(SaveFile, SavesThroughASymbolicLink)
{
    // Only an administrator or a developer-mode user may make links there.
    QUENDRIL_POSIX_ONLY("symbolic links for every user");
    const fs::path real = dir_ / "real.rep";
    const fs::path link = dir_ / "link.rep";
    WriteBytes(real, "old");
    // The link's text is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("real.rep", link);
    SaveFileSafely(link.string(), "new");
    // Replacing the link itself would leave a plain file here and the old content in real.rep.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.rep", "real.rep"}));
}

// ---- refusals ----------------------------------------------------------------

TEST_F(SaveFile, DirectoryTargetIsRefused)
{
    const fs::path target = dir_ / "folder.rep";
    fs::create_directory(target);
    const std::string error = SaveError(target.string(), "text");
    // The message names the target as the caller gave it, not a temporary file.
    EXPECT_EQ(error, "Cannot save file \"" + target.string() + "\": Is a directory");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(Entries(), std::set<std::string>{"folder.rep"});
}

TEST_F(SaveFile, MissingFolderIsReported)
{
    const fs::path target = dir_ / "nowhere" / "x.rep";
#ifdef _WIN32
    const std::string reason = WindowsErrorText(ERROR_PATH_NOT_FOUND);
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_EQ(SaveError(target.string(), "text"), "Cannot save file \"" + target.string() + "\": " + reason);
    // The missing folder must not be created as a side effect.
    EXPECT_TRUE(Entries().empty());
}

TEST(SaveFileName, EmptyNameIsRefused)
{
    EXPECT_THROW(SaveFileSafely("", "text"), FileError);
}

// ---- faults in a child process ---------------------------------------------
#ifndef _WIN32

// The save runs in a forked child, which may first become the unprivileged
// user 65534 (the tests run as root here, and root writes into read-only
// folders) or limit the size of the files it may write.
struct ChildSave {
    // Taken from the child's exit status; the message arrives separately through a pipe.
    enum Outcome { Saved, Failed, NoUnprivilegedUser, Crashed } outcome;
    std::string message;
};

constexpr uid_t kNobody = 65534;

void DropToNobody()
{
    // Without root rights the process is already unprivileged and stays the user it is.
    if (::geteuid() != 0)
        return;
    // The groups go first and the user last, because once the user id is given up the process may
    // no longer change its groups. Exit code 3 tells the parent that the switch was not possible.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
        ::_exit(3);
}

// Runs one save in a forked child and reports how it ended. The child sends the error text through
// the pipe and its outcome as an exit code. Rights and limits are changed after the fork, so they
// end with the child. RLIM_INFINITY means that no limit is set.
ChildSave SaveInChild(const std::string& path, const std::string& bytes, bool unprivileged, rlim_t sizeLimit)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {ChildSave::Crashed, "pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (unprivileged)
            DropToNobody();
        if (sizeLimit != RLIM_INFINITY) {
            // By default this signal kills a process that writes past the limit. Ignored, it lets
            // the write fail with an error that the save can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string error = SaveError(path, bytes);
        // The child leaves by _exit, so it does not run the exit handlers or flush the output
        // buffers it inherited from the test program.
        if (!error.empty() && ::write(channel[1], error.data(), error.size()) < 0)
            ::_exit(2);
        ::_exit(error.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    // Reading ends only when no write end of the pipe is open, hence the parent closes its own
    // above. It comes before the wait, so a child with much to say cannot block on a full pipe.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code to look at.
    if (!WIFEXITED(status))
        return {ChildSave::Crashed, message};
    // Code 2, a message that could not be sent, falls under the default.
    switch (WEXITSTATUS(status)) {
    case 0: return {ChildSave::Saved, message};
    case 1: return {ChildSave::Failed, message};
    case 3: return {ChildSave::NoUnprivilegedUser, message};
    default: return {ChildSave::Crashed, message};
    }
}

#endif

TEST_F(SaveFile, ReadOnlyFolderLeavesTheOldFileAlone)
{
    QUENDRIL_POSIX_ONLY("user and permission model");
#ifndef _WIN32
    const fs::path target = dir_ / "old.rep";
    const std::string old = "old report\r\n";
    WriteBytes(target, old);
    ::chmod(target.c_str(), 0644);
    if (::geteuid() == 0) { // the file is the unprivileged user's own: only the folder refuses
        ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    }
    // Done only after the old file is in place, since from here on the folder takes no new names
    // and gives none up.
    fs::permissions(dir_, fs::perms(0555));
    const ChildSave result = SaveInChild(target.string(), "new report\r\n", true, RLIM_INFINITY);
    if (result.outcome == ChildSave::NoUnprivilegedUser)
        GTEST_SKIP() << "cannot become user 65534";
    EXPECT_EQ(result.outcome, ChildSave::Failed);
    EXPECT_EQ(result.message, "Cannot save file \"" + target.string() + "\": Permission denied");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
#endif
}

TEST_F(SaveFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    QUENDRIL_POSIX_ONLY("file size limit");
#ifndef _WIN32
    const fs::path target = dir_ / "old.rep";
    const std::string old = "old report\r\n";
    WriteBytes(target, old);
    // More than the limit lets through: the first write comes back short,
    // the next one fails.
    const ChildSave result = SaveInChild(target.string(), std::string(64 * 1024, 'n'), false, 1000);
    // The child ignores the signal, so this is an ordinary failure; a default signal action would
    // have given Crashed.
    EXPECT_EQ(result.outcome, ChildSave::Failed);
    EXPECT_EQ(result.message, "Cannot save file \"" + target.string() + "\": File too large");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
#endif
}

} // namespace

namespace {

// ---- what the old file had ------------------------------------------------------

TEST_F(SaveFile, KeepsTheAccessControlListAndExtendedAttributes)
{
    QUENDRIL_POSIX_ONLY("access control lists and extended attributes");
#ifndef _WIN32
    const fs::path target = dir_ / "acl.rep";
    WriteBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    const std::string quoted = "'" + target.string() + "'";
    // If either tool is missing or the file system refuses, there is nothing to compare and the
    // test is skipped.
    if (!CommandOutput("setfacl -m user:999:rw " + quoted) || !CommandOutput("setfattr -n user.note -v kept " + quoted))
        GTEST_SKIP() << "no setfacl/setfattr, or this file system has no ACLs or user attributes";
    const std::optional<std::string> aclBefore = CommandOutput("getfacl -cp " + quoted);
    ASSERT_TRUE(aclBefore);
    // Makes sure the entry was really set; otherwise equal lists before and after would prove
    // nothing.
    ASSERT_NE(aclBefore->find("user:999:rw-"), std::string::npos) << *aclBefore;
    // Read after setfacl, because the ACL changes the mode: its mask becomes rw- and shows up as
    // the group bits, so 0640 reads as 0660.
    const mode_t modeBefore = ModeOf(target);

    SaveFileSafely(target.string(), "new");
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(CommandOutput("getfacl -cp " + quoted), aclBefore);
    EXPECT_EQ(CommandOutput("getfattr --only-values -n user.note " + quoted), std::optional<std::string>("kept"));
    EXPECT_EQ(ModeOf(target), modeBefore); // the group bits stay the ACL's mask
    EXPECT_EQ(Entries(), std::set<std::string>{"acl.rep"});
#endif
}

TEST_F(SaveFile, AFolderDefaultAclDoesNotWidenAReplacedFile)
{
    QUENDRIL_POSIX_ONLY("access control lists");
#ifndef _WIN32
    const fs::path target = dir_ / "plain.rep";
    WriteBytes(target, "old");
    ::chmod(target.c_str(), 0600);
    // Files created in the folder from now on inherit an entry for user 999. The old file was
    // there before and has none, so the replaced one must not gain it, even though a temporary
    // file made here would.
    if (!CommandOutput("setfacl -d -m user:999:rwx '" + dir_.string() + "'"))
        GTEST_SKIP() << "no setfacl, or this file system has no ACLs";
    SaveFileSafely(target.string(), "new");
    EXPECT_EQ(ModeOf(target), 0600u);
    // Just the three basic entries for mode 0600, with no named user and no mask; getfacl ends its
    // list with an empty line.
    EXPECT_EQ(CommandOutput("getfacl -cp '" + target.string() + "'"),
              std::optional<std::string>("user::rw-\ngroup::---\nother::---\n\n"));
#endif
}

// ---- temporary files ------------------------------------------------------------

TEST_F(SaveFile, StaleTemporariesOfTheSameReportAreRemoved)
{
    const fs::path target = dir_ / "r.rep";
    WriteBytes(target, "old");
    const std::string infix = TempFileInfix();
    struct Leftover {
        std::string name;
        long age; // seconds before now
        bool removed;
    };
    // Removal needs the report's own name, the infix and exactly six letters or digits after it.
    // AbC12 has five, AbC1234 has seven, AbC-12 contains a hyphen, and the last name lacks the
    // infix. An age of -3600 puts the time an hour ahead.
    const std::vector<Leftover> leftovers = {
        {".r.rep" + infix + "AbC123", 3600, true},
        {".r.rep" + infix + "xyz789", -3600, false}, // newer than this run
        {".other.rep" + infix + "AbC123", 3600, false},
        {".r.rep" + infix + "AbC12", 3600, false},
        {".r.rep" + infix + "AbC1234", 3600, false},
        {".r.rep" + infix + "AbC-12", 3600, false},
        {".r.rep.AbC123", 3600, false},
    };
    for (const Leftover& leftover : leftovers) {
        WriteBytes(dir_ / leftover.name, "partial");
        // The sign is turned because the age counts back from now: 3600 becomes an offset of
        // -3600.
        SetModifiedIn(dir_ / leftover.name, -leftover.age);
    }
    // The name fits the pattern in full, so only its being a folder spares it.
    fs::create_directory(dir_ / (".r.rep" + infix + "DirDir"));
#ifndef _WIN32 // the C runtime there cannot set a folder's time; a folder is never removed anyway
    SetModifiedIn(dir_ / (".r.rep" + infix + "DirDir"), -3600);
#endif
    std::set<std::string> expected = {"r.rep", ".r.rep" + infix + "DirDir"};
    for (const Leftover& leftover : leftovers) {
        if (!leftover.removed)
            expected.insert(leftover.name);
    }
#ifndef _WIN32
    if (::geteuid() == 0) { // another user's file is never touched
        // "Nobody" has six letters and the file is an hour old, so the owner is all that sets it
        // apart from a file that is removed. Only root can give a file away, hence the check
        // above.
        const std::string foreign = ".r.rep" + infix + "Nobody";
        WriteBytes(dir_ / foreign, "partial");
        SetModifiedIn(dir_ / foreign, -3600);
        ASSERT_EQ(::chown((dir_ / foreign).c_str(), 65534, 65534), 0);
        expected.insert(foreign);
    }
#endif
    SaveFileSafely(target.string(), "new");
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadBytes(target), "new");
}

// The child dies of SIGXFSZ in the middle of its write, as a killed save would.
TEST_F(SaveFile, AKilledSaveLeavesANamedTemporaryThatTheNextSaveRemoves)
{
    QUENDRIL_POSIX_ONLY("signals and file size limit");
#ifndef _WIN32
    const fs::path target = dir_ / "old.rep";
    WriteBytes(target, "old report\r\n");
    const pid_t child = ::fork();
    if (child == 0) {
        // Sets the default action again in case the test program was started with this signal
        // ignored; the write past 1000 bytes must kill the child.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SaveError(target.string(), std::string(64 * 1024, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // If the save had returned, the child would have left with code 0 and the test would stop
    // here.
    ASSERT_TRUE(WIFSIGNALED(status));
    std::set<std::string> names = Entries();
    names.erase("old.rep");
    // Besides the target there must be exactly one name, the temporary file the dead child could
    // not clear away.
    ASSERT_EQ(names.size(), 1u);
    const std::string leftover = *names.begin();
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(leftover.rfind(".old.rep" + std::string(TempFileInfix()), 0), 0u) << leftover;
    EXPECT_EQ(ReadBytes(target), "old report\r\n");

    SaveFileSafely(target.string(), "new"); // the leftover is of this run: kept
    EXPECT_EQ(Entries(), (std::set<std::string>{"old.rep", leftover}));
    SetModifiedIn(dir_ / leftover, -60); // as if an earlier run had left it
    SaveFileSafely(target.string(), "newer");
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
    // The leftover held part of the first save's bytes, and none of them may turn up in the
    // target.
    EXPECT_EQ(ReadBytes(target), "newer");
#endif
}

// ---- write protection -----------------------------------------------------------

TEST_F(SaveFile, WriteProtectedFileIsRefusedAndAnotherNameStillSaves)
{
    QUENDRIL_POSIX_ONLY("user and permission model");
#ifndef _WIN32
    const fs::path target = dir_ / "locked.rep";
    const std::string old = "old report\r\n";
    WriteBytes(target, old);
    ::chmod(target.c_str(), 0444);
    if (::geteuid() == 0) { // the file and its folder are the unprivileged user's own
        ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
        // With the folder also its own, the user could replace the file there whatever its mode,
        // so only the save's own check of the mode can refuse.
        ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
    }
    const ChildSave refused = SaveInChild(target.string(), "new report\r\n", true, RLIM_INFINITY);
    if (refused.outcome == ChildSave::NoUnprivilegedUser)
        GTEST_SKIP() << "cannot become user 65534";
    EXPECT_EQ(refused.outcome, ChildSave::Failed);
    // The reason differs from the "Permission denied" of a folder that cannot be written.
    EXPECT_EQ(refused.message, "Cannot save file \"" + target.string() + "\": it is write-protected");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(ModeOf(target), 0444u);
    EXPECT_EQ(Entries(), std::set<std::string>{"locked.rep"});

    const fs::path other = dir_ / "other.rep";
    // The same user and folder accept another name, so the refusal concerned that one file.
    EXPECT_EQ(SaveInChild(other.string(), "new report\r\n", true, RLIM_INFINITY).outcome, ChildSave::Saved);
    EXPECT_EQ(ReadBytes(other), "new report\r\n");
#endif
}

} // namespace

namespace {

// ---- names and Windows attributes -------------------------------------------------

// Names are UTF-8 on both systems; Windows gets them as wide strings.
TEST_F(SaveFile, SavesIntoAFolderWithACyrillicName)
{
    const std::string folder = Utf8Name(dir_) + "/Отчёты ходов";
    fs::create_directory(FsPath(folder));
    const std::string target = folder + "/сохранён.rep";
    SaveFileSafely(target, "first\r\n");
    // The first save creates the file and the second replaces it, so both ways are taken with a
    // name outside ASCII.
    SaveFileSafely(target, "second\r\n");
    EXPECT_EQ(ReadBytes(FsPath(target)), "second\r\n");
    EXPECT_TRUE(FileExists(target));
    TVexmorReport report;
    report.LoadLinesFromFile(target);
    // Loading through the same UTF-8 name must find the file too; the line comes back without its
    // \r\n.
    EXPECT_EQ(report.Lines, std::vector<std::string>{"second"});
    std::size_t entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(FsPath(folder)))
        ++entries;
    // Only the saved file is there, so the temporary file under this name was cleared away as
    // well.
    EXPECT_EQ(entries, 1u);
}

#ifdef _WIN32
TEST_F(SaveFile, KeepsTheOldFilesAttributesAndANewFileIsPlain)
{
    const fs::path target = dir_ / "old.rep";
    WriteBytes(target, "old");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    SaveFileSafely(target.string(), "new");
    EXPECT_EQ(ReadBytes(target), "new");
    // Read-only is part of the mask to show that the save did not add it.
    const DWORD shown = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
    EXPECT_EQ(::GetFileAttributesW(target.c_str()) & shown, DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});

    const fs::path fresh = dir_ / "new.rep";
    SaveFileSafely(fresh.string(), "new");
    // The archive bit is left out of the mask, since Windows sets it on new files by itself.
    EXPECT_EQ(::GetFileAttributesW(fresh.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
}

TEST_F(SaveFile, ReadOnlyFileIsWriteProtected)
{
    const fs::path target = dir_ / "locked.rep";
    WriteBytes(target, "old");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    // This refusal has a type of its own, so a caller can tell it from other failed saves without
    // reading the message.
    EXPECT_THROW(SaveFileSafely(target.string(), "new"), WriteProtectedError);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"locked.rep"});
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

} // namespace
