// Small things a new user met on the real main window, each pinned where the user met it: the
// legend's pop-up, the log window, the status bar, the Contour Options panel, the print dialog,
// Run Compute and the chart axes that count stages.
#include "main_road_support.h"

#include "charts/chart_view_base.h"
#include "dialogs/page_setup_dlg.h"
#include "dialogs/vexelo_contour_options_dlg.h"
#include "display/ent_legend.h"
#include "display/ent_stress_block.h"
#include "document/file_error_question.h"
#include "document/lumiscope_doc.h"
#include "framework/app/module_dialogs.h"
#include "geometry/manager/entity_manager.h"
#include "platform/chart/chart_renderer.h"
#include "platform/chart/chart_widget.h"
#include "platform/settings_store.h"
#include "recording_paint_device.h"
#include "reports/info_viewer.h"
#include "reports/print_layouts.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "shell/status_bar.h"
#include "views/results_view.h"

#include "panel_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mainroad;
using namespace panelcontrols;

namespace {

class MainRoadWindowDetailsTest : public MainRoadTest
{
protected:
    bool Open(const QString &name, fixtures::FixtureBuilder builder = KirschTunnel(1200))
    {
        fx = SmallTunnel(std::move(builder), path(name));
        view = OpenZoomedResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    QString StatusText() const
    {
        return MainFrame()->GetMainStatusBar()->GetPaneText(CMainStatusBar::kMessagePane);
    }
    // The labels the active chart window writes under its plot: its horizontal axis's ticks.
    QStringList HorizontalTickTexts()
    {
        auto *chart = dynamic_cast<CChartViewBase *>(app->GetActiveView());
        EXPECT_NE(chart, nullptr) << Said().toStdString();
        if (!chart)
            return {};
        QApplication::processEvents();
        chart::ChartWidget *widget = chart->GetChart();
        const chart::ChartLayout layout = widget->CurrentLayout();
        RecordingPaintDevice device(widget->width(), widget->height());
        {
            QPainter painter(&device);
            chart::ChartRenderer::Draw(painter, widget->Model(), layout);
        }
        QStringList texts;
        for (const PaintCall &call : device.callsOf(PaintCall::Kind::Text)) {
            bool number = false;
            call.text.toDouble(&number);
            // Below the plot, not left of it where the vertical axis writes its values.
            const QPointF at = call.transform.map(call.rect.center());
            if (number && at.y() > layout.plot.bottom() && at.x() > layout.plot.left() - 2
                && at.y() < layout.plot.bottom() + 3 * call.rect.height())
                texts << call.text;
        }
        return texts;
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

} // namespace

// The legend's "Stress Block" is ticked while the block is shown; the block's own pop-up only
// hides it and carries no tick.
TEST_F(MainRoadWindowDetailsTest, LegendPopupTicksTheStressBlockWhileItIsShown)
{
    ASSERT_TRUE(Open("tunnel"));
    const QBX_PixelRect r = doc->GetLegend()->GetRectPixels(*view);
    const QPoint inLegend((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const CEnt_StressBlock *block = nullptr;
    CEntityManager &entities = doc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount() && !block; ++i)
        block = dynamic_cast<const CEnt_StressBlock *>(entities.GetEntity(i));
    ASSERT_NE(block, nullptr);
    const QPoint inBlock
        = block->GetBlockRect(*view, view->GetTransform()).Normalized().ToQRect().center();

    ASSERT_TRUE(view->m_ViewItems.m_bShowStressBlock);
    EXPECT_TRUE(RightClickAndRead(view, inLegend).Item(44042).checked);
    const PopupShown own = RightClickAndRead(view, inBlock);
    ASSERT_EQ(own.title, "stressblock");
    ASSERT_EQ(own.items.size(), 1u);
    EXPECT_FALSE(own.items[0].checked);

    ASSERT_TRUE(ChooseFromContextMenu(view, inLegend, 44042));
    ASSERT_FALSE(view->m_ViewItems.m_bShowStressBlock);
    EXPECT_FALSE(RightClickAndRead(view, inLegend).Item(44042).checked);
}

// A log window of a second model shows no stage of the first model's window in the status bar.
TEST_F(MainRoadWindowDetailsTest, AnotherModelsLogWindowTakesTheStageOutOfTheStatusBar)
{
    ASSERT_TRUE(Open("first"));
    CLumiscopeView *first = view;
    ASSERT_TRUE(Open("second"));
    ASSERT_NE(view, first);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44055)); // Analysis > Log File
    auto *log = dynamic_cast<CInfoViewer *>(app->GetActiveView());
    ASSERT_NE(log, nullptr) << Said().toStdString();

    ActivateWindowOf(first);
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(StatusText().startsWith("Stage: 2")) << StatusText().toStdString();
    ActivateWindowOf(log);
    ASSERT_EQ(app->GetActiveView(), static_cast<QBX_View *>(log));
    EXPECT_EQ(StatusText().toStdString(), "For Help, press F1");
    // Back on the first model's window its stage shows again.
    ActivateWindowOf(first);
    EXPECT_TRUE(StatusText().startsWith("Stage: 2")) << StatusText().toStdString();
}

// The log window always has its scroll bar, and Ctrl+End and Ctrl+Home go to the log's end and
// start, as Home and End do.
TEST_F(MainRoadWindowDetailsTest, LogWindowScrollsToItsEndAndStartWithTheKeys)
{
    struct Case
    {
        const char *name;
        int loadSteps;
    };
    for (const Case &c : {Case {"short", 1}, Case {"long", 40}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(c.name, KirschTunnel(1200).loadSteps(c.loadSteps)));
        ASSERT_TRUE(ChooseFromMenuWithMouse(44055)); // Analysis > Log File
        auto *log = dynamic_cast<CInfoViewer *>(app->GetActiveView());
        ASSERT_NE(log, nullptr) << Said().toStdString();
        QApplication::processEvents();
        QScrollBar *bar = log->GetTextControl()->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), 0);
        TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_End));
        EXPECT_EQ(bar->value(), bar->maximum());
        TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_Home));
        EXPECT_EQ(bar->value(), 0);
        if (c.loadSteps > 1) {
            ASSERT_GT(bar->maximum(), 0);
            TypeKeys(QKeySequence(Qt::Key_End));
            EXPECT_EQ(bar->value(), bar->maximum());
        }
    }
}

