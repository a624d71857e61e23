// The right-click pop-ups and the data tips of the results window on the real main window, with a
// structural interface laid over the material ring, a liner on the opening and bolts from it: the
// interface's own pop-up and what its items do, the data tips of the interface, the liner, a bolt,
// a joint and the ground in the two detailed modes of the Options menu, every kind of item
// right-clicked in every kind of mouse mode, the drawing tools' pop-ups, and Query Boundary from
// each boundary's pop-up.
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "dialogs/select_support_layer_dlg.h"
#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "fixtures/support_fixture.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "model/structural_interface.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace mainroad;

namespace {

class MainRoadStructuralInterfacePopupTest : public MainRoadTest
{
protected:
    bool Open(const fixtures::SupportSetup &support, const QString &name)
    {
        fx = KirschTunnel(1200).support(support).write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenZoomedResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    // The interface over the material ring, a liner on the opening and bolts from it.
    static fixtures::SupportSetup Interface()
    {
        fixtures::SupportSetup support;
        support.structuralInterface = true;
        support.jointBoundary = true;
        support.liner = true;
        support.bolts = 3;
        return support;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    CEnt_StructuralInterface *InterfaceEntity() const
    {
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *e = dynamic_cast<CEnt_StructuralInterface *>(entities.GetEntity(i)))
                return e;
        return nullptr;
    }
    // The middle of the ring's element k.
    QPointF RingMiddle(std::size_t k) const
    {
        const std::vector<int> ring = fixtures::jointNodes(fx.mesh);
        const fixtures::Point &a = fx.mesh.node(ring[k % ring.size()]);
        const fixtures::Point &b = fx.mesh.node(ring[(k + 1) % ring.size()]);
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }

    std::vector<CMaterialQuery *> Queries() const { return FinishedQueries(*doc); }
    int ChartWindows() const { return ChartWindowCount(*doc); }
    void ActivateResultsWindow() { ActivateWindowOf(view); }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// A right click on the interface opens its own pop-up, with the interface highlighted while it is
// open, and each item does its work on the interface: a query laid along it, its liner graphed
// at once, only its liner's values shown, the support layer dialog opened on it, and the
// structural interfaces hidden.
TEST_F(MainRoadStructuralInterfacePopupTest, InterfacePopupItemsDoTheirWork)
{
    ASSERT_TRUE(Open(Interface(), "items"));
    ASSERT_TRUE(ChooseStage(kStages));
    CEntityManager &entities = doc->GetEntityManagerObject();
    CEnt_StructuralInterface *face = InterfaceEntity();
    ASSERT_NE(face, nullptr);
    const std::vector<int> ring = fixtures::jointNodes(fx.mesh);
    ASSERT_GE(ring.size(), 8u);
    ASSERT_NE(ring, fixtures::linerNodes(fx.mesh)); // on the material ring
    const QPointF middle = RingMiddle(ring.size() / 8);
    const auto onInterface = [&] { return Pixel(middle.x(), middle.y()); };

    CEntity *item = nullptr;
    bool highlighted = false;
    const PopupShown popup = RightClickAndRead(view, onInterface(), [&] {
        item = entities.GetFirstSelected(SelectionSet::Second);
        highlighted = item && entities.IsInSelectionSet(item, SelectionSet::User);
    });
    ASSERT_EQ(popup.title, "StructuralInterfaces");
    EXPECT_EQ(popup.Ids(), (std::vector<int> {44222, 44115, 44457, 44254, 44256}));
    for (const PopupItem &shown : popup.items)
        EXPECT_TRUE(shown.enabled) << shown.id;
    EXPECT_EQ(item, face);
    EXPECT_TRUE(highlighted);
    EXPECT_FALSE(entities.IsInSelectionSet(face, SelectionSet::User));

    // Graph Liner Data: the interface's liner found and graphed at once.
    int charts = ChartWindows();
    ASSERT_FALSE(view->m_DisplaySettings.m_liner_numbers);
    messages.clear();
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onInterface(), 44115)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    EXPECT_EQ(ChartWindows(), charts + 1);
    auto *chart = qobject_cast<CZivavevView *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    // The interface's liner forces, one line a stage, named after the liner side; the joint
    // sides carry no forces.
    ASSERT_FALSE(chart->GetSeries().empty());
    for (const CChartSeries &series : chart->GetSeries()) {
        EXPECT_TRUE(series.m_name.endsWith(" liner")) << series.m_name.toStdString();
        EXPECT_FALSE(series.m_y.empty());
    }
    EXPECT_TRUE(view->m_DisplaySettings.m_liner_numbers);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    ActivateResultsWindow();

    // Show Values (just this liner on): the interface's liner on, the opening's off; with the
    // values off before, the Show Values dialog asks for the quantities.
    const CMeshSupport &support = doc->GetResultsMesh()->GetSupport();
    int interfaceLiner = -1, openingLiner = -1;
    for (int beam = 0; beam < support.GetNumBeams(); ++beam) {
        int kind = -1, index = -1;
        support.GetBeamSource(beam, kind, index);
        (kind == 2 ? interfaceLiner : openingLiner) = beam;
    }
    ASSERT_EQ(support.GetNumBeams(), 2);
    ASSERT_TRUE(interfaceLiner >= 0 && openingLiner >= 0);
    ASSERT_TRUE(view->AreAllShowValuesOff());
    QString asked;
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onInterface(), 44457)); },
                [&](QWidget *dialog) {
                    asked = dialog->windowTitle();
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(asked, "Show Values");
    EXPECT_TRUE(view->GetShowValues().m_styles[CSupportValueSettings::kLiners].m_shown);
    EXPECT_TRUE(support.GetBeamShowValues(interfaceLiner));
    EXPECT_FALSE(support.GetBeamShowValues(openingLiner));

    // Select Support Layer...: the dialog names the interface that was right-clicked.
    QString rightClicked;
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onInterface(), 44254)); },
                [&](QWidget *dialog) {
                    if (auto *label = dialog->findChild<QLabel *>(
                            QString::number(CSelectSupportLayerDlg::kRightClicked)))
                        rightClicked = label->text();
                    static_cast<QDialog *>(dialog)->reject();
                });
    EXPECT_TRUE(rightClicked.contains(fixtures::structuralPropertyName(0)))
        << rightClicked.toStdString();

    // Query Boundary: a query along the interface, through its points on the ring.
    const std::size_t queriesBefore = Queries().size();
    QString caption;
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onInterface(), 44222)); },
                [&](QWidget *dialog) {
                    caption = dialog->windowTitle();
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(caption, "Location to Query Structural Interface");
    ASSERT_EQ(Queries().size(), queriesBefore + 1);
    const CMaterialQuery &query = *Queries().back();
    ASSERT_GE(query.GetNumSamples(), int(ring.size()));
    for (int i = 0; i < query.GetNumSamples(); ++i)
        EXPECT_LT(DistanceToNearestNode(fx.mesh, ring, query.GetPoint(i).x, query.GetPoint(i).y),
                  1e-9)
            << i;
    // The query lies over the interface now and would take its right clicks.
    entities.DeleteEntity(Queries().back(), true);

    // Hide Boundary: the structural interfaces go, the other boundaries stay.
    CDisplaySettings &display = view->m_DisplaySettings;
    ASSERT_TRUE(display.m_bound_visible_structural);
    ASSERT_TRUE(ChooseFromContextMenu(view, onInterface(), 44256));
    EXPECT_FALSE(display.m_bound_visible_structural);
    EXPECT_TRUE(display.m_bound_visible_material);
}

