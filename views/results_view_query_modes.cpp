// CLumiscopeView: the mouse modes that build a line point by point (material queries, a point
// against stage, polyline tools, the start lines of flow lines), the dialogs that complete a
// query or a flow-line start line, and the modes that pick material queries.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/message_box.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/entity_selector.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view_host.h"

#include <QGuiApplication>

#include <optional>

using namespace resultsview;

namespace {

// Drives the mouse modes that build a line on the document's pending query, pick entities into a
// shared selection set, and flip which support items show their values. DispatchQueryEvent sends
// each mouse mode, through QueryModeHandlerOf, to one handler. OnFirstVertexEvent places the first
// point and moves to the next-step mode. OnPolylineEvent then adds points and, on Enter, hands the
// line to the query-locations dialog, the flow-line options dialog or a new measuring tool. The
// picking handlers share m_dragStart and m_lastDragStart, so one released drag can be replayed for
// several entity kinds into the same picked set.
constexpr int kQuerySettingsId = 9313;
constexpr int kFlowLineSettingsId = 9314;
// Every pick handler here fills this set, and Enter then graphs, writes or deletes whatever it
// holds.
constexpr int kPickedSet = SelectionSet::User;
constexpr int kScratchSet = SelectionSet::Third;
// A release more than this many pixels from the press, on either axis, counts as a window drag
// rather than a click. For example, a press at (100,100) and a release at (104,110) gives dy = 10
// > 6, so it is a window.
constexpr int kPickHalfSize = 6;
constexpr int kAnyLevel = 20;
constexpr int kExcavationKind = 1002;
constexpr int kExternalKind = 1003;
constexpr int kStageKind = 1004;
constexpr int kMaterialKind = 1005;
constexpr int kInterfaceKind = 1006;
constexpr int kJointKind = 1007;
constexpr int kBoltKind = 1010;
constexpr int kToggleShowValuesMode = 5079;

// The count a dialog gave, kept only when the setter accepts it.
void StoreCounts(CQueryLineSettings &settings, int location, int segments, int evenlySpaced)
{
    settings.SetGenerationLocation(location);
    settings.SetNumSegments(segments);
    settings.SetNumEvenlySpaced(evenlySpaced);
}

// Points of the pending line, its trailing rubber-band point not counted.
int RealPoints(const CMaterialQuery &query, bool pending)
{
    // A pending line with two vertices counts 1 real point, because its last vertex is the
    // trailing one that follows the mouse; a finished query with two vertices counts 2.
    return query.GetNumVertices() - (pending ? 1 : 0);
}

} // namespace

// Fills the dialog from the query's own settings, or from the saved query settings when
// keepOwnSettings is false. On OK it writes the choices back to the query and saves them for the
// next query. It returns false without a document or host, or on Cancel; in those cases the query
// is left as it was.
bool CLumiscopeView::ShowQueryLocationsDialog(CMaterialQuery &query, bool keepOwnSettings)
{
    if (!m_pDoc || !m_pHost)
        return false;
    CQueryLineSettings settings = query.GetSettings();
    if (!keepOwnSettings)
        settings.Load(CLumiscopeDoc::BuildSettingsKey(kQuerySettingsId));
    // A pending query still holds its trailing vertex, so it is counted one point shorter than a
    // finished query.
    const bool pending = &query == m_pDoc->GetPendingQuery();
    CQueryLocationsValues values;
    values.placementEditable = RealPoints(query, pending) >= 2;
    // With fewer than two real points the placement can't be chosen, so the dialog gets a fixed
    // location in place of the stored one.
    values.generationLocation = values.placementEditable ? settings.GetGenerationLocation() : 6054;
    values.numEvenlySpaced = settings.GetNumEvenlySpaced();
    values.numSegments = settings.GetNumSegments();
    values.drawValues = settings.GetDrawValues();
    values.drawIndices = settings.GetDrawIndices();
    if (!m_pHost->RunQueryLocationsDialog(this, values)) {
        FocusCommandBox();
        return false;
    }
    StoreCounts(settings, values.generationLocation, values.numSegments, values.numEvenlySpaced);
    // Draw values can only be toggled, so it is flipped when the dialog's choice differs from the
    // current state.
    if (settings.GetDrawValues() != values.drawValues)
        settings.ToggleDrawValues();
    settings.SetDrawIndices(values.drawIndices);
    // The query keeps its own id, because the settings loaded from the saved key need not carry
    // it.
    const int id = query.GetSettings().GetQueryId();
    settings.SetQueryId(id);
    query.SetSettings(settings);
    // Saved after being applied, so the next query's dialog opens with these choices.
    settings.Save(CLumiscopeDoc::BuildSettingsKey(kQuerySettingsId));
    // Queries are kept in the tools file: a new or edited one is a change to save.
    SetToolsModified(true, true);
    RefreshQueryEntities();
    m_pDoc->UpdateAllViews(nullptr, 0);
    FocusCommandBox();
    return true;
}

