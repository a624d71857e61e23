/*
 * Tests the chart builders and the helpers they rely on: load-step and convergence charts, title
 * suffix lists, the stage colour table, query, bolt and joint charts, axis titles, and the sample
 * statistics with their least-squares caption. Each test fills an input, calls one Build function
 * and inspects the returned CChartBuild. That build holds the data sets, addressed by set index
 * and point index, where kHoleValue marks a point with nothing drawn. It also holds the series,
 * the text labels, the footer lines and the title suffix. The helpers in the anonymous namespaces
 * make inputs whose values follow simple formulas, so each expected number can be traced by hand.
 */
#include "charts/chart_titles.h"
#include "charts/log_charts.h"
#include "charts/query_charts.h"
#include "charts/support_charts.h"
#include "framework/settings/unit_system.h"
#include "mesh/staged_value.h"
#include "results/sample_set.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

using chart::kHoleValue;

namespace {

// Stands in for the model's stage names, so the line-chart test can see where a name is used
// ("Stage 4 - Stage 2") rather than a bare number.
QString StageName(int stage)
{
    return QStringLiteral("Stage %1").arg(stage);
}

} // namespace

TEST(LoadStepChart, ASingleRecordGetsLimitsAroundIt)
{
    // A single record gives x and y ranges of zero width, so the builder fixes limits 0.001 either
    // side of the point: x from 3.999 to 4.001 and y from 0.249 to 0.251.
    const CChartBuild build = BuildLoadDisplacementChart({{1, 4, 3, 0.001, 0.25}});
    ASSERT_TRUE(build.fixedLimits);
    EXPECT_DOUBLE_EQ(build.xMin, 4 - 0.001);
    EXPECT_DOUBLE_EQ(build.xMax, 4 + 0.001);
    EXPECT_DOUBLE_EQ(build.yMin, 0.25 - 0.001);
    EXPECT_DOUBLE_EQ(build.yMax, 0.25 + 0.001);
    EXPECT_TRUE(build.hasLegend);
}

TEST(LoadStepChart, AStageWithoutRecordsKeepsAnEmptySet)
{
    // Stages 1 and 3 have records and stage 2 has none, yet the build still makes three sets, one
    // for each stage up to the highest.
    const CChartBuild build
        = BuildLoadDisplacementChart({{1, 1, 3, 0, 0.1}, {1, 2, 3, 0, 0.2}, {3, 1, 3, 0, 0.5}});
    ASSERT_EQ(build.data.SetCount(), 3);
    ASSERT_EQ(build.series.size(), 3u);
    EXPECT_EQ(build.data.sets[1].label, "Stage 2");
    EXPECT_TRUE(build.series[1].m_x.empty());
    EXPECT_EQ(build.series[0].m_y, (std::vector<double> {0.1, 0.2}));
    // Record j is point j of its stage's set; the other points are holes.
    EXPECT_DOUBLE_EQ(build.data.GetY(2, 2), 0.5);
    // Point 0 of stage 3's set is the slot of the first record in the list, which is stage 1's, so
    // it holds the hole value.
    EXPECT_EQ(build.data.GetY(2, 0), kHoleValue);
    // Once the points spread over a real range in x and y, the limits are no longer fixed and are
    // left to the chart.
    EXPECT_FALSE(build.fixedLimits);
}

// Three stages of 500,000 load steps: every stage is drawn, thinned to what a chart shows with
// its first and last steps and its outliers, and the chart says below it what it left out.
TEST(LoadStepChart, ALongLogDrawsEveryStageThinnedAndSaysSo)
{
    // 3 × 500,000 = 1,500,000 records, the count the footer must report.
    constexpr int kSteps = 500000;
    std::vector<LoadStepRecord> records;
    records.reserve(3 * kSteps);
    for (int stage = 1; stage <= 3; ++stage)
        for (int step = 1; step <= kSteps; ++step)
            records.push_back({stage, step, 3, 0.001,
                               step == 1234         ? 50.0 * stage
                                   : step == 444444 ? -50.0 * stage
                                                    : stage + step * 1e-6});
    // The second argument gives the number of records read and whether the log was read whole; the
    // short case below shows that false adds a footer.
    const CChartBuild build = BuildLoadDisplacementChart(records, {records.size(), true});
    ASSERT_EQ(build.series.size(), 3u);
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        const CChartSeries &series = build.series[std::size_t(stage - 1)];
        // More than 100 points and at most kMaxLoadStepPointsPerStage points means the stage was
        // thinned without being emptied.
        ASSERT_GT(series.m_x.size(), 100u);
        EXPECT_LE(series.m_x.size(), kMaxLoadStepPointsPerStage);
        // Thinning keeps both ends of the stage: step 1 first and step 500,000 last.
        EXPECT_EQ(series.m_x.front(), 1.0);
        EXPECT_EQ(series.m_x.back(), double(kSteps));
        // Stage 2, for example, must keep both 100 and -100.
        EXPECT_EQ(*std::max_element(series.m_y.begin(), series.m_y.end()), 50.0 * stage);
        EXPECT_EQ(*std::min_element(series.m_y.begin(), series.m_y.end()), -50.0 * stage);
    }
    // Every set shares one point count, so the total is bounded by three stages' worth of points.
    EXPECT_LE(std::size_t(build.data.PointCount()), 3 * kMaxLoadStepPointsPerStage);
    ASSERT_EQ(build.footer.size(), 1);
    // QLocale::c() omits group separators by default; clearing the options back to the defaults
    // puts them in, giving "1,500,000" style counts to match the footer.
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    EXPECT_TRUE(build.footer[0].startsWith(grouped.toString(build.data.PointCount())
                                           + QStringLiteral(" of 1,500,000 load steps drawn")))
        << build.footer[0].toStdString();

    // A short chart leaves nothing out and says nothing; a log read only in part says so.
    const std::vector<LoadStepRecord> few {{1, 1, 3, 0, 0.1}, {1, 2, 3, 0, 0.2}};
    EXPECT_TRUE(BuildLoadDisplacementChart(few, {2, true}).footer.isEmpty());
    // The same two records, but flagged as not read whole.
    const QStringList cut = BuildLoadDisplacementChart(few, {2, false}).footer;
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut[0].contains("too long to be read whole")) << cut[0].toStdString();
}

