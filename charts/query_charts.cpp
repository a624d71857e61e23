/*
 * Turns the per-stage values of material queries into chart builds. BuildQueryStageChart makes one
 * set per sample point across all queries, each value plotted at its stage number.
 * BuildQueryLineChart makes one set per stage and query, each value plotted at its distance along
 * the query, then adds one set per group of query-file records. Missing values (DBL_MAX) become
 * the chart's hole value through Charted, and both builds finish their titles through FinishTitle,
 * which adds the reference stage when ShowsReference allows it.
 */
#include "charts/query_charts.h"

#include "tools/material_query.h"

#include <QLineF>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>

namespace {

double Charted(double value)
{
    return value == DBL_MAX ? chart::kHoleValue : value;
}

// Without a name callback the stage is named "Stage N", e.g. "Stage 3".
QString StageName(const CQueryChartInput &input, int stage)
{
    return input.stageName ? input.stageName(stage) : QStringLiteral("Stage %1").arg(stage);
}

// A reference stage appears only for stages that are not strength-reduction stages and when a
// stage number above 0 is set.
bool ShowsReference(const CQueryChartInput &input)
{
    return !input.strengthReductionStages && input.referenceStage > 0;
}

void FinishTitle(CChartBuild &build, const CTitleLists &lists, const CQueryChartInput &input)
{
    // The title says "Query" for at most one noted item and "Queries" otherwise, followed by the
    // lists' suffix.
    const QString suffix = lists.Suffix();
    build.titleSuffix
        = (lists.ItemCount() <= 1 ? QStringLiteral("Query") : QStringLiteral("Queries")) + suffix;
    if (ShowsReference(input))
        build.titleSuffix += QStringLiteral(" reference stage %1").arg(input.referenceStage);
}

// An index outside the values arrays gives DBL_MAX, so a query with fewer stage rows or samples
// than points charts holes instead of reading past the end.
double SampleValue(const CQueryChartQuery &query, std::size_t stageIndex, std::size_t j)
{
    if (stageIndex >= query.values.size() || j >= query.values[stageIndex].size())
        return DBL_MAX;
    return query.values[stageIndex][j];
}

} // namespace

double QueryChartValue(int chartKind, const CQuerySample &sample)
{
    switch (chartKind) {
    case 6197:
        return sample.normalStressTotal;
    case 6198:
        return sample.shearStressTotal;
    case 6199:
        return sample.normalStressEffective;
    case 6200:
        return sample.shearStressEffective;
    // Any kind other than the four stress kinds charts the sampled value.
    default:
        return sample.value;
    }
}

CChartBuild BuildQueryStageChart(const CQueryChartInput &input)
{
    CChartBuild build;
    const int n = int(input.stages.size());
    // p counts the sample points over all queries; e.g. two queries with 3 and 5 points give 8
    // sets, each with one point per chosen stage.
    int p = 0;
    for (const CQueryChartQuery &query : input.queries)
        p += int(query.points.size());
    build.data = chart::DataGroup(p, n);
    build.series.resize(std::size_t(p));
    CTitleLists lists;
    for (int k = 0; k < n; ++k) {
        const int s = input.stages[std::size_t(k)];
        // set restarts at 0 for each stage and runs over the queries' points in the same order, so
        // a sample point keeps the same set at every stage.
        int set = 0;
        for (const CQueryChartQuery &query : input.queries) {
            for (std::size_t j = 0; j < query.points.size(); ++j, ++set) {
                const double y = Charted(SampleValue(query, std::size_t(k), j));
                build.data.SetPoint(set, k, s, y);
                CChartSeries &series = build.series[std::size_t(set)];
                series.m_x.push_back(s);
                series.m_y.push_back(y);
                // The name is written once, at the first stage, from the point's coordinates with
                // three decimals.
                if (k == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "%.3f, %.3f", query.points[j].x(),
                                  query.points[j].y());
                    series.m_name = QString::fromLatin1(text);
                    build.data.sets[std::size_t(set)].label = series.m_name;
                }
            }
            lists.NoteTitleNumbers(query.id, s);
        }
    }
    FinishTitle(build, lists, input);
    build.wholeX = true;
    build.built = true;
    return build;
}

