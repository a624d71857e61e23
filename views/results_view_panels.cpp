// The option panels of a results window: the commands that open them over the main frame on this
// window's settings, their refresh when the window becomes the one they follow, and what the
// panels ask of the window (data ranges, the yield text, the stored display defaults).
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/command_ui.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "results/results_mesh.h"
#include "views/results_view_host.h"

#include <cfloat>

namespace {

constexpr int kBoltKind = 1010;
constexpr int kJointKind = 1007;
constexpr int kAnyLevel = 20;
constexpr int kAnyGroup = 21;
// The settings id of the display options every new results window starts from.
constexpr int kDisplayOptionsSettingsId = 9328;

} // namespace

// True when this window's display settings record the presence of any of the four kinds of yield:
// elements, liners, joints or bolts.
bool CLumiscopeView::HasYieldResults() const
{
    const CDisplaySettings &d = m_DisplaySettings;
    return d.m_has_yielded_elements || d.m_has_yielded_liners || d.m_has_yielded_joints
        || d.m_has_yielded_bolts;
}

// False when there is no document or no host, or when the host does not show the panel.
bool CLumiscopeView::ShowOptionPanel(int dialogId)
{
    return m_pDoc && m_pHost && m_pHost->ShowOptionPanel(this, dialogId);
}

void CLumiscopeView::OnDisplayOptions()
{
    if (!m_pDoc)
        return;
    // The groundwater-only build shows its own smaller panel.
    const int panel = m_pDoc->IsVexeloBuild() ? resultsview::kVexeloDisplayOptionsPanel
                                              : resultsview::kWaterDisplayOptionsPanel;
    ShowOptionPanel(panel);
    // The panels follow the window that has the focus.
    setFocus(Qt::OtherFocusReason);
}

void CLumiscopeView::OnContourOptions()
{
    ShowOptionPanel(resultsview::kVexeloContourOptionsPanel);
}

void CLumiscopeView::OnContourOptionsPage()
{
    ShowOptionPanel(resultsview::kContourOptionsPagePanel);
}

void CLumiscopeView::ShowQuickZoomPanel()
{
    ShowOptionPanel(resultsview::kQuickZoomPanel);
}

void CLumiscopeView::OnShowYieldOptions()
{
    ShowOptionPanel(resultsview::kYieldOptionsPanel);
}

// Does nothing before the window is initialised, so the panels are not refreshed from a window
// whose settings are not set up yet.
void CLumiscopeView::UpdateOptionRollups()
{
    if (!m_bInitialised || !m_pDoc || !m_pHost)
        return;
    m_pHost->UpdateOptionPanels(this);
}

// The host hears of a change only when one of the four edges of the world window differs from the
// last one recorded. The record is updated even before initialisation, so that first window is
// never reported later.
void CLumiscopeView::NotifyZoomChanged()
{
    const QBX_WorldRect window = m_pTransform->GetWorldWindow();
    if (window.left == m_reportedWindow.left && window.right == m_reportedWindow.right
        && window.top == m_reportedWindow.top && window.bottom == m_reportedWindow.bottom)
        return;
    m_reportedWindow = window;
    if (m_bInitialised && m_pHost)
        m_pHost->ViewZoomChanged(this);
}

// Both bounds start at DBL_MAX as a "not found" mark. The visible-stage branch always returns
// true, even when the bounds stay unset. The other branch needs a results mesh, passes levels on,
// and succeeds only when both bounds were replaced.
bool CLumiscopeView::GetDataRange(double &minimum, double &maximum, bool visibleStage, int levels)
{
    minimum = maximum = DBL_MAX;
    if (visibleStage) {
        GetContourDataRange(false, minimum, maximum);
        return true;
    }
    if (!GetResultsMesh())
        return false;
    GetContourDataRange(true, minimum, maximum, levels);
    return minimum != DBL_MAX && maximum != DBL_MAX;
}

void CLumiscopeView::RecomputeQueries()
{
    RefreshQueryEntities();
}

// The value of ExchangeRegistry is passed straight back, and yieldOnly is handed to it unchanged.
bool CLumiscopeView::SaveDisplayDefaults(bool yieldOnly)
{
    return m_DisplaySettings.ExchangeRegistry(
        CLumiscopeDoc::BuildSettingsKey(kDisplayOptionsSettingsId), true, yieldOnly);
}

// Clears, in the settings passed in, every flag for an item this window lacks, and returns the
// same object so calls can be chained. Presence is read from this window's own display settings
// and from the mesh. With no document or mesh nothing is cleared.
CDisplaySettings &CLumiscopeView::ClearUnavailableFlags(CDisplaySettings &settings) const
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return settings;
    const CDisplaySettings &presence = m_DisplaySettings;
    if (!presence.m_has_line_loads)
        settings.m_line_loads = false;
    if (!presence.m_has_distributed_loads)
        settings.m_distributed_loads = false;
    const CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    const bool activeJoints = mesh->GetSupport().HasActiveJointElements();
    const bool joints = activeJoints || entities.ContainsMatching(kAnyLevel, kJointKind, kAnyGroup);
    // Active joint elements make both the joint and the liner options available, not only the
    // joint ones.
    const bool liners = activeJoints || mesh->GetSupport().GetNumBeams() > 0;
    if (!joints)
        settings.m_joint_numbers = settings.m_yielded_joints = false;
    if (!liners)
        settings.m_liners = settings.m_liner_orientation = settings.m_liner_numbers
            = settings.m_yielded_liners = false;
    if (!entities.ContainsMatching(kAnyLevel, kBoltKind, kAnyGroup))
        settings.m_bolts = settings.m_bolt_elements = settings.m_yielded_bolts
            = settings.m_bolt_numbers = false;
    return settings;
}

// Ids of this file report handled even when a guard skips the action; other ids return false.
bool CLumiscopeView::OnPanelCommand(int id)
{
    switch (id) {
    case resultsview::kDisplayOptions:
        OnDisplayOptions();
        return true;
    case resultsview::kContourOptions:
        OnContourOptions();
        return true;
    case resultsview::kShowYieldOptions:
        if (HasYieldResults())
            OnShowYieldOptions();
        return true;
    case resultsview::kContourOptionsPage:
        OnContourOptionsPage();
        return true;
    case resultsview::kQuickZoom:
        ShowQuickZoomPanel();
        return true;
    case resultsview::kShowCoordinates:
        // Clicks in the window now toggle the coordinates of what they hit.
        if (m_pDoc && m_pDoc->GetMouseMode() != mousemode::kShowCoordinates)
            m_pDoc->SetMouseMode(mousemode::kShowCoordinates);
        ShowOptionPanel(resultsview::kEntityListPanel);
        return true;
    default:
        return false;
    }
}

bool CLumiscopeView::UpdatePanelCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case resultsview::kDisplayOptions:
    case resultsview::kContourOptions:
    case resultsview::kContourOptionsPage:
    case resultsview::kQuickZoom:
        command.Enable(m_pDoc != nullptr);
        return true;
    case resultsview::kShowYieldOptions:
        command.Enable(m_pDoc && HasYieldResults());
        return true;
    case resultsview::kShowCoordinates:
        command.Enable(m_pDoc != nullptr);
        // The check follows whether the host has the entity list panel open, not the mouse mode.
        command.SetCheck(m_pHost && m_pHost->IsOptionPanelOpen(resultsview::kEntityListPanel));
        return true;
    default:
        return false;
    }
}