// A log whose stage changes at every step leaves each run of one step: the stages are thinned as
// wholes, so the chart stays within its cells and every stage keeps its first and last steps and
// its extremes. Steps of a stage past the model's go.
TEST(LoadStepChart, StagesThatChangeAtEveryStepAreThinnedAsWholes)
{
    constexpr int kStages = 60;
    constexpr int kStepsPerStage = 3000;
    std::vector<LoadStepRecord> records;
    // Steps run in the outer loop and stages in the inner one, so consecutive records always
    // belong to different stages.
    for (int step = 1; step <= kStepsPerStage; ++step) {
        for (int stage = 1; stage <= kStages; ++stage) {
            const double displacement = step == 777 ? 10.0 * stage
                : step == 2222                      ? -10.0 * stage
                                                    : stage + step * 1e-6;
            records.push_back({stage, step, 3, 0.001, displacement});
            // After each stage 7 record comes a record for a stage past kMaxStages, with
            // displacement 1e9. There are 3,000 such records, so the total is 60 × 3,000 + 3,000 =
            // 183,000. That is the count in the footer, even though these records are not drawn.
            if (stage == 7)
                records.push_back({kMaxStages + 5, step, 3, 0.001, 1e9});
        }
    }
    const CChartBuild build = BuildLoadDisplacementChart(records, {records.size(), true});
    ASSERT_TRUE(build.built);
    // Only the 60 real stages get sets; the out-of-range stage adds none, and its 1e9 never shows
    // in any stage's maximum.
    ASSERT_EQ(build.data.SetCount(), kStages);
    // Sets × shared point count is the number of cells the chart holds, which must stay within
    // kMaxLoadStepChartCells.
    EXPECT_LE(std::size_t(build.data.SetCount()) * std::size_t(build.data.PointCount()),
              kMaxLoadStepChartCells);
    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE(stage);
        const CChartSeries &series = build.series[std::size_t(stage - 1)];
        ASSERT_GT(series.m_x.size(), 100u);
        // Fewer than the 3,000 steps per stage proves each stage was thinned.
        EXPECT_LT(series.m_x.size(), std::size_t(kStepsPerStage));
        EXPECT_EQ(series.m_x.front(), 1.0);
        EXPECT_EQ(series.m_x.back(), double(kStepsPerStage));
        // Thinning whole stages keeps each one's steps in order even though the input interleaves
        // them.
        EXPECT_TRUE(std::is_sorted(series.m_x.begin(), series.m_x.end()));
        EXPECT_EQ(*std::max_element(series.m_y.begin(), series.m_y.end()), 10.0 * stage);
        EXPECT_EQ(*std::min_element(series.m_y.begin(), series.m_y.end()), -10.0 * stage);
    }
    ASSERT_EQ(build.footer.size(), 1);
    EXPECT_TRUE(build.footer[0].contains(" of 183,000 load steps drawn"))
        << build.footer[0].toStdString();
}

TEST(ConvergenceChart, OneSetPerStageNamedByTheModelWithoutLegend)
{
    // Stage 1 has three iterations and stage 2 has one. The point count is 3, the longest stage's,
    // and the labels come from the callback, not a "Stage N" default.
    const IterationHistory history {{{1, 0.5}, {2, 0.1}, {3, 0.01}}, {{1, 0.2}}};
    const CChartBuild build
        = BuildConvergenceChart(history, [](int s) { return QStringLiteral("Phase %1").arg(s); });
    ASSERT_EQ(build.data.SetCount(), 2);
    EXPECT_EQ(build.data.PointCount(), 3);
    EXPECT_EQ(build.data.sets[1].label, "Phase 2");
    EXPECT_EQ(build.data.sets[0].style.symbol, chart::kSymbolTriangle);
    EXPECT_FALSE(build.hasLegend);
    EXPECT_EQ(build.series[0].m_y, (std::vector<double> {0.5, 0.1, 0.01}));
}

