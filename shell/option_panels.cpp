/*
 * Keeps one pointer per option-panel kind and routes the main frame's requests through them. Show
 * builds a panel or raises the existing one through ShowPanel, then Attach binds it to the
 * requesting view's settings and reloads it. Refresh and ViewZoomChanged run Attach again for
 * panels that are open, and DestroyOptionPanels ends them. A QPointer slot becomes null when its
 * panel object is deleted, and the windowDestroyed connection clears a slot when its panel's
 * window ends. Callbacks handed to panels hold the view through a QPointer and do nothing once the
 * view is gone.
 */
#include "shell/option_panels.h"

#include "dialogs/contour_options_page.h"
#include "dialogs/display_3d_options_dlg.h"
#include "dialogs/quick_zoom_dlg.h"
#include "dialogs/show_coordinates_panel.h"
#include "dialogs/slope_display_options_dlg.h"
#include "dialogs/slope_slice_data_dlg.h"
#include "dialogs/tarno_contour_options_dlg.h"
#include "dialogs/vexelo_contour_options_dlg.h"
#include "dialogs/vexelo_display_options_dlg.h"
#include "dialogs/yield_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/settings/settings_keys.h"
#include "geometry/manager/entity_manager.h"
#include "slope/tarno_results.h"
#include "views/results_view.h"
#include "views/view_3d.h"
#include "widgets/rollup_dialog.h"

namespace {

// Every panel kind, in the order they are refreshed and ended.
constexpr int kPanels[]
    = {resultsview::kVexeloDisplayOptionsPanel, resultsview::kVexeloContourOptionsPanel,
       resultsview::kContourOptionsPagePanel,   resultsview::kQuickZoomPanel,
       resultsview::kEntityListPanel,           resultsview::kTarnoContourOptionsPanel,
       resultsview::kTarnoDisplayOptionsPanel};
// The strength factor is coloured the other way round.
constexpr int kStrengthFactor = 6014;

} // namespace

COptionPanels::COptionPanels(QWidget *frame)
    : QObject(frame)
    , m_frame(frame)
{
}

COptionPanels::~COptionPanels() = default;

// Returns the panel in the slot, making a new one only when the slot is empty or its window has
// been destroyed; beforeShowing runs only on a newly made panel, before it is shown.
template<class Panel>
Panel *COptionPanels::ShowPanel(QPointer<Panel> &slot,
                                const std::function<void(Panel &)> &beforeShowing)
{
    // An open panel is reused: it is unrolled, activated, focused and returned as it is.
    if (slot && !slot->IsWindowDestroyed()) {
        slot->SetRolled(false);
        slot->activateWindow();
        slot->setFocus(Qt::OtherFocusReason);
        return slot;
    }
    // The roll-up settings root is set before each new panel is constructed.
    SetRollupRegistryRoot(CLumiscopeDoc::BuildSettingsKey(settingskeys::kRollUp));
    auto *panel = new Panel(m_frame);
    if (beforeShowing)
        beforeShowing(*panel);
    slot = panel;
    // The slot is cleared only if it still holds this panel, so a panel made later into the same
    // slot is not lost when an older one reports its end. Capturing the slot by reference holds
    // because it is a member of this object, which is also the connection's context.
    connect(panel, &CModeless_Rollup_Dialog::windowDestroyed, this, [&slot, panel] {
        if (slot == panel)
            slot = nullptr;
    });
    panel->show();
    return panel;
}

// Every recognised id is shown and then attached, so a reused panel is also bound again to the
// requesting view; an unknown id returns false before Attach runs.
bool COptionPanels::Show(int dialogId, CLumiscopeView &view)
{
    switch (dialogId) {
    case resultsview::kVexeloDisplayOptionsPanel:
        ShowPanel(m_vexeloDisplay);
        break;
    case resultsview::kVexeloContourOptionsPanel:
        ShowPanel(m_vexeloContour);
        break;
    case resultsview::kYieldOptionsPanel:
        ShowPanel(m_yield);
        break;
    case resultsview::kQuickZoomPanel:
        ShowPanel(m_quickZoom);
        break;
    case resultsview::kContourOptionsPagePanel:
        ShowPanel(m_contourPage);
        break;
    case resultsview::kTarnoContourOptionsPanel:
        ShowPanel(m_tarnoContour);
        break;
    case resultsview::kTarnoDisplayOptionsPanel:
        ShowPanel(m_tarnoDisplay);
        break;
    case resultsview::kSliceDataPanel:
        ShowPanel(m_sliceData);
        break;
    case resultsview::kEntityListPanel:
        // The panel lists the kinds of the model it is made for.
        ShowPanel<CEntityListPanel>(m_coordinates,
                                    [&view](CEntityListPanel &panel) { panel.SetView(&view); });
        break;
    default:
        return false;
    }
    Attach(dialogId, view);
    return true;
}

