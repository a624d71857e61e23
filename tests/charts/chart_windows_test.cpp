// The chart windows end to end: generated models opened in the program, the charts opened from
// the Graph menu and driven through the chart frame's menu and the chart's context menu.
#include "charts/chart_properties_dlg.h"
#include "charts/graph_data_dlg.h"
#include "charts/ssr_chart.h"
#include "charts/zivavev_view.h"
#include "charts/zivavev_view_tarno.h"
#include "dialogs/sample_exact_value_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/view/child_frame.h"
#include "framework/view/view_window.h"
#include "model/results_bolt.h"
#include "platform/spreadsheet/workbook.h"
#include "reports/image_save_dialog.h"
#include "reports/print_layouts.h"
#include "resources/command_table.h"
#include "shell/main_frame.h"
#include "support/outside_reader.h"

#include "main_road_support.h"
#include "recording_paint_device.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <QMenuBar>
#include <cfloat>
#include <cstdio>
#include <functional>

namespace {

using namespace fixtures;

// A small model for the charts (defined below the fixture).
FixtureBuilder SmallModel();

// Gives each test a running program with a generated model open, plus helpers that reach the chart
// windows through their menus. A helper that must stop a test on failure returns void or fills
// out-parameters, because gtest's ASSERT macros only work in functions that return void.
class ChartWindows : public mainroad::MainRoadTest
{
protected:
    // Updates the menus that hold the command as opening them would, then chooses it; false
    // when it is missing or disabled.
    bool Choose(int id)
    {
        // A null action means no menu holds the command. The call then reports false without
        // touching any menu.
        QAction *action = MenuAction(id);
        if (!action)
            return false;
        // One action can sit in several menus at once, such as the menu bar and a frame's own
        // menu. Every one of them is told, so whichever menu sets the enabled state does so before
        // the check below reads it.
        for (QObject *owner : action->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(owner))
                Q_EMIT menu->aboutToShow();
        // A disabled command is reported as false rather than triggered. Tests rely on this to
        // assert that a command is unavailable, for example the orientation command while the
        // sampler is locked.
        if (!action->isEnabled())
            return false;
        action->trigger();
        // Work queued by the trigger, such as new frames and layouts, runs here, so the caller
        // sees its effect at once.
        QApplication::processEvents();
        return true;
    }

    // Chooses Plot in Excel from the menu bar with the desktop's opener replaced by one that
    // keeps the workbooks it is handed.
    QStringList PlotInExcel()
    {
        // The lambda captures this local by reference. The old opener is put back before the
        // function returns, so the capturing opener is not left installed once the list is gone.
        QStringList opened;
        const platform::DesktopOpener old = platform::SetDesktopOpener([&](const QString &file) {
            opened << file;
            return true;
        });
        // EXPECT rather than ASSERT, so a failed choice still reaches the restore below. An ASSERT
        // would return early and leave the capturing opener installed.
        EXPECT_TRUE(ChooseFromMenuWithMouse(44183));
        platform::SetDesktopOpener(old);
        return opened;
    }

    template<typename View> View *ActiveChart() const
    {
        // dynamic_cast gives null when the active view is of another kind. Callers assert
        // non-null, so a chart of the wrong kind fails the same way as a missing one.
        return dynamic_cast<View *>(app->GetActiveView());
    }

    CLumiscopeDoc *Open(FixtureBuilder builder)
    {
        // EXPECT, because ASSERT cannot return from a function that returns a value. After a
        // failed write the open still runs, and callers check the returned document against null.
        const FixtureResult fx = builder.write(path("model"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        return OpenThroughFileOpen(fx.modelFile);
    }

    // The strength-reduction chart of a three-stage model, 600 x 400, with its sampler on.
    void OpenStrengthReductionChartWithSampler(CLumiscopeDoc *&doc, CZivavevViewTarno *&view)
    {
        // Filled through out-parameters so that ASSERTs can be used here. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop when any of them fails.
        doc = Open(SmallModel().strengthReduction({1.0, 1.5, 2.0}, 1.2));
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        ASSERT_TRUE(Choose(44339));
        view = ActiveChart<CZivavevViewTarno>();
        ASSERT_NE(view, nullptr);
        // A fixed size keeps the pixel-to-data mapping the same in every test that clicks on this
        // chart.
        view->resize(600, 400);
        ASSERT_TRUE(Choose(44425));
    }

    static QStringList DrawnTexts(const chart::ChartWidget &chart)
    {
        // The chart is drawn at a fixed 700 x 500, whatever the window's size, so the recorded
        // texts do not depend on how the window was laid out.
        RecordingPaintDevice device(700, 500);
        QPainter painter(&device);
        chart.DrawTo(painter, QRectF(0, 0, 700, 500));
        // The painter is ended before the texts are read, so every draw call has reached the
        // device.
        painter.end();
        return device.texts();
    }

    // Right-clicks the view and chooses the command of its context menu.
    static void ChooseFromContextMenu(QWidget *view, int id)
    {
        // The zero-delay timer is posted before the right-click. Its lambda runs at the next turn
        // of an event loop while the popup is up. If no popup is active it returns at once,
        // `chosen` stays false and the EXPECT below reports the id.
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Every action carrying the id is triggered, not just the first one.
            for (QAction *action : menu->actions()) {
                if (CommandIdOfAction(action) == id) {
                    chosen = true;
                    action->trigger();
                }
            }
            // Closing the popup ends its event loop, so the mouse click returns control to the
            // test.
            menu->close();
        });
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(50, 50));
        EXPECT_TRUE(chosen) << id;
    }
};

FixtureBuilder SmallModel()
{
    // Returned by value, so each test chains its own calls onto its own copy, for example
    // strengthReduction, loadSteps or a different stage count.
    FixtureBuilder builder;
    builder.rectangle(ElementKind::Tri3, 4, 4, 40, 40).linearField().stages(2);
    return builder;
}

QString Format(const char *format, double a, double b)
{
    // snprintf cuts output longer than 199 characters rather than overrun the buffer. The expected
    // strings follow printf's rounding: "%.3f" of 0.01234 gives "0.012".
    char text[200];
    std::snprintf(text, sizeof text, format, a, b);
    return QString::fromLatin1(text);
}

} // namespace

