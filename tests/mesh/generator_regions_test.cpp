/*
 * Covers three ways of meshing besides free triangulation: radial meshes grown outward from a lone
 * excavation, mapped regions filled as structured grids between matching sides, and the text
 * reader that loads those regions. The radial tests inspect ring radii, node numbering and the
 * centre fan. The mapped tests build a region with FourSided or by hand, hand it to the generator
 * through GetMappedRegions, and check new nodes, element counts, orientation and area. The reader
 * tests feed byte strings through a QBuffer and check either every parsed field or a refusal with
 * a message.
 */
#include "generator_test_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace generator_test;

namespace {

struct Generated
{
    JXMesh mesh;
    CMeshGenerator generator {mesh};
};

// ---- radial mesh

CGeoPointArray Circle(int n, double r)
{
    // Points run counterclockwise from (r, 0), so the first point has y = 0 and x equal to the
    // radius.
    CGeoPointArray points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n));
    return points;
}

TEST(GeneratorRadial, RingsReachTheExpansionDistanceAndCloseWithACentreFan)
{
    Generated g;
    const int v = 24;
    g.mesh.AddExcavationBoundary(Circle(v, 5.0));
    // With only an excavation present, this call builds rings around it, and the outermost ring
    // becomes the external boundary read below.
    ASSERT_TRUE(g.generator.GenerateMesh(2, MeshTriangle3, 1.0, false));
    const CMeshBoundary &outer = g.mesh.GetExternalBoundary();
    ASSERT_EQ(outer.GetCount(), v);
    // Factor 1: the outer ring lies one excavation width (10) beyond the excavation.
    EXPECT_NEAR(std::hypot(outer.points[0].x, outer.points[0].y), 15.0, 1e-9);
    // The outer ring's first node comes after the v excavation nodes and four more, at index 28.
    EXPECT_EQ(outer.nodes[0], v + 4);
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_EQ(check.badEdgeSides, 0);
    EXPECT_NEAR(check.area, PolygonArea(outer.points), 1e-6);
    // The elements are a multiple of v: two per cell in every ring and layer, one per fan slot.
    EXPECT_EQ(check.liveElements % v, 0);
    int fan = 0;
    const int centre = g.mesh.FindNodeAt(0.0, 0.0, 4, -1.0);
    ASSERT_GE(centre, 0);
    // Counts elements whose first corner is the centre node: one fan triangle per excavation side.
    g.mesh.ForEachListElement([&](const CMeshListElement *e) { fan += e->corners[0] == centre; });
    EXPECT_EQ(fan, v);
}

TEST(GeneratorRadial, RingStepsGrowOutwards)
{
    Generated g;
    g.mesh.AddExcavationBoundary(Circle(16, 5.0));
    g.generator.CreateRadialMesh(3.0, MeshTriangle3);
    // Ring k has its nodes at (k + 1) v + 4 .. ; their radii grow by growing steps.
    std::vector<double> radii {5.0};
    // Walks from ring to ring through the first node of each, whose x is taken as its radius. The
    // walk stops at the end of the nodes or once x no longer grows.
    for (int k = 1;; ++k) {
        const int node = (k + 1) * 16 + 4;
        if (node >= g.mesh.GetNumNodes() || g.mesh.GetNode(node).x <= radii.back())
            break;
        radii.push_back(g.mesh.GetNode(node).x);
    }
    ASSERT_GE(radii.size(), 3u);
    // Each step must exceed the one before; for example, radii 5, r1 and r2 need r2 - r1 > r1 - 5.
    for (std::size_t i = 2; i < radii.size(); ++i)
        EXPECT_GT(radii[i] - radii[i - 1], radii[i - 1] - radii[i - 2]);
}

TEST(GeneratorRadial, QuadrilateralTypePairsEveryRingCell)
{
    Generated g;
    g.mesh.AddExcavationBoundary(Circle(12, 5.0));
    g.generator.CreateRadialMesh(1.0, MeshQuad4);
    int singles = 0, firsts = 0, seconds = 0;
    g.mesh.ForEachListElement([&](const CMeshListElement *e) {
        singles += e->pairCode == CMeshListElement::Single;
        firsts += e->pairCode == CMeshListElement::FirstHalf;
        seconds += e->pairCode == CMeshListElement::SecondHalf;
    });
    EXPECT_EQ(singles, 12); // the centre fan only
    EXPECT_EQ(firsts, seconds);
    EXPECT_GT(firsts, 0);
}

