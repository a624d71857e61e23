// Drawing of bolts and bolts with results on the recording device: yield colours, bonded length,
// face plates and bulges, the value diagram and the labels of the stage extremes.
#include "model/face_plate_style.h"
#include "model/results_bolt.h"
#include "support_test_view.h"

#include <gtest/gtest.h>

using supporttest::CallsInColour;
using supporttest::SupportView;

namespace {

// A colour no yield code uses, so the plain bolt line can be counted by colour.
constexpr QBX_Colour kBoltColour = 0x336699;

// A bolt from world (10, 10) to (20, 10): pixels (100, 300) to (200, 300).
std::unique_ptr<CResultsBolt> MakeBolt(int property = 0)
{
    auto bolt = std::make_unique<CResultsBolt>();
    bolt->AppendPoint(10, 10);
    bolt->AppendPoint(20, 10);
    bolt->SetPropertyIndex(property);
    // Vertex markers are turned off so they add no calls to the counts.
    bolt->SetShowVertexMarkers(false);
    return bolt;
}

// Paints one entity on the view's recording device at the given level and ends the painter before
// the test reads the recorded calls.
void Draw(SupportView &view, CEntity &entity, int level)
{
    QPainter painter;
    view.Begin(painter);
    view.viewport.SetCurrentLevel(level);
    entity.Draw(painter, view.viewport);
    painter.end();
}

int CountLines(const std::vector<PaintCall> &calls)
{
    int n = 0;
    for (const PaintCall &call : calls)
        n += int(call.points.size()) / 2;
    return n;
}

} // namespace

