// What a chart builder hands the chart view: the data of the chart's first group, the kept
// series, the point labels and captions, the title suffix and the legend flag. Builders read
// only the plain inputs they are given, so that every chart is built and tested without a
// window.
#pragma once

#include "charts/chart_series.h"
#include "platform/chart/chart_model.h"

#include <QString>
#include <QStringList>

#include <vector>

// Line styles of item charts: the item's colour, a colour per stage, no lines.
enum : int { kLinesItemColour = 6200, kLinesByStage = 6201, kNoLines = 6202 };

struct CChartBuild
{
    bool built = false; // false: nothing was given to the chart
    chart::DataGroup data;
    std::vector<CChartSeries> series;
    std::vector<chart::TextArea> labels;
    QString titleSuffix;
    // Lines below the chart, saying what the chart leaves out.
    QStringList footer;
    bool hasLegend = true;
    // The horizontal axis counts (stages, load steps, iterations): it ticks whole numbers.
    bool wholeX = false;
    // The single-point rule: the limits set around a chart's only point.
    bool fixedLimits = false;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    // A number label attached to a data point: "%d", or "%d-%d" when last is not INT_MAX.
    void AddPointLabel(int set, int point, int first, int last);
};

// The stage colour of line style 6201 for a stage number; stages past the table's 11 entries
// take its colours again in turn.
chart::Colour StageColour(int stage);

// The item and stage numbers a chart names, each once in order of first use, and the title
// suffix made from them.
class CTitleLists
{
public:
    void Clear();
    // INT_MAX stands for none and is never stored.
    void NoteTitleNumbers(int item, int stage);
    // " 1,2 stages 1-3,5": the items, then the stages with runs shortened.
    QString Suffix() const;
    int ItemCount() const { return int(m_items.size()); }

private:
    std::vector<int> m_items;
    std::vector<int> m_stages;
};
