#include "framework/app/instance_marker.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using InstanceMarkerTest = TempEnvironment;

TEST_F(InstanceMarkerTest, SecondCopyOfTheSameUserSeesTheFirst)
{
    const QString name = "Lumiscope 6.0 - {0A136684-2E54-440d-9986-692D31640569}";
    auto first = std::make_unique<QBX_InstanceMarker>(name);
    EXPECT_FALSE(first->OtherInstanceRunning());
    // A marker of the same process stands in for another running copy: its lock is live.
    QDir runtime(env().runtimeDir());
    const QStringList locks = runtime.entryList({"*.lock"}, QDir::Files);
    ASSERT_EQ(locks.size(), 1);
    QFile::copy(runtime.filePath(locks[0]), runtime.filePath(locks[0] + ".copy"));
    QFile::rename(runtime.filePath(locks[0] + ".copy"),
                  runtime.filePath(QString(locks[0]).replace(".lock", "0.lock")));
    QBX_InstanceMarker second(name);
    EXPECT_TRUE(second.OtherInstanceRunning());
    QBX_InstanceMarker otherProgram("Another Program");
    EXPECT_FALSE(otherProgram.OtherInstanceRunning());
}

// Made on a thread of its own, the marker sees the same and holds its lock the same way.
TEST_F(InstanceMarkerTest, MarkerMadeAsideSeesTheFirstCopyAndIsSeen)
{
    const QString name = "Lumiscope 6.0 - {0A136684-2E54-440d-9986-692D31640569}";
    const std::unique_ptr<QBX_InstanceMarker> first = QBX_InstanceMarker::MakeAside(name).get();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->OtherInstanceRunning());
    QDir runtime(env().runtimeDir());
    const QStringList locks = runtime.entryList({"*.lock"}, QDir::Files);
    ASSERT_EQ(locks.size(), 1);
    ASSERT_TRUE(QFile::copy(runtime.filePath(locks[0]),
                            runtime.filePath(QString(locks[0]).replace(".lock", "0.lock"))));
    EXPECT_TRUE(QBX_InstanceMarker::MakeAside(name).get()->OtherInstanceRunning());
    EXPECT_TRUE(QBX_InstanceMarker(name).OtherInstanceRunning());
}

TEST_F(InstanceMarkerTest, LockLeftByACopyThatDiedIsIgnoredAndRemoved)
{
    QDir runtime(env().runtimeDir());
    QBX_InstanceMarker probe("Stale Test");
    const QString ownLock = runtime.entryList({"*.lock"}, QDir::Files).value(0);
    ASSERT_FALSE(ownLock.isEmpty());
    const QString stale = runtime.filePath(QString(ownLock).replace(".lock", "99.lock"));
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A process id that does not run, on this machine.
        file.write(QStringLiteral("999999999\n%1\n%2\n")
                       .arg(QCoreApplication::applicationName(), QSysInfo::machineHostName())
                       .toUtf8());
    }
    QBX_InstanceMarker next("Stale Test");
    EXPECT_FALSE(QFile::exists(stale));
}

} // namespace
