// The Show Values dialog of a results window: which support results are drawn on the model as
// value diagrams (bolts, liners, joints, springs), which quantity each kind shows, and how the
// diagrams look. It works on a private copy of the window's record and writes it back to the
// window after every change, so the picture follows; the command that opened it restores the
// record on Cancel. OK also remembers the diagram style for new windows.
#pragma once

#include "framework/draw/colour_helpers.h"
#include "views/results_view_host.h"
#include "views/support_value_settings.h"
#include "widgets/tips_dialog.h"

#include <array>

class CFillStyleComboBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CShowValuesDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10023,
        kJoints = 16521,
        kJointQuantity = 16221,
        kSprings = 16522,
        kSpringQuantity = 16226,
        kBolts = 16519,
        kBoltQuantity = 16219,
        kLiners = 16520,
        kLinerQuantity = 16220,
        kSelectSupportLayer = 16759,
        kDrawingStyleGroup = 16516,
        kSameSide = 16054,
        kOppositeSide = 16510,
        kFill = 16250,
        kHatch = 16255,
        kHatchStyleLabel = 16057,
        kHatchStyle = 16253,
        kPositiveLabel = 16748,
        kPositiveColour = 16780,
        kNegativeLabel = 16747,
        kNegativeColour = 16650,
        kSizeGroup = 16515,
        kSizeInMm = 16512,
        kMm = 16500,
        kMmUnit = 16501,
        kSizeInModelUnits = 16513,
        kModelUnits = 16514,
        kModelUnit = 16517,
        kDisplayGroup = 16523,
        kBars = 16511,
        kLines = 16502,
        kAllValues = 16218,
        kPeakValues = 16518,
        kApply = 16088,
        kDefaults = 16603,
    };

    explicit CShowValuesDlg(QWidget *parent = nullptr);

    // Takes the window's record, the model's flags and where OK stores the style.
    void SetContext(CShowValuesContext &context);
    bool OnInitDialog() override;
    void accept() override;

    const CSupportValueSettings &GetWorkingCopy() const { return m_values; }
    // Sets a colour as the colour buttons do.
    void SetPositiveColour(QBX_Colour colour);
    void SetNegativeColour(QBX_Colour colour);

protected:
    // The support-force twin: the kinds, the negative colour and the same-side choice are not
    // offered, the sizes in millimetres go up to 1000 and OK does not store the style.
    CShowValuesDlg(int templateId, bool supportForces, QWidget *parent);
    bool IsSupportForces() const { return m_supportForces; }
    // Loads the fields from the working copy and refreshes without applying.
    void LoadFields();
    CSupportValueSettings &WorkingCopy() { return m_values; }
    CShowValuesContext *Context() const { return m_context; }
    void Refresh();
    // The copy takes the fields (a size out of range stops here with its message) and goes to
    // the window, which repaints.
    bool Apply();
    // "Defaults..." of the support-force twin.
    virtual void OnDefaults() { }

private:
    void BuildControls();
    void FillHatchSamples();
    void FillQuantityLists();
    void Changed();
    bool AnyKindShown() const;
    bool DiagramDrawn() const;

    bool m_supportForces = false;
    CShowValuesContext *m_context = nullptr;
    CSupportValueSettings m_values;
    QBX_Colour m_positive = MakeColour(0, 0, 255);
    QBX_Colour m_negative = MakeColour(255, 0, 0);
    std::array<QCheckBox *, 4> m_kinds {};
    std::array<QComboBox *, 4> m_quantities {};
    QPushButton *m_selectLayer = nullptr;
    QCheckBox *m_sameSide = nullptr;
    QCheckBox *m_opposite = nullptr;
    QCheckBox *m_fill = nullptr;
    QCheckBox *m_hatch = nullptr;
    CFillStyleComboBox *m_hatchStyle = nullptr;
    QPushButton *m_positiveButton = nullptr;
    QPushButton *m_negativeButton = nullptr;
    QRadioButton *m_mmRadio = nullptr;
    QRadioButton *m_modelRadio = nullptr;
    QLineEdit *m_mm = nullptr;
    QLineEdit *m_model = nullptr;
    QCheckBox *m_bars = nullptr;
    QCheckBox *m_lines = nullptr;
    QCheckBox *m_allValues = nullptr;
    QCheckBox *m_peakValues = nullptr;
    QGroupBox *m_displayGroup = nullptr;
    std::vector<QWidget *> m_drawingControls;
};
