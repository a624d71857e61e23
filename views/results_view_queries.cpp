// CLumiscopeView: the values of the material queries (recomputed for the view's stage and
// quantity), the snapping of one-point labels to contour levels, the commands of a query's
// "Series" popup, queries along boundaries and at every node.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/command_ui.h"
#include "framework/app/progress_monitor.h"
#include "framework/settings/unit_system.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/entities/point_2d.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_generator_cursor.h"
#include "results/results_mesh.h"
#include "tools/covered_queries.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view_host.h"

#include <cmath>

using namespace resultsview;

namespace {

// Ids of the "Series" popup commands, handled by OnQueryCommand and updated by UpdateQueryCommand.
// The four boundary ids all lead to the same handler, which picks the kind of query from the
// context item's kind and not from the id.
enum QueryCommand : int {
    kEditLocations = 44031,
    kCopyQueryData = 44036,
    kDeleteQuery = 44037,
    kToggleQueryValues = 44218,
    kToggleQueryIds = 44219,
    kQueryBoundaryLiners = 44222,
    kQueryBoundaryExternal = 44223,
    kQueryBoundaryMaterial = 44224,
    kQueryBoundaryJoints = 44225,
    kQueryAllNodes = 44313,
    kDeleteAllTools = 44076,
};

// With kStrengthFactorId, this is one of the two m_nDataType values for which SnapToContourLevel
// clamps values above the maximum to the maximum and, for the 0 to 6 range, widens the first band.
constexpr int kStrengthFactorId = 6014;
constexpr int kJointStrengthFactor = 6019;
// Levels within this fraction (2^-23) of the range from zero are zero.
constexpr double kLevelResidue = 1.1920928955078125e-7;
// The selection set that EntitiesInWindow clears both before and after use, so it holds nothing
// between calls.
constexpr int kScratchSet = SelectionSet::Third;
constexpr int kAnyLevel = 20;
constexpr int kAnyKind = 22;
constexpr int kSortByLevel = 72;
constexpr int kQuerySettingsId = 9313;
// Builds the registry key of the boundary dialog, which QueryExcavation and QueryBoundaryLine
// share.
constexpr int kQueryBoundarySettingsId = 9319;
// Query All Nodes leaves out the mesh's first nodes.
constexpr int kFirstQueriedNode = 4;

// Entity kinds compared with GetKind(). QueryByKind dispatches on them, and OnQueryBoundaryEvent
// picks among them in a fixed order of priority.
enum BoundaryKind : int {
    kExcavation = 1002,
    kExternal = 1003,
    kStageBoundary = 1004,
    kMaterialBoundary = 1005,
    kStructuralInterface = 1006,
    kJoint = 1007,
};

} // namespace

// ---- values

void CLumiscopeView::SampleQuery(CMaterialQuery &query)
{
    // The view's mesh is read once and decides, per sample, whether the document or the mesh is
    // asked for the value.
    CResultsMesh *mesh = GetResultsMesh();
    const QString userData = UserDataName();
    const int n = query.GetNumSamples();
    for (int i = 0; i < n; ++i) {
        double angle = 0;
        // Each sample's angle is the direction of the segment that starts at it, and the last
        // sample uses the segment that ends at it. With n = 3, samples 0, 1 and 2 use 0→1, 1→2 and
        // 1→2. A single sample, or coincident points, keeps angle 0.
        if (n > 1) {
            const CGeoPoint a = query.GetPoint(i + 1 < n ? i : i - 1);
            const CGeoPoint b = query.GetPoint(i + 1 < n ? i + 1 : i);
            if (a.x != b.x || a.y != b.y)
                angle = std::atan2(b.y - a.y, b.x - a.x);
        }
        const CGeoPoint p = query.GetPoint(i);
        // DBL_MAX means "no value". When neither the document nor a mesh answers, the value and
        // all four stresses stay DBL_MAX, and SnapToContourLevel passes DBL_MAX through unchanged.
        double normalTotal = DBL_MAX, shearTotal = DBL_MAX;
        double normalEffective = DBL_MAX, shearEffective = DBL_MAX;
        double value = DBL_MAX;
        // The document is asked only when its results mesh is the view's own mesh. Otherwise the
        // view's mesh is asked directly, and with no mesh at all nothing is asked.
        if (m_pDoc && m_pDoc->GetResultsMesh() == mesh)
            value = m_pDoc->GetValueAtPoint(p.x, p.y, &m_UbiqJoints, userData, &normalTotal,
                                            &shearTotal, angle, &normalEffective, &shearEffective);
        else if (mesh)
            value = mesh->GetValueAtPoint(p.x, p.y, &m_UbiqJoints, userData, &normalTotal,
                                          &shearTotal, angle, &normalEffective, &shearEffective);
        query.SetValue(i, value);
        // SetStresses takes shear before normal, total before effective, which is not the order
        // GetValueAtPoint fills them in.
        query.SetStresses(i, shearTotal, normalTotal, shearEffective, normalEffective);
    }
}

