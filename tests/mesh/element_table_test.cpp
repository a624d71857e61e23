/*
 * Tests of JXMesh's element table and the mesh queries built on it, run on small grids from the
 * test support. Elements go into a linked list, where a quadrilateral takes two list elements and
 * only its second half holds the table entry. BuildElementTable numbers the elements that are not
 * removed, and the queries that take an entry index answer only while a table exists: freeing or
 * clearing it stops them until the next build. Per-stage node activity tables are checked against
 * a recount from the elements, and a randomised test compares the position lookup with a plain
 * walk of the list.
 */
#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"

#include "mesh_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace meshtest;

namespace {

// Two quads and a triangle from node (2,0) through a new node to (2,1): the table gets three
// entries and the mesh type stays MeshQuad4 despite the triangle.
TEST(ElementTable, QuadrilateralsTakeOneEntryWithTheirFourthCorner)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 2, 1);
    const int extra = mesh.AddNode(3, 0, false, false);
    mesh.AddTriangle3(g.Node(2, 0), extra, g.Node(2, 1), 4, false);
    EXPECT_EQ(mesh.GetElementType(), MeshQuad4);
    ASSERT_EQ(mesh.BuildElementTable(), 3);
    const CMeshListElement *head = mesh.GetElementListHead();
    EXPECT_EQ(head->tableIndex, -1); // first half
    // The second half of the first quad carries entry 0 and sits at list position 1, just after
    // the head.
    EXPECT_EQ(head->next->tableIndex, 0);
    EXPECT_EQ(head->next->listPosition, 1);

    std::array<std::int32_t, 8> nodes;
    int material = -1;
    // The four corners come back counter-clockwise from (0,0), and the unused slots of the eight
    // are set to -1.
    EXPECT_EQ(mesh.GetElementNodeList(0, 0, material, nodes), 4);
    EXPECT_EQ(nodes,
              (std::array<std::int32_t, 8> {g.Node(0, 0), g.Node(1, 0), g.Node(1, 1), g.Node(0, 1),
                                            -1, -1, -1, -1}));
    // The entry's partner leads back to the quad's first half, so a change through the entry can
    // reach both halves.
    EXPECT_EQ(mesh.GetTableElement(0)->partner, head);
    EXPECT_EQ(mesh.GetElementNodeList(2, -1, material, nodes), 3); // a triangle in a quad mesh
    EXPECT_EQ(material, 4);
    // Index 3 is one past the three entries and -1 is below them: both answer with no nodes.
    EXPECT_EQ(mesh.GetElementNodeList(3, 0, material, nodes), 0);
    EXPECT_EQ(mesh.GetElementNodeList(-1, 0, material, nodes), 0);
}

TEST(ElementTable, EightNodedQuadrilateralKeepsItsMidsideNodesInOrder)
{
    JXMesh mesh;
    // A 2 x 2 grid gives 3 x 3 nodes, used as four corners and four midsides; the centre node is
    // left unused.
    const Grid g = AddGridNodes(mesh, 2, 2); // corners at (0,0), (2,0), (2,2), (0,2)
    const int a = g.Node(0, 0), b = g.Node(2, 0), c = g.Node(2, 2), d = g.Node(0, 2);
    const int ab = g.Node(1, 0), bc = g.Node(2, 1), cd = g.Node(1, 2), da = g.Node(0, 1);
    ASSERT_TRUE(mesh.AddQuad8(a, b, c, d, ab, bc, cd, da, 2));
    ASSERT_EQ(mesh.BuildElementTable(), 1);
    std::array<std::int32_t, 8> nodes;
    int material = 0;
    // The corners come first and then the midsides in edge order ab, bc, cd, da.
    EXPECT_EQ(mesh.GetElementNodes(0, 3, material, nodes, false), 8);
    EXPECT_EQ(nodes, (std::array<std::int32_t, 8> {a, b, c, d, ab, bc, cd, da}));
    // Adding the eight-noded quad marks node ab as a midside and ties it to the edge between a and
    // b.
    EXPECT_TRUE(mesh.GetNode(ab).midside);
    EXPECT_EQ(mesh.GetNode(ab).edge, mesh.FindEdge(a, b));
    std::array<std::int32_t, 8> listNodes;
    // The list element at position 1 holds the entry and gives the same eight nodes, while the
    // head answers none.
    EXPECT_EQ(mesh.GetListElementNodes(mesh.GetElementListHead()->next, 0, listNodes), 8);
    EXPECT_EQ(listNodes, nodes);
    EXPECT_EQ(mesh.GetListElementNodes(mesh.GetElementListHead(), 0, listNodes), 0);
}

