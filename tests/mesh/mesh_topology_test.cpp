/*
 * Tests for JXMesh: the state of a new mesh, the frame nodes created before the first model node,
 * node lookup and access, the element adders and their refusals, the split of a quadrilateral into
 * two triangle halves, and walking over edges and neighbours. Most element tests finish with
 * CheckTopology, which returns empty text when the edges, fans and element sides agree. The last
 * test adds and deletes random triangles across several seeds and checks the topology after every
 * step.
 */
#include "mesh/jx_mesh.h"

#include "mesh_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace meshtest;

namespace {

TEST(MeshObject, NewMeshIsEmptyWithDefaultQualityLimits)
{
    JXMesh mesh;
    EXPECT_EQ(mesh.GetNumNodes(), 0);
    EXPECT_EQ(mesh.GetNumElements(), 0);
    EXPECT_EQ(mesh.GetElementType(), MeshTriangle3);
    EXPECT_EQ(mesh.GetCurrentStage(), 0);
    EXPECT_EQ(mesh.IsModified(), 0);
    double r, a1, a2;
    mesh.GetTriangleQualityLimits(r, a1, a2);
    // The defaults are a ratio limit of 10 with angle bounds of 20 and 120 degrees for triangles,
    // and 45 and 135 degrees for quadrilaterals.
    EXPECT_EQ(std::vector<double>({r, a1, a2}), std::vector<double>({10, 20, 120}));
    mesh.GetQuadQualityLimits(r, a1, a2);
    EXPECT_EQ(std::vector<double>({r, a1, a2}), std::vector<double>({10, 45, 135}));
    // Entry 1 holds the cosine of the upper quadrilateral bound, cos 135° ≈ -0.7071.
    EXPECT_NEAR(mesh.GetQuadAngleCosines()[1], std::cos(135 * M_PI / 180), 1e-15);
}

TEST(MeshObject, FirstNodeCreatesTheFrameAndOnlyModelNodesWidenTheExtents)
{
    JXMesh mesh;
    // The first model node gets index 4 because the frame nodes take indices 0 to 3, so the node
    // count is already 5.
    EXPECT_EQ(mesh.AddNode(2.0, 3.0, false, false), 4);
    EXPECT_EQ(mesh.GetNumNodes(), 5);
    EXPECT_EQ(mesh.AddNode(5.0, -1.0, false, false), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(mesh.GetNode(i).fixed);
    // Frame node 2 sits at (1e10, 1e10). The extents below still come from the two model nodes
    // only: left 2 and right 5, top 3 and bottom -1.
    EXPECT_EQ(mesh.GetNode(2).x, 1e10);
    EXPECT_EQ(mesh.GetNode(2).y, 1e10);
    EXPECT_EQ(mesh.GetLeft(), 2.0);
    EXPECT_EQ(mesh.GetRight(), 5.0);
    EXPECT_EQ(mesh.GetTop(), 3.0);
    EXPECT_EQ(mesh.GetBottom(), -1.0);
    EXPECT_EQ(mesh.IsModified(), 1);
}

TEST(MeshObject, NodeAccessOutsideTheNodesLeavesOutputsAlone)
{
    JXMesh mesh;
    mesh.AddNode(1, 1, false, false);
    double x = 7, y = 8, v = 9;
    // Both indices fall just outside the valid range of 0 to 4: one below the first node and one
    // equal to the count.
    EXPECT_FALSE(mesh.GetNodeXY(-1, x, y));
    EXPECT_FALSE(mesh.GetNodeXY(mesh.GetNumNodes(), x, y));
    // Index 5 does not exist yet. x and y must keep their sentinel values 7 and 8.
    EXPECT_FALSE(mesh.GetNodeData(5, x, y, v));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_TRUE(mesh.GetNodeData(4, x, y, v));
    // A model node starts with a value of 0.
    EXPECT_EQ(v, 0.0);
}

TEST(MeshObject, SerializeSetsTheDrawingLevelEitherWay)
{
    for (bool loading : {true, false}) {
        JXMesh mesh;
        mesh.Serialize(loading);
        // The drawing level ends up as 12345 whether the call loads or saves.
        EXPECT_EQ(mesh.GetLevel(), 12345);
    }
}

TEST(MeshObject, ClearEmptiesEverything)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 2, 1);
    // The perimeter list and the element table are filled here so that Clear has them to empty as
    // well.
    mesh.SetExternalBoundaryNodes(GridPerimeter(g), false);
    mesh.BuildElementTable();
    mesh.Clear();
    EXPECT_EQ(mesh.GetNumNodes(), 0);
    EXPECT_EQ(mesh.GetNumElements(), 0);
    EXPECT_EQ(mesh.GetNumEdges(), 0u);
    EXPECT_EQ(mesh.GetNumTableElements(), 0);
    std::vector<int> nodes;
    EXPECT_EQ(mesh.GetExternalBoundaryNodes(nodes), 0);
    // After Clear, the next node gets index 4 again, so the frame is rebuilt as for a new mesh.
    EXPECT_EQ(mesh.AddNode(0, 0, false, false), 4);
}

