// A peer of the same user that holds the single-instance channel's connections open: idle ones
// beyond what the listener keeps, one that never finishes its command, connections waiting while
// the process has no descriptor left, and a queue kept full while a second copy starts. Each time
// the listener keeps only what it bounds, does not spin, keeps its socket, and still takes the
// command of a real sender afterwards.
#include "platform/instance_channel.h"

#include "temp_environment.h"
#include "unix_socket.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QString kProperty = QStringLiteral("Lumiscope 6.0");

// A connection made as any program could make it, without waiting for the listener to take it.
int ConnectWithoutWaiting()
{
    return testsupport::ConnectWithoutWaiting(platform::InstanceSocketPath(kProperty));
}

// Whether the listener has closed its end of the connection.
bool ClosedByListener(int descriptor)
{
    char byte;
    return ::recv(descriptor, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

// Handles events until the condition holds; false when it still does not after thirty seconds.
bool Eventually(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 30000);
}

// Counts the times the listener's sockets are reported ready.
class ReadinessCounter
{
public:
    explicit ReadinessCounter(const QObject &listener)
    {
        for (QSocketNotifier *notifier : listener.findChildren<QSocketNotifier *>())
            m_links.push_back(
                QObject::connect(notifier, &QSocketNotifier::activated, [this] { ++count; }));
    }
    ~ReadinessCounter()
    {
        for (const QMetaObject::Connection &link : m_links)
            QObject::disconnect(link);
    }
    int count = 0;

private:
    std::vector<QMetaObject::Connection> m_links;
};

// The process may open no further descriptor while this lives.
class NoDescriptorLeft
{
public:
    NoDescriptorLeft()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // The lowest free descriptor: every one below it is taken.
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(lowest);
        m_set = lowest > 0 && setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~NoDescriptorLeft() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool IsSet() const { return m_set; }

private:
    rlimit m_saved {};
    bool m_set = false;
};

struct Peer
{
    std::vector<int> connections;
    ~Peer()
    {
        for (const int descriptor : connections)
            ::close(descriptor);
    }
};

} // namespace

using HostileChannelTest = TempEnvironment;

