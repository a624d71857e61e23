/*
 * Gives a generated mesh its per-stage materials and answers point, edge and node questions about
 * it. AssignRegionMaterials gives each live element a position in a flat list. It seeds each
 * unvisited element from the first region triangle that strictly holds one of four trial points,
 * then spreads that triangle's ids depth first across non-boundary edges. The data tip searches
 * the entity manager for the model record and turns the material id under the point into a
 * caption. The two free functions read the materials of the elements beside an edge or around a
 * node, stage by stage.
 */
#include "results/generated_mesh.h"

#include "geometry/algorithms/planar_geometry.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"

#include "mesh/mesh_records.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Strictly inside, whichever way the corners run.
bool StrictlyInside(const CRegionTriangle &t, QPointF p)
{
    // sign keeps the first nonzero cross product, and every later edge must match it, so both
    // clockwise and counter-clockwise triangles work.
    double sign = 0;
    for (int i = 0; i < 3; ++i) {
        const QPointF a = t.corners[i];
        const QPointF b = t.corners[(i + 1) % 3];
        // Cross product of edge a-b with a-p, positive when p lies left of the edge; for a=(0,0),
        // b=(1,0), p=(0.5,0.5) it is 1*0.5 - 0*0.5 = 0.5.
        const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
        // A point on an edge's line counts as outside, so a point on a side shared by two
        // triangles matches neither; a degenerate triangle matches nothing.
        if (cross == 0)
            return false;
        if (sign == 0)
            sign = cross;
        else if ((cross > 0) != (sign > 0))
            return false;
    }
    return true;
}

// Linear scan in vector order: where triangles overlap, the earlier one wins; null when no
// triangle strictly holds p.
const CRegionTriangle *FindRegion(const std::vector<CRegionTriangle> &triangles, QPointF p)
{
    for (const CRegionTriangle &t : triangles) {
        if (StrictlyInside(t, p))
            return &t;
    }
    return nullptr;
}

// Stages past the triangle's last take its last id.
void ApplyMaterials(CMeshListElement *element, const std::vector<int> &ids)
{
    // An empty id list leaves the element's materials as they were.
    if (ids.empty())
        return;
    // Ids past kMaxStages are dropped by the min.
    element->materials.FromArray(ids.data(),
                                 std::min<int>(static_cast<int>(ids.size()), kMaxStages));
}

bool IsLive(const CMeshListElement *element)
{
    return element && !element->removed;
}

// Null edge gives null; the element across may itself be null, which IsLive rejects.
CMeshListElement *Across(const CMeshListElement *element, const CMeshEdge *edge)
{
    if (!edge)
        return nullptr;
    return edge->left == element ? edge->right : edge->left;
}

} // namespace

CGeneratedMesh::CGeneratedMesh()
{
    SetKind(kKind);
    SetLevel(kLevel);
    m_switches.materialFill = true;
    m_switches.elementOutlines = false;
}

bool CGeneratedMesh::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    if (queryCode == 110)
        return true;
    if (queryCode == 112)
        return IsEditable();
    return false;
}

void CGeneratedMesh::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                       QString &text)
{
    if (!m_entityManager || !viewport)
        return;
    const CModelRecord *model = nullptr;
    // The loop stops at the first entity of the model record's kind whose cast succeeds; a failed
    // cast lets the search go on.
    for (int i = 0; i < m_entityManager->GetEntityCount() && !model; ++i) {
        const CEntity *entity = m_entityManager->GetEntity(i);
        if (entity && entity->GetKind() == CModelRecord::kRecordKind)
            model = dynamic_cast<const CModelRecord *>(entity);
    }
    int material = 0;
    // No model, or no element under the point in the current stage, leaves the text unchanged.
    if (!model || !GetMaterialAtPoint(x, y, GetCurrentStage(), material, 1))
        return;
    const auto &materials = model->GetModelProperties().materials;
    // Ids are one-based into the model's material list: id 3 shows materials[2].name; a nonzero id
    // outside 1..size leaves the text unchanged.
    if (material == 0)
        text = QStringLiteral("Excavated");
    else if (material >= 1 && material <= static_cast<int>(materials.size()))
        text = materials[material - 1].name;
}

bool CGeneratedMesh::ContainsPointInMesh(double x, double y) const
{
    // The tolerance is taken from the two extent corners together with the query point.
    const CGeoPoint corners[3]
        = {CGeoPoint(GetLeft(), GetBottom()), CGeoPoint(GetRight(), GetTop()), CGeoPoint(x, y)};
    const double tolerance = PointArrayTolerance(corners);
    // A quick extents test before the element search; a point outside by less than the tolerance
    // still goes on to the search.
    if (x < GetLeft() - tolerance || x > GetRight() + tolerance || y < GetBottom() - tolerance
        || y > GetTop() + tolerance)
        return false;
    int material = 0;
    return GetMaterialAtPoint(x, y, 0, material, 1);
}