// What a data tip should show for an item in the two detailed modes: the whole minimum tip, and
// the start of the maximum one, which goes on with the property's details.
struct TipCase
{
    const char *item;
    QPointF at;
    QString minimum;
    QString maximumStart;
};

// Chooses Minimum Data Tips, then Maximum Data Tips, from the Options menu and rests the mouse on
// each item in turn (coming from elsewhere, as a user does).
void ExpectTips(CLumiscopeView *view, const std::vector<TipCase> &cases,
                const std::function<bool(int)> &choose)
{
    const auto pixel
        = [view](QPointF p) { return view->GetTransform().WorldToScreen(p.x(), p.y()); };
    for (const bool maximum : {false, true}) {
        ASSERT_TRUE(choose(maximum ? 44195 : 44196));
        for (const TipCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.item << (maximum ? ", maximum" : ", minimum"));
            TipShownAt(view, pixel(c.at) + QPoint(0, 40));
            const QString tip = TipShownAt(view, pixel(c.at));
            if (!maximum) {
                EXPECT_EQ(tip, c.minimum);
                continue;
            }
            EXPECT_TRUE(tip.startsWith(c.maximumStart)) << tip.toStdString();
            EXPECT_GT(tip.size(), c.minimum.size()) << tip.toStdString();
        }
    }
}

