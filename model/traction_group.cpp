/*
 * Builds distributed-load groups from the traction tags on boundary segments and keeps them in
 * step with the boundaries and the mesh. Prepare runs the sequence. CollectPieces gathers the
 * group's tagged pieces, BuildPath assembles them into m_path, Rebuild lays the group's own
 * vertices along that path and fills each segment's staged loads, and ApplyToBoundariesAndMesh
 * retags the boundaries and writes the mesh edge loads. A group that cannot be assembled or
 * carries no load releases its tags and mesh loads instead, and SetUpTractionGroups deletes it.
 * m_path has one segment per path piece, while the group's own polyline also holds every
 * discretization point and carries the computed loads.
 */
#include "model/traction_group.h"

#include "framework/files/file_section.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/model_entity_codes.h"
#include "model/model_message_sink.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/seg_vert_traction.h"
#include "model/traction_display_options.h"
#include "model/traction_settings.h"

#include <algorithm>
#include <cfloat>

namespace {

// The boundaries whose segments carry traction groups: external, excavation, material and
// stage boundaries and structural interfaces.
std::vector<CVexeloMeshablePoly *> Boundaries(const CEntityManager &manager)
{
    std::vector<CVexeloMeshablePoly *> lines;
    for (CEntity *entity : manager.GetList(ModelList::BoundariesButJoints)) {
        if (auto *line = dynamic_cast<CVexeloMeshablePoly *>(entity))
            lines.push_back(line);
    }
    return lines;
}

// This is a snapshot of the manager's list, so callers may delete groups while walking it.
std::vector<CVexelo_TractionGroup *> Groups(const CEntityManager &manager)
{
    std::vector<CVexelo_TractionGroup *> groups;
    for (CEntity *entity : manager.GetList(ModelList::TractionGroups)) {
        if (auto *group = dynamic_cast<CVexelo_TractionGroup *>(entity))
            groups.push_back(group);
    }
    return groups;
}

// A segment without traction data, or not flagged as loaded, never belongs to any group.
bool BelongsTo(const CVexeloMeshablePoly &line, int i, int groupId)
{
    const CSegVertData_Traction *t = line.GetTraction(i);
    return line.HasTraction(i) && t && t->groupId == groupId;
}

// Start vertex, discretization points and end vertex of segment i.
CGeoPointArray SegmentPoints(const CVexeloMeshablePoly &line, int i)
{
    CGeoPointArray points;
    points.push_back(SegmentStart(line, i));
    for (const CGeoPoint &p : line.GetVertexPointListRef(i))
        points.push_back(p);
    points.push_back(SegmentEnd(line, i));
    return points;
}

} // namespace

// A new group starts hidden as an entity, with tractions shown on both polylines.
CVexelo_TractionGroup::CVexelo_TractionGroup()
    : m_path(std::make_unique<CVexeloMeshablePoly>())
{
    SetKind(kKind);
    SetLevel(kLevel);
    SetExtentsClass(kExtentsClass);
    SetShown(false);
    SetTractionsShown(true);
    m_path->SetTractionsShown(true);
}

CVexelo_TractionGroup::~CVexelo_TractionGroup() = default;

std::unique_ptr<CVexeloMeshablePoly> CVexelo_TractionGroup::CreateEmpty() const
{
    return std::make_unique<CVexelo_TractionGroup>();
}

void CVexelo_TractionGroup::Exchange(QBX_FileSection &section, CTractionSettingsMap &map,
                                     int numStages)
{
    ExchangeTractionGroup(section, map, numStages, m_groupId, m_numSegments);
}

// Without a map from the list preparer, the exchange uses a local map that is discarded when the
// call returns.
void CVexelo_TractionGroup::ExchangeEntry(QBX_FileSection &section, int stageCount)
{
    CTractionSettingsMap scratch;
    Exchange(section, m_settingsMap ? *m_settingsMap : scratch, stageCount);
}

void CVexelo_TractionGroup::RegisterSettings(CModelRecord &record,
                                             const CTractionSettings &settings)
{
    m_groupId = RegisterTractionSettings(record.GetTractionSettingsMap(), settings);
}

void CVexelo_TractionGroup::SetGroup(int groupId, int numSegments)
{
    m_groupId = groupId;
    m_numSegments = numSegments;
}

