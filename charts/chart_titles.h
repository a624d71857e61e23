// The header, axis titles and window title of a chart, chosen by its chart kind and the
// document's graph data kind, with the unit labels of the model's unit system in brackets.
#pragma once

#include <QString>

class CUnitSystem;

struct CChartTitles
{
    bool set = false; // false: the graph data kind sets no titles at all
    QString header;
    QString xTitle;
    QString yTitle;
};

// userDataName is the document's data name of a user data kind ("User Data - " and the title).
CChartTitles MakeChartTitles(int chartKind, int graphDataKind, CUnitSystem &units,
                             const QString &userDataName);

// The window title: the data name of the kind, then " - " and the suffix when there is one.
QString MakeChartWindowTitle(const QString &dataName, const QString &titleSuffix);
