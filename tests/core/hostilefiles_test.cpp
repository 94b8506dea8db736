// Broken and hostile report files open without a crash or a hang, and are
// either read as the rules say or refused.
#include "listplanets.h"
#include "reportformat.h"
#include "listraces.h"
#include "opensequence.h"
#include "vexmorreport.h"
#include "testtemp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace quendril;
namespace fs = std::filesystem;

namespace {

// Announces two planets, which kBody then supplies. Tests that expect a RowCount of 3 count those
// two plus the heading row.
const std::string kHeader = "Z Report for Vexmor G Turn 1 Fri Mar 05 10:20:30 2001\r\nVexmor version 1\r\n"
                            "Size: 100 Planets: 2 Players: 1\r\n";
const std::string kBody = "\r\nStatus of Players\r\nRaces D W\r\nZ 1 1 1 1 5 1 2 a b\r\n\r\n"
                          "Comment line\r\nYour Planets\r\n# X Y\r\n1 10 20 A 5 5 5 5 P 0 0 0 0\r\n2 30 40 B 5 5 5 5 P 0 0 0 0\r\n\r\n";

// Opens each test's bytes through the real loading path, from a file on disk into a report and its
// two tables.
class HostileFile : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = quendril::test::ProcessTempDir() / ("quendril-hostile-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Both tables must know the report before the first load.
        races_.SetVexmorReport(&report_);
        planets_.SetVexmorReport(&report_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes over the same file and loads into the same objects on each call, so a second Open in
    // a test also checks that nothing of the first load remains in what it compares.
    OpenResult Open(const std::string& bytes)
    {
        std::string path = (dir_ / "report.rep").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return LoadReportTables(path, report_, races_, planets_);
    }

    fs::path dir_;
    // Declared before the tables, so it is destroyed after them and their pointer to it stays
    // valid.
    TVexmorReport report_;
    TListRaces races_;
    TListPlanets planets_;
};

TEST_F(HostileFile, EmptyFileIsRefused)
{
    EXPECT_EQ(Open(""), OpenResult::ReportRefused);
    EXPECT_TRUE(report_.Lines.empty());
}

TEST_F(HostileFile, OneHugeLineIsRefused)
{
    EXPECT_EQ(Open(std::string(50u << 20, 'x')), OpenResult::ReportRefused);
    ASSERT_EQ(report_.Lines.size(), 1u);
    // Refusing the report does not discard its text: the 52,428,800 bytes are still there as one
    // line.
    EXPECT_EQ(report_.Lines[0].size(), 50u << 20);
}

TEST_F(HostileFile, BinaryAndNulBytesAreRefusedButKept)
{
    std::string bytes;
    // 7919 is odd, so each run of 256 steps gives every byte value once, line ends and zero
    // included.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) & 0xFF);
    EXPECT_EQ(Open(bytes), OpenResult::ReportRefused);
    // The length 4 is needed, because a string built from the bare literal would end at the first
    // zero byte. The four bytes stand after the header, which can therefore still be read.
    std::string withNul = kHeader + std::string("\0\0x\0", 4) + kBody;
    EXPECT_EQ(Open(withNul), OpenResult::Opened);
    EXPECT_EQ(report_.TextBytes(), withNul);
}

TEST_F(HostileFile, LfOnlyAndCrOnlyLineEndsOpen)
{
    std::string crlf = kHeader + kBody;
    std::string lf, cr;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        // A pair is turned into one character, and the extra step skips its second half.
        if (crlf.compare(i, 2, "\r\n") == 0) {
            lf += '\n';
            cr += '\r';
            ++i;
        } else {
            lf += crlf[i];
            cr += crlf[i];
        }
    }
    EXPECT_EQ(Open(lf), OpenResult::Opened);
    EXPECT_EQ(planets_.RowCount(), 3);
    // Bare line feeds come back as carriage return and line feed, so a report opened this way is
    // not given back byte for byte.
    EXPECT_EQ(report_.TextBytes(), crlf);
    EXPECT_EQ(Open(cr), OpenResult::Opened);
    EXPECT_EQ(planets_.RowCount(), 3);
}

TEST_F(HostileFile, OddNumbersInTheHeader)
{
    auto header = [](const std::string& size, const std::string& planets) {
        return "Z Report for Vexmor G Turn 1\r\nv\r\nSize: " + size + " Planets: " + planets + " Players: 1\r\n";
    };
    EXPECT_EQ(Open(header("1E4000", "2") + kBody), OpenResult::ReportRefused);
    EXPECT_EQ(Open(header("-0", "2") + kBody), OpenResult::ReportRefused);
    // The dollar sign marks hexadecimal. This is 2147483648, one more than a signed 32-bit number
    // holds, while $7FFFFFFF in the next call is the largest that fits.
    EXPECT_EQ(Open(header("$80000000", "2") + kBody), OpenResult::ReportRefused);
    EXPECT_EQ(Open(header("$7FFFFFFF", "2") + kBody), OpenResult::Opened);
    EXPECT_EQ(report_.SizeMap(), 2147483647);
    // The count is the header's; the tables load only what the text holds.
    EXPECT_EQ(Open(header("100", "2000000000") + kBody), OpenResult::Opened);
    EXPECT_EQ(planets_.Planets(), 2000000000);
    // Two billion planets are announced, but room is made for the two lines found plus the
    // heading.
    EXPECT_EQ(planets_.RowCount(), 3);
}

TEST_F(HostileFile, OddNumbersInPlanetLinesLoadAsText)
{
    std::string body = "\r\nStatus of Players\r\nRaces\r\nZ 1 1 1 1 1E4000 1 $7FFFFFFF\r\n\r\nx\r\nx\r\nx\r\n"
                       "Your Planets\r\n# X Y\r\n1 1E4000 -0 A $80000000\r\n2 -1E4000 1e-5000 B 5\r\n\r\n";
    ASSERT_EQ(Open(kHeader + body), OpenResult::Opened);
    EXPECT_EQ(planets_.GetCellFloat(12, 1), 0.0); // beyond the 64-bit range: no number
    EXPECT_EQ(planets_.GetCellFloat(13, 2), 0.0);
    // The cell keeps the text as written in the file, even where it would not fit a 32-bit number.
    EXPECT_EQ(planets_.GetCellStr(2, 1), "$80000000");
    EXPECT_EQ(races_.RacesL(), 1);
    EXPECT_EQ(races_.SumPop(), 0.0);
}

TEST_F(HostileFile, ThreeHundredWordLines)
{
    std::string longLine;
    for (int i = 1; i <= 300; ++i)
        longLine += std::to_string(i) + " ";
    // The added section is headed "Z Planets", which is where the race of its row comes from. Its
    // long line starts with the word 1, so it is read as planet 1 again.
    ASSERT_EQ(Open(kHeader + kBody + "x\r\nZ Planets\r\nhead\r\n" + longLine + "\r\n\r\n"), OpenResult::Opened);
    // Planet 1 twice: the sort keeps the loaded order, so the long line is row 2.
    EXPECT_EQ(planets_.GetCellStr(0, 2), "1");
    // The words are their own positions, so 13 shows that the thirteenth word landed in this
    // column and that the surplus words shifted nothing.
    EXPECT_EQ(planets_.GetCellStr(pcol::kL, 2), "13");
    EXPECT_EQ(planets_.GetCellStr(pcol::kRace, 2), "Z");
}

TEST_F(HostileFile, DirectoryIsNoReport)
{
    // A folder can be named like a file but not read like one; the result must be a refusal and
    // not an exception.
    EXPECT_EQ(LoadReportTables(dir_.string(), report_, races_, planets_), OpenResult::ReportRefused);
}

} // namespace
