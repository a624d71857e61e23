// The option panels on the real main window with the example tunnel open: each opened through
// its command, driven through its own controls, checked by the settings of the results window it
// follows and by the picture that window paints.
#include "main_road_support.h"
#include "panel_controls.h"
#include "panels_fixture.h"

#include "dialogs/auto_format_name_dlg.h"
#include "dialogs/contour_options_page.h"
#include "dialogs/define_auto_format_dlg.h"
#include "dialogs/quick_zoom_dlg.h"
#include "dialogs/show_coordinates_panel.h"
#include "dialogs/vexelo_contour_options_dlg.h"
#include "dialogs/vexelo_display_options_dlg.h"
#include "dialogs/yield_options_dlg.h"
#include "display/auto_format.h"
#include "display/contour_settings.h"
#include "display/data_folders.h"
#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/module_dialogs.h"
#include "framework/app/work_area.h"
#include "framework/print/preview_view.h"
#include "framework/print/print_job.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/entity_manager.h"
#include "reports/info_viewer_report.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
#include "shell/command_actions.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "shell/preferences_dlg.h"
#include "shell/status_bar.h"
#include "views/results_view.h"
#include "widgets/rollup_dialog.h"

#include "pixel_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>

using namespace mainroad;
using namespace panelcontrols;
using testsupport::countPixels;

namespace {

// The mesh lines' colour.
const QColor kMeshColour(160, 160, 164);

class MainRoadPanelsTest : public PanelsFixture
{
protected:
    // Runs the posted events and the deletions they asked for.
    static void Flush()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    static void ChooseTab(QTabBar *tabs, const QString &text)
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QApplication::processEvents();
    }
    // Chooses the item of the drop-down list with the arrow keys, as a user steps to it (each
    // item passed on the way is chosen too).
    static void ChooseItem(QComboBox *combo, const QString &text)
    {
        ASSERT_NE(combo, nullptr);
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        combo->setFocus();
        while (combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(combo->currentIndex(), before);
        }
        ASSERT_EQ(combo->currentText(), text);
        QApplication::processEvents();
    }
    static QString Text(QWidget *panel, int id)
    {
        auto *edit = Control<QLineEdit>(panel, id);
        return edit ? edit->text() : QString();
    }
    // What the results window paints now.
    QImage Picture(CLumiscopeView *which = nullptr)
    {
        QApplication::processEvents();
        return (which ? which : view)->grab().toImage();
    }
    int MeshPixels(CLumiscopeView *which = nullptr)
    {
        return countPixels(Picture(which), kMeshColour, 6);
    }
};

TEST_F(MainRoadPanelsTest, DisplayOptionsEditTheWindowAndItsPicture)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    CVexeloDisplayOptionsDlg *panel = Panels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(panel->parentWidget(), MainFrame());
    EXPECT_EQ(panel->GetView(), view);
    ASSERT_EQ(panel->GetTabs()->count(), 3);
    EXPECT_EQ(panel->GetTabs()->tabText(0), "General");
    EXPECT_EQ(panel->GetTabs()->tabText(2), "Groundwater");
    // The panel opens on the tab last chosen in this run of the program: the user picks the one
    // the switches below are on.
    ChooseTab(panel->GetTabs(), "General");
    ASSERT_EQ(panel->GetTabs()->currentIndex(), 0);

    // The tunnel has no bolts: their switches are off and greyed.
    EXPECT_FALSE(Control<QCheckBox>(panel, 16191)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(panel, 16171)->isEnabled());

    // Elements: the mesh is drawn at once.
    const int before = MeshPixels();
    Click(panel, 16075);
    EXPECT_TRUE(view->m_DisplaySettings.m_elements);
    EXPECT_GT(MeshPixels(), before + 500);
    // ... and its colour comes from the colour button, which "Elements" enables.
    EXPECT_TRUE(Control(panel, CVexeloDisplayOptionsDlg::kMeshColour)->isEnabled());

    // Switching "Elements" off takes "Shrink Elements" with it.
    Click(panel, 16078);
    EXPECT_TRUE(view->m_DisplaySettings.m_shrink_elements);
    Click(panel, 16075);
    EXPECT_FALSE(view->m_DisplaySettings.m_elements);
    EXPECT_FALSE(view->m_DisplaySettings.m_shrink_elements);
    EXPECT_LT(MeshPixels(), before + 100);

    // A boundary switch reaches the picture too.
    const QImage withBoundary = Picture();
    Click(panel, 16489);
    EXPECT_FALSE(view->m_DisplaySettings.m_bound_visible_external);
    EXPECT_NE(Picture(), withBoundary);
}

TEST_F(MainRoadPanelsTest, DisplayOptionsRefuseBadNumbersAndApplyGoodOnes)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    CVexeloDisplayOptionsDlg *panel = Panels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    ChooseTab(panel->GetTabs(), "Stress");
    EXPECT_EQ(panel->GetTabs()->currentIndex(), 1);

    // The scale factor field is open only with a deformation shown and scaled by factor.
    EXPECT_FALSE(Control(panel, CVexeloDisplayOptionsDlg::kDeformationScaleFactor)->isEnabled());
    Click(panel, 16084); // Deform Boundaries
    Click(panel, CVexeloDisplayOptionsDlg::kScaleFactorRadio);
    EXPECT_EQ(view->m_DisplaySettings.m_deformation_scaling, 0);
    EXPECT_TRUE(Control(panel, CVexeloDisplayOptionsDlg::kDeformationScaleFactor)->isEnabled());
    EXPECT_FALSE(Control(panel, CVexeloDisplayOptionsDlg::kDeformationMaxSize)->isEnabled());

    struct Case
    {
        const char *typed;
        const char *message;
    };
    for (const Case c : {Case {"abc", "Please enter a number between 0 and 1000000000."},
                         Case {"-2", "Please enter a number between 0 and 1000000000."},
                         Case {"2e9", "Please enter a number between 0 and 1000000000."}}) {
        messages.clear();
        Type(panel, CVexeloDisplayOptionsDlg::kDeformationScaleFactor, c.typed);
        Click(panel, CVexeloDisplayOptionsDlg::kApply);
        EXPECT_EQ(messages, QStringList {c.message}) << c.typed;
        EXPECT_EQ(view->m_DisplaySettings.m_deformation_scale_factor, 1.0) << c.typed;
        // The page cannot be left with the number refused.
        messages.clear();
        ChooseTab(panel->GetTabs(), "General");
        EXPECT_EQ(panel->GetTabs()->currentIndex(), 1) << c.typed;
        EXPECT_EQ(messages.size(), 1);
    }
    // A click meanwhile stays in the panel's copy and reaches the window with the next apply.
    Click(panel, 16083); // Deform Mesh
    EXPECT_FALSE(view->m_DisplaySettings.m_deform_mesh);

    messages.clear();
    Type(panel, CVexeloDisplayOptionsDlg::kDeformationScaleFactor, "250");
    const QImage small = Picture();
    Click(panel, CVexeloDisplayOptionsDlg::kApply);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(view->m_DisplaySettings.m_deformation_scale_factor, 250.0);
    EXPECT_TRUE(view->m_DisplaySettings.m_deform_mesh);
    EXPECT_NE(Picture(), small);

    // The load scale factor takes 0 to 100.
    messages.clear();
    Type(panel, CVexeloDisplayOptionsDlg::kLoadScaleFactor, "101");
    Click(panel, CVexeloDisplayOptionsDlg::kApply);
    EXPECT_EQ(messages, QStringList {"Please enter a number between 0 and 100."});
}

TEST_F(MainRoadPanelsTest, DoneAppliesAndTheCloseButtonDoesNot)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    QPointer<CVexeloDisplayOptionsDlg> panel = Panels().GetVexeloDisplayOptions();
    ASSERT_FALSE(panel.isNull());
    ChooseTab(panel->GetTabs(), "Stress");
    Click(panel, 16084);
    Click(panel, CVexeloDisplayOptionsDlg::kRelativeAllStagesRadio);
    Type(panel, CVexeloDisplayOptionsDlg::kDeformationMaxSize, "40");
    // Closed through its caption: the typed size is dropped.
    panel->ComputeButtonRects();
    QTest::mouseClick(
        panel, Qt::LeftButton, {},
        panel->mapFromGlobal(panel->GetButtonRect(CRollupCaption::kCloseButton).center()));
    Flush();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(Panels().GetVexeloDisplayOptions(), nullptr);
    EXPECT_EQ(view->m_DisplaySettings.m_deformation_factor_mm, 18);

    // Opened again (it shows the tab last chosen); "Done" applies the size and ends the panel.
    ASSERT_TRUE(ChooseFromMenuWithKeys(44017));
    panel = Panels().GetVexeloDisplayOptions();
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel->GetTabs()->currentIndex(), 1);
    Type(panel, CVexeloDisplayOptionsDlg::kDeformationMaxSize, "40");
    Click(panel, CVexeloDisplayOptionsDlg::kDone);
    Flush();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(view->m_DisplaySettings.m_deformation_factor_mm, 40);

    // "Done" with a refused number keeps the panel open.
    ASSERT_TRUE(ClickToolButton(44017));
    panel = Panels().GetVexeloDisplayOptions();
    ASSERT_FALSE(panel.isNull());
    messages.clear();
    Type(panel, CVexeloDisplayOptionsDlg::kDeformationMaxSize, "x");
    Click(panel, CVexeloDisplayOptionsDlg::kDone);
    Flush();
    EXPECT_FALSE(panel.isNull());
    EXPECT_EQ(messages, QStringList {"Please enter an integer between 0 and 1000000000."});
}

