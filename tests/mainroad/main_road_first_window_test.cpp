// The first window a user sees on the example tunnel: the results window fills the main window,
// the legend's labels tell its bands apart, and the quantity combo shows the active window's
// quantity.
#include "main_road_support.h"

#include "display/ent_legend.h"
#include "document/lumiscope_doc.h"
#include "framework/view/cad_view.h"
#include "resources/command_table.h"
#include "results/data_ids.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "shell/toolbar_resources.h"

#include "recording_paint_device.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace mainroad;

namespace {

// Test fixture for the first look at the example tunnel: Open brings a model up through File >
// Open, and LegendNumbers reads back the labels the legend of the active results view draws.
class FirstWindowTest : public MainRoadTest
{
protected:
    // Writes the tunnel as an archive under the test's folder and opens it through File > Open.
    // The app is started only on the first call, so a second call opens another model beside the
    // first in the same main window. A failed write is recorded as a test failure, but the open is
    // still tried.
    CLumiscopeDoc *Open(const QString &name)
    {
        const fixtures::FixtureResult fx = KirschTunnel(1500).archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        if (!app)
            StartApp();
        return OpenThroughFileOpen(fx.archiveFile);
    }

    // The numbers the legend of the active results view writes beside its colour bar, fixed or
    // exponential as the quantity's legend format says (stresses fixed, displacements and strains
    // exponential).
    QStringList LegendNumbers(CLumiscopeDoc *doc)
    {
        auto *view = qobject_cast<QBX_ViewCAD *>(app->GetActiveResultsView());
        EXPECT_NE(view, nullptr);
        QStringList numbers;
        if (!view || !doc->GetLegend())
            return numbers;
        view->grab(); // the view lays out its legend as it paints
        // The recording device is the size of the view, so the legend lays out as it does on
        // screen and the text it draws is kept for reading.
        RecordingPaintDevice device(view->width(), view->height());
        {
            QPainter painter(&device);
            view->GetTransform().SetDC(&painter);
            doc->GetLegend()->Draw(painter, view->GetTransform());
        }
        // Keeps only numbers with a decimal point and an optional exponent, such as " -1.25e+03 "
        // or "10.00". A title, a unit or a bare "12" is dropped.
        static const QRegularExpression number(
            QStringLiteral("^\\s*-?\\d+\\.\\d+([eE][-+]?\\d+)?\\s*$"));
        for (const QString &text : device.texts())
            if (number.match(text).hasMatch())
                numbers << text.trimmed();
        return numbers;
    }
};

// Every toolbar button and every menu item of a command on a toolbar shows a picture of its own,
// at the toolbar's size and twice it; no two commands share one.
TEST_F(FirstWindowTest, ToolbarCommandsHavePicturesOfTheirOwn)
{
    ASSERT_NE(Open("tunnel"), nullptr) << Said().toStdString();
    QMainWindow *main = app->GetMainFrame();
    std::map<int, QAction *> pictured;
    for (QToolBar *bar : main->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (const int id = CommandIdOfAction(action))
                pictured[id] = action;
    // Collects the command ids of the buttons on the listed toolbars. These decide which menu
    // items must carry pictures as well.
    std::set<int> onToolbars;
    for (const int toolbar :
         {6000, 6006, 6008, 6009, 6010, 6012, 6013, 6016, 6019, 6022, 6028, 6030, 6031, 6033})
        if (const std::optional<std::vector<int>> buttons = GetToolBarResource(toolbar))
            onToolbars.insert(buttons->begin(), buttons->end());
    onToolbars.erase(0);
    onToolbars.erase(44001); // the quantity combo takes the button's place
    std::vector<QMenu *> menus;
    for (QAction *top : main->menuBar()->actions())
        if (top->menu())
            menus.push_back(top->menu());
    // Walks the menu bar depth first with a stack, so submenus at any depth are visited. A menu
    // item of a toolbar command replaces the button for the same id, leaving one action per id.
    while (!menus.empty()) {
        QMenu *menu = menus.back();
        menus.pop_back();
        for (QAction *action : menu->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
            else if (onToolbars.count(CommandIdOfAction(action)))
                pictured[CommandIdOfAction(action)] = action;
        }
    }
    EXPECT_GE(pictured.size(), 30u);
    std::map<QByteArray, int> seen;
    for (const auto &[id, action] : pictured) {
        SCOPED_TRACE(CommandMenuText(id).toStdString());
        ASSERT_FALSE(action->icon().isNull()) << id;
        for (const int size : {24, 48}) {
            const QImage image = action->icon().pixmap(QSize(size, size)).toImage();
            EXPECT_GE(image.width(), size) << id;
            // Counts the pixels with any alpha. At 24 by 24 (576 pixels), more than 28 must be
            // drawn.
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 0;
            EXPECT_GT(drawn, image.width() * image.height() / 20) << id << " is nearly empty";
        }
        // The 24-pixel image is converted to one format, so equal pictures give equal bytes. When
        // emplace finds those bytes already present, it returns false, and at names the id seen
        // first.
        const QImage small
            = action->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QByteArray bytes(reinterpret_cast<const char *>(small.constBits()),
                               small.sizeInBytes());
        const auto [at, fresh] = seen.emplace(bytes, id);
        EXPECT_TRUE(fresh) << id << " looks like " << at->second;
    }
}

TEST_F(FirstWindowTest, ResultsWindowOpensMaximisedInTheMainWindow)
{
    ASSERT_NE(Open("tunnel"), nullptr) << Said().toStdString();
    QMdiSubWindow *frame = app->GetMdiArea()->currentSubWindow();
    ASSERT_NE(frame, nullptr);
    // The frame must be maximised and exactly fill the MDI area's viewport, not just be large.
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->size(), app->GetMdiArea()->viewport()->size());
}

TEST_F(FirstWindowTest, LegendLabelsTellEveryBandApart)
{
    CLumiscopeDoc *doc = Open("tunnel");
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    struct Case
    {
        const char *name;
        const char *quantity;
        int stage;
        bool uniform;
    };
    // On the uniform in-situ stage the legend is expected to show the single label "10.00". The
    // other cases need at least five labels, all different.
    const Case cases[] = {
        {"Sigma 1 of the in-situ stage", "Sigma 1", 1, true},
        {"Sigma 1 around the opening", "Sigma 1", 2, false},
        {"Total Displacement", "Total Displacement", 2, false},
        {"X Displacement", "Horizontal Displacement (abs)", 3, false},
        {"Maximum Shear Strain", "Maximum Shear Strain", 2, false},
    };
    // The cases run in order on the same document, each choosing its quantity and then its stage.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChooseQuantityFromCombo(c.quantity));
        ASSERT_TRUE(ChooseStage(c.stage));
        const QStringList numbers = LegendNumbers(doc);
        if (c.uniform) {
            EXPECT_EQ(numbers, QStringList {QStringLiteral("10.00")});
            continue;
        }
        EXPECT_GE(numbers.size(), 5) << numbers.join(" | ").toStdString();
        EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size())
            << numbers.join(" | ").toStdString();
    }
    // Any message the program put out while the cases ran fails the test.
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(FirstWindowTest, QuantityComboFollowsTheActiveWindow)
{
    ASSERT_NE(Open("first"), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseQuantityFromCombo("Sigma 3")); // in the first model's window
    CDataTypeComboBox *combo = MainFrame()->GetQuantityCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Sigma 3");
    // The new model's window shows Sigma 1, not the Sigma 3 chosen in the first window.
    ASSERT_NE(Open("second"), nullptr) << Said().toStdString();
    EXPECT_EQ(combo->currentText(), "Sigma 1");
    // Back to the first window through the Window menu's list.
    ASSERT_TRUE(ChooseFromMenuWithMouse(QBX_MainFrame::kFirstWindowListItem));
    // Going back to the first window brings its own quantity back into the combo.
    EXPECT_EQ(combo->currentText(), "Sigma 3");
}

} // namespace
