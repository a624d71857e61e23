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
#include "model/project_settings.h"
#include "outside_reader.h"
#include "platform/chart/chart_widget.h"
#include "platform/spreadsheet/workbook.h"
#include "shell/command_actions.h"
#include "shell/main_frame.h"
#include "shell/slope_commands.h"
#include "slope/distribution_fit.h"
#include "slope/prob_results.h"
#include "slope/slice_data.h"
#include "slope/slope_codes.h"
#include "slope/slope_records.h"
#include "slope/slope_result_set.h"
#include "slope/tarno_results.h"
#include "views/results_view.h"
#include "workbook_dump.h"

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
#include <cmath>

using namespace mainroad;

namespace {

// Finds a descendant widget whose object name is the decimal id, which is how the dialogs'
// controls are looked up here; a null parent gives null.
template<class W> W *Child(QWidget *parent, int id)
{
    return parent ? parent->findChild<W *>(QString::number(id)) : nullptr;
}

// Five samples; the third one failed (error code -101).
slope_input::Results HandWrittenSamples()
{
    // Starts from the fixture's results so every other field stays filled, then replaces the
    // sampled variables.
    slope_input::Results r = fixtures::MakeSlopeResults();
    slope_input::Variable cohesion {"Cohesion", "Cohesion [KPa]", false, {10, 12, 14, 16, 18}, {}};
    slope_input::Variable friction {
        "Friction Angle", "Friction Angle [degrees]", false, {30, 25, 35, 28, 32}, {}};
    slope_input::Variable fs {
        "Factor of Safety", "Factor of Safety", true, {0.9, 1.0, -101, 1.25, 1.5}, {}};
    // The cohesion's factors of safety for method 0 copy the sampled ones, the failed -101
    // included.
    cohesion.methodFS[0] = fs.samples;
    // This order sets the indices the dialogs' combo boxes use: 0 cohesion, 1 friction angle, 2
    // factor of safety.
    r.sampledVariables = {cohesion, friction, fs};
    r.fsVariables = {cohesion};
    r.probabilisticMethod = 0;
    return r;
}

// Each test opens a real main window on a tunnel model and swaps in the hand-written slope
// results; doc and view stay null until OpenModel succeeds.
class SlopeChartTest : public MainRoadTest
{
protected:
    bool OpenModel()
    {
        // The model archive is written to the test's own path before the app starts, so File Open
        // has a file to read.
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        if (!doc)
            return false;
        auto set = std::make_unique<CSlopeResultSet>();
        EXPECT_TRUE(set->Build(HandWrittenSamples()));
        // The document takes the result set; the slope menu is rebuilt afterwards so its popup
        // commands exist when ChooseFromMenuWithMouse looks for them.
        doc->SetSlopeResults(std::move(set));
        app->UpdateSlopeMenu();
        // Queries, picks and mouse modes act on this results view, and a failed cast ends the test
        // setup.
        view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        if (!view)
            return false;
        // Fixes the query options on method 0 before any query or graph runs.
        view->m_TarnoQueryOptions.SetMethod(0);
        // Lets queued updates run so the menus and views show the new results.
        QApplication::processEvents();
        return true;
    }
    // Chooses the command of the slope popup and returns the chart window it opened.
    CZivavevViewTarno *OpenChart(int command)
    {
        // The frame count before the command lets the check below see exactly one new window.
        const int frames = FrameCount();
        if (!ChooseFromMenuWithMouse(command))
            return nullptr;
        QApplication::processEvents();
        EXPECT_EQ(FrameCount(), frames + 1);
        // A null result means the new active view is not a slope chart window.
        return qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    }
    // The results window becomes the active one again, as a click on it makes it.
    void BackToResultsWindow()
    {
        // Walks up from the view to its MDI subwindow, the frame the area can activate.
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
        // An ASSERT here returns from this helper only; the calling test carries on with its next
        // check.
        ASSERT_EQ(series.m_x.size(), x.size()) << series.m_name.toStdString();
        ASSERT_EQ(series.m_y.size(), y.size()) << series.m_name.toStdString();
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(series.m_x[i], x[i], 1e-12) << series.m_name.toStdString() << " " << i;
            EXPECT_NEAR(series.m_y[i], y[i], 1e-12) << series.m_name.toStdString() << " " << i;
        }
    }

