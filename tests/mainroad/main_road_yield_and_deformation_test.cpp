// Yielded elements and the deformed mesh on the real main window, as a new user meets them: the
// example model's yield commands agree with its "Yielded Elements" quantity, and the mesh lines
// move by the scaled displacements wherever "Deform Mesh" is switched on (the Display menu, the
// toolbar and the Display Options panel).
#include "main_road_support.h"

#include "dialogs/vexelo_display_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "shell/command_actions.h"
#include "shell/framework_main_frame.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "shell/quantity_combo.h"
#include "shell/status_bar.h"
#include "shell/toolbar_manager.h"
#include "views/results_view.h"

#include "recording_paint_device.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace mainroad;
using testsupport::PaintCall;
using testsupport::RecordingPaintDevice;

namespace {

constexpr int kDisplayOptions = 44017;
constexpr int kShowYieldedElements = 44098;
constexpr int kDeformMesh = 44342;
constexpr int kDeformMeshBox = 16083;
// The mesh lines' colour.
const QColor kMeshColour(160, 160, 164);

class MainRoadYieldAndDeformationTest : public MainRoadTest
{
protected:
    bool Open(const QString &file)
    {
        if (!app)
            StartApp();
        CLumiscopeDoc *opened = OpenThroughFileOpen(file);
        EXPECT_NE(opened, nullptr) << Said().toStdString();
        view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        QApplication::processEvents();
        return opened && view;
    }

    // The command as the menu bar's popup shows it when it opens.
    bool MenuItemEnabled(int id)
    {
        QAction *action = MenuAction(id);
        EXPECT_NE(action, nullptr) << "no menu item " << id;
        if (!action)
            return false;
        MainFrame()->GetCommandActions().Update(action);
        return action->isEnabled();
    }
    // The command's toolbar button as the window's idle update leaves it.
    bool ButtonEnabled(int id)
    {
        QToolButton *button = nullptr;
        for (QBX_ToolBar *bar : MainFrame()->GetToolBarManager().GetToolBars())
            if (!button)
                button = bar->FindButton(id);
        EXPECT_NE(button, nullptr) << "no toolbar button " << id;
        MainFrame()->UpdateToolBarButtons();
        return button && button->isEnabled();
    }
    // The quantity is offered in the toolbar's quantity box.
    bool QuantityOffered(const QString &name)
    {
        CDataTypeComboBox *combo = MainFrame()->GetQuantityCombo();
        return combo && combo->findText(name) >= 0;
    }

    // Paints the active results window into a recording; the mesh lines' corners in world
    // coordinates.
    std::vector<QPointF> MeshCorners()
    {
        QApplication::processEvents();
        RecordingPaintDevice device(view->width(), view->height());
        {
            QPainter painter(&device);
            view->OnDraw(painter);
        }
        std::vector<QPointF> corners;
        for (const PaintCall &call : device.calls()) {
            if (call.pen.color() != kMeshColour)
                continue;
            for (const QPointF &p : call.devicePoints())
                corners.push_back(view->GetTransform().ScreenToWorldExact(p.x(), p.y()));
        }
        return corners;
    }
    // How far (in pixels) the nearest mesh corner lies from the world point.
    double PixelsToNearest(const std::vector<QPointF> &corners, QPointF world) const
    {
        double best = 1e300;
        for (const QPointF &c : corners)
            best = std::min(best, std::hypot(c.x() - world.x(), c.y() - world.y()));
        return Pixels(best);
    }
    // A world length in pixels of the window.
    double Pixels(double length) const
    {
        return length * 1000 / view->GetTransform().PixelsToWorldLength(1000);
    }

    CLumiscopeView *view = nullptr;
};

TEST_F(MainRoadYieldAndDeformationTest, TheExamplesYieldCommandsAgreeWithItsYieldedQuantity)
{
    // The example, as the program is shipped with it: its sidewalls yield from stage 2 on, and
    // its materials are the plastic ones that yield.
    const QString example = QStringLiteral(LUMISCOPE_BINARY_DIR "/examples/tunnel.fez");
    ASSERT_TRUE(QFileInfo::exists(example)) << "build the examples first";
    ASSERT_TRUE(Open(example));
    for (const int stage : {2, 3}) {
        ASSERT_TRUE(ChooseStage(stage));
        EXPECT_TRUE(QuantityOffered("Yielded Elements")) << stage;
        EXPECT_TRUE(MenuItemEnabled(kShowYieldedElements)) << stage;
        EXPECT_TRUE(ButtonEnabled(kShowYieldedElements)) << stage;
    }
    ASSERT_TRUE(ChooseQuantityFromCombo("Yielded Elements"));
    EXPECT_EQ(view->m_nDataType, 6032);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kShowYieldedElements));
    EXPECT_TRUE(view->m_DisplaySettings.m_yielded_points);
    ASSERT_TRUE(ClickToolButton(kShowYieldedElements));
    EXPECT_FALSE(view->m_DisplaySettings.m_yielded_points);
}

