#include "shell/document_shell.h"

#include "framework/view/child_frame.h"
#include "framework/view/view.h"
#include "shell/doc_template.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"

#include <cfloat>

QString CDocumentShell::BuildSettingsKey(int settingsId) const
{
    return m_app.BuildSettingsKey(settingsId);
}

bool CDocumentShell::OpenWindow(CLumiscopeDoc &document, int windowKind)
{
    if (windowKind != CLumiscopeDoc::kInfoViewerWindow)
        return false;
    CDocTemplate *viewers = m_app.GetDocTemplate(CLumiscopeApp::kInfoViewerTemplate);
    QBX_ChildFrame *frame = viewers ? viewers->CreateFrame(&document, m_app.GetMdiArea()) : nullptr;
    if (!frame)
        return false;
    if (QBX_View *view = frame->GetView())
        view->OnInitialUpdate();
    return true;
}

bool CDocumentShell::RunSelectSupportLayerDialog(CLumiscopeDoc &, int, int)
{
    return false;
}

void CDocumentShell::LastResultsDocumentClosed()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame())) {
        frame->SetCursorCoordinates(DBL_MAX, DBL_MAX);
    }
}

void CDocumentShell::FocusCommandBox()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame()))
        frame->FocusCommandBox();
}