void CLumiscopeView::RefreshQueryEntities()
{
    // This overload has no progress, so the "complete" result is always true and is dropped.
    RefreshQueryEntities(nullptr);
}

// Returns false only when the progress monitor reports a stop. Queries after that point keep their
// old samples and values. With no document it returns true and does nothing.
bool CLumiscopeView::RefreshQueryEntities(IProgressMonitor *progress)
{
    if (!m_pDoc)
        return true;
    // Contour data is prepared once per refresh, before any query is sampled or snapped.
    if (GetResultsMesh())
        PrepareContourData(nullptr);
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    // Queries are collected first so that the progress fraction is known. With 4 queries, the
    // report after the second one is 0.5.
    std::vector<CMaterialQuery *> queries;
    queries.reserve(size_t(entities.GetEntityCount()));
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (auto *query = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i)))
            queries.push_back(query);
    bool complete = true;
    for (size_t k = 0; k < queries.size() && complete; ++k) {
        CMaterialQuery *query = queries[k];
        query->GenerateSamples();
        SampleQuery(*query);
        // Only one-point queries at the tool level are snapped to a contour level. Query lines
        // keep the raw value sampled at each point.
        if (query->GetLevel() == CMeasure::kToolLevel && query->GetNumSamples() == 1)
            query->SetValue(0, SnapToContourLevel(query->GetValue(0)));
        if (progress)
            complete = progress->Report(double(k + 1) / double(queries.size()));
    }
    // The back buffer is invalidated even after a stop, so that the values already refreshed are
    // redrawn.
    entities.InvalidateBackBuffer();
    InvalidateScene();
    return complete;
}

// Unlike RefreshQueryEntities, this checks the entity kind before the cast, so only entities of
// the query kind are covered. With no document it returns null.
std::unique_ptr<CCoveredQueries> CLumiscopeView::CoverQueries(QPainter &painter)
{
    if (!m_pDoc)
        return nullptr;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<CMaterialQuery *> queries;
    queries.reserve(size_t(entities.GetEntityCount()));
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        if (entity->GetKind() == CMaterialQuery::kQueryEntityKind)
            if (auto *query = dynamic_cast<CMaterialQuery *>(entity))
                queries.push_back(query);
    }
    return std::make_unique<CCoveredQueries>(queries, painter, *m_pTransform);
}

