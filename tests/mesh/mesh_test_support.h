// Helpers of the mesh tests: small hand-built meshes and a checker of the topology invariants.
#pragma once

#include "mesh/jx_mesh.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace meshtest {

// A mesh whose protected state tests may set up directly (joint groups, support counts).
class TestMesh : public JXMesh
{
public:
    using JXMesh::ListHasEdge;
    using JXMesh::m_jointElementCount;
    using JXMesh::m_linkedNodeCount;
    using JXMesh::m_nodes;

    // Makes `copy` a linked copy of `master`.
    void LinkNodes(int master, int copy)
    {
        m_nodes[master].hasLinkedNodes = 1;
        m_nodes[master].MutableExtras().linkedNodes.push_back(copy);
        m_nodes[copy].isCopy = 1;
        m_nodes[copy].masterIndex = master;
        ++m_linkedNodeCount;
        if (m_jointElementCount == 0)
            m_jointElementCount = 1;
    }
};

// Nodes of an nx by ny grid of unit cells: node (i, j) is index 4 + j * (nx + 1) + i.
struct Grid
{
    int nx = 0;
    int ny = 0;
    int Node(int i, int j) const { return 4 + j * (nx + 1) + i; }
};

inline Grid AddGridNodes(JXMesh &mesh, int nx, int ny)
{
    Grid grid {nx, ny};
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i)
            mesh.AddNode(i, j, false, false);
    }
    return grid;
}

// One four-noded quadrilateral per cell, row by row.
inline Grid BuildQuadGrid(JXMesh &mesh, int nx, int ny, int material = 1)
{
    const Grid g = AddGridNodes(mesh, nx, ny);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i)
            mesh.AddQuad4(g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), g.Node(i, j + 1),
                          material);
    }
    return g;
}

// The perimeter nodes of the grid, counter-clockwise from (0, 0).
inline std::vector<int> GridPerimeter(const Grid &g)
{
    std::vector<int> ring;
    for (int i = 0; i < g.nx; ++i)
        ring.push_back(g.Node(i, 0));
    for (int j = 0; j < g.ny; ++j)
        ring.push_back(g.Node(g.nx, j));
    for (int i = g.nx; i > 0; --i)
        ring.push_back(g.Node(i, g.ny));
    for (int j = g.ny; j > 0; --j)
        ring.push_back(g.Node(0, j));
    return ring;
}

// Checks that every edge joins a distinct node pair, that each fan is a consistent ring ordered
// counter-clockwise, that every edge has an element and that every element sits on the right
// side of its three edges. Returns an empty text when all hold.
inline std::string CheckTopology(const JXMesh &mesh)
{
    std::set<const CMeshEdge *> fromElements;
    std::string error;
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (int k = 0; k < 3; ++k) {
            const CMeshEdge *edge = e->edges[k];
            const int a = e->corners[k];
            const int b = e->corners[(k + 1) % 3];
            if (!edge) {
                error = "element without edge";
                return;
            }
            if (!((edge->nodeA == a && edge->nodeB == b) || (edge->nodeA == b && edge->nodeB == a)))
                error = "edge does not join the element's corners";
            const CMeshListElement *side = edge->nodeA == a ? edge->left : edge->right;
            if (side != e)
                error = "element not on its side of the edge";
            fromElements.insert(edge);
        }
    });
    if (!error.empty())
        return error;
    if (fromElements.size() != mesh.GetNumEdges())
        return "edge count " + std::to_string(mesh.GetNumEdges()) + " but elements use "
            + std::to_string(fromElements.size());

    std::set<std::pair<int, int>> pairs;
    std::size_t fanEdges = 0;
    const auto &nodes = mesh.GetNodes();
    for (int n = 0; n < mesh.GetNumNodes(); ++n) {
        const CMeshEdge *first = nodes[n].midside ? nullptr : nodes[n].edge;
        if (!first)
            continue;
        const CMeshEdge *e = first;
        double turn = 0.0;
        int steps = 0;
        do {
            if (!e->Touches(n))
                return "fan edge does not touch its node";
            if (!fromElements.count(e))
                return "fan holds an edge no element uses";
            if (!e->left && !e->right)
                return "edge without element";
            const CMeshEdge *next = e->NextAt(n);
            if (!next || next->PreviousAt(n) != e)
                return "fan links are not symmetric";
            const int p = e->OtherNode(n);
            const int q = next->OtherNode(n);
            if (e->nodeA == n)
                pairs.insert({std::min(n, p), std::max(n, p)});
            ++fanEdges;
            const double a1 = std::atan2(nodes[p].y - nodes[n].y, nodes[p].x - nodes[n].x);
            const double a2 = std::atan2(nodes[q].y - nodes[n].y, nodes[q].x - nodes[n].x);
            double gap = a2 - a1;
            while (gap <= 0.0)
                gap += 2.0 * M_PI;
            turn += gap;
            e = next;
            if (++steps > 10000)
                return "fan does not close";
        } while (e != first);
        if (steps > 1 && std::fabs(turn - 2.0 * M_PI) > 1e-9)
            return "fan of node " + std::to_string(n) + " is not ordered counter-clockwise";
    }
    if (pairs.size() != fromElements.size())
        return "node pairs " + std::to_string(pairs.size()) + " for "
            + std::to_string(fromElements.size()) + " edges";
    if (fanEdges != 2 * fromElements.size())
        return "fans do not hold every edge at both ends";
    QString problem;
    if (!mesh.CheckEdgeIndex(problem))
        return problem.toStdString();
    return {};
}

} // namespace meshtest