TEST(BoltDrawing, YieldSegmentsTakeTheColourOfTheirCode)
{
    SupportView view;
    view.Bolt(0).colour = kBoltColour;
    auto bolt = MakeBolt();
    for (int code : {0, 1, 2, 4, 6})
        bolt->AddYieldSegment(0, code, 10 + code, 10, 11 + code, 10);
    // Only the first display flag is on. Under these flags the code 4 segment is not drawn, as its
    // zero count shows.
    bolt->SetDisplayFlags(true, false, false, false);
    Draw(view, *bolt, 2011);
    using K = PaintCall::Kind;
    EXPECT_EQ(CountLines(CallsInColour(view.device, K::Lines, kBoltColour)), 1);
    EXPECT_EQ(CountLines(CallsInColour(view.device, K::Lines, 0x0000FF)), 1);
    EXPECT_EQ(CountLines(CallsInColour(view.device, K::Lines, 0x00FFFF)), 1);
    EXPECT_EQ(CountLines(CallsInColour(view.device, K::Lines, 0xFFFF00)), 0); // shear off
    EXPECT_EQ(CountLines(CallsInColour(view.device, K::Lines, 0xFF00FF)), 1);
    const std::vector<PaintCall> tension = CallsInColour(view.device, K::Lines, 0x00FFFF);
    EXPECT_EQ(tension.front().pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(tension.front().devicePoints().value(0), QPointF(120, 300));
    // Cap style and width come from the view's bolt settings, not from the yield code.
    EXPECT_EQ(tension.front().pen.width(), 2); // the view's bolt line width
}

TEST(BoltDrawing, SecondStageDrawsDarkerColoursFromStageOneOn)
{
    SupportView view;
    auto bolt = MakeBolt();
    for (int stage : {0, 1})
        for (int code : {1, 2, 4, 6})
            bolt->AddYieldSegment(stage, code, 10, 10, 12, 10);
    bolt->SetDisplayFlags(true, true, false, false);
    // The darker colours are used for segments from the second stage on. With it set to 0 they
    // never appear, and with it set to 1 the stage 1 segments draw dark.
    bolt->SetSecondStage(0);
    Draw(view, *bolt, 2011);
    using K = PaintCall::Kind;
    for (QBX_Colour dark : {0x000080u, 0x008080u, 0x808000u, 0x800080u})
        EXPECT_TRUE(CallsInColour(view.device, K::Lines, dark).empty());

    view.device.clear();
    bolt->SetSecondStage(1);
    Draw(view, *bolt, 2011);
    for (QBX_Colour dark : {0x000080u, 0x008080u, 0x808000u, 0x800080u})
        EXPECT_EQ(CountLines(CallsInColour(view.device, K::Lines, dark)), 1) << dark;
}

TEST(BoltDrawing, UninstalledBoltDrawsThePlainFadedLineEvenWithYieldShown)
{
    SupportView view;
    view.Bolt(0).colour = kBoltColour;
    auto bolt = MakeBolt();
    // Installed at stage 2, the bolt draws only its plain line, lightened by 0.85, and skips the
    // yield segments.
    bolt->SetStageIn(2);
    bolt->AddYieldSegment(0, 1, 10, 10, 12, 10);
    bolt->SetDisplayFlags(true, true, false, false);
    Draw(view, *bolt, 2011);
    EXPECT_TRUE(CallsInColour(view.device, PaintCall::Kind::Lines, 0x0000FF).empty());
    const QBX_Colour faded = LightenColour(kBoltColour, 0.85);
    EXPECT_FALSE(CallsInColour(view.device, PaintCall::Kind::Lines, faded).empty()
                 && CallsInColour(view.device, PaintCall::Kind::Polyline, faded).empty());
    // Drawing changes the pen width and puts it back, so the bolt still reports 3 afterwards.
    EXPECT_EQ(bolt->GetPenWidth(), 3); // restored after drawing
}

TEST(BoltDrawing, TiebackBondLengthAtTheFarEnd)
{
    SupportView view;
    CBoltProperty &p = view.Bolt(0);
    p.boltType = CBoltProperty::Tieback;
    p.bondLengthPercentage = 40;
    auto bolt = MakeBolt();
    Draw(view, *bolt, 2011);
    std::vector<PaintCall> bond = CallsInColour(view.device, PaintCall::Kind::Lines, 0x808080);
    ASSERT_EQ(bond.size(), 1u);
    EXPECT_EQ(bond[0].devicePoints().value(0), QPointF(200, 300));
    // The bond runs back from the far end: 40% of the 100-pixel bolt is 40 pixels, from 200 to
    // 160.
    EXPECT_EQ(bond[0].devicePoints().value(1), QPointF(160, 300));
    EXPECT_EQ(bond[0].pen.width(), 5); // 2 w + 1

    // Given as a length longer than the bolt: clamped to the whole bolt; not installed: light.
    p.bondLengthAsPercentage = false;
    // A bond of 25 is longer than the 10-unit bolt, so it covers the whole bolt back to pixel 100.
    // The uninstalled bolt draws it in the lighter grey.
    p.bondLength = 25;
    bolt->SetStageIn(3);
    view.device.clear();
    Draw(view, *bolt, 2011);
    bond = CallsInColour(view.device, PaintCall::Kind::Lines, 0xC0C0C0);
    ASSERT_EQ(bond.size(), 1u);
    EXPECT_EQ(bond[0].devicePoints().value(1), QPointF(100, 300));
}

TEST(BoltDrawing, FacePlatesShareOneStylePerColourAndShowSelection)
{
    SupportView view;
    CBoltProperty &p = view.Bolt(0);
    p.boltType = CBoltProperty::SplitSet;
    p.colour = kBoltColour;
    auto first = MakeBolt();
    auto second = MakeBolt();
    second->Move(0, 5);
    second->ChangeSelection(SelectionOp::Add, SelectionSet::User);

    QPainter painter;
    view.Begin(painter);
    view.viewport.SetCurrentLevel(2011);
    first->Draw(painter, view.viewport);
    second->Draw(painter, view.viewport);
    // Both bolts use the same colour, so drawing them leaves one face plate style in the draw
    // context.
    EXPECT_EQ(view.viewport.GetDrawContext().GetStyleCount(), 1);
    EXPECT_TRUE(view.viewport.GetDrawContext().HasStyle(CFacePlateStyle::StyleName(kBoltColour)));
    painter.end();

    std::vector<PaintCall> plates;
    for (const PaintCall &call : view.device.callsOf(PaintCall::Kind::Polygon)) {
        // Plate outlines are the polygons with six points; any other polygons are left out.
        if (call.points.size() == 6)
            plates.push_back(call);
    }
    ASSERT_EQ(plates.size(), 2u);
    EXPECT_EQ(QColorToColour(plates[0].brush.color()), BlendColours(kBoltColour, 0xFFFFFF, 70));
    EXPECT_EQ(plates[0].pen.style(), Qt::SolidLine);
    // The selected bolt's plate is filled white and outlined with a dotted pen.
    EXPECT_EQ(plates[1].brush.color(), QColor(Qt::white));
    EXPECT_EQ(plates[1].pen.style(), Qt::DotLine);
    EXPECT_EQ(QColorToColour(plates[1].pen.color()), 255u);
    // The plate lies across the head: 0.05 inch (4.8 pixels at 96 dpi) per plate unit.
    const QPolygonF outline = plates[0].devicePoints();
    EXPECT_NEAR(outline[0].x(), 100, 1.0);
    EXPECT_NEAR(outline[0].y(), 304.8, 1.0);
    EXPECT_NEAR(outline[2].x(), 97.1, 1.0);
}

TEST(BoltDrawing, CableBulgesAtTheHeadAndFarEnd)
{
    SupportView view;
    CBoltProperty &p = view.Bolt(0);
    p.boltType = CBoltProperty::PlainStrandCable;
    p.facePlates = false;
    p.hasBulges = true;
    p.SetBulgeLocations({0, 100});
    auto bolt = MakeBolt();
    Draw(view, *bolt, 2011);
    const std::vector<PaintCall> rings = view.device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(rings.size(), 2u);
    // Bulges placed at 0% and 100% sit at the head and the far end, pixels 100 and 200.
    EXPECT_NEAR(rings[0].devicePoints().boundingRect().center().x(), 100, 1.5);
    EXPECT_NEAR(rings[1].devicePoints().boundingRect().center().x(), 200, 1.5);
}

TEST(BoltDrawing, TwoResultsDrawOneBarAndAFourPointOutline)
{
    SupportView view;
    auto bolt = MakeBolt();
    bolt->AddElementResult(0, 0, 5, 0, 0, 0, 0, 1);
    bolt->AddElementResult(0, 10, 10, 0, 0, 0, 0, 1);
    CSupportDiagramStyle style;
    style.shown = true;
    style.lines = true;
    style.peakValue = false;
    bolt->SetDiagramStyle(style);
    bolt->SetValueRange(5, 10, false, false, -2, 10);
    Draw(view, *bolt, CResultsBolt::kUpperLevel);
    const std::vector<PaintCall> polygons = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(
        polygons[0].devicePoints(),
        QPolygonF({QPointF(120, 300), QPointF(180, 300), QPointF(180, 290), QPointF(120, 295)}));
    EXPECT_EQ(
        polygons[1].devicePoints(),
        QPolygonF({QPointF(100, 300), QPointF(200, 300), QPointF(200, 290), QPointF(100, 295)}));

    // Flipped to the right of the bolt.
    style.flipSide = true;
    style.lines = false;
    bolt->SetDiagramStyle(style);
    view.device.clear();
    Draw(view, *bolt, CResultsBolt::kUpperLevel);
    ASSERT_EQ(view.device.callsOf(PaintCall::Kind::Polygon).size(), 1u);
    // Flipping puts the diagram below the bolt line, so the value-10 corner moves from 290 to 310.
    EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Polygon)[0].devicePoints().value(2),
              QPointF(180, 310));
}

