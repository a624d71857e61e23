// Slope quantity titles, error-code texts, slice values and the slice and raw-data texts.
#include "slope/slice_data.h"
#include "slope/slope_titles.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Three slices of width 2 between x = 0 and x = 6 over a base falling by 1 per slice.
CSliceData ThreeSlices()
{
    // Boundary arrays (boundaryX, topY, baseY, interslice forces, thrustLine, surfaceVertex) have
    // four entries, one per slice edge, while per-slice arrays have three; the last-index and
    // DBL_MAX checks below rely on this split. Each base drops 1 over a width of 2, so every base
    // length is sqrt(5).
    CSliceData s;
    s.method = 0;
    s.factorOfSafety = 1.5;
    s.kh = 0;
    s.kv = 0;
    s.boundaryX = {0, 2, 4, 6};
    s.topY = {10, 10, 9, 8};
    s.baseY = {9, 8, 7, 6};
    s.interSliceNormal = {0, 4, 3, 0};
    s.interSliceShear = {0, 3, -1, 0};
    s.thrustLine = {9.5, 8.5, 7.5, 6.5};
    s.surfaceVertex = {1, 1, 1, 1};
    s.frictionalStrength = {6, 7, 8};
    s.cohesiveStrength = {3, 3, 3};
    s.baseNormalForce = {10, 20, 30};
    s.baseFrictionAngle = {0.5, 0.5, 0.5};
    s.sliceWeight = {4, 8, 6};
    // The negative pore pressure of the second slice shows the difference between a quantity that
    // reports it as 0 and one that keeps it raw.
    s.porePressure = {2, -5, 0};
    s.mAlpha = {0.9, 0.8, 0.7};
    return s;
}

TEST(SlopeTitles, NameAndUnitFollowTheUnitSystem)
{
    // The third flag drops the name and keeps only the unit; the fourth chooses KN over lbs.
    EXPECT_EQ(GetSlopeDataTitle(9104, true, true, true), "Interslice Normal Force [KN]");
    EXPECT_EQ(GetSlopeDataTitle(9104, true, true, false), "Interslice Normal Force [lbs]");
    EXPECT_EQ(GetSlopeDataTitle(9104, true, false, true), " [KN]");
    EXPECT_EQ(GetSlopeDataTitle(9103, true, true, false), "Base Friction Angle [degrees]");
    EXPECT_EQ(GetSlopeDataTitle(9108, true, true, true), "M-Alpha");
    // An id with no title yields an empty string.
    EXPECT_EQ(GetSlopeDataTitle(9134, true, true, true), "");
}

TEST(SlopeTitles, QuantityClasses)
{
    // Ids 9104 and 9097 are expected to share one class and 9106 and 9133 another, while 9090
    // falls in a third.
    EXPECT_EQ(GetSliceQuantityClass(9104), 9142);
    EXPECT_EQ(GetSliceQuantityClass(9097), 9142);
    EXPECT_EQ(GetSliceQuantityClass(9106), 9141);
    EXPECT_EQ(GetSliceQuantityClass(9133), 9141);
    EXPECT_EQ(GetSliceQuantityClass(9090), 9140);
}

TEST(SlopeErrorCodes, PlaceholdersBecomeBreaksOrBlanks)
{
    // The stored text holds a placeholder that becomes a newline when the second argument is true
    // and a space otherwise.
    EXPECT_EQ(GetErrorCodeText(-105, false),
              "-105 = More than two surface / slope intersections with no valid slip surface.");
    EXPECT_EQ(GetErrorCodeText(-105, true),
              "-105 = More than two surface / slope\nintersections with no valid slip surface.");
    // Both codes yield an empty string, whether above the list's first entry (-98) or within its
    // span (-300).
    EXPECT_EQ(GetErrorCodeText(-97, false), "");
    EXPECT_EQ(GetErrorCodeText(-300, true), "");
    EXPECT_EQ(kErrorCodes.front(), -98);
    EXPECT_EQ(kErrorCodes.back(), -1000);
}

