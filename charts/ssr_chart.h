// The strength-reduction curve: maximum total displacement against the strength reduction
// factors the compute engine tried, converged and non-converged factors in their own sets, the
// segments joining the two parts, the critical factor in the title; and the sampler's snapping of
// a position to the curve.
#pragma once

#include "charts/chart_series.h"
#include "platform/chart/chart_model.h"
#include "results/analysis_logs.h"

#include <QString>

#include <vector>

struct CSsrCurve
{
    QString title;
    QString xTitle;
    QString yTitle;
    // Set 0 joins the points either side of a change of convergence, set 1 holds the
    // non-converged records, set 2 the converged ones; point i is record i.
    chart::DataGroup data;
    std::vector<CChartSeries> series; // "Converged", "Failed to Converge"
};

// criticalIndex as the document's critical index (>= 0, -1 all converged, -32767 none).
CSsrCurve BuildSsrCurve(const std::vector<SrfRecord> &records, int criticalIndex,
                        const QString &lengthLabel, bool showCriticalSrf);

// The sample on one set of the curve: with the horizontal sampler the x where the set crosses
// y, with the vertical one the y where it crosses x. Without a crossing segment, false and an
// end point of the set.
bool SnapToSet(const chart::DataGroup &data, int set, bool horizontal, double x, double y,
               double &sampleX, double &sampleY);
// Tries sets 0, 1 and 2 in turn; the last result when none crosses.
void SnapSampler(const chart::DataGroup &data, bool horizontal, double x, double y, double &sampleX,
                 double &sampleY);
// " %.4g, %.4g " with both values, " %.4g " with the one set, empty with none; "%.3f" in place
// of "%.4g" when fixed.
QString SamplerLabelText(double first, double second, bool fixed = false);

// The Copy Data text of kept series: names, titles and one row per point, TAB separated; empty
// when there is no series or a series' x and y counts differ.
QString SeriesCopyText(const std::vector<CChartSeries> &series, const QString &xTitle,
                       const QString &yTitle);
