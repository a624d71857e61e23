#include "charts/log_charts.h"

#include <algorithm>

CChartBuild BuildLoadDisplacementChart(const std::vector<LoadStepRecord> &records)
{
    CChartBuild build;
    const int n = records.empty() ? 0 : std::max(records.back().stage, 0);
    build.data = chart::DataGroup(n, int(records.size()));
    for (int i = 0; i < n; ++i) {
        CChartSeries series;
        series.m_name = QStringLiteral("Stage %1").arg(i + 1);
        build.data.sets[std::size_t(i)].label = series.m_name;
        build.series.push_back(series);
    }
    for (std::size_t j = 0; j < records.size(); ++j) {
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
    if (records.size() == 1 && n >= 1) {
        const double x = records.front().loadStep;
        const double y = records.front().maxDisplacement;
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
    build.built = true;
    return build;
}