TEST(ElementTable, FreedOrClearedTableAnswersNothingUntilBuiltAgain)
{
    // Freed releases the storage; cleared keeps it for the next build.
    for (const bool keepStorage : {false, true}) {
        SCOPED_TRACE(keepStorage ? "cleared" : "freed");
        JXMesh mesh;
        BuildQuadGrid(mesh, 1, 1);
        mesh.BuildElementTable();
        int material = 0;
        EXPECT_TRUE(mesh.GetElementStageMaterial(0, 0, material));
        // Both calls return a value equal to the node count, 4 for a 1 x 1 grid.
        EXPECT_EQ(keepStorage ? mesh.ClearElementTable() : mesh.FreeElementTable(),
                  mesh.GetNumNodes());
        EXPECT_FALSE(mesh.HasElementTable());
        EXPECT_FALSE(mesh.GetElementStageMaterial(0, 0, material));
        std::array<std::int32_t, kMaxStages> materials;
        EXPECT_FALSE(mesh.GetElementMaterials(0, materials));
        // Dropping the table also resets the list elements' entry indices, so none keeps a stale
        // index.
        EXPECT_EQ(mesh.GetElementListHead()->next->tableIndex, -1);

        // Building again gives the element its entry 0 back and the queries work again.
        EXPECT_EQ(mesh.BuildElementTable(), 1);
        EXPECT_EQ(mesh.GetElementListHead()->next->tableIndex, 0);
        EXPECT_TRUE(mesh.GetElementStageMaterial(0, 0, material));
    }
}

TEST(ElementTable, RemovedElementsGetNoEntry)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 2, 1);
    mesh.AddTriangle3(g.Node(0, 0), g.Node(1, 0), g.Node(1, 1), 1, false);
    mesh.AddTriangle3(g.Node(1, 0), g.Node(2, 0), g.Node(2, 1), 1, false);
    // The first triangle is marked removed before the build, so only the second gets an entry and
    // it takes index 0.
    mesh.GetElementListHead()->removed = 1;
    EXPECT_EQ(mesh.BuildElementTable(), 1);
    EXPECT_EQ(mesh.GetElementListHead()->tableIndex, -1);
    EXPECT_EQ(mesh.GetElementListHead()->next->tableIndex, 0);
    JXMesh empty;
    // A mesh without elements builds a table of zero entries.
    EXPECT_EQ(empty.BuildElementTable(), 0);
}

