/*
 * Exercises CViewTransform, which maps world coordinates to viewport pixels with world y
 * increasing up the screen, together with the zoom, picking, output-colour, device and linked-view
 * features built on that mapping. Most tests use SetUpView, which gives two pixels per world unit,
 * with world y 50 on pixel row 0. FakeViewWindow supplies client areas and counts erasures.
 * RecordingPaintDevice records the painter calls and sets the resolution for device conversions.
 * AnsweringRecord objects placed in the view's own and shared data-slot tables show which objects
 * a dispatched query reaches.
 */
#include "framework/view/view_transform.h"

#include "fake_view_window.h"
#include "recording_paint_device.h"

#include "framework/draw/colour_helpers.h"
#include "framework/settings/unit_system.h"

#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Viewport 200 x 100 at the client origin showing x 0..100, y 50..0: 2 pixels per unit.
void SetUpView(CViewTransform &t, FakeViewWindow &window)
{
    // Attach comes first, with no unit system or slot tables. The viewport is then taken from the
    // window's client area, and only after that are the world origin (the top-left corner, hence y
    // 50) and size set.
    t.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
    t.SetViewportFromWindow(window);
    t.SetWorldOrigin(0, 50);
    t.SetWorldSize(100, 50);
}

// Compares the world window with a small tolerance. top is the larger y, since the window is kept
// with y increasing upward.
void ExpectWindow(const CViewTransform &t, double left, double top, double right, double bottom)
{
    const QBX_WorldRect w = t.GetWorldWindow();
    EXPECT_NEAR(w.left, left, 1e-9);
    EXPECT_NEAR(w.top, top, 1e-9);
    EXPECT_NEAR(w.right, right, 1e-9);
    EXPECT_NEAR(w.bottom, bottom, 1e-9);
}

} // namespace

TEST(ViewTransformTest, IsValidOnlyAfterAllFourGeometricSetters)
{
    CViewTransform t;
    // The transform becomes valid only once world origin, world size, viewport origin and a
    // non-zero viewport size have all been set. The zero-width viewport call is dropped, so it
    // does not count.
    EXPECT_FALSE(t.IsValid());
    t.SetWorldOrigin(0, 0);
    t.SetWorldSize(10, 10);
    t.SetViewportOrigin(0, 0);
    EXPECT_FALSE(t.IsValid());
    t.SetViewportSize(0, 50); // ignored
    EXPECT_FALSE(t.IsValid());
    t.SetViewportSize(50, 50);
    EXPECT_TRUE(t.IsValid());
}

TEST(ViewTransformTest, ZeroSizesAreIgnored)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // A call with a zero side is dropped whole, the non-zero side included, keeping the 100 by 50
    // world of SetUpView.
    t.SetWorldSize(0, 10);
    t.SetWorldSize(10, 0);
    EXPECT_EQ(t.GetWorldSize(), QPointF(100, 50));
}

// A window whose extent overflows a double (a model from -1e308 to 1e308) or that is no number
// leaves the view as it was, so that no mapping becomes infinite or NaN.
TEST(ViewTransformTest, WindowsThatOverflowAreIgnored)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    t.SetWorldWindow(-1e308, 0, 1e308, 10);
    t.SetWorldWindow(0, -DBL_MAX, 10, DBL_MAX);
    t.SetWorldWindow(NAN, 0, 10, 10);
    t.SetWorldSize(INFINITY, 10);
    ExpectWindow(t, 0, 50, 100, 0);
    // With the view untouched, the world centre (50, 25) still lands on pixel (100, 50).
    EXPECT_EQ(t.WorldToScreen(50, 25), QPoint(100, 50));
}

struct MappingCase
{
    double x, y;
    int px, py;
};

class WorldToScreenTable : public testing::TestWithParam<MappingCase>
{
};

