/*
 * Checks the axis entity's tick arithmetic and drawing against a recording paint device. The free
 * functions NiceTickInterval and NiceAxisInterval widen a range in place to a nice step.
 * ComputeRulerTicks turns the view into a start, an end, counts and intervals for the rulers. Draw
 * and DrawToolAxis emit painter calls whose kinds, texts, points and colours are read back through
 * AnnotationView's device. Each drawing test builds its own view and painter, and binds the
 * painter to the viewport with SetDC before it reads any paint calls.
 */
#include "display/ent_axis.h"

#include "annotation_test_view.h"
#include "display/label_box.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One row of expectations: the range and tick count passed in, then the range and interval the
// function should leave in its in-out arguments.
struct IntervalCase
{
    double min;
    double max;
    int n;
    double newMin;
    double newMax;
    double interval;
};

TEST(AxisIntervals, NiceTickIntervalUsesOneTwoTwoAndAHalfAndFive)
{
    // In every row the new maximum is the new minimum plus n intervals. For example, 0 to 7.3 in 5
    // ticks gives 7.3/5 = 1.46, which becomes 2, so the end is 0 + 5*2 = 10. For 0 to 1 in 4
    // ticks, a step of 0.25 would meet 1.0 exactly, so the step moves up to 0.5 and the end to
    // 2.0.
    const IntervalCase cases[] = {
        {0, 7.3, 5, 0, 10, 2},
        {0, 50, 7, 0, 70, 10},
        {-0.3, 1.9, 5, -0.5, 2.0, 0.5}, // a negative minimum snaps downwards
        {0, 0.9, 4, 0, 1.0, 0.25},
        {0, 1, 4, 0, 2.0, 0.5}, // the end must pass the maximum, not meet it
        {12, 13, 2, 12, 14, 1}, // a minimum on a multiple stays
    };
    for (const IntervalCase &c : cases) {
        double min = c.min;
        double max = c.max;
        double interval = 0;
        // min and max are in-out: the function rewrites them as well as interval.
        NiceTickInterval(min, max, interval, c.n);
        EXPECT_DOUBLE_EQ(interval, c.interval) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(min, c.newMin) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(max, c.newMax) << c.min << " " << c.max;
    }
}

TEST(AxisIntervals, NiceTickIntervalOfAnEmptyRangeWidensItByTheTolerance)
{
    double min = 3;
    double max = 3;
    double interval = 0;
    // The zero-width range 3 to 3 is pushed out by 6e-9 on each side, and the interval is that
    // widened width of 1.2e-8 split into the 10 ticks.
    NiceTickInterval(min, max, interval, 10);
    EXPECT_DOUBLE_EQ(min, 3 - 6e-9);
    EXPECT_DOUBLE_EQ(max, 3 + 6e-9);
    EXPECT_NEAR(interval, 1.2e-9, 1e-16);
}

TEST(AxisIntervals, NiceAxisIntervalGrowsByHalfDecades)
{
    // Here too the end is the minimum plus n intervals; for example, 0 to 10 in 4 ticks gives 2.5,
    // which is raised to 3 for an end of 12.
    const IntervalCase cases[] = {
        {0, 10, 4, 0, 12, 3},
        {0, 1, 1, 0, 1.5, 1.5}, // d equal to the decade gives one and a half
        {-0.3, 2, 4, -0.6, 2.2, 0.7}, // 0.6 snaps the minimum, then grows to cover 2
    };
    for (const IntervalCase &c : cases) {
        double min = c.min;
        double max = c.max;
        double interval = 0;
        NiceAxisInterval(min, max, interval, c.n);
        EXPECT_DOUBLE_EQ(interval, c.interval) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(min, c.newMin) << c.min << " " << c.max;
        // A tolerance is used because -0.6 + 4*0.7 need not land exactly on 2.2 in binary floating
        // point.
        EXPECT_NEAR(max, c.newMax, 1e-12) << c.min << " " << c.max;
    }
}

TEST(AxisIntervals, BadInputLeavesTheRangeAlone)
{
    double min = 0;
    double max = 10;
    double interval = 7;
    // A tick count of zero gives nothing to divide by; the interval is expected to be reset to 0
    // rather than left at 7.
    NiceTickInterval(min, max, interval, 0);
    EXPECT_EQ(interval, 0);
    min = std::nan("");
    // A NaN minimum must leave the maximum untouched at 10.
    NiceAxisInterval(min, max, interval, 4);
    EXPECT_EQ(max, 10);
}