    // Opens the scatter chart of the cohesion against the factor of safety.
    CZivavevViewTarno *OpenCohesionScatter()
    {
        // The popup's scatter starts as factor of safety against cohesion; the dialog swaps it to
        // cohesion (0) on x against factor of safety (2).
        CZivavevViewTarno *chart = OpenChart(slopecommands::kScatterPlot);
        if (!chart)
            return nullptr;
        // AnswerModal runs the first callable, which opens the modal dialog through the menu, and
        // hands that dialog to the second.
        AnswerModal(
            [&] { ChooseFromMenuWithMouse(44178); },
            [](QWidget *dialog) {
                Child<QComboBox>(dialog, CProbPlotDataDlg::kVariable)->setCurrentIndex(0);
                Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariable)->setCurrentIndex(2);
                QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                                  Qt::LeftButton);
            });
        return chart;
    }
    // Change Plot Data with the answer; false when the dialog stayed open (it is cancelled).
    bool ChangePlotData(const std::function<void(QWidget *)> &answer)
    {
        // Create Plot closes the dialog only when its input is accepted; refused input leaves it
        // open, so it is rejected here and the modal loop always ends.
        bool closed = false;
        AnswerModal([&] { ChooseFromMenuWithMouse(44178); },
                    [&](QWidget *dialog) {
                        answer(dialog);
                        QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                                          Qt::LeftButton);
                        closed = !dialog->isVisible();
                        if (!closed)
                            static_cast<QDialog *>(dialog)->reject();
                    });
        return closed;
    }
    // The command's menu item as the menus show it now.
    QAction *Updated(int id)
    {
        // Command states are refreshed on demand, so Update runs before enabled or checked is
        // read.
        CCommandActions &actions = MainFrame()->GetCommandActions();
        QAction *action = actions.Action(id);
        actions.Update(action);
        return action;
    }
    static const CChartSeries *Named(const CZivavevViewTarno *chart, const QString &name)
    {
        // Looks a series up by name, since hiding series shifts their positions; returns null when
        // absent.
        for (const CChartSeries &s : chart->GetSeries())
            if (s.m_name == name)
                return &s;
        return nullptr;
    }
    static QStringList SeriesNames(const CZivavevViewTarno *chart)
    {
        QStringList names;
        for (const CChartSeries &s : chart->GetSeries())
            names << s.m_name;
        return names;
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// One chart opened from the popup: its command, the expected kind and titles, and one x and one y
// vector per series, empty for a series with no points.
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
    // Each chart is opened from the results window, so the loop returns there after every case.
    for (const OpenedChart &c : cases) {
        SCOPED_TRACE(c.title);
        CZivavevViewTarno *chart = OpenChart(c.command);
        ASSERT_NE(chart, nullptr);
        // The title only has to start with the expected text, since statistics can follow it.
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
        // The widget's first group holds one data set per series, and its last y must match the
        // window's own series.
        ASSERT_EQ(group.SetCount(), int(c.x.size()));
        if (!c.x[0].empty())
            EXPECT_EQ(group.GetY(0, int(c.x[0].size()) - 1), c.y[0].back());
        // Returns focus so the next popup command acts on the results window, not on the chart
        // just opened.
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
    // The histogram starts with 30 bins.
    EXPECT_EQ(chart->GetSeries()[0].m_x.size(), 30u);

    // Three bins of width 0.2 from 0.9; the samples of a cohesion below 13 highlighted.
    AnswerModal(
        [&] { ChooseFromMenuWithMouse(44178); },
        [](QWidget *dialog) {
            auto *bins = Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins);
            ASSERT_NE(bins, nullptr);
            // The bin count applies to a histogram, so its field is enabled.
            ASSERT_TRUE(bins->isEnabled());
            bins->setText("3");
            Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight)->click();
            Child<QComboBox>(dialog, CProbPlotDataDlg::kCriterionVariable)->setCurrentIndex(0);
            // Relation index 0 in the combo is relation code 1, shown as "<" in captions.
            Child<QComboBox>(dialog, CProbPlotDataDlg::kRelation)->setCurrentIndex(0);
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kValue)->setText("13");
            QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                              Qt::LeftButton);
        });
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    // Bins [0.9, 1.1), [1.1, 1.3) and [1.3, 1.5] hold 0.9 and 1.0, then 1.25, then 1.5: 2, 1 and 1
    // of the 4 valid samples.
    ExpectSeries(chart->GetSeries()[0], {1.0, 1.2, 1.4}, {0.5, 0.25, 0.25});
    // Only the cohesions 10 and 12 are below 13; their factors 0.9 and 1.0 both fall in the first
    // bin, still divided by all four valid samples.
    ExpectSeries(chart->GetSeries()[1], {1.0, 1.2, 1.4}, {0.5, 0, 0});
    // The chosen bin count is kept in the chart data as its cumulative setting.
    EXPECT_EQ(chart->GetProbChartData().cumulativeSetting, 3);

    // A bin count of 0 is refused and the chart stays as it was.
    AnswerModal([&] { ChooseFromMenuWithMouse(44178); },
                [](QWidget *dialog) {
                    Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins)->setText("0");
                    QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                                      Qt::LeftButton);
                    // The refused count keeps the dialog open, so it is rejected for AnswerModal
                    // to return.
                    EXPECT_TRUE(dialog->isVisible());
                    static_cast<QDialog *>(dialog)->reject();
                });
    // The refusal is reported to the user as a message.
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
            // On a scatter the second variable applies and the bin count does not.
            EXPECT_TRUE(Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariable)->isEnabled());
            EXPECT_FALSE(Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins)->isEnabled());
            Child<QComboBox>(dialog, CProbPlotDataDlg::kVariable)->setCurrentIndex(0);
            Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariable)->setCurrentIndex(2);
            Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight)->click();
            Child<QComboBox>(dialog, CProbPlotDataDlg::kCriterionVariable)->setCurrentIndex(0);
            // The relation stays at its first entry, "<".
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kValue)->setText("13");
            QTest::mouseClick(Child<QPushButton>(dialog, CProbPlotDataDlg::kCreatePlot),
                              Qt::LeftButton);
        });
    EXPECT_EQ(chart->GetTitleShown(), "Scatter (Cohesion vs Factor of Safety)");
    EXPECT_EQ(chart->GetXTitleShown(), "Cohesion [KPa]");
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    // Series 0 holds the samples not highlighted and series 1 the highlighted ones.
    EXPECT_EQ(chart->GetSeries()[0].m_name, "Not highlighted");
    ExpectSeries(chart->GetSeries()[0], {16, 18}, {1.25, 1.5});
    ExpectSeries(chart->GetSeries()[1], {10, 12}, {0.9, 1.0});
    const QStringList header = chart->GetChart()->Model().header;
    ASSERT_EQ(header.size(), 2);
    // Two of the four valid samples meet the criterion; the failed third sample counts in neither
    // part.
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
    // The chart is checked below against these slices' own arrays.
    ASSERT_TRUE(minimum && minimum->slices);
    const CSliceData &slices = *minimum->slices;
    const int frames = FrameCount();
    // The dialog's entries are found by their visible texts, so the test does not depend on the
    // order of the combo boxes.
    AnswerModal([&] { ChooseFromMenuWithMouse(slopecommands::kGraphQuery); },
                [](QWidget *dialog) {
                    auto *primary = Child<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
                    ASSERT_NE(primary, nullptr);
                    primary->setCurrentIndex(primary->findText("Y coordinate - Bottom"));
                    auto *axis = Child<QComboBox>(dialog, CGraphSliceDataDlg::kAxis);
                    axis->setCurrentIndex(axis->findText("X coordinate"));
                    auto *use = Child<QCheckBox>(dialog, CGraphSliceDataDlg::kUseSecondary);
                    // Unchecks the secondary quantity if the dialog opens with it on, so exactly
                    // one series results.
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
    // The series is named by the method and the surface's factor of safety to three decimals.
    EXPECT_EQ(chart->GetSeries()[0].m_name,
              results->GetMethodName(0) + QString::asprintf(" FS = %.3f", minimum->factorOfSafety));
    // Against the x coordinate, the bottom is plotted at each slice boundary.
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
    // The y title joins both quantities before their shared unit.
    EXPECT_EQ(chart->GetYTitleShown(), "Y coordinate - Top & Y coordinate - Bottom [m]");
}

TEST_F(SlopeChartTest, GraphQueryWithSeveralQueriesWaitsForAPick)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    CGeoPoint location;
    bool ok = false;
    const slope_input::Point centre = fixtures::SlopeGridCentre(1, 1);
    // A second query at the grid centre (1, 1) makes two queries, so the command can no longer
    // graph one at once.
    results->AddQueryAt(view->m_TarnoQueryOptions, {centre.x, centre.y}, location, false, ok);
    // The newest query's first surface is the one the click below must pick.
    const CSlipSurface *queried = results->GetQueries().back().GetSurface(0);
    ASSERT_NE(queried, nullptr);
    // Every dialog is answered "Create Plot" with its first choices.
    int dialogs = 0;
    // Every modal dialog is counted and accepted as it opens; the previous hook is kept to be
    // restored.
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
    // The pixel must lie within the view or the click would miss it.
    ASSERT_TRUE(view->rect().contains(pixel));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
    QApplication::processEvents();
    // Restores the previous dialog hook before the remaining checks.
    CDoModal::SetExecHook(kept);
    EXPECT_EQ(dialogs, 1);
    // After the pick the document leaves the graph mode for mouse mode 5010.
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    const std::vector<CSlipSurface *> marked
        = results->GetMarkedQuerySurfaces(view->m_TarnoQueryOptions);
    // The picked surface is among the marked query surfaces, and the chart graphs exactly those.
    EXPECT_NE(std::find(marked.begin(), marked.end(), queried), marked.end());
    ASSERT_EQ(FrameCount(), frames + 1);
    auto *chart = qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSliceChart().surfaces, marked);

    // Escape ends the mode.
    BackToResultsWindow();
    // With two queries, choosing the command again re-enters the pick mode.
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kGraphQuery));
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kGraphQueryMode);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