// x 25.7 becomes 51.4 pixels and then 51. y 40.3 lies 9.7 below the top, which is 19.4 pixels,
// giving 19. 149999.9 becomes 299999.8 and then 299999, while 150000 reaches 300000 exactly and
// anything further is held at that limit.
TEST_P(WorldToScreenTable, TruncatesTowardZeroAndClampsTo300000)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    const MappingCase c = GetParam();
    EXPECT_EQ(t.WorldToScreen(c.x, c.y), QPoint(c.px, c.py));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldToScreenTable,
                         testing::Values(MappingCase {0, 50, 0, 0}, MappingCase {100, 0, 200, 100},
                                         MappingCase {25.7, 40.3, 51, 19},
                                         // -1.4 and 1.4 pixels truncate toward zero, not down
                                         MappingCase {-0.7, 50.7, -1, -1},
                                         MappingCase {150000, -149950, 300000, 300000},
                                         MappingCase {150001, -149951, 300000, 300000},
                                         MappingCase {149999.9, -149949.9, 299999, 299999},
                                         MappingCase {1e12, -1e12, 300000, 300000},
                                         MappingCase {-1e300, 1e300, -300000, -300000},
                                         MappingCase {-150001, 150051, -300000, -300000}));

// Pixels map back without truncation: (51, 19) is world (25.5, 40.5), and the half pixel (0.5,
// 0.5) is (0.25, 49.75). PixelRectToWorld takes two pixel corners in either order, here (40, 10)
// and (20, 30), and returns left 10, right 20, top 45 and bottom 35.
TEST(ViewTransformTest, ScreenToWorldInvertsTheMapping)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    EXPECT_EQ(t.ScreenToWorld(0, 0), QPointF(0, 50));
    EXPECT_EQ(t.ScreenToWorld(200, 100), QPointF(100, 0));
    EXPECT_EQ(t.ScreenToWorldPoint(QPoint(51, 19)), QPointF(25.5, 40.5));
    EXPECT_EQ(t.ScreenToWorldExact(0.5, 0.5), QPointF(0.25, 49.75));
    const QBX_WorldRect r = t.PixelRectToWorld(40, 10, 20, 30);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 45);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 35);
}

struct ScaleCase
{
    int viewportW, viewportH;
    double worldW, worldH;
    double sx, sy;
};

class EqualAspectTable : public testing::TestWithParam<ScaleCase>
{
};

// The smaller of viewport width over world width and viewport height over world height is used on
// both axes, with y negated. In the third case 200/400 = 0.5 beats 100/50 = 2, so the view shows
// more height than was asked for, while the stored size stays 400 by 50.
TEST_P(EqualAspectTable, SmallerScaleWinsOnBothAxes)
{
    const ScaleCase c = GetParam();
    CViewTransform t;
    t.SetViewportSize(c.viewportW, c.viewportH);
    t.SetWorldSize(c.worldW, c.worldH);
    EXPECT_DOUBLE_EQ(t.GetPixelsPerUnit().x(), c.sx);
    EXPECT_DOUBLE_EQ(t.GetPixelsPerUnit().y(), c.sy);
    EXPECT_DOUBLE_EQ(t.GetUnitsPerPixel().x(), 1 / c.sx);
    EXPECT_DOUBLE_EQ(t.GetUnitsPerPixel().y(), 1 / c.sy);
    // The stored world size is what was asked for.
    EXPECT_EQ(t.GetWorldSize(), QPointF(c.worldW, c.worldH));
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualAspectTable,
                         testing::Values(ScaleCase {200, 100, 100, 50, 2, -2},
                                         ScaleCase {200, 100, 100, 100, 1, -1},
                                         ScaleCase {200, 100, 400, 50, 0.5, -0.5},
                                         ScaleCase {100, 300, 10, 10, 10, -10}));

TEST(ViewTransformTest, WorldWindowCornersInAnyOrder)
{
    CViewTransform t;
    // Swapped corners are sorted: x 30 and 10 give left 10, and y -5 and 15 give top 15.
    t.SetWorldWindow(30, -5, 10, 15);
    ExpectWindow(t, 10, 15, 30, -5);
}

TEST(ViewTransformTest, ViewportFromWindowSkipsMarginsLargerThanTheClient)
{
    FakeViewWindow window(200, 100);
    // The right margin of 300 exceeds the 200-pixel client width and is left out, so the right
    // edge stays at 200, while the bottom margin still gives 100 - 30 = 70. With all four margins
    // fitting, the viewport starts at (10, 20) and measures 200 - 40 by 100 - 60 pixels.
    const QBX_PixelRect r
        = CViewTransform::ClientRectLessMargins(window, QMargins(10, 20, 300, 30));
    EXPECT_EQ(r, (QBX_PixelRect {10, 20, 200, 70}));
    CViewTransform t;
    t.SetViewportFromWindow(window, QMargins(10, 20, 30, 40));
    EXPECT_EQ(t.GetViewportOrigin(), QPoint(10, 20));
    EXPECT_EQ(t.GetViewportSize(), QPoint(160, 40));
}

