// The program in processes of its own: a file that cannot be opened leaves it running and able
// to open the next one, and a second start hands its file to the first copy, which opens it.
#include "program_process.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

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

} // namespace
