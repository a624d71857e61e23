#include "temp_environment.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using StartupTest = TempEnvironment;

TEST_F(StartupTest, ProgramStartsOffscreenAndStaysUpUntilClosed)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(LUMISCOPE_EXECUTABLE, {});
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();

    // A program that fails at start-up exits within this time; a healthy one waits for events.
    EXPECT_FALSE(process.waitForFinished(1500)) << process.readAll().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
}