TEST(ViewTransformTest, ResizeKeepsTheWorldPointAtTheCentre)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // The world point under the old centre pixel (100, 50) must sit under the new centre (200,
    // 150) once the viewport is 400 by 300.
    const QPointF centre = t.ScreenToWorldExact(100, 50);
    t.ResizeViewport(400, 300);
    EXPECT_EQ(t.ScreenToWorldExact(200, 150), centre);
}

TEST(ViewTransformTest, WheelForwardShrinksTheWindowToNinetyPercentAboutTheCentre)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // One forward notch of 120 shrinks the 100 by 50 window to 90 by 45 about its centre (50, 25),
    // not about the cursor at (10, 10).
    t.ZoomByWheel(window, 0, 120, 10, 10);
    ExpectWindow(t, 5, 47.5, 95, 2.5);
}

TEST(ViewTransformTest, WheelBackTwoNotchesDividesByPointEightyOne)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // Each backward notch divides the size by 0.9, so two notches give 0.81. The centre (50, 25)
    // stays under the view centre although the cursor is near the corner.
    t.ZoomByWheel(window, 0, -240, 190, 90);
    EXPECT_NEAR(t.GetWorldSize().x(), 100 / 0.81, 1e-9);
    EXPECT_NEAR(t.GetWorldSize().y(), 50 / 0.81, 1e-9);
    EXPECT_NEAR(t.ScreenToWorldExact(100, 50).x(), 50, 1e-9);
    EXPECT_NEAR(t.ScreenToWorldExact(100, 50).y(), 25, 1e-9);
}

// 0xFF88 is 65416 as an int, but read as a signed 16-bit value it is -120, one notch back, so the
// width grows to 100/0.9.
TEST(ViewTransformTest, WheelDeltaIsASigned16BitValue)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    t.ZoomByWheel(window, 0, 0xFF88, 0, 0); // -120
    EXPECT_NEAR(t.GetWorldSize().x(), 100 / 0.9, 1e-9);
}

TEST(ViewTransformTest, LockedScaleStopsWheelAndFactorZoomButNotZoomToRect)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // A locked scale leaves wheel and factor zooms without effect, but ZoomToRect still applies
    // its box, here 40 by 20.
    t.LockScale(true);
    t.ZoomByWheel(window, 0, 120, 0, 0);
    t.ZoomByFactor(window, 0.5);
    ExpectWindow(t, 0, 50, 100, 0);
    t.ZoomToRect(0, 20, 40, 0, window, {}, false);
    EXPECT_EQ(t.GetWorldSize(), QPointF(40, 20));
}

TEST(ViewTransformTest, ZoomByFactorWithMarginsGrowsByTheMarginLengths)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    t.ZoomByFactor(window, 1.0, QMargins(20, 0, 0, 10));
    // The area right of the left margin and above the bottom margin, x 10..100 and y 50..5, is
    // set; then the window grows by the margins' lengths at the new scale (0.45 units a pixel),
    // to the left and downward.
    ExpectWindow(t, 1, 50, 100, 0.5);
}

TEST(ViewTransformTest, ZoomToZeroWidthBoxGivesTwentyUnitsCentredOnIt)
{
    CViewTransform t;
    FakeViewWindow window(100, 100);
    SetUpView(t, window);
    // In a square 100-pixel window, a box with no width (x 5, y 0 to 10) gets 20 units on both
    // axes, centred on (5, 5).
    t.ZoomToRect(5, 10, 5, 0, window, {}, false);
    ExpectWindow(t, -5, 15, 15, -5);
}

TEST(ViewTransformTest, ZoomToPointBoxGivesTwentyByTwentyAroundIt)
{
    CViewTransform t;
    FakeViewWindow window(100, 100);
    SetUpView(t, window);
    // A single point (3, 4) gets a 20 by 20 window centred on it: x -7 to 13 and y -6 to 14.
    t.ZoomToRect(3, 4, 3, 4, window, {}, false);
    ExpectWindow(t, -7, 14, 13, -6);
}

