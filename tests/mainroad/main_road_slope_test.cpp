// Slope-stability results in the real main window: the example tunnel's document is given
// generated slope results, and the results menu's slope popup, the slope contour panel, the
// surface filter, the factor-of-safety-along-slope chart and the Info Viewer are driven as a
// user drives them.
#include "main_road_support.h"

#include "charts/zivavev_view_tarno.h"
#include "dialogs/slope_display_options_dlg.h"
#include "dialogs/slope_filter_surfaces_dlg.h"
#include "dialogs/slope_graph_slice_data_dlg.h"
#include "dialogs/slope_multiple_circles_dlg.h"
#include "dialogs/slope_sf_along_slope_dlg.h"
#include "dialogs/slope_slice_data_dlg.h"
#include "dialogs/support_force_options_dlg.h"
#include "dialogs/tarno_contour_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/slope_fixture.h"
#include "framework/app/command_ui.h"
#include "framework/app/module_dialogs.h"
#include "framework/view/view_transform.h"
#include "model/project_settings.h"
#include "model/slope_support_table.h"
#include "reports/info_viewer.h"
#include "resources/command_table.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "shell/slope_commands.h"
#include "slope/slice_data.h"
#include "slope/slope_fs_data.h"
#include "slope/slope_result_set.h"
#include "slope/tarno_material_list.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"
#include "views/results_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

using namespace mainroad;

namespace {

constexpr int kShowSupportForces = 44320;

template<class W> W *Child(QWidget *parent, int id)
{
    return parent ? parent->findChild<W *>(QString::number(id)) : nullptr;
}

class MainRoadSlopeTest : public MainRoadTest
{
protected:
    bool OpenModel(bool withSlopeResults = true)
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        if (!doc)
            return false;
        if (withSlopeResults) {
            auto set = std::make_unique<CSlopeResultSet>();
            EXPECT_TRUE(set->Build(fixtures::MakeSlopeResults(slopeOptions)));
            CProjectSettings::Values values;
            values.projectTitle = QStringLiteral("Embankment");
            values.analysisMethods = CProjectSettings::BishopSimplified;
            set->projectSettings = std::make_unique<CProjectSettings>(values);
            set->materials = std::make_unique<CTarnoMaterialList>();
            set->supports = std::make_unique<CSlopeSupportTable>();
            doc->SetSlopeResults(std::move(set));
        }
        view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        if (!view)
            return false;
        // The window becomes the active one again, as a user's click on another window and back
        // makes it.
        QMdiArea *area = app->GetMdiArea();
        QMdiSubWindow *window = area->currentSubWindow();
        area->setActiveSubWindow(nullptr);
        area->setActiveSubWindow(window);
        QApplication::processEvents();
        if (pickFirstMethod && withSlopeResults && slopeOptions.slipSurfaces)
            return ChooseMethod(0);
        return true;
    }
    // Picks the analysis method (counted from 0) from the slope menu's Method popup.
    bool ChooseMethod(int method)
    {
        if (!ChooseFromMenuWithMouse(slopecommands::kFirstMethod + method))
            return false;
        EXPECT_EQ(view->m_TarnoQueryOptions.GetMethod(), method);
        return view->m_TarnoQueryOptions.GetMethod() == method;
    }
    // Adds a query of the window on the surface of the first grid point, the one with slices;
    // those slices.
    const CSliceData *QuerySurfaceWithSlices()
    {
        CTarnoResults *results = doc->GetSlopeSurfaces();
        CGeoPoint location;
        bool ok = false;
        results->AddQueryAt(view->m_TarnoQueryOptions, {12, 18}, location, false, ok);
        return results->MinimumGroups(0).front()[0].slices;
    }
    QAction *SlopeMenuTitle() const
    {
        for (QAction *top : app->GetMainFrame()->menuBar()->actions())
            if (top->menu() && top->menu()->title() == slopecommands::kSlopeMenuTitle)
                return top;
        return nullptr;
    }
    COptionPanels &Panels() const { return MainFrame()->GetOptionPanels(); }
    // The pixels of the window drawn near the colour.
    int PixelsNear(QRgb colour) const
    {
        const QImage image = view->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += std::abs(qRed(p) - qRed(colour)) < 40
                        && std::abs(qGreen(p) - qGreen(colour)) < 40
                        && std::abs(qBlue(p) - qBlue(colour)) < 40
                    ? 1
                    : 0;
            }
        return count;
    }
    // The surfaces of the queries that follow the mouse, under the window's method.
    std::vector<const CSlipSurface *> FollowingQueries() const
    {
        std::vector<const CSlipSurface *> surfaces;
        for (const CSlipSurfaceQuery &q : doc->GetSlopeSurfaces()->GetQueries())
            if (q.temporary)
                surfaces.push_back(q.GetSurface(view->m_TarnoQueryOptions.GetMethod()));
        return surfaces;
    }
    QPoint PixelOf(const slope_input::Point &p) const
    {
        return view->m_pTransform->WorldToScreen(p.x, p.y);
    }

    fixtures::SlopeFixtureOptions slopeOptions;
    bool pickFirstMethod = true;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

TEST_F(MainRoadSlopeTest, SlopePopupShowsOnlyWithSlopeResults)
{
    ASSERT_TRUE(OpenModel(false));
    QAction *title = SlopeMenuTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->isVisible());

    auto set = std::make_unique<CSlopeResultSet>();
    ASSERT_TRUE(set->Build(fixtures::MakeSlopeResults()));
    doc->SetSlopeResults(std::move(set));
    app->UpdateSlopeMenu();
    EXPECT_TRUE(title->isVisible());
}

