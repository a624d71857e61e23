// The lookup of edges by node pair, the fan positions found next to a known edge, and the mesh
// members the generator uses: element type, internal boundary cut, mapped regions.

#include "mesh/edge_index.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator.h"

#include "mesh_test_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace meshtest;

namespace {

// ---- the hash table

TEST(EdgeIndex, AgreesWithAMapThroughRandomInsertsAndErases)
{
    // Few distinct pairs over many operations, so that probe runs wrap around the table and
    // erasing moves entries back across the wrap.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> node(0, 40);
    std::vector<CMeshEdge> edges(41 * 41);
    CEdgeIndex index;
    std::map<std::uint64_t, CMeshEdge *> expected;
    for (int step = 0; step < 20000; ++step) {
        const int a = node(random);
        const int b = node(random);
        CMeshEdge &edge = edges[std::min(a, b) * 41 + std::max(a, b)];
        edge.nodeA = a;
        edge.nodeB = b;
        const std::uint64_t key = CEdgeIndex::Key(a, b);
        if (random() % 3 == 0) {
            index.Erase(&edge);
            expected.erase(key);
        } else {
            index.Insert(&edge);
            expected[key] = &edge;
        }
        ASSERT_EQ(index.Size(), expected.size()) << step;
        const int c = node(random);
        const int d = node(random);
        const auto found = expected.find(CEdgeIndex::Key(c, d));
        ASSERT_EQ(index.Find(d, c), found == expected.end() ? nullptr : found->second) << step;
    }
    std::size_t held = 0;
    index.ForEach([&](std::uint64_t key, const CMeshEdge *edge) {
        ++held;
        EXPECT_EQ(expected.at(key), edge);
    });
    EXPECT_EQ(held, expected.size());
}

TEST(EdgeIndex, ErasingAnotherEdgeOfTheSamePairKeepsTheHeldOne)
{
    CMeshEdge held, other;
    held.nodeA = other.nodeB = 4;
    held.nodeB = other.nodeA = 9;
    CEdgeIndex index;
    index.Insert(&held);
    index.Erase(&other);
    EXPECT_EQ(index.Find(9, 4), &held);
}

TEST(EdgeIndex, ManyEdgesAreFoundWhileTheTableStaysSmall)
{
    // A grid's edges: every one found under its pair either way round, no pair that is not an
    // edge found, also after half of them went; the full table holds at most 24 bytes an edge
    // (one word a slot, at least three slots in eight used).
    const int side = 300;
    std::vector<CMeshEdge> edges;
    edges.reserve(std::size_t(2 * side * side));
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const int node = row * side + column;
            for (const int other : {node + 1, node + side}) {
                CMeshEdge edge;
                edge.nodeA = node;
                edge.nodeB = other;
                edges.push_back(edge);
            }
        }
    }
    CEdgeIndex index;
    for (CMeshEdge &edge : edges)
        index.Insert(&edge);
    auto check = [&](std::size_t first) {
        ASSERT_EQ(index.Size(), edges.size() - first);
        if (first == 0)
            EXPECT_LE(index.GetMemoryBytes(), 24 * index.Size());
        EXPECT_TRUE(index.IsConsistent());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const CMeshEdge &edge = edges[i];
            ASSERT_EQ(index.Find(edge.nodeB, edge.nodeA), i < first ? nullptr : &edge) << i;
        }
        for (int node = 0; node + 2 < side * side; node += 7)
            ASSERT_EQ(index.Find(node, node + 2), nullptr) << node;
    };
    check(0);
    for (std::size_t i = 0; i < edges.size() / 2; ++i)
        index.Erase(&edges[i]);
    check(edges.size() / 2);
}

// A reader that knows how many edges are coming sizes the table once: the edges held before
// are still found, and inserting up to the reserved count grows nothing.
TEST(EdgeIndex, ReservedTableKeepsItsEdgesAndDoesNotGrow)
{
    const int count = 5000;
    std::vector<CMeshEdge> edges(count);
    for (int i = 0; i < count; ++i) {
        edges[std::size_t(i)].nodeA = i;
        edges[std::size_t(i)].nodeB = i + 1;
    }
    CEdgeIndex index;
    for (int i = 0; i < 100; ++i)
        index.Insert(&edges[std::size_t(i)]);
    index.Reserve(count);
    const std::size_t reserved = index.GetMemoryBytes();
    EXPECT_TRUE(index.IsConsistent());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(index.Find(i + 1, i), &edges[std::size_t(i)]) << i;
    for (int i = 100; i < count; ++i)
        index.Insert(&edges[std::size_t(i)]);
    EXPECT_EQ(index.GetMemoryBytes(), reserved);
    EXPECT_LE(index.GetMemoryBytes(), 24 * std::size_t(count));
    EXPECT_TRUE(index.IsConsistent());
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(index.Find(i, i + 1), &edges[std::size_t(i)]) << i;
    // A smaller reservation than the table keeps it as it is.
    index.Reserve(10);
    EXPECT_EQ(index.GetMemoryBytes(), reserved);
}