TEST(BoltDrawing, AllZeroValuesDrawNoDiagram)
{
    SupportView view;
    auto bolt = MakeBolt();
    bolt->AddElementResult(0, 0, 0, 0, 0, 0, 0, 1);
    bolt->AddElementResult(0, 10, 0, 0, 0, 0, 0, 1);
    CSupportDiagramStyle style;
    style.shown = true;
    style.lines = true;
    style.peakValue = false;
    bolt->SetDiagramStyle(style);
    // When every value and the range are all zero, no polygon is drawn at all.
    bolt->SetValueRange(0, 0, false, false, 0, 0);
    Draw(view, *bolt, CResultsBolt::kUpperLevel);
    EXPECT_TRUE(view.device.callsOf(PaintCall::Kind::Polygon).empty());
}

TEST(BoltDrawing, ExactlyOneMinimumAndOneMaximumLabelOverAllBolts)
{
    SupportView view;
    auto low = MakeBolt();
    auto high = MakeBolt();
    high->Move(0, 10);
    for (double v : {-3.0, -3.0, 1.0})
        low->AddElementResult(0, 5 + v, v, 0, 0, 0, 0, 1);
    for (double v : {2.0, 8.0, 8.0})
        high->AddElementResult(0, v, v, 0, 0, 0, 0, 1);
    CSupportDiagramStyle style;
    style.shown = true;
    style.bars = false;
    for (CResultsBolt *bolt : {low.get(), high.get()})
        bolt->SetDiagramStyle(style);
    // The range flags mark which bolt holds the overall minimum and which holds the overall
    // maximum. Only one label is drawn for each, even though -3 and 8 each occur twice.
    low->SetValueRange(-3, 8, true, false, -3, 8);
    high->SetValueRange(-3, 8, false, true, -3, 8);

    QPainter painter;
    view.Begin(painter);
    view.viewport.SetCurrentLevel(CResultsBolt::kUpperLevel);
    low->Draw(painter, view.viewport);
    high->Draw(painter, view.viewport);
    painter.end();

    const std::vector<PaintCall> texts = view.device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    const QString force = view.units.GetForceLabel(kUnitStyleNormal);
    EXPECT_EQ(texts[0].text, "-3 " + force + " Axial Force");
    // The minimum label is drawn in red and the maximum label in blue.
    EXPECT_EQ(QColorToColour(texts[0].pen.color()), 0xFF0000u);
    EXPECT_EQ(texts[1].text, "8 " + force + " Axial Force");
    EXPECT_EQ(QColorToColour(texts[1].pen.color()), 0x0000FFu);

    // All values: every value, extremes still marked once.
    style.allValues = true;
    low->SetDiagramStyle(style);
    view.device.clear();
    Draw(view, *low, CResultsBolt::kUpperLevel);
    // With all values shown, the first -3 keeps the labelled form and the repeated -3 and the 1
    // are drawn as plain numbers.
    EXPECT_EQ(view.device.texts(), QStringList({"-3 " + force + " Axial Force", "-3", "1"}));
}

TEST(BoltDrawing, NumberAtTheFarEnd)
{
    SupportView view;
    auto bolt = MakeBolt();
    bolt->SetBoltIndex(2);
    bolt->SetDisplayFlags(false, false, true, false);
    bolt->SetShowValues(false);
    Draw(view, *bolt, CResultsBolt::kUpperLevel);
    const std::vector<PaintCall> texts = view.device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The number shown is the bolt index plus one, drawn in dark red at the far end.
    EXPECT_EQ(texts[0].text, "3");
    EXPECT_EQ(QColorToColour(texts[0].pen.color()), 0x800000u);
}