TEST_F(ChartWindows, StrengthReductionCurveFromTheGraphMenu)
{
    // Five factors given out of order, with 1.2 named critical. The chart is expected to sort
    // them.
    CLumiscopeDoc *doc = Open(SmallModel().strengthReduction({1.0, 1.5, 1.2, 2.0, 1.1}, 1.2));
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    // Counted before the command so that the command is shown to add exactly one frame.
    const int frames = FrameCount();
    ASSERT_TRUE(Choose(44339));
    EXPECT_EQ(FrameCount(), frames + 1);
    EXPECT_EQ(doc->GetChartType(), 6079);
    auto *view = ActiveChart<CZivavevViewTarno>();
    ASSERT_NE(view, nullptr);

    // Sorted: 1.0, 1.1, 1.2 converged, 1.5 and 2.0 not; the critical factor is 1.2.
    const std::vector<SrfRecord> &records = doc->GetSRFList();
    ASSERT_EQ(records.size(), 5u);
    const chart::ChartModel &model = view->GetChart()->Model();
    const chart::DataGroup &curve = model.groups[0];
    // Each sorted record goes to set 2 if it converged and to set 1 if not, and `3 - set` names
    // the other set, which must hold a hole at that index. With the sorted factors 1.0, 1.1, 1.2,
    // 1.5, 2.0, indices 0 to 2 are in set 2 and indices 3 and 4 in set 1.
    for (int i = 0; i < 5; ++i) {
        const int set = records[std::size_t(i)].converged ? 2 : 1;
        EXPECT_DOUBLE_EQ(curve.GetY(set, i), records[std::size_t(i)].factor);
        EXPECT_EQ(curve.GetY(3 - set, i), chart::kHoleValue);
    }
    // Set 0 has points at indices 2 and 3, the last converged and the first failed factor after
    // sorting, and a hole at index 1.
    EXPECT_FALSE(chart::IsHole(curve.GetY(0, 2)));
    EXPECT_FALSE(chart::IsHole(curve.GetY(0, 3)));
    EXPECT_TRUE(chart::IsHole(curve.GetY(0, 1)));

    // Record 2 after sorting is the critical 1.2, so its displacement goes into the title with
    // three decimals.
    const QString title = Format("Shear Strength Reduction - Critical SRF: %g at Displacement: "
                                 "%.3f m",
                                 1.2, records[2].maxTotalDisplacement);
    EXPECT_EQ(view->GetTitleShown(), title);
    EXPECT_EQ(view->GetXTitleShown(), "Maximum Total Displacement m");
    EXPECT_EQ(view->windowTitle(), "Shear Strength Reduction");
    // Group 1 holds one set, a horizontal line at the critical factor that spans the x limits in
    // use.
    ASSERT_EQ(model.groups[1].SetCount(), 1);
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    EXPECT_DOUBLE_EQ(model.groups[1].GetY(0, 0), 1.2);
    EXPECT_DOUBLE_EQ(model.groups[1].GetX(0, 0), xMin);
    EXPECT_DOUBLE_EQ(model.groups[1].GetX(0, 1), xMax);
    // " 1.2 " is looked for with its spaces, as the label's exact drawn string.
    const QStringList texts = DrawnTexts(*view->GetChart());
    for (const QString &text :
         {title, QStringLiteral("Converged"), QStringLiteral("Failed to Converge"),
          QStringLiteral("Critical SRF"), QStringLiteral(" 1.2 "),
          QStringLiteral("Strength Reduction Factor")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();

    // The chart frame's Chart menu switches the line off: plain title, no second group.
    ASSERT_TRUE(Choose(44424));
    // `model` refers to the live chart model, so the effect of the command shows without fetching
    // the model again.
    EXPECT_EQ(view->GetTitleShown(), "Shear Strength Reduction");
    EXPECT_EQ(model.groups[1].SetCount(), 0);

    // Copy Data: the two kept series side by side.
    ASSERT_TRUE(Choose(44430));
    // Two header lines plus three data rows, because the longer kept series, the converged one,
    // has three points. A size of exactly five also shows there is no trailing newline, since that
    // would add an empty element.
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 2 + 3);
    // Each series takes two columns, and a single space fills the header cell beside its name.
    EXPECT_EQ(lines[0], "Converged\t \tFailed to Converge\t ");
    EXPECT_EQ(lines[1],
              "Maximum Total Displacement m\tStrength Reduction Factor\t"
              "Maximum Total Displacement m\tStrength Reduction Factor");
    // The third data row holds the third converged point, 1.2 at the critical displacement. The
    // failed series has only two points, so its cells here are single spaces.
    EXPECT_EQ(lines[4],
              Format("%.15g\t%.15g", records[2].maxTotalDisplacement, 1.2)
                  + QStringLiteral("\t \t "));
}

TEST_F(ChartWindows, SamplerFollowsTheMouseAlongTheCurve)
{
    CLumiscopeDoc *doc = nullptr;
    CZivavevViewTarno *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStrengthReductionChartWithSampler(doc, view));
    ASSERT_TRUE(view->IsSamplerShown());
    ASSERT_EQ(view->GetSamplerSet(), 0);

    // A click half way between the first two records samples the segment joining them.
    const std::vector<SrfRecord> &records = doc->GetSRFList();
    // Cut to three decimals, as the sampler's x is expected to be.
    const double xMid
        = std::trunc((records[0].maxTotalDisplacement + records[1].maxTotalDisplacement) / 2 * 1000)
        / 1000;
    const chart::ChartLayout layout = view->GetChart()->CurrentLayout();
    // toPoint rounds to a whole pixel, so the data x really under the click is mapped back and
    // used for the expectations instead of xMid.
    const QPoint pixel = layout.ToPixel(xMid, 1.1).toPoint();
    double mappedX = 0, mappedY = 0;
    ASSERT_TRUE(layout.ToData(QPointF(pixel), mappedX, mappedY));
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel);
    // The expected sampler x is the clicked data x cut to three decimals.
    const double x = std::trunc(mappedX * 1000) / 1000;
    // The fraction of the way along the first segment. The factors there run from 1.0 to 1.5, so y
    // = 1.0 + t * 0.5. For example, t = 0.5 gives 1.25.
    const double t = (x - records[0].maxTotalDisplacement)
        / (records[1].maxTotalDisplacement - records[0].maxTotalDisplacement);
    EXPECT_DOUBLE_EQ(view->GetSamplerX(), x);
    EXPECT_NEAR(view->GetSamplerY(), 1.0 + t * 0.5, 1e-12);
    // Group 1 is drawn at the sampler's x at both of its ends, which makes it a vertical line.
    const chart::DataGroup &second = view->GetChart()->Model().groups[1];
    EXPECT_DOUBLE_EQ(second.GetX(0, 0), x);
    EXPECT_DOUBLE_EQ(second.GetX(0, 1), x);

    // Locked, the sampler stays; the orientation commands are disabled then.
    ASSERT_TRUE(Choose(44427));
    // A click 30 pixels to the right, which would move an unlocked sampler.
    QTest::mouseClick(view, Qt::LeftButton, {}, pixel + QPoint(30, 0));
    EXPECT_DOUBLE_EQ(view->GetSamplerX(), x);
    // Choose reports false here because the command is disabled.
    EXPECT_FALSE(Choose(44428));
}

