// The charts of material queries: the value at every sample point against the stage number, and
// the values along every query for each chosen stage, with the points read from a query file
// added as further sets. The values come in per chosen stage, as the requesting results view
// computed them for that stage.
#pragma once

#include "charts/chart_build.h"
#include "document/copied_data.h"

#include <QPointF>

#include <functional>

struct CQueryChartQuery
{
    int id = 0;
    chart::Colour penColour = 0;
    std::vector<QPointF> points; // the sample points
    // values[k][j]: the charted value of sample j in the k-th chosen stage; DBL_MAX for none.
    std::vector<std::vector<double>> values;
};

struct CQueryChartInput
{
    std::vector<int> stages; // the chosen stage numbers, ascending
    int lineStyle = kLinesByStage;
    int referenceStage = 0; // 0: none
    bool strengthReductionStages = false;
    std::function<QString(int)> stageName; // by stage number
    std::vector<CQueryChartQuery> queries; // the picked queries in selection order
    std::vector<CQueryRecord> fileRecords; // points of a query file
};

CChartBuild BuildQueryStageChart(const CQueryChartInput &input);
CChartBuild BuildQueryLineChart(const CQueryChartInput &input);

// The value charted for a query sample by chart kind: the four resolved stresses for 6197 to
// 6200, the sampled contour value otherwise.
struct CQuerySample;
double QueryChartValue(int chartKind, const CQuerySample &sample);
