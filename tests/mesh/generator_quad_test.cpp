/*
 * Checks that quadrilateral meshes are built as triangles paired across a shared diagonal, with
 * each SecondHalf element right after its FirstHalf partner. Random star domains with holes over
 * sixty seeds, grid squares, and a square with a square hole go through GenerateMesh. Each result
 * is checked for orientation, covered area, boundary edges and pairing. Further tests call
 * QuadConvert and PairDegenerateFaces directly on a few hand-built triangles.
 */
#include "generator_test_support.h"

#include "mesh/quad_conversion.h"

#include <gtest/gtest.h>

using namespace generator_test;

namespace {

struct Generated
{
    JXMesh mesh;
    CMeshGenerator generator {mesh};
};

struct PairCounts
{
    int singles = 0;
    int firstHalves = 0;
    int secondHalves = 0;
    int unpairedHalves = 0; // a second half whose previous element is not its first half
};

// Tallies live elements by pairCode and counts each second half that is not preceded by its
// matching first half.
PairCounts CountPairs(const JXMesh &mesh)
{
    PairCounts counts;
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (e->removed)
            return;
        if (e->pairCode == CMeshListElement::Single)
            ++counts.singles;
        else if (e->pairCode == CMeshListElement::FirstHalf)
            ++counts.firstHalves;
        else {
            ++counts.secondHalves;
            // A second half's partner must be its immediate predecessor in the element list.
            const CMeshListElement *p = e->previous;
            // Halves (c, d, a) and (a, b, c) share the diagonal c-a.
            if (p->pairCode != CMeshListElement::FirstHalf || p->corners[0] != e->corners[2]
                || p->corners[2] != e->corners[0])
                ++counts.unpairedHalves;
        }
    });
    return counts;
}

// A square with n points per side (4 (n - 1) boundary edges).
CGeoPointArray SquareOfPoints(int n, double size)
{
    CGeoPointArray points;
    // This is the spacing between points. For n = 5 and size 4 it is 1, giving 16 points
    // counterclockwise from the origin. Each loop stops one short, so no corner is listed twice.
    const double h = size / (n - 1);
    for (int k = 0; k < n - 1; ++k)
        points.emplace_back(k * h, 0);
    for (int k = 0; k < n - 1; ++k)
        points.emplace_back(size, k * h);
    for (int k = 0; k < n - 1; ++k)
        points.emplace_back(size - k * h, size);
    for (int k = 0; k < n - 1; ++k)
        points.emplace_back(0, size - k * h);
    return points;
}

class GeneratorQuadRandomInputs : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(GeneratorQuadRandomInputs, QuadrilateralMeshIsConformingAndCounterClockwise)
{
    std::mt19937 random(GetParam());
    Generated g;
    // The outer boundary gains three points per seed, so the sixty seeds cover outlines of 23 to
    // 200 points.
    const CGeoPointArray outer = RandomStar(random, 20 + 3 * GetParam(), 0.0, 0.0, 40.0, 100.0);
    const CGeoPointArray hole = RandomStar(random, 17, 10.0, -5.0, 15.0, 25.0);
    g.mesh.SetExternalBoundary(outer, true);
    g.mesh.AddExcavationBoundary(hole);
    const std::vector<CMeshNode> before = g.mesh.GetNodes();
    // Every insertion mode, with and without midside nodes.
    const int mode = static_cast<int>(GetParam() % 3) - 1;
    // Seed p gives mode p % 3 - 1 and midside p % 2 == 1. Any six consecutive seeds cycle through
    // all six combinations; seed 4, for instance, runs mode 0 without midside nodes.
    const bool midside = GetParam() % 2 == 1;
    ASSERT_TRUE(g.generator.GenerateMesh(mode, MeshQuad4, 0.0, midside));
    EXPECT_EQ(g.mesh.GetElementType(), midside ? MeshQuad8 : MeshQuad4);
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_EQ(check.badEdgeSides, 0);
    // The covered area equals the whole area inside the outer outline, so the hole is meshed as
    // well; the tolerance scales with that area.
    EXPECT_NEAR(check.area, PolygonArea(outer), 1e-6 * PolygonArea(outer));
    EXPECT_EQ(MissingBoundaryEdges(g.mesh), 0);
    const PairCounts pairs = CountPairs(g.mesh);
    EXPECT_EQ(pairs.unpairedHalves, 0);
    EXPECT_EQ(pairs.firstHalves, pairs.secondHalves);
    // Most triangles are paired.
    EXPECT_GT(2 * pairs.secondHalves, pairs.singles);
    // Boundary nodes keep their numbers and positions.
    for (std::size_t i = 4; i < before.size(); ++i) {
        EXPECT_EQ(g.mesh.GetNode(i).x, before[i].x);
        EXPECT_EQ(g.mesh.GetNode(i).y, before[i].y);
    }
}

// Range excludes its end, so seeds 1 to 60 run.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratorQuadRandomInputs, ::testing::Range(1u, 61u));

