/*
 * Checks how a file on disk is compared with the bytes once read from it or written to it. A stamp
 * is taken from a path and its bytes, another program's change is played on the file, and
 * ChangedOnDisk is asked about it. The content hash is tested for giving one value however the
 * bytes are sliced, and SameFile for seeing through different spellings of a path.
 */
#include "filestamp.h"

#include "testtemp.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace quendril;
namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Binary mode keeps the line ends as given on Windows too, and the temporary stream closes
    // here, so a stamp taken next sees the finished file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct ChangeCase {
    // Goes into both the file name and the test name, so two cases must not share it.
    const char* name;
    std::function<void(const fs::path&)> change;
    bool changed;
};

class ChangedOnDiskCases : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedOnDiskCases, TellsWhatAnotherProgramDid)
{
    const fs::path file = test::ProcessTempDir() / (std::string("stamp-") + GetParam().name);
    const std::string bytes = "Krell Vexmor\r\nline\r\n";
    WriteBytes(file, bytes);
    // The file has to exist with these bytes before it is stamped, and the change must come
    // afterwards.
    const FileStamp stamp = StampOf(file.string(), bytes);
    ASSERT_TRUE(stamp.known);
    GetParam().change(file);
    EXPECT_EQ(ChangedOnDisk(file.string(), stamp), GetParam().changed);
}

// The same size and the old time kept: only the bytes differ.
void SameSizeAndTime(const fs::path& file)
{
    // The time is read before the write and put back after it, since writing renews it. Both texts
    // are 20 bytes long, so neither size nor time can give the change away.
    const fs::file_time_type before = fs::last_write_time(file);
    WriteBytes(file, "Krell Vexmor\r\nLINE\r\n");
    fs::last_write_time(file, before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChangedOnDiskCases,
    testing::Values(ChangeCase{"untouched", [](const fs::path&) {}, false},
                    ChangeCase{"appended", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "more\r\n"; }, true},
                    ChangeCase{"sameSizeAndTime", SameSizeAndTime, true},
                    ChangeCase{"newerTime",
                               [](const fs::path& f) {
                                   // The bytes stay the same; a different time alone counts as a
                                   // change.
                                   fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
                               },
                               true},
                    ChangeCase{"removed", [](const fs::path& f) { fs::remove(f); }, true}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A save hashes the slices it writes; a load hashes the whole file at once.
TEST(ContentHasher, SlicesGiveTheValueOfTheWhole)
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "line " + std::to_string(i * 7919) + "\r\n";
    ContentHasher whole;
    whole.Add(bytes);
    // The slices lie just below, at and above 8 bytes, and the largest exceeds the whole text,
    // which is about 73,600 bytes, so it arrives in one piece.
    for (std::size_t slice : {1u, 3u, 7u, 8u, 9u, 4096u, 100000u}) {
        ContentHasher sliced;
        for (std::size_t at = 0; at < bytes.size(); at += slice)
            sliced.Add(std::string_view(bytes).substr(at, slice));
        // An empty slice must alter neither the value nor the length.
        sliced.Add({});
        // Finish is called on the same whole hasher in each round, so it must leave the hasher's
        // state as it is.
        EXPECT_EQ(sliced.Finish(), whole.Finish()) << slice;
        EXPECT_EQ(sliced.Length(), bytes.size());
    }
    ContentHasher shorter;
    shorter.Add(std::string_view(bytes).substr(0, bytes.size() - 1));
    EXPECT_NE(shorter.Finish(), whole.Finish());
}

TEST(FileStamp, NothingReadMeansNothingToCompare)
{
    // A missing file counts as changed when its stamp is known, but a default stamp gives no basis
    // for saying so.
    EXPECT_FALSE(ChangedOnDisk((test::ProcessTempDir() / "never-there").string(), FileStamp{}));
}

TEST(SameFile, NamesOfOneFile)
{
    const fs::path dir = test::ProcessTempDir() / "same";
    // The folder "sub" must exist, or a path through "sub/.." could not be resolved by the file
    // system.
    fs::create_directories(dir / "sub");
    WriteBytes(dir / "a.rep", "a");
    EXPECT_TRUE(SameFile((dir / "a.rep").string(), (dir / "sub" / ".." / "a.rep").string()));
#ifndef _WIN32 // only an administrator or a developer-mode user may make links there
    fs::create_symlink("a.rep", dir / "link.rep");
    EXPECT_TRUE(SameFile((dir / "link.rep").string(), (dir / "a.rep").string()));
#endif
    // Neither name exists yet, so the paths themselves must be matched, as when saving under a new
    // name.
    EXPECT_TRUE(SameFile((dir / "new.rep").string(), (dir / "sub" / ".." / "new.rep").string()));
    EXPECT_FALSE(SameFile((dir / "a.rep").string(), (dir / "new.rep").string()));
}

} // namespace
