/*
 * Exercises boundary recovery stage by stage, and the later reshaping of an existing mesh. One
 * test runs FitFrameToNodes, Triangulate, the crossing and missing-segment queries,
 * RecoverBoundaryEdges and MarkOutsideElements, in that order, on a mesh whose constraint is not
 * yet an edge. The others mesh a square or a star with GenerateMesh and then call Remesh,
 * RegenerateMesh over a window, or GetTriangles, checking counts, orientation and area.
 */
#include "generator_test_support.h"

#include <gtest/gtest.h>

using namespace generator_test;

namespace {

struct Generated
{
    JXMesh mesh;
    CMeshGenerator generator {mesh};
};

TEST(GeneratorRecovery, MissingSegmentIsListedOnceWhicheverWayItRuns)
{
    std::vector<std::pair<int, int>> segments;
    // The reversed segment 5-4 is recognised as 4-5 and skipped; the direction seen first is the
    // one kept.
    CMeshGenerator::AddMissingSegment(4, 5, segments);
    CMeshGenerator::AddMissingSegment(5, 4, segments);
    CMeshGenerator::AddMissingSegment(5, 6, segments);
    EXPECT_EQ(segments, (std::vector<std::pair<int, int>> {{4, 5}, {5, 6}}));
}

TEST(GeneratorRecovery, SegmentCrossedBySeveralEdgesBecomesAnEdge)
{
    Generated g;
    // A long flat diamond: the segment from the left to the right tip is crossed by the zigzag of
    // edges that join the upper and lower rows (three rows apart, five edges).
    g.mesh.SetExternalBoundary(
        {{0, 0}, {1, -1}, {2, -1.1}, {3, -1}, {4, 0}, {3, 1}, {2, 1.1}, {1, 1}}, false);
    // These are the node indices of the left and right tips.
    const std::vector<int> diagonal {g.mesh.FindNodeAt(0, 0, 4, -1),
                                     g.mesh.FindNodeAt(4, 0, 4, -1)};
    // Declaring the tip-to-tip pair an internal boundary makes it a segment that the final mesh
    // must contain as an edge.
    g.mesh.AddInternalBoundaryNodes(diagonal, 3);
    g.generator.FitFrameToNodes();
    // This plain triangulation of the nodes need not contain the diagonal.
    g.generator.Triangulate(nullptr);
    std::vector<CMeshEdge *> crossing;
    EXPECT_EQ(g.generator.CollectCrossingEdges(diagonal[0], diagonal[1], crossing), 5);
    std::vector<std::pair<int, int>> missing;
    g.generator.CollectMissingBoundarySegments(missing);
    // Before recovery, the diagonal is the only constraint missing from the edges.
    EXPECT_EQ(missing, (std::vector<std::pair<int, int>> {{diagonal[0], diagonal[1]}}));
    g.generator.RecoverBoundaryEdges();
    EXPECT_NE(g.mesh.FindEdge(diagonal[0], diagonal[1]), nullptr);
    // Recovery leaves no edge waiting in the queue.
    EXPECT_EQ(g.mesh.GetEdgeQueueHead(), nullptr);
    g.generator.MarkOutsideElements();
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_EQ(check.badEdgeSides, 0);
    // The vector still holds the diagonal from before, so the empty result shows that the call
    // replaces its contents.
    g.generator.CollectMissingBoundarySegments(missing);
    EXPECT_TRUE(missing.empty());
}

TEST(GeneratorRegeneration, RemeshKeepsTheNodesAndTheElementCount)
{
    std::mt19937 random(5);
    Generated g;
    g.mesh.SetExternalBoundary(RandomStar(random, 30, 0, 0, 50, 100), true);
    ASSERT_TRUE(g.generator.GenerateMesh(0, MeshTriangle3, 0.0, false));
    const int nodes = g.mesh.GetNumNodes();
    const int elements = g.mesh.GetNumElements();
    // Remeshing the same nodes rebuilds a triangulation of equal size and flags the mesh as
    // modified.
    ASSERT_TRUE(g.generator.Remesh(-1));
    EXPECT_EQ(g.mesh.GetNumNodes(), nodes);
    EXPECT_EQ(g.mesh.GetNumElements(), elements);
    EXPECT_EQ(CheckMesh(g.mesh).clockwise, 0);
    EXPECT_TRUE(g.mesh.IsModified());
}

TEST(GeneratorRegeneration, RemeshOfAMeshWithAJointKeepsItsNodes)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), true);
    // A horizontal internal boundary across the middle produces joint elements; their number and
    // the node count both survive the remesh.
    g.mesh.AddInternalBoundary({{0, 5}, {5, 5}, {10, 5}}, 2);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    const int joints = g.mesh.GetNumJointElements();
    const int nodes = g.mesh.GetNumNodes();
    ASSERT_GT(joints, 0);
    ASSERT_TRUE(g.generator.Remesh(-1));
    EXPECT_EQ(g.mesh.GetNumJointElements(), joints);
    EXPECT_EQ(g.mesh.GetNumNodes(), nodes);
    EXPECT_EQ(CheckMesh(g.mesh).clockwise, 0);
}