// The range of all stages is rounded for the number of contour levels: it reads for the levels
// of the scheme just chosen, and after another scheme and back it reads as before.
TEST_F(MainRoadWindowDetailsTest, AllStagesRangeReadsForTheSchemeJustChosen)
{
    ASSERT_TRUE(Open("tunnel"));
    ASSERT_TRUE(ClickToolButton(44184)); // Contour Options
    CVexeloContourOptionsDlg *panel = MainFrame()->GetOptionPanels().GetVexeloContourOptions();
    ASSERT_NE(panel, nullptr);
    auto *schemes = Control<QComboBox>(panel, CVexeloContourOptionsDlg::kSchemeCombo);
    auto *allStages = Control<QLabel>(panel, CVexeloContourOptionsDlg::kAllStagesRangeText);
    ASSERT_TRUE(schemes && allStages);
    const QString scheme = schemes->currentText();
    const QString before = allStages->text();
    ASSERT_FALSE(before.isEmpty());

    // Picked with the mouse from the list the combo drops down; the window shows it.
    const auto choose = [&](const QString &name) {
        const int target = schemes->findText(name);
        ASSERT_GE(target, 0) << name.toStdString();
        schemes->showPopup();
        QAbstractItemView *list = schemes->view();
        const QRect item = list->visualRect(list->model()->index(target, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        ASSERT_EQ(schemes->currentIndex(), target);
        view->grab();
    };
    // The user goes back to the window, which refreshes the panel.
    const auto backToTheWindow = [&] {
        ActivateMainWindow();
        view->setFocus();
        QApplication::processEvents();
    };
    choose("Black to white");
    ASSERT_EQ(view->m_ContourSettings.m_num_contours, 7);
    const QString sevenLevels = allStages->text();
    EXPECT_NE(sevenLevels.toStdString(), before.toStdString());
    backToTheWindow();
    EXPECT_EQ(allStages->text().toStdString(), sevenLevels.toStdString());
    choose(scheme);
    EXPECT_EQ(allStages->text().toStdString(), before.toStdString());
    backToTheWindow();
    EXPECT_EQ(allStages->text().toStdString(), before.toStdString());
}

// The paper chosen in the print dialog is the paper Page Setup shows afterwards.
TEST_F(MainRoadWindowDetailsTest, PaperChosenInThePrintDialogIsThePaperOfPageSetup)
{
    ASSERT_TRUE(Open("tunnel"));
    // File > Page Setup... read in millimetres and cancelled: the paper's height and width.
    const auto paperShown = [&] {
        std::pair<double, double> shown {0, 0};
        CDoModal::SetExecHook([&](QDialog &dialog) {
            QTest::mouseClick(
                dialog.findChild<QRadioButton *>(QString::number(CPageSetupDlg::kMillimetres)),
                Qt::LeftButton, {}, QPoint(6, 6));
            shown.first
                = Control<QLineEdit>(&dialog, CPageSetupDlg::kPaperHeight)->text().toDouble();
            shown.second
                = Control<QLineEdit>(&dialog, CPageSetupDlg::kPaperWidth)->text().toDouble();
            return CDoModal::kCancel;
        });
        EXPECT_TRUE(ChooseFromMenuWithMouse(57605));
        CDoModal::SetExecHook({});
        return shown;
    };
    // The model view's layout is landscape: A4 lies 210 high and 297 wide.
    auto [height, width] = paperShown();
    EXPECT_NEAR(height, 210, 0.5);
    EXPECT_NEAR(width, 297, 0.5);

    QBX_PrintLayouts &job = app->GetPrintLayouts();
    const QString pdf = path("a3.pdf");
    job.SetPrintDialogRunner([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A3));
        return true;
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(57607)); // File > Print...
    job.SetPrintDialogRunner({});
    std::tie(height, width) = paperShown();
    EXPECT_NEAR(height, 297, 0.5);
    EXPECT_NEAR(width, 420, 0.5);
}

// Run Compute without the compute engine says where its path is set; the lines it gives, added
// to the settings file while the program is closed, start the engine named there.
TEST_F(MainRoadWindowDetailsTest, RunComputeSaysWhereTheEngineIsNamedAndTheNameIsUsed)
{
    fx = SmallTunnel(KirschTunnel(600).archive().archiveWithoutResults(), path("model"));
    // File > Open of the model without results, and "Run Compute" in the File Error dialog.
    const auto runCompute = [&] {
        SetFileErrorHandler({});
        dialogAnswer = {fx.archiveFile};
        AnswerModal([&] { TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_O)); },
                    [](QWidget *dialog) {
                        auto *run = dialog->findChild<QPushButton *>("16526");
                        ASSERT_NE(run, nullptr);
                        QTest::mouseClick(run, Qt::LeftButton);
                    });
        dialogAnswer.clear();
        QApplication::processEvents();
    };
    StartApp();
    runCompute();
    ASSERT_EQ(messages.size(), 1) << Said().toStdString();
    const QString said = messages.front();
    const QString settingsFile
        = platform::SettingsStore::filePath(platform::SettingsRoot::CurrentUser);
    EXPECT_TRUE(said.contains(settingsFile)) << said.toStdString();
    const qsizetype at = said.indexOf("\n[");
    ASSERT_GE(at, 0) << said.toStdString();
    const QString lines = said.mid(at + 1);
    ASSERT_TRUE(lines.endsWith("kernrun=sz:")) << said.toStdString();

    // The engine: a script that notes the arguments it was started with.
    const QString noted = path("arguments.txt");
    const QString engine = path("bin/kernrun");
    ASSERT_TRUE(WriteProgram(
        engine,
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
            .arg(noted)
            .toUtf8()));

    // Lumiscope closed, the lines added as the message says, and started again.
    app->GetMdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->ExitInstance();
    app.reset();
    QFile settings(settingsFile);
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(("\n" + lines + engine + "\n").toUtf8());
    settings.close();
    StartApp();
    messages.clear();
    runCompute();
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    QFile result(noted);
    for (int i = 0; i < 100 && !(result.exists() && result.size() > 0); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), fx.archiveFile + "\n-i\n");

    // A path there that cannot be started is named as the one to correct.
    QFile::setPermissions(engine, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    runCompute();
    ASSERT_EQ(messages.size(), 1) << Said().toStdString();
    EXPECT_TRUE(messages.front().contains(engine + ",\nis not a program that can be started"))
        << messages.front().toStdString();
}

// The charts whose horizontal axis counts stages, load steps or iterations tick whole numbers:
// Graph Single Point vs. Stage over three stages, the load-step plot of three steps, the
// convergence plot of two iterations.
TEST_F(MainRoadWindowDetailsTest, AxesThatCountTickWholeNumbers)
{
    ASSERT_TRUE(Open("stages"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44383)); // Graph Single Point vs. Stage
    ASSERT_EQ(doc->GetMouseMode(), 5038);
    AnswerModal([&] { TypeInCommandBox("6.3,0.2"); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    EXPECT_EQ(HorizontalTickTexts().join(" ").toStdString(), "1 2 3");

    ASSERT_TRUE(Open("steps", KirschTunnel(1200).loadSteps(3)));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44382)); // Graph > Load Step Plot
    EXPECT_EQ(HorizontalTickTexts().join(" ").toStdString(), "1 2 3");

    ASSERT_TRUE(Open("wet", KirschTunnel(1200).groundwater(fixtures::Groundwater::WithStress)));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44385)); // Analysis > Convergence Plot
    EXPECT_EQ(HorizontalTickTexts().join(" ").toStdString(), "1 2");
}
