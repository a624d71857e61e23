// A model opened from the desktop while the running copy asks "Save Drawing Tools?" on its way
// out (File > Exit with a drawing tool not saved) is never lost: the copy that may be ending takes
// no file, so the start that brought it waits; it opens the file itself once that copy has gone,
// or hands it to the copy when the user cancels the exit.
#include "main_road_support.h"

#include "framework/app/message_box.h"
#include "shell/main_frame.h"
#include "tests/app/program_process.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;

namespace {

constexpr int kExit = 57665;

class MainRoadClosingCopyTest : public MainRoadTest
{
protected:
    void TearDown() override
    {
        if (start.state() != QProcess::NotRunning)
            programprocess::Stop(start);
        MainRoadTest::TearDown();
    }
    // Turns this copy's events until the condition holds or the time is up.
    static bool TurnUntil(const std::function<bool()> &condition, int milliseconds)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired()) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        return condition();
    }
    int OpenedFromArchives() const
    {
        return int(programprocess::OpenedModelFiles(env().runtimeDir()).size());
    }

    QProcess start;
};

TEST_F(MainRoadClosingCopyTest, AFileHandedOverWhileTheExitAsksIsNeverDropped)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        const bool cancel = answer == QMessageBox::Cancel;
        SCOPED_TRACE(cancel ? "Cancel" : "No");
        const QString folder = path(cancel ? "cancel" : "no");
        CLumiscopeDoc *doc = nullptr;
        CLumiscopeView *view
            = OpenZoomedResultsView(SmallTunnel(KirschTunnel(600), folder).modelFile, doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(AddUnsavedLine(view));

        const fixtures::FixtureResult model = programprocess::SmallArchive(folder + "/handed");
        ASSERT_TRUE(model.ok);
        const int openedBefore = OpenedFromArchives();
        bool asked = false;
        bool endedDuringTheQuestion = false;
        const QBX_MessageHandler old
            = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
                  if (!text.contains("Save Drawing Tools"))
                      return QMessageBox::No;
                  asked = true;
                  // The user double-clicks another model while the question is up; the question's
                  // own event loop goes on meanwhile.
                  programprocess::Start(start, {model.archiveFile});
                  endedDuringTheQuestion
                      = TurnUntil([&] { return start.state() == QProcess::NotRunning; }, 3000);
                  return answer;
              });
        EXPECT_TRUE(ChooseFromMenuWithMouse(kExit));
        QApplication::processEvents();
        QBX_SetMessageHandler(old);
        ASSERT_TRUE(asked);
        EXPECT_FALSE(endedDuringTheQuestion)
            << "the start ended as if the copy that may end had taken its file\n"
            << start.readAll().toStdString();

        if (cancel) {
            // The copy stays: it takes the file, and the start ends having said nothing.
            ASSERT_TRUE(MainFrame()->isVisible());
            EXPECT_TRUE(TurnUntil([&] { return start.state() == QProcess::NotRunning; }, 60000));
            EXPECT_EQ(start.exitCode(), 0) << start.readAll().toStdString();
            EXPECT_TRUE(TurnUntil([&] { return OpenedFromArchives() == openedBefore + 1; }, 60000))
                << Said().toStdString();
            EXPECT_EQ(MainFrame()->GetResultsDocuments().size(), 2u);
            // Its tools are still not saved.
            EXPECT_TRUE(view->AreToolsOrLinesChanged());
            view->SetToolsUnchanged();
            continue;
        }
        // The copy ends: the start becomes the copy and opens the file itself.
        ASSERT_FALSE(MainFrame()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app->ExitInstance();
        app.reset();
        EXPECT_TRUE(programprocess::WaitFor(
            [&] { return OpenedFromArchives() == openedBefore + 1; }, 60000))
            << start.readAll().toStdString();
        EXPECT_EQ(start.state(), QProcess::Running) << start.readAll().toStdString();
        programprocess::Stop(start);
    }
}

} // namespace
