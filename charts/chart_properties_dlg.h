// The "Chart Properties" dialog: titles, axis limits, legend and area colours of a chart, set on
// the chart as they are edited and put back as they were on Cancel.
#pragma once

#include "platform/chart/chart_model.h"

#include "widgets/tips_dialog.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chart {
class ChartWidget;
}

class CChartPropertiesDlg : public CTipsDialog
{
    Q_OBJECT
public:
    // The default titles are those the chart was built with.
    CChartPropertiesDlg(chart::ChartWidget &chart, bool hasLegend, const QString &xTitle,
                        const QString &yTitle, const QString &header, QWidget *parent = nullptr);

    using Runner = std::function<int(CChartPropertiesDlg &)>;
    static Runner SetRunner(Runner runner);
    static int Run(CChartPropertiesDlg &dialog);

    // What a colour picker's change does: all three picker colours go to the chart.
    void SetPickerColour(int controlId, chart::Colour colour);
    void RestoreDefaults();
    void RestoreDefaultColours();
    // Sets the typed limits on the chart; false (said) when a box holds no number or an axis
    // minimum is not below its maximum.
    bool ApplyLimits();

    void accept() override;
    void reject() override;

private:
    struct State
    {
        QString xTitle, yTitle, header;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        bool automaticX = true, automaticY = true;
        chart::Colour background = 0, exterior = 0, interior = 0;
        bool legend = false;
    };
    State Read() const;
    void FillLimits();
    void ApplyColours();

    chart::ChartWidget &m_chart;
    bool m_has_legend;
    QString m_default_x, m_default_y, m_default_header;
    State m_saved;
    std::array<chart::Colour, 3> m_colours {}; // background, exterior, interior
    QLineEdit *m_header = nullptr;
    QLineEdit *m_yTitle = nullptr;
    QLineEdit *m_yMin = nullptr;
    QLineEdit *m_yMax = nullptr;
    QLineEdit *m_xTitle = nullptr;
    QLineEdit *m_xMin = nullptr;
    QLineEdit *m_xMax = nullptr;
    QCheckBox *m_legend = nullptr;
    std::array<QPushButton *, 3> m_pickers {};
};
