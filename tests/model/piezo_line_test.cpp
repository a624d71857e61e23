// Piezometric lines: label positions along the line, angle snapping, names and copies.

#include "model/piezometric_line.h"
#include "tests/model/load_view_support.h"
#include "tests/support/recording_paint_device.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Label positions are set only by PlaceLabels, so it runs once all the points are in.
CPiezometricLineEntity Line(int number, const std::vector<CGeoPoint> &points)
{
    CPiezometricLineEntity line;
    line.SetLineNumber(number);
    for (const CGeoPoint &p : points)
        line.AppendPoint(p.x, p.y);
    line.PlaceLabels();
    return line;
}

TEST(PiezoLabels, PositionsDependOnTheLineNumber)
{
    const auto first = Line(1, {{0, 5}, {30, 5}, {60, 5}});
    EXPECT_NEAR(first.GetLabelPoint(0).x, 10.0, 1e-12);
    EXPECT_NEAR(first.GetLabelPoint(1).x, 50.0, 1e-12);
    EXPECT_EQ(first.GetLabelPoint(0).y, 5.0);
    const auto third = Line(3, {{0, 5}, {30, 5}, {60, 5}});
    EXPECT_NEAR(third.GetLabelPoint(0).x, 11.8, 1e-12);
    EXPECT_NEAR(third.GetLabelPoint(1).x, 48.2, 1e-12);
}

TEST(PiezoLabels, ReversedLineGetsTheSamePositions)
{
    // Drawn right to left, the line still gets label 0 at x = 10 and label 1 at x = 50, with y
    // read off the segment: 6 x 50/60 = 5 and 6 x 10/60 = 1.
    const auto line = Line(1, {{60, 0}, {0, 6}});
    EXPECT_NEAR(line.GetLabelPoint(0).x, 10.0, 1e-12);
    EXPECT_NEAR(line.GetLabelPoint(0).y, 5.0, 1e-12);
    EXPECT_NEAR(line.GetLabelPoint(1).x, 50.0, 1e-12);
    EXPECT_NEAR(line.GetLabelPoint(1).y, 1.0, 1e-12);
}

TEST(PiezoLabels, OneVertexKeepsThePreviousLabels)
{
    auto line = Line(1, {{0, 0}, {60, 0}});
    const CGeoPoint before = line.GetLabelPoint(1);
    // Leaves a single vertex; PlaceLabels then changes nothing, so label 1 stays where the
    // two-vertex line put it.
    line.RemoveVertex(1);
    line.PlaceLabels();
    EXPECT_EQ(line.GetLabelPoint(1), before);
}

TEST(PiezoLabels, AnglesSnapToHorizontalAndVertical)
{
    struct Case
    {
        double degrees;
        double expected;
    };
    // Angles are first turned by a half turn into [-pi/2, pi/2], so 170 becomes -10 and 120
    // becomes -60; those near flat then become 0 and steep ones become +-pi/2, as 80 and -85 show,
    // while 30 and -60 are kept.
    const std::vector<Case> cases {
        {80, kPi / 2}, // steep rise stands upright
        {170, 0.0}, // brought to -10 degrees, then flat
        {10, 0.0}, // under pi/16
        {30, 30 * kPi / 180}, // kept
        {-85, -kPi / 2}, // near vertical downwards
        {-60, -60 * kPi / 180}, // kept
        {120, -60 * kPi / 180}, // brought into [-pi/2, pi/2]
    };
    for (const Case &c : cases) {
        const double a = c.degrees * kPi / 180;
        const double x = 100 * std::cos(a);
        const double y = 100 * std::sin(a);
        // A short flat lead-in so the first label lands on the slanted segment.
        const auto line = Line(1, {{0, 0}, {x, y}});
        EXPECT_NEAR(line.GetLabelAngle(0), c.expected, 1e-12) << c.degrees;
    }
}

TEST(PiezoLabels, VerticalLineKeepsLabelsAtTheFirstVertex)
{
    // An exactly vertical line puts the label on its first vertex with angle 0, unlike the
    // 80-degree line, whose angle snaps to pi/2.
    const auto line = Line(1, {{0, 0}, {0, 10}});
    EXPECT_EQ(line.GetLabelPoint(0), (CGeoPoint {0, 0}));
    EXPECT_EQ(line.GetLabelAngle(0), 0.0);
}

TEST(PiezoEntity, NamesAndCopy)
{
    auto line = Line(4, {{0, 0}, {60, 0}});
    EXPECT_EQ(line.GetTypeName(false), "Piezometric line");
    EXPECT_EQ(line.GetTypeName(true), "Piezometric lines");
    EXPECT_EQ(line.GetKind(), 1014);
    QString tip;
    // The tip names the line by its number.
    line.get_data_tip_text(30, 0, 110, nullptr, tip);
    EXPECT_EQ(tip, "Piezometric line 4");
    CPiezometricLineEntity copy;
    copy.CopyFrom(line);
    EXPECT_EQ(copy.GetLineNumber(), 4);
    EXPECT_EQ(copy.GetLabelPoint(1), line.GetLabelPoint(1));
    EXPECT_TRUE(copy.RespondsTo(nullptr, nullptr, 111));
}

TEST(PiezoEntity, LineTakesTheBoundaryWidthOfTheView)
{
    auto line = Line(1, {{1, 5}, {9, 5}});
    loadtest::LoadView view;
    // The view's boundary width sets the pen; the recording device logs the pen of each paint
    // call, so the width actually used can be checked.
    view.display.model.boundaryLineWidth = 6;
    testsupport::RecordingPaintDevice device(100, 100);
    QPainter painter(&device);
    view.viewport.SetDC(&painter);
    line.Draw(painter, view.viewport);
    EXPECT_EQ(line.GetPenWidth(), 6);
    bool wide = false;
    for (const auto &call : device.calls())
        wide = wide || call.pen.width() == 6;
    EXPECT_TRUE(wide);

    // Without display settings the boundaries' default width applies.
    CViewTransform bare;
    // A bare transform carries no display settings, so the width falls back to 3.
    line.Draw(painter, bare);
    EXPECT_EQ(line.GetPenWidth(), 3);
    painter.end();
    view.viewport.SetDC(nullptr);
}

} // namespace