TEST(MeshNodes, FindNodeAtUsesTheRelativeToleranceStrictly)
{
    JXMesh mesh;
    mesh.AddNode(2e-9, 0.0, false, false);
    mesh.AddNode(1e-10, 0.0, false, false);
    // The node 1e-10 from the origin is returned, not the one at 2e-9. With 6, which equals the
    // node count, no node is returned.
    EXPECT_EQ(mesh.FindNodeAt(0.0, 0.0, 4, -1.0), 5);
    EXPECT_EQ(mesh.FindNodeAt(0.0, 0.0, 6, -1.0), -1);
    EXPECT_EQ(mesh.FindNodeAt(2e-9, 0.0, 0, 0.0), -1); // nothing is strictly below 0
    // Frame nodes are searched too: the point (-1e10, -1e10) yields node 0.
    EXPECT_EQ(mesh.FindNodeAt(-1e10, -1e10, 0, -1.0), 0);
}

TEST(MeshElements, ClockwiseTriangleIsDroppedUnlessTheCheckIsSkipped)
{
    JXMesh mesh;
    const int a = mesh.AddNode(0, 0, false, false);
    const int b = mesh.AddNode(1, 0, false, false);
    const int c = mesh.AddNode(0, 1, false, false);
    // Clearing the flag lets the next check show that even a refused triangle marks the mesh as
    // modified.
    mesh.SetModified(0);
    // The order a, c, b runs through (0,0), (0,1), (1,0), which is clockwise. The call still
    // returns true, but with the check on no element is stored.
    EXPECT_TRUE(mesh.AddTriangle3(a, c, b, 3, false));
    EXPECT_EQ(mesh.CountListElements(false), 0);
    EXPECT_EQ(mesh.IsModified(), 1);
    EXPECT_TRUE(mesh.AddTriangle3(a, c, b, 3, true));
    ASSERT_EQ(mesh.CountListElements(false), 1);
    // With the check skipped, the clockwise triangle is kept with a shape measure of 0. Its
    // material 3 still applies at a stage as late as 200.
    EXPECT_EQ(mesh.GetElementListHead()->shapeMeasure, 0.0);
    EXPECT_EQ(mesh.GetElementListHead()->materials.Get(200), 3);
}

TEST(MeshElements, ShapeMeasureIsTheSquaredCircumcircleDiameter)
{
    JXMesh mesh;
    const int a = mesh.AddNode(0, 0, false, false);
    const int b = mesh.AddNode(2, 0, false, false);
    const int c = mesh.AddNode(0, 2, false, false);
    EXPECT_NEAR(mesh.GetShapeMeasure(a, b, c), 8.0, 1e-12); // hypotenuse 2 sqrt 2
    // Reversing two corners makes the triangle clockwise, and the measure is then -1.
    EXPECT_EQ(mesh.GetShapeMeasure(a, c, b), -1.0);
}

TEST(MeshElements, AddersRefuseNodesOutsideTheMeshOrRepeated)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 1, 1);
    const int a = g.Node(0, 0), b = g.Node(1, 0), c = g.Node(1, 1), d = g.Node(0, 1);
    // Each call has one bad node: 99 is beyond the mesh, -1 is negative, a is repeated, c is
    // repeated, the midside 50 does not exist, and the midside is -7. Nothing may be stored, not
    // even an edge.
    EXPECT_FALSE(mesh.AddTriangle3(a, b, 99, 1, true));
    EXPECT_FALSE(mesh.AddTriangle3(a, b, -1, 1, true));
    EXPECT_FALSE(mesh.AddTriangle3(a, b, a, 1, true));
    EXPECT_FALSE(mesh.AddQuad4(a, b, c, c, 1));
    EXPECT_FALSE(mesh.AddTriangle6(a, b, c, 50, -1, -1, 1, true));
    EXPECT_FALSE(mesh.AddQuad8(a, b, c, d, -7, -1, -1, -1, 1));
    EXPECT_EQ(mesh.CountListElements(false), 0);
    EXPECT_EQ(mesh.GetNumEdges(), 0u);
}

