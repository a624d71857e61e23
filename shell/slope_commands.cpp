#include "shell/slope_commands.h"

#include "dialogs/slope_export_raw_data_dlg.h"
#include "dialogs/slope_filter_surfaces_dlg.h"
#include "dialogs/slope_sf_along_slope_dlg.h"
#include "dialogs/support_force_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "shell/settings_keys.h"
#include "slope/tarno_results.h"
#include "views/results_view.h"
#include "views/results_view_commands.h"

#include <QAction>
#include <QMenu>

namespace slopecommands {

namespace {

// Repaints the window with a fresh back buffer, after a switch changed what the results draw.
void Redraw(CLumiscopeView &view)
{
    if (CLumiscopeDoc *document = view.GetLumiscopeDoc())
        document->GetEntityManagerObject().InvalidateBackBuffer();
    view.Invalidate(true);
}

void OnFilterSurfaces(CLumiscopeView &view, CTarnoResults &results)
{
    CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
    const CSurfaceFilter keptFilter = view.m_SurfaceFilter;
    const CTarnoQueryOptions keptOptions = options;
    // The filter is seen at work on all surfaces when neither list is shown.
    const bool showAll = !options.IsAllSurfaces() && !options.IsMinimumSurfaces();
    if (showAll) {
        options.SetAllSurfaces(true);
        Redraw(view);
    }
    CFilterSurfacesDlg dialog(&view);
    dialog.m_minimumAvailable = results.GetNumGrids() > 0;
    dialog.m_filter = view.m_SurfaceFilter;
    dialog.Open(&results, {&view.m_SurfaceFilter, &options, [&view] { Redraw(view); }});
    if (CDoModal::Run(dialog) == CDoModal::kOk) {
        view.m_SurfaceFilter = dialog.m_filter;
    } else {
        view.m_SurfaceFilter = keptFilter;
        options = keptOptions;
    }
    Redraw(view);
}

void OnExportRawData(CLumiscopeView &view, CTarnoResults &results)
{
    CExportRawDataDlg dialog(&view);
    dialog.m_results = &results;
    dialog.m_document = view.GetLumiscopeDoc();
    dialog.m_options = &view.m_TarnoQueryOptions;
    dialog.m_nonCircular = results.IsNonCircular();
    dialog.m_singleAvailable = results.GetNumSingleGroups(0) > 0;
    dialog.m_gridAvailable = results.GetNumGrids() > 0;
    dialog.Open();
    CDoModal::Run(dialog);
}

void OnGraphSFAlongSlope(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    CGraphSFAlongSlopeDialog dialog(view.m_TarnoQueryOptions.GetMethod(), document, &view);
    dialog.ShowFields();
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    document->OpenSFAlongSlopeChart(dialog.GetChartKind(), dialog.GetBinCount(),
                                    view.m_TarnoQueryOptions.GetMethod());
}

void OnSupportForceOptions(CLumiscopeView &view, const CTarnoResults &results)
{
    if (!results.HasAnchorForces()) {
        QBX_MessageBox(QStringLiteral("You must re-compute this file to see Anchor Forces\n(this "
                                      "file was computed with version 3 of Tarno\nwhich did not "
                                      "output anchor forces)"));
        return;
    }
    const CSupportValueSettings kept = view.m_SupportForceSettings;
    const bool keptShown = view.m_bShowSupportForces;
    view.m_bShowSupportForces = true;
    // The forces are drawn in the liners' style, the one the dialog edits.
    view.m_SupportForceSettings.m_styles[CSupportValueSettings::kLiners].m_shown = true;
    Redraw(view);
    CShowValuesContext context;
    context.settings = &view.m_SupportForceSettings;
    context.repaint = [&view] { Redraw(view); };
    CSupportForceOptionsDlg dialog(&view);
    dialog.SetDefaultsKey(CLumiscopeDoc::BuildSettingsKey(settingskeys::kShowValuesSettings));
    dialog.SetContext(context);
    if (CDoModal::Run(dialog) != CDoModal::kOk) {
        view.m_SupportForceSettings = kept;
        view.m_bShowSupportForces = keptShown;
    }
    Redraw(view);
}

class CSlopeCommandHandler : public CResultsViewCommandHandler
{
public:
    bool OnCommand(CLumiscopeView &view, int id) override
    {
        if (!IsSlopeCommand(id))
            return false;
        CLumiscopeDoc *document = view.GetLumiscopeDoc();
        if (!HasSlopeResults(document))
            return true;
        view.m_bInContextMenu = false;
        CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
        CTarnoResults *results = document->GetSlopeSurfaces();
        switch (id) {
        case kMinimumSurfaces:
            options.SetMinimumSurfaces(!options.IsMinimumSurfaces());
            break;
        case kAllSurfaces:
            options.SetAllSurfaces(!options.IsAllSurfaces());
            break;
        case kGlobalMinimum:
            options.SetGlobalMinimum(!options.IsGlobalMinimum());
            break;
        case kAllWedgeSystems:
            options.SetAllWedgeSystems(!options.IsAllWedgeSystems());
            break;
        case kGlobalMinimumWedgeSystem:
            options.SetShowGlobalMinimumWedgeSystem(!options.IsShowGlobalMinimumWedgeSystem());
            break;
        case kShowSlices:
        case kShowSlicesPopup:
            options.SetShowSlices(!options.IsShowSlices());
            break;
        case kShowLineOfThrust:
        case kShowLineOfThrustPopup:
            options.SetShowLineOfThrust(!options.IsShowLineOfThrust());
            break;
        case kQueryInvalidSurfaces:
            if (results)
                results->SetQueryInvalidSurfaces(!results->IsQueryInvalidSurfaces());
            return true;
        case kTextDuringQuery:
            if (results)
                results->SetTextDuringQuery(!results->IsTextDuringQuery());
            return true;
        case kFilterSurfaces:
            if (results)
                OnFilterSurfaces(view, *results);
            return true;
        case kExportRawData:
            if (results)
                OnExportRawData(view, *results);
            return true;
        case kGraphSFAlongSlope:
            OnGraphSFAlongSlope(view);
            return true;
        case kContourOptions:
            view.ShowTarnoContourOptions();
            return true;
        case kSupportForceOptions:
            if (results)
                OnSupportForceOptions(view, *results);
            return true;
        case kQuerySliceData:
            view.ShowSliceDataPanel();
            document->SetMouseMode(kSliceQueryMode);
            return true;
        case kAddQuery:
            document->SetMouseMode(document->GetMouseMode() == kAddQueryMode ? 5010
                                                                             : kAddQueryMode);
            return true;
        default:
            return true;
        }
        Redraw(view);
        return true;
    }

