/*
 * Checks MarkerSet from its names and bounds up to its hit tests and change reports. The small
 * tests state expected results by hand, and those about repainting collect what OnDirty passes in
 * a vector. The two random tests change a set and compare TopmostAt and ForEachIn with a plain
 * scan through Find, which knows nothing of the index. Their seeds are fixed, so a failing round
 * comes back on the next run of the same build.
 */
#include "markerset.h"

#include <gtest/gtest.h>
#include <random>

using namespace quendril;

namespace {

struct NameCase {
    std::string name;
    std::int32_t number; // 0: not a marker name
};

class MarkerName : public testing::TestWithParam<NameCase> {};

TEST_P(MarkerName, Parses)
{
    // A refused name becomes 0 here, so one comparison covers both outcomes; the way back through
    // NameOf is checked just for real markers.
    std::optional<std::int32_t> n = MarkerSet::NumberOfName(GetParam().name);
    EXPECT_EQ(n.value_or(0), GetParam().number) << GetParam().name;
    if (GetParam().number > 0) {
        EXPECT_EQ(MarkerSet::NameOf(GetParam().number), GetParam().name);
    }
}

// Each marker has exactly one spelling: "sP01" is refused because marker 1 is named "sP1".
// 2147483647 is the largest 32-bit number, and one more is refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerName,
                         testing::Values(NameCase{"sP1", 1}, NameCase{"sP20", 20},
                                         NameCase{"sP2147483647", 2147483647}, NameCase{"sP01", 0},
                                         NameCase{"sp1", 0}, NameCase{"SP1", 0}, NameCase{"sP", 0},
                                         NameCase{"sP0", 0}, NameCase{"sP-1", 0}, NameCase{"sP+1", 0},
                                         NameCase{"sP1a", 0}, NameCase{"sP 1", 0},
                                         NameCase{"sP2147483648", 0}, NameCase{"xsP1", 0}));