TEST_F(MainRoadSlopeTest, SwitchesToggleWhatTheWindowShows)
{
    ASSERT_TRUE(OpenModel());
    const CTarnoQueryOptions &options = view->m_TarnoQueryOptions;
    ASSERT_FALSE(options.IsMinimumSurfaces());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kMinimumSurfaces));
    EXPECT_TRUE(options.IsMinimumSurfaces());
    // All surfaces replaces the minimum surfaces; a second choice shows neither.
    ASSERT_TRUE(ChooseFromMenuWithKeys(slopecommands::kAllSurfaces));
    EXPECT_TRUE(options.IsAllSurfaces());
    EXPECT_FALSE(options.IsMinimumSurfaces());
    QAction *all = MenuAction(slopecommands::kAllSurfaces);
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAllSurfaces));
    EXPECT_FALSE(options.IsAllSurfaces());
    EXPECT_FALSE(options.IsMinimumSurfaces());

    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kGlobalMinimum));
    EXPECT_FALSE(options.IsGlobalMinimum());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kShowSlices));
    EXPECT_TRUE(options.IsShowSlices());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAllWedgeSystems));
    EXPECT_FALSE(options.IsAllWedgeSystems());
    const CTarnoResults *results = doc->GetSlopeSurfaces();
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kQueryInvalidSurfaces));
    EXPECT_TRUE(results->IsQueryInvalidSurfaces());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kTextDuringQuery));
    EXPECT_FALSE(results->IsTextDuringQuery());

    // "Bishop simplified" computes no line of thrust: its command is greyed.
    QAction *thrust = MenuAction(slopecommands::kShowLineOfThrust);
    ASSERT_NE(thrust, nullptr);
    QBX_CommandUI state;
    state.id = slopecommands::kShowLineOfThrust;
    view->updateCommand(state);
    EXPECT_FALSE(state.enabled);
    ASSERT_TRUE(ChooseMethod(2)); // Spencer
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kShowLineOfThrust));
    EXPECT_TRUE(options.IsShowLineOfThrust());
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadSlopeTest, FilterSurfacesAppliesOnOkAndRestoresOnCancel)
{
    ASSERT_TRUE(OpenModel());
    const auto choose = [&](const char *count, int button) {
        AnswerModal([&] { ChooseFromMenuWithMouse(slopecommands::kFilterSurfaces); },
                    [&](QWidget *dialog) {
                        // Neither list was shown: all surfaces show while the dialog is open.
                        EXPECT_TRUE(view->m_TarnoQueryOptions.IsAllSurfaces());
                        Child<QRadioButton>(dialog, CFilterSurfacesDlg::kLowest)->click();
                        auto *edit = Child<QLineEdit>(dialog, CFilterSurfacesDlg::kCount);
                        ASSERT_NE(edit, nullptr);
                        edit->setText(count);
                        QTest::mouseClick(Child<QPushButton>(dialog, CFilterSurfacesDlg::kApply),
                                          Qt::LeftButton);
                        EXPECT_EQ(view->m_SurfaceFilter.GetMode(), SlopeCode::kFilterLowest);
                        QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
                    });
    };
    choose("5", 2); // Cancel
    EXPECT_EQ(view->m_SurfaceFilter.GetMode(), SlopeCode::kFilterAll);
    EXPECT_FALSE(view->m_TarnoQueryOptions.IsAllSurfaces());
    EXPECT_FALSE(view->m_TarnoQueryOptions.IsMinimumSurfaces());
    choose("5", 1); // OK
    EXPECT_EQ(view->m_SurfaceFilter.GetMode(), SlopeCode::kFilterLowest);
    EXPECT_EQ(view->m_SurfaceFilter.GetCount(), 5);
}

TEST_F(MainRoadSlopeTest, ContourPanelSetsTheRangeOfTheResults)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kContourOptions));
    CTarnoContourOptionsDlg *panel = Panels().GetTarnoContourOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Contour Options");

    QTest::mouseClick(Child<QPushButton>(panel, CTarnoContourOptionsDlg::kZeroToSix),
                      Qt::LeftButton);
    EXPECT_EQ(view->m_ContourSettings.m_minimum, 0.0);
    EXPECT_EQ(view->m_ContourSettings.m_maximum, 6.0);

    QTest::mouseClick(Child<QPushButton>(panel, CTarnoContourOptionsDlg::kAutoRange),
                      Qt::LeftButton);
    // The range of every factor of safety the fixture wrote, over all methods: from the first
    // grid point's under the first method to the second trial circle's at the last grid point
    // under the third (0.2 above its grid point's).
    EXPECT_DOUBLE_EQ(view->m_ContourSettings.m_minimum, fixtures::SlopeGridFS(0, 0, 0));
    EXPECT_DOUBLE_EQ(view->m_ContourSettings.m_maximum, fixtures::SlopeGridFS(2, 2, 2) + 0.2);

    // Lines mode and ten levels; a level count of 61 is refused and nothing applied.
    auto *number = Child<QLineEdit>(panel, CTarnoContourOptionsDlg::kNumber);
    number->setText("10");
    Child<QRadioButton>(panel, CTarnoContourOptionsDlg::kLines)->click();
    EXPECT_EQ(view->m_ContourSettings.m_contour_mode, contour::kModeLines);
    EXPECT_EQ(view->m_ContourSettings.m_num_contours, 10);
    number->setText("61");
    QTest::mouseClick(Child<QPushButton>(panel, CTarnoContourOptionsDlg::kApply), Qt::LeftButton);
    EXPECT_EQ(view->m_ContourSettings.m_num_contours, 10);
    EXPECT_FALSE(Said().isEmpty()) << "the refused number is explained";
}

