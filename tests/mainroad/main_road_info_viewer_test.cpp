// The Info Viewer and the log windows reached as a user reaches them: the Analysis menu and its
// key, the Info Viewer's own menu bar, keys and context menu, on the real main window; a long
// analysis log read with its progress shown, by the open and by Log File, and stopped by Cancel.
#include "main_road_support.h"
#include "progress_watch.h"

#include "document/lumiscope_doc.h"
#include "fixtures/archive_writer.h"
#include "reports/info_viewer.h"
#include "reports/project_summary_fields.h"
#include "shell/main_frame.h"
#include "views/results_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class MainRoadInfoViewerTest : public MainRoadTest
{
protected:
    bool OpenModel()
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        modelPath = fx.archiveFile;
        title = fx.setup.title;
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        return doc != nullptr;
    }
    CInfoViewer *ActiveViewer() const
    {
        return qobject_cast<CInfoViewer *>(app ? app->GetActiveView() : nullptr);
    }
    QMdiArea *Area() const { return app->GetMdiArea(); }

    CLumiscopeDoc *doc = nullptr;
    QString modelPath;
    QString title;
};

TEST_F(MainRoadInfoViewerTest, AnalysisMenuOpensTheReportWithItsOwnMenuBar)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_EQ(FrameCount(), 1);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104)); // Analysis > Info Viewer
    QApplication::processEvents();
    ASSERT_EQ(FrameCount(), 2);
    CInfoViewer *viewer = ActiveViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetDocument(), doc);
    EXPECT_EQ(Area()->currentSubWindow()->windowTitle(), doc->GetTitle() + ":2 - InfoViewer");
    const QString text = viewer->GetReport().ToPlainText();
    EXPECT_TRUE(text.contains("    Vexelo Analysis Information ")) << text.toStdString();
    EXPECT_TRUE(text.contains("    Material Properties "));
    EXPECT_TRUE(text.contains("Element type: 6 noded triangles")) << text.toStdString();
    // The Info Viewer's menu bar: its File menu saves the report; the results window's Analysis
    // menu is gone.
    EXPECT_NE(MenuAction(44171), nullptr);
    EXPECT_NE(MenuAction(44170), nullptr);
    EXPECT_EQ(MenuAction(44055), nullptr);

    // Ctrl+I opens another one on the same model.
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+I")));
    QApplication::processEvents();
    EXPECT_EQ(FrameCount(), 3);
    EXPECT_EQ(Area()->currentSubWindow()->windowTitle(), doc->GetTitle() + ":3 - InfoViewer");
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadInfoViewerTest, SaveCopyAndScrollFromTheViewersMenusAndKeys)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithKeys(44104));
    QApplication::processEvents();
    CInfoViewer *viewer = ActiveViewer();
    ASSERT_NE(viewer, nullptr);

    // File > Save as formatted text file...
    dialogAnswer = {path("out.rtf")};
    ASSERT_TRUE(ChooseFromMenuWithMouse(44171));
    QFile rtf(path("out.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf.readAll(), RenderReportRtf(viewer->GetReport()));
    // File > Save as text file... by keys.
    dialogAnswer = {path("out.txt")};
    ASSERT_TRUE(ChooseFromMenuWithKeys(44170));
    QFile txt(path("out.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(txt.readAll().startsWith("    \r\n    Vexelo Analysis Information \r\n"));

    // Edit > Copy, and Ctrl+C.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57634));
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), viewer->GetReport().ToPlainText());
    EXPECT_EQ(copied->data("text/rtf"), RenderReportRtf(viewer->GetReport()));
    QApplication::clipboard()->clear();
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(QApplication::clipboard()->text(), viewer->GetReport().ToPlainText());

    // PageDown scrolls the report and leaves the results window's stage alone.
    QTextEdit *edit = viewer->GetTextControl();
    edit->setFocus();
    const int before = edit->verticalScrollBar()->value();
    TypeKeys(QKeySequence(Qt::Key_PageDown));
    EXPECT_GT(edit->verticalScrollBar()->value(), before);
    QMdiSubWindow *results = Area()->subWindowList().first();
    EXPECT_EQ(results->windowTitle().contains("InfoViewer"), false);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadInfoViewerTest, LogFileFromTheAnalysisMenuAndCloseFromTheContextMenu)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44055)); // Analysis > Log File
    QApplication::processEvents();
    CInfoViewer *log = ActiveViewer();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->windowTitle(), "Log File");
    EXPECT_EQ(Area()->currentSubWindow()->windowTitle(), doc->GetTitle() + ":2 - Log File");
    EXPECT_TRUE(log->GetReport().ToPlainText().contains("    Log of Analysis "));
    EXPECT_EQ(doc->GetInfoReportMode(), 0);

    // The context menu's "Close Infoviewer" closes the window and leaves the model open.
    log->ShowContextMenu(log->mapToGlobal(QPoint(20, 20)));
    QMenu *menu = log->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_V); // Close Info&viewer
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(FrameCount(), 1);
    EXPECT_NE(app->GetActiveResultsView(), nullptr);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// File > Close in the viewer's own menu bar closes the viewer only: the model, its results window