// The interface's tip is its liner's: the interface, its selected joint and the stage it comes in
// with, and in the maximum mode its three layers too. The liner, a bolt and the ground give
// their short and long tips as well.
TEST_F(MainRoadStructuralInterfacePopupTest, DataTipModesFromTheOptionsMenu)
{
    ASSERT_TRUE(Open(Interface(), "tips"));
    ASSERT_TRUE(ChooseStage(kStages));
    ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_EQ(entities.GetListCount(9), 3);
    const auto *bolt = dynamic_cast<const CPolyLine *>(entities.GetList(9).front());
    ASSERT_NE(bolt, nullptr);
    const CPolyVertex a = bolt->GetVertex(0), b = bolt->GetVertex(bolt->GetLastIndex());
    const double boltAngle = std::atan2(a.y, a.x);
    const std::vector<int> liner = fixtures::linerNodes(fx.mesh);
    const std::size_t k = liner.size() / 3;
    const fixtures::Point &l1 = fx.mesh.node(liner[k]);
    const fixtures::Point &l2 = fx.mesh.node(liner[k + 1]);

    const QString interfaceName = fixtures::structuralPropertyName(0);
    const QString linerName = fixtures::linerPropertyName(fixtures::kStructuralLinerProperty);
    const QString side1 = fixtures::jointPropertyName(fixtures::kStructuralJointProperty[0]);
    const QString side2 = fixtures::jointPropertyName(fixtures::kStructuralJointProperty[1]);
    const QString interfaceTip = "Structural Interface: " + interfaceName
        + "\nSelected Joint: (positive side) : " + side1 + "\nInstalled in stage: 1";
    const QString linerTip = "Liner: " + fixtures::linerPropertyName(0) + "\nInstalled in stage: 2";
    const QString boltTip = fixtures::boltPropertyName(0)
        + " (Fully Bonded)\nBolt Number: 1\nInstalled in stage: 2\nBolt length: 3 m";
    const std::vector<TipCase> cases = {
        {"interface", RingMiddle(fixtures::jointNodes(fx.mesh).size() / 8), interfaceTip,
         interfaceTip + "\nJoint (positive side): " + side1 + "\nLiner: " + linerName
             + "\nJoint (negative side): " + side2},
        {"liner",
         {(l1.x + l2.x) / 2, (l1.y + l2.y) / 2},
         linerTip,
         linerTip + "\nLiner Type: Beam\n"},
        {"bolt", {(a.x + b.x) / 2, (a.y + b.y) / 2}, boltTip, boltTip + "\nDiameter: "},
        // Inside the material ring, between two bolts.
        {"element",
         {6.5 * std::cos(boltAngle + 1), 6.5 * std::sin(boltAngle + 1)},
         "Damaged rock",
         "Damaged rock\nInitial element loading: "},
    };
    ExpectTips(view, cases, [this](int id) { return ChooseFromMenuWithMouse(id); });
}

