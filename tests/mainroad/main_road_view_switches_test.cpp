// The results window's overlay switches in the menus: View > Ground Level shows and hides the
// ground elevation lines of a model with a gravity field stress (and is greyed for any other),
// the options file carries the ground level and stress block switches, the 3-D window's View menu
// holds both switches, and the strength-reduction chart's Chart menu shows its own commands only.
#include "main_road_support.h"

#include "charts/zivavev_view_tarno.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "framework/view/view_transform.h"
#include "reports/options_file.h"
#include "resources/command_table.h"
#include "results/ground_elevation_text.h"
#include "shell/main_frame.h"
#include "views/results_view.h"
#include "views/view_3d.h"
#include "views/view_item_settings.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace mainroad;

namespace {

constexpr int kGroundLevel = 44091;
constexpr int kStressBlock = 44039;
constexpr int kNew3DWindow = 44164;
constexpr int kGraphShearStrengthReduction = 44339;
constexpr double kGroundElevation = 30;

class MainRoadViewSwitchesTest : public MainRoadTest
{
protected:
    CLumiscopeView *OpenModel(fixtures::FixtureBuilder builder, const QString &name)
    {
        const fixtures::FixtureResult fx = builder.archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        return OpenZoomedResultsView(fx.archiveFile, doc);
    }
    // Opens the menu bar's popup with the title by a click, as a user does, and reads the items
    // it shows; the popup is closed again.
    std::vector<PopupItem> ReadMenuBarPopup(const QString &title)
    {
        ActivateMainWindow();
        QMenuBar *bar = app->GetMainFrame()->menuBar();
        std::vector<PopupItem> items;
        for (QAction *top : bar->actions()) {
            if (!top->menu() || top->menu()->title() != title)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            EXPECT_NE(popup, nullptr) << title.toStdString();
            if (!popup)
                return items;
            for (const QAction *action : popup->actions())
                if (action->isVisible() && !action->isSeparator())
                    items.push_back({CommandIdOfAction(action), action->text(), action->isEnabled(),
                                     action->isChecked()});
            popup->close();
            QApplication::processEvents();
            return items;
        }
        ADD_FAILURE() << "the menu bar has no " << title.toStdString();
        return items;
    }
    static PopupItem Item(const std::vector<PopupItem> &items, int id)
    {
        for (const PopupItem &item : items)
            if (item.id == id)
                return item;
        return {};
    }
    optionsfile::ViewOptions Options(CLumiscopeView &window)
    {
        return {&window.m_DisplaySettings, &window.m_ContourSettings, &window.m_ViewItems};
    }
    // The pixels of the window's picture that differ between the two pictures, in the rows
    // around the row.
    static int ChangedPixelsNear(const QImage &a, const QImage &b, int row)
    {
        int changed = 0;
        for (int y = std::max(0, row - 1); y <= std::min(a.height() - 1, row + 1); ++y)
            for (int x = 0; x < a.width(); ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
        return changed;
    }

    CLumiscopeDoc *doc = nullptr;
};

TEST_F(MainRoadViewSwitchesTest, GroundLevelShowsAndHidesTheGroundElevationLines)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).groundSurface(kGroundElevation), "gravity");
    ASSERT_NE(view, nullptr);
    CGroundElevationText *ground = doc->GetGroundElevationText();
    ASSERT_NE(ground, nullptr);
    PopupItem item = Item(ReadMenuBarPopup("&View"), kGroundLevel);
    EXPECT_EQ(item.text, "Ground Le&vel");
    EXPECT_TRUE(item.enabled);
    EXPECT_FALSE(item.checked);
    const QImage without = view->grab().toImage();
    EXPECT_FALSE(ground->IsVisible());

    ASSERT_TRUE(ChooseFromMenuWithMouse(kGroundLevel));
    EXPECT_TRUE(view->m_ViewItems.m_bShowGroundLevel);
    const QImage with = view->grab().toImage();
    EXPECT_TRUE(ground->IsVisible());
    // The dash-dot line runs across the window at the ground's height.
    const int row = view->GetTransform().WorldToScreen(0, kGroundElevation).y();
    ASSERT_GT(row, 0);
    ASSERT_LT(row, without.height());
    EXPECT_GT(ChangedPixelsNear(without, with, row), without.width() / 3);
    item = Item(ReadMenuBarPopup("&View"), kGroundLevel);
    EXPECT_TRUE(item.enabled);
    EXPECT_TRUE(item.checked);

    ASSERT_TRUE(ChooseFromMenuWithKeys(kGroundLevel));
    EXPECT_FALSE(view->m_ViewItems.m_bShowGroundLevel);
    EXPECT_EQ(ChangedPixelsNear(without, view->grab().toImage(), row), 0);
    EXPECT_FALSE(ground->IsVisible());
}

// A model with a constant field stress has no ground surface: the item is greyed, and an options
// file that turns the ground level on leaves it off.
TEST_F(MainRoadViewSwitchesTest, GroundLevelIsGreyedWithoutAGroundSurface)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200), "constant");
    ASSERT_NE(view, nullptr);
    const PopupItem item = Item(ReadMenuBarPopup("&View"), kGroundLevel);
    EXPECT_EQ(item.id, kGroundLevel);
    EXPECT_FALSE(item.enabled);
    EXPECT_FALSE(item.checked);

    CViewItemSettings wanted = view->m_ViewItems;
    wanted.m_bShowGroundLevel = true;
    CDisplaySettings display = view->m_DisplaySettings;
    CContourSettings contours = view->m_ContourSettings;
    const QString text = optionsfile::Write({&display, &contours, &wanted});
    ASSERT_EQ(optionsfile::Read(text, Options(*view)), optionsfile::ReadResult::Read);
    EXPECT_TRUE(view->m_ViewItems.m_bShowGroundLevel);
    optionsfile::ApplyLoadedOptions(*view);
    EXPECT_FALSE(view->m_ViewItems.m_bShowGroundLevel);
}