TEST(MeshElements, QuadrilateralIsTwoHalvesSharingTheDiagonal)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 1, 1);
    const int a = g.Node(0, 0), b = g.Node(1, 0), c = g.Node(1, 1), d = g.Node(0, 1);
    EXPECT_EQ(mesh.GetElementType(), MeshQuad4);
    // A single quadrilateral gives two list elements, but GetNumElements counts it once.
    ASSERT_EQ(mesh.CountListElements(false), 2);
    const CMeshListElement *first = mesh.GetElementListHead();
    const CMeshListElement *second = first->next;
    // The head is the half c, d, a and the next element is a, b, c. Both run counter-clockwise and
    // share the diagonal c–a.
    EXPECT_EQ(first->corners, (std::array<int, 3> {c, d, a}));
    EXPECT_EQ(first->pairCode, CMeshListElement::FirstHalf);
    EXPECT_EQ(second->corners, (std::array<int, 3> {a, b, c}));
    EXPECT_EQ(second->pairCode, CMeshListElement::SecondHalf);
    const CMeshEdge *diagonal = mesh.FindEdge(c, a);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(diagonal, mesh.FindEdge(a, c));
    EXPECT_TRUE((diagonal->left == first && diagonal->right == second)
                || (diagonal->left == second && diagonal->right == first));
    EXPECT_EQ(mesh.GetNumElements(), 1);
    EXPECT_EQ(CheckTopology(mesh), "");
}

TEST(MeshElements, DeletingOneOfTwoTrianglesKeepsTheSharedEdge)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 1, 1);
    const int a = g.Node(0, 0), b = g.Node(1, 0), c = g.Node(1, 1), d = g.Node(0, 1);
    mesh.AddTriangle3(a, b, c, 1, false);
    mesh.AddTriangle3(a, c, d, 1, false);
    // Two triangles that share the edge a–c give 3 + 3 - 1 = 5 edges.
    EXPECT_EQ(mesh.GetNumEdges(), 5u);
    CMeshListElement *second = mesh.GetElementListHead()->next;
    mesh.DeleteElement(second);
    // Deleting a, c, d removes the edges c–d and d–a. The shared edge stays with one side empty,
    // and d is left with no edge.
    EXPECT_EQ(mesh.GetNumEdges(), 3u);
    const CMeshEdge *shared = mesh.FindEdge(a, c);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->left == nullptr || shared->right == nullptr);
    EXPECT_EQ(mesh.FindEdge(c, d), nullptr);
    EXPECT_EQ(mesh.GetNode(d).edge, nullptr);
    EXPECT_EQ(CheckTopology(mesh), "");
}

TEST(MeshElements, FindEdgeRefusesNodesOutsideTheMesh)
{
    JXMesh mesh;
    BuildQuadGrid(mesh, 1, 1);
    // -1 is below the node indices and 1000 is past them.
    EXPECT_EQ(mesh.FindEdge(-1, 4), nullptr);
    EXPECT_EQ(mesh.FindEdge(4, 1000), nullptr);
}

TEST(MeshElements, NeighbourWalkVisitsEachNeighbourOnceThenStartsAgain)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 1, 1);
    const int a = g.Node(0, 0);
    CNeighbourCursor cursor;
    std::vector<int> seen;
    int neighbour = -1;
    CMeshEdge *edge = nullptr;
    // The cursor returns 1 for each neighbour of a, then stops. Corner a of the split
    // quadrilateral has three neighbours: b, c through the diagonal, and d.
    while (mesh.NextNeighbour(cursor, a, neighbour, &edge) == 1) {
        seen.push_back(neighbour);
        EXPECT_TRUE(edge->Touches(a));
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> expected {g.Node(1, 0), g.Node(1, 1), g.Node(0, 1)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    // After the walk ends, the next call on the same cursor starts over and yields a neighbour
    // again.
    EXPECT_EQ(mesh.NextNeighbour(cursor, a, neighbour), 1); // a new walk
    // A second cursor walks independently of the first.
    CNeighbourCursor other;
    int count = 0;
    while (mesh.NextNeighbour(other, g.Node(1, 1), neighbour) == 1)
        ++count;
    // Node (1, 1) is c, whose neighbours are b, d and a through the diagonal.
    EXPECT_EQ(count, 3);
    // The restarted walk gave one neighbour at the call above. These two calls give the remaining
    // two, and the third call returns 0.
    EXPECT_EQ(mesh.NextNeighbour(cursor, a, neighbour), 1);
    EXPECT_EQ(mesh.NextNeighbour(cursor, a, neighbour), 1);
    EXPECT_EQ(mesh.NextNeighbour(cursor, a, neighbour), 0);
    // A node outside the mesh gives no neighbour.
    EXPECT_EQ(mesh.NextNeighbour(cursor, 1000, neighbour), 0);
}

TEST(MeshElements, EdgeQueueIsFirstInFirstOut)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 1, 1);
    mesh.AddTriangle3(g.Node(0, 0), g.Node(1, 0), g.Node(1, 1), 1, false);
    // Drain the queue that element creation filled, noting the order.
    std::vector<CMeshEdge *> order;
    while (CMeshEdge *head = mesh.GetEdgeQueueHead()) {
        order.push_back(head);
        mesh.UnqueueEdge(head);
    }
    const CMeshListElement *e = mesh.GetElementListHead();
    // Creating the triangle queued its edges in the order of the element's edge slots 0, 1 and 2.
    EXPECT_EQ(order, (std::vector<CMeshEdge *> {e->edges[0], e->edges[1], e->edges[2]}));
    mesh.QueueAllEdges();
    EXPECT_NE(mesh.GetEdgeQueueHead(), nullptr);
}