TEST(ViewTransformTest, ZoomToRectCentresAlongTheFreeAxisAndCanZoomOut)
{
    CViewTransform t;
    FakeViewWindow window(200, 100);
    SetUpView(t, window);
    // The 10 by 10 box fills the height of a 200 by 100 window, so 20 units of width are shown,
    // centred on x 5. With the last argument true, the result is enlarged by 1/0.9 and keeps that
    // centre.
    t.ZoomToRect(0, 10, 10, 0, window, {}, false);
    ExpectWindow(t, -5, 10, 15, 0);
    t.ZoomToRect(0, 10, 10, 0, window, {}, true);
    EXPECT_NEAR(t.GetWorldSize().x(), 20 / 0.9, 1e-9);
    EXPECT_NEAR(t.ScreenToWorldExact(100, 50).x(), 5, 1e-9);
}

TEST(ViewTransformTest, SymbolScaleFollowsTheExtentsRatioUpToOne)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // Extents 50 wide in the 100-wide view give 0.5, and SetSymbolSizeFactor multiplies that by
    // its factor. SetFixedSymbolSize returns the setting it replaces and forces a scale of 1.
    // Extents wider than the view, or a 4-pixel window, also give 1.
    t.UpdateSymbolScaleFromExtents(0, 0, 50, 10, window);
    EXPECT_DOUBLE_EQ(t.GetSymbolScale(), 0.5);
    t.SetSymbolSizeFactor(1 / 0.9);
    EXPECT_DOUBLE_EQ(t.GetSymbolScale(), 0.5 / 0.9);
    EXPECT_FALSE(t.SetFixedSymbolSize(true));
    EXPECT_EQ(t.GetSymbolScale(), 1.0);
    EXPECT_TRUE(t.SetFixedSymbolSize(false));
    t.UpdateSymbolScaleFromExtents(0, 0, 500, 10, window);
    EXPECT_EQ(t.GetSymbolScale(), 1.0);
    FakeViewWindow tiny(4, 4);
    t.UpdateSymbolScaleFromExtents(0, 0, 1, 1, tiny);
    EXPECT_EQ(t.GetSymbolScale(), 1.0);
}

TEST(ViewTransformTest, PickingUsesSixAndTwelvePixelTolerances)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // Pixel (50, 40) is world (25, 30). The pick rectangle reaches 6 pixels each way, and the
    // world pick box reaches 3 units each way, which is 6 pixels at two pixels a unit. IsNearPixel
    // accepts 11 pixels and rejects 12. ArePointsNear accepts 5 units on both axes and rejects 6
    // along x, and PixelsToWorldLength halves the pixel count.
    EXPECT_EQ(t.GetPickRect(QPoint(50, 40)), (QBX_PixelRect {44, 34, 56, 46}));
    const QBX_WorldRect box = t.GetWorldPickBox(50, 40);
    EXPECT_EQ(box.left, 22);
    EXPECT_EQ(box.top, 33);
    EXPECT_EQ(box.right, 28);
    EXPECT_EQ(box.bottom, 27);
    EXPECT_TRUE(t.IsNearPixel({25, 30}, QPoint(61, 40)));
    EXPECT_FALSE(t.IsNearPixel({25, 30}, QPoint(62, 40)));
    EXPECT_TRUE(t.ArePointsNear({25, 30}, {30, 25}));
    EXPECT_FALSE(t.ArePointsNear({25, 30}, {31, 30}));
    EXPECT_NEAR(t.GetPickTolerance(), std::hypot(6, 6), 1e-12);
    EXPECT_EQ(t.PixelsToWorldLength(10), 5);
}

