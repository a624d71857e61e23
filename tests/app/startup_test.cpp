// A start without files reaches a ready main window: it listens for other starts only once the
// main window and its menus stand, and then opens what it is handed.
#include "program_process.h"

#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace programprocess;

using StartupTest = TempEnvironment;

TEST_F(StartupTest, ProgramStartsOffscreenReadyToOpenAModel)
{
    QProcess process;
    Start(process, {});
    ASSERT_TRUE(WaitForInstanceSocket(process)) << process.readAll().toStdString();
    EXPECT_TRUE(OpenedModelFiles(env().runtimeDir()).isEmpty());

    const auto fx = SmallArchive(path("model"));
    ASSERT_TRUE(fx.ok);
    ASSERT_TRUE(platform::SendToRunningInstance(kWindowProperty,
                                                platform::MakeOpenCommand(fx.archiveFile)));
    EXPECT_TRUE(WaitFor([&] { return !OpenedModelFiles(env().runtimeDir()).isEmpty(); }))
        << process.readAll().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
}
