// What arrives while a long command works, on a machine slow enough for the user to do other
// things meanwhile: the model file touched by another program and the program switched away from
// and back to, a file handed over by a second start (missing, a model, a model without results),
// the model file moved away. The command (Query All Nodes, chosen from the Query menu) goes on
// with its model as it was; what came meanwhile is done once it has ended, and its message boxes
// and questions take the user's answer.
#include "main_road_support.h"

#include "dialogs/file_error_dlg.h"
#include "document/file_error_question.h"
#include "document/lumiscope_doc.h"
#include "framework/app/progress_bar.h"
#include "framework/app/progress_status.h"
#include "platform/instance_channel.h"
#include "shell/child_frame.h"
#include "shell/handed_files.h"
#include "shell/main_frame.h"
#include "views/results_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace mainroad;

namespace {

constexpr int kQueryAllNodes = 44313;
const QString kProgramProperty = QStringLiteral("Lumiscope 6.0");

// The Cancel button of the progress shown now; null when no progress shows one.
QToolButton *ProgressCancelButton()
{
    QStatusBar *statusBar = CProgressBar::GetStatusBar();
    auto *cancel = statusBar ? statusBar->findChild<QToolButton *>(
                       QString::fromLatin1(CStatusBarProgress::kCancelButtonName))
                             : nullptr;
    return cancel && cancel->isVisible() ? cancel : nullptr;
}

// Holds a command mid-way as a loaded machine does: the progress's clock moves a second at each
// look, so that the bar shows, and once the bar has come to the percent the action runs, inside
// the command's own turns of the event loop.
class AtPercent
{
public:
    AtPercent(int percent, std::function<void()> action)
        : m_percent(percent)
        , m_action(std::move(action))
        , m_oldClock(
              CStatusBarProgress::SetClock([t = std::uint32_t(0)]() mutable { return t += 1000; }))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    ~AtPercent() { CStatusBarProgress::SetClock(m_oldClock); }

    bool Acted() const { return m_acted; }

private:
    void Look()
    {
        QStatusBar *statusBar = CProgressBar::GetStatusBar();
        if (m_acted || !statusBar || !ProgressCancelButton())
            return;
        for (CProgressBar *bar : statusBar->findChildren<CProgressBar *>())
            if (!bar->isHidden() && bar->value() >= m_percent) {
                m_acted = true;
                m_action();
                return;
            }
    }

    int m_percent;
    std::function<void()> m_action;
    bool m_acted = false;
    CProgressReporter::Clock m_oldClock;
    QTimer m_timer;
};

// How a user answers a message box.
enum class Answer { OkButton, Enter, Escape, CloseWindow };

const char *AnswerName(Answer answer)
{
    switch (answer) {
    case Answer::OkButton:
        return "OK clicked";
    case Answer::Enter:
        return "Enter";
    case Answer::Escape:
        return "Esc";
    case Answer::CloseWindow:
        return "window closed (Alt+F4)";
    }
    return "";
}

// Answers each message box that shows, a plain message in the given way and a question with No,
// and the File Error question with Cancel; notes what each said and whether it showed while a
// command's progress was up. A box that the user's answer does not close is noted and closed by
// force, so that a box deaf to its user fails the test instead of hanging it.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(Answer answer)
        : m_answer(answer)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }

    QStringList said;
    int shownInsideAProgress = 0;
    int deaf = 0;

