/*
 * Tests CEnt_StressBlock, which draws the field stress as a turned rectangle pressed by arrows
 * near the view's top-right corner, with an optional seismic symbol below it and red joint-set
 * lines. Setters fill the block's stress, seismic and joint state directly, or SetModelRecord
 * takes them from a CModelRecord's settings. Block sizes in inches then drive the drawn polygons,
 * the hit rectangles used by ContainsPoint, and the data tip, which is chosen by the viewport's
 * hover point. The StressBlockTip fixture supplies a 500 by 400 view at 96 dpi whose units give
 * the labels expected in the tips.
 */
#include "display/ent_stress_block.h"

#include "annotation_test_view.h"
#include "comma_decimal_locale.h"
#include "geometry/entities/pick_query.h"
#include "model/model_record.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(StressBlockSize, SidesFollowTheFieldStress)
{
    const struct
    {
        bool constant;
        double a;
        double b;
        double width;
        double height;
        double rotation;
    } cases[]
        = {
            {true, 10, 5, 0.3, 0.15, 30},
            {true, 10, 1, 0.3, 0.1, 30}, // the height stays at a third of the block
            {true, 5, 10, 0.15, 0.3, 30},
            {false, 0.2, 0, 0.09, 0.3, 0},
            {false, 0.5, 0, 0.15, 0.3, 0},
            {false, 2, 0, 0.3, 0.15, 0},
        };
    // For constant stress, the larger stress gets the 0.3-inch side and the other side is in
    // proportion, so 10 and 5 give 0.3 by 0.15, and the angle passed in is kept as the rotation.
    // For gravity, a ratio of 0.5 gives 0.15 by 0.3 and a ratio of 2 gives 0.3 by 0.15, with no
    // rotation.
    for (const auto &c : cases) {
        CEnt_StressBlock block;
        if (c.constant)
            block.SetConstantStresses(c.a, c.b, 30);
        else
            block.SetGravityRatio(c.a);
        const QPointF size = block.GetBlockSizeInches();
        EXPECT_NEAR(size.x(), c.width, 1e-12) << c.a << " " << c.b;
        EXPECT_NEAR(size.y(), c.height, 1e-12) << c.a << " " << c.b;
        EXPECT_EQ(block.GetBlockRotation(), c.rotation);
    }
}

TEST(StressBlockDraw, BlockNearTheTopRightCornerTurnsWithTheMajorStress)
{
    AnnotationView view(500, 400, 96);
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_StressBlock block;
    // At 96 dpi, 0.3 inch is 28.8 pixels and 0.15 inch is 14.4, which give the half sizes of 14
    // and 7.
    block.SetConstantStresses(10, 5, 0);
    block.Draw(painter, view.viewport);
    auto polygons = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 3u); // the block and the two arrow heads
    // Half sizes 14 x 7 pixels round the centre (443, 57).
    EXPECT_EQ(polygons[0].devicePoints(), (QPolygonF {{429, 64}, {457, 64}, {457, 50}, {429, 50}}));
    EXPECT_EQ(polygons[0].pen.color(), QColor(0, 0, 128));
    EXPECT_EQ(polygons[1].brush.color(), QColor(0, 0, 128));
    // The first arrow head's tip sits at the middle of the right side: x 457 at the centre's y of
    // 57.
    EXPECT_EQ(polygons[1].devicePoints().value(1), QPointF(457, 57)); // presses on the side

    view.device.clear();
    // For 30 degrees, the corner (14, 7) up and right of the centre turns to (14 cos 30 - 7 sin
    // 30, 14 sin 30 + 7 cos 30) = (8.6, 13.1). On screen, with y growing downwards, that is (443 +
    // 8.6, 57 - 13.1), which rounds to (452, 44).
    block.SetConstantStresses(10, 5, 30);
    block.Draw(painter, view.viewport);
    polygons = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].devicePoints().value(2), QPointF(452, 44)); // anticlockwise
}