// Always starts from the saved flow-line settings and, on OK, writes the dialog's choices into the
// line's settings. The settings key is passed to the dialog in registryKey and is not saved here,
// and the tools are not marked modified. It returns false without a document or host, or on
// Cancel.
bool CLumiscopeView::ShowFlowLineOptions(CMaterialQuery &line)
{
    if (!m_pDoc || !m_pHost)
        return false;
    const QString key = CLumiscopeDoc::BuildSettingsKey(kFlowLineSettingsId);
    CQueryLineSettings settings = line.GetSettings();
    settings.Load(key);
    CFlowLineOptionsValues values;
    // Counted as pending whatever line is, so one trailing vertex is always left out of the count.
    values.placementEditable = RealPoints(line, true) >= 2;
    values.generationLocation = values.placementEditable ? settings.GetGenerationLocation() : 6054;
    values.numEvenlySpaced = settings.GetNumEvenlySpaced();
    values.numSegments = settings.GetNumSegments();
    values.colour = settings.GetColour();
    values.metric = m_pDoc->GetUnitSystem().IsMetric();
    // A custom step size of DBL_MAX means that no custom step is set.
    values.customStepOn = settings.GetCustomStepSize() != DBL_MAX;
    values.customStep = settings.GetStepSize();
    // Visible at all stages maps to 0; any other state maps to 1, and back again at the end of
    // this method.
    values.visibility = settings.IsVisibleAllStages() ? 0 : 1;
    // Without a mesh, defaultStep keeps whatever value the values struct starts with.
    if (CResultsMesh *mesh = GetResultsMesh())
        values.defaultStep = mesh->GetDefaultFlowStep();
    values.registryKey = key;
    // The pending query loses its trailing vertex before the dialog opens, so what is traced
    // afterwards ends at the last clicked point.
    m_pDoc->DropPendingQueryLastPoint();
    if (!m_pHost->RunFlowLineOptionsDialog(this, values)) {
        FocusCommandBox();
        return false;
    }
    StoreCounts(settings, values.generationLocation, values.numSegments, values.numEvenlySpaced);
    // The typed step is stored even when the custom step is off, with a flag of 0 beside it.
    settings.SetStepSize(values.customStep, values.customStepOn ? 1 : 0);
    settings.SetColour(values.colour);
    settings.SetVisibleAllStages(values.visibility == 0);
    line.SetSettings(settings);
    FocusCommandBox();
    return true;
}

// Moves only x and y of the last vertex and keeps its other fields. The entity manager is notified
// both before and after the edit. Nothing happens when there is no pending query or it has no
// vertices.
void CLumiscopeView::MovePendingLastPoint(const CGeoPoint &point)
{
    CMaterialQuery *query = m_pDoc ? m_pDoc->GetPendingQuery() : nullptr;
    if (!query || query->GetNumVertices() == 0)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    entities.NotifyEntityChanged(query);
    CPolyVertex v = query->GetVertex(query->GetLastIndex());
    v.x = point.x;
    v.y = point.y;
    query->SetVertexAt(query->GetLastIndex(), v);
    entities.NotifyEntityChanged(query);
}