// The sampler's value at the top of its line stands between the header and the plot, clear of
// the header's title.
TEST_F(ChartWindows, SamplerValueAtTheTopKeepsClearOfTheHeader)
{
    CLumiscopeDoc *doc = nullptr;
    CZivavevViewTarno *view = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStrengthReductionChartWithSampler(doc, view));
    const chart::ChartLayout layout = view->GetChart()->CurrentLayout();
    const std::vector<SrfRecord> &records = doc->GetSRFList();
    // No truncation is needed here: this test only needs some sampler position, not an exact one.
    const double xMid = (records[0].maxTotalDisplacement + records[1].maxTotalDisplacement) / 2;
    QTest::mouseClick(view, Qt::LeftButton, {}, layout.ToPixel(xMid, 1.1).toPoint());
    // A click that landed on the plot has moved the sampler's x off DBL_MAX.
    ASSERT_NE(view->GetSamplerX(), DBL_MAX);

    RecordingPaintDevice device(700, 500);
    QPainter painter(&device);
    view->GetChart()->DrawTo(painter, QRectF(0, 0, 700, 500));
    painter.end();
    // The label's text is rebuilt exactly as the chart forms it, so that its draw call can be
    // found among the recorded ones.
    const QString value = SamplerLabelText(view->GetSamplerX(), DBL_MAX);
    QRectF header, label;
    for (const testsupport::PaintCall &call :
         device.callsOf(testsupport::PaintCall::Kind::Text)) {
        // Each call's rectangle is mapped through its transform into device coordinates, so boxes
        // drawn under different transforms can be compared.
        const QRectF box = call.transform.mapRect(call.rect);
        // If the value text is drawn more than once, the topmost box is kept.
        if (call.text == view->GetTitleShown())
            header = box;
        else if (call.text == value && (label.isNull() || box.top() < label.top()))
            label = box;
    }
    ASSERT_FALSE(header.isNull());
    ASSERT_FALSE(label.isNull()) << value.toStdString();
    // Device y grows downward, so a label top at or below the header's bottom means the two do not
    // overlap.
    EXPECT_GE(label.top(), header.bottom()) << label.top() << " " << header.bottom();
}

TEST_F(ChartWindows, LoadStepPlotFromTheGeneratedLog)
{
    // Two stages of three load steps each, giving six points in the group.
    CLumiscopeDoc *doc = Open(SmallModel().loadSteps(3));
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    ASSERT_TRUE(Choose(44382));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->GetChartType(), 6079);
    const chart::ChartModel &model = view->GetChart()->Model();
    ASSERT_EQ(model.groups[0].SetCount(), 2);
    EXPECT_EQ(model.groups[0].PointCount(), 6);
    EXPECT_EQ(model.groups[0].sets[1].label, "Stage 2");
    const std::vector<LoadStepRecord> &steps = doc->GetLoadSteps();
    // Point 5 of set 1 is step 3 of stage 2. It is matched to steps[5], the sixth record.
    EXPECT_DOUBLE_EQ(model.groups[0].GetX(1, 5), 3);
    EXPECT_DOUBLE_EQ(model.groups[0].GetY(1, 5), steps[5].maxDisplacement);
    EXPECT_EQ(view->GetTitleShown(), "Maximum Displacement vs. Load Step");
    EXPECT_EQ(view->GetXTitleShown(), "Load Step");
    EXPECT_EQ(view->GetYTitleShown(), "Maximum Displacement [m]");
    EXPECT_EQ(view->windowTitle(), "Load vs. Displacement");
    const QStringList texts = DrawnTexts(*view->GetChart());
    for (const char *text : {"Maximum Displacement vs. Load Step", "Load Step",
                             "Maximum Displacement [m]", "Stage 1", "Stage 2"})
        EXPECT_TRUE(texts.contains(text)) << text;
    // The convergence plot needs a finite-element groundwater model.
    EXPECT_FALSE(Choose(44385));
}

TEST_F(ChartWindows, ConvergencePlotAndItsMessageWithoutIterations)
{
    FixtureBuilder builder = SmallModel();
    // Set on the builder before it is written, so the generated model has the groundwater results
    // that the convergence command needs.
    builder.groundwater(Groundwater::WithStress);
    CLumiscopeDoc *doc = Open(builder);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    ASSERT_TRUE(Choose(44385));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    const chart::ChartModel &model = view->GetChart()->Model();
    ASSERT_EQ(model.groups[0].SetCount(), 2);
    EXPECT_DOUBLE_EQ(model.groups[0].GetY(0, 1), 0.001);
    // The stages are told apart by the legend, which Chart Properties does not offer to hide.
    EXPECT_TRUE(model.legendShown);
    EXPECT_FALSE(view->HasLegend());
    const QStringList texts = DrawnTexts(*view->GetChart());
    // Each stage's label must be non-empty and drawn, which the shown legend does.
    for (const chart::DataSet &set : model.groups[0].sets) {
        ASSERT_FALSE(set.label.isEmpty());
        EXPECT_TRUE(texts.contains(set.label)) << set.label.toStdString();
    }
    EXPECT_EQ(view->GetTitleShown(), "Convergence History");
    EXPECT_EQ(view->GetXTitleShown(), "Iteration Number");
    EXPECT_EQ(view->windowTitle(), "Convergence Plot");
}

TEST_F(ChartWindows, ConvergencePlotSaysWhenNothingIsToBeGraphed)
{
    FixtureBuilder builder = SmallModel();
    builder.groundwater(Groundwater::WithStress);
    const FixtureResult fx = builder.write(path("model"));
    ASSERT_TRUE(fx.ok);
    // The generated log is truncated and replaced with a single iteration. This is done before the
    // program starts, so the program reads the replaced file.
    QFile low(fx.groundwaterLogFile);
    ASSERT_TRUE(low.open(QIODevice::WriteOnly | QIODevice::Truncate));
    low.write("Iteration History\r\niteration number:1\tConvergence:0.0001\r\nIteration History "
              "Completed\r\n");
    low.close();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.modelFile), nullptr);
    const int frames = FrameCount();
    ASSERT_TRUE(Choose(44385));
    // No frame is added. A message is shown instead of a chart.
    EXPECT_EQ(FrameCount(), frames);
    EXPECT_TRUE(messages.contains("All stages converged on first iteration\n (nothing to graph)"));
}