// A criterion as the dialog's controls take it: the variable (0 cohesion, 1 friction angle, 2
// factor of safety, 3 selected surfaces), the relation code and the value.
struct CriterionInput
{
    int variable;
    int relation;
    const char *value;
};

// A case: two criteria and the combination code that joins them, the selected-surfaces text, the
// expected highlighted and other points, and the caption.
struct CombinedCase
{
    const char *name;
    CriterionInput primary;
    int combination;
    CriterionInput secondary;
    const char *selected;
    std::vector<double> highlightedX, highlightedY, otherX, otherY;
    const char *caption;
};

TEST_F(SlopeChartTest, ChangePlotDataCombinesTwoCriteriaOrPicksTheSelectedSurfaces)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenCohesionScatter();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetTitleShown(), "Scatter (Cohesion vs Factor of Safety)");
    // Samples (cohesion, friction angle, factor of safety): (10, 30, 0.9), (12, 25, 1.0),
    // (14, 35, failed), (16, 28, 1.25), (18, 32, 1.5).
    const CombinedCase cases[] = {
        {"cohesion below 13 and friction above 26",
         {0, 1, "13"},
         6,
         {1, 3, "26"},
         "",
         {10},
         {0.9},
         {12, 16, 18},
         {1.0, 1.25, 1.5},
         " [Cohesion < 13] AND [Friction Angle > 26]    (1/4 points = 25%)"},
        {"cohesion below 13 or friction above 31",
         {0, 1, "13"},
         7,
         {1, 3, "31"},
         "",
         {10, 12, 18},
         {0.9, 1.0, 1.5},
         {16},
         {1.25},
         " [Cohesion < 13] OR [Friction Angle > 31]    (3/4 points = 75%)"},
        {"surfaces 2, 4 and 5 (the failed third left out)",
         {3, 1, "1"},
         8,
         {0, 1, "1"},
         "2, 3-5",
         {12, 16, 18},
         {1.0, 1.25, 1.5},
         {10},
         {0.9},
         "Selected Surfaces   (3/4 points = 75%)"},
        {"selected surfaces or a factor of safety of at most 0.9",
         {2, 2, "0.9"},
         7,
         {3, 1, "1"},
         "5",
         {10, 18},
         {0.9, 1.5},
         {12, 16},
         {1.0, 1.25},
         " [Factor of Safety <= 0.9] OR [Selected Surfaces]    (2/4 points = 50%)"},
    };
    // Every case is applied to the same chart, so state from one case, such as the checked
    // highlight box, carries into the next.
    for (const CombinedCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChangePlotData([&](QWidget *dialog) {
            auto *highlight = Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight);
            // The box is clicked only when unchecked, because a click toggles it.
            if (!highlight->isChecked())
                highlight->click();
            auto *combination = Child<QComboBox>(dialog, CProbPlotDataDlg::kCombination);
            // The combination is chosen by its data code: 6 shows as AND and 7 as OR in the
            // captions, while 8 uses the first criterion alone.
            combination->setCurrentIndex(combination->findData(c.combination));
            const auto fill = [&](int firstId, const CriterionInput &in) {
                Child<QComboBox>(dialog, firstId)->setCurrentIndex(in.variable);
                // The lambda relies on the relation and value controls carrying the two ids after
                // the variable's.
                auto *relation = Child<QComboBox>(dialog, firstId + 1);
                // A criterion on the selected surfaces has no relation or value.
                EXPECT_EQ(relation->isEnabled(), in.variable != 3);
                // Relation codes start at 1 while the combo's indices start at 0.
                relation->setCurrentIndex(in.relation - 1);
                Child<QLineEdit>(dialog, firstId + 2)->setText(QString::fromLatin1(in.value));
            };
            fill(CProbPlotDataDlg::kCriterionVariable, c.primary);
            // The second criterion is enabled only when the combination joins two criteria.
            EXPECT_EQ(
                Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariableCriterion)->isEnabled(),
                c.combination != 8);
            if (c.combination != 8)
                fill(CProbPlotDataDlg::kSecondVariableCriterion, c.secondary);
            auto *selected = Child<QLineEdit>(dialog, CProbPlotDataDlg::kSelectedSurfaces);
            // In these cases the text is nonempty exactly when a criterion uses variable 3, and
            // the field's enabled state is expected to follow that.
            EXPECT_EQ(selected->isEnabled(), *c.selected != 0);
            selected->setText(QString::fromLatin1(c.selected));
        }));
        ASSERT_NE(Named(chart, "Highlighted"), nullptr);
        // Worked counts: AND keeps only (10, 30); OR with friction above 31 keeps 10, 12 and 18;
        // "2, 3-5" selects 2 to 5 but the failed third drops out, leaving 12, 16 and 18; at most
        // 0.9 or surface 5 keeps 10 and 18. Percentages divide by the four valid samples.
        ExpectSeries(*Named(chart, "Highlighted"), c.highlightedX, c.highlightedY);
        ExpectSeries(*Named(chart, "Not highlighted"), c.otherX, c.otherY);
        const QStringList header = chart->GetChart()->Model().header;
        ASSERT_EQ(header.size(), 2);
        EXPECT_EQ(header[1], c.caption);
    }
    // The dialog shows the chart's selected surfaces again.
    AnswerModal([&] { ChooseFromMenuWithMouse(44178); },
                [](QWidget *dialog) {
                    EXPECT_EQ(Child<QLineEdit>(dialog, CProbPlotDataDlg::kSelectedSurfaces)->text(),
                              "5");
                    static_cast<QDialog *>(dialog)->reject();
                });
}