TEST_F(MainRoadPanelsTest, TheDisplayPanelFollowsTheActiveWindow)
{
    ASSERT_TRUE(OpenModel());
    CLumiscopeView *first = view;
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648)); // Window > New Window
    auto *second = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    // Opened from the second window, the panel edits the second window's settings.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    CVexeloDisplayOptionsDlg *panel = Panels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetView(), second);
    ChooseTab(panel->GetTabs(), "General");
    Click(panel, 16076); // Element Numbers
    EXPECT_TRUE(second->m_DisplaySettings.m_element_numbers);
    EXPECT_FALSE(first->m_DisplaySettings.m_element_numbers);
    EXPECT_TRUE(Control<QCheckBox>(panel, 16076)->isChecked());

    // The first window becomes the active one: the same panel shows and edits its settings.
    QMdiArea *area = app->GetMdiArea();
    for (QMdiSubWindow *window : area->subWindowList())
        if (window->isAncestorOf(first))
            area->setActiveSubWindow(window);
    first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Panels().GetVexeloDisplayOptions(), panel);
    EXPECT_EQ(panel->GetView(), first);
    EXPECT_FALSE(Control<QCheckBox>(panel, 16076)->isChecked());
    Click(panel, 16074); // Node Numbers
    EXPECT_TRUE(first->m_DisplaySettings.m_node_numbers);
    EXPECT_FALSE(second->m_DisplaySettings.m_node_numbers);

    // The windows close one after the other, as a user closes them.
    for (QMdiSubWindow *window : area->subWindowList()) {
        window->close();
        Flush();
    }
}

TEST_F(MainRoadPanelsTest, ClosingTheLastResultsWindowEndsThePanels)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    QPointer<CVexeloDisplayOptionsDlg> panel = Panels().GetVexeloDisplayOptions();
    ASSERT_FALSE(panel.isNull());
    app->GetMdiArea()->closeAllSubWindows();
    Flush();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(Panels().GetVexeloDisplayOptions(), nullptr);
}

// Closing every window at once (as the main window does) closes the model with its last window,
// though the windows closed before it wait for their deletion: no document is left open to keep
// the panels.
TEST_F(MainRoadPanelsTest, ClosingAllWindowsOfAModelAtOnceClosesItAndEndsThePanels)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    QPointer<CVexeloDisplayOptionsDlg> panel = Panels().GetVexeloDisplayOptions();
    ASSERT_FALSE(panel.isNull());
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648)); // Window > New Window
    ASSERT_TRUE(ChooseFromMenuWithMouse(44164)); // New 3D Window
    ASSERT_EQ(FrameCount(), 3);
    QPointer<CLumiscopeDoc> document = view->GetLumiscopeDoc();
    app->GetMdiArea()->closeAllSubWindows();
    ASSERT_FALSE(document.isNull()) << "deleted later";
    EXPECT_TRUE(document->IsClosing());
    Flush();
    EXPECT_TRUE(document.isNull());
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(Panels().GetVexeloDisplayOptions(), nullptr);
}

TEST_F(MainRoadPanelsTest, APanelComesBackWhereItWasAfterARestart)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    CVexeloDisplayOptionsDlg *panel = Panels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    const QPoint place = panel->pos() + QPoint(-37, 23);
    panel->move(place);
    QApplication::processEvents();

    // The program ends with the panel open and starts again.
    app->GetMdiArea()->closeAllSubWindows();
    app->GetMainFrame()->close();
    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(OpenModel("tunnel2"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    panel = Panels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    // The stored centre lies at most a pixel from the window's own.
    EXPECT_NEAR(panel->x(), place.x(), 1);
    EXPECT_NEAR(panel->y(), place.y(), 1);
}

// A panel dragged by its caption, closed with its close button and opened again from the menu
// comes back where the user left it: over the menu bar and toolbars too. Dragged off the screen, it
// comes back on the screen at the edge it went past.
TEST_F(MainRoadPanelsTest, APanelComesBackWhereTheUserLeftItOnTheScreen)
{
    ASSERT_TRUE(OpenModel());
    QMainWindow *main = MainFrame();
    const QRect screen = main->screen()->availableGeometry();
    const QRect workArea = MainWindowWorkArea(main);
    ASSERT_GT(workArea.top(), main->menuBar()->mapToGlobal(QPoint(0, 0)).y());
    enum Edge { kWhereLeft, kLeft, kRight, kTop, kBottom };
    struct Case
    {
        QPoint leftAt;
        Edge left, top;
    };
    const QPoint menuBar = main->menuBar()->mapToGlobal(QPoint(0, 0));
    const Case cases[] = {{menuBar, kWhereLeft, kWhereLeft},
                          {menuBar + QPoint(200, 10), kWhereLeft, kWhereLeft},
                          {QPoint(-400, -300), kLeft, kTop},
                          {QPoint(5000, 4000), kRight, kBottom}};
    for (const int command : {44184, 44017}) {
        const int id = command == 44184 ? 10005 : 10011;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << command << " left at " << c.leftAt.x() << "," << c.leftAt.y());
            ASSERT_TRUE(ChooseFromMenuWithMouse(command));
            Flush();
            QPointer<CModeless_Rollup_Dialog> panel = Panels().GetPanel(id);
            ASSERT_FALSE(panel.isNull());
            // Dragged by its caption to the place.
            const QPoint grip(30, panel->GetFrameHeight() + 4);
            const QPoint to = grip + c.leftAt - panel->frameGeometry().topLeft();
            QTest::mousePress(panel, Qt::LeftButton, {}, grip);
            QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(panel->mapToGlobal(to)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel, &move);
            QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
            ASSERT_EQ(panel->frameGeometry().topLeft(), c.leftAt);
            panel->ComputeButtonRects();
            const QPoint close
                = panel->mapFromGlobal(panel->GetButtonRect(CRollupCaption::kCloseButton).center());
            QTest::mouseMove(panel, close);
            QTest::mouseClick(panel, Qt::LeftButton, {}, close);
            Flush();
            ASSERT_TRUE(panel.isNull());

            ASSERT_TRUE(ChooseFromMenuWithMouse(command));
            Flush();
            panel = Panels().GetPanel(id);
            ASSERT_FALSE(panel.isNull());
            const QRect r = panel->frameGeometry();
            // Along one axis: at the screen's low or high edge, or where it was left (the stored
            // centre lies at most a pixel from the window's own).
            const auto expectAlong = [](const char *axis, int start, int size, int screenStart,
                                        int screenSize, bool low, bool high, int leftAt) {
                SCOPED_TRACE(axis);
                if (low)
                    EXPECT_EQ(start, screenStart);
                else if (high)
                    EXPECT_EQ(start + size, screenStart + screenSize - 1);
                else
                    EXPECT_NEAR(start, leftAt, 1);
            };
            expectAlong("x", r.left(), r.width(), screen.left(), screen.width(), c.left == kLeft,
                        c.left == kRight, c.leftAt.x());
            expectAlong("y", r.top(), r.height(), screen.top(), screen.height(), c.top == kTop,
                        c.top == kBottom, c.leftAt.y());
            panel->close();
            Flush();
        }
    }
}