TEST(AxisRuler, FiveHundredPixelViewAt96DpiGetsSevenTicks)
{
    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    const CEnt_Axis axis;
    CRulerTicks ticks;
    // On each axis the end equals the start plus count times interval: 7 * 10 = 70 across and 5 *
    // 10 = 50 up.
    ASSERT_TRUE(axis.ComputeRulerTicks(painter, view.viewport, ticks));
    EXPECT_EQ(ticks.xCount, 7);
    EXPECT_EQ(ticks.yCount, 5);
    EXPECT_EQ(ticks.start, QPointF(0, 0));
    EXPECT_EQ(ticks.end, QPointF(70, 50));
    EXPECT_DOUBLE_EQ(ticks.xInterval, 10);
    EXPECT_DOUBLE_EQ(ticks.yInterval, 10);
}

TEST(AxisRuler, FixedIntervalSnapsTheStartAndCountsToTheEnd)
{
    double start = 3;
    int count = 0;
    // With a fixed step of 10, a start of 3 snaps down to 0, and the count is the number of steps
    // needed to pass 47 from there: 5 steps reach 50.
    CEnt_Axis::ApplyFixedInterval(10, start, 47, count);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 5);

    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    CEnt_Axis axis;
    // A fixed interval of 5 overrides the nice-number choice for the rulers, and the counts grow
    // from 7 and 5 to 15 and 11.
    axis.SetFixedInterval(true, 5);
    CRulerTicks ticks;
    ASSERT_TRUE(axis.ComputeRulerTicks(painter, view.viewport, ticks));
    EXPECT_DOUBLE_EQ(ticks.xInterval, 5);
    EXPECT_EQ(ticks.xCount, 15);
    EXPECT_EQ(ticks.yCount, 11);

    axis.SetFixedInterval(true, DBL_MAX); // unset: the nice-number rule stays in charge
    ASSERT_TRUE(axis.ComputeRulerTicks(painter, view.viewport, ticks));
    EXPECT_EQ(ticks.xCount, 7);
}

TEST(AxisRuler, TinyFixedIntervalCannotFloodTheRuler)
{
    double start = 0;
    int count = 0;
    // A 1e-9 step over 1000 units would mean 1e12 ticks, so the count must be held to at most
    // 10000.
    CEnt_Axis::ApplyFixedInterval(1e-9, start, 1000, count);
    EXPECT_LE(count, 10000);
}

TEST(AxisRuler, RulerSizeFollowsTheDevice)
{
    const CEnt_Axis axis;
    RecordingPaintDevice screen(10, 10, 96);
    RecordingPaintDevice printer(10, 10, 600);
    // The strip thickness scales with the device resolution: 18 pixels at 96 dpi and 114 at 600
    // dpi. With no device the size is zero.
    EXPECT_EQ(axis.GetRulerSize(&screen), QPoint(18, 18));
    EXPECT_EQ(axis.GetRulerSize(&printer), QPoint(114, 114));
    EXPECT_EQ(axis.GetRulerSize(nullptr), QPoint(0, 0));
}

TEST(AxisRuler, TickLengthsBySubdivisionAndPrinterScale)
{
    CEnt_Axis axis;
    // There are 8 subdivisions by default and 10 with decimal ticks. In each mode the halfway
    // subdivision (4 of 8, or 5 of 10) gets length 4 at unit scale.
    EXPECT_EQ(axis.GetSubdivisions(), 8);
    EXPECT_EQ(axis.TickLength(4, 1.0), 4);
    axis.SetDecimalTicks(true);
    EXPECT_EQ(axis.GetSubdivisions(), 10);
    EXPECT_EQ(axis.TickLength(5, 1.0), 4);
    // The second argument scales the length: 600 * 0.8 / 70 is about 6.86, which gives 34 for
    // index 0.
    EXPECT_EQ(axis.TickLength(0, 600 * 0.8 / 70), 34);
}

TEST(AxisRuler, DrawWritesValuesInsideTheStripsWithSubdivisionTicks)
{
    const struct
    {
        bool decimal;
        size_t lines;
    } cases[] = {{false, 68}, {true, 86}};
    // Texts turned by 90 degrees are sorted into the left ruler's list and upright ones into the
    // bottom's. The line count rises from 68 to 86 with the extra subdivisions.
    for (const auto &c : cases) {
        AnnotationView view(500, 400, 96);
        QPainter painter(&view.device);
        view.viewport.SetDC(&painter);
        CEnt_Axis axis;
        axis.SetBackground(false);
        axis.SetDecimalTicks(c.decimal);
        axis.Draw(painter, view.viewport);
        const auto texts = view.device.callsOf(PaintCall::Kind::Text);
        QStringList left;
        QStringList bottom;
        for (const PaintCall &text : texts)
            (std::abs(RotationDegrees(text) - 90) < 1e-9 ? left : bottom) << text.text;
        EXPECT_EQ(left, (QStringList {"10", "20", "30"}));
        EXPECT_EQ(bottom, (QStringList {"10", "20", "30", "40"}));
        EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Lines).size(), c.lines) << c.decimal;
    }
}