TEST_F(SlopeChartTest, ChangePlotDataRefusesBadCriteria)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenCohesionScatter();
    ASSERT_NE(chart, nullptr);
    struct Bad
    {
        const char *name;
        int secondVariable;
        const char *secondValue;
        const char *selected;
    };
    // With "AND": the second criterion's value, or the selected surfaces (five samples).
    const Bad cases[] = {
        {"second value not a number", 1, "abc", ""},
        {"second value empty", 1, "", ""},
        {"no surface selected", 3, "1", ""},
        {"surface 0", 3, "1", "0"},
        {"surface past the last", 3, "1", "2, 6"},
        {"a range backwards", 3, "1", "4-2"},
        {"not a number", 3, "1", "two"},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.name);
        // messages is cleared per case so each refusal must add exactly one message.
        messages.clear();
        EXPECT_FALSE(ChangePlotData([&](QWidget *dialog) {
            auto *highlight = Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight);
            if (!highlight->isChecked())
                highlight->click();
            auto *combination = Child<QComboBox>(dialog, CProbPlotDataDlg::kCombination);
            // Combination 6 makes both the second criterion and the selection field count.
            combination->setCurrentIndex(combination->findData(6));
            // The first criterion is valid, so only the second criterion or the selection can be
            // refused.
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kValue)->setText("13");
            Child<QComboBox>(dialog, CProbPlotDataDlg::kSecondVariableCriterion)
                ->setCurrentIndex(c.secondVariable);
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kSecondValue)
                ->setText(QString::fromLatin1(c.secondValue));
            Child<QLineEdit>(dialog, CProbPlotDataDlg::kSelectedSurfaces)
                ->setText(QString::fromLatin1(c.selected));
        }));
        EXPECT_EQ(messages.size(), 1);
        // A refused input leaves highlighting off in the chart's data.
        EXPECT_FALSE(chart->GetProbChartData().IsHighlighting());
    }
}