// Print Preview opens wholly inside the main window's work area (below its menu bar and
// toolbars), as tall as that area and showing a whole page.
TEST_F(MainRoadPanelsTest, PrintPreviewOpensInsideTheMainWindowsWorkArea)
{
    ASSERT_TRUE(OpenModel());
    QMainWindow *main = MainFrame();
    const QRect area = MainWindowWorkArea(main);
    ASSERT_FALSE(area.isEmpty());
    ASSERT_GT(area.top(), main->menuBar()->mapToGlobal(QPoint(0, 0)).y());
    ASSERT_TRUE(ChooseFromMenuWithMouse(57609)); // File > Print Preview
    QApplication::processEvents();
    QBX_PrintJob *job = app->GetPrintJob();
    ASSERT_NE(job, nullptr);
    QBX_PreviewView *preview = job->GetPreview();
    ASSERT_NE(preview, nullptr);
    const QRect r = preview->frameGeometry();
    EXPECT_TRUE(area.contains(r.topLeft()));
    EXPECT_LE(r.right(), area.right());
    EXPECT_LE(r.width(), area.width());
    EXPECT_EQ(r.height(), area.height());
    EXPECT_EQ(preview->GetPreviewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    preview->close();
    Flush();
}

TEST_F(MainRoadPanelsTest, ContourOptionsSetModeRangeAndNumber)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44184));
    QPointer<CVexeloContourOptionsDlg> panel = Panels().GetVexeloContourOptions();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(panel->GetView(), view);
    const CContourSettings &shown = view->m_ContourSettings;
    EXPECT_EQ(Control<QComboBox>(panel, CVexeloContourOptionsDlg::kSchemeCombo)->currentText(),
              shown.GetSchemeName());
    EXPECT_TRUE(Control<QLabel>(panel, CVexeloContourOptionsDlg::kStageRangeText)
                    ->text()
                    .contains(" --> "));
    EXPECT_TRUE(Control<QRadioButton>(panel, CVexeloContourOptionsDlg::kAutoStage)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(panel, CVexeloContourOptionsDlg::kMinimum)->isReadOnly());
    EXPECT_FALSE(Control(panel, CVexeloContourOptionsDlg::kIntervalCheck)->isEnabled());

    // A mode button applies at once.
    const QImage filled = Picture();
    Click(panel, CVexeloContourOptionsDlg::kLines);
    EXPECT_EQ(shown.m_contour_mode, contour::kModeLines);
    EXPECT_NE(Picture(), filled);
    Click(panel, CVexeloContourOptionsDlg::kFilled);
    EXPECT_EQ(shown.m_contour_mode, contour::kModeFilled);

    // A custom range opens the minimum, the maximum and the interval switch.
    Click(panel, CVexeloContourOptionsDlg::kCustomRange);
    EXPECT_EQ(shown.m_range_mode, contour::kRangeCustom);
    EXPECT_FALSE(Control<QLineEdit>(panel, CVexeloContourOptionsDlg::kMinimum)->isReadOnly());
    EXPECT_TRUE(Control(panel, CVexeloContourOptionsDlg::kIntervalCheck)->isEnabled());

    // Refused numbers leave the window's settings alone.
    const int bands = shown.m_num_contours;
    const double minimum = shown.m_minimum, maximum = shown.m_maximum;
    struct Case
    {
        int id;
        const char *typed;
        const char *good;
        const char *message;
    };
    for (const Case c :
         {Case {CVexeloContourOptionsDlg::kNumber, "1", "6",
                "Please enter an integer between 2 and 60."},
          Case {CVexeloContourOptionsDlg::kNumber, "61", "6",
                "Please enter an integer between 2 and 60."},
          Case {CVexeloContourOptionsDlg::kNumber, "", "6",
                "Please enter an integer between 2 and 60."},
          Case {CVexeloContourOptionsDlg::kMinimum, "abc", "0", "Please enter a number."},
          Case {CVexeloContourOptionsDlg::kMaximum, "1e999", "12", "Please enter a number."}}) {
        messages.clear();
        Type(panel, c.id, c.typed);
        Click(panel, CVexeloContourOptionsDlg::kApply);
        EXPECT_EQ(messages, QStringList {c.message}) << c.typed;
        EXPECT_EQ(shown.m_num_contours, bands) << c.typed;
        EXPECT_EQ(shown.m_minimum, minimum) << c.typed;
        EXPECT_EQ(shown.m_maximum, maximum) << c.typed;
        Type(panel, c.id, c.good);
    }

    // Good numbers reach the window and its picture.
    messages.clear();
    const QImage automatic = Picture();
    Click(panel, CVexeloContourOptionsDlg::kApply);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    EXPECT_EQ(shown.m_num_contours, 6);
    EXPECT_EQ(shown.m_minimum, 0.0);
    EXPECT_EQ(shown.m_maximum, 12.0);
    EXPECT_EQ(shown.m_interval, 2.0);
    EXPECT_NE(Picture(), automatic);

    // By interval the maximum follows from the minimum, the interval and the number.
    Click(panel, CVexeloContourOptionsDlg::kIntervalCheck);
    EXPECT_TRUE(Control(panel, CVexeloContourOptionsDlg::kInterval)->isEnabled());
    EXPECT_FALSE(Control(panel, CVexeloContourOptionsDlg::kMaximum)->isEnabled());
    Type(panel, CVexeloContourOptionsDlg::kInterval, "3");
    Type(panel, CVexeloContourOptionsDlg::kNumber, "5");
    Click(panel, CVexeloContourOptionsDlg::kApply);
    EXPECT_EQ(shown.m_maximum, 15.0);
    EXPECT_EQ(shown.m_interval, 3.0);
    // Shown as the legend shows Sigma 1, with two decimals.
    EXPECT_EQ(Text(panel, CVexeloContourOptionsDlg::kMaximum), "15.00");

    // Back to the automatic range of the stage: its numbers come from the window.
    Click(panel, CVexeloContourOptionsDlg::kAutoStage);
    EXPECT_EQ(shown.m_range_mode, contour::kRangeAutoStage);
    EXPECT_FALSE(Control(panel, CVexeloContourOptionsDlg::kIntervalCheck)->isEnabled());
    double low = 0, high = 0;
    view->GetDataRange(low, high, true);
    EXPECT_EQ(shown.m_minimum, low);
    EXPECT_EQ(shown.m_maximum, high);

    // "Done" with a refused number stays; with good ones it applies and ends the panel.
    messages.clear();
    Type(panel, CVexeloContourOptionsDlg::kNumber, "x");
    Click(panel, CVexeloContourOptionsDlg::kDone);
    Flush();
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(messages.size(), 1);
    Type(panel, CVexeloContourOptionsDlg::kNumber, "9");
    Click(panel, CVexeloContourOptionsDlg::kDone);
    Flush();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(shown.m_num_contours, 9);
}

TEST_F(MainRoadPanelsTest, ContourSchemesComeFromTheListAndTheAutoFormatFiles)
{
    // Two auto-format files in the user's data folder: one good, one damaged.
    ASSERT_TRUE(QDir().mkpath(GetUserDataFolder()));
    CAutoFormat greyish;
    greyish.LoadBuiltInScheme(contour::kSchemeBlackToWhite);
    greyish.SetName("Greyish");
    greyish.SetNumContours(7);
    ASSERT_TRUE(greyish.WriteFile(GetUserDataFolder() + "/Greyish.qaf"));
    QFile broken(GetUserDataFolder() + "/Broken.qaf");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an auto-format\n");
    broken.close();

    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ClickToolButton(44184));
    CVexeloContourOptionsDlg *panel = Panels().GetVexeloContourOptions();
    ASSERT_NE(panel, nullptr);
    auto *schemes = Control<QComboBox>(panel, CVexeloContourOptionsDlg::kSchemeCombo);
    ASSERT_EQ(schemes->count(), 11);
    EXPECT_EQ(schemes->itemText(0), "16 color display");
    EXPECT_EQ(schemes->itemText(8), "Kestrelix 3D");
    EXPECT_EQ(schemes->itemText(9), "Broken");
    EXPECT_EQ(schemes->itemText(10), "Greyish");

    const CContourSettings &shown = view->m_ContourSettings;
    const QImage before = Picture();
    ChooseItem(schemes, "Black to white");
    EXPECT_EQ(shown.GetSchemeName(), "Black to white");
    EXPECT_TRUE(shown.IsSchemeBuiltIn());
    EXPECT_NE(Picture(), before);

    // A scheme brings its own mode; "Materials" is no scheme's.
    Click(panel, CVexeloContourOptionsDlg::kMaterials);
    EXPECT_EQ(shown.m_contour_mode, contour::kModeMaterials);
    ChooseItem(schemes, "Cold to Hot");
    EXPECT_FALSE(Control<QRadioButton>(panel, CVexeloContourOptionsDlg::kMaterials)->isChecked());
    CAutoFormat coldToHot;
    coldToHot.LoadBuiltInScheme(contour::kSchemeColdToHot);
    EXPECT_EQ(shown.m_contour_mode, coldToHot.GetMode());

    // A file's scheme: its name, not built in, and its number of contours.
    ChooseItem(schemes, "Greyish");
    EXPECT_EQ(shown.GetSchemeName(), "Greyish");
    EXPECT_FALSE(shown.IsSchemeBuiltIn());
    EXPECT_EQ(shown.m_num_contours, 7);
    EXPECT_EQ(Text(panel, CVexeloContourOptionsDlg::kNumber), "7");

    // The damaged file is reported and changes nothing.
    messages.clear();
    ChooseItem(schemes, "Broken");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(shown.GetSchemeName(), "Greyish");
    EXPECT_EQ(shown.m_num_contours, 7);
}

