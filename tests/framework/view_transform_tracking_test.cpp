/*
 * Exercises CViewTransform's mouse and key trackers against a fake 200 by 100 pixel window: drag
 * rectangles and pick boxes, the rubber-band overlay, two-corner zoom windows, zoom by vertical
 * mouse motion, and middle-button and arrow-key panning. Each tracker is fed an event code,
 * sometimes a key, the window and pixel coordinates. Its effects are read back through the
 * transform's world window, origin and rubber band, and through the window's capture flag and
 * update counters. Key events that carry no point are passed INT_MAX coordinates.
 */
#include "framework/view/view_transform.h"

#include "fake_view_window.h"
#include "recording_paint_device.h"

#include "framework/view/event_codes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

using namespace QBX_EventCode;

namespace {

class TrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        t.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
        t.SetViewportFromWindow(window);
        // With the scale below, pixel (x, y) maps to world (x / 2, 50 - y / 2), so the client
        // spans world x 0..100 and y from 50 down to 0; every expected value in this file follows
        // from that.
        t.SetWorldOrigin(0, 50);
        t.SetWorldSize(100, 50); // 2 pixels per unit
    }

    // Top is the larger y, as in ExpectWindow(0, 50, 100, 0) for the unchanged view.
    void ExpectWindow(double left, double top, double right, double bottom)
    {
        const QBX_WorldRect w = t.GetWorldWindow();
        EXPECT_NEAR(w.left, left, 1e-9);
        EXPECT_NEAR(w.top, top, 1e-9);
        EXPECT_NEAR(w.right, right, 1e-9);
        EXPECT_NEAR(w.bottom, bottom, 1e-9);
    }

    FakeViewWindow window {200, 100};
    CViewTransform t;
};

} // namespace

// --- drag rectangle

TEST_F(TrackerTest, PressMoveReleaseGivesTheNormalisedRectangle)
{
    EXPECT_TRUE(t.TrackDragRect(LeftButtonDown, window, 80, 60).IsUnset());
    EXPECT_TRUE(t.TrackDragRect(MouseMove, window, 92, 72).IsUnset());
    EXPECT_FALSE(t.IsDragging()); // 12 pixels is not yet a drag
    EXPECT_TRUE(t.GetRubberBand().IsUnset());
    EXPECT_FALSE(window.captured);

    // A move of 20 and 13 pixels from the press crosses the drag threshold, so the mouse is
    // captured and the band spans both corners, normalised so that left <= right and top <=
    // bottom.
    t.TrackDragRect(MouseMove, window, 60, 47);
    EXPECT_TRUE(t.IsDragging());
    EXPECT_TRUE(window.captured);
    EXPECT_EQ(t.GetRubberBand(), (QBX_PixelRect {60, 47, 80, 60}));
    t.TrackDragRect(MouseMove, window, 30, 20);
    EXPECT_EQ(t.GetRubberBand(), (QBX_PixelRect {30, 20, 80, 60}));
    EXPECT_EQ(window.overlayUpdates, 2);

    const QBX_PixelRect r = t.TrackDragRect(LeftButtonUp, window, 20, 10);
    EXPECT_EQ(r, (QBX_PixelRect {20, 10, 80, 60}));
    EXPECT_FALSE(t.IsDragging());
    EXPECT_FALSE(window.captured);
    EXPECT_EQ(window.erasures, 1);
    EXPECT_TRUE(t.GetRubberBand().IsUnset());
}

TEST_F(TrackerTest, ClickWithoutDragGivesTheAnchor)
{
    t.TrackDragRect(LeftButtonDown, window, 80, 60);
    t.TrackDragRect(MouseMove, window, 85, 55);
    // Moves never start a drag, so release returns the zero-size rectangle at the press point, not
    // the release point, and nothing is repainted.
    EXPECT_EQ(t.TrackDragRect(LeftButtonUp, window, 86, 54), (QBX_PixelRect {80, 60, 80, 60}));
    EXPECT_EQ(window.invalidations, 0);
    // Disarmed: moves draw nothing until the next press.
    t.TrackDragRect(MouseMove, window, 150, 90);
    EXPECT_FALSE(t.IsDragging());
}

TEST_F(TrackerTest, DragOrPickBoxFallsBackToTheSixPixelPickBox)
{
    t.GetDragOrPickBox(LeftButtonDown, window, 80, 60);
    // With no drag, the box is the release point (84, 62) plus and minus 6 pixels: pixels 78..90
    // by 56..68, which is world x 39..45 and y 22 down to 16.
    QBX_WorldRect box = t.GetDragOrPickBox(LeftButtonUp, window, 84, 62);
    EXPECT_EQ(box.left, 39);
    EXPECT_EQ(box.right, 45);
    EXPECT_EQ(box.top, 22);
    EXPECT_EQ(box.bottom, 16);

    t.GetDragOrPickBox(LeftButtonDown, window, 80, 60);
    t.GetDragOrPickBox(MouseMove, window, 120, 90);
    // After a drag, the box is the dragged rectangle in world units: pixels (80, 60)-(120, 90)
    // give x 40..60 and y 20 down to 5.
    box = t.GetDragOrPickBox(LeftButtonUp, window, 120, 90);
    EXPECT_EQ(box.left, 40);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.bottom, 5);
}

