#include "planetlabels.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace quendril;

namespace {

// The rule written the plain way: each marker in ascending number keeps its
// label unless it overlaps one kept before.
std::vector<LabelLayout::Label> AllPairs(const MarkerSet& markers, const std::vector<std::int32_t>& widths,
                                         std::int32_t height)
{
    std::vector<LabelLayout::Label> kept;
    for (std::int32_t n = 1; n <= markers.HighestNumber(); ++n) {
        const Marker* m = markers.Find(n);
        if (!m || m->width <= 0 || m->height <= 0 || height <= 0)
            continue;
        const std::int64_t left = std::int64_t{m->left} + m->width + LabelLayout::kGap;
        const std::int64_t top = std::int64_t{m->top} + m->height / 2 - height / 2;
        if (std::abs(left) > (1LL << 31) || std::abs(top) > (1LL << 31))
            continue;
        const PixelRect rect{left, top, widths[static_cast<std::size_t>(n)], height};
        if (rect.empty())
            continue;
        bool free = true;
        for (const LabelLayout::Label& other : kept)
            free = free && !other.rect.intersects(rect);
        if (free)
            kept.push_back({n, rect});
    }
    return kept;
}

void ExpectSame(const std::vector<LabelLayout::Label>& got, const std::vector<LabelLayout::Label>& want,
                const std::string& where)
{
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].number, want[i].number) << where << " label " << i;
        EXPECT_EQ(got[i].rect, want[i].rect) << where << " label " << i;
    }
}

// Random crowds on maps from a few dozen pixels (one bitmap word) to ones
// too large for the bitmap, with clusters, gaps in the numbers, markers
// without size, parked far away or outside the extent, labels of no width
// and extents that leave markers out: the layout must keep exactly the
// labels the plain rule keeps, and show the same ones in any painted part.
TEST(LabelLayout, KeepsWhatThePlainRuleKeeps)
{
    std::mt19937 random(1503);
    auto below = [&](std::int64_t n) { return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n)); };
    const std::int64_t sides[] = {40, 300, 2500, 30000};
    LabelLayout layout; // used again and again, as the map does
    for (int trial = 0; trial < 400; ++trial) {
        const std::int64_t side = sides[trial % 4];
        const auto count = static_cast<std::int32_t>(1 + below(trial % 3 == 0 ? 40 : 400));
        const auto height = static_cast<std::int32_t>(below(10) == 0 ? 0 : 1 + below(20));
        MarkerSet markers;
        std::vector<std::int32_t> widths(static_cast<std::size_t>(count) + 1), least(widths.size());
        std::vector<std::pair<std::int32_t, std::int32_t>> cluster;
        for (int i = 0; i < 4; ++i)
            cluster.emplace_back(static_cast<std::int32_t>(below(side)), static_cast<std::int32_t>(below(side)));
        for (std::int32_t n = 1; n <= count; ++n) {
            widths[static_cast<std::size_t>(n)] = below(12) == 0 ? 0 : static_cast<std::int32_t>(1 + below(90));
            least[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(below(widths[static_cast<std::size_t>(n)] + 1));
            if (below(8) == 0)
                continue; // a gap in the numbers
            markers.Create(n);
            std::int64_t x = below(side + 120) - 60, y = below(side + 120) - 60;
            const std::int64_t kind = below(20);
            if (kind < 6) { // crowded round a point
                const auto& [cx, cy] = cluster[static_cast<std::size_t>(below(4))];
                x = cx + below(9) - 4;
                y = cy + below(9) - 4;
            } else if (kind == 6) {
                x = std::numeric_limits<std::int32_t>::max() - below(3);
            } else if (kind == 7) {
                y = std::numeric_limits<std::int32_t>::min() + below(3);
            } else if (kind == 8) {
                x = side * 3 + below(side); // outside the extent, still on the panel's far side
            }
            const auto d = static_cast<std::int32_t>(below(15) == 0 ? 0 : 3 + below(8));
            markers.SetBounds(n, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), d, d);
        }
        PixelRect extent;
        if (trial % 3 == 1)
            extent = {0, 0, side, side};
        else if (trial % 3 == 2)
            extent = {side / 4, side / 3, side / 2, side / 5};
        const bool withLeast = trial % 2 == 0;
        layout.Build(
            markers, [&](std::int32_t n) { return widths[static_cast<std::size_t>(n)]; }, height,
            withLeast ? LabelLayout::WidthOf([&](std::int32_t n) { return least[static_cast<std::size_t>(n)]; })
                      : LabelLayout::WidthOf(),
            extent);
        const std::vector<LabelLayout::Label> want = AllPairs(markers, widths, height);
        const std::string where = "trial " + std::to_string(trial);
        ExpectSame(layout.Kept(), want, where);
        for (int part = 0; part < 6; ++part) {
            const PixelRect area = part == 0 ? PixelRect{-100, -100, side * 5, side * 5}
                                             : PixelRect{below(side) - 30, below(side) - 30, below(side / 2 + 40),
                                                         below(side / 2 + 40)};
            std::vector<LabelLayout::Label> shown, meeting;
            layout.ForEachIn(area, [&](const LabelLayout::Label& label) { shown.push_back(label); });
            for (const LabelLayout::Label& label : want)
                if (label.rect.intersects(area))
                    meeting.push_back(label);
            ExpectSame(shown, meeting, where + " part " + std::to_string(part));
        }
        if (HasFailure())
            return;
    }
}

// A dense map as the window gives it at a fitted side: one label in many
// tens of markers, the bitmap answering nearly every look-up.
TEST(LabelLayout, KeepsWhatThePlainRuleKeepsOnACrowdedMap)
{
    std::mt19937 random(25);
    MarkerSet markers;
    constexpr std::int32_t kCount = 6000, kSide = 400;
    std::vector<std::int32_t> widths(kCount + 1);
    for (std::int32_t n = 1; n <= kCount; ++n) {
        markers.Create(n);
        markers.SetBounds(n, 20 + static_cast<std::int32_t>(random() % kSide),
                          20 + static_cast<std::int32_t>(random() % kSide), 3, 3);
        widths[static_cast<std::size_t>(n)] = 10 + static_cast<std::int32_t>(random() % 50);
    }
    LabelLayout layout;
    layout.Build(markers, [&](std::int32_t n) { return widths[static_cast<std::size_t>(n)]; }, 13,
                 [](std::int32_t) { return 10; }, {0, 0, kSide + 40, kSide + 40});
    const std::vector<LabelLayout::Label> want = AllPairs(markers, widths, 13);
    EXPECT_LT(want.size(), kCount / 10u);
    ExpectSame(layout.Kept(), want, "crowded");
}

} // namespace