// Rounds a value to the nearest contour level, and a tie goes to the lower level. With minimum 0,
// maximum 10 and 5 contours, step is 2. The value 4.9 gives k = 2, lower 4 and upper 6, and
// returns 4. The value 5 also returns 4.
double CLumiscopeView::SnapToContourLevel(double value) const
{
    if (value == DBL_MAX)
        return value;
    double minimum = m_ContourSettings.m_minimum;
    const double maximum = m_ContourSettings.m_maximum;
    const int count = m_ContourSettings.m_num_contours;
    // An unset range or no contours means there is no level to snap to.
    if (minimum == DBL_MAX || maximum == DBL_MAX || count < 1)
        return DBL_MAX;
    const bool strength = m_nDataType == kStrengthFactorId || m_nDataType == kJointStrengthFactor;
    double step = (maximum - minimum) / count;
    // For strength data on the 0 to 6 range, the levels are count−1 steps apart and start one step
    // below zero. With 4 contours, step is 2 and minimum is −2. The value 5.5 lies between 4 and 6
    // and returns 6.
    if (strength && minimum == 0 && maximum == 6 && count > 1) {
        step = (maximum - minimum) / (count - 1);
        minimum -= step;
    }
    // Below the range, every data type gives no level. Above it, only strength data is clamped to
    // the maximum; other types give DBL_MAX.
    if (value < minimum)
        return DBL_MAX;
    if (value > maximum)
        return strength ? maximum : DBL_MAX;
    // A zero or negative step, when maximum ≤ minimum, sends every value in range to the minimum.
    if (step <= 0)
        return minimum;
    const double k = std::trunc((value - minimum) / step);
    const double lower = minimum + k * step;
    const double upper = minimum + (k + 1) * step;
    double level = value - lower <= upper - value ? lower : upper;
    // This clears the rounding left on a level that should be zero. On the range −5 to 5 the
    // threshold is about 1.19e-6, so a level of 1e-16 returns exactly 0.
    if (std::abs(level) < std::abs(maximum - minimum) * kLevelResidue)
        return 0;
    if (strength && level > maximum)
        level = maximum;
    return level;
}

// Switches m_nStage to each listed stage in turn, recomputes every query for it, and appends the
// formatted text followed by a blank line. Stages outside 1..GetNumStages(true) are skipped. The
// saved stage is restored and refreshed afterwards in every case. With {0, 2, 3} and 3 stages, two
// blocks are copied.
bool CLumiscopeView::CopyQueryDataAllStages(const std::vector<int> &stages)
{
    if (!m_pDoc)
        return false;
    const int saved = m_nStage;
    QString text;
    for (const int stage : stages) {
        if (stage < 1 || stage > GetNumStages(true))
            continue;
        m_nStage = stage;
        RefreshQueryEntities();
        text += m_pDoc->FormatQueriesText(m_nDataType, m_nUserDataIndex, stage, m_nRefStage);
        text += QStringLiteral("\r\n\r\n");
    }
    m_nStage = saved;
    RefreshQueryEntities();
    // The text is empty only when every stage was skipped, and then the clipboard is left
    // untouched.
    if (text.isEmpty())
        return false;
    return CEntityManager::WriteClipboardText(text);
}

// ---- the "Series" popup

CMaterialQuery *CLumiscopeView::ContextQuery() const
{
    // Null when the context item is not a material query, and every popup command then does
    // nothing.
    return dynamic_cast<CMaterialQuery *>(GetContextItem());
}

// ---- boundaries and nodes

