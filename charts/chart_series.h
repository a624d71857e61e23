// One series of a chart as the program gave it to the chart, kept by the chart views for Copy
// Data and the spreadsheet export.
#pragma once

#include <QString>

#include <vector>

struct CChartSeries
{
    bool m_lines = true; // drawn with lines
    QString m_name;
    std::vector<double> m_x;
    std::vector<double> m_y;
};
