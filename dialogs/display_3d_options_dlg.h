// The 3D Display Options panel of the 3-D mesh window: the height scale of the surface (a
// trackbar of tenths, or typed, optionally times 1000 for displacements), which of the deformed
// and original surfaces carry contours and mesh lines, and the window's boundaries and elements
// switches. It edits working copies of the window's two records and copies both back at every
// change.
#pragma once

#include "display/display_settings.h"
#include "views/view_3d_settings.h"
#include "widgets/rollup_dialog.h"

#include <QPointer>

#include <functional>

class CMeshView;
class QCheckBox;
class QLineEdit;
class QSlider;

class C3DDisplayOptionsDlg : public CModeless_Rollup_Dialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10032,
        kDone = 1,
        kApply = 16088,
        kScaleX1000 = 16293,
        kTrackbar = 16291,
        kScaleEdit = 16292,
        kDeformedContours = 16296,
        kOriginalContours = 16297,
        kDeformedMesh = 16294,
        kOriginalMesh = 16295,
        kBoundaries = 16300,
        kElements = 16301,
    };
    static constexpr const char *kNoScale = "Please enter a scale factor from 0 to 1000000.";

    explicit C3DDisplayOptionsDlg(QWidget *parent);

    void Attach(C3DViewSettings *settings, CDisplaySettings *display, CMeshView *view);
    void LoadFromSettings();
    void RefreshControls();
    // Copies both working records over the window's and redraws it; false (after a message)
    // when the scale field holds no scale, the window's records then unchanged.
    bool OnApply();
    void OnOK() override;

    CMeshView *GetView() const;
    const C3DViewSettings &GetWorkingSettings() const { return m_settings; }
    const CDisplaySettings &GetWorkingDisplay() const { return m_display; }
    // Gives the main frame's command box the focus after Apply.
    void SetFocusCommandBox(std::function<void()> focus) { m_focusCommandBox = std::move(focus); }

private:
    void OnCheck(int id);
    void OnTrackbarReleased();
    void OnScaleEdited();
    // The scale typed in the field as the record's factor; false when the field holds none.
    bool ReadScaleField(double &scale) const;
    QCheckBox *Box(int id) const;

    C3DViewSettings m_settings;
    CDisplaySettings m_display;
    C3DViewSettings *m_pTargetSettings = nullptr;
    CDisplaySettings *m_pTargetDisplay = nullptr;
    QPointer<CMeshView> m_view;
    QSlider *m_trackbar = nullptr;
    QLineEdit *m_scaleEdit = nullptr;
    std::function<void()> m_focusCommandBox;
};
