/*
 * Tests the contour geometry functions. ClipTriangleToBand cuts a triangle with linearly varying
 * corner values down to the part between two levels. It writes a closed point list, plus one flag
 * per edge that marks an edge lying on a level. BuildContourPolygon wraps such a piece into a
 * CContourPolygon that also holds the field value at each point. PlaneValueAt evaluates the plane
 * through three corner values, and NiceContourRange rounds a data range and its band interval.
 */
#include "display/contour_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const QPointF kC0(0, 0);
const QPointF kC1(1, 0);
const QPointF kC2(0, 1);

// An empty piece is expected as the single point QPointF() with count 1, as in the Below and Above
// cases.
struct ClipCase
{
    const char *name;
    double v0, v1, v2;
    double lo, hi;
    std::vector<QPointF> points; // with the closing repeat
    std::vector<int> flags; // one per edge
};

class ClipCaseTable : public ::testing::TestWithParam<ClipCase>
{
};

TEST_P(ClipCaseTable, GivesThePiece)
{
    const ClipCase &c = GetParam();
    std::array<QPointF, CContourPolygon::kMaxPoints> points;
    std::array<std::uint8_t, CContourPolygon::kMaxFlags> flags;
    // Filled with 9 so the test can see that slots past the piece's edges are written with 0.
    flags.fill(9);
    const int count
        = ClipTriangleToBand(kC0, kC1, kC2, c.v0, c.v1, c.v2, c.lo, c.hi, points, flags);
    ASSERT_EQ(count, int(c.points.size()));
    for (int j = 0; j < count; ++j) {
        EXPECT_NEAR(points[j].x(), c.points[j].x(), 1e-12) << j;
        EXPECT_NEAR(points[j].y(), c.points[j].y(), 1e-12) << j;
    }
    for (int j = 0; j < CContourPolygon::kMaxFlags; ++j) {
        const int expected = j < int(c.flags.size()) ? c.flags[j] : 0;
        EXPECT_EQ(flags[j], expected) << j;
    }
}

