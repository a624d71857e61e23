// The plot data of a probabilistic chart: the kind of chart, its variables, the number of bins of
// a histogram and the criterion that picks the highlighted samples.
#pragma once

#include "slope/prob_results.h"

#include <QDialog>

#include <vector>

class QBoxLayout;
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
        kCombination = 11,
        kSecondVariableCriterion = 12,
        kSecondRelation = 13,
        kSecondValue = 14,
        kSecondUpperValue = 15,
        kSelectedSurfaces = 16,
    };

    // Presets the controls from the chart's kind and data; the results list the variables.
    CProbPlotDataDlg(const CProbResults &results, int kind, const CProbChartData &data,
                     QWidget *parent = nullptr);

    int GetKind() const { return m_kind; }
    const CProbChartData &GetData() const { return m_data; }
    // Reads the controls; a value that is not a number, a bin count outside 1 to 10000, or
    // selected surfaces that are not sample numbers of the results are refused with a message
    // and the dialog stays open.
    void accept() override;

    // The sample numbers (from 1) of a text such as "1, 4, 7-9" as sample indices (from 0);
    // false for anything else or a number outside 1 to count.
    static bool ParseSamples(const QString &text, int count, std::vector<int> &samples);
    static QString SamplesText(const std::vector<int> &samples);

private:
    // One criterion's controls, in a row of the layout: the tested variable (or the selected
    // surfaces), the relation and its one or two values.
    struct Criterion
    {
        QComboBox *variable = nullptr;
        QComboBox *relation = nullptr;
        QLineEdit *value = nullptr;
        QLineEdit *upper = nullptr;
    };
    Criterion MakeCriterion(QBoxLayout *layout, int ids, int index, int relation, double value,
                            double upper);
    void EnableControls();
    void FillVariables();
    int SampleCount() const;

    const CProbResults &m_results;
    int m_kind;
    CProbChartData m_data;
    QComboBox *m_kindBox = nullptr;
    QComboBox *m_variable = nullptr;
    QComboBox *m_second = nullptr;
    QLineEdit *m_bins = nullptr;
    QCheckBox *m_highlight = nullptr;
    Criterion m_primary;
    QComboBox *m_combination = nullptr;
    Criterion m_secondary;
    QLineEdit *m_selected = nullptr;
};
