/*
 * Turns the results and a chart's settings into the series a chart window plots. Percent of range
 * reads the factor-of-safety variables listed in the chart data. The other kinds read the sampled
 * variable firstChartVariable, plus secondChartVariable for a scatter. Build also writes to the
 * chart data: on first use it takes the results' defaults, and percent of range turns highlighting
 * on. Highlighting is decided per sample index, so Split and the histogram walk indices rather
 * than sorted values.
 */
#include "slope/prob_chart_series.h"

#include "slope/prob_results.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

namespace probchart {

namespace {

// The highlighted and the other valid samples of a variable, as two series.
void Split(const CProbVariable &v, const CProbResults &results, const CProbChartData &data,
           const std::function<bool(int, double &, double &)> &point, CProbChart &chart)
{
    CProbSeries highlighted {QStringLiteral("Highlighted"), false, {}, {}};
    CProbSeries others {QStringLiteral("Not highlighted"), false, {}, {}};
    // v only bounds the index. point decides for each sample whether it is plotted and where, so a
    // sample invalid in either variable is left out of both series.
    for (int i = 0; i <= v.GetLastIndex(); ++i) {
        double x, y;
        if (!point(i, x, y))
            continue;
        CProbSeries &into = data.IsHighlighted(i, results) ? highlighted : others;
        into.x.push_back(x);
        into.y.push_back(y);
    }
    const int total = int(highlighted.x.size() + others.x.size());
    // total counts only the plotted points, so the caption's percentage is of those, not of all
    // samples.
    chart.caption = data.IsHighlighting()
        ? data.GetCaption(results, int(highlighted.x.size()), total)
        : QString();
    // The non-highlighted series is always pushed first and the highlighted one second, even when
    // either is empty.
    chart.series.push_back(std::move(others));
    chart.series.push_back(std::move(highlighted));
}

} // namespace

CProbChart Build(int kind, const CProbResults &results, CProbChartData &data)
{
    CProbChart chart;
    // This runs only while no chart variable is set, so later builds keep the chart's own choices.
    // Copy leaves data's selected samples untouched.
    if (data.firstChartVariable < 0 && data.chartVariables.empty())
        data.Copy(results.GetDefaultChartData());
    if (kind == kPercentOfRange) {
        // Combination 8 makes IsHighlighted test the primary criterion alone.
        if (!data.IsHighlighting())
            data.SetHighlighting(true, 8);
        std::vector<int> variables;
        const int method = data.GetChartVariables(variables);
        chart.title = QStringLiteral("Sensitivity");
        for (int index : variables) {
            const CProbVariableFS *v = results.GetVariableFS(index);
            if (!v)
                continue;
            CProbSeries series {v->GetName(), true, {}, {}};
            for (int i = 0; i <= v->GetLastIndex(); ++i) {
                if (!v->IsValidMethodFS(method, i))
                    continue;
                // The x position rests on the variable's inherited mean, minimum and maximum.
                // While these hold DBL_MAX, the percentage is DBL_MAX and the sample is skipped.
                const double percent = v->GetPercentOfRange(v->GetValue(i));
                if (percent == DBL_MAX)
                    continue;
                series.x.push_back(percent);
                series.y.push_back(v->GetMethodFS(method, i));
            }
            chart.series.push_back(std::move(series));
        }
        return chart;
    }
    const CProbVariable *first = results.GetSampledVariable(data.firstChartVariable);
    if (!first)
        return chart;
    // This is set for every kind except percent of range, so a chart whose second variable is
    // missing still carries the statistics.
    chart.statistics = first->GetStatisticsCaption();
    if (kind == kScatter) {
        const CProbVariable *second = results.GetSampledVariable(data.secondChartVariable);
        if (!second)
            return chart;
        chart.title = QStringLiteral("Scatter (") + first->GetName() + QStringLiteral(" vs ")
            + second->GetName() + QLatin1Char(')');
        Split(
            *first, results, data,
            [&](int i, double &x, double &y) {
                if (!first->IsValidSample(i) || !second->IsValidSample(i))
                    return false;
                x = first->GetValue(i);
                y = second->GetValue(i);
                return true;
            },
            chart);
        return chart;
    }
    std::vector<double> values;
    first->GetValidValues(values);
    if (kind == kCumulative) {
        chart.title = QStringLiteral("Cumulative (") + first->GetName() + QLatin1Char(')');
        std::sort(values.begin(), values.end());
        CProbSeries series {first->GetName(), true, {}, {}};
        for (std::size_t i = 0; i < values.size(); ++i) {
            series.x.push_back(values[i]);
            // This is the empirical cumulative fraction: with four values, y runs 0.25, 0.5, 0.75
            // and 1.
            series.y.push_back(double(i + 1) / values.size());
        }
        chart.series.push_back(std::move(series));
        return chart;
    }
    if (kind == kHistogram) {
        chart.title = QStringLiteral("Histogram (") + first->GetName() + QLatin1Char(')');
        // cumulativeSetting is clamped to 1..10000 bins. The title is set before the empty check,
        // so an empty variable gives a titled chart with no series.
        const int bins = std::clamp(data.cumulativeSetting, 1, 10000);
        if (values.empty())
            return chart;
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        const double low = *lo, width = (*hi - *lo) / bins;
        CProbSeries all {QStringLiteral("Relative frequency"), false, {}, {}};
        CProbSeries highlighted {QStringLiteral("Highlighted"), false, {}, {}};
        std::vector<int> counts(bins, 0), marked(bins, 0);
        for (int i = 0; i <= first->GetLastIndex(); ++i) {
            if (!first->IsValidSample(i))
                continue;
            // Bins split the observed range into equal widths, and the min keeps the maximum in
            // the last bin. For example, range 0..10 in 5 bins gives width 2: 3.9 falls in bin 1
            // and 10 in bin 4. If all values are equal, the width is 0 and every value lands in
            // bin 0.
            const int bin
                = width > 0 ? std::min(bins - 1, int((first->GetValue(i) - low) / width)) : 0;
            ++counts[bin];
            if (data.IsHighlighted(i, results))
                ++marked[bin];
        }
        for (int b = 0; b < bins; ++b) {
            const double centre = low + (b + 0.5) * width;
            all.x.push_back(centre);
            // Both series divide by the count of all valid values, so a highlighted bar shows its
            // share of the whole sample.
            all.y.push_back(double(counts[b]) / values.size());
            highlighted.x.push_back(centre);
            highlighted.y.push_back(double(marked[b]) / values.size());
        }
        chart.series.push_back(std::move(all));
        chart.series.push_back(std::move(highlighted));
    }
    return chart;
}

} // namespace probchart
