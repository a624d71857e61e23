// The document's support results while a model is loaded: bolt results into the bolt entities,
// joint result elements of the joint boundaries, each stage's support records handed to the mesh
// and the joints, the measures of the model's outer and excavation boundaries per stage, and the
// model geometry put on the results levels.
#include "lumiscope_doc.h"

#include "document/generated_mesh_queries.h"
#include "document/model_text_reader.h"
#include "document/result_loading_joints.h"
#include "document/result_loading_mesh.h"
#include "document/support_results_apply.h"
#include "document/support_results_bolts.h"
#include "document/support_results_boundaries.h"
#include "framework/app/message_box.h"
#include "mesh/joint_element.h"
#include "mesh/mesh_support.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/bound_material.h"
#include "model/geometry_mesh_bridge.h"
#include "model/jx_model_mesh.h"
#include "model/model_record.h"
#include "model/results_bolt.h"
#include "model/vexelo_meshable_poly.h"
#include "model/ws_joint.h"
#include "results/generated_mesh.h"
#include "results/results_mesh.h"

#include <cfloat>
#include <unordered_map>
#include <unordered_set>

namespace {

// Entity manager list numbers: bolts, joints and outer boundaries are each read from their own
// list with GetList.
constexpr int kBoltList = 9;
constexpr int kJointList = 10;
constexpr int kOuterBoundaryList = 16;
// Level numbers: each bolt is put on kBoltLevel when its results are read, and every entity on
// kGeometryLevel is moved to kResultsGeometryLevel and made read-only.
constexpr int kBoltLevel = 6078;
constexpr int kGeometryLevel = 2006;
constexpr int kResultsGeometryLevel = 6074;
// The menu resource passed to SetContextMenu; the second argument picks the entry by the entity's
// kind.
constexpr int kMenuResource = 6011;

// Entity kinds of the model's boundaries.
enum BoundaryKind : int {
    // MoveGeometryToResultsLevel treats kinds kExcavationKind through kMaterialKind as one range,
    // so a kind given a number inside it would be handled as a boundary.
    kExcavationKind = 1002,
    kExternalKind = 1003,
    kStageKind = 1004,
    kMaterialKind = 1005,
    kStructuralKind = 1006,
    kPiezoKind = 1014,
};

// The nodes of a joint element in a stage (0: every stage, as read); empty when it has none.
std::vector<int> JointElementNodes(const CMeshSupport &support, int id, int stage)
{
    // A joint id the support does not know gives an empty list.
    const int index = support.FindJointIndexById(id);
    if (index < 0)
        return {};
    const CJointElement &joint = support.GetJointElement(index);
    // Stage 0 reads the whole slot; stage s reads slot s − 1, so stage 3 reads slot 2.
    const int slot = stage == 0 ? CJointElement::kWhole : stage - 1;
    int a = -1, b = -1, c = -1, d = -1, e = -1, f = -1;
    joint.GetNodes(slot, a, b, c, d);
    joint.GetMidsideNodes(slot, e, f);
    // All four corners must be set or the element has no nodes in that stage.
    if (a < 0 || b < 0 || c < 0 || d < 0)
        return {};
    // Midside nodes are added only when both are set, giving six nodes; otherwise four.
    if (e >= 0 && f >= 0)
        return {a, b, c, d, e, f};
    return {a, b, c, d};
}

// Unused slots stay −1, and nodes beyond the array's size are dropped.
CJointResultElement::NodeNumbers ToNodeNumbers(const std::vector<int> &nodes)
{
    CJointResultElement::NodeNumbers numbers;
    numbers.fill(-1);
    for (std::size_t i = 0; i < nodes.size() && i < numbers.size(); ++i)
        numbers[i] = nodes[i];
    return numbers;
}

} // namespace

// True when the results mesh has support elements, when any entity in the joint list is a
// CWSJoint, or when the bolt list is not empty. ReadResultsSteps then converts and checks every
// stage at open instead of only the first shown one.
bool CLumiscopeDoc::NeedsEveryStageAtOpen() const
{
    return (m_resultsMesh && HasSupportElements(*m_resultsMesh)) || !JointsWithResults().empty()
        || !m_entities.GetList(kBoltList).empty();
}

