// Support, restraint, spring, load and boundary-condition drawing of the results mesh on the
// recording paint device: symbols, colours, sizes, labels and places, each following its switch
// and the stage.
#include "display/display_settings.h"
#include "display/value_diagram_style.h"
#include "framework/draw/colour_helpers.h"
#include "framework/draw/draw_context.h"
#include "framework/view/view_transform.h"
#include "mesh/mesh_records.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "results/liner_symbol_styles.h"
#include "results/results_mesh.h"
#include "support/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>

namespace {

constexpr QBX_Colour kLinerColour = MakeColour(200, 30, 0);

// The results mesh with one capacity answer of its own: element 0 lies outside its envelope.
class SupportMesh : public CResultsMesh
{
public:
    SupportMesh()
        : CResultsMesh(nullptr, nullptr)
    {
    }
    bool IsLinerElementOutsideEnvelope(int element, int stage) const override
    {
        return outside && element == 0;
    }
    bool outside = false;
};

// A 3 x 1 strip of 10 m squares (bottom nodes n[0..3], top n[4..7]) drawn 10 pixels per metre
// on a 300 x 100 device, with a liner along the bottom: elements 101 and 102 installed from
// stage 1 (index 0), 103 from stage 2.
class SupportDrawingTest : public ::testing::Test
{
protected:
    SupportDrawingTest()
    {
        for (int i = 0; i < 4; ++i) {
            n[std::size_t(i)] = mesh.AddNode(10.0 * i, 0, true, false);
            n[std::size_t(4 + i)] = mesh.AddNode(10.0 * i, 10, true, false);
        }
        for (int i = 0; i < 3; ++i) {
            mesh.AddTriangle3(n[i], n[i + 1], n[4 + i + 1], 1, false);
            mesh.AddTriangle3(n[i], n[4 + i + 1], n[4 + i], 1, false);
        }
        model.GetAnalysisSettings().SetNumStages(2);
        model.GetModelProperties().linerProperties.resize(1);
        model.GetModelProperties().linerProperties[0].colour = kLinerColour;
        mesh.SetModelRecordPointer(&model);
        mesh.SetTotalStageCount(2);
        mesh.SetResultStageCount(2);
        display.m_pen_size_liners_ref = 7;
        display.m_stage = 0;
        transform.SetViewportOrigin(0, 0);
        transform.SetViewportSize(300, 100);
        transform.SetWorldOrigin(0, 10);
        transform.SetWorldSize(30, 10);
        transform.SetDataSlot(&display, 0, true);
        // Nothing but what a test switches on.
        CDrawableMesh::Switches &s = mesh.GetSwitches();
        s.subclass1 = s.subclass3 = s.subclass4 = s.subclass6 = s.subclass7 = false;
    }

    // Every call's kind, device points and text (and its pen and brush colours when asked), main
    // level then label level.
    QStringList DrawnCalls(bool colours)
    {
        QStringList calls;
        for (const bool label : {false, true}) {
            Record([&](QPainter &p) {
                if (label)
                    mesh.DrawLabelPart(p, transform);
                else
                    mesh.DrawMainPart(p, transform);
            });
            for (const PaintCall &call : device.calls()) {
                QString points;
                for (const QPointF &point : call.devicePoints())
                    points += QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y());
                const QString kind = QString::number(int(call.kind));
                calls << (colours ? QStringList {kind, call.pen.color().name(),
                                                 call.brush.color().name(), points, call.text}
                                  : QStringList {kind, points, call.text})
                             .join(QLatin1Char(' '));
            }
        }
        return calls;
    }

    void AddLiner()
    {
        CMeshSupport &support = mesh.GetSupport();
        std::array<std::uint8_t, kMaxStages> all {}, later {};
        all.fill(1);
        later.fill(1);
        later[0] = 0;
        const std::array<int, 4> layers {-1, -1, -1, -1};
        support.AddBeamElement(101, n[0], n[1], all, 1, layers, 0);
        support.AddBeamElement(102, n[1], n[2], all, 1, layers, 0);
        support.AddBeamElement(103, n[2], n[3], later, 1, layers, 0);
    }