TEST_F(SlopeChartTest, ScatterCommandsDrawTheRegressionLineAndHideSamples)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenCohesionScatter();
    ASSERT_NE(chart, nullptr);
    // A fixed size gives the popup a known point inside the plot.
    chart->resize(600, 400);
    const QPoint inside(300, 200);
    // Without highlighting only the regression line applies.
    PopupShown popup = RightClickAndRead(chart, inside);
    ASSERT_TRUE(popup.shown);
    // Without highlighting only the regression command 44435 is enabled; 44436 and 44440 stay
    // disabled until samples are split.
    EXPECT_TRUE(popup.Item(44435).enabled);
    EXPECT_FALSE(popup.Item(44435).checked);
    EXPECT_FALSE(popup.Item(44436).enabled);
    EXPECT_FALSE(popup.Item(44440).enabled);
    // An id of 0 means the item is absent from the popup.
    EXPECT_EQ(popup.Item(44423).id, 0) << "no markers on a scatter chart's pop-up";

    // The least-squares line of the four valid samples (the factor of safety against the
    // cohesion, worked by hand): beta = 2.9 / 40, alpha = 1.1625 - 14 beta, r = 2.9 / sqrt(8.675).
    const double beta = 0.0725, alpha = 0.1475;
    ASSERT_TRUE(ChooseFromContextMenu(chart, inside, 44435));
    ASSERT_EQ(SeriesNames(chart),
              QStringList({"Not highlighted", "Highlighted", "Regression Line"}));
    // The line spans the lowest and highest cohesion: 0.1475 + 0.0725 × 10 = 0.8725 at 10 and
    // 1.4525 at 18.
    ExpectSeries(chart->GetSeries()[2], {10, 18}, {alpha + beta * 10, alpha + beta * 18});
    EXPECT_NEAR(chart->GetRegressionLine().correlation, 0.9846077643243138, 1e-12);
    QStringList header = chart->GetChart()->Model().header;
    ASSERT_EQ(header.size(), 2);
    // The caption prints the correlation to six significant digits.
    EXPECT_EQ(header[1], "Correlation Coefficient=0.984608 alpha=0.1475 beta=0.0725");
    EXPECT_TRUE(RightClickAndRead(chart, inside).Item(44435).checked);

    // Highlighted where the cohesion is below 13; each kind of sample can be hidden, the line
    // stays on every valid sample.
    ASSERT_TRUE(ChangePlotData([](QWidget *dialog) {
        Child<QCheckBox>(dialog, CProbPlotDataDlg::kHighlight)->click();
        Child<QComboBox>(dialog, CProbPlotDataDlg::kCriterionVariable)->setCurrentIndex(0);
        Child<QLineEdit>(dialog, CProbPlotDataDlg::kValue)->setText("13");
    }));
    popup = RightClickAndRead(chart, inside);
    // Once highlighting exists both sample kinds can be hidden, and both start shown.
    EXPECT_TRUE(popup.Item(44436).enabled && popup.Item(44436).checked);
    EXPECT_TRUE(popup.Item(44440).enabled && popup.Item(44440).checked);
    // 44436 hides the series not highlighted, leaving the cohesions 10 and 12.
    ASSERT_TRUE(ChooseFromContextMenu(chart, inside, 44436));
    ASSERT_EQ(SeriesNames(chart), QStringList({"Highlighted", "Regression Line"}));
    ExpectSeries(chart->GetSeries()[0], {10, 12}, {0.9, 1.0});
    ExpectSeries(chart->GetSeries()[1], {10, 18}, {alpha + beta * 10, alpha + beta * 18});
    EXPECT_FALSE(RightClickAndRead(chart, inside).Item(44436).checked);
    // 44440 hides the highlighted series as well, and the same commands work from the main menu.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44440));
    EXPECT_EQ(SeriesNames(chart), QStringList({"Regression Line"}));
    // Showing the first kind again and turning the line off leaves only the samples not
    // highlighted.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44436));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44435));
    EXPECT_EQ(SeriesNames(chart), QStringList({"Not highlighted"}));
    ExpectSeries(chart->GetSeries()[0], {16, 18}, {1.25, 1.5});
    EXPECT_EQ(chart->GetChart()->Model().header.size(), 2) << "no line, no line caption";
}