TEST(ViewTransformTest, PickingAtTheEdgeOfThePixelRangeKeepsItsBoxTheRightWayRound)
{
    // A point far outside the view maps to the last pixel of the int range.
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // At INT_MAX and INT_MIN the box must not wrap around: it still contains the point, and both
    // the pick window and the world pick box stay 6 units across, the same 12 pixels as in the
    // middle of the view.
    for (const QPoint p : {QPoint(INT_MAX, INT_MAX), QPoint(INT_MIN, INT_MIN)}) {
        const QBX_PixelRect rect = t.GetPickRect(p);
        EXPECT_LE(rect.left, p.x());
        EXPECT_GE(rect.right, p.x());
        EXPECT_LE(rect.top, p.y());
        EXPECT_GE(rect.bottom, p.y());
        QPointF a, b;
        t.GetPickWindow(p, a, b);
        EXPECT_DOUBLE_EQ(b.x() - a.x(), 6);
        const QBX_WorldRect box = t.GetWorldPickBox(p.x(), p.y());
        EXPECT_DOUBLE_EQ(box.right - box.left, 6);
        EXPECT_DOUBLE_EQ(box.top - box.bottom, 6);
    }
}

TEST(ViewTransformTest, BoxTestsIncludeTheBorders)
{
    // Points and corners lying exactly on a border count as inside, and boxes that only touch
    // count as overlapping.
    EXPECT_TRUE(CViewTransform::IsPointInWorldBox({0, 10}, {0, 10}, {5, 0}));
    EXPECT_FALSE(CViewTransform::IsPointInWorldBox({0, 10.1}, {0, 10}, {5, 0}));
    EXPECT_TRUE(CViewTransform::AreCornersInWorldBox(0, 0, 5, 10, 0, 10, 5, 0));
    EXPECT_FALSE(CViewTransform::AreCornersInWorldBox(0, 0, 6, 10, 0, 10, 5, 0));
    // c <= e, a >= g, b <= h and d >= f, equality included.
    EXPECT_TRUE(CViewTransform::BoxesOverlap(5, 0, 0, 10, 0, 0, 5, 10));
    EXPECT_FALSE(CViewTransform::BoxesOverlap(5, 0, 1, 10, 0, 0, 5, 10));
    EXPECT_FALSE(CViewTransform::BoxesOverlap(4, 0, 0, 10, 0, 0, 5, 10));
    EXPECT_FALSE(CViewTransform::BoxesOverlap(5, 11, 0, 10, 0, 0, 5, 10));
    EXPECT_FALSE(CViewTransform::BoxesOverlap(5, 0, 0, 10, 0, 11, 5, 10));
}

TEST(ViewTransformTest, VisibleWorldRectAddsTheCullingMargin)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    RecordingPaintDevice device(200, 100, t.GetScreenLogPixels());
    QPainter painter(&device);
    t.SetDC(&painter);
    // Once a painter is set, the 0 to 100 by 0 to 50 window grows by 19 units on every side here.
    const QBX_WorldRect r = t.GetVisibleWorldRect();
    EXPECT_EQ(r.left, -19);
    EXPECT_EQ(r.top, 69);
    EXPECT_EQ(r.right, 119);
    EXPECT_EQ(r.bottom, -19);
}

// --- output colour

struct ColourCase
{
    int mode;
    uint32_t colour;
    bool toWhite;
    uint32_t expected;
};

class OutputColourTable : public testing::TestWithParam<ColourCase>
{
};