TEST(MeshQueries, QuadrilateralMaterialChangesBothHalvesAndCountsOnce)
{
    JXMesh mesh;
    // Two quads, all of material 3.
    BuildQuadGrid(mesh, 2, 1, 3);
    EXPECT_TRUE(mesh.IsMaterialUsed(3, 0));
    EXPECT_TRUE(mesh.IsMaterialUsed(3, -1));
    EXPECT_FALSE(mesh.IsMaterialUsed(5, -1));
    // Without a table the ordinal counts list elements that stand for an element.
    ASSERT_TRUE(mesh.SetListElementMaterialFromStage(1, 5, 4));
    const CMeshListElement *secondQuadFirstHalf = mesh.GetElementListHead()->next->next;
    EXPECT_EQ(secondQuadFirstHalf->materials.Get(4), 5);
    EXPECT_EQ(secondQuadFirstHalf->next->materials.Get(4), 5);
    // The change holds from stage 4 on, so stage 3 keeps the old material 3.
    EXPECT_EQ(secondQuadFirstHalf->next->materials.Get(3), 3);
    // Ordinal 2 is past the two quads, so nothing changes and false comes back.
    EXPECT_FALSE(mesh.SetListElementMaterialFromStage(2, 5, 4));
    // Ordinal -1 sets material 6 from stage 10 on every list element, as the loop below checks.
    ASSERT_TRUE(mesh.SetListElementMaterialFromStage(-1, 6, 10));
    mesh.ForEachListElement([](const CMeshListElement *e) { EXPECT_EQ(e->materials.Get(10), 6); });

    // With a table, the entry and both halves change.
    mesh.BuildElementTable();
    // Material 0 from stage 20 on entry 0 reaches the head as well, since the head is that entry's
    // first half.
    ASSERT_TRUE(mesh.SetElementMaterialFromStage(0, 0, 20));
    int material = -1;
    EXPECT_TRUE(mesh.GetElementStageMaterial(0, 20, material));
    EXPECT_EQ(material, 0);
    EXPECT_EQ(mesh.GetElementListHead()->materials.Get(20), 0);
    // Entry 2 does not exist among the two quads.
    EXPECT_FALSE(mesh.SetElementMaterialFromStage(2, 0, 20));
}

TEST(MeshQueries, PointOnAnElementEdgeCountsOnlyWithTheEdgeMode)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 1, 1);
    mesh.AddTriangle3(g.Node(0, 0), g.Node(1, 0), g.Node(0, 1), 2, false);
    std::array<std::int32_t, kMaxStages> materials;
    EXPECT_TRUE(mesh.GetStageMaterialsAtPoint(0.25, 0.25, materials));
    // Index 100 of the returned array holds 2, so a hit fills stages well beyond 0.
    EXPECT_EQ(materials[100], 2);
    // Point (0, 0.5) lies on the left side of the triangle, and after this miss stage 0 reads 0.
    EXPECT_FALSE(mesh.GetStageMaterialsAtPoint(0.0, 0.5, materials)); // on the left side
    EXPECT_EQ(materials[0], 0);
    int material = -1;
    EXPECT_FALSE(mesh.GetMaterialAtPoint(0.0, 0.5, 0, material, EdgeModeIgnore));
    // Only the inside edge mode counts a point on the edge as within the element.
    EXPECT_TRUE(mesh.GetMaterialAtPoint(0.0, 0.5, 0, material, EdgeModeInside));
    EXPECT_EQ(material, 2);
    EXPECT_FALSE(mesh.GetMaterialAtPoint(2.0, 2.0, 0, material, EdgeModeInside));
}

// A 3 x 2 grid of quadrilaterals whose bottom-left element is excavated from stage 2.
class ExcavatedGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The 3 x 2 grid has 12 nodes and 6 cells, and its perimeter is set as the external
        // boundary before the table is built.
        g = BuildQuadGrid(mesh, 3, 2);
        mesh.SetExternalBoundaryNodes(GridPerimeter(g), false);
        ASSERT_EQ(mesh.BuildElementTable(), 6);
        // Material 0 from stage 2 on empties the bottom-left cell; the counts and outlines below
        // treat material 0 as no element.
        ASSERT_TRUE(mesh.SetElementMaterialFromStage(0, 0, 2));
    }

    // Activity recomputed from the table: a node is active when an element of the stage uses it.
    std::vector<int> BruteForceActivity(int stage) const
    {
        // Nodes start inactive; any node of an element whose stage material is not 0 is marked 1.
        std::vector<int> active(mesh.GetNumNodes(), 0);
        for (int e = 0; e < mesh.GetNumTableElements(); ++e) {
            std::array<std::int32_t, 8> nodes;
            int material = 0;
            const int n = mesh.GetElementNodeList(e, stage, material, nodes);
            if (material == 0)
                continue;
            for (int k = 0; k < n; ++k)
                active[nodes[k]] = 1;
        }
        return active;
    }

    JXMesh mesh;
    Grid g;
};