TEST(TitleLists, ItemsThenStagesWithRunsShortened)
{
    // Every item is noted with every stage. Suffix lists the items, then "stage" or "stages", and
    // shortens a run of three or more consecutive numbers to "a-b", while a run of two stays
    // "1,2".
    struct Case
    {
        std::vector<int> items;
        std::vector<int> stages;
        const char *suffix;
    };
    const Case cases[] = {
        {{1, 2}, {1, 2, 3, 5}, " 1,2 stages 1-3,5"},
        {{7}, {1, 2}, " 7 stages 1,2"},
        {{7}, {4}, " 7 stage 4"},
        {{}, {1, 2, 3, 4}, " stages 1-4"},
        {{3}, {2, 4, 5, 6, 9}, " 3 stages 2,4-6,9"},
    };
    for (const Case &c : cases) {
        CTitleLists lists;
        for (int item : c.items)
            for (int stage : c.stages)
                lists.NoteTitleNumbers(item, stage);
        // With no items, each stage is noted with INT_MAX as its item, and the expected suffixes
        // show no item number at all.
        if (c.items.empty())
            for (int stage : c.stages)
                lists.NoteTitleNumbers(INT_MAX, stage);
        EXPECT_EQ(lists.Suffix(), c.suffix);
    }
}

TEST(StageColours, TheTableRepeatsPastItsElevenEntries)
{
    // Stages count from 1; the first two entries and the seventh are compared directly.
    EXPECT_EQ(StageColour(1), 0x0000FFu);
    EXPECT_EQ(StageColour(2), 0xFF0000u);
    EXPECT_EQ(StageColour(7), 0xF0CAA6u);
    // The table has eleven entries, so stage 12 wraps back to stage 1's colour.
    EXPECT_EQ(StageColour(12), StageColour(1));
    // 305 - 11 × 27 = 8, so stage 305 takes stage 8's colour.
    EXPECT_EQ(StageColour(305), StageColour(305 - 11 * 27));
}

namespace {

// Builds a query of samples along a straight line, with the points (3j, 4j) 5 apart. Stage index k
// at sample j holds 100 × (k + 1) + j, so stage index 1 at sample 3 is 203.
CQueryChartQuery Query(int id, int samples, int stages)
{
    CQueryChartQuery query;
    query.id = id;
    // A pen colour unlike any stage colour, so the item-colour case can tell the two apart.
    query.penColour = 0x123456;
    for (int j = 0; j < samples; ++j)
        query.points.push_back(QPointF(3 * j, 4 * j)); // 5 apart
    for (int k = 0; k < stages; ++k) {
        std::vector<double> values;
        for (int j = 0; j < samples; ++j)
            values.push_back(100 * (k + 1) + j);
        query.values.push_back(values);
    }
    return query;
}

} // namespace

TEST(QueryCharts, StageChartHasASetPerSamplePoint)
{
    CQueryChartInput input;
    input.stages = {2, 3};
    input.queries = {Query(7, 10, 2)};
    // DBL_MAX stands for a missing value; the check below shows it becomes a hole in set 4 at
    // point 1.
    input.queries[0].values[1][4] = DBL_MAX;
    const CChartBuild build = BuildQueryStageChart(input);
    // The stage chart turns the data around, with one set per sample point (10) and one point per
    // stage (2). Each point's x is the stage number itself, 2 or 3.
    ASSERT_EQ(build.data.SetCount(), 10);
    EXPECT_EQ(build.data.PointCount(), 2);
    EXPECT_DOUBLE_EQ(build.data.GetX(3, 0), 2);
    EXPECT_DOUBLE_EQ(build.data.GetX(3, 1), 3);
    EXPECT_DOUBLE_EQ(build.data.GetY(3, 1), 203);
    EXPECT_EQ(build.data.GetY(4, 1), kHoleValue);
    // A set is named by its sample's coordinates with three decimals: sample 1 lies at (3, 4).
    EXPECT_EQ(build.data.sets[1].label, "3.000, 4.000");
    EXPECT_EQ(build.series[1].m_name, "3.000, 4.000");
    EXPECT_EQ(build.titleSuffix, "Query 7 stages 2,3");
}

