/*
 * Checks how a TVexmorReport takes in a report: splitting bytes into lines, reading the three
 * header lines, and what the object holds after success, rejection or a file that cannot be read.
 * Most tests write bytes to a file through the ReportFile fixture, call LoadReport on it and look
 * at the getters. Three outcomes have to be kept apart: a missing file changes nothing, a rejected
 * header resets the header values but keeps path and lines, and an unreadable file throws. Loading
 * again into the same object shows which values carry over.
 */
#include "vexmorreport.h"
#include "testtemp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace quendril;
namespace fs = std::filesystem;

namespace {

class ReportFile : public testing::Test {
protected:
    void SetUp() override
    {
        // For a parameterised test the name contains a slash, as in "AcceptsOrRejects/good", so
        // the path can be two folders deep. That is why the next step uses create_directories,
        // which makes the parents as well.
        dir_ = quendril::test::ProcessTempDir() / ("quendril-report-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // With the default name a second call in the same test replaces the first file. The unnamed
    // stream is destroyed at the end of its statement, so the bytes are on disk before the path is
    // returned; binary mode keeps the line ends as given.
    std::string Write(const std::string& bytes, const std::string& name = "report.rep")
    {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
};

const std::string kPlayerHeader =
    "Zorgons Report for Vexmor Andromeda Turn 12 Fri Mar 05 10:20:30 2001\r\n"
    "Vexmor version 2.1-beta\r\n"
    "Size: 200 Planets: 40 Players: 6\r\n";

TEST_F(ReportFile, PlayerReportHeader)
{
    TVexmorReport report;
    std::string path = Write(kPlayerHeader + "\r\nbody\r\n");
    ASSERT_TRUE(report.LoadReport(path));
    EXPECT_EQ(report.FileNameReport(), path);
    EXPECT_EQ(report.GameName(), "Andromeda");
    EXPECT_EQ(report.RaceOwner(), "Zorgons");
    EXPECT_FALSE(report.ItsFullReport());
    EXPECT_EQ(report.NumTurn(), 12);
    EXPECT_EQ(report.SizeMap(), 200);
    EXPECT_EQ(report.Planets(), 40);
    EXPECT_EQ(report.Races(), 6);
    EXPECT_EQ(report.VersionRep(), "2.1");
    EXPECT_EQ(report.DateRep(), "05.03.2001");
    EXPECT_EQ(report.Lines.size(), 5u);
}

TEST_F(ReportFile, FullReportKeepsOwnerEmpty)
{
    TVexmorReport report;
    // "FULL" marks a full report even with a word before it, and that word does not become the
    // owner. Turn 0 is a valid turn, and the month name may be in lower case.
    ASSERT_TRUE(report.LoadReport(Write("Master FULL Report for Vexmor Orion Turn 0 Sat jan 1 0:00 2000\r\n"
                                        "Vexmor version 3\r\nSize: 50 Planets: 3 Players: 1\r\n")));
    EXPECT_TRUE(report.ItsFullReport());
    EXPECT_EQ(report.RaceOwner(), "");
    EXPECT_EQ(report.GameName(), "Orion");
    EXPECT_EQ(report.NumTurn(), 0);
    EXPECT_EQ(report.DateRep(), "01.01.2000");
}

TEST_F(ReportFile, BlankAndWhitespaceLinesAreSkipped)
{
    TVexmorReport report;
    ASSERT_TRUE(report.LoadReport(Write("\r\n \t \r\n\t Zorgons Report for Vexmor Andromeda Turn 12 Fri Mar 05 10:20:30 2001 \r\n"
                                        "\r\n\t\r\nVexmor version 2.1\r\n   \r\nSize: 200 Planets: 40 Players: 6\r\n")));
    EXPECT_EQ(report.RaceOwner(), "Zorgons");
    EXPECT_EQ(report.SizeMap(), 200);
}

struct HeaderCase {
    const char* name;
    std::string text;
    bool accepted;
};

// ReportFile already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class HeaderRules : public ReportFile, public testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderRules, AcceptsOrRejects)
{
    TVexmorReport report;
    std::string path = Write(GetParam().text);
    EXPECT_EQ(report.LoadReport(path), GetParam().accepted);
    EXPECT_EQ(report.FileNameReport(), path);
    // A rejected header leaves no half-read values: texts are empty and numbers are -1, even where
    // the first line alone was good. The lines stay loaded, so they may be empty only when the
    // file was.
    if (!GetParam().accepted) {
        EXPECT_EQ(report.GameName(), "");
        EXPECT_EQ(report.NumTurn(), -1);
        EXPECT_EQ(report.SizeMap(), -1);
        EXPECT_EQ(report.Planets(), -1);
        EXPECT_EQ(report.Races(), -1);
        EXPECT_EQ(report.DateRep(), "");
        EXPECT_FALSE(report.Lines.empty() && !GetParam().text.empty());
    }
}

// Blank lines aside, the first line needs "Vexmor", a game word and a turn number, and the third
// needs Size, Planets and Players. The second may hold anything. In "sizeLineFourth" an extra line
// pushes the sizes to fourth place, which rejects the report. Counts must be above zero and may be
// hexadecimal: $0A, $C8 and 0x10 are read as 10, 200 and 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRules,
    testing::Values(
        HeaderCase{"good", kPlayerHeader, true},
        HeaderCase{"noTurn", "Z Report for Vexmor G 12\r\nVexmor version 1\r\nSize: 9 Planets: 1 Players: 1\r\n", false},
        HeaderCase{"turnNotANumber", "Z Report for Vexmor G Turn x Mar 5 x 2001\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", false},
        HeaderCase{"noVexmor", "Z Report for G Turn 1\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", false},
        HeaderCase{"noGameWord", "Z Report for Vexmor\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", false},
        HeaderCase{"sizeZero", "Z Vexmor G Turn 1\r\nv\r\nSize: 0 Planets: 1 Players: 1\r\n", false},
        HeaderCase{"planetsZero", "Z Vexmor G Turn 1\r\nv\r\nSize: 9 Planets: 0 Players: 1\r\n", false},
        HeaderCase{"playersZero", "Z Vexmor G Turn 1\r\nv\r\nSize: 9 Planets: 1 Players: 0\r\n", false},
        HeaderCase{"noVersionIsFine", "Z Vexmor G Turn 1\r\nnothing here\r\nSize: 9 Planets: 1 Players: 1\r\n", true},
        HeaderCase{"noSizeMarker", "Z Vexmor G Turn 1\r\nv\r\nPlanets: 1 Players: 1\r\n", false},
        HeaderCase{"noPlanetsMarker", "Z Vexmor G Turn 1\r\nv\r\nSize: 9 Players: 1\r\n", false},
        HeaderCase{"twoLinesOnly", "Z Vexmor G Turn 1\r\nv\r\n\r\n", false},
        HeaderCase{"sizeLineFourth", "Z Vexmor G Turn 1\r\nv\r\nextra\r\nSize: 9 Planets: 1 Players: 1\r\n", false},
        HeaderCase{"hexCounts", "Z Vexmor G Turn $0A\r\nv\r\nSize: $C8 Planets: 0x10 Players: 1\r\n", true},
        HeaderCase{"empty", "", false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

struct RejectedCase {
    const char* name;
    std::string text;
    bool fullReport;
};

class RejectedHeader : public ReportFile, public testing::WithParamInterface<RejectedCase> {};

// The rejection empties the texts and numbers but not the full-report mark.
TEST_P(RejectedHeader, KeepsTheFullReportMark)
{
    TVexmorReport report;
    // Loading a good player report first sets the mark to false and fills owner and game. A true
    // mark afterwards can then come only from the rejected text, and the empty owner shows that
    // "Zorgons" was cleared.
    ASSERT_TRUE(report.LoadReport(Write(kPlayerHeader)));
    EXPECT_FALSE(report.LoadReport(Write(GetParam().text)));
    EXPECT_EQ(report.ItsFullReport(), GetParam().fullReport);
    EXPECT_EQ(report.RaceOwner(), "");
    EXPECT_EQ(report.GameName(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedHeader,
    testing::Values(
        RejectedCase{"fullWithoutTurn", "Master FULL Report for Vexmor Orion\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", true},
        RejectedCase{"fullWithoutGame", "FULL Report Vexmor\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", true},
        RejectedCase{"fullWithoutSize", "FULL Report Vexmor G Turn 1\r\nv\r\nPlanets: 1 Players: 1\r\n", true},
        RejectedCase{"fullWithoutVexmor", "FULL Report G Turn 1\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", false},
        RejectedCase{"playerWithoutTurn", "Ork Report for Vexmor G\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n", false}),
    [](const testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

TEST_F(ReportFile, SizeLineWithoutSizeYieldsNeitherPlanetsNorRaces)
{
    TVexmorReport report;
    // Planets: and Players: present but Size: missing: nothing is read from the line.
    report.LoadReport(Write("Z Vexmor G Turn 1\r\nv\r\nPlanets: 5 Players: 2\r\n"));
    EXPECT_EQ(report.Planets(), -1);
}

TEST_F(ReportFile, TurnInARaceNameMovesTheTurnNumber)
{
    TVexmorReport report;
    // "Turn" is found inside the owner's name first, so the turn word is "ers".
    EXPECT_FALSE(report.LoadReport(Write("Turners Report for Vexmor G Turn 4 Mar 5 x 2001\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n")));
    // Here the text straight after the first "Turn" is 5, a number, so the report is accepted and
    // the later "Turn 4" is not used.
    EXPECT_TRUE(report.LoadReport(Write("Turn5 Report for Vexmor G Turn 4 Mar 5 x 2001\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n")));
    EXPECT_EQ(report.NumTurn(), 5);
}

TEST_F(ReportFile, MissingFileChangesNothing)
{
    TVexmorReport report;
    std::string path = Write(kPlayerHeader);
    ASSERT_TRUE(report.LoadReport(path));
    std::vector<std::string> lines = report.Lines.ToVector();
    EXPECT_FALSE(report.LoadReport((dir_ / "missing.rep").string()));
    EXPECT_FALSE(report.LoadReport(dir_.string())); // a folder is not a report
    EXPECT_EQ(report.FileNameReport(), path);
    EXPECT_EQ(report.Lines, lines);
    EXPECT_EQ(report.GameName(), "Andromeda");
}

TEST_F(ReportFile, ParseHeaderOfAVanishedFileResetsTheHeaderAndKeepsTheLines)
{
    TVexmorReport report;
    const std::string path = Write(kPlayerHeader);
    ASSERT_TRUE(report.LoadReport(path));
    const std::vector<std::string> lines = report.Lines.ToVector();
    fs::remove(path);
    int events = 0;
    report.OnProcessEvents = [&] { ++events; };
    // Lines still holds a good header, yet the call fails: the header is read from the file at the
    // stored path, not from the lines in memory.
    EXPECT_FALSE(report.ParseHeader());
    EXPECT_EQ(report.FileNameReport(), path);
    EXPECT_EQ(report.Lines, lines);
    EXPECT_EQ(report.GameName(), "");
    EXPECT_EQ(report.RaceOwner(), "");
    EXPECT_EQ(report.VersionRep(), "");
    EXPECT_EQ(report.NumTurn(), -1);
    EXPECT_EQ(report.Planets(), -1);
    EXPECT_EQ(events, 0);
}

TEST_F(ReportFile, ProcessesEventsOncePerLineUpToTheThirdHeaderLine)
{
    TVexmorReport report;
    int events = 0;
    int busy = 0;
    report.OnProcessEvents = [&] { ++events; };
    // Busy calls must come in pairs, on before off. The running sum may not drop below zero and
    // has to be back at zero when loading ends.
    report.OnBusy = [&](bool on) { busy += on ? 1 : -1; EXPECT_GE(busy, 0); };
    ASSERT_TRUE(report.LoadReport(Write("\r\n" + kPlayerHeader + "more\r\nlines\r\n")));
    // One event for the leading blank line and three for the header lines; "more" and "lines" come
    // after the third header line and raise none.
    EXPECT_EQ(events, 4);
    EXPECT_EQ(busy, 0);
}

TEST_F(ReportFile, AShortHeaderIsRejectedAfterEveryLineWasScanned)
{
    TVexmorReport report;
    int events = 0;
    report.OnProcessEvents = [&] { ++events; };
    EXPECT_FALSE(report.LoadReport(Write("Z Vexmor G Turn 1\r\n\r\nVexmor version 2\r\n \t\r\n\r\n")));
    EXPECT_EQ(events, 5);
}

struct DateCase {
    const char* text;
    const char* date;
};

class ParseReportDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(ParseReportDateTest, Parses)
{
    EXPECT_EQ(TVexmorReport::ParseReportDate(GetParam().text), GetParam().date);
}

// The text is empty when a word is missing, the month is unknown or the day is no number or zero.
// A date that reads well but does not exist, such as Feb 30, gives "00.00.0000" instead. The year
// keeps only its low 16 bits: 65537 - 65536 = 1, hence "01.03.1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseReportDateTest,
    testing::Values(DateCase{"Mar 05 2001", "05.03.2001"}, DateCase{"jan 1 2000", "01.01.2000"},
                    DateCase{"JAN 1 2000", "01.01.2000"}, DateCase{"Feb 30 2001", "00.00.0000"},
                    DateCase{"Feb 29 2000", "29.02.2000"}, DateCase{"Mrz 1 2000", ""},
                    DateCase{"Mar 1", ""}, DateCase{"Mar x 2001", ""}, DateCase{"", ""},
                    DateCase{"Dec 31 99", "31.12.99"}, DateCase{"Mar 1 65537", "01.03.1"},
                    DateCase{"Mar 0 2001", ""}));

TEST_F(ReportFile, BadDateDoesNotRejectTheReport)
{
    TVexmorReport report;
    ASSERT_TRUE(report.LoadReport(Write("Z Vexmor G Turn 3 Fri Foo 05 1:00 2001\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n")));
    EXPECT_EQ(report.DateRep(), "");
    ASSERT_TRUE(report.LoadReport(Write("Z Vexmor G Turn 3 Fri Feb 30 1:00 2001\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n")));
    EXPECT_EQ(report.DateRep(), "00.00.0000");
    ASSERT_TRUE(report.LoadReport(Write("Z Vexmor G Turn 3 Fri Feb\r\nv\r\nSize: 9 Planets: 1 Players: 1\r\n")));
    EXPECT_EQ(report.DateRep(), "");
}

TEST_F(ReportFile, EveryByteButLineEndsSurvivesLoadAndWrite)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        bytes += static_cast<char>(b);
        if (b % 40 == 39)
            bytes += "\r\n";
    }
    bytes += "\r\n\r\nlast";
    TVexmorReport report;
    report.LoadLinesFromFile(Write(bytes));
    EXPECT_EQ(report.TextBytes(), bytes);
    // The same text with and without a final line end must come back as it was, so the report has
    // to remember whether its last line was ended.
    report.LoadLinesFromFile(Write(bytes + "\r\n"));
    EXPECT_EQ(report.TextBytes(), bytes + "\r\n");
}

TEST(ReportText, LineEnds)
{
    TVexmorReport report;
    report.SetTextBytes("a\nb\rc\r\n\r\nd");
    EXPECT_EQ(report.Lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_EQ(report.TextBytes(), "a\r\nb\r\nc\r\n\r\nd");
    report.SetTextBytes("");
    EXPECT_TRUE(report.Lines.empty());
    EXPECT_EQ(report.TextBytes(), "");
    report.SetTextBytes("\r\n");
    EXPECT_EQ(report.Lines, std::vector<std::string>{""});
    EXPECT_EQ(report.TextBytes(), "\r\n");
    // The first CR ends "x" by itself; the second pairs with the LF and ends an empty line, which
    // makes two lines and not three.
    report.SetTextBytes("x\r\r\n");
    EXPECT_EQ(report.Lines, (std::vector<std::string>{"x", ""}));
}

TEST_F(ReportFile, UnreadableFileThrows)
{
    QUENDRIL_POSIX_ONLY("permission bits");
#ifndef _WIN32
    // Root is not held back by permission bits, so the load would succeed and the expected
    // exception would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
#endif
    std::string path = Write(kPlayerHeader);
    // Taking the file's own permissions does not hinder the cleanup in TearDown, since deleting
    // depends on the folder's.
    fs::permissions(path, fs::perms::none);
    TVexmorReport report;
    EXPECT_THROW(report.LoadReport(path), FileError);
    EXPECT_EQ(report.FileNameReport(), path);
    EXPECT_EQ(report.NumTurn(), -1);
}

} // namespace
