// The plot data of a probabilistic chart: the kind of chart, its variables, the number of bins of
// a histogram and the criterion that picks the highlighted samples.
#pragma once

#include "slope/prob_results.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CProbPlotDataDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kKind = 1,
        kVariable = 2,
        kSecondVariable = 3,
        kBins = 4,
        kHighlight = 5,
        kCriterionVariable = 6,
        kRelation = 7,
        kValue = 8,
        kUpperValue = 9,
        kCreatePlot = 10,
    };

    // Presets the controls from the chart's kind and data; the results list the variables.
    CProbPlotDataDlg(const CProbResults &results, int kind, const CProbChartData &data,
                     QWidget *parent = nullptr);

    int GetKind() const { return m_kind; }
    const CProbChartData &GetData() const { return m_data; }
    // Reads the controls; a value that is not a number, or a bin count outside 1 to 10000, is
    // refused with a message and the dialog stays open.
    void accept() override;

private:
    void EnableControls();
    void FillVariables();

    const CProbResults &m_results;
    int m_kind;
    CProbChartData m_data;
    QComboBox *m_kindBox = nullptr;
    QComboBox *m_variable = nullptr;
    QComboBox *m_second = nullptr;
    QLineEdit *m_bins = nullptr;
    QCheckBox *m_highlight = nullptr;
    QComboBox *m_criterionVariable = nullptr;
    QComboBox *m_relation = nullptr;
    QLineEdit *m_value = nullptr;
    QLineEdit *m_upper = nullptr;
};
