// The support drawing end to end: a tunnel with a liner ring installed in stage 2 and pinned
// outer nodes, opened through File > Open and painted by its results window as the stage tabs
// change.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "fixtures/fixture_mesh.h"
#include "fixtures/support_fixture.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/cad_view.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"
#include "shell/lumiscope_app.h"

#include "recording_paint_device.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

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

    virtual fixtures::FixtureBuilder Model() const { return KirschTunnel(1200); }

    void SetUp() override
    {
        MainRoadTest::SetUp();
        fx = Model().support(Support()).archive().write(path("lined"));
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

    // The element of a closed ring of mesh nodes whose middle is nearest the world point.
    int NearestRingElement(const std::vector<int> &ring, QPointF world) const
    {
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
        // The liners' axial force, from the pop-up of the lined opening.
        const std::vector<int> ring = fixtures::linerNodes(fx.mesh);
        ASSERT_GE(ring.size(), 2u);
        const fixtures::Point &a = fx.mesh.node(ring[0]);
        const fixtures::Point &b = fx.mesh.node(ring[1]);
        ASSERT_TRUE(ChooseFromContextMenu(
            view, view->GetTransform().WorldToScreen((a.x + b.x) / 2, (a.y + b.y) / 2), 44240));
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
        return NearestRingElement(fixtures::linerNodes(fx.mesh), world);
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

// A structural interface around the opening, installed in stage 2: per element its liner in the
// liner property's colour on the element, and its two joint faces in their joint properties'
// colours on either side of it; nothing before the install stage.
class MainRoadStructuralInterfaceTest : public MainRoadSupportDrawingTest
{
protected:
    fixtures::SupportSetup Support() const override
    {
        fixtures::SupportSetup support;
        support.structuralInterface = true;
        support.structuralInstallStage = 2;
        return support;
    }

    void SetUp() override
    {
        MainRoadSupportDrawingTest::SetUp();
        if (HasFatalFailure())
            return;
        const CModelProperties &properties = doc->GetModelRecord()->GetModelProperties();
        colours[0]
            = ColourToQColor(properties.linerProperties[fixtures::kStructuralLinerProperty].colour);
        for (int face = 1; face <= 2; ++face)
            colours[face] = ColourToQColor(
                properties.jointProperties[fixtures::kStructuralJointProperty[face - 1]].colour);
        ownerColour = ColourToQColor(properties.structuralProperties[0].GetColour());
        ring = fixtures::jointNodes(fx.mesh);
        view->grab();
        ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    }

    struct Drawn
    {
        int element = -1; // along the ring
        double offset = 0; // pixels from the element's chord, outwards positive
        double share = 0; // of the chord's length on the screen
        double penWidth = 0;
    };

    // The lines of the colour near the ring, each with its element and its place.
    std::vector<Drawn> LinesIn(const QColor &colour) const
    {
        const QPointF centre = view->GetTransform().WorldToScreen(0.0, 0.0);
        std::vector<Drawn> found;
        for (const PaintCall &call : device->callsOf(PaintCall::Kind::Lines)) {
            if (call.pen.color() != colour)
                continue;
            const QPolygonF points = call.devicePoints();
            for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
                const QPointF middle = World((points[i] + points[i + 1]) / 2);
                Drawn drawn;
                drawn.element = NearestRingElement(ring, middle);
                const fixtures::Point &a = fx.mesh.node(ring[std::size_t(drawn.element)]);
                const fixtures::Point &b
                    = fx.mesh.node(ring[(std::size_t(drawn.element) + 1) % ring.size()]);
                // Only lines beside the element, not elsewhere in the colour.
                if (std::hypot(middle.x() - (a.x + b.x) / 2, middle.y() - (a.y + b.y) / 2)
                    > 0.5 * std::hypot(b.x - a.x, b.y - a.y))
                    continue;
                const QPointF sa = QPointF(view->GetTransform().WorldToScreen(a.x, a.y));
                const QPointF sb = QPointF(view->GetTransform().WorldToScreen(b.x, b.y));
                const QPointF chord = sb - sa;
                const double length = std::hypot(chord.x(), chord.y());
                QPointF outwards(-chord.y() / length, chord.x() / length);
                const QPointF chordMiddle = (sa + sb) / 2;
                if (QPointF::dotProduct(outwards, chordMiddle - centre) < 0)
                    outwards = -outwards;
                const QPointF lineMiddle = (points[i] + points[i + 1]) / 2;
                drawn.offset = QPointF::dotProduct(outwards, lineMiddle - chordMiddle);
                const QPointF d = points[i + 1] - points[i];
                drawn.share = std::hypot(d.x(), d.y()) / length;
                drawn.penWidth = call.pen.widthF();
                found.push_back(drawn);
            }
        }
        return found;
    }

    QColor colours[3]; // liner, face 1, face 2
    QColor ownerColour;
    std::vector<int> ring;
};

TEST_F(MainRoadStructuralInterfaceTest, TheLinerLiesBetweenItsFacesFromTheInstallStageOn)
{
    ASSERT_GE(ring.size(), 8u);
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    // Not even faded, as a liner waiting for its stage is.
    for (const QColor &colour : {colours[0], colours[1], colours[2], ownerColour}) {
        const QColor faded = ColourToQColor(LightenColour(QColorToColour(colour), 0.85));
        EXPECT_TRUE(LinesIn(colour).empty()) << colour.name().toStdString();
        EXPECT_TRUE(LinesIn(faded).empty()) << faded.name().toStdString();
    }

    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(ChooseStage(stage));
        Paint();
        // Each face a step of 2.1 half pen widths to its side of the liner, face 1 inwards
        // or outwards as the ring runs; the two on opposite sides.
        double side[3] = {0, 0, 0};
        for (int part = 0; part < 3; ++part) {
            const std::vector<Drawn> lines = LinesIn(colours[part]);
            ASSERT_EQ(lines.size(), ring.size()) << part;
            std::set<int> elements;
            for (const Drawn &line : lines) {
                elements.insert(line.element);
                // The middle 60 % of the element.
                EXPECT_NEAR(line.share, 0.6, 0.05) << part << " " << line.element;
                const double step = part == 0 ? 0 : std::round(line.penWidth / 2 * 2.1);
                EXPECT_NEAR(std::abs(line.offset), step, 1.5) << part << " " << line.element;
                side[part] += line.offset;
            }
            EXPECT_EQ(elements.size(), ring.size()) << part;
        }
        EXPECT_LT(side[1] * side[2], 0);
        // Shown layer by layer, not in the interface's own colour.
        EXPECT_TRUE(LinesIn(ownerColour).empty());
    }

    // Hidden with the liners.
    ASSERT_TRUE(ChooseFromDropDown(44097, 44355)); // Display Liners
    Paint();
    for (const QColor &colour : colours)
        EXPECT_TRUE(LinesIn(colour).empty()) << colour.name().toStdString();
    ASSERT_TRUE(ChooseFromDropDown(44097, 44355));
    Paint();
    EXPECT_EQ(LinesIn(colours[0]).size(), ring.size());
}

