#include "mesh/jx_mesh.h"
#include "mesh/node_locator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Clouds at several magnitudes with clusters of points a fraction of the tolerance apart, so
// that the first match, the strict comparison and the relative tolerance all decide answers.
TEST(NodeLocator, AnswersExactlyAsTheScanOnRandomCloudsWithNearCoincidentPoints)
{
    for (const double scale : {1e-3, 1.0, 250.0, 1e6}) {
        std::mt19937 random(static_cast<unsigned>(scale * 7 + 3));
        std::uniform_real_distribution<double> position(-scale, scale);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        JXMesh mesh;
        std::vector<std::pair<double, double>> probes;
        for (int k = 0; k < 500; ++k) {
            const double x = position(random);
            const double y = position(random);
            const double t = 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
            mesh.AddNode(x, y, false, false);
            // Near-coincident companions: inside, on and just outside the tolerance.
            for (const double f : {0.3, 0.999, 1.0, 1.001, 2.5}) {
                if (random() % 3 == 0) {
                    // y before x, in statements of their own: within one argument list the
                    // order of the draws would be the compiler's.
                    const double cy = y + f * t * unit(random);
                    const double cx = x + f * t * unit(random);
                    mesh.AddNode(cx, cy, false, false);
                }
                probes.push_back({x + f * t * unit(random), y - f * t * unit(random)});
            }
            probes.push_back({x, y});
            // Interleave queries with insertion so that the index grows and rebuilds.
            if (k % 97 == 0) {
                for (int q = std::max<int>(0, int(probes.size()) - 20); q < int(probes.size());
                     ++q) {
                    const auto [px, py] = probes[q];
                    ASSERT_EQ(mesh.FindNodeAt(px, py, 4, -1.0),
                              CNodeLocator::ScanForNode(mesh.GetNodes(), px, py, 4, -1.0));
                }
            }
        }
        std::uniform_int_distribution<int> firstIndex(0, mesh.GetNumNodes());
        for (const auto &[px, py] : probes) {
            const int first = firstIndex(random);
            for (const double tol : {-1.0, 0.0, 1e-9 * scale, 3e-9 * scale, 0.05 * scale}) {
                ASSERT_EQ(mesh.FindNodeAt(px, py, first, tol),
                          CNodeLocator::ScanForNode(mesh.GetNodes(), px, py, first, tol))
                    << "scale " << scale << " tol " << tol << " first " << first;
            }
        }
    }
}

TEST(NodeLocator, FollowsMovedNodes)
{
    JXMesh mesh;
    for (int i = 0; i < 300; ++i)
        mesh.AddNode(i, 0.0, false, false);
    EXPECT_EQ(mesh.FindNodeAt(10.0, 0.0, 4, -1.0), 14);
    ASSERT_TRUE(mesh.SetNodeXY(14, 500.0, 500.0));
    EXPECT_EQ(mesh.FindNodeAt(10.0, 0.0, 4, -1.0), -1);
    EXPECT_EQ(mesh.FindNodeAt(500.0, 500.0, 4, -1.0), 14);
    mesh.GetMutableNodes()[20].x = 600.0; // direct writes make the index rebuild
    EXPECT_EQ(mesh.FindNodeAt(600.0, 0.0, 4, -1.0), 20);
}

TEST(NodeLocator, NonFiniteCoordinatesNeverMatch)
{
    JXMesh mesh;
    mesh.AddNode(1.0, 1.0, false, false);
    mesh.AddNode(std::nan(""), 1.0, false, false);
    mesh.AddNode(HUGE_VAL, 1.0, false, false);
    EXPECT_EQ(mesh.FindNodeAt(std::nan(""), 1.0, 4, -1.0), -1);
    EXPECT_EQ(mesh.FindNodeAt(HUGE_VAL, 1.0, 4, -1.0), -1);
    EXPECT_EQ(mesh.FindNodeAt(1.0, 1.0, 4, -1.0), 4);
}

// A mesh's worth of nodes: every node found at its place, none between them, and the index
// costs at most 16 bytes a node.
TEST(NodeLocator, GridNodesAreFoundWhileTheIndexStaysSmall)
{
    JXMesh mesh;
    const int side = 200;
    for (int i = 0; i < side * side; ++i)
        mesh.AddNode(0.5 * (i % side), 0.25 * (i / side), false, false);
    CNodeLocator locator;
    for (int i = 0; i < side * side; i += 13) {
        ASSERT_EQ(locator.FindNodeAt(mesh.GetNodes(), 0.5 * (i % side), 0.25 * (i / side), 4, -1.0),
                  4 + i);
        ASSERT_EQ(locator.FindNodeAt(mesh.GetNodes(), 0.5 * (i % side) + 0.2, 0.25 * (i / side),
                                     4, -1.0),
                  -1);
    }
    EXPECT_LE(locator.GetMemoryBytes(), 16u * std::size_t(side * side));
}

// A reader releases the index once its look-ups are done: the memory goes back and the next
// look-up builds it again with the same answers.
TEST(NodeLocator, ReleasedIndexGivesItsMemoryBackAndBuildsItselfAgain)
{
    JXMesh mesh;
    for (int i = 0; i < 2000; ++i)
        mesh.AddNode(i % 50, i / 50, false, false);
    CNodeLocator locator;
    ASSERT_EQ(locator.FindNodeAt(mesh.GetNodes(), 7.0, 3.0, 4, -1.0), 4 + 157);
    const std::size_t built = locator.GetMemoryBytes();
    EXPECT_GT(built, 2000 * sizeof(int));
    locator.Release();
    EXPECT_FALSE(locator.IsValid());
    EXPECT_LT(locator.GetMemoryBytes(), 64u);
    EXPECT_EQ(locator.FindNodeAt(mesh.GetNodes(), 7.0, 3.0, 4, -1.0), 4 + 157);
    EXPECT_EQ(locator.GetMemoryBytes(), built);

    EXPECT_EQ(mesh.FindNodeAt(7.0, 3.0, 4, -1.0), 4 + 157);
    mesh.ReleaseNodeLookup();
    mesh.AddNode(100.0, 100.0, false, false);
    EXPECT_EQ(mesh.FindNodeAt(100.0, 100.0, 4, -1.0), 2004);
    EXPECT_EQ(mesh.FindNodeAt(7.0, 3.0, 4, -1.0), 4 + 157);
}

} // namespace