private:
    void Look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_answering)
            return;
        auto *box = qobject_cast<QMessageBox *>(modal);
        auto *question = qobject_cast<CFileErrorDlg *>(modal);
        if (!box && !question)
            return;
        m_answering = modal;
        said << (box ? box->text() : question->Message());
        shownInsideAProgress += ProgressCancelButton() != nullptr;
        const QPointer<QWidget> alive(modal);
        if (question)
            QTest::mouseClick(question->findChild<QAbstractButton *>("16527"), Qt::LeftButton);
        else if (QAbstractButton *no = box->button(QMessageBox::No))
            QTest::mouseClick(no, Qt::LeftButton);
        else
            AnswerPlain(box);
        if (alive && alive->isVisible()) {
            // Hidden rather than closed: a close would go the way the answer went.
            ++deaf;
            alive->hide();
        }
        m_answering = nullptr;
    }

    void AnswerPlain(QMessageBox *box)
    {
        switch (m_answer) {
        case Answer::OkButton:
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case Answer::Enter:
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            break;
        case Answer::CloseWindow:
            // What the window manager does for Alt+F4 or the title bar's close button.
            box->windowHandle()->close();
            break;
        }
    }

    Answer m_answer;
    QWidget *m_answering = nullptr;
    QTimer m_timer;
};

class MainRoadEventsInsideCommandsTest : public MainRoadTest
{
protected:
    // The user switches to another program's window and back to the main window.
    void SwitchAwayAndBack()
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("another program"));
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        QApplication::processEvents();
        ActivateMainWindow();
    }

    // Real message boxes and File Error questions for the user to answer, instead of the
    // fixture's recording handlers.
    void ShowRealBoxes()
    {
        m_recording = QBX_SetMessageHandler({});
        m_recordingFileErrors = SetFileErrorHandler({});
    }
    void TearDown() override
    {
        if (m_recording)
            QBX_SetMessageHandler(m_recording);
        if (m_recordingFileErrors)
            SetFileErrorHandler(m_recordingFileErrors);
        MainRoadTest::TearDown();
    }

    // Closes every results window but the one of the view and makes that one active again.
    void KeepOnlyTheWindowOf(QWidget *view)
    {
        for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList())
            if (!window->isAncestorOf(view))
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ActivateWindowOf(view);
    }

private:
    QBX_MessageHandler m_recording;
    FileErrorHandler m_recordingFileErrors;
};

