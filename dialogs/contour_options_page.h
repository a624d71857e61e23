// The older Contour Options panel: contour mode, a built-in colour scheme or a hand-made colour
// scale (colour generation, interpolation, minimum and maximum colour), the number of contours
// and the contour range of the results window it follows. It edits a private copy of the
// window's contour settings and writes the copy back on Apply and Done.
#pragma once

#include "dialogs/attached_settings.h"
#include "display/contour_settings.h"
#include "widgets/rollup_dialog.h"

#include <utility>
#include <vector>

class CLumiscopeDoc;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CContourOptionsPage : public CModeless_Rollup_Dialog,
                            public CAttachedSettings<CContourSettings>
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10012,
        kDone = 1,
        kOff = 16090,
        kLines = 16094,
        kFilled = 16111,
        kMaterials = 16230,
        kCustom = 16211,
        kAutoFormat = 16208,
        kFormatGroup = 16213,
        kSchemeCombo = 16155,
        kNumber = 16098,
        kNumberGroup = 16115,
        kMinimum = 16096,
        kMaximum = 16097,
        kMinimumLabel = 16116,
        kMaximumLabel = 16117,
        kRangeGroup = 16095,
        kAutoRange = 16081,
        kConsistency = 16227,
        kLockRange = 16224,
        kExponential = 16235,
        kDistinctDos = 16091,
        kDistinct16 = 16212,
        kDistinctKestrelix = 16231,
        kAlternate = 16103,
        kInterpolate = 16093,
        kGenerationGroup = 16108,
        kInterpolation = 16107,
        kMethodGroup = 16156,
        kMinSwatch = 16099,
        kMaxSwatch = 16102,
        kMinColourGroup = 16113,
        kMaxColourGroup = 16112,
        kColoursGroup = 16114,
        kChangeMin = 16100,
        kChangeMax = 16101,
        kApply = 16088,
    };
    static constexpr const char *kRollupName = "Contour Options";

    CContourOptionsPage(QWidget *parent, CLumiscopeDoc *document = nullptr);
    ~CContourOptionsPage() override;

    // The window's settings, and whether its quantity is drawn with reversed colours.
    void Attach(CContourSettings *settings, CLumiscopeView *view, bool reversed);
    void SetDocument(CLumiscopeDoc *document);
    void LoadFromSettings();
    void UpdateControls();
    void RefreshControls();
    void EnableControls();
    // Reads the edits and writes the copy back over the window's settings; false (nothing
    // applied) when an edit is refused.
    bool Apply();
    void OnOK() override;
    bool OnInitDialog() override;

    // The scheme id of a list index, and the list index of a scheme id (0 for one not listed).
    static int SchemeOfIndex(int index);
    static int IndexOfScheme(int scheme);

private:
    void BuildControls();
    void DataToControls();
    bool DataFromControls();
    void PaintSwatches();
    void OnSchemeChanged();
    void OnLockRange();
    void OnExponential();
    void OnAutoRange();
    void OnChangeColour(bool minimum);

    CLumiscopeDoc *m_pDoc = nullptr;
    long m_num_contours_edit = 2;
    double m_max_edit = 0;
    double m_min_edit = 0;
    bool m_reversed = false;

    std::vector<std::pair<QRadioButton *, int>> m_modes;
    std::vector<std::pair<QRadioButton *, int>> m_methods;
    QRadioButton *m_customRadio = nullptr;
    QRadioButton *m_autoFormatRadio = nullptr;
    QGroupBox *m_formatGroup = nullptr;
    QComboBox *m_schemes = nullptr;
    QGroupBox *m_numberGroup = nullptr;
    QLineEdit *m_numberEdit = nullptr;
    QGroupBox *m_rangeGroup = nullptr;
    QLabel *m_minLabel = nullptr;
    QLabel *m_maxLabel = nullptr;
    QLineEdit *m_minEdit = nullptr;
    QLineEdit *m_maxEdit = nullptr;
    QPushButton *m_autoRange = nullptr;
    QComboBox *m_consistency = nullptr;
    QCheckBox *m_lockRange = nullptr;
    QCheckBox *m_exponential = nullptr;
    QGroupBox *m_generationGroup = nullptr;
    QGroupBox *m_methodGroup = nullptr;
    QComboBox *m_interpolation = nullptr;
    QGroupBox *m_coloursGroup = nullptr;
    QGroupBox *m_minColourGroup = nullptr;
    QGroupBox *m_maxColourGroup = nullptr;
    QLabel *m_minSwatch = nullptr;
    QLabel *m_maxSwatch = nullptr;
    QPushButton *m_changeMin = nullptr;
    QPushButton *m_changeMax = nullptr;
};
