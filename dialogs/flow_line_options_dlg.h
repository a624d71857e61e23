// The Flow Line Options dialog: where along a drawn line the flow lines start, their colour,
// on which stages they show and an optional custom step between the points of a traced line.
#pragma once

#include "views/results_view_host.h"

#include "widgets/tips_dialog.h"

#include <QDialog>

#include <memory>

class CSampleLocationGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFlowLineOptionsDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10059,
        kGroup = 16476,
        kEvenlySpacedRadio = 16127,
        kEvenlySpacedEdit = 16128,
        kEvenlySpacedText = 16215,
        kAtEachVertex = 16125,
        kSegmentRadio = 16130,
        kSegmentEdit = 16129,
        kSegmentText = 16216,
        kColourButton = 16473,
        kVisibilityList = 16079,
        kDefaultStepRadio = 16718,
        kDefaultStepEdit = 16717,
        kDefaultStepUnit = 16000,
        kCustomStepRadio = 16714,
        kCustomStepEdit = 16715,
        kCustomStepUnit = 16716,
        kDefaultsButton = 16589,
    };

    explicit CFlowLineOptionsDlg(const CFlowLineOptionsValues &values, QWidget *parent = nullptr);
    ~CFlowLineOptionsDlg() override;
    CFlowLineOptionsValues GetValues() const { return m_values; }
    void accept() override;

protected:
    void AddCustomTips() override;

private:
    void Refresh();
    void ShowColour();
    void OnDefaults();
    // Reads the fields into the values; false (with the range message) when one is refused.
    bool Exchange();

    CFlowLineOptionsValues m_values;
    std::unique_ptr<CSampleLocationGroup> m_locations;
    QPushButton *m_colour = nullptr;
    QComboBox *m_visibility = nullptr;
    QRadioButton *m_defaultStep = nullptr;
    QRadioButton *m_customStep = nullptr;
    QLineEdit *m_customEdit = nullptr;
    QLabel *m_customUnit = nullptr;
};