TEST_F(ChartWindows, ZoomWindowFromTheContextMenuAndBackToAll)
{
    CLumiscopeDoc *doc = Open(SmallModel().loadSteps(4));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Choose(44382));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    view->resize(600, 400);
    const chart::ChartModel &model = view->GetChart()->Model();

    // The mouse mode is checked right after the choice to show that the zoom-window mode is
    // entered from the context menu.
    ChooseFromContextMenu(view, 44007);
    EXPECT_EQ(doc->GetMouseMode(), 43);
    const chart::ChartLayout layout = view->GetChart()->CurrentLayout();
    // The second corner sits 60 pixels higher, so the chosen box has a height as well as a width.
    const QPoint a = layout.ToPixel(1.5, 0).toPoint();
    const QPoint b = layout.ToPixel(3.5, 0).toPoint() - QPoint(0, 60);
    // Click, move, click: the two clicks set the box's corners.
    QTest::mouseClick(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, b);
    QTest::mouseClick(view, Qt::LeftButton, {}, b);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    double x0, y0, x1, y1;
    // The layout taken before the zoom maps the clicked pixels back to the data corners. The new x
    // limits are their minimum and maximum, whichever way the box was drawn.
    layout.ToData(QPointF(a), x0, y0);
    layout.ToData(QPointF(b), x1, y1);
    EXPECT_DOUBLE_EQ(model.xAxis.min, std::min(x0, x1));
    EXPECT_DOUBLE_EQ(model.xAxis.max, std::max(x0, x1));
    EXPECT_FALSE(model.xAxis.automaticMin);

    // Data tips map back through the zoomed layout.
    double dx = 0, dy = 0;
    const chart::ChartLayout zoomed = view->GetChart()->CurrentLayout();
    // The tolerance is one pixel's worth of data x in the zoomed plot, that is, the chosen x span
    // divided by the plot's width.
    EXPECT_TRUE(view->GetChart()->MapToData(zoomed.ToPixel(2, y0).toPoint(), dx, dy));
    EXPECT_NEAR(dx, 2, (x1 - x0) / zoomed.plot.width());

    // The click that closes the context menu starts nothing; Zoom All gives the limits back.
    ChooseFromContextMenu(view, 44003);
    EXPECT_TRUE(model.xAxis.automaticMin && model.xAxis.automaticMax);

    // Grayscale from the context menu turns every series to its gray and back.
    const chart::Colour first = model.groups[0].sets[0].style.lineColour;
    ChooseFromContextMenu(view, 44151);
    EXPECT_TRUE(view->IsGrayscale());
    EXPECT_EQ(model.groups[0].sets[0].style.lineColour, CZivavevView::Gray(first));
    EXPECT_EQ(model.exterior, 0xFFFFFFu);
    ASSERT_TRUE(Choose(44143)); // Chart > Grayscale
    EXPECT_EQ(model.groups[0].sets[0].style.lineColour, first);
}

// The mouse wheel zooms in and out about the point under the mouse: the data point there stays
// under it, one notch away from the user zooms in, one towards the user zooms out.
TEST_F(ChartWindows, MouseWheelZoomsAboutThePointUnderTheMouse)
{
    CLumiscopeDoc *doc = Open(SmallModel().loadSteps(4));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Choose(44382));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    view->resize(600, 400);
    // Lets the resize take effect before the layout is read.
    QApplication::processEvents();
    chart::ChartWidget *chart = view->GetChart();
    const auto turn = [&](const QPoint &at, int delta) {
        // The angle delta is in eighths of a degree, so 120 is one notch. A positive value turns
        // away from the user. The pixel delta is left at zero.
        QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QApplication::processEvents();
    };
    // Compares the x span of the limits in use before and after each turn.
    const auto span = [&] {
        const chart::ChartModel &model = chart->Model();
        double xMin, xMax, yMin, yMax;
        model.GetLimitsInUse(xMin, xMax, yMin, yMax);
        return xMax - xMin;
    };
    // Points away from the corner the menu's zoom steps about.
    const chart::ChartLayout layout = chart->CurrentLayout();
    const QPointF corner = layout.plot.topLeft();
    // The two points are taken as fractions of the plot's width and height, measured from its
    // top-left corner.
    for (const QPointF fraction : {QPointF(0.75, 0.7), QPointF(0.3, 0.4)}) {
        const QPoint at = (corner
                           + QPointF(layout.plot.width() * fraction.x(),
                                     layout.plot.height() * fraction.y()))
                              .toPoint();
        // In, out, in, in. Each step is checked against the span just before it.
        for (const int delta : {120, -120, 120, 120}) {
            SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()) + " "
                         + std::to_string(delta));
            double x0 = 0, y0 = 0;
            // The data point under the mouse before the turn. After the turn it must map back to
            // within one pixel of the same spot.
            ASSERT_TRUE(chart->MapToData(at, x0, y0));
            const double before = span();
            turn(at, delta);
            double x1 = 0, y1 = 0;
            // Only checked to still map; the x and y found here are not compared.
            ASSERT_TRUE(chart->MapToData(at, x1, y1));
            const chart::ChartLayout now = chart->CurrentLayout();
            // Within a pixel of where it was.
            const QPointF moved = now.ToPixel(x0, y0) - QPointF(at);
            EXPECT_LE(std::hypot(moved.x(), moved.y()), 1.0);
            if (delta > 0)
                EXPECT_LT(span(), before);
            else
                EXPECT_GT(span(), before);
        }
    }
    // Wheel zooming leaves the document's mouse mode as it was.
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

TEST_F(ChartWindows, QueryFilePointsGraphedThroughTheGraphDataDialog)
{
    CLumiscopeDoc *doc = Open(SmallModel());
    ASSERT_NE(doc, nullptr);
    QBX_View *results = app->GetActiveResultsView();
    ASSERT_NE(results, nullptr);
    doc->AddQueryRecord(0, 0, 1);
    doc->AddQueryRecord(3, 4, 2);
    // Starts a second group, so the query records give two series.
    doc->StartNextQueryGroup();
    doc->AddQueryRecord(0, 10, 5);
    doc->AddQueryRecord(0, 11, DBL_MAX);
    doc->AddQueryRecord(0, 13, 7);
    doc->SetMouseMode(5020);
    int shown = 0;
    // Replaces the dialog's modal run. It counts the showings, checks the title and accepts.
    // Returning the result lets GraphSelectedItems go on as it would after OK.
    const CGraphDataDlg::Runner old = CGraphDataDlg::SetRunner([&](CGraphDataDlg &dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), "Graph Query Data");
        dialog.accept();
        return int(dialog.result());
    });
    auto *window = dynamic_cast<QBX_ViewWindow *>(results);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(doc->GraphSelectedItems(1, 6011, -1, window, 0, false));
    // The original runner is put back at once, so later code gets the real dialog.
    CGraphDataDlg::SetRunner(old);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(doc->GetChartType(), 6079);
    // After the chart is built, the document no longer holds a requester.
    EXPECT_EQ(doc->GetChartRequester(), nullptr);
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    const chart::DataGroup &data = view->GetChart()->Model().groups[0];
    ASSERT_EQ(data.SetCount(), 2);
    EXPECT_DOUBLE_EQ(data.GetX(0, 1), 5);
    EXPECT_DOUBLE_EQ(data.GetX(1, 1), 3);
    EXPECT_DOUBLE_EQ(data.GetY(1, 1), 7);
    EXPECT_EQ(view->GetTitleShown(), "Sigma One");
    EXPECT_EQ(view->GetYTitleShown(), "Sigma One [MPa]");
    // No query was picked: the title lists neither items nor stages.
    EXPECT_EQ(view->windowTitle(), "Sigma 1 - Query stage ");
}

