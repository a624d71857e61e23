// The Display Options panel of the slope-stability results: which search, surface, slice,
// boundary, loading, water and text items a results window draws. It edits a working copy of the
// window's slope display record and applies it at every click.
#pragma once

#include "dialogs/attached_settings.h"
#include "slope/tarno_display_settings.h"
#include "widgets/rollup_dialog.h"

#include <functional>
#include <vector>

class CFillStyleComboBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

class CTarnoDisplayOptionsDlg : public CModeless_Rollup_Dialog,
                                public CAttachedSettings<CTarnoDisplaySettings>
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10031,
        kApply = 16285,
        kDefaults = 16603,
        kHatchStyle = 16253,
        kSliceColour = 16780,
        kGridsGroup = 16320,
        kLoadingGroup = 16570,
        kWaterGridGroup = 16357,
        kSlicesGroup = 16319,
        kSliceNumbers = 16302,
        kSliceBoundaries = 16288,
    };
    static constexpr const char *kRollupName = "Tarno Display Options";

    explicit CTarnoDisplayOptionsDlg(QWidget *parent);

    // What applying does besides copying the record: the window repaints (and its back buffer
    // goes stale); saving writes the window's record as the stored defaults.
    std::function<void()> m_repaint;
    std::function<void()> m_saveDefaults;

    void LoadFromSettings();
    void UpdateControlStates(bool apply);
    void OnApply();
    void OnDefaults();
    void OnOK() override;
    // The colour picker's choice of slice colour.
    void SetSliceColour(std::uint32_t colour);

    struct Box;

private:
    void OnClicked(const Box &box);

    std::vector<std::pair<const Box *, QCheckBox *>> m_boxes;
    CFillStyleComboBox *m_hatch = nullptr;
    QPushButton *m_colour = nullptr;
    QGroupBox *m_grids = nullptr;
    QGroupBox *m_loading = nullptr;
    QGroupBox *m_waterGrid = nullptr;
    QGroupBox *m_slices = nullptr;
};
