// The AVI writer: ffprobe reads the frames, size, codec and duration of what it writes, in both
// codecs, also when the file is split into OpenDML lists; frames that do not fit are refused
// without losing the frames before them.
#include "platform/avi/avi_writer.h"
#include "support/outside_reader.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A solid-colour 32-bit RGB image, so every frame of a test has a known, uniform content.
QImage Frame(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// What ffprobe reports. Frames -1 and duration -1 mark values never read, and ok stays false
// unless the JSON was parsed.
struct Probe
{
    bool ok = false;
    QString codec;
    int width = 0;
    int height = 0;
    int frames = -1;
    double duration = -1;
    QString error;
};

// -count_frames makes ffprobe decode the first video stream and count its frames, instead of
// trusting the header. On a nonzero exit only error is filled.
Probe RunProbe(const QString &path)
{
    Probe probe;
    const testsupport::ToolRun run = testsupport::RunTool(
        "ffprobe",
        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "json", path});
    if (run.exitCode != 0) {
        probe.error = run.errors;
        return probe;
    }
    const QJsonObject root = QJsonDocument::fromJson(run.output.toUtf8()).object();
    const QJsonObject stream = root["streams"].toArray().at(0).toObject();
    probe.codec = stream["codec_name"].toString();
    probe.width = stream["width"].toInt();
    probe.height = stream["height"].toInt();
    // ffprobe's JSON gives nb_read_frames and duration as strings, so they are converted from
    // text, not read as numbers.
    probe.frames = stream["nb_read_frames"].toString().toInt();
    probe.duration = root["format"].toObject()["duration"].toString().toDouble();
    probe.ok = true;
    // Error output is kept even on success so tests can require ffprobe to report nothing.
    probe.error = run.errors;
    return probe;
}

} // namespace

using AviWriterTest = testsupport::TempEnvironment;

// Each codec must come back with the same size and three frames. A frame one pixel narrower is
// refused after the others. Duration: scale 10 over rate 15 is 2/3 s a frame, times three frames
// is 2 s.
TEST_F(AviWriterTest, ThreeFramesReadBackInBothCodecs)
{
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    struct Case
    {
        platform::AviCodec codec;
        const char *name;
    } cases[] = {{platform::AviCodec::Uncompressed, "rawvideo"},
                 {platform::AviCodec::MotionJpeg, "mjpeg"}};
    for (const Case &c : cases) {
        const QString file = path(QString("three-%1.avi").arg(c.name));
        platform::AviWriter writer(file);
        platform::AviOptions options;
        options.codec = c.codec;
        options.scale = 10; // two thirds of a second a frame
        options.rate = 15;
        ASSERT_TRUE(writer.Open(161, 99, options)) << writer.GetError().toStdString();
        EXPECT_FALSE(QFile::exists(file)) << "the file takes its name when complete";
        for (QColor colour : {Qt::red, Qt::green, Qt::blue})
            ASSERT_TRUE(writer.AddFrame(Frame(161, 99, colour)));
        EXPECT_FALSE(writer.AddFrame(Frame(160, 99, Qt::red))) << "another size";
        ASSERT_TRUE(writer.Finish()) << writer.GetError().toStdString();
        const Probe probe = RunProbe(file);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_EQ(probe.codec, c.name);
        EXPECT_EQ(probe.width, 161);
        EXPECT_EQ(probe.height, 99);
        EXPECT_EQ(probe.frames, 3);
        EXPECT_NEAR(probe.duration, 2.0, 1e-3);
        EXPECT_TRUE(probe.error.isEmpty()) << probe.error.toStdString();
    }
}

// Thirteen frames at four a list need four lists (4, 4, 4, 1). The first is the main RIFF and the
// other three are AVIX, each with an ix00 index. The expected duration of frames/15 s shows the
// default timing is 15 frames a second.
TEST_F(AviWriterTest, LargeRecordingsSplitIntoOpenDmlLists)
{
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    const QString file = path("long.avi");
    platform::AviWriter writer(file);
    platform::AviOptions options;
    options.riffLimit = 150000; // four 120 x 100 frames a list
    ASSERT_TRUE(writer.Open(120, 100, options));
    const int frames = 13;
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(writer.AddFrame(Frame(120, 100, QColor(i * 15, 0, 0))));
    ASSERT_TRUE(writer.Finish());
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray bytes = read.readAll();
    EXPECT_EQ(bytes.count("AVIX"), 3) << "four lists";
    EXPECT_EQ(bytes.count("ix00"), 4) << "a standard index a list";
    EXPECT_EQ(bytes.count("idx1"), 1) << "the old index in the first list only";
    const Probe probe = RunProbe(file);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.frames, frames);
    EXPECT_NEAR(probe.duration, frames / 15.0, 1e-3);
    EXPECT_TRUE(probe.error.isEmpty()) << probe.error.toStdString();
}

// With two lists of three frames each, six of the ten frames are accepted and an error is set.
// Finish still succeeds and the file holds exactly those six. A 400 × 400 frame is bigger than a
// list; it is refused, but the writer stays open.
TEST_F(AviWriterTest, FramesBeyondTheLimitsAreRefusedAndTheRestKept)
{
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    const QString file = path("full.avi");
    platform::AviWriter writer(file);
    platform::AviOptions options;
    options.riffLimit = 100000;
    options.maxRiffLists = 2;
    ASSERT_TRUE(writer.Open(100, 100, options));
    int taken = 0;
    for (int i = 0; i < 10; ++i)
        taken += writer.AddFrame(Frame(100, 100, Qt::gray)) ? 1 : 0;
    EXPECT_EQ(taken, 6) << "three frames a list, two lists";
    EXPECT_FALSE(writer.GetError().isEmpty());
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(RunProbe(file).frames, taken);

    // A frame larger than a list never fits.
    platform::AviWriter huge(path("huge.avi"));
    ASSERT_TRUE(huge.Open(400, 400, options));
    EXPECT_FALSE(huge.AddFrame(Frame(400, 400, Qt::gray)));
    EXPECT_TRUE(huge.IsOpen());
}

// The bad places are a path through a folder that does not exist, the test folder itself, and an
// empty path. Each must fail Open with a message. A width of 0 or 40000 is refused as well.
TEST_F(AviWriterTest, UnwritablePlacesAreReported)
{
    platform::AviOptions options;
    for (const QString &place : {path("") + "../no-such-folder/a.avi", path(""), QString()}) {
        platform::AviWriter writer(place);
        EXPECT_FALSE(writer.Open(10, 10, options)) << place.toStdString();
        EXPECT_FALSE(writer.GetError().isEmpty());
    }
    platform::AviWriter writer(path("bad.avi"));
    EXPECT_FALSE(writer.Open(0, 10, options));
    EXPECT_FALSE(writer.Open(40000, 10, options));
}