TEST_F(MainRoadSlopeTest, SFAlongSlopeChartShowsTheLowestOfEachBin)
{
    ASSERT_TRUE(OpenModel());
    const int frames = FrameCount();
    AnswerModal([&] { ChooseFromMenuWithMouse(slopecommands::kGraphSFAlongSlope); },
                [](QWidget *dialog) {
                    auto *bins = Child<QLineEdit>(dialog, CGraphSFAlongSlopeDialog::kBins);
                    ASSERT_NE(bins, nullptr);
                    bins->setText("3");
                    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
                });
    QApplication::processEvents();
    ASSERT_EQ(FrameCount(), frames + 1);
    auto *chart = qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartKind(), SlopeCode::kSFAlongBoth);
    EXPECT_EQ(chart->GetBinCount(), 3);

    // The points from the results the fixture wrote: where each surface of the first method
    // with a factor of safety (the single surfaces and the trial circles) meets the slope, on
    // the left and on the right, with that factor.
    const slope_input::Results written = fixtures::MakeSlopeResults(slopeOptions);
    std::vector<std::pair<double, double>> left, right;
    for (const auto &group : written.singleGroups[0])
        for (const slope_input::Surface &s : group)
            if (s.factorOfSafety >= 0) {
                left.emplace_back(s.endpoint1.x, s.factorOfSafety);
                right.emplace_back(s.endpoint2.x, s.factorOfSafety);
            }
    for (const auto &group : written.allCircles)
        for (const slope_input::Circle &c : group)
            if (c.factorsOfSafety[0] >= 0) {
                left.emplace_back(c.endpoint1.x, c.factorsOfSafety[0]);
                right.emplace_back(c.endpoint2.x, c.factorsOfSafety[0]);
            }
    std::vector<std::pair<double, double>> both = left;
    both.insert(both.end(), right.begin(), right.end());
    // Three bins of equal width from the smallest x to the largest (the largest in the last);
    // the lowest factor of each bin, the leftmost of equal ones, bins in order.
    double lowest = DBL_MAX, highest = -DBL_MAX;
    for (const auto &[x, fs] : both) {
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    const double width = (highest - lowest) / 3;
    std::vector<std::pair<double, double>> expected;
    for (int bin = 0; bin < 3; ++bin) {
        const std::pair<double, double> *kept = nullptr;
        for (const auto &point : both) {
            const int in = point.first >= highest ? 2 : int((point.first - lowest) / width);
            if (in == bin
                && (!kept || point.second < kept->second
                    || (point.second == kept->second && point.first < kept->first)))
                kept = &point;
        }
        if (kept)
            expected.push_back(*kept);
    }
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_EQ(chart->GetSeries().size(), 1u);
    const CChartSeries &series = chart->GetSeries().front();
    ASSERT_EQ(series.m_x.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(series.m_x[i], expected[i].first) << i;
        EXPECT_EQ(series.m_y[i], expected[i].second) << i;
    }
    EXPECT_EQ(chart->GetTitleShown(), "SF along slope surface (left and right surface intercepts)");

    // Change Plot Data: every point of the right intercepts.
    AnswerModal([&] { ChooseFromMenuWithMouse(44178); },
                [](QWidget *dialog) {
                    Child<QCheckBox>(dialog, CGraphSFAlongSlopeDialog::kLeft)->click();
                    Child<QRadioButton>(dialog, CGraphSFAlongSlopeDialog::kAllData)->click();
                    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
                });
    EXPECT_EQ(chart->GetChartKind(), SlopeCode::kSFAlongRight);
    EXPECT_EQ(chart->GetBinCount(), -1);
    // Every right intercept, from left to right.
    std::stable_sort(right.begin(), right.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const CChartSeries &all = chart->GetSeries().front();
    ASSERT_EQ(all.m_x.size(), right.size());
    for (std::size_t i = 0; i < right.size(); ++i) {
        EXPECT_EQ(all.m_x[i], right[i].first) << i;
        EXPECT_EQ(all.m_y[i], right[i].second) << i;
    }
}

TEST_F(MainRoadSlopeTest, SupportForceOptionsStyleTheAnchorForceDiagrams)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_FALSE(view->m_bShowSupportForces);
    const auto choose = [&](bool lines, int button) {
        AnswerModal([&] { ChooseFromMenuWithMouse(slopecommands::kSupportForceOptions); },
                    [&](QWidget *dialog) {
                        EXPECT_EQ(dialog->windowTitle(), "Support Force Options");
                        // The diagrams show while the dialog is open.
                        EXPECT_TRUE(view->m_bShowSupportForces);
                        if (lines)
                            Child<QCheckBox>(dialog, CShowValuesDlg::kLines)->click();
                        EXPECT_EQ(view->m_SupportForceSettings.Common().m_lines, lines);
                        QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
                    });
    };
    choose(true, 2); // Cancel
    EXPECT_FALSE(view->m_SupportForceSettings.Common().m_lines);
    EXPECT_FALSE(view->m_bShowSupportForces);
    choose(true, 1); // OK
    EXPECT_TRUE(view->m_SupportForceSettings.Common().m_lines);
    EXPECT_TRUE(view->m_bShowSupportForces);
    // The results draw their force diagrams in the chosen style; Show Support Forces hides them.
    view->repaint();
    EXPECT_TRUE(doc->GetSlopeSurfaces()->ValueStyle().m_lines);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kShowSupportForces));
    EXPECT_FALSE(view->m_bShowSupportForces);
    view->repaint();
    EXPECT_FALSE(doc->GetSlopeSurfaces()->ValueStyle().ShowsAnything());
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();

    // Results computed without anchor forces say so.
    doc->GetSlopeSurfaces()->SetAnchorForcesAvailable(false);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kSupportForceOptions));
    EXPECT_TRUE(Said().contains("You must re-compute this file to see Anchor Forces"));
}

