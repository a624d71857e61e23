// Stage recording through its commands: the dialog's name, the frames, the stop message, the
// enabled and checked states, and a complete file (read by ffprobe) also when the recording
// window or the whole program closes before Stop Recording.
#include "export_app_fixture.h"

#include "document/lumiscope_doc.h"
#include "reports/avi_file_dlg.h"
#include "reports/avi_recorder.h"
#include "reports/export_commands.h"
#include "support/outside_reader.h"
#include "widgets/file_dialog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// ProbeFile overwrites every field, and a key missing from the JSON gives an empty codec and zero
// sizes, frames and duration, never the -1 defaults.
struct Probe
{
    int exitCode = -1;
    QString codec;
    QSize size;
    int frames = -1;
    double duration = -1;
};

Probe ProbeFile(const QString &file)
{
    Probe probe;
    // -count_frames makes ffprobe decode the whole stream so nb_read_frames holds the real frame
    // count; ffprobe writes that count and the duration as JSON strings, hence toString before
    // each number conversion.
    const testsupport::ToolRun run = testsupport::RunTool(
        "ffprobe",
        {"-v", "error", "-count_frames", "-show_entries",
         "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "json", file});
    probe.exitCode = run.exitCode;
    const QJsonObject root = QJsonDocument::fromJson(run.output.toUtf8()).object();
    // Only the first stream is read; at(0) of an empty array gives an undefined value, and the
    // fields then fall back to empty and zero.
    const QJsonObject stream = root["streams"].toArray().at(0).toObject();
    probe.codec = stream["codec_name"].toString();
    probe.size = QSize(stream["width"].toInt(), stream["height"].toInt());
    probe.frames = stream["nb_read_frames"].toString().toInt();
    probe.duration = root["format"].toObject()["duration"].toString().toDouble();
    return probe;
}

class RecordingTest : public ExportAppTest
{
protected:
    void SetUp() override
    {
        ExportAppTest::SetUp();
        // Each hook returns the handler it replaces, kept so TearDown can put it back; the chooser
        // reads codec only when it runs, so a test picks the codec for the next recording by
        // assigning the member before Start.
        m_oldChooser = CAviRecorder::SetCompressionChooser([this](platform::AviOptions &options) {
            options.codec = codec;
            return true;
        });
        // Every file dialog run yields pickedFile as the only choice and reports acceptance, so no
        // dialog waits for a user.
        m_oldRunner = CKSFileDialog::SetRunner([this](CKSFileDialog &, QStringList &chosen) {
            chosen = {pickedFile};
            return true;
        });
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so later tests get the handlers that were in place
        // before SetUp.
        CAviRecorder::SetCompressionChooser(m_oldChooser);
        CKSFileDialog::SetRunner(m_oldRunner);
        ExportAppTest::TearDown();
    }

    // Start Recording: the dialog shows the proposed name, "Pick..." chooses pickedFile, OK.
    void Start(QString *proposed = nullptr)
    {
        // The Pick click runs the file dialog, which the runner from SetUp answers with
        // pickedFile, and only then does the last click accept the recording dialog.
        WithModal([] { RouteFrameCommand(exports::kStartRecording); },
                  [&](QWidget *widget) {
                      auto *dialog = qobject_cast<CAviFileDlg *>(widget);
                      // An ASSERT inside the lambda returns from the lambda only, so a wrong
                      // widget skips the clicks instead of ending the test.
                      ASSERT_NE(dialog, nullptr);
                      if (proposed)
                          *proposed = dialog->findChild<QLabel *>("16234")->text();
                      QTest::mouseClick(dialog->findChild<QPushButton *>("16233"), Qt::LeftButton);
                      QTest::mouseClick(dialog->findChild<QPushButton *>("1"), Qt::LeftButton);
                  });
    }

    // Read by the chooser on each Start; set it and pickedFile before calling Start.
    platform::AviCodec codec = platform::AviCodec::Uncompressed;
    QString pickedFile;

private:
    CAviRecorder::CompressionChooser m_oldChooser;
    CKSFileDialog::Runner m_oldRunner;
};

} // namespace

TEST_F(RecordingTest, ThreeFramesMakeAFileOfTwoSeconds)
{
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    // The returned size is what every frame of each recorded file must measure.
    const QSize window = ResizeWindow(*view, QSize(320, 200));
    // One view records twice, once per codec, and each pass writes its own file named after the
    // codec, such as stages-mjpeg.avi.
    for (const auto &[chosen, name] : {std::pair {platform::AviCodec::Uncompressed, "rawvideo"},
                                       std::pair {platform::AviCodec::MotionJpeg, "mjpeg"}}) {
        codec = chosen;
        pickedFile = path(QString("stages-%1.avi").arg(name));
        // Add Frame is disabled before Start; on the second pass this also shows that the first
        // pass's Stop ended its recording.
        EXPECT_FALSE(State(*view, exports::kAddFrame).enabled) << "not recording";
        QString proposed;
        Start(&proposed);
        EXPECT_TRUE(proposed.endsWith("/model.avi")) << proposed.toStdString();
        const QBX_CommandUI start = State(*view, exports::kStartRecording);
        EXPECT_TRUE(start.enabled);
        EXPECT_TRUE(start.checked);
        EXPECT_TRUE(State(*view, exports::kAddFrame).enabled);
        // Two Add Frame commands here and three frames in the file mean Start records the first
        // frame itself.
        view->GoToStage(2);
        RouteFrameCommand(exports::kAddFrame);
        view->GoToStage(3);
        RouteFrameCommand(exports::kAddFrame);
        RouteFrameCommand(exports::kStopRecording);
        // takeLast removes the message, so a later check of the list sees only newer messages.
        EXPECT_EQ(messages.takeLast(), exports::kAviSavedMessage);
        EXPECT_FALSE(State(*view, exports::kStartRecording).checked);

        const Probe probe = ProbeFile(pickedFile);
        ASSERT_EQ(probe.exitCode, 0);
        EXPECT_EQ(probe.codec, name);
        EXPECT_EQ(probe.size, window);
        EXPECT_EQ(probe.frames, 3);
        EXPECT_NEAR(probe.duration, 2.0, 1e-3) << "two thirds of a second a frame";
    }
}

TEST_F(RecordingTest, ClosingTheWindowOrTheProgramCompletesTheFile)
{
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    pickedFile = path("closed-window.avi");
    Start();
    // Together with the frame Start records, the file should now hold two frames.
    RouteFrameCommand(exports::kAddFrame);
    // The recording window closes.
    QMdiArea *area = app->GetMdiArea();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    // The active subwindow is the recording view; closing it must complete the file without Stop
    // Recording.
    area->activeSubWindow()->close();
    // processEvents alone does not run DeferredDelete events outside an event loop, so they are
    // sent explicitly; repeating lets deletions that queue further deletions finish before the
    // file is probed.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Probe probe = ProbeFile(pickedFile);
    ASSERT_EQ(probe.exitCode, 0) << "the file is complete";
    EXPECT_EQ(probe.frames, 2);

    // The program ends while recording: its main window closes.
    view = OpenModel();
    ASSERT_NE(view, nullptr);
    pickedFile = path("closed-program.avi");
    Start();
    // close returns true only if the main window accepted closing while a recording was running.
    ASSERT_TRUE(app->GetMainFrame()->close());
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Destroying the application object stands for the program ending; only after that is the file
    // probed, and it holds just the frame Start recorded.
    app.reset();
    probe = ProbeFile(pickedFile);
    ASSERT_EQ(probe.exitCode, 0);
    EXPECT_EQ(probe.frames, 1);
}

// No REQUIRE_TOOL here because no file is probed.
TEST_F(RecordingTest, FailuresAreReportedAtStop)
{
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr);
    // A file that cannot be created.
    pickedFile = path("") + "../no-such-folder/x.avi";
    Start();
    RouteFrameCommand(exports::kAddFrame);
    RouteFrameCommand(exports::kStopRecording);
    EXPECT_EQ(messages.takeLast(), exports::kAviFailedMessage);
    // Cancel in the compression choice.
    CAviRecorder::SetCompressionChooser([](platform::AviOptions &) { return false; });
    pickedFile = path("cancelled.avi");
    Start();
    // Stop after a cancelled choice, with no frame added, reports failure and leaves no file
    // behind.
    RouteFrameCommand(exports::kStopRecording);
    EXPECT_EQ(messages.takeLast(), exports::kAviFailedMessage);
    EXPECT_FALSE(QFile::exists(pickedFile));
    // Stop without a recording does nothing.
    RouteFrameCommand(exports::kStopRecording);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}