TEST_F(MainRoadPanelsTest, TheContourPanelFollowsTheActiveWindow)
{
    ASSERT_TRUE(OpenModel());
    CLumiscopeView *first = view;
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648)); // Window > New Window
    auto *second = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(second, first);
    ASSERT_TRUE(ChooseFromMenuWithKeys(44184));
    CVexeloContourOptionsDlg *panel = Panels().GetVexeloContourOptions();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetView(), second);
    Click(panel, CVexeloContourOptionsDlg::kOff);
    EXPECT_EQ(second->m_ContourSettings.m_contour_mode, contour::kModeOff);
    EXPECT_EQ(first->m_ContourSettings.m_contour_mode, contour::kModeFilled);

    // The user goes back to the main window and the first results window.
    ActivateMainWindow();
    QMdiArea *area = app->GetMdiArea();
    for (QMdiSubWindow *window : area->subWindowList())
        if (window->isAncestorOf(first))
            area->setActiveSubWindow(window);
    first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(panel->GetView(), first);
    EXPECT_TRUE(Control<QRadioButton>(panel, CVexeloContourOptionsDlg::kFilled)->isChecked());
    Click(panel, CVexeloContourOptionsDlg::kLines);
    EXPECT_EQ(first->m_ContourSettings.m_contour_mode, contour::kModeLines);
    EXPECT_EQ(second->m_ContourSettings.m_contour_mode, contour::kModeOff);
    for (QMdiSubWindow *window : area->subWindowList()) {
        window->close();
        Flush();
    }
}

TEST_F(MainRoadPanelsTest, ShowYieldMarksTheYieldedPartsAndCountsThem)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44283));
    QPointer<CYieldOptionsDlg> panel = Panels().GetYieldOptions();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetView(), view);
    EXPECT_EQ(panel->windowTitle(), "Show Yield");

    // The tunnel has no support: its boxes are greyed; the failure modes are always open.
    for (int id : {CYieldOptionsDlg::kBolts, CYieldOptionsDlg::kLiners, CYieldOptionsDlg::kJoints})
        EXPECT_FALSE(Control(panel, id)->isEnabled()) << id;
    for (int id : {CYieldOptionsDlg::kMeshElements, CYieldOptionsDlg::kShear,
                   CYieldOptionsDlg::kTension, CYieldOptionsDlg::kCritical})
        EXPECT_TRUE(Control(panel, id)->isEnabled()) << id;

    // Each click reaches the window, and the status bar counts the yielded elements.
    CMainStatusBar *status = MainFrame()->GetMainStatusBar();
    Click(panel, CYieldOptionsDlg::kMeshElements);
    EXPECT_TRUE(view->m_DisplaySettings.m_yielded_points);
    EXPECT_TRUE(status->GetPaneText(CMainStatusBar::kMessagePane).contains("finite elements"))
        << status->GetPaneText(CMainStatusBar::kMessagePane).toStdString();
    Click(panel, CYieldOptionsDlg::kTension);
    EXPECT_FALSE(view->m_DisplaySettings.m_yield_in_tension);
    EXPECT_FALSE(Control<QCheckBox>(panel, CYieldOptionsDlg::kTension)->isChecked());
    Click(panel, CYieldOptionsDlg::kMeshElements);
    EXPECT_FALSE(view->m_DisplaySettings.m_yielded_points);
    EXPECT_EQ(status->GetPaneText(CMainStatusBar::kMessagePane), "For Help, press F1");

    // Restoring the defaults through "Defaults..." puts the filters back and stores them.
    Click(panel, CYieldOptionsDlg::kMeshElements);
    bool asked = false;
    const CDoModal::ExecHook old = CDoModal::SetExecHook([&asked](QDialog &dialog) {
        auto *restore = dialog.findChild<QRadioButton *>("16607");
        if (!restore)
            return int(CDoModal::kCancel);
        asked = dialog.windowTitle() == "Set Defaults for Display Options";
        QTest::mouseClick(restore, Qt::LeftButton, {}, QPoint(6, restore->height() / 2));
        dialog.accept();
        return int(CDoModal::kOk);
    });
    Click(panel, CYieldOptionsDlg::kDefaults);
    CDoModal::SetExecHook(old);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(view->m_DisplaySettings.m_yielded_points);
    EXPECT_TRUE(view->m_DisplaySettings.m_yield_in_tension);
    EXPECT_TRUE(Control<QCheckBox>(panel, CYieldOptionsDlg::kTension)->isChecked());

    Click(panel, CYieldOptionsDlg::kDone);
    Flush();
    EXPECT_TRUE(panel.isNull());
}

// Runs the dialog the next command shows through the answer; false when none showed.
class DialogAnswer
{
public:
    explicit DialogAnswer(std::function<int(QDialog &)> answer)
        : m_old(CDoModal::SetExecHook([this, answer](QDialog &dialog) {
            ++shown;
            // Shown as the user sees it, without a modal loop of its own.
            dialog.show();
            QApplication::processEvents();
            const int result = answer(dialog);
            dialog.hide();
            return result;
        }))
    {
    }
    ~DialogAnswer() { CDoModal::SetExecHook(m_old); }
    int shown = 0;

private:
    CDoModal::ExecHook m_old;
};

TEST_F(MainRoadPanelsTest, PreferencesReachTheirUsers)
{
    ASSERT_TRUE(OpenModel());
    const QString preview = modelFile + ".jpg";
    EXPECT_FALSE(QFile::exists(preview));
    ASSERT_TRUE(MainFrame()->GetMDITabs().IsShown());

    // Cancel changes nothing.
    {
        DialogAnswer cancel([](QDialog &dialog) {
            Click(&dialog, CPreferencesDlg::kPreviewJpegs);
            Click(&dialog, 2);
            return int(CDoModal::kCancel);
        });
        ASSERT_TRUE(ChooseFromMenuWithMouse(44316));
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_FALSE(MainFrame()->CreatePreviewJpegs());

    // Preview pictures on, window tabs off, no boundary coordinates in the Info Viewer.
    {
        DialogAnswer ok([](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Preferences");
            EXPECT_TRUE(Control<QCheckBox>(&dialog, CPreferencesDlg::kTabs)->isChecked());
            Click(&dialog, CPreferencesDlg::kPreviewJpegs);
            Click(&dialog, CPreferencesDlg::kTabs);
            ChooseItem(Control<QComboBox>(&dialog, CPreferencesDlg::kCoordinates), "None");
            Click(&dialog, 1);
            return dialog.result() == QDialog::Accepted ? int(CDoModal::kOk)
                                                        : int(CDoModal::kCancel);
        });
        ASSERT_TRUE(ChooseFromMenuWithKeys(44316));
        EXPECT_EQ(ok.shown, 1);
    }
    EXPECT_TRUE(MainFrame()->CreatePreviewJpegs());
    EXPECT_FALSE(MainFrame()->GetMDITabs().IsShown());
    EXPECT_EQ(GetCoordinateListMode(), 2);
    CRegistryKey shared;
    ASSERT_TRUE(shared.Open(app->BuildSettingsKey(settingskeys::kSharedPreferences), false));
    EXPECT_EQ(shared.ReadInt("create_preview_jpegs", -1), 1);
    EXPECT_EQ(shared.ReadInt("use_cached_buffer", -1), 0);

    // The next results window draws the model's preview picture.
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648));
    QApplication::processEvents();
    app->GetActiveResultsView()->repaint();
    EXPECT_TRUE(QFile::exists(preview));

    // The flags come back with the next start.
    app->GetMdiArea()->closeAllSubWindows();
    app->GetMainFrame()->close();
    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(OpenModel("tunnel2"));
    EXPECT_TRUE(MainFrame()->CreatePreviewJpegs());
    EXPECT_FALSE(MainFrame()->GetMDITabs().IsShown());
}

