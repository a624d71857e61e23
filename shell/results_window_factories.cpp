/*
 * Supplies the factory functions that make the results document and the view of each window kind.
 * Results and mesh views are wired to one shared host, which routes their frame services to the
 * main frame or to the view's child frame and runs their modal dialogs. Those services include
 * status text, the command box, stage tabs and option panels. The host looks up the main frame on
 * every call, so without a CMainFrame most calls do nothing or answer false. The slope chart view
 * gets its dialog callbacks here, and the mesh view gets a toolbar built from the main frame's
 * actions.
 */
#include "shell/results_window_factories.h"

#include "charts/prob_plot_data_dlg.h"
#include "charts/zivavev_view.h"
#include "charts/zivavev_view_tarno.h"
#include "dialogs/add_iso_line_dlg.h"
#include "dialogs/display_3d_options_dlg.h"
#include "dialogs/flow_line_options_dlg.h"
#include "dialogs/legend_options_dlg.h"
#include "dialogs/query_locations_dlg.h"
#include "dialogs/ruler_options_dlg.h"
#include "dialogs/sample_exact_value_dlg.h"
#include "dialogs/scale_dlgs.h"
#include "dialogs/show_values_dlg.h"
#include "dialogs/slope_graph_slice_data_dlg.h"
#include "dialogs/slope_sf_along_slope_dlg.h"
#include "dialogs/stage_settings_dlg.h"
#include "dialogs/ubiquitous_joints_dlg.h"
#include "dialogs/user_data_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/cad_view.h"
#include "reports/info_viewer.h"
#include "shell/add_comment_dlg.h"
#include "shell/child_frame.h"
#include "shell/command_actions.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "shell/toolbar_resources.h"
#include "slope/tarno_results.h"
#include "views/results_view.h"
#include "views/results_view_host.h"
#include "views/view_3d.h"
#include "widgets/file_dialog.h"

#include <QToolBar>

namespace {

// The results view's frame services over the program's main frame and the view's child frame.
class CFrameResultsViewHost : public CResultsViewHost
{
public:
    // The one host for the program, made on the first call and shared by every view that
    // CreateResultsView and CreateMeshView make. It has no fields because each call looks up the
    // main frame or child frame afresh.
    static CFrameResultsViewHost &Instance()
    {
        static CFrameResultsViewHost host;
        return host;
    }

    // Falls back to the application's status pane when the main window is not a CMainFrame. Does
    // nothing when neither exists.
    void SetStatusText(const QString &text) override
    {
        if (CMainFrame *frame = MainFrame())
            frame->SetStatusText(text);
        else if (QBX_App *app = QBX_App::GetApp())
            app->SetStatusPaneText(text);
    }
    // This method and the other forwarding methods down to SetPromptText do nothing when the main
    // window is not a CMainFrame.
    void SetCursorCoordinates(double x, double y) override
    {
        if (CMainFrame *frame = MainFrame())
            frame->SetCursorCoordinates(x, y);
    }
    void FillDataTypeCombo() override
    {
        if (CMainFrame *frame = MainFrame())
            frame->FillDataTypeCombo();
    }
    void FocusCommandBox() override
    {
        if (CMainFrame *frame = MainFrame())
            frame->FocusCommandBox();
    }
    void SetPromptText(const QString &text) override
    {
        if (CMainFrame *frame = MainFrame())
            frame->SetPromptText(text);
    }
    // Both parse methods read the main frame's command box into the out parameters and answer
    // false when there is no frame.
    bool ParseCoordinates(double &x, double &y) override
    {
        CMainFrame *frame = MainFrame();
        return frame && frame->ParseCoordinates(x, y);
    }
    bool ParseNumber(double &value) override
    {
        CMainFrame *frame = MainFrame();
        return frame && frame->ParseNumber(value);
    }
    // Unlike the other queries, this one treats a missing frame as an empty command box and
    // answers true.
    bool IsCommandBoxEmpty() const override
    {
        CMainFrame *frame = MainFrame();
        return !frame || frame->IsCommandBoxEmpty();
    }
    bool IsInPrintPreview() const override
    {
        CMainFrame *frame = MainFrame();
        return frame && frame->IsInPrintPreview();
    }
    bool CreatePreviewPictures() const override
    {
        // The main frame's preference, kept under the shared preferences key.
        CMainFrame *frame = MainFrame();
        return frame && frame->CreatePreviewJpegs();
    }
    // Needs a CChildFrame above the view that has stage tabs. The widget goes to set_num_stages as
    // a QBX_View, or as null when it is not one. Answers false when the frame or the tabs are
    // missing, or when set_num_stages answers false.
    bool SetStageTabs(QWidget *view, int first, int last, int current) override
    {
        CChildFrame *frame = ChildFrameOf(view);
        return frame && frame->GetStageTabs()
            && frame->set_num_stages(first, last, current, qobject_cast<QBX_View *>(view));
    }
    bool HasStageTabs(QWidget *view) const override
    {
        CChildFrame *frame = ChildFrameOf(view);
        return frame && frame->GetStageTabs();
    }
    void UpdateFrameTitle(QWidget *view) override
    {
        if (CChildFrame *frame = ChildFrameOf(view))
            frame->OnUpdateFrameTitle();
    }
    bool RunStageSettingsDialog(QWidget *view, CStageSettingsValues &values) override
    {
        // The values are the dialog's starting state and are overwritten only on Accept, so a
        // cancel leaves the caller's values as they were.
        CStageSettingsDlg dialog(view);
        dialog.SetValues(values);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values = dialog.GetValues();
        return true;
    }