// The options file keeps both switches as the menus left them, and reading it back restores them
// on a model that has a ground surface.
TEST_F(MainRoadViewSwitchesTest, OptionsFileCarriesTheGroundLevelAndStressBlockSwitches)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).groundSurface(kGroundElevation), "gravity");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kGroundLevel));
    ASSERT_TRUE(view->m_ViewItems.m_bShowStressBlock);
    const QString shown = optionsfile::Write(Options(*view));
    EXPECT_TRUE(shown.contains("* Stress Block\r\n1\r\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("* Ground Level\r\n1\r\n")) << shown.toStdString();

    // The stress block's own switch, then the file read back.
    const bool &block = view->m_ViewItems.m_bShowStressBlock;
    ASSERT_TRUE(MainFrame()->RouteCommand(kStressBlock));
    EXPECT_FALSE(block);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kGroundLevel));
    EXPECT_FALSE(view->m_ViewItems.m_bShowGroundLevel);
    const QString hidden = optionsfile::Write(Options(*view));
    EXPECT_TRUE(hidden.contains("* Stress Block\r\n0\r\n")) << hidden.toStdString();
    EXPECT_TRUE(hidden.contains("* Ground Level\r\n0\r\n")) << hidden.toStdString();

    ASSERT_EQ(optionsfile::Read(shown, Options(*view)), optionsfile::ReadResult::Read);
    optionsfile::ApplyLoadedOptions(*view);
    EXPECT_TRUE(block);
    EXPECT_TRUE(view->m_ViewItems.m_bShowGroundLevel);
    ASSERT_EQ(optionsfile::Read(hidden, Options(*view)), optionsfile::ReadResult::Read);
    optionsfile::ApplyLoadedOptions(*view);
    EXPECT_FALSE(block);
    EXPECT_FALSE(view->m_ViewItems.m_bShowGroundLevel);
}

// The stress block's menu switch answers the results window: checked while the block shows, and
// greyed for a groundwater-only model, which has no field stress. Its item stands in the 3-D
// window's View menu, with Ground Level, where neither has anything to switch.
TEST_F(MainRoadViewSwitchesTest, StressBlockSwitchAndTheThreeDWindowsItems)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).groundSurface(kGroundElevation), "gravity");
    ASSERT_NE(view, nullptr);
    const auto state = [&] {
        QBX_CommandUI command;
        command.id = kStressBlock;
        EXPECT_TRUE(MainFrame()->UpdateCommand(command));
        return command;
    };
    EXPECT_TRUE(state().enabled);
    EXPECT_TRUE(state().checked);
    ASSERT_TRUE(MainFrame()->RouteCommand(kStressBlock));
    EXPECT_FALSE(view->m_ViewItems.m_bShowStressBlock);
    EXPECT_TRUE(state().enabled);
    EXPECT_FALSE(state().checked);
    ASSERT_TRUE(MainFrame()->RouteCommand(kStressBlock));
    EXPECT_TRUE(view->m_ViewItems.m_bShowStressBlock);

    ASSERT_TRUE(ChooseFromMenuWithMouse(kNew3DWindow));
    ASSERT_NE(qobject_cast<CMeshView *>(app->GetActiveView()), nullptr);
    const std::vector<PopupItem> items = ReadMenuBarPopup("&View");
    for (const int id : {kStressBlock, kGroundLevel}) {
        EXPECT_EQ(Item(items, id).id, id);
        EXPECT_FALSE(Item(items, id).enabled) << id;
    }
    EXPECT_EQ(Item(items, kStressBlock).text, "Stress &Block");

    CLumiscopeView *wet = OpenModel(KirschTunnel(1200).groundwater(fixtures::Groundwater::Only),
                                    "groundwater only");
    ASSERT_NE(wet, nullptr);
    wet->m_ViewItems.m_bShowStressBlock = true;
    EXPECT_FALSE(state().enabled);
    EXPECT_FALSE(state().checked);
}

// The strength-reduction chart's Chart menu holds the chart's commands and none of the commands
// of the slope results' charts.
TEST_F(MainRoadViewSwitchesTest, StrengthReductionChartMenuShowsItsOwnCommandsOnly)
{
    CLumiscopeView *view
        = OpenModel(KirschTunnel(1200).strengthReduction({1.0, 1.2, 1.4}), "reduction");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kGraphShearStrengthReduction));
    ASSERT_NE(qobject_cast<CZivavevViewTarno *>(app->GetActiveView()), nullptr);
    std::set<int> shown;
    for (const PopupItem &item : ReadMenuBarPopup("&Chart"))
        shown.insert(item.id);
    for (const int slopeOnly : {44423, 44431, 44399, 44434, 44435, 44440, 44436, 44178})
        EXPECT_FALSE(shown.count(slopeOnly)) << slopeOnly;
    for (const int own :
         {44183, 44319, 44424, 44143, 44125, 44430, 44425, 44426, 44427, 44428, 44429})
        EXPECT_TRUE(shown.count(own)) << own;
}

} // namespace