    bool OnUpdateCommand(CLumiscopeView &view, QBX_CommandUI &command) override
    {
        if (!IsSlopeCommand(command.id))
            return false;
        const CLumiscopeDoc *document = view.GetLumiscopeDoc();
        const CTarnoResults *results = document ? document->GetSlopeSurfaces() : nullptr;
        const bool wedges = document && document->HasSlopeWedges();
        const CTarnoQueryOptions &options = view.m_TarnoQueryOptions;
        switch (command.id) {
        case kMinimumSurfaces:
            command.Enable(results && results->GetNumGrids() > 0);
            command.SetCheck(results && options.IsMinimumSurfaces());
            break;
        case kAllSurfaces:
            command.Enable(results != nullptr);
            command.SetCheck(results && options.IsAllSurfaces());
            break;
        case kGlobalMinimum:
            command.Enable(results != nullptr);
            command.SetCheck(results && options.IsGlobalMinimum());
            break;
        case kAllWedgeSystems:
            command.Enable(wedges);
            command.SetCheck(wedges && options.IsAllWedgeSystems());
            break;
        case kGlobalMinimumWedgeSystem:
            command.Enable(wedges);
            command.SetCheck(wedges && options.IsShowGlobalMinimumWedgeSystem());
            break;
        case kShowSlices:
        case kShowSlicesPopup:
            command.Enable(results && results->IsSliceDataAvailable());
            command.SetCheck(results && options.IsShowSlices());
            break;
        case kShowLineOfThrust:
        case kShowLineOfThrustPopup:
            command.Enable(results && results->HasLineOfThrust(options.GetMethod()));
            command.SetCheck(results && options.IsShowLineOfThrust());
            break;
        case kQueryInvalidSurfaces:
            command.Enable(results != nullptr);
            command.SetCheck(results && results->IsQueryInvalidSurfaces());
            break;
        case kTextDuringQuery:
            command.Enable(results != nullptr);
            command.SetCheck(results && results->IsTextDuringQuery());
            break;
        case kFilterSurfaces:
        case kExportRawData:
        case kSupportForceOptions:
            command.Enable(results != nullptr);
            break;
        case kQuerySliceData:
            command.Enable(results && results->IsSliceDataAvailable());
            command.SetCheck(results && document->GetMouseMode() == kSliceQueryMode);
            break;
        case kAddQuery:
            command.Enable(results != nullptr);
            command.SetCheck(results && document->GetMouseMode() == kAddQueryMode);
            break;
        case kGraphSFAlongSlope:
        case kContourOptions:
            command.Enable(HasSlopeResults(document));
            break;
        default:
            break;
        }
        return true;
    }