namespace {

// Appends the boundary's points to the pending query: for each vertex from the first, the
// intermediate points kept for the segment that ends there, then the vertex.
void AppendBoundaryPoints(CLumiscopeDoc &doc, CPolyLine &boundary, int from)
{
    // from is the first vertex appended: QueryExcavation passes 0, while QueryBoundaryLine passes
    // 1 after making vertex 0 the first query point.
    for (int i = from; i < boundary.GetNumVertices(); ++i) {
        CGeoPointArray points;
        boundary.GetVertexPointList(i, points);
        for (const CGeoPoint &p : points)
            doc.AddQueryPoint(p.x, p.y);
        const CPolyVertex v = boundary.GetVertex(i);
        doc.AddQueryPoint(v.x, v.y);
    }
}

// Offsets the pending query to the chosen side (the first choice flips), closes it with the
// trailing point that finishing drops, and finishes it sampled at its points.
void FinishBoundaryQuery(CLumiscopeDoc &doc, QBX_ViewWindow &view,
                         const CQueryBoundaryValues &values, bool open)
{
    // Callers have already checked that the pending query is not null.
    CMaterialQuery *query = doc.GetPendingQuery();
    // Only locations 1 and 2 move the points off the boundary, and location 1 passes true. Any
    // other location samples on the boundary itself.
    if (values.location == 1 || values.location == 2)
        query->Offset(values.distance, values.location == 1, open);
    const CPolyVertex last = query->GetVertex(query->GetLastIndex());
    doc.AddQueryPoint(last.x, last.y);
    doc.SetPendingQueryOwner(&view);
    // Sampling at each vertex with a count of 0 takes values at the boundary's points only.
    doc.SetQuerySampling(CQueryLineSettings::kAtEachVertex, 0);
    doc.FinishPendingQuery(false);
    if (C2DPoint *marker = doc.GetPointMarker())
        marker->Hide();
}

} // namespace

// Serves both excavations and external boundaries, telling them apart by kind. It returns false,
// leaving the pending query as it was, when the dialog is cancelled. Otherwise the pending query's
// old points are cleared before the boundary's points go in.
bool CLumiscopeView::QueryExcavation(CEntity *boundary)
{
    auto *line = dynamic_cast<CPolyLine *>(boundary);
    if (!m_pDoc || !line || line->GetNumVertices() < 2 || !m_pHost)
        return false;
    const bool external = boundary->GetKind() == kExternal;
    CQueryBoundaryValues values;
    values.caption = external ? QStringLiteral("Location to Query External Boundary")
                              : QStringLiteral("Location to Query Excavation");
    values.firstSide = external ? QStringLiteral("Inside the External Boundary")
                                : QStringLiteral("Inside the Excavation");
    // An external boundary offers no second side, so its dialog shows an empty second choice.
    values.secondSide = external ? QString() : QStringLiteral("Outside the Excavation");
    values.lengthUnit = m_pDoc->GetUnitSystem().LengthUnit(kUnitStyleNormal);
    values.registryKey = CLumiscopeDoc::BuildSettingsKey(kQueryBoundarySettingsId);
    if (!m_pHost->RunQueryBoundaryDialog(this, values))
        return false;
    CMaterialQuery *query = m_pDoc->GetPendingQuery();
    if (!query)
        return false;
    query->RemoveAllVertices();
    AppendBoundaryPoints(*m_pDoc, *line, 0);
    // The first choice lies inside the polygon (inward), the second outside.
    FinishBoundaryQuery(*m_pDoc, *this, values, false);
    return true;
}

bool CLumiscopeView::QueryExternalBoundary(CEntity *boundary)
{
    // The labels are chosen by kind inside QueryExcavation, so both commands take the same path.
    return QueryExcavation(boundary);
}