TEST(GeneratorRadial, NothingWithAnExternalBoundary)
{
    Generated g;
    // An external boundary is set, so CreateRadialMesh leaves the node count unchanged.
    g.mesh.SetExternalBoundary(Square(-20, -20, 40), false);
    g.mesh.AddExcavationBoundary(Circle(8, 5.0));
    const int nodes = g.mesh.GetNumNodes();
    g.generator.CreateRadialMesh(1.0, MeshTriangle3);
    EXPECT_EQ(g.mesh.GetNumNodes(), nodes);
}

// ---- mapped regions

// A rectangle of M by N points with its points as the external boundary, and the region over it.
struct GridRegion
{
    CGeoPointArray boundary;
    CMappedRegion region;
};

GridRegion FourSided(int m, int n)
{
    // The sides run counterclockwise (bottom, right, top, left), each sharing its end points with
    // its neighbours. For m = 4 and n = 3 they hold 4, 3, 4 and 3 points.
    GridRegion r;
    auto &s = r.region.sidePoints;
    for (int k = 0; k < m; ++k)
        s[0].emplace_back(k, 0);
    for (int k = 0; k < n; ++k)
        s[1].emplace_back(m - 1, k);
    for (int k = 0; k < m; ++k)
        s[2].emplace_back(m - 1 - k, n - 1);
    for (int k = 0; k < n; ++k)
        s[3].emplace_back(0, n - 1 - k);
    for (int side = 0; side < 4; ++side)
        r.boundary.insert(r.boundary.end(), s[side].begin(), s[side].end() - 1);
    // The outline repeats (0, 0) at its end to close it.
    r.region.outline = {{0, 0}, {m - 1.0, 0}, {m - 1.0, n - 1.0}, {0, n - 1.0}, {0, 0}};
    r.region.fourthCorner = 3;
    r.region.sideNew = {1, 1, 1, 1};
    return r;
}

int CountFixedNodesAbove(const JXMesh &mesh, int first)
{
    // Returns the number of nodes with index first or above, that is, those added since first was
    // recorded.
    return mesh.GetNumNodes() - first;
}

struct MappedCase
{
    // Whether the region is meshed with MeshQuad4 instead of triangles; elements is the expected
    // element count.
    bool quads;
    int elements;
};

class GeneratorMappedFourSided : public ::testing::TestWithParam<MappedCase>
{
};

TEST_P(GeneratorMappedFourSided, FourByThreeMakesSixCells)
{
    Generated g;
    GridRegion grid = FourSided(4, 3);
    g.mesh.SetExternalBoundary(grid.boundary, false);
    // Each side point is matched to the boundary node already placed there.
    for (int side = 0; side < 4; ++side) {
        for (const CGeoPoint &p : grid.region.sidePoints[side])
            grid.region.sideNodes[side].push_back(g.mesh.FindNodeAt(p.x, p.y, 4, -1.0));
    }
    if (GetParam().quads)
        g.generator.SetElementType(MeshQuad4);
    const int before = g.mesh.GetNumNodes();
    g.generator.GetMappedRegions().push_back(grid.region);
    EXPECT_TRUE(g.generator.GenerateMappedRegions());
    // A 4 by 3 grid has 3 by 2 cells and 2 interior nodes, at (1, 1) and (2, 1); the first of
    // these is checked below.
    EXPECT_EQ(CountFixedNodesAbove(g.mesh, before), 2);
    EXPECT_EQ(g.mesh.GetNumElements(), GetParam().elements);
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_NEAR(check.area, 6.0, 1e-12);
    EXPECT_EQ(g.mesh.GetNode(before).x, 1.0);
    EXPECT_EQ(g.mesh.GetNode(before).y, 1.0);
}

// Six cells give 12 triangles or 6 quadrilaterals.
INSTANTIATE_TEST_SUITE_P(Types, GeneratorMappedFourSided,
                         ::testing::Values(MappedCase {false, 12}, MappedCase {true, 6}));