TEST(SliceData, DerivedValues)
{
    const CSliceData s = ThreeSlices();
    const double l1 = std::sqrt(5.0);
    struct Case
    {
        int id;
        int i;
        double expected;
    };
    // Worked values: 9110 at slice 1 matches cohesive 3 plus frictional 7 = 10, and 9111 divides
    // it by the factor of safety 1.5; 9112 is the normal force 20 over the base length sqrt(5);
    // 9114 at boundary 1 is sqrt(4² + 3²) = 5; 9121 at slice 2 is (3 + 8) / 1.5 times sqrt(5);
    // 9132 shows the second slice's pore pressure -5 as 0 and the first's 2 unchanged, while 9133
    // keeps -5.
    const Case cases[] = {
        {9103, 0, 0.5 * 57.29577951308232},
        {9109, 0, 57.29577951308232 * std::atan2(-1, 2)},
        {9110, 1, 10},
        {9111, 1, 10 / 1.5},
        {9112, 1, 20 / l1},
        {9114, 1, 5},
        {9115, 1, 4},
        {9120, 1, 57.29577951308232 * std::atan2(3, 4)},
        {9121, 2, 11 / 1.5 * l1},
        {9122, 1, 4},
        {9123, 1, 3},
        {9124, 1, 3},
        {9125, 1, -1},
        {9130, 2, 2},
        {9131, 2, l1},
        {9132, 1, 0},
        {9133, 1, -5},
        {9132, 0, 2},
        {9099, 3, 6.5},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(s.GetValue(c.id, c.i), c.expected, 1e-12) << c.id << " at " << c.i;
    // A class id (9140 is what GetSliceQuantityClass returns for 9090) and an index past the three
    // slices both answer DBL_MAX.
    EXPECT_EQ(s.GetValue(9140, 0), DBL_MAX);
    EXPECT_EQ(s.GetValue(9106, 3), DBL_MAX);
}

TEST(SliceData, InterSliceAngleFoldsIntoPlusMinusNinety)
{
    // Normal -1 and shear 1 give atan2(1, -1) = 135 degrees, which is folded by 180 into -45.
    CSliceData s = ThreeSlices();
    s.interSliceNormal[1] = -1;
    s.interSliceShear[1] = 1;
    EXPECT_NEAR(s.GetValue(9120, 1), -45, 1e-12);
}

TEST(SliceData, LastIndexAndPlotPoints)
{
    const CSliceData s = ThreeSlices();
    // 9106 is per slice, so its last index is 2; 9104 is per boundary, so its last index is 3.
    EXPECT_EQ(s.GetLastIndex(9106), 2);
    EXPECT_EQ(s.GetLastIndex(9104), 3);
    double value, position;
    ASSERT_TRUE(s.GetPlotPoint(9106, 9090, 2, value, position));
    EXPECT_EQ(position, 4); // mid-point 5 less the first mid-point 1
    // The value is the third slice's weight, 6.
    EXPECT_EQ(value, 6);
    ASSERT_TRUE(s.GetPlotPoint(9106, 9091, 2, value, position));
    // Against 9091 the position is the 1-based slice number, 3 for index 2.
    EXPECT_EQ(position, 3);
    ASSERT_TRUE(s.GetPlotPoint(9104, 9092, 1, value, position));
    // A boundary quantity against 9092 takes that boundary's x, 2 for index 1.
    EXPECT_EQ(position, 2);
    // A boundary quantity has no slice number, so the call fails and sets position to DBL_MAX.
    EXPECT_FALSE(s.GetPlotPoint(9104, 9091, 1, value, position));
    EXPECT_EQ(position, DBL_MAX);
}

TEST(SliceData, PickSliceUsesTheSliceBox)
{
    CSliceData s = ThreeSlices();
    // x = 3 lies in the second slice (x 2 to 4), where the base is 7.5 and the top 9.5, so y = 8.5
    // is inside; selectedSlice is 1-based and becomes 2.
    EXPECT_TRUE(s.PickSlice(3, 8.5, true));
    EXPECT_EQ(s.selectedSlice, 2);
    // y = 20 is above every slice top, so nothing is picked.
    EXPECT_FALSE(s.PickSlice(3, 20, true));
    s.sliceWeight.clear();
    // With no slice weights the same point picks nothing.
    EXPECT_FALSE(s.PickSlice(3, 8.5, true));
    // With the last argument false, x = 5 picks the third slice even with the weights cleared.
    EXPECT_TRUE(s.PickSlice(5, 7, false));
    EXPECT_EQ(s.selectedSlice, 3);
}

class SliceTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // slices.method indexes this list, naming the method in the slice text; the thrust line
        // appears only for Spencer, whose flag is true.
        results.SetMethods({QStringLiteral("Bishop simplified"), QStringLiteral("Spencer")},
                           {false, true});
        slices = ThreeSlices();
        surface.centreX = 3;
        surface.centreY = 15;
        surface.radius = 8;
        surface.endpoint1X = 0;
        surface.endpoint1Y = 9;
        surface.endpoint2X = 6;
        surface.endpoint2Y = 6;
        surface.factorOfSafety = 1.5;
        // surface borrows slices by pointer; both are fixture members, so the pointer stays valid
        // through each test.
        surface.slices = &slices;
    }
    CTarnoResults results;
    CSliceData slices;
    CSlipSurface surface;
};