// Joint-list entries that are not CWSJoint are passed over; the pointers stay owned by the entity
// manager.
std::vector<CWSJoint *> CLumiscopeDoc::JointsWithResults() const
{
    std::vector<CWSJoint *> joints;
    for (CEntity *entity : m_entities.GetList(kJointList)) {
        if (auto *joint = dynamic_cast<CWSJoint *>(entity))
            joints.push_back(joint);
    }
    return joints;
}

// Each stage's records are applied in m_stageSupport order. Only then are the interface
// displacements worked out over that many stages. Without a mesh nothing is done.
void CLumiscopeDoc::ApplySupportResults()
{
    if (!m_resultsMesh)
        return;
    SupportResultTargets targets;
    targets.mesh = m_resultsMesh.get();
    targets.joints = JointsWithResults();
    targets.yieldCounts = &m_resultsMesh->GetYieldCounts();
    targets.record = m_modelRecord;
    for (const StageSupportResults &results : m_stageSupport)
        ApplyStageSupportResults(results, targets);
    ComputeInterfaceDisplacements(*m_resultsMesh, int(m_stageSupport.size()));
}

// Every bolt's results are cleared and the bolt is moved to the bolt level, even when its index
// lies outside the reader's bolts and it gets no new results.
void CLumiscopeDoc::ReadBoltResults(CModelTextReader &reader)
{
    m_boltFailure = false;
    const int tabs = get_max_num_stages(true);
    std::vector<CResultsBolt *> bolts;
    for (CEntity *entity : m_entities.GetList(kBoltList)) {
        if (auto *bolt = dynamic_cast<CResultsBolt *>(entity))
            bolts.push_back(bolt);
    }
    for (CResultsBolt *bolt : bolts) {
        bolt->ClearResults();
        bolt->SetLevel(kBoltLevel);
        const int i = bolt->Get_Bolt_Index();
        if (i < 0 || i >= reader.GetNumBolts())
            continue;
        // The stage out is only ever brought earlier, to the reader's removal stage.
        if (reader.GetBoltRemovalStage(i) < bolt->Get_Stage_Out())
            bolt->SetStageOut(reader.GetBoltRemovalStage(i));
        // Stages run from the stage in, at least 0, to the stage out, at most tabs − 1. For
        // example, in 2, out 10 and 6 tabs give stages 2 to 5.
        const int first = std::max(bolt->Get_Stage_In(), 0);
        const int last = std::min(bolt->Get_Stage_Out(), tabs - 1);
        const int elements = reader.GetNumBoltElements(i);
        const int type = reader.GetBoltType(i);
        // Bolt types 2, 3 and 4 carry six quantities and the others three. The value lambda gives
        // DBL_MAX for any quantity the type lacks.
        const int quantities = type == 2 || type == 3 || type == 4 ? 6 : 3;
        for (int stage = first; stage <= last; ++stage) {
            for (int k = 0; k < elements; ++k) {
                // A negative yield code is stored as 0. A positive one is counted under stage + 1
                // in the mesh's yield counts, and codes 2, 4 and 6 mark a bolt failure.
                const int code = reader.GetBoltElementYieldCode(i, k, stage);
                QPointF start, end;
                reader.GetBoltElementPoints(i, k, start, end);
                bolt->AddYieldSegment(stage, std::max(code, 0), start.x(), start.y(), end.x(),
                                      end.y());
                if (code > 0)
                    m_resultsMesh->GetYieldCounts().AddYieldedBolt(stage + 1);
                if (code == 2 || code == 4 || code == 6)
                    m_boltFailure = true;
            }
        }
        // The number of tabs beyond the header's stage count, passed to the reader with each
        // quantity.
        const int extra = tabs - m_numStages;
        for (int stage = first; stage <= last; ++stage) {
            std::array<std::vector<double>, 6> values;
            // count is −1 until the first quantity is read. same stays true only while every
            // quantity gives the same number of points; counts 5, 5, 4 stop this bolt at this
            // stage.
            int count = -1;
            bool same = true;
            for (int q = 0; q < quantities; ++q) {
                const int n
                    = reader.GetBoltElementValues(i, stage, q, values[std::size_t(q)], extra);
                same = same && (count < 0 || n == count);
                count = n;
            }
            // A stage whose quantities disagree ends the bolt's results.
            if (!same)
                break;
            for (int p = 0; p < count; ++p) {
                auto value = [&](int q) {
                    return q < quantities ? values[std::size_t(q)][std::size_t(p)] : DBL_MAX;
                };
                // Points beyond the bolt's elements take the mesh element of its last element.
                const int k = std::min(p, elements - 1);
                bolt->AddElementResult(stage, value(kBoltDistance), value(kBoltAxialForce),
                                       value(kBoltAxialStress), value(kBoltShearForce),
                                       value(kBoltRockDisplacement), value(kBoltBoltDisplacement),
                                       reader.GetBoltElementMeshElement(i, k));
            }
        }
    }
}

