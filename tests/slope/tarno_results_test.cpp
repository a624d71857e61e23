// The slip-surface results built from the fixture generator: queries, coincident circles, the
// grid interpolation, data tips, statistics, filters and the drawing.
#include "display/contour_settings.h"
#include "fixtures/slope_fixture.h"
#include "framework/view/view_transform.h"
#include "pixel_probe.h"
#include "slope/slice_data.h"
#include "slope/slope_result_set.h"
#include "slope/slope_titles.h"
#include "slope/tarno_display_settings.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SlopeResults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT here stops SetUp if the fixture cannot be built, and results then stays null.
        ASSERT_TRUE(set.Build(fixtures::MakeSlopeResults()));
        results = set.surfaces.get();
        ASSERT_NE(results, nullptr);
        // Owner key 7 and method 0 are what the query tests count and look up by; filter, display
        // and contour settings are attached by pointer and live as long as results.
        options.SetOwnerKey(7);
        options.SetMethod(0);
        results->SetQueryOptions(&options);
        results->SetSurfaceFilter(&filter);
        results->SetDisplaySettings(&display);
        results->SetContourSettings(&contours);
        // World x -10..30 and y 30..-10 on 400 x 400 pixels: 10 pixels per unit.
        transform.SetViewportOrigin(0, 0);
        // For example world (16, 22) maps to pixel ((16 + 10) x 10, (30 - 22) x 10) = (260, 80).
        transform.SetViewportSize(400, 400);
        transform.SetWorldOrigin(-10, 30);
        transform.SetWorldSize(40, 40);
    }
    const CSlipSurface &Grid(int method, int row, int column)
    {
        // The grid is stored row-major with three columns in group 0, so row 1, column 2 is index
        // 5.
        return results->MinimumGroups(method)[0][row * 3 + column];
    }
    // The pixel of a surface's arc at 225 degrees (lower left of the centre).
    QPoint LowerLeft(const CSlipGeometry &s)
    {
        // Stepping d = r x sqrt(0.5) along both axes lands at distance r from the centre, on the
        // arc at 225 degrees.
        const double d = s.radius * std::sqrt(0.5);
        return transform.WorldToScreen(s.centreX - d, s.centreY - d);
    }

    CSlopeResultSet set;
    CTarnoResults *results = nullptr;
    CTarnoQueryOptions options;
    CSurfaceFilter filter;
    CTarnoDisplaySettings display;
    CContourSettings contours;
    CViewTransform transform;
};

TEST_F(SlopeResults, MethodsAndQuantityTitles)
{
    EXPECT_EQ(results->GetNumMethods(), 3);
    EXPECT_EQ(results->GetMethodName(2), "Spencer");
    // Index 3 is one past the three methods and gives the same "Error" as an empty result set.
    EXPECT_EQ(results->GetMethodName(3), "Error");
    EXPECT_TRUE(results->HasLineOfThrust(2));
    EXPECT_FALSE(results->HasLineOfThrust(0));
    EXPECT_FALSE(results->HasLineOfThrust(-1));
    // Titles match exactly; a title with a unit suffix finds nothing and returns -1.
    EXPECT_EQ(results->FindSliceQuantity("Slice number"), 9091);
    EXPECT_EQ(results->FindSliceQuantity("Slice Weight"), 9106);
    EXPECT_EQ(results->FindSliceQuantity("Slice Weight [KN]"), -1);
    EXPECT_EQ(results->GetLastTitleIndex(), 26);
    EXPECT_EQ(results->GetNumGrids(), 1);
    double low, high;
    results->GetFSRange(low, high);
    EXPECT_DOUBLE_EQ(low, 1.2);
    CTarnoResults empty;
    EXPECT_EQ(empty.GetMethodName(0), "Error");
}

TEST_F(SlopeResults, BuildRefusesBadIndices)
{
    slope_input::Results input = fixtures::MakeSlopeResults();
    // Pointing a surface at slice data 99 makes Build fail, name the index in the error and leave
    // surfaces null.
    input.minimumGroups[0][0][1].slices = 99;
    CSlopeResultSet bad;
    QString error;
    EXPECT_FALSE(bad.Build(input, &error));
    EXPECT_TRUE(error.contains("slice data 99"));
    EXPECT_EQ(bad.surfaces, nullptr);
    input = fixtures::MakeSlopeResults();
    // A slice table with one weight fewer than its other columns also fails the build.
    input.slices[0].sliceWeight.pop_back();
    EXPECT_FALSE(bad.Build(input, &error));
}

