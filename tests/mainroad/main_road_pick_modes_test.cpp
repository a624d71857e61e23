// The pick modes and their right-click pop-ups on the real main window: the material queries
// graphed, copied, written and deleted, bolts and joints graphed from their own pop-ups, the
// Done and Undo of a query line, and the show-values picking of bolts, joints and liners. Each
// mode starts from its menu command and each item is chosen with the mouse from the pop-up the
// right button opens.
#include "main_road_support.h"

#include "dialogs/query_locations_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/support_fixture.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "model/results_bolt.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "tools/material_query.h"
#include "views/results_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace mainroad;

namespace {

class MainRoadPickModesTest : public MainRoadTest
{
protected:
    bool Open(const fixtures::FixtureBuilder &builder, const QString &name)
    {
        fx = builder.write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenZoomedResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    // A point of the model clear of every boundary, bolt and query.
    QPoint EmptySpace() const { return Pixel(38, -30); }
    void Click(QPoint point) { QTest::mouseClick(view, Qt::LeftButton, {}, point); }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
    // A finished query from a to b, sampled at its two ends.
    CMaterialQuery *AddQuery(QPointF a, QPointF b) { return AddTwoPointQuery(*view, a, b); }
    std::vector<CMaterialQuery *> Queries() const { return FinishedQueries(*doc); }
    int Picked() const { return doc->GetEntityManagerObject().CountSelected(SelectionSet::User); }
    int ChartWindows() const { return ChartWindowCount(*doc); }
    // Chooses the pop-up item that graphs and accepts the Graph Data dialog it opens; the chart
    // window that opens is left for the results window again, as a user's click does.
    void ChooseAndGraph(QPoint point, int id)
    {
        AnswerModal([&] { EXPECT_TRUE(ChooseFromContextMenu(view, point, id)); },
                    [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
        QApplication::processEvents();
        ActivateResultsWindow();
    }
    void ActivateResultsWindow() { ActivateWindowOf(view); }
    // Message boxes answered OK from here on (the fixture answers No).
    void AnswerOk()
    {
        QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// Three bolts from the opening, and joint elements round it under a joint boundary; with a
// liner on the opening too when asked.
fixtures::FixtureBuilder SupportedTunnel(bool liner)
{
    fixtures::SupportSetup support;
    support.bolts = 3;
    support.liner = liner;
    support.joints = true;
    support.jointBoundary = true;
    return KirschTunnel(1200).support(support);
}

// Graph Material Queries: Select All, Copy Selected and Graph Selected of its pop-up act on the
// picked queries; Cancel ends the mode.
TEST_F(MainRoadPickModesTest, QueryGraphingPopupPicksCopiesAndGraphs)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "graph"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(AddQuery({20, -20}, {20, 20}));
    ASSERT_TRUE(AddQuery({-20, -20}, {-20, 20}));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44056));
    ASSERT_EQ(doc->GetMouseMode(), 5020);

    PopupShown popup = RightClickAndRead(view, EmptySpace());
    EXPECT_EQ(popup.title, "QueryGraphing");
    EXPECT_FALSE(popup.Item(44084).enabled); // nothing picked yet
    EXPECT_FALSE(popup.Item(44085).enabled);
    EXPECT_TRUE(popup.Item(44086).enabled);
    EXPECT_TRUE(popup.Item(44074).enabled);

    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44086)); // Select All
    EXPECT_EQ(Picked(), 2);
    popup = RightClickAndRead(view, EmptySpace());
    EXPECT_TRUE(popup.Item(44084).enabled);
    EXPECT_TRUE(popup.Item(44085).enabled);

    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44085)); // Copy Selected
    // Both picked queries, the window's quantity at their two ends in its stage, with the values
    // the fixture gives there.
    const QStringList rows = QApplication::clipboard()->text().split("\r\n");
    EXPECT_EQ(rows.value(0), "Sigma 1");
    EXPECT_EQ(rows.value(1),
              "\tStage\tStages\tMaterial_Query_ID\tPoint_x\tPoint_y\tDistance\tValue");
    std::set<std::pair<int, int>> samples; // query number, end
    for (int i = 2; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split('\t');
        if (rows[i].isEmpty())
            continue;
        ASSERT_EQ(cells.size(), 8) << rows[i].toStdString();
        EXPECT_EQ(cells[1], "2");
        EXPECT_EQ(cells[2], QString::number(kStages));
        const double x = cells[4].toDouble(), y = cells[5].toDouble();
        EXPECT_EQ(std::abs(x), 20.0) << rows[i].toStdString();
        EXPECT_EQ(std::abs(y), 20.0) << rows[i].toStdString();
        // The first query lies at x = 20, the second at x = -20; both run up from y = -20.
        EXPECT_EQ(cells[3].toInt(), x > 0 ? 1 : 2) << rows[i].toStdString();
        EXPECT_EQ(cells[6], y < 0 ? "0.000" : "40.000") << rows[i].toStdString();
        const double expected = ExpectedAt(fx, 2, x, y, Sigma1Of);
        EXPECT_NEAR(cells[7].toDouble(), expected, 1e-7 * expected) << rows[i].toStdString();
        samples.insert({cells[3].toInt(), y > 0 ? 1 : 0});
    }
    EXPECT_EQ(samples.size(), 4u);
    EXPECT_EQ(doc->GetMouseMode(), 5020);

    const int charts = ChartWindows();
    ChooseAndGraph(EmptySpace(), 44084); // Graph Selected
    EXPECT_EQ(ChartWindows(), charts + 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44056));
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44074)); // Cancel
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(Picked(), 0);
}

