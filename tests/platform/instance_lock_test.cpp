// Starts of the program that come at the same moment agree on one copy: the one that holds the
// instance lock listens, and a start that finds the lock held waits for that copy to listen (it
// is still building its window, or takes no files while it may be ending) instead of opening its
// files in a copy of its own.
#include "platform/instance_lock.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

using namespace std::chrono_literals;
using platform::HandOverOutcome;
using platform::InstanceLock;

namespace {

const QString kProperty = QStringLiteral("Lumiscope 6.0");

using InstanceLockTest = TempEnvironment;

TEST_F(InstanceLockTest, OneCopyHoldsTheLockUntilItLetsItGo)
{
    InstanceLock first;
    InstanceLock second;
    EXPECT_EQ(first.TryTake(kProperty), InstanceLock::Outcome::Taken);
    EXPECT_EQ(first.TryTake(kProperty), InstanceLock::Outcome::Taken) << "held already";
    EXPECT_EQ(second.TryTake(kProperty), InstanceLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    InstanceLock otherProgram;
    EXPECT_EQ(otherProgram.TryTake("Vexelo_6"), InstanceLock::Outcome::Taken);
    first.Release();
    EXPECT_EQ(second.TryTake(kProperty), InstanceLock::Outcome::Taken);
}

// What the copy holding the lock does while a start hands it three files, and what becomes of
// them.
struct HolderCase
{
    const char *name;
    // Done a moment after the start began to wait, on the start's own events.
    std::function<void(InstanceLock &holder, std::unique_ptr<platform::InstanceServer> &server)>
        then;
    HandOverOutcome::Ending ending;
    int taken;
    bool startHoldsTheLock;
};

TEST_F(InstanceLockTest, AStartWaitsForTheCopyHoldingTheLockToListenOrToEnd)
{
    const HolderCase cases[] = {
        {"listens once its window stands",
         [](InstanceLock &, std::unique_ptr<platform::InstanceServer> &server) {
             server = std::make_unique<platform::InstanceServer>();
             ASSERT_TRUE(server->listen(kProperty));
         },
         HandOverOutcome::Ending::AllTaken, 3, false},
        {"ends without listening",
         [](InstanceLock &holder, std::unique_ptr<platform::InstanceServer> &) {
             holder.Release();
         },
         HandOverOutcome::Ending::NoListener, 0, true},
        {"never listens", [](InstanceLock &, std::unique_ptr<platform::InstanceServer> &) {},
         HandOverOutcome::Ending::NoAnswer, 0, false},
    };
    for (const HolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        InstanceLock holder;
        ASSERT_EQ(holder.TryTake(kProperty), InstanceLock::Outcome::Taken);
        std::unique_ptr<platform::InstanceServer> server;
        QTimer::singleShot(300ms, [&] { c.then(holder, server); });
        InstanceLock start;
        const QStringList commands
            = {platform::MakeOpenCommand("/m/a.fea"), platform::MakeOpenCommand("/m/b.fea"),
               platform::MakeOpenCommand("/m/c.fea")};
        const HandOverOutcome outcome = platform::HandOverOrTakeLock(
            start, kProperty, commands, 1500ms, [] { QCoreApplication::processEvents(); });
        EXPECT_EQ(outcome.ending, c.ending);
        EXPECT_EQ(std::count(outcome.taken.begin(), outcome.taken.end(), true), c.taken);
        EXPECT_EQ(start.IsHeld(), c.startHoldsTheLock);
        QCoreApplication::processEvents();
    }
}

} // namespace