TEST_F(ExcavatedGrid, TableEntriesAndStageCounts)
{
    int material = -1;
    ASSERT_TRUE(mesh.GetElementStageMaterial(0, 1, material));
    EXPECT_EQ(material, 1);
    ASSERT_TRUE(mesh.GetElementStageMaterial(0, 2, material));
    EXPECT_EQ(material, 0);
    int nodes = 0, elements = 0;
    ASSERT_TRUE(mesh.CountStageNodesAndElements(1, nodes, elements));
    EXPECT_EQ(nodes, 12);
    EXPECT_EQ(elements, 6);
    // Node (0,0) belongs only to the excavated cell, so stage 2 loses one node (12 to 11) and one
    // element (6 to 5).
    ASSERT_TRUE(mesh.CountStageNodesAndElements(2, nodes, elements));
    EXPECT_EQ(nodes, 11);
    EXPECT_EQ(elements, 5);
}

TEST_F(ExcavatedGrid, OutlineEdgesPerStage)
{
    std::vector<CMeshNodePair> edges;
    // The perimeter of a 3 x 2 grid has 2 x (3 + 2) = 10 edges, and each one must appear in the
    // listed direction.
    EXPECT_EQ(mesh.GetStageBoundaryEdges(edges, 1, true), 10);
    const std::vector<int> ring = GridPerimeter(g);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const CMeshNodePair p {ring[k], ring[(k + 1) % ring.size()]};
        EXPECT_NE(std::find(edges.begin(), edges.end(), p), edges.end()) << k;
    }
    // At stage 2 the hole's bottom and left edges leave the outline and its two inner sides take
    // their place, so the count stays 10.
    EXPECT_EQ(mesh.GetStageBoundaryEdges(edges, 2, false), 10);
    // The neighbours' sides of the hole, in their counter-clockwise direction.
    const CMeshNodePair inner1 {g.Node(1, 1), g.Node(1, 0)};
    const CMeshNodePair inner2 {g.Node(0, 1), g.Node(1, 1)};
    EXPECT_NE(std::find(edges.begin(), edges.end(), inner1), edges.end());
    EXPECT_NE(std::find(edges.begin(), edges.end(), inner2), edges.end());
    // The hole's bottom edge is no longer part of the stage's outline.
    const CMeshNodePair gone {g.Node(0, 0), g.Node(1, 0)};
    EXPECT_EQ(std::find(edges.begin(), edges.end(), gone), edges.end());
}

TEST_F(ExcavatedGrid, ExcavationOutlineIsOneChain)
{
    std::vector<std::vector<int>> outlines;
    // Stage 1 has no excavation, so there are no outlines.
    EXPECT_EQ(mesh.GetStageExcavationOutlines(outlines, 1), 0);
    ASSERT_EQ(mesh.GetStageExcavationOutlines(outlines, 2), 1);
    // The hole touches the outer boundary, so its outline is an open chain from (1,0) through
    // (1,1) to (0,1).
    EXPECT_EQ(outlines[0], (std::vector<int> {g.Node(1, 0), g.Node(1, 1), g.Node(0, 1)}));
}

TEST_F(ExcavatedGrid, ActivityTablesEqualABruteForceRecomputation)
{
    // The tables cover stages 0 to 3, and each of those stages must equal the recount.
    mesh.BuildNodeActivityTables(4);
    ASSERT_TRUE(mesh.IsNodeActivityBuilt());
    std::vector<int> all(mesh.GetNumNodes());
    for (int i = 0; i < mesh.GetNumNodes(); ++i)
        all[i] = i;
    for (int stage = 0; stage < 4; ++stage) {
        std::vector<int> fromTables(all.size(), -1);
        ASSERT_TRUE(mesh.GetNodeActivityFromTables(all, fromTables, stage));
        EXPECT_EQ(fromTables, BruteForceActivity(stage)) << stage;
    }
    // Past the tables, or for a node past them, the activity is computed instead.
    std::vector<int> out(all.size(), -1);
    // Stage 7 lies past the four built stages, so the tables give no answer and MarkActiveNodes
    // works it out from the elements.
    EXPECT_FALSE(mesh.GetNodeActivityFromTables(all, out, 7));
    mesh.MarkActiveNodes(all, out, 7);
    EXPECT_EQ(out, BruteForceActivity(7));
    const std::vector<int> beyond {g.Node(0, 0), 500};
    std::vector<int> two(2, -1);
    // Node 500 is past the mesh's nodes. Computed instead, both nodes read 0: (0,0) because its
    // only cell is excavated at stage 2, and 500 because no element uses it.
    EXPECT_FALSE(mesh.GetNodeActivityFromTables(beyond, two, 2));
    mesh.MarkActiveNodes(beyond, two, 2);
    EXPECT_EQ(two, (std::vector<int> {0, 0}));
}

