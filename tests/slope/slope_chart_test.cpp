// The charts of slope results in the real main window: the probabilistic charts opened from the
// results menu's slope popup on a small hand-written sample set, the slice-data graph of a query,
// and Change Plot Data of both from the chart window's menu.
#include "main_road_support.h"

#include "charts/prob_plot_data_dlg.h"
#include "charts/zivavev_view_tarno.h"
#include "dialogs/slope_graph_slice_data_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/slope_fixture.h"
#include "framework/app/app.h"
#include "framework/app/module_dialogs.h"
#include "framework/view/view_transform.h"
#include "platform/chart/chart_widget.h"
#include "shell/main_frame.h"
#include "shell/slope_commands.h"
#include "slope/slice_data.h"
#include "slope/slope_codes.h"
#include "slope/slope_records.h"
#include "slope/slope_result_set.h"
#include "slope/tarno_results.h"
#include "views/results_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace mainroad;

namespace {

template<class W> W *Child(QWidget *parent, int id)
{
    return parent ? parent->findChild<W *>(QString::number(id)) : nullptr;
}

// Five samples; the third one failed (error code -101).
slope_input::Results HandWrittenSamples()
{
    slope_input::Results r = fixtures::MakeSlopeResults();
    slope_input::Variable cohesion {"Cohesion", "Cohesion [KPa]", false, {10, 12, 14, 16, 18}, {}};
    slope_input::Variable friction {
        "Friction Angle", "Friction Angle [degrees]", false, {30, 25, 35, 28, 32}, {}};
    slope_input::Variable fs {
        "Factor of Safety", "Factor of Safety", true, {0.9, 1.0, -101, 1.25, 1.5}, {}};
    cohesion.methodFS[0] = fs.samples;
    r.sampledVariables = {cohesion, friction, fs};
    r.fsVariables = {cohesion};
    r.probabilisticMethod = 0;
    return r;
}

class SlopeChartTest : public MainRoadTest
{
protected:
    bool OpenModel()
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        if (!doc)
            return false;
        auto set = std::make_unique<CSlopeResultSet>();
        EXPECT_TRUE(set->Build(HandWrittenSamples()));
        doc->SetSlopeResults(std::move(set));
        app->UpdateSlopeMenu();
        view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        if (!view)
            return false;
        view->m_TarnoQueryOptions.SetMethod(0);
        QApplication::processEvents();
        return true;
    }
    // Chooses the command of the slope popup and returns the chart window it opened.
    CZivavevViewTarno *OpenChart(int command)
    {
        const int frames = FrameCount();
        if (!ChooseFromMenuWithMouse(command))
            return nullptr;
        QApplication::processEvents();
        EXPECT_EQ(FrameCount(), frames + 1);
        return qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    }
    // The results window becomes the active one again, as a click on it makes it.
    void BackToResultsWindow()
    {
        for (QWidget *w = view; w; w = w->parentWidget()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                app->GetMdiArea()->setActiveSubWindow(sub);
                break;
            }
        }
        QApplication::processEvents();
    }
    static void ExpectSeries(const CChartSeries &series, const std::vector<double> &x,
                             const std::vector<double> &y)
    {
        ASSERT_EQ(series.m_x.size(), x.size()) << series.m_name.toStdString();
        ASSERT_EQ(series.m_y.size(), y.size()) << series.m_name.toStdString();
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(series.m_x[i], x[i], 1e-12) << series.m_name.toStdString() << " " << i;
            EXPECT_NEAR(series.m_y[i], y[i], 1e-12) << series.m_name.toStdString() << " " << i;
        }
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

struct OpenedChart
{
    int command;
    int kind;
    const char *title;
    const char *xTitle;
    const char *yTitle;
    std::vector<std::vector<double>> x, y; // per series
};

TEST_F(SlopeChartTest, ProbabilisticChartsOpenFromTheSlopePopup)
{
    ASSERT_TRUE(OpenModel());
    // The valid factors of safety are 0.9, 1.0, 1.25 and 1.5; the fitted range of the cohesion
    // is 10 to 18 about its mean 14, so 10, 12, 16 and 18 lie at 0, 25, 75 and 100 per cent.
    const OpenedChart cases[] = {
        {slopecommands::kCumulativePlot,
         SlopeCode::kProbCumulative,
         "Cumulative (Factor of Safety)",
         "Factor of Safety",
         "Cumulative Probability",
         {{0.9, 1.0, 1.25, 1.5}},
         {{0.25, 0.5, 0.75, 1.0}}},
        {slopecommands::kScatterPlot,
         SlopeCode::kProbScatter,
         "Scatter (Factor of Safety vs Cohesion)",
         "Factor of Safety",
         "Cohesion [KPa]",
         {{0.9, 1.0, 1.25, 1.5}, {}},
         {{10, 12, 16, 18}, {}}},
        {slopecommands::kSensitivityPlot,
         SlopeCode::kProbPercentOfRange,
         "Sensitivity",
         "Percent of Range",
         "Factor of Safety",
         {{0, 25, 75, 100}},
         {{0.9, 1.0, 1.25, 1.5}}},
    };
    for (const OpenedChart &c : cases) {
        SCOPED_TRACE(c.title);
        CZivavevViewTarno *chart = OpenChart(c.command);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->GetChartKind(), c.kind);
        EXPECT_TRUE(chart->GetTitleShown().startsWith(QString::fromLatin1(c.title)))
            << chart->GetTitleShown().toStdString();
        EXPECT_EQ(chart->GetXTitleShown(), c.xTitle);
        EXPECT_EQ(chart->GetYTitleShown(), c.yTitle);
        ASSERT_EQ(chart->GetSeries().size(), c.x.size());
        for (std::size_t k = 0; k < c.x.size(); ++k)
            ExpectSeries(chart->GetSeries()[k], c.x[k], c.y[k]);
        // The chart widget draws what the window keeps.
        const chart::DataGroup &group = chart->GetChart()->Model().groups[0];
        ASSERT_EQ(group.SetCount(), int(c.x.size()));
        if (!c.x[0].empty())
            EXPECT_EQ(group.GetY(0, int(c.x[0].size()) - 1), c.y[0].back());
        BackToResultsWindow();
    }
}