bool CVexelo_TractionGroup::CreateOnSegment(const CGeoPoint &start, const CGeoPoint &end,
                                            double angle, double magnitude,
                                            const std::vector<double> &factors,
                                            CModelRecord &record, CEntityManager &manager,
                                            JXMesh *mesh)
{
    RegisterSettings(record, MakeSingleSegmentSettings(angle, magnitude, factors));
    // The settings are registered first, so m_groupId already holds the new id when the path
    // segment is tagged below.
    m_numSegments = 1;
    m_path->RemoveAllVertices();
    m_path->SetVertexPoints({start, end});
    // The boundaries name the group on their loaded segments; the assembly reads it from there.
    TagSegments(*m_path, m_groupId);
    // The tag of path segment 1 is copied onto the boundary segments that coincide with start-end.
    // CollectPieces reads only boundary tags, so with no such boundary segment the path cannot
    // assemble and Prepare releases the group.
    m_path->CopyTractionToCoincident(manager, 1);
    bool assembled = false;
    return Prepare(record, manager, mesh, assembled);
}

void CVexelo_TractionGroup::TagSegments(CVexeloMeshablePoly &line, int groupId)
{
    // Segment i gets place i-1 in the group, because indices start at 1. A segment without
    // traction data is skipped, and its place is not reused.
    for (int i = 1; i <= line.GetLastIndex(); ++i) {
        if (CSegVertData_Traction *t = line.GetTraction(i)) {
            t->exists = true;
            t->indexInGroup = i - 1;
            t->groupId = groupId;
        }
    }
}

std::vector<CTractionPiece>
CVexelo_TractionGroup::CollectPieces(const CEntityManager &manager) const
{
    std::vector<CTractionPiece> pieces;
    for (const CVexeloMeshablePoly *line : Boundaries(manager)) {
        for (int i = line->FirstSegment(); i <= line->GetLastIndex(); ++i) {
            if (!BelongsTo(*line, i, m_groupId))
                continue;
            const CSegVertData_Traction *t = line->GetTraction(i);
            const CGeoPoint a = SegmentStart(*line, i);
            const CGeoPoint b = SegmentEnd(*line, i);
            // When sameDirection is false the piece runs from the segment's end to its start, so
            // every piece follows the group's direction.
            pieces.push_back(t->sameDirection ? CTractionPiece {t->indexInGroup, a, b}
                                              : CTractionPiece {t->indexInGroup, b, a});
        }
    }
    return pieces;
}

CGeoPointArray CVexelo_TractionGroup::ExpandPath(const CEntityManager &manager,
                                                 const CGeoPointArray &path) const
{
    const std::vector<CVexeloMeshablePoly *> boundaries = Boundaries(manager);
    CGeoPointArray vertices;
    // Each consecutive pair p, q of path vertices is matched against the boundary segments in
    // either direction. The first match supplies its start, discretization points and end,
    // reversed when the segment runs from q to p, and a pair that no segment joins adds nothing.
    // Example: path A, B, C, with segment A-B holding D and segment C-B holding E, gives A, D, B,
    // E, C.
    for (std::size_t b = 1; b < path.size(); ++b) {
        const CGeoPoint &p = path[b - 1];
        const CGeoPoint &q = path[b];
        bool found = false;
        for (const CVexeloMeshablePoly *line : boundaries) {
            // The !found condition and the break below stop the search together, so each path edge
            // takes its points from one segment only.
            for (int i = line->FirstSegment(); !found && i <= line->GetLastIndex(); ++i) {
                const CGeoPoint s = SegmentStart(*line, i);
                const CGeoPoint e = SegmentEnd(*line, i);
                if (!((s.IsEqual(p) && e.IsEqual(q)) || (s.IsEqual(q) && e.IsEqual(p))))
                    continue;
                found = true;
                CGeoPointArray points = SegmentPoints(*line, i);
                if (p.IsEqual(e))
                    std::reverse(points.begin(), points.end());
                // Shared path vertices appear once.
                const std::size_t first = vertices.empty() ? 0 : 1;
                vertices.insert(vertices.end(), points.begin() + first, points.end());
            }
            if (found)
                break;
        }
    }
    return vertices;
}

void CVexelo_TractionGroup::ReleaseBoundarySegments(CEntityManager &manager, JXMesh *mesh)
{
    for (CVexeloMeshablePoly *line : Boundaries(manager)) {
        for (int i = line->FirstSegment(); i <= line->GetLastIndex(); ++i) {
            if (!BelongsTo(*line, i, m_groupId))
                continue;
            CSegVertData_Traction *t = line->GetTraction(i);
            // Clearing the flag and the ids frees the segment for another group. With a mesh, the
            // edge loads between each pair of consecutive points of the segment are removed as
            // well.
            t->exists = false;
            t->groupId = -1;
            t->indexInGroup = -1;
            if (mesh)
                ClearTractionLoadsFromMesh(*mesh, SegmentPoints(*line, i));
        }
    }
}