TEST_F(SliceTexts, SelectedSliceWithoutThrustOrSeismicLines)
{
    // Slice 2 with method 0 gives a text that names Bishop simplified and shows the friction angle
    // 0.5 rad as 28.6479 degrees.
    slices.selectedSlice = 2;
    const QString text = slices.GetSliceText(results, false);
    EXPECT_TRUE(text.startsWith("Slice number: 2 (Bishop simplified)\r\nFactor of safety: 1.5"
                                "\r\nBase Friction Angle: 28.6479  [degrees]"
                                "\r\nBase Cohesion: 3  [KPa]\r\nSlice Width: 2  [m]"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Thrust Line Elevation"));
    EXPECT_FALSE(text.contains("Seismic"));
    EXPECT_TRUE(text.endsWith("\r\nY coordinate - Top: 10  [m]")) << text.toStdString();
    EXPECT_EQ(text.count("\r\n"), 1 + 31 - 1 - 3);
}

TEST_F(SliceTexts, SelectedSliceTabbedWithThrustAndSeismicLines)
{
    slices.method = 1;
    slices.kh = 0.2;
    slices.selectedSlice = 1;
    // The second argument true separates each label, value and unit with tabs.
    const QString text = slices.GetSliceText(results, true);
    EXPECT_TRUE(text.startsWith("Slice number:\t1\t(Spencer)\r\nFactor of safety:\t1.5"));
    EXPECT_TRUE(text.contains("\r\nThrust Line Elevation:\t9.5\t [m]"));
    EXPECT_TRUE(text.contains("\r\nHorizontal Seismic Force:\t0.8\t [KN]"));
    EXPECT_TRUE(text.contains("\r\nVertical Seismic Force:\t0\t [KN]"));
    // With no selected slice the text is empty.
    slices.selectedSlice = -1;
    EXPECT_EQ(slices.GetSliceText(results, true), "");
}

TEST_F(SliceTexts, CurrentSliceTextNeedsAPickedSlice)
{
    EXPECT_EQ(results.GetCurrentSliceText(false), "Click on a slice to view slice data");
}

TEST_F(SliceTexts, OneQuantityAgainstAnAxis)
{
    // The intercepts are the tops at the first and last boundaries, (0, 10) and (6, 8); one row
    // per slice follows with its number, weight and raw pore pressure, so -5 stays negative here.
    const QString text = results.GetSliceExportText(surface, 9106, 9091, true, 9107);
    EXPECT_EQ(text,
              "\nSF\t1.5\nCenter\t3\t15\nRadius\t8\nCircle_Endpoint_1\t0\t9\n"
              "Circle_Endpoint_2\t6\t6\n"
              "Surface_Intercept_1\t0\t10\nSurface_Intercept_2\t6\t8\n\n"
              "Slice number\tSlice Weight [KN]\tPore Pressure [KPa]\n"
              "1\t4\t2\n2\t8\t-5\n3\t6\t0\n");
}

TEST_F(SliceTexts, AllSliceAndInterSliceData)
{
    // Slice rows start with the distance from the first mid-point, the mid-point x and the slice
    // number: slice 3 has x 5 and distance 4.
    const QString slice = results.GetSliceExportText(surface, 9082, 9080, false, 9082);
    const QStringList lines = slice.split('\n');
    // Blank, five summary lines, two intercepts, blank, titles, three rows, blank, end.
    ASSERT_EQ(lines.size(), 15) << slice.toStdString();
    EXPECT_TRUE(lines[9].startsWith("Distance [m]\tX coordinate [m]\tSlice number\t"
                                    "Base Friction Angle [degrees]\tBase Cohesion [KPa]\t"));
    EXPECT_TRUE(lines[10].startsWith("0\t1\t1\t28.6479\t3\t"));
    EXPECT_TRUE(lines[12].startsWith("4\t5\t3\t"));
    const QString inter = results.GetSliceExportText(surface, 9083, 9080, false, 9083);
    const QStringList rows = inter.split('\n');
    // Boundary 1 at x 2 has normal 4, shear 3, resultant 5, angle atan2(3, 4) = 36.8699 degrees,
    // thrust 8.5, base 8 and top 10; four boundaries give one more line than the three slices.
    EXPECT_EQ(rows[9],
              "Distance [m]\tX coordinate [m]\tInterslice Normal Force [KN]\t"
              "Interslice Shear Force [KN]\tInterslice Resultant Force [KN]\t"
              "Interslice Force Angle [degrees]\tThrust Line Elevation [m]\t"
              "Y coordinate - Bottom [m]\tY coordinate - Top [m]\t");
    EXPECT_EQ(rows[11], "2\t2\t4\t3\t5\t36.8699\t8.5\t8\t10\t");
    EXPECT_EQ(rows.size(), 16);
}

TEST_F(SliceTexts, SurfaceWithoutSlicesExportsItsSummaryOnly)
{
    // Without slices there are no intercepts or rows, only the circle summary.
    surface.slices = nullptr;
    EXPECT_EQ(results.GetSliceExportText(surface, 9106, 9090, false, 0),
              "\nSF\t1.5\nCenter\t3\t15\nRadius\t8\nCircle_Endpoint_1\t0\t9\n"
              "Circle_Endpoint_2\t6\t6\n");
}

TEST(SlopeRawData, LinesCarryTheChosenFields)
{
    CSlipSurface s;
    s.centreX = 1.5;
    s.centreY = -2;
    s.radius = 10;
    s.endpoint1X = 3;
    s.endpoint1Y = 4;
    s.endpoint2X = 5;
    s.endpoint2Y = 6;
    // The last flag returns the header line instead of the values.
    EXPECT_EQ(CTarnoResults::GetRawDataLine(s, 1.25, false, false, false, false, true, true),
              "Factor_of_Safety");
    EXPECT_EQ(CTarnoResults::GetRawDataLine(s, 1.25, false, false, false, false, true, false),
              "   1.25000");
    EXPECT_EQ(CTarnoResults::GetRawDataLine(s, 1.25, true, true, true, false, false, true),
              "Axis_x\tAxis_y\tRadius");
    // Coordinates print in 10-character fields with three decimals and the factor of safety in 10
    // characters with five, separated by tabs.
    EXPECT_EQ(CTarnoResults::GetRawDataLine(s, 1.25, false, true, false, true, true, false),
              "     1.500\t    -2.000\t     3.000\t     4.000\t     5.000\t     6.000\t"
              "   1.25000");
}

TEST(SlopeRawData, SectionsWithEmptyFirstGroupHaveNoHeader)
{
    CTarnoResults results;
    results.SetMethods({QStringLiteral("Ordinary"), QStringLiteral("Bishop simplified")},
                       {false, false});
    // An empty first minimum group still gets its section title, but no column header or rows.
    results.MinimumGroups(1).push_back({});
    CSlipSurface s;
    s.factorOfSafety = 1.1;
    // Two surfaces in the single-surface group print 1.1 as 1.10000 each under one header.
    results.SingleGroups(1).push_back({s, s});
    CTarnoQueryOptions options; // method 1
    EXPECT_EQ(results.GetRawDataText(false, true, true, false, false, false, true, &options, false),
              "\nRaw Data for Minimum Circle Results\n"
              "\nRaw Data for Single Surface Results\nFactor_of_Safety\n   1.10000\n   1.10000");
    // With null options the text is empty whatever the flags.
    EXPECT_EQ(results.GetRawDataText(true, true, true, true, true, true, true, nullptr, false), "");
}

} // namespace