TEST(QueryCharts, LineChartLabelsQueriesByStageAndReference)
{
    CQueryChartInput input;
    input.stages = {4};
    input.referenceStage = 2;
    input.stageName = StageName;
    input.queries = {Query(1, 3, 1), Query(2, 3, 1)};
    // One series per query for the single stage. Each name combines the query, the stage name and
    // the reference stage name, because a reference stage is set.
    CChartBuild build = BuildQueryLineChart(input);
    ASSERT_EQ(build.series.size(), 2u);
    EXPECT_EQ(build.series[0].m_name, "Query 1 Stage 4 - Stage 2");
    EXPECT_EQ(build.data.sets[1].label, "Query 2 Stage 4 - Stage 2");
    EXPECT_EQ(build.titleSuffix, "Queries 1,2 stage 4 reference stage 2");
    // The x is the distance along the query line, 0, 5 and 10 for samples 5 apart.
    EXPECT_EQ(build.series[0].m_x, (std::vector<double> {0, 5, 10}));
    EXPECT_EQ(build.data.sets[0].style.lineColour, StageColour(4));
    // The last point of each set carries the query's number.
    ASSERT_EQ(build.labels.size(), 2u);
    EXPECT_EQ(build.labels[1].lines, QStringList {"2"});
    EXPECT_EQ(build.labels[1].point, 2);

    // With strength-reduction stages the reference stage is dropped from both the series names and
    // the title suffix.
    input.strengthReductionStages = true;
    input.lineStyle = kNoLines;
    build = BuildQueryLineChart(input);
    EXPECT_EQ(build.series[0].m_name, "Query 1 Stage 4");
    EXPECT_EQ(build.titleSuffix, "Queries 1,2 stage 4");
    EXPECT_EQ(build.data.sets[0].style.linePattern, chart::kLineNone);

    // kLinesItemColour makes the line take the query's own pen colour instead of the stage colour.
    input.lineStyle = kLinesItemColour;
    build = BuildQueryLineChart(input);
    EXPECT_EQ(build.data.sets[0].style.lineColour, 0x123456u);
}

TEST(QueryCharts, FilePointsFollowTheQuerySetsOnePerGroup)
{
    CQueryChartInput input;
    input.stages = {1};
    input.queries = {Query(1, 2, 1)};
    // Each record reads as x, y, value and group. Group 0 holds (0,0) and (3,4), and group 1 holds
    // three points on x = 0, the middle one without a value.
    input.fileRecords = {{0, 0, 1, 0, 0},
                         {3, 4, 2, 0, 0},
                         {0, 10, 5, 1, 0},
                         {0, 11, DBL_MAX, 1, 0},
                         {0, 13, 7, 1, 0}};
    const CChartBuild build = BuildQueryLineChart(input);
    // 1 x (1 + 1) query sets and 2 file sets; the first file set follows the query set.
    ASSERT_EQ(build.data.SetCount(), 4);
    // The second point of group 0 lies 5 from (0,0), with value 2.
    EXPECT_DOUBLE_EQ(build.data.GetX(1, 1), 5);
    EXPECT_DOUBLE_EQ(build.data.GetY(1, 1), 2);
    // The point without a value is missing; the next one's distance includes its segment.
    EXPECT_DOUBLE_EQ(build.data.GetX(2, 0), 0);
    // The record at (0,11) is dropped, but its segment still counts: 1 + 2 = 3 from (0,10) to
    // (0,13).
    EXPECT_DOUBLE_EQ(build.data.GetX(2, 1), 3);
    EXPECT_DOUBLE_EQ(build.data.GetY(2, 1), 7);
    // File sets add no series and carry no label, so only the query appears in a legend.
    EXPECT_EQ(build.series.size(), 1u);
    EXPECT_TRUE(build.data.sets[2].label.isEmpty());
}