TEST(GeneratorMapped, ThreeSidedRegionOfFourMakesNineTriangles)
{
    Generated g;
    // Triangle P (0,0), Q (3,0), R (0,3); four points per side.
    CMappedRegion region;
    // Builds four evenly spaced points from a to b, both ends included.
    auto line = [](CGeoPoint a, CGeoPoint b) {
        CGeoPointArray points;
        for (int k = 0; k < 4; ++k)
            points.emplace_back(a.x + (b.x - a.x) * k / 3.0, a.y + (b.y - a.y) * k / 3.0);
        return points;
    };
    region.sidePoints[0] = line({0, 0}, {3, 0});
    region.sidePoints[1] = line({3, 0}, {0, 3});
    region.sidePoints[2] = line({0, 3}, {0, 0});
    CGeoPointArray outline;
    // As in FourSided, each side leaves out its last point, so the three corners appear once, nine
    // points in all.
    for (int side = 0; side < 3; ++side)
        outline.insert(outline.end(), region.sidePoints[side].begin(),
                       region.sidePoints[side].end() - 1);
    g.mesh.SetExternalBoundary(outline, false);
    for (int side = 0; side < 3; ++side) {
        for (const CGeoPoint &p : region.sidePoints[side])
            region.sideNodes[side].push_back(g.mesh.FindNodeAt(p.x, p.y, 4, -1.0));
    }
    region.outline = {{0, 0}, {3, 0}, {0, 3}};
    region.fourthCorner = CMappedRegion::kThreeSided;
    const int before = g.mesh.GetNumNodes();
    g.generator.GetMappedRegions().push_back(region);
    EXPECT_TRUE(g.generator.GenerateMappedRegions());
    // Four points per side of a triangle leave one interior node and nine triangles, covering 3
    // times 3 over 2, that is 4.5.
    EXPECT_EQ(g.mesh.GetNumNodes() - before, 1);
    EXPECT_EQ(g.mesh.GetNumElements(), 9);
    const MeshCheck check = CheckMesh(g.mesh);
    EXPECT_EQ(check.clockwise, 0);
    EXPECT_NEAR(check.area, 4.5, 1e-12);
}

TEST(GeneratorMapped, OtherKindsAndInconsistentSidesAreNotMeshed)
{
    Generated g;
    GridRegion grid = FourSided(4, 3);
    g.mesh.SetExternalBoundary(grid.boundary, false);
    // The first copy has a kind other than kMappedKind. The second has four nodes on side 0 but
    // two on the opposite side 2. Neither region is meshed.
    grid.region.kind = 4;
    g.generator.GetMappedRegions().push_back(grid.region);
    grid.region.kind = CMappedRegion::kMappedKind;
    grid.region.sideNodes[0] = {4, 5, 6, 7};
    grid.region.sideNodes[2] = {4, 5};
    g.generator.GetMappedRegions().push_back(grid.region);
    EXPECT_FALSE(g.generator.GenerateMappedRegions());
    EXPECT_EQ(g.mesh.GetNumElements(), 0);
}

TEST(GeneratorMapped, RemeshDropsFreeNodesInsideAndFillsTheRegion)
{
    Generated g;
    GridRegion grid = FourSided(4, 3);
    g.mesh.SetExternalBoundary(grid.boundary, false);
    // This free node lies inside the region, and the remesh is expected to drop it.
    g.mesh.AddNode(1.5, 1.2, false, false);
    g.generator.GetMappedRegions().push_back(grid.region);
    ASSERT_TRUE(g.generator.Remesh(MeshTriangle3));
    // Sixteen nodes: the 4 plus 10 boundary nodes, no free node, and the region's 2 interior
    // nodes. That makes node 14 the first region node.
    EXPECT_EQ(g.mesh.GetNumNodes(), 4 + 10 + 2);
    EXPECT_EQ(g.mesh.GetNumElements(), 12);
    EXPECT_EQ(CheckMesh(g.mesh).clockwise, 0);
    // The region's nodes are free again and its side boundaries are gone.
    EXPECT_FALSE(g.mesh.GetNode(14).fixed);
    EXPECT_EQ(g.mesh.GetNumInternalBoundaries(), 0);
}

TEST(GeneratorMapped, OutlineClosingPointCountsOnceAndTwoPointsTakeNoPart)
{
    CMappedRegion region;
    // The last point lies within 1e-12 of the first and is treated as the closing point, leaving
    // four corners.
    region.outline = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 1e-12}};
    EXPECT_EQ(region.GetCorners().size(), 4u);
    EXPECT_TRUE(region.ContainsPoint(2, 2));
    // An outline with only two distinct points encloses nothing, so even a point on its segment is
    // outside.
    region.outline = {{0, 0}, {4, 0}, {0, 0}};
    EXPECT_FALSE(region.ContainsPoint(1, 0.0));
}

