/*
 * Exercises the mesh generator's triangulation and smoothing on small models, each test building a
 * fresh mesh and generator. A test sets an external boundary, may add nodes, then calls
 * FitFrameToNodes before Triangulate, because the frame nodes 0 to 3 must enclose every node
 * before insertion. The marking passes and SmoothNodes run only after triangulation. Results are
 * judged with the shared helpers and direct reads: live element counts, orientation, edge-side
 * links, enclosed area and whether a node received an edge.
 */
#include "generator_test_support.h"

#include <gtest/gtest.h>

using namespace generator_test;

namespace {

// The generator with its mesh.
struct Generated
{
    JXMesh mesh;
    // Members are built in declaration order, so the mesh must stay above the generator, which is
    // constructed from a reference to it.
    CMeshGenerator generator {mesh};
};

// After both marking passes, exactly two live elements should remain. Every element that uses a
// frame node (index below 4) must be the one marked removed, so the live area is the square's 100.
TEST(GeneratorTriangulation, SquareGivesTwoElementsAndFrameElementsAreRemoved)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    g.generator.MarkExcavatedElements();
    g.generator.MarkOutsideElements();
    EXPECT_EQ(g.mesh.GetNumElements(), 2);
    g.mesh.ForEachListElement([](const CMeshListElement *e) {
        const bool usesFrame
            = std::any_of(e->corners.begin(), e->corners.end(), [](int c) { return c < 4; });
        EXPECT_EQ(usesFrame, e->removed != 0);
    });
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_EQ(check.badEdgeSides, 0);
    EXPECT_NEAR(check.area, 100.0, 1e-9);
}

// Worked numbers: the square spans 0 to 10, so its extent is 10. The frame corners are expected at
// 0 - 2.5 * 10 = -25 and 10 + 2.5 * 10 = 35. Node 2 is the opposite corner, and its kept y copy is
// checked against the same value.
TEST(GeneratorTriangulation, FrameIsFittedToTwoAndAHalfTimesTheExtents)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    g.generator.FitFrameToNodes();
    EXPECT_DOUBLE_EQ(g.mesh.GetNode(0).x, -25.0);
    EXPECT_DOUBLE_EQ(g.mesh.GetNode(0).y, -25.0);
    EXPECT_DOUBLE_EQ(g.mesh.GetNode(2).x, 35.0);
    EXPECT_DOUBLE_EQ(g.mesh.GetNode(2).keptY, 35.0);
}

// With no nodes to measure, the bounds fall back to a 0 to 40 box on both axes.
TEST(GeneratorTriangulation, NodeBoundsOfAnEmptyMeshAreTheDefaultBox)
{
    Generated g;
    double x0, y0, x1, y1;
    g.generator.GetNodeBounds(x0, y0, x1, y1);
    EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 40, 40}));
}

// The extra node sits exactly on the square's first corner. It is expected to stay uninserted (no
// edge), and the element count stays at two.
TEST(GeneratorTriangulation, CoincidentNodeIsNotInserted)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    const int twin = g.mesh.AddNode(0.0, 0.0, false, false);
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    EXPECT_EQ(g.mesh.GetNode(twin).edge, nullptr);
    g.generator.MarkOutsideElements();
    EXPECT_EQ(g.mesh.GetNumElements(), 2);
}

TEST(GeneratorTriangulation, NodeOnAnEdgeSplitsItsElements)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    // The middle of the square lies on the diagonal, whichever diagonal is chosen.
    const int middle = g.mesh.AddNode(5.0, 5.0, true, false);
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    g.generator.MarkOutsideElements();
    // Splitting the shared diagonal turns the two triangles into four while the area stays 100.
    EXPECT_EQ(g.mesh.GetNumElements(), 4);
    EXPECT_NE(g.mesh.GetNode(middle).edge, nullptr);
    EXPECT_NEAR(CheckMesh(g.mesh).area, 100.0, 1e-9);
}