// Handles the first mode of each line. A mouse move drags vertex 0. A click, or a point typed
// before Enter, clears the pending query, places the first point, claims the query for this view
// and moves to the next-step mode. In the single-point graph mode that one point is the whole
// query: it is finished at once, picked on its own, graphed point against stage, and the mode
// ends.
void CLumiscopeView::OnFirstVertexEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    CMaterialQuery *query = m_pDoc->GetPendingQuery();
    if (code == kEscapeKey) {
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    if (code == kMouseMove) {
        if (query && query->GetNumVertices() > 0) {
            const CGeoPoint p = GetSnappedPoint(x, y);
            // A move only shifts a vertex the query already has; no point is added until a click.
            query->SetVertexXY(0, p.x, p.y);
        }
        return;
    }
    if (code != kLeftButtonDown && code != kEnterKey)
        return;
    // Enter reads the point typed in the command box into x and y; when that conversion fails, the
    // key is ignored.
    if (code == kEnterKey && !TypedPointToPixel(x, y))
        return;
    if (!query)
        return;
    const CGeoPoint p = GetSnappedPoint(x, y);
    query->RemoveAllVertices();
    m_pDoc->SetFirstQueryPoint(p.x, p.y);
    m_pDoc->AddQueryPoint(p.x, p.y);
    m_pDoc->SetPendingQuerySelectable(true);
    m_pDoc->SetPendingQueryOwner(this);
    m_pDoc->SetInputView(this);
    // The starting mode is read before the switch to the next step, because the single-point check
    // below needs it.
    m_nPolylineStartMode = m_pDoc->GetMouseMode();
    m_pDoc->SetMouseMode(mousemode::kNextStep);
    if (m_nPolylineStartMode != mousemode::kGraphSinglePoint)
        return;
    m_pDoc->SetPendingQueryOwner(this);
    m_pDoc->FinishPendingQuery(true);
    RefreshQueryEntities();
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    // Graphing runs with the graph-queries mode set and with only this query in the picked set, so
    // GraphPickedQueries sees just the new point.
    m_pDoc->SetMouseMode(mousemode::kGraphQueries);
    entities.ClearSelectionSet(kPickedSet);
    entities.ChangeEntitySelection(query, CEntitySelector::kOperationSelect, kPickedSet);
    GraphPickedQueries(true);
    m_pDoc->SetMouseMode(mousemode::kNone);
}

