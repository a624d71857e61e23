// The program in processes of its own: a file that cannot be opened leaves it running and able
// to open the next one, and a second start hands its file to the first copy, which opens it.
#include "program_process.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace programprocess;

namespace {

class ProgramInstanceTest : public TempEnvironment
{
protected:
    QString BrokenModel()
    {
        const QString file = path("models/broken model.fea");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a model\n");
        return file;
    }
};

TEST_F(ProgramInstanceTest, FileThatCannotBeOpenedKeepsTheProgramUp)
{
    QProcess process;
    Start(process, {BrokenModel()});
    ASSERT_TRUE(WaitForInstanceSocket(process)) << process.readAll().toStdString();
    // The broken model opened nothing; a good one handed over afterwards is opened.
    const auto fx = SmallArchive(path("good"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(platform::SendToRunningInstance(kWindowProperty,
                                                platform::MakeOpenCommand(fx.archiveFile)));
    EXPECT_TRUE(WaitFor([&] { return !OpenedModelFiles(env().runtimeDir()).isEmpty(); }))
        << process.readAll().toStdString();
    EXPECT_EQ(OpenedModelFiles(env().runtimeDir()).size(), 1);
    EXPECT_EQ(process.state(), QProcess::Running) << process.readAll().toStdString();
    Stop(process);
}

TEST_F(ProgramInstanceTest, SecondStartHandsItsFileToTheFirstAndEnds)
{
    QProcess first;
    Start(first, {});
    ASSERT_TRUE(WaitForInstanceSocket(first)) << first.readAll().toStdString();
    EXPECT_TRUE(OpenedModelFiles(env().runtimeDir()).isEmpty());

    const auto fx = SmallArchive(path("tunnel"));
    ASSERT_TRUE(fx.ok);
    QProcess second;
    Start(second, {fx.archiveFile});
    ASSERT_TRUE(second.waitForFinished(10000)) << second.readAll().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();

    // The first copy received the file and opened it: the archive is unpacked in its folder.
    EXPECT_TRUE(WaitFor([&] { return !OpenedModelFiles(env().runtimeDir()).isEmpty(); }))
        << first.readAll().toStdString();
    EXPECT_EQ(OpenedModelFiles(env().runtimeDir()).size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    Stop(first);
}

// Started as another user of the machine would find it (no session runtime folder, the fixed
// temporary folder name taken by a link and the shared socket name by a listener of theirs), the
// program still starts, opens its file and tells no one else the file's path.
TEST_F(ProgramInstanceTest, AnotherUserCannotTakeTheFileOrStopTheStart)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString open = path("open to all");
    QDir().mkpath(open);
    chmod(QFile::encodeName(open).constData(), 0777);
    ASSERT_TRUE(
        QFile::link(open, QDir::tempPath() + QStringLiteral("/QuillmooreTemp-%1").arg(getuid())));
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(QDir::tempPath() + "/quillmoore-Lumiscope_6.0.sock"));

    // The user's own folder, which the program finds as a second copy would.
    const QString socket = platform::InstanceSocketPath(kWindowProperty);
    ASSERT_FALSE(socket.isEmpty());
    const auto fx = SmallArchive(path("secret"));
    ASSERT_TRUE(fx.ok);
    QProcess program;
    Start(program, {fx.archiveFile});
    ASSERT_TRUE(WaitForInstanceSocket(program)) << program.readAll().toStdString();
    EXPECT_TRUE(WaitFor([&] { return !OpenedModelFiles(QFileInfo(socket).path()).isEmpty(); }))
        << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    EXPECT_FALSE(stranger.waitForNewConnection(100));
    EXPECT_TRUE(QDir(open).isEmpty());
    Stop(program);
}

} // namespace
