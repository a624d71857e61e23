// CLumiscopeView: the print-area commands (the print area is a drawing tool of its own kind).
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/command_ui.h"
#include "tools/measure.h"

namespace {

enum : int {
    kSetPrintArea = 44261,
    kClearPrintArea = 44262,
    kShowPrintArea = 44263,
    kContextPageSetup = 44264,
    kContextHidePrintArea = 44265,
    kContextClearPrintArea = 44266,
    kPageSetup = 57605,
    kPlacePrintAreaMode = 5074,
};

} // namespace

CMeasure *CLumiscopeView::FindPrintAreaTool() const
{
    if (!m_pDoc)
        return nullptr;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i));
        if (tool && tool->GetKind() == CMeasure::kToolEntityKind
            && tool->GetLevel() == CMeasure::kToolLevel
            && tool->GetToolKind() == CMeasure::kPageBreak)
            return tool;
    }
    return nullptr;
}

void CLumiscopeView::ClearPrintArea()
{
    if (CMeasure *tool = FindPrintAreaTool()) {
        m_pDoc->GetEntityManagerObject().DeleteEntity(tool, true);
        Invalidate(true);
    }
}

bool CLumiscopeView::OnPrintAreaCommand(int id)
{
    switch (id) {
    case kContextPageSetup:
    case kContextHidePrintArea:
    case kContextClearPrintArea:
        m_bInContextMenu = false;
        break;
    case kSetPrintArea:
    case kClearPrintArea:
    case kShowPrintArea:
        break;
    default:
        return false;
    }
    switch (id) {
    case kSetPrintArea:
        ClearPrintArea();
        if (m_pDoc)
            m_pDoc->SetMouseMode(kPlacePrintAreaMode);
        break;
    case kClearPrintArea:
    case kContextClearPrintArea:
        ClearPrintArea();
        break;
    case kShowPrintArea:
    case kContextHidePrintArea:
        if (CMeasure *tool = FindPrintAreaTool()) {
            if (tool->IsVisible())
                tool->Hide();
            else
                tool->Show();
            Invalidate(true);
        }
        break;
    case kContextPageSetup:
        if (QBX_App *app = QBX_App::GetApp())
            app->onCommand(kPageSetup);
        break;
    default:
        break;
    }
    return true;
}

bool CLumiscopeView::UpdatePrintAreaCommand(QBX_CommandUI &command)
{
    switch (command.id) {
    case kSetPrintArea:
    case kContextPageSetup:
        command.Enable(m_pDoc != nullptr);
        return true;
    case kClearPrintArea:
    case kContextClearPrintArea:
        command.Enable(FindPrintAreaTool() != nullptr);
        return true;
    case kShowPrintArea:
    case kContextHidePrintArea: {
        const CMeasure *tool = FindPrintAreaTool();
        command.Enable(tool != nullptr);
        command.SetCheck(tool && tool->IsVisible());
        return true;
    }
    default:
        return false;
    }
}