// Adds points to the pending line in the vertex-adding modes. Clicks and typed points fix the
// trailing vertex where they land and then append a new one. Undo removes a point. Close puts the
// last real point on the first vertex, adds a trailing point there, and then goes on as Enter
// would. On Enter the mouse mode decides what happens, and the mode ends whether or not the dialog
// was accepted.
void CLumiscopeView::OnPolylineEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    CMaterialQuery *query = m_pDoc->GetPendingQuery();
    const int mode = m_pDoc->GetMouseMode();
    if (!m_pDoc->IsInputView(this)) {
        // Another window's line: a click or Escape here ends the mode, the rest is ignored.
        if (code == kLeftButtonDown || code == kEscapeKey)
            m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    if (!query)
        return;
    switch (code) {
    case kUndoKey:
        m_pDoc->UndoPendingQueryPoint();
        Invalidate(true);
        return;
    case kCloseKey: {
        const CPolyVertex first = query->GetVertex(0);
        MovePendingLastPoint({first.x, first.y});
        m_pDoc->AddQueryPoint(first.x, first.y);
        // Turned into the Enter equivalent so that the typed-point branch below, which checks only
        // kEnterKey, is skipped and the line is finished.
        code = kEquivalentToEnterKey;
        break;
    }
    case kLeftButtonDown: {
        const CGeoPoint p = GetSnappedPoint(x, y);
        // Fixes the trailing vertex at the click, then appends a point at the same place; that
        // point becomes the one the next mouse move drags.
        MovePendingLastPoint(p);
        m_pDoc->AddQueryPoint(p.x, p.y);
        Invalidate(true);
        return;
    }
    case kEscapeKey:
        m_pDoc->SetMouseMode(mousemode::kNone);
        Invalidate(true);
        return;
    case kMouseMove: {
        const CGeoPoint p = GetSnappedPoint(x, y);
        MovePendingLastPoint(p);
        m_pDoc->SetPendingQuerySelectable(true);
        // With the pencil tool in polyline mode, moving with the left button held adds a point at
        // every move, so dragging draws a freehand line.
        if (mode == mousemode::kPolylineVertices && m_pDoc->GetToolVariant() == CMeasure::kPencil
            && (QGuiApplication::mouseButtons() & Qt::LeftButton))
            m_pDoc->AddQueryPoint(p.x, p.y);
        return;
    }
    default:
        break;
    }
    // Enter with text in the command box adds the typed point and keeps the line open; Enter with
    // an empty box finishes the line.
    if (code == kEnterKey && m_pHost && !m_pHost->IsCommandBoxEmpty()) {
        if (!TypedPointToPixel(x, y))
            return;
        const CGeoPoint p = GetSnappedPoint(x, y);
        MovePendingLastPoint(p);
        m_pDoc->AddQueryPoint(p.x, p.y);
        Invalidate(true);
        return;
    }
    if (code != kEnterKey && code != kEquivalentToEnterKey)
        return;
    switch (mode) {
    case mousemode::kAddQueryVertices:
        // Passing false makes the dialog start from the saved query settings rather than from the
        // query's own settings.
        if (ShowQueryLocationsDialog(*query, false)) {
            m_pDoc->SetPendingQueryOwner(this);
            m_pDoc->FinishPendingQuery(true);
            RefreshQueryEntities();
        }
        break;
    case 5069:
    case 5083:
        if (ShowFlowLineOptions(*query)) {
            // The settings are read after the dialog has written its choices into them. Samples
            // are then generated along the start line, and each sample starts one flow line; mode
            // 5069 passes true as the flow flag.
            const CQueryLineSettings settings = query->GetSettings();
            query->GenerateSamples();
            TraceFlowLines(*query, settings.GetColour(), settings.GetCustomStepSize(), mode == 5069,
                           settings.IsVisibleAllStages());
        }
        // The start line is cleared whether the options were accepted or cancelled.
        query->RemoveAllVertices();
        break;
    case mousemode::kPolylineVertices:
        // The trailing point is dropped so the tool gets only the points that were placed.
        m_pDoc->DropPendingQueryLastPoint();
        if (CMeasure *tool = m_pDoc->CreateNewTool(m_pDoc->GetToolVariant())) {
            CGeoPointArray points;
            query->GetVertexPoints(points);
            tool->SetVertexPoints(points);
            // The pending query is released and the points live on in the new tool; the query's
            // vertices are cleared below.
            m_pDoc->SetPendingQueryOwner(nullptr);
            m_pDoc->SetInputView(this);
            m_pDoc->SetNewToolOwner(this);
            m_pDoc->SetNewToolSelectable(true);
            m_pDoc->FinishNewTool();
            SetToolsModified(true, true);
        }
        query->RemoveAllVertices();
        break;
    default:
        break;
    }
    m_pDoc->SetMouseMode(mousemode::kNone);
    Invalidate(true);
}

// Entities are gathered in a first pass and deselected in a second, so the walk over the picked
// set is not altered while it runs.
void CLumiscopeView::DropUnselectable()
{
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<CEntity *> dropped;
    for (CEntity *e = entities.GetFirstSelected(kPickedSet); e;
         e = entities.GetNextSelected(kPickedSet))
        if (!e->IsSelectable())
            dropped.push_back(e);
    for (CEntity *e : dropped)
        entities.ChangeEntitySelection(e, CEntitySelector::kOperationDeselect, kPickedSet);
}