// Delete Material Query: a click picks a query, Delete Selected deletes it; Delete All asks
// first, and only OK deletes every query.
TEST_F(MainRoadPickModesTest, DeletingPopupDeletesThePickedQueriesOrAllAfterTheQuestion)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "delete"));
    CMaterialQuery *first = AddQuery({20, -20}, {20, 20});
    ASSERT_TRUE(first);
    ASSERT_TRUE(AddQuery({-20, -20}, {-20, 20}));
    ASSERT_TRUE(AddQuery({-30, -20}, {-30, 20}));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44026));
    ASSERT_EQ(doc->GetMouseMode(), 5015);
    PopupShown popup = RightClickAndRead(view, EmptySpace());
    EXPECT_EQ(popup.title, "Deleting");
    for (const int id : {44072, 44073, 44074})
        EXPECT_TRUE(popup.Item(id).enabled) << id;

    Click(Pixel(20, 5));
    ASSERT_EQ(Picked(), 1);
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44072)); // Delete Selected
    EXPECT_EQ(Queries().size(), 2u);
    EXPECT_FALSE(doc->GetEntityManagerObject().Contains(first));
    EXPECT_EQ(doc->GetMouseMode(), 5010);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44026));
    messages.clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44073)); // Delete All, answered No
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              "This will delete all of the material queries\nyou have added to this "
              "window");
    EXPECT_EQ(Queries().size(), 2u);
    EXPECT_EQ(doc->GetMouseMode(), 5015);
    AnswerOk();
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44073));
    EXPECT_TRUE(Queries().empty());
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(doc->GetQueryCounter(), 0);
}

// Write Query File: Write All writes every query without a question.
TEST_F(MainRoadPickModesTest, WriteAllWritesEveryQuery)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "write"));
    ASSERT_TRUE(AddQuery({20, -20}, {20, 20}));
    ASSERT_TRUE(AddQuery({-20, -20}, {-20, 20}));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44034));
    ASSERT_EQ(doc->GetMouseMode(), 5024);
    const PopupShown popup = RightClickAndRead(view, EmptySpace());
    EXPECT_EQ(popup.title, "WriteQuery");
    EXPECT_TRUE(popup.Item(44072).enabled);
    EXPECT_TRUE(popup.Item(44073).enabled);

    const QString file = path("all.pvf");
    dialogAnswer = {file};
    messages.clear();
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44073)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); }); // comment
    dialogAnswer.clear();
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    ASSERT_TRUE(QFile::exists(file));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(read.readAll()).split("\r\n");
    EXPECT_EQ(lines.value(7), "2"); // the number of queries
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