bool CVexelo_TractionGroup::BuildPath(const CEntityManager &manager)
{
    CGeoPointArray path;
    // The path is emptied before assembly, so a failed assembly leaves it empty and Rebuild then
    // leaves the group without vertices.
    m_path->RemoveAllVertices();
    if (!AssembleTractionPath(m_numSegments, CollectPieces(manager), path))
        return false;
    m_path->SetVertexPoints(path);
    // The count follows the assembled path and can exceed the stored one when a place holds
    // several pieces. Example: two places with the second split in two give four vertices and
    // three segments.
    m_numSegments = int(path.size()) - 1;
    return true;
}

void CVexelo_TractionGroup::BuildDiscretizedVertices(const CEntityManager &manager)
{
    CGeoPointArray path;
    m_path->GetVertexPoints(path);
    SetVertexPoints(ExpandPath(manager, path));
}

void CVexelo_TractionGroup::Rebuild(const CModelRecord &record, const CEntityManager &manager,
                                    JXMesh *mesh)
{
    RemoveAllVertices();
    SetTractionsShown(false);
    if (m_path->GetNumVertices() == 0)
        return;
    BuildDiscretizedVertices(manager);
    // Each own segment is marked as loaded by the group before its values are filled in.
    TagSegments(*this, m_groupId);
    CGeoPointArray vertices;
    GetVertexPoints(vertices);
    // Without a mesh an empty side query is passed, so ponded-water loads keep the direction given
    // by their settings.
    const std::vector<CTractionSegmentLoad> loads = ComputeSegmentLoads(
        record, m_groupId, vertices, mesh ? MeshSideQuery(*mesh) : TractionSideQuery());
    // Segment k runs from vertex k-1 to vertex k and takes load k-1. The loop stops when either
    // the segments or the loads run out.
    for (int k = 1; k <= GetLastIndex() && std::size_t(k - 1) < loads.size(); ++k) {
        CSegVertData_Traction *t = GetTraction(k);
        if (!t)
            continue;
        const CTractionSegmentLoad &load = loads[std::size_t(k - 1)];
        t->directionX = load.direction.x;
        t->directionY = load.direction.y;
        t->startValues = load.startValues;
        t->endValues = load.endValues;
        t->secondStartValues = load.secondStartValues;
        t->secondEndValues = load.secondEndValues;
    }
    // The loads stay on the segments either way, but Draw and SelectItemAt act on the group only
    // when a mesh was given.
    SetTractionsShown(mesh != nullptr);
}

bool CVexelo_TractionGroup::HasNonZeroLoad(int numStages) const
{
    // Stages past CTractionSettings::kStageCount are not examined, and a count of zero or less
    // returns false.
    numStages = std::clamp(numStages, 0, CTractionSettings::kStageCount);
    for (int k = 1; k <= GetLastIndex(); ++k) {
        if (!HasTraction(k))
            continue;
        const CSegVertData_Traction *t = GetTraction(k);
        for (int j = 0; j < numStages; ++j)
            if (t->GetStartValue(j) != 0.0 || t->GetEndValue(j) != 0.0)
                return true;
    }
    return false;
}

void CVexelo_TractionGroup::ApplyToBoundariesAndMesh(const CModelRecord &record,
                                                     CEntityManager &manager, JXMesh *mesh)
{
    // The path segments get places 0..n-1 in path order, and each path segment's tag is copied
    // onto the boundary segments that coincide with it.
    TagSegments(*m_path, m_groupId);
    for (int i = 1; i <= m_path->GetLastIndex(); ++i)
        m_path->CopyTractionToCoincident(manager, i);
    if (!mesh || GetNumVertices() == 0)
        return;
    const int numStages = record.GetNumStages();
    const bool ponded
        = FindTractionSettings(record.GetTractionSettingsMap(), m_groupId).pondedWater;
    // Segment k runs from vertex k-1 to vertex k; the group's polyline is open, so there is no
    // segment 0 and the pair of the last and the first vertex carries nothing of the group.
    for (int k = 1; k < GetNumVertices(); ++k)
        ApplyVertexLoadToMesh(*mesh, k, numStages, ponded);
}

