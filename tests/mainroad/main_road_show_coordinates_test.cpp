// The Show Coordinates panel over the example tunnel: chosen from the menu bar, it lists the
// boundary kinds the model has, switches their coordinates kind by kind, object by object with
// clicks in the window, and writes the coordinate format into the window's transform.
#include "main_road_support.h"
#include "support/dialog_controls.h"

#include "dialogs/data_exchange.h"
#include "dialogs/show_coordinates_panel.h"
#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "shell/show_coordinates_command.h"
#include "views/results_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

using dialogcontrols::Control;

constexpr int kExternal = 1003;
constexpr int kExcavation = 1002;

class MainRoadShowCoordinatesTest : public MainRoadTest
{
protected:
    CLumiscopeView *OpenTunnel()
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        return dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    }
    // (entities of the kind, how many show their coordinates)
    std::pair<int, int> Showing(int kind)
    {
        CEntityManager &entities = doc->GetEntityManagerObject();
        std::pair<int, int> count {0, 0};
        for (int i = 0; i < entities.GetEntityCount(); ++i) {
            const CEntity *entity = entities.GetEntity(i);
            if (!entity || entity->GetKind() != kind)
                continue;
            ++count.first;
            count.second += entity->GetShowVertexCoordinates() ? 1 : 0;
        }
        return count;
    }
    CLumiscopeDoc *doc = nullptr;
};

TEST_F(MainRoadShowCoordinatesTest, PanelSwitchesCoordinatesByKindAndByClick)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44333));
    QApplication::processEvents();
    CEntityListPanel *panel = coordinatespanel::FindPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(doc->GetMouseMode(), CEntityListPanel::kMouseMode);

    // Only the kinds the tunnel has, in the table's order; nothing shown yet.
    const QStringList kinds = panel->GetKindNames();
    ASSERT_GE(kinds.size(), 2);
    EXPECT_EQ(kinds[0], QStringLiteral("External Boundary"));
    EXPECT_EQ(kinds[1], QStringLiteral("Excavation Boundaries"));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Bolts")));
    auto *list = Control<QListWidget>(*panel, CEntityListPanelBase::kCheckList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);

    QTest::mouseClick(Control<QPushButton>(*panel, CEntityListPanelBase::kShowAll), Qt::LeftButton);
    EXPECT_EQ(Showing(kExternal).second, Showing(kExternal).first);
    EXPECT_EQ(Showing(kExcavation).second, Showing(kExcavation).first);
    QTest::mouseClick(Control<QPushButton>(*panel, CEntityListPanelBase::kClearAll),
                      Qt::LeftButton);
    EXPECT_EQ(Showing(kExternal).second, 0);

    // A click on the opening's boundary shows its coordinates alone.
    const QPoint onOpening = view->GetTransform().WorldToScreen(kRadius, 0);
    QTest::mouseClick(view, Qt::LeftButton, {}, onOpening);
    QApplication::processEvents();
    EXPECT_EQ(Showing(kExcavation).second, 1);
    EXPECT_EQ(Showing(kExternal).second, 0);
    const int row = int(kinds.indexOf(QStringLiteral("Excavation Boundaries")));
    EXPECT_EQ(list->item(row)->checkState(),
              Showing(kExcavation).first == 1 ? Qt::Checked : Qt::PartiallyChecked);
    // A click where nothing lies changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->GetTransform().WorldToScreen(20, 20));
    EXPECT_EQ(Showing(kExcavation).second, 1);

    // The decimals typed into the expanded panel reach the window's transform.
    auto *more = Control<QPushButton>(*panel, CEntityListPanelBase::kMore);
    EXPECT_EQ(more->text(), QStringLiteral("More >>"));
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(more->text(), QStringLiteral("Less <<"));
    EXPECT_TRUE(panel->IsExpanded());
    dialogcontrols::Type(*panel, CEntityListPanelBase::kDecimals, QStringLiteral("12"));
    EXPECT_EQ(view->GetTransform().GetCoordinateLabelStyle().decimals, 12);
    // The arrows beside the field stay within 0 to 10.
    auto *arrows = Control<CUpDownButtons>(*panel, CEntityListPanelBase::kDecimalsSpin);
    ASSERT_NE(arrows, nullptr);
    dialogcontrols::Type(*panel, CEntityListPanelBase::kDecimals, QStringLiteral("10"));
    QTest::mouseClick(arrows->UpButton(), Qt::LeftButton);
    EXPECT_EQ(view->GetTransform().GetCoordinateLabelStyle().decimals, 10);
    QTest::mouseClick(arrows->DownButton(), Qt::LeftButton);
    EXPECT_EQ(view->GetTransform().GetCoordinateLabelStyle().decimals, 9);

    // Closing ends the mode.
    QTest::mouseClick(Control<QPushButton>(*panel, CEntityListPanelBase::kClose), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(coordinatespanel::FindPanel(), nullptr);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

} // namespace
