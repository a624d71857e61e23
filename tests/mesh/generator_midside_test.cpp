/*
 * Checks how CMeshGenerator adds and removes midside nodes, and its triangle and quadrilateral
 * quality measures. Each test builds its own mesh and generator through Generated, meshes a square
 * or a random star, and inspects nodes and live elements with small counting helpers. Midside
 * counts are compared with the distinct edges of the live elements. The quality tests pass
 * hand-built shapes straight to TriangleQuality and QuadQuality.
 */
#include "generator_test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <set>

using namespace generator_test;

namespace {

// Members are built in declaration order, so mesh exists before generator is constructed on it.
struct Generated
{
    JXMesh mesh;
    CMeshGenerator generator {mesh};
};

int CountMidsideNodes(const JXMesh &mesh)
{
    int count = 0;
    for (const CMeshNode &n : mesh.GetNodes())
        count += n.midside ? 1 : 0;
    return count;
}

// Distinct edges of the live elements, a quadrilateral's diagonal left out.
int CountElementEdges(const JXMesh &mesh)
{
    std::set<std::pair<int, int>> edges;
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (e->removed)
            return;
        // A half of a pair contributes only sides corners[0]-corners[1] and corners[1]-corners[2];
        // its third side, corners[2]-corners[0], is the diagonal it shares with its partner.
        const int sides = e->pairCode == CMeshListElement::Single ? 3 : 2;
        for (int k = 0; k < sides; ++k) {
            const int a = e->corners[k];
            const int b = e->corners[(k + 1) % 3];
            // Storing the smaller index first turns an edge shared by two elements into one set
            // entry.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    });
    return static_cast<int>(edges.size());
}

TEST(GeneratorMidside, TwoTrianglesGetFiveNodesAndBoundaryOnesAreFixed)
{
    // The square meshes as two triangles with five edges, four sides and a diagonal, hence five
    // midside nodes, of which the four on the boundary are fixed.
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), true);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, true));
    EXPECT_EQ(g.mesh.GetElementType(), MeshTriangle6);
    EXPECT_EQ(CountMidsideNodes(g.mesh), 5);
    int fixed = 0;
    for (const CMeshNode &n : g.mesh.GetNodes())
        fixed += n.midside && n.fixed ? 1 : 0;
    EXPECT_EQ(fixed, 4);
    g.mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (e->removed)
            return;
        for (int k = 0; k < 3; ++k) {
            const int m = e->midsides[k];
            // Midside nodes are numbered after the eight nodes present before they were added.
            ASSERT_GE(m, 8);
            const CMeshNode &a = g.mesh.GetNode(e->corners[k]);
            const CMeshNode &b = g.mesh.GetNode(e->corners[(k + 1) % 3]);
            EXPECT_DOUBLE_EQ(g.mesh.GetNode(m).x, (a.x + b.x) / 2);
        }
    });
}

TEST(GeneratorMidside, MidsideCountEqualsEdgeCountOnRandomMeshes)
{
    std::mt19937 random(11);
    Generated g;
    g.mesh.SetExternalBoundary(RandomStar(random, 40, 0, 0, 50, 100), true);
    g.mesh.AddExcavationBoundary(RandomStar(random, 12, 0, 0, 10, 20));
    ASSERT_TRUE(g.generator.GenerateMesh(0, MeshTriangle3, 0.0, true));
    EXPECT_EQ(CountMidsideNodes(g.mesh), CountElementEdges(g.mesh));
}

TEST(GeneratorMidside, RefusedOnAMeshThatHasThemAndOnAnEmptyMesh)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, true));
    const int nodes = g.mesh.GetNumNodes();
    // The mesh already carries midside nodes, so a second request is refused and adds no nodes.
    EXPECT_FALSE(g.generator.GenerateMidsideNodes(nullptr));
    EXPECT_EQ(g.mesh.GetNumNodes(), nodes);

    Generated empty;
    // The empty mesh refuses too, yet its element type still ends up MeshTriangle6.
    EXPECT_FALSE(empty.generator.GenerateMidsideNodes(nullptr));
    EXPECT_EQ(empty.mesh.GetElementType(), MeshTriangle6);
}

TEST(GeneratorMidside, RemovalRestoresTheCornerMesh)
{
    Generated g;
    g.mesh.SetExternalBoundary(Square(0, 0, 10), false);
    ASSERT_TRUE(g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, true));
    EXPECT_TRUE(g.generator.RemoveMidsideNodes());
    EXPECT_EQ(g.mesh.GetElementType(), MeshTriangle3);
    EXPECT_EQ(CountMidsideNodes(g.mesh), 0);
    EXPECT_EQ(g.mesh.GetNumNodes(), 8);
    g.mesh.ForEachListElement([](const CMeshListElement *e) {
        if (!e->removed)
            EXPECT_EQ(e->midsides, (std::array<std::int32_t, 3> {-1, -1, -1}));
    });
    // With the midside nodes gone, a second removal has nothing to do and returns false.
    EXPECT_FALSE(g.generator.RemoveMidsideNodes());
}

struct QualityCase
{
    const char *name;
    std::array<double, 2> a, b, c;
    int bits;
    // The three cases fit longest side over shortest side: 1 for the equilateral triangle, and
    // sqrt(2) over 1 for the right isosceles one.
    double ratio;
};

class GeneratorTriangleQuality : public ::testing::TestWithParam<QualityCase>
{
};

TEST_P(GeneratorTriangleQuality, BitsAndRatio)
{
    Generated g;
    const QualityCase &q = GetParam();
    double ratio = 0.0, largest = 0.0, smallest = 0.0;
    EXPECT_EQ(g.generator.TriangleQuality(q.a, q.b, q.c, &ratio, &largest, &smallest), q.bits);
    EXPECT_NEAR(ratio, q.ratio, 1e-3);
}

// Apex (cos 85, sin 85) and base corner (2 cos 85, 0) are both at distance 1 from the other
// corners, so the legs are 1 and the base is 2 cos 85, about 0.174, giving a ratio near 5.74.
const double kSin85 = std::sin(85.0 * M_PI / 180.0);
const double kCos85 = std::cos(85.0 * M_PI / 180.0);

INSTANTIATE_TEST_SUITE_P(
    Triangles, GeneratorTriangleQuality,
    ::testing::Values(
        QualityCase {"Equilateral", {0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}, 0, 1.0},
        QualityCase {"RightIsosceles", {0, 0}, {1, 0}, {0, 1}, 0, std::sqrt(2.0)},
        // Angles 10, 85, 85: an apex of 10 degrees.
        QualityCase {"Sharp", {0, 0}, {2 * kCos85, 0}, {kCos85, kSin85}, 2, 1.0 / (2 * kCos85)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GeneratorQuality, EquilateralCosinesAreOneHalf)
{
    Generated g;
    double largest = 0.0, smallest = 0.0;
    // The ratio pointer may be null here; all three angles are 60 degrees, whose cosine is 0.5.
    g.generator.TriangleQuality({0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}, nullptr, &largest,
                                &smallest);
    EXPECT_NEAR(largest, 0.5, 1e-12);
    EXPECT_NEAR(smallest, 0.5, 1e-12);
}

TEST(GeneratorQuality, QuadWithAZeroSideHasAnEndlessRatio)
{
    Generated g;
    double ratio = 0.0;
    const int bits
        = g.generator.QuadQuality({0, 0}, {0, 0}, {1, 1}, {0, 1}, &ratio, nullptr, nullptr);
    EXPECT_EQ(ratio, DBL_MAX);
    EXPECT_EQ(bits & 3, 3);
}

} // namespace