TEST_F(SlopeChartTest, HistogramBinsAndHighlightsChosenThroughChangePlotData)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenChart(slopecommands::kHistogramPlot);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartKind(), SlopeCode::kProbHistogram);
    // One of the four valid factors of safety lies below 1: a probability of failure of 25%.
    EXPECT_TRUE(chart->GetTitleShown().startsWith("Histogram (Factor of Safety)  (PF=25.000% RI="))
        << chart->GetTitleShown().toStdString();
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    EXPECT_EQ(chart->GetSeries()[0].m_x.size(), 30u);

    // Three bins of width 0.2 from 0.9; the samples of a cohesion below 13 highlighted.
    AnswerModal(
        [&] { ChooseFromMenuWithMouse(44178); },
        [](QWidget *dialog) {
            auto *bins = Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins);
            ASSERT_NE(bins, nullptr);
            ASSERT_TRUE(bins->isEnabled());
            bins->setText("3");
            Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight)->click();
            Child<QComboBox>(dialog, CProbPlotDataDlg::kCriterionVariable)->setCurrentIndex(0);
            Child<QComboBox>(dialog, CProbPlotDataDlg::kRelation)->setCurrentIndex(0);
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kValue)->setText("13");
            QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                              Qt::LeftButton);
        });
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    ExpectSeries(chart->GetSeries()[0], {1.0, 1.2, 1.4}, {0.5, 0.25, 0.25});
    ExpectSeries(chart->GetSeries()[1], {1.0, 1.2, 1.4}, {0.5, 0, 0});
    EXPECT_EQ(chart->GetProbChartData().cumulativeSetting, 3);

    // A bin count of 0 is refused and the chart stays as it was.
    AnswerModal([&] { ChooseFromMenuWithMouse(44178); },
                [](QWidget *dialog) {
                    Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins)->setText("0");
                    QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                                      Qt::LeftButton);
                    EXPECT_TRUE(dialog->isVisible());
                    static_cast<QDialog *>(dialog)->reject();
                });
    EXPECT_FALSE(Said().isEmpty());
    EXPECT_EQ(chart->GetSeries()[0].m_x.size(), 3u);
}

TEST_F(SlopeChartTest, ScatterSplitsTheHighlightedSamplesWithItsCaption)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenChart(slopecommands::kScatterPlot);
    ASSERT_NE(chart, nullptr);
    // Cohesion against the factor of safety, highlighted where the cohesion is below 13.
    AnswerModal(
        [&] { ChooseFromMenuWithMouse(44178); },
        [](QWidget *dialog) {
            EXPECT_TRUE(Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariable)->isEnabled());
            EXPECT_FALSE(Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins)->isEnabled());
            Child<QComboBox>(dialog, CProbPlotDataDlg::kVariable)->setCurrentIndex(0);
            Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariable)->setCurrentIndex(2);
            Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight)->click();
            Child<QComboBox>(dialog, CProbPlotDataDlg::kCriterionVariable)->setCurrentIndex(0);
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kValue)->setText("13");
            QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                              Qt::LeftButton);
        });
    EXPECT_EQ(chart->GetTitleShown(), "Scatter (Cohesion vs Factor of Safety)");
    EXPECT_EQ(chart->GetXTitleShown(), "Cohesion [KPa]");
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    EXPECT_EQ(chart->GetSeries()[0].m_name, "Not highlighted");
    ExpectSeries(chart->GetSeries()[0], {16, 18}, {1.25, 1.5});
    ExpectSeries(chart->GetSeries()[1], {10, 12}, {0.9, 1.0});
    const QStringList header = chart->GetChart()->Model().header;
    ASSERT_EQ(header.size(), 2);
    EXPECT_EQ(header[1], "Cohesion < 13   (2/4 points = 50%)");
}