TEST_F(SlopeResults, GridInterpolationInAValidCell)
{
    // The fixture's factor of safety is linear over the grid.
    EXPECT_NEAR(results->GetGridSFAt(options, {13, 19}, nullptr), 1.25, 1e-12);
    options.SetMethod(1);
    EXPECT_NEAR(results->GetGridSFAt(options, {13, 19}, nullptr), 1.27, 1e-12);
    // A point outside every grid cell gives FLT_MAX.
    EXPECT_EQ(results->GetGridSFAt(options, {5, 5}, nullptr), FLT_MAX);
}

TEST_F(SlopeResults, GridCellWithOneInvalidCornerUsesTheTriangleThatAvoidsIt)
{
    // The cell around (16, 22) has one invalid corner, but this point's triangle avoids it, so
    // interpolation still works and gives 1.4.
    EXPECT_NEAR(results->GetGridSFAt(options, {16, 22}, nullptr), 1.4, 1e-12);
    CGeoPoint location;
    // In the triangle that holds the invalid corner, the result is that corner's code -101 and the
    // location is the corner (18, 24); without a location pointer the same point gives DBL_MAX.
    EXPECT_EQ(results->GetGridSFAt(options, {17.5, 23.5}, &location), -101);
    EXPECT_EQ(location.x, 18);
    EXPECT_EQ(location.y, 24);
    EXPECT_EQ(results->GetGridSFAt(options, {17.5, 23.5}, nullptr), DBL_MAX);
}

TEST_F(SlopeResults, GridDataTipsInMaximumMode)
{
    QString text;
    transform.SetDataTipMode(114);
    results->get_data_tip_text(16, 22, 110, &transform, text);
    EXPECT_EQ(text, ""); // no grid tip outside maximum mode
    // Only under mode 118 does the grid give tips; text is cleared between calls so each
    // expectation sees a single tip.
    transform.SetDataTipMode(118);
    results->get_data_tip_text(16, 22, 110, &transform, text);
    EXPECT_EQ(text, "SF 1.400\nLocation (16.000, 22.000)");
    text.clear();
    results->get_data_tip_text(17.5, 23.5, 110, &transform, text);
    // An invalid grid point's tip gives the location and the error text instead of a factor of
    // safety.
    EXPECT_EQ(text, "Location (18.000, 24.000)\nError Code " + GetErrorCodeText(-101, true));
    text.clear();
    results->get_data_tip_text(0, 0, 110, &transform, text);
    EXPECT_EQ(text, "");
    // The grid point at pixel (260, 80) responds to a click, while (0, -5) lies away from the
    // grid.
    EXPECT_TRUE(results->RespondsToPoint(transform.WorldToScreen(16, 22), &transform));
    EXPECT_FALSE(results->RespondsToPoint(transform.WorldToScreen(0, -5), &transform));
}