// Returns true for a window drag and gives the dragged rectangle in world coordinates, with
// topLeft taken from the smaller screen x and y. For a click it gives the transform's pick window
// around (x, y). For example, a press at (200,50) and a release at (120,90) gives dx = 80 >
// kPickHalfSize, so the rectangle runs from screen point (120,50) to (200,90).
bool CLumiscopeView::GetReleasedPickWindow(int x, int y, QPointF &topLeft,
                                           QPointF &bottomRight) const
{
    const bool window = std::abs(x - m_dragStart.x()) > kPickHalfSize
        || std::abs(y - m_dragStart.y()) > kPickHalfSize;
    if (window) {
        topLeft = m_pTransform->ScreenToWorld(std::min(x, m_dragStart.x()),
                                              std::min(y, m_dragStart.y()));
        bottomRight = m_pTransform->ScreenToWorld(std::max(x, m_dragStart.x()),
                                                  std::max(y, m_dragStart.y()));
    } else {
        m_pTransform->GetPickWindow(QPoint(x, y), topLeft, bottomRight);
    }
    return window;
}

// Shared picking for the pick modes; level, kind and group limit what can go into the picked set.
// Escape ends the mode and * selects every match. A press starts the drag rectangle and a move
// updates it. A release adds every match whose extents lie inside a dragged window, or toggles the
// match under a click. Unselectable entities are dropped after each pick.
void CLumiscopeView::OnPickSelectEvent(int code, int x, int y, int level, int kind, int group)
{
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    switch (code) {
    case kEscapeKey:
        m_pDoc->SetMouseMode(mousemode::kNone);
        Invalidate(true);
        return;
    case kAsterixKey:
        entities.SelectEntities(CEntitySelector::kRegionAll, CEntitySelector::kOperationSelect, 0,
                                0, 0, 0, level, kind, group, kPickedSet, m_pTransform, this);
        DropUnselectable();
        Invalidate(true);
        return;
    case kLeftButtonDown:
        m_dragStart = QPoint(x, y);
        m_pTransform->TrackDragRect(code, *this, x, y);
        return;
    case kMouseMove:
        m_pTransform->TrackDragRect(code, *this, x, y);
        return;
    case kLeftButtonUp: {
        // Kept so that a caller can restore m_dragStart and replay this release for another kind.
        m_lastDragStart = m_dragStart;
        m_pTransform->TrackDragRect(code, *this, x, y);
        QPointF topLeft, bottomRight;
        const bool window = GetReleasedPickWindow(x, y, topLeft, bottomRight);
        // A dragged window only adds to the selection, while a click toggles, so clicking a picked
        // entity again unpicks it. The corners are passed with y before x.
        entities.SelectEntities(
            window ? CEntitySelector::kRegionExtentsInside : CEntitySelector::kRegionOwnTest,
            window ? CEntitySelector::kOperationSelect : CEntitySelector::kOperationToggle,
            topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x(), level, kind, group,
            kPickedSet, m_pTransform, this);
        DropUnselectable();
        Invalidate(true);
        return;
    }
    default:
        return;
    }
}