TEST_F(MainRoadSlopeTest, QuerySliceDataPicksTheSliceUnderTheMouse)
{
    ASSERT_TRUE(OpenModel());
    const CSliceData *slices = QuerySurfaceWithSlices();
    ASSERT_NE(slices, nullptr);

    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kQuerySliceData));
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kSliceQueryMode);
    CTarnoSliceDataDlg *panel = Panels().GetSliceData();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetDataText(false), "Click on a slice to view slice data");

    // The middle of the second slice.
    const double x = (slices->boundaryX[1] + slices->boundaryX[2]) / 2;
    const double y = (slices->topY[1] + slices->topY[2] + slices->baseY[1] + slices->baseY[2]) / 4;
    const QPoint pixel = view->m_pTransform->WorldToScreen(x, y);
    ASSERT_TRUE(view->rect().contains(pixel));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
    EXPECT_EQ(slices->selectedSlice, 2);
    // The second slice of the first grid point's surface under Bishop simplified, with the
    // values the fixture wrote for it (slice index 1): weight 10 (1 + 1), frictional strength
    // 5 + 1, cohesive 2 (their sum the shear strength), base normal force 20 + 1, pore pressure
    // -3 on odd slices, inter-slice forces 3 k (4 - k) and 0.6 k (4 - k) on its sides k = 1 and
    // 2, seismic force kh = 0.1 times the weight.
    const QStringList lines = panel->GetDataText(false).split("\r\n");
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "Slice number: 2 (Bishop simplified)");
    EXPECT_EQ(lines[1], QString::asprintf("Factor of safety: %g", fixtures::SlopeGridFS(0, 0, 0)));
    for (const char *line :
         {"Base Friction Angle: 30  [degrees]", "Base Cohesion: 2  [KPa]", "Slice Weight: 20  [KN]",
          "Frictional Strength: 6  [KPa]", "Cohesive Strength: 2  [KPa]",
          "Shear Strength: 8  [KPa]", "Base Normal Force: 21  [KN]", "Pore Pressure: -3  [KPa]",
          "Left Side Normal Force: 9  [KN]", "Left Side Shear Force: 1.8  [KN]",
          "Right Side Normal Force: 12  [KN]", "Right Side Shear Force: 2.4  [KN]",
          "Horizontal Seismic Force: 2  [KN]", "M-Alpha: 0.9 "})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << lines.join("\n").toStdString();

    // Done ends the slice-query mode.
    QTest::mouseClick(Child<QPushButton>(panel, 1), Qt::LeftButton);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

TEST_F(MainRoadSlopeTest, AddQueryQueriesTheSurfaceNearestToTheClick)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    const int key = view->m_TarnoQueryOptions.GetOwnerKey();
    ASSERT_EQ(results->CountViewQueries(key), 0);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kAddQueryMode);
    const slope_input::Point centre = fixtures::SlopeGridCentre(1, 1);
    QTest::mouseClick(view, Qt::LeftButton, {},
                      view->m_pTransform->WorldToScreen(centre.x, centre.y));
    ASSERT_EQ(results->CountViewQueries(key), 1);
    const CSlipSurface *queried = results->GetQueries().back().GetSurface(0);
    ASSERT_NE(queried, nullptr);
    EXPECT_EQ(queried->factorOfSafety, fixtures::SlopeGridFS(1, 1, 0));
    // The same surface is not queried twice: the next nearest one is.
    QTest::mouseClick(view, Qt::LeftButton, {},
                      view->m_pTransform->WorldToScreen(centre.x, centre.y));
    EXPECT_EQ(results->CountViewQueries(key), 2);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

// Two valid circles share the centre clicked in Add Query: the user picks the one to query in the
// "Multiple circles at this location" dialog; Cancel adds no query.
TEST_F(MainRoadSlopeTest, AddQueryAtASharedCentreAsksWhichCircle)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    const int key = view->m_TarnoQueryOptions.GetOwnerKey();
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    const QPoint centre = view->m_pTransform->WorldToScreen(15, 16);
    // Cancel adds nothing.
    AnswerModal(
        [&] { QTest::mouseClick(view, Qt::LeftButton, {}, centre); },
        [](QWidget *dialog) { QTest::mouseClick(Child<QPushButton>(dialog, 2), Qt::LeftButton); });
    EXPECT_EQ(results->CountViewQueries(key), 0);
    QStringList lines;
    AnswerModal([&] { QTest::mouseClick(view, Qt::LeftButton, {}, centre); },
                [&](QWidget *dialog) {
                    EXPECT_EQ(dialog->windowTitle(), "Multiple circles at this location");
                    auto *list = Child<QComboBox>(dialog, CMultipleCirclesDlg::kCircles);
                    ASSERT_NE(list, nullptr);
                    for (int i = 0; i < list->count(); ++i)
                        lines << list->itemText(i);
                    list->setCurrentIndex(1);
                    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
                });
    EXPECT_EQ(lines,
              (QStringList {"Radius= 12.500,  SF= 1.20000", "Radius= 14.000,  SF= 1.35000"}));
    ASSERT_EQ(results->CountViewQueries(key), 1);
    EXPECT_EQ(results->GetQueries().back().GetSurface(0)->radius, 14.0);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

// Slope > Display Options... opens the slope results' own panel on the window's record; a click
// on a switch applies it to the window at once.
TEST_F(MainRoadSlopeTest, DisplayOptionsPanelEditsTheWindowsSlopeDisplay)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kDisplayOptions));
    CTarnoDisplayOptionsDlg *panel = Panels().GetTarnoDisplayOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Display Options");
    auto *vertices = Child<QCheckBox>(panel, 16490);
    ASSERT_NE(vertices, nullptr);
    const bool before = view->m_TarnoDisplaySettings.Get(CTarnoDisplaySettings::BoundaryVertices);
    EXPECT_EQ(vertices->isChecked(), before);
    vertices->click();
    EXPECT_EQ(view->m_TarnoDisplaySettings.Get(CTarnoDisplaySettings::BoundaryVertices), !before);
    // The view's Display Options stay the window's own panel.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    EXPECT_NE(Panels().GetPanel(10011), nullptr);
    // Done closes the slope panel.
    QTest::mouseClick(Child<QPushButton>(panel, 1), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Panels().GetTarnoDisplayOptions(), nullptr);
}

