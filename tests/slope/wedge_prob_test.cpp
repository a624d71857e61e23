// Wedge systems, probabilistic chart data, the slope switches and filter, the display record
// and the factor of safety along the slope.
#include "document/lumiscope_doc.h"
#include "fixtures/slope_fixture.h"
#include "framework/files/spreadsheet_export.h"
#include "slope/prob_results.h"
#include "slope/slope_fs_data.h"
#include "slope/slope_result_set.h"
#include "slope/tarno_display_settings.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Wedges : public ::testing::Test
{
protected:
    // A failing ASSERT inside SetUp ends the test before its body runs, so System() is never
    // called on a set whose Build returned false.
    void SetUp() override { ASSERT_TRUE(set.Build(fixtures::MakeSlopeResults())); }
    // Returns a reference with no range check, so the index must name an existing system; the
    // tests below only use 0 and 1.
    CTarnoWedgeSystem &System(int i) { return *set.wedges->systems[i]; }
    CSlopeResultSet set;
};

// Hit tests decide the current wedge, and the extents are read from that wedge alone.
TEST_F(Wedges, SharedEdgeHitsTheFirstWedge)
{
    // Wedges of the first system share the vertical edge x = 12 between wedges 1 and 2.
    ASSERT_TRUE(System(0).HitTestWedge({12, 5}));
    EXPECT_EQ(System(0).GetHitWedge(), 1);
    ASSERT_TRUE(System(0).HitTestWedge({16, 2}));
    EXPECT_EQ(System(0).GetHitWedge(), 2);
    // A miss returns false but keeps the previous hit. The extents below therefore still describe
    // wedge 2: x from 12 to 16, top 8, bottom -3.
    EXPECT_FALSE(System(0).HitTestWedge({100, 100}));
    EXPECT_EQ(System(0).GetHitWedge(), 2);
    double left, top, right, bottom;
    ASSERT_TRUE(System(0).GetHitWedgeExtents(left, top, right, bottom));
    EXPECT_EQ(left, 12);
    EXPECT_EQ(right, 16);
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, -3);
}

// The two flag pairs give two layouts: (false, true) writes "label: value" lines, and (true,
// false) separates label, value and unit with tabs.
TEST_F(Wedges, WedgeDataTextRows)
{
    CTarnoWedgeSystem &s = System(0);
    ASSERT_TRUE(s.HitTestWedge({10, 5}));
    const QString first = s.GetWedgeDataText(false, true);
    EXPECT_TRUE(first.startsWith("Wedge number: 1 (Non-circular GWM)\r\nFactor of safety: 1.3"
                                 "\r\nBase Friction Angle: 201  [degrees]"));
    // The first wedge is expected to have 22 line breaks and no side rows, since nothing lies to
    // its left.
    EXPECT_EQ(first.count("\r\n"), 1 + 17 + 4);
    EXPECT_FALSE(first.contains("Left Side"));
    ASSERT_TRUE(s.HitTestWedge({14, 3}));
    const QString middle = s.GetWedgeDataText(true, false);
    EXPECT_TRUE(middle.startsWith("Wedge number:\t2\t(Non-circular GWM)\r\n"));
    // Wedge 2 has four more line breaks than wedge 1, one for each side-force row it gains.
    EXPECT_EQ(middle.count("\r\n"), 1 + 17 + 4 + 4);
    // The left side of wedge 2 is the interface after wedge 1, at position 0.
    EXPECT_TRUE(middle.contains("\r\nLeft Side Normal Force:\t1401\t [lbs]"));
    EXPECT_TRUE(middle.contains("\r\nRight Side Normal Force:\t1402\t [lbs]"));
    CTarnoWedgeSet &wedges = *set.wedges;
    // The set has had no PickWedge yet, so it has no current wedge and returns the prompt instead
    // of data.
    EXPECT_EQ(wedges.GetCurrentWedgeText(false, true), "Click on a wedge to view wedge data");
}

