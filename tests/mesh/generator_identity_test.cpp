// Generated meshes must not depend on how edges and fan positions are looked up: every case below
// builds a mesh from a generated point set and compares a digest of the whole result (node
// coordinates to the bit, every fan in order from its entry edge, the element list in order with
// corners, midside nodes, shape measures and edge directions) with the digest the mesh produced
// when edges were found by walking node fans.

#include "generator_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>

using namespace generator_test;

namespace {

// A 64-bit running hash. Each value is folded in one byte at a time, low byte first, by xor and
// then multiplication by a fixed odd constant, so the order of the Add calls changes the result.
class Digest
{
public:
    void Add(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 1099511628211ULL;
        }
    }
    // Hashing the bit pattern means 0.0 and -0.0, or a change in the last bit of a coordinate,
    // give a different digest.
    void AddDouble(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ULL;
};

// Hashes the counts first, then each node's coordinates, kept coordinates, flags and neighbour
// fan, and finally every list element in list order.
std::uint64_t MeshDigest(const JXMesh &mesh)
{
    Digest d;
    d.Add(static_cast<std::uint64_t>(mesh.GetNumNodes()));
    d.Add(static_cast<std::uint64_t>(mesh.GetElementType()));
    d.Add(mesh.GetNumEdges());
    for (int i = 0; i < mesh.GetNumNodes(); ++i) {
        const CMeshNode &n = mesh.GetNode(i);
        d.AddDouble(n.x);
        d.AddDouble(n.y);
        d.AddDouble(n.keptX);
        d.AddDouble(n.keptY);
        // Packs the three flags into separate bits; for example, fixed plus restraint gives 1 + 4
        // = 5.
        d.Add(n.fixed + 2u * n.midside + 4u * n.restraint);
        if (n.midside)
            continue;
        CNeighbourCursor cursor;
        int neighbour = -1;
        // The step cap makes a cursor that never ends fail the test by mismatch instead of hanging
        // it.
        for (int steps = 0; steps < 100000 && mesh.NextNeighbour(cursor, i, neighbour); ++steps)
            d.Add(static_cast<std::uint64_t>(neighbour));
        // The separator keeps fans apart: without it, fans {1, 2}, {3} and {1}, {2, 3} would hash
        // alike.
        d.Add(~0ULL);
    }
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (int k = 0; k < 3; ++k) {
            d.Add(static_cast<std::uint64_t>(e->corners[k]));
            d.Add(static_cast<std::uint64_t>(e->midsides[k]));
            // The edge's nodeA records its direction, and ~0 marks a side with no edge.
            d.Add(e->edges[k] ? static_cast<std::uint64_t>(e->edges[k]->nodeA) : ~0ULL);
        }
        d.AddDouble(e->shapeMeasure);
        d.Add(static_cast<std::uint64_t>(e->pairCode + 2 * e->removed + 4 * e->inExcavation));
    });
    return d.Value();
}

struct Generated
{
    JXMesh mesh;
    CMeshGenerator generator {mesh};
};

// Each node's y is drawn before its x, in statements of their own: drawn within one argument
// list, the order would be the compiler's (gcc draws right to left, clang left to right) and the
// point set, and so the digest, would depend on it.
void AddRandomNodes(JXMesh &mesh, std::mt19937 &random, int count, double x0, double y0,
                    double size)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const double y = y0 + size * u(random);
        const double x = x0 + size * u(random);
        mesh.AddNode(x, y, false, false);
    }
}

// Returns n points evenly spaced counter-clockwise, starting at (cx + r, cy); n = 4 gives east,
// north, west and south.
CGeoPointArray Circle(int n, double cx, double cy, double r)
{
    CGeoPointArray points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return points;
}

// A rectangle with `perSide` points on every side (many collinear boundary points).
CGeoPointArray SubdividedRectangle(double w, double h, int perSide)
{
    // Each side's loop includes its starting corner but not its end one, so the outline has 4 *
    // perSide points running counter-clockwise from the origin, with every corner appearing once.
    CGeoPointArray points;
    for (int i = 0; i < perSide; ++i)
        points.emplace_back(w * i / perSide, 0.0);
    for (int i = 0; i < perSide; ++i)
        points.emplace_back(w, h * i / perSide);
    for (int i = 0; i < perSide; ++i)
        points.emplace_back(w - w * i / perSide, h);
    for (int i = 0; i < perSide; ++i)
        points.emplace_back(0.0, h - h * i / perSide);
    return points;
}