    // Draws one level part into a fresh recording.
    template<typename F> void Record(F &&draw)
    {
        device.clear();
        QPainter painter(&device);
        transform.SetDC(&painter);
        draw(painter);
        transform.SetDC(nullptr);
    }

    std::vector<PaintCall> LinesOf(QColor colour) const
    {
        std::vector<PaintCall> found;
        for (const PaintCall &call : device.callsOf(PaintCall::Kind::Lines))
            if (call.pen.color() == colour)
                found.push_back(call);
        return found;
    }

    SupportMesh mesh;
    std::array<int, 8> n {};
    CModelRecord model;
    CDisplaySettings display;
    CViewTransform transform;
    RecordingPaintDevice device {300, 100};
};

TEST_F(SupportDrawingTest, LinerDrawsInItsPropertyColourOverTheMiddleOfEachElement)
{
    AddLiner();
    mesh.GetSwitches().subclass7 = true;
    display.m_installed_items_only = false;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    const auto plain = LinesOf(ColourToQColor(kLinerColour));
    ASSERT_EQ(plain.size(), 2u);
    // 20 % pulled in at each end; moved half the pen width (7) off the element: 4 pixels up.
    const QPolygonF first = plain[0].devicePoints();
    EXPECT_EQ(first[0], QPointF(20, 96));
    EXPECT_EQ(first[1], QPointF(80, 96));
    EXPECT_EQ(plain[0].pen.widthF(), 7);
    EXPECT_EQ(plain[0].pen.capStyle(), Qt::FlatCap);
    // Element 103 is installed later: faded.
    EXPECT_EQ(LinesOf(ColourToQColor(LightenColour(kLinerColour, 0.85))).size(), 1u);

    // Hidden while not installed; shown in the stage it is installed in.
    mesh.SetHideUnmarkedSupport(true);
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Lines).size(), 2u);
    mesh.SetCurrentStage(1);
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_EQ(LinesOf(ColourToQColor(kLinerColour)).size(), 3u);

    // Off with its switch.
    mesh.GetSwitches().subclass7 = false;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_TRUE(device.callsOf(PaintCall::Kind::Lines).empty());
}

TEST_F(SupportDrawingTest, YieldedLinerElementsAreDrawnAgainInRedWithTheirNumbers)
{
    AddLiner();
    mesh.GetSupport().GetMutableBeamElement(1).yieldCode.Set(0, 1);
    mesh.GetSwitches().subclass7 = true;
    display.m_liner_numbers = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_TRUE(LinesOf(QColor(255, 0, 0)).empty()); // no yield display yet
    mesh.GetSwitches().subclass8 = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    const auto red = LinesOf(QColor(255, 0, 0));
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].devicePoints()[0], QPointF(120, 96));
    // Element numbers of the plain pass and of the yield pass, in green.
    // (103, not installed yet, is drawn faded and numbered too.)
    EXPECT_EQ(device.texts(), (QStringList {"101", "102", "103", "101", "102", "103"}));
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Text))
        EXPECT_EQ(call.pen.color(), QColor(0, 128, 0));
}

TEST_F(SupportDrawingTest, ElementsOutsideTheirCapacityEnvelopeCarryTwoRedMarks)
{
    AddLiner();
    mesh.GetSwitches().subclass7 = true;
    mesh.outside = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_TRUE(device.callsOf(PaintCall::Kind::Ellipse).empty()); // marks are off
    display.m_liners_outside_envelopes = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    std::vector<QPointF> centres;
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Ellipse))
        if (call.pen.color() == QColor(255, 0, 0))
            centres.push_back(call.transform.mapRect(call.rect).center());
    // A ring with a disc on each side of element 101's middle (50, 100 on the device).
    ASSERT_EQ(centres.size(), 4u);
    EXPECT_NEAR(centres[0].x(), 50, 1);
    EXPECT_LT(centres[0].y(), 100);
    EXPECT_GT(centres[2].y(), 100);
}

