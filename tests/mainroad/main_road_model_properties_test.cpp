// What a model file says about its materials and support, as the user meets it after File Open:
// the Info Viewer's property sections and the maximum data tips, the bolt chart's capacity line,
// the Show Yield panel's liner and joint boxes, a permeability contour's value, and the value
// labels of a groundwater grid with the Display Options switches that show them. The generated
// models give every property value a value of its own (fixtures/support_fixture.h), so that a
// built-in default or a value of the wrong field shows.
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "dialogs/vexelo_display_options_dlg.h"
#include "dialogs/yield_options_dlg.h"
#include "display/ent_value_labels.h"
#include "document/lumiscope_doc.h"
#include "fixtures/model_file_writer.h"
#include "fixtures/support_fixture.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/entity_manager.h"
#include "model/property_line_values.h"
#include "reports/info_viewer.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "shell/status_bar.h"
#include "views/results_view.h"

#include "panel_controls.h"
#include "recording_paint_device.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace mainroad;
using namespace panelcontrols;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

QString G(double value)
{
    return QString::asprintf("%g", value);
}

// The lines of the report's block that begins with the heading, up to the next empty line.
QStringList Block(const QString &report, const QString &heading)
{
    const QStringList lines = report.split('\n');
    QStringList block;
    bool inside = false;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!inside) {
            inside = text == heading;
            continue;
        }
        if (text.isEmpty())
            break;
        block << text;
    }
    return block;
}

