// A second start while the running copy stands still for seconds (a long command, a slow open:
// here the process is stopped) waits for it instead of giving up on file after file: once the
// copy moves again it opens every file, and the second start ends having said nothing.
#include "program_process.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>

using namespace programprocess;

namespace {

constexpr int kModels = 40;

using HandedToBusyCopyTest = TempEnvironment;

TEST_F(HandedToBusyCopyTest, EveryFileOpensOnceTheCopyMovesAgain)
{
    const auto fx = SmallArchive(path("tunnel"));
    ASSERT_TRUE(fx.ok);
    QDir().mkpath(path("models"));
    QStringList files;
    for (int i = 0; i < kModels; ++i) {
        files.append(path(QStringLiteral("models/tunnel %1.fez").arg(i)));
        ASSERT_TRUE(QFile::copy(fx.archiveFile, files.back()));
    }
    QProcess running;
    Start(running, {});
    ASSERT_TRUE(WaitForInstanceSocket(running)) << running.readAll().toStdString();

    ::kill(pid_t(running.processId()), SIGSTOP);
    QProcess second;
    Start(second, files);
    // Longer than a send of the second start once waited.
    QThread::msleep(4000);
    ::kill(pid_t(running.processId()), SIGCONT);

    EXPECT_TRUE(second.waitForFinished(60000)) << second.readAll().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_TRUE(
        WaitFor([&] { return OpenedModelFiles(env().runtimeDir()).size() == kModels; }, 60000))
        << OpenedModelFiles(env().runtimeDir()).size() << " opened";
    EXPECT_EQ(running.state(), QProcess::Running) << running.readAll().toStdString();
    Stop(second);
    Stop(running);
}

} // namespace