TEST_F(SlopeChartTest, GraphQueryChartsTheSlicesOfTheQueriedSurface)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    // The global minimum is the only query: it is graphed at once.
    const CSlipSurface *minimum = nullptr;
    for (const CSlipSurfaceQuery &q : results->GetQueries())
        if (q.globalMinimum)
            minimum = q.GetSurface(0);
    ASSERT_TRUE(minimum && minimum->slices);
    const CSliceData &slices = *minimum->slices;
    const int frames = FrameCount();
    AnswerModal([&] { ChooseFromMenuWithMouse(slopecommands::kGraphQuery); },
                [](QWidget *dialog) {
                    auto *primary = Child<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
                    ASSERT_NE(primary, nullptr);
                    primary->setCurrentIndex(primary->findText("Y coordinate - Bottom"));
                    auto *axis = Child<QComboBox>(dialog, CGraphSliceDataDlg::kAxis);
                    axis->setCurrentIndex(axis->findText("X coordinate"));
                    auto *use = Child<QCheckBox>(dialog, CGraphSliceDataDlg::kUseSecondary);
                    if (use->isChecked())
                        use->click();
                    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
                });
    QApplication::processEvents();
    ASSERT_EQ(FrameCount(), frames + 1);
    auto *chart = qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartKind(), SlopeCode::kBaseY);
    EXPECT_EQ(chart->GetTitleShown(), "Y coordinate - Bottom");
    EXPECT_EQ(chart->GetXTitleShown(), "X coordinate [m]");
    ASSERT_EQ(chart->GetSeries().size(), 1u);
    EXPECT_EQ(chart->GetSeries()[0].m_name,
              results->GetMethodName(0) + QString::asprintf(" FS = %.3f", minimum->factorOfSafety));
    ExpectSeries(chart->GetSeries()[0], slices.boundaryX, slices.baseY);

    // Change Plot Data: the top of the slices as a secondary quantity, against the distance.
    AnswerModal([&] { ChooseFromMenuWithMouse(44178); },
                [](QWidget *dialog) {
                    auto *primary = Child<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
                    EXPECT_EQ(primary->currentText(), "Y coordinate - Bottom");
                    auto *axis = Child<QComboBox>(dialog, CGraphSliceDataDlg::kAxis);
                    axis->setCurrentIndex(axis->findText("Distance"));
                    Child<QCheckBox>(dialog, CGraphSliceDataDlg::kUseSecondary)->click();
                    auto *secondary = Child<QComboBox>(dialog, CGraphSliceDataDlg::kSecondary);
                    secondary->setCurrentIndex(secondary->findText("Y coordinate - Top"));
                    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
                });
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    std::vector<double> distance;
    for (double x : slices.boundaryX)
        distance.push_back(x - slices.boundaryX.front());
    ExpectSeries(chart->GetSeries()[0], distance, slices.baseY);
    ExpectSeries(chart->GetSeries()[1], distance, slices.topY);
    EXPECT_EQ(chart->GetYTitleShown(), "Y coordinate - Top & Y coordinate - Bottom [m]");
}

TEST_F(SlopeChartTest, GraphQueryWithSeveralQueriesWaitsForAPick)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    CGeoPoint location;
    bool ok = false;
    const slope_input::Point centre = fixtures::SlopeGridCentre(1, 1);
    results->AddQueryAt(view->m_TarnoQueryOptions, {centre.x, centre.y}, location, false, ok);
    const CSlipSurface *queried = results->GetQueries().back().GetSurface(0);
    ASSERT_NE(queried, nullptr);
    // Every dialog is answered "Create Plot" with its first choices.
    int dialogs = 0;
    const CDoModal::ExecHook kept = CDoModal::SetExecHook([&](QDialog &dialog) {
        ++dialogs;
        dialog.accept();
        return CDoModal::kOk;
    });
    const int frames = FrameCount();
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kGraphQuery));
    EXPECT_EQ(dialogs, 0) << "two queries: the user picks first";
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kGraphQueryMode);
    // A click away from every surface picks nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kGraphQueryMode);
    EXPECT_TRUE(results->GetMarkedQuerySurfaces(view->m_TarnoQueryOptions).empty());
    // A click on the queried surface (halfway along its radius to the first end) graphs it.
    const QPoint pixel = view->m_pTransform->WorldToScreen(
        (queried->centreX + queried->endpoint1X) / 2, (queried->centreY + queried->endpoint1Y) / 2);
    ASSERT_TRUE(view->rect().contains(pixel));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
    QApplication::processEvents();
    CDoModal::SetExecHook(kept);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    const std::vector<CSlipSurface *> marked
        = results->GetMarkedQuerySurfaces(view->m_TarnoQueryOptions);
    EXPECT_NE(std::find(marked.begin(), marked.end(), queried), marked.end());
    ASSERT_EQ(FrameCount(), frames + 1);
    auto *chart = qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSliceChart().surfaces, marked);

    // Escape ends the mode.
    BackToResultsWindow();
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kGraphQuery));
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kGraphQueryMode);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

} // namespace
