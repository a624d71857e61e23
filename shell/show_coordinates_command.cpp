/*
 * Adds the Show Coordinates command to the results views through one registered handler. The
 * command puts the document in the panel's mouse mode and shows or creates the panel under the
 * main window. While that mode is active, the handler passes the view's mouse events to the panel.
 */
#include "shell/show_coordinates_command.h"

#include "dialogs/show_coordinates_panel.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/command_ui.h"
#include "shell/lumiscope_app.h"
#include "shell/settings_keys.h"
#include "views/results_view.h"
#include "views/results_view_commands.h"

namespace coordinatespanel {

namespace {

// The command id that OnCommand and OnUpdateCommand both match.
constexpr int kShowCoordinates = 44333;

CLumiscopeView *activeResultsView()
{
    // Null when the application is not a CLumiscopeApp or its active results view is not a
    // CLumiscopeView.
    auto *app = dynamic_cast<CLumiscopeApp *>(QBX_App::GetApp());
    return app ? dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView()) : nullptr;
}

class CShowCoordinatesHandler : public CResultsViewCommandHandler
{
public:
    bool OnCommand(CLumiscopeView &view, int id) override
    {
        if (id != kShowCoordinates)
            return false;
        ShowCoordinatesPanel(view);
        return true;
    }
    bool OnUpdateCommand(CLumiscopeView &view, QBX_CommandUI &command) override
    {
        if (command.id != kShowCoordinates)
            return false;
        command.Enable(view.GetLumiscopeDoc() != nullptr);
        // Checked while a live panel exists, whatever the current mouse mode.
        command.SetCheck(FindPanel() != nullptr);
        return true;
    }
    bool OnModeEvent(CLumiscopeView &view, int mode, int code, int x, int y) override
    {
        // Every event in the panel's mode is taken, even when no panel is found.
        if (mode != CEntityListPanel::kMouseMode)
            return false;
        CEntityListPanel *panel = FindPanel();
        int result = 0;
        if (panel)
            panel->HandlePick(view, code, x, y, result);
        return true;
    }
};

} // namespace

void InstallShowCoordinatesCommand()
{
    static CShowCoordinatesHandler handler;
    resultsview::AddCommandHandler(&handler);
}

CEntityListPanel *FindPanel()
{
    QWidget *frame = QBX_App::GetMainWindow();
    if (!frame)
        return nullptr;
    // Panels whose window is destroyed are skipped; the first other panel found under the main
    // window is returned.
    for (CEntityListPanel *panel : frame->findChildren<CEntityListPanel *>())
        if (!panel->IsWindowDestroyed())
            return panel;
    return nullptr;
}

void ShowCoordinatesPanel(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document)
        return;
    // The mode is set first, so choosing the command again while the panel is open still restores
    // the mode, then unrolls and focuses the existing panel.
    document->SetMouseMode(CEntityListPanel::kMouseMode);
    if (CEntityListPanel *panel = FindPanel()) {
        panel->SetRolled(false);
        panel->activateWindow();
        panel->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The roll-up settings root is set before the panel is made. The panel's parent is the main
    // window, or the view when there is none. It receives activeResultsView as a function, so it
    // looks up the current view each time it needs one.
    SetRollupRegistryRoot(CLumiscopeDoc::BuildSettingsKey(settingskeys::kRollUp));
    QWidget *frame = QBX_App::GetMainWindow();
    auto *panel = new CEntityListPanel(frame ? frame : &view, activeResultsView);
    panel->show();
}

} // namespace coordinatespanel
