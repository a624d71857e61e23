// The per-node result record: unset fields, reference displacements, heads by mode, the values
// stored by data id, and its arrows and principal-direction crosses.
#include "results/data_ids.h"
#include "results/result_record.h"
#include "results/result_request.h"

#include "recording_paint_device.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

TEST(ResultRecordTest, FreshRecordAnswersUnset)
{
    const CResultRecord record;
    for (int id : {6015, 6016, 6017, 6037, 6038})
        EXPECT_EQ(record.GetDisplacementValue(id), DBL_MAX) << id;
    for (int id : {6022, 6023, 6028}) {
        EXPECT_EQ(record.GetHeadValue(id, 0), DBL_MAX) << id;
        EXPECT_EQ(record.GetHeadValue(id, 1), DBL_MAX) << id;
    }
    EXPECT_TRUE(record.IsActive());
    EXPECT_EQ(record.GetLinkedNode(), -1);
    EXPECT_TRUE(record.HasNoHeads(0));
    EXPECT_TRUE(record.HasNoHeads(1));
}

// Absolute displacements are kept apart from the reference-relative ones, so subtracting a
// reference changes what GetDisplacementValue answers but not what GetAbsoluteDisplacement
// returns.
TEST(ResultRecordTest, ReferenceDisplacementGivesDifferencesAndKeepsTheAbsolute)
{
    CResultRecord record;
    record.SetDisplacement(5, -2);
    double h = 0, v = 0;
    record.GetAbsoluteDisplacement(h, v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, -2);
    // Worked: horizontal 5 - 1 = 4, vertical -2 - (-6) = 4, and total sqrt(4*4 + 4*4) = sqrt(32),
    // which the exact comparison below expects to the last bit.
    record.SubtractReferenceDisplacement(1, -6);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kHorizontalDisplacement), 4);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kVerticalDisplacement), 4);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kTotalDisplacement), std::sqrt(32.0));
    record.GetAbsoluteDisplacement(h, v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, -2);
    // An id that is not a displacement id answers the unset marker rather than failing.
    EXPECT_EQ(record.GetDisplacementValue(6099), DBL_MAX);
}

// Which heads a mode reads: visible and displacements-only read this record's slot 0, reference
// reads the reference record's slot 1, and difference subtracts the reference from the visible
// value.
TEST(ResultRecordTest, HeadValuesByMode)
{
    CResultRecord record;
    // Pore pressure is the pressure head times the third argument: 8 * 0.01 = 0.08 here and 6 *
    // 0.01 = 0.06 for the reference.
    record.SetHeads(30, 8, 0.01, 0);
    CResultRecord reference;
    reference.SetHeads(28, 6, 0.01, 1);
    // Only slots 0 and 1 exist, so the visible value must still read 30 and 8 in the cases below,
    // and slot 1 must stay empty.
    record.SetHeads(1, 1, 1, 2); // not a slot set: ignored
    struct Case
    {
        int id, mode;
        double expected;
    };
    // Difference of total heads is 30 - 28 = 2; an unknown mode (9) and an id that is not a
    // groundwater value (kSigma1) both answer DBL_MAX.
    const Case cases[] = {
        {dataid::kTotalHead, kModeVisible, 30},
        {dataid::kPressureHead, kModeDisplacementsOnly, 8},
        {dataid::kPorePressure, kModeVisible, 0.08},
        {dataid::kPorePressure, kModeReference, 0.06},
        {dataid::kPorePressure, kModeDifference, 0.08 - 0.06},
        {dataid::kTotalHead, kModeDifference, 2},
        {dataid::kTotalHead, 9, DBL_MAX},
        {dataid::kSigma1, kModeVisible, DBL_MAX},
    };
    for (const Case &c : cases) {
        // A tolerance is used because 0.08 - 0.06 carries floating-point rounding.
        EXPECT_NEAR(record.GetGroundwaterValue(c.id, c.mode, reference), c.expected, 1e-15)
            << c.id << " mode " << c.mode;
    }
    // Without reference heads the difference is unset.
    EXPECT_EQ(record.GetGroundwaterValue(dataid::kTotalHead, kModeDifference, CResultRecord()),
              DBL_MAX);
    EXPECT_FALSE(record.HasNoHeads(0));
    EXPECT_TRUE(record.HasNoHeads(1));
}