TEST_F(SupportDrawingTest, RestraintSymbolsFollowTheirKindAndPrescribedDisplacement)
{
    struct Case
    {
        const char *what;
        int type;
        double ux;
        double uy;
        PaintCall::Kind kind; // the symbol's first filled or outlined shape
        QColor colour;
        QString label; // empty: no label at all
    };
    // Only a prescribed displacement carries a label; plain rollers and pins carry none.
    const Case cases[] = {
        {"roller", RestraintX, 0, 0, PaintCall::Kind::Ellipse, QColor(255, 0, 0), ""},
        {"x displacement", RestraintX, 0.5, 0, PaintCall::Kind::Polygon, QColor(0, 0, 255),
         "ux = 0.5"},
        {"y roller", RestraintY, 0, 0, PaintCall::Kind::Ellipse, QColor(255, 0, 0), ""},
        {"y displacement", RestraintY, 0, -0.25, PaintCall::Kind::Polygon, QColor(0, 0, 255),
         "uy = -0.25"},
        {"pin", RestraintXY, 0, 0, PaintCall::Kind::Polygon, QColor(255, 0, 0), ""},
        {"pin displaced", RestraintXY, 0.01, 0, PaintCall::Kind::Polygon, QColor(0, 0, 255),
         "0.01, 0"},
    };
    mesh.GetSwitches().subclass3 = true;
    mesh.GetSwitches().subclass1 = true;
    mesh.GetSwitches().elementOutlines = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mesh.SetNodeRestraint(n[1], c.type, c.ux, c.uy, 0, false);
        transform.SetCurrentLevel(mesh.GetLevel());
        Record([&](QPainter &p) { mesh.DrawMainPart(p, transform); });
        const auto shapes = device.callsOf(c.kind);
        ASSERT_FALSE(shapes.empty());
        EXPECT_EQ(shapes.front().brush.style() == Qt::NoBrush ? shapes.front().pen.color()
                                                              : shapes.front().brush.color(),
                  c.colour);
        QStringList texts = device.texts();
        texts.removeAll("D");
        EXPECT_EQ(texts, c.label.isEmpty() ? QStringList() : QStringList {c.label})
            << texts.join('|').toStdString();
        EXPECT_EQ(device.texts().contains("D"), c.type == RestraintXY && c.ux != 0);
    }
    // Released in the stage: a displaced pin free in x keeps only its y displacement.
    mesh.SetNodeRestraint(n[1], RestraintXY, 0.5, 0.25, 0, false);
    CStagedDisplacement &staged
        = mesh.GetMutableNodes()[std::size_t(n[1])].MutableExtras().stagedDisplacement.Mutable();
    staged.stagedDisplacement = 1;
    staged.free1.SetAtStage(0, true, 1);
    Record([&](QPainter &p) { mesh.DrawMainPart(p, transform); });
    EXPECT_EQ(device.texts(), QStringList {"uy = 0.25"});
    // The restraint switch off, or the groundwater display on: no symbols.
    mesh.GetSwitches().subclass10 = true;
    Record([&](QPainter &p) { mesh.DrawMainPart(p, transform); });
    EXPECT_TRUE(device.texts().isEmpty());
}

