// The generated reports must be what the benchmarks claim to measure: a
// report the editor opens in full, in the server's bytes and layout.
#include "listplanets.h"
#include "listraces.h"
#include "opensequence.h"
#include "reportfiles.h"
#include "reportformat.h"
#include "reportgenerator.h"
#include "vexmorreport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace quendril;

// In Windows-1251 the letters from 0xC0 up are Cyrillic. The cast is needed where char is signed:
// 0xCA would be -54 there and fail the comparison.
bool HasCyrillic(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; });
}

// Generates a report, writes it to a folder of its own and opens it into both tables. The tables
// are given the address of report, which is declared before them and so outlives them.
struct Opened {
    ReportFiles files;
    TVexmorReport report;
    TListRaces races;
    TListPlanets planets;
    OpenCounts counts;
    // Starts as a refusal, so a result that was never set cannot pass for an opened report.
    OpenResult result = OpenResult::ReportRefused;

    Opened(int planetCount, int raceCount)
    {
        const std::string path = files.Scratch("report.rep");
        // The seed is fixed at 7, so a failing size fails the same way on the next run.
        const std::string bytes = GenerateReport(planetCount, raceCount, 7);
        if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        races.SetVexmorReport(&report);
        planets.SetVexmorReport(&report);
        result = LoadReportTables(path, report, races, planets, &counts);
    }
};

struct Size {
    int planets;
    int races;
};

class GeneratedReport : public ::testing::TestWithParam<Size> {};

TEST_P(GeneratedReport, OpensInFullWithEveryPlanetOnce)
{
    const Size size = GetParam();
    Opened open(size.planets, size.races);
    // Asserted and not just expected: the checks below make no sense on a report that did not
    // open.
    ASSERT_EQ(open.result, OpenResult::Opened);
    EXPECT_EQ(open.report.Planets(), size.planets);
    EXPECT_EQ(open.report.Races(), size.races);
    // The turn and the date come from the generator's fixed header, "Turn 12 Mon Mar 05 12:00:00
    // 2001", and must change along with it.
    EXPECT_EQ(open.report.NumTurn(), 12);
    EXPECT_EQ(open.report.DateRep(), "05.03.2001");
    EXPECT_FALSE(open.report.ItsFullReport());
    // Holds for any seed, because race 0 gets a Cyrillic name.
    EXPECT_TRUE(HasCyrillic(open.report.RaceOwner()));
    EXPECT_EQ(open.counts.racesLoaded, size.races);
    // Stops the test on a wrong count, before the loop asks for rows that may not exist.
    ASSERT_EQ(open.counts.planetsLoaded, size.planets);
    // Sorted by number, row n must hold planet n: each number once, none missing.
    for (int row = 1; row <= size.planets; ++row)
        ASSERT_EQ(open.planets.GetCellInt(pcol::kNumber, row), row) << "row " << row;
}

// Runs from the smallest report the generator makes, one planet and one race, up to 40 races with
// about 50 planets each.
INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedReport,
                         ::testing::Values(Size{1, 1}, Size{12, 3}, Size{1000, 5}, Size{5000, 40}));

TEST(GeneratedReportBytes, SameArgumentsGiveTheSameBytes)
{
    const std::string once = GenerateReport(500, 4, 99);
    EXPECT_EQ(GenerateReport(500, 4, 99), once);
    // Guards against a generator that ignores its seed, which would pass the check above.
    EXPECT_NE(GenerateReport(500, 4, 100), once);
}

TEST(GeneratedReportBytes, EveryLineEndsInCrLf)
{
    const std::string text = GenerateReport(300, 4, 3);
    ASSERT_GE(text.size(), 2u);
    // The loop below looks at CR and LF alone, so it would accept a text whose last line has no
    // end at all.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Checked from both sides: a CR needs an LF after it, and an LF needs a CR before it. The
        // bounds tests keep a CR at the very end or an LF at the very start from reading outside
        // the text.
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at " << i;
        }
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "lone LF at " << i;
        }
    }
}

TEST(GeneratedReportLayout, HasEveryKindOfSectionAndMixedSpacing)
{
    // With 1000 planets and 5 races a race owns about 80 planets, so sections for all of them can
    // be expected. Far fewer planets could leave a race without one.
    Opened open(1000, 5);
    ASSERT_EQ(open.result, OpenResult::Opened);
    std::set<std::string> owners;
    bool cyrillicName = false;
    // Planet rows start at 1, and RowCount includes row 0, hence the strict comparison.
    for (int row = 1; row < open.planets.RowCount(); ++row) {
        owners.insert(open.planets.GetCellStr(pcol::kRace, row));
        cyrillicName = cyrillicName || HasCyrillic(open.planets.GetCellStr(pcol::kName, row));
    }
    EXPECT_TRUE(cyrillicName);
    // For planets without a race, the race column is expected to hold the kind of section they
    // came from.
    EXPECT_TRUE(owners.count(body::kUninhabited));
    EXPECT_TRUE(owners.count(body::kUnidentified));
    // "Your" becomes the report's own race; every other race has a section of its own.
    for (int row = 1; row < open.races.RowCount(); ++row)
        EXPECT_TRUE(owners.count(open.races.GetCellStr(rcol::kName, row))) << "race row " << row;

    bool tab = false;
    bool blanks = false;
    bool yourSection = false;
    for (std::string_view line : open.report.Lines) {
        tab = tab || line.find('\t') != std::string::npos;
        blanks = blanks || line.find("  ") != std::string::npos;
        // An exact comparison works because the generator writes section titles without the random
        // indent it gives to table lines.
        yourSection = yourSection || line == "Your Planets";
    }
    EXPECT_TRUE(tab);
    EXPECT_TRUE(blanks);
    EXPECT_TRUE(yourSection);
}

} // namespace