TEST(StressBlockDraw, NothingAtAllWithoutPositiveStress)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_StressBlock block;
    // Neither stress is positive, so the seismic symbol and the joint lines are suppressed as
    // well, and no paint call is made.
    block.SetConstantStresses(0, -1, 0);
    block.SetSeismicCoefficients(0.1, 0.1);
    block.SetJointSetLines(1, {45, 0, 0});
    block.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.calls().empty());
}

TEST(StressBlockDraw, SeismicSymbolPointsByTheSignAndWritesTheMagnitude)
{
    const struct
    {
        double horizontal;
        QPolygonF triangle;
    } cases[] = {
        {0.1, {{453, 122}, {446, 119}, {446, 126}}},
        {-0.1, {{446, 122}, {453, 119}, {453, 126}}},
    };
    // The triangle's tip points right for a positive coefficient (x 453) and left for a negative
    // one (x 446). The text is the magnitude, so both cases write 0.1 with two leading spaces.
    for (const auto &c : cases) {
        AnnotationView view(500, 400, 96);
        QPainter painter(&view.device);
        view.viewport.SetDC(&painter);
        CEnt_StressBlock block;
        block.SetConstantStresses(10, 5, 0);
        block.SetSeismicCoefficients(c.horizontal, 0);
        block.Draw(painter, view.viewport);
        const auto polygons = view.device.callsOf(PaintCall::Kind::Polygon);
        // The fourth polygon comes after the block and its two arrow heads.
        ASSERT_EQ(polygons.size(), 4u);
        EXPECT_EQ(polygons[3].devicePoints(), c.triangle) << c.horizontal;
        EXPECT_EQ(polygons[3].brush.color(), QColor(128, 0, 0));
        EXPECT_EQ(view.device.texts(), QStringList {QStringLiteral("  0.1")});
        EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Polyline).size(), 1u); // the wave
    }
}

TEST(StressBlockDraw, SeismicPartHiddenForTheStage)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_StressBlock block;
    block.SetConstantStresses(10, 5, 0);
    block.SetSeismicCoefficients(0.1, 0.2);
    // Hiding the seismic part removes its magnitude text even though both coefficients are set.
    block.SetSeismicShown(false);
    block.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.texts().isEmpty());
}

TEST(StressBlockDraw, JointSetCountOutsideZeroToThreeIsIgnored)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_StressBlock block;
    block.SetConstantStresses(10, 5, 0);
    // Only counts from 0 to 3 are accepted, so the calls with 4 and -1 leave the two sets from the
    // first call, and two red lines are drawn.
    block.SetJointSetLines(2, {0, 90, 0});
    block.SetJointSetLines(4, {10, 20, 30});
    block.SetJointSetLines(-1, {10, 20, 30});
    EXPECT_EQ(block.GetJointSetCount(), 2);
    block.Draw(painter, view.viewport);
    int red = 0;
    for (const PaintCall &call : view.device.callsOf(PaintCall::Kind::Lines))
        red += call.pen.color() == QColor(255, 0, 0);
    EXPECT_EQ(red, 2);
}

TEST(StressBlockRects, HitRectanglesAtTheNominalBlock)
{
    AnnotationView view(500, 400, 96);
    CEnt_StressBlock block;
    EXPECT_EQ(block.GetSeismicRect(view.device, view.viewport),
              (QBX_PixelRect {429, 48, 453, 96})); // no stress: below the top
    // Once a gravity ratio sizes the block, the seismic rectangle moves down from y 48 to y 119.
    block.SetGravityRatio(0.2);
    EXPECT_EQ(block.GetBlockRect(view.device, view.viewport), (QBX_PixelRect {429, 43, 457, 71}));
    EXPECT_EQ(block.GetSeismicRect(view.device, view.viewport),
              (QBX_PixelRect {429, 119, 453, 167}));
}