TEST_F(ExcavatedGrid, ActivityTablesFollowFillsAndLaterExcavations)
{
    // Cell 5 is empty until stage 2 and filled from then on; cell 2 goes at stage 4; cell 0 went
    // at stage 2 (the fixture).
    ASSERT_TRUE(mesh.SetElementMaterialFromStage(5, 0, 0));
    ASSERT_TRUE(mesh.SetElementMaterialFromStage(5, 3, 2));
    ASSERT_TRUE(mesh.SetElementMaterialFromStage(2, 0, 4));
    // Cell 3 goes at stage 66 and comes back at stage 68: past the first 64 stages.
    ASSERT_TRUE(mesh.SetElementMaterialFromStage(3, 0, 66));
    ASSERT_TRUE(mesh.SetElementMaterialFromStage(3, 5, 68));
    std::vector<int> all(mesh.GetNumNodes());
    for (int i = 0; i < mesh.GetNumNodes(); ++i)
        all[i] = i;
    // The tables are built for 6 stages and again for 70, so the second build reaches across the
    // 64-stage mark where cell 3 changes.
    for (const int stages : {6, 70}) {
        mesh.BuildNodeActivityTables(stages);
        for (int stage = 0; stage < stages; ++stage) {
            std::vector<int> fromTables(all.size(), -1);
            ASSERT_TRUE(mesh.GetNodeActivityFromTables(all, fromTables, stage));
            EXPECT_EQ(fromTables, BruteForceActivity(stage)) << stages << " " << stage;
        }
    }
}

TEST(MeshActivityTables, HoldABitANodeAndFollowARemoval)
{
    // A spare node before a 12 x 10 grid whose cells along the bottom row go one stage after
    // another: the tables span several words, and removing the spare moves every bit across a
    // word boundary.
    JXMesh mesh;
    const int spare = mesh.AddNode(-5, -5, false, false);
    // Nodes start after the spare, and a 12 x 10 grid gives 13 x 11 = 143 of them, 144 in all.
    const Grid g = AddGridNodes(mesh, 12, 10);
    auto node = [&](int i, int j) { return g.Node(i, j) + 1; }; // after the spare
    for (int j = 0; j < g.ny; ++j) {
        for (int i = 0; i < g.nx; ++i)
            ASSERT_TRUE(
                mesh.AddQuad4(node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), 1));
    }
    ASSERT_EQ(mesh.BuildElementTable(), 120);
    constexpr int kStages = 10;
    // Cells 0 to 8 of the bottom row are emptied from stages 1 to 9, one per stage.
    for (int cell = 0; cell < kStages - 1; ++cell)
        ASSERT_TRUE(mesh.SetElementMaterialFromStage(cell, 0, cell + 1));
    const int nodes = mesh.GetNumNodes();
    std::vector<int> all(nodes);
    for (int i = 0; i < nodes; ++i)
        all[i] = i;
    // Worked out from the elements while there are no tables.
    std::vector<std::vector<int>> expected(kStages, std::vector<int>(nodes, -1));
    for (int stage = 0; stage < kStages; ++stage)
        mesh.MarkActiveNodes(all, expected[stage], stage);

    const std::size_t before = mesh.GetStageTableBytes();
    mesh.BuildNodeActivityTables(kStages);
    // With one bit per node the growth is at most 10 stages x ceil(144 / 64) = 3 words x 8 bytes =
    // 240 bytes.
    EXPECT_LE(mesh.GetStageTableBytes() - before,
              std::size_t(kStages) * ((nodes + 63) / 64) * sizeof(std::uint64_t));
    for (int stage = 0; stage < kStages; ++stage) {
        std::vector<int> fromTables(nodes, -1);
        ASSERT_TRUE(mesh.GetNodeActivityFromTables(all, fromTables, stage));
        EXPECT_EQ(fromTables, expected[stage]) << stage;
    }

    // After the spare is removed the tables must stay built and every node's bit moves down by
    // one.
    ASSERT_TRUE(mesh.RemoveNode(spare));
    ASSERT_TRUE(mesh.IsNodeActivityBuilt());
    // There is one node fewer, so the last index drops out of the query.
    all.pop_back();
    for (int stage = 0; stage < kStages; ++stage) {
        std::vector<int> fromTables(nodes - 1, -1);
        ASSERT_TRUE(mesh.GetNodeActivityFromTables(all, fromTables, stage));
        std::vector<int> moved = expected[stage];
        // The expected activity is the old one with the spare's entry taken out.
        moved.erase(moved.begin() + spare);
        EXPECT_EQ(fromTables, moved) << stage;
    }
    // Index 143 was valid before the removal and is now one past the last node.
    const std::vector<int> past {nodes - 1};
    std::vector<int> one(1, -1);
    EXPECT_FALSE(mesh.GetNodeActivityFromTables(past, one, 0));
}