    // A click of the slice-query mode picks the slice under it and shows its data.
    // A click of the add-query mode queries the surface nearest to it; Escape ends the mode.
    bool OnModeEvent(CLumiscopeView &view, int mode, int code, int x, int y) override
    {
        if (mode != kSliceQueryMode && mode != kAddQueryMode)
            return false;
        CLumiscopeDoc *document = view.GetLumiscopeDoc();
        CTarnoResults *results = document ? document->GetSlopeSurfaces() : nullptr;
        if (mode == kAddQueryMode && code == resultsview::kEscapeKey) {
            if (document)
                document->SetMouseMode(5010);
            return true;
        }
        if (!results || code != resultsview::kLeftButtonDown || !view.m_pTransform)
            return true;
        const QPointF world = view.m_pTransform->ScreenToWorld(x, y);
        if (mode == kSliceQueryMode) {
            results->PickSlice({world.x(), world.y()}, view.m_TarnoQueryOptions);
            view.UpdateOptionRollups();
        } else {
            CGeoPoint location;
            bool ok = true;
            results->AddQueryAt(view.m_TarnoQueryOptions, {world.x(), world.y()}, location, false,
                                ok);
        }
        Redraw(view);
        return true;
    }

private:
    static bool IsSlopeCommand(int id)
    {
        switch (id) {
        case kMinimumSurfaces:
        case kAllSurfaces:
        case kShowSlices:
        case kGlobalMinimum:
        case kFilterSurfaces:
        case kAllWedgeSystems:
        case kGlobalMinimumWedgeSystem:
        case kGraphSFAlongSlope:
        case kContourOptions:
        case kQueryInvalidSurfaces:
        case kExportRawData:
        case kTextDuringQuery:
        case kShowLineOfThrust:
        case kShowSlicesPopup:
        case kShowLineOfThrustPopup:
        case kSupportForceOptions:
        case kQuerySliceData:
        case kAddQuery:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void InstallSlopeCommands()
{
    static CSlopeCommandHandler handler;
    resultsview::AddCommandHandler(&handler);
}

bool HasSlopeResults(const CLumiscopeDoc *document)
{
    return document && (document->HasSlopeSurfaces() || document->HasSlopeWedges());
}

void ShowSlopeMenu(QMenu *menu, const CLumiscopeDoc *document)
{
    if (!menu)
        return;
    const QString title = QString::fromLatin1(kSlopeMenuTitle);
    for (QAction *action : menu->actions())
        if (action->menu() && action->menu()->title() == title)
            action->setVisible(HasSlopeResults(document));
}

} // namespace slopecommands
