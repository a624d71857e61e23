// A new user's walk through the program on the real main window: faults met on the way, each
// pinned where the user met it (the menu item, the toolbar button, the dialog's own controls).
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "reports/export_commands.h"
#include "reports/image_save_dialog.h"
#include "shell/child_frame.h"
#include "tools/material_query.h"
#include "tools/query_line_settings.h"
#include "views/results_view.h"
#include "widgets/file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class MainRoadTrialTest : public MainRoadTest
{
protected:
    bool Open(const QString &name)
    {
        view = OpenZoomedResultsView(SmallTunnel(KirschTunnel(1200), path(name)).modelFile, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    QPoint EmptySpace() const { return Pixel(38, -30); }
    void AddQuery(QPointF a, QPointF b) { ASSERT_NE(AddTwoPointQuery(*view, a, b), nullptr); }
    CZivavevView *ChartWindow() const
    {
        for (QBX_View *v : doc->GetViews())
            if (auto *chart = dynamic_cast<CZivavevView *>(v))
                return chart;
        return nullptr;
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// Graph Material Queries opens a chart window with no stage tabs under it, while the results
// window keeps one tab per stage.
TEST_F(MainRoadTrialTest, ChartWindowOfAQueryHasNoStageTabs)
{
    ASSERT_TRUE(Open("chart"));
    ASSERT_TRUE(ChooseStage(2));
    AddQuery({-30, 0}, {-6, 0});
    ASSERT_TRUE(ChooseFromMenuWithMouse(44056)); // Graph Material Queries
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44086)); // Select All
    AnswerModal([&] { EXPECT_TRUE(ChooseFromContextMenu(view, EmptySpace(), 44084)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    QApplication::processEvents();

    CZivavevView *chart = ChartWindow();
    ASSERT_NE(chart, nullptr) << Said().toStdString();
    CChildFrame *chartFrame = CChildFrame::GetFrameOfView(chart);
    ASSERT_NE(chartFrame, nullptr);
    EXPECT_EQ(chartFrame->GetStageTabs(), nullptr);
    EXPECT_EQ(chartFrame->findChild<CStageTabWnd *>(), nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chartFrame->widget(), chart);

    CChildFrame *resultsFrame = CChildFrame::GetFrameOfView(view);
    ASSERT_NE(resultsFrame, nullptr);
    ASSERT_NE(resultsFrame->GetStageTabs(), nullptr);
    EXPECT_EQ(resultsFrame->GetStageTabs()->count(), kStages);
}

// Export Image: the user tries Pixel Size, changes their mind and goes back to Enlargment
// Factor; only one of the two is chosen, and the picture is written at the factor.
TEST_F(MainRoadTrialTest, ImageExportGoesBackFromPixelSizeToTheFactor)
{
    ASSERT_TRUE(Open("image"));
    const QSize window = view->size();
    const QString file = path("tunnel-x2.jpg");
    AnswerModal([&] { EXPECT_TRUE(ChooseFromMenuWithMouse(exports::kExportImage)); },
                [&](QWidget *widget) {
                    auto *dialog = qobject_cast<JXImageSaveDialog *>(widget);
                    ASSERT_NE(dialog, nullptr);
                    auto *factor = dialog->findChild<QRadioButton *>("16061");
                    auto *pixels = dialog->findChild<QRadioButton *>("16062");
                    auto *list = dialog->findChild<QComboBox *>("16067");
                    ASSERT_TRUE(factor && pixels && list);
                    // A click on the round mark, as a user does (the buttons are wider than
                    // their text).
                    const auto mark = [](QWidget *w) { return QPoint(6, w->height() / 2); };
                    QTest::mouseClick(pixels, Qt::LeftButton, {}, mark(pixels));
                    EXPECT_TRUE(pixels->isChecked());
                    EXPECT_FALSE(factor->isChecked());
                    EXPECT_FALSE(list->isEnabled());
                    QTest::mouseClick(factor, Qt::LeftButton, {}, mark(factor));
                    EXPECT_TRUE(factor->isChecked());
                    EXPECT_FALSE(pixels->isChecked());
                    EXPECT_TRUE(list->isEnabled());
                    list->setCurrentIndex(1);
                    Q_EMIT list->activated(1);
                    dialog->selectFile(file);
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(QImageReader(file).size(), window * 2);
}

// The legend stays where it stood on the screen after the page was drawn for File > Print
// Preview, and after a picture twice the window's size was exported.
TEST_F(MainRoadTrialTest, LegendKeepsItsPlaceAfterPrintPreviewAndExport)
{
    ASSERT_TRUE(Open("legend"));
    const QRect shown = view->GetLegendTracker();
    ASSERT_FALSE(shown.isEmpty());

    ASSERT_TRUE(ChooseFromMenuWithMouse(57609)); // File > Print Preview
    QApplication::processEvents();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits("QBX_PreviewView"))
            window->close();
    view->repaint();
    EXPECT_EQ(view->GetLegendTracker(), shown);

    ExportImageAtTwiceTheSize(path("twice.jpg"));
    view->repaint();
    EXPECT_EQ(view->GetLegendTracker(), shown);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// The stage tabs' pop-up shows the state of its items: Animate Tabs is checked while the stages
// animate, and Animate SSR Tabs Only is greyed in a model without strength reduction.
TEST_F(MainRoadTrialTest, StageTabPopupShowsTheAnimationState)
{
    ASSERT_TRUE(Open("tabs"));
    CStageTabWnd *tabs = CChildFrame::GetFrameOfView(view)->GetStageTabs();
    ASSERT_NE(tabs, nullptr);
    const QPoint tab = tabs->tabRect(1).center();

    PopupShown popup = RightClickAndRead(tabs, tab);
    ASSERT_TRUE(popup.shown);
    EXPECT_TRUE(popup.Item(44022).enabled);
    EXPECT_TRUE(popup.Item(44051).enabled);
    EXPECT_FALSE(popup.Item(44051).checked);
    EXPECT_FALSE(popup.Item(44340).enabled);

    ASSERT_TRUE(ChooseFromContextMenu(tabs, tab, 44051)); // Animate Tabs
    popup = RightClickAndRead(tabs, tab);
    EXPECT_TRUE(popup.Item(44051).checked);

    ASSERT_TRUE(ChooseFromContextMenu(tabs, tab, 44051)); // stops it
    popup = RightClickAndRead(tabs, tab);
    EXPECT_FALSE(popup.Item(44051).checked);
}

// A model opened from an archive: Value at all Nodes proposes its file beside the archive, not in
// the private temporary folder the archive was unpacked into (emptied when the program starts).
TEST_F(MainRoadTrialTest, NodalValuesAreProposedBesideTheArchive)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).archive().write(path("zipped"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_FALSE(fx.archiveFile.isEmpty());
    view = OpenResultsView(fx.archiveFile, doc);
    ASSERT_NE(view, nullptr);

    const QString beside = QFileInfo(fx.archiveFile).absolutePath() + "/"
        + QFileInfo(fx.archiveFile).completeBaseName() + ".csv";
    QString proposed;
    const CKSFileDialog::Runner old
        = CKSFileDialog::SetRunner([&](CKSFileDialog &dialog, QStringList &chosen) {
              proposed = dialog.GetFileName();
              chosen = {proposed};
              return true;
          });
    const bool chosen = ChooseFromMenuWithMouse(44318); // Tools > Value at all Nodes...
    CKSFileDialog::SetRunner(old);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QFileInfo(proposed).absoluteFilePath().toStdString(), beside.toStdString());
    QFile written(beside);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readLine().startsWith("* File Version"));
}

} // namespace