    bool RunUserDataDialog(QWidget *view, CLumiscopeDoc &document, bool &display,
                           int &selected) override
    {
        CUserDataDlg dialog(view);
        dialog.SetDocument(document);
        // Both outputs are reset before the dialog runs, so a cancel returns false with display
        // false and selected -1.
        display = false;
        selected = -1;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        display = dialog.GetDisplay();
        selected = dialog.GetSelectedIndex();
        return true;
    }

    bool RunAddIsoLineDialog(QWidget *view, CIsoLineDialogValues &values) override
    {
        const CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
        // Yield lines and iso lines keep separate colour settings; for example, values.yieldLine
        // true reads kYieldLineColor. Without the Lumiscope app the dialog gets an empty key.
        const int colourKey
            = values.yieldLine ? settingskeys::kYieldLineColor : settingskeys::kIsoLineColor;
        CAddIsoLineDlg dialog(values, app ? app->BuildSettingsKey(colourKey) : QString(), view);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values = dialog.GetValues();
        return true;
    }

    // The query and flow-line dialogs, the file questions and the comment of a points file.
    template<typename Dialog, typename Values>
    static bool RunOnValues(QWidget *view, Values &values)
    {
        // The dialog is built from the values with the view as parent. The caller's values change
        // only when CDoModal reports kOk.
        Dialog dialog(values, view);
        if (CDoModal::Run(dialog) != CDoModal::kOk)
            return false;
        values = dialog.GetValues();
        return true;
    }
    bool RunQueryLocationsDialog(QWidget *view, CQueryLocationsValues &values) override
    {
        return RunOnValues<CQueryLocationsDlg>(view, values);
    }
    bool RunQueryBoundaryDialog(QWidget *view, CQueryBoundaryValues &values) override
    {
        return RunOnValues<CQueryBoundaryDlg>(view, values);
    }
    bool RunFlowLineOptionsDialog(QWidget *view, CFlowLineOptionsValues &values) override
    {
        return RunOnValues<CFlowLineOptionsDlg>(view, values);
    }
    bool RunFileDialog(QWidget *view, CFileQuestion &question) override
    {
        // Example: an open question with multiSelect gives kHideReadOnly | kFileMustExist |
        // kAllowMultiSelect, and a save question gives kHideReadOnly | kOverwritePrompt.
        unsigned flags = CKSFileDialog::kHideReadOnly;
        if (question.open)
            flags |= CKSFileDialog::kFileMustExist;
        else
            flags |= CKSFileDialog::kOverwritePrompt;
        if (question.multiSelect)
            flags |= CKSFileDialog::kAllowMultiSelect;
        CKSFileDialog dialog(question.open, question.defaultExtension, question.fileName, flags,
                             question.filter, view);
        if (dialog.DoModal() != CKSFileDialog::IDOK)
            return false;
        question.chosen = dialog.GetPathNames();
        // An accepted dialog that yields no path still returns false, so true always means
        // question.chosen holds at least one path.
        return !question.chosen.isEmpty();
    }
    bool RunAddCommentDialog(QWidget *view, QString &comment) override
    {
        CAddCommentDlg dialog(view);
        if (CDoModal::Run(dialog) != CDoModal::kOk)
            return false;
        comment = dialog.GetComment();
        return true;
    }

    // The option dialogs that edit a context of the view: true when the user chose OK.
    template<typename Dialog, typename Context>
    static bool RunOnContext(QWidget *view, Context &context)
    {
        // The dialog gets the caller's context before it runs, and nothing is copied back here,
        // unlike RunOnValues. Any change to the context is made by the dialog itself.
        Dialog dialog(view);
        dialog.SetContext(context);
        return CDoModal::Run(dialog) == CDoModal::kOk;
    }
    bool RunLegendOptionsDialog(QWidget *view, CLegendOptionsContext &context) override
    {
        return RunOnContext<CLegendOptionsDlg>(view, context);
    }
    bool RunRulerOptionsDialog(QWidget *view, CRulerOptionsContext &context) override
    {
        return RunOnContext<CRulerOptionsDlg>(view, context);
    }
    bool RunShowValuesDialog(QWidget *view, CShowValuesContext &context) override
    {
        return RunOnContext<CShowValuesDlg>(view, context);
    }
    bool RunUbiquitousJointsDialog(QWidget *view, CUbiquitousJointsContext &context) override
    {
        return RunOnContext<CUbiquitousJointsDlg>(view, context);
    }
    bool RunScaleDialog(QWidget *view, CScaleContext &context) override
    {
        return RunOnContext<CScaleDlg>(view, context);
    }