// ---- the mesh's lookup

// A node at the origin with four triangles around it, neighbours at 0, 90, 180 and 270 degrees.
struct Fan
{
    Fan()
    {
        centre = mesh.AddNode(0, 0, false, false);
        const double coordinates[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int i = 0; i < 4; ++i)
            ring[i] = mesh.AddNode(coordinates[i][0], coordinates[i][1], false, false);
        for (int i = 0; i < 4; ++i)
            mesh.AddTriangle3(centre, ring[i], ring[(i + 1) % 4], 1, false);
    }

    JXMesh mesh;
    int centre = -1;
    std::array<int, 4> ring {};
};

TEST(MeshEdgeIndex, EdgeWhoseNodesChangeBehindTheLookupIsReported)
{
    Fan f;
    QString problem;
    ASSERT_TRUE(f.mesh.CheckEdgeIndex(problem)) << problem.toStdString();
    CMeshEdge *edge = f.mesh.FindEdge(f.centre, f.ring[0]);
    ASSERT_NE(edge, nullptr);
    (edge->nodeA == f.centre ? edge->nodeA : edge->nodeB) = f.ring[2];
    EXPECT_FALSE(f.mesh.CheckEdgeIndex(problem));
    EXPECT_FALSE(problem.isEmpty());
}

TEST(MeshEdgeIndex, RenumberingAfterANodeRemovalMovesTheQueuedEdges)
{
    TestMesh mesh;
    const int spare = mesh.AddNode(5, 5, false, false);
    const int a = mesh.AddNode(0, 0, false, false);
    const int b = mesh.AddNode(1, 0, false, false);
    const int c = mesh.AddNode(1, 1, false, false);
    const int d = mesh.AddNode(0, 1, false, false);
    mesh.AddTriangle3(a, b, c, 1, false);
    mesh.AddTriangle3(a, c, d, 1, false);
    ASSERT_NE(mesh.GetEdgeQueueHead(), nullptr); // the adders queue every edge
    mesh.GetMutableNodes().erase(mesh.GetMutableNodes().begin() + spare);
    mesh.RenumberAfterNodeRemoval(spare);
    EXPECT_EQ(CheckTopology(mesh), "");
    EXPECT_NE(mesh.FindEdge(a - 1, c - 1), nullptr);
    EXPECT_NE(mesh.FindEdge(d - 1, a - 1), nullptr);
    EXPECT_EQ(mesh.FindEdge(c, d), nullptr); // d is past the nodes now
    EXPECT_EQ(mesh.GetNumEdges(), 5u);
}

// A neighbour moved after the fan was built can leave the fan out of counter-clockwise order;
// the new edge then goes where the fan walk puts it (the first sector from the entry edge that
// holds it), not into the sector next to the element's other edge.
struct MoveCase
{
    const char *name;
    void (*move)(JXMesh &mesh, int node, double x, double y);
};

class MeshFanAfterMove : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MeshFanAfterMove, NewEdgeGoesWhereTheFanWalkPutsIt)
{
    Fan f;
    const double s = std::sqrt(0.5);
    GetParam().move(f.mesh, f.ring[2], s, s); // from 180 to 45 degrees
    const int q = f.mesh.AddNode(0.5, std::sqrt(3.0) / 2, false, false); // at 60 degrees
    // The element (centre, q, ring 2) asks for the edge centre-q next to centre-ring 2.
    f.mesh.AddTriangle3(f.centre, q, f.ring[2], 1, true);
    const CMeshEdge *edge = f.mesh.FindEdge(f.centre, q);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->PreviousAt(f.centre), f.mesh.FindEdge(f.centre, f.ring[0]));
    EXPECT_EQ(edge->NextAt(f.centre), f.mesh.FindEdge(f.centre, f.ring[1]));
    QString problem;
    EXPECT_TRUE(f.mesh.CheckEdgeIndex(problem)) << problem.toStdString();
}