TEST_F(ChartWindows, ChartPropertiesEditsTheChartAndRemembersTheColours)
{
    ASSERT_NE(Open(SmallModel().loadSteps(2)), nullptr);
    ASSERT_TRUE(Choose(44382));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    const chart::ChartModel &model = view->GetChart()->Model();

    // Cancel puts a typed title back.
    CChartPropertiesDlg::Runner old = CChartPropertiesDlg::SetRunner([](CChartPropertiesDlg &d) {
        auto *title = d.findChild<QLineEdit *>("16641");
        title->setText("Step");
        // setText alone does not emit textEdited, which Qt emits only for user edits. The signal
        // is sent by hand so the dialog reacts as if the user had typed.
        Q_EMIT title->textEdited("Step");
        d.reject();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(Choose(44125));
    EXPECT_EQ(model.xAxis.title, "Load Step");

    // OK sets the typed limits and keeps the picked exterior colour for the next chart.
    CChartPropertiesDlg::SetRunner([](CChartPropertiesDlg &d) {
        d.findChild<QLineEdit *>("16642")->setText("0.5");
        d.findChild<QLineEdit *>("16643")->setText("2.5");
        d.SetPickerColour(16653, 0x00FF00);
        d.accept();
        return int(d.result());
    });
    ASSERT_TRUE(Choose(44125));
    EXPECT_DOUBLE_EQ(model.xAxis.min, 0.5);
    EXPECT_DOUBLE_EQ(model.xAxis.max, 2.5);
    EXPECT_EQ(model.exterior, 0x00FF00u);

    // A box without a number keeps the dialog open and sets nothing.
    CChartPropertiesDlg::SetRunner([](CChartPropertiesDlg &d) {
        // accept is expected to refuse a non-number and leave the dialog open. The runner reads
        // the result that accept left and then closes the dialog with reject itself.
        d.findChild<QLineEdit *>("16647")->setText("low");
        d.accept();
        const int result = d.result();
        d.reject();
        return result;
    });
    ASSERT_TRUE(Choose(44125));
    EXPECT_TRUE(messages.contains("Please, enter a numerical value"));
    CChartPropertiesDlg::SetRunner(old);

    // The next chart, opened from the results window again, has the remembered colours.
    for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList())
        if (auto *frame = qobject_cast<QBX_ChildFrame *>(window);
            frame && !dynamic_cast<CZivavevView *>(frame->GetView()))
            app->GetMdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
    // The chart command is run again from the results window, giving a second chart that is a
    // different view.
    ASSERT_TRUE(Choose(44382));
    auto *second = ActiveChart<CZivavevView>();
    ASSERT_NE(second, view);
    EXPECT_EQ(second->GetChart()->Model().exterior, 0x00FF00u);
}

TEST_F(ChartWindows, SampleExactValueTypesTheSamplersPosition)
{
    CLumiscopeDoc *doc = Open(SmallModel().strengthReduction({1.0, 1.5, 2.0}, 1.2));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Choose(44339));
    auto *view = ActiveChart<CZivavevViewTarno>();
    ASSERT_NE(view, nullptr);
    const std::vector<SrfRecord> &records = doc->GetSRFList();
    const double x = (records[0].maxTotalDisplacement + records[1].maxTotalDisplacement) / 2;
    bool answered = false;
    // Posted before the command so that it runs inside the dialog's modal loop. If no modal widget
    // is active, `answered` stays false.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CSampleExactValueDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answered = true;
        // The vertical sampler snaps the vertical axis; the horizontal value is typed.
        EXPECT_EQ(dialog->findChild<QLineEdit *>("16710")->text(), "1");
        EXPECT_FALSE(dialog->findChild<QLineEdit *>("16713")->isEnabled());
        // Seventeen significant digits make the typed text parse back to exactly x, so
        // EXPECT_DOUBLE_EQ can hold.
        dialog->findChild<QLineEdit *>("16710")->setText(QString::number(x, 'g', 17));
        dialog->findChild<QCheckBox *>("16709")->setChecked(true);
        dialog->accept();
    });
    ASSERT_TRUE(Choose(44426));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(view->IsSamplerShown());
    EXPECT_TRUE(view->IsSamplerLocked());
    EXPECT_DOUBLE_EQ(view->GetSamplerX(), x);
    // x is half way between the first two records, whose factors are 1.0 and 1.5, so 1.0 + 0.5 *
    // 0.5 = 1.25.
    EXPECT_NEAR(view->GetSamplerY(), 1.25, 1e-12);
}

TEST_F(ChartWindows, BoltAxialStressOfAGeneratedBoltThroughTheGraphDataDialog)
{
    BondedBolt bolt;
    bolt.start = {1, 1};
    bolt.end = {3, 3};
    bolt.elements = 2;
    bolt.stresses = {{10, 20}, {30, 40}};
    FixtureBuilder builder;
    // One bolt of two elements, with stresses {10, 20} in stage 1 and {30, 40} in stage 2.
    builder.rectangle(ElementKind::Tri3, 4, 2, 20, 10).linearField().stages(2).bondedBolt(bolt);
    CLumiscopeDoc *doc = Open(builder);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    CResultsBolt *entity = nullptr;
    CEntityManager &manager = doc->GetEntityManagerObject();
    // If there are several bolt results, the last one found is used.
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        if (auto *found = dynamic_cast<CResultsBolt *>(manager.GetEntity(i)))
            entity = found;
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->GetElementUpperBound(1), 2);
    entity->AddToSelectionSet(24);
    doc->SetMouseMode(5016);
    const CGraphDataDlg::Runner old = CGraphDataDlg::SetRunner([](CGraphDataDlg &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Graph Bolt Data");
        dialog.findChild<QComboBox *>("16172")->setCurrentIndex(1); // Axial Stress
        // Checking item 1 adds the second stage, so the chart holds both stages, as its window
        // title shows.
        dialog.GetStageList()->item(1)->setCheckState(Qt::Checked);
        dialog.accept();
        return int(dialog.result());
    });
    auto *results = dynamic_cast<QBX_ViewWindow *>(app->GetActiveResultsView());
    EXPECT_TRUE(doc->GraphSelectedItems(1, 6011, -1, results, 0, false));
    CGraphDataDlg::SetRunner(old);
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    const chart::ChartModel &model = view->GetChart()->Model();
    const chart::DataGroup &data = model.groups[0];
    EXPECT_EQ(data.sets[0].label, "Bolt 1 Stage 1");
    EXPECT_EQ(data.sets[1].label, "Bolt 1 Stage 2");
    for (int stage = 1; stage <= 2; ++stage) {
        // Three points per stage, k = 0 to 2, one more than the bolt's two elements, as the upper
        // bound checked above gives.
        for (int k = 0; k <= 2; ++k) {
            const CBoltElementResult r = entity->GetElementResult(stage - 1, k);
            EXPECT_DOUBLE_EQ(data.GetX(stage - 1, k), r.distance);
            EXPECT_DOUBLE_EQ(data.GetY(stage - 1, k), r.axialStress);
        }
    }
    // The last point of stage 2 carries 40, the last stress given for that stage.
    EXPECT_DOUBLE_EQ(data.GetY(1, 2), 40);
    EXPECT_EQ(view->windowTitle(), "Axial Stress - Bolt 1 stages 1,2");
    EXPECT_EQ(view->GetYTitleShown(), "Axial Stress [MPa]");
    EXPECT_EQ(view->GetXTitleShown(), "Distance [m]");
    // The capacity lines of the bolt's property follow the two stages' sets.
    EXPECT_FALSE(chart::IsHole(data.GetY(3, 0)));
    const QStringList texts = DrawnTexts(*view->GetChart());
    EXPECT_TRUE(texts.contains("Bolt 1 Stage 2"));
    EXPECT_TRUE(texts.contains("Axial Stress [MPa]"));
}