bool CLumiscopeView::QueryBoundaryLine(CEntity *boundary)
{
    auto *line = dynamic_cast<CPolyLine *>(boundary);
    if (!m_pDoc || !line || line->GetNumVertices() < 2 || !m_pHost)
        return false;
    QString name;
    switch (boundary->GetKind()) {
    case kStageBoundary:
        name = QStringLiteral("Stage Boundary");
        break;
    case kMaterialBoundary:
        name = QStringLiteral("Material Boundary");
        break;
    case kStructuralInterface:
        name = QStringLiteral("Structural Interface");
        break;
    case kJoint:
        name = QStringLiteral("Joint");
        break;
    default:
        name = QStringLiteral("Boundary");
        break;
    }
    // A bounding box at least as tall as it is wide counts as upright and gets left/right labels;
    // a wider one gets above/below. A 10 by 10 box counts as upright.
    const bool upright = line->GetTop() - line->GetBottom() >= line->GetRight() - line->GetLeft();
    CQueryBoundaryValues values;
    values.caption = QStringLiteral("Location to Query ") + name;
    values.firstSide
        = (upright ? QStringLiteral("Left of the ") : QStringLiteral("Above the ")) + name;
    values.secondSide
        = (upright ? QStringLiteral("Right of the ") : QStringLiteral("Below the ")) + name;
    values.lengthUnit = m_pDoc->GetUnitSystem().LengthUnit(kUnitStyleNormal);
    values.registryKey = CLumiscopeDoc::BuildSettingsKey(kQueryBoundarySettingsId);
    if (!m_pHost->RunQueryBoundaryDialog(this, values))
        return false;
    CMaterialQuery *query = m_pDoc->GetPendingQuery();
    if (!query)
        return false;
    query->RemoveAllVertices();
    // Vertex 0 starts the query as its first point, so appending begins at vertex 1 and the point
    // is not added twice.
    const CPolyVertex first = line->GetVertex(0);
    m_pDoc->SetFirstQueryPoint(first.x, first.y);
    AppendBoundaryPoints(*m_pDoc, *line, 1);
    // Without flip the open form goes below or to the right: the second choice.
    FinishBoundaryQuery(*m_pDoc, *this, values, true);
    return true;
}

namespace {

// Kinds other than the six boundary kinds return false and make no query.
bool QueryByKind(CLumiscopeView &view, CEntity *boundary)
{
    switch (boundary->GetKind()) {
    case kExcavation:
        return view.QueryExcavation(boundary);
    case kExternal:
        return view.QueryExternalBoundary(boundary);
    case kStageBoundary:
    case kMaterialBoundary:
    case kStructuralInterface:
    case kJoint:
        return view.QueryBoundaryLine(boundary);
    default:
        return false;
    }
}

} // namespace

// Escape leaves the mouse mode, and only a left-button press acts. Line-type boundaries in the
// pick window come first and each is queried. Failing those, only the first external boundary
// found is queried. Failing that, every excavation found is queried.
void CLumiscopeView::OnQueryBoundaryEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    if (code == kEscapeKey) {
        m_pDoc->SetMouseMode(mousemode::kNone);
        return;
    }
    if (code != kLeftButtonDown)
        return;
    CMeshWaitCursor wait;
    QPointF topLeft, bottomRight;
    m_pTransform->GetPickWindow(QPoint(x, y), topLeft, bottomRight);
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    const auto select = [&](std::initializer_list<int> kinds) {
        return EntitiesInWindow(topLeft, bottomRight, kinds);
    };
    std::vector<CEntity *> found
        = select({kStageBoundary, kJoint, kMaterialBoundary, kStructuralInterface});
    if (!found.empty()) {
        for (CEntity *boundary : found)
            QueryBoundaryLine(boundary);
    } else if (found = select({kExternal}); !found.empty()) {
        QueryExternalBoundary(found.front());
    } else if (found = select({kExcavation}); !found.empty()) {
        for (CEntity *boundary : found)
            QueryExcavation(boundary);
    }
    // When nothing was picked, the mouse mode stays on so that another click can be tried.
    if (found.empty())
        return;
    entities.SortEntities(kSortByLevel);
    // Recomputes every query, the new ones included, for the view's stage and quantity.
    RefreshQueryEntities();
    m_pDoc->SetMouseMode(mousemode::kNone);
    Invalidate(true);
}

// Runs from the context menu. The pending query is cleared even when there is no context item, and
// the sort and refresh still run.
void CLumiscopeView::OnQueryBoundaryCommand()
{
    m_bInContextMenu = false;
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    CEntity *boundary = GetContextItem();
    if (CMaterialQuery *pending = m_pDoc->GetPendingQuery())
        pending->RemoveAllVertices();
    if (boundary) {
        CMeshWaitCursor wait;
        QueryByKind(*this, boundary);
    }
    entities.SortEntities(kSortByLevel);
    RefreshQueryEntities();
    Invalidate(true);
}

