// The Vexelo mesh layer of the results mesh: loads as running sums, label margins of loaded edges
// near the extents, nearest nodes, the quiet status text, the structural interface triples and
// the element pass of the drawable mesh.
#include "display/display_settings.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "mesh/mesh_records.h"
#include "mesh/mesh_support.h"
#include "results/results_mesh.h"
#include "support/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

// A 3 x 1 strip of squares (nodes 4..11), each split into two triangles, external boundary
// around it.
struct Strip
{
    CResultsMesh mesh {nullptr, nullptr};
    // Holds the node indices that AddNode returns: n[0..3] are the bottom row at y = 0 and x = 0,
    // 10, 20, 30, and n[4..7] are the top row at y = 10 above them.
    std::array<int, 8> n {};

    Strip()
    {
        for (int i = 0; i < 4; ++i) {
            n[i] = mesh.AddNode(10.0 * i, 0, false, false);
            n[4 + i] = mesh.AddNode(10.0 * i, 10, false, false);
        }
        // Each square i is cut along its diagonal from n[i] to n[4 + i + 1], which gives six
        // triangles of material 1; the drawing test expects one outline and one number for each of
        // them.
        for (int i = 0; i < 3; ++i) {
            mesh.AddTriangle3(n[i], n[i + 1], n[4 + i + 1], 1, false);
            mesh.AddTriangle3(n[i], n[4 + i + 1], n[4 + i], 1, false);
        }
        // The boundary runs along the bottom from left to right and back along the top from right
        // to left, so it closes on itself.
        mesh.SetExternalBoundaryNodes(
            std::vector<int> {n[0], n[1], n[2], n[3], n[7], n[6], n[5], n[4]}, false);
    }
};

} // namespace

TEST(VexeloMeshTest, LoadsAreRunningSumsOfEachEdgesEntries)
{
    Strip strip;
    EXPECT_FALSE(strip.mesh.HasNonZeroLoads());
    EXPECT_EQ(strip.mesh.GetMaxLoadMagnitude(), 0.0);
    CMeshEdge *edge = strip.mesh.FindEdge(strip.n[3], strip.n[7]);
    ASSERT_NE(edge, nullptr);
    // +5 then -5 in x: the total is zero, but the first running sum is not.
    edge->MutableExtras().loads.push_back({5, 5, 0, 0, 0});
    edge->MutableExtras().loads.push_back({-5, -5, 0, 0, 0});
    // The two entries sum to zero, but the first running sum (5, 5) is not zero, so the mesh still
    // counts as loaded.
    EXPECT_TRUE(strip.mesh.HasNonZeroLoads());
    edge->MutableExtras().loads = {{3, 3, 4, 4, 0}};
    // The edge now has a single entry, so its magnitude of 5 is both the largest and the smallest
    // one reported.
    double smallest = 0;
    EXPECT_DOUBLE_EQ(strip.mesh.GetMaxLoadMagnitude(&smallest), 5.0);
    EXPECT_DOUBLE_EQ(smallest, 5.0);
}

TEST(VexeloMeshTest, LoadedEdgesNearTheExtentsGetLabelMargins)
{
    Strip strip;
    strip.mesh.GetSwitches().subclass4 = true; // loads shown
    auto margins = [&] {
        CExtentsAccumulator accumulator;
        EXPECT_TRUE(strip.mesh.AddToExtents(accumulator));
        return accumulator.GetPixelMargins();
    };
    // Loads are shown but no edge carries one yet, so no margin is added.
    EXPECT_EQ(margins(), QMargins());
    // The loaded edge is the right side of the strip, from (30, 0) to (30, 10).
    strip.mesh.FindEdge(strip.n[3], strip.n[7])->MutableExtras().loads.push_back({1, 1, 0, 0, 0});
    const QMargins loaded = margins();
    EXPECT_GT(loaded.right(), 0);
    EXPECT_EQ(loaded.left(), 0);
    // The right edge spans the height, so it also reaches past the inner box at top and bottom.
    EXPECT_GT(loaded.top(), 0);
    EXPECT_GT(loaded.bottom(), 0);
    // With the groundwater display on, loads add no margin.
    strip.mesh.GetSwitches().subclass10 = true;
    EXPECT_EQ(margins(), QMargins());
}

TEST(VexeloMeshTest, NearestNodeSkipsTheFrameAndKeepsTheFirstOfEquals)
{
    CResultsMesh empty(nullptr, nullptr);
    empty.AddNode(0, 0, false, false);
    // Only the four frame nodes and one node: the node.
    EXPECT_EQ(empty.FindNearestNode(100, 100), 4);
    CResultsMesh frameOnly(nullptr, nullptr);
    // A mesh that holds only the frame nodes has no node to return and gives -1.
    EXPECT_EQ(frameOnly.FindNearestNode(0, 0), -1);

    Strip strip;
    EXPECT_EQ(strip.mesh.FindNearestNode(5, 0), strip.n[0]); // n[0] and n[1] are equally near
    // The point (29, 9) lies 1.41 from n[7] at (30, 10), and every other node is farther away.
    EXPECT_EQ(strip.mesh.FindNearestNode(29, 9), strip.n[7]);
    const CGeoPoint end = strip.mesh.GetNearestEndPoint(29, 9);
    EXPECT_EQ(end.x, 30);
    EXPECT_EQ(end.y, 10);
    // The base-class ContainsPoint is called directly: the corner at (30, 10) counts as inside,
    // and a point half a unit past it does not.
    EXPECT_TRUE(strip.mesh.CVexeloMesh::ContainsPoint(nullptr, 30, 10, false));
    EXPECT_FALSE(strip.mesh.CVexeloMesh::ContainsPoint(nullptr, 30.5, 10, false));
}

