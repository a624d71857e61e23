// The model windows as a user arranges and closes them on the real main window: Window > Cascade
// leaves every window a usable size, and closing a chart, the Info Viewer, a log or a 3-D window
// brings back the window the user came from.
#include "main_road_support.h"

#include "charts/chart_view_base.h"
#include "document/lumiscope_doc.h"
#include "platform/chart/chart_model.h"
#include "platform/chart/chart_widget.h"
#include "shell/framework_main_frame.h"
#include "shell/main_frame.h"
#include "shell/mdi_tab_manager.h"
#include "shell/prompt_label.h"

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

// A chain of windows closed one after the other unwinds the chain: the log opened from the second
// model, the Info Viewer opened from the log with Ctrl+I; closing the viewer brings back the log,
// closing the log the second model's window, whichever way each is closed.
TEST_F(MainRoadWindowsTest, ClosingWindowsInTurnUnwindsTheWindowsTheyWereOpenedFrom)
{
    ASSERT_NE(OpenModel("first"), nullptr);
    QMdiSubWindow *second = OpenModel("second");
    ASSERT_NE(second, nullptr);
    QMdiArea *area = app->GetMdiArea();
    const auto name = [area] {
        return area->activeSubWindow() ? area->activeSubWindow()->windowTitle().toStdString()
                                       : std::string("none");
    };
    enum Way { kTab, kCloseButton, kCtrlF4 };
    for (const Way way : {kTab, kCloseButton, kCtrlF4}) {
        SCOPED_TRACE(int(way));
        ActivateWindowOf(second->widget());
        ASSERT_TRUE(ChooseFromMenuWithMouse(44055)); // Analysis > Log File
        QApplication::processEvents();
        QMdiSubWindow *log = area->activeSubWindow();
        ASSERT_NE(log, second);
        TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_I)); // the Info Viewer
        QApplication::processEvents();
        QMdiSubWindow *viewer = area->activeSubWindow();
        ASSERT_NE(viewer, log) << Said().toStdString();
        ASSERT_NE(viewer, second);
        for (QMdiSubWindow *window : {viewer, log}) {
            switch (way) {
            case kTab:
                ASSERT_TRUE(CloseThroughItsTab(window));
                break;
            case kCloseButton:
                window->close();
                break;
            case kCtrlF4:
                TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_F4));
                break;
            }
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            ASSERT_FALSE(area->subWindowList().contains(window));
            EXPECT_EQ(area->activeSubWindow(), window == viewer ? log : second) << name();
        }
    }
}

// File > Close in the 3-D window's own menu closes that window; the model stays open in its
// results window, which comes back.
TEST_F(MainRoadWindowsTest, FileCloseInTheThreeDWindowClosesOnlyThatWindow)
{
    QMdiSubWindow *results = OpenModel("model");
    ASSERT_NE(results, nullptr);
    QMdiArea *area = app->GetMdiArea();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44164)); // View > New 3D Window
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 2);
    QMdiSubWindow *threeD = area->activeSubWindow();
    ASSERT_NE(threeD, results);
    ASSERT_TRUE(ChooseFromMenuWithMouse(57602)); // File > Close
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1) << Said().toStdString();
    EXPECT_EQ(area->subWindowList().first(), results);
    EXPECT_EQ(area->activeSubWindow(), results);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// A chart's Zoom Window, chosen from its pop-up menu: the first click places a corner and the
// prompt asks for the second; Escape, wherever the focus is, ends the mode and leaves no corner
// on the chart; two clicks zoom to the box and end the mode.
TEST_F(MainRoadWindowsTest, ChartZoomWindowTakesTwoClicksAndEndsWithEscape)
{
    ASSERT_NE(OpenModel("model"), nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382)); // Analysis > Load Step Plot
    QApplication::processEvents();
    auto *chart = qobject_cast<CChartViewBase *>(MainFrame()->GetActiveView());
    ASSERT_NE(chart, nullptr);
    auto *doc = qobject_cast<CLumiscopeDoc *>(chart->GetDocument());
    ASSERT_NE(doc, nullptr);
    const chart::ChartModel &model = chart->GetChart()->Model();
    const auto prompt = [this] { return MainFrame()->GetPromptLabel()->text(); };
    const QPoint middle = chart->rect().center();
    const QPoint a = middle - QPoint(60, 40);
    const QPoint b = middle + QPoint(60, 40);

    ASSERT_TRUE(ChooseFromContextMenu(chart, middle, 44007)); // Zoom Window
    ASSERT_EQ(doc->GetMouseMode(), 43);
    EXPECT_EQ(prompt(), "Enter first window point [esc=quit]");
    QTest::mouseClick(chart, Qt::LeftButton, {}, a);
    EXPECT_EQ(prompt(), "Enter second window point [esc=quit]");
    QTest::mouseMove(chart, b);
    EXPECT_FALSE(chart->GetChart()->ZoomBox().isEmpty());
    // The chart gave the command box the focus: Escape typed there ends the zoom window.
    TypeKeys(QKeySequence(Qt::Key_Escape));
    QApplication::processEvents();
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_TRUE(chart->GetChart()->ZoomBox().isEmpty());
    EXPECT_NE(prompt(), "Enter second window point [esc=quit]");
    EXPECT_TRUE(model.xAxis.automaticMin);

    ASSERT_TRUE(ChooseFromContextMenu(chart, middle, 44007));
    ASSERT_EQ(doc->GetMouseMode(), 43);
    QTest::mouseClick(chart, Qt::LeftButton, {}, a);
    QTest::mouseMove(chart, b);
    QTest::mouseClick(chart, Qt::LeftButton, {}, b);
    QApplication::processEvents();
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_TRUE(chart->GetChart()->ZoomBox().isEmpty());
    EXPECT_FALSE(model.xAxis.automaticMin);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

} // namespace
