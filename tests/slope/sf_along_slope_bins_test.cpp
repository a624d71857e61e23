// The minimum-per-bin grouping of the factor-of-safety-along-slope charts.
#include "slope/slope_fs_data.h"

#include <gtest/gtest.h>

namespace {

// Builds CGeoPoint values from (x, y) pairs so each case can be written inline.
std::vector<CGeoPoint> Points(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<CGeoPoint> points;
    for (const auto &[x, y] : list)
        points.push_back({x, y});
    return points;
}

TEST(MinimumPerBin, KeepsTheLowestOfEachBinAndDropsEmptyBins)
{
    struct Case
    {
        const char *name;
        std::vector<CGeoPoint> points;
        int bins;
        std::vector<CGeoPoint> expected;
    };
    // A bin count of -1 returns the points unchanged and in their given order; equal x values
    // share one bin, so only the lower y, 1.2, survives; the four-bin result is ordered by x, not
    // by input order.
    const Case cases[] = {
        // Bins of width 2.5 over 0..10: [0, 2.5) holds 0 and 1, [2.5, 5) is empty, [5, 7.5)
        // holds 6, the last bin holds 9 and the largest x.
        {"four bins", Points({{6, 1.4}, {0, 1.3}, {1, 1.1}, {10, 1.6}, {9, 1.7}}), 4,
         Points({{1, 1.1}, {6, 1.4}, {10, 1.6}})},
        {"all data", Points({{6, 1.4}, {0, 1.3}}), -1, Points({{6, 1.4}, {0, 1.3}})},
        {"one bin", Points({{6, 1.4}, {0, 1.3}, {2, 1.5}}), 1, Points({{0, 1.3}})},
        {"equal x", Points({{3, 1.4}, {3, 1.2}}), 5, Points({{3, 1.2}})},
        {"no points", {}, 20, {}},
    };
    for (const Case &c : cases) {
        const std::vector<CGeoPoint> got = CSlopeFSData::MinimumPerBin(c.points, c.bins);
        // ASSERT stops at the first size mismatch so the element loop never reads past either
        // vector; the case name tags each failure.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.name << " point " << i;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.name << " point " << i;
        }
    }
}

} // namespace