TEST_F(MainRoadYieldAndDeformationTest, TheStatusBarCountsTheYieldedElementsOfTheStageShown)
{
    const fixtures::FixtureResult fx = KirschTunnel(1200).plastic().write(path("yielding"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.archiveFile.isEmpty() ? fx.modelFile : fx.archiveFile));
    // The elements the fixture wrote as yielded in each stage (stage 1, in situ, has none).
    const auto yieldedIn = [&](int stage) {
        int count = 0;
        for (int e = 0; e < fx.mesh.elementCount(); ++e) {
            if (fx.setup.elementActive(fx.mesh, e, stage) && fx.setup.yieldCode(fx.mesh, e, stage))
                ++count;
        }
        return count;
    };
    ASSERT_EQ(yieldedIn(1), 0);
    ASSERT_GT(yieldedIn(2), 0);
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(kShowYieldedElements));
    ASSERT_TRUE(view->m_DisplaySettings.m_yielded_points);
    EXPECT_EQ(MainFrame()->GetMainStatusBar()->GetPaneText(CMainStatusBar::kMessagePane),
              QStringLiteral("%1 Yielded finite elements ").arg(yieldedIn(2)));
}

// With a low horizontal stress the rock above and below the opening is pulled apart and the
// sidewalls are crushed: Show Yielded Elements marks the first with circles (tension) and the
// second with crosses (shear).
TEST_F(MainRoadYieldAndDeformationTest, YieldMarksShowTensionAtTheCrownAndShearAtTheSidewalls)
{
    const fixtures::FixtureResult fx
        = KirschTunnel(1200).kirschField(kP, 0.2).strength(2, 30).plastic().write(path("modes"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.modelFile));
    view->grab();
    ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(kShowYieldedElements));
    ASSERT_TRUE(view->m_DisplaySettings.m_yield_in_tension);
    ASSERT_TRUE(view->m_DisplaySettings.m_yield_in_shear);
    QApplication::processEvents();
    RecordingPaintDevice device(view->width(), view->height());
    {
        QPainter painter(&device);
        view->OnDraw(painter);
    }
    // The markers within a metre of the wall, by their angle from the horizontal.
    const QColor red(255, 0, 0);
    int circlesAtCrown = 0, crossesAtCrown = 0, circlesAtSidewalls = 0, crossesAtSidewalls = 0;
    const auto count = [&](QPointF pixel, int &atCrown, int &atSidewalls) {
        const QPointF p = view->GetTransform().ScreenToWorldExact(pixel.x(), pixel.y());
        if (std::hypot(p.x(), p.y()) > kRadius + 1)
            return;
        const double degrees = std::atan2(std::abs(p.y()), std::abs(p.x())) * 180 / M_PI;
        if (degrees > 75)
            ++atCrown;
        else if (degrees < 15)
            ++atSidewalls;
    };
    for (const PaintCall &call : device.calls()) {
        if (call.pen.color() != red)
            continue;
        const QPolygonF points = call.devicePoints();
        if (call.kind == PaintCall::Kind::Ellipse)
            count(points.boundingRect().center(), circlesAtCrown, circlesAtSidewalls);
        else if (call.kind == PaintCall::Kind::Lines && points.size() == 2)
            count((points[0] + points[1]) / 2, crossesAtCrown, crossesAtSidewalls);
    }
    EXPECT_GT(circlesAtCrown, 0);
    EXPECT_EQ(crossesAtCrown, 0);
    EXPECT_GT(crossesAtSidewalls, 0);
    EXPECT_EQ(circlesAtSidewalls, 0);
}

TEST_F(MainRoadYieldAndDeformationTest, ElasticMaterialsOfferNeitherYieldCommandNorYieldQuantity)
{
    // The result files carry yield codes, but an elastic material does not yield: the window
    // offers neither the command nor the quantity, on any stage.
    const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("elastic"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.archiveFile));
    for (const int stage : {1, 2, 3}) {
        ASSERT_TRUE(ChooseStage(stage));
        EXPECT_FALSE(QuantityOffered("Yielded Elements")) << stage;
        EXPECT_FALSE(MenuItemEnabled(kShowYieldedElements)) << stage;
        EXPECT_FALSE(ButtonEnabled(kShowYieldedElements)) << stage;
    }
}