TEST(StressBlockRects, ContainsPointOnTheBlockAndOnAShownSeismicSymbol)
{
    AnnotationView view(500, 400, 96);
    CEnt_StressBlock block;
    block.SetConstantStresses(10, 5, 0);
    const auto world = [&](int x, int y) { return view.viewport.ScreenToWorld(x, y); };
    // ContainsPoint takes world coordinates, so device probes are converted first. The seismic
    // point at (440, 140) counts only while coefficients are set and the symbol is shown.
    const auto contains
        = [&](QPointF p) { return block.ContainsPoint(&view.viewport, p.x(), p.y(), true); };
    EXPECT_TRUE(contains(world(440, 60)));
    EXPECT_FALSE(contains(world(440, 140)));
    block.SetSeismicCoefficients(0.1, 0);
    EXPECT_TRUE(contains(world(440, 140)));
    block.SetSeismicShown(false);
    EXPECT_FALSE(contains(world(440, 140)));

    CViewTransform detached;
    // A transform with no device behind it contains nothing.
    EXPECT_FALSE(block.ContainsPoint(&detached, 0, 0, true));
}

TEST(StressBlockRects, RespondsToDataTipsAndContextMenus)
{
    CEnt_StressBlock block;
    // Two of the queried codes are answered without any setup, one only once the block is
    // editable, and the last one not at all.
    EXPECT_TRUE(block.RespondsTo(nullptr, nullptr, 110));
    EXPECT_TRUE(block.RespondsTo(nullptr, nullptr, 111));
    EXPECT_FALSE(block.RespondsTo(nullptr, nullptr, 112));
    block.SetEditable(true);
    EXPECT_TRUE(block.RespondsTo(nullptr, nullptr, 112));
    EXPECT_FALSE(block.RespondsTo(nullptr, nullptr, 113));
    EXPECT_EQ(block.GetKind(), 9001);
    EXPECT_EQ(block.GetLevel(), 6095);
    EXPECT_EQ(block.GetPenColor(), MakeColour(0, 0, 128));
}

class StressBlockTip : public ::testing::Test
{
protected:
    StressBlockTip()
        : view(500, 400, 96)
    {
        // The pressure label is read once from the view's units for use in the expected tips.
        pressure = view.units.GetPressureLabel(kUnitStyleNormal);
    }

    QString TipAt(QPoint hover)
    {
        // The tip depends on where the hover point falls: (440, 60) is on the block and (440, 140)
        // is on the seismic symbol.
        view.viewport.SetHoverPoint(hover);
        return block.GetDataTipText(view.viewport);
    }

    AnnotationView view;
    CModelRecord record;
    CEnt_StressBlock block;
    QString pressure;
};

TEST_F(StressBlockTip, ConstantPrincipalStresses)
{
    CModelSettings &settings = record.GetModelSettings();
    settings.SetFieldStressType(CModelSettings::ConstantFieldStress);
    settings.constant = {10, 5, -2, 30};
    block.SetModelRecord(&record);
    EXPECT_TRUE(block.HasStress());
    // Positive stresses are labelled compression and negative ones tension, and the angle reads as
    // counterclockwise.
    EXPECT_EQ(TipAt({440, 60}),
              QStringLiteral("Field stress: Constant"
                             "\nSigma 1: 10 %1 (compression)"
                             "\nSigma 3: 5 %1 (compression)"
                             "\nSigma Z: -2 %1 (tension)"
                             "\nAngle to sigma 1: 30 degrees (CCW)")
                  .arg(pressure));
    EXPECT_TRUE(TipAt({10, 10}).isEmpty());
}

TEST_F(StressBlockTip, AxisymmetricModelsGiveHorizontalAndVerticalStress)
{
    // The field stress type is not set here, yet the tip reports Constant. For an axisymmetric
    // analysis, only the first two stresses appear, as horizontal and vertical, without sigma Z or
    // the angle.
    record.GetAnalysisSettings().SetAnalysisType(CAnalysisSettings::Axisymmetric);
    record.GetModelSettings().constant = {1.5, 2.5, 9, 0};
    block.SetModelRecord(&record);
    EXPECT_EQ(TipAt({440, 60}),
              QStringLiteral("Field stress: Constant"
                             "\nHorizontal Stress: 1.5 %1 (compression)"
                             "\nVertical Stress: 2.5 %1 (compression)")
                  .arg(pressure));
}

