// The Show Yield panel: which yielded parts a results window marks (mesh elements, bolts,
// liners, joints) and which failure modes count. It edits a working copy of the window's display
// settings and applies it at every click; the window's status bar shows the counts.
#pragma once

#include "dialogs/attached_settings.h"
#include "display/display_settings.h"
#include "widgets/rollup_dialog.h"

#include <QPointer>

#include <vector>

class CLumiscopeView;
class QCheckBox;

class CYieldOptionsDlg : public CModeless_Rollup_Dialog, public CAttachedSettings<CDisplaySettings>
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10049,
        kDone = 1,
        kDefaults = 16589,
        kMeshElements = 16154,
        kBolts = 16170,
        kLiners = 16182,
        kJoints = 16180,
        kShear = 16536,
        kTension = 16535,
        kCritical = 16033,
    };
    static constexpr const char *kRollupName = "Vexelo Yield Dialog Options";

    explicit CYieldOptionsDlg(QWidget *parent);

    void LoadFromSettings();
    // Ticks and enables the boxes from the working copy; with apply, applies afterwards.
    void Refresh(bool apply);
    void Apply();
    void OnDefaults();
    void OnOK() override;
    bool OnInitDialog() override;

    struct Box;

private:
    void OnClicked(const Box &box);

    std::vector<std::pair<const Box *, QCheckBox *>> m_boxes;
};