void CGeneratedMesh::AssignRegionMaterials(const std::vector<CRegionTriangle> &triangles)
{
    // On an empty mesh, an empty element list or no triangles, every element keeps its materials.
    if (GetNumNodes() == 0 || !GetElementListHead() || triangles.empty())
        return;
    std::vector<CMeshListElement *> elements;
    std::unordered_map<const CMeshListElement *, int> index;
    // index maps each element to its slot in elements, so visited can be a flat byte array.
    ForEachListElement([&](CMeshListElement *element) {
        index.emplace(element, static_cast<int>(elements.size()));
        elements.push_back(element);
    });
    std::vector<std::uint8_t> visited(elements.size(), 0);
    auto corner = [&](int node) {
        double x = 0, y = 0;
        GetNodeXY(node, x, y);
        return QPointF(x, y);
    };
    // Depth-first spread with an explicit stack: the same visiting order as a recursion that
    // takes the edges a-b, b-c, c-a in turn.
    struct Frame
    {
        CMeshListElement *element;
        int nextEdge;
    };
    std::vector<Frame> stack;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        CMeshListElement *seed = elements[i];
        if (visited[i] || seed->removed)
            continue;
        const QPointF c1 = corner(seed->corners[0]);
        const QPointF c2 = corner(seed->corners[1]);
        const QPointF c3 = corner(seed->corners[2]);
        // Centroid first, then, for each corner, the point halfway between it and the midpoint of
        // the opposite side; for (0,0),(4,0),(0,4) these are (4/3,4/3), (1,2), (1,1), (2,1).
        const QPointF trials[] = {(c1 + c2 + c3) / 3, (2 * c3 + c1 + c2) / 4,
                                  (2 * c1 + c2 + c3) / 4, (2 * c2 + c3 + c1) / 4};
        const CRegionTriangle *region = nullptr;
        for (const QPointF &p : trials) {
            region = FindRegion(triangles, p);
            if (region)
                break;
        }
        // An element with no trial point inside any triangle is not seeded, but a later seed can
        // still reach it by spreading.
        if (!region)
            continue;
        ApplyMaterials(seed, region->materials);
        // Marking before pushing means each element is coloured once, by the first region to reach
        // it.
        visited[i] = 1;
        stack.push_back({seed, 0});
        while (!stack.empty()) {
            // frame is a reference into stack and is used only before the push below, which may
            // reallocate.
            Frame &frame = stack.back();
            if (frame.nextEdge >= 3) {
                stack.pop_back();
                continue;
            }
            // Advancing nextEdge before exploring lets the frame resume at the next edge once the
            // child's frame is popped.
            const int k = frame.nextEdge++;
            CMeshListElement *element = frame.element;
            CMeshListElement *next = Across(element, element->edges[k]);
            if (!IsLive(next))
                continue;
            const auto found = index.find(next);
            if (found == index.end() || visited[found->second])
                continue;
            // Edge k runs from corner k to corner k+1: k=2 gives the edge c-a.
            const int a = element->corners[k];
            const int b = element->corners[(k + 1) % 3];
            // Boundary edges stop the spread, so a region fills only what interior edges connect.
            if (IsEdgeOnAnyBoundary(a, b, false))
                continue;
            ApplyMaterials(next, region->materials);
            visited[found->second] = 1;
            stack.push_back({next, 0});
        }
    }
}

bool GetSegmentExcavationFlags(JXMesh &mesh, QPointF p1, QPointF p2,
                               std::vector<std::uint8_t> &flags)
{
    // The flags are sized and zeroed first, so every false return leaves kMaxStages zeros.
    flags.assign(kMaxStages, 0);
    const int a = mesh.FindNodeAt(p1.x(), p1.y(), 0, -1);
    const int b = mesh.FindNodeAt(p2.x(), p2.y(), 0, -1);
    if (a < 0 || b < 0)
        return false;
    const CMeshEdge *edge = mesh.FindEdge(a, b);
    if (!edge || !IsLive(edge->left) || !IsLive(edge->right))
        return false;
    for (int stage = 0; stage < kMaxStages; ++stage) {
        // A material of 0 or below on either side sets the flag: left 2 and right 0 give 1.
        flags[stage]
            = edge->left->materials.Get(stage) < 1 || edge->right->materials.Get(stage) < 1 ? 1 : 0;
    }
    return true;
}

void GetNodeFreeFlags(const JXMesh &mesh, int node, std::vector<std::uint8_t> &flags,
                      int stageCount)
{
    // Each stage starts free (1); a negative stageCount gives an empty vector.
    flags.assign(std::max(stageCount, 0), 1);
    mesh.ForEachListElement([&](const CMeshListElement *element) {
        if (element->removed
            || std::find(element->corners.begin(), element->corners.end(), node)
                == element->corners.end())
            return;
        for (int stage = 0; stage < static_cast<int>(flags.size()); ++stage) {
            // Any nonzero material, negative ones included, marks the node as held in that stage.
            if (element->materials.Get(stage) != 0)
                flags[stage] = 0;
        }
    });
}