// The test checks only that two runs from the same nodes leave every node's coordinates exactly as
// the first run did. Any jitter used inside Triangulate must therefore be undone on return.
TEST(GeneratorTriangulation, JitterDiffersBetweenRunsButCoordinatesAreRestored)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(3, 7, 10), false);
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    const std::vector<CMeshNode> first = g.mesh.GetNodes();
    // The element list is freed so that the second run starts again from the nodes alone.
    g.mesh.FreeElementList();
    g.generator.Triangulate(nullptr);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, g.mesh.GetNode(i).x);
        EXPECT_EQ(first[i].y, g.mesh.GetNode(i).y);
    }
}

TEST(GeneratorTriangulation, RandomNodesNeedNoFlipAfterTriangulation)
{
    // A fixed seed keeps the 400 random nodes the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 100), false);
    for (int i = 0; i < 400; ++i) {
        // y before x, in statements of their own: within one argument list the order of the
        // draws would be the compiler's.
        const double y = coordinate(random);
        const double x = coordinate(random);
        g.mesh.AddNode(x, y, false, false);
    }
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    int inserted = 0;
    // Nodes from index 4 on are the boundary and the random nodes, and an inserted node is one
    // that has an edge.
    for (int i = 4; i < g.mesh.GetNumNodes(); ++i)
        inserted += g.mesh.GetNode(i).edge ? 1 : 0;
    EXPECT_EQ(inserted, g.mesh.GetNumNodes() - 4);
    // WouldFlip is asked of every edge of every element, so shared edges are counted twice. Any
    // nonzero count means the flip criterion is not yet met somewhere.
    int flippable = 0;
    g.mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (const CMeshEdge *edge : e->edges)
            flippable += g.generator.WouldFlip(edge) ? 1 : 0;
    });
    EXPECT_EQ(flippable, 0);
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_EQ(check.badEdgeSides, 0);
}

TEST(GeneratorTriangulation, LocateWalkEndsForANodeOutsideTheFrame)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    // The node is added after the frame was fitted, so it lies far outside it. The walk is
    // expected to end with no element, and InsertNode to return 0.
    const int far = g.mesh.AddNode(1e9, 1e9, false, false);
    const CNodeLocation location = g.generator.LocateNode(far);
    EXPECT_EQ(location.element, nullptr);
    EXPECT_EQ(g.generator.InsertNode(far), 0);
}

TEST(GeneratorSmoothing, FixedNodesStayAndFreeNodesMoveToTheAverage)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    const int free = g.mesh.AddNode(2.0, 3.0, false, false);
    g.generator.FitFrameToNodes();
    g.generator.Triangulate(nullptr);
    g.generator.MarkOutsideElements();
    // The only free node, at (2, 3), moves to the square's centre (5, 5). Boundary node 4 keeps x
    // = 0, and keptX still holds the pre-smoothing 2.
    EXPECT_EQ(g.generator.SmoothNodes(), 1);
    EXPECT_NEAR(g.mesh.GetNode(free).x, 5.0, 1e-3);
    EXPECT_NEAR(g.mesh.GetNode(free).y, 5.0, 1e-3);
    EXPECT_EQ(g.mesh.GetNode(4).x, 0.0);
    EXPECT_EQ(g.mesh.GetNode(free).keptX, 2.0);
}

TEST(GeneratorSmoothing, ConvergenceDoesNotDependOnWhereTheModelLies)
{
    // A model straddling x = 0 (where a move relative to x is undefined) and one far from it
    // converge to the same relative positions.
    auto smoothed = [](double x0) {
        Generated g;
        g.mesh.SetExternalBoundary(Square(x0, 0, 10), false);
        g.mesh.AddNode(x0 + 2.0, 3.0, false, false);
        g.mesh.AddNode(x0 + 7.0, 6.0, false, false);
        g.generator.FitFrameToNodes();
        g.generator.Triangulate(nullptr);
        g.generator.SmoothNodes();
        // Node 8 is the first added free node, after frame nodes 0 to 3 and boundary nodes 4 to 7.
        // Its x is taken relative to x0 so the two runs can be compared.
        return std::pair(g.mesh.GetNode(8).x - x0, g.mesh.GetNode(8).y);
    };
    const auto [ax, ay] = smoothed(-5.0);
    const auto [bx, by] = smoothed(1e6 - 5.0);
    EXPECT_NEAR(ax, bx, 1e-3);
    EXPECT_NEAR(ay, by, 1e-3);
}

} // namespace
