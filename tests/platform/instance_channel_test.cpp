#include "platform/instance_channel.h"
#include "platform/private_folder.h"
#include "platform/sibling_program.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A path with every character that could break quoting or the command's own closing.
const QString kAwkwardPath = QStringLiteral("/tmp/my models/a \"quoted\" name \")] (1).fea");

} // namespace

TEST(OpenCommand, RoundTripsAnyPath)
{
    for (const QString &path : {QString("/m/tunnel.fea"), kAwkwardPath, QString(""),
                                QString::fromUtf8("/m/Übung ü.fez")}) {
        const auto parsed = platform::ParseOpenCommand(platform::MakeOpenCommand(path));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, path);
    }
    EXPECT_EQ(platform::MakeOpenCommand("C:\\m.fea"), "[open(\"C:\\m.fea\")]");
    for (const QString &bad : {QString("open(\"x\")"), QString("[open(\"x\""), QString("")})
        EXPECT_FALSE(platform::ParseOpenCommand(bad).has_value()) << bad.toStdString();
}

using InstanceChannelTest = TempEnvironment;

TEST_F(InstanceChannelTest, RunningCopyReceivesTheCommandWhole)
{
    platform::InstanceServer server;
    ASSERT_TRUE(server.listen("Lumiscope 6.0"));
    QSignalSpy received(&server, &platform::InstanceServer::commandReceived);
    const QString command = platform::MakeOpenCommand(kAwkwardPath);
    ASSERT_TRUE(platform::SendToRunningInstance("Lumiscope 6.0", command));
    ASSERT_TRUE(received.count() > 0 || received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toString(), command);
}

TEST_F(InstanceChannelTest, NobodyListeningIsReportedAndSecondServerRefused)
{
    EXPECT_FALSE(platform::SendToRunningInstance("Vexelo_6", "[open(\"x\")]", 500));
    platform::InstanceServer first;
    ASSERT_TRUE(first.listen("Vexelo_6"));
    platform::InstanceServer second;
    EXPECT_FALSE(second.listen("Vexelo_6"));
    EXPECT_FALSE(second.errorString().isEmpty());
}

TEST_F(InstanceChannelTest, OversizedCommandIsNotSent)
{
    platform::InstanceServer server;
    ASSERT_TRUE(server.listen("kernrun 6.0"));
    EXPECT_FALSE(platform::SendToRunningInstance(
        "kernrun 6.0", QString(platform::kMaxInstanceCommandBytes + 1, 'x')));
}

TEST_F(InstanceChannelTest, SocketLivesInThePrivateRuntimeFolder)
{
    const QString socket = platform::InstanceSocketPath("Lumiscope 6.0");
    EXPECT_TRUE(socket.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    EXPECT_FALSE(socket.contains(' '));
}

using PrivateFolderTest = TempEnvironment;

TEST_F(PrivateFolderTest, LinksAndLooseFoldersAreHandled)
{
    const QString target = path("target");
    QDir().mkpath(target);
    const QString link = path("link");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(platform::EnsurePrivateFolder(link).isEmpty());

    const QString loose = path("loose");
    QDir().mkpath(loose);
    chmod(QFile::encodeName(loose).constData(), 0777);
    EXPECT_TRUE(platform::EnsurePrivateFolder(loose).isEmpty());
    struct stat info
    {
    };
    stat(QFile::encodeName(loose).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(platform::EnsurePrivateFolder(path("fresh")).isEmpty());
    EXPECT_EQ(platform::PrivateRuntimeRoot().path, qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

using SiblingProgramTest = TempEnvironment;

TEST_F(SiblingProgramTest, FakeEngineReceivesThePathAsOneArgument)
{
    const QString output = path("arguments.txt");
    const QString script = path("kernrun");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                   .arg(output)
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const auto launch
        = platform::HandToSiblingProgram("kernrun", kAwkwardPath, "kernrun 6.0", true, script);
    ASSERT_EQ(launch.outcome, platform::SiblingLaunch::Outcome::Started)
        << launch.error.toStdString();
    QFile result(output);
    for (int i = 0; i < 100 && !(result.exists() && result.size() > 0); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), kAwkwardPath + "\n-i\n");
}

TEST_F(SiblingProgramTest, MissingProgramGivesAMessage)
{
    const auto launch
        = platform::HandToSiblingProgram("no-such-modeller-xyz", "/m/a.fea", "Vexelo_6", false);
    EXPECT_EQ(launch.outcome, platform::SiblingLaunch::Outcome::Failed);
    EXPECT_TRUE(launch.error.contains("no-such-modeller-xyz"));
}

TEST_F(SiblingProgramTest, RunningCopyGetsTheCommandInsteadOfASecondStart)
{
    platform::InstanceServer modeller;
    ASSERT_TRUE(modeller.listen("Vexelo_6"));
    QSignalSpy received(&modeller, &platform::InstanceServer::commandReceived);
    const auto launch
        = platform::HandToSiblingProgram("no-such-modeller-xyz", "/m/a b.fea", "Vexelo_6", false);
    EXPECT_EQ(launch.outcome, platform::SiblingLaunch::Outcome::SentToRunningCopy);
    ASSERT_TRUE(received.count() > 0 || received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toString(), "[open(\"/m/a b.fea\")]");
}
