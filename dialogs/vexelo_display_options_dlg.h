// The Display Options panel: what a results window draws besides its contours (mesh and element
// details, numbers, boundaries, deformations, support, boundary conditions and loads,
// groundwater items), on three tabs. It edits a working copy of the window's display settings;
// every click changes one switch (and the switches that go with it) and applies the whole copy to
// the window, which repaints. The four numbers reach the window with the next apply.
#pragma once

#include "dialogs/attached_settings.h"
#include "dialogs/tab_pages.h"
#include "display/display_settings.h"
#include "widgets/rollup_dialog.h"

#include <QPointer>

#include <map>

class CColourPicker;
class CLumiscopeDoc;
class CLumiscopeView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabBar;

class CVexeloDisplayOptionsDlg : public CModeless_Rollup_Dialog,
                                 public CAttachedSettings<CDisplaySettings>
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10011,
        kDone = 1,
        kApply = 16088,
        kDefaults = 16589,
        kTabControl = 16360,
        kAnchor = 16402,
        kGeneralPage = 16698,
        kStressPage = 16700,
        kGroundwaterPage = 16699,
        kDeformationScaleFactor = 16086,
        kDeformationMaxSize = 16085,
        kFlowVectorMaxSize = 16479,
        kLoadScaleFactor = 16199,
        kBoundaryWidth = 16702,
        kLinerWidth = 16706,
        kBoltWidth = 16708,
        kMeshColour = 16780,
        kWaterTableColour = 16032,
        kScaleFactorRadio = 16689,
        kRelativeAllStagesRadio = 16687,
        kRelativeVisibleStageRadio = 16688,
    };
    static constexpr const char *kRollupName = "Vexelo Display Options";
    static constexpr int kMaxWidth = 18;

    explicit CVexeloDisplayOptionsDlg(QWidget *parent);

    void SetDocument(CLumiscopeDoc *document);
    void LoadFromSettings();
    // Ticks and enables every control from the working copy; with apply, applies afterwards.
    void UpdateControlStates(bool apply);
    // Takes the numbers from the controls and applies the working copy to the window; false
    // (nothing applied) when a number is refused.
    bool OnApply();
    void OnDefaults();
    void OnOK() override;
    bool OnInitDialog() override;

    QTabBar *GetTabs() const { return m_tabs; }
    // The tab shown when the panel opens again during this run of the program.
    static int GetLastTab() { return s_displayOptionsTab; }

    // One check box of the panel and the rules it follows.
    struct CheckRule;

protected:
    void AddCustomTips() override;

private:
    void BuildControls();
    QGroupBox *BuildGroup(QWidget *page, int id, const QString &title, int row, int column);
    QCheckBox *AddCheck(QGroupBox *group, const CheckRule &rule);
    void OnCheckClicked(const CheckRule &rule);
    void OnScalingClicked(int scaling);
    void OnWidthChanged();
    void OnColourPicked();
    // The members to the controls, or the controls to the members (false when a number is
    // refused; the field then has the focus).
    void DataToControls();
    bool DataFromControls();
    void OnTabChanged(int index);

    CLumiscopeDoc *m_document = nullptr;

    double m_deformationScaleFactor = 1.0;
    int m_deformationMaxSize = 18;
    int m_flowVectorMaxSize = 18;
    double m_loadScaleFactor = 1.0;

    std::map<int, QCheckBox *> m_checks;
    std::map<int, QGroupBox *> m_groups;
    QRadioButton *m_scaling[3] = {};
    QLineEdit *m_scaleFactorEdit = nullptr;
    QLineEdit *m_maxSizeEdit = nullptr;
    QLineEdit *m_flowSizeEdit = nullptr;
    QLineEdit *m_loadFactorEdit = nullptr;
    QComboBox *m_boundaryWidth = nullptr;
    QComboBox *m_linerWidth = nullptr;
    QComboBox *m_boltWidth = nullptr;
    CColourPicker *m_meshColour = nullptr;
    CColourPicker *m_waterTableColour = nullptr;
    QTabBar *m_tabs = nullptr;
    QBX_TabPages m_pages;
    int m_shownTab = 0;
    bool m_changingTab = false;

    static int s_displayOptionsTab;
};
