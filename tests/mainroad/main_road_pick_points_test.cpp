// Points a user places in the results window, driven through the real widgets: Add Flow Line
// from each of its ways (menu bar with the mouse and with the keys, toolbar button, its key once
// the toolbar's drop-down has been opened) traces at the first click, and picked points follow the
// drawing aids that the status bar's panes switch: grid nodes with Snap and the grid shown,
// alignment with the point placed before with Ortho.
#include "main_road_support.h"

#include "dialogs/flow_line_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "shell/status_bar.h"
#include "shell/toolbar_manager.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace mainroad;

namespace {

constexpr int kAddFlowLine = 44227;
constexpr int kFlowLine = 9402;
constexpr int kAddLineTool = 44148;
constexpr int kAddMaterialQuery = 44025;
constexpr int kLineTool = 12055;

using M = QBX_EntityManagerBase;

class MainRoadPickPointsTest : public MainRoadTest
{
protected:
    // A groundwater model of 40 m by 20 m whose flow runs to the left; the grid's nodes lie
    // every 5 m, so (10, 10), (15, 15), (25, 10) and (30, 15) are nodes away from the outline.
    bool OpenGroundwaterModel()
    {
        fixtures::GroundwaterField field;
        field.gx = -0.05;
        fx = fixtures::FixtureBuilder()
                 .rectangle(fixtures::ElementKind::Tri3, 8, 4, 40, 20)
                 .linearField()
                 .groundwater(fixtures::Groundwater::Only, field)
                 .write(path("flow"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenZoomedResultsView(fx.modelFile, doc);
        return view != nullptr;
    }

    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    CGeoPoint World(QPoint pixel) const
    {
        const QPointF p = view->GetTransform().ScreenToWorldPoint(pixel);
        return {p.x(), p.y()};
    }
    void ClickAt(QPoint pixel)
    {
        QTest::mouseMove(view, pixel);
        QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
        QApplication::processEvents();
    }
    int FlowLines() const
    {
        int count = 0;
        for (const auto &line : doc->GetResultsMesh()->GetResultLines())
            count += line->GetKind() == kFlowLine;
        return count;
    }

    // Clicks the status bar's pane until the aid is as wanted, as a user does.
    void SwitchWithPane(int pane, const std::function<bool()> &isOn, bool on)
    {
        CStatusPane *widget = MainFrame()->GetMainStatusBar()->GetPane(pane);
        ASSERT_NE(widget, nullptr) << pane;
        for (int i = 0; i < 3 && isOn() != on; ++i) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
            QApplication::processEvents();
        }
        ASSERT_EQ(isOn(), on) << pane;
    }
    void SetAids(bool grid, bool snap, bool ortho)
    {
        CEntityManager &entities = doc->GetEntityManagerObject();
        SwitchWithPane(
            CMainFrame::kGridPane, [&] { return entities.GetGridState() == M::kGridShown; }, grid);
        SwitchWithPane(
            CMainFrame::kSnapPane, [&] { return entities.GetSnapMode() == M::kSnapMega; }, snap);
        SwitchWithPane(
            CMainFrame::kOrthoPane, [&] { return entities.IsDrawingAidOn(M::kAidOrtho); }, ortho);
    }

    // The two points a pick mode took from two clicks: the line tool's ends, or the first two
    // vertices of the material query being drawn (which Escape then drops).
    std::pair<CGeoPoint, CGeoPoint> PlaceTwoPoints(int command, QPoint first, QPoint second)
    {
        EXPECT_TRUE(ChooseFromMenuWithMouse(command));
        ClickAt(first);
        ClickAt(second);
        std::pair<CGeoPoint, CGeoPoint> placed {CGeoPoint::Unset(), CGeoPoint::Unset()};
        if (command == kAddLineTool) {
            const std::vector<CMeasure *> lines = ToolsOfKind(*doc, kLineTool);
            if (!lines.empty())
                placed = {lines.back()->GetStartPoint(), lines.back()->GetEndPoint()};
        } else if (const CMaterialQuery *query = doc->GetPendingQuery();
                   query && query->GetNumVertices() >= 2) {
            const CPolyVertex a = query->GetVertex(0);
            const CPolyVertex b = query->GetVertex(1);
            placed = {CGeoPoint(a.x, a.y), CGeoPoint(b.x, b.y)};
            TypeKeys(QKeySequence(Qt::Key_Escape));
        }
        EXPECT_EQ(doc->GetMouseMode(), 5010) << command;
        return placed;
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// Opens the toolbar button's drop-down menu with a click on its arrow and closes it again.
void OpenDropDown(int command, CMainFrame *frame)
{
    QToolButton *button = nullptr;
    for (QBX_ToolBar *bar : frame->GetToolBarManager().GetToolBars())
        if (!button)
            button = bar->FindButton(command);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    OpenToolButtonDropDown(button);
    ASSERT_FALSE(button->menu()->actions().isEmpty());
}

// Add Flow Line asks for its options when it is chosen, however it is chosen; the first click in
// the window then traces a line from the clicked point, and so does every further click.
TEST_F(MainRoadPickPointsTest, AddFlowLineTracesALineAtTheFirstClickHoweverItIsChosen)
{
    ASSERT_TRUE(OpenGroundwaterModel());
    struct Way
    {
        const char *name;
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"menu bar with the mouse", [this] { EXPECT_TRUE(ChooseFromMenuWithMouse(kAddFlowLine)); }},
        {"menu bar with the keys", [this] { EXPECT_TRUE(ChooseFromMenuWithKeys(kAddFlowLine)); }},
        {"toolbar button", [this] { EXPECT_TRUE(ClickToolButton(kAddFlowLine)); }},
        {"Ctrl+L after the drop-down opened",
         [this] {
             OpenDropDown(kAddFlowLine, MainFrame());
             TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_L));
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        bool asked = false;
        AnswerModal(way.choose, [&asked](QWidget *dialog) {
            asked = qobject_cast<CFlowLineOptionsDlg *>(dialog) != nullptr;
            static_cast<QDialog *>(dialog)->accept();
        });
        ASSERT_TRUE(asked);
        ASSERT_EQ(doc->GetMouseMode(), 5073);
        const int before = FlowLines();
        ClickAt(Pixel(32.3, 12.6));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(FlowLines(), before + 1) << "the first click traces a line";
        ClickAt(Pixel(36.1, 7.2));
        EXPECT_EQ(FlowLines(), before + 2);
        TypeKeys(QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(doc->GetMouseMode(), 5010);
    }
}

// With Snap on and the grid shown, a click within a few pixels of a grid node places the node,
// both with the Line tool and in a material query.
TEST_F(MainRoadPickPointsTest, WithSnapAndTheGridShownPickedPointsTakeTheNearGridNode)
{
    ASSERT_TRUE(OpenGroundwaterModel());
    SetAids(true, true, true);
    const QPoint offset(5, -4);
    struct Case
    {
        int command;
        CGeoPoint first, second;
    };
    const Case cases[] = {
        {kAddLineTool, {10, 10}, {15, 15}},
        {kAddMaterialQuery, {25, 10}, {30, 15}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const auto [first, second] = PlaceTwoPoints(c.command, Pixel(c.first.x, c.first.y) + offset,
                                                    Pixel(c.second.x, c.second.y) - offset);
        EXPECT_EQ(first.x, c.first.x);
        EXPECT_EQ(first.y, c.first.y);
        EXPECT_EQ(second.x, c.second.x);
        EXPECT_EQ(second.y, c.second.y);
    }
}

// With Ortho on, a second point a few pixels off the row (or the column) of the first is placed on
// it; with Ortho off it stays where it was clicked.
TEST_F(MainRoadPickPointsTest, WithOrthoTheSecondPointAlignsWithTheFirst)
{
    ASSERT_TRUE(OpenGroundwaterModel());
    struct Case
    {
        int command;
        CGeoPoint first;
        QPoint step; // from the first click to the second, in pixels
        bool ortho;
    };
    const Case cases[] = {
        {kAddLineTool, {7.3, 6.1}, {120, 6}, true},
        {kAddMaterialQuery, {22.3, 6.4}, {-5, -60}, true},
        {kAddLineTool, {27.6, 16.2}, {-130, 7}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.ortho ? " ortho" : " no ortho"));
        SetAids(false, true, c.ortho);
        const QPoint firstPixel = Pixel(c.first.x, c.first.y);
        const auto [first, second] = PlaceTwoPoints(c.command, firstPixel, firstPixel + c.step);
        const CGeoPoint clicked = World(firstPixel + c.step);
        const double pixel = view->GetTransform().PixelsToWorldLength(1);
        const bool row = std::abs(c.step.y()) < std::abs(c.step.x());
        // The coordinate along the move is the clicked one; across it, the first point's.
        EXPECT_NEAR(row ? second.x : second.y, row ? clicked.x : clicked.y, pixel);
        if (c.ortho)
            EXPECT_EQ(row ? second.y : second.x, row ? first.y : first.x);
        else
            EXPECT_NEAR(row ? second.y : second.x, row ? clicked.y : clicked.x, pixel);
    }
}

} // namespace