TEST_P(OutputColourTable, MapsByMode)
{
    const ColourCase c = GetParam();
    CViewTransform t;
    t.SetOutputMode(c.mode);
    EXPECT_EQ(t.GetOutputMode(), c.mode);
    // Mode 101 passes colours through. Mode 102 keeps only exact white, so even 0xFEFFFF turns
    // black, and with toWhite every other colour becomes white instead. Mode 103 gives grey:
    // 0x0000FF becomes 0x4C4C4C, i.e. 76, which matches a weight of 0.299 on the low byte; the
    // vertex-marker test shows that byte is red.
    EXPECT_EQ(t.MapOutputColour(c.colour, c.toWhite), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputColourTable,
                         testing::Values(ColourCase {101, 0x123456, false, 0x123456},
                                         ColourCase {102, 0xFFFFFF, false, 0xFFFFFF},
                                         ColourCase {102, 0x0000FF, false, 0x000000},
                                         ColourCase {102, 0xFEFFFF, false, 0x000000},
                                         ColourCase {102, 0x0000FF, true, 0xFFFFFF},
                                         ColourCase {103, 0x0000FF, false, 0x4C4C4C},
                                         ColourCase {103, 0xFFFFFF, false, 0xFFFFFF}));

TEST(ViewTransformTest, FadedModeRaisesLightnessToPointEightyFive)
{
    CViewTransform t;
    t.SetOutputMode(QBX_OutputMode::Faded);
    double h = 0, s = 0, l = 0;
    // 0x0000FF is red here, so the hue stays 0 while lightness rises to about 0.85; white stays
    // white.
    RgbToHsl(t.MapOutputColour(0x0000FF), h, s, l);
    EXPECT_NEAR(l, 0.85, 0.01);
    EXPECT_NEAR(h, 0.0, 1e-9);
    EXPECT_EQ(t.MapOutputColour(0xFFFFFF), 0xFFFFFFu);
}

TEST(ViewTransformTest, ModeSettersIgnoreValuesOutsideTheirSets)
{
    CViewTransform t;
    // Values outside each mode's set are ignored: 105 and 100 leave the default output mode 101,
    // and 113, 115 and 120 leave data tip mode 118, while 114 is taken. SetCurrentLevel returns
    // the level it replaces, starting from 20.
    t.SetOutputMode(105);
    t.SetOutputMode(100);
    EXPECT_EQ(t.GetOutputMode(), 101);
    for (int mode : {113, 115, 120}) {
        t.SetDataTipMode(mode);
        EXPECT_EQ(t.GetDataTipMode(), 118);
    }
    t.SetDataTipMode(114);
    EXPECT_EQ(t.GetDataTipMode(), 114);
    EXPECT_EQ(t.SetCurrentLevel(3), 20);
    EXPECT_EQ(t.SetCurrentLevel(20), 3);
}

// --- devices and fixed scale

TEST(ViewTransformTest, FixedMetricScaleOnA300DpiDevice)
{
    CViewTransform t;
    t.SetViewportOrigin(0, 0);
    t.SetViewportSize(3000, 1500);
    t.SetWorldOrigin(0, 0);
    t.SetWorldSize(10, 5);
    RecordingPaintDevice device(3000, 1500, 300);
    QPainter painter(&device);

    // Scale 100 means 1 : 100. Without LockScale, ApplyLockedScale leaves the world size alone.
    t.SetFixedScale(100);
    t.ApplyLockedScale(&painter); // not locked: nothing changes
    EXPECT_EQ(t.GetWorldSize(), QPointF(10, 5));

    t.LockScale(true);
    // The 3000 pixels are 3000/11811 of a metre of paper, 0.254 m, which at 1 : 100 covers 25.4 m
    // of world.
    t.ApplyLockedScale(&painter);
    // 1000 mm at 300 dpi is 11811 pixels; at 1 : 100 one metre of paper shows 100 m.
    EXPECT_DOUBLE_EQ(t.GetWorldSize().x(), 3000.0 / 11811 * 100);
    EXPECT_DOUBLE_EQ(t.GetWorldSize().y(), 1500.0 / 11811 * 100);
    // One world metre is 10 mm on the device.
    const double pixelsPerMetre = t.GetPixelsPerUnit().x();
    EXPECT_NEAR(pixelsPerMetre / 300 * 25.4, 10.0, 0.01);
    EXPECT_NEAR(t.PhysicalUnitToWorld(&painter).x(), 100.0, 0.01);
}

TEST(ViewTransformTest, FixedImperialScaleOnA300DpiDevice)
{
    CViewTransform t;
    t.SetViewportOrigin(0, 0);
    t.SetViewportSize(3000, 1500);
    RecordingPaintDevice device(3000, 1500, 300);
    QPainter painter(&device);
    t.LockScale(true);
    t.SetScaleMetric(false);
    t.SetFixedScale(120); // one inch of paper shows 10 feet
    t.ApplyLockedScale(&painter);
    // 3000 pixels at 300 dpi are 10 inches of paper, showing 100 feet. A foot of paper holds 12
    // inches of 10 feet each, hence PhysicalUnitToWorld near 120.
    EXPECT_DOUBLE_EQ(t.GetWorldSize().x(), 100);
    EXPECT_DOUBLE_EQ(t.GetWorldSize().y(), 50);
    EXPECT_NEAR(t.PhysicalUnitToWorld(&painter).x(), 120, 0.5);
}

TEST(ViewTransformTest, DeviceUnitConversions)
{
    CViewTransform t;
    t.SetViewportOrigin(0, 0);
    t.SetViewportSize(600, 600);
    t.SetWorldOrigin(0, 10);
    t.SetWorldSize(10, 10); // 60 pixels per unit
    RecordingPaintDevice device(600, 600, 600);
    QPainter painter(&device);
    // At 600 dpi, half an inch is 300 pixels and a quarter is 150; with no painter, 5 inches give
    // 10 pixels. InchesToWorld divides those 300 and 150 pixels by 60 pixels a unit.
    EXPECT_EQ(CViewTransform::InchesToDevicePixels(&painter, 0.5, 0.25), QPoint(300, 150));
    EXPECT_EQ(CViewTransform::InchesToDevicePixels(nullptr, 5, 5), QPoint(10, 10));
    // Truncated: 50 mm is 1181.1 pixels, 3 mm 70.9.
    EXPECT_EQ(t.MillimetresToPixels(&painter, 50, 3), QPoint(1181, 70));
    EXPECT_EQ(t.InchesToWorld(&painter, 0.5, 0.25), QPointF(5, 2.5));
    const QPointF mm = t.MillimetresToWorld(&painter, 5, 5);
    // MillimetresToWorld works from the truncated 118 pixels of 5 mm, hence 118/60 rather than an
    // exact 5 mm.
    EXPECT_DOUBLE_EQ(mm.x(), 118 / 60.0);
    EXPECT_DOUBLE_EQ(mm.y(), 118 / 60.0);
}

TEST(ViewTransformTest, PrinterSizesFollowThePrinterResolution)
{
    CViewTransform t;
    const int screen = t.GetScreenLogPixels();
    RecordingPaintDevice device(100, 100, 600);
    QPainter painter(&device);
    t.SetDC(&painter);
    // Without the printing flag, SetDC leaves sizes as they are. With it, sizes grow by printer
    // over screen resolution and are rounded: on a 96 dpi screen, 3 pixels give 600 × 3 / 96 + 0.5
    // = 19.25, so 19.
    EXPECT_FALSE(t.IsPrinting());
    EXPECT_EQ(t.ScaleForDevice(3), 3);
    EXPECT_EQ(t.DeviceScaleFactor(&painter), 1.0);
    t.SetDC(&painter, true);
    EXPECT_EQ(t.ScaleForDevice(3), int(600.0 * 3 / screen + 0.5));
    EXPECT_DOUBLE_EQ(t.DeviceScaleFactor(&painter), 600.0 / screen);
}

TEST(ViewTransformTest, PrinterDevicesArePrinting)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    // A QPrinter, here one writing a PDF, counts as a printing device; a QImage and a null device
    // do not.
    EXPECT_TRUE(CViewTransform::IsPrintingDevice(&printer));
    QImage image(10, 10, QImage::Format_ARGB32);
    EXPECT_FALSE(CViewTransform::IsPrintingDevice(&image));
    EXPECT_FALSE(CViewTransform::IsPrintingDevice(nullptr));
}

