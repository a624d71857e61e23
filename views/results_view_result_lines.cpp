// CLumiscopeView: the result lines the user adds and removes: iso-lines of the contoured
// quantity, groundwater and displacement flow lines with their arrows, and the commands that
// start the delete modes or act on the lines picked under the mesh's context menu.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/command_ui.h"
#include "framework/settings/number_format.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_generator_cursor.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "views/results_view_host.h"

using namespace resultsview;

namespace {

// Adds and removes result lines on the results mesh. In the add modes a click places an iso-line
// through the value at the clicked point, traces flow lines from sampled start points, or drops a
// flow arrow. In the pick modes lines of one kind are selected by drag or click and deleted on
// Enter. OnResultLineCommand turns menu commands into those modes or acts at once on what is
// selected, and UpdateResultLineCommand enables and checks the same commands. A change that the
// mesh reports marks the lines modified.
constexpr int kAnyDataId = 6010;
constexpr int kUserLines = 9399;
constexpr int kIsoLine = 9401;
constexpr int kFlowLine = 9402;
constexpr int kYieldLine = 9403;
constexpr int kDisplacementFlowLine = 9405;
constexpr int kExternalList = 11;
constexpr int kFlowLineSettingsId = 9314;

enum ResultLineCommand : int {
    kDeleteIsoLineMode = 44207,
    kDeleteFlowLineMode = 44208,
    kDeleteYieldLineMode = 44337,
    kDeleteDisplacementFlowLineMode = 44361,
    kDeleteFlowArrowsMode = 44396,
    kAddFlowArrows = 44395,
    kAddFlowArrow = 44397,
    kDeleteFlowArrows = 44398,
    kDeleteIsoLine = 44226,
    kDeleteFlowLine = 44334,
    kDeleteYieldLine = 44335,
    kDeleteDisplacementFlowLine = 44362,
    kAddIsoLine = 44205,
    kAddFlowLine = 44227,
};

// Ties a delete-mode command to the mouse mode it starts and to the line kind that must be present
// for its menu item to be enabled.
struct DeleteMode
{
    int id;
    int mode;
    int kind;
};

// The flow-arrow delete mode uses the flow-line kind, so it is enabled whenever flow lines exist.
constexpr DeleteMode kDeleteModes[] = {
    {kDeleteIsoLineMode, 5070, kIsoLine},
    {kDeleteFlowLineMode, 5071, kFlowLine},
    {kDeleteYieldLineMode, 5078, kYieldLine},
    {kDeleteDisplacementFlowLineMode, 5081, kDisplacementFlowLine},
    {kDeleteFlowArrowsMode, 5084, kFlowLine},
};

const DeleteMode *FindDeleteMode(int id)
{
    for (const DeleteMode &mode : kDeleteModes)
        if (mode.id == id)
            return &mode;
    return nullptr;
}

} // namespace

// A click or a typed point reads the contoured value there and opens the iso-line dialog with it.
// On OK a line is added at the dialog's value, for any data type or all stages when the dialog
// asks for that. The views are updated even when the dialog is cancelled only if a host ran it;
// without a host the method returns first.
void CLumiscopeView::OnAddIsoLineEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    if (code == kEscapeKey) {
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    if (code != kLeftButtonDown && code != kEnterKey)
        return;
    if (code == kEnterKey && !TypedPointToPixel(x, y))
        return;
    const CGeoPoint point = GetSnappedPoint(x, y);
    const double value = GetValueAtPoint(point.x, point.y);
    CIsoLineDialogValues values;
    values.quantityTitle = GetDataTitle(m_nDataType);
    values.numberFormat = m_ContourSettings.GetLegendNumberFormat();
    // DBL_MAX means there is no value at the point, so the dialog keeps its own starting value.
    if (value != DBL_MAX)
        values.value = value;
    if (!m_pHost || !m_pHost->RunAddIsoLineDialog(this, values))
        return;
    PrepareContourData(nullptr);
    if (CResultsMesh *mesh = GetResultsMesh()) {
        const int dataId = values.allDataTypes ? kAnyDataId : m_nDataType;
        // The label is the stage caption, when there is one, on its own line above the title and
        // value; for example, a value of 0.25 gives " = 0.25" through %g in the C locale.
        QString label = GetStageCaption();
        if (!label.isEmpty())
            label += QLatin1Char('\n');
        label += GetDataTitle(m_nDataType) + FormatInCLocale(" = %g", values.value);
        // -1 asks for all stages; otherwise the stage is passed zero-based, so stage 3 goes in as
        // 2.
        if (mesh->AddResultLine(&m_UbiqJoints, label, values.value, dataId, UserDataName(), 2,
                                values.colour, m_pDoc->GetDataUnitLabel(m_nDataType), kIsoLine,
                                values.allStages ? -1 : m_nStage - 1))
            SetLinesModified();
        m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
        InvalidateScene();
        Invalidate(true);
    }
    m_pDoc->UpdateAllViews(nullptr, 0);
}