TEST_F(SlopeResults, QueryGivesTheSurfaceTip)
{
    CGeoPoint location;
    bool ok = false;
    // The click snaps to the nearest grid point (12, 18); the call returns false while ok reports
    // success.
    EXPECT_FALSE(results->AddQueryAt(options, {12.2, 18.3}, location, false, ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(location.x, 12);
    EXPECT_EQ(location.y, 18);
    ASSERT_EQ(results->CountViewQueries(7), 1);
    const CSlipSurface &s = Grid(0, 0, 0);
    EXPECT_EQ(results->GetQueries().back().GetSurface(0), &s);
    // One query holds one surface per method, each at the same grid point.
    EXPECT_EQ(results->GetQueries().back().GetSurface(2), &Grid(2, 0, 0));
    // The middle of the line from the centre to endpoint 1 lies on the surface.
    const double x = (s.centreX + s.endpoint1X) / 2, y = (s.centreY + s.endpoint1Y) / 2;
    QString text;
    results->get_data_tip_text(x, y, 110, &transform, text);
    EXPECT_EQ(
        text,
        QString::asprintf("SF 1.200\nCenter (12.000, 18.000)\nRadius %.3f", std::sqrt(388.0)));
    EXPECT_TRUE(results->RespondsToPoint(transform.WorldToScreen(x, y), &transform));
    // Giving the tip selects the query.
    EXPECT_EQ(results->GetQueries().back().selected, 1);
    // A second query at the same place takes the next nearest surface, (12, 21).
    EXPECT_FALSE(results->AddQueryAt(options, {12.2, 18.3}, location, false, ok));
    EXPECT_EQ(results->GetQueries().back().GetSurface(0), &Grid(0, 1, 0));
}

TEST_F(SlopeResults, TemporaryQueriesAreReplaced)
{
    CGeoPoint location;
    bool ok;
    // Columns lie at x = 12, 15, 18, so (15, 18) is grid (0, 1); the second temporary query
    // replaces the first, leaving one temporary at that point.
    results->AddQueryAt(options, {12, 18}, location, true, ok);
    results->AddQueryAt(options, {15, 18}, location, true, ok);
    int temporary = 0;
    for (const CSlipSurfaceQuery &q : results->GetQueries())
        temporary += q.temporary;
    EXPECT_EQ(temporary, 1);
    EXPECT_EQ(results->GetQueries().back().GetSurface(0), &Grid(0, 0, 1));
    // These options never get SetOwnerKey, and the call returns true.
    CTarnoQueryOptions noOwner;
    noOwner.SetMethod(0);
    const std::size_t before = results->GetQueries().size();
    EXPECT_TRUE(results->AddQueryAt(noOwner, {12, 18}, location, false, ok));
    EXPECT_EQ(results->GetQueries().size(), before - 1); // the temporary one went
}

TEST_F(SlopeResults, CoincidentCirclesAskTheUser)
{
    std::vector<double> offered;
    int answer = 1;
    // The chooser gets the coincident circles and returns the index of the one to query: 1 picks
    // radius 14.0 from {12.5, 14.0}, and -1 cancels.
    results->SetCircleChooser([&](const std::vector<const CSlipSurface *> &circles) {
        offered.clear();
        for (const CSlipSurface *c : circles)
            offered.push_back(c->radius);
        return answer;
    });
    CGeoPoint location;
    bool ok;
    EXPECT_FALSE(results->AddQueryAt(options, {15, 16}, location, false, ok));
    EXPECT_EQ(offered, (std::vector<double> {12.5, 14.0}));
    EXPECT_EQ(results->GetQueries().back().GetSurface(0)->radius, 14.0);
    // A temporary query does not ask.
    offered.clear();
    results->AddQueryAt(options, {15, 16}, location, true, ok);
    EXPECT_TRUE(offered.empty());
    // Cancel adds nothing (only the circle of radius 12.5 is left, alone at its centre now).
    answer = -1;
    results->SingleGroups(0)[0][1].factorOfSafety = 1.4; // still valid, but already queried
    const std::size_t before = results->CountViewQueries(7);
    results->AddQueryAt(options, {15, 16}, location, false, ok);
    EXPECT_EQ(results->CountViewQueries(7), before + 1);
}

TEST_F(SlopeResults, InvalidSurfaceBeepsAndStaysTemporary)
{
    // Counts beeps so the test sees the single beep an invalid pick gives.
    int beeps = 0;
    results->SetBeep([&] { ++beeps; });
    // With invalid surfaces queryable, a pick at (24, 20) finds an invalid surface: ok turns
    // false, one beep sounds, and the query stays temporary with query 0.
    results->SetQueryInvalidSurfaces(true);
    CGeoPoint location;
    bool ok = true;
    EXPECT_FALSE(results->AddQueryAt(options, {24, 20}, location, false, ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(results->GetQueries().back().temporary, 1);
    EXPECT_EQ(results->GetQueries().back().query, 0);
}

TEST_F(SlopeResults, MarkingIterationAndRemoval)
{
    CGeoPoint location;
    bool ok;
    results->AddQueryAt(options, {12, 18}, location, false, ok);
    results->AddQueryAt(options, {18, 18}, location, false, ok);
    // Queries at x = 12 and 18 hold grid (0, 0) and (0, 2); passing null starts from the first,
    // passing the last gives null.
    EXPECT_EQ(results->NextQuerySurface(options, nullptr, 16), &Grid(0, 0, 0));
    EXPECT_EQ(results->NextQuerySurface(options, &Grid(0, 0, 0), 16), &Grid(0, 0, 2));
    EXPECT_EQ(results->NextQuerySurface(options, &Grid(0, 0, 2), 16), nullptr);
    EXPECT_EQ(results->NextQuerySurface(options, nullptr, 4096), &Grid(0, 0, 0));
    EXPECT_FALSE(results->HasMarkedQueries());
    results->MarkQueries(true, false, options);
    // Marking takes in the global minimum query as well, giving three; removing the marked ones
    // then leaves the list empty.
    EXPECT_EQ(results->CountMarked(), 3); // the global minimum too
    EXPECT_EQ(results->NextQuery(options, -1, 256), 1);
    results->RemoveMarkedQueries();
    EXPECT_TRUE(results->GetQueries().empty());
}

TEST_F(SlopeResults, SlicePickOfAQueriedSurface)
{
    CGeoPoint location;
    bool ok;
    results->AddQueryAt(options, {12, 18}, location, false, ok);
    // Slice index 1 spans boundaries 1 and 2; its midpoint is picked, and the text calls it slice
    // number 2, so numbering starts at 1.
    const CSliceData &slices = *Grid(0, 0, 0).slices;
    const double x = (slices.boundaryX[1] + slices.boundaryX[2]) / 2;
    const double y = (slices.topY[1] + slices.baseY[1]) / 2;
    ASSERT_TRUE(results->PickSlice({x, y}, options));
    EXPECT_TRUE(results->HasCurrentSlice());
    const QString text = results->GetCurrentSliceText(false);
    EXPECT_TRUE(text.startsWith("Slice number: 2 (Bishop simplified)\r\nFactor of safety: 1.2"));
    EXPECT_TRUE(text.contains("\r\nHorizontal Seismic Force: 2  [KN]")); // 20 x kh 0.1
    CGeoPoint topLeft, bottomRight;
    // The box spans the picked slice's own boundaries, 1 and 2.
    ASSERT_TRUE(results->GetCurrentSliceBox(topLeft, bottomRight));
    EXPECT_EQ(topLeft.x, slices.boundaryX[1]);
    EXPECT_EQ(bottomRight.x, slices.boundaryX[2]);
    results->ClearCurrentItem();
    // Clearing the current item brings back the prompt text.
    EXPECT_EQ(results->GetCurrentSliceText(false), "Click on a slice to view slice data");
}

TEST_F(SlopeResults, StatisticsAndErrorCodeTexts)
{
    int valid, invalid;
    results->GetSurfaceCounts(0, valid, invalid);
    EXPECT_EQ(valid, 20); // 18 trial circles and 2 single surfaces
    EXPECT_EQ(invalid, 10); // 9 circles of -113, one single surface of -111
    int entry111 = -1, entry113 = -1;
    // The last index is inclusive, hence <=.
    for (int e = 0; e <= results->GetLastErrorCodeIndex(); ++e) {
        if (results->GetErrorCodeEntries()[e].code == -111)
            entry111 = e;
        if (results->GetErrorCodeEntries()[e].code == -113)
            entry113 = e;
    }
    EXPECT_EQ(results->GetErrorCodeCountText(0, entry111),
              "Error Code -111 reported for 1 surface");
    EXPECT_EQ(results->GetErrorCodeCountText(1, entry113),
              "Error Code -113 reported for 9 surfaces");
    // Method 10 is out of range and gives an empty string.
    EXPECT_EQ(results->GetErrorCodeCountText(10, entry113), "");
    EXPECT_EQ(results->GetErrorCodeEntryText(entry111), GetErrorCodeText(-111, false));
    EXPECT_EQ(results->GetErrorCodeEntryText(0), "");
}

TEST_F(SlopeResults, FilterModes)
{
    struct Case
    {
        int mode;
        double fs;
        int index;
        bool passes;
    };
    // Count 3, code -113 and limit 1.3 stay fixed while each case changes only the mode; 9205
    // passes 1.3 but not 1.31, so that limit is inclusive, and 9203 passes -113 but not 1.2, so it
    // matches the error code.
    filter.SetCount(3);
    filter.SetErrorCode(-113);
    filter.SetLimit(1.3);
    const Case cases[] = {
        {9201, -5, 0, true},    {9202, 1.5, 15, false}, {9202, 1.45, 16, true},
        {9202, -113, 25, true}, {9203, -113, 0, true},  {9203, 1.2, 0, false},
        {9205, 1.3, 0, true},   {9205, 1.31, 0, false}, {9999, 1.0, 0, false},
    };
    for (const Case &c : cases) {
        filter.SetMode(c.mode);
        EXPECT_EQ(results->PassesFilter(c.fs, c.index, 19), c.passes) << c.mode << " " << c.fs;
    }
}

TEST_F(SlopeResults, FactorOfSafetyAlongSlope)
{
    std::vector<CGeoPoint> left, both;
    // Each of the 20 valid surfaces gives one point per end asked for: 20 with the left end only,
    // 40 with both.
    results->CollectSFAlongSlope(left, 0, true, false);
    EXPECT_EQ(left.size(), 20u);
    results->CollectSFAlongSlope(both, 0, true, true);
    EXPECT_EQ(both.size(), 40u);
    // The single surfaces come first: the circle of radius 12.5 at its left end.
    const CSlipSurface &first = results->SingleGroups(0)[0][0];
    EXPECT_EQ(left.front().x, first.endpoint1X);
    // The y value of each point is the factor of safety, here 1.2.
    EXPECT_EQ(left.front().y, 1.2);
    EXPECT_EQ(both[1].x, first.endpoint2X);
}

TEST_F(SlopeResults, RawDataOfTheMinimumSurfaces)
{
    const QString text
        = results->GetRawDataText(false, true, false, true, true, false, true, &options, false);
    const QStringList lines = text.split('\n');
    // A blank first line and the title come before the column header, and the first data row is
    // the centre (12, 18) with radius sqrt(388) and 1.2; the last row ends with the invalid
    // surface's -101.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[1], "Raw Data for Minimum Circle Results");
    EXPECT_EQ(lines[2], "Center_x\tCenter_y\tRadius\tFactor_of_Safety");
    EXPECT_EQ(lines[3],
              QString::asprintf("    12.000\t    18.000\t%10.3f\t   1.20000", std::sqrt(388.0)));
    EXPECT_EQ(lines[11].right(10), "-101.00000");
}

TEST_F(SlopeResults, ContextMenuFitsTheSelection)
{
    // The popup as the results window shows it (no "Label Query") and with that item too.
    const QStringList shown {"Add &Query",   "Add Query and &Graph", "Gra&ph Query",         "",
                             "Show &Slices", "Query Slice &Data",    "Show Line of &Thrust", "",
                             "D&elete Query"};
    // The same items with "&Label Query" at index 2, so both menu layouts are checked.
    QStringList full = shown;
    full.insert(2, "&Label Query");
    struct Case
    {
        const char *name;
        QStringList items;
        bool globalMinimumSelected;
        QStringList left;
    };
    const Case cases[] = {
        {"nothing selected", full, false, {"&Label Query", "-", "D&elete Query"}},
        {"nothing selected", shown, false, {"D&elete Query"}},
        {"global minimum selected",
         full,
         true,
         {"Add &Query", "Add Query and &Graph", "-", "Show &Slices", "Query Slice &Data",
          "Show Line of &Thrust"}},
        {"global minimum selected",
         shown,
         true,
         {"Add &Query", "Add Query and &Graph", "-", "Show &Slices", "Query Slice &Data",
          "Show Line of &Thrust"}},
    };
    for (const Case &c : cases) {
        for (CSlipSurfaceQuery &q : results->Queries())
            q.selected = c.globalMinimumSelected && q.globalMinimum;
        QMenu popup;
        for (const QString &text : c.items) {
            if (text.isEmpty())
                popup.addSeparator();
            else
                popup.addAction(text);
        }
        // The menu is pruned in place; separators are recorded as "-" so their placement is
        // checked too.
        results->PrepareContextMenu(popup, 0);
        QStringList left;
        for (QAction *action : popup.actions())
            left << (action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_EQ(left, c.left) << c.name << ", " << c.items.size() << " items";
    }
}

TEST_F(SlopeResults, MinimumSurfacesDrawInTheirBandColoursAndTheGlobalMinimumIsMarked)
{
    // Four bands over 1.17 to 1.57 are 0.1 wide: 1.25 falls in band 0 (1.17 to 1.27), 1.3 in band
    // 1 (1.27 to 1.37) and 1.4 in band 2 (1.37 to 1.47).
    contours.m_minimum = 1.17;
    contours.m_maximum = 1.57;
    contours.m_num_contours = 4;
    const std::array<std::uint32_t, 4> colours {0x0000FF, 0xFF0000, 0x00A5FF, 0x808080};
    for (int b = 0; b < 4; ++b)
        contours.m_brushes[b].colour = colours[b];
    options.SetMinimumSurfaces(true);
    display.Set(CTarnoDisplaySettings::SfTextOnQueries, false);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter sits in its own block so it ends before the image's pixels are read.
        QPainter painter(&image);
        transform.SetDC(&painter);
        transform.SetCurrentLevel(6070);
        results->Draw(painter, transform);
    }
    // Counts pixels within 8 of the wanted colour in the 5 x 5 square centred on p.
    const auto near = [&](QPoint p, std::uint32_t colour) {
        const QColor wanted = ColourToQColor(colour);
        return testsupport::countPixels(image, wanted, 8, QRect(p - QPoint(2, 2), QSize(5, 5)));
    };
    // Grid point (0, 1): 1.25 in band 0; (0, 2): 1.3 in band 1; (1, 2): 1.4 in band 2.
    EXPECT_GT(near(LowerLeft(Grid(0, 0, 1)), colours[0]), 0);
    EXPECT_GT(near(LowerLeft(Grid(0, 0, 2)), colours[1]), 0);
    EXPECT_GT(near(LowerLeft(Grid(0, 1, 2)), colours[2]), 0);
    // The global minimum (grid point (0, 0)) is drawn over in green; the invalid grid point
    // (-101, below the legend) is not drawn.
    EXPECT_GT(near(LowerLeft(Grid(0, 0, 0)), 0x008000), 0);
    // None of band 0's colour is left at the global minimum, so the green mark covers its arc.
    EXPECT_EQ(near(LowerLeft(Grid(0, 0, 0)), colours[0]), 0);
    EXPECT_EQ(
        near(LowerLeft(Grid(0, 2, 2)), colours[2]) + near(LowerLeft(Grid(0, 2, 2)), colours[3]), 0);
}

TEST_F(SlopeResults, FilterKeepsOnlyTheLowestSurfaces)
{
    contours.m_minimum = 1.17;
    contours.m_maximum = 1.57;
    contours.m_num_contours = 4;
    for (int b = 0; b < 4; ++b)
        contours.m_brushes[b].colour = 0x0000FF;
    // All bands share one colour and the global minimum is not marked, so colour alone shows which
    // surfaces the filter let through.
    options.SetMinimumSurfaces(true);
    options.SetGlobalMinimum(false);
    filter.SetMode(9202);
    filter.SetCount(2);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        transform.SetDC(&painter);
        transform.SetCurrentLevel(6070);
        results->Draw(painter, transform);
    }
    const auto drawn = [&](const CSlipSurface &s) {
        const QPoint p = LowerLeft(s);
        // The band colour 0x0000FF shows up as QColor(255, 0, 0), the same opposite byte order as
        // in the display panel test.
        return testsupport::countPixels(image, QColor(255, 0, 0), 8,
                                        QRect(p - QPoint(2, 2), QSize(5, 5)))
            > 0;
    };
    // Of the four points sampled, 1.2 and 1.25 are drawn while 1.3 and 1.4 are not, with filter
    // mode 9202 and count 2.
    EXPECT_TRUE(drawn(Grid(0, 0, 0)));
    EXPECT_TRUE(drawn(Grid(0, 0, 1)));
    EXPECT_FALSE(drawn(Grid(0, 0, 2)));
    EXPECT_FALSE(drawn(Grid(0, 1, 2)));
}

} // namespace
