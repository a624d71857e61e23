// A new user's trial of the drawing aids and the chart windows on the real main window: each
// fault pinned where the user met it (the status bar, the menu bar, the mouse on the view).
#include "main_road_support.h"
#include "recording_paint_device.h"

#include "charts/chart_properties_dlg.h"
#include "charts/zivavev_view.h"
#include "document/lumiscope_doc.h"
#include "shell/main_frame.h"
#include "shell/status_bar.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class MainRoadTrial6Test : public MainRoadTest
{
protected:
    bool Open(const QString &name, int loadSteps = 0)
    {
        fixtures::FixtureBuilder builder = KirschTunnel(1200);
        if (loadSteps > 0)
            builder.loadSteps(loadSteps);
        view = OpenZoomedResultsView(SmallTunnel(builder, path(name)).modelFile, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    std::vector<CMeasure *> Tools(int kind) const { return ToolsOfKind(*doc, kind); }
    // Graph > Load Step Plot from the menu bar; the chart window it opens, or null.
    CZivavevView *OpenLoadStepPlot()
    {
        EXPECT_TRUE(ChooseFromMenuWithMouse(44382));
        auto *chart = dynamic_cast<CZivavevView *>(app->GetActiveView());
        EXPECT_NE(chart, nullptr) << Said().toStdString();
        return chart;
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

} // namespace

// ORTHO aligns the arrow's second point with its first when the mouse comes within 12 pixels of
// the first point's row or column; farther off the arrow follows the mouse. A click on the status
// bar's pane switches it.
TEST_F(MainRoadTrial6Test, OrthoLevelsAnArrowDrawnNearTheFirstPointsRow)
{
    ASSERT_TRUE(Open("ortho"));
    // Ortho alone: no end point or grid node takes the point.
    SwitchSnapWithPane(false);
    CStatusPane *pane = MainFrame()->GetMainStatusBar()->GetPane(CMainFrame::kOrthoPane);
    ASSERT_NE(pane, nullptr);
    const auto arrowRise = [&](int pixelsOff) {
        EXPECT_TRUE(ChooseFromMenuWithMouse(44059)); // Tools > Add Tool > Arrow
        const QPoint start = Pixel(-30, -20);
        const QPoint end = start + QPoint(200, pixelsOff);
        QTest::mouseMove(view, start);
        QTest::mouseClick(view, Qt::LeftButton, {}, start);
        QTest::mouseMove(view, start + QPoint(100, pixelsOff));
        QTest::mouseMove(view, end);
        QTest::mouseClick(view, Qt::LeftButton, {}, end);
        QApplication::processEvents();
        const std::vector<CMeasure *> arrows = Tools(CMeasure::kArrow);
        EXPECT_FALSE(arrows.empty());
        return arrows.empty() ? 0.0
                              : arrows.back()->GetEndPoint().y - arrows.back()->GetStartPoint().y;
    };
    const auto orthoOn = [&] {
        MainFrame()->UpdateStatusPanes();
        return pane->text() == "ORTHO";
    };
    const double pixel = view->GetTransform().ScreenToWorld(0, 0).y()
        - view->GetTransform().ScreenToWorld(0, 1).y();

    ASSERT_TRUE(orthoOn());
    EXPECT_EQ(arrowRise(10), 0);
    EXPECT_NEAR(arrowRise(14), -14 * pixel, pixel);

    QTest::mouseClick(pane, Qt::LeftButton);
    ASSERT_FALSE(orthoOn());
    EXPECT_NEAR(arrowRise(5), -5 * pixel, pixel);

    QTest::mouseClick(pane, Qt::LeftButton);
    ASSERT_TRUE(orthoOn());
    EXPECT_EQ(arrowRise(5), 0);
}

// The drawing aids' keys switch them wherever the focus is in the window, as the status bar's
// tips promise: F7 the grid, F9 the snap mode, F8 ortho, F3 object snap.
TEST_F(MainRoadTrial6Test, DrawingAidKeysSwitchTheAidsTheStatusBarShows)
{
    ASSERT_TRUE(Open("aidkeys"));
    const struct
    {
        Qt::Key key;
        int pane;
    } cases[] = {
        {Qt::Key_F7, CMainFrame::kGridPane},
        {Qt::Key_F9, CMainFrame::kSnapPane},
        {Qt::Key_F8, CMainFrame::kOrthoPane},
        {Qt::Key_F3, CMainFrame::kOsnapPane},
    };
    CMainFrame *frame = MainFrame();
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        CStatusPane *pane = frame->GetMainStatusBar()->GetPane(c.pane);
        ASSERT_NE(pane, nullptr);
        frame->UpdateStatusPanes();
        const QString before = pane->text();
        view->setFocus();
        QTest::keyClick(view, c.key);
        frame->UpdateStatusPanes();
        const QString after = pane->text();
        EXPECT_NE(after, before);
        // The snap mode steps through its modes; the others switch back.
        if (c.key != Qt::Key_F9) {
            QTest::keyClick(view, c.key);
            frame->UpdateStatusPanes();
            EXPECT_EQ(pane->text(), before);
        }
    }
}

// Chart Properties refuses an axis whose minimum is not below its maximum: it says which axis,
// stays open with the minimum selected for mending, and the chart keeps its limits.
TEST_F(MainRoadTrial6Test, ChartPropertiesRefusesAnAxisMinimumAtOrAboveItsMaximum)
{
    ASSERT_TRUE(Open("limits", 3));
    CZivavevView *chart = OpenLoadStepPlot();
    ASSERT_NE(chart, nullptr);
    const chart::ChartModel &model = chart->GetChart()->Model();
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);

    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, const char *>> typed; // box id, text
        const char *button;
        QString message;
        const char *selected;
    };
    const QString vertical = "Vertical Axis: the Minimum must be less than the Maximum.";
    const QString horizontal = "Horizontal Axis: the Minimum must be less than the Maximum.";
    const Case cases[] = {
        {"vertical minimum above maximum, OK",
         {{"16647", "50"}, {"16719", "-50"}},
         "1",
         vertical,
         "16647"},
        {"vertical minimum equal to maximum, Apply",
         {{"16647", "7"}, {"16719", "7"}},
         "16088",
         vertical,
         "16647"},
        {"horizontal minimum above maximum, OK",
         {{"16642", "3"}, {"16643", "1"}},
         "1",
         horizontal,
         "16642"},
        {"a box without a number",
         {{"16719", "high"}},
         "1",
         "Please, enter a numerical value",
         "16719"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        bool stayedOpen = false;
        QString selected;
        AnswerModal([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(44125)); },
                    [&](QWidget *widget) {
                        auto *dialog = qobject_cast<CChartPropertiesDlg *>(widget);
                        ASSERT_NE(dialog, nullptr);
                        for (const auto &[id, text] : c.typed) {
                            auto *box = dialog->findChild<QLineEdit *>(id);
                            ASSERT_NE(box, nullptr) << id;
                            QTest::mouseDClick(box, Qt::LeftButton);
                            box->selectAll();
                            QTest::keyClicks(box, text);
                        }
                        auto *button = dialog->findChild<QPushButton *>(c.button);
                        ASSERT_NE(button, nullptr);
                        QTest::mouseClick(button, Qt::LeftButton);
                        stayedOpen = dialog->isVisible();
                        if (auto *box = qobject_cast<QLineEdit *>(dialog->focusWidget());
                            box && box->selectedText() == box->text())
                            selected = box->objectName();
                        QTest::mouseClick(dialog->findChild<QPushButton *>("2"), Qt::LeftButton);
                    });
        EXPECT_EQ(messages.join('\n'), c.message);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(selected, c.selected);
        EXPECT_TRUE(model.yAxis.automaticMin && model.yAxis.automaticMax);
        EXPECT_TRUE(model.xAxis.automaticMin && model.xAxis.automaticMax);
        double x0, x1, y0, y1;
        model.GetLimitsInUse(x0, x1, y0, y1);
        EXPECT_EQ(std::tuple(x0, x1, y0, y1), std::tuple(xMin, xMax, yMin, yMax));
    }

    // Limits in order are taken.
    AnswerModal([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(44125)); },
                [&](QWidget *widget) {
                    auto *dialog = static_cast<QDialog *>(widget);
                    dialog->findChild<QLineEdit *>("16647")->setText("-5");
                    dialog->findChild<QLineEdit *>("16719")->setText("5");
                    QTest::mouseClick(dialog->findChild<QPushButton *>("1"), Qt::LeftButton);
                });
    EXPECT_FALSE(model.yAxis.automaticMin);
    EXPECT_EQ(model.yAxis.min, -5);
    EXPECT_EQ(model.yAxis.max, 5);
}