// and whatever was drawn there stay, and nothing is asked.
TEST_F(MainRoadInfoViewerTest, FileCloseInTheViewerClosesOnlyTheViewer)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104)); // Analysis > Info Viewer
    QApplication::processEvents();
    ASSERT_NE(ActiveViewer(), nullptr);
    ASSERT_EQ(FrameCount(), 2);
    ASSERT_TRUE(ChooseFromMenuWithMouse(57602)); // File > Close
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(FrameCount(), 1);
    CLumiscopeView *results = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetLumiscopeDoc(), doc);
    EXPECT_EQ(ActiveViewer(), nullptr);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadInfoViewerTest, PrintFieldsNameTheShownStageAndTheModel)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseStage(3));
    QApplication::processEvents();
    CProjectSummaryFields fields;
    EXPECT_EQ(fields.GetFieldValue("StageNumber", nullptr), "3");
    EXPECT_EQ(fields.GetFieldValue("StageName", nullptr), "Stage 3");
    EXPECT_EQ(fields.GetFieldValue("NumberOfStages", nullptr), QString::number(kStages));
    EXPECT_EQ(fields.GetFieldValue("ProjectTitle", nullptr), title);
    EXPECT_EQ(fields.GetFieldValue("ProjectSummaryAuthor", nullptr), "");
    // From an Info Viewer: no stage, the same model.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44104));
    QApplication::processEvents();
    EXPECT_EQ(fields.GetFieldValue("StageNumber", nullptr), "");
    EXPECT_EQ(fields.GetFieldValue("StageName", nullptr), "");
    EXPECT_EQ(fields.GetFieldValue("NumberOfStages", nullptr), QString::number(kStages));
    EXPECT_EQ(fields.GetFieldValue("ProjectTitle", nullptr), title);
}

// A model whose analysis log holds 2,000 load steps of each of its three stages (24,000 lines).
fixtures::FixtureResult LongLogTunnel(const QString &folder)
{
    return KirschTunnel(600).loadSteps(2000).write(folder);
}