// Starts one flow line at each sample of starts, after moving any sample outside the first entity
// in the external list onto that entity. Nothing happens without a mesh or without that entity.
// The lines are marked modified when at least one was added, and the view is redrawn in every
// case.
void CLumiscopeView::TraceFlowLines(CMaterialQuery &starts, std::uint32_t colour, double step,
                                    bool flow, bool allStages)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    CEntity *external = entities.GetFirstInList(kExternalList);
    if (!external)
        return;
    CMeshWaitCursor wait;
    PrepareContourData(nullptr);
    bool added = false;
    for (int i = 0; i < starts.GetNumSamples(); ++i) {
        CGeoPoint p = starts.GetPoint(i);
        // A start outside the boundary is replaced by the nearest point on it, so every line
        // starts on or inside the external boundary.
        if (!external->ContainsPoint(m_pTransform, p.x, p.y, true))
            p = external->GetNearestPointOn(p.x, p.y, nullptr, nullptr);
        QString label = GetStageCaption();
        if (!label.isEmpty())
            label += QLatin1Char('\n');
        if (mesh->AddFlowLine(p.x, p.y, flow, label, external, m_nStage, colour, step,
                              allStages ? -1 : m_nStage - 1))
            added = true;
    }
    if (added)
        SetLinesModified();
    entities.InvalidateBackBuffer();
    InvalidateScene();
    Invalidate(true);
}