// "Additional buffer when adding tools" reaches the documents opened after it is set.
TEST_F(MainRoadPanelsTest, TheToolBufferPreferenceReachesTheNextDocument)
{
    ASSERT_TRUE(OpenModel());
    auto *doc = dynamic_cast<CLumiscopeDoc *>(app->GetActiveResultsView()->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetEntityManagerObject().IsNoLayerCache());
    {
        DialogAnswer ok([](QDialog &dialog) {
            EXPECT_FALSE(Control<QCheckBox>(&dialog, CPreferencesDlg::kCachedBuffer)->isChecked());
            Click(&dialog, CPreferencesDlg::kCachedBuffer);
            Click(&dialog, 1);
            return dialog.result() == QDialog::Accepted ? int(CDoModal::kOk)
                                                        : int(CDoModal::kCancel);
        });
        ASSERT_TRUE(ChooseFromMenuWithMouse(44316));
        EXPECT_EQ(ok.shown, 1);
    }
    EXPECT_TRUE(MainFrame()->UseCachedBuffer());
    app->GetMdiArea()->closeAllSubWindows();
    ASSERT_TRUE(OpenModel("tunnel2"));
    doc = dynamic_cast<CLumiscopeDoc *>(app->GetActiveResultsView()->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->GetEntityManagerObject().IsNoLayerCache());
}

TEST_F(MainRoadPanelsTest, TechnicalSupportShowsAndCopiesTheSystemInformation)
{
    StartApp();
    QString info;
    DialogAnswer answer([&info](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Technical Support");
        if (auto *text = Control<QPlainTextEdit>(&dialog, 16264))
            info = text->toPlainText();
        Click(&dialog, 16245);
        return int(CDoModal::kOk);
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(44153));
    EXPECT_EQ(answer.shown, 1);
    EXPECT_TRUE(info.startsWith("Lumiscope\n")) << info.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), info);
}

} // namespace

namespace {

// The window shown by the results window, as min x, min y, max x, max y.
std::array<double, 4> WorldWindow(const CLumiscopeView *which)
{
    std::array<double, 4> w {};
    which->GetWorldWindow(w[0], w[1], w[2], w[3]);
    return w;
}

// Answers the name dialog with the name and OK.
void AnswerName(QWidget *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QString::number(CNewAutoFormatNameDlg::kName));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, name);
    QTest::mouseClick(dialog->findChild<QPushButton *>("1"), Qt::LeftButton);
}

} // namespace

TEST_F(MainRoadPanelsTest, QuickZoomShowsTheWindowAndZoomsToTypedCoordinates)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44229));
    QPointer<CQuickZoomDlg> panel = Panels().GetQuickZoom();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(panel->GetView(), view);
    // The four numbers are the window's, rounded down to a thousandth.
    const std::array<double, 4> shown = WorldWindow(view);
    EXPECT_NEAR(panel->MinX(), std::floor(shown[0] * 1000) * 0.001, 1e-12);
    EXPECT_NEAR(panel->MaxY(), std::floor(shown[3] * 1000) * 0.001, 1e-12);
    EXPECT_LE(panel->MinX(), shown[0]);
    EXPECT_GT(panel->MinX(), shown[0] - 0.001);
    // No saved windows yet: the list, its group and "Delete" are greyed.
    EXPECT_FALSE(Control(panel, CQuickZoomDlg::kNames)->isEnabled());
    EXPECT_FALSE(Control(panel, CQuickZoomDlg::kZoomToGroup)->isEnabled());
    EXPECT_FALSE(Control(panel, CQuickZoomDlg::kDelete)->isEnabled());

    // Refused windows zoom nothing.
    struct Case
    {
        const char *minX, *minY, *maxX, *maxY;
        const char *message;
    };
    for (const Case c : {Case {"5", "0", "4", "10", "x min must be less than x max"},
                         Case {"0", "5", "10", "4", "y min must be less than y max"},
                         Case {"3", "0", "3", "10", "x size is too small"},
                         Case {"0", "2", "10", "2.0009", "y size is too small"},
                         Case {"abc", "0", "10", "10", "Please enter a number."}}) {
        messages.clear();
        Type(panel, CQuickZoomDlg::kMinX, c.minX);
        Type(panel, CQuickZoomDlg::kMinY, c.minY);
        Type(panel, CQuickZoomDlg::kMaxX, c.maxX);
        Type(panel, CQuickZoomDlg::kMaxY, c.maxY);
        Click(panel, CQuickZoomDlg::kZoom);
        EXPECT_EQ(messages, QStringList {c.message}) << c.message;
        EXPECT_EQ(WorldWindow(view), shown) << c.message;
    }

    // A good window: the results window shows it (the free axis widened by the window's
    // shape) and the panel reads the new window back.
    messages.clear();
    const QImage before = Picture();
    Type(panel, CQuickZoomDlg::kMinX, "-2");
    Type(panel, CQuickZoomDlg::kMinY, "-2");
    Type(panel, CQuickZoomDlg::kMaxX, "2");
    Type(panel, CQuickZoomDlg::kMaxY, "2.001");
    Click(panel, CQuickZoomDlg::kZoom);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    const std::array<double, 4> zoomed = WorldWindow(view);
    EXPECT_LE(zoomed[0], -2 + 1e-9);
    EXPECT_LE(zoomed[1], -2 + 1e-9);
    EXPECT_GE(zoomed[2], 2 - 1e-9);
    EXPECT_GE(zoomed[3], 2.001 - 1e-9);
    // The rulers' margins widen the tight axis by a few pixels.
    EXPECT_LT(std::min(zoomed[2] - zoomed[0], zoomed[3] - zoomed[1]), 4.4);
    EXPECT_NE(Picture(), before);
    EXPECT_NEAR(panel->MinX(), std::floor(zoomed[0] * 1000) * 0.001, 1e-12);

    // Saved under a name, the window comes back from the list after another zoom.
    AnswerModal([&] { Click(panel, CQuickZoomDlg::kSave); },
                [](QWidget *dialog) {
                    EXPECT_EQ(dialog->windowTitle(), "Save Quick Zoom Location");
                    // The proposed name is the model's title without its extension.
                    auto *edit = dialog->findChild<QLineEdit *>(
                        QString::number(CNewAutoFormatNameDlg::kName));
                    EXPECT_FALSE(edit->text().contains('.'));
                    AnswerName(dialog, "crown");
                });
    auto *names = Control<QComboBox>(panel, CQuickZoomDlg::kNames);
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->currentText(), "crown");
    EXPECT_TRUE(names->isEnabled());
    EXPECT_TRUE(Control(panel, CQuickZoomDlg::kDelete)->isEnabled());
    CRegistryKey key;
    ASSERT_TRUE(key.Open(CQuickZoomDlg::ZoomsKey() + "\\crown", false));
    EXPECT_EQ(key.ReadDouble("m_min_x", 99), panel->MinX());
    EXPECT_EQ(key.ReadDouble("m_max_y", 99), panel->MaxY());
    // The same name again overwrites its numbers and stays one entry.
    Type(panel, CQuickZoomDlg::kMinX, "-1");
    AnswerModal([&] { Click(panel, CQuickZoomDlg::kSave); },
                [](QWidget *dialog) { AnswerName(dialog, "crown"); });
    EXPECT_EQ(names->count(), 1);
    EXPECT_EQ(key.ReadDouble("m_min_x", 99), -1.0);
    // An empty name keeps the name dialog open.
    AnswerModal([&] { Click(panel, CQuickZoomDlg::kSave); },
                [](QWidget *dialog) {
                    AnswerName(dialog, "");
                    EXPECT_TRUE(dialog->isVisible());
                    QTest::mouseClick(dialog->findChild<QPushButton *>("2"), Qt::LeftButton);
                });
    EXPECT_EQ(names->count(), 1);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44003)); // Zoom All
    QApplication::processEvents();
    EXPECT_NE(WorldWindow(view), zoomed);
    names->setFocus();
    QTest::mouseClick(names, Qt::LeftButton);
    QAbstractItemView *list = names->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    const std::array<double, 4> restored = WorldWindow(view);
    EXPECT_LE(restored[0], -1 + 1e-9);
    EXPECT_GE(restored[2], 2 - 1e-9);
    EXPECT_LE(restored[1], -2 + 1e-9);
    EXPECT_LT(restored[3] - restored[1], 4.4);

    // "Delete" removes it and greys the list again.
    Click(panel, CQuickZoomDlg::kDelete);
    EXPECT_EQ(names->count(), 0);
    EXPECT_FALSE(names->isEnabled());
    EXPECT_FALSE(key.KeyExists(CQuickZoomDlg::ZoomsKey() + "\\crown"));

    // "Done" ends the panel; the command opens a new one.
    Click(panel, CQuickZoomDlg::kDone);
    Flush();
    EXPECT_TRUE(panel.isNull());
}