TEST_F(MainRoadYieldAndDeformationTest, DeformMeshMovesTheMeshLinesByTheScaledDisplacements)
{
    const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.archiveFile));
    // Once shown (the first paint fits the model to the window), Zoom Excavation.
    view->grab();
    ASSERT_TRUE(ClickToolButton(44087));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ClickToolButton(44094)); // Display Elements
    ASSERT_TRUE(view->m_DisplaySettings.m_elements);

    // The opening's wall moves most: its sidewall and crown nodes.
    const fixtures::FieldSetup field = fx.stageField(2);
    std::vector<std::pair<QPointF, QPointF>> wall; // position, displacement
    for (const int node : {fx.mesh.sidewallNode, fx.mesh.crownNode}) {
        const fixtures::Point &p = fx.mesh.node(node);
        const fixtures::Displacement d = fixtures::displacementAt(field, p.x, p.y);
        wall.emplace_back(QPointF(p.x, p.y), QPointF(d.ux, d.uy));
    }
    // Undeformed, the mesh has its corners at the nodes.
    {
        const std::vector<QPointF> corners = MeshCorners();
        ASSERT_FALSE(corners.empty());
        for (const auto &[position, displacement] : wall)
            EXPECT_LT(PixelsToNearest(corners, position), 1.5);
    }

    COptionPanels &panels = MainFrame()->GetOptionPanels();
    struct Way
    {
        const char *name;
        std::function<void()> on;
        std::function<void()> off;
    };
    const Way ways[] = {
        {"Display menu", [&] { ASSERT_TRUE(ChooseFromMenuWithMouse(kDeformMesh)); },
         [&] { ASSERT_TRUE(ChooseFromMenuWithMouse(kDeformMesh)); }},
        {"toolbar", [&] { ASSERT_TRUE(ClickToolButton(kDeformMesh)); },
         [&] { ASSERT_TRUE(ClickToolButton(kDeformMesh)); }},
        {"Display Options, scale factor 1000",
         [&] {
             ASSERT_TRUE(ChooseFromMenuWithMouse(kDisplayOptions));
             CVexeloDisplayOptionsDlg *panel = panels.GetVexeloDisplayOptions();
             ASSERT_NE(panel, nullptr);
             QTabBar *tabs = panel->GetTabs();
             for (int i = 0; i < tabs->count(); ++i)
                 if (tabs->tabText(i) == "Stress")
                     QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
             ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Stress");
             for (const int id :
                  {kDeformMeshBox, int(CVexeloDisplayOptionsDlg::kScaleFactorRadio)}) {
                 auto *box = panel->findChild<QAbstractButton *>(QString::number(id));
                 ASSERT_NE(box, nullptr) << id;
                 ASSERT_TRUE(box->isEnabled()) << id;
                 QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
             }
             auto *factor = panel->findChild<QLineEdit *>(
                 QString::number(CVexeloDisplayOptionsDlg::kDeformationScaleFactor));
             ASSERT_NE(factor, nullptr);
             factor->setFocus();
             factor->selectAll();
             QTest::keyClick(factor, Qt::Key_Backspace);
             QTest::keyClicks(factor, "1000");
             auto *apply = panel->findChild<QAbstractButton *>(
                 QString::number(CVexeloDisplayOptionsDlg::kApply));
             ASSERT_NE(apply, nullptr);
             QTest::mouseClick(apply, Qt::LeftButton);
             QApplication::processEvents();
             ASSERT_EQ(view->m_DisplaySettings.m_deformation_scale_factor, 1000.0);
         },
         {}},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        way.on();
        ASSERT_TRUE(view->m_DisplaySettings.m_deform_mesh);
        const std::vector<QPointF> corners = MeshCorners();
        const double scale = view->m_DisplaySettings.GetDeformationScale();
        for (const auto &[position, displacement] : wall) {
            const QPointF moved = position + scale * displacement;
            // The wall closes in: the node moves into the opening, where no element of the
            // stage lies, by a shift a user sees, and a corner is drawn where it arrives.
            EXPECT_GT(Pixels(std::hypot(moved.x() - position.x(), moved.y() - position.y())), 10.0);
            EXPECT_GT(Pixels(kRadius - std::hypot(moved.x(), moved.y())), 5.0);
            EXPECT_LT(PixelsToNearest(corners, moved), 1.5);
        }
        if (way.off)
            way.off();
    }
}

} // namespace