void PrintTo(const MoveCase &c, std::ostream *os)
{
    *os << c.name;
}

const MoveCase kMoves[] = {
    {"SetNodeXY", [](JXMesh &mesh, int node, double x, double y) { mesh.SetNodeXY(node, x, y); }},
    {"MutableNodes",
     [](JXMesh &mesh, int node, double x, double y) {
         mesh.GetMutableNodes()[node].x = x;
         mesh.GetMutableNodes()[node].y = y;
     }},
};

INSTANTIATE_TEST_SUITE_P(Moves, MeshFanAfterMove, ::testing::ValuesIn(kMoves),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MeshEdgeIndex, FanSectorNearAnEdgeIsTheOneTheWalkFinds)
{
    Fan f;
    CMeshEdge *south = f.mesh.FindEdge(f.centre, f.ring[3]);
    CMeshEdge *first = nullptr;
    CMeshEdge *second = nullptr;
    // North-west lies two sectors away from the south edge.
    ASSERT_TRUE(f.mesh.FindFanSectorNear(f.centre, -1.0, 2.0, south, first, second));
    EXPECT_EQ(first, f.mesh.FindEdge(f.centre, f.ring[1]));
    EXPECT_EQ(second, f.mesh.FindEdge(f.centre, f.ring[2]));
    // A direction along an edge is left to the walk, as is an edge not at the node.
    EXPECT_FALSE(f.mesh.FindFanSectorNear(f.centre, 1.0, 0.0, south, first, second));
    EXPECT_FALSE(f.mesh.FindFanSectorNear(f.ring[1], 1.0, 0.0, south, first, second));
}

// A grid of quadrilaterals beside a wheel whose hub has 80 spokes: a fan longer than a walk
// is worth.
struct GridAndWheel
{
    GridAndWheel()
    {
        grid = BuildQuadGrid(mesh, 6, 5);
        hub = mesh.AddNode(20, 0, false, false);
        constexpr int kSpokes = 80;
        for (int i = 0; i < kSpokes; ++i) {
            const double angle = 2 * M_PI * i / kSpokes;
            rim.push_back(mesh.AddNode(20 + std::cos(angle), std::sin(angle), false, false));
        }
        for (int i = 0; i < kSpokes; ++i)
            mesh.AddTriangle3(hub, rim[i], rim[(i + 1) % kSpokes], 1, true);
        mesh.ForEachLiveEdge([&](const CMeshEdge *e) { edges[{e->nodeA, e->nodeB}] = e; });
    }

    JXMesh mesh;
    Grid grid;
    int hub = -1;
    std::vector<int> rim;
    std::map<std::pair<int, int>, const CMeshEdge *> edges;
};

TEST(MeshEdgeIndex, ReleasedLookupStillFindsEveryEdgeAndFollowsEdits)
{
    GridAndWheel w;
    JXMesh &mesh = w.mesh;
    ASSERT_GT(mesh.GetBuildingMemoryBytes(), 0u);
    mesh.ReleaseBuildingMemory();
    EXPECT_EQ(mesh.GetBuildingMemoryBytes(), 0u);
    // The grid's and the rim's fans are short: their edges are found by walks, either way round,
    // and a pair that is no edge (a diagonal, a node and itself, a node far away) by none.
    for (int j = 0; j <= w.grid.ny; ++j) {
        for (int i = 0; i <= w.grid.nx; ++i) {
            const int a = w.grid.Node(i, j);
            for (int b = 4; b < mesh.GetNumNodes(); ++b) {
                if (b == w.hub)
                    continue; // its fan is the long one
                const auto held = w.edges.find({a, b});
                const auto reversed = w.edges.find({b, a});
                const CMeshEdge *expected = held != w.edges.end() ? held->second
                    : reversed != w.edges.end()                   ? reversed->second
                                                                  : nullptr;
                ASSERT_EQ(mesh.FindEdge(a, b), expected) << a << "-" << b;
                ASSERT_EQ(mesh.FindEdge(b, a), expected) << b << "-" << a;
            }
        }
    }
    EXPECT_EQ(mesh.GetBuildingMemoryBytes(), 0u);

    // Edits while the lookup is released: a new element's edges are found, a deleted one's
    // lone edges are not.
    const int extra = mesh.AddNode(-1, 0.5, false, false);
    const int a = w.grid.Node(0, 0), b = w.grid.Node(0, 1);
    ASSERT_TRUE(mesh.AddTriangle3(a, b, extra, 1, false));
    EXPECT_NE(mesh.FindEdge(extra, a), nullptr);
    EXPECT_NE(mesh.FindEdge(b, extra), nullptr);
    CMeshListElement *added = nullptr;
    mesh.ForEachListElement([&](CMeshListElement *e) {
        for (int corner : e->corners)
            added = corner == extra ? e : added;
    });
    ASSERT_NE(added, nullptr);
    mesh.DeleteElement(added);
    EXPECT_EQ(mesh.FindEdge(extra, a), nullptr);
    EXPECT_NE(mesh.FindEdge(a, b), nullptr);
    // (The edits take fan-order checks again, but no lookup.)
    const std::size_t afterEdits = mesh.GetBuildingMemoryBytes();

    // The hub's fan is too long to walk to its end: asking for a pair that is no edge there
    // brings the lookup back whole and complete.
    EXPECT_EQ(mesh.FindEdge(w.hub, a), nullptr);
    EXPECT_GE(mesh.GetBuildingMemoryBytes(), afterEdits + mesh.GetNumEdges() * sizeof(void *));
    QString problem;
    EXPECT_TRUE(mesh.CheckEdgeIndex(problem)) << problem.toStdString();
    EXPECT_EQ(CheckTopology(mesh), "");
}