// Returns false when the monitor reports a stop, either before drawing or after it. With no
// document it returns true.
bool CLumiscopeView::DrawQueryBatch(IProgressMonitor *progress)
{
    if (!m_pDoc)
        return true;
    m_pDoc->SettleQueryBatch();
    if (progress && !progress->Report(0))
        return false;
    // The picture with the new queries is drawn now, before they are kept, so that the labels
    // show as soon as they are; a Cancel clicked while it is drawn is seen by the report after
    // it.
    m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
    m_scene.Invalidate();
    // A hidden view only invalidates its scene, and the batch is drawn when the view is next
    // painted.
    if (isVisible())
        RenderScene();
    return !progress || progress->Report(1);
}

void CLumiscopeView::OnQueryAllNodes()
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return;
    CMeshWaitCursor wait;
    // The bar's parts follow the time each part takes on a big mesh: making the queries, finding
    // the value at each, and drawing the picture with them. A cancel takes back every query of
    // the command: queries at the nodes that come first in the mesh's order are of no use alone.
    const std::unique_ptr<IProgressMonitor> progress
        = CLumiscopeDoc::BeginProgress(QStringLiteral("Querying All Nodes..."), true);
    CProgressSpan making(progress.get(), 0, 0.45);
    CProgressSpan sampling(progress.get(), 0.45, 0.7);
    CProgressSpan drawing(progress.get(), 0.7, 1);
    m_pDoc->BeginQueryBatch();
    const int count = mesh->GetNumNodes();
    bool complete = true;
    // Nodes whose coordinates GetNodeXY cannot give are skipped but still advance the bar. With
    // 1000 nodes, node 499 reports 0.5 of the making part.
    for (int node = kFirstQueriedNode; node < count && complete; ++node) {
        double x = 0, y = 0;
        if (mesh->GetNodeXY(node, x, y, 0)) {
            // The pending query is emptied before each node, so that each finished query holds
            // only its own node.
            if (CMaterialQuery *pending = m_pDoc->GetPendingQuery())
                pending->RemoveAllVertices();
            m_pDoc->SetFirstQueryPoint(x, y);
            m_pDoc->AddQueryPoint(x, y);
            m_pDoc->SetQuerySampling(CQueryLineSettings::kAtEachVertex, 0);
            m_pDoc->SetPendingQueryOwner(this);
            // The pointer is taken before finishing so that the spare vertices of the query just
            // finished can be released.
            CMaterialQuery *query = m_pDoc->GetPendingQuery();
            m_pDoc->FinishPendingQuery(false);
            if (query)
                query->ReleaseSpareVertices();
        }
        if (progress)
            complete = making.Report(double(node + 1) / double(count));
    }
    // The && stops at the first cancel, so later parts never run. EndQueryBatch then gets false
    // and no view.
    complete = complete && RefreshQueryEntities(progress ? &sampling : nullptr);
    complete = complete && DrawQueryBatch(progress ? &drawing : nullptr);
    m_pDoc->EndQueryBatch(complete, complete ? this : nullptr);
    // The picture drawn under the progress is shown.
    update();
}

// ---- commands

