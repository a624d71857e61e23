// The contour options panel of slope-stability results: the range of the factor-of-safety
// contours (typed, "0 to 6" or the range of the results), the number of levels or an interval,
// the contour mode and the colour scheme. It edits a working copy of the results window's
// contour settings and copies it back on every apply.
#pragma once

#include "dialogs/attached_settings.h"
#include "dialogs/contour_scheme_list.h"
#include "display/auto_format.h"
#include "display/contour_settings.h"
#include "widgets/rollup_dialog.h"

#include <memory>
#include <utility>
#include <vector>

class CLumiscopeDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTarnoContourOptionsDlg : public CModeless_Rollup_Dialog,
                                public CAttachedSettings<CContourSettings>
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10026,
        kDone = 1,
        kApply = 16088,
        kRangeGroup = 16095,
        kMinimumLabel = 16116,
        kMinimum = 16096,
        kMaximumLabel = 16117,
        kMaximum = 16097,
        kIntervalCheck = 16237,
        kIntervalLabel = 16351,
        kInterval = 16236,
        kNumber = 16098,
        kZeroToSix = 16354,
        kAutoRange = 16081,
        kFilled = 16353,
        kLines = 16239,
        kFilledWithLines = 16472,
        kOff = 16009,
        kAutoFormatGroup = 16213,
        kSchemeCombo = 16155,
        kDefineAutoFormat = 16350,
    };
    static constexpr const char *kRollupName = "Tarno Contour Options";
    static constexpr int kDefaultSchemeIndex = 2;

    explicit CTarnoContourOptionsDlg(QWidget *parent);
    ~CTarnoContourOptionsDlg() override;

    // Stores the document and shows the panel's numbers.
    void SetDocument(CLumiscopeDoc *document);
    void LoadFromSettings();
    void RefreshControls();
    // The scheme step of the panel: the number of contours, the colours and the contour mode
    // of the scheme; the out-of-range colours are left as they are.
    static void ApplyAutoFormat(CContourSettings &settings, const CAutoFormat &scheme);
    // Takes the numbers, mode and scheme from the controls and copies the working copy over the
    // window's settings; false (nothing applied) when a number is refused.
    bool OnApply();
    void OnOK() override;
    bool OnInitDialog() override;
    void OnZeroToSix();
    void OnAutoRange();

private:
    void BuildControls();
    void FillSchemeCombo();
    const CAutoFormat *GetSelectedAutoFormat();
    void EnableContourIntervalMode(bool on);
    void OnSchemeChange();
    void OnDefineAutoFormat();
    void DataToControls();
    bool DataFromControls();
    bool IsGroundwaterBuild() const;

    CLumiscopeDoc *m_document = nullptr;
    int m_number = 24;
    double m_minimum = 0;
    double m_maximum = 6.0;
    double m_interval = 0;

    CContourSchemeList m_schemeList;

    QLineEdit *m_minimumEdit = nullptr;
    QLineEdit *m_maximumEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QCheckBox *m_intervalCheck = nullptr;
    QPushButton *m_zeroToSix = nullptr;
    QComboBox *m_schemes = nullptr;
    // The mode buttons and their contour modes.
    std::vector<std::pair<QRadioButton *, int>> m_modes;
};