// The x of a query's chart is the distance walked along its line, not the straight distance from
// its first point: lines that bend back and a polyline that comes back to its start, with the
// distances added up by hand segment by segment.
TEST(QueryCharts, LineChartDistancesRunAlongBentLines)
{
    const struct
    {
        const char *name;
        std::vector<QPointF> points;
        std::vector<double> along;
    } cases[] = {
        // 3-4-5 out and back down: 5 + 5, where the straight distance is 6.
        {"bent once", {{0, 0}, {3, 4}, {6, 0}}, {0, 5, 10}},
        // A right angle: 4 + 3, the straight distance 5.
        {"right angle", {{1, 1}, {5, 1}, {5, 4}}, {0, 4, 7}},
        // Round a 2 x 1 rectangle back to the start: 2, 1, 2, 1.
        {"closed polyline", {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}, {0, 2, 3, 5, 6}},
        // A zigzag polyline of 3-4-5 legs: every leg is 5 long, the ends 15 apart in x only.
        {"zigzag", {{0, 0}, {3, 4}, {6, 0}, {9, 4}, {12, 0}}, {0, 5, 10, 15, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CQueryChartInput input;
        input.stages = {2};
        CQueryChartQuery query;
        query.id = 1;
        query.points = c.points;
        // All values are 1.0 for the one stage, so only the x distances differ between cases.
        query.values = {std::vector<double>(c.points.size(), 1.0)};
        input.queries = {query};
        const CChartBuild build = BuildQueryLineChart(input);
        ASSERT_EQ(build.series.size(), 1u);
        ASSERT_EQ(build.series[0].m_x.size(), c.along.size());
        for (std::size_t j = 0; j < c.along.size(); ++j) {
            EXPECT_NEAR(build.series[0].m_x[j], c.along[j], 1e-12) << "point " << j;
            // The series and the data set must carry the same distances.
            EXPECT_NEAR(build.data.GetX(0, int(j)), c.along[j], 1e-12) << "point " << j;
        }
    }
}

// The points of a query file are charted by their distance along their own polyline too.
TEST(QueryCharts, FilePointsRunAlongTheirBentPolyline)
{
    CQueryChartInput input;
    input.stages = {1};
    input.queries = {Query(1, 2, 1)};
    // Group 0 bends at (3, 4) and comes back to the x axis; group 1 turns a right angle.
    input.fileRecords = {{0, 0, 1, 0, 0},  {3, 4, 2, 0, 0},  {6, 0, 3, 0, 0},
                         {10, 0, 4, 1, 0}, {10, 2, 5, 1, 0}, {13, 2, 6, 1, 0}};
    // In group 0, (0,0) to (3,4) to (6,0) is 5 + 5; in group 1, (10,0) to (10,2) to (13,2) is 2 +
    // 3.
    const CChartBuild build = BuildQueryLineChart(input);
    ASSERT_EQ(build.data.SetCount(), 4);
    // The query's set, then one set per group.
    EXPECT_DOUBLE_EQ(build.data.GetX(1, 1), 5);
    EXPECT_DOUBLE_EQ(build.data.GetX(1, 2), 10); // 5 + 5
    EXPECT_DOUBLE_EQ(build.data.GetY(1, 2), 3);
    EXPECT_DOUBLE_EQ(build.data.GetX(2, 0), 0);
    EXPECT_DOUBLE_EQ(build.data.GetX(2, 2), 5); // 2 + 3
    EXPECT_DOUBLE_EQ(build.data.GetY(2, 2), 6);
}

namespace {

// Makes a bolt with one element list per stage. Axial force is stage × 0.01 + element × 0.001, so
// stage 3, element 2 gives 0.032. A stage of 0 gets an empty list, and the property name counts
// from 1.
CBoltChartBolt Bolt(int number, int type, int property, int elements, std::vector<int> stages)
{
    CBoltChartBolt bolt;
    bolt.number = number;
    bolt.type = type;
    bolt.property = property;
    bolt.propertyName = QStringLiteral("Bolt Property %1").arg(property + 1);
    bolt.peakCapacity = 0.1;
    bolt.residualCapacity = 0.01;
    bolt.stressArea = 0.0005;
    for (int stage : stages) {
        std::vector<CBoltChartElement> list;
        for (int e = 0; e < elements; ++e) {
            CBoltChartElement element;
            element.distance = e;
            element.axialForce = stage * 0.01 + e * 0.001;
            element.boltDisplacement = 1;
            element.rockDisplacement = 2;
            list.push_back(element);
        }
        // Stage 0 yields an empty element list, giving a bolt with no elements in that stage.
        bolt.elements.push_back(stage ? list : std::vector<CBoltChartElement> {});
    }
    return bolt;
}

} // namespace

TEST(BoltChart, SetsPerBoltAndStageWithOnePassedOver)
{
    CBoltChartInput input;
    input.stages = {1, 3};
    input.showCapacities = false;
    input.hasDefaultStageName = [](int) { return true; };
    input.bolts = {Bolt(1, 1, 0, 4, {1, 3}), Bolt(2, 1, 0, 4, {1, 3})};
    const CChartBuild build = BuildBoltChart(input);
    // The sets go bolt 1 stage 1, bolt 1 stage 3, an unlabelled set, and then bolt 2's two stages.
    EXPECT_EQ(build.data.sets[0].label, "Bolt 1 Stage 1");
    EXPECT_EQ(build.data.sets[1].label, "Bolt 1 Stage 3");
    EXPECT_TRUE(build.data.sets[2].label.isEmpty());
    EXPECT_EQ(build.data.sets[3].label, "Bolt 2 Stage 1");
    EXPECT_EQ(build.data.sets[4].label, "Bolt 2 Stage 3");
    // Set 1, point 2 is bolt 1 at stage 3, element 2: 3 × 0.01 + 2 × 0.001.
    EXPECT_DOUBLE_EQ(build.data.GetY(1, 2), 0.032);
    EXPECT_EQ(build.titleSuffix, "Bolts 1,2 stages 1,3");
    // Points 3 down to 1 of every set carry the bolt number.
    EXPECT_EQ(build.labels.size(), 12u);
}

TEST(BoltChart, RockAndBoltDisplacementMakesTwoPasses)
{
    CBoltChartInput input;
    // Kind 6086 draws bolt and rock displacement in two passes, which the labels below end with
    // "Bolt" and "Rock".
    input.chartKind = 6086;
    input.stages = {2};
    input.stageName = [](int) { return QStringLiteral("Excavate"); };
    // Without a default stage name, the label uses the stage's own name after "Stage:", while the
    // title suffix keeps the stage number.
    input.hasDefaultStageName = [](int) { return false; };
    input.bolts = {Bolt(1, 2, 0, 3, {2})};
    const CChartBuild build = BuildBoltChart(input);
    EXPECT_EQ(build.data.sets[0].label, "Bolt 1 Stage: Excavate Bolt");
    EXPECT_EQ(build.data.sets[2].label, "Bolt 1 Stage: Excavate Rock");
    // Set 2 is the rock pass, taking the helper's rock displacement of 2.
    EXPECT_DOUBLE_EQ(build.data.GetY(2, 0), 2);
    EXPECT_EQ(build.titleSuffix, "Bolt 1 stage 2");
}

TEST(BoltChart, CapacityLinesOncePerTypeAndProperty)
{
    CBoltChartInput input;
    input.stages = {1};
    input.forceLabel = "[MN]";
    input.bolts = {Bolt(1, 1, 0, 3, {1}), Bolt(2, 1, 0, 3, {1}), Bolt(3, 2, 1, 3, {1})};
    // The third bolt has another type and property and no residual capacity, so it gets only a
    // peak line.
    input.bolts[2].residualCapacity = 0;
    const CChartBuild build = BuildBoltChart(input);
    // 3 bolts x 2 sets, then peak and residual of the first pair, then the cable's peak.
    EXPECT_DOUBLE_EQ(build.data.GetY(6, 0), 0.1);
    // A capacity line runs to the largest element distance: elements 0 to 2 give 2.
    EXPECT_DOUBLE_EQ(build.data.GetX(6, 1), 2); // the largest distance
    EXPECT_DOUBLE_EQ(build.data.GetY(7, 1), 0.01);
    EXPECT_DOUBLE_EQ(build.data.GetY(8, 0), 0.1);
    // The cable has no residual line, so set 9 holds only holes.
    EXPECT_EQ(build.data.GetY(9, 0), kHoleValue);
    // The captions sit right of each line's first point; the point labels are bolt numbers.
    QStringList captions;
    for (const chart::TextArea &area : build.labels) {
        const QString text = area.lines.join(QString());
        // Captions start with a space, which tells them apart from the bolt-number labels.
        if (text.startsWith(' ')) {
            captions << text;
            EXPECT_EQ(area.anchor, 3);
            EXPECT_EQ(area.point, 0);
        }
    }
    EXPECT_EQ(
        captions,
        (QStringList {" Bolt Property 1, tensile capacity = 0.1 [MN]",
                      " Bolt Property 1, residual tensile capacity = 0.01 [MN]",
                      " Bolt Property 2, tensile capacity = 0.1 [MN], zero residual capacity"}));
}

TEST(BoltChart, MoreThanTwentyPropertiesStillGetTheirLines)
{
    CBoltChartInput input;
    input.stages = {1};
    for (int i = 0; i < 25; ++i) {
        input.bolts.push_back(Bolt(i + 1, 1, i, 2, {1}));
        // Peak equals residual, and the count below finds one caption per property.
        input.bolts.back().residualCapacity = input.bolts.back().peakCapacity;
    }
    const CChartBuild build = BuildBoltChart(input);
    int captions = 0;
    for (const chart::TextArea &area : build.labels)
        captions += area.lines.join(QString()).contains("tensile capacity");
    EXPECT_EQ(captions, 25);
    // After 25 bolts × 2 sets = 50 sets, the 25th property's line is set 50 + 24 = 74, still at
    // 0.1.
    EXPECT_DOUBLE_EQ(build.data.GetY(25 * 2 + 24, 1), 0.1);
}

TEST(BoltChart, StressCapacitiesAreDividedByTheArea)
{
    CBoltChartInput input;
    // Kind 6082 charts stress: 0.1 / 0.0005 = 200 for the peak and 0.01 / 0.0005 = 20 for the
    // residual.
    input.chartKind = 6082;
    input.stages = {1};
    input.pressureLabel = "[MPa]";
    input.bolts = {Bolt(1, 0, 0, 2, {1})};
    const CChartBuild build = BuildBoltChart(input);
    EXPECT_DOUBLE_EQ(build.data.GetY(2, 0), 200);
    EXPECT_DOUBLE_EQ(build.data.GetY(3, 0), 20);
}

TEST(BoltChart, NoStageBuildsNothing)
{
    CBoltChartInput input;
    input.bolts = {Bolt(1, 0, 0, 2, {1})};
    // With no stage selected, nothing is built.
    EXPECT_FALSE(BuildBoltChart(input).built);
}

namespace {

// Makes joint 4 from elements of length 1, laid end to end. At element jumpAfter, x first moves on
// by 10, which leaves a gap; the default of -1 matches no element. Each element's first stage
// value is 1 + e.
CJointChartJoint Joint(int elements, double jumpAfter = -1)
{
    CJointChartJoint joint;
    joint.number = 4;
    double x = 0;
    for (int e = 0; e < elements; ++e) {
        CJointChartElement element;
        if (e == jumpAfter)
            x += 10;
        element.startX = x;
        element.endX = x + 1;
        element.distance = x + 0.5;
        x += 1;
        element.stages.push_back({1.0 + e, 0.5, 0.1, 0.2});
        joint.elements.push_back(element);
    }
    return joint;
}

} // namespace

TEST(JointChart, AGapBetweenElementsBreaksTheLine)
{
    CJointChartInput input;
    input.stages = {1};
    // Elements 0 and 1 cover 0 to 2, and element 2 starts at 12 after the gap of 10.
    input.joints = {Joint(4, 2)};
    const CChartBuild build = BuildJointChart(input);
    // Points 0, 1, a break at index 2, then elements 2 and 3 at 3 and 4.
    EXPECT_DOUBLE_EQ(build.data.GetY(0, 1), 2);
    EXPECT_EQ(build.data.GetY(0, 2), kHoleValue);
    EXPECT_DOUBLE_EQ(build.data.GetY(0, 3), 3);
    // Element 2's midpoint is 12 + 0.5.
    EXPECT_DOUBLE_EQ(build.data.GetX(0, 3), 12.5);
    EXPECT_EQ(build.data.sets[0].label, "Joint 4 Stage 1");
    // The expected suffix has two spaces before the joint number.
    EXPECT_EQ(build.titleSuffix, "Joint  4 stage 1");
    // The last label sits on point 4, the last index once the break has been inserted.
    EXPECT_EQ(build.labels.back().point, 4);
}

TEST(JointChart, AnInactiveElementBreaksTheLineAndItContinues)
{
    CJointChartInput input;
    input.chartKind = 6088;
    input.graphDataKind = 9092;
    input.stages = {1};
    input.joints = {Joint(4)};
    // A normal stress of 3.5e38 marks element 1 as inactive.
    input.joints[0].elements[1].stages[0].normalStress = 3.5e38;
    const CChartBuild build = BuildJointChart(input);
    EXPECT_DOUBLE_EQ(build.data.GetX(0, 0), 0.5);
    EXPECT_EQ(build.data.GetY(0, 1), kHoleValue);
    EXPECT_EQ(build.data.GetY(0, 2), kHoleValue);
    EXPECT_DOUBLE_EQ(build.data.GetY(0, 3), 0.5);
    // The series skips element 1's distance of 1.5 and keeps the other three midpoints.
    EXPECT_EQ(build.series[0].m_x, (std::vector<double> {0.5, 2.5, 3.5}));
}

TEST(JointChart, BreaksStopAfterThirtyAndEveryPointStillFits)
{
    CJointChartInput input;
    input.stages = {1};
    CJointChartJoint joint;
    for (int e = 0; e < 40; ++e) {
        CJointChartElement element;
        // Each element starts 1 after the previous one's end, so every one of the 39 joins could
        // break the line.
        element.startX = 2.0 * e; // every element starts away from the last one's end
        element.endX = 2.0 * e + 1;
        element.distance = e;
        element.stages.push_back({1, 1, 1, 1});
        joint.elements.push_back(element);
    }
    input.joints = {joint};
    const CChartBuild build = BuildJointChart(input);
    int points = 0, holes = 0;
    for (int i = 0; i < build.data.PointCount(); ++i) {
        points += !chart::IsHole(build.data.GetY(0, i));
        // A break is a point with a real x but a hole for y; the test counts these apart from
        // drawn points.
        holes += build.data.GetX(0, i) != kHoleValue && chart::IsHole(build.data.GetY(0, i));
    }
    EXPECT_EQ(points, 40);
    // All 40 values are drawn, but only 30 breaks are put in.
    EXPECT_EQ(holes, 30);
}

TEST(JointChart, AnotherHorizontalKindBuildsNothing)
{
    CJointChartInput input;
    input.stages = {1};
    // Kind 9089 goes with the default chart kind here, and the joint builder makes nothing for it.
    input.graphDataKind = 9089;
    input.joints = {Joint(2)};
    EXPECT_FALSE(BuildJointChart(input).built);
}

TEST(ChartTitles, TitlesByKindAndHorizontalAxis)
{
    // Metric units with MPa set the bracketed unit labels expected below, such as [m], [MPa] and
    // [MN].
    CUnitSystem units(kUnitsMetricMPa);
    struct Case
    {
        int kind;
        int dataKind;
        const char *header;
        const char *x;
        const char *y;
    };
    const Case cases[] = {
        {9154, 9090, "Maximum Displacement vs. Load Step", "Load Step", "Maximum Displacement [m]"},
        {9155, 9090, "Convergence History", "Iteration Number", "Convergence"},
        {6087, 9089, "Normal Stress", "Stage Number", "Normal Stress [MPa]"},
        {6087, 9092, "Normal Stress", "Location (x coordinate)", "Normal Stress [MPa]"},
        {6011, 9092, "Sigma One", "Distance [m]", "Sigma One [MPa]"},
        {6094, 6095, "Hoop Force  vs. Hoop Moment", "Hoop Moment [MN*m/m]", "Hoop Force [MN/m]"},
        {6092, 6091, "Moment vs. Axial Force", "Axial Force [MN] (compression positive)",
         "Moment [MN*m]"},
        {6014, 9090, "Strength Factor", "Distance [m]", "Strength Factor"},
        {6081, 9090, "Axial Force", "Distance [m]", "Axial Force [MN]"},
        {7777, 9090, "Axial Force", "Distance [m]", ""},
    };
    for (const Case &c : cases) {
        const CChartTitles titles = MakeChartTitles(c.kind, c.dataKind, units, QString());
        EXPECT_TRUE(titles.set);
        EXPECT_EQ(titles.header, c.header) << c.kind;
        EXPECT_EQ(titles.xTitle, c.x) << c.kind;
        EXPECT_EQ(titles.yTitle, c.y) << c.kind;
    }
    // A custom name passed in becomes the y title.
    EXPECT_EQ(MakeChartTitles(6018, 9090, units, "User Data - Ratio").yTitle, "User Data - Ratio");
    // A horizontal data kind of 1234 is not recognised, so no titles are set.
    EXPECT_FALSE(MakeChartTitles(6011, 1234, units, QString()).set);
    // The unit labels are only framed while the titles are made.
    EXPECT_EQ(units.GetLengthLabel(101), units.LengthUnit(101));
    // The header and suffix are joined with " - "; an empty suffix leaves the header alone.
    EXPECT_EQ(MakeChartWindowTitle("Axial Force", "Bolt 1 stage 2"),
              "Axial Force - Bolt 1 stage 2");
    EXPECT_EQ(MakeChartWindowTitle("Load vs. Displacement", ""), "Load vs. Displacement");
}

TEST(SampleSet, MomentsExtremesAndOrderOfAHandComputedSample)
{
    CSampleSet set;
    // An empty set reports DBL_MAX for both mean and standard deviation.
    EXPECT_EQ(set.GetMean(), DBL_MAX);
    EXPECT_EQ(set.GetStdDev(), DBL_MAX);
    for (double v : {3.0, 1.0, 4.0, 2.0})
        set.AddValue(v);
    EXPECT_DOUBLE_EQ(set.GetMean(), 2.5);
    // The squared deviations from 2.5 are 0.25, 2.25, 2.25 and 0.25, which sum to 5. Dividing by n
    // - 1 = 3 and taking the root gives 1.29099.
    EXPECT_DOUBLE_EQ(set.GetStdDev(), 1.2909944487358056);
    EXPECT_EQ(set.GetMin(), 1);
    EXPECT_EQ(set.GetMax(), 4);
    EXPECT_EQ(set.GetSortedValue(0), 1);
    EXPECT_EQ(set.GetSortedValue(3), 4);
    // An index past the last value returns DBL_MAX.
    EXPECT_EQ(set.GetSortedValue(4), DBL_MAX);
    set.AddValue(10);
    // Adding 10 gives (10 + 10) / 5 = 4.
    EXPECT_DOUBLE_EQ(set.GetMean(), 4);
    EXPECT_EQ(set.GetMax(), 10);
}

TEST(SampleSet, OneValueAndEqualValuesHaveNoSpread)
{
    CSampleSet one;
    one.AddValue(7.5);
    EXPECT_EQ(one.GetMean(), 7.5);
    // With one value there is no spread, and the result is exactly 0.
    EXPECT_EQ(one.GetStdDev(), 0);
    // Ten values of 0.7: the one-pass variance comes out slightly below zero.
    CSampleSet equal;
    for (int i = 0; i < 10; ++i)
        equal.AddValue(0.7);
    // Exactly 0 is expected, not a NaN from a negative variance.
    EXPECT_EQ(equal.GetStdDev(), 0);
    EXPECT_NEAR(equal.GetMean(), 0.7, 1e-15);
}

TEST(SampleSet, LeastSquaresLineAndItsCaptionSayNotApplicableForWhatCannotBeComputed)
{
    struct Case
    {
        const char *name;
        std::vector<double> x, y;
        const char *caption;
    };
    // y = 1 + 2x exactly; y falling as x grows; all x equal; all y equal (a flat line with no
    // correlation); one pair.
    const Case cases[] = {
        {"exact line", {0, 1, 2}, {1, 3, 5}, "Correlation Coefficient=1 alpha=1 beta=2"},
        {"falling",
         {1, 2, 3, 4},
         {4, 3, 3, 1},
         "Correlation Coefficient=-0.923381 alpha=5 beta=-0.9"},
        {"all x equal",
         {2, 2, 2},
         {1, 2, 3},
         "Correlation Coefficient=Not Applicable alpha=Not Applicable beta=Not Applicable"},
        {"all y equal",
         {1, 2, 3},
         {4, 4, 4},
         "Correlation Coefficient=Not Applicable alpha=4 beta=0"},
        {"one pair",
         {1},
         {1},
         "Correlation Coefficient=Not Applicable alpha=Not Applicable beta=Not Applicable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With Sxx = 0 nothing can be fitted. With Syy = 0 the line is flat (alpha 4, beta 0), but
        // r is not applicable.
        EXPECT_EQ(LeastSquaresCaption(FitLeastSquaresLine(c.x, c.y)), c.caption);
    }
}