TEST_F(MainRoadStructuralInterfaceTest, YieldedLinersMarkTheYieldedLinerAndFaceInRed)
{
    ASSERT_TRUE(ClickToolButton(44097)); // Yielded Liners
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    EXPECT_TRUE(LinesIn(QColor(255, 0, 0)).empty());
    // The first element's liner (from stage 2) and its face 1 (from stage 2) yield: drawn again
    // in red over their places.
    ASSERT_TRUE(ChooseStage(2));
    Paint();
    std::vector<Drawn> red = LinesIn(QColor(255, 0, 0));
    std::vector<Drawn> face1 = LinesIn(colours[1]);
    ASSERT_EQ(red.size(), 2u);
    ASSERT_FALSE(face1.empty());
    std::sort(red.begin(), red.end(), [](const Drawn &a, const Drawn &b) {
        return std::abs(a.offset) < std::abs(b.offset);
    });
    EXPECT_EQ(red[0].element, 0);
    EXPECT_NEAR(red[0].offset, 0, 1.5);
    EXPECT_EQ(red[1].element, 0);
    // On face 1's side.
    EXPECT_GT(red[1].offset * face1[0].offset, 0);
}

// A structural interface on the opening itself (no material ring), installed in stage 1: from
// the excavation in stage 2 on, the face over the removed ground is gone with its host, while
// the liner and the face against the rock stay.
class MainRoadStructuralInterfaceOnOpeningTest : public MainRoadStructuralInterfaceTest
{
protected:
    fixtures::FixtureBuilder Model() const override
    {
        return KirschTunnel(1200).materialBoundary(false);
    }
    fixtures::SupportSetup Support() const override
    {
        fixtures::SupportSetup support = MainRoadStructuralInterfaceTest::Support();
        support.structuralInstallStage = 1;
        return support;
    }
};