TEST(GeneratorMapped, RegionsContainingARefinedPointAreRemoved)
{
    Generated g;
    GridRegion grid = FourSided(4, 3);
    g.mesh.SetExternalBoundary(grid.boundary, false);
    g.generator.GetMappedRegions().push_back(grid.region);
    CMappedRegion other = grid.region;
    other.outline = {{10, 10}, {11, 10}, {11, 11}};
    g.generator.GetMappedRegions().push_back(other);
    // The point (1.5, 1) lies inside the 3 by 2 grid region but not in the small triangle near
    // (10, 10), which is the one that remains.
    g.generator.RemoveRegionsContainingPoint(1.5, 1.0);
    ASSERT_EQ(g.generator.GetMappedRegions().size(), 1u);
    EXPECT_EQ(g.generator.GetMappedRegions()[0].outline.size(), 3u);
}

// ---- reader

QString ReadText(const QByteArray &text, std::vector<CMappedRegion> &regions, bool &ok)
{
    // The buffer reads from a local copy of the bytes. ok carries the reader's result and the
    // returned string carries its message.
    QByteArray data = text;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    ok = ReadMappedRegions(buffer, regions, error);
    return error;
}

// The layout, as the reader test reads it: one region, a three-point outline, point lists for the
// sides with the fourth empty, node lists with the fourth empty, a line of values including kind
// and first node, and the four side flags.
const char *const kOneRegion = "1\n"
                               "3\n0 0\n2 0\n0 2\n"
                               "2\n0 0\n2 0\n2\n2 0\n0 2\n2\n0 2\n0 0\n0\n"
                               "2\n4\n5\n2\n5\n6\n2\n6\n4\n0\n"
                               "1 2 3 -1 5 0 7\n"
                               "1 0 2 0\n";

TEST(GeneratorMappedReader, ReadsEveryField)
{
    std::vector<CMappedRegion> regions;
    bool ok = false;
    EXPECT_TRUE(ReadText(kOneRegion, regions, ok).isEmpty());
    ASSERT_TRUE(ok);
    ASSERT_EQ(regions.size(), 1u);
    const CMappedRegion &r = regions[0];
    EXPECT_EQ(r.outline.size(), 3u);
    EXPECT_EQ(r.sidePoints[1][1], CGeoPoint(0, 2));
    EXPECT_EQ(r.sideNodes[2], (std::vector<std::int32_t> {6, 4}));
    EXPECT_EQ(r.values, (std::array<std::int32_t, 3> {1, 2, 3}));
    EXPECT_TRUE(r.IsThreeSided());
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(r.firstNode, 7);
    // The flag written as 2 is stored as 1.
    EXPECT_EQ(r.sideNew, (std::array<std::uint8_t, 4> {1, 0, 1, 0}));
}

TEST(GeneratorMappedReader, NoCountMeansNoRegions)
{
    // Starting with two regions shows that the reader empties the vector when the first line holds
    // no count.
    std::vector<CMappedRegion> regions(2);
    bool ok = false;
    EXPECT_TRUE(ReadText("none\n", regions, ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(regions.empty());
}

struct BadInput
{
    const char *name;
    QByteArray text;
};

class GeneratorMappedReaderErrors : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(GeneratorMappedReaderErrors, RefusedWithAMessage)
{
    std::vector<CMappedRegion> regions;
    // ok starts as true, so the expected false must come from the reader.
    bool ok = true;
    const QString error = ReadText(GetParam().text, regions, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(regions.empty());
}

// Each input fails at a different step: cut off mid-region, a negative count, counts far too
// large, coordinates that are not numbers, an overlong line, and a value line with too few
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GeneratorMappedReaderErrors,
    ::testing::Values(BadInput {"Truncated", QByteArray(kOneRegion).left(40)},
                      BadInput {"NegativePointCount", "1\n-3\n"},
                      BadInput {"HugeRegionCount", "99999999999\n"},
                      BadInput {"HugePointCount", "1\n2000000000\n0 0\n"},
                      BadInput {"PointNotNumbers", "1\n1\nx y\n"},
                      BadInput {"LongLine", "1\n1\n" + QByteArray(10000, '1') + "\n"},
                      BadInput {"ShortValueLine",
                                QByteArray(kOneRegion).replace("1 2 3 -1 5 0 7", "1 2")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