TEST_F(TrackerTest, RubberBandIsPaintedAsADottedOverlayFrame)
{
    t.TrackDragRect(LeftButtonDown, window, 10, 10);
    t.TrackDragRect(MouseMove, window, 40, 30);
    RecordingPaintDevice device(200, 100, 96);
    QPainter painter(&device);
    t.DrawRubberBand(painter);
    const auto rects = device.callsOf(PaintCall::Kind::Rects);
    ASSERT_EQ(rects.size(), 1u);
    // The band from (10, 10) to (40, 30) is drawn as a single 30 by 20 rectangle with a zero-width
    // pen.
    EXPECT_EQ(rects[0].rect, QRectF(10, 10, 30, 20));
    EXPECT_EQ(rects[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(rects[0].pen.widthF(), 0);
}

// --- zoom window

TEST_F(TrackerTest, ZoomWindowTwoCornersZoomAndReturnToIdle)
{
    // The first press stores its world point as the anchor, pixel (20, 10) becoming world (10,
    // 45), and captures the mouse.
    QBX_TrackerAnswer a = t.HandleZoomWindowState(LeftButtonDown, 0, window, 20, 10);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::Stay);
    EXPECT_TRUE(t.IsZoomWindowActive());
    EXPECT_EQ(t.GetZoomWindowAnchor(), QPointF(10, 45));
    EXPECT_TRUE(window.captured);

    a = t.HandleZoomWindowState(MouseMove, 0, window, 60, 50);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(t.GetRubberBand(), (QBX_PixelRect {20, 10, 60, 50}));

    // Less than 6 pixels apart on one axis: ignored, the corner stays pending.
    a = t.HandleZoomWindowState(LeftButtonDown, 0, window, 25, 60);
    EXPECT_EQ(a.exit, QBX_TrackerExit::Stay);
    EXPECT_TRUE(t.IsZoomWindowActive());
    ExpectWindow(0, 50, 100, 0);

    // A second corner 40 pixels away on both axes completes the zoom, releases capture, clears the
    // band and tells the caller to return to idle.
    a = t.HandleZoomWindowState(LeftButtonDown, 0, window, 60, 50);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::ReturnToIdle);
    EXPECT_FALSE(t.IsZoomWindowActive());
    EXPECT_FALSE(window.captured);
    EXPECT_TRUE(t.GetRubberBand().IsUnset());
    // Box x 10..30, y 25..45 in a 2 : 1 client: centred along x.
    ExpectWindow(0, 45, 40, 25);
}

TEST_F(TrackerTest, ZoomWindowEscapeClearsThePendingCorner)
{
    t.HandleZoomWindowState(LeftButtonDown, 0, window, 20, 10);
    // Key 27 with no point cancels the pending corner and leaves the world window untouched.
    const QBX_TrackerAnswer a = t.HandleZoomWindowState(KeyDown, 27, window, INT_MAX, INT_MAX);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::ReturnToIdle);
    EXPECT_FALSE(t.IsZoomWindowActive());
    EXPECT_FALSE(window.captured);
    ExpectWindow(0, 50, 100, 0);
}

TEST_F(TrackerTest, ZoomWindowIgnoresOtherKeysAndCodes)
{
    // Key 65, a left release and a move with no corner pending are not handled.
    EXPECT_FALSE(t.HandleZoomWindowState(KeyDown, 65, window, 0, 0).handled);
    EXPECT_FALSE(t.HandleZoomWindowState(LeftButtonUp, 0, window, 0, 0).handled);
    EXPECT_FALSE(t.HandleZoomWindowState(MouseMove, 0, window, 0, 0).handled);
    // Enter without a point (typed in the prompt line) takes no corner.
    EXPECT_TRUE(t.HandleZoomWindowState(KeyDown, 13, window, INT_MAX, INT_MAX).handled);
    EXPECT_FALSE(t.IsZoomWindowActive());
}

TEST_F(TrackerTest, ZoomWindowEventReportsCompletionToDerivedViews)
{
    EXPECT_FALSE(t.HandleZoomWindowEvent(LeftButtonDown, window, 20, 10));
    EXPECT_FALSE(t.HandleZoomWindowEvent(MouseMove, window, 30, 30));
    // The boolean form returns false while a corner is pending and true once the zoom completes or
    // is cancelled.
    EXPECT_TRUE(t.HandleZoomWindowEvent(EnterKey, window, 60, 50));
    ExpectWindow(0, 45, 40, 25);
    EXPECT_TRUE(t.HandleZoomWindowEvent(EscapeKey, window, 0, 0));
}

// --- zoom by mouse