struct IdentityCase
{
    const char *name;
    // Builds the model and generates it, returning false if a generation step fails.
    std::function<bool(Generated &)> build;
    // Expected value of MeshDigest after build.
    std::uint64_t digest;
};

const IdentityCase kCases[] = {
    {"RandomCloudInSquare",
     [](Generated &g) {
         std::mt19937 random(1);
         g.mesh.SetExternalBoundary(Square(0, 0, 100), true);
         AddRandomNodes(g.mesh, random, 400, 0, 0, 100);
         return g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false);
     },
     17487452536393388507ULL},
    {"IntegerGridWithCocircularPoints",
     [](Generated &g) {
         g.mesh.SetExternalBoundary(Square(0, 0, 20), true);
         // A 19 by 19 integer grid inside the square. Every unit cell has four co-circular
         // corners, so the triangulation faces many ties.
         for (int j = 1; j < 20; ++j) {
             for (int i = 1; i < 20; ++i)
                 g.mesh.AddNode(i, j, false, false);
         }
         return g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false);
     },
     17336984485455299720ULL},
    {"WavyOutlineWithCircularExcavations",
     [](Generated &g) {
         const int external = 1200;
         CGeoPointArray outer;
         for (int i = 0; i < external; ++i) {
             const double a = 2.0 * M_PI * i / external;
             // The radius swings between 970 and 1030 in seven waves around the outline.
             const double r = 1000.0 + 30.0 * std::sin(7.0 * a);
             outer.emplace_back(r * std::cos(a), r * std::sin(a));
         }
         g.mesh.SetExternalBoundary(outer, true);
         // Ten circles of radius 30, centred from x = -450 to 450 in steps of 100, leaving 40
         // between neighbouring circles.
         for (int k = 0; k < 10; ++k)
             g.mesh.AddExcavationBoundary(Circle(30, -450.0 + 100.0 * k, 0.0, 30.0));
         return g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false);
     },
     17251631452666683464ULL},
    {"StarWithExcavationUniformNodes",
     [](Generated &g) {
         std::mt19937 random(7);
         g.mesh.SetExternalBoundary(RandomStar(random, 40, 0, 0, 60, 100), true);
         g.mesh.AddExcavationBoundary(Circle(24, 0, 0, 20));
         return g.generator.GenerateMesh(0, MeshTriangle3, 0.0, false);
     },
     15294807140202210228ULL},
    {"GradedNodesEightNodedQuadrilaterals",
     [](Generated &g) {
         std::mt19937 random(11);
         g.mesh.SetExternalBoundary(RandomStar(random, 30, 0, 0, 50, 80), true);
         g.mesh.AddExcavationBoundary(Circle(16, 5, 0, 10));
         return g.generator.GenerateMesh(1, MeshQuad4, 0.0, true);
     },
     14277944181136863374ULL},
    {"CrossingInternalBoundariesAndAJoint",
     [](Generated &g) {
         std::mt19937 random(3);
         g.mesh.SetExternalBoundary(Square(0, 0, 50), true);
         g.mesh.AddInternalBoundary({{0, 25}, {12.5, 25}, {25, 25}, {37.5, 25}, {50, 25}}, 3);
         g.mesh.AddInternalBoundary({{10, 0}, {40, 50}}, 3);
         // The third line crosses the other two and has type 2 instead of 3.
         g.mesh.AddInternalBoundary({{5, 45}, {20, 30}, {45, 5}}, 2);
         AddRandomNodes(g.mesh, random, 300, 0, 0, 50);
         return g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false);
     },
     6801834321142166204ULL},
    {"CollinearSidesSixNodedTriangles",
     [](Generated &g) {
         std::mt19937 random(5);
         g.mesh.SetExternalBoundary(SubdividedRectangle(40, 10, 60), true);
         AddRandomNodes(g.mesh, random, 100, 1, 1, 8);
         return g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, true);
     },
     10966171963423451857ULL},
    {"CoincidentNodesAndNodesOnEdges",
     [](Generated &g) {
         g.mesh.SetExternalBoundary(Square(0, 0, 8), true);
         for (int i = 1; i < 8; ++i) {
             // Each diagonal point is added twice. The anti-diagonal meets it at (4, 4), and the
             // points at y = 0 lie on the square's lower side.
             g.mesh.AddNode(i, i, false, false);
             g.mesh.AddNode(i, i, false, false);
             g.mesh.AddNode(i, 8 - i, false, false);
             g.mesh.AddNode(i + 0.5, 0.0, false, false);
         }
         return g.generator.GenerateMesh(-1, MeshTriangle3, 0.0, false);
     },
     17031720295460088910ULL},
    {"RegeneratedWindow",
     [](Generated &g) {
         std::mt19937 random(9);
         g.mesh.SetExternalBoundary(RandomStar(random, 25, 0, 0, 40, 60), true);
         if (!g.generator.GenerateMesh(0, MeshTriangle3, 0.0, false))
             return false;
         // Regenerates within a ±20 window of the mesh made by the first call.
         g.generator.RegenerateMesh(-20, 20, 20, -20);
         return true;
     },
     18296162937581172373ULL},
    {"RemeshedQuadrilateralsWithAMappedRegion",
     [](Generated &g) {
         g.mesh.SetExternalBoundary(SubdividedRectangle(12, 8, 6), true);
         if (!g.generator.GenerateMesh(0, MeshQuad4, 0.0, false))
             return false;
         CMappedRegion region;
         region.outline = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
         // The four side lists hold 7, 5, 7 and 5 points, and each includes both end corners of
         // its side.
         for (int k = 0; k <= 6; ++k)
             region.sidePoints[0].emplace_back(k, 0);
         for (int k = 0; k <= 4; ++k)
             region.sidePoints[1].emplace_back(6, k);
         for (int k = 0; k <= 6; ++k)
             region.sidePoints[2].emplace_back(6 - k, 4);
         for (int k = 0; k <= 4; ++k)
             region.sidePoints[3].emplace_back(0, 4 - k);
         region.fourthCorner = 3;
         region.sideNew = {1, 1, 1, 1};
         g.generator.GetMappedRegions().push_back(region);
         // Remeshes with the mapped region just appended to the generator's list.
         return g.generator.Remesh(-1);
     },
     13097435768532042334ULL},
};

