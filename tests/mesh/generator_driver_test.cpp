/*
 * Runs the mesh generator end to end on small models and checks what each run leaves behind: node
 * and element counts, status bar steps, node spacing, progress fractions and error text. Every
 * test builds a fresh mesh with a generator bound to it, adds boundaries and nodes, and calls one
 * generator entry point. Node counts in these tests assume four nodes that come before the
 * boundary nodes. A parameterised suite meshes thirty random models in modes -1, 0 and 1, checking
 * orientation, edge sides, boundary recovery, area and that a repeat run gives the same mesh.
 */
#include "generator_test_support.h"

#include <gtest/gtest.h>

using namespace generator_test;

namespace {

struct Generated
{
    // Declared before the generator, so the mesh is built first and the generator's reference
    // binds to a live object.
    JXMesh mesh;
    CMeshGenerator generator {mesh};
};

TEST(GeneratorDriver, SquareWithoutInteriorNodesGivesTwoElementsAndTheStatusSequence)
{
    Generated g;
    RecordingStatusBar bar;
    g.mesh.SetStatusBar(&bar);
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    // Mode -1 inserts no interior nodes, so the square's four corners can only form two triangles.
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    EXPECT_EQ(g.mesh.GetNumElements(), 2);
    // Eight is the four leading nodes plus the four corners of the square.
    EXPECT_EQ(g.mesh.GetNumNodes(), 8);
    EXPECT_EQ(bar.StepNames(),
              QStringList({"Generating Mesh", "Smoothing Mesh", "Setting Boundary Conditions",
                           "For Help, press F1"}));
    EXPECT_TRUE(g.mesh.IsModified());
}

TEST(GeneratorDriver, UnknownModeFailsAfterShowingTheInsertionStep)
{
    Generated g;
    RecordingStatusBar bar;
    g.mesh.SetStatusBar(&bar);
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    // Mode 3 is none of -1, 0 or 1, so generation fails, but the requested element type is already
    // stored.
    EXPECT_FALSE(g.generator.GenerateMesh(3, MeshQuad4, 0.0, false));
    EXPECT_EQ(g.mesh.GetElementType(), MeshQuad4);
    EXPECT_EQ(bar.StepNames(), QStringList({"Inserting Nodes"}));
}

TEST(GeneratorDriver, HigherOrderMeshGetsMidsideNodesAgain)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    g.generator.SetElementType(MeshTriangle6);
    // The element type set on the generator wins over the MeshTriangle3 argument.
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    EXPECT_EQ(g.mesh.GetElementType(), MeshTriangle6);
    // Two triangles sharing a diagonal have five distinct edges, and each edge gets one midside
    // node.
    EXPECT_EQ(g.mesh.GetNumNodes(), 8 + 5);
}

TEST(GeneratorDriver, MidsideNodesOnAHigherOrderRequestAreRefused)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    // The last argument asks for midside nodes, which a six-noded type already has, so the run is
    // expected to fail.
    EXPECT_FALSE(g.generator.GenerateMesh(-1, MeshTriangle6, 0.0, true));
}