// In Pentagon the bottom-edge value 10x crosses 2 at (0.2, 0) and 8 at (0.8, 0). From C1 the value
// falls from 10 to 5, reaching 8 at (0.6, 0.4), and C2 (value 5) lies inside. On the left edge the
// value 5y reaches 2 at (0, 0.4). Only the edge from (0.8, 0) to (0.6, 0.4) lies on a level, hence
// flag 1 at index 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipCaseTable,
    ::testing::Values(
        ClipCase {"Inside", 1, 2, 3, 0, 10, {kC0, kC1, kC2, kC0}, {0, 0, 0}},
        ClipCase {"Below", 1, 2, 3, 5, 10, {QPointF()}, {}},
        ClipCase {"Above", 1, 2, 3, -5, 0, {QPointF()}, {}},
        // Two corners on the upper level: the edge between them is a contour line.
        ClipCase {"EdgeOnUpperLevel", 2, 2, 0, 0, 2, {kC0, kC1, kC2, kC0}, {1, 0, 0}},
        // A corner on the lower level belongs to the piece without a flag.
        ClipCase {"CornerOnLowerLevel", 0, 1, 0, 0, 2, {kC0, kC1, kC2, kC0}, {0, 0, 0}},
        // A single corner on the upper level marks no edge.
        ClipCase {"CornerOnUpperLevel", 2, 1, 1, 0, 2, {kC0, kC1, kC2, kC0}, {0, 0, 0}},
        // Both levels cross two edges and one corner lies inside: a pentagon.
        ClipCase {"Pentagon",
                  0,
                  10,
                  5,
                  2,
                  8,
                  {{0.2, 0}, {0.8, 0}, {0.6, 0.4}, {0, 1}, {0, 0.4}, {0.2, 0}},
                  {0, 1, 0, 0, 0}},
        // Only the upper level cuts: a falling edge reaches it first.
        ClipCase {
            "UpperLevelOnly", 0, 4, 0, 0, 2, {kC0, {0.5, 0}, {0.5, 0.5}, kC2, kC0}, {0, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<ClipCase> &info) { return info.param.name; });

// Shoelace formula over consecutive points. It relies on the closing repeat, so the last pair
// forms the edge back to the first point.
double PolygonArea(const CContourPolygon &piece)
{
    double twice = 0;
    for (int j = 0; j + 1 < piece.m_count; ++j)
        twice += piece.m_points[j][0] * piece.m_points[j + 1][1]
            - piece.m_points[j + 1][0] * piece.m_points[j][1];
    return std::abs(twice) / 2;
}

TEST(ContourPolygon, PieceAreasOverCoveringBandsSumToTheTriangle)
{
    const QPointF corners[3] = {{-1.5, 0.25}, {3.0, -2.0}, {0.75, 4.5}};
    const double values[3] = {0.3, 7.1, 4.4};
    const double triangleArea = 0.5
        * std::abs((corners[1].x() - corners[0].x()) * (corners[2].y() - corners[0].y())
                   - (corners[2].x() - corners[0].x()) * (corners[1].y() - corners[0].y()));
    double sum = 0;
    int pieces = 0;
    // The values span 0.3 to 7.1, so each of the eight unit bands from 0 to 8 gets a piece, and
    // together the pieces tile the triangle.
    for (int band = 0; band < 8; ++band) {
        const double lo = band;
        const double hi = band + 1.0;
        CContourPolygon piece;
        if (!BuildContourPolygon(corners, values, lo, hi, piece))
            continue;
        ++pieces;
        // At most five corners plus the closing repeat.
        EXPECT_LE(piece.m_count, 6);
        sum += PolygonArea(piece);
        for (int j = 0; j < piece.m_count; ++j) {
            EXPECT_GE(piece.m_values[j], lo - 1e-9);
            EXPECT_LE(piece.m_values[j], hi + 1e-9);
        }
    }
    EXPECT_EQ(pieces, 8);
    EXPECT_NEAR(sum, triangleArea, 1e-12 * triangleArea);
}

TEST(ContourPolygon, RecordHoldsThePlaneValueAtEveryPoint)
{
    // The corner values fit the plane exactly: 1 + 2 * 4 = 9 at (4, 0) and 1 + 3 * 2 = 7 at (0,
    // 2).
    const QPointF corners[3] = {{0, 0}, {4, 0}, {0, 2}};
    const double values[3] = {1, 9, 7}; // 1 + 2x + 3y
    CContourPolygon piece;
    ASSERT_TRUE(BuildContourPolygon(corners, values, 3, 5, piece));
    for (int j = 0; j < piece.m_count; ++j)
        EXPECT_NEAR(piece.m_values[j], 1 + 2 * piece.m_points[j][0] + 3 * piece.m_points[j][1],
                    1e-12);
    // The last point repeats the first.
    EXPECT_EQ(piece.m_points[piece.m_count - 1][0], piece.m_points[0][0]);
}

TEST(ContourPolygon, UnsetAndNanValuesNeverWriteBeyondTheRecord)
{
    std::array<QPointF, CContourPolygon::kMaxPoints> points;
    std::array<std::uint8_t, CContourPolygon::kMaxFlags> flags;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN corners give the empty piece, with count 1.
    EXPECT_EQ(ClipTriangleToBand(kC0, kC1, kC2, nan, nan, nan, 0, 1, points, flags), 1);
    // Corner values of -DBL_MAX and DBL_MAX push the interpolation to extremes, yet the count must
    // still fit the point array.
    const int count = ClipTriangleToBand(kC0, kC1, kC2, -DBL_MAX, DBL_MAX, 0, -1, 1, points, flags);
    EXPECT_LE(count, CContourPolygon::kMaxPoints);
}

TEST(PlaneValueAt, ReproducesALinearField)
{
    const double xs[3] = {0, 4, 1};
    const double ys[3] = {0, 1, 3};
    double values[3];
    for (int k = 0; k < 3; ++k)
        values[k] = 2 * xs[k] - 3 * ys[k] + 5;
    double value = 0;
    // The corners are not collinear, so the result is 1 and the value is the field at (1.5, 1.25):
    // 3 - 3.75 + 5 = 4.25.
    EXPECT_EQ(PlaneValueAt(xs, ys, values, 1.5, 1.25, value), 1);
    EXPECT_NEAR(value, 2 * 1.5 - 3 * 1.25 + 5, 1e-12);
}

TEST(PlaneValueAt, CollinearCornersGiveZero)
{
    const double xs[3] = {0, 1, 2};
    const double ys[3] = {0, 1, 2};
    const double values[3] = {1, 2, 3};
    double value = 42;
    // Collinear corners define no plane: the result is 0, and value is overwritten with 0 rather
    // than left at 42.
    EXPECT_EQ(PlaneValueAt(xs, ys, values, 0.5, 0.5, value), 0);
    EXPECT_EQ(value, 0);
}

struct RangeCase
{
    const char *name;
    double minimum, maximum;
    int bands;
    double niceMinimum, niceMaximum, interval;
};

class NiceRangeTable : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(NiceRangeTable, RoundsTheRange)
{
    const RangeCase &c = GetParam();
    double minimum = c.minimum, maximum = c.maximum, interval = 0;
    NiceContourRange(minimum, maximum, interval, c.bands);
    EXPECT_NEAR(minimum, c.niceMinimum, 1e-12);
    EXPECT_NEAR(maximum, c.niceMaximum, 1e-12);
    EXPECT_NEAR(interval, c.interval, 1e-12);
}

// Worked cases: 0 to 97 in 10 bands becomes 0 to 100 by 10. NegativeMinimum keeps both ends with
// 55 / 5 = 11, and SmallStep gives 0.38 / 4 = 0.095. IntervalGrows ends at 0 to 26, two bands of
// 13. The empty range widened to a width of 2e-8 gives 2e-9 per band.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceRangeTable,
    ::testing::Values(RangeCase {"Example", 0, 97, 10, 0, 100, 10},
                      // -15 to 60 by 15 would leave the top band (45 to 60) without a value:
                      // the range is rounded on a finer unit instead.
                      RangeCase {"NegativeMinimum", -13, 42, 5, -13, 42, 11},
                      // Rounded by whole magnitudes the example tunnel's stage 2 would run from
                      // 4.25 to 27.05, two bands above its largest value.
                      RangeCase {"TopBandHoldsTheLargestValue", 4.6, 24.9, 24, 4.6, 25, 0.85},
                      RangeCase {"SmallStep", 0, 0.37, 4, 0, 0.38, 0.095},
                      // The interval grows by whole magnitudes until the bands cover the range.
                      RangeCase {"IntervalGrows", 7, 26, 2, 0, 26, 13},
                      // An empty range is widened by the tolerance on each side.
                      RangeCase {"EmptyRange", 5, 5, 10, 5 - 1e-8, 5 + 1e-8, 2e-9},
                      RangeCase {"SwappedEnds", 97, 0, 10, 0, 100, 10}),
    [](const ::testing::TestParamInfo<RangeCase> &info) { return info.param.name; });

TEST(NiceContourRange, NoBandsOrNoNumbersLeaveTheRange)
{
    double minimum = 1, maximum = 2, interval = 7;
    // With no bands the interval becomes 0 and both ends stay; a NaN minimum leaves the maximum
    // untouched.
    NiceContourRange(minimum, maximum, interval, 0);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(interval, 0);
    minimum = std::numeric_limits<double>::quiet_NaN();
    NiceContourRange(minimum, maximum, interval, 4);
    EXPECT_EQ(maximum, 2);
}

} // namespace