TEST_F(HostileChannelTest, PeersHoldingConnectionsOpenNeitherExhaustNorBusyTheListener)
{
    struct Case
    {
        const char *what;
        platform::InstanceServer::Limits limits;
        // Opens the peer's connections and checks what the listener made of them.
        std::function<void(Peer &, const platform::InstanceServer &)> run;
    };
    const Case cases[] = {
        {"idle connections beyond the bound push out the oldest",
         {4, 60s, 500ms},
         [](Peer &peer, const platform::InstanceServer &) {
             for (int i = 0; i < 10; ++i) {
                 const int descriptor = ConnectWithoutWaiting();
                 ASSERT_GE(descriptor, 0) << std::strerror(errno);
                 peer.connections.push_back(descriptor);
             }
             const auto closed = [&] {
                 std::vector<bool> flags;
                 for (const int descriptor : peer.connections)
                     flags.push_back(ClosedByListener(descriptor));
                 return flags;
             };
             ASSERT_TRUE(Eventually([&] {
                 const std::vector<bool> flags = closed();
                 return std::count(flags.begin(), flags.end(), true) == 6;
             }));
             const std::vector<bool> expected {true, true,  true,  true,  true,
                                               true, false, false, false, false};
             EXPECT_EQ(closed(), expected);
         }},
        {"a command never finished is dropped after the idle time",
         {16, 200ms, 500ms},
         [](Peer &peer, const platform::InstanceServer &) {
             const int descriptor = ConnectWithoutWaiting();
             ASSERT_GE(descriptor, 0);
             peer.connections.push_back(descriptor);
             ASSERT_EQ(::send(descriptor, "\0\0", 2, MSG_NOSIGNAL), 2);
             EXPECT_TRUE(Eventually([&] { return ClosedByListener(descriptor); }));
         }},
        {"connections waiting while no descriptor is left",
         {16, 60s, 300ms},
         [](Peer &peer, const platform::InstanceServer &server) {
             for (int i = 0; i < 4; ++i) {
                 const int descriptor = ConnectWithoutWaiting();
                 ASSERT_GE(descriptor, 0);
                 peer.connections.push_back(descriptor);
             }
             ReadinessCounter readiness(server);
             {
                 NoDescriptorLeft limit;
                 ASSERT_TRUE(limit.IsSet());
                 for (int i = 0; i < 50; ++i)
                     QCoreApplication::processEvents();
             }
             // Told once that connections wait, the listener rests instead of trying again at
             // every turn of the event loop.
             EXPECT_LE(readiness.count, 2);
         }},
        {"a connection waiting while the kept ones hold the last descriptors",
         {16, 60s, 60s},
         [](Peer &peer, const platform::InstanceServer &) {
             for (int i = 0; i < 4; ++i) {
                 peer.connections.push_back(ConnectWithoutWaiting());
                 ASSERT_GE(peer.connections.back(), 0);
             }
             QTest::qWait(20);
             const int waiting = ConnectWithoutWaiting();
             ASSERT_GE(waiting, 0);
             peer.connections.push_back(waiting);
             NoDescriptorLeft limit;
             ASSERT_TRUE(limit.IsSet());
             for (int i = 0; i < 10; ++i)
                 QCoreApplication::processEvents();
             // The oldest gave its descriptor to the one waiting, which is taken (not closed)
             // without a rest of the listener's.
             EXPECT_TRUE(ClosedByListener(peer.connections.front()));
             EXPECT_FALSE(ClosedByListener(waiting));
         }},
        {"a second start while the queue is full leaves the listener its socket",
         {16, 60s, 500ms},
         [](Peer &peer, const platform::InstanceServer &) {
             // The listener takes nothing while this runs: its queue fills.
             for (int descriptor = ConnectWithoutWaiting(); descriptor >= 0;
                  descriptor = ConnectWithoutWaiting())
                 peer.connections.push_back(descriptor);
             ASSERT_FALSE(peer.connections.empty());
             platform::InstanceServer second;
             EXPECT_FALSE(second.listen(kProperty));
             QTest::qWait(50);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::InstanceServer server(c.limits);
        ASSERT_TRUE(server.listen(kProperty)) << server.errorString().toStdString();
        QSignalSpy received(&server, &platform::InstanceServer::commandReceived);
        {
            Peer peer;
            c.run(peer, server);
            // The peer still holds what it opened: a real sender's command is taken all the same.
            const QString command = platform::MakeOpenCommand("/m/real.fea");
            ASSERT_TRUE(platform::SendToRunningInstance(kProperty, command));
            ASSERT_TRUE(Eventually([&] { return received.count() > 0; }));
            EXPECT_EQ(received.at(0).at(0).toString(), command);
        }
    }
}

// The listener as the program makes it: a peer that has not sent a whole command five seconds
// after it connected is dropped, and not before. The listener's clock is the test's, moved on by
// hand; the drop is seen when the next connection comes.
TEST_F(HostileChannelTest, UnfinishedCommandIsDroppedAfterFiveSeconds)
{
    struct ClockByHand
    {
        ClockByHand()
            : old(platform::InstanceServer::SetClock([this] { return now; }))
        {
        }
        ~ClockByHand() { platform::InstanceServer::SetClock(old); }
        std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        platform::InstanceServer::Clock old;
    } clock;
    auto &now = clock.now;
    {
        platform::InstanceServer server;
        ASSERT_TRUE(server.listen(kProperty)) << server.errorString().toStdString();
        Peer peer;
        const auto connectAt = [&](std::chrono::milliseconds after) {
            now += after;
            peer.connections.push_back(ConnectWithoutWaiting());
            ASSERT_GE(peer.connections.back(), 0);
            QTest::qWait(50);
        };
        connectAt(0ms);
        const int unfinished = peer.connections.front();
        ASSERT_EQ(::send(unfinished, "\0\0\0", 3, MSG_NOSIGNAL), 3);
        connectAt(4900ms);
        EXPECT_FALSE(ClosedByListener(unfinished));
        connectAt(200ms);
        EXPECT_TRUE(Eventually([&] { return ClosedByListener(unfinished); }));
        EXPECT_FALSE(ClosedByListener(peer.connections[1]));
        EXPECT_FALSE(ClosedByListener(peer.connections[2]));
    }
}

// No file name holds a NUL: a path cut there would name another file, so the command is refused
// whole wherever the NUL stands.
TEST(HostileOpenCommand, PathHoldingANulIsRefusedWhole)
{
    const QChar nul(0);
    for (const QString &path : {QStringLiteral("/m/a.fea") + nul + QStringLiteral("/b.fea"),
                                QStringLiteral("/m/a.fea") + nul, QString(nul)}) {
        const QString command = platform::MakeOpenCommand(path);
        ASSERT_EQ(command.size(), path.size() + 10);
        EXPECT_FALSE(platform::ParseOpenCommand(command).has_value());
    }
}