TEST(GeneratorDriver, BoundarySegmentLengthsSkipTheClosingSegment)
{
    Generated g;
    g.mesh.SetExternalBoundary({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, false);
    // The return is (shortest + longest) / 2 = (1 + 4) / 2 = 2.5, not the mean of the three
    // counted segments, which would be 3.
    double shortest = 0.0, longest = 0.0;
    // Segments 4, 1, 4; the closing 1 does not count.
    EXPECT_DOUBLE_EQ(g.generator.GetBoundarySegmentLengths(shortest, longest), 2.5);
    EXPECT_DOUBLE_EQ(shortest, 1.0);
    EXPECT_DOUBLE_EQ(longest, 4.0);
}

TEST(GeneratorDriver, UniformInsertionTriesOneCellForASmallModel)
{
    Generated g;
    // Segments of 10: the spacing is larger than the model, so one cell is tried.
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    g.generator.InsertUniformNodes();
    // Eight existing nodes plus at most the one node tried in the single cell.
    EXPECT_LE(g.mesh.GetNumNodes(), 9);
}

TEST(GeneratorDriver, UniformInsertionKeepsHalfTheSpacingFromEveryNode)
{
    Generated g;
    CGeoPointArray outline;
    // Forty unit-length segments around a 10 by 10 square, so the spacing is 1 and the required
    // gap is 0.5.
    for (int i = 0; i < 10; ++i)
        outline.emplace_back(i, 0);
    for (int i = 0; i < 10; ++i)
        outline.emplace_back(10, i);
    for (int i = 10; i > 0; --i)
        outline.emplace_back(i, 10);
    for (int i = 10; i > 0; --i)
        outline.emplace_back(0, i);
    g.mesh.SetExternalBoundary(outline, false);
    const int before = g.mesh.GetNumNodes();
    g.generator.InsertUniformNodes();
    ASSERT_GT(g.mesh.GetNumNodes(), before + 20);
    const auto &nodes = g.mesh.GetNodes();
    for (std::size_t i = before; i < nodes.size(); ++i) {
        // Starting at 4 skips the leading nodes, so each new node is checked against every
        // boundary node and every node inserted before it.
        for (std::size_t k = 4; k < i; ++k)
            ASSERT_GE(std::hypot(nodes[i].x - nodes[k].x, nodes[i].y - nodes[k].y), 0.5);
    }
}

TEST(GeneratorDriver, GradedInsertionRaisesAnOddBucketCountAndStaysClearOfBoundaries)
{
    Generated g;
    CGeoPointArray outline;
    // Longest segment 10 over a 31.5-wide model: w / s = 31.5 / 7 = 4.5 -> n = 5 -> 6.
    outline = {{0, 0},     {10, 0},      {20, 0},    {30, 0},    {31.5, 0}, {31.5, 10}, {31.5, 20},
               {31.5, 30}, {31.5, 31.5}, {20, 31.5}, {10, 31.5}, {0, 31.5}, {0, 20},    {0, 10}};
    g.mesh.SetExternalBoundary(outline, false);
    // The progress task records how far insertion reports itself; the test expects it to stop at
    // 0.9.
    CProgressTask step;
    g.generator.InsertGradedNodes(&step);
    EXPECT_GT(g.mesh.GetNumNodes(), 4 + static_cast<int>(outline.size()));
    // Nodes after the four leading nodes and the fourteen outline nodes are the inserted ones, and
    // each must lie strictly inside the model in x.
    for (int i = 4 + static_cast<int>(outline.size()); i < g.mesh.GetNumNodes(); ++i) {
        const CMeshNode &n = g.mesh.GetNode(i);
        EXPECT_GT(n.x, 0.0);
        EXPECT_LT(n.x, 31.5);
    }
    EXPECT_DOUBLE_EQ(step.GetFraction(), 0.9);
}

TEST(GeneratorDriver, GradedGridSizeIsRaisedToAnEvenCount)
{
    // Both 4.5 and 5.5 are raised to 6, zero still gives 2, and a ratio too large for any count
    // gives 0.
    EXPECT_EQ(CMeshGenerator::GradedGridSize(4.5, 1.0), 6);
    EXPECT_EQ(CMeshGenerator::GradedGridSize(5.5, 1.0), 6);
    EXPECT_EQ(CMeshGenerator::GradedGridSize(0.0, 1.0), 2);
    EXPECT_EQ(CMeshGenerator::GradedGridSize(1e300, 1.0), 0);
}

TEST(GeneratorDriver, GradedInsertionWithoutExternalBoundaryAddsNothing)
{
    Generated g;
    g.mesh.AddExcavationBoundary(Square(0, 0, 10));
    const int before = g.mesh.GetNumNodes();
    // With no external boundary, graded insertion adds nothing, and a null progress task is
    // accepted.
    g.generator.InsertGradedNodes(nullptr);
    EXPECT_EQ(g.mesh.GetNumNodes(), before);
}

// Random outlines with excavations, meshed in every insertion mode: every element
// counter-clockwise, the live elements tile the region exactly, every boundary segment is an
// edge, and the same input gives the same mesh.
struct RandomCase
{
    // Insertion mode passed to GenerateMesh, one of -1, 0 or 1.
    int mode;
    // Seeds the generator's random source, so every case can be rebuilt exactly.
    unsigned seed;
};

class GeneratorRandomInputs : public ::testing::TestWithParam<RandomCase>
{
};

// Meshes a seeded model and returns its fingerprint. The checks come back through the references.
// The expected area is the whole outer polygon with the hole included, so the area CheckMesh
// reports has to cover excavation elements too.
std::vector<double> BuildRandom(const RandomCase &c, MeshCheck &check, int &missing,
                                double &expectedArea)
{
    std::mt19937 random(c.seed);
    JXMesh mesh;
    CMeshGenerator generator(mesh);
    const CGeoPointArray outer = RandomStar(random, 60, 0.0, 0.0, 40.0, 100.0);
    const CGeoPointArray hole = RandomStar(random, 17, 10.0, -5.0, 15.0, 25.0);
    CGeoPointArray line {{-25, 20}, {-20, 25}, {-15, 22}};
    mesh.SetExternalBoundary(outer, true);
    mesh.AddExcavationBoundary(hole);
    mesh.AddInternalBoundary(line, 3);
    EXPECT_TRUE(generator.GenerateMesh(c.mode, MeshTriangle3, 0.0, false));
    check = CheckMesh(mesh);
    missing = MissingBoundaryEdges(mesh);
    expectedArea = PolygonArea(outer);
    return Fingerprint(mesh);
}

TEST_P(GeneratorRandomInputs, MeshIsConformingCounterClockwiseRecoveredAndRepeatable)
{
    MeshCheck check;
    int missing = 0;
    double area = 0.0;
    const std::vector<double> first = BuildRandom(GetParam(), check, missing, area);
    EXPECT_GT(check.liveElements, 0);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_EQ(check.badEdgeSides, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_NEAR(check.area, area, 1e-6 * area);
    MeshCheck again;
    // The second run overwrites missing and area; only the fingerprints are compared.
    const std::vector<double> second = BuildRandom(GetParam(), again, missing, area);
    EXPECT_EQ(first, second);
}

std::vector<RandomCase> RandomCases()
{
    std::vector<RandomCase> cases;
    for (unsigned seed = 1; seed <= 30; ++seed)
        cases.push_back({static_cast<int>(seed % 3) - 1, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, GeneratorRandomInputs, ::testing::ValuesIn(RandomCases()));

TEST(GeneratorDriver, CrossingAndDegenerateBoundariesEndWithoutAHang)
{
    for (int elementType : {MeshTriangle3, MeshQuad4}) {
        Generated g;
        // A bow-tie outline, an excavation across it, a line through everything, a node
        // repeated and one far away.
        g.mesh.SetExternalBoundary({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
        g.mesh.AddExcavationBoundary({{-2, 4}, {12, 4}, {12, 6}, {-2, 6}});
        g.mesh.AddInternalBoundary({{-5, -5}, {15, 15}, {15, -5}}, 3);
        // A node repeated at (5, 5) and one far outside the model.
        g.mesh.AddNode(5, 5, false, false);
        g.mesh.AddNode(5, 5, false, false);
        g.mesh.AddNode(1e12, -1e12, false, false);
        // The result is ignored; the test only needs the run to end with no bad edge sides.
        g.generator.GenerateMesh(0, elementType, 0.0, true);
        EXPECT_EQ(CheckMesh(g.mesh).badEdgeSides, 0);
    }
}

TEST(GeneratorDriver, OutOfMemoryEndsTheRunWithAMessage)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    // Creating joint elements throws bad_alloc. The run must return false with a stored message
    // rather than let the exception escape.
    g.generator.SetHooks({.createJointElements = [] { throw std::bad_alloc(); }});
    EXPECT_FALSE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    EXPECT_FALSE(g.generator.GetLastError().isEmpty());
}

} // namespace