TEST_F(Wedges, NearestQueriesSkipSystemsAlreadyQueried)
{
    CTarnoWedgeSet &wedges = *set.wedges;
    CGeoPoint nearest;
    // The true argument marks this query as temporary.
    EXPECT_FALSE(wedges.AddNearestQuery({12, -2}, nearest, true));
    EXPECT_FALSE(wedges.AddNearestQuery({9, -2}, nearest, false));
    // The second query replaced the temporary one, so only one entry remains and it belongs to
    // system 0.
    ASSERT_EQ(wedges.queries.size(), 1u); // the temporary entry went first
    EXPECT_EQ(wedges.queries[0].system, &System(0));
    // The same point again lands on system 1, because system 0 already has a query.
    EXPECT_FALSE(wedges.AddNearestQuery({9, -2}, nearest, false));
    EXPECT_EQ(wedges.queries[1].system, &System(1));
    EXPECT_EQ(wedges.CountQueries(), 2);
    EXPECT_TRUE(wedges.PickWedge({14, 3}));
    EXPECT_NE(wedges.GetCurrent(), nullptr);
    EXPECT_TRUE(wedges.GetCurrentWedgeText(false, true).startsWith("Wedge number: "));
    // Marking is expected to cover only systems with a valid factor of safety.
    wedges.MarkQueriedWedges(true, false);
    EXPECT_EQ(wedges.CountMarked(), 1); // the -101 system stays unmarked
    // A null argument starts the walk at the first queried system, and each later call returns the
    // system after the one passed in.
    EXPECT_EQ(wedges.GetNextQuerySystem(nullptr), &System(0));
    EXPECT_EQ(wedges.GetNextQuerySystem(&System(0)), &System(1));
    // Exactly one query is marked, so removing the marked ones leaves 2 − 1 = 1.
    wedges.RemoveMarked();
    EXPECT_EQ(wedges.CountQueries(), 1);
}

TEST_F(Wedges, InterceptsAndRange)
{
    std::vector<CGeoPoint> points;
    set.wedges->GetInterceptPoints(points, true, true);
    // Each valid system gives a left and a right intercept, so two valid systems give four points.
    ASSERT_EQ(points.size(), 4u); // two valid systems, left before right
    EXPECT_EQ(points[0].x, 8);
    EXPECT_EQ(points[1].x, 20);
    // The y of an intercept carries the system's factor of safety, here 1.3.
    EXPECT_EQ(points[0].y, 1.3);
    double low, high;
    set.wedges->GetFactorOfSafetyRange(low, high);
    EXPECT_EQ(low, 0.9);
    EXPECT_EQ(high, 1.3);
    // x starts at -1 so that the first call is seen to write it. The second call, with an unknown
    // axis id, must leave it at 4.
    double value, x = -1;
    System(0).GetChartPoint(9106, 9090, 11, value, x);
    EXPECT_EQ(value, 502);
    EXPECT_EQ(x, 4);
    System(0).GetChartPoint(9106, 9999, 11, value, x);
    EXPECT_EQ(x, 4); // unknown axis leaves it
}

TEST(ProbChartData, HighlightingAndCopies)
{
    CProbResults results;
    auto cohesion = std::make_unique<CProbVariable>();
    cohesion->name = "Cohesion";
    cohesion->samples = {5, 10, 15, 20};
    results.sampled.push_back(std::move(cohesion));
    CProbChartData data;
    // With highlighting off, no sample counts as highlighted.
    EXPECT_FALSE(data.IsHighlighted(0, results));
    // The test expects mode 5 to set combination 8.
    data.SetHighlighting(true, 5);
    EXPECT_TRUE(data.IsHighlighting());
    EXPECT_EQ(data.combination, 8);
    data.primaryIndex = 0;
    data.primaryRelation = 1;
    data.primaryValue = 10;
    EXPECT_TRUE(data.IsHighlighted(0, results));
    // Sample 1 is exactly 10, so relation 1 is a strict "less than".
    EXPECT_FALSE(data.IsHighlighted(1, results));
    // 12 of 1000 points is 1.2%. With a count of 0, the tally is left off the caption.
    EXPECT_EQ(data.GetCaption(results, 12, 1000), "Cohesion < 10   (12/1000 points = 1.2%)");
    EXPECT_EQ(data.GetCaption(results, 0, 1000), "Cohesion < 10");
    data.SetHighlighting(true, 6);
    data.secondaryIndex = 0;
    data.secondaryRelation = 5;
    data.secondaryValue = 1.0;
    data.secondaryUpper = 2.0;
    EXPECT_EQ(data.GetCaption(results, 0, 4), " [Cohesion < 10] AND [Cohesion Range >=1 to <=2] ");
    // The upper bound of the secondary range is inclusive: 2.0 passes and anything just above it
    // fails.
    EXPECT_TRUE(data.TestSecondary(2.0));
    EXPECT_FALSE(data.TestSecondary(2.0000001));
    data.primaryIndex = CProbChartData::kSelectedSamples;
    data.selectedSamples = {3, 7};
    data.SetHighlighting(true, 8);
    EXPECT_TRUE(data.IsHighlighted(3, results));
    // The copy leaves out the selected samples, so it no longer highlights sample 3.
    const CProbChartData copy(data);
    EXPECT_TRUE(copy.selectedSamples.empty());
    EXPECT_FALSE(copy.IsHighlighted(3, results));
}