TEST_F(ChartWindows, WithoutACriticalFactorNoCriticalLineIsDrawn)
{
    // The named factor 1.5 is not among the records, so the document has no critical index.
    CLumiscopeDoc *doc = Open(SmallModel().strengthReduction({1.0, 1.1}, 1.5));
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    ASSERT_EQ(doc->GetCriticalSRFIndex(), -1);
    ASSERT_TRUE(Choose(44339));
    auto *view = ActiveChart<CZivavevViewTarno>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitleShown(),
              "Shear Strength Reduction - Critical SRF: unknown (all iterations converged)");
    // The second group keeps one set, but it is unlabelled and starts with a hole, so no line and
    // no " 0 " label is drawn.
    const chart::DataGroup &second = view->GetChart()->Model().groups[1];
    ASSERT_EQ(second.SetCount(), 1);
    EXPECT_TRUE(second.sets[0].label.isEmpty());
    EXPECT_TRUE(chart::IsHole(second.GetY(0, 0)));
    EXPECT_FALSE(DrawnTexts(*view->GetChart()).contains(" 0 "));
}

TEST_F(ChartWindows, FontsFollowTheWindowHeightAndPrintingDrawsTheChart)
{
    ASSERT_NE(Open(SmallModel().loadSteps(2)), nullptr);
    ASSERT_TRUE(Choose(44382));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    const chart::ChartModel &model = view->GetChart()->Model();
    view->resize(600, 300);
    // Read at a height of 300, so the end of the test can check that the chart did not start with
    // small fonts.
    const bool startedSmall = view->HasSmallFonts();
    view->resize(600, 150);
    EXPECT_TRUE(view->HasSmallFonts());
    EXPECT_EQ(model.fonts[chart::kFontAxis], "Arial,6");
    EXPECT_EQ(model.fonts[chart::kFontHeader], "Arial,6,Bold");
    // At 195 the fonts are still small, while 300 gives normal ones again, so the switch back lies
    // between those heights.
    view->resize(600, 195);
    EXPECT_TRUE(view->HasSmallFonts());
    view->resize(600, 300);
    EXPECT_FALSE(view->HasSmallFonts());
    EXPECT_EQ(model.fonts[chart::kFontAxis], "Arial,8");
    EXPECT_FALSE(startedSmall);

    // Printing into a 600 dpi page area lays the chart out as a screen window of that size.
    RecordingPaintDevice printer(2400, 1800, 600);
    QPainter painter(&printer);
    // OnDraw is called directly with the painter, which is the path printing takes.
    view->OnDraw(painter);
    painter.end();
    EXPECT_TRUE(printer.texts().contains("Maximum Displacement vs. Load Step"));
    EXPECT_TRUE(printer.texts().contains("Stage 2"));
}

