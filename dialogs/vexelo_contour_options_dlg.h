// The Contour Options panel: how the active results window contours its quantity. It sets the
// range (automatic for the visible stage, automatic over all stages, or custom with minimum,
// maximum and a number of levels or an interval), the contour mode and the colour scheme, one of
// the built-in schemes or a colour auto-format file of the data folders. It edits a working copy
// of the window's contour settings and copies it back on every apply.
#pragma once

#include "dialogs/attached_settings.h"
#include "dialogs/contour_scheme_list.h"
#include "display/auto_format.h"
#include "display/contour_settings.h"
#include "widgets/rollup_dialog.h"

#include <QPointer>

#include <memory>
#include <vector>

class CLumiscopeDoc;
class CLumiscopeView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CVexeloContourOptionsDlg : public CModeless_Rollup_Dialog,
                                 public CAttachedSettings<CContourSettings>
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10005,
        kDone = 1,
        kApply = 16088,
        kRangeGroup = 16095,
        kAutoStage = 16195,
        kStageRangeText = 16041,
        kAutoAllStages = 16681,
        kAllStagesRangeText = 16431,
        kCustomRange = 16304,
        kMinimumLabel = 16116,
        kMinimum = 16096,
        kMaximumLabel = 16117,
        kMaximum = 16097,
        kIntervalCheck = 16237,
        kIntervalLabel = 16351,
        kInterval = 16236,
        kNumber = 16098,
        kAutoFormatGroup = 16213,
        kSchemeCombo = 16155,
        kFilled = 16353,
        kLines = 16239,
        kOff = 16009,
        kFilledWithLines = 16472,
        kMaterials = 16422,
        kDefineAutoFormat = 16350,
    };
    static constexpr const char *kRollupName = "Vexelo Contour Options";
    // The scheme selected when the settings name none of the list.
    static constexpr int kDefaultSchemeIndex = 2;

    explicit CVexeloContourOptionsDlg(QWidget *parent);
    ~CVexeloContourOptionsDlg() override;

    void SetDocument(CLumiscopeDoc *document) { m_document = document; }
    void LoadFromSettings();
    void RefreshControls();
    // Takes the numbers, range, mode and scheme from the controls and copies the working copy
    // over the window's settings; false (nothing applied) when a number is refused.
    bool OnApply();
    void OnOK() override;
    bool OnInitDialog() override;

    // Empties the scheme list and fills it with the built-in names and the auto-format files.
    void FillSchemeCombo();
    // The scheme of the list's selection; null when there is none or its file cannot be read.
    const CAutoFormat *GetSelectedAutoFormat();
    // Edits a copy of the selected scheme in the "Define Auto Format" dialog; a saved file is
    // listed, selected and applied.
    void OnDefineAutoFormat();

private:
    void BuildControls();
    // The ranges of the stage and of all stages, the latter rounded for the levels given (the
    // view's when none is).
    void UpdateRangeTexts(int levels = 0);
    void UpdateCustomRangeControls();
    void OnIntervalCheck();
    void EnableContourIntervalMode(bool on);
    void OnSchemeChange();
    void OnRangeClicked();
    void DataToControls();
    bool DataFromControls();

    CLumiscopeDoc *m_document = nullptr;

    int m_number = 24;
    double m_minimum = 0;
    double m_maximum = 6.0;
    double m_interval = 0;
    double m_stageRange[2] = {0, 6.0};
    double m_allStagesRange[2] = {0, 6.0};

    CContourSchemeList m_schemeList;

    QRadioButton *m_autoStage = nullptr;
    QRadioButton *m_autoAllStages = nullptr;
    QRadioButton *m_customRange = nullptr;
    QLabel *m_stageRangeText = nullptr;
    QLabel *m_allStagesRangeText = nullptr;
    QLineEdit *m_minimumEdit = nullptr;
    QLineEdit *m_maximumEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QCheckBox *m_intervalCheck = nullptr;
    QComboBox *m_schemes = nullptr;
    // The mode buttons and their contour modes.
    std::vector<std::pair<QRadioButton *, int>> m_modes;
};