// Reader joints are matched to CWSJoint entities by joint index, and reader joints with no entity
// are skipped.
void CLumiscopeDoc::BuildJointResultElements(CModelTextReader &reader)
{
    if (!m_resultsMesh)
        return;
    const CMeshSupport &support = m_resultsMesh->GetSupport();
    std::unordered_map<int, CWSJoint *> byIndex;
    for (CWSJoint *joint : JointsWithResults())
        byIndex.emplace(joint->GetJointIndex(), joint);
    auto nodesOf = [&](int id, int stage) { return JointElementNodes(support, id, stage); };
    for (int j = 0; j < reader.GetNumJoints(); ++j) {
        const auto found = byIndex.find(j);
        if (found == byIndex.end())
            continue;
        CWSJoint *joint = found->second;
        std::vector<QPointF> points;
        reader.GetJointPoints(j, points);
        std::vector<JointSegmentInput> segments;
        const int count = reader.GetJointNumSegments(j);
        // Segment k runs from point k to point k + 1, so there are at most points − 1 segments,
        // whatever count says.
        for (int k = 0; k < count && k + 1 < int(points.size()); ++k)
            segments.push_back({reader.GetJointSegmentElementId(j, k), points[std::size_t(k)],
                                points[std::size_t(k) + 1]});
        const std::vector<JointResultElementRecord> records
            = BuildJointResultRecords(segments, m_numStages, nodesOf);
        // Room for every record is set before the elements are added.
        joint->SetGrowth(int(records.size()));
        for (const JointResultElementRecord &record : records) {
            const int index = joint->AddElement(record.element, int(record.nodes.size()),
                                                ToNodeNumbers(record.nodes), record.start,
                                                record.end, record.middleDistance, 0);
            // stageNodes is indexed from stage 1, and a stage whose list is empty keeps the
            // element's whole node numbers.
            for (int stage = 1; stage <= int(record.stageNodes.size()); ++stage) {
                const std::vector<int> &nodes = record.stageNodes[std::size_t(stage - 1)];
                if (!nodes.empty())
                    joint->SetElementNodeNumbers(index, ToNodeNumbers(nodes), stage);
            }
        }
    }
}

// The table has one row per stage tab plus entry 0, which holds stage −1, the shape as drawn. Each
// row has one record per outer boundary, numbered by its place in the list. Entry 0 is computed at
// once.
void CLumiscopeDoc::InitStageSupportRecords()
{
    const std::vector<CEntity *> &boundaries = m_entities.GetList(kOuterBoundaryList);
    std::vector<StageSupportRecord> empty(boundaries.size());
    for (std::size_t b = 0; b < boundaries.size(); ++b)
        empty[b].boundary = int(b);
    m_stageRecords.assign(std::size_t(get_max_num_stages(true)) + 1, empty);
    m_stageRecordsShown.assign(m_stageRecords.size(), 0);
    UpdateStageSupportRecords(-1);
}

// The stage is only marked here; GetStageSupportRecordTable does the work on its next call. Stages
// outside the table are ignored.
void CLumiscopeDoc::NoteStageSupportShown(int stage)
{
    const int entry = stage + 1;
    if (entry >= 0 && entry < int(m_stageRecordsShown.size()))
        m_stageRecordsShown[std::size_t(entry)] = 1;
}

