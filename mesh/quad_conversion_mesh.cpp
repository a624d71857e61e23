// The mesh side of the quadrilateral conversion: the live triangles and the boundary constraints
// go to the half-edge converter, and its vertices and faces come back as nodes and elements.

#include "mesh/mesh_generator.h"

#include "mesh/jx_mesh.h"
#include "mesh/quad_conversion.h"

#include <algorithm>

namespace {

constexpr int kVertexReportInterval = 100;
constexpr int kFaceReportInterval = 500;

} // namespace

int CMeshGenerator::CreateQuadrilaterals(CProgressTask *progress)
{
    // Nodes below first are frame nodes, so converter vertex i is node i + first; nothing is done
    // when the mesh holds only frame nodes.
    constexpr int first = JXMesh::kFrameNodeCount;
    if (m_mesh.GetNumNodes() <= first)
        return 0;
    auto report = [&](double fraction) {
        if (!progress)
            return;
        progress->SetFraction(fraction);
        m_mesh.AppendStatusProgress();
    };

    std::vector<CGeoPoint> coordinates;
    coordinates.reserve(m_mesh.GetNumNodes() - first);
    for (int i = first; i < m_mesh.GetNumNodes(); ++i)
        coordinates.emplace_back(m_mesh.GetNode(i).x, m_mesh.GetNode(i).y);

    // Without list elements there are no triangles to convert, so 0 elements are created.
    if (m_mesh.CountListElements(true) == 0)
        return 0;
    std::vector<std::array<int, 3>> triangles;
    // Removed elements are skipped, and so is any element touching a frame node, since its corners
    // cannot be shifted into converter indices.
    m_mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (e->removed)
            return;
        // A live element on a frame node (a mesh without external boundary) has no vertex.
        if (std::any_of(e->corners.begin(), e->corners.end(), [](int c) { return c < first; }))
            return;
        triangles.push_back({e->corners[0] - first, e->corners[1] - first, e->corners[2] - first});
    });

    report(0.1);
    std::vector<std::pair<int, int>> constraints;
    // Only pairs that are existing mesh edges between non-frame nodes become constraints; when
    // both is set the reversed pair is added as well.
    auto addPair = [&](int a, int b, bool both) {
        if (a < first || b < first || !m_mesh.FindEdge(a, b))
            return;
        constraints.emplace_back(a - first, b - first);
        if (both)
            constraints.emplace_back(b - first, a - first);
    };
    // Excavation boundaries are constrained in both directions and closed back to their first node
    // unless their first and last nodes already match.
    for (const CMeshBoundary &list : m_mesh.GetExcavationBoundaries()) {
        const std::vector<std::int32_t> &n = list.nodes;
        for (std::size_t i = 1; i < n.size(); ++i)
            addPair(n[i - 1], n[i], true);
        if (n.size() > 1 && n.front() != n.back())
            addPair(n.back(), n.front(), true);
    }
    // Internal boundaries are constrained in both directions but are not closed.
    for (const CMeshBoundary &list : m_mesh.GetInternalBoundaries()) {
        const std::vector<std::int32_t> &n = list.nodes;
        for (std::size_t i = 1; i < n.size(); ++i)
            addPair(n[i - 1], n[i], true);
    }
    {
        // The external boundary is constrained in its own direction only, with its last node
        // joined back to its first.
        const std::vector<std::int32_t> &n = m_mesh.GetExternalBoundary().nodes;
        for (std::size_t i = 1; i < n.size(); ++i)
            addPair(n[i - 1], n[i], false);
        if (n.size() > 1)
            addPair(n.back(), n.front(), false);
    }
    report(0.15);

    CQuadConvertResult result;
    // The converter's own fractions, from 0.155 up to 0.55, pass through report, so they fall
    // between the 0.15 set above and the 0.6 set below.
    const std::function<void(double)> convertProgress = [&](double fraction) { report(fraction); };
    if (!QuadConvert(std::move(coordinates), std::move(triangles), constraints, convertProgress,
                     result))
        return 0;

    report(0.6);
    // The triangles are freed, and every non-frame node that is not fixed is erased, so only frame
    // and fixed nodes remain for matching the output vertices.
    m_mesh.FreeElementList();
    {
        std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
        nodes.erase(std::remove_if(nodes.begin() + first, nodes.end(),
                                   [](const CMeshNode &n) { return !n.fixed; }),
                    nodes.end());
        m_mesh.InvalidateBoundaryIndex();
    }
    // Output vertex v is node v + 4 when the fixed nodes are exactly the fixed vertices; the
    // faces go through this map so that they stay right when that does not hold.
    const int vertexCount = static_cast<int>(result.vertices.size());
    std::vector<int> nodeOf(vertexCount, -1);
    for (int v = 0; v < vertexCount; ++v) {
        const CGeoPoint &p = result.vertices[v];
        // Each output vertex reuses a remaining node found at its position, searched from first,
        // or else becomes a new node; progress runs from 0.7 to 0.8 meanwhile.
        const int found = m_mesh.FindNodeAt(p.x, p.y, first, -1.0);
        nodeOf[v] = found >= 0 ? found : m_mesh.AddNode(p.x, p.y, false, false);
        if (v % kVertexReportInterval == 0)
            report(0.7 + 0.1 * v / vertexCount);
    }
    // A vertex out of range maps to -1, and any face with such a corner is skipped.
    auto node = [&](int v) { return v >= 0 && v < vertexCount ? nodeOf[v] : -1; };

    int created = 0;
    std::vector<std::array<int, 2>> degenerate;
    const int faceCount = static_cast<int>(result.faces.size());
    for (int f = 0; f < faceCount; ++f) {
        const QuadFace &face = result.faces[f];
        const int w = node(face[0]), s = node(face[1]), u = node(face[2]), t = node(face[3]);
        if (w < 0 || s < 0 || u < 0 || t < 0)
            continue;
        auto add = [&](int a, int b, int c, int pairCode) {
            m_mesh.AddElement(a, b, c, -1, -1, -1, m_mesh.GetShapeMeasure(a, b, c), 1, pairCode);
            ++created;
        };
        // With w equal to s, and u and t distinct from s and from each other, the face becomes the
        // single triangle s, u, t; every other coincidence only records the pair u, t for later
        // pairing, when they differ.
        if (w == s) {
            if (s == u || s == t) {
                if (u != t)
                    degenerate.push_back({u, t});
            } else if (u != t) {
                add(s, u, t, CMeshListElement::Single);
            }
        } else if (w == u || w == t || s == u || s == t) {
            if (u != t)
                degenerate.push_back({u, t});
        } else if (u != t) {
            // A re-entrant quadrilateral is stored along its other diagonal, so that both halves
            // stay counter-clockwise.
            if ((Cross3(w, s, u) <= 0.0 || Cross3(u, t, w) <= 0.0) && Cross3(s, u, t) > 0.0
                && Cross3(t, w, s) > 0.0) {
                add(s, u, t, CMeshListElement::FirstHalf);
                add(t, w, s, CMeshListElement::SecondHalf);
            } else {
                add(w, s, u, CMeshListElement::FirstHalf);
                add(u, t, w, CMeshListElement::SecondHalf);
            }
        }
        if (f % kFaceReportInterval == 0)
            report(0.8 + 0.2 * f / faceCount);
    }
    // The recorded pairs are joined two at a time into triangles and counted with the rest.
    created += PairDegenerateFaces(degenerate);
    return created;
}