bool CLumiscopeView::OnQueryCommand(int id)
{
    // Result-line and side-file commands are tried first, so an id they claim never reaches the
    // switch. Every id listed here returns true, even when there is no context query, and so is
    // consumed.
    if (OnResultLineCommand(id) || OnSideFileCommand(id))
        return true;
    switch (id) {
    case kEditLocations:
        m_bInContextMenu = false;
        if (CMaterialQuery *query = ContextQuery())
            ShowQueryLocationsDialog(*query, true);
        return true;
    case kCopyQueryData: {
        EndContextMenu();
        CMaterialQuery *query = ContextQuery();
        if (!query)
            return true;
        QString rows;
        // Exports the header and rows for the view's stage, and the data type's title line is put
        // in front.
        query->GetExportText(rows, m_nStage, GetNumStages(true), m_nRefStage,
                             CMaterialQuery::kHeaderAndRows);
        CEntityManager::WriteClipboardText(GetDataTitle(m_nDataType) + QStringLiteral("\r\n")
                                           + rows);
        return true;
    }
    case kDeleteQuery: {
        if (!m_pDoc)
            return true;
        // The selected tool is cleared even when the context item is not a query.
        m_pDoc->SetSelectedTool(nullptr);
        m_bInContextMenu = false;
        if (CMaterialQuery *query = ContextQuery()) {
            m_pDoc->GetEntityManagerObject().DeleteEntity(query, true);
            m_pDoc->ResetQueryCounterIfNoQueries();
            SetToolsModified(true, true);
            m_pDoc->UpdateAllViews(nullptr, 0);
        }
        return true;
    }
    case kToggleQueryValues:
    case kToggleQueryIds:
        if (CMaterialQuery *query = ContextQuery()) {
            // The toggle changes the query's own settings, and the back buffer is invalidated so
            // that its labels are redrawn.
            if (id == kToggleQueryValues)
                query->GetSettings().ToggleDrawValues();
            else
                query->GetSettings().ToggleDrawIndices();
            if (m_pDoc)
                m_pDoc->GetEntityManagerObject().InvalidateBackBuffer();
            InvalidateScene();
            Invalidate(true);
        }
        return true;
    // One handler serves all four ids, and the context item's kind decides which boundary query
    // runs.
    case kQueryBoundaryLiners:
    case kQueryBoundaryExternal:
    case kQueryBoundaryMaterial:
    case kQueryBoundaryJoints:
        OnQueryBoundaryCommand();
        return true;
    case kQueryAllNodes:
        OnQueryAllNodes();
        return true;
    case kDeleteAllTools:
        OnDeleteAllTools();
        return true;
    default:
        return false;
    }
}

bool CLumiscopeView::UpdateQueryCommand(QBX_CommandUI &command)
{
    // Ids claimed by the result-line or side-file updates are never seen here.
    if (UpdateResultLineCommand(command) || UpdateSideFileCommand(command))
        return true;
    switch (command.id) {
    case kToggleQueryValues:
    case kToggleQueryIds: {
        CMaterialQuery *query = ContextQuery();
        command.Enable(query != nullptr);
        command.SetCheck(query
                         && (command.id == kToggleQueryValues
                                 ? query->GetSettings().GetDrawValues()
                                 : query->GetSettings().GetDrawIndices()));
        return true;
    }
    case kEditLocations:
    case kCopyQueryData:
    case kDeleteQuery:
    case kQueryBoundaryLiners:
    case kQueryBoundaryExternal:
    case kQueryBoundaryMaterial:
    case kQueryBoundaryJoints:
    // These are claimed but left as they are, so their enabled state is unchanged.
    case kQueryAllNodes:
        return true;
    case kDeleteAllTools:
        command.Enable(HasDrawingTools());
        return true;
    default:
        return false;
    }
}

// Selects the entities of each kind inside the window into the scratch set, then copies them out
// and clears the set again. With no document it returns an empty list.
std::vector<CEntity *> CLumiscopeView::EntitiesInWindow(const QPointF &topLeft,
                                                        const QPointF &bottomRight,
                                                        std::initializer_list<int> kinds)
{
    std::vector<CEntity *> found;
    if (!m_pDoc)
        return found;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    entities.ClearSelectionSet(kScratchSet);
    for (const int kind : kinds)
        entities.SelectEntities(CEntitySelector::kRegionOwnTest, CEntitySelector::kOperationSelect,
                                topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x(),
                                kAnyLevel, kind, kNoGroup, kScratchSet, m_pTransform, this);
    for (CEntity *e = entities.GetFirstSelected(kScratchSet); e;
         e = entities.GetNextSelected(kScratchSet))
        found.push_back(e);
    entities.ClearSelectionSet(kScratchSet);
    return found;
}