// The open reads a long analysis log showing its progress; the log serves only the Load Step
// Plot, so a Cancel leaves it unread, says so, and the model opens all the same.
TEST_F(MainRoadInfoViewerTest, TheOpensLongLogReadShowsProgressAndCanBeLeftUnread)
{
    struct Case
    {
        const char *what;
        int cancelAt;
    };
    const Case cases[] = {{"read to the end", -1}, {"cancelled", 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::FixtureResult fx = LongLogTunnel(path(c.cancelAt < 0 ? "whole" : "cut"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        messages.clear();
        ProgressWatch watch(c.cancelAt);
        doc = OpenThroughFileOpen(fx.modelFile);
        ASSERT_NE(doc, nullptr) << Said().toStdString();
        EXPECT_GT(watch.HighestShown(), 0);
        if (c.cancelAt < 0) {
            EXPECT_FALSE(watch.CancelClicked());
            EXPECT_EQ(doc->GetLoadSteps().size(), size_t(3 * 2000));
            EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
        } else {
            EXPECT_TRUE(watch.CancelClicked());
            EXPECT_TRUE(doc->GetLoadSteps().empty());
            EXPECT_EQ(messages,
                      QStringList {QStringLiteral("Reading the analysis log was cancelled: the "
                                                  "Load Step Plot is not available.\n")
                                   + QDir::toNativeSeparators(fx.logFile)});
        }
        Area()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// An archive whose analysis log is long: its extraction shows the open's progress too, and a
// Cancel there stops it: the log is neither read nor left extracted, and the model opens.
TEST_F(MainRoadInfoViewerTest, AnArchivesLongLogIsExtractedWithProgressAndCancelStopsIt)
{
    const fixtures::FixtureResult fx = LongLogTunnel(path("files"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    {
        // Four megabytes of comment lines (which compress no more than text does) lead the log.
        QFile log(fx.logFile);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        QByteArray text;
        for (int i = 0; text.size() < (4 << 20); ++i)
            text += "# " + QByteArray::number(qint64(i) * 7919 % 1000003) + "\r\n";
        text += log.readAll();
        log.close();
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(log.write(text), text.size());
    }
    std::vector<fixtures::ArchiveEntry> entries;
    for (const QString &file : fx.files)
        entries.push_back({QFileInfo(file).fileName(), file, {}});
    const QString archive = path("long.fez");
    QString error;
    ASSERT_TRUE(fixtures::writeArchive(archive, entries, &error)) << error.toStdString();

    StartApp();
    messages.clear();
    ProgressWatch watch(30);
    doc = OpenThroughFileOpen(archive);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    EXPECT_TRUE(watch.CancelClicked());
    EXPECT_TRUE(doc->GetLoadSteps().empty());
    ASSERT_EQ(messages.size(), 1) << Said().toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Reading the analysis log was cancelled")))
        << messages[0].toStdString();
    // The extraction stopped where the user stopped it: no copy of the log is left.
    QStringList logs;
    for (QDirIterator it(qEnvironmentVariable("XDG_RUNTIME_DIR"), {QStringLiteral("*.log")},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        logs << it.next();
    for (QDirIterator it(QDir::tempPath(), {QStringLiteral("*.log")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString found = it.next();
        if (found.contains(QLatin1String("QuillmooreTemp")))
            logs << found;
    }
    EXPECT_TRUE(logs.isEmpty()) << logs.join('\n').toStdString();
}

// Log File reads a long log showing its progress; a Cancel stops the reading, and the window
// shows the lines read and says where the reading stopped.
TEST_F(MainRoadInfoViewerTest, LogFileOfALongLogShowsProgressAndCancelStopsTheRead)
{
    const fixtures::FixtureResult fx = LongLogTunnel(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    doc = OpenThroughFileOpen(fx.modelFile);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    const int logLines = int(ReadAll(fx.logFile).count('\n'));
    ASSERT_GT(logLines, 24000);
    QWidget *results = app->GetActiveResultsView();
    ASSERT_NE(results, nullptr);
    struct Case
    {
        const char *what;
        int cancelAt;
    };
    const Case cases[] = {{"read to the end", -1}, {"cancelled", 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ActivateWindowOf(results);
        ProgressWatch watch(c.cancelAt);
        ASSERT_TRUE(ChooseFromMenuWithMouse(44055)); // Analysis > Log File
        QApplication::processEvents();
        CInfoViewer *log = ActiveViewer();
        ASSERT_NE(log, nullptr);
        EXPECT_GT(watch.HighestShown(), 0);
        const QStringList lines = log->GetReport().ToPlainText().split(QLatin1Char('\n'));
        const QString last
            = lines.last().trimmed().isEmpty() ? lines.value(lines.size() - 2) : lines.last();
        if (c.cancelAt < 0) {
            EXPECT_FALSE(watch.CancelClicked());
            EXPECT_GE(lines.size(), logLines);
            EXPECT_TRUE(last.contains("Maximum Displacement")) << last.toStdString();
        } else {
            EXPECT_TRUE(watch.CancelClicked());
            EXPECT_LT(lines.size(), logLines);
            EXPECT_TRUE(last.contains(QStringLiteral("(Reading was cancelled at line ")))
                << last.toStdString();
            EXPECT_TRUE(last.contains(QDir::toNativeSeparators(fx.logFile))) << last.toStdString();
        }
        EXPECT_EQ(doc->GetInfoReportMode(), 0);
        EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();
    }
}

} // namespace
