// The series of the probabilistic charts of a strength-reduction chart window: scatter,
// cumulative, percent of range and histogram, each split into the samples the chart data
// highlights and the others, with the chart's title and criteria caption.
#pragma once

#include "slope/slope_codes.h"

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

constexpr int kScatter = SlopeCode::kProbScatter;
constexpr int kCumulative = SlopeCode::kProbCumulative;
constexpr int kPercentOfRange = SlopeCode::kProbPercentOfRange;
constexpr int kHistogram = SlopeCode::kProbHistogram;

// Fills the chart of the kind; a kind or a variable the results do not have gives no series.
// The chart data is taken from the results' defaults the first time (no chart variable yet).
CProbChart Build(int kind, const CProbResults &results, CProbChartData &data);

} // namespace probchart