CChartBuild BuildQueryLineChart(const CQueryChartInput &input)
{
    CChartBuild build;
    const int q = int(input.queries.size());
    const int n = int(input.stages.size());
    // l is the point count of the longest query.
    int l = 0;
    for (const CQueryChartQuery &query : input.queries)
        l = std::max(l, int(query.points.size()));
    // Groups of the file points and the longest run of one key.
    int groups = 0, longest = 0, run = 0;
    // A group starts wherever a record's group differs from the previous record's, so a group that
    // recurs later counts again; e.g. groups 1, 1, 2, 2, 2, 1 give 3 groups and a longest run of
    // 3.
    for (std::size_t i = 0; i < input.fileRecords.size(); ++i) {
        const bool same = i > 0 && input.fileRecords[i].group == input.fileRecords[i - 1].group;
        run = same ? run + 1 : 1;
        longest = std::max(longest, run);
        if (!same)
            ++groups;
    }
    // The point count must hold both the longest query and the longest file run; e.g. l 4 and
    // longest 6 give max(3, 6) + 1 = 7, and without file records it is l.
    const int points = groups == 0 ? l : std::max(l - 1, longest) + 1;
    build.data = chart::DataGroup(q * (n + 1) + groups, points);

    CTitleLists lists;
    int set = 0;
    for (int k = 0; k < n; ++k) {
        const int s = input.stages[std::size_t(k)];
        for (const CQueryChartQuery &query : input.queries) {
            CChartSeries series;
            double distance = 0;
            // distance adds the straight length of each segment between consecutive sample points,
            // so x is the length along the query from its first point.
            for (std::size_t j = 0; j < query.points.size(); ++j) {
                if (j > 0)
                    distance += QLineF(query.points[j - 1], query.points[j]).length();
                const double y = Charted(SampleValue(query, std::size_t(k), j));
                build.data.SetPoint(set, int(j), distance, y);
                series.m_x.push_back(distance);
                series.m_y.push_back(y);
            }
            // The line style colours each set by its query, by its stage, or hides its line; any
            // other style leaves the set's default style.
            chart::SeriesStyle &style = build.data.sets[std::size_t(set)].style;
            if (input.lineStyle == kLinesItemColour)
                style.lineColour = query.penColour;
            else if (input.lineStyle == kLinesByStage)
                style.lineColour = StageColour(s);
            else if (input.lineStyle == kNoLines)
                style.linePattern = chart::kLineNone;
            series.m_name = QStringLiteral("Query %1 ").arg(query.id) + StageName(input, s);
            if (ShowsReference(input))
                series.m_name += QStringLiteral(" - ") + StageName(input, input.referenceStage);
            build.data.sets[std::size_t(set)].label = series.m_name;
            lists.NoteTitleNumbers(query.id, s);
            // The query id labels the last point of the set.
            if (!query.points.empty())
                build.AddPointLabel(set, int(query.points.size()) - 1, query.id, INT_MAX);
            build.series.push_back(series);
            ++set;
        }
    }
    FinishTitle(build, lists, input);

    // The file points, one set per group after the query sets, a group's distance starting at
    // 0; points without a value are left out but their segment still counts.
    int fileSet = set;
    int key = 0;
    int point = 0;
    double distance = 0;
    for (std::size_t i = 0; i < input.fileRecords.size(); ++i) {
        const CQueryRecord &record = input.fileRecords[i];
        // A group key different from the previous record's, starting from 0, moves to the next set
        // and restarts the point index and distance; records before the first change stay in the
        // set where the query sets ended.
        if (record.group != key) {
            ++fileSet;
            key = record.group;
            point = 0;
            distance = 0;
        } else if (i > 0) {
            const CQueryRecord &previous = input.fileRecords[i - 1];
            distance += QLineF(previous.x, previous.y, record.x, record.y).length();
        }
        // A skipped record advances neither the point index nor the set, but its segment was
        // already added, so later points keep their true distance along the group.
        if (record.value == DBL_MAX)
            continue;
        build.data.SetPoint(fileSet, point, distance, record.value);
        ++point;
    }
    build.built = true;
    return build;
}