TEST(MeshElements, CountsSkipRemovedElementsAndFirstHalves)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 2, 1);
    mesh.AddTriangle3(g.Node(2, 0), mesh.AddNode(3, 0, false, false), g.Node(2, 1), 1, false);
    EXPECT_EQ(mesh.GetNumElements(), 3);
    // Two quadrilaterals make four list elements, counted as two elements. The extra triangle
    // brings the totals to 5 and 3.
    EXPECT_EQ(mesh.CountListElements(false), 5);
    // The head's previous element is the newest one, the triangle. Marking it removed lowers both
    // counts by one when removed elements are skipped.
    mesh.GetElementListHead()->previous->removed = 1;
    EXPECT_EQ(mesh.GetNumElements(), 2);
    EXPECT_EQ(mesh.CountListElements(true), 4);
}

// Random sequences of adding and deleting the two triangles of grid cells, with a random
// diagonal and slightly moved nodes, keep every invariant of the edges and fans.
TEST(MeshElements, RandomAddDeleteSequencesKeepTheTopologyConsistent)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> jitter(-0.2, 0.2);
        JXMesh mesh;
        // The grid of 6 by 6 cells has 7 × 7 model nodes. Seeds 3 and 4 move each node by at most
        // 0.2, while seeds 1 and 2 keep the grid regular.
        const int n = 6;
        Grid g {n, n};
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                // y before x, in statements of their own: within one argument list the order
                // of the draws would be the compiler's.
                const double y = j + (seed > 2 ? jitter(random) : 0.0);
                const double x = i + (seed > 2 ? jitter(random) : 0.0);
                mesh.AddNode(x, y, false, false);
            }
        }
        struct Cell
        {
            int i, j;
            bool diagonal;
        };
        std::vector<Cell> cells;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i)
                cells.push_back({i, j, bool(random() & 1)});
        }
        std::vector<std::pair<Cell, bool>> triangles; // (cell, which half)
        for (const Cell &c : cells) {
            triangles.push_back({c, false});
            triangles.push_back({c, true});
        }
        std::shuffle(triangles.begin(), triangles.end(), random);
        std::vector<CMeshListElement *> live;
        for (int round = 0; round < 3; ++round) {
            for (const auto &[c, half] : triangles) {
                const int a = g.Node(c.i, c.j), b = g.Node(c.i + 1, c.j),
                          d = g.Node(c.i + 1, c.j + 1), e = g.Node(c.i, c.j + 1);
                const int before = mesh.CountListElements(false);
                // Both halves of either diagonal are given counter-clockwise, so the orientation
                // check in AddTriangle3 keeps every one of them. The count check below relies on
                // this.
                if (c.diagonal)
                    half ? mesh.AddTriangle3(a, b, d, 1, false)
                         : mesh.AddTriangle3(a, d, e, 1, false);
                else
                    half ? mesh.AddTriangle3(a, b, e, 1, false)
                         : mesh.AddTriangle3(b, d, e, 1, false);
                ASSERT_EQ(mesh.CountListElements(false), before + 1);
                // The newest element is the previous one of the list head, as the count test above
                // also shows.
                live.push_back(mesh.GetElementListHead()->previous);
                ASSERT_EQ(CheckTopology(mesh), "") << "seed " << seed;
            }
            std::shuffle(live.begin(), live.end(), random);
            // After adding all 72 triangles, a random two thirds are deleted one by one with
            // checks. In the last round, all of them are deleted.
            const std::size_t keep = round == 2 ? 0 : live.size() / 3;
            while (live.size() > keep) {
                mesh.DeleteElement(live.back());
                live.pop_back();
                ASSERT_EQ(CheckTopology(mesh), "") << "seed " << seed;
            }
            // Re-adding needs the cells that are free again: start from an empty mesh of
            // elements each round.
            for (CMeshListElement *e : live)
                mesh.DeleteElement(e);
            live.clear();
            // Once no element is left, every edge must be gone too.
            ASSERT_EQ(mesh.GetNumEdges(), 0u);
        }
    }
}

} // namespace
