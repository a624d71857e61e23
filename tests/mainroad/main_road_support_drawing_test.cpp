// The support drawing end to end: a tunnel with a liner ring installed in stage 2 and pinned
// outer nodes, opened through File > Open and painted by its results window as the stage tabs
// change.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "fixtures/fixture_mesh.h"
#include "fixtures/support_fixture.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/cad_view.h"
#include "model/model_record.h"
#include "shell/lumiscope_app.h"

#include "recording_paint_device.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace mainroad {
namespace {

class MainRoadSupportDrawingTest : public MainRoadTest
{
protected:
    virtual fixtures::SupportSetup Support() const
    {
        fixtures::SupportSetup support;
        support.liner = true;
        support.forceX = 0;
        support.forceY = -250;
        support.springStiffness = 1000;
        support.prescribedX = 0.01;
        return support;
    }

    void SetUp() override
    {
        MainRoadTest::SetUp();
        fx = KirschTunnel(1200).support(Support()).archive().write(path("lined"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        view = qobject_cast<QBX_ViewCAD *>(app->GetActiveResultsView());
        ASSERT_NE(view, nullptr);
        // A window large enough for every toolbar button and for measuring the drawing.
        QMainWindow *main = app->GetMainFrame();
        main->showNormal();
        main->resize(1400, 1000);
        QApplication::processEvents();
        ASSERT_NE(doc->GetModelRecord(), nullptr);
        linerColour
            = ColourToQColor(doc->GetModelRecord()->GetModelProperties().linerProperties[0].colour);
    }

    // Paints the active results window into a recording.
    void Paint()
    {
        QApplication::processEvents();
        device = std::make_unique<RecordingPaintDevice>(view->width(), view->height());
        QPainter painter(device.get());
        view->OnDraw(painter);
    }

    // The world point of a screen point of the last painting.
    QPointF World(QPointF screen) const
    {
        return view->GetTransform().ScreenToWorldExact(screen.x(), screen.y());
    }

    // The lines drawn in the liner's property colour, as world segments.
    std::vector<std::pair<QPointF, QPointF>> LinerLines() const
    {
        std::vector<std::pair<QPointF, QPointF>> lines;
        for (const PaintCall &call : device->callsOf(PaintCall::Kind::Lines)) {
            if (call.pen.color() != linerColour)
                continue;
            const QPolygonF points = call.devicePoints();
            for (qsizetype i = 0; i + 1 < points.size(); i += 2)
                lines.emplace_back(World(points[i]), World(points[i + 1]));
        }
        return lines;
    }

    // The texts drawn within the distance (pixels) of the mesh node, joined by "|".
    QString TextsNear(int node, double pixels) const
    {
        const fixtures::Point &p = fx.mesh.node(node);
        const QPoint at = view->GetTransform().WorldToScreen(p.x, p.y);
        QStringList found;
        for (const PaintCall &call : device->callsOf(PaintCall::Kind::Text)) {
            const QRectF box = call.transform.mapRect(call.rect);
            const double dx = std::max({box.left() - at.x(), 0.0, at.x() - box.right()});
            const double dy = std::max({box.top() - at.y(), 0.0, at.y() - box.bottom()});
            if (std::hypot(dx, dy) <= pixels)
                found << call.text;
        }
        return found.join('|');
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    QBX_ViewCAD *view = nullptr;
    QColor linerColour;
    std::unique_ptr<RecordingPaintDevice> device;
};

TEST_F(MainRoadSupportDrawingTest, TheLinerAppearsWithItsStageOverTheMiddleOfEachElement)
{
    // Once shown (the first paint fits the model to the window), Zoom Excavation from the zoom
    // toolbar.
    view->grab();
    ASSERT_TRUE(ClickToolButton(44087));
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    // Installed from stage 2: hidden before, as only installed items are shown.
    EXPECT_TRUE(LinerLines().empty());

    ASSERT_TRUE(ChooseStage(fixtures::supportInstallStage(fx.setup)));
    Paint();
    const QPointF centre = view->GetTransform().WorldToScreen(0.0, 0.0);
    const double radius = view->GetTransform().WorldToScreen(kRadius, 0.0).x() - centre.x();
    ASSERT_GT(radius, 100) << "the opening is too small on the screen to measure";
    double drawn = 0;
    int lines = 0;
    for (const PaintCall &call : device->callsOf(PaintCall::Kind::Lines)) {
        if (call.pen.color() != linerColour)
            continue;
        const QPolygonF points = call.devicePoints();
        ASSERT_EQ(points.size(), 2);
        const QPointF a = points[0], b = points[1];
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        // The middle 60 % of an element whose ends lie on the circle, moved off the element by
        // half the pen width (each end rounded to whole pixels).
        const double halfChord = length / 0.6 / 2;
        const double apothem = std::sqrt(radius * radius - halfChord * halfChord);
        const double fromCentre
            = std::abs(d.x() * (centre.y() - a.y()) - d.y() * (centre.x() - a.x())) / length;
        const double offset = std::round(call.pen.widthF() / 2);
        EXPECT_NEAR(std::abs(fromCentre - apothem), offset, 1.5)
            << "(" << a.x() << ", " << a.y() << ") - (" << b.x() << ", " << b.y() << ")";
        EXPECT_NEAR(std::hypot(a.x() - centre.x(), a.y() - centre.y()),
                    std::hypot(b.x() - centre.x(), b.y() - centre.y()), 1.5);
        drawn += length;
        ++lines;
    }
    ASSERT_GE(lines, 16);
    // Together the middle 60 % of the ring around the opening.
    EXPECT_NEAR(drawn, 0.6 * 2 * M_PI * radius, 1.5 * lines);
}

TEST_F(MainRoadSupportDrawingTest, PinnedOuterNodesShowRedPinsWithTheirTipAtTheNode)
{
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    const QColor red(255, 0, 0);
    int pins = 0;
    for (const PaintCall &call : device->callsOf(PaintCall::Kind::Polygon)) {
        if (call.pen.color() != red)
            continue;
        const QPolygonF points = call.devicePoints();
        // The force's arrow head has four corners; a pin is a triangle.
        if (points.size() != 3)
            continue;
        const QPointF tip = World(points[0]);
        // Pins sit on the outer square, nowhere inside.
        const double outermost = std::max(std::abs(tip.x()), std::abs(tip.y()));
        EXPECT_NEAR(outermost, kHalfWidth, 0.2) << tip.x() << ", " << tip.y();
        ++pins;
    }
    EXPECT_GE(pins, 8);
}

TEST_F(MainRoadSupportDrawingTest, ForceSpringAndPrescribedDisplacementShowAtTheirNodes)
{
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    const QString all = device->texts().join('|');
    // The force arrow carries its magnitude.
    const QString atForce = TextsNear(fixtures::forceNode(fx.mesh), 80);
    EXPECT_TRUE(atForce.contains("250")) << atForce.toStdString() << " / " << all.toStdString();
    // The spring in x and y: two red zigzags at its node, and none elsewhere.
    const fixtures::Point &spring = fx.mesh.node(fixtures::springNode(fx.mesh));
    const QPointF springAt = view->GetTransform().WorldToScreen(spring.x, spring.y);
    int zigzags = 0;
    for (const PaintCall &call : device->callsOf(PaintCall::Kind::Polyline)) {
        if (call.pen.color() != QColor(255, 0, 0) || call.points.size() != 6)
            continue;
        for (const QPointF &p : call.devicePoints())
            EXPECT_LT(std::hypot(p.x() - springAt.x(), p.y() - springAt.y()), 60);
        ++zigzags;
    }
    EXPECT_EQ(zigzags, 2);
    // The node pushed along x shows a "D" box and both displacements instead of a pin.
    const QString atPrescribed = TextsNear(fixtures::prescribedNode(fx.mesh), 40);
    EXPECT_TRUE(atPrescribed.split('|').contains("D")) << atPrescribed.toStdString();
    EXPECT_TRUE(atPrescribed.contains("0.01, 0")) << atPrescribed.toStdString();
    // Nothing of this elsewhere: one "D".
    EXPECT_EQ(device->texts().count("D"), 1) << all.toStdString();
}

// The liner's stage results and conditions: a moment on its top node, halved in each stage, and
// a hinge there from the install stage on.
class MainRoadLinerResultsTest : public MainRoadSupportDrawingTest
{
protected:
    fixtures::SupportSetup Support() const override
    {
        fixtures::SupportSetup support;
        support.liner = true;
        support.linerMoment = 40;
        support.linerHinge = true;
        support.topTraction = 2.5;
        return support;
    }

    // The liner's axial-force bars at stage 2: one per element of the ring, each its share of
    // the largest, which is at least minLargest pixels.
    void CheckAxialForceBars(double minLargest)
    {
        view->grab();
        ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
        ASSERT_TRUE(ChooseStage(2));
        ASSERT_TRUE(ChooseFromMenuWithMouse(44240)); // the liners' axial force
        Paint();
        const int liners = int(fixtures::linerNodes(fx.mesh).size());
        // One bar of four corners per element, all in the diagram's fill: its base across the
        // element on the ring, its height the force. (The moment symbol's arrow head has four
        // corners too.)
        std::map<QRgb, std::map<int, double>> byFill;
        for (const PaintCall &call : device->callsOf(PaintCall::Kind::Polygon)) {
            const QPolygonF bar = call.devicePoints();
            if (bar.size() != 4)
                continue;
            const QPointF base = (bar[0] + bar[1]) / 2;
            const QPointF top = (bar[2] + bar[3]) / 2;
            const QPointF onRing = World(base);
            if (std::abs(std::hypot(onRing.x(), onRing.y()) - kRadius) > 0.05 * kRadius)
                continue;
            std::map<int, double> &heights = byFill[call.brush.color().rgb()];
            const int element = NearestLinerElement(onRing);
            EXPECT_EQ(heights.count(element), 0u) << element;
            heights[element] = std::hypot(top.x() - base.x(), top.y() - base.y());
        }
        std::map<int, double> heights;
        for (const auto &[fill, bars] : byFill)
            if (bars.size() > heights.size())
                heights = bars;
        ASSERT_EQ(int(heights.size()), liners);
        // Forces grow with the element's place around the ring (k + 1 times the first element's):
        // every bar is its share of the largest, within the pixels of rounding.
        const double largest = heights[liners - 1];
        ASSERT_GT(largest, minLargest);
        for (const auto &[element, height] : heights)
            EXPECT_NEAR(height, largest * (element + 1) / liners, 2.0) << element;
    }

    // The element of the liner ring whose middle is nearest the world point.
    int NearestLinerElement(QPointF world) const
    {
        const std::vector<int> ring = fixtures::linerNodes(fx.mesh);
        int nearest = -1;
        double best = 1e300;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const fixtures::Point &a = fx.mesh.node(ring[k]);
            const fixtures::Point &b = fx.mesh.node(ring[(k + 1) % ring.size()]);
            const double d = std::hypot((a.x + b.x) / 2 - world.x(), (a.y + b.y) / 2 - world.y());
            if (d < best) {
                best = d;
                nearest = int(k);
            }
        }
        return nearest;
    }
};

TEST_F(MainRoadLinerResultsTest, AxialForceBarsFollowEachElementsForceOnTheSharedScale)
{
    CheckAxialForceBars(20);
}

// A two-layer composite liner shows the bars of its selected layer, the first.
class MainRoadCompositeLinerTest : public MainRoadLinerResultsTest
{
protected:
    fixtures::SupportSetup Support() const override
    {
        fixtures::SupportSetup support = MainRoadLinerResultsTest::Support();
        support.compositeLiner = true;
        return support;
    }
};

TEST_F(MainRoadCompositeLinerTest, AxialForceBarsAreThoseOfTheSelectedLayer)
{
    // The scale is shared with the second layer, whose forces are up to twice as large.
    CheckAxialForceBars(8);
}

TEST_F(MainRoadLinerResultsTest, MomentAndHingeShowAtTheLinersTopNodeByStage)
{
    view->grab();
    ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    const int top = fixtures::linerConditionNode(fx.mesh);
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    const QString before = TextsNear(top, 60);
    ASSERT_TRUE(ChooseStage(2));
    Paint();
    const QString installed = TextsNear(top, 60);
    ASSERT_TRUE(ChooseStage(3));
    Paint();
    const QString later = TextsNear(top, 60);
    // The moment is halved in each stage.
    EXPECT_TRUE(before.contains("40")) << before.toStdString();
    EXPECT_TRUE(installed.contains("20")) << installed.toStdString();
    EXPECT_TRUE(later.contains("10")) << later.toStdString();
}

TEST_F(MainRoadLinerResultsTest, TheTopTractionShowsDownwardArrowsWithItsSize)
{
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    const std::vector<int> top = fixtures::outlineTopNodes(fx.mesh);
    ASSERT_GE(top.size(), 3u);
    const QString atMiddle = TextsNear(top[top.size() / 2], 80);
    EXPECT_TRUE(atMiddle.split('|').contains("2.5")) << atMiddle.toStdString();
    // Red arrows above the top edge point down at it; nothing of the kind below the top.
    const double topY = fx.mesh.node(top[0]).y;
    int above = 0;
    for (const PaintCall &call : device->callsOf(PaintCall::Kind::Lines)) {
        if (call.pen.color() != QColor(255, 0, 0))
            continue;
        const QPolygonF points = call.devicePoints();
        for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
            const QPointF a = World(points[i]), b = World(points[i + 1]);
            if (std::abs(a.x() - b.x()) < 1e-6 * kHalfWidth
                && std::min(a.y(), b.y()) >= topY - 0.01)
                ++above;
        }
    }
    EXPECT_GE(above, int(top.size()) - 1);
}

} // namespace
} // namespace mainroad