// A joint's tip names its joint property, and in the maximum mode goes on with the property's
// lines for the window's stage.
TEST_F(MainRoadStructuralInterfacePopupTest, JointDataTipModesFromTheOptionsMenu)
{
    fixtures::SupportSetup support;
    support.joints = true;
    support.jointBoundary = true;
    ASSERT_TRUE(Open(support, "jointtips"));
    ASSERT_TRUE(ChooseStage(kStages));
    ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    const QString name = fixtures::jointPropertyName(0);
    const std::vector<TipCase> cases = {
        {"joint", RingMiddle(fixtures::jointNodes(fx.mesh).size() / 8), name,
         name + "\nNormal stiffness: "},
    };
    ExpectTips(view, cases, [this](int id) { return ChooseFromMenuWithMouse(id); });
}

// Each kind of item under the mouse in each mouse mode: in the modes without a task of their own
// the item's own pop-up opens, every item of it enabled but the "all ... off" items, which wait
// for values to show; any other mode opens its own pop-up whatever lies beneath.
TEST_F(MainRoadStructuralInterfacePopupTest, EveryItemOpensItsPopupInEveryMode)
{
    ASSERT_TRUE(Open(Interface(), "items"));
    ASSERT_TRUE(ChooseStage(kStages));
    ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    CEntityManager &entities = doc->GetEntityManagerObject();
    const auto *bolt = dynamic_cast<const CPolyLine *>(entities.GetList(9).front());
    ASSERT_NE(bolt, nullptr);
    const CPolyVertex a = bolt->GetVertex(0), b = bolt->GetVertex(bolt->GetLastIndex());
    const double boltAngle = std::atan2(a.y, a.x);
    const std::vector<int> liner = fixtures::linerNodes(fx.mesh);
    const fixtures::Point &l1 = fx.mesh.node(liner[liner.size() / 3]);
    const fixtures::Point &l2 = fx.mesh.node(liner[liner.size() / 3 + 1]);
    // A line drawing tool and a query, clear of the support.
    const QPointF toolAt(6.5 * std::cos(boltAngle + 1), 6.5 * std::sin(boltAngle + 1));
    CMeasure *tool = doc->CreateNewTool(CMeasure::kLine);
    ASSERT_NE(tool, nullptr);
    doc->SetNewToolOwner(view);
    tool->SetStartPoint(toolAt.x() - 0.5, toolAt.y());
    tool->SetEndPoint(toolAt.x() + 0.5, toolAt.y());
    tool->RecalcExtents();
    doc->FinishNewTool();
    const QPointF queryAt(6.5 * std::cos(boltAngle - 1), 6.5 * std::sin(boltAngle - 1));
    ASSERT_TRUE(AddTwoPointQuery(*view, queryAt - QPointF(0, 0.5), queryAt + QPointF(0, 0.5)));
    const QPointF interfaceAt = RingMiddle(fixtures::jointNodes(fx.mesh).size() / 8);
    const auto world = [this](QPointF p) { return [this, p] { return Pixel(p.x(), p.y()); }; };
    // The window may be laid out again after a click: the pixels are taken at each click.
    const struct
    {
        const char *item;
        std::function<QPoint()> at;
        const char *title;
        std::vector<int> items;
        bool overlay; // the legend and the ruler: their pop-ups only without a mode
    } cases[] = {
        {"empty space",
         world({6.5 * std::cos(boltAngle + 2), 6.5 * std::sin(boltAngle + 2)}),
         "Default",
         {44062, 44063, 44131},
         false},
        {"interface",
         world(interfaceAt),
         "StructuralInterfaces",
         {44222, 44115, 44457, 44254, 44256},
         false},
        {"liner",
         world({(l1.x + l2.x) / 2, (l1.y + l2.y) / 2}),
         "Liners",
         {44222, 44115, 44116, 44461, 44379, 44447, 44211, 44215, 44457, 44458, 44243, 44260, 44254,
          44256},
         false},
        {"bolt",
         world({(a.x + b.x) / 2, (a.y + b.y) / 2}),
         "Bolts",
         {44067, 44048, 44210, 44214, 44213, 44455, 44456, 44249, 44260, 44256},
         false},
        {"tool", world(toolAt), "EditTools", {44064, 44154, 44282, 44289, 44306}, false},
        {"query",
         world(queryAt),
         "Series",
         {44031, 44075, 44036, 44218, 44219, 44315, 44037},
         false},
        {"legend",
         [&] {
             const QBX_PixelRect r = doc->GetLegend()->GetRectPixels(*view);
             return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         },
         "Legend",
         {44062, 44041, 44167, 44042, 44166},
         true},
        {"ruler",
         [&] { return QPoint(view->width() / 2, view->height() - 2); },
         "Ruler",
         {44168},
         true},
    };
    // Waiting for values to show.
    const std::vector<int> valuesOff = {44243, 44249};
    for (const auto &c : cases) {
        for (const int mode : {5010, 5086, 5009}) {
            SCOPED_TRACE(testing::Message() << c.item << ", mode " << mode);
            doc->SetMouseMode(mode);
            const PopupShown popup = RightClickAndRead(view, c.at());
            ASSERT_TRUE(popup.shown);
            if (c.overlay && mode != 5010) {
                EXPECT_EQ(popup.title, "Drawing");
                continue;
            }
            EXPECT_EQ(popup.title, c.title);
            EXPECT_EQ(popup.Ids(), c.items);
            for (const PopupItem &item : popup.items)
                EXPECT_EQ(item.enabled,
                          std::count(valuesOff.begin(), valuesOff.end(), item.id) == 0)
                    << item.id;
        }
        // A mode of its own: its pop-up, whatever lies beneath.
        const std::pair<int, const char *> modes[] = {
            {42, "ZoomTools"},    {43, "ZoomWindow"},         {5014, "ExDrawing"},
            {5015, "Deleting"},   {5016, "Graphing"},         {5020, "QueryGraphing"},
            {5024, "WriteQuery"}, {5079, "ToggleShowValues"}, {5025, "Drawing"},
        };
        for (const auto &[mode, title] : modes) {
            SCOPED_TRACE(testing::Message() << c.item << ", mode " << mode);
            doc->SetMouseMode(mode);
            ASSERT_EQ(doc->GetMouseMode(), mode);
            EXPECT_EQ(RightClickAndRead(view, c.at()).title, title);
        }
        doc->SetMouseMode(5010);
    }
}