TEST_F(SupportDrawingTest, SpringsShowWhileInstalledWithTheirForceLabels)
{
    CMeshSupport &support = mesh.GetSupport();
    ASSERT_TRUE(support.AddNodalSpring(n[5], 1.5, -2, 100, 0, 0, 1, 7));
    mesh.AddSpringResult(n[5], 1, 12.5, -4);
    mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFx);
    mesh.GetSwitches().subclass6 = true;
    mesh.GetSwitches().subclass1 = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    // The results mesh labels a spring with its force in the stage.
    EXPECT_EQ(device.texts(), QStringList {"Fx=12.5"});
    EXPECT_FALSE(device.callsOf(PaintCall::Kind::Polyline).empty()); // the spring's zigzag
    // The model's own label: the applied forces above the node, the stiffnesses below.
    Record([&](QPainter &p) { mesh.CVexeloMesh::DrawSpringLabel(p, transform, n[5]); });
    EXPECT_EQ(device.texts(), (QStringList {"fx = 1.5, fy = -2", "kx = 100, ky = 0"}));
    const auto labels = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].pen.color(), QColor(0, 0, 255));
    EXPECT_EQ(labels[1].pen.color(), QColor(0, 0, 128));
    EXPECT_LT(labels[0].rect.bottom(), labels[1].rect.top());
    // Removed in stage 2 (index 1): gone there.
    mesh.SetCurrentStage(1);
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_TRUE(device.callsOf(PaintCall::Kind::Polyline).empty());
}