const std::vector<std::vector<StageSupportRecord>> &
CLumiscopeDoc::GetStageSupportRecordTable() const
{
    // The measures are a cache the table fills in: the stages shown since the last call are
    // worked out now.
    auto &self = const_cast<CLumiscopeDoc &>(*this);
    // Entry e holds stage e − 1. The flag is cleared before the update, so each marked stage is
    // worked out once per mark.
    for (std::size_t entry = 0; entry < m_stageRecordsShown.size(); ++entry) {
        if (!m_stageRecordsShown[entry])
            continue;
        self.m_stageRecordsShown[entry] = 0;
        self.UpdateStageSupportRecords(int(entry) - 1);
    }
    return m_stageRecords;
}

// A stage outside the table, or no mesh, gives a shared empty list. A row that is empty, already
// computed, or whose size no longer matches the boundary list is returned as it is.
const std::vector<StageSupportRecord> &CLumiscopeDoc::UpdateStageSupportRecords(int stage)
{
    static const std::vector<StageSupportRecord> none;
    const int entry = stage + 1;
    if (entry < 0 || entry >= int(m_stageRecords.size()) || !m_resultsMesh)
        return none;
    std::vector<StageSupportRecord> &records = m_stageRecords[std::size_t(entry)];
    const std::vector<CEntity *> &boundaries = m_entities.GetList(kOuterBoundaryList);
    if (records.empty() || records.front().IsComputed() || records.size() != boundaries.size())
        return records;

    std::vector<std::vector<QPointF>> vertices(boundaries.size());
    std::vector<std::vector<int>> nodes(boundaries.size());
    std::unordered_set<int> wanted;
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
        const auto *poly = dynamic_cast<const CPolyLine *>(boundaries[b]);
        if (!poly)
            continue;
        CGeoPointArray points;
        poly->GetVertexPoints(points);
        for (const CGeoPoint &point : points) {
            vertices[b].emplace_back(point.x, point.y);
            // Stage −1 looks up no nodes, so its shapes stay undisplaced.
            const int node = stage < 0 ? -1 : m_resultsMesh->FindNodeAt(point.x, point.y, 4, -1.0);
            nodes[b].push_back(node);
            if (node >= 0)
                wanted.insert(node);
        }
    }
    // The displacements of the stage at the boundaries' nodes, from one pass over its records. A
    // stage the open left for later (a model without support elements, which needs no other
    // displacements) keeps only these.
    std::unordered_map<int, QPointF> moved;
    if (stage >= 0) {
        // A mask over all mesh nodes with only the boundaries' nodes set, so the stage read
        // (one-based) keeps just the displacements needed here.
        std::vector<std::uint8_t> kept(std::size_t(std::max(m_resultsMesh->GetNumNodes(), 0)), 0);
        for (const int node : wanted)
            if (node >= 0 && std::size_t(node) < kept.size())
                kept[std::size_t(node)] = 1;
        EnsureStageSupportRead(stage + 1, &kept);
    }
    if (stage >= 0 && stage < int(m_stageSupport.size())) {
        for (const NodalDisplacementRecord &record :
             m_stageSupport[std::size_t(stage)].displacements)
            if (wanted.count(record.node))
                moved[record.node] = QPointF(record.dx, record.dy);
    }
    // Each vertex whose node has a displacement is moved by it. A vertex with no node, or with no
    // record, keeps its drawn position.
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
        std::vector<QPointF> shape = vertices[b];
        for (std::size_t v = 0; v < shape.size(); ++v) {
            const auto it = moved.find(nodes[b][v]);
            if (it != moved.end())
                shape[v] += it->second;
        }
        ComputeStageSupportRecord(shape, records[b]);
    }
    return records;
}