// Binds an already shown panel to the view's settings and reloads it; a kind with an empty slot
// does nothing, which lets Refresh call it for each kind.
void COptionPanels::Attach(int dialogId, CLumiscopeView &view)
{
    switch (dialogId) {
    case resultsview::kVexeloDisplayOptionsPanel:
        if (m_vexeloDisplay) {
            m_vexeloDisplay->SetDocument(view.GetLumiscopeDoc());
            m_vexeloDisplay->Attach(&view.m_DisplaySettings, &view);
            m_vexeloDisplay->LoadFromSettings();
        }
        break;
    case resultsview::kVexeloContourOptionsPanel:
        if (m_vexeloContour) {
            m_vexeloContour->SetDocument(view.GetLumiscopeDoc());
            m_vexeloContour->Attach(&view.m_ContourSettings, &view);
            m_vexeloContour->LoadFromSettings();
        }
        break;
    case resultsview::kYieldOptionsPanel:
        if (m_yield) {
            m_yield->Attach(&view.m_DisplaySettings, &view);
            m_yield->LoadFromSettings();
        }
        break;
    case resultsview::kQuickZoomPanel:
        if (m_quickZoom) {
            m_quickZoom->SetView(&view);
            m_quickZoom->ReadViewLimits();
        }
        break;
    case resultsview::kEntityListPanel:
        if (m_coordinates && !m_coordinates->IsWindowDestroyed()) {
            // A window of another model ends the panel.
            CLumiscopeView *served = m_coordinates->GetView();
            // The panel is ended rather than bound again, and it is not made again here; a panel
            // that serves no view yet is simply attached.
            if (served && served->GetLumiscopeDoc() != view.GetLumiscopeDoc()) {
                m_coordinates->DestroyWindow();
                break;
            }
            m_coordinates->SetView(&view);
            m_coordinates->RefreshChecks();
        }
        break;
    case resultsview::kTarnoContourOptionsPanel:
        if (m_tarnoContour) {
            m_tarnoContour->SetDocument(view.GetLumiscopeDoc());
            m_tarnoContour->Attach(&view.m_ContourSettings, &view);
            m_tarnoContour->LoadFromSettings();
        }
        break;
    case resultsview::kTarnoDisplayOptionsPanel:
        if (m_tarnoDisplay) {
            // The callbacks hold the view through a QPointer so they do nothing after the view is
            // deleted, while the panel may outlive it.
            QPointer<CLumiscopeView> target(&view);
            m_tarnoDisplay->m_repaint = [target] {
                if (!target)
                    return;
                // A view without a document is still invalidated; only the back-buffer step needs
                // the document.
                if (CLumiscopeDoc *document = target->GetLumiscopeDoc())
                    document->GetEntityManagerObject().InvalidateBackBuffer();
                target->Invalidate(true);
            };
            m_tarnoDisplay->m_saveDefaults = [target] {
                if (target)
                    target->SaveTarnoDisplaySettings();
            };
            m_tarnoDisplay->Attach(&view.m_TarnoDisplaySettings, &view);
            m_tarnoDisplay->LoadFromSettings();
        }
        break;
    case resultsview::kSliceDataPanel:
        if (m_sliceData) {
            // With no document, the results and wedges handed to the panel are null.
            CLumiscopeDoc *document = view.GetLumiscopeDoc();
            CTarnoSliceDataDlg::View served;
            served.results = document ? document->GetSlopeSurfaces() : nullptr;
            served.wedges = document ? document->GetSlopeWedges() : nullptr;
            QPointer<CLumiscopeView> target(&view);
            served.zoomToSlice = [target] {
                if (target)
                    target->ZoomToSelectedSlice();
            };
            served.setGeometryHidden = [target](bool hide) {
                if (!target)
                    return;
                target->SetGeometryVisible(hide);
                target->Invalidate(true);
            };
            served.onClose = [target] {
                if (target && target->GetLumiscopeDoc())
                    target->GetLumiscopeDoc()->SetMouseMode(5010);
            };
            m_sliceData->Attach(served);
            m_sliceData->UpdateText();
        }
        break;
    case resultsview::kContourOptionsPagePanel:
        if (m_contourPage) {
            // The last argument is true only when the view's current data id equals
            // kStrengthFactor, e.g. a view showing 6014 passes true.
            m_contourPage->Attach(&view.m_ContourSettings, &view,
                                  view.GetCurrentDataId() == kStrengthFactor);
            m_contourPage->SetDocument(view.GetLumiscopeDoc());
            m_contourPage->LoadFromSettings();
        }
        break;
    default:
        break;
    }
}