TEST(ViewTransformTest, VertexMarkerIsASquareAndACrossInThePenColour)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    RecordingPaintDevice device(200, 100, 96);
    QPainter painter(&device);
    t.SetDC(&painter);
    // World (50, 25) is pixel (100, 50). The marker is a 6-pixel white-filled square from (97, 47)
    // plus a cross 8 pixels each way. 0x0000FF is drawn as red, so its low byte is the red
    // channel, and the painter's pen is put back afterwards.
    t.DrawVertexMarker({50, 25}, 1, 0x0000FF);
    const auto rects = device.callsOf(PaintCall::Kind::Rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, QRectF(97, 47, 6, 6));
    EXPECT_EQ(rects[0].pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(rects[0].brush.color(), QColor(Qt::white));
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, QPolygonF({QPointF(92, 50), QPointF(108, 50)}));
    EXPECT_EQ(lines[1].points, QPolygonF({QPointF(100, 42), QPointF(100, 58)}));
    EXPECT_EQ(painter.pen(), QPen()); // restored
}

TEST(ViewTransformTest, SaveAndRestoreViewState)
{
    CViewTransform t;
    FakeViewWindow window;
    SetUpView(t, window);
    // SaveWindowState records the viewport and world window, and RestoreViewState brings both back
    // after the resize and the moved origin.
    t.SaveWindowState(window);
    t.ResizeViewport(5000, 2500);
    t.SetWorldOrigin(7, 7);
    t.RestoreViewState();
    EXPECT_EQ(t.GetViewportSize(), QPoint(200, 100));
    ExpectWindow(t, 0, 50, 100, 0);
}