void CVexelo_TractionGroup::ApplyVertexLoadToMesh(JXMesh &mesh, int k, int numStages,
                                                  bool pondedWater) const
{
    // Only segments 1..last exist, so any other k is ignored.
    if (k < 1 || k > GetLastIndex())
        return;
    const CPolyVertex &s = GetVertexRef(k - 1);
    const CPolyVertex &e = GetVertexRef(k);
    const int a = mesh.FindNodeAt(s.x, s.y, 4, -1.0);
    const int b = mesh.FindNodeAt(e.x, e.y, 4, -1.0);
    if (a < 0 || b < 0)
        return;
    // The edge is cleared before the check below, so an unloaded segment leaves the mesh edge with
    // no load rather than an earlier one. Only the start and end values reach the mesh, with the
    // direction negated; the second values stay on the segment.
    mesh.GetSupport().ClearEdgeLoads(a, b);
    if (!HasTraction(k))
        return;
    const CSegVertData_Traction *t = GetTraction(k);
    mesh.GetSupport().SetEdgeLoads(a, b, t->startValues, t->endValues, -t->directionX,
                                   -t->directionY, numStages, pondedWater ? 1 : 0);
}

bool CVexelo_TractionGroup::Prepare(CModelRecord &record, CEntityManager &manager, JXMesh *mesh,
                                    bool &assembled)
{
    // The order is needed: the path must exist before Rebuild expands it, and the segment loads
    // must be filled before HasNonZeroLoad reads them.
    assembled = BuildPath(manager);
    if (assembled) {
        Rebuild(record, manager, mesh);
        if (HasNonZeroLoad(record.GetNumStages())) {
            // Retag the boundaries from the assembled path; the group's loads replace the mesh
            // edge loads along it.
            ReleaseBoundarySegments(manager, nullptr);
            ApplyToBoundariesAndMesh(record, manager, mesh);
            return true;
        }
    }
    // This is reached when the path did not assemble or carries no load. The group is emptied and
    // hidden and its tags and mesh loads are removed, while assembled stays true in the no-load
    // case.
    RemoveAllVertices();
    SetTractionsShown(false);
    m_path->RemoveAllVertices();
    ReleaseBoundarySegments(manager, mesh);
    return false;
}

QString CVexelo_TractionGroup::GetTypeName(bool plural) const
{
    return plural ? QStringLiteral("Distributed Loads") : QStringLiteral("Distributed Load");
}

void CVexelo_TractionGroup::Draw(QPainter &dc, CViewTransform &viewport)
{
    // In edit mode the path's tractions and the tracker are drawn regardless of the selection set
    // and the display options.
    if (m_editMode) {
        if (m_path->GetNumVertices() > 0)
            m_path->DrawTractions(dc, viewport);
        m_tracker.Draw(dc, viewport);
        return;
    }
    // Otherwise the group needs membership of kSelectionSet, shown tractions, groundwater boundary
    // conditions off and the Distributed Loads switch on. A view without model display options
    // does not hide it.
    if (!IsInSelectionSet(kSelectionSet) || !AreTractionsShown())
        return;
    const CModelDisplayOptions *options = FindDisplayOptions(&viewport);
    if (options && options->showGroundwaterBCs)
        return;
    if (!FindTractionDisplayOptions(&viewport).distributedLoads)
        return;
    DrawTractions(dc, viewport);
}

bool CVexelo_TractionGroup::RespondsTo(const CPickQuery *query, CViewTransform *viewport,
                                       int queryCode)
{
    if (queryCode == kQueryDataTip)
        return true;
    if (queryCode == kQueryEdit)
        return IsEditable();
    return CVexeloMeshablePoly::RespondsTo(query, viewport, queryCode);
}

void CVexelo_TractionGroup::get_data_tip_text(double, double, int, CViewTransform *viewport,
                                              QString &text)
{
    // Without a record, or when the description comes back empty, the text stays as it was.
    // Missing units fall back to a default unit system, and missing display options fall back to
    // stage 0.
    const CModelRecord *record = FindModelRecord(viewport);
    if (!record)
        return;
    const CUnitSystem *units = viewport->GetUnitSystem();
    const CModelDisplayOptions *options = FindDisplayOptions(viewport);
    const QString tip = DescribeTractionGroup(
        record->GetTractionSettingsMap(), m_groupId, units ? *units : CUnitSystem(),
        options ? options->stage : 0, viewport->GetDataTipMode() == kDataTipModeMax);
    if (!tip.isEmpty())
        text = tip;
}