// The result is cached until m_changedAreasKnown is reset. The flag is set before the early
// return, so with no mesh or record the tables stay empty until the next reset.
void CLumiscopeDoc::ComputeChangedMaterialAreas() const
{
    if (m_changedAreasKnown)
        return;
    m_changedAreasKnown = true;
    m_changedAreas.clear();
    m_excavatedAreas.clear();
    m_filledAreas.clear();
    if (!m_resultsMesh || !m_modelRecord)
        return;
    const JXMesh &mesh = *m_resultsMesh;
    const int elements = mesh.GetNumTableElements();
    // One column more than the number of material properties, so index 0 is included.
    const int materials = int(m_modelRecord->GetModelProperties().materials.size()) + 1;
    std::vector<double> areas(std::size_t(std::max(elements, 0)), 0.0);
    std::vector<int> previous(areas.size(), 0), current(areas.size(), 0);
    for (int e = 0; e < elements; ++e) {
        int material = 0;
        std::array<std::int32_t, 8> n {};
        const int count = mesh.GetElementNodeList(e, 0, material, n);
        // Elements with four or eight nodes use their first four as corners, and the others their
        // first three. Elements with fewer than three nodes keep area 0.
        const int corners = count == 4 || count == 8 ? 4 : 3;
        if (count < 3)
            continue;
        // The shoelace formula over the corners.
        double twice = 0;
        for (int k = 0; k < corners; ++k) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            mesh.JXMesh::GetNodeXY(n[std::size_t(k)], x1, y1, 0);
            mesh.JXMesh::GetNodeXY(n[std::size_t((k + 1) % corners)], x2, y2, 0);
            twice += x1 * y2 - x2 * y1;
        }
        // For corners (0,0), (2,0) and (0,1), twice = 0 + 2 + 0 = 2, so the area is 1.
        areas[std::size_t(e)] = std::abs(twice) / 2;
        // previous starts as each element's stage-0 material.
        mesh.GetElementStageMaterial(e, 0, previous[std::size_t(e)]);
    }
    // Every value starts at DBL_MAX and row 0 is never filled. Row s compares the materials of
    // stage s − 1 with those of stage s, and the swap makes this stage the next one's previous.
    m_changedAreas.assign(std::size_t(std::max(m_numStages, 0)),
                          std::vector<double>(std::size_t(materials), DBL_MAX));
    m_excavatedAreas = m_changedAreas;
    m_filledAreas = m_changedAreas;
    for (int stage = 1; stage < m_numStages; ++stage) {
        for (int e = 0; e < elements; ++e)
            mesh.GetElementStageMaterial(e, stage, current[std::size_t(e)]);
        AddChangedMaterialAreas(previous, current, areas, m_changedAreas[std::size_t(stage)]);
        AddExcavatedAndFilledAreas(previous, current, areas, m_excavatedAreas[std::size_t(stage)],
                                   m_filledAreas[std::size_t(stage)]);
        std::swap(previous, current);
    }
}

// An out-of-range stage or material gives DBL_MAX, the same value as a table entry that was never
// filled.
double CLumiscopeDoc::GetChangedMaterialArea(int stage, int material) const
{
    ComputeChangedMaterialAreas();
    if (stage < 0 || stage >= int(m_changedAreas.size()) || material < 0
        || material >= int(m_changedAreas[std::size_t(stage)].size()))
        return DBL_MAX;
    return m_changedAreas[std::size_t(stage)][std::size_t(material)];
}

double CLumiscopeDoc::GetExcavatedMaterialArea(int stage, int material) const
{
    ComputeChangedMaterialAreas();
    if (stage < 0 || stage >= int(m_excavatedAreas.size()) || material < 0
        || material >= int(m_excavatedAreas[std::size_t(stage)].size()))
        return DBL_MAX;
    return m_excavatedAreas[std::size_t(stage)][std::size_t(material)];
}

double CLumiscopeDoc::GetFilledMaterialArea(int stage, int material) const
{
    ComputeChangedMaterialAreas();
    if (stage < 0 || stage >= int(m_filledAreas.size()) || material < 0
        || material >= int(m_filledAreas[std::size_t(stage)].size()))
        return DBL_MAX;
    return m_filledAreas[std::size_t(stage)][std::size_t(material)];
}

const std::vector<CEntity *> &CLumiscopeDoc::GetOuterBoundaries() const
{
    return m_entities.GetList(kOuterBoundaryList);
}