// The second step of a query line: Undo takes the last point back, Done finishes the line.
TEST_F(MainRoadPickModesTest, DoneAndUndoOfAQueryLine)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "line"));
    // The points stay where they are clicked.
    SwitchSnapWithPane(false);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025));
    Click(Pixel(10, -20));
    ASSERT_EQ(doc->GetMouseMode(), 5014);
    Click(Pixel(10, 0));
    Click(Pixel(30, 0));
    CMaterialQuery *pending = doc->GetPendingQuery();
    ASSERT_NE(pending, nullptr);
    const PopupShown popup = RightClickAndRead(view, EmptySpace());
    EXPECT_EQ(popup.title, "ExDrawing");
    EXPECT_TRUE(popup.Item(44032).enabled);
    EXPECT_TRUE(popup.Item(44033).enabled);

    const int points = pending->GetNumVertices();
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44033)); // Undo
    EXPECT_EQ(pending->GetNumVertices(), points - 1);
    EXPECT_EQ(doc->GetMouseMode(), 5014);
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44032)); }, // Done
                [](QWidget *dialog) {
                    ASSERT_NE(qobject_cast<CQueryLocationsDlg *>(dialog), nullptr);
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    const std::vector<CMaterialQuery *> queries = Queries();
    ASSERT_EQ(queries.size(), 1u);
    // The first point and the one left after the undo.
    ASSERT_EQ(queries[0]->GetNumVertices(), 2);
    EXPECT_NEAR(queries[0]->GetVertex(1).y, 0, 0.5);
    EXPECT_NEAR(queries[0]->GetVertex(1).x, 10, 0.5);
}