// The title boxes show the chart's titles whole, and Enter in a limit box is OK: the typed limit
// is taken and the dialog closes (it used to press the first button, Restore Defaults, and throw
// the typed limit away).
// A log of more load steps than a chart draws (three stages of 6,000): Analysis > Load Step Plot
// draws every stage, each thinned with its first and last steps kept, and says below the chart
// what it left out.
TEST_F(MainRoadTrial6Test, ALongLogsLoadStepPlotDrawsEveryStageAndSaysWhatItLeftOut)
{
    ASSERT_TRUE(Open("long", 6000));
    ASSERT_EQ(doc->GetLoadSteps().size(), 3u * 6000u);
    CZivavevView *chart = OpenLoadStepPlot();
    ASSERT_NE(chart, nullptr);
    const chart::ChartModel &model = chart->GetChart()->Model();
    const chart::DataGroup &group = model.groups[0];
    ASSERT_EQ(group.SetCount(), 3);
    for (int set = 0; set < 3; ++set) {
        SCOPED_TRACE(set);
        std::vector<double> steps;
        for (int point = 0; point < group.PointCount(); ++point)
            if (group.GetX(set, point) != chart::kHoleValue)
                steps.push_back(group.GetX(set, point));
        ASSERT_GT(steps.size(), 100u);
        EXPECT_LT(steps.size(), 6000u);
        EXPECT_EQ(steps.front(), 1.0);
        EXPECT_EQ(steps.back(), 6000.0);
    }
    ASSERT_EQ(model.footer.size(), 1);
    EXPECT_TRUE(model.footer[0].contains("of 18,000 load steps drawn"))
        << model.footer[0].toStdString();
}

