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

namespace mainroad {
namespace {

class MainRoadSupportDrawingTest : public MainRoadTest
{
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        fixtures::SupportSetup support;
        support.liner = true;
        support.forceX = 0;
        support.forceY = -250;
        support.springStiffness = 1000;
        support.prescribedX = 0.01;
        fx = KirschTunnel(1200).support(support).archive().write(path("lined"));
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

} // namespace
} // namespace mainroad
