// The series of the probabilistic charts of a strength-reduction chart window: scatter,
// cumulative, percent of range and histogram, each split into the samples the chart data
// highlights and the others, with the chart's title and criteria caption.
#pragma once

#include <QString>

#include <vector>

class CProbChartData;
class CProbResults;

struct CProbSeries
{
    QString name;
    bool lines = false;
    std::vector<double> x;
    std::vector<double> y;
};

struct CProbChart
{
    QString title;
    QString caption; // the criteria, with the count of highlighted points
    QString statistics; // the factor-of-safety statistics, when the variable holds them
    std::vector<CProbSeries> series;
};

namespace probchart {

constexpr int kScatter = 9156;
constexpr int kCumulative = 9157;
constexpr int kPercentOfRange = 9159;
constexpr int kHistogram = 9160;

// Fills the chart of the kind; a kind or a variable the results do not have gives no series.
// The chart data is taken from the results' defaults the first time (no chart variable yet).
CProbChart Build(int kind, const CProbResults &results, CProbChartData &data);

} // namespace probchart