TEST_F(SupportDrawingTest, LoadsDrawAsArrowsWithTheirMagnitudesFromTheirStage)
{
    // A stress load of (0, -2) on the top of the first square from stage 1, a water load on the
    // second from stage 2, and one below the threshold on the third.
    mesh.FindEdge(n[4], n[5])->MutableExtras().loads.push_back({0, 0, -2, -2, 0});
    CMeshEdge *water = mesh.FindEdge(n[5], n[6]);
    water->MutableExtras().loads.push_back({0, 0, -3, -3, 1});
    water->MutableExtras().loadFlag = 1;
    mesh.FindEdge(n[6], n[7])->MutableExtras().loads.push_back({0, 0, -1e-6, -1e-6, 0});
    mesh.GetSwitches().subclass4 = true;
    display.m_load_scale_values = 2;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    QBX_DrawContext &context = transform.GetDrawContext();
    auto heads = [&](QColor colour) {
        int count = 0;
        for (const PaintCall &call : device.callsOf(PaintCall::Kind::Polygon))
            count += call.brush.color() == colour ? 1 : 0;
        return count;
    };
    EXPECT_EQ(heads(QColor(255, 0, 0)), 2); // one arrow at each end of the stress load
    EXPECT_EQ(heads(QColor(0, 0, 255)), 0);
    EXPECT_TRUE(device.texts().contains("2")) << device.texts().join('|').toStdString();
    mesh.SetCurrentStage(1);
    display.m_stage = 1;
    Record([&](QPainter &p) {
        mesh.DrawLabelPart(p, transform);
        // Each style is registered once however many items it draws.
        EXPECT_TRUE(context.HasStyle(CVexeloMesh::kStressLoadStyle));
        EXPECT_TRUE(context.HasStyle(CVexeloMesh::kWaterLoadStyle));
        EXPECT_EQ(context.GetStyleCount(), 2);
    });
    EXPECT_EQ(heads(QColor(0, 0, 255)), 2);
    EXPECT_TRUE(device.texts().contains("3"));
    // Loads off: nothing.
    mesh.GetSwitches().subclass4 = false;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(SupportDrawingTest, NodalForceArrowsAllHaveTheBaseLength)
{
    mesh.SetNodalForce(n[5], 0, 3, 4);
    mesh.SetNodalForce(n[6], 0, 30, 40);
    mesh.SetNodalForce(n[7], 0, 0, 0);
    mesh.GetSwitches().subclass6 = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    // Each arrow's head lies at its node; the far ends of the two arrows are as far away.
    std::vector<double> lengths;
    const QPointF nodes[] = {transform.WorldToScreen(10, 10), transform.WorldToScreen(20, 10)};
    for (const PaintCall &call : device.calls()) {
        if (call.kind != PaintCall::Kind::Lines && call.kind != PaintCall::Kind::Polyline)
            continue;
        const QPolygonF line = call.devicePoints();
        for (const QPointF &node : nodes)
            if (QLineF(line.front(), node).length() < 2 || QLineF(line.back(), node).length() < 2)
                lengths.push_back(QLineF(line.front(), line.back()).length());
    }
    // (A force is a load item with both ends at the node: two arrows each.)
    ASSERT_EQ(lengths.size(), 4u);
    for (double length : lengths)
        EXPECT_NEAR(length, lengths[0], 1.0);
    EXPECT_GT(lengths[0], 0.5 * 96);
    EXPECT_TRUE(device.texts().contains("5"));
    EXPECT_TRUE(device.texts().contains("50"));
}

TEST_F(SupportDrawingTest, MomentSymbolTurnsWithTheSignAndShowsItsValue)
{
    RecordingPaintDevice symbol(200, 200);
    QPainter painter(&symbol);
    transform.SetDC(&painter);
    QBX_DrawContext &context = transform.GetDrawContext();
    auto style = std::make_unique<CMomentSymbolStyle>(CVexeloMesh::kLinerMomentStyle);
    style->SetColours(MakeColour(0, 128, 0), MakeColour(255, 0, 0));
    context.AddStyle(std::move(style));
    CMomentSymbolItem item;
    item.position = QPointF(10, 5);
    item.moment = 0;
    context.DrawItem(CVexeloMesh::kLinerMomentStyle, item);
    item.moment = -2.5;
    context.DrawItem(CVexeloMesh::kLinerMomentStyle, item);
    painter.end();
    EXPECT_EQ(symbol.texts(), (QStringList {"M = 0", "M = -2.5"}));
    // The arrow heads point right for 0 and left for a negative moment.
    std::vector<double> tips;
    for (const PaintCall &call : symbol.callsOf(PaintCall::Kind::Polygon))
        tips.push_back(call.devicePoints().boundingRect().center().x());
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_LT(tips[0], 100);
    EXPECT_GT(tips[1], 100);
}

TEST_F(SupportDrawingTest, PoorQualityElementsAreHatchedFramedAndTheWorstMarked)
{
    // A sliver triangle right of the view: it is found all the same.
    const int far = mesh.AddNode(40, 0, false, false);
    const int near = mesh.AddNode(40, 0.3, false, false);
    mesh.AddTriangle3(n[3], far, near, 1, true);
    mesh.BuildElementTable();
    mesh.GetSwitches().elementOutlines = false;
    transform.SetCurrentLevel(mesh.GetLevel());
    Record([&](QPainter &p) { mesh.DrawMainPart(p, transform); });
    auto hatched = [&] {
        int count = 0;
        for (const PaintCall &call : device.callsOf(PaintCall::Kind::Polygon))
            count += call.brush.style() == Qt::DiagCrossPattern ? 1 : 0;
        return count;
    };
    EXPECT_EQ(hatched(), 0); // the display is off
    mesh.SetQualityDisplay(true);
    Record([&](QPainter &p) { mesh.DrawMainPart(p, transform); });
    EXPECT_EQ(hatched(), 1);
    bool blueFrame = false, redMark = false;
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Rects)) {
        blueFrame = blueFrame || (call.pen.color() == QColor(0, 0, 255) && call.pen.width() == 3);
        redMark = redMark || (call.pen.color() == QColor(255, 0, 0) && call.pen.width() == 5);
    }
    EXPECT_TRUE(blueFrame);
    EXPECT_TRUE(redMark);
}