// Query Boundary from the pop-up of each kind of boundary lays a query along that boundary.
TEST_F(MainRoadStructuralInterfacePopupTest, QueryBoundaryFromEachBoundarysPopup)
{
    fixtures::SupportSetup support;
    support.liner = true;
    ASSERT_TRUE(Open(support, "boundaries"));
    ASSERT_TRUE(ChooseStage(kStages));
    const std::vector<int> opening = fixtures::linerNodes(fx.mesh);
    const fixtures::Point &o1 = fx.mesh.node(opening[2]);
    const fixtures::Point &o2 = fx.mesh.node(opening[3]);
    // The material ring: the loop the joints would lie on.
    const std::vector<int> ring = fixtures::jointNodes(fx.mesh);
    ASSERT_NE(ring, opening);
    const QPointF m = RingMiddle(ring.size() / 8);
    const struct
    {
        QPointF at;
        const char *popup;
        int id;
        const char *caption;
        std::function<bool(const CGeoPoint &)> along;
    } cases[] = {
        {{(o1.x + o2.x) / 2, (o1.y + o2.y) / 2},
         "Liners",
         44222,
         "Location to Query Excavation",
         [](const CGeoPoint &p) { return std::abs(std::hypot(p.x, p.y) - kRadius) < 1e-6; }},
        {{kHalfWidth, 10},
         "VX_External",
         44223,
         "Location to Query External Boundary",
         [](const CGeoPoint &p) {
             return std::abs(std::max(std::abs(p.x), std::abs(p.y)) - kHalfWidth) < 1e-6;
         }},
        {m, "VX_Material", 44224, "Location to Query Material Boundary",
         [&](const CGeoPoint &p) { return DistanceToNearestNode(fx.mesh, ring, p.x, p.y) < 1e-9; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const QPoint at = Pixel(c.at.x(), c.at.y());
        ASSERT_EQ(RightClickAndRead(view, at).title, c.popup);
        QString caption;
        AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, at, c.id)); },
                    [&](QWidget *dialog) {
                        caption = dialog->windowTitle();
                        static_cast<QDialog *>(dialog)->accept();
                    });
        EXPECT_EQ(caption, c.caption);
        ASSERT_EQ(Queries().size(), 1u);
        const CMaterialQuery &query = *Queries().front();
        EXPECT_GE(query.GetNumSamples(), 4);
        for (int i = 0; i < query.GetNumSamples(); ++i)
            EXPECT_TRUE(c.along(query.GetPoint(i))) << i;
        // The query lies over the boundary and would take its right clicks.
        doc->GetEntityManagerObject().DeleteEntity(Queries().front(), true);
    }
}