int CMeshGenerator::PairDegenerateFaces(const std::vector<std::array<int, 2>> &faces)
{
    int added = 0;
    // Greedy pairing: each unused pair takes the first later unused pair that shares exactly one
    // node, and both are then used; for example (4, 7) and (7, 9) give the triangle 4, 7, 9.
    std::vector<std::uint8_t> used(faces.size(), 0);
    for (std::size_t j = 0; j < faces.size(); ++j) {
        if (used[j])
            continue;
        for (std::size_t k = j + 1; k < faces.size(); ++k) {
            if (used[k])
                continue;
            const auto &p = faces[j];
            const auto &q = faces[k];
            int shared = 0;
            for (int a : p) {
                for (int b : q)
                    shared += a == b ? 1 : 0;
            }
            if (shared != 1)
                continue;
            std::vector<int> corners {p[0], p[1]};
            for (int b : q) {
                if (b != p[0] && b != p[1])
                    corners.push_back(b);
            }
            if (corners.size() != 3)
                continue;
            int a = corners[0], b = corners[1], c = corners[2];
            // Swapping b and c turns a clockwise triangle counter-clockwise; a zero cross product
            // leaves the order unchanged.
            if (Cross3(a, b, c) < 0.0)
                std::swap(b, c);
            m_mesh.AddElement(a, b, c, -1, -1, -1, m_mesh.GetShapeMeasure(a, b, c), 1,
                              CMeshListElement::Single);
            used[j] = used[k] = 1;
            ++added;
            break;
        }
    }
    return added;
}