TEST_F(ExcavatedGrid, SegmentSidesShowTheExcavatedSide)
{
    // Edge (1,0)-(1,1): the excavated element lies to its left from stage 2 on.
    EXPECT_EQ(mesh.GetSegmentSideState(g.Node(1, 0), g.Node(1, 1), 1), 0);
    // With the hole on the left of (1,0) to (1,1) the result is 2, and with the edge reversed it
    // is 1.
    EXPECT_EQ(mesh.GetSegmentSideState(g.Node(1, 0), g.Node(1, 1), 2), 2);
    EXPECT_EQ(mesh.GetSegmentSideState(g.Node(1, 1), g.Node(1, 0), 2), 1);
    // The bottom boundary has nothing to its right.
    EXPECT_EQ(mesh.GetSegmentSideState(g.Node(1, 0), g.Node(2, 0), 2), 1);
    // (0,0) to (3,2) is not an edge of the mesh, and the result is -1.
    EXPECT_EQ(mesh.GetSegmentSideState(g.Node(0, 0), g.Node(3, 2), 2), -1);
}

TEST(MeshQueries, InteriorExcavationOutlineClosesOnItsFirstNode)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 3, 3);
    mesh.SetExternalBoundaryNodes(GridPerimeter(g), false);
    mesh.BuildElementTable();
    // The centre cell of the 3 x 3 grid is emptied from stage 1, leaving a hole the outer boundary
    // does not touch.
    mesh.SetElementMaterialFromStage(4, 0, 1); // the centre cell
    std::vector<CMeshNodePair> edges;
    // The 12 perimeter edges plus the hole's 4 sides make 16.
    EXPECT_EQ(mesh.GetStageBoundaryEdges(edges, 1, false), 16);
    std::vector<std::vector<int>> outlines;
    ASSERT_EQ(mesh.GetStageExcavationOutlines(outlines, 1), 1);
    const std::vector<int> &chain = outlines[0];
    // Four corners with the first repeated at the end give five entries.
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(chain.front(), chain.back());
    std::vector<int> corners(chain.begin(), chain.end() - 1);
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<int> {g.Node(1, 1), g.Node(2, 1), g.Node(1, 2), g.Node(2, 2)}));
}

