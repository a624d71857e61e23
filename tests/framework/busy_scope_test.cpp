/*
 * Checks deferred work that waits for every live QBX_BusyScope to end and then runs from the event
 * loop. RunWhenIdle takes a context object, a number and the work; a second request with a number
 * already waiting is dropped, and work whose context is destroyed first never runs. Work must not
 * run nested inside other work or while any scope lives, and WaitingCount is zero once everything
 * has run or been dropped.
 */
#include "framework/app/busy_scope.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void TurnEventLoop()
{
    // Several passes, so events posted during one pass are handled in a later one.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(BusyScopeTest, WorkWaitsForTheLastScopeAndRunsOnceFromTheEventLoop)
{
    QObject context;
    std::vector<int> ran;
    {
        QBX_BusyScope outer;
        {
            QBX_BusyScope inner;
            QBX_BusyScope::RunWhenIdle(&context, 1, [&] { ran.push_back(1); });
            // A second request with number 1 is dropped; the first is kept.
            QBX_BusyScope::RunWhenIdle(&context, 1, [&] { ran.push_back(99); });
            QBX_BusyScope::RunWhenIdle(&context, 2, [&] { ran.push_back(2); });
        }
        TurnEventLoop();
        EXPECT_TRUE(ran.empty()) << "the outer scope still lives";
    }
    EXPECT_TRUE(ran.empty()) << "the work runs from the event loop, not inside the scope's end";
    TurnEventLoop();
    EXPECT_EQ(ran, (std::vector<int> {1, 2}));
    EXPECT_EQ(QBX_BusyScope::WaitingCount(), 0);
}

TEST(BusyScopeTest, WorkAskedForWhileIdleRunsAtTheNextTurn)
{
    QObject context;
    int ran = 0;
    // Even with no scope alive, the work does not run inside the call.
    QBX_BusyScope::RunWhenIdle(&context, 0, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    TurnEventLoop();
    EXPECT_EQ(ran, 1);
}

TEST(BusyScopeTest, WorkOfAGoneContextIsDropped)
{
    int ran = 0;
    {
        QBX_BusyScope scope;
        auto context = std::make_unique<QObject>();
        // The context dies while the scope still holds the work back.
        QBX_BusyScope::RunWhenIdle(context.get(), 0, [&] { ++ran; });
    }
    TurnEventLoop();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(QBX_BusyScope::WaitingCount(), 0);
}

// Work that turns the event loop (a message box) does not let the next work run inside it, and
// a timer firing while another scope lives leaves the rest waiting for that scope's end.
TEST(BusyScopeTest, WorkNeverRunsInsideOtherWorkOrInsideAScope)
{
    QObject context;
    std::vector<int> ran;
    {
        QBX_BusyScope scope;
        QBX_BusyScope::RunWhenIdle(&context, 1, [&] {
            ran.push_back(1);
            // Turning the loop from inside work must not start work 2.
            TurnEventLoop();
            ran.push_back(-1);
        });
        QBX_BusyScope::RunWhenIdle(&context, 2, [&] { ran.push_back(2); });
    }
    TurnEventLoop();
    EXPECT_EQ(ran, (std::vector<int> {1, -1, 2}));

    ran.clear();
    // Asked for while idle, but a scope opens before the loop turns, so the work waits for that
    // scope to end.
    QBX_BusyScope::RunWhenIdle(&context, 3, [&] { ran.push_back(3); });
    {
        QBX_BusyScope later;
        TurnEventLoop();
        EXPECT_TRUE(ran.empty());
    }
    TurnEventLoop();
    EXPECT_EQ(ran, (std::vector<int> {3}));
}

} // namespace
