#include "platform/instance_channel.h"

#include "temp_environment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class ProgramInstanceTest : public TempEnvironment
{
protected:
    void Start(QProcess &process, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(LUMISCOPE_EXECUTABLE, arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    }
    static void Stop(QProcess &process)
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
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
    EXPECT_FALSE(process.waitForFinished(1500)) << process.readAll().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);
    Stop(process);
}

TEST_F(ProgramInstanceTest, SecondStartHandsItsFileToTheFirstAndEnds)
{
    QProcess first;
    Start(first, {});
    const QString socket = platform::InstanceSocketPath("Lumiscope 6.0");
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(socket) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(socket)) << first.readAll().toStdString();

    QProcess second;
    Start(second, {BrokenModel()});
    ASSERT_TRUE(second.waitForFinished(10000)) << second.readAll().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    Stop(first);
}

} // namespace
