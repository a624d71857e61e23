#include "shell/document_shell.h"

#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"

#include <cfloat>

QString CDocumentShell::BuildSettingsKey(int settingsId) const
{
    return m_app.BuildSettingsKey(settingsId);
}

bool CDocumentShell::OpenWindow(CLumiscopeDoc &, int)
{
    return false;
}

bool CDocumentShell::RunSelectSupportLayerDialog(CLumiscopeDoc &, int, int)
{
    return false;
}

void CDocumentShell::LastResultsDocumentClosed()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame())) {
        frame->DestroyOptionPanels();
        frame->SetCursorCoordinates(DBL_MAX, DBL_MAX);
    }
}

void CDocumentShell::FocusCommandBox()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame()))
        frame->FocusCommandBox();
}