TEST_F(MainRoadPanelsTest, QuickZoomAppliesToEveryWindowOfTheModelAndRemembersTheChoice)
{
    ASSERT_TRUE(OpenModel());
    CLumiscopeView *first = view;
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648)); // Window > New Window
    auto *second = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(second, first);
    ASSERT_TRUE(ChooseFromMenuWithKeys(44229));
    CQuickZoomDlg *panel = Panels().GetQuickZoom();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetView(), second);
    auto *applyTo = Control<QComboBox>(panel, CQuickZoomDlg::kApplyTo);
    EXPECT_EQ(applyTo->currentIndex(), 0);
    ChooseItem(applyTo, "All Views ( This File )");
    Type(panel, CQuickZoomDlg::kMinX, "0");
    Type(panel, CQuickZoomDlg::kMinY, "0");
    Type(panel, CQuickZoomDlg::kMaxX, "3");
    Type(panel, CQuickZoomDlg::kMaxY, "3");
    Click(panel, CQuickZoomDlg::kZoom);
    for (CLumiscopeView *which : {first, second}) {
        const std::array<double, 4> w = WorldWindow(which);
        EXPECT_LE(w[0], 1e-9);
        EXPECT_GE(w[2], 3 - 1e-9);
        EXPECT_LT(std::min(w[2] - w[0], w[3] - w[1]), 3.3);
    }
    CRegistryKey key;
    ASSERT_TRUE(key.Open(CQuickZoomDlg::ZoomWhatKey(), false));
    EXPECT_EQ(key.ReadInt("ZoomWhat", -1), 1);
    // The choice is not one of the saved windows.
    EXPECT_EQ(Control<QComboBox>(panel, CQuickZoomDlg::kNames)->count(), 0);

    // A new panel starts with the stored choice.
    Click(panel, CQuickZoomDlg::kDone);
    Flush();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44229));
    EXPECT_EQ(Control<QComboBox>(Panels().GetQuickZoom(), CQuickZoomDlg::kApplyTo)->currentIndex(),
              1);
    QMdiArea *area = app->GetMdiArea();
    for (QMdiSubWindow *window : area->subWindowList()) {
        window->close();
        Flush();
    }
}

TEST_F(MainRoadPanelsTest, OldContourOptionsEditACopyAndApplyIt)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseLegendFormat());
    QPointer<CContourOptionsPage> panel = Panels().GetContourOptionsPage();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetView(), view);
    // The window opened with filled contours in the "Hot to Cold" scheme over a free range.
    const CContourSettings &shown = view->m_ContourSettings;
    ASSERT_FALSE(shown.m_custom_colours);
    ASSERT_FALSE(shown.m_lock_range);
    ASSERT_EQ(shown.m_scheme_id, contour::kSchemeHotToCold);
    ASSERT_EQ(shown.m_contour_mode, contour::kModeFilled);
    using P = CContourOptionsPage;
    auto *schemes = Control<QComboBox>(panel, P::kSchemeCombo);
    EXPECT_EQ(schemes->itemText(3), "Cold to Hot");
    EXPECT_EQ(schemes->currentText(), "Hot to Cold");
    EXPECT_TRUE(Control<QRadioButton>(panel, P::kFilled)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(panel, P::kAutoFormat)->isChecked());
    // Auto-formats: the scheme list is open, the hand-made colour groups are not.
    EXPECT_TRUE(schemes->isEnabled());
    EXPECT_FALSE(Control(panel, P::kGenerationGroup)->isEnabled());
    EXPECT_FALSE(Control(panel, P::kNumberGroup)->isEnabled());

    // The panel edits its copy: nothing reaches the window before Apply.
    ChooseItem(schemes, "Hot Spots");
    EXPECT_EQ(panel->GetWorkingSettings().m_scheme_id, contour::kSchemeHotSpots);
    EXPECT_EQ(shown.m_scheme_id, contour::kSchemeHotToCold);
    const QImage hotToCold = Picture();
    Click(panel, P::kApply);
    EXPECT_EQ(shown.m_scheme_id, contour::kSchemeHotSpots);
    EXPECT_NE(Picture(), hotToCold);
    // "Black Lines" draws lines even when Filled was chosen.
    ChooseItem(schemes, "Black Lines");
    EXPECT_EQ(panel->GetWorkingSettings().m_contour_mode, contour::kModeLines);
    EXPECT_TRUE(Control<QRadioButton>(panel, P::kLines)->isChecked());
    Click(panel, P::kFilled);

    // Custom colours open the generation, the number and, when interpolating, the colours.
    Click(panel, P::kCustom);
    EXPECT_TRUE(panel->GetWorkingSettings().m_custom_colours);
    EXPECT_FALSE(schemes->isEnabled());
    EXPECT_TRUE(Control(panel, P::kNumber)->isEnabled());
    Click(panel, P::kInterpolate);
    EXPECT_TRUE(Control(panel, P::kChangeMin)->isEnabled());
    EXPECT_TRUE(Control(panel, P::kInterpolation)->isEnabled());
    Click(panel, P::kDistinctDos);
    EXPECT_EQ(panel->GetWorkingSettings().m_colour_method, contour::kMethodDistinctDos);
    EXPECT_FALSE(Control(panel, P::kChangeMin)->isEnabled());
    EXPECT_FALSE(Control(panel, P::kInterpolation)->isEnabled());
    Click(panel, P::kInterpolate);

    // Refused numbers apply nothing.
    const int bands = shown.m_num_contours;
    const double minimum = shown.m_minimum;
    struct Case
    {
        int id;
        const char *typed;
        const char *good;
        const char *message;
    };
    for (const Case c : {Case {P::kNumber, "61", "8", "Please enter an integer between 2 and 60."},
                         Case {P::kNumber, "1", "8", "Please enter an integer between 2 and 60."},
                         Case {P::kMinimum, "low", "1", "Please enter a number."}}) {
        messages.clear();
        Type(panel, c.id, c.typed);
        Click(panel, P::kApply);
        EXPECT_EQ(messages, QStringList {c.message}) << c.typed;
        EXPECT_EQ(shown.m_num_contours, bands) << c.typed;
        EXPECT_EQ(shown.m_minimum, minimum) << c.typed;
        Type(panel, c.id, c.good);
    }
    messages.clear();
    Type(panel, P::kMaximum, "5");
    Click(panel, P::kApply);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    EXPECT_EQ(shown.m_num_contours, 8);
    EXPECT_EQ(shown.m_minimum, 1.0);
    EXPECT_EQ(shown.m_maximum, 5.0);
    EXPECT_TRUE(shown.m_custom_colours);
    EXPECT_EQ(shown.m_colour_method, contour::kMethodInterpolate);

    // A locked range keeps its numbers whatever the edits say.
    Click(panel, P::kLockRange);
    EXPECT_TRUE(panel->GetWorkingSettings().m_lock_range);
    EXPECT_FALSE(Control(panel, P::kMinimum)->isEnabled());
    EXPECT_FALSE(Control(panel, P::kAutoRange)->isEnabled());
    Click(panel, P::kApply);
    EXPECT_TRUE(shown.m_lock_range);
    EXPECT_EQ(shown.m_minimum, 1.0);
    EXPECT_EQ(shown.m_maximum, 5.0);
    Click(panel, P::kLockRange);

    // "Auto Range" takes the quantity's range over all stages.
    Click(panel, P::kAutoRange);
    double low = 0, high = 0;
    view->GetContourDataRange(true, low, high);
    EXPECT_EQ(panel->GetWorkingSettings().m_minimum, low);
    EXPECT_EQ(panel->GetWorkingSettings().m_maximum, high);

    // "Done" applies and ends the panel.
    Click(panel, P::kExponential);
    Click(panel, P::kDone);
    Flush();
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(shown.m_exponential_legend);
    EXPECT_EQ(shown.m_minimum, low);
}

TEST(ContourOptionsPageTest, SchemeListMapsBothWays)
{
    const std::pair<int, int> table[] = {{0, 6045}, {1, 6047}, {2, 6048}, {3, 6051}, {4, 6049},
                                         {5, 6050}, {6, 8001}, {7, 8002}, {8, 8003}};
    for (const auto &[index, scheme] : table) {
        EXPECT_EQ(CContourOptionsPage::SchemeOfIndex(index), scheme);
        EXPECT_EQ(CContourOptionsPage::IndexOfScheme(scheme), index);
    }
    EXPECT_EQ(CContourOptionsPage::IndexOfScheme(1234), 0);
    EXPECT_EQ(CContourOptionsPage::SchemeOfIndex(-1), contour::kSchemeNone);
}

