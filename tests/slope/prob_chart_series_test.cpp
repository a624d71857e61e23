// The probabilistic chart series on the generated samples.
#include "fixtures/slope_fixture.h"
#include "slope/prob_chart_series.h"
#include "slope/prob_results.h"
#include "slope/slope_result_set.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Each test builds its own result set; results borrows the probabilistic part held by set, so set
// must outlive every use of results.
class ProbCharts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a failed build never reaches
        // a null results pointer.
        ASSERT_TRUE(set.Build(fixtures::MakeSlopeResults()));
        results = set.probabilistic.get();
        ASSERT_NE(results, nullptr);
        data.firstChartVariable = 0;
        data.secondChartVariable = 2;
        data.chartVariables = {0};
    }
    // Counts the samples of variable below value, but only where the factor-of-safety sample
    // (variable 2) is valid, the same samples the chart series can hold. The bound is inclusive
    // because GetLastIndex gives the last index, not a count.
    int CountBelow(int variable, double value) const
    {
        const CProbVariable &v = *results->GetSampledVariable(variable);
        int count = 0;
        for (int i = 0; i <= v.GetLastIndex(); ++i)
            count += v.GetValue(i) < value && results->GetSampledVariable(2)->IsValidSample(i);
        return count;
    }
    CSlopeResultSet set;
    CProbResults *results = nullptr;
    CProbChartData data;
};

TEST_F(ProbCharts, ScatterSplitsTheHighlightedSamples)
{
    // Highlighting with combination 8 on one criterion: relation 1 shows as "<" in the caption, so
    // the samples with cohesion (variable 0) below 10 form the second series.
    data.SetHighlighting(true, 8);
    data.primaryIndex = 0;
    data.primaryRelation = 1;
    data.primaryValue = 10;
    const CProbChart chart = probchart::Build(probchart::kScatter, *results, data);
    EXPECT_EQ(chart.title, "Scatter (Cohesion vs Factor of Safety)");
    ASSERT_EQ(chart.series.size(), 2u);
    const int highlighted = CountBelow(0, 10);
    // The highlighted series must hold exactly the samples CountBelow finds, and failed samples
    // belong to neither series.
    EXPECT_EQ(int(chart.series[1].x.size()), highlighted);
    EXPECT_EQ(chart.series[0].x.size() + chart.series[1].x.size(), 196u); // 4 failed samples
    for (double x : chart.series[1].x)
        EXPECT_LT(x, 10);
    EXPECT_TRUE(chart.caption.startsWith("Cohesion < 10   (" + QString::number(highlighted)
                                         + "/196 points"));
}

TEST_F(ProbCharts, CumulativeAndHistogramOfTheFactorOfSafety)
{
    // Variable 2 on the first axis makes both charts describe the factor of safety.
    data.firstChartVariable = 2;
    const CProbChart cumulative = probchart::Build(probchart::kCumulative, *results, data);
    EXPECT_EQ(cumulative.title, "Cumulative (Factor of Safety)");
    ASSERT_EQ(cumulative.series.size(), 1u);
    EXPECT_EQ(cumulative.series[0].x.size(), 196u);
    // Each valid sample adds 1/196 to the cumulative probability, so the sorted curve ends at
    // exactly 1.
    EXPECT_DOUBLE_EQ(cumulative.series[0].y.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(cumulative.series[0].x.begin(), cumulative.series[0].x.end()));
    EXPECT_TRUE(cumulative.statistics.startsWith("  (PF="));
    const CProbChart histogram = probchart::Build(probchart::kHistogram, *results, data);
    EXPECT_EQ(histogram.title, "Histogram (Factor of Safety)");
    ASSERT_EQ(histogram.series.size(), 2u);
    EXPECT_EQ(histogram.series[0].y.size(), 30u); // the cumulative setting's 30 bins
    // The histogram's first series holds relative frequencies, so its 30 bins sum to 1 up to
    // rounding.
    EXPECT_NEAR(std::accumulate(histogram.series[0].y.begin(), histogram.series[0].y.end(), 0.0),
                1.0, 1e-12);
}

TEST_F(ProbCharts, PercentOfRangeTurnsHighlightingOn)
{
    // Building this chart writes to data: the test expects highlighting on, with combination 8,
    // afterwards.
    const CProbChart chart = probchart::Build(probchart::kPercentOfRange, *results, data);
    EXPECT_TRUE(data.IsHighlighting());
    EXPECT_EQ(data.combination, 8);
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0].x.size(), 196u);
    // Each sample's position within its variable's range is a percentage, 0 at the minimum and 100
    // at the maximum.
    for (double x : chart.series[0].x) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 100);
    }
    // With firstChartVariable 7 the build is expected to return no series at all rather than fail.
    data.firstChartVariable = 7;
    EXPECT_TRUE(probchart::Build(probchart::kCumulative, *results, data).series.empty());
}

} // namespace