TEST_F(TrackerTest, ZoomByMouseMovingDownZoomsOutAndUpZoomsIn)
{
    // The press records the window it starts from; each move rescales that window, not the
    // previous result, by a factor taken from the vertical distance to the press over the client
    // height.
    EXPECT_FALSE(t.HandleZoomByMouse(LeftButtonDown, window, 100, 50));
    t.HandleZoomByMouse(MouseMove, window, 100, 75); // factor 4 * 25 / 100 + 1 = 2
    ExpectWindow(-50, 75, 150, -25);
    t.HandleZoomByMouse(MouseMove, window, 100, 25); // factor 1 / 2 of the window at the press
    ExpectWindow(25, 37.5, 75, 12.5);
    EXPECT_FALSE(t.HandleZoomByMouse(LeftButtonUp, window, 100, 25));
    EXPECT_FALSE(window.captured);
    t.HandleZoomByMouse(MouseMove, window, 100, 90); // released: nothing
    ExpectWindow(25, 37.5, 75, 12.5);
}

TEST_F(TrackerTest, ZoomByMouseNeedsElevenPixelsOfClientHeight)
{
    // With a 10-pixel-high client, a 4-pixel move leaves the world window as set up.
    window.client = QRect(0, 0, 200, 10);
    t.HandleZoomByMouse(LeftButtonDown, window, 100, 5);
    t.HandleZoomByMouse(MouseMove, window, 100, 9);
    ExpectWindow(0, 50, 100, 0);
}

TEST_F(TrackerTest, ZoomMouseStateReturnsToIdleOnEnterOrEscape)
{
    QBX_TrackerAnswer a = t.HandleZoomMouseEvent(LeftButtonDown, 0, window, 100, 50);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::Stay);
    // Key 13 ends zoom by mouse with ReturnToIdle and releases the capture taken on the press.
    a = t.HandleZoomMouseEvent(KeyDown, 13, window, INT_MAX, INT_MAX);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::ReturnToIdle);
    EXPECT_FALSE(window.captured);
    EXPECT_FALSE(t.HandleZoomMouseEvent(MiddleButtonDown, 0, window, 0, 0).handled);
}

// --- pan

TEST_F(TrackerTest, PanDragKeepsTheWorldPointUnderTheMouse)
{
    // The press pins world (0, 50), the point under pixel (0, 0); each move shifts the origin so
    // that the same point stays under the cursor.
    t.HandlePanEvent(MiddleButtonDown, window, 0, 0);
    EXPECT_TRUE(window.captured);
    t.HandlePanEvent(MouseMove, window, 20, 10);
    EXPECT_EQ(t.ScreenToWorld(20, 10), QPointF(0, 50));
    t.HandlePanEvent(MouseMove, window, 40, 40);
    EXPECT_EQ(t.ScreenToWorld(40, 40), QPointF(0, 50));
    EXPECT_TRUE(t.HandlePanEvent(MiddleButtonUp, window, 40, 40));
    EXPECT_FALSE(window.captured);
    t.HandlePanEvent(MouseMove, window, 90, 90);
    EXPECT_EQ(t.ScreenToWorld(40, 40), QPointF(0, 50));
}

struct ArrowCase
{
    int key;
    double originX, originY;
};

class ArrowPanTable : public testing::TestWithParam<ArrowCase>
{
};

TEST_P(ArrowPanTable, ArrowKeysMoveTheOriginByFivePercent)
{
    // Builds its own transform, without Attach, at the same 2 pixels per unit, so each case starts
    // from origin (0, 50).
    FakeViewWindow window(200, 100);
    CViewTransform t;
    t.SetViewportFromWindow(window);
    t.SetWorldOrigin(0, 50);
    t.SetWorldSize(100, 50);
    const QBX_TrackerAnswer a = t.HandleArrowPanEvent(KeyDown, GetParam().key, window, 0, 0);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::Stay);
    EXPECT_NEAR(t.GetWorldOrigin().x(), GetParam().originX, 1e-12);
    EXPECT_NEAR(t.GetWorldOrigin().y(), GetParam().originY, 1e-12);
    EXPECT_EQ(window.invalidations, 1);
    EXPECT_EQ(window.erasures, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ArrowPanTable,
                         testing::Values(ArrowCase {37, 5, 50}, ArrowCase {39, -5, 50},
                                         ArrowCase {38, 0, 47.5}, ArrowCase {40, 0, 52.5}));

TEST_F(TrackerTest, PanStateExits)
{
    t.HandleArrowPanEvent(MiddleButtonDown, 0, window, 10, 10);
    // A middle release pops back to the state beneath, while key 27 and EnterKey return straight
    // to idle.
    QBX_TrackerAnswer a = t.HandleArrowPanEvent(MiddleButtonUp, 0, window, 10, 10);
    EXPECT_TRUE(a.handled);
    EXPECT_EQ(a.exit, QBX_TrackerExit::PopState);
    a = t.HandleArrowPanEvent(KeyDown, 27, window, INT_MAX, INT_MAX);
    EXPECT_EQ(a.exit, QBX_TrackerExit::ReturnToIdle);
    a = t.HandleArrowPanEvent(EnterKey, 0, window, INT_MAX, INT_MAX);
    EXPECT_EQ(a.exit, QBX_TrackerExit::ReturnToIdle);
    EXPECT_FALSE(t.HandleArrowPanEvent(KeyDown, 65, window, 0, 0).handled);
    EXPECT_FALSE(t.HandleArrowPanEvent(RightButtonDown, 0, window, 0, 0).handled);
}