// "Define Auto Format..." of the contour panel edits a copy of the chosen scheme; a custom scheme
// needs two entries before it is saved; the saved file is listed, chosen and applied.
TEST_F(MainRoadPanelsTest, DefineAutoFormatSavesACustomSchemeThePanelApplies)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ClickToolButton(44184));
    CVexeloContourOptionsDlg *panel = Panels().GetVexeloContourOptions();
    ASSERT_NE(panel, nullptr);
    auto *schemes = Control<QComboBox>(panel, CVexeloContourOptionsDlg::kSchemeCombo);
    ChooseItem(schemes, "Hot to Cold");
    const QString file = GetUserDataFolder() + "/Banded.qaf";
    using D = CDefineAutoFormatDlg;
    int shown = 0;
    const CDoModal::ExecHook old = CDoModal::SetExecHook([&](QDialog &dialog) {
        ++shown;
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), "Define Auto Format");
        // An interpolating scheme: the custom entries are closed.
        EXPECT_TRUE(Control<QRadioButton>(&dialog, D::kInterpolate)->isChecked());
        EXPECT_FALSE(Control(&dialog, D::kAdd)->isEnabled());
        EXPECT_TRUE(Control(&dialog, D::kMinColour)->isEnabled());
        Click(&dialog, D::kCustom);
        EXPECT_FALSE(Control(&dialog, D::kMinColour)->isEnabled());
        auto *entries = Control<QListWidget>(&dialog, D::kEntries);
        Click(&dialog, D::kAdd);
        EXPECT_EQ(entries->count(), 1);
        // One entry is not a scheme.
        messages.clear();
        Click(&dialog, D::kSave);
        EXPECT_EQ(messages, QStringList {"At least two custom entries must be defined"});
        EXPECT_TRUE(dialog.isVisible());
        ChooseItem(Control<QComboBox>(&dialog, D::kPattern), "Cross");
        Click(&dialog, D::kAdd);
        EXPECT_EQ(entries->count(), 2);
        EXPECT_EQ(Control<QComboBox>(&dialog, D::kNumber)->currentText(), "2");
        dialogAnswer = {file};
        Click(&dialog, D::kSave);
        dialog.hide();
        return dialog.result() == QDialog::Accepted ? CDoModal::kOk : CDoModal::kCancel;
    });
    const QImage before = Picture();
    Click(panel, CVexeloContourOptionsDlg::kDefineAutoFormat);
    CDoModal::SetExecHook(old);
    EXPECT_EQ(shown, 1);

    // The file holds the two entries, the second hatched.
    CAutoFormat saved;
    ASSERT_TRUE(saved.ReadFile(file));
    EXPECT_FALSE(saved.IsInterpolating());
    ASSERT_EQ(saved.GetEntryCount(), 2);
    EXPECT_EQ(saved.GetEntryColour(0), CDefineAutoFormatDlg::kDefaultEntryColour);
    EXPECT_EQ(saved.GetEntryPattern(0), autoformat::kPatternSolid);
    EXPECT_EQ(saved.GetEntryPattern(1), autoformat::kPatternCross);
    EXPECT_EQ(saved.GetNumContours(), 2);
    // ... and the panel lists it, chooses it and the window takes it.
    EXPECT_EQ(schemes->currentText(), "Banded");
    EXPECT_EQ(view->m_ContourSettings.GetSchemeName(), "Banded");
    EXPECT_FALSE(view->m_ContourSettings.IsSchemeBuiltIn());
    EXPECT_EQ(view->m_ContourSettings.m_num_contours, 2);
    EXPECT_NE(Picture(), before);
}

