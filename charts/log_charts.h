// The two charts built from the compute engine's logs: maximum displacement against load step,
// one set per stage, and the convergence of each analysed stage against the iteration number.
#pragma once

#include "charts/chart_build.h"
#include "results/analysis_logs.h"

#include <cstddef>
#include <functional>

class IProgressMonitor;

// The most points a stage's set is drawn with; a stage of more load steps is thinned to its first
// and last steps and the least and greatest displacement of each group of steps between, and the
// chart says so below it. The whole chart holds at most about kMaxLoadStepChartCells points with
// its holes (every set has a point for every record drawn).
constexpr std::size_t kMaxLoadStepPointsPerStage = 4096;
constexpr std::size_t kMaxLoadStepChartCells = std::size_t(8) << 20;

// summary: how the log was read (its steps, when more than the records; whether to its end).
// With a progress monitor the build reports how far it is and stops where the user stops it:
// nothing is built then (built stays false).
CChartBuild BuildLoadDisplacementChart(const std::vector<LoadStepRecord> &records,
                                       const LoadStepLogSummary &summary = {},
                                       IProgressMonitor *progress = nullptr);
// stageName gives the name of a stage number (from 1).
CChartBuild BuildConvergenceChart(const IterationHistory &history,
                                  const std::function<QString(int)> &stageName);