// --- linked views

TEST(ViewTransformTest, LockZoomCopiesTheWindowAndRecomputesTheReceiversScales)
{
    const CUnitSystem metric(kUnitsMetricMPa);
    const CUnitSystem imperial(kUnitsImperialKsf);
    FakeViewWindow windowA(200, 100), windowB(400, 200), windowC(200, 100);
    CViewTransform a, b, c;
    a.Attach(&windowA, &metric, nullptr, nullptr, {}, -1);
    b.Attach(&windowB, &metric, nullptr, nullptr, {}, -1);
    c.Attach(&windowC, &imperial, nullptr, nullptr, {}, -1);
    for (CViewTransform *t : {&a, &b, &c}) {
        t->SetViewportFromWindow(*t->GetWindow());
        t->SetWorldOrigin(0, 50);
        t->SetWorldSize(100, 50);
    }
    // The sync switch is static, so it stays on for every view until turned off. A zoom in a
    // copies the origin and size to b, which shares a's unit system, and b's window is erased for
    // redrawing. c, which uses the imperial system, keeps its window.
    a.SetLinkedViewSync(true);
    a.ZoomByFactor(windowA, 0.5);
    EXPECT_EQ(b.GetWorldOrigin(), a.GetWorldOrigin());
    EXPECT_EQ(b.GetWorldSize(), a.GetWorldSize());
    // b's viewport is twice as large: its own scale, not a's, maps the copied window.
    EXPECT_EQ(b.WorldToScreen(a.GetWorldWindow().right, a.GetWorldWindow().bottom),
              QPoint(400, 200));
    EXPECT_GT(windowB.erasures, 0);
    ExpectWindow(c, 0, 50, 100, 0);
    a.SetLinkedViewSync(false);
    EXPECT_FALSE(CViewTransform::IsLinkedViewSyncOn());
    a.ZoomByFactor(windowA, 0.5);
    EXPECT_NE(b.GetWorldSize(), a.GetWorldSize());
}

// --- data slots

namespace {

// A settings record that counts each query it is shown and marks the query handled only when built
// to answer.
class AnsweringRecord : public QBX_SettingsRecord
{
public:
    explicit AnsweringRecord(bool answers)
        : m_answers(answers)
    {
    }
    void HandleDataQuery(QBX_DataQuery &query) override
    {
        ++asked;
        if (m_answers)
            query.handled = true;
    }
    int asked = 0;

private:
    bool m_answers;
};

} // namespace

TEST(ViewTransformDataSlotTest, OwnTableFirstThenTheSharedOne)
{
    QBX_DataSlotTable shared;
    FakeViewWindow window;
    CViewTransform t;
    t.Attach(&window, nullptr, nullptr, &shared, QString(), -1);
    AnsweringRecord mine(false), document(true), later(true);
    // With true, an object goes into the view's own table; with false, into the shared one. A
    // taken slot keeps its first object, and slot 20 is out of range, so both of those calls are
    // dropped. GetDataSlot falls back to the shared table, as slot 5 shows.
    t.SetDataSlot(&mine, 3, true);
    t.SetDataSlot(&document, 3, false);
    t.SetDataSlot(&later, 3, false); // occupied: the earlier object stays
    t.SetDataSlot(&later, 20, true); // out of range
    EXPECT_EQ(t.GetDataSlot(3), &mine);
    EXPECT_EQ(shared.GetSlot(3), &document);
    EXPECT_EQ(t.GetDataSlot(20), nullptr);
    t.SetDataSlot(&later, 5, false);
    EXPECT_EQ(t.GetDataSlot(5), &later);

    QBX_DataQuery query(1, 0);
    // Dispatch asks mine, which does not answer, then document, which does, and stops there, so
    // later in slot 5 is never asked.
    EXPECT_TRUE(t.DispatchToDataSlots(query));
    EXPECT_EQ(mine.asked, 1);
    EXPECT_EQ(document.asked, 1);
    EXPECT_EQ(later.asked, 0);
}