// The boundary is mapped to a beam source: joints are kind 2, external closed boundaries 0 and
// other closed ones 1, material boundaries 3 and other material-type ones 4. The first cast that
// succeeds decides. The result is true only when some beam from that source has at least one
// element.
bool CLumiscopeDoc::BoundaryHasLiner(const CEntity *boundary) const
{
    if (!boundary || !m_resultsMesh)
        return false;
    int kind = -1, index = -1;
    if (const auto *joint = dynamic_cast<const CBound_Joint *>(boundary)) {
        kind = 2;
        index = joint->GetJointIndex();
    } else if (const auto *closed = dynamic_cast<const CBound_Closed *>(boundary)) {
        kind = boundary->GetKind() == kExternalKind ? 0 : 1;
        index = closed->GetMeshIndex();
    } else if (const auto *material = dynamic_cast<const CBound_Material *>(boundary)) {
        kind = boundary->GetKind() == kMaterialKind ? 3 : 4;
        index = material->GetMeshIndex();
    } else {
        return false;
    }
    const CMeshSupport &support = m_resultsMesh->GetSupport();
    for (int beam = 0; beam < support.GetNumBeams(); ++beam) {
        int beamKind = -1, beamIndex = -1;
        support.GetBeamSource(beam, beamKind, beamIndex);
        if (beamKind == kind && beamIndex == index && support.GetNumBeamElements(beam) > 0)
            return true;
    }
    return false;
}

// All matching entities are collected before any of them is changed.
void CLumiscopeDoc::MoveGeometryToResultsLevel()
{
    std::vector<CEntity *> geometry;
    for (int i = 0; i < m_entities.GetEntityCount(); ++i) {
        CEntity *entity = m_entities.GetEntity(i);
        if (entity && entity->GetLevel() == kGeometryLevel)
            geometry.push_back(entity);
    }
    for (CEntity *entity : geometry) {
        entity->SetLevel(kResultsGeometryLevel);
        entity->SetEditable(false);
        const int kind = entity->GetKind();
        // A boundary with a liner gets the liner entry whatever its kind. Otherwise external
        // boundaries, piezometric lines and the remaining boundary kinds each get their own entry.
        if ((kind >= kExcavationKind && kind <= kMaterialKind) || kind == kPiezoKind) {
            if (BoundaryHasLiner(entity))
                entity->SetContextMenu(kMenuResource, 16);
            else if (kind == kExternalKind)
                entity->SetContextMenu(kMenuResource, 26);
            else if (kind == kPiezoKind)
                entity->SetContextMenu(kMenuResource, 30);
            else
                entity->SetContextMenu(kMenuResource, 27);
        } else if (kind == kStructuralKind) {
            entity->SetContextMenu(kMenuResource, 37);
        }
    }
}

// Does nothing unless some entity is a joint boundary.
void CLumiscopeDoc::ComputeJointPresence(CModelTextReader &reader)
{
    if (!m_resultsMesh || !m_modelRecord)
        return;
    // Only joint boundaries ask the generated mesh anything.
    bool hasJoints = false;
    for (int i = 0; i < m_entities.GetEntityCount() && !hasJoints; ++i)
        hasJoints = dynamic_cast<CBound_Joint *>(m_entities.GetEntity(i)) != nullptr;
    if (!hasJoints)
        return;
    QString error;
    std::unique_ptr<CGeneratedMesh> generated
        = BuildGeneratedMesh(m_entities, reader.GetRegionTriangles(), *m_resultsMesh,
                             m_modelRecord->GetNumStages(), &error);
    if (!generated) {
        // The joints stay present from their install stage on.
        QBX_MessageBox(QStringLiteral("The stages in which the joints border excavated ground "
                                      "could not be found:\n")
                       + error);
        return;
    }
    // The joints' presence is found from the generated mesh built from the reader's region
    // triangles. Their removal stages are then applied over the results mesh.
    CGeneratedMeshQueries queries(*generated);
    ComputeJointsPresence(m_entities, &queries);
    CJXModelMesh modelMesh(*m_resultsMesh, &m_resultsMesh->GetSupport());
    ApplyJointRemovalStages(m_entities, modelMesh);
}