TEST_F(SlopeChartTest, HistogramAndCumulativeCommandsDrawFrequenciesAndDistributions)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenChart(slopecommands::kHistogramPlot);
    ASSERT_NE(chart, nullptr);
    // Three bins instead of the default 30.
    ASSERT_TRUE(ChangePlotData(
        [](QWidget *dialog) { Child<QLineEdit>(dialog, CProbPlotDataDlg::kBins)->setText("3"); }));
    // Three bins of width 0.2 from 0.9 hold 2, 1 and 1 of the four valid factors of safety.
    const std::vector<double> centres {1.0, 1.2, 1.4};
    ExpectSeries(chart->GetSeries()[0], centres, {0.5, 0.25, 0.25});
    EXPECT_FALSE(Updated(44423)->isEnabled()) << "no markers on a histogram";
    EXPECT_FALSE(Updated(44399)->isEnabled()) << "a factor of safety has no input distribution";
    // Relative frequency is on to begin with; choosing the command switches the bars to counts.
    ASSERT_TRUE(Updated(44434)->isChecked());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44434));
    ExpectSeries(chart->GetSeries()[0], centres, {2, 1, 1});
    // With no highlighting, the highlighted series still exists, with zero in every bin.
    ExpectSeries(chart->GetSeries()[1], centres, {0, 0, 0});
    EXPECT_EQ(chart->GetYTitleShown(), "Frequency");

    // The distribution fitted to the valid factors of safety: its probability in each bin, as a
    // number of samples while the frequencies are numbers.
    CDistributionFit fit;
    // The test fits the same four valid values itself to learn which distribution the chart picks.
    fit.Fit({0.9, 1.0, 1.25, 1.5});
    ASSERT_NE(fit.bestFitType, CDistributionFit::None);
    const QString bestFit = "Best Fit (" + GetDistributionName(fit.bestFitType) + ")";
    EXPECT_TRUE(chart->GetTitleShown().contains("best fit=" + GetDistributionName(fit.bestFitType)))
        << chart->GetTitleShown().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44431));
    ASSERT_NE(Named(chart, bestFit), nullptr) << SeriesNames(chart).join(", ").toStdString();
    std::vector<double> counts;
    // Expected counts: the fitted probability between the bin edges 0.9 + 0.2b and 0.9 + 0.2(b +
    // 1), times the four samples.
    for (int b = 0; b < 3; ++b)
        counts.push_back(4
                         * (fit.Cdf(fit.bestFitType, 0.9 + 0.2 * (b + 1))
                            - fit.Cdf(fit.bestFitType, 0.9 + 0.2 * b)));
    ExpectSeries(*Named(chart, bestFit), centres, counts);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44434));
    // Back in relative frequency the fitted curve is divided by 4, like the bars.
    for (double &c : counts)
        c /= 4;
    ExpectSeries(*Named(chart, bestFit), centres, counts);
    EXPECT_EQ(chart->GetYTitleShown(), "Relative Frequency");

    // The cumulative chart of the cohesion, an input variable: the best fit and the input
    // distribution (the variable's own record) at each sampled value; markers come off the line.
    BackToResultsWindow();
    // A new cumulative chart opens, and chart now refers to it.
    chart = OpenChart(slopecommands::kCumulativePlot);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(ChangePlotData([](QWidget *dialog) {
        Child<QComboBox>(dialog, CProbPlotDataDlg::kVariable)->setCurrentIndex(0);
    }));
    ASSERT_EQ(chart->GetSeries().size(), 1u);
    // The input distribution comes from the cohesion's own record in the results.
    const CProbVariable *cohesion = doc->GetProbResults()->GetSampledVariable(0);
    ASSERT_NE(cohesion->bestFitType, CDistributionFit::None);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44399));
    ASSERT_EQ(chart->GetSeries().size(), 2u);
    EXPECT_EQ(chart->GetSeries()[1].m_name,
              "Input Distribution (" + GetDistributionName(cohesion->bestFitType) + ")");
    // All five sampled cohesions are used, 14 from the failed sample included, unlike the
    // valid-only factors of safety.
    const std::vector<double> xs {10, 12, 14, 16, 18};
    std::vector<double> ps;
    for (double x : xs)
        ps.push_back(cohesion->Cdf(cohesion->bestFitType, x));
    ExpectSeries(chart->GetSeries()[1], xs, ps);
    // The best fit adds a third series; choosing both commands again removes both.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44431));
    EXPECT_EQ(chart->GetSeries().size(), 3u);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44399));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44431));
    ASSERT_EQ(chart->GetSeries().size(), 1u);

    const chart::DataGroup &group = chart->GetChart()->Model().groups[0];
    // The cumulative line starts with markers, and the popup command removes them.
    EXPECT_NE(group.sets[0].style.symbol, chart::kSymbolNone);
    ASSERT_TRUE(Updated(44423)->isChecked());
    chart->resize(600, 400);
    ASSERT_TRUE(ChooseFromContextMenu(chart, QPoint(300, 200), 44423));
    EXPECT_EQ(chart->GetChart()->Model().groups[0].sets[0].style.symbol, chart::kSymbolNone);
    EXPECT_FALSE(Updated(44423)->isChecked());
}