TEST_F(ChartWindows, FilePrintPutsTheChartOnALandscapePageWithItsFooter)
{
    REQUIRE_TOOL("pdftotext", "poppler-utils");
    CLumiscopeDoc *doc = Open(SmallModel().stages(3).loadSteps(3));
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    ASSERT_NE(ActiveChart<CZivavevView>(), nullptr);
    const QString pdf = path("chart.pdf");
    // The print dialog is replaced by one that sends the output to a PDF file and reports OK.
    app->GetPrintLayouts().SetPrintDialogRunner([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
    // pdftotext with "-layout" writes the page text to standard output, given as "-".
    const testsupport::ToolRun text = testsupport::RunTool("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.errors.toStdString();
    EXPECT_TRUE(text.output.contains("Load Step")) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains("Stage 2")) << text.output.toStdString();
    // The "Chart View" layout: the document's path in the footer, the page turned landscape.
    // (The printed fonts join "fi", "fl" and "ff" into ligatures, spelled out again here.)
    EXPECT_TRUE(text.output.normalized(QString::NormalizationForm_KC)
                    .contains(QDir::toNativeSeparators(doc->GetPathName())))
        << text.output.toStdString();
    EXPECT_EQ(app->GetPrintLayouts().GetCurrentLayoutIndex(), QBX_PrintLayouts::kChartView);
    EXPECT_EQ(app->GetPrintLayouts().GetPrinter().pageLayout().orientation(),
              QPageLayout::Landscape);
    // Said() is empty, so the program said nothing while printing.
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(ChartWindows, PlotInExcelWritesEachStageInTwoColumnsAndChartsThem)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    CLumiscopeDoc *doc = Open(SmallModel().stages(3).loadSteps(3));
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    ASSERT_NE(ActiveChart<CZivavevView>(), nullptr);
    // The desktop opener is replaced while the command runs, so no program opens the workbook.
    const QStringList opened = PlotInExcel();
    ASSERT_EQ(opened.size(), 1) << Said().toStdString();

    // The script prints rows 1 to 5 across seven columns, joined by '|' with empty cells left
    // blank. It then prints the first chart's kind, series count and legend position, and each
    // series' name and cell ranges.
    const testsupport::ToolRun run = testsupport::RunPython(R"py(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows(min_row=1, max_row=5, max_col=7):
    print('|'.join('' if c.value is None else repr(c.value) for c in row))
chart = sheet._charts[0]
print(chart.tagname, len(chart.series), chart.legend.position if chart.legend else None)
for s in chart.series:
    print(s.tx.v, s.xVal.numRef.f, s.yVal.numRef.f)
)py",
                                                            {opened[0]});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.trimmed().split('\n');
    // Five rows, one chart line and three series lines.
    ASSERT_EQ(lines.size(), 9) << run.output.toStdString();
    const std::vector<LoadStepRecord> &steps = doc->GetLoadSteps();
    // Three stages of three load steps each.
    ASSERT_EQ(steps.size(), 9u);
    // Seven empty cells give six separators.
    EXPECT_EQ(lines[0], "||||||");
    // Each x column headed as the chart names its axis, each y column by its series.
    EXPECT_EQ(lines[1], "'Load Step'|'Stage 1'|'Load Step'|'Stage 2'|'Load Step'|'Stage 3'|");
    // Load step j of a stage against its largest displacement, every digit kept.
    for (int row = 0; row < 3; ++row) {
        const QStringList got = lines[2 + row].split('|');
        ASSERT_EQ(got.size(), 7) << lines[2 + row].toStdString();
        for (int stage = 0; stage < 3; ++stage) {
            // repr keeps every digit, so the parsed values must match the records exactly. The
            // records run stage by stage, so step `row` of stage `stage` is steps[stage * 3 +
            // row].
            EXPECT_EQ(got[2 * stage].toDouble(), row + 1);
            EXPECT_EQ(got[2 * stage + 1].toDouble(), steps[stage * 3 + row].maxDisplacement)
                << stage << ' ' << row;
        }
    }
    EXPECT_EQ(lines[5].toStdString(), "scatterChart 3 b");
    // Stage 1 takes columns A and B from row 3 to row 5, the three data rows under the two header
    // rows.
    EXPECT_EQ(lines[6].toStdString(), "Stage 1 Sheet1!$A$3:$A$5 Sheet1!$B$3:$B$5");
    EXPECT_EQ(lines[8].toStdString(), "Stage 3 Sheet1!$E$3:$E$5 Sheet1!$F$3:$F$5");
}

namespace {

// Every workbook below the folder.
QStringList WorkbooksBelow(const QString &folder)
{
    QStringList found;
    // Searches the folder and every folder below it, returning full paths.
    QDirIterator files(folder, {QStringLiteral("*.xlsx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

// Points $XDG_DATA_DIRS at the folder while it lives.
class ScopedDataDirs
{
public:
    // Remembers whether the variable was set, and its old value, before pointing it at the folder.
    // The folder is created first so that it exists while it is in use.
    explicit ScopedDataDirs(const QString &folder)
        : m_had(qEnvironmentVariableIsSet("XDG_DATA_DIRS"))
        , m_old(qgetenv("XDG_DATA_DIRS"))
    {
        QDir().mkpath(folder);
        qputenv("XDG_DATA_DIRS", folder.toLocal8Bit());
    }
    ~ScopedDataDirs()
    {
        // The variable is unset again when it was unset before, rather than being left set to an
        // empty value.
        if (m_had)
            qputenv("XDG_DATA_DIRS", m_old);
        else
            qunsetenv("XDG_DATA_DIRS");
    }

private:
    // Tells an unset variable from one set to empty, which the saved value alone cannot do.
    bool m_had;
    QByteArray m_old;
};

} // namespace

// A desktop that starts its opener and calls that a success, whatever the opener then finds
// (as Qt's services do under X): without a spreadsheet program set up for workbooks, Plot in
// Excel says so and where the workbook is; with one, the workbook goes to it.
TEST_F(ChartWindows, PlotInExcelSaysWhereTheWorkbookIsWhenNoProgramOpensIt)
{
    // The system data folders are pointed at a new, empty folder.
    ScopedDataDirs system(path("system-data"));
    ASSERT_NE(Open(SmallModel().stages(3).loadSteps(3)), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    ASSERT_NE(ActiveChart<CZivavevView>(), nullptr);
    QStringList launched;
    // Records what the desktop launcher is handed and reports success.
    const platform::DesktopOpener old = platform::SetDesktopLauncher([&](const QString &file) {
        launched << file;
        return true;
    });
    // Cleared so that only the messages of this command are counted.
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183)); // Plot in Excel
    // Nothing is launched, because no program is set up for workbooks yet.
    EXPECT_TRUE(launched.isEmpty());
    // The workbook is still written, and the message names its path.
    const QStringList written = WorkbooksBelow(env().runtimeDir());
    ASSERT_EQ(written.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(written[0])))
        << messages[0].toStdString();

    // A spreadsheet program of the user's own.
    const QString applications = env().dataHome() + "/applications";
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(applications + "/sheets.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Sheets\nExec=sheets %f\n"
                "MimeType=text/csv;application/vnd.openxmlformats-officedocument.spreadsheetml."
                "sheet;\n");
    entry.close();
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183));
    // The launcher is restored before the results are checked.
    platform::SetDesktopLauncher(old);
    ASSERT_EQ(launched.size(), 1);
    // The launched path is a file that exists.
    EXPECT_TRUE(QFileInfo(launched[0]).isFile());
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
}

// The workbooks handed to the desktop stay while the program runs and go when it next starts.
TEST_F(ChartWindows, WorkbooksOfEarlierRunsAreRemovedAtTheNextStart)
{
    ASSERT_NE(Open(SmallModel().stages(3).loadSteps(3)), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    const QStringList opened = PlotInExcel();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(QFileInfo(opened[0]).isFile());
    // Private: below the user's runtime folder, in a folder only the user may enter.
    EXPECT_TRUE(opened[0].startsWith(env().runtimeDir() + '/'));
    // All group and other permission bits. None of them may be set on the workbook's folder.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(QFileInfo(opened[0]).path()).permissions() & others);

    // Deferred deletes are run so the closed windows are gone. The workbook must survive their
    // closing.
    app->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFileInfo(opened[0]).isFile());
    // The program is shut down and destroyed. The file must survive that too.
    app->ExitInstance();
    app.reset();
    EXPECT_TRUE(QFileInfo(opened[0]).isFile());
    StartApp();
    // Starting the program again removes the workbook, and nothing is left under the runtime
    // folder.
    EXPECT_FALSE(QFileInfo(opened[0]).exists());
    EXPECT_TRUE(WorkbooksBelow(env().runtimeDir()).isEmpty());
}

TEST_F(ChartWindows, ExportImageWritesTheChartAtTheChosenSize)
{
    ASSERT_NE(Open(SmallModel().loadSteps(2)), nullptr);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    auto *view = ActiveChart<CZivavevView>();
    ASSERT_NE(view, nullptr);
    const QSize window = view->size();
    const QString file = path("chart.bmp");
    mainroad::AnswerModal([&] { ChooseFromMenuWithMouse(44130); },
                          [&](QWidget *widget) {
                              auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                              ASSERT_NE(dialog, nullptr);
                              auto *factors = dialog->findChild<QComboBox *>("16067");
                              ASSERT_NE(factors, nullptr);
                              // setCurrentIndex does not emit activated, which Qt emits only on
                              // user choice. The signal is sent by hand so the dialog takes up the
                              // new factor.
                              factors->setCurrentIndex(1);
                              Q_EMIT factors->activated(1);
                              dialog->selectFile(file);
                              static_cast<QDialog *>(dialog)->accept();
                          });
    const QImage picture(file);
    ASSERT_FALSE(picture.isNull()) << Said().toStdString();
    // Factor index 1 gives a picture twice the window's size in each direction.
    EXPECT_EQ(picture.size(), window * 2);
    // The chart is drawn over the whole picture: its exterior colour fills the corner.
    EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, 0xA6CAF0u);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
}