TEST(ProbVariable, ProbabilityOfFailureAndCaption)
{
    CProbVariable fs;
    fs.safetyFactor = true;
    fs.samples = {0.5, 0.9, 1.0, 1.2, -101};
    int below, valid, invalid;
    // Only the four non-negative samples are valid. Of those, 0.5 and 0.9 lie below 1.0 and 1.0
    // itself does not, so 2/4 gives 50.
    EXPECT_EQ(fs.GetProbabilityOfFailure(1.0, &below, &valid, &invalid), 50);
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(valid, 4);
    CProbVariable failed;
    failed.safetyFactor = true;
    failed.samples = {-101, -111};
    // With no valid sample there is no probability, so DBL_MAX is returned and the caption is
    // empty.
    EXPECT_EQ(failed.GetProbabilityOfFailure(1.0), DBL_MAX);
    EXPECT_EQ(failed.GetStatisticsCaption(), "");
    // Mean 1.0 and standard deviation of {0.5, 0.9, 1.0, 1.2}: normal reliability index.
    const double m = 3.6 / 4;
    // The variance divides by n − 1 = 3, so this is the sample standard deviation.
    const double s = std::sqrt(((0.5 - m) * (0.5 - m) + (0.9 - m) * (0.9 - m)
                                + (1.0 - m) * (1.0 - m) + (1.2 - m) * (1.2 - m))
                               / 3);
    // With m = 0.9, the index (m − 1) / s comes out negative.
    EXPECT_NEAR(fs.GetReliabilityIndex(false), (m - 1) / s, 1e-12);
    EXPECT_TRUE(fs.GetStatisticsCaption().startsWith("  (PF=50.000% RI="));
}

TEST(ProbVariable, FittedSamplesFromTheFixture)
{
    CSlopeResultSet set;
    ASSERT_TRUE(set.Build(fixtures::MakeSlopeResults()));
    const CProbVariable *cohesion = set.probabilistic->GetSampledVariable(0);
    ASSERT_NE(cohesion, nullptr);
    // Only the fixture's sampled variables exist, and an index past them gives null.
    EXPECT_EQ(set.probabilistic->GetSampledVariable(3), nullptr);
    EXPECT_GE(cohesion->minimum, 5);
    EXPECT_LE(cohesion->maximum, 15);
    // The mean of the fitted cohesion sits exactly halfway between its minimum and maximum.
    EXPECT_NEAR(cohesion->GetPercentOfRange(cohesion->mean), 50, 1e-12);
    const CProbVariableFS *fs = set.probabilistic->GetVariableFS(0);
    // A sample index outside the samples of method 0 reads as DBL_MAX.
    EXPECT_EQ(fs->GetMethodFS(10, 0), DBL_MAX);
    EXPECT_FALSE(fs->IsValidMethodFS(0, 49)); // every 50th sample failed
    EXPECT_TRUE(fs->IsValidMethodFS(2, 0));
}