TEST_F(SlopeChartTest, SamplerSnapsOnTheCumulativeCurveAndStaysInTheScatterBox)
{
    ASSERT_TRUE(OpenModel());
    CZivavevViewTarno *chart = OpenChart(slopecommands::kCumulativePlot);
    ASSERT_NE(chart, nullptr);
    chart->resize(600, 400);
    EXPECT_FALSE(Updated(44424)->isEnabled()) << "no critical factor on a slope chart";
    ASSERT_TRUE(ChooseFromMenuWithMouse(44425));
    ASSERT_TRUE(chart->IsSamplerShown());
    // The sampler follows set 0, the cumulative curve.
    ASSERT_EQ(chart->GetSamplerSet(), 0);
    // It starts on the last point: (1.5, 1).
    EXPECT_EQ(chart->GetSamplerX(), 1.5);
    EXPECT_EQ(chart->GetSamplerY(), 1.0);
    // The sampler's own marker is drawn in a second group.
    ASSERT_EQ(chart->GetChart()->Model().groups[1].SetCount(), 1);

    // A click at 1.1 samples the segment from (1.0, 0.5) to (1.25, 0.75); labels to three
    // decimals.
    const chart::ChartLayout layout = chart->GetChart()->CurrentLayout();
    // Pixels are whole, so the clicked point maps back to a data x slightly off 1.1; the test uses
    // that mapped value.
    const QPoint pixel = layout.ToPixel(1.1, 0.2).toPoint();
    double mappedX = 0, mappedY = 0;
    ASSERT_TRUE(layout.ToData(QPointF(pixel), mappedX, mappedY));
    QTest::mouseClick(chart, Qt::LeftButton, {}, pixel);
    // The sampler truncates x to three decimals and reads y off the curve; the segment from (1.0,
    // 0.5) to (1.25, 0.75) has slope 1, so y = 0.5 + (x − 1.0).
    const double x = std::trunc(mappedX * 1000) / 1000;
    EXPECT_DOUBLE_EQ(chart->GetSamplerX(), x);
    EXPECT_NEAR(chart->GetSamplerY(), 0.5 + (x - 1.0), 1e-12);
    const std::vector<chart::TextArea> &labels = chart->GetChart()->Model().textAreas;
    ASSERT_GE(labels.size(), 3u);
    // Label 2 shows y and label 0 shows x, each to three decimals with a space either side.
    EXPECT_EQ(labels[2].lines, QStringList {QString::asprintf(" %.3f ", chart->GetSamplerY())});
    EXPECT_EQ(labels[0].lines, QStringList {QString::asprintf(" %.3f ", x)});

    // On a scatter chart the sample is the mouse's point kept within the data's box.
    BackToResultsWindow();
    chart = OpenCohesionScatter();
    ASSERT_NE(chart, nullptr);
    chart->resize(600, 400);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44425));
    ASSERT_TRUE(chart->IsSamplerShown());
    chart->StepZoom(false); // room beyond the data
    const chart::ChartLayout box = chart->GetChart()->CurrentLayout();
    // A pixel just inside the top-right corner of the plot maps beyond the data.
    const QPoint right(box.plot.right() - 1, box.plot.top() + 1);
    double rx = 0, ry = 0;
    ASSERT_TRUE(box.ToData(QPointF(right), rx, ry));
    ASSERT_GT(rx, 18);
    QTest::mouseClick(chart, Qt::LeftButton, {}, right);
    // x clamps to the largest cohesion 18, and y to the largest factor of safety 1.5 when it lies
    // above it.
    EXPECT_EQ(chart->GetSamplerX(), 18);
    EXPECT_EQ(chart->GetSamplerY(), std::min(ry, 1.5));
    const QPoint inside = box.ToPixel(13, 1.1).toPoint();
    ASSERT_TRUE(box.ToData(QPointF(inside), rx, ry));
    QTest::mouseClick(chart, Qt::LeftButton, {}, inside);
    // Inside the box x is truncated to three decimals while y is taken as mapped.
    EXPECT_DOUBLE_EQ(chart->GetSamplerX(), std::trunc(rx * 1000) / 1000);
    EXPECT_DOUBLE_EQ(chart->GetSamplerY(), ry);
}

