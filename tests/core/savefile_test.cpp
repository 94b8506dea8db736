#include "savefile.h"

#include "vexmorreport.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quendril;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string SaveError(const std::string& path, const std::string& bytes)
{
    try {
        SaveFileSafely(path, bytes);
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

class SaveFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quendril-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::permissions(dir_, fs::perms(0755));
    }
    void TearDown() override
    {
        fs::permissions(dir_, fs::perms(0755));
        fs::remove_all(dir_);
    }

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
    SaveFileSafely(target.string(), report.TextBytes());
    EXPECT_EQ(ReadBytes(target), ReadBytes(source));
    EXPECT_EQ(Entries(), std::set<std::string>{"copy.rep"});
}

TEST_F(SaveFile, ReplacesAnExistingFileAndKeepsItsMode)
{
    const fs::path target = dir_ / "old.rep";
    WriteBytes(target, std::string(5000, 'x'));
    ::chmod(target.c_str(), 0640);
    const std::string bytes = "Krell\r\n\xC0\xFF\r\n";
    SaveFileSafely(target.string(), bytes);
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
}

TEST_F(SaveFile, EmptyTextGivesAnEmptyFile)
{
    const fs::path target = dir_ / "empty.rep";
    WriteBytes(target, "old");
    SaveFileSafely(target.string(), "");
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

class NewFileMode : public SaveFile, public testing::WithParamInterface<std::pair<mode_t, mode_t>> {};

TEST_P(NewFileMode, FollowsTheUmask)
{
    const mode_t previous = ::umask(GetParam().first);
    const fs::path target = dir_ / "new.rep";
    const std::string error = SaveError(target.string(), "text");
    ::umask(previous);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ModeOf(target), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewFileMode,
                         testing::Values(std::pair<mode_t, mode_t>{022, 0644}, std::pair<mode_t, mode_t>{077, 0600},
                                         std::pair<mode_t, mode_t>{002, 0664}));

TEST_F(SaveFile, SavesThroughASymbolicLink)
{
    const fs::path real = dir_ / "real.rep";
    const fs::path link = dir_ / "link.rep";
    WriteBytes(real, "old");
    fs::create_symlink("real.rep", link);
    SaveFileSafely(link.string(), "new");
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
    EXPECT_EQ(error, "Cannot save file \"" + target.string() + "\": Is a directory");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(Entries(), std::set<std::string>{"folder.rep"});
}

TEST_F(SaveFile, MissingFolderIsReported)
{
    const fs::path target = dir_ / "nowhere" / "x.rep";
    EXPECT_EQ(SaveError(target.string(), "text"),
              "Cannot save file \"" + target.string() + "\": No such file or directory");
    EXPECT_TRUE(Entries().empty());
}

TEST(SaveFileName, EmptyNameIsRefused)
{
    EXPECT_THROW(SaveFileSafely("", "text"), FileError);
}

// ---- faults in a child process ---------------------------------------------

// The save runs in a forked child, which may first become the unprivileged
// user 65534 (the tests run as root here, and root writes into read-only
// folders) or limit the size of the files it may write.
struct ChildSave {
    enum Outcome { Saved, Failed, NoUnprivilegedUser, Crashed } outcome;
    std::string message;
};

constexpr uid_t kNobody = 65534;

void DropToNobody()
{
    if (::geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
        ::_exit(3);
}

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
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string error = SaveError(path, bytes);
        if (!error.empty() && ::write(channel[1], error.data(), error.size()) < 0)
            ::_exit(2);
        ::_exit(error.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return {ChildSave::Crashed, message};
    switch (WEXITSTATUS(status)) {
    case 0: return {ChildSave::Saved, message};
    case 1: return {ChildSave::Failed, message};
    case 3: return {ChildSave::NoUnprivilegedUser, message};
    default: return {ChildSave::Crashed, message};
    }
}

TEST_F(SaveFile, ReadOnlyFolderLeavesTheOldFileAlone)
{
    const fs::path target = dir_ / "old.rep";
    const std::string old = "old report\r\n";
    WriteBytes(target, old);
    ::chmod(target.c_str(), 0644);
    fs::permissions(dir_, fs::perms(0555));
    const ChildSave result = SaveInChild(target.string(), "new report\r\n", true, RLIM_INFINITY);
    if (result.outcome == ChildSave::NoUnprivilegedUser)
        GTEST_SKIP() << "cannot become user 65534";
    EXPECT_EQ(result.outcome, ChildSave::Failed);
    EXPECT_EQ(result.message, "Cannot save file \"" + target.string() + "\": Permission denied");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
}

TEST_F(SaveFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path target = dir_ / "old.rep";
    const std::string old = "old report\r\n";
    WriteBytes(target, old);
    // More than the limit lets through: the first write comes back short,
    // the next one fails.
    const ChildSave result = SaveInChild(target.string(), std::string(64 * 1024, 'n'), false, 1000);
    EXPECT_EQ(result.outcome, ChildSave::Failed);
    EXPECT_EQ(result.message, "Cannot save file \"" + target.string() + "\": File too large");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.rep"});
}

} // namespace