// Each kind of drawing tool opens its kind's pop-up, in the mode without a task and in the mode
// of the tool being edited, with every item enabled.
TEST_F(MainRoadStructuralInterfacePopupTest, EveryDrawingToolOpensItsPopup)
{
    ASSERT_TRUE(Open(Interface(), "tools"));
    const std::vector<int> edit = {44064, 44154, 44282, 44289, 44306};
    const std::vector<int> polyline = {44064, 44154, 44282, 44309, 44366, 44367};
    const struct
    {
        int kind;
        const char *title;
        std::vector<int> items;
    } cases[] = {
        {CMeasure::kArrow, "EditTools", edit},
        {CMeasure::kRectangle, "EditTools", edit},
        {CMeasure::kCircle, "EditTools", edit},
        {CMeasure::kDimLength, "EditTools", edit},
        {CMeasure::kMeasure, "EditTools", edit},
        {CMeasure::kTextBox, "TextTool", {44065, 44066, 44155, 44282, 44309, 44290, 44307}},
        {CMeasure::kContourLabels, "ContourLabels", {44064, 44154, 44315, 44282}},
        {CMeasure::kPolyLine, "PolyLineTool", polyline},
        {CMeasure::kPolyGon, "PolyLineTool", polyline},
        {CMeasure::kWaterSymbol, "WaterSymbol", {44064, 44154, 44282}},
    };
    double y = -40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        CMeasure *tool = doc->CreateNewTool(c.kind);
        ASSERT_NE(tool, nullptr);
        doc->SetNewToolOwner(view);
        tool->SetStartPoint(20, y);
        tool->SetEndPoint(30, y + 3);
        tool->RecalcExtents();
        doc->FinishNewTool();
        view->Invalidate(true);
        QApplication::processEvents();
        for (const int mode : {5010, 5009}) {
            SCOPED_TRACE(mode);
            doc->SetMouseMode(mode);
            const PopupShown popup = RightClickAndRead(view, Pixel(20, y));
            EXPECT_EQ(popup.title, c.title);
            EXPECT_EQ(popup.Ids(), c.items);
            for (const PopupItem &item : popup.items)
                EXPECT_TRUE(item.enabled) << item.id;
        }
        doc->SetMouseMode(5010);
        y += 8;
    }
}

} // namespace