// One open boundary along the bottom of the strip, for the liner's assembly.
class BottomBoundary : public ILinerBoundarySource
{
public:
    explicit BottomBoundary(std::vector<int> nodes)
        : m_nodes(std::move(nodes))
    {
    }
    int GetNumBoundaries() const override { return 1; }
    int GetBoundaryType(int) const override { return 3; }
    int GetBoundaryNumPoints(int) const override { return int(m_nodes.size()); }
    int GetBoundaryPoints(int, CGeoPointArray &points) const override
    {
        points.clear();
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            points.push_back(CGeoPoint(10.0 * double(i), 0));
        return int(points.size());
    }
    int GetBoundaryNodes(int, std::vector<int> &nodes) const override
    {
        nodes = m_nodes;
        return int(nodes.size());
    }

private:
    std::vector<int> m_nodes;
};

TEST_F(SupportDrawingTest, ValueDiagramBarsAreScaledToTheLargestValueOfEveryStage)
{
    AddLiner();
    CMeshSupport &support = mesh.GetSupport();
    support.BuildBeams(BottomBoundary({n[0], n[1], n[2], n[3]}));
    ASSERT_EQ(support.GetNumBeams(), 1);
    support.SetBeamShowValues(0, true);
    support.SetAxialForceById(101, 0, 2);
    support.SetAxialForceById(102, 0, -1);
    support.SetAxialForceById(102, 1, -4); // the largest over the stages
    CValueDiagramStyle style;
    style.m_size_is_world_coords = true;
    style.m_size_world_coords = 2; // 20 pixels for the largest value
    style.m_bars = true;
    style.m_lines = false;
    style.m_peak_value = true;
    mesh.SetValueDiagramStyle(style);
    mesh.SetLinerQuantity(6091);
    Record([&](QPainter &p) { mesh.DrawLinerDiagrams(p, transform, 0); });
    const auto bars = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(bars.size(), 2u); // element 103 is not installed in stage 1
    auto height = [](const PaintCall &call) {
        const QRectF box = call.devicePoints().boundingRect();
        return box.height();
    };
    EXPECT_NEAR(height(bars[0]), 10, 1); // 2 / 4 of 20 pixels
    EXPECT_NEAR(height(bars[1]), 5, 1);
    // Positive values lie to the right of the liner's direction (below it here), negative ones
    // to the left.
    EXPECT_GT(bars[0].devicePoints().boundingRect().center().y(), 100);
    EXPECT_LT(bars[1].devicePoints().boundingRect().center().y(), 100);

    Record([&](QPainter &p) { mesh.DrawLinerValueLabels(p, transform); });
    const QStringList texts = device.texts();
    EXPECT_TRUE(texts.contains("-1 [MN] Axial Force")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("2 [MN] Axial Force"));

    // A quantity outside the liner quantities draws nothing.
    mesh.SetLinerQuantity(8102);
    Record([&](QPainter &p) {
        mesh.DrawLinerDiagrams(p, transform, 0);
        mesh.DrawLinerValueLabels(p, transform);
    });
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(SupportDrawingTest, SupportElementNumbersFollowTheMeshElements)
{
    AddLiner();
    mesh.GetSwitches().elementNumbers = true;
    Record([&](QPainter &p) { mesh.DrawLabelPart(p, transform); });
    // Six mesh elements and no joints: the liner elements are 7 and 8 (103 not installed).
    EXPECT_EQ(device.texts(), (QStringList {"7", "8"}));
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Text))
        EXPECT_EQ(call.pen.color(), QColor(128, 0, 0));
}

} // namespace