TEST(MeshEdgeIndex, CheckAfterReleaseBuildsTheLookupAgain)
{
    Fan f;
    f.mesh.ReleaseBuildingMemory();
    QString problem;
    EXPECT_TRUE(f.mesh.CheckEdgeIndex(problem)) << problem.toStdString();
    EXPECT_GT(f.mesh.GetBuildingMemoryBytes(), 0u);
    EXPECT_NE(f.mesh.FindEdge(f.ring[1], f.centre), nullptr);
}

// ---- members the generator uses

TEST(MeshMembers, ElementTypeIsStoredAsGiven)
{
    JXMesh mesh;
    mesh.SetElementType(MeshQuad8);
    EXPECT_EQ(mesh.GetElementType(), MeshQuad8);
    EXPECT_TRUE(mesh.HasMidsideNodes());
}

struct CutCase
{
    int first;
    int kept;
};

class MeshInternalBoundaryCut : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(MeshInternalBoundaryCut, KeepsTheBoundariesBeforeTheIndex)
{
    JXMesh mesh;
    mesh.AddInternalBoundary({{0, 0}, {1, 0}}, 3);
    mesh.AddInternalBoundary({{0, 1}, {1, 1}}, 2);
    mesh.AddInternalBoundary({{0, 2}, {1, 2}}, 7);
    const int a = mesh.FindNodeAt(0, 2, 4, -1);
    const int b = mesh.FindNodeAt(1, 2, 4, -1);
    ASSERT_TRUE(mesh.IsEdgeOnAnyBoundary(a, b, false));
    mesh.RemoveInternalBoundariesFrom(GetParam().first);
    EXPECT_EQ(mesh.GetNumInternalBoundaries(), GetParam().kept);
    EXPECT_EQ(mesh.IsEdgeOnAnyBoundary(a, b, false), GetParam().kept == 3);
    if (GetParam().kept > 1)
        EXPECT_EQ(mesh.GetInternalBoundaryKind(1), 2);
}

INSTANTIATE_TEST_SUITE_P(Cuts, MeshInternalBoundaryCut,
                         ::testing::Values(CutCase {0, 0}, CutCase {2, 2}, CutCase {3, 3},
                                           CutCase {-1, 3}, CutCase {7, 3}));

TEST(MeshMembers, MappedRegionsBelongToTheMeshAndGoWithClear)
{
    JXMesh mesh;
    QBuffer file;
    file.setData("1\n3\n0 0\n1 0\n0 1\n0\n0\n0\n0\n0\n0\n0\n0\n0 0 0 -1 5 0 0\n0 0 0 0\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(mesh.ReadMappedRegions(file, error)) << error.toStdString();
    ASSERT_EQ(mesh.GetMappedRegions().size(), 1u);
    CMeshGenerator generator(mesh);
    EXPECT_EQ(&generator.GetMappedRegions(), &mesh.GetMappedRegions());
    mesh.Clear();
    EXPECT_TRUE(mesh.GetMappedRegions().empty());
}

} // namespace
