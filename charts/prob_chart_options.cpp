/*
 * Decides which extra options each probability chart kind offers, and applies the chosen ones to a
 * chart that is already built. ApplyOptions turns histogram shares into sample counts and fits a
 * least-squares line to the scatter samples. It then removes the sample series the user hides and
 * appends the best-fit, input-distribution and regression-line series. The fitted curves are
 * computed from the first chart variable's valid values, so they match the histogram bins or the
 * cumulative values.
 */
#include "charts/prob_chart_options.h"

#include "slope/distribution_fit.h"
#include "slope/prob_results.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace probchart {

namespace {

const CProbVariable *FirstVariable(const CProbResults &results, const CProbChartData &data)
{
    return results.GetSampledVariable(data.firstChartVariable);
}

// The fitted distribution drawn over the histogram (the share of the samples in each bin, or
// their number) or the cumulative chart (the probability at each value).
CProbSeries DistributionSeries(int kind, const QString &name, const CDistributionFit &fit,
                               const std::vector<double> &values, int bins, bool relative)
{
    // The series name carries the distribution's name in brackets, for example "Best Fit
    // (Normal)".
    CProbSeries series {name + QStringLiteral(" (") + GetDistributionName(fit.bestFitType)
                            + QLatin1Char(')'),
                        true,
                        {},
                        {}};
    if (values.empty())
        return series;
    // The cumulative curve is the CDF at each sorted sample value; non-finite probabilities are
    // skipped.
    if (kind == kCumulative) {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (double x : sorted) {
            const double p = fit.Cdf(fit.bestFitType, x);
            if (std::isfinite(p)) {
                series.x.push_back(x);
                series.y.push_back(p);
            }
        }
        return series;
    }
    // The bins span the samples' range evenly, and each bin's probability is the CDF difference
    // across it, placed at the bin's centre. Example: range 0 to 10 with 5 bins gives width 2; the
    // second bin covers 2 to 4 and is plotted at 3. Counts are the probability times the number of
    // samples.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double low = *lo, width = (*hi - *lo) / bins;
    const double scale = relative ? 1.0 : double(values.size());
    for (int b = 0; b < bins; ++b) {
        const double p = fit.Cdf(fit.bestFitType, low + (b + 1) * width)
            - fit.Cdf(fit.bestFitType, low + b * width);
        if (!std::isfinite(p))
            continue;
        series.x.push_back(low + (b + 0.5) * width);
        series.y.push_back(p * scale);
    }
    return series;
}

} // namespace

bool HasMarkers(int kind)
{
    return kind == kCumulative || kind == kPercentOfRange;
}

bool CanShowDistribution(int kind)
{
    return kind == kCumulative || kind == kHistogram;
}

bool CanShowRegressionLine(int kind)
{
    return kind == kScatter;
}

bool CanHideSamples(int kind, const CProbChartData &data)
{
    return (kind == kScatter || kind == kHistogram) && data.IsHighlighting();
}

bool CanShowBestFit(int kind, const CProbResults &results, const CProbChartData &data)
{
    const CProbVariable *v = FirstVariable(results, data);
    if (!CanShowDistribution(kind) || !v)
        return false;
    // A fit exists for two different values (the normal distribution always fits them); the
    // menus ask often, so the values are not fitted here.
    std::vector<double> values;
    v->GetValidValues(values);
    // With no values, lo is the end iterator and the fit is not offered.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return lo != values.end() && *lo < *hi;
}

bool CanShowInputDistribution(int kind, const CProbResults &results, const CProbChartData &data)
{
    const CProbVariable *v = FirstVariable(results, data);
    // The variable itself serves as the fit and needs a stored fit type; safety factors never show
    // one.
    return CanShowDistribution(kind) && v && !v->IsSafetyFactor()
        && v->bestFitType != CDistributionFit::None;
}

void ApplyOptions(int kind, const CProbResults &results, const CProbChartData &data,
                  const CProbChartOptions &options, CProbChart &chart, CLeastSquaresLine &line)
{
    // DBL_MAX in the line means no line; the regression series checks beta for it.
    line = {DBL_MAX, DBL_MAX, DBL_MAX};
    const CProbVariable *first = FirstVariable(results, data);
    std::vector<double> values;
    if (first)
        first->GetValidValues(values);
    // The bin count comes from the cumulative setting, kept within 1 to 10000.
    const int bins = std::clamp(data.cumulativeSetting, 1, 10000);
    // The histogram is treated as such only when it holds its two sample series.
    const bool histogram = kind == kHistogram && chart.series.size() == 2;
    if (histogram && !options.relativeFrequency) {
        // The shares become numbers of samples (whole numbers: rounding undoes the division).
        const double n = double(values.size());
        for (CProbSeries &series : chart.series)
            for (double &y : series.y)
                y = std::round(y * n);
    }
    double lo = DBL_MAX, hi = -DBL_MAX;
    // The line is fitted to both series together, before any are hidden, so it covers every
    // sample.
    if (kind == kScatter && chart.series.size() == 2) {
        std::vector<double> x, y;
        for (const CProbSeries &series : chart.series) {
            x.insert(x.end(), series.x.begin(), series.x.end());
            y.insert(y.end(), series.y.begin(), series.y.end());
        }
        line = FitLeastSquaresLine(x, y);
        for (double v : x) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // The samples the user hides (the histogram's first series holds every sample).
    if (CanHideSamples(kind, data) && chart.series.size() == 2) {
        // The second series is removed first, so index 0 still points at the first series; with
        // both options off, both go.
        if (!options.highlighted)
            chart.series.erase(chart.series.begin() + 1);
        if (!options.nonHighlighted)
            chart.series.erase(chart.series.begin());
    }
    if (first && CanShowDistribution(kind)) {
        // Cumulative curves are always probabilities; histogram curves follow the frequency
        // option.
        const bool relative = kind != kHistogram || options.relativeFrequency;
        if (options.bestFit && CanShowBestFit(kind, results, data)) {
            CDistributionFit fit;
            fit.Fit(values);
            chart.series.push_back(
                DistributionSeries(kind, QStringLiteral("Best Fit"), fit, values, bins, relative));
        }
        if (options.inputDistribution && CanShowInputDistribution(kind, results, data))
            chart.series.push_back(DistributionSeries(kind, QStringLiteral("Input Distribution"),
                                                      *first, values, bins, relative));
    }
    // The line spans every valid sample, shown or not.
    if (options.regressionLine && kind == kScatter && line.beta != DBL_MAX && lo <= hi)
        chart.series.push_back({QStringLiteral("Regression Line"),
                                true,
                                {lo, hi},
                                {line.alpha + line.beta * lo, line.alpha + line.beta * hi}});
}

} // namespace probchart