// Picks bolts, joints or liner boundaries for a chart. Enter graphs the picked items and, when the
// chart is made, turns on the matching numbers and items in the view. The mode ends after Enter
// whether or not the chart was made.
void CLumiscopeView::OnGraphSupportEvent(int mode, int code, int x, int y)
{
    if (code == kEnterKey) {
        if (m_pDoc->GraphSelectedItems(m_nStage, m_nDataType, m_nUserDataIndex, this, m_nRefStage,
                                       false)) {
            // The chart names its series by number: the view shows the numbers.
            if (mode == mousemode::kGraphBolts)
                m_DisplaySettings.m_bolt_numbers = m_DisplaySettings.m_bolts = true;
            else if (mode == mousemode::kGraphJoints)
                m_DisplaySettings.m_joint_numbers = m_DisplaySettings.m_boundaries = true;
            else
                m_DisplaySettings.m_liner_numbers = m_DisplaySettings.m_liners = true;
            Invalidate(true);
        }
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    // Bolts and joints each need a single kind, so one pick pass is enough for them.
    if (mode != mousemode::kGraphLiners) {
        OnPickSelectEvent(code, x, y, kAnyLevel,
                          mode == mousemode::kGraphBolts ? kBoltKind : kJointKind, kNoGroup);
        return;
    }
    // Liners can sit on several kinds of boundary, so the event first runs for external boundaries
    // and is then replayed for the other kinds below.
    OnPickSelectEvent(code, x, y, kAnyLevel, kExternalKind, kNoGroup);
    // Only * and a release pick anything; the other codes need no replay.
    if (code != kAsterixKey && code != kLeftButtonUp)
        return;
    for (const int kind : {kStageKind, kExcavationKind, kMaterialKind, kInterfaceKind}) {
        // Each replay restores the press point, so every kind is picked from the same rectangle.
        m_dragStart = m_lastDragStart;
        OnPickSelectEvent(code, x, y, kAnyLevel, kind, kNoGroup);
    }
    // Boundaries without a liner are then taken out of the picked set, so only lined boundaries
    // are graphed.
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<CEntity *> bare;
    for (CEntity *e = entities.GetFirstSelected(kPickedSet); e;
         e = entities.GetNextSelected(kPickedSet))
        if (!m_pDoc->BoundaryHasLiner(e))
            bare.push_back(e);
    for (CEntity *e : bare)
        entities.ChangeEntitySelection(e, CEntitySelector::kOperationDeselect, kPickedSet);
    Invalidate(true);
}

// Flips whether values are shown for bolts, joints and lined boundaries inside the released pick
// window. Escape and Enter both end the mode. When nothing is hit, nothing is redrawn.
void CLumiscopeView::OnToggleShowValuesEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    switch (code) {
    case kEscapeKey:
    case kEnterKey:
        m_pDoc->SetMouseMode(mousemode::kNone);
        Invalidate(true);
        return;
    case kLeftButtonDown:
        m_dragStart = QPoint(x, y);
        m_pTransform->TrackDragRect(code, *this, x, y);
        return;
    case kMouseMove:
        m_pTransform->TrackDragRect(code, *this, x, y);
        return;
    case kLeftButtonUp:
        m_pTransform->TrackDragRect(code, *this, x, y);
        break;
    default:
        return;
    }
    QPointF topLeft, bottomRight;
    GetReleasedPickWindow(x, y, topLeft, bottomRight);
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    const auto hit = [&](std::initializer_list<int> kinds) {
        return EntitiesInWindow(topLeft, bottomRight, kinds);
    };
    // Every item hit takes the opposite of the first hit of its kind.
    bool changed = false;
    // For example, a window over two bolts, the first showing values and the second not, sets show
    // to false, so both end up hidden.
    std::optional<bool> show;
    for (CEntity *e : hit({kBoltKind})) {
        if (auto *bolt = dynamic_cast<CResultsBolt *>(e)) {
            if (!show)
                show = !bolt->GetShowValues();
            bolt->SetShowValues(*show);
            entities.NotifyEntityChanged(bolt);
            changed = true;
        }
    }
    // Reset so that the joints take their state from the first joint hit rather than from the
    // bolts.
    show.reset();
    for (CEntity *e : hit({kJointKind})) {
        if (auto *joint = dynamic_cast<CWSJoint *>(e)) {
            if (!show)
                show = !joint->GetShowValues();
            joint->SetShowValues(*show);
            entities.NotifyEntityChanged(joint);
            changed = true;
        }
    }
    // -1 is passed for every lined boundary; ShowValuesForLinerOnly decides what state each one
    // takes.
    int linerState = -1;
    for (CEntity *e :
         hit({kExcavationKind, kExternalKind, kStageKind, kMaterialKind, kInterfaceKind})) {
        if (m_pDoc->BoundaryHasLiner(e)) {
            m_pDoc->ShowValuesForLinerOnly(e, linerState);
            changed = true;
        }
    }
    if (!changed)
        return;
    entities.InvalidateBackBuffer();
    InvalidateScene();
    Invalidate(true);
}