// A bolt's pop-up: Graph Bolt Data puts the bolt into the picked set and graphs it at once; the
// model's one joint is graphed at once from the menu; the Graphing pop-up of the bolts' pick
// mode picks every bolt and graphs them.
TEST_F(MainRoadPickModesTest, SupportPopupsGraphAndCopy)
{
    ASSERT_TRUE(Open(SupportedTunnel(false), "support"));
    ASSERT_TRUE(ChooseStage(kStages));
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_EQ(entities.GetListCount(9), 3);
    CEntity *bolt = entities.GetList(9).front();
    ASSERT_NE(dynamic_cast<CWSJoint *>(entities.GetList(10).front()), nullptr);
    const auto *boltLine = dynamic_cast<const CPolyLine *>(bolt);
    const CPolyVertex boltStart = boltLine->GetVertex(0);
    const CPolyVertex boltEnd = boltLine->GetVertex(boltLine->GetLastIndex());
    const auto onBolt = [&] {
        return Pixel(boltStart.x + 0.9 * (boltEnd.x - boltStart.x),
                     boltStart.y + 0.9 * (boltEnd.y - boltStart.y));
    };

    PopupShown popup = RightClickAndRead(view, onBolt());
    EXPECT_EQ(popup.title, "Bolts");
    EXPECT_TRUE(popup.Item(44067).enabled);
    int charts = ChartWindows();
    ASSERT_FALSE(view->m_DisplaySettings.m_bolt_numbers);
    ChooseAndGraph(onBolt(), 44067); // Graph Bolt Data
    EXPECT_EQ(ChartWindows(), charts + 1);
    EXPECT_TRUE(view->m_DisplaySettings.m_bolt_numbers);
    EXPECT_EQ(doc->GetMouseMode(), 5010);

    // Graph Joint Data of the menu graphs the model's one joint at once.
    ASSERT_EQ(entities.GetListCount(10), 1);
    charts = ChartWindows();
    ASSERT_FALSE(view->m_DisplaySettings.m_joint_numbers);
    AnswerModal([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(44050)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    EXPECT_EQ(ChartWindows(), charts + 1);
    EXPECT_TRUE(view->m_DisplaySettings.m_joint_numbers);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    ActivateResultsWindow();

    // The pick mode of the bolts: Graph Selected waits for a pick.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44043));
    ASSERT_EQ(doc->GetMouseMode(), 5016);
    popup = RightClickAndRead(view, EmptySpace());
    EXPECT_EQ(popup.title, "Graphing");
    EXPECT_FALSE(popup.Item(44070).enabled);
    EXPECT_TRUE(popup.Item(44071).enabled);
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44071)); // Select All
    EXPECT_EQ(Picked(), 3);
    EXPECT_TRUE(RightClickAndRead(view, EmptySpace()).Item(44070).enabled);
    charts = ChartWindows();
    ChooseAndGraph(EmptySpace(), 44070); // Graph Selected
    EXPECT_EQ(ChartWindows(), charts + 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

// A joint on the material ring answers the right button with its own pop-up: Joint Numbers and
// Yielded Joints checked as the window shows them, the items enabled, and each item does its
// work: graph and copy the joint's data, toggle the two display flags, show its values or every
// joint's, switch them off, query along it, and hide the joint boundaries.
TEST_F(MainRoadPickModesTest, JointPopupItemsDoTheirWork)
{
    ASSERT_TRUE(Open(SupportedTunnel(false), "joint"));
    ASSERT_TRUE(ChooseStage(kStages));
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_EQ(entities.GetListCount(10), 1);
    auto *joint = dynamic_cast<CWSJoint *>(entities.GetList(10).front());
    ASSERT_NE(joint, nullptr);
    const std::vector<int> ring = fixtures::jointNodes(fx.mesh);
    ASSERT_GE(ring.size(), 8u);
    ASSERT_NE(ring, fixtures::linerNodes(fx.mesh)); // not on the opening's outline
    // The middle of a ring element well clear of the bolts.
    std::vector<std::pair<CPolyVertex, CPolyVertex>> bolts;
    for (CEntity *e : entities.GetList(9)) {
        const auto *line = dynamic_cast<const CPolyLine *>(e);
        ASSERT_NE(line, nullptr);
        bolts.emplace_back(line->GetVertex(0), line->GetVertex(line->GetLastIndex()));
    }
    QPointF middle;
    double clearance = -1;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const fixtures::Point &a = fx.mesh.node(ring[k]);
        const fixtures::Point &b = fx.mesh.node(ring[(k + 1) % ring.size()]);
        const QPointF m((a.x + b.x) / 2, (a.y + b.y) / 2);
        double nearest = 1e300;
        for (const auto &[from, to] : bolts)
            nearest
                = std::min({nearest, std::hypot(m.x() - from.x, m.y() - from.y),
                            std::hypot(m.x() - to.x, m.y() - to.y),
                            std::hypot(m.x() - (from.x + to.x) / 2, m.y() - (from.y + to.y) / 2)});
        if (nearest > clearance) {
            clearance = nearest;
            middle = m;
        }
    }
    ASSERT_GT(clearance, 1.0);
    const auto onJoint = [&] { return Pixel(middle.x(), middle.y()); };
    const CDisplaySettings &display = view->m_DisplaySettings;

    const std::vector<int> items
        = {44225, 44078, 44077, 44212, 44216, 44459, 44460, 44239, 44260, 44256};
    for (const bool flags : {false, true}) {
        SCOPED_TRACE(flags);
        // Joint Numbers one way and Yielded Joints the other, set from the display toolbar's
        // joints button and its drop-down.
        if (display.m_joint_numbers != flags)
            ASSERT_TRUE(ChooseFromDropDown(44096, 44351));
        if (display.m_yielded_joints == flags)
            ASSERT_TRUE(ClickToolButton(44096));
        ASSERT_EQ(display.m_joint_numbers, flags);
        ASSERT_EQ(display.m_yielded_joints, !flags);
        const PopupShown popup = RightClickAndRead(view, onJoint());
        ASSERT_EQ(popup.title, "Joints");
        EXPECT_EQ(popup.Ids(), items);
        // Every item but "all joints off", which waits for the joints' values to show.
        for (const int id : items)
            EXPECT_EQ(popup.Item(id).enabled, id != 44239) << id;
        EXPECT_EQ(popup.Item(44212).checked, flags);
        EXPECT_EQ(popup.Item(44216).checked, !flags);
    }

    // Joint Numbers and Yielded Joints toggle their flags.
    ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44212));
    EXPECT_FALSE(display.m_joint_numbers);
    ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44216));
    EXPECT_TRUE(display.m_yielded_joints);
    EXPECT_TRUE(RightClickAndRead(view, onJoint()).Item(44216).checked);

    // Copy Joint Data: the joint's elements for the window's stage.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44077));
    // Each element along the ring with its ends, the distance of its middle along the joint and
    // the stresses the fixture wrote for it; the first element yields from stage 2 on.
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied.count("\r\n\r\n"), 1); // the header, then one line per element
    EXPECT_EQ(copied.count("\r\n"), 3 + int(ring.size()));
    const QStringList rows = copied.split("\r\n");
    EXPECT_EQ(rows.value(0), QStringLiteral("Joint 1 on stage %1").arg(kStages));
    EXPECT_EQ(rows.value(1), "Joint Elements");
    EXPECT_EQ(rows.value(2),
              "start_x\tstart_y\tend_x\tend_y\tDistance\tNormal_Stress\tShear_Stress"
              "\tNormal_Displacement\tShear_Displacement\tYielded");
    double along = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        SCOPED_TRACE(k);
        const fixtures::Point &a = fx.mesh.node(ring[k]);
        const fixtures::Point &b = fx.mesh.node(ring[(k + 1) % ring.size()]);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const auto [normal, shear] = fixtures::jointStresses(int(k), kStages);
        const QStringList cells = rows.value(4 + int(k)).split('\t');
        ASSERT_EQ(cells.size(), 10) << rows.value(4 + int(k)).toStdString();
        EXPECT_EQ(cells[0], QString::asprintf("%.3f", a.x));
        EXPECT_EQ(cells[1], QString::asprintf("%.3f", a.y));
        EXPECT_EQ(cells[2], QString::asprintf("%.3f", b.x));
        EXPECT_EQ(cells[3], QString::asprintf("%.3f", b.y));
        EXPECT_NEAR(cells[4].toDouble(), along + length / 2, 1e-3);
        EXPECT_DOUBLE_EQ(cells[5].toDouble(), normal);
        EXPECT_DOUBLE_EQ(cells[6].toDouble(), shear);
        EXPECT_EQ(cells[7], "0");
        EXPECT_EQ(cells[8], "0");
        EXPECT_EQ(cells[9], k == 0 ? "Yes" : "No");
        along += length;
    }

    // Graph Joint Data: the joint picked and graphed at once.
    int charts = ChartWindows();
    ChooseAndGraph(onJoint(), 44078);
    EXPECT_EQ(ChartWindows(), charts + 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);

    // Show values of this joint, of every joint, then none; the options panel.
    joint->SetShowValues(false);
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44459)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    EXPECT_TRUE(joint->GetShowValues());
    EXPECT_TRUE(view->GetShowValues().m_styles[CSupportValueSettings::kJoints].m_shown);
    EXPECT_TRUE(RightClickAndRead(view, onJoint()).Item(44239).enabled);
    joint->SetShowValues(false);
    ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44460));
    EXPECT_TRUE(joint->GetShowValues());
    ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44239));
    EXPECT_FALSE(view->GetShowValues().m_styles[CSupportValueSettings::kJoints].m_shown);
    QString options;
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44260)); },
                [&](QWidget *dialog) {
                    options = dialog->windowTitle();
                    static_cast<QDialog *>(dialog)->reject();
                });
    EXPECT_EQ(options, "Show Values");

    // Query Boundary: a query along the joint, through its points on the ring; it lies over the
    // joint then and would take its right clicks.
    QString caption;
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44225)); },
                [&](QWidget *dialog) {
                    caption = dialog->windowTitle();
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(caption, "Location to Query Joint");
    ASSERT_EQ(Queries().size(), 1u);
    const CMaterialQuery &query = *Queries().front();
    ASSERT_GE(query.GetNumSamples(), int(ring.size()));
    for (int i = 0; i < query.GetNumSamples(); ++i)
        EXPECT_LT(DistanceToNearestNode(fx.mesh, ring, query.GetPoint(i).x, query.GetPoint(i).y),
                  1e-9)
            << i;
    entities.DeleteEntity(Queries().front(), true);

    // Hide Boundary: the joint boundaries go.
    ASSERT_TRUE(display.m_bound_visible_joint);
    ASSERT_TRUE(ChooseFromContextMenu(view, onJoint(), 44256));
    EXPECT_FALSE(display.m_bound_visible_joint);
}

