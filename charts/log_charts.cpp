#include "charts/log_charts.h"

#include "framework/app/progress_monitor.h"
#include "mesh/staged_value.h"

#include <QLocale>

#include <algorithm>

namespace {

// The most points of a stage that keep the chart within its cells: each of n sets has a cell for
// every point of every set.
std::size_t pointsPerStage(int stages)
{
    const std::size_t n = std::size_t(std::max(stages, 1));
    return std::clamp<std::size_t>(kMaxLoadStepChartCells / (n * n), 16,
                                   kMaxLoadStepPointsPerStage);
}

// "1,500,000": the C locale groups digits only when asked to.
QString withSeparators(std::size_t count)
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(qulonglong(count));
}

// What the chart leaves out, for the lines below it.
QStringList omissionNote(std::size_t drawn, std::size_t kept, const LoadStepLogSummary &summary)
{
    QStringList lines;
    const std::size_t read = std::max(summary.stepsRead, kept);
    if (drawn < read)
        lines << QStringLiteral("%1 of %2 load steps drawn: each stage's first and last steps and "
                                "the least and greatest displacements between them are kept")
                     .arg(withSeparators(drawn), withSeparators(read));
    if (!summary.endReached)
        lines << QStringLiteral("The log is too long to be read whole: the load steps after the "
                                "first %1 are not shown")
                     .arg(withSeparators(read));
    return lines;
}

// Leaves at most perStage records of each of the stages 1..n wherever its records lie in the
// log: its first and last, and of each group of its records between them the least and greatest
// displacement, in the log's order. Records of no drawn stage go. A stage whose number changes at
// every step (its records one-step runs between other stages') is thinned so as well as one
// whose steps follow each other.
void thinStages(std::vector<LoadStepRecord> &records, int n, std::size_t perStage)
{
    std::vector<std::vector<std::size_t>> byStage(std::size_t(std::max(n, 0)));
    for (std::size_t j = 0; j < records.size(); ++j) {
        if (records[j].stage >= 1 && records[j].stage <= n)
            byStage[std::size_t(records[j].stage - 1)].push_back(j);
    }
    std::vector<char> keep(records.size(), 0);
    const std::size_t groups = std::max<std::size_t>((perStage - 2) / 2, 1);
    for (const std::vector<std::size_t> &steps : byStage) {
        if (steps.size() <= perStage) {
            for (const std::size_t j : steps)
                keep[j] = 1;
            continue;
        }
        keep[steps.front()] = keep[steps.back()] = 1;
        const std::size_t inner = steps.size() - 2;
        const std::size_t groupSize = (inner + groups - 1) / groups;
        for (std::size_t first = 1; first < steps.size() - 1; first += groupSize) {
            const std::size_t last = std::min(first + groupSize, steps.size() - 1);
            std::size_t least = first, greatest = first;
            for (std::size_t i = first + 1; i < last; ++i) {
                if (records[steps[i]].maxDisplacement < records[steps[least]].maxDisplacement)
                    least = i;
                if (records[steps[i]].maxDisplacement > records[steps[greatest]].maxDisplacement)
                    greatest = i;
            }
            keep[steps[least]] = keep[steps[greatest]] = 1;
        }
    }
    std::size_t kept = 0;
    for (std::size_t j = 0; j < records.size(); ++j) {
        if (keep[j])
            records[kept++] = records[j];
    }
    records.resize(kept);
}

} // namespace

CChartBuild BuildLoadDisplacementChart(const std::vector<LoadStepRecord> &all,
                                       const LoadStepLogSummary &summary,
                                       IProgressMonitor *progress)
{
    CChartBuild build;
    auto report = [progress](double fraction) { return !progress || progress->Report(fraction); };
    // A stage number past what a model can have is no stage: its records have no set.
    const int n = all.empty() ? 0 : std::clamp(all.back().stage, 0, kMaxStages);
    // Points beyond what a chart can show are thinned, keeping every stage's extremes.
    std::vector<LoadStepRecord> thinned;
    const std::size_t perStage = pointsPerStage(n);
    const bool thin = all.size() > perStage;
    if (thin) {
        thinned = all;
        ThinLoadSteps(thinned, perStage);
        if (!report(0.25))
            return {};
        // Every set has a cell for every record drawn: the stages' records are bounded together
        // too, or a log whose stage changes at every step gives a chart of stages times steps.
        if (thinned.size() > std::size_t(n) * perStage)
            thinStages(thinned, n, perStage);
        if (!report(0.5))
            return {};
    }
    const std::vector<LoadStepRecord> &records = thin ? thinned : all;
    build.footer = omissionNote(records.size(), all.size(), summary);
    build.data = chart::DataGroup(n, int(records.size()));
    for (int i = 0; i < n; ++i) {
        CChartSeries series;
        series.m_name = QStringLiteral("Stage %1").arg(i + 1);
        build.data.sets[std::size_t(i)].label = series.m_name;
        build.series.push_back(series);
    }
    for (std::size_t j = 0; j < records.size(); ++j) {
        if (j % 65536 == 0 && !report(0.5 + 0.5 * double(j) / double(records.size())))
            return {};
        const LoadStepRecord &record = records[j];
        // Records of a stage the series do not reach have no set to go to.
        if (record.stage < 1 || record.stage > n)
            continue;
        const int set = record.stage - 1;
        build.data.SetPoint(set, int(j), record.loadStep, record.maxDisplacement);
        build.series[std::size_t(set)].m_x.push_back(record.loadStep);
        build.series[std::size_t(set)].m_y.push_back(record.maxDisplacement);
    }
    build.hasLegend = true;
    build.wholeX = true;
    if (all.size() == 1 && n >= 1) {
        const double x = all.front().loadStep;
        const double y = all.front().maxDisplacement;
        build.fixedLimits = true;
        build.xMin = x - 0.001;
        build.xMax = x + 0.001;
        build.yMin = y - 0.001;
        build.yMax = y + 0.001;
    }
    build.built = true;
    return build;
}

CChartBuild BuildConvergenceChart(const IterationHistory &history,
                                  const std::function<QString(int)> &stageName)
{
    CChartBuild build;
    std::size_t points = 1;
    for (const auto &block : history)
        points = std::max(points, block.size());
    build.data = chart::DataGroup(int(history.size()), int(points));
    for (std::size_t i = 0; i < history.size(); ++i) {
        CChartSeries series;
        series.m_name = stageName ? stageName(int(i) + 1) : QString();
        for (std::size_t k = 0; k < history[i].size(); ++k) {
            build.data.SetPoint(int(i), int(k), history[i][k].iteration, history[i][k].convergence);
            series.m_x.push_back(history[i][k].iteration);
            series.m_y.push_back(history[i][k].convergence);
        }
        build.data.sets[i].label = series.m_name;
        build.series.push_back(series);
    }
    if (!build.data.sets.empty())
        build.data.sets[0].style.symbol = chart::kSymbolTriangle;
    build.hasLegend = false;
    build.wholeX = true;
    build.built = true;
    return build;
}