TEST_F(StressBlockTip, GravityFieldStress)
{
    CModelSettings &settings = record.GetModelSettings();
    settings.SetFieldStressType(CModelSettings::GravityFieldStress);
    settings.gravity.groundSurfaceElevation = 100;
    settings.gravity.unitWeight = 0.027;
    settings.gravity.stressRatioInPlane = 0.5;
    settings.gravity.stressRatioOutOfPlane = 0.8;
    settings.gravity.lockedInHorizontalInPlane = 1;
    settings.gravity.lockedInHorizontalOutOfPlane = 2;
    block.SetModelRecord(&record);
    EXPECT_FALSE(block.IsConstantStress());
    // The elevation carries the length label and the unit weight its own label, while the ratios
    // and locked-in stresses are written without units.
    const QString expected
        = QStringLiteral("Field stress: Gravity"
                         "\nGround surface elevation: 100 %1"
                         "\nUnit weight of overburden: 0.027 %2"
                         "\nTotal stress ratio (horizontal/vertical in-plane): 0.5"
                         "\nTotal stress ratio (horizontal/vertical out-of-plane): 0.8"
                         "\nLocked-in horz stress (in-plane): 1"
                         "\nLocked-in horz stress (out-of-plane): 2")
              .arg(view.units.GetLengthLabel(kUnitStyleNormal),
                   view.units.GetUnitWeightLabel(kUnitStyleNormal));
    EXPECT_EQ(TipAt({440, 60}), expected);

    // With the actual ground surface, an effective stress ratio and an axisymmetric analysis, the
    // expected tip keeps one line for the surface and one for the effective ratio and drops the
    // others.
    settings.gravity.useActualGroundSurface = true;
    settings.gravity.effectiveStressRatio = true;
    record.GetAnalysisSettings().SetAnalysisType(CAnalysisSettings::Axisymmetric);
    EXPECT_EQ(TipAt({440, 60}),
              QStringLiteral("Field stress: Gravity"
                             "\nUsing actual ground surface"
                             "\nEffective stress ratio (horizontal/vertical): 0.5"));
}

TEST_F(StressBlockTip, SeismicCoefficientsOnTheSeismicSymbol)
{
    record.GetModelSettings().SetSeismicCoefficients(0.15, -0.05);
    block.SetModelRecord(&record);
    // Here the coefficients are written with their signs, unlike the magnitude shown in the
    // drawing.
    EXPECT_EQ(TipAt({440, 140}),
              QStringLiteral("Seismic Load Coefficient (Horizontal): 0.15"
                             "\nSeismic Load Coefficient (Vertical): -0.05"));
    // A joint description, when set, comes before the coefficients.
    block.SetJointDescription(QStringLiteral("Joint set 1: 45 degrees"));
    EXPECT_EQ(TipAt({440, 140}),
              QStringLiteral("Joint set 1: 45 degrees"
                             "\nSeismic Load Coefficient (Horizontal): 0.15"
                             "\nSeismic Load Coefficient (Vertical): -0.05"));
}

TEST_F(StressBlockTip, NumbersUseAPointUnderACommaLocale)
{
    // Under a locale with a comma as decimal separator, the number must still be written with a
    // point. A zero vertical coefficient adds no line.
    const CommaDecimalLocale locale;
    record.GetModelSettings().SetSeismicCoefficients(0.15, 0);
    block.SetModelRecord(&record);
    EXPECT_EQ(TipAt({440, 140}), QStringLiteral("Seismic Load Coefficient (Horizontal): 0.15"));
}

TEST_F(StressBlockTip, NoTipWithoutUnitsOrWindow)
{
    block.SetModelRecord(&record);
    // A detached transform, with no units and no window, gives an empty tip even over the block.
    CViewTransform detached;
    detached.SetHoverPoint({440, 60});
    EXPECT_TRUE(block.GetDataTipText(detached).isEmpty());
}

TEST_F(StressBlockTip, PickQuerySlotAnswersTheTip)
{
    block.SetModelRecord(&record);
    view.viewport.SetHoverPoint({440, 60});
    QString text;
    // The pick-query entry point, given kDataTipQuery, writes the same tip into its output string.
    block.get_data_tip_text(0, 0, kDataTipQuery, &view.viewport, text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Field stress: Constant")));
}

} // namespace
