/*
 * Adds one command handler to the results views that answers the two Format command ids. The
 * handler enables them only while the first entity of the pop-up's selection set is a drawing tool
 * other than a page break. Running either command opens the Format Tool dialog on that tool. An
 * accepted dialog marks the view's tools modified, and the view is repainted either way.
 */
#include "shell/format_tool_commands.h"

#include "dialogs/format_tool_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "framework/app/module_dialogs.h"
#include "geometry/manager/entity_manager.h"
#include "tools/measure.h"
#include "views/results_view.h"
#include "views/results_view_commands.h"

namespace formattool {

namespace {

constexpr int kFormat = 44154;
constexpr int kFormatText = 44155;
// The entity whose pop-up is open.
constexpr int kContextSet = 25;

// Null when the view has no document, when the set's first entity is not a CMeasure, or when it is
// a page break.
CMeasure *contextTool(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document)
        return nullptr;
    auto *tool = dynamic_cast<CMeasure *>(
        document->GetEntityManagerObject().GetFirstSelected(kContextSet));
    return tool && tool->GetToolKind() != CMeasure::kPageBreak ? tool : nullptr;
}

void onFormat(CLumiscopeView &view)
{
    CMeasure *tool = contextTool(view);
    if (!tool)
        return;
    // The dialog is given the view, its document and the tool before it runs.
    CFormatToolDlg dialog(&view);
    dialog.SetView(&view);
    dialog.SetDocument(view.GetLumiscopeDoc());
    dialog.SetTool(tool);
    if (CDoModal::Run(dialog) == CDoModal::kOk)
        view.SetToolsModified(true, true);
    // Repainted on cancel too, so any change drawn while the dialog was open is redrawn.
    view.Invalidate(true);
}

class CFormatToolHandler : public CResultsViewCommandHandler
{
public:
    bool OnCommand(CLumiscopeView &view, int id) override
    {
        // Other ids answer false so that other handlers can take them.
        if (id != kFormat && id != kFormatText)
            return false;
        onFormat(view);
        return true;
    }
    bool OnUpdateCommand(CLumiscopeView &view, QBX_CommandUI &command) override
    {
        if (command.id != kFormat && command.id != kFormatText)
            return false;
        // The menu item is greyed whenever there is no tool under the pop-up.
        command.Enable(contextTool(view) != nullptr);
        return true;
    }
};

} // namespace

void InstallFormatToolCommands()
{
    // A function-local static, so the pointer handed to the results views stays valid until the
    // program exits.
    static CFormatToolHandler handler;
    resultsview::AddCommandHandler(&handler);
}

} // namespace formattool
