// What the chart window's commands change on a probabilistic chart: markers on the lines, the
// best-fitting and the input distribution drawn over a histogram or a cumulative chart, counts
// or relative frequencies in a histogram, the least-squares line of a scatter chart, and which
// of the highlighted and other samples are shown.
#pragma once

#include "results/sample_set.h"
#include "slope/prob_chart_series.h"

class CProbChartData;
class CProbResults;

struct CProbChartOptions
{
    bool markers = true;
    bool bestFit = false;
    bool relativeFrequency = true;
    bool regressionLine = false;
    bool nonHighlighted = true;
    bool highlighted = true;
    bool inputDistribution = false;
};

namespace probchart {

// Whether the command applies to the chart of the kind with the data.
bool HasMarkers(int kind);
bool CanShowDistribution(int kind);
bool CanShowRegressionLine(int kind);
bool CanHideSamples(int kind, const CProbChartData &data);
// The best fit needs two different valid values; the input distribution is that of an input
// variable (not a factor of safety) with one.
bool CanShowBestFit(int kind, const CProbResults &results, const CProbChartData &data);
bool CanShowInputDistribution(int kind, const CProbResults &results, const CProbChartData &data);

// Changes the chart as the options say; line is the scatter chart's least-squares line through
// every valid sample (unset for the other kinds).
void ApplyOptions(int kind, const CProbResults &results, const CProbChartData &data,
                  const CProbChartOptions &options, CProbChart &chart, CLeastSquaresLine &line);

} // namespace probchart
