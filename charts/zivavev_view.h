// The general chart window: reads the document's chart kind once, at its initial update, builds
// that chart (query, bolt, joint, liner, load-step or convergence chart), gives it its titles
// and colours, and from then on shows, zooms, pans and prints it.
#pragma once

#include "charts/chart_build.h"
#include "charts/chart_view_base.h"

class CZivavevView : public CChartViewBase
{
    Q_OBJECT
public:
    CZivavevView(QBX_Doc *document, QWidget *parent = nullptr);

    void OnInitialUpdate() override;
    // Builds the chart of the kind from the document; false when the kind has no builder.
    bool BuildChart();
    // Titles, window title, colours.
    void FinishChart();
    void ApplyChartColours() override;

    QString GetTitleSuffix() const { return m_title_suffix; }
    // Whether the user stopped the chart's building: the window is not to be shown.
    bool IsBuildCancelled() const { return m_build_cancelled; }
    int GetSpreadsheetStyle() const override { return m_spreadsheet_style; }
    // The gray of a colour 0x00BBGGRR in all three channels.
    static chart::Colour Gray(chart::Colour colour);

protected:
    int ContextMenuResource() const override { return 6015; }
    QString IdlePopupName() const override;

private:
    void ApplyBuild(const CChartBuild &build);

    int m_spreadsheet_style = 6201;
    QString m_title_suffix;
    // What the chart leaves out, shown below it.
    QStringList m_footer;
    bool m_build_cancelled = false;
};
