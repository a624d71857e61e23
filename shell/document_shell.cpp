/*
 * Answers the results document's requests by forwarding them to the application and its main
 * frame. A request that needs the main frame first casts it to CMainFrame, and when that cast
 * fails it does nothing or answers false. Windows other than charts are made from the
 * application's document templates. The dialogs run modal with the main frame as their parent.
 */
#include "shell/document_shell.h"

#include "charts/graph_data_dlg.h"
#include "dialogs/file_error_dlg.h"
#include "dialogs/select_support_layer_dlg.h"
#include "dialogs/slope_slice_data_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/doc_template.h"
#include "framework/app/list_data_array.h"
#include "framework/app/module_dialogs.h"
#include "framework/app/progress_status.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"
#include "results/results_mesh.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "views/view_3d.h"

#include <cfloat>

QString CDocumentShell::BuildSettingsKey(int settingsId) const
{
    return m_app.BuildSettingsKey(settingsId);
}

bool CDocumentShell::OpenWindow(CLumiscopeDoc &document, int windowKind)
{
    // Chart windows go through the main frame with the document's chart type; any kind other than
    // the three gives false.
    if (windowKind == CLumiscopeDoc::kChartWindow) {
        auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame());
        return frame && frame->OpenNewWindowOnDocument(&document, document.GetChartType());
    }
    if (windowKind != CLumiscopeDoc::kInfoViewerWindow
        && windowKind != CLumiscopeDoc::kMeshViewWindow)
        return false;
    const int templateIndex = windowKind == CLumiscopeDoc::kMeshViewWindow
        ? CLumiscopeApp::kMeshTemplate
        : CLumiscopeApp::kInfoViewerTemplate;
    // A 3-D window shows the stage of the window of the model it was opened from.
    const auto *shown = dynamic_cast<CCommonLumiscopeView *>(m_app.GetActiveView());
    // Example: the active view shows this document at stage 3, so the new window opens at stage 3;
    // with no active view, or one on another document, it opens at stage 1.
    const int stage = shown && shown->GetLumiscopeDoc() == &document ? shown->m_nStage : 1;
    CDocTemplate *viewers = m_app.GetDocTemplate(templateIndex);
    // A missing template or a frame that cannot be created both end in false.
    QBX_ChildFrame *frame = viewers ? viewers->CreateFrame(&document, m_app.GetMdiArea()) : nullptr;
    if (!frame)
        return false;
    // The stage is set before OnInitialUpdate runs, so the mesh view already has it on its first
    // update.
    if (auto *mesh = qobject_cast<CMeshView *>(frame->GetView()))
        mesh->SetOpeningStage(stage);
    if (QBX_View *view = frame->GetView())
        view->OnInitialUpdate();
    return true;
}

bool CDocumentShell::RunGraphDataDialog(CLumiscopeDoc &, CGraphDataRequest &request)
{
    CGraphDataDlg dialog(request, m_app.GetMainFrame());
    return CGraphDataDlg::Run(dialog) == QDialog::Accepted;
}

bool CDocumentShell::RunSelectionList(const QString &title, const QString &prompt,
                                      std::vector<std::pair<QString, bool>> &items)
{
    CQBX_ListDataArray list;
    // Each entry carries its index in items and its check state, so the dialog starts with the
    // current ticks.
    for (std::size_t i = 0; i < items.size(); ++i)
        list.Items().emplace_back(items[i].first, int(i), items[i].second);
    // The capacity-envelope text is passed whatever the title and prompt are; cancelling leaves
    // items untouched.
    if (CDoModal::selection_filter(list, title, prompt,
                                   QStringLiteral("Select capacity envelope(s) to display:"))
        != CDoModal::kOk)
        return false;
    // Only the check states come back, and only for as many entries as both lists hold.
    for (std::size_t i = 0; i < items.size() && i < list.Items().size(); ++i)
        items[i].second = list.Items()[i].checked;
    return true;
}

bool CDocumentShell::RunSelectSupportLayerDialog(CLumiscopeDoc &document, int liner, int element)
{
    CResultsMesh *mesh = document.GetResultsMesh();
    CModelRecord *model = document.GetModelRecord();
    // Without a results mesh or a model record no dialog opens and the answer is false.
    if (!mesh || !model)
        return false;
    CSelectSupportLayerDlg dialog(mesh->GetSupport(), &document, m_app.GetMainFrame());
    // Any nonzero element counts as true.
    dialog.SetModel(*model, liner, element != 0);
    return CDoModal::Run(dialog) == CDoModal::kOk;
}

void CDocumentShell::LastResultsDocumentClosed()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame())) {
        frame->DestroyOptionPanels();
        // Both coordinates are set to DBL_MAX once no results document is left.
        frame->SetCursorCoordinates(DBL_MAX, DBL_MAX);
    }
}

void CDocumentShell::FocusCommandBox()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame()))
        frame->FocusCommandBox();
}

bool CDocumentShell::UseCachedBuffer() const
{
    auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame());
    return frame && frame->UseCachedBuffer();
}

void CDocumentShell::SliceQueryModeLeft()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_app.GetMainFrame()))
        if (CTarnoSliceDataDlg *panel = frame->GetOptionPanels().GetSliceData())
            panel->DestroyWindow();
}

int CDocumentShell::AskFileError(const QString &message)
{
    return RunFileErrorDialog(message);
}

std::unique_ptr<IProgressMonitor> CDocumentShell::BeginProgress(const QString &text,
                                                                bool cancellable)
{
    // The caller owns the returned monitor; it shows the text and, when cancellable, lets the user
    // stop.
    return std::make_unique<CStatusBarProgress>(text, cancellable);
}