TEST(MarkerSet, CreatesWithDefaultsAndFindsByName)
{
    MarkerSet set;
    set.Create(1);
    set.Create(2);
    const Marker* m = set.FindByName("sP2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->number, 2);
    EXPECT_EQ(m->fill, kSilver);
    EXPECT_EQ(m->outlineColor, kSilver);
    EXPECT_EQ(m->outlineWidth, 1);
    EXPECT_EQ(m->hint, "");
    // Marker 2 exists, but a leading zero does not find it.
    EXPECT_EQ(set.FindByName("sP02"), nullptr);
    EXPECT_EQ(set.FindByName("sP3"), nullptr);
    // an unplaced marker is not hit
    EXPECT_EQ(set.TopmostAt(0, 0), 0);
}

TEST(MarkerSet, HigherNumberIsOnTop)
{
    MarkerSet set;
    for (int n = 1; n <= 3; ++n)
        set.Create(n);
    // Markers 1 and 2 both cover 10 to 19 in x and y, marker 3 covers 15 to 24. So (16, 16) lies
    // in all three and gives 3, while (19, 10) is above marker 3 and gives 2.
    set.SetBounds(1, 10, 10, 10, 10);
    set.SetBounds(2, 10, 10, 10, 10);
    set.SetBounds(3, 15, 15, 10, 10);
    EXPECT_EQ(set.TopmostAt(12, 12), 2);
    EXPECT_EQ(set.TopmostAt(16, 16), 3);
    EXPECT_EQ(set.TopmostAt(19, 10), 2);
    EXPECT_EQ(set.TopmostAt(20, 12), 0); // the right edge is outside
    EXPECT_EQ(set.TopmostAt(9, 12), 0);
    std::vector<int> order;
    // Visits go up by number, so a caller that draws in this order ends with the topmost marker.
    set.ForEachIn({0, 0, 100, 100}, [&](const Marker& m) { order.push_back(m.number); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MarkerSet, DestroyRangePassesOverMissingMarkers)
{
    MarkerSet set;
    for (int n = 1; n <= 5; ++n)
        set.Create(n);
    // Both ends belong to the range: 4 and 5 go, 3 stays. The end may lie far beyond the highest
    // marker.
    set.DestroyRange(4, 2000000000);
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.HighestNumber(), 3);
    set.DestroyRange(2, 2);
    EXPECT_EQ(set.Find(2), nullptr);
    // A hole in the middle leaves the highest number as it was, and a setter on the missing marker
    // returns false.
    EXPECT_EQ(set.HighestNumber(), 3);
    EXPECT_FALSE(set.SetFill(2, kLime));
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
}

TEST(MarkerSet, RecreatedMarkerStartsAfresh)
{
    MarkerSet set;
    set.Create(1);
    set.SetBounds(1, 5, 5, 10, 10);
    set.SetFill(1, kYellow);
    // Creating a number that exists resets it: the fill is the default again, the old bounds no
    // longer hit at (6, 6), and the count stays 1.
    set.Create(1);
    EXPECT_EQ(set.Find(1)->fill, kSilver);
    EXPECT_EQ(set.TopmostAt(6, 6), 0);
    EXPECT_EQ(set.Count(), 1);
}

TEST(MarkerSet, TellsTheOldAndNewPixelsOfAMove)
{
    MarkerSet set;
    std::vector<PixelRect> dirty;
    set.OnDirty = [&](const PixelRect& r) { dirty.push_back(r); };
    set.Create(1);
    set.SetBounds(1, 10, 10, 5, 5);
    // Drops what the first placement told, so that the vector holds the move alone: the old
    // rectangle first, then the new.
    dirty.clear();
    set.SetLeftTop(1, 100, 50);
    EXPECT_EQ(dirty, (std::vector<PixelRect>{{10, 10, 5, 5}, {100, 50, 5, 5}}));
    dirty.clear();
    const std::uint64_t revision = set.Revision();
    set.SetFill(1, kSilver); // unchanged
    // The hint does change, from empty to "#1", yet it tells no pixels and leaves the revision
    // alone.
    set.SetHint(1, "#1");
    EXPECT_TRUE(dirty.empty());
    EXPECT_EQ(set.Revision(), revision);
    set.SetOutline(1, kLime, 5);
    EXPECT_EQ(dirty.size(), 2u);
    EXPECT_GT(set.Revision(), revision);
}

TEST(MarkerSet, AnUpdateTellsItsPixelsOnce)
{
    MarkerSet set;
    std::vector<PixelRect> dirty;
    set.OnDirty = [&](const PixelRect& r) { dirty.push_back(r); };
    set.Create(1);
    set.Create(2);
    // The update holds back reports until its destructor runs. The throw shows that unwinding is
    // enough for that, so the pixels are told before the check below the handler.
    try {
        MarkerUpdate update(set);
        set.SetBounds(1, 10, 10, 5, 5);
        set.SetBounds(2, 30, 40, 5, 5);
        EXPECT_TRUE(dirty.empty());
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    // One rectangle around both markers: x from 10 to 30 + 5 = 35 and y from 10 to 40 + 5 = 45,
    // hence 25 by 35.
    EXPECT_EQ(dirty, (std::vector<PixelRect>{{10, 10, 25, 35}}));
}

TEST(MarkerSet, MarkersAtClampedPositionsDoNotOverflow)
{
    MarkerSet set;
    set.Create(1);
    set.Create(2);
    const std::int32_t far = std::numeric_limits<std::int32_t>::max();
    set.SetBounds(1, far, far, 10, 10);
    set.SetBounds(2, std::numeric_limits<std::int32_t>::min(), 0, 3, 3);
    // Marker 1 ends at 2147483657, beyond 32 bits, so the query point is widened before 5 is
    // added.
    EXPECT_EQ(set.TopmostAt(static_cast<std::int64_t>(far) + 5, static_cast<std::int64_t>(far) + 5), 1);
    EXPECT_EQ(set.TopmostAt(std::numeric_limits<std::int32_t>::min() + 1, 1), 2);
    int seen = 0;
    set.ForEachIn({0, 0, 1000, 1000}, [&](const Marker&) { ++seen; });
    EXPECT_EQ(seen, 0);
}

// The spatial index against a plain scan, through moves, growth (a pulse),
// destruction and re-creation.
TEST(MarkerSet, HitTestAgreesWithAPlainScan)
{
    MarkerSet set;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-50, 600), size(1, 12), pick(1, 400), big(1, 20);
    for (int n = 1; n <= 400; ++n) {
        set.Create(n);
        set.SetBounds(n, pos(rng), pos(rng), size(rng), size(rng));
    }
    // Scans upwards and keeps the last hit, which is the highest number and so the topmost marker.
    auto plainTopmost = [&](int x, int y) {
        int top = 0;
        for (int n = 1; n <= 400; ++n)
            if (const Marker* m = set.Find(n); m && m->bounds().contains(x, y))
                top = n;
        return top;
    };
    for (int round = 0; round < 3000; ++round) {
        int n = pick(rng);
        switch (round % 5) {
        case 0: set.SetLeftTop(n, pos(rng), pos(rng)); break;
        // Gives widths up to 12 * 20 * 2 = 480, where the markers start with at most 12.
        case 1: set.SetWidth(n, size(rng) * big(rng) * 2); break;
        case 2: set.SetHeight(n, size(rng)); break;
        // Leaves a hole until the number is created again, so later setters and Find also meet
        // missing markers.
        case 3: set.DestroyRange(n, n); break;
        default:
            set.Create(n);
            set.SetBounds(n, pos(rng), pos(rng), size(rng), size(rng));
        }
        int x = pos(rng), y = pos(rng);
        ASSERT_EQ(set.TopmostAt(x, y), plainTopmost(x, y)) << "round " << round;
    }
}

} // namespace

// The same with many markers, changed in batches of every size between
// queries, so the index serves from its cells, from its list of changed
// markers, after a new build and by a scan of all; areas of every size.
TEST(MarkerSet, QueriesAgreeWithAPlainScanThroughBatchesOfChanges)
{
    constexpr int kCount = 6000;
    MarkerSet set;
    std::mt19937 rng(11);
    // Sizes start at 0 here, so markers without area take part.
    std::uniform_int_distribution<int> pos(-100, 2000), size(0, 12), pick(1, kCount), kind(0, 9), side(1, 600);
    set.Reserve(kCount);
    for (int n = 1; n <= kCount; ++n) {
        set.Create(n);
        set.SetBounds(n, pos(rng), pos(rng), size(rng), size(rng));
    }
    // Collects in ascending order, which both serves as the expected ForEachIn order and puts the
    // topmost marker last.
    auto plain = [&](const PixelRect& area) {
        std::vector<int> met;
        for (int n = 1; n <= set.HighestNumber(); ++n)
            if (const Marker* m = set.Find(n); m && m->bounds().intersects(area))
                met.push_back(n);
        return met;
    };
    const int batches[] = {1, 3, 40, 900, 1500, 5000};
    for (int round = 0; round < 60; ++round) {
        for (int k = batches[round % 6]; k > 0; --k) {
            const int n = pick(rng);
            switch (kind(rng)) {
            case 0: set.DestroyRange(n, n + size(rng)); break;
            // Leaves the marker with default bounds until a later change places it.
            case 1: set.Create(n); break;
            case 2: set.SetWidth(n, 300 + side(rng)); break; // too large for a cell
            case 3: set.SetHeight(n, size(rng)); break;
            default: set.SetBounds(n, pos(rng), pos(rng), size(rng), size(rng));
            }
        }
        for (int q = 0; q < 20; ++q) {
            const int x = pos(rng), y = pos(rng);
            const std::vector<int> atPoint = plain({x, y, 1, 1});
            ASSERT_EQ(set.TopmostAt(x, y), atPoint.empty() ? 0 : atPoint.back()) << "round " << round;
            // The first query of each round takes in every marker: positions end at 2000 and
            // widths at 900, well inside 3999.
            const PixelRect area = q == 0 ? PixelRect{-1000, -1000, 5000, 5000} : PixelRect{x, y, side(rng), side(rng)};
            std::vector<int> visited;
            set.ForEachIn(area, [&](const Marker& m) { visited.push_back(m.number); });
            // Comparing whole lists also checks the order and that no marker is visited twice.
            ASSERT_EQ(visited, plain(area)) << "round " << round << " query " << q;
        }
    }
}