// Attaches again only the kinds listed in kPanels, in that order; the yield and slice-data panels
// are not in that list, so they stay bound to their previous view.
void COptionPanels::Refresh(CLumiscopeView &view)
{
    for (int id : kPanels)
        if (GetPanel(id))
            Attach(id, view);
}

// Only the Quick Zoom panel follows the visible window, and only while its window is alive.
void COptionPanels::ViewZoomChanged(CLumiscopeView &view)
{
    if (m_quickZoom && !m_quickZoom->IsWindowDestroyed())
        Attach(resultsview::kQuickZoomPanel, view);
}

// The getters return the raw pointer held by the QPointer, which is null once the panel object has
// been deleted.
CVexeloDisplayOptionsDlg *COptionPanels::GetVexeloDisplayOptions() const
{
    return m_vexeloDisplay;
}

CVexeloContourOptionsDlg *COptionPanels::GetVexeloContourOptions() const
{
    return m_vexeloContour;
}

CYieldOptionsDlg *COptionPanels::GetYieldOptions() const
{
    return m_yield;
}

CQuickZoomDlg *COptionPanels::GetQuickZoom() const
{
    return m_quickZoom;
}

CContourOptionsPage *COptionPanels::GetContourOptionsPage() const
{
    return m_contourPage;
}

CTarnoContourOptionsDlg *COptionPanels::GetTarnoContourOptions() const
{
    return m_tarnoContour;
}

CTarnoDisplayOptionsDlg *COptionPanels::GetTarnoDisplayOptions() const
{
    return m_tarnoDisplay;
}

CTarnoSliceDataDlg *COptionPanels::GetSliceData() const
{
    return m_sliceData;
}

CEntityListPanel *COptionPanels::GetCoordinatesPanel() const
{
    return m_coordinates;
}

// Picks are dropped when no coordinates panel is open.
void COptionPanels::PassCoordinatesPick(CLumiscopeView &view, int code, int x, int y)
{
    if (m_coordinates && !m_coordinates->IsWindowDestroyed())
        m_coordinates->HandlePick(view, code, x, y);
}

// Maps a dialog id to its slot, including the yield and slice-data kinds absent from kPanels; an
// unknown id gives null.
CModeless_Rollup_Dialog *COptionPanels::GetPanel(int dialogId) const
{
    switch (dialogId) {
    case resultsview::kVexeloDisplayOptionsPanel:
        return m_vexeloDisplay;
    case resultsview::kVexeloContourOptionsPanel:
        return m_vexeloContour;
    case resultsview::kYieldOptionsPanel:
        return m_yield;
    case resultsview::kQuickZoomPanel:
        return m_quickZoom;
    case resultsview::kContourOptionsPagePanel:
        return m_contourPage;
    case resultsview::kEntityListPanel:
        return m_coordinates;
    case resultsview::kTarnoContourOptionsPanel:
        return m_tarnoContour;
    case resultsview::kTarnoDisplayOptionsPanel:
        return m_tarnoDisplay;
    case resultsview::kSliceDataPanel:
        return m_sliceData;
    default:
        return nullptr;
    }
}

// Ends the open panels of the kinds in kPanels and the 3-D panel; empty slots are skipped.
void COptionPanels::DestroyOptionPanels()
{
    for (int id : kPanels)
        if (CModeless_Rollup_Dialog *panel = GetPanel(id))
            panel->DestroyWindow();
    if (m_display3d)
        m_display3d->DestroyWindow();
}

// ---- the 3-D window's panel

C3DDisplayOptionsDlg *COptionPanels::Show3DDisplayOptions(CMeshView &view)
{
    // ShowPanel never returns null, so the panel is used directly; it is attached and reloaded on
    // every call, whether it was just made or reused.
    C3DDisplayOptionsDlg *panel = ShowPanel(m_display3d);
    panel->Attach(&view.m_3DSettings, &view.m_DisplaySettings, &view);
    panel->LoadFromSettings();
    return panel;
}

C3DDisplayOptionsDlg *COptionPanels::Get3DDisplayOptions() const
{
    return m_display3d;
}