TEST_F(MainRoadTrial6Test, ChartPropertiesShowsWholeTitlesAndTakesALimitOnEnter)
{
    ASSERT_TRUE(Open("enter", 3));
    CZivavevView *chart = OpenLoadStepPlot();
    ASSERT_NE(chart, nullptr);
    const chart::ChartModel &model = chart->GetChart()->Model();
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    const double typed = yMax * 2 + 1;

    bool closed = false;
    AnswerModal(
        [&] { EXPECT_TRUE(ChooseFromMenuWithMouse(44125)); },
        [&](QWidget *widget) {
            // The titles show whole.
            for (const char *id : {"16644", "16646", "16641"}) {
                auto *title = widget->findChild<QLineEdit *>(id);
                ASSERT_NE(title, nullptr);
                EXPECT_GT(title->width(), title->fontMetrics().horizontalAdvance(title->text()) + 8)
                    << title->text().toStdString();
            }
            auto *box = widget->findChild<QLineEdit *>("16719");
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::LeftButton);
            box->selectAll();
            QTest::keyClicks(box, QString::number(typed));
            QTest::keyClick(box, Qt::Key_Return);
            closed = !widget->isVisible();
            if (!closed)
                static_cast<QDialog *>(widget)->reject();
        });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(model.yAxis.automaticMax);
    EXPECT_EQ(model.yAxis.max, typed);
    EXPECT_EQ(model.yAxis.min, yMin);
}

// Graph Bolt Data with the bolts' capacities: the capacity line's caption is drawn inside the
// chart window, right of the line's start at the vertical axis (it used to hang off the window's
// left edge).
TEST_F(MainRoadTrial6Test, BoltCapacityCaptionReadsInsideTheChart)
{
    fixtures::SupportSetup support;
    support.bolts = 3;
    view = OpenZoomedResultsView(
        SmallTunnel(KirschTunnel(1200).support(support), path("bolts")).modelFile, doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseStage(kStages));
    CZivavevView *chart = GraphAllBolts(view, Pixel(38, -30));
    ASSERT_NE(chart, nullptr) << Said().toStdString();

    const QSize size = chart->GetChart()->size();
    int captions = 0;
    for (const testsupport::PaintCall &call : ChartTextsDrawn(*chart)) {
        if (!call.text.contains("tensile capacity"))
            continue;
        ++captions;
        const QRectF box = call.transform.mapRect(call.rect);
        EXPECT_GE(box.left(), 0) << call.text.toStdString();
        EXPECT_LE(box.right(), size.width()) << call.text.toStdString();
    }
    EXPECT_GE(captions, 1);
}