TEST_F(MainRoadSlopeTest, InAddQueryAQueryFollowsTheMouseUntilTheModeEnds)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    const int key = view->m_TarnoQueryOptions.GetOwnerKey();
    constexpr QRgb kMagenta = qRgb(255, 0, 255);
    const int before = PixelsNear(kMagenta);
    const CSlipSurface *nearFirst = &results->MinimumGroups(0)[0][1 * 3 + 1];
    const CSlipSurface *nearSecond = &results->MinimumGroups(0)[0][0 * 3 + 2];

    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    QTest::mouseMove(view, PixelOf(fixtures::SlopeGridCentre(1, 1)));
    EXPECT_EQ(FollowingQueries(), (std::vector<const CSlipSurface *> {nearFirst}));
    EXPECT_EQ(results->CountViewQueries(key), 0);
    // The surface is drawn in magenta with its factor of safety, radius and centre beside it.
    const int withText = PixelsNear(kMagenta);
    EXPECT_GT(withText, before + 50) << before;
    // Elsewhere it follows the mouse to the surface nearest there, alone.
    QTest::mouseMove(view, PixelOf(fixtures::SlopeGridCentre(0, 2)));
    EXPECT_EQ(FollowingQueries(), (std::vector<const CSlipSurface *> {nearSecond}));
    QTest::mouseMove(view, PixelOf(fixtures::SlopeGridCentre(1, 1)));
    ASSERT_EQ(FollowingQueries(), (std::vector<const CSlipSurface *> {nearFirst}));
    // Without "Text during Query" the surface is drawn without its text.
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kTextDuringQuery));
    view->repaint();
    const int withoutText = PixelsNear(kMagenta);
    EXPECT_GT(withoutText, before);
    EXPECT_LT(withoutText, withText);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kTextDuringQuery));
    // A click makes the surface under the mouse a query of the window.
    QTest::mouseClick(view, Qt::LeftButton, {}, PixelOf(fixtures::SlopeGridCentre(1, 1)));
    EXPECT_EQ(results->CountViewQueries(key), 1);
    EXPECT_TRUE(FollowingQueries().empty());

    // Escape ends the mode and takes the following query away.
    QTest::mouseMove(view, PixelOf(fixtures::SlopeGridCentre(0, 2)));
    ASSERT_EQ(FollowingQueries().size(), 1u);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_TRUE(FollowingQueries().empty());
    // Moving the mouse out of the mode queries nothing.
    QTest::mouseMove(view, PixelOf(fixtures::SlopeGridCentre(1, 0)));
    EXPECT_TRUE(FollowingQueries().empty());

    // Another mode ends it the same way.
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    QTest::mouseMove(view, PixelOf(fixtures::SlopeGridCentre(0, 2)));
    ASSERT_EQ(FollowingQueries().size(), 1u);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kQuerySliceData));
    EXPECT_TRUE(FollowingQueries().empty());
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kQuerySliceData));
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    // The query the click made stays, and the window draws no following query any more.
    EXPECT_EQ(results->CountViewQueries(key), 1);
    view->repaint();
    EXPECT_LT(PixelsNear(kMagenta), withoutText);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadSlopeTest, WedgeSystemsAloneAreQueriedAndPickedAndLetGoWithTheMode)
{
    slopeOptions.slipSurfaces = false;
    ASSERT_TRUE(OpenModel());
    ASSERT_EQ(doc->GetSlopeSurfaces(), nullptr);
    CTarnoWedgeSet *wedges = doc->GetSlopeWedges();
    ASSERT_NE(wedges, nullptr);
    const CTarnoWedgeSystem *first = wedges->systems[0].get();
    // The points are found again before each use: the window changes size as the panel shows.
    const auto belowFirst = [&] { return PixelOf({9, -2}); };
    const auto inSecondWedge = [&] { return PixelOf({14, 3}); };
    ASSERT_TRUE(view->rect().contains(belowFirst()) && view->rect().contains(inSecondWedge()));

    // The nearest system follows the mouse; a click queries it.
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    QTest::mouseMove(view, belowFirst());
    ASSERT_EQ(wedges->queries.size(), 1u);
    EXPECT_TRUE(wedges->queries[0].temporary);
    EXPECT_EQ(wedges->queries[0].system, first);
    QTest::mouseClick(view, Qt::LeftButton, {}, belowFirst());
    ASSERT_EQ(wedges->queries.size(), 1u);
    EXPECT_TRUE(wedges->queries[0].query);
    // The next system follows the mouse, and goes with the mode.
    QTest::mouseMove(view, belowFirst() + QPoint(1, 0));
    ASSERT_EQ(wedges->queries.size(), 2u);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kQuerySliceData));
    ASSERT_EQ(wedges->queries.size(), 1u);
    EXPECT_EQ(wedges->queries[0].system, first);

    // A click in a wedge of the queried system shows that wedge's data.
    CTarnoSliceDataDlg *panel = Panels().GetSliceData();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetDataText(false), "Click on a wedge to view wedge data");
    QApplication::processEvents();
    QTest::mouseClick(view, Qt::LeftButton, {}, inSecondWedge());
    ASSERT_EQ(wedges->GetCurrent(), first);
    EXPECT_EQ(first->GetHitWedge(), 2);
    EXPECT_TRUE(panel->GetDataText(false).startsWith("Wedge number: 2"))
        << panel->GetDataText(false).toStdString();

    // Escape ends the mode: the picked system lets its wedge go and the panel closes.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_EQ(wedges->GetCurrent(), nullptr);
    EXPECT_EQ(first->GetHitWedge(), -1);
    EXPECT_EQ(Panels().GetSliceData(), nullptr);
    ASSERT_EQ(wedges->queries.size(), 1u);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadSlopeTest, WedgeQueriesAreGraphedAndDeletedFromTheContextMenu)
{
    slopeOptions.slipSurfaces = false;
    ASSERT_TRUE(OpenModel());
    // The pop-ups are read at the points clicked.
    SwitchSnapWithPane(false);
    CTarnoWedgeSet *wedges = doc->GetSlopeWedges();
    ASSERT_NE(wedges, nullptr);
    const CTarnoWedgeSystem *first = wedges->systems[0].get();
    const CTarnoWedgeSystem *third = wedges->systems[2].get();
    CGeoPoint nearest;
    ASSERT_FALSE(wedges->AddNearestQuery({7.5, -2}, nearest, false));
    ASSERT_FALSE(wedges->AddNearestQuery({24.5, -3}, nearest, false));
    ASSERT_EQ(wedges->queries.size(), 2u);
    ASSERT_EQ(wedges->queries[0].system, first);
    ASSERT_EQ(wedges->queries[1].system, third);
    // Points on the base of the first system's first wedge, from (8, -2) to (12, -3), and on the
    // base of the third system's last wedge, from (20, -2) to (24, -3); the pop-up is read at one
    // point and chosen from at another (two clicks at one place would be a double click).
    const auto onFirst = [&](double x) { return PixelOf({x, -2 - (x - 8) / 4}); };
    const auto onThird = [&](double x) { return PixelOf({x, -2 - (x - 20) / 4}); };
    ASSERT_TRUE(view->rect().contains(onFirst(9)) && view->rect().contains(onThird(23)));
    using slopecommands::kDeleteQueryPopup;
    using slopecommands::kGraphQueryPopup;

    // Graph Query and Delete Query are offered for the query under the menu, though a material
    // boundary of the model passes there too; the slip-surface items are not.
    view->repaint();
    const PopupShown onQuery = RightClickAndRead(view, onFirst(9));
    ASSERT_TRUE(onQuery.shown);
    EXPECT_TRUE(onQuery.Item(kGraphQueryPopup).enabled);
    EXPECT_TRUE(onQuery.Item(kDeleteQueryPopup).enabled);
    EXPECT_FALSE(onQuery.Item(slopecommands::kAddQueryPopup).enabled);
    EXPECT_FALSE(onQuery.Item(slopecommands::kAddQueryAndGraph).enabled);

    // Graph Query graphs the first system alone: one point per wedge.
    const int frames = FrameCount();
    AnswerModal([&] { ChooseFromContextMenu(view, onFirst(11), kGraphQueryPopup); },
                [](QWidget *dialog) {
                    auto *primary = Child<QComboBox>(dialog, CGraphSliceDataDlg::kPrimary);
                    auto *axis = Child<QComboBox>(dialog, CGraphSliceDataDlg::kAxis);
                    ASSERT_TRUE(primary && axis);
                    primary->setCurrentIndex(primary->findText("Base Normal Force"));
                    ASSERT_EQ(primary->currentText(), "Base Normal Force");
                    axis->setCurrentIndex(axis->findText("X coordinate"));
                    ASSERT_EQ(axis->currentText(), "X coordinate");
                    QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
                });
    QApplication::processEvents();
    ASSERT_EQ(FrameCount(), frames + 1);
    auto *chart = qobject_cast<CZivavevViewTarno *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetSeries().size(), 1u);
    const CChartSeries &series = chart->GetSeries().front();
    EXPECT_EQ(series.m_name, "Non-circular GWM FS = 1.300");
    EXPECT_EQ(series.m_x, (std::vector<double> {8, 12, 16}));
    EXPECT_EQ(series.m_y, (std::vector<double> {1101, 1102, 1103}));
    EXPECT_TRUE(wedges->queries[0].marked);

    // Delete Query on the third system removes it alone: the first, marked by the graph, stays.
    QMdiArea *area = app->GetMdiArea();
    for (QMdiSubWindow *window : area->subWindowList())
        if (window->widget() == view || window->isAncestorOf(view))
            area->setActiveSubWindow(window);
    QApplication::processEvents();
    view->repaint();
    EXPECT_TRUE(RightClickAndRead(view, onThird(23)).Item(kDeleteQueryPopup).enabled);
    ASSERT_TRUE(ChooseFromContextMenu(view, onThird(21), kDeleteQueryPopup));
    ASSERT_EQ(wedges->queries.size(), 1u);
    EXPECT_EQ(wedges->queries[0].system, first);
    // Away from the queries' slip lines Delete Query is not offered.
    EXPECT_FALSE(RightClickAndRead(view, PixelOf({10, 4})).Item(kDeleteQueryPopup).enabled);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadSlopeTest, OneMethodShowsAtOnce)
{
    slopeOptions.methods = 1;
    pickFirstMethod = false;
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    ASSERT_EQ(results->GetNumMethods(), 1);
    view->repaint();
    // The global minimum shows in green before any method is picked, and the method is ticked.
    EXPECT_GT(PixelsNear(qRgb(0, 128, 0)), 20);
    EXPECT_EQ(view->m_TarnoQueryOptions.GetMethod(), 0);
    // The Method popup, opened with the mouse, ticks the one method.
    ActivateMainWindow();
    QMenuBar *menuBar = MainFrame()->menuBar();
    QTest::mouseClick(menuBar, Qt::LeftButton, {},
                      menuBar->actionGeometry(SlopeMenuTitle()).center());
    auto *slope = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(slope, nullptr);
    QAction *methods = nullptr;
    for (QAction *item : slope->actions())
        if (item->menu() && item->text() == "&Method")
            methods = item;
    ASSERT_NE(methods, nullptr);
    QTest::mouseMove(slope, slope->actionGeometry(methods).center());
    QTest::mouseClick(slope, Qt::LeftButton, {}, slope->actionGeometry(methods).center());
    ASSERT_EQ(QApplication::activePopupWidget(), methods->menu());
    QAction *method = FindCommandAction(methods->menu(), slopecommands::kFirstMethod);
    ASSERT_NE(method, nullptr);
    EXPECT_TRUE(method->isChecked());
    EXPECT_EQ(method->text(), "Bishop simplified");
    QTest::keyClick(methods->menu(), Qt::Key_Escape);
    QTest::keyClick(slope, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    // A click queries that method's surface.
    QTest::mouseClick(view, Qt::LeftButton, {}, PixelOf(fixtures::SlopeGridCentre(1, 1)));
    ASSERT_EQ(results->CountViewQueries(view->m_TarnoQueryOptions.GetOwnerKey()), 1);
    EXPECT_EQ(results->GetQueries().back().GetSurface(0), &results->MinimumGroups(0)[0][1 * 3 + 1]);
}

TEST_F(MainRoadSlopeTest, TheStatusBarSaysWhatTheSlopeCommandsDo)
{
    ASSERT_TRUE(OpenModel());
    // Spencer's line of thrust: every item of the table is enabled.
    ASSERT_TRUE(ChooseMethod(2));
    auto *bar = MainFrame()->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    QAction *title = SlopeMenuTitle();
    ASSERT_NE(title, nullptr);
    const struct
    {
        int id;
        const char *prompt;
    } cases[] = {
        {slopecommands::kMinimumSurfaces, "Show Minimum Surfaces at slip center grid points"},
        {slopecommands::kAllSurfaces, "Show all slip surfaces generated by the analysis"},
        {slopecommands::kGlobalMinimum, "Display the Global Minimum slip surface"},
        {slopecommands::kAllWedgeSystems, "Show All Wedge Systems"},
        {slopecommands::kGlobalMinimumWedgeSystem, "Global minimum wedge system "},
        {slopecommands::kGraphQuery, "Graph a slip surface query"},
        {slopecommands::kShowSlices, "Show slices for queried slip surfaces"},
        {slopecommands::kShowLineOfThrust,
         "Show line of thrust for queried slip surfaces (not available for ordinary, bishop, "
         "janbu)"},
        {slopecommands::kFilterSurfaces, "Customize the display of Minimum and All surfaces"},
        {slopecommands::kGraphSFAlongSlope,
         "Display a plot of safety factor along the length of the slope"},
        {slopecommands::kExportRawData,
         "Export the raw analysis data for analysis in another program"},
    };
    QMenuBar *menuBar = MainFrame()->menuBar();
    for (const auto &c : cases) {
        ActivateMainWindow();
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(title).center());
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << c.id;
        QAction *item = FindCommandAction(popup, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        QTest::mouseMove(popup, popup->actionGeometry(item).center());
        EXPECT_EQ(bar->currentMessage(), c.prompt) << c.id;
        // The tool-tip stays the short name.
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(FindCommand(c.id)->toolTip)) << c.id;
        QTest::keyClick(popup, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(MainRoadSlopeTest, DeleteQueryDeletesTheMarkedQueriesOfTheWindowOnly)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    const int key = view->m_TarnoQueryOptions.GetOwnerKey();
    const slope_input::Point centre = fixtures::SlopeGridCentre(0, 0);
    CGeoPoint location;
    bool ok = false;
    results->AddQueryAt(view->m_TarnoQueryOptions, {centre.x, centre.y}, location, false, ok);
    ASSERT_EQ(results->CountViewQueries(key), 1);
    // Another window's query on the same surface: not drawn here, so not deleted from here.
    CSlipSurfaceQuery other = results->GetQueries().back();
    other.ownerKey = key + 1000;
    results->Queries().push_back(other);
    const auto marked = [&](int owner) {
        for (const CSlipSurfaceQuery &q : results->GetQueries())
            if (q.ownerKey == owner)
                return q.marked != 0;
        return false;
    };

    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kDeleteQuery));
    EXPECT_EQ(doc->GetMouseMode(), slopecommands::kDeleteQueryMode);
    const QPoint pixel = view->m_pTransform->WorldToScreen(centre.x, centre.y);
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
    EXPECT_TRUE(marked(key));
    EXPECT_FALSE(marked(key + 1000));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel); // a second click unmarks
    EXPECT_FALSE(marked(key));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
    ASSERT_TRUE(marked(key));

    ASSERT_TRUE(ChooseFromContextMenu(view, pixel + QPoint(40, 40), 44072)); // Delete Selected
    EXPECT_EQ(results->CountViewQueries(key), 0);
    EXPECT_EQ(results->CountViewQueries(key + 1000), 1);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadSlopeTest, ContextMenuOfTheResultsFitsTheQueryUnderTheMouse)
{
    ASSERT_TRUE(OpenModel());
    CTarnoResults *results = doc->GetSlopeSurfaces();
    const int key = view->m_TarnoQueryOptions.GetOwnerKey();
    QApplication::processEvents();
    view->repaint();
    // The global minimum runs through the first grid point, where the window has no query yet.
    const slope_input::Point centre = fixtures::SlopeGridCentre(0, 0);
    // Two points on the line from the centre to the toe of the slope, where the surface ends:
    // the pop-up is read at one and chosen from at the other (two clicks at one place would be a
    // double click).
    const CSlipSurface &minimum = results->MinimumGroups(0).front()[0];
    const auto onLine = [&](double t) {
        return view->m_pTransform->WorldToScreen(centre.x + t * (minimum.endpoint2X - centre.x),
                                                 centre.y + t * (minimum.endpoint2Y - centre.y));
    };
    // The points are found again before each click: the window may still be laid out.
    const auto along = [&] { return onLine(0.5); };
    const auto pixel = [&] { return onLine(0.7); };
    using slopecommands::kAddQueryAndGraph;
    using slopecommands::kGraphQueryPopup;
    const PopupShown global = RightClickAndRead(view, along());
    ASSERT_TRUE(global.shown);
    EXPECT_EQ(global.Ids(),
              (std::vector<int> {slopecommands::kAddQueryPopup, kAddQueryAndGraph,
                                 slopecommands::kShowSlicesPopup, slopecommands::kQuerySliceData,
                                 slopecommands::kShowLineOfThrustPopup}));
    EXPECT_TRUE(global.Item(slopecommands::kAddQueryPopup).enabled);
    // Add Query makes the global minimum a query of this window.
    ASSERT_TRUE(ChooseFromContextMenu(view, pixel(), slopecommands::kAddQueryPopup));
    ASSERT_EQ(results->CountViewQueries(key), 1);
    EXPECT_EQ(results->GetQueries().back().GetSurface(0), &results->MinimumGroups(0).front()[0]);

    // On the window's own query, which has slices: everything but the two Add items ("Label
    // Query", which has nothing to do, is not offered).
    view->repaint();
    const PopupShown own = RightClickAndRead(view, along());
    EXPECT_EQ(own.Ids(),
              (std::vector<int> {
                  kGraphQueryPopup, slopecommands::kShowSlicesPopup, slopecommands::kQuerySliceData,
                  slopecommands::kShowLineOfThrustPopup, slopecommands::kDeleteQueryPopup}));
    EXPECT_TRUE(own.Item(slopecommands::kDeleteQueryPopup).enabled);
    ASSERT_TRUE(ChooseFromContextMenu(view, pixel(), slopecommands::kDeleteQueryPopup));
    EXPECT_EQ(results->CountViewQueries(key), 0);
    // The global minimum itself stays.
    EXPECT_TRUE(std::any_of(results->GetQueries().begin(), results->GetQueries().end(),
                            [](const CSlipSurfaceQuery &q) { return q.globalMinimum != 0; }));

    // Add Query and Graph, then Graph Query on the query it made: each opens the Graph Slice
    // Data dialog on the surface under the menu alone (answered Cancel here).
    int dialogs = 0;
    const CDoModal::ExecHook kept = CDoModal::SetExecHook([&](QDialog &dialog) {
        EXPECT_NE(qobject_cast<CGraphSliceDataDlg *>(&dialog), nullptr);
        ++dialogs;
        return CDoModal::kCancel;
    });
    const std::vector<CSlipSurface *> justTheMinimum {&results->MinimumGroups(0).front()[0]};
    view->repaint();
    EXPECT_TRUE(RightClickAndRead(view, along()).Item(kAddQueryAndGraph).enabled);
    ASSERT_TRUE(ChooseFromContextMenu(view, pixel(), kAddQueryAndGraph));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(results->CountViewQueries(key), 1);
    EXPECT_EQ(results->GetMarkedQuerySurfaces(view->m_TarnoQueryOptions), justTheMinimum);
    view->repaint();
    EXPECT_TRUE(RightClickAndRead(view, along()).Item(kGraphQueryPopup).enabled);
    ASSERT_TRUE(ChooseFromContextMenu(view, pixel(), kGraphQueryPopup));
    CDoModal::SetExecHook(kept);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(results->GetMarkedQuerySurfaces(view->m_TarnoQueryOptions), justTheMinimum);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadSlopeTest, MethodMenuChoosesTheMethodWhoseSurfacesShow)
{
    ASSERT_TRUE(OpenModel());
    const int methods = doc->GetSlopeSurfaces()->GetNumMethods();
    ASSERT_EQ(methods, 3);
    for (int id = slopecommands::kFirstMethod; id <= slopecommands::kLastMethod; ++id) {
        QAction *item = MenuAction(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isVisible(), id - slopecommands::kFirstMethod < methods) << id;
    }
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kFirstMethod + 2));
    EXPECT_EQ(view->m_TarnoQueryOptions.GetMethod(), 2);
    QAction *spencer = MenuAction(slopecommands::kFirstMethod + 2);
    EXPECT_EQ(spencer->text(), "Spencer");
    EXPECT_TRUE(spencer->isChecked());
    // A query placed now is on that method's surface.
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    const slope_input::Point centre = fixtures::SlopeGridCentre(1, 1);
    QTest::mouseClick(view, Qt::LeftButton, {},
                      view->m_pTransform->WorldToScreen(centre.x, centre.y));
    const CSlipSurfaceQuery &query = doc->GetSlopeSurfaces()->GetQueries().back();
    ASSERT_NE(query.GetSurface(2), nullptr);
    EXPECT_EQ(query.GetSurface(2)->factorOfSafety, fixtures::SlopeGridFS(1, 1, 2));
}