TEST(VexeloMeshTest, QuietStatusTextGrowsByDotsAndFallsBackAt100)
{
    CResultsMesh mesh(nullptr, nullptr);
    mesh.AppendStatusProgress();
    // Progress appended to empty text leaves the text empty.
    EXPECT_TRUE(mesh.GetQuietStatusText().isEmpty());
    mesh.SetStatusText(QString(99, QLatin1Char('a')));
    mesh.AppendStatusProgress();
    EXPECT_EQ(mesh.GetQuietStatusText().size(), 100);
    // A dot here would make the text 101 characters long, so it falls back to the plain
    // 99-character text.
    mesh.AppendStatusProgress();
    EXPECT_EQ(mesh.GetQuietStatusText(), QString(99, QLatin1Char('a')));
}

TEST(VexeloMeshTest, InterfaceYieldFlagsShowByTheYieldDisplays)
{
    CResultsMesh mesh(nullptr, nullptr);
    // With neither yield display switched on, no flag is shown.
    EXPECT_FALSE(mesh.IsYieldShown(1 | 4));
    mesh.GetSwitches().subclass8 = true; // tension
    EXPECT_TRUE(mesh.IsYieldShown(2));
    EXPECT_FALSE(mesh.IsYieldShown(8));
    mesh.GetSwitches().subclass9 = true; // shear
    EXPECT_TRUE(mesh.IsYieldShown(8));
    int a = 0, b = 0, c = 0;
    // A mesh with no interfaces gives -1 for every member of the triple.
    mesh.GetInterfaceTriple(0, a, b, c);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);
}

TEST(VexeloMeshTest, ElementsAreOutlinedInTheViewsMeshColourAndNumbered)
{
    Strip strip;
    // The element table is built before drawing, and the numbers 1 to 6 come from it.
    strip.mesh.BuildElementTable();
    strip.mesh.GetSwitches().elementNumbers = true;
    CDisplaySettings display;
    display.m_mesh_colour = 0x00FF00; // green, as 0x00BBGGRR
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(300, 100);
    // The world box of 30 x 10 maps onto the 300 x 100 viewport, ten pixels to each unit.
    transform.SetWorldOrigin(0, 10);
    transform.SetWorldSize(30, 10);
    transform.SetDataSlot(&display, 0, true); // the transform's own slot table
    transform.SetCurrentLevel(strip.mesh.GetLevel());
    RecordingPaintDevice device(300, 100);
    QPainter painter(&device);
    transform.SetDC(&painter);
    // CDrawableMesh::Draw is named explicitly so that the element pass of the drawable mesh is the
    // one that runs.
    strip.mesh.CDrawableMesh::Draw(painter, transform);
    painter.end();
    const auto outlines = device.callsOf(PaintCall::Kind::Polyline);
    ASSERT_EQ(outlines.size(), 6u);
    for (const PaintCall &call : outlines)
        EXPECT_EQ(call.pen.color(), QColor(0, 255, 0));
    EXPECT_EQ(device.texts(), (QStringList {"1", "2", "3", "4", "5", "6"}));
}

TEST(VexeloMeshTest, LinerMaximaCoverEveryStageAndSpringLabelsFollowTheMode)
{
    Strip strip;
    CMeshSupport &support = strip.mesh.GetSupport();
    std::array<std::uint8_t, kMaxStages> installed {};
    // The beams are installed in every stage, so values from both stages count.
    installed.fill(1);
    const std::array<int, 4> layers {-1, -1, -1, -1};
    ASSERT_GT(support.AddBeamElement(1, strip.n[0], strip.n[1], installed, 1, layers, 0), 0);
    ASSERT_GT(support.AddBeamElement(2, strip.n[1], strip.n[2], installed, 1, layers, 0), 0);
    support.GetMutableBeamElement(0).axialForce.Set(0, 3.0);
    support.GetMutableBeamElement(1).axialForce.Set(1, -7.5);
    support.GetMutableBeamElement(1).momentEnd2.Set(0, -2.0);
    // With two stages in total, stage index 1 is searched as well as index 0.
    strip.mesh.SetTotalStageCount(2);
    // The maxima are taken of magnitudes across the elements and both stages: the -7.5 set at
    // stage index 1 comes back as 7.5, and the -2.0 as 2.0.
    EXPECT_DOUBLE_EQ(strip.mesh.GetLinerQuantityMax(6091), 7.5);
    EXPECT_DOUBLE_EQ(strip.mesh.GetLinerQuantityMax(6092), 2.0);
    EXPECT_DOUBLE_EQ(strip.mesh.GetLinerQuantityMax(6096), 0.0);
    // Quantity 6096, which was never set, gives 0, while 6090 gives DBL_MAX.
    EXPECT_EQ(strip.mesh.GetLinerQuantityMax(6090), DBL_MAX);

    strip.mesh.AddSpringResult(strip.n[3], 2, 1.5, -4.25);
    EXPECT_TRUE(strip.mesh.GetSpringLabelText(strip.n[3], 1).isEmpty()); // mode 8102
    strip.mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFy);
    EXPECT_EQ(strip.mesh.GetSpringLabelText(strip.n[3], 1), QStringLiteral("Fy=-4.25"));
    // Mode 7 is not accepted, so the Fy mode set before it stays in effect.
    strip.mesh.SetSpringLabelMode(7);
    EXPECT_EQ(strip.mesh.GetSpringLabelMode(), CResultsMesh::kSpringLabelFy);
    strip.mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFx);
    EXPECT_EQ(strip.mesh.GetSpringLabelText(strip.n[3], 1), QStringLiteral("Fx=1.5"));
    // Index 0 of the node gives no label text.
    EXPECT_TRUE(strip.mesh.GetSpringLabelText(strip.n[3], 0).isEmpty());
}