TEST_F(SupportDrawingTest, KeptSymbolListsDrawWhatAWalkOverTheMeshDraws)
{
    mesh.SetNodeRestraint(n[1], RestraintXY, 0, 0, 0, false);
    mesh.SetNodeRestraint(n[2], RestraintX, 0.5, 0, 0, false);
    mesh.SetNodalForce(n[5], 0, 3, 4);
    mesh.FindEdge(n[6], n[7])->MutableExtras().loads.push_back({0, 0, -2, -2, 0});
    CDrawableMesh::Switches &s = mesh.GetSwitches();
    s.subclass1 = s.subclass3 = s.subclass4 = s.subclass6 = true;
    s.elementOutlines = false;
    display.m_load_scale_values = 2;
    auto drawing = [&] { return DrawnCalls(true); };
    const QStringList walked = drawing();
    ASSERT_TRUE(walked.join('|').contains("ux = 0.5")) << walked.join('\n').toStdString();
    mesh.KeepSymbolLists(true);
    EXPECT_TRUE(mesh.HasNonZeroLoads());
    EXPECT_EQ(drawing(), walked);
    // Lists kept from before a node is added are made again.
    mesh.SetNodeRestraint(mesh.AddNode(30, 5, true, false), RestraintY, 0, 0, 0, false);
    const QStringList kept = drawing();
    EXPECT_NE(kept, walked);
    mesh.KeepSymbolLists(false);
    EXPECT_EQ(drawing(), kept);
}

// The kept lists give the loaded edges in the order of a walk over the node fans, whatever the
// order the edges were made in: at node n[4] the edge to n[0] comes before the one to n[5]
// (made first), and at n[1] the edges to n[2] and n[6] come before the one to n[5].
TEST_F(SupportDrawingTest, KeptLoadedEdgesComeInTheOrderOfAWalkOverTheFans)
{
    const std::array<std::array<int, 2>, 5> loaded {{{5, 4}, {4, 0}, {1, 5}, {1, 2}, {1, 6}}};
    double load = 1;
    for (const auto &pair : loaded) {
        CMeshEdge *edge = mesh.FindEdge(n[std::size_t(pair[0])], n[std::size_t(pair[1])]);
        ASSERT_NE(edge, nullptr);
        edge->MutableExtras().loads.push_back({0, 0, -load, -load, 0});
        load += 1;
    }
    CDrawableMesh::Switches &s = mesh.GetSwitches();
    s.subclass4 = true;
    s.elementOutlines = false;
    display.m_load_scale_values = 2;
    auto drawing = [&] { return DrawnCalls(false); };
    const QStringList walked = drawing();
    ASSERT_FALSE(walked.isEmpty());
    mesh.KeepSymbolLists(true);
    EXPECT_EQ(drawing(), walked);
    mesh.KeepSymbolLists(false);
}

// In greyscale output the value labels of restraints and springs are grey like their symbols.
TEST_F(SupportDrawingTest, GreyscaleOutputDrawsTheValueLabelsGrey)
{
    mesh.SetNodeRestraint(n[1], RestraintXY, 0.01, 0, 0, false);
    CMeshSupport &support = mesh.GetSupport();
    ASSERT_TRUE(support.AddNodalSpring(n[5], 1.5, -2, 100, 0, 0, 1, 7));
    mesh.AddSpringResult(n[5], 1, 12.5, -4);
    mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFx);
    mesh.GetSwitches().subclass1 = true;
    mesh.GetSwitches().subclass3 = true;
    mesh.GetSwitches().subclass6 = true;
    mesh.GetSwitches().elementOutlines = false;
    transform.SetOutputMode(QBX_OutputMode::Greyscale);
    transform.SetCurrentLevel(mesh.GetLevel());
    const std::function<void(QPainter &)> draws[] = {
        [&](QPainter &p) { mesh.DrawMainPart(p, transform); },
        [&](QPainter &p) { mesh.DrawLabelPart(p, transform); },
        [&](QPainter &p) { mesh.CVexeloMesh::DrawSpringLabel(p, transform, n[5]); },
    };
    int texts = 0;
    for (const auto &draw : draws) {
        Record(draw);
        for (const PaintCall &call : device.callsOf(PaintCall::Kind::Text)) {
            ++texts;
            const QColor colour = call.pen.color();
            EXPECT_TRUE(colour.red() == colour.green() && colour.green() == colour.blue())
                << call.text.toStdString() << " drawn in " << colour.name().toStdString();
        }
    }
    EXPECT_GE(texts, 4); // "0.01, 0", "D", "Fx=12.5" and the spring's two model labels
}