TEST(MeshQueries, EdgesOnBoundaryLists)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 2, 2);
    mesh.SetExternalBoundaryNodes(GridPerimeter(g), false);
    // An internal boundary runs up the middle column through its three nodes.
    mesh.AddInternalBoundaryNodes(std::vector<int> {g.Node(1, 0), g.Node(1, 1), g.Node(1, 2)}, 2);
    std::uint8_t external = 9;
    EXPECT_TRUE(mesh.IsEdgeOnExternalBoundary(g.Node(0, 1), g.Node(0, 0), false));
    EXPECT_TRUE(mesh.FindEdgeOnBoundaries(g.Node(0, 1), g.Node(0, 0), false, external));
    // The flag reads 1 for an edge found on the external boundary and 0 below for one on the
    // internal boundary.
    EXPECT_EQ(external, 1);
    EXPECT_TRUE(mesh.FindEdgeOnBoundaries(g.Node(1, 1), g.Node(1, 0), false, external));
    EXPECT_EQ(external, 0);
    EXPECT_TRUE(mesh.IsEdgeOnAnyBoundary(g.Node(1, 1), g.Node(1, 2), false));
    EXPECT_TRUE(mesh.IsEdgeOnJointBoundary(g.Node(1, 2), g.Node(1, 0), false)); // as a ring
    // This edge of the grid lies on neither boundary.
    EXPECT_FALSE(mesh.IsEdgeOnAnyBoundary(g.Node(0, 1), g.Node(1, 1), false));
}

TEST(MeshQueries, BoundaryPathTakesTheStraightWayAroundTheRing)
{
    JXMesh mesh;
    // An excavation ring whose direct stretch from (0,0) to (2,0) bends through (1,1); the other
    // way around runs straight through (1,0).
    const CGeoPointArray ring {{0, 0}, {1, 1}, {2, 0}, {1, 0}};
    mesh.AddExcavationBoundary(ring);
    std::vector<int> path;
    ASSERT_EQ(mesh.FindBoundaryPathBetweenPoints(0, 0, 2, 0, true, false, false, path), 3);
    EXPECT_EQ(path, (std::vector<int> {4, 7, 6}));
    // To the adjacent ring point (1,1) the path has just its two ends.
    ASSERT_EQ(mesh.FindBoundaryPathBetweenPoints(0, 0, 1, 1, true, false, false, path), 2);
    // A point far off the ring gives an empty path.
    EXPECT_EQ(mesh.FindBoundaryPathBetweenPoints(0, 0, 9, 9, true, true, true, path), 0);
}

TEST(MeshQueries, StageNodalForcesListOnlyLoadedNodes)
{
    JXMesh mesh;
    for (int i = 0; i < 4; ++i)
        mesh.AddNode(i, 0, false, false);
    // Node 5 gets force (1.5, -2.0) from stage 3 on.
    ASSERT_TRUE(mesh.SetNodalForce(5, 3, 1.5, -2.0));
    EXPECT_FALSE(mesh.SetNodalForce(50, 3, 1.0, 1.0));
    // Stage 305 is rejected here, and so is node 50 in the call above.
    EXPECT_FALSE(mesh.SetNodalForce(5, 305, 1.0, 1.0));
    std::vector<CStageNodalForce> forces;
    ASSERT_EQ(mesh.GetStageNodalForces(0, forces), 1);
    EXPECT_EQ(forces[0].node, 5);
    // The node is listed at stage 0 as well, with zero force before the stage it is loaded from.
    EXPECT_EQ(forces[0].fx, 0.0);
    ASSERT_EQ(mesh.GetStageNodalForces(3, forces), 1);
    EXPECT_EQ(forces[0].fy, -2.0);
    EXPECT_EQ(mesh.GetStageNodalForces(200, forces), 1);
    double fx = 0, fy = 0;
    // Node 6 has no force until CopyNodalForces gives it node 5's.
    EXPECT_FALSE(mesh.GetNodalForce(6, 3, fx, fy));
    ASSERT_TRUE(mesh.CopyNodalForces(5, 6));
    ASSERT_TRUE(mesh.GetNodalForce(6, 3, fx, fy));
    EXPECT_EQ(fx, 1.5);
    mesh.FreeNodalForces();
    EXPECT_EQ(mesh.GetStageNodalForces(3, forces), 0);
}