TEST(GeneratorRegeneration, RemeshToSixNodedTrianglesAddsMidsideNodes)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    ASSERT_TRUE(g.generator.Remesh(MeshTriangle6));
    EXPECT_EQ(g.mesh.GetElementType(), MeshTriangle6);
    // Two triangles have five edges, so five midside nodes join the eight nodes; remeshing back to
    // MeshTriangle3 removes them.
    EXPECT_EQ(g.mesh.GetNumNodes(), 8 + 5);
    ASSERT_TRUE(g.generator.Remesh(MeshTriangle3));
    EXPECT_EQ(g.mesh.GetNumNodes(), 8);
}

TEST(GeneratorRegeneration, WindowWithoutCentroidsChangesNothing)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    const std::vector<double> before = Fingerprint(g.mesh);
    // This window lies wholly beyond the 10 by 10 square, so it holds no element centroid and the
    // call returns 0.
    EXPECT_EQ(g.generator.RegenerateMesh(20, 30, 30, 20), 0);
    EXPECT_EQ(Fingerprint(g.mesh), before);
    EXPECT_FALSE(g.mesh.HasElementTable());
}

TEST(GeneratorRegeneration, WindowAroundATriangleRefinesItAndDropsTheMappedRegion)
{
    Generated g;
    int cleared = 0;
    // Counts calls of the clearBeamData hook, which is set through a designated initializer.
    g.generator.SetHooks({.clearBeamData = [&] { ++cleared; }});
    g.mesh.SetExternalBoundary(Square(0, 0, 10), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    CMappedRegion region;
    region.outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    g.generator.GetMappedRegions().push_back(region);
    // Both triangles have their centroids inside the whole square: a window over it adds two.
    g.generator.RegenerateMesh(-1, 11, 11, -1);
    // From 8 nodes and 2 triangles, the regeneration reaches 10 nodes and 6 elements. It keeps the
    // area of 100, clears the mapped region and calls the hook once.
    EXPECT_EQ(g.mesh.GetNumNodes(), 10);
    EXPECT_EQ(g.mesh.GetNumElements(), 6);
    EXPECT_TRUE(g.generator.GetMappedRegions().empty());
    EXPECT_EQ(cleared, 1);
    EXPECT_NEAR(CheckMesh(g.mesh).area, 100.0, 1e-9);
}

TEST(GeneratorRegeneration, TrianglesAreExportedWithTheirMaterials)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false));
    std::vector<CMeshTriangleRecord> triangles;
    g.generator.GetTriangles(triangles, 3);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].materials, (std::vector<std::int32_t> {1, 1, 1}));
    double area = 0.0;
    // Half the cross product of b - a and c - a is the signed area, which is positive for a
    // counterclockwise triangle.
    for (const CMeshTriangleRecord &t : triangles)
        area += 0.5
            * ((t.b[0] - t.a[0]) * (t.c[1] - t.a[1]) - (t.b[1] - t.a[1]) * (t.c[0] - t.a[0]));
    EXPECT_NEAR(area, 100.0, 1e-9);
}

} // namespace