// StoreValue routes a value by its data id: stress-like ids share one general value, while
// gradients and permeabilities each have their own field.
TEST(ResultRecordTest, StoredValuesByDataId)
{
    CResultRecord record;
    record.StoreValue(dataid::kSigma1, 3);
    EXPECT_EQ(record.GetValue(), 3);
    // A second general id overwrites the first (3 becomes 1.5) and leaves the second value unset.
    record.StoreValue(dataid::kStrengthFactor, 1.5);
    EXPECT_EQ(record.GetValue(), 1.5);
    EXPECT_EQ(record.GetSecondValue(), DBL_MAX);
    record.StoreValue(dataid::kHorizontalGradientAbs, 0.2);
    record.StoreValue(dataid::kVerticalGradient, 0.3);
    record.StoreValue(dataid::kTotalGradient, 0.4);
    record.StoreValue(dataid::kHorizontalPermeability, 1e-6);
    record.StoreValue(dataid::kVerticalPermeability, 2e-6);
    // A displacement id is not among those StoreValue keeps, so neither the general value nor the
    // displacement changes, as the last two checks show.
    record.StoreValue(dataid::kHorizontalDisplacement, 99); // not stored by id
    EXPECT_EQ(record.GetHorizontalGradient(), 0.2);
    EXPECT_EQ(record.GetVerticalGradient(), 0.3);
    EXPECT_EQ(record.GetTotalGradient(), 0.4);
    EXPECT_EQ(record.GetHorizontalPermeability(), 1e-6);
    EXPECT_EQ(record.GetVerticalPermeability(), 2e-6);
    EXPECT_EQ(record.GetValue(), 1.5);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kHorizontalDisplacement), DBL_MAX);
}

// Reset must unset directions, heads and both displacement forms, while a copy taken beforehand
// keeps every value.
TEST(ResultRecordTest, ResetUnsetsEveryValueKeptApartAndCopiesCarryThem)
{
    CResultRecord record;
    // FLT_MAX as the second direction reads back unchanged (see the copy's check), so it is not
    // turned into the DBL_MAX unset marker.
    record.SetPrincipalDirections(30, FLT_MAX);
    record.SetHeads(5, 2, 10, 0);
    record.SetDisplacement(1, 2);
    record.SubtractReferenceDisplacement(0.5, 0.5);
    const CResultRecord copy = record;
    record.Reset();
    EXPECT_EQ(record.GetPrincipalDirection(false), DBL_MAX);
    EXPECT_EQ(record.GetPrincipalDirection(true), DBL_MAX);
    EXPECT_EQ(record.GetHeadValue(dataid::kTotalHead, 0), DBL_MAX);
    double h = 0, v = 0;
    record.GetAbsoluteDisplacement(h, v);
    EXPECT_EQ(h, DBL_MAX);
    EXPECT_EQ(v, DBL_MAX);
    EXPECT_EQ(copy.GetPrincipalDirection(false), 30);
    EXPECT_EQ(copy.GetPrincipalDirection(true), FLT_MAX);
    // Pore pressure 2 * 10 = 20 from the slot-0 heads set above.
    EXPECT_EQ(copy.GetHeadValue(dataid::kPorePressure, 0), 20);
    copy.GetAbsoluteDisplacement(h, v);
    EXPECT_EQ(h, 1);
    // The copy keeps the reference-relative vertical displacement: 2 - 0.5 = 1.5.
    EXPECT_EQ(copy.GetDisplacementValue(dataid::kVerticalDisplacement), 1.5);
    // Set again after the reset, from the memory kept.
    record.SetPrincipalDirections(45, 60);
    EXPECT_EQ(record.GetPrincipalDirection(true), 60);
}

namespace {

// 10 pixels per world unit, y up in the world and down on the device, origin at (100, 100).
QPoint TestPixel(double x, double y)
{
    // Rounds to the nearest pixel; for example world (2, 0) maps to (120, 100) and world (0, 2) to
    // (100, 80).
    return QPoint(int(std::lround(100 + 10 * x)), int(std::lround(100 - 10 * y)));
}

// Runs the drawing callback on a painter over a recording device and returns the paint calls it
// recorded.
std::vector<testsupport::PaintCall> Draw(const std::function<void(QPainter &)> &draw)
{
    testsupport::RecordingPaintDevice device;
    {
        // The painter is destroyed at the closing brace, so painting has ended before the recorded
        // calls are taken.
        QPainter painter(&device);
        draw(painter);
    }
    return device.calls();
}

} // namespace