// The model file rewritten by another program with the same contents, and the user switching
// away and back while Query All Nodes works: the model is not closed under the command, which
// ends with a query at every node; the model is opened again after it.
TEST_F(MainRoadEventsInsideCommandsTest, ModelTouchedAndWindowsSwitchedDuringACommandReloadAfterIt)
{
    const auto fx = SmallTunnel(KirschTunnel(600), path("touched"));
    CLumiscopeDoc *opened = nullptr;
    ASSERT_NE(OpenResultsView(fx.modelFile, opened), nullptr);
    QPointer<CLumiscopeDoc> doc(opened);

    // Closing the model's window may ask about its drawing tools; they are kept.
    QStringList asked;
    const QBX_MessageHandler recording
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              asked << text;
              return text == CChildFrame::kSaveToolsQuestion ? QMessageBox::Yes : QMessageBox::Ok;
          });
    bool closedUnderTheCommand = false;
    bool commandEnded = false;
    int queriesAtTheEnd = -1;
    {
        AtPercent hold(10, [&] {
            // The command's end is when its progress goes.
            QObject::connect(ProgressCancelButton(), &QObject::destroyed, [&] {
                commandEnded = true;
                closedUnderTheCommand = closedUnderTheCommand || doc.isNull() || doc->IsClosing();
                if (doc)
                    queriesAtTheEnd = int(FinishedQueries(*doc).size());
            });
            const QByteArray bytes = ReadAll(fx.modelFile);
            QFile model(fx.modelFile);
            ASSERT_TRUE(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(model.write(bytes), bytes.size());
            ASSERT_TRUE(model.flush());
            ASSERT_TRUE(model.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                          QFileDevice::FileModificationTime));
            model.close();
            SwitchAwayAndBack();
            closedUnderTheCommand = doc.isNull() || doc->IsClosing();
        });
        ASSERT_TRUE(ChooseFromMenuWithMouse(kQueryAllNodes));
        ASSERT_TRUE(hold.Acted());
    }
    ASSERT_TRUE(commandEnded);
    EXPECT_FALSE(closedUnderTheCommand);
    EXPECT_EQ(queriesAtTheEnd, fx.mesh.nodeCount());

    // Once the command has ended the model is opened again.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QBX_SetMessageHandler(recording);
    EXPECT_TRUE(doc.isNull());
    for (const QString &text : asked)
        EXPECT_EQ(text.toStdString(), CChildFrame::kSaveToolsQuestion);
    ASSERT_EQ(FrameCount(), 1);
    const std::vector<CLumiscopeDoc *> documents = MainFrame()->GetResultsDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(QFileInfo(documents[0]->GetPathName()).canonicalFilePath(),
              QFileInfo(fx.modelFile).canonicalFilePath());
    EXPECT_FALSE(documents[0]->IsClosing());
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// A second start hands over a file while Query All Nodes works: nothing opens and nothing shows
// during the command. After it a missing file's message shows and the user's answer closes it, a
// model opens in a window of its own, and a model without results asks the File Error question
// (answered Cancel: nothing opens). A user who chooses the command again at once, while the
// program waits for more files before it tells those it could not open, is told after that
// command.
TEST_F(MainRoadEventsInsideCommandsTest, FileHandedOverDuringACommandIsTakenUpAfterIt)
{
    const auto fx = SmallTunnel(KirschTunnel(300), path("handed"));
    const auto other = SmallTunnel(KirschTunnel(300), path("other"));
    const QString withoutResults = path("bare/tunnel.fea");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(withoutResults).path()));
    ASSERT_TRUE(QFile::copy(other.modelFile, withoutResults));
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = OpenResultsView(fx.modelFile, doc);
    ASSERT_NE(view, nullptr);
    ShowRealBoxes();

    struct Row
    {
        const char *what;
        QString file; // handed over during the first command
        int commands; // chosen one after the other
        Answer answer; // to a plain message
        QString saidFirst; // how the one box shown after the commands begins; empty: none shows
        QString opened; // the model whose window opens after the commands; empty: none
    };
    const auto missing
        = [this](int i) { return path(QStringLiteral("handed/missing%1.fea").arg(i)); };
    const Row rows[] = {
        {"a missing file, OK clicked",
         missing(1),
         1,
         Answer::OkButton,
         "Unable to open input file: " + missing(1),
         {}},
        {"a missing file, Esc",
         missing(2),
         1,
         Answer::Escape,
         "Unable to open input file: " + missing(2),
         {}},
        {"a missing file, the command again at once",
         missing(3),
         2,
         Answer::OkButton,
         "Unable to open input file: " + missing(3),
         {}},
        {"a model that opens", other.modelFile, 1, Answer::OkButton, {}, other.modelFile},
        {"a model without results",
         withoutResults,
         1,
         Answer::OkButton,
         "Unable to open results file:",
         {}},
    };
    int commandsRun = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        BoxAnswerer boxes(row.answer);
        std::vector<int> framesDuring;
        std::vector<int> framesAtTheEnd;
        for (int command = 0; command < row.commands; ++command) {
            AtPercent hold(30, [&] {
                // The command's end is when its progress goes.
                QObject::connect(ProgressCancelButton(), &QObject::destroyed,
                                 [&] { framesAtTheEnd.push_back(FrameCount()); });
                if (command == 0) {
                    ASSERT_TRUE(platform::SendToRunningInstance(
                        kProgramProperty, platform::MakeOpenCommand(row.file)));
                }
                // The command works on for longer than the program waits for more files before
                // it tells those it could not open.
                const qsizetype saidBefore = boxes.said.size();
                EXPECT_FALSE(QTest::qWaitFor(
                    [&] { return boxes.said.size() > saidBefore || FrameCount() != 1; },
                    int(3 * CHandedFiles::kQuietTime.count())));
                framesDuring.push_back(FrameCount());
            });
            ASSERT_TRUE(ChooseFromMenuWithMouse(kQueryAllNodes));
            ASSERT_TRUE(hold.Acted());
            ++commandsRun;
        }
        EXPECT_EQ(framesDuring, std::vector<int>(size_t(row.commands), 1));
        EXPECT_EQ(framesAtTheEnd, std::vector<int>(size_t(row.commands), 1));
        const int boxesAfter = row.saidFirst.isEmpty() ? 0 : 1;
        const int framesAfter = row.opened.isEmpty() ? 1 : 2;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return boxes.said.size() >= boxesAfter && FrameCount() == framesAfter; }, 30000));
        ASSERT_EQ(boxes.said.size(), boxesAfter) << boxes.said.join("\n").toStdString();
        if (boxesAfter > 0) {
            EXPECT_TRUE(boxes.said[0].startsWith(row.saidFirst)) << boxes.said[0].toStdString();
        }
        EXPECT_EQ(boxes.shownInsideAProgress, 0);
        EXPECT_EQ(boxes.deaf, 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(FrameCount(), framesAfter);
        if (!row.opened.isEmpty()) {
            QStringList paths;
            for (const CLumiscopeDoc *document : MainFrame()->GetResultsDocuments())
                paths << QFileInfo(document->GetPathName()).canonicalFilePath();
            EXPECT_TRUE(paths.contains(QFileInfo(row.opened).canonicalFilePath()))
                << paths.join("\n").toStdString();
        }
        EXPECT_EQ(int(FinishedQueries(*doc).size()), commandsRun * fx.mesh.nodeCount());
        KeepOnlyTheWindowOf(view);
        ASSERT_EQ(FrameCount(), 1);
    }
}