// Toggle Show Values: a click on a bolt turns its values off; a drag over items of mixed state
// gives each the opposite of the first one hit; the pop-up's All ... On items keep the mode, and
// Done ends it.
TEST_F(MainRoadPickModesTest, ShowValuesPickingTogglesTheItemsHit)
{
    ASSERT_TRUE(Open(SupportedTunnel(true), "values"));
    ASSERT_TRUE(ChooseStage(kStages));
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_EQ(entities.GetListCount(9), 3);
    std::vector<CResultsBolt *> bolts;
    for (CEntity *e : entities.GetList(9))
        bolts.push_back(dynamic_cast<CResultsBolt *>(e));
    ASSERT_TRUE(bolts[0] && bolts[1] && bolts[2]);
    const auto onBolt = [&](const CResultsBolt *bolt) {
        const CPolyVertex a = bolt->GetVertex(0), b = bolt->GetVertex(bolt->GetLastIndex());
        return Pixel(a.x + 0.9 * (b.x - a.x), a.y + 0.9 * (b.y - a.y));
    };
    // Values off: the first "all bolts on" asks for the quantities.
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onBolt(bolts[0]), 44455)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    for (const CResultsBolt *bolt : bolts)
        ASSERT_TRUE(bolt->GetShowValues());

    ASSERT_TRUE(ChooseFromMenuWithMouse(44359));
    ASSERT_EQ(doc->GetMouseMode(), 5079);
    Click(onBolt(bolts[1]));
    EXPECT_TRUE(bolts[0]->GetShowValues());
    EXPECT_FALSE(bolts[1]->GetShowValues());
    EXPECT_TRUE(bolts[2]->GetShowValues());
    Click(onBolt(bolts[1]));
    EXPECT_TRUE(bolts[1]->GetShowValues());
    Click(onBolt(bolts[0]));
    ASSERT_FALSE(bolts[0]->GetShowValues());

    // A drag over the whole model: every bolt takes the opposite of the first bolt, every lined
    // boundary's liners the opposite of the first liner's.
    const CMeshSupport &support = doc->GetResultsMesh()->GetSupport();
    ASSERT_GT(support.GetNumBeams(), 0);
    const bool linersBefore = support.GetBeamShowValues(0);
    Drag(Pixel(-kHalfWidth + 1, kHalfWidth - 1), Pixel(kHalfWidth - 1, -kHalfWidth + 1));
    for (const CResultsBolt *bolt : bolts)
        EXPECT_TRUE(bolt->GetShowValues());
    for (int beam = 0; beam < support.GetNumBeams(); ++beam)
        EXPECT_EQ(support.GetBeamShowValues(beam), !linersBefore) << beam;
    EXPECT_EQ(doc->GetMouseMode(), 5079);

    const PopupShown popup = RightClickAndRead(view, EmptySpace());
    EXPECT_EQ(popup.title, "ToggleShowValues");
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44458)); // All Liners On
    for (int beam = 0; beam < support.GetNumBeams(); ++beam)
        EXPECT_TRUE(support.GetBeamShowValues(beam)) << beam;
    EXPECT_EQ(doc->GetMouseMode(), 5079);
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44074)); // Done
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

} // namespace