TEST_F(SlopeChartTest, PlotInExcelWritesTheSampleStatisticsAboveTheSeries)
{
    // The workbook is read back through the openpyxl Python module, which this test requires.
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    ASSERT_TRUE(OpenModel());
    CProjectSettings::Values project;
    project.projectTitle = QStringLiteral("Embankment");
    // A project title lets the first header row be checked.
    doc->GetSlopeResults()->projectSettings = std::make_unique<CProjectSettings>(project);
    QStringList opened;
    // The opener is replaced so each exported file is recorded rather than shown; the old one is
    // put back below.
    const platform::DesktopOpener old = platform::SetDesktopOpener([&](const QString &file) {
        opened << file;
        return true;
    });
    CZivavevViewTarno *chart = OpenChart(slopecommands::kCumulativePlot);
    ASSERT_NE(chart, nullptr);
    // Each 44183 command writes one workbook: the cumulative chart here, then the scatter without
    // and with its regression line.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183));
    // The scatter chart with its regression line.
    BackToResultsWindow();
    chart = OpenCohesionScatter();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44435));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183));
    platform::SetDesktopOpener(old);
    // Said() shows any message raised when fewer files came out.
    ASSERT_EQ(opened.size(), 3) << Said().toStdString();

    // Cumulative: the valid factors of safety 0.9, 1.0, 1.25, 1.5.
    testsupport::WorkbookDump book = testsupport::ReadWorkbook(opened[0]);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.text("A1"), "Project Title:");
    EXPECT_EQ(book.text("B1"), "Embankment");
    EXPECT_EQ(book.text("A2"), "Filename:");
    EXPECT_EQ(book.text("B2"), doc->GetPathName());
    EXPECT_EQ(book.text("A3"), "Mean:");
    // Mean of the valid factors: 4.65 / 4 = 1.1625; the standard deviation divides the summed
    // squares 0.216875 by n − 1 = 3, giving 0.26887.
    EXPECT_DOUBLE_EQ(book.cells["B3"].number(), 1.1625);
    EXPECT_EQ(book.text("A4"), "Standard Deviation:");
    EXPECT_NEAR(book.cells["B4"].number(), 0.2688710967483613, 1e-15);
    EXPECT_EQ(book.text("A5"), "Minimum:");
    EXPECT_EQ(book.cells["B5"].number(), 0.9);
    EXPECT_EQ(book.text("A6"), "Maximum:");
    EXPECT_EQ(book.cells["B6"].number(), 1.5);
    // The series below a blank row: its name, then its points.
    EXPECT_FALSE(book.has("A7") || book.has("B7"));
    EXPECT_EQ(book.text("B8"), "Factor of Safety");
    EXPECT_EQ(book.cells["A9"].number(), 0.9);
    EXPECT_EQ(book.cells["B9"].number(), 0.25);
    // The four points fill rows 9 to 12 with the cumulative probabilities i/4.
    EXPECT_EQ(book.cells["A12"].number(), 1.5);
    EXPECT_EQ(book.cells["B12"].number(), 1.0);
    ASSERT_EQ(book.charts.size(), 1);

    // Scatter: the least-squares line of the hand-worked fit, drawn or not.
    for (const QString &file : {opened[1], opened[2]}) {
        book = testsupport::ReadWorkbook(file);
        ASSERT_TRUE(book.ok) << book.error.toStdString();
        // The fit statistics are written whether the line is drawn or not.
        EXPECT_EQ(book.text("A3"), "Correlation Coefficient:");
        EXPECT_NEAR(book.cells["B3"].number(), 0.9846077643243138, 1e-15);
        EXPECT_EQ(book.text("A4"), "Alpha:");
        EXPECT_NEAR(book.cells["B4"].number(), 0.1475, 1e-15);
        EXPECT_EQ(book.text("A5"), "Beta:");
        EXPECT_NEAR(book.cells["B5"].number(), 0.0725, 1e-15);
        // Scatter series start in row 7 with their names.
        EXPECT_EQ(book.text("B7"), "Not highlighted");
    }
    // book holds the last file, the one with the line drawn, whose extra series has its name in
    // column F.
    EXPECT_EQ(book.text("F7"), "Regression Line");
}

} // namespace