TEST(MeshQueries, CurrentStageStaysWithinTheStages)
{
    JXMesh mesh;
    // Stage 304 is the highest stage accepted, and failed calls leave the current stage unchanged.
    EXPECT_TRUE(mesh.SetCurrentStage(304));
    EXPECT_FALSE(mesh.SetCurrentStage(305));
    EXPECT_FALSE(mesh.SetCurrentStage(-1));
    EXPECT_EQ(mesh.GetCurrentStage(), 304);
}

} // namespace

namespace {

// The element lookup by position answers as a walk over the list in order would: the first
// element, not removed, that holds the point.
TEST(MeshQueries, ElementAtPointMatchesTheListWalk)
{
    // A fixed seed gives the same nodes and probes on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.25, 0.25);
    JXMesh mesh;
    const int n = 12;
    // A grid of n = 12 cells has 13 x 13 nodes, each moved by up to 0.25 in both directions.
    Grid g {n, n};
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            // y before x, in statements of their own: within one argument list the order of the
            // draws would be the compiler's.
            const double y = j + jitter(random);
            const double x = i + jitter(random);
            mesh.AddNode(x, y, false, false);
        }
    }
    int material = 1;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Each cell is split into two triangles, and each triangle gets its own material so
            // that a material names the element found.
            mesh.AddTriangle3(g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), material++,
                              true);
            mesh.AddTriangle3(g.Node(i, j), g.Node(i + 1, j + 1), g.Node(i, j + 1), material++,
                              true);
        }
    }
    // Large overlapping triangles added last lose to the grid wherever both hold a point.
    mesh.AddTriangle3(g.Node(0, 0), g.Node(n, 0), g.Node(n, n), 5000, true);
    // The big triangle reaches from -5 to 30 and covers points that no grid triangle holds.
    mesh.AddTriangle3(mesh.AddNode(-5, -5, false, false), mesh.AddNode(30, -5, false, false),
                      mesh.AddNode(-5, 30, false, false), 6000, true);
    int k = 0;
    // Every eleventh list element in list order, starting with the first, is marked removed.
    mesh.ForEachListElement([&](CMeshListElement *e) { e->removed = (k++ % 11 == 0); });

    // The reference takes the first element in the list that is not removed and holds the point,
    // or -1 when there is none.
    auto walk = [&](double x, double y, int edgeMode) {
        int found = -1;
        mesh.ForEachListElement([&](const CMeshListElement *e) {
            if (found >= 0 || e->removed)
                return;
            const CMeshNode &a = mesh.GetNode(e->corners[0]);
            const CMeshNode &b = mesh.GetNode(e->corners[1]);
            const CMeshNode &c = mesh.GetNode(e->corners[2]);
            if (PointInTriangle(a.x, a.y, b.x, b.y, c.x, c.y, x, y, edgeMode))
                found = e->materials.Get(0);
        });
        return found;
    };
    // Random probes over -6 to 31 go past the big triangle on every side, so misses are tested
    // too.
    std::uniform_real_distribution<double> position(-6.0, 31.0);
    std::vector<std::pair<double, double>> probes;
    for (int p = 0; p < 3000; ++p)
        probes.push_back({position(random), position(random)});
    // Probes at every third node land on element corners, where the edge mode decides the answer.
    for (int i = 0; i < mesh.GetNumNodes(); i += 3)
        probes.push_back({mesh.GetNode(i).x, mesh.GetNode(i).y});
    for (const auto &[x, y] : probes) {
        for (int edgeMode : {EdgeModeIgnore, EdgeModeInside}) {
            int got = -1;
            // A miss is set to -1 so that it compares with the walk's answer for no element.
            if (!mesh.GetMaterialAtPoint(x, y, 0, got, edgeMode))
                got = -1;
            ASSERT_EQ(got, walk(x, y, edgeMode)) << x << ", " << y << " mode " << edgeMode;
        }
    }
}

} // namespace
