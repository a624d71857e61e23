// Midside nodes on every element edge (6-noded triangles, 8-noded quadrilaterals), their
// removal, and the element quality tests.

#include "mesh/mesh_generator.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kReportStep = 0.01;

} // namespace

// Gives the element's side a midside node, where side s runs from corners[s] to corners[(s + 1) %
// 3]. The node lives on the shared edge record, so the second element on that edge reuses the
// first one's node instead of adding another. When the element has no edge pointer for that side,
// the edge is looked up by its two corners; if none is found, nothing is added.
void CMeshGenerator::AddMidsideNode(CMeshListElement *element, int side, bool linked)
{
    CMeshEdge *edge = element->edges[side];
    const int a = element->corners[side];
    const int b = element->corners[(side + 1) % 3];
    if (!edge)
        edge = m_mesh.FindEdge(a, b);
    if (!edge)
        return;
    if (edge->midside == -1) {
        double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        m_mesh.GetNodeXY(a, ax, ay);
        m_mesh.GetNodeXY(b, bx, by);
        std::uint8_t onExternal = 0;
        // The new node is fixed when the edge lies on a boundary. When that boundary is external,
        // the restraint of the end nodes is also copied to it.
        const bool fixed = m_mesh.FindEdgeOnBoundaries(a, b, linked, onExternal);
        edge->midside = m_mesh.GetNumNodes();
        const int node = m_mesh.AddNode((ax + bx) / 2.0, (ay + by) / 2.0, fixed, true);
        m_mesh.GetMutableNodes()[node].edge = edge;
        if (onExternal)
            m_mesh.CopyEdgeRestraintToMidside(a, b, node);
    }
    element->midsides[side] = edge->midside;
}

bool CMeshGenerator::GenerateMidsideNodes(CProgressTask *progress)
{
    // A mesh that already has midside nodes is left alone. The element type is switched before the
    // empty check, so a mesh with no elements still changes type and returns false.
    const int type = m_mesh.GetElementType();
    if (type == MeshTriangle6 || type == MeshQuad8)
        return false;
    const bool quads = type == MeshQuad4;
    SetElementType(quads ? MeshQuad8 : MeshTriangle6);
    if (m_mesh.CountListElements(false) == 0)
        return false;

    m_mesh.SetStatusText(QStringLiteral("Generating Midside Nodes"));
    const int n = m_mesh.GetNumNodes();
    // Progress is measured against an estimated element count: n for quadrilaterals, 2n for
    // triangles. Without a progress task, with 500 nodes of triangles, the interval is 10 and the
    // status advances every 10 elements. Below 100 nodes the interval is 0 and the status advances
    // on every element.
    const double expected = quads ? n : 2.0 * n;
    int interval = n / 100;
    if (!quads)
        interval *= 2;
    const bool linked = m_mesh.GetLinkedNodeCount() != 0;

    int done = 0;
    double lastReported = 0.0;
    m_mesh.ForEachListElement([&](CMeshListElement *e) {
        if (e->removed)
            return;
        AddMidsideNode(e, 0, linked);
        AddMidsideNode(e, 1, linked);
        // Elements that are not Single get midsides on sides 0 and 1 only.
        if (e->pairCode == CMeshListElement::Single)
            AddMidsideNode(e, 2, linked);
        ++done;
        if (progress) {
            const double fraction = std::min(1.0, done / expected);
            if (fraction > lastReported + kReportStep) {
                progress->SetFraction(fraction);
                m_mesh.AppendStatusProgress();
                lastReported = fraction;
            }
        } else if (interval == 0 || done % interval == 0) {
            m_mesh.AppendStatusProgress();
        }
    });

    m_mesh.ResetStatusText();
    // The support-element hooks run only once every element has its midsides.
    if (m_hooks.convertInfiniteElementsTo6)
        m_hooks.convertInfiniteElementsTo6();
    if (m_hooks.renumberInfiniteNodes)
        m_hooks.renumberInfiniteNodes();
    if (m_hooks.linkJointMidsideNodes)
        m_hooks.linkJointMidsideNodes();
    m_mesh.SetModified(1);
    return true;
}

bool CMeshGenerator::RemoveMidsideNodes()
{
    const int type = m_mesh.GetElementType();
    if (type == MeshTriangle3 || type == MeshQuad4)
        return false;
    // Beam data is cleared even when the mesh has no elements and the call then returns false.
    if (m_hooks.clearBeamData)
        m_hooks.clearBeamData();
    if (m_mesh.CountListElements(false) == 0)
        return false;

    m_mesh.ForEachListElement([&](CMeshListElement *e) {
        if (e->removed)
            return;
        const int sides = e->pairCode == CMeshListElement::Single ? 3 : 2;
        for (int side = 0; side < sides; ++side) {
            if (e->edges[side])
                e->edges[side]->midside = -1;
            e->midsides[side] = -1;
        }
    });
    // Deleting every midside node from the last index down amounts to one compaction.
    std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
    // The range starts after the frame nodes, so those are kept even if flagged as midside nodes.
    // remove_if keeps the order of the remaining nodes.
    nodes.erase(
        std::remove_if(nodes.begin() + std::min<std::size_t>(nodes.size(), JXMesh::kFrameNodeCount),
                       nodes.end(), [](const CMeshNode &node) { return node.midside; }),
        nodes.end());
    // Node indices have shifted, so the mesh's boundary index must be rebuilt.
    m_mesh.InvalidateBoundaryIndex();

    SetElementType(type == MeshTriangle6 ? MeshTriangle3 : MeshQuad4);
    if (m_hooks.convertInfiniteElementsTo4)
        m_hooks.convertInfiniteElementsTo4();
    if (m_hooks.renumberInfiniteNodes)
        m_hooks.renumberInfiniteNodes();
    if (m_hooks.clearJointMidsideNodes)
        m_hooks.clearJointMidsideNodes();
    m_mesh.SetModified(1);
    return true;
}

// Both quality tests pass straight through to the mesh's own tests.
int CMeshGenerator::TriangleQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                                    const std::array<double, 2> &c, double *ratio,
                                    double *largestCosine, double *smallestCosine) const
{
    return m_mesh.TriangleQuality(a, b, c, ratio, largestCosine, smallestCosine);
}

int CMeshGenerator::QuadQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                                const std::array<double, 2> &c, const std::array<double, 2> &d,
                                double *ratio, double *largestCosine, double *smallestCosine) const
{
    return m_mesh.QuadQuality(a, b, c, d, ratio, largestCosine, smallestCosine);
}
