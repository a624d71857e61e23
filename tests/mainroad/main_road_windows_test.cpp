// The model windows as a user arranges and closes them on the real main window: Window > Cascade
// leaves every window a usable size, and closing a chart, the Info Viewer, a log or a 3-D window
// brings back the window the user came from.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "shell/framework_main_frame.h"
#include "shell/main_frame.h"
#include "shell/mdi_tab_manager.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

constexpr int kCascade = 57650;
constexpr int kNewWindow = 57648;

class MainRoadWindowsTest : public MainRoadTest
{
protected:
    // Opens a small tunnel through File Open; its results window, or null.
    QMdiSubWindow *OpenModel(const QString &name)
    {
        const fixtures::FixtureResult fx = KirschTunnel(600).archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        if (!app)
            StartApp();
        EXPECT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
        QApplication::processEvents();
        return app->GetMdiArea()->activeSubWindow();
    }
    // Double-clicks the window's tab in the strip below the windows, as a user closes it there.
    bool CloseThroughItsTab(QMdiSubWindow *window)
    {
        CMDITabCtrl *tabs = MainFrame()->GetMDITabs().GetTabCtrl();
        EXPECT_NE(tabs, nullptr) << "no window tabs";
        if (!tabs)
            return false;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->WindowOfTab(i) != window)
                continue;
            QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            QApplication::processEvents();
            return !app->GetMdiArea()->subWindowList().contains(window);
        }
        ADD_FAILURE() << "no tab for " << window->windowTitle().toStdString();
        return false;
    }
};

TEST_F(MainRoadWindowsTest, CascadedWindowsKeepAUsableSize)
{
    ASSERT_NE(OpenModel("first"), nullptr);
    ASSERT_NE(OpenModel("second"), nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kNewWindow));
    QMdiArea *area = app->GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 3);
    QMdiSubWindow *active = area->activeSubWindow();

    ASSERT_TRUE(ChooseFromMenuWithMouse(kCascade));
    const QRect inside = area->viewport()->rect();
    const QList<QMdiSubWindow *> stacked = area->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        const QRect g = stacked[i]->geometry();
        SCOPED_TRACE(stacked[i]->windowTitle().toStdString());
        EXPECT_FALSE(stacked[i]->isMaximized());
        // Each window shows its picture: two thirds of the area at least, and all of it inside.
        EXPECT_GE(g.width(), inside.width() * 2 / 3);
        EXPECT_GE(g.height(), inside.height() * 2 / 3);
        EXPECT_TRUE(inside.contains(g))
            << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        // Each lower one peeks out above and left of the one over it.
        if (i > 0) {
            const QRect below = stacked[i - 1]->geometry();
            EXPECT_GT(g.top(), below.top());
            EXPECT_GT(g.left(), below.left());
            EXPECT_EQ(g.size(), below.size());
        }
    }
    // The window worked in stays in front and active.
    EXPECT_EQ(stacked.last(), active);
    EXPECT_EQ(area->activeSubWindow(), active);
}

TEST_F(MainRoadWindowsTest, ClosingAWindowBringsBackTheWindowTheUserCameFrom)
{
    // Two models; the user works in the second's window and opens each kind of window from it.
    ASSERT_NE(OpenModel("first"), nullptr);
    QMdiSubWindow *second = OpenModel("second");
    ASSERT_NE(second, nullptr);
    QMdiArea *area = app->GetMdiArea();
    struct Case
    {
        const char *name;
        int command;
    };
    for (const Case &c : {Case {"Info Viewer", 44104}, Case {"log", 44055},
                          Case {"load step chart", 44382}, Case {"3-D window", 44164}}) {
        SCOPED_TRACE(c.name);
        ActivateWindowOf(second->widget());
        ASSERT_EQ(area->activeSubWindow(), second);
        const qsizetype windows = area->subWindowList().size();
        ASSERT_TRUE(ChooseFromMenuWithMouse(c.command));
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), windows + 1) << Said().toStdString();
        QMdiSubWindow *opened = area->activeSubWindow();
        ASSERT_NE(opened, second);
        ASSERT_TRUE(CloseThroughItsTab(opened));
        EXPECT_EQ(area->activeSubWindow(), second)
            << (area->activeSubWindow() ? area->activeSubWindow()->windowTitle().toStdString()
                                        : std::string("none"));
    }
}

} // namespace