bool CVexelo_TractionGroup::SelectItemAt(int kind, int operation, QPointF point,
                                         CViewTransform &viewport)
{
    // Anything but a traction-part pick on a shown group with at least one segment returns false
    // without touching the selection.
    if (kind != kTractionPart || !AreTractionsShown() || GetNumVertices() < 2)
        return false;
    // The state is read from segment 1 before the base call and the loop below rewrite the vertex
    // ids.
    const bool wasPicked = GetVertexId(1) == 1;
    if (!CVexeloMeshablePoly::SelectItemAt(kind, operation, point, viewport))
        return false;
    // Select and toggle both flip the state, so selecting a group that is already picked unpicks
    // it, and every other operation unpicks it too. All segments then get id 1 when picked and -1
    // otherwise.
    const bool picked
        = (operation == CEntityManager::kSelect || operation == CEntityManager::kToggle)
        && !wasPicked;
    for (int i = 1; i < GetNumVertices(); ++i)
        SetVertexId(i, picked ? 1 : -1);
    if (picked)
        AddToSelectionSet(kSelectionSet);
    else
        RemoveFromSelectionSet(kSelectionSet);
    return true;
}

void CVexelo_TractionGroup::CopyFrom(const CEntity &other)
{
    // The group fields are copied only from another traction group and never from itself. The
    // settings map pointer is left unchanged.
    CVexeloMeshablePoly::CopyFrom(other);
    const auto *group = dynamic_cast<const CVexelo_TractionGroup *>(&other);
    if (!group || group == this)
        return;
    m_tracker.CopyFrom(group->m_tracker);
    m_groupId = group->m_groupId;
    m_numSegments = group->m_numSegments;
    m_editMode = group->m_editMode;
    m_path->CopyFrom(*group->m_path);
}

CKeyedEntityList::Factory TractionGroupFactory()
{
    return [] { return std::make_unique<CVexelo_TractionGroup>(); };
}

CTractionGroupList::Preparer TractionGroupPreparer(CTractionSettingsMap &map)
{
    // Both the lambda and every group it prepares refer to map, so the map must outlive them.
    return [&map](CEntity &entity) {
        if (auto *group = dynamic_cast<CVexelo_TractionGroup *>(&entity))
            group->SetSettingsMap(&map);
    };
}

int SetUpTractionGroups(CModelRecord &record, CEntityManager &manager, JXMesh *mesh,
                        IModelMessageSink *sink)
{
    // The walk goes from last to first over a snapshot, so deleting a group below does not disturb
    // it.
    const std::vector<CVexelo_TractionGroup *> groups = Groups(manager);
    int kept = 0;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        CVexelo_TractionGroup *group = *it;
        bool assembled = false;
        if (group->Prepare(record, manager, mesh, assembled)) {
            ++kept;
            continue;
        }
        if (sink) {
            // assembled tells the two failures apart: a path that assembled but carries no load in
            // any stage, or pieces that did not form one non-crossing path.
            sink->ReportModelError(
                assembled ? QStringLiteral("Distributed load %1 was removed: it carries no load "
                                           "in any stage.")
                                .arg(group->GetGroupId())
                          : QStringLiteral("Distributed load %1 was removed: its loaded "
                                           "segments do not form one path that does not cross "
                                           "itself.")
                                .arg(group->GetGroupId()));
        }
        manager.DeleteEntity(group, false);
    }
    return kept;
}

LegacyTractionCreator MakeLegacyTractionCreator(CModelRecord &record, CEntityManager &manager)
{
    // The lambda captures record and manager by reference, so both must outlive the creator. No
    // mesh is passed, so the group's tractions stay hidden and no mesh edge loads are set. A group
    // that CreateOnSegment rejects is destroyed when the lambda returns.
    return [&record, &manager](const CGeoPoint &start, const CGeoPoint &end,
                               const CLegacyEdgeLoad &load) {
        auto group = std::make_unique<CVexelo_TractionGroup>();
        if (group->CreateOnSegment(start, end, load.angleDegrees, load.magnitude, load.stageFactors,
                                   record, manager, nullptr))
            manager.AddEntity(std::move(group), false);
    };
}

bool HasTractionGroups(const CEntityManager &manager)
{
    return !manager.GetList(ModelList::TractionGroups).empty();
}

bool GetMaxTractionMagnitude(const CEntityManager &manager, double &max)
{
    max = -DBL_MAX;
    bool any = false;
    // The group call comes before ||, so every group gets the chance to raise max. Written the
    // other way round, groups after the first loaded one would be skipped.
    for (const CVexelo_TractionGroup *group : Groups(manager))
        any = group->GetMaxTractionMagnitude(max) || any;
    return any;
}