class MainRoadModelPropertiesTest : public MainRoadTest
{
protected:
    // The tunnel with bolts, a plastic liner and joints under a joint boundary that slip by
    // Mohr-Coulomb, and finite-element groundwater.
    static fixtures::SupportSetup Supported()
    {
        fixtures::SupportSetup support;
        support.bolts = 3;
        support.liner = true;
        support.plasticLiner = true;
        support.joints = true;
        support.jointBoundary = true;
        support.jointSlipCriterion = 1;
        return support;
    }
    bool Open(const fixtures::FixtureBuilder &builder, const QString &name)
    {
        fx = builder.write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenZoomedResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    QPoint Pixel(QPointF p) const { return Pixel(p.x(), p.y()); }
    // The middle of element k of a ring of mesh nodes.
    QPointF RingMiddle(const std::vector<int> &ring, std::size_t k) const
    {
        const fixtures::Point &a = fx.mesh.node(ring[k % ring.size()]);
        const fixtures::Point &b = fx.mesh.node(ring[(k + 1) % ring.size()]);
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    std::vector<double> Bolt() const { return fixtures::boltLineValues(fx.setup, 0); }
    std::vector<double> Liner() const { return fixtures::linerLineValues(fx.setup, 0); }
    std::vector<double> Joint() const { return fixtures::jointLineValues(fx.setup, 0); }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

TEST_F(MainRoadModelPropertiesTest, InfoViewerPrintsTheFilesPropertyValues)
{
    ASSERT_TRUE(
        Open(KirschTunnel(1200).groundwater(fixtures::Groundwater::WithStress).support(Supported()),
             "info"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104)); // Analysis > Info Viewer
    QApplication::processEvents();
    auto *viewer = qobject_cast<CInfoViewer *>(app->GetActiveView());
    ASSERT_NE(viewer, nullptr);
    const QString report = viewer->GetReport().ToPlainText();

    using namespace PropertyLine;
    const std::vector<double> rock = fixtures::materialLineValues(fx.setup, 1);
    const fixtures::HydraulicValues water = fixtures::hydraulicValues(fx.setup, 1);
    const std::vector<double> bolt = Bolt(), liner = Liner(), joint = Joint();
    struct Case
    {
        QString block;
        QString line;
    };
    const Case cases[] = {
        {"Material: Rock", "Initial element loading: field stress & body force"},
        {"Material: Rock", "Unit weight: " + G(rock[Material::UnitWeight]) + " MN/m3"},
        {"Material: Rock", "Hydraulic model: Fredlund and Xing"},
        {"Material: Rock", "A: " + G(water.fredlundA)},
        {"Material: Rock", "Ks: " + G(water.saturatedConductivity) + " m/s"},
        {"Material: Rock", "K2/K1: " + G(water.conductivityRatio)},
        {"Material: Rock", "K Angle: " + G(water.conductivityAngle) + " degrees"},
        {"Bolt name: " + fixtures::boltPropertyName(0), "Fully bonded bolt"},
        {"Bolt name: " + fixtures::boltPropertyName(0),
         "diameter: " + G(bolt[Bolt::BoltDiameter]) + " mm"},
        {"Bolt name: " + fixtures::boltPropertyName(0),
         "Young's modulus: " + G(bolt[Bolt::BoltModulus]) + " MPa"},
        {"Bolt name: " + fixtures::boltPropertyName(0),
         "Tensile capacity: " + G(bolt[Bolt::TensileCapacity]) + " MN"},
        {"Bolt name: " + fixtures::boltPropertyName(0),
         "Residual Tensile capacity: " + G(bolt[Bolt::ResidualTensileCapacity]) + " MN"},
        {"Bolt name: " + fixtures::boltPropertyName(0),
         "Pre-tensioning: " + G(bolt[Bolt::PretensioningForce]) + " MN"},
        {"Bolt name: " + fixtures::boltPropertyName(0),
         "Out-of-plane spacing: " + G(bolt[Bolt::OutOfPlaneSpacing]) + " m"},
        {"Liner: " + fixtures::linerPropertyName(0), "Formulation: bernoulli"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Thickness: " + G(liner[Liner::Thickness]) + " m"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Young's modulus: " + G(liner[Liner::YoungsModulus]) + " MPa"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Poisson's ratio: " + G(liner[Liner::PoissonsRatio])},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Peak compressive strength " + G(liner[Liner::PeakCompressiveStrength]) + " MPa"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Residual compressive strength " + G(liner[Liner::ResidualCompressiveStrength]) + " MPa"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Peak tensile strength " + G(liner[Liner::PeakTensileStrength]) + " MPa"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Residual tensile strength " + G(liner[Liner::ResidualTensileStrength]) + " MPa"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Unit Weight: " + G(liner[Liner::UnitWeight]) + " MN/m3"},
        {"Liner: " + fixtures::linerPropertyName(0),
         "Sliding Joint Strain: " + G(liner[Liner::SlidingJointStrain]) + " %"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Normal stiffness: " + G(joint[Joint::NormalStiffness]) + " MPa/m"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Shear stiffness: " + G(joint[Joint::ShearStiffness]) + " MPa/m"},
        {"Joint: " + fixtures::jointPropertyName(0), "Initial joint deformation: not allowed"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Pressure from Groundwater Analysis: Included"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Additional Pressure Inside Joint: " + G(joint[Joint::AdditionalPressure]) + " MPa"},
        {"Joint: " + fixtures::jointPropertyName(0), "Mohr-Coulomb slip criteria"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Tensile strength: " + G(joint[Joint::TensileStrength]) + " MPa (tension positive)"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Cohesion: " + G(joint[Joint::Cohesion]) + " MPa"},
        {"Joint: " + fixtures::jointPropertyName(0),
         "Friction angle: " + G(joint[Joint::FrictionAngle]) + " degrees"},
    };
    for (const Case &c : cases) {
        const QStringList block = Block(report, c.block);
        EXPECT_TRUE(block.contains(c.line))
            << c.line.toStdString() << "\nnot in the block of " << c.block.toStdString() << ":\n"
            << block.join('\n').toStdString();
    }
}

// In the Maximum Data Tips mode, the tips of the liner, a bolt, a joint and the ground go on with
// their property's values.
TEST_F(MainRoadModelPropertiesTest, MaximumDataTipsShowTheFilesPropertyValues)
{
    ASSERT_TRUE(Open(KirschTunnel(1200).support(Supported()), "tips"));
    ASSERT_TRUE(ChooseStage(kStages));
    ASSERT_TRUE(ClickToolButton(44087)); // Zoom Excavation
    ASSERT_TRUE(ChooseFromMenuWithMouse(44195)); // Maximum Data Tips
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_EQ(entities.GetListCount(9), 3);
    const auto *boltLine = dynamic_cast<const CPolyLine *>(entities.GetList(9).front());
    ASSERT_NE(boltLine, nullptr);
    const CPolyVertex a = boltLine->GetVertex(0), b = boltLine->GetVertex(boltLine->GetLastIndex());
    const double boltAngle = std::atan2(a.y, a.x);
    const std::vector<int> linerRing = fixtures::linerNodes(fx.mesh);
    const std::vector<int> jointRing = fixtures::jointNodes(fx.mesh);
    const std::vector<double> bolt = Bolt(), liner = Liner(), joint = Joint();
    const std::vector<double> damaged = fixtures::materialLineValues(fx.setup, 2);

    using namespace PropertyLine;
    struct Case
    {
        const char *item;
        QPointF at;
        QStringList lines;
    };
    const Case cases[] = {
        {"liner",
         RingMiddle(linerRing, linerRing.size() / 3),
         {"Thickness: " + G(liner[Liner::Thickness]) + " m",
          "Young's modulus: " + G(liner[Liner::YoungsModulus]) + " MPa",
          "Peak compressive strength " + G(liner[Liner::PeakCompressiveStrength]) + " MPa"}},
        {"bolt",
         {(a.x + b.x) / 2, (a.y + b.y) / 2},
         {"Diameter: " + G(bolt[Bolt::BoltDiameter]) + " mm",
          "Tensile capacity: " + G(bolt[Bolt::TensileCapacity]) + " MN"}},
        {"joint",
         RingMiddle(jointRing, jointRing.size() / 8),
         {"Normal stiffness: " + G(joint[Joint::NormalStiffness]) + " MPa/m",
          "Cohesion: " + G(joint[Joint::Cohesion]) + " MPa"}},
        // Inside the material ring, between two bolts.
        {"ground",
         {6.5 * std::cos(boltAngle + 1), 6.5 * std::sin(boltAngle + 1)},
         {"Unit weight: " + G(damaged[Material::UnitWeight]) + " MN/m3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // The mouse comes from elsewhere and rests on the item.
        TipShownAt(view, Pixel(c.at) + QPoint(0, 40));
        const QStringList tip = TipShownAt(view, Pixel(c.at)).split('\n');
        for (const QString &line : c.lines)
            EXPECT_TRUE(tip.contains(line)) << line.toStdString() << "\nnot in:\n"
                                            << tip.join('\n').toStdString();
    }
}

// Graph Bolt Data of all bolts with their capacities: the capacity line is the bolt property's.
TEST_F(MainRoadModelPropertiesTest, BoltChartDrawsTheFilesCapacity)
{
    fixtures::SupportSetup support;
    support.bolts = 3;
    ASSERT_TRUE(Open(KirschTunnel(1200).support(support), "chart"));
    ASSERT_TRUE(ChooseStage(kStages));
    CZivavevView *chart = GraphAllBolts(view, Pixel(38, -30));
    ASSERT_NE(chart, nullptr) << Said().toStdString();

    QStringList captions;
    for (const testsupport::PaintCall &call : ChartTextsDrawn(*chart))
        if (call.text.contains("capacity"))
            captions << call.text.trimmed();
    const std::vector<double> bolt = Bolt();
    using namespace PropertyLine;
    const QString name = fixtures::boltPropertyName(0);
    EXPECT_TRUE(captions.contains(name + ", tensile capacity = " + G(bolt[Bolt::TensileCapacity])
                                  + " [MN]"))
        << captions.join('\n').toStdString();
    EXPECT_TRUE(captions.contains(
        name + ", residual tensile capacity = " + G(bolt[Bolt::ResidualTensileCapacity]) + " [MN]"))
        << captions.join('\n').toStdString();
}

// Show Yield offers the liners when the liner property is plastic and the joints when their
// property lets them slip; the file says which.
TEST_F(MainRoadModelPropertiesTest, ShowYieldOffersLinersAndJointsThatCanYield)
{
    struct Case
    {
        bool plasticLiner;
        int slipCriterion;
    };
    for (const Case c : {Case {false, 0}, Case {true, 1}, Case {true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.plasticLiner << " " << c.slipCriterion);
        fixtures::SupportSetup support = Supported();
        support.plasticLiner = c.plasticLiner;
        support.jointSlipCriterion = c.slipCriterion;
        ASSERT_TRUE(Open(KirschTunnel(1200).support(support),
                         QStringLiteral("yield%1").arg(c.slipCriterion)));
        ASSERT_TRUE(ChooseStage(kStages));
        ASSERT_TRUE(ChooseFromMenuWithMouse(44283)); // Show Yield
        QPointer<CYieldOptionsDlg> panel = MainFrame()->GetOptionPanels().GetYieldOptions();
        ASSERT_FALSE(panel.isNull());
        ASSERT_EQ(panel->GetView(), view);
        EXPECT_EQ(Control(panel, CYieldOptionsDlg::kLiners)->isEnabled(), c.plasticLiner);
        EXPECT_EQ(Control(panel, CYieldOptionsDlg::kJoints)->isEnabled(), c.slipCriterion != 0);
        if (c.plasticLiner) {
            // The stress files mark the first liner element yielded from stage 2 on.
            Click(panel, CYieldOptionsDlg::kLiners);
            EXPECT_TRUE(view->m_DisplaySettings.m_yielded_liners);
            const QString status
                = MainFrame()->GetMainStatusBar()->GetPaneText(CMainStatusBar::kMessagePane);
            EXPECT_TRUE(status.contains("liner")) << status.toStdString();
            Click(panel, CYieldOptionsDlg::kLiners);
        }
        if (c.slipCriterion != 0) {
            Click(panel, CYieldOptionsDlg::kJoints);
            EXPECT_TRUE(view->m_DisplaySettings.m_yielded_joints);
            Click(panel, CYieldOptionsDlg::kJoints);
        }
        // Done closes the panel; the next model opens in a window of its own.
        Click(panel, CYieldOptionsDlg::kDone);
        EXPECT_FALSE(panel->isVisible());
    }
}

// The Horizontal and Vertical Permeability where the ground is saturated: the file's saturated
// conductivity, split by its conductivity ratio and angle.
TEST_F(MainRoadModelPropertiesTest, PermeabilityFollowsTheFilesHydraulicValues)
{
    ASSERT_TRUE(Open(KirschTunnel(1200).groundwater(fixtures::Groundwater::WithStress), "wet"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44197)); // Query Data Tips
    // Outside the material ring, well below the water table.
    const QPointF at(30, -30);
    ASSERT_GT(fx.setup.groundwaterField.pressureHead(at.x(), at.y()), 0);
    const fixtures::HydraulicValues water = fixtures::hydraulicValues(fx.setup, 1);
    const double t = water.conductivityAngle * kDegreesToRadians;
    const double k = water.saturatedConductivity;
    const double r = water.conductivityRatio;
    struct Case
    {
        QString quantity;
        double expected;
    };
    const Case cases[] = {
        {"Horizontal Permeability",
         k * std::cos(t) * std::cos(t) + r * k * std::sin(t) * std::sin(t)},
        {"Vertical Permeability",
         r * k * std::cos(t) * std::cos(t) + k * std::sin(t) * std::sin(t)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity.toStdString());
        ASSERT_TRUE(ChooseQuantityFromCombo(c.quantity));
        // The user turns from the toolbar's combo to the window.
        ActivateMainWindow();
        ActivateWindowOf(view);
        TipShownAt(view, Pixel(at) + QPoint(0, 40));
        const QString tip = TipShownAt(view, Pixel(at));
        const QRegularExpressionMatch match
            = QRegularExpression("^" + c.quantity + " = ([-+0-9.,eE]+)").match(tip);
        ASSERT_TRUE(match.hasMatch()) << "tip: " << tip.toStdString();
        const double shown = match.captured(1).replace(',', '.').toDouble();
        // The tip shows three significant digits.
        EXPECT_NEAR(shown, c.expected, 6e-3 * c.expected) << tip.toStdString();
    }
}

// A model with groundwater grid points shows each point's value over it; Display Options'
// "Show pressure grid" and "Show grid values" take them away and bring the values.
TEST_F(MainRoadModelPropertiesTest, GroundwaterGridShowsItsValueLabels)
{
    fixtures::SupportSetup support;
    support.groundwaterGridPoints = 9;
    ASSERT_TRUE(Open(KirschTunnel(1200).support(support), "grid"));
    const std::vector<fixtures::GridPoint> grid = fixtures::groundwaterGrid(fx.setup, fx.mesh);
    ASSERT_EQ(grid.size(), 9u);
    // The labels drawn: the values written within a few pixels of their point.
    const auto labelsShown = [&] {
        QApplication::processEvents();
        testsupport::RecordingPaintDevice device(view->width(), view->height());
        QPainter painter(&device);
        view->OnDraw(painter);
        painter.end();
        int shown = 0;
        for (const fixtures::GridPoint &point : grid) {
            const QPoint at = Pixel(point.x, point.y);
            for (const testsupport::PaintCall &call :
                 device.callsOf(testsupport::PaintCall::Kind::Text)) {
                const QRectF box = call.transform.mapRect(call.rect);
                if (call.text == QString::asprintf("%.2f", point.value)
                    && std::abs(box.center().x() - at.x()) < 20 && box.center().y() < at.y()
                    && box.center().y() > at.y() - 30) {
                    ++shown;
                    break;
                }
            }
        }
        return shown;
    };

    ASSERT_TRUE(ChooseFromMenuWithMouse(44017)); // Display Options
    CVexeloDisplayOptionsDlg *panel = MainFrame()->GetOptionPanels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    QTabBar *tabs = panel->GetTabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Groundwater")
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    QApplication::processEvents();
    QCheckBox *pressureGrid = Control<QCheckBox>(panel, 16055);
    QCheckBox *gridValues = Control<QCheckBox>(panel, 16746);
    ASSERT_TRUE(pressureGrid && gridValues);
    EXPECT_TRUE(pressureGrid->isEnabled());
    EXPECT_TRUE(gridValues->isEnabled());
    EXPECT_TRUE(pressureGrid->isChecked());

    // The values come with "Show grid values".
    if (!gridValues->isChecked())
        Click(panel, 16746);
    EXPECT_TRUE(view->m_DisplaySettings.m_groundwater_grid_values);
    EXPECT_EQ(labelsShown(), 9);
    // "Show pressure grid" takes the grid away.
    Click(panel, 16055);
    EXPECT_FALSE(view->m_DisplaySettings.m_show_pressure_grid);
    EXPECT_EQ(labelsShown(), 0);
    Click(panel, 16055);
    EXPECT_EQ(labelsShown(), 9);
    Click(panel, 16746);
    EXPECT_EQ(labelsShown(), 0);
    // The panel opens again on the tab chosen last: leave it on the first one.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QApplication::processEvents();
}

} // namespace
