// Drawing of the ponded water hatch and of the segment tracker.

#include "framework/view/view_transform.h"
#include "geometry/entities/poly_line.h"
#include "model/ponded_water.h"
#include "model/segment_tracker.h"
#include "tests/mesh/mesh_test_support.h"
#include "tests/model/load_view_support.h"
#include "tests/support/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using testsupport::PaintCall;

// Maps a 5 by 5 world window onto 400 by 400 pixels, 80 pixels per world unit.
void SetUpTransform(CViewTransform &transform)
{
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(400, 400);
    transform.SetWorldOrigin(-1, 5);
    transform.SetWorldSize(5, 5);
}

TEST(PondedDrawing, StageBeyondTheLastDrawsTheLastStage)
{
    JXMesh mesh;
    const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 1, 1);
    mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    // Both top nodes of the single cell get total head 3, enough for BuildStage to find ponded
    // water on stage 1.
    for (int node : {g.Node(0, 1), g.Node(1, 1)})
        mesh.GetMutableNodes()[node].MutableExtras().groundwater
            = CStageGWBCs(CGWBC {CGWBC::TotalHead, 3.0});
    CEnt_PondedWater water;
    ASSERT_TRUE(water.BuildStage(&mesh, 1, true));
    testsupport::RecordingPaintDevice device(400, 400);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    // Only stage 1 was built, yet asking for stage 7 still yields one polygon, so a stage past the
    // last is drawn as the last.
    water.DrawStage(painter, transform, 7, 2);
    painter.end();
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The hatch is a blue diagonal cross pattern with no outline.
    EXPECT_EQ(polygons[0].pen.style(), Qt::NoPen);
    EXPECT_EQ(polygons[0].brush.style(), Qt::DiagCrossPattern);
    EXPECT_EQ(polygons[0].brush.color(), QColor(0, 0, 255));
}

TEST(PondedDrawing, FollowsThePondedWaterSwitchOrTheGroundwaterConditionDisplay)
{
    JXMesh mesh;
    const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 1, 1);
    mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    for (int node : {g.Node(0, 1), g.Node(1, 1)})
        mesh.GetMutableNodes()[node].MutableExtras().groundwater
            = CStageGWBCs(CGWBC {CGWBC::TotalHead, 3.0});
    CEnt_PondedWater water;
    ASSERT_TRUE(water.BuildStage(&mesh, 1, true));
    loadtest::LoadView view;
    // With two stages, view stage 9 is read as stage 1, the one that was built.
    view.data.record.GetAnalysisSettings().SetNumStages(2);
    const QRgb blue = qRgb(0, 0, 255);
    // Draws the water through the view and counts the blue pixels it leaves.
    const auto drawn = [&] {
        return loadtest::CountPixels(
            view, blue, [&](QPainter &painter) { water.Draw(painter, view.viewport); });
    };
    // Stage 0 has no water; a view stage beyond the model's last shows the last stage.
    EXPECT_EQ(drawn(), 0);
    view.display.model.stage = 9;
    EXPECT_GT(drawn(), 0);
    // Outside groundwater-condition mode, the ponded-water switch alone decides.
    view.display.loads.pondedWater = false;
    EXPECT_EQ(drawn(), 0);
    // In groundwater-condition mode the groundwater boundary-condition display decides.
    view.display.loads.groundwaterConditionMode = true;
    EXPECT_EQ(drawn(), 0);
    view.display.model.showGroundwaterBCs = true;
    EXPECT_GT(drawn(), 0);
    // In that mode the ponded-water switch is ignored: turned back on, it draws nothing while the
    // boundary-condition display is off.
    view.display.loads.pondedWater = true;
    view.display.model.showGroundwaterBCs = false;
    EXPECT_EQ(drawn(), 0);
}

TEST(SegmentTrackerDrawing, ResetTrackerDrawsNothing)
{
    CEnt_SegmentTracker tracker;
    EXPECT_EQ(tracker.GetKind(), 1021);
    // A new tracker is finished and has no start point, and it draws nothing.
    EXPECT_TRUE(tracker.finished);
    EXPECT_TRUE(tracker.startPoint.IsUnset());
    testsupport::RecordingPaintDevice device(400, 400);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    tracker.Draw(painter, transform);
    EXPECT_TRUE(device.calls().empty());

    // One picked segment, not finished: markers and the rubber band from its vertex.
    CPolyLine line;
    line.AppendPoint(0, 0);
    line.AppendPoint(2, 0);
    tracker.pickedSegments.push_back({&line, 1});
    tracker.tracedPoints.push_back({2, 0});
    tracker.finished = false;
    tracker.currentPoint = {3, 2};
    tracker.Draw(painter, transform);
    painter.end();
    EXPECT_FALSE(device.calls().empty());

    CEnt_SegmentTracker copy;
    // CopyFrom carries the picked segments and the finished flag; Reset then empties the segments
    // and unsets the current point.
    copy.CopyFrom(tracker);
    EXPECT_EQ(copy.pickedSegments.size(), 1u);
    EXPECT_FALSE(copy.finished);
    copy.Reset();
    EXPECT_TRUE(copy.pickedSegments.empty());
    EXPECT_TRUE(copy.currentPoint.IsUnset());
}

TEST(SegmentTrackerDrawing, PairWithoutALiveBoundaryDrawsNothing)
{
    CEnt_SegmentTracker tracker;
    // A value-initialised pair has no boundary, so even an unfinished tracker with a current point
    // draws nothing.
    tracker.pickedSegments.push_back({});
    tracker.finished = false;
    tracker.currentPoint = {3, 2};
    testsupport::RecordingPaintDevice device(400, 400);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    tracker.Draw(painter, transform);
    painter.end();
    EXPECT_TRUE(device.calls().empty());
}

} // namespace
