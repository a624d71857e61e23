// The two charts built from the compute engine's logs: maximum displacement against load step,
// one set per stage, and the convergence of each analysed stage against the iteration number.
#pragma once

#include "charts/chart_build.h"
#include "results/analysis_logs.h"

#include <functional>

CChartBuild BuildLoadDisplacementChart(const std::vector<LoadStepRecord> &records);
// stageName gives the name of a stage number (from 1).
CChartBuild BuildConvergenceChart(const IterationHistory &history,
                                  const std::function<QString(int)> &stageName);