// Each click or typed point traces one flow line from that point, using the settings that
// OnAddFlowLine stored. Escape, or Enter with an empty command box, ends the mode.
void CLumiscopeView::OnAddFlowLineEvent(int code, int x, int y, bool flow)
{
    if (!m_pDoc)
        return;
    if (code == kEscapeKey || (code == kEnterKey && (!m_pHost || m_pHost->IsCommandBoxEmpty()))) {
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    if (code != kLeftButtonDown && code != kEnterKey)
        return;
    if (code == kEnterKey && !TypedPointToPixel(x, y))
        return;
    const CGeoPoint point = GetSnappedPoint(x, y);
    CMaterialQuery start;
    // A one-vertex query carries the start point; GenerateSamples fills the samples that
    // TraceFlowLines reads.
    start.AppendVertex(CPolyVertex::At(point.x, point.y));
    start.GenerateSamples();
    TraceFlowLines(start, m_FlowLineSettings.GetColour(), m_FlowLineSettings.GetCustomStepSize(),
                   flow, m_FlowLineSettings.IsVisibleAllStages());
}

void CLumiscopeView::OnAddFlowArrowEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    if (code == kEscapeKey || (code == kEnterKey && (!m_pHost || m_pHost->IsCommandBoxEmpty()))) {
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    // Only a click places an arrow; a point typed before Enter is not read in this mode.
    if (code != kLeftButtonDown)
        return;
    CResultsMesh *mesh = GetResultsMesh();
    const CGeoPoint point = GetSnappedPoint(x, y);
    if (mesh && mesh->AddFlowArrowAt(*m_pTransform, QPointF(point.x, point.y))) {
        SetLinesModified();
        m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
        InvalidateScene();
        Invalidate(true);
    }
}

// Picks result lines of one kind. Enter deletes the flow arrows in the flow-arrow mode and the
// selected lines in the other modes, then ends the mode. Escape unselects lines of the kind and
// ends the mode, and * selects them all. A release picks within the dragged window or the click's
// pick window, and redraws only when PickResultLine returns true.
void CLumiscopeView::OnPickResultLinesEvent(int code, int x, int y, int kind)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return;
    const auto repaint = [this] {
        m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
        InvalidateScene();
        Invalidate(true);
    };
    switch (code) {
    case kEnterKey: {
        const bool changed = m_pDoc->GetMouseMode() == 5084 ? mesh->DeleteFlowArrows()
                                                            : mesh->DeleteSelectedLines();
        if (changed)
            SetLinesModified();
        repaint();
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    case kEscapeKey:
        mesh->SelectResultLines(false, kind);
        m_pDoc->SetMouseMode(mousemode::kNone);
        repaint();
        return;
    case kAsterixKey:
        mesh->SelectResultLines(true, kind);
        repaint();
        return;
    case kLeftButtonDown:
        m_dragStart = QPoint(x, y);
        m_pTransform->TrackDragRect(code, *this, x, y);
        return;
    case kMouseMove:
        m_pTransform->TrackDragRect(code, *this, x, y);
        return;
    case kLeftButtonUp: {
        m_pTransform->TrackDragRect(code, *this, x, y);
        QPointF corner1, corner2;
        GetReleasedPickWindow(x, y, corner1, corner2);
        if (mesh->PickResultLine(corner1, corner2, m_nDataType, false, false, kind, false))
            repaint();
        return;
    }
    default:
        return;
    }
}

// Enters the flow-line mode, loads the saved flow-line settings into the pending query and runs
// the options dialog. On OK the chosen settings are kept in m_FlowLineSettings for later clicks;
// on Cancel the mode ends. It returns early when the mode did not take or there is no pending
// query.
void CLumiscopeView::OnAddFlowLine()
{
    if (!m_pDoc)
        return;
    StartToolMode(5073, -1);
    if (m_pDoc->GetMouseMode() != 5073)
        return;
    CMaterialQuery *line = m_pDoc->GetPendingQuery();
    if (!line)
        return;
    line->RemoveAllVertices();
    CQueryLineSettings settings = line->GetSettings();
    settings.Load(CLumiscopeDoc::BuildSettingsKey(kFlowLineSettingsId));
    line->SetSettings(settings);
    // The rubber-band point that the options drop.
    line->AppendVertex(CPolyVertex::At(0, 0));
    if (!ShowFlowLineOptions(*line)) {
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    m_FlowLineSettings = line->GetSettings();
    // The pending query is emptied, since each click in this mode builds its own start query.
    line->RemoveAllVertices();
}

// Returns true for each command it knows. Delete-mode commands only set the mouse mode; the other
// commands act at once on the mesh and redraw even when nothing changed.
bool CLumiscopeView::OnResultLineCommand(int id)
{
    CResultsMesh *mesh = GetResultsMesh();
    const auto repaint = [this] {
        if (m_pDoc)
            m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
        InvalidateScene();
        Invalidate(true);
    };
    if (const DeleteMode *mode = FindDeleteMode(id)) {
        if (m_pDoc)
            m_pDoc->SetMouseMode(mode->mode);
        return true;
    }
    switch (id) {
    case kAddFlowArrows:
        StartToolMode(5085, -1);
        return true;
    case kAddFlowArrow:
        if (mesh && mesh->MarkArrowsAtAnchors())
            SetLinesModified();
        repaint();
        return true;
    case kDeleteFlowArrows:
        if (mesh && mesh->DeleteFlowArrows())
            SetLinesModified();
        repaint();
        return true;
    case kDeleteIsoLine:
    case kDeleteFlowLine:
    case kDeleteYieldLine:
    case kDeleteDisplacementFlowLine:
        if (mesh && mesh->DeleteSelectedLines())
            SetLinesModified();
        repaint();
        return true;
    case kAddFlowLine:
        OnAddFlowLine();
        return true;
    default:
        return false;
    }
}

// A delete-mode command is enabled when its line kind exists, and the flow-line one also needs
// finite-element groundwater; it is checked while its mode is active. The immediate delete and
// arrow commands are claimed without changing their state.
bool CLumiscopeView::UpdateResultLineCommand(QBX_CommandUI &command)
{
    const CResultsMesh *mesh = GetResultsMesh();
    const auto has = [mesh](int kind) { return mesh && mesh->HasResultLines(kind); };
    const auto active = [this](int mode) { return m_pDoc && m_pDoc->IsMouseModeActive(mode); };
    if (const DeleteMode *mode = FindDeleteMode(command.id)) {
        bool enabled = has(mode->kind);
        if (command.id == kDeleteFlowLineMode && !(m_pDoc && m_pDoc->IsFiniteElementGroundwater()))
            enabled = false;
        command.Enable(enabled);
        command.SetCheck(enabled && active(mode->mode));
        return true;
    }
    switch (command.id) {
    case kAddFlowArrows:
        command.Enable(has(kFlowLine));
        command.SetCheck(has(kFlowLine) && active(5085));
        return true;
    case kAddFlowLine: {
        const bool enabled = m_pDoc && m_pDoc->IsFiniteElementGroundwater();
        command.Enable(enabled);
        command.SetCheck(enabled && active(5073));
        return true;
    }
    case kAddFlowArrow:
    case kDeleteFlowArrows:
    case kDeleteIsoLine:
    case kDeleteFlowLine:
    case kDeleteYieldLine:
    case kDeleteDisplacementFlowLine:
        return true;
    default:
        (void)kUserLines;
        return false;
    }
}