// Enter deletes everything in the picked set and ends the mode, and it marks the tools modified
// even when nothing was picked. Every other code goes through two pick passes, one for each tool
// kind.
void CLumiscopeView::OnDeleteToolsEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    if (code == kEnterKey) {
        m_pDoc->GetEntityManagerObject().DeleteSelected(kPickedSet, true);
        m_pDoc->SetMouseMode(mousemode::kNone);
        SetToolsModified(true, true);
        Invalidate(true);
        return;
    }
    // The polyline tools, then the other kinds; a released drag picks both from one rectangle.
    OnPickSelectEvent(code, x, y, CMeasure::kToolLevel, CMaterialQuery::kQueryEntityKind, kNoGroup);
    // Restores the press point so that the second pass picks from the same rectangle.
    if (code == kLeftButtonUp)
        m_dragStart = m_lastDragStart;
    OnPickSelectEvent(code, x, y, kAnyLevel, CMeasure::kToolEntityKind, kNoGroup);
}

// After the user confirms, replays * and then Enter through OnDeleteToolsEvent, so select-all
// picks both tool kinds and Enter deletes them. On Cancel nothing changes.
void CLumiscopeView::OnDeleteAllTools()
{
    if (!m_pDoc)
        return;
    if (QBX_MessageBox(DeleteAllQuestion(mousemode::kDeleteTools),
                       QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok) {
        // Only the tools go: what another pick mode had picked is not deleted with them.
        m_pDoc->GetEntityManagerObject().ClearSelectionSet(kPickedSet);
        OnDeleteToolsEvent(kAsterixKey, 0, 0);
        OnDeleteToolsEvent(kEnterKey, 0, 0);
    }
    FocusCommandBox();
}

// Installs a copier for query data at given stages only for the length of the graph call, and
// removes it afterwards. pointVsStage goes straight through to GraphSelectedItems.
void CLumiscopeView::GraphPickedQueries(bool pointVsStage)
{
    m_pDoc->SetQueryStagesCopier(
        [this](const std::vector<int> &stages) { return CopyQueryDataAllStages(stages); });
    m_pDoc->GraphSelectedItems(m_nStage, m_nDataType, m_nUserDataIndex, this, m_nRefStage,
                               pointVsStage);
    m_pDoc->SetQueryStagesCopier(nullptr);
}

namespace {

// The handler each mode of the queries, the polylines, the pick selections and the result lines
// goes to.
enum class QueryModeHandler {
    None,
    FirstVertex,
    Polyline,
    QueryBoundary,
    PickQueries,
    GraphSupport,
    DeleteTools,
    AddIsoLine,
    AddFlowLine,
    AddFlowArrow,
    PickResultLines,
    ToggleShowValues,
};

// Modes that are not listed map to None, which makes both DispatchQueryEvent and
// HasQueryModeHandler return false.
QueryModeHandler QueryModeHandlerOf(int mode)
{
    switch (mode) {
    case mousemode::kAddQuery:
    case mousemode::kGraphSinglePoint:
    case mousemode::kPolyline:
    case 5068:
    case 5082:
        return QueryModeHandler::FirstVertex;
    case mousemode::kAddQueryVertices:
    case mousemode::kPolylineVertices:
    case 5069:
    case 5083:
        return QueryModeHandler::Polyline;
    case mousemode::kQueryBoundary:
        return QueryModeHandler::QueryBoundary;
    case mousemode::kGraphQueries:
    case mousemode::kWriteQueryFile:
    case mousemode::kDeleteQueries:
        return QueryModeHandler::PickQueries;
    case mousemode::kGraphBolts:
    case mousemode::kGraphJoints:
    case mousemode::kGraphLiners:
        return QueryModeHandler::GraphSupport;
    case mousemode::kDeleteTools:
        return QueryModeHandler::DeleteTools;
    case 5067:
        return QueryModeHandler::AddIsoLine;
    case 5073:
    case 5080:
        return QueryModeHandler::AddFlowLine;
    case 5085:
        return QueryModeHandler::AddFlowArrow;
    case 5070:
    case 5071:
    case 5078:
    case 5081:
    case 5084:
        return QueryModeHandler::PickResultLines;
    case kToggleShowValuesMode:
        return QueryModeHandler::ToggleShowValues;
    default:
        return QueryModeHandler::None;
    }
}

// The kind of result line a delete mode picks.
int PickedLineKind(int mode)
{
    switch (mode) {
    case 5070:
        return 9401;
    case 5078:
        return 9403;
    case 5081:
        return 9405;
    default:
        // The default covers modes 5071 and 5084, which both pick lines of kind 9402.
        return 9402;
    }
}

} // namespace

bool CLumiscopeView::HasQueryModeHandler(int mode)
{
    return QueryModeHandlerOf(mode) != QueryModeHandler::None;
}

// True for the modes whose handlers act on the * key by selecting every matching entity or line.
bool CLumiscopeView::TakesSelectAllKey() const
{
    if (!m_pDoc)
        return false;
    switch (QueryModeHandlerOf(m_pDoc->GetMouseMode())) {
    case QueryModeHandler::PickQueries:
    case QueryModeHandler::GraphSupport:
    case QueryModeHandler::DeleteTools:
    case QueryModeHandler::PickResultLines:
        return true;
    default:
        return false;
    }
}

// Returns true whenever the mode has a handler here, whatever that handler did with the event.
bool CLumiscopeView::DispatchQueryEvent(int mode, int code, int x, int y)
{
    if (!m_pDoc)
        return false;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    switch (QueryModeHandlerOf(mode)) {
    case QueryModeHandler::FirstVertex:
        OnFirstVertexEvent(code, x, y);
        return true;
    case QueryModeHandler::Polyline:
        OnPolylineEvent(code, x, y);
        return true;
    case QueryModeHandler::QueryBoundary:
        OnQueryBoundaryEvent(code, x, y);
        return true;
    case QueryModeHandler::PickQueries:
        // Every code except Enter picks finished queries into the picked set.
        if (code != kEnterKey) {
            OnPickSelectEvent(code, x, y, CMaterialQuery::kFinishedLevel,
                              CMaterialQuery::kQueryEntityKind, kNoGroup);
            return true;
        }
        if (mode == mousemode::kGraphQueries) {
            GraphPickedQueries(false);
        } else if (mode == mousemode::kWriteQueryFile) {
            WriteQueryFile();
        } else {
            // Checked before the delete, so the tools are marked modified only when something was
            // picked.
            const bool picked = entities.GetFirstSelected(kPickedSet) != nullptr;
            entities.DeleteSelected(kPickedSet, true);
            m_pDoc->ResetQueryCounterIfNoQueries();
            if (picked)
                SetToolsModified(true, true);
        }
        // All three Enter actions end the mode.
        m_pDoc->SetMouseMode(mousemode::kNone);
        Invalidate(true);
        return true;
    case QueryModeHandler::GraphSupport:
        OnGraphSupportEvent(mode, code, x, y);
        return true;
    case QueryModeHandler::DeleteTools:
        OnDeleteToolsEvent(code, x, y);
        return true;
    case QueryModeHandler::AddIsoLine:
        OnAddIsoLineEvent(code, x, y);
        return true;
    case QueryModeHandler::AddFlowLine:
        OnAddFlowLineEvent(code, x, y, mode == 5073);
        return true;
    case QueryModeHandler::AddFlowArrow:
        OnAddFlowArrowEvent(code, x, y);
        return true;
    case QueryModeHandler::PickResultLines:
        OnPickResultLinesEvent(code, x, y, PickedLineKind(mode));
        return true;
    case QueryModeHandler::ToggleShowValues:
        OnToggleShowValuesEvent(code, x, y);
        return true;
    case QueryModeHandler::None:
        return false;
    }
    return false;
}
