// The export commands the way a user gives them on the example tunnel: File > Export > Image...
// with its Save dialog, the stage recording from the Edit menu with Ctrl+A for the frames, and
// Ctrl+V pasting a polyline from the clipboard. Checked by the files outside readers find.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "reports/avi_file_dlg.h"
#include "reports/avi_recorder.h"
#include "reports/dxf_commands.h"
#include "reports/export_commands.h"
#include "reports/image_save_dialog.h"
#include "shell/main_frame.h"
#include "support/outside_reader.h"
#include "tools/tool_kinds.h"
#include "views/results_view.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

// Returns null when there is no active results view, or when the active one is not a
// CLumiscopeView.
CLumiscopeView *ActiveView(CLumiscopeApp &app)
{
    return qobject_cast<CLumiscopeView *>(app.GetActiveResultsView());
}

} // namespace

TEST_F(MainRoadTest, ImageExportFromTheFileMenu)
{
    // The JPEG is checked with djpeg, so the test needs that tool.
    REQUIRE_TOOL("djpeg", "libjpeg-turbo-progs");
    const fixtures::FixtureResult fx = KirschTunnel(800).write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.modelFile), nullptr) << Said().toStdString();
    CLumiscopeView *view = ActiveView(*app);
    ASSERT_NE(view, nullptr);
    const QSize window = view->size();
    const QString file = path("tunnel-x2.jpg");
    // The exported picture must be exactly twice the size of the view's window in each direction,
    // so a 640x480 view must give a 1280x960 JPEG.
    ExportImageAtTwiceTheSize(file);
    const testsupport::ToolRun run = testsupport::RunTool("djpeg", {"-pnm", file});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // djpeg writes a PNM whose header begins with its magic, then the width, then the height,
    // split by whitespace. The first 40 characters are enough to hold those three fields, so
    // header[1] is the width and header[2] is the height.
    const QStringList header = run.output.left(40).split(QRegularExpression("\\s+"));
    ASSERT_GE(header.size(), 3);
    EXPECT_EQ(QSize(header[1].toInt(), header[2].toInt()), window * 2);
}

TEST_F(MainRoadTest, RecordingFromTheEditMenuWithCtrlA)
{
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    const fixtures::FixtureResult fx = KirschTunnel(800).write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.modelFile), nullptr) << Said().toStdString();
    // A chooser that accepts the options it is given as they are, so no compression dialog stops
    // the recording. The old chooser is put back after Stop Recording.
    const CAviRecorder::CompressionChooser old
        = CAviRecorder::SetCompressionChooser([](platform::AviOptions &) { return true; });
    const QString file = path("tunnel.avi");
    // The path that the test's dialog handling returns when the recording dialog's first button
    // asks for a file. The dialog's label must then show this path.
    dialogAnswer = {file};
    AnswerModal([&] { ChooseFromMenuWithMouse(exports::kStartRecording); },
                [&](QWidget *widget) {
                    auto *dialog = qobject_cast<CAviFileDlg *>(widget);
                    ASSERT_NE(dialog, nullptr);
                    QTest::mouseClick(dialog->findChild<QPushButton *>("16233"), Qt::LeftButton);
                    EXPECT_EQ(dialog->findChild<QLabel *>("16234")->text(), file);
                    QTest::mouseClick(dialog->findChild<QPushButton *>("1"), Qt::LeftButton);
                });
    // Two Ctrl+A presses between start and stop. The finished file must hold three frames, one
    // more than the presses.
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_A));
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_TRUE(ChooseFromMenuWithKeys(exports::kStopRecording));
    CAviRecorder::SetCompressionChooser(old);
    EXPECT_TRUE(messages.contains(exports::kAviSavedMessage)) << Said().toStdString();
    // ffprobe decodes and counts the frames of the stream. The output options leave only the bare
    // number to compare.
    const testsupport::ToolRun run = testsupport::RunTool(
        "ffprobe",
        {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
         "default=noprint_wrappers=1:nokey=1", file});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output.trimmed(), "3");
}

TEST_F(MainRoadTest, CtrlVPastesAPolylineFromTheClipboard)
{
    const fixtures::FixtureResult fx = KirschTunnel(800).write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    CLumiscopeDoc *document = OpenThroughFileOpen(fx.modelFile);
    ASSERT_NE(document, nullptr) << Said().toStdString();
    // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
    // here.
    auto *data = new QMimeData;
    // One LINE entity in the exchange format's text, with CRLF line ends.
    data->setData(CEntityManager::ClipboardMimeType(dxf::kExchangeFormat),
                  "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n1\r\n 11\r\n30\r\n 21\r\n1\r\n");
    QGuiApplication::clipboard()->setMimeData(data);
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_V));
    CEntityManager &manager = document->GetEntityManagerObject();
    // Only CMeasure_PolyLine entities are counted, so other entities in the manager do not change
    // the result. Pasting must add exactly one.
    int tools = 0;
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        tools += dynamic_cast<CMeasure_PolyLine *>(manager.GetEntity(i)) ? 1 : 0;
    EXPECT_EQ(tools, 1);
}