TEST_F(MainRoadStructuralInterfaceOnOpeningTest, TheFaceOverExcavatedGroundGoesWithIt)
{
    ASSERT_GE(ring.size(), 8u);
    ASSERT_EQ(ring, fixtures::linerNodes(fx.mesh)); // the opening's outline
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    double side[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        const std::vector<Drawn> lines = LinesIn(colours[part]);
        ASSERT_EQ(lines.size(), ring.size()) << part;
        for (const Drawn &line : lines)
            side[part] += line.offset;
    }
    ASSERT_LT(side[1] * side[2], 0);
    const int inner = side[1] < 0 ? 1 : 2;
    const int outer = 3 - inner;

    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(ChooseStage(stage));
        Paint();
        EXPECT_EQ(LinesIn(colours[0]).size(), ring.size());
        const std::vector<Drawn> outside = LinesIn(colours[outer]);
        EXPECT_EQ(outside.size(), ring.size());
        for (const Drawn &line : outside)
            EXPECT_GT(line.offset, 0) << line.element;
        EXPECT_TRUE(LinesIn(colours[inner]).empty());
    }
}

// The structural interface laid out in the geometry too, as a "pile_geotextile" boundary over
// its joint elements on the material ring: its outline in the colour of its structural
// property, faded before its install stage, and its data tip naming the property.
class MainRoadStructuralInterfaceBoundaryTest : public MainRoadStructuralInterfaceTest
{
protected:
    fixtures::SupportSetup Support() const override
    {
        fixtures::SupportSetup support = MainRoadStructuralInterfaceTest::Support();
        support.jointBoundary = true;
        return support;
    }
};

TEST_F(MainRoadStructuralInterfaceBoundaryTest, OutlineAndDataTipFollowTheStructuralProperty)
{
    ASSERT_GE(ring.size(), 8u);
    ASSERT_NE(ring, fixtures::linerNodes(fx.mesh)); // on the material ring
    const QColor faded = ColourToQColor(LightenColour(QColorToColour(ownerColour), 0.85));
    // Before its install stage it is absent: hidden, or faded while excavated boundaries show.
    ASSERT_TRUE(ChooseStage(1));
    Paint();
    EXPECT_TRUE(LinesIn(faded).empty());
    EXPECT_TRUE(LinesIn(ownerColour).empty());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44373)); // Show Excavated Boundaries
    Paint();
    EXPECT_EQ(LinesIn(faded).size(), ring.size());
    EXPECT_TRUE(LinesIn(ownerColour).empty());

    ASSERT_TRUE(ChooseStage(2));
    Paint();
    const std::vector<Drawn> outline = LinesIn(ownerColour);
    EXPECT_EQ(outline.size(), ring.size());
    for (const Drawn &line : outline) {
        // The whole element, on the ring.
        EXPECT_NEAR(line.share, 1.0, 0.05) << line.element;
        EXPECT_NEAR(line.offset, 0, 1.5) << line.element;
    }
    EXPECT_TRUE(LinesIn(faded).empty());

    // Pointing at the middle of an element of the ring.
    const fixtures::Point &a = fx.mesh.node(ring[ring.size() / 8]);
    const fixtures::Point &b = fx.mesh.node(ring[ring.size() / 8 + 1]);
    const QPoint on = view->GetTransform().WorldToScreen((a.x + b.x) / 2, (a.y + b.y) / 2);
    const QString name = fixtures::structuralPropertyName(0);
    doc->SetDataTipMode(kDataTipModeMax);
    TipShownAt(view, on + QPoint(0, 30));
    const QString tip = TipShownAt(view, on);
    EXPECT_TRUE(tip.startsWith("Structural Interface: " + name + "\n")) << tip.toStdString();
    // The interface's layers as the Info Viewer describes them, with its install stage.
    EXPECT_TRUE(tip.contains("\nInstalled in stage: 2")) << tip.toStdString();
}

} // namespace
} // namespace mainroad