TEST(GeneratorQuad, EvenBoundaryOfAGridSquareBecomesQuadrilaterals)
{
    // Five points per side over size 4 give sixteen boundary edges of length 1.
    Generated g;
    g.mesh.SetExternalBoundary(SquareOfPoints(5, 4.0), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshQuad4, 0.0, false));
    const PairCounts pairs = CountPairs(g.mesh);
    EXPECT_EQ(pairs.unpairedHalves, 0);
    EXPECT_GT(pairs.secondHalves, 0);
    EXPECT_NEAR(CheckMesh(g.mesh).area, 16.0, 1e-9);
    EXPECT_EQ(CheckMesh(g.mesh).clockwise, 0);
}

TEST(GeneratorQuad, ExcavationGetsQuadrilateralsOnBothSides)
{
    Generated g;
    // The outer square has side 16 and the hole side 4, shifted to (6, 6); both have points 2
    // apart.
    g.mesh.SetExternalBoundary(SquareOfPoints(9, 16.0), true);
    CGeoPointArray hole = SquareOfPoints(3, 4.0);
    for (CGeoPoint &p : hole)
        p = {p.x + 6.0, p.y + 6.0};
    g.mesh.AddExcavationBoundary(hole);
    ASSERT_TRUE(g.generator.GenerateMesh(0, MeshQuad4, 0.0, false));
    // Each pair is counted once, through its second half, on the side of the excavation where it
    // lies.
    int quadsInside = 0, quadsOutside = 0;
    g.mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (!e->removed && e->pairCode == CMeshListElement::SecondHalf)
            (e->inExcavation ? quadsInside : quadsOutside) += 1;
    });
    EXPECT_GT(quadsInside, 0);
    EXPECT_GT(quadsOutside, 0);
    EXPECT_EQ(MissingBoundaryEdges(g.mesh), 0);
}

TEST(GeneratorQuad, MidsideNodesOfQuadrilateralsSkipTheDiagonal)
{
    Generated g;
    // This is a 2 by 2 square with one point midway along each side.
    g.mesh.SetExternalBoundary(SquareOfPoints(3, 2.0), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshQuad4, 0.0, true));
    EXPECT_EQ(g.mesh.GetElementType(), MeshQuad8);
    g.mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (e->removed)
            return;
        // A single triangle has three real sides. A half's third side is the diagonal inside its
        // quadrilateral and gets no midside node.
        if (e->pairCode == CMeshListElement::Single)
            EXPECT_GE(e->midsides[2], 0);
        else
            EXPECT_EQ(e->midsides[2], -1);
        EXPECT_GE(e->midsides[0], 0);
        EXPECT_GE(e->midsides[1], 0);
    });
}

TEST(GeneratorQuad, InconsistentTrianglesAreRefused)
{
    // Two triangles on the same side of one edge.
    CQuadConvertResult result;
    // Points 2 and 3 both lie above edge 0-1, so the triangles overlap and no face is produced.
    EXPECT_FALSE(
        QuadConvert({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {0, 1, 3}}, {}, {}, result));
    EXPECT_TRUE(result.faces.empty());
}

TEST(GeneratorQuad, FrontReachingTheBorderOfTheTrianglesIsTreatedAsBoundary)
{
    // Two triangles of a unit square with a constraint on the bottom edge only: the colour walk
    // meets edges without twin.
    CQuadConvertResult result;
    ASSERT_TRUE(QuadConvert({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}}, {},
                            result));
    // All four input points remain, and the two triangles become one face whose first two entries
    // differ.
    EXPECT_EQ(result.vertices.size(), 4u);
    ASSERT_EQ(result.faces.size(), 1u);
    const QuadFace &f = result.faces[0];
    EXPECT_NE(f[0], f[1]);
}

TEST(GeneratorQuad, WideQuadrilateralCornerAtAFixedVertexIsSplit)
{
    // A quadrilateral with a 150-degree corner at the fixed vertex 0.
    const double a = 150.0 * M_PI / 180.0;
    // Corner 3 lies on the unit circle at 150 degrees, so the angle at vertex 0 between the
    // direction (1, 0) and corner 3 is 150 degrees.
    const std::vector<CGeoPoint> points {{0, 0}, {1, 0}, {0.5, 1.2}, {std::cos(a), std::sin(a)}};
    CQuadConvertResult result;
    ASSERT_TRUE(
        QuadConvert(points, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {}, result));
    ASSERT_EQ(result.faces.size(), 2u);
    // Each of the two faces repeats its first entry in its second.
    for (const QuadFace &f : result.faces)
        EXPECT_EQ(f[0], f[1]);
}

TEST(GeneratorQuad, DegenerateFacesArePairedIntoTriangles)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 1), false);
    // Of the three index pairs given, only one element results.
    const int added = g.generator.PairDegenerateFaces({{4, 5}, {6, 7}, {5, 6}});
    EXPECT_EQ(added, 1);
    EXPECT_EQ(CheckMesh(g.mesh).clockwise, 0);
}

} // namespace