    bool ShowOptionPanel(QWidget *view, int dialogId) override
    {
        CMainFrame *frame = MainFrame();
        // The 3-D display options panel is opened only for a mesh view with that id. Its focus
        // callback looks up the main frame when it runs rather than keeping this frame pointer.
        if (auto *mesh = qobject_cast<CMeshView *>(view);
            frame && mesh && dialogId == CMeshView::k3DDisplayOptionsPanel) {
            C3DDisplayOptionsDlg *panel = frame->GetOptionPanels().Show3DDisplayOptions(*mesh);
            panel->SetFocusCommandBox([] {
                if (CMainFrame *main = MainFrame())
                    main->FocusCommandBox();
            });
            return true;
        }
        // Every other panel request is served only for a CLumiscopeView when a main frame exists.
        auto *results = qobject_cast<CLumiscopeView *>(view);
        return frame && results && frame->GetOptionPanels().Show(dialogId, *results);
    }
    void UpdateOptionPanels(QWidget *view) override
    {
        CMainFrame *frame = MainFrame();
        // The refresh, zoom and pick notices below reach the option panels only from a
        // CLumiscopeView with a main frame; other widgets are ignored.
        if (auto *results = qobject_cast<CLumiscopeView *>(view); frame && results)
            frame->GetOptionPanels().Refresh(*results);
    }
    void ViewZoomChanged(QWidget *view) override
    {
        CMainFrame *frame = MainFrame();
        if (auto *results = qobject_cast<CLumiscopeView *>(view); frame && results)
            frame->GetOptionPanels().ViewZoomChanged(*results);
    }
    bool IsOptionPanelOpen(int dialogId) const override
    {
        CMainFrame *frame = MainFrame();
        // True when the option panels hold a panel for the id.
        return frame && frame->GetOptionPanels().GetPanel(dialogId);
    }
    void PassCoordinatesPick(QWidget *view, int code, int x, int y) override
    {
        CMainFrame *frame = MainFrame();
        if (auto *results = qobject_cast<CLumiscopeView *>(view); frame && results)
            frame->GetOptionPanels().PassCoordinatesPick(*results, code, x, y);
    }
    void AddToolBarImages(QMenu &menu, const std::vector<int> &toolBars) override
    {
        ::AddToolBarImages(&menu, toolBars);
    }

private:
    // The main window is looked up and cast on each call, so a main window of any other type gives
    // null.
    static CMainFrame *MainFrame() { return qobject_cast<CMainFrame *>(QBX_App::GetMainWindow()); }
    static CChildFrame *ChildFrameOf(QWidget *view)
    {
        // The walk starts at the view's parent and returns the nearest CChildFrame above it. It
        // returns null for a null view or when no ancestor is one.
        for (QWidget *w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
            if (auto *frame = qobject_cast<CChildFrame *>(w))
                return frame;
        return nullptr;
    }
};

} // namespace

QBX_Doc *CreateResultsDocument()
{
    return new CLumiscopeDoc;
}

QBX_View *CreateResultsView(QBX_Doc *document, QWidget *parent)
{
    // Only results and mesh views get the shared host; the chart and Info Viewer views are made
    // without one.
    auto *view = new CLumiscopeView(document, parent);
    view->SetHost(&CFrameResultsViewHost::Instance());
    return view;
}

QBX_View *CreateChartView(QBX_Doc *document, QWidget *parent)
{
    return new CZivavevView(document, parent);
}

QBX_View *CreateSlopeChartView(QBX_Doc *document, QWidget *parent)
{
    auto *view = new CZivavevViewTarno(document, parent);
    // The callback copies the chart's snap flags, lock and point into the dialog, together with
    // the axis titles the chart currently shows. It writes them back only on Accept; on a cancel
    // the value is untouched and false is returned.
    view->SetExactValueDialog([view](CZivavevViewTarno::ExactValue &value) {
        CSampleExactValues values;
        values.horizontalCaption = view->GetXTitleShown();
        values.verticalCaption = view->GetYTitleShown();
        values.snapHorizontal = value.snapHorizontal;
        values.snapVertical = value.snapVertical;
        values.locked = value.locked;
        values.x = value.x;
        values.y = value.y;
        CSampleExactValueDlg dialog(values, view);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values = dialog.GetValues();
        value.snapHorizontal = values.snapHorizontal;
        value.snapVertical = values.snapVertical;
        value.locked = values.locked;
        value.x = values.x;
        value.y = values.y;
        return true;
    });
    view->SetPlotDataDialog([view](int &kind, int &bins) {
        // Answers false without a CLumiscopeDoc. The dialog opens on the method of the document's
        // stored along-slope request, preset with the caller's kind and bins; those are
        // overwritten only on OK.
        auto *document = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
        if (!document)
            return false;
        CGraphSFAlongSlopeDialog dialog(document->GetSFAlongSlopeRequest().method, document, view);
        dialog.Preset(kind, bins);
        if (CDoModal::Run(dialog) != CDoModal::kOk)
            return false;
        kind = dialog.GetChartKind();
        bins = dialog.GetBinCount();
        return true;
    });
    view->SetSliceDataDialog([view](CSliceChartRequest &request) {
        // Needs the document's slip-surface results. The dialog gets the request's surfaces and
        // method, and the line of thrust is included only when the results hold one for that
        // method.
        auto *document = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
        CTarnoResults *results = document ? document->GetSlopeSurfaces() : nullptr;
        if (!results)
            return false;
        CGraphSliceDataDlg dialog(view);
        dialog.m_document = document;
        dialog.m_results = results;
        dialog.m_chartSurfaces = request.surfaces;
        dialog.m_chartMethod = request.method;
        dialog.m_includeThrustLine = results->HasLineOfThrust(request.method);
        dialog.SetChoices(request.primary, request.secondary, request.axis, request.useSecondary);
        dialog.Open();
        if (CDoModal::Run(dialog) != CDoModal::kOk)
            return false;
        // Only the four choice fields are written back; the request's surfaces and method stay as
        // they came in.
        const CGraphSliceDataDlg::Choices choices = dialog.GetChoices();
        request.primary = choices.primary;
        request.secondary = choices.secondary;
        request.axis = choices.axis;
        request.useSecondary = choices.useSecondary;
        return true;
    });
    view->SetProbDataDialog([view](int &kind, CProbChartData &data) {
        auto *document = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
        // Needs the document's probability results; kind and data are replaced only on OK.
        const CProbResults *results = document ? document->GetProbResults() : nullptr;
        if (!results)
            return false;
        CProbPlotDataDlg dialog(*results, kind, data, view);
        if (CDoModal::Run(dialog) != CDoModal::kOk)
            return false;
        kind = dialog.GetKind();
        data = dialog.GetData();
        data.selectedSamples = dialog.GetData().selectedSamples;
        return true;
    });
    return view;
}

QBX_View *CreateInfoViewerView(QBX_Doc *document, QWidget *parent)
{
    return new CInfoViewer(document, parent);
}

QBX_ChildFrame *CreateInfoViewerFrame()
{
    return new CInfoViewerFrame;
}

// The 3-D window with its toolbar of the main window's actions (quantities, grayscale, elements
// and mesh quality), whose buttons follow the window's state.
QBX_View *CreateMeshView(QBX_Doc *document, QWidget *parent)
{
    auto *view = new CMeshView(document, parent);
    // The host is set before any toolbar work, so without a main frame or a toolbar resource the
    // view is still returned, just without a toolbar.
    view->SetHost(&CFrameResultsViewHost::Instance());
    auto *frame = qobject_cast<CMainFrame *>(QBX_App::GetMainWindow());
    const std::optional<std::vector<int>> buttons = GetToolBarResource(CMeshView::kToolBar);
    if (!frame || !buttons)
        return view;
    auto *bar = new QToolBar;
    bar->setObjectName(QString::number(CMeshView::kToolBar));
    bar->setWindowTitle(GetToolBarName(CMeshView::kToolBar));
    // A zero in the resource list marks a separator. Every other id adds the main frame's own
    // QAction, so a button triggers the same command and shares that action's enabled and checked
    // state.
    for (const int id : *buttons) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(frame->GetCommandActions().Action(id));
    }
    // The QPointers let the updater outlive the frame or the bar; once either is destroyed, a call
    // does nothing.
    QPointer<CMainFrame> owner = frame;
    QPointer<QToolBar> barOf = bar;
    view->SetToolBarUpdater([owner, barOf] {
        if (owner && barOf)
            owner->GetCommandActions().Update(barOf->actions());
    });
    view->SetToolBar(bar);
    return view;
}

bool ImportResultsToolsFile(QBX_Doc *document, QBX_View *view, const QString &path)
{
    Q_UNUSED(document);
    Q_UNUSED(view);
    Q_UNUSED(path);
    return false;
}