// Material queries live in the tools file: adding one (its Done answered in the Specify Query
// Locations dialog), editing its locations and deleting it each leave the window's tools changed,
// so that closing the window asks to save them.
TEST_F(MainRoadPickModesTest, AddingEditingAndDeletingAQueryAreChangesToSave)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "unsaved"));
    ASSERT_FALSE(view->AreToolsOrLinesChanged());
    auto accept = [](QWidget *dialog) {
        ASSERT_NE(qobject_cast<CQueryLocationsDlg *>(dialog), nullptr);
        static_cast<QDialog *>(dialog)->accept();
    };
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025));
    Click(Pixel(10, -20));
    Click(Pixel(10, 0));
    Click(Pixel(30, 0));
    AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44032)); }, accept);
    ASSERT_EQ(Queries().size(), 1u);
    EXPECT_TRUE(view->AreToolsOrLinesChanged());

    // Each change on its own, from a window whose tools were just saved.
    const QPoint onQuery = Pixel(20, 0);
    const struct
    {
        int command;
        const char *what;
    } cases[] = {{44031, "Edit Locations"}, {44037, "Delete"}};
    for (const auto &c : cases) {
        view->SetToolsModified(false, true);
        if (c.command == 44031)
            AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(view, onQuery, c.command)); },
                        accept);
        else
            ASSERT_TRUE(ChooseFromContextMenu(view, onQuery, c.command));
        EXPECT_TRUE(view->AreToolsOrLinesChanged()) << c.what;
    }
    EXPECT_TRUE(Queries().empty());

    // Closing the window asks (the fixture answers No).
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57602));
    EXPECT_TRUE(messages.join("\n").contains("Save Drawing Tools")) << Said().toStdString();
}

// A click on a stage tab in the middle of a query line leaves the keyboard with the window: Enter
// typed next is the line's Done.
TEST_F(MainRoadPickModesTest, EnterAfterAStageTabClickEndsTheQueryLine)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "tabs"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025));
    Click(Pixel(10, -20));
    Click(Pixel(10, 0));
    Click(Pixel(30, 0));
    ASSERT_EQ(doc->GetMouseMode(), 5014);
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_EQ(doc->GetMouseMode(), 5014);
    int asked = 0;
    AnswerModal([&] { TypeKeys(QKeySequence(Qt::Key_Return)); },
                [&asked](QWidget *dialog) {
                    ++asked;
                    ASSERT_NE(qobject_cast<CQueryLocationsDlg *>(dialog), nullptr);
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(Queries().size(), 1u);
}