class GeneratorIdentity : public ::testing::TestWithParam<IdentityCase>
{
};

// Makes gtest print the case name in failure messages instead of the struct's bytes.
void PrintTo(const IdentityCase &identityCase, std::ostream *os)
{
    *os << identityCase.name;
}

TEST_P(GeneratorIdentity, MeshIsTheOneTheFanWalkMade)
{
    Generated g;
    // ASSERT stops a failed build before its digest is compared.
    ASSERT_TRUE(GetParam().build(g));
    EXPECT_GT(g.mesh.GetNumElements(), 0);
    EXPECT_EQ(MeshDigest(g.mesh), GetParam().digest);
    QString problem;
    // Checks the edge index independently of the digest and prints the reported problem on
    // failure.
    EXPECT_TRUE(g.mesh.CheckEdgeIndex(problem)) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PointSets, GeneratorIdentity, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Many small random models (star outlines, some with an excavation, random nodes inside and
// outside, a row of nearly collinear nodes; triangles, quadrilaterals, midside nodes), one digest
// over all of them.
TEST(GeneratorIdentity, RandomModelsAreTheOnesTheFanWalkMade)
{
    // Each model's digest is chained into this one, so both the seed order and every model affect
    // the final value.
    Digest all;
    for (int seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(8, 40);
        // Jitter of at most 1e-11 makes the row of nodes at y = 30 nearly, but not exactly,
        // collinear.
        std::uniform_real_distribution<double> tiny(-1e-11, 1e-11);
        Generated g;
        g.mesh.SetExternalBoundary(RandomStar(random, pick(random), 0, 0, 50, 100), true);
        if (seed % 2)
            g.mesh.AddExcavationBoundary(Circle(pick(random), 0, 0, 20));
        // Between 40 and 200 nodes spread over a 200 by 200 square, so many of them fall outside
        // the outline.
        AddRandomNodes(g.mesh, random, 5 * pick(random), -100, -100, 200);
        for (int i = 0; i < 30; ++i)
            g.mesh.AddNode(-40.0 + 2.0 * i, 30.0 + tiny(random), false, false);
        // Seeds divisible by 3 give quadrilaterals, seeds divisible by 4 ask for midside nodes,
        // and odd seeds get an excavation.
        const int type = seed % 3 == 0 ? MeshQuad4 : MeshTriangle3;
        ASSERT_TRUE(g.generator.GenerateMesh(-1, type, 0.0, seed % 4 == 0)) << seed;
        all.Add(MeshDigest(g.mesh));
        QString problem;
        // Checked for each seed so that a failure names the model that broke.
        ASSERT_TRUE(g.mesh.CheckEdgeIndex(problem)) << seed << ": " << problem.toStdString();
    }
    EXPECT_EQ(all.Value(), 10636151293812567667ULL);
}

} // namespace