TEST(NewAutoFormatNameDlgTest, TakesTheCallersCaptionAndAtMostEightyCharacters)
{
    CNewAutoFormatNameDlg dialog(nullptr, "Save Quick Zoom Location");
    dialog.SetName(QString(100, 'a'));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Save Quick Zoom Location");
    EXPECT_EQ(dialog.NameEdit()->text().size(), 80);
    dialog.NameEdit()->clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>("1"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    CNewAutoFormatNameDlg plain;
    plain.show();
    EXPECT_EQ(plain.windowTitle(), "New Auto-Format Name");
}

// "Show Coordinates..." puts the window into the coordinates mode and opens the panel: its list
// holds the kinds the model has, in their order; the list, "Show All" and "Clear All" switch the
// coordinates of whole kinds, a click in the window those of one object; the format reaches every
// window of the model; closing the panel ends the mode.
TEST_F(MainRoadPanelsTest, ShowCoordinatesSwitchesKindsAndObjects)
{
    ASSERT_TRUE(OpenModel());
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    CEntityManager &entities = doc->GetEntityManagerObject();
    const auto shownOfKind = [&entities](int kind) {
        std::pair<int, int> shownAndAll {0, 0};
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (const CEntity *e = entities.GetEntity(i); e->GetKind() == kind) {
                shownAndAll.first += e->GetShowVertexCoordinates();
                ++shownAndAll.second;
            }
        return shownAndAll;
    };
    // The tunnel: an external boundary, excavation and material boundaries.
    ASSERT_GT(shownOfKind(1003).second, 0);
    ASSERT_GT(shownOfKind(1002).second, 0);
    EXPECT_FALSE(MenuAction(44333) && MenuAction(44333)->isChecked());

    ASSERT_TRUE(ChooseFromMenuWithMouse(44333));
    QPointer<CEntityListPanel> panel = Panels().GetCoordinatesPanel();
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(doc->GetMouseMode(), mousemode::kShowCoordinates);
    EXPECT_EQ(panel->windowTitle(), "Show Coordinates");
    CToggleCheckListBox *list = panel->GetList();
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    EXPECT_EQ(listed.value(0), "External Boundary");
    EXPECT_EQ(listed.value(1), "Excavation Boundaries");
    EXPECT_FALSE(listed.contains("Bolts"));
    EXPECT_FALSE(listed.contains("Joint Boundaries"));
    EXPECT_EQ(list->count(), int(panel->GetKinds().size()));

    // It opens collapsed; "More >>" shows the format.
    auto *more = Control<QPushButton>(panel, CEntityListPanelBase::kMore);
    EXPECT_EQ(more->text(), "More >>");
    EXPECT_FALSE(Control(panel, CEntityListPanelBase::kFormatGroup)->isVisible());
    Click(panel, CEntityListPanelBase::kMore);
    EXPECT_EQ(more->text(), "Less <<");
    EXPECT_TRUE(Control(panel, CEntityListPanelBase::kFormatGroup)->isVisible());

    // A click on an item switches its kind.
    const QImage plain = Picture();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(shownOfKind(1003).first, shownOfKind(1003).second);
    EXPECT_EQ(shownOfKind(1002).first, 0);
    EXPECT_NE(Picture(), plain);
    Click(panel, CEntityListPanelBase::kShowAll);
    for (const int kind : panel->GetKinds())
        EXPECT_EQ(shownOfKind(kind).first, shownOfKind(kind).second) << kind;
    Click(panel, CEntityListPanelBase::kClearAll);
    for (const int kind : panel->GetKinds())
        EXPECT_EQ(shownOfKind(kind).first, 0) << kind;

    // A click on the excavation in the window switches that boundary alone.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44003)); // Zoom All
    QApplication::processEvents();
    ASSERT_EQ(doc->GetMouseMode(), mousemode::kShowCoordinates);
    const CPolyLine *opening = nullptr;
    for (int i = 0; i < entities.GetEntityCount() && !opening; ++i)
        if (entities.GetEntity(i)->GetKind() == 1002)
            opening = dynamic_cast<const CPolyLine *>(entities.GetEntity(i));
    ASSERT_NE(opening, nullptr);
    const CPolyVertex a = opening->GetVertex(0), b = opening->GetVertex(1);
    const QPoint onIt = view->GetTransform().WorldToScreen((a.x + b.x) / 2, (a.y + b.y) / 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, onIt);
    QApplication::processEvents();
    EXPECT_TRUE(opening->GetShowVertexCoordinates());
    const int excavations = shownOfKind(1002).second;
    EXPECT_EQ(list->item(1)->checkState(), excavations == 1 ? Qt::Checked : Qt::PartiallyChecked);
    EXPECT_EQ(shownOfKind(1003).first, 0);
    // A click where nothing lies changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_TRUE(opening->GetShowVertexCoordinates());

    // The format goes to the window's transform.
    Type(panel, CEntityListPanelBase::kDecimals, "5");
    EXPECT_EQ(view->GetTransform().GetCoordinateLabelStyle().decimals, 5);
    Click(panel, CEntityListPanelBase::kTransparent);
    EXPECT_TRUE(view->GetTransform().GetCoordinateLabelStyle().transparent);
    EXPECT_FALSE(Control(panel, CEntityListPanelBase::kBackgroundColour)->isEnabled());
    Click(panel, CEntityListPanelBase::kSelectedVertices);
    EXPECT_TRUE(view->GetTransform().GetShowVertexCoordinates());

    // The item stays checked while the panel is open; closing ends the mode.
    ActivateMainWindow();
    MainFrame()->GetCommandActions().Update(MenuAction(44333));
    EXPECT_TRUE(MenuAction(44333)->isChecked());
    Click(panel, CEntityListPanelBase::kClose);
    Flush();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(doc->GetMouseMode(), mousemode::kNone);
    MainFrame()->GetCommandActions().Update(MenuAction(44333));
    EXPECT_FALSE(MenuAction(44333)->isChecked());
    // The format is kept for the next time.
    CViewTransform fresh;
    ASSERT_TRUE(fresh.LoadCoordinateLabelStyle(
        QBX_App::GetApp()->GetRegistryKeyPath(QBX_App::kKeyCoordinates)));
    EXPECT_EQ(fresh.GetCoordinateLabelStyle().decimals, 5);
}

// The automatic range of a stage is the range of the values drawn: rounded to readable numbers,
// yet the top band holds the largest value and the bottom band the smallest; the status bar
// names the largest displacement itself, not the legend's rounded top.
TEST_F(MainRoadPanelsTest, AutomaticRangeIsTheRangeOfTheDrawnValues)
{
    ASSERT_TRUE(OpenModel());
    CResultsMesh *mesh = view->GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    for (const char *name :
         {"Sigma 1", "Sigma 3", "Total Displacement", "Horizontal Displacement", "Sigma Z"}) {
        ASSERT_TRUE(ChooseQuantityFromCombo(name)) << name;
        for (int stage = 1; stage <= kStages; ++stage) {
            ASSERT_TRUE(ChooseStage(stage)) << name << " " << stage;
            view->grab();
            QApplication::processEvents();
            const CContourSettings &shown = view->m_ContourSettings;
            double low = 0, high = 0, rawLow = DBL_MAX, rawHigh = DBL_MAX;
            ASSERT_TRUE(mesh->GetDataRange(stage, 0, view->m_nDataType, QString(), low, high,
                                           &rawLow, &rawHigh))
                << name << " " << stage;
            const std::string what = std::string(name) + ", stage " + std::to_string(stage);
            EXPECT_EQ(shown.m_minimum, low) << what;
            EXPECT_EQ(shown.m_maximum, high) << what;
            // A field of one value (the in-situ stage) has no band to fill.
            if (rawHigh - rawLow <= 1e-6 * std::max({1.0, std::abs(rawLow), std::abs(rawHigh)}))
                continue;
            const double interval = (high - low) / shown.m_num_contours;
            EXPECT_LE(low, rawLow) << what;
            EXPECT_GE(high, rawHigh) << what;
            EXPECT_GT(rawHigh, high - interval) << what << ": the top band holds no value";
            if (QString(name) != "Total Displacement") // a magnitude starts at 0
                EXPECT_LT(rawLow, low + interval) << what << ": the bottom band holds no value";
            if (QString(name) == "Total Displacement") {
                const QString status
                    = MainFrame()->GetMainStatusBar()->GetPaneText(CMainStatusBar::kMessagePane);
                EXPECT_TRUE(status.contains(QString::asprintf(" %g ", rawHigh)))
                    << status.toStdString() << " " << rawHigh;
            }
        }
    }
}

// "Auto-Range (all stages)" takes every stage of the model, also those not shown yet.
TEST_F(MainRoadPanelsTest, AutoRangeOfAllStagesCoversStagesNotShownYet)
{
    ASSERT_TRUE(OpenModel());
    CResultsMesh *mesh = view->GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(ChooseQuantityFromCombo("Sigma 1"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44184));
    QPointer<CVexeloContourOptionsDlg> panel = Panels().GetVexeloContourOptions();
    ASSERT_FALSE(panel.isNull());
    Click(panel, CVexeloContourOptionsDlg::kAutoAllStages);
    const CContourSettings &shown = view->m_ContourSettings;
    EXPECT_EQ(shown.m_range_mode, contour::kRangeAutoAllStages);
    const double low = shown.m_minimum, high = shown.m_maximum;
    const QString text
        = Control<QLabel>(panel, CVexeloContourOptionsDlg::kAllStagesRangeText)->text();

    // The values of each stage, as the window finds them when it shows the stage.
    double allLow = DBL_MAX, allHigh = -DBL_MAX;
    for (int stage = 1; stage <= kStages; ++stage) {
        ASSERT_TRUE(ChooseStage(stage));
        view->grab();
        double a = 0, b = 0, rawLow = DBL_MAX, rawHigh = DBL_MAX;
        ASSERT_TRUE(
            mesh->GetDataRange(stage, 0, dataid::kSigma1, QString(), a, b, &rawLow, &rawHigh));
        allLow = std::min(allLow, rawLow);
        allHigh = std::max(allHigh, rawHigh);
        // The range stays the same from stage to stage.
        EXPECT_EQ(shown.m_minimum, low) << stage;
        EXPECT_EQ(shown.m_maximum, high) << stage;
    }
    EXPECT_LE(low, allLow);
    EXPECT_GE(high, allHigh) << "stage 3's values lie above the range";
    const double interval = (high - low) / shown.m_num_contours;
    EXPECT_GT(allHigh, high - interval);
    EXPECT_EQ(text, QString::asprintf("%g --> %g", low, high));
}

// Contour Options names the range of the stage shown and the range of all stages; whatever stage
// and quantity are shown, the second holds the first.
TEST_F(MainRoadPanelsTest, AllStagesRangeHoldsTheRangeOfEveryStage)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44184));
    QPointer<CVexeloContourOptionsDlg> panel = Panels().GetVexeloContourOptions();
    ASSERT_FALSE(panel.isNull());
    const auto range = [&](int id) {
        const QStringList ends = Control<QLabel>(panel, id)->text().split(QStringLiteral(" --> "));
        EXPECT_EQ(ends.size(), 2) << id;
        return ends.size() == 2 ? std::pair(ends[0].toDouble(), ends[1].toDouble())
                                : std::pair(0.0, 0.0);
    };
    for (const char *name :
         {"Sigma 1", "Sigma 3", "Sigma Z", "Total Displacement", "Horizontal Displacement"}) {
        ASSERT_TRUE(ChooseQuantityFromCombo(name)) << name;
        for (int stage = kStages; stage >= 1; --stage) {
            ASSERT_TRUE(ChooseStage(stage)) << name << " " << stage;
            view->grab();
            QApplication::processEvents();
            ASSERT_FALSE(panel.isNull());
            const auto [low, high] = range(CVexeloContourOptionsDlg::kStageRangeText);
            const auto [allLow, allHigh] = range(CVexeloContourOptionsDlg::kAllStagesRangeText);
            const std::string what = std::string(name) + ", stage " + std::to_string(stage);
            EXPECT_LE(allLow, low) << what;
            EXPECT_GE(allHigh, high) << what;
        }
    }
}

// A window lower than the legend (tiled windows, a small main window) shows the legend's titles:
// the legend keeps its top in the window and ends at the window's bottom.
TEST_F(MainRoadPanelsTest, LegendTitlesStayInSightInLowWindows)
{
    ASSERT_TRUE(OpenModel());
    MainFrame()->showNormal();
    MainFrame()->resize(800, 600);
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648)); // Window > New Window
    ASSERT_TRUE(ChooseFromMenuWithMouse(57648));
    ASSERT_TRUE(ChooseFromMenuWithMouse(57651)); // Window > Tile
    QApplication::processEvents();
    int low = 0;
    for (QMdiSubWindow *window : MainFrame()->findChild<QMdiArea *>()->subWindowList()) {
        auto *results = window->findChild<CLumiscopeView *>();
        ASSERT_NE(results, nullptr);
        const QImage picture = Picture(results);
        const QRect legend = results->GetLegendTracker();
        if (results->height() < legend.height())
            ++low;
        EXPECT_GE(legend.top(), 0) << results->height();
        // The titles ("Sigma 1" and its unit) are written in black at the legend's top.
        const QRect titles(legend.left() + 2, std::max(legend.top(), 0) + 2, 70, 30);
        EXPECT_GT(countPixels(picture, Qt::black, 40, titles), 20) << results->height();
    }
    EXPECT_GT(low, 0) << "no window lower than the legend";
}