// The model file moved away while Query All Nodes works and the user switches away and back:
// the command ends with its model open; then the user is told that the file is no longer there,
// the box closes with the user's answer, and the model's windows close.
TEST_F(MainRoadEventsInsideCommandsTest, ModelMovedAwayDuringACommandIsToldAfterIt)
{
    StartApp();
    ShowRealBoxes();
    int run = 0;
    for (const Answer answer :
         {Answer::OkButton, Answer::Enter, Answer::Escape, Answer::CloseWindow}) {
        SCOPED_TRACE(AnswerName(answer));
        const QString folder = path(QStringLiteral("moved%1").arg(++run));
        const auto fx = SmallTunnel(KirschTunnel(300), folder);
        CLumiscopeDoc *opened = nullptr;
        ASSERT_NE(OpenResultsView(fx.modelFile, opened), nullptr);
        QPointer<CLumiscopeDoc> doc(opened);
        BoxAnswerer boxes(answer);
        bool closedUnderTheCommand = false;
        {
            AtPercent hold(30, [&] {
                ASSERT_TRUE(QFile::rename(fx.modelFile, folder + "/elsewhere.fea"));
                SwitchAwayAndBack();
                closedUnderTheCommand = doc.isNull() || doc->IsClosing();
            });
            ASSERT_TRUE(ChooseFromMenuWithMouse(kQueryAllNodes));
            ASSERT_TRUE(hold.Acted());
        }
        EXPECT_FALSE(closedUnderTheCommand);
        // The message, and at most the question about the window's drawing tools, answered No.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.said.isEmpty() && doc.isNull(); }, 30000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_GE(boxes.said.size(), 1);
        ASSERT_LE(boxes.said.size(), 2) << boxes.said.join("\n").toStdString();
        if (boxes.said.size() == 2) {
            EXPECT_EQ(boxes.said[1].toStdString(), CChildFrame::kSaveToolsQuestion);
        }
        EXPECT_EQ(boxes.said[0].toStdString(),
                  QStringLiteral("The model file %1 is no longer there: it was deleted or moved "
                                 "since it was opened.\n\nThe windows of the model will close.")
                      .arg(QDir::toNativeSeparators(fx.modelFile))
                      .toStdString());
        EXPECT_EQ(boxes.shownInsideAProgress, 0);
        EXPECT_EQ(boxes.deaf, 0);
        EXPECT_TRUE(doc.isNull());
        EXPECT_EQ(FrameCount(), 0);
    }
}

} // namespace