TEST_F(MainRoadSlopeTest, HideGeometryDrawsTheSlopeResultsAloneAndLeavingTheModeClosesThePanel)
{
    ASSERT_TRUE(OpenModel());
    const CSliceData *slices = QuerySurfaceWithSlices();
    ASSERT_NE(slices, nullptr);
    const auto inked = [&] {
        const QImage image = view->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kShowSlices));
    const int shown = inked();
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kQuerySliceData));
    CTarnoSliceDataDlg *panel = Panels().GetSliceData();
    ASSERT_NE(panel, nullptr);
    // Hide Geometry waits for a picked slice.
    QTest::mouseClick(Child<QPushButton>(panel, CTarnoSliceDataDlg::kHideGeometry), Qt::LeftButton);
    EXPECT_FALSE(view->m_TarnoDisplaySettings.IsHideGeometry());
    const double x = (slices->boundaryX[1] + slices->boundaryX[2]) / 2;
    const double y = (slices->topY[1] + slices->topY[2] + slices->baseY[1] + slices->baseY[2]) / 4;
    QTest::mouseClick(view, Qt::LeftButton, {}, view->m_pTransform->WorldToScreen(x, y));
    ASSERT_EQ(slices->selectedSlice, 2);
    QTest::mouseClick(Child<QPushButton>(panel, CTarnoSliceDataDlg::kHideGeometry), Qt::LeftButton);
    EXPECT_TRUE(view->m_TarnoDisplaySettings.IsHideGeometry());
    // The mesh, its contours, the legend and the ruler go; the picked slice stays.
    const int hidden = inked();
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, shown / 4) << shown;
    QTest::mouseClick(Child<QPushButton>(panel, CTarnoSliceDataDlg::kShowGeometry), Qt::LeftButton);
    EXPECT_FALSE(view->m_TarnoDisplaySettings.IsHideGeometry());
    EXPECT_GT(inked(), shown / 2);

    // Another mode ends the slice query: the panel closes.
    QPointer<CTarnoSliceDataDlg> kept(panel);
    ASSERT_TRUE(ChooseFromMenuWithMouse(slopecommands::kAddQuery));
    QApplication::processEvents();
    EXPECT_TRUE(kept.isNull() || !kept->isVisible());
    EXPECT_EQ(Panels().GetSliceData(), nullptr);
}

TEST_F(MainRoadSlopeTest, InfoViewerWritesTheSlopeReport)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104)); // Analysis > Info Viewer
    QApplication::processEvents();
    auto *viewer = qobject_cast<CInfoViewer *>(app->GetActiveView());
    ASSERT_NE(viewer, nullptr);
    const QString text = viewer->GetReport().ToPlainText();
    EXPECT_TRUE(text.contains("Tarno Analysis Information")) << text.toStdString();
    EXPECT_TRUE(text.contains("Project Title: Embankment"));
    EXPECT_TRUE(text.contains("Method: Bishop simplified"));
    EXPECT_FALSE(text.contains("Vexelo Analysis Information"));
}

} // namespace