namespace {

// How far two pictures of one size differ: the mean of the channels' absolute differences (0 to
// 255), and the share of pixels that differ by more than a third of the scale.
struct PictureDifference
{
    // The defaults are the worst case. They are returned for pictures of different sizes or a null
    // picture, so such a pair fails any threshold.
    double mean = 255;
    double farShare = 1;
};

PictureDifference Compare(const QImage &a, const QImage &b)
{
    PictureDifference difference;
    if (a.size() != b.size() || a.isNull())
        return difference;
    double sum = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // d is the sum of the three channel differences, from 0 to 765.
            const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
            sum += d / 3.0;
            // Integer division: d = 258 gives 86 and counts as far, while d = 257 gives 85 and
            // does not.
            far += d / 3 > 85 ? 1 : 0;
        }
    }
    // Computed in double so that the pixel count cannot overflow an int.
    const double pixels = double(a.width()) * a.height();
    difference.mean = sum / pixels;
    difference.farShare = far / pixels;
    return difference;
}

// Export Image with an enlargement factor draws the whole chart with more pixels, its texts and
// lines grown with it: scaled back down, the factor-2 picture is the factor-1 picture.
void ExpectFactorTwoExportIsTheChartEnlarged(QWidget *view, const std::function<bool(int)> &choose,
                                             const QString &folder, const QStringList &messages)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QSize window = view->size();
    // Each export answers the dialog with a factor and a file name. The result is converted to
    // RGB32 so that both pictures are compared in one format.
    const auto exportAt = [&](int factorIndex, const QString &file) {
        mainroad::AnswerModal([&] { choose(44130); },
                              [&](QWidget *widget) {
                                  auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                                  ASSERT_NE(dialog, nullptr);
                                  auto *factors = dialog->findChild<QComboBox *>("16067");
                                  ASSERT_NE(factors, nullptr);
                                  factors->setCurrentIndex(factorIndex);
                                  Q_EMIT factors->activated(factorIndex);
                                  dialog->selectFile(file);
                                  static_cast<QDialog *>(dialog)->accept();
                              });
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };
    // Factor index 0 is expected to give the window's own size.
    const QImage single = exportAt(0, folder + "/single.bmp");
    const QImage doubled = exportAt(1, folder + "/double.bmp");
    ASSERT_EQ(single.size(), window);
    ASSERT_EQ(doubled.size(), window * 2);
    // The doubled picture is smoothed down to the window's size and compared with the single one.
    // Its mean difference must stay under 6 of 255, and under one percent of its pixels may be far
    // apart.
    const PictureDifference difference
        = Compare(doubled.scaled(window, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), single);
    EXPECT_LT(difference.mean, 6.0);
    EXPECT_LT(difference.farShare, 0.01);
    // `messages` is taken by reference, so this reads the list as it stands after both exports.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace

TEST_F(ChartWindows, ExportImageAtFactorTwoIsTheWholeQueryChartEnlarged)
{
    ASSERT_NE(Open(SmallModel().loadSteps(3)), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    ExpectFactorTwoExportIsTheChartEnlarged(
        ActiveChart<CZivavevView>(), [this](int id) { return ChooseFromMenuWithMouse(id); },
        path("pictures"), messages);
}

TEST_F(ChartWindows, ExportImageAtFactorTwoIsTheWholeStrengthReductionChartEnlarged)
{
    ASSERT_NE(Open(SmallModel().strengthReduction({1.0, 1.5, 2.0}, 1.2)), nullptr)
        << Said().toStdString();
    ASSERT_TRUE(Choose(44339));
    ExpectFactorTwoExportIsTheChartEnlarged(
        ActiveChart<CZivavevViewTarno>(), [this](int id) { return ChooseFromMenuWithMouse(id); },
        path("pictures"), messages);
}

// Plot in Excel of the load-step plot of a one-step log: every stage is a series of one point,
// and each is in the chart; every column has its header.
TEST_F(ChartWindows, PlotInExcelChartsSeriesOfOnePoint)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    ASSERT_NE(Open(SmallModel().stages(2).loadSteps(1)), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    ASSERT_NE(ActiveChart<CZivavevView>(), nullptr);
    const QStringList opened = PlotInExcel();
    ASSERT_EQ(opened.size(), 1) << Said().toStdString();

    // Prints the first four cells of row 2, the number of charts, and each series' x and y ranges.
    const testsupport::ToolRun run = testsupport::RunPython(R"py(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print('|'.join('' if c.value is None else repr(c.value) for c in sheet[2][:4]))
print(len(sheet._charts))
for s in sheet._charts[0].series:
    print(s.xVal.numRef.f, s.yVal.numRef.f)
)py",
                                                            {opened[0]});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << run.output.toStdString();
    EXPECT_EQ(lines[0], "'Load Step'|'Stage 1'|'Load Step'|'Stage 2'");
    EXPECT_EQ(lines[1], "1");
    // Each series is a single-cell range in row 3, since one load step gives one data row.
    EXPECT_EQ(lines[2], "Sheet1!$A$3:$A$3 Sheet1!$B$3:$B$3");
    EXPECT_EQ(lines[3], "Sheet1!$C$3:$C$3 Sheet1!$D$3:$D$3");
}

// The desktop has a spreadsheet program for workbooks, but its opener fails (xdg-open ends with
// status 3): Plot in Excel says so and where the workbook is.
TEST_F(ChartWindows, PlotInExcelSaysWhereTheWorkbookIsWhenTheOpenerFails)
{
    ScopedDataDirs system(path("system-data"));
    const QString applications = env().dataHome() + "/applications";
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(applications + "/sheets.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Sheets\nExec=sheets %f\n"
                "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
    entry.close();
    // An opener that cannot find the program it needs.
    const QString bin = path("bin");
    // A script that exits with status 3 is placed first on PATH, so it is found in place of the
    // system's opener.
    ASSERT_TRUE(WriteProgram(bin + "/xdg-open", "#!/bin/sh\nexit 3\n"));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);

    ASSERT_NE(Open(SmallModel().stages(3).loadSteps(3)), nullptr) << Said().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382));
    messages.clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183)); // Plot in Excel
    // The opener ends on its own time; a generous wait for it.
    for (int i = 0; i < 600 && messages.isEmpty(); ++i)
        QTest::qWait(50);
    // PATH is restored before the asserts.
    qputenv("PATH", oldPath);
    const QStringList written = WorkbooksBelow(env().runtimeDir());
    ASSERT_EQ(written.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(written[0])))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("status 3")) << messages[0].toStdString();
}