// A head is added only when the shaft spans at least 4 pixels; a zero vector or a DBL_MAX
// component draws nothing.
TEST(ResultArrowTest, HeadOnlyWhenTheArrowSpansEnoughPixels)
{
    struct Case
    {
        double vx, vy;
        std::size_t calls;
    };
    const Case cases[] = {
        {0.3, 0, 1}, // 3 pixels across: line only
        {0.4, 0, 2}, // 4 pixels across: line and head
        {0, 0.3, 1}, {0, -0.4, 2}, // 4 pixels down
        {0, 0, 0},   {DBL_MAX, 1, 0},
    };
    for (const Case &c : cases) {
        // The last argument scales the vector, so with scale 1 the world vector maps straight
        // through TestPixel.
        const auto calls = Draw(
            [&](QPainter &painter) { DrawResultArrow(painter, TestPixel, 0, 0, c.vx, c.vy, 1); });
        EXPECT_EQ(calls.size(), c.calls) << c.vx << " " << c.vy;
    }
    const auto calls
        = Draw([](QPainter &painter) { DrawResultArrow(painter, TestPixel, 0, 0, 2, 0, 5); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, testsupport::PaintCall::Kind::Lines);
    EXPECT_EQ(calls[0].devicePoints()[1], QPointF(200, 100));
    ASSERT_EQ(calls[1].kind, testsupport::PaintCall::Kind::Polygon);
    const QPolygonF head = calls[1].devicePoints();
    ASSERT_EQ(head.size(), 4);
    EXPECT_EQ(head[0], QPointF(200, 100)); // tip
    // The head spans 2 world units back from the tip (x = 8) with barbs 0.8 to each side, and its
    // notch sits at x = 9, giving a four-point polygon.
    EXPECT_EQ(head[1], QPointF(180, 108)); // left barb: (8, -0.8) world
    EXPECT_EQ(head[2], QPointF(190, 100)); // notch
    EXPECT_EQ(head[3], QPointF(180, 92));
}

// The data id picks which components an arrow uses: horizontal only, vertical only, or both for
// the total.
TEST(ResultArrowTest, DisplacementAndDischargeArrowsByDataId)
{
    CResultRecord record;
    record.SetDisplacement(1, 2);
    record.SetDischargeX(3);
    record.SetDischargeY(4);
    struct Case
    {
        bool discharge;
        int id;
        QPointF end;
    };
    // Displacement (1, 2) and discharge (3, 4) at scale 1: horizontal ids keep x only, vertical
    // ids y only (device y grows downward), total ids both.
    const Case cases[] = {
        {false, dataid::kHorizontalDisplacement, {110, 100}},
        {false, dataid::kVerticalDisplacementAbs, {100, 80}},
        {false, dataid::kTotalDisplacement, {110, 80}},
        {true, dataid::kHorizontalDischarge, {130, 100}},
        {true, dataid::kVerticalDischargeAbs, {100, 60}},
        {true, dataid::kTotalDischarge, {130, 60}},
    };
    for (const Case &c : cases) {
        const auto calls = Draw([&](QPainter &painter) {
            if (c.discharge)
                record.DrawDischargeVector(painter, TestPixel, {0, 0}, c.id, 1);
            else
                record.DrawDisplacementVector(painter, TestPixel, {0, 0}, c.id, 1);
        });
        ASSERT_FALSE(calls.empty()) << c.id;
        // The first call is the shaft; its second point is the arrow's end.
        EXPECT_EQ(calls[0].devicePoints()[1], c.end) << c.id;
    }
    // No arrow once the visible stage's displacements are exactly 0.
    CResultRecord still;
    still.SetDisplacement(0, 0);
    // The reference makes the difference (-1, -1), which is not zero, yet nothing is drawn, so the
    // check rests on the absolute displacement being zero.
    still.SubtractReferenceDisplacement(1, 1);
    EXPECT_TRUE(Draw([&](QPainter &painter) {
                    still.DrawDisplacementVector(painter, TestPixel, {0, 0}, 6017, 1);
                }).empty());
}

TEST(PrincipalDirectionDrawingTest, CrossAlongTheDirectionsOrSquareWhenIsotropic)
{
    CResultRecord record;
    // With no principal directions set, nothing is drawn.
    EXPECT_TRUE(Draw([&](QPainter &painter) {
                    record.DrawPrincipalDirections(painter, TestPixel, {0, 0}, 10, 4, false);
                }).empty());

    record.SetPrincipalDirections(90, FLT_MAX);
    // The 10 and 4 are the half-lengths in device pixels of the major and minor lines, as the end
    // points below show.
    const auto cross = Draw([&](QPainter &painter) {
        record.DrawPrincipalDirections(painter, TestPixel, {0, 0}, 10, 4, false);
    });
    ASSERT_EQ(cross.size(), 2u);
    // Sigma 1 vertical: the major line runs up and down the screen.
    const QPolygonF major = cross[0].devicePoints();
    EXPECT_EQ(major[0], QPointF(100, 90));
    EXPECT_EQ(major[1], QPointF(100, 110));
    const QPolygonF minor = cross[1].devicePoints();
    // The minor line lies perpendicular to the major one, here across the screen from x 104 to 96.
    EXPECT_EQ(minor[0], QPointF(104, 100));
    EXPECT_EQ(minor[1], QPointF(96, 100));

    const auto square = Draw([&](QPainter &painter) {
        // With the last flag true a square is drawn instead of the cross: white, centred on the
        // point, with a side equal to the major half-length (10), so it spans from (95, 95).
        record.DrawPrincipalDirections(painter, TestPixel, {0, 0}, 10, 4, true);
    });
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0].kind, testsupport::PaintCall::Kind::Rects);
    EXPECT_EQ(square[0].brush.color(), QColor(Qt::white));
    EXPECT_EQ(square[0].rect, QRectF(95, 95, 10, 10));
}