TEST(AxisRuler, StripsArePaintedWhiteWhenPrinted)
{
    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    // The second SetDC argument marks the output as printed, which makes the first strip's fill
    // white.
    view.viewport.SetDC(&painter, true);
    CEnt_Axis axis;
    axis.Draw(painter, view.viewport);
    const auto rects = view.device.callsOf(PaintCall::Kind::Rects);
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[0].brush.color(), QColor(Qt::white));
    // The left strip spans the full 400-pixel height at the 18-pixel ruler width, and the bottom
    // strip starts at 400 - 18 = 382.
    EXPECT_EQ(rects[0].rect, QRectF(0, 0, 18, 400));
    EXPECT_EQ(rects[1].rect, QRectF(0, 382, 501, 19));
}

TEST(AxisEntity, ConstructorAndModes)
{
    CEnt_Axis axis;
    // The kind, level and default mode of 98 are checked as plain values. Setting 95 or 99 leaves
    // the mode at 98, while 96 is taken.
    EXPECT_EQ(axis.GetKind(), 9002);
    EXPECT_EQ(axis.GetLevel(), 3005);
    EXPECT_FALSE(axis.IsSelectable());
    EXPECT_EQ(axis.GetExtentsClass(), ExtentsClass::None);
    EXPECT_EQ(axis.GetMode(), 98);
    axis.SetMode(95);
    axis.SetMode(99);
    EXPECT_EQ(axis.GetMode(), 98);
    axis.SetMode(96);
    EXPECT_EQ(axis.GetMode(), 96);
}

TEST(AxisTool, HorizontalAxisWritesValuesBetweenItsBoundsAndTicksDownwards)
{
    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    const CEnt_Axis axis;
    CLabelBox captions;
    // A ToolAxis gives count ticks from start, each one step apart, and values are written between
    // bound1 and bound2.
    CEnt_Axis::ToolAxis tool;
    tool.count = 5;
    tool.start = {10, 20};
    tool.step = {5, 0};
    tool.bound1 = {9, 20};
    tool.bound2 = {31, 20};
    tool.kind = ToolAxisKind::Horizontal;
    // In this view world (10, 20) is device (100, 200), and the first tick runs 4 pixels downwards
    // from there.
    axis.DrawToolAxis(painter, view.viewport, tool, captions, 0);
    EXPECT_EQ(view.device.texts(), (QStringList {"10", "15", "20", "25", "30"}));
    const auto lines = view.device.callsOf(PaintCall::Kind::Lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].devicePoints(), (QPolygonF {{100, 200}, {100, 204}}));

    view.device.clear();
    // With relative set, each value is written as its offset from start, so 10 to 30 becomes 0 to
    // 20.
    tool.relative = true;
    tool.labelSide = true;
    axis.DrawToolAxis(painter, view.viewport, tool, captions, 0);
    EXPECT_EQ(view.device.texts(), (QStringList {"0", "5", "10", "15", "20"}));
}

TEST(AxisTool, AutomaticAxisChoosesItsCountAndSkipsCrowdedTicks)
{
    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    const CEnt_Axis axis;
    CLabelBox captions;
    CEnt_Axis::ToolAxis tool;
    tool.start = {20, 10};
    tool.step = {5, 5};
    tool.bound1 = {20, 9};
    tool.bound2 = {20, 31};
    // With VerticalAuto the count is left unset and chosen from the bounds: steps of 5 from 10
    // within 9 to 31 give the five values 10 to 30.
    tool.kind = ToolAxisKind::VerticalAuto;
    axis.DrawToolAxis(painter, view.viewport, tool, captions, 0);
    EXPECT_EQ(view.device.texts(), (QStringList {"10", "15", "20", "25", "30"}));

    view.device.clear();
    tool.step = {0.5, 0.5}; // 5 pixels apart: under 0.1 inch
    // At 96 dpi a tenth of an inch is 9.6 pixels, so ticks 5 pixels apart are dropped and no paint
    // call is made at all.
    axis.DrawToolAxis(painter, view.viewport, tool, captions, 0);
    EXPECT_TRUE(view.device.calls().empty());
}

TEST(AxisTool, ValueZeroButForRoundingIsWrittenAsZero)
{
    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    const CEnt_Axis axis;
    CLabelBox captions;
    CEnt_Axis::ToolAxis tool;
    tool.count = 5;
    tool.start = {-0.3, 20};
    tool.step = {0.1, 0};
    tool.bound1 = {-1, 20};
    tool.bound2 = {1, 20};
    // -0.3 + 3 * 0.1 is a tiny nonzero number in binary floating point, yet the fourth label must
    // read 0.
    axis.DrawToolAxis(painter, view.viewport, tool, captions, 0);
    EXPECT_EQ(view.device.texts(), (QStringList {"-0.3", "-0.2", "-0.1", "0", "0.1"}));
}

} // namespace