TEST(DistributionFit, NormalQuantilesFitTheNormalDistribution)
{
    // The quantiles (i + 0.5) / n of a normal distribution of mean 10 and deviation 2.
    std::vector<double> values;
    const int n = 200;
    for (int i = 0; i < n; ++i) {
        const double p = (i + 0.5) / n;
        double lo = -10, hi = 10;
        // A hundred halvings of [-10, 10] bisect the standard normal distribution function down to
        // the precision of a double.
        for (int k = 0; k < 100; ++k) {
            const double mid = (lo + hi) / 2;
            (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
        }
        // Scales the standard quantile to mean 10 and deviation 2.
        values.push_back(10 + 2 * lo);
    }
    CDistributionFit fit;
    fit.Fit(values);
    EXPECT_EQ(fit.bestFitType, CDistributionFit::Normal);
    EXPECT_LT(fit.bestStatistic, 0.01);
    EXPECT_NEAR(fit.mean, 10, 1e-9);
    CDistributionFit same;
    // Identical values have no spread, so no distribution is fitted.
    same.Fit({3, 3, 3});
    EXPECT_EQ(same.bestFitType, CDistributionFit::None);
    EXPECT_EQ(GetDistributionName(7), "Lognormal");
    EXPECT_EQ(GetDistributionName(1), "None");
}

TEST(SlopeQueryOptions, MinimumAndAllSurfacesExcludeEachOther)
{
    CTarnoQueryOptions options;
    options.SetMinimumSurfaces(true);
    // Turning all surfaces on clears the minimum switch. Turning it off again does not restore
    // that switch.
    options.SetAllSurfaces(true);
    EXPECT_TRUE(options.IsAllSurfaces());
    EXPECT_FALSE(options.IsMinimumSurfaces());
    options.SetAllSurfaces(false);
    EXPECT_FALSE(options.IsAllSurfaces());
    EXPECT_FALSE(options.IsMinimumSurfaces());
    // The defaults are expected to be method 1 with the global minimum.
    EXPECT_EQ(options.GetMethod(), 1);
    EXPECT_TRUE(options.IsGlobalMinimum());
}

TEST(SurfaceFilter, RangeLimitAndCaptions)
{
    CSurfaceFilter filter;
    EXPECT_EQ(filter.GetCaption(), "Every available surface");
    // An unconfigured filter rejects every factor of safety.
    EXPECT_FALSE(filter.TestFactorOfSafety(1.0));
    // The range is given high-first, yet both ends pass inclusively and values just past 1.5 fail.
    filter.SetRange(1.5, 0.5);
    filter.SetMode(9204);
    EXPECT_TRUE(filter.TestFactorOfSafety(0.5));
    EXPECT_TRUE(filter.TestFactorOfSafety(1.5));
    EXPECT_FALSE(filter.TestFactorOfSafety(1.5000001));
    filter.SetMode(9205);
    filter.SetLimit(1.0);
    // In mode 9205 the limit itself passes.
    EXPECT_TRUE(filter.TestFactorOfSafety(1.0));
    filter.SetMode(9202);
    filter.SetCount(25);
    EXPECT_EQ(filter.GetCaption(), "The 25 surfaces with the lowest factors of safety");
}

TEST(TarnoDisplaySettings, BoundarySwitchesAndDefaults)
{
    CTarnoDisplaySettings settings;
    // Turning boundaries off clears the external boundary switch, and setting that switch alone
    // shows boundaries again.
    settings.SetBoundaries(false);
    EXPECT_FALSE(settings.Get(CTarnoDisplaySettings::ExternalBoundary));
    EXPECT_FALSE(settings.IsBoundariesShown());
    settings.Set(CTarnoDisplaySettings::ExternalBoundary, true);
    EXPECT_TRUE(settings.IsBoundariesShown());
    settings.SetWedgeAnalysis(true);
    settings.SetSliceAnalysis(false);
    settings.SetAvailable(CTarnoDisplaySettings::AvailGrid, true);
    // The defaults reset slice and wedge analysis but keep the availability flags that were set.
    settings.SetDefaults();
    EXPECT_TRUE(settings.IsSliceAnalysis());
    EXPECT_FALSE(settings.IsWedgeAnalysis());
    EXPECT_TRUE(settings.IsAvailable(CTarnoDisplaySettings::AvailGrid));
    EXPECT_EQ(settings.GetSliceColour(), 0x00FFFFu);
    EXPECT_EQ(settings.GetHatchStyle(), 3);
    EXPECT_EQ(CTarnoDisplaySettings::GetProfileKey(CTarnoDisplaySettings::SfTextOnQueries),
              "sf_text_on_queries");
}

TEST(SlopeFSData, BuildSortsAndMergesBothSides)
{
    CLumiscopeDoc document;
    auto set = std::make_unique<CSlopeResultSet>();
    slope_input::Results input;
    input.wedgeSystems = fixtures::MakeSlopeResults().wedgeSystems;
    ASSERT_TRUE(set->Build(input));
    document.SetSlopeResults(std::move(set));
    // Only wedge systems were given, so the document has no slope surfaces.
    ASSERT_FALSE(document.HasSlopeSurfaces());
    CSlopeFSData data;
    data.SetDocument(&document);
    std::vector<CGeoPoint> left, right;
    // Each Build refills both vectors. Left-side points come back sorted by x, and a side not
    // asked for is left empty.
    data.Build(0, true, true, left, right);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_TRUE(right.empty());
    for (std::size_t i = 1; i < left.size(); ++i)
        EXPECT_LE(left[i - 1].x, left[i].x);
    data.Build(0, false, true, left, right);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(right.size(), 2u);
}

TEST(SlopeFSData, WorkbookOfTheFactorOfSafetyAlongTheSlope)
{
    CSlopeResultSet set;
    ASSERT_TRUE(set.Build(fixtures::MakeSlopeResults()));
    CSlopeFSData data;
    data.SetResults(set.surfaces.get());
    data.SetMethod(1);
    CSpreadsheetExport sheet;
    // Method 1 makes the sheet name Janbu simplified, and the two (x, factor of safety) points
    // give the data of one chart.
    ASSERT_TRUE(data.ExportSFAlongSlope(sheet, {{3, 1.1}, {5, 1.2}}, true, false));
    const platform::Workbook &book = sheet.GetWorkbook();
    EXPECT_EQ(book.GetText(3, 1), "Analysis Method:");
    EXPECT_EQ(book.GetText(3, 2), "Janbu simplified");
    EXPECT_EQ(book.GetText(6, 1), "Location (x coordinate)");
    EXPECT_EQ(book.GetCellCount(), 5 + 4);
    EXPECT_EQ(book.GetChartCount(), 1);
    CSlopeFSData none;
    CSpreadsheetExport unused;
    // Without results the export fails and the text form is empty.
    EXPECT_FALSE(none.ExportSFAlongSlope(unused, {}, true, false));
    EXPECT_EQ(none.GetSFAlongSlopeText({}, true, false), "");
}

} // namespace
