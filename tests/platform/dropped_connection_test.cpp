// Connections of the single-instance channel that end before everything on them was taken.
// A second start handing over its files meets a listener that closes the connection with commands
// still unread (a listener standing in for the running program, on its socket, speaking the
// channel's framing): the start connects again and sends what was not acknowledged, so that every
// file arrives in order and none that was acknowledged comes twice. And the program's own
// listener, dropping a quiet connection, first takes the command that came on it meanwhile: its
// sender, which wrote it and closed its end, was told that it was delivered.
#include "platform/instance_channel.h"

#include "temp_environment.h"
#include "unix_socket.h"

#include <QLocalServer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

const QString kProperty = QStringLiteral("Lumiscope 6.0");
// Deadlines for what a loaded machine may take; a test that holds ends as soon as it does.
constexpr auto kLong = 30s;

int MillisecondsLeft(SteadyClock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits until the descriptor has something to read (or has ended); false at the deadline.
bool WaitReadable(int descriptor, SteadyClock::time_point deadline)
{
    for (;;) {
        pollfd entry {descriptor, POLLIN, 0};
        const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Exactly the count of bytes; nothing when the connection ends or the deadline passes first.
std::optional<QByteArray> ReadExactly(int descriptor, qsizetype count,
                                      SteadyClock::time_point deadline)
{
    QByteArray bytes;
    while (bytes.size() < count) {
        if (!WaitReadable(descriptor, deadline))
            return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::recv(descriptor, buffer,
                                   size_t(std::min<qsizetype>(count - bytes.size(), sizeof buffer)),
                                   MSG_DONTWAIT);
        if (got > 0)
            bytes.append(buffer, got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return std::nullopt;
    }
    return bytes;
}

// The text of the next frame; nothing when the connection ends or the deadline passes first.
std::optional<QByteArray> ReadFrame(int descriptor, SteadyClock::time_point deadline)
{
    const std::optional<QByteArray> header = ReadExactly(descriptor, 4, deadline);
    if (!header)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(header->constData());
    if (length > quint32(platform::kMaxInstanceCommandBytes))
        return std::nullopt;
    return ReadExactly(descriptor, qsizetype(length), deadline);
}

QByteArray Framed(const QByteArray &text)
{
    char header[4];
    qToBigEndian<quint32>(quint32(text.size()), header);
    return QByteArray(header, 4) + text;
}

// A listener standing in for the running program on its socket. The connections it takes are
// kept as plain descriptors, read only where the test says: what it does not read stays unread.
class ListenerStandIn : public QLocalServer
{
public:
    ~ListenerStandIn() override
    {
        for (const int descriptor : m_taken)
            ::close(descriptor);
    }

    bool Listen(const QString &socketPath)
    {
        QLocalServer::removeServer(socketPath);
        return listen(socketPath);
    }

    // The next connection (the caller closes it); -1 when none came before the deadline or the
    // sender has finished and nothing waits.
    int Next(const std::atomic<bool> &senderFinished, SteadyClock::time_point deadline)
    {
        while (m_taken.empty() && SteadyClock::now() < deadline) {
            const bool finished = senderFinished;
            waitForNewConnection(std::min(20, MillisecondsLeft(deadline)));
            if (finished && m_taken.empty())
                break;
        }
        if (m_taken.empty())
            return -1;
        const int descriptor = m_taken.front();
        m_taken.pop_front();
        return descriptor;
    }

protected:
    void incomingConnection(quintptr descriptor) override { m_taken.push_back(int(descriptor)); }

private:
    std::deque<int> m_taken;
};

// What the stand-in does with one connection before it closes it: the frames it reads after the
// greeting (-1: not even the greeting) and how many of them it acknowledges.
struct Drop
{
    int read = 0;
    int acknowledged = 0;
};

// What came on one connection: the commands after the greeting, and how many were acknowledged.
struct Connection
{
    bool greeted = false;
    std::vector<QByteArray> commands;
    int acknowledged = 0;
};

bool Acknowledge(int descriptor, int count)
{
    const QByteArray answers(count, platform::kCommandTaken);
    return count == 0
        || ::send(descriptor, answers.constData(), size_t(count), MSG_NOSIGNAL) == ssize_t(count);
}

// Follows the drop on the connection and closes it with commands still unread.
Connection DropAfter(int descriptor, const Drop &drop, SteadyClock::time_point deadline)
{
    Connection seen;
    if (drop.read >= 0)
        seen.greeted = ReadFrame(descriptor, deadline) == QByteArray(platform::kHandOverGreeting);
    for (int i = 0; i < drop.read; ++i)
        if (const std::optional<QByteArray> text = ReadFrame(descriptor, deadline))
            seen.commands.push_back(*text);
    // More is on its way (the sender writes ahead of the answers): the close leaves it unread.
    int pending = 0;
    EXPECT_TRUE(WaitReadable(descriptor, deadline) && ioctl(descriptor, FIONREAD, &pending) == 0
                && pending > 0)
        << "nothing was left unread";
    if (Acknowledge(descriptor, drop.acknowledged))
        seen.acknowledged = drop.acknowledged;
    ::close(descriptor);
    return seen;
}

// Takes and acknowledges every command until the sender closes its end.
Connection TakeAll(int descriptor, SteadyClock::time_point deadline)
{
    Connection seen;
    seen.greeted = ReadFrame(descriptor, deadline) == QByteArray(platform::kHandOverGreeting);
    while (const std::optional<QByteArray> text = ReadFrame(descriptor, deadline)) {
        seen.commands.push_back(*text);
        if (Acknowledge(descriptor, 1))
            ++seen.acknowledged;
    }
    ::close(descriptor);
    return seen;
}

using DroppedConnectionTest = TempEnvironment;

// A command the listener has acknowledged is never sent again; one it read without acknowledging
// it may come again on the next connection (the program takes only what it acknowledges).
TEST_F(DroppedConnectionTest, WhatADroppedHandOverLostIsSentAgainInOrder)
{
    struct Case
    {
        const char *what;
        std::vector<Drop> drops; // the connections closed, in turn, before one takes the rest
        int pathLength; // long paths keep most commands waiting behind the first ones
    };
    const Case cases[] = {
        {"closed before the greeting is read", {{-1, 0}}, 20},
        {"closed with nothing acknowledged", {{0, 0}}, 20},
        {"closed after one command acknowledged", {{1, 1}}, 20},
        {"closed after five commands acknowledged", {{5, 5}}, 20},
        {"closed with commands read but not acknowledged", {{4, 1}}, 20},
        {"closed again and again", {{2, 2}, {0, 0}, {3, 1}, {-1, 0}, {1, 1}}, 20},
        {"closed while commands wait to be written", {{3, 3}, {2, 0}}, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList commands;
        for (int i = 0; i < 24; ++i) {
            const QString name = QStringLiteral("/m/model %1 ").arg(i);
            commands.append(platform::MakeOpenCommand(
                name + QString(std::max(0, c.pathLength - int(name.size())), 'x') + ".fea"));
        }
        ListenerStandIn standIn;
        ASSERT_TRUE(standIn.Listen(platform::InstanceSocketPath(kProperty)))
            << standIn.errorString().toStdString();

        std::atomic<bool> finished {false};
        platform::HandOverOutcome outcome;
        std::thread sender([&] {
            outcome = platform::HandOverCommands(kProperty, commands, kLong);
            finished = true;
        });
        std::vector<Connection> connections;
        const SteadyClock::time_point deadline = SteadyClock::now() + 2 * kLong;
        for (int descriptor = standIn.Next(finished, deadline); descriptor >= 0;
             descriptor = standIn.Next(finished, deadline)) {
            const size_t turn = connections.size();
            connections.push_back(turn < c.drops.size()
                                      ? DropAfter(descriptor, c.drops[turn], deadline)
                                      : TakeAll(descriptor, deadline));
        }
        sender.join();

        EXPECT_EQ(outcome.ending, platform::HandOverOutcome::Ending::AllTaken);
        EXPECT_EQ(outcome.taken, std::vector<bool>(size_t(commands.size()), true));
        EXPECT_EQ(connections.size(), c.drops.size() + 1);
        // Each connection greets, then starts at the first command not acknowledged and goes on
        // in order.
        QStringList acknowledged;
        for (size_t turn = 0; turn < connections.size(); ++turn) {
            SCOPED_TRACE(turn);
            const Connection &seen = connections[turn];
            EXPECT_TRUE(seen.greeted || (turn < c.drops.size() && c.drops[turn].read < 0));
            const qsizetype from = acknowledged.size();
            for (size_t i = 0; i < seen.commands.size(); ++i)
                EXPECT_EQ(seen.commands[i].toStdString(),
                          commands.value(from + qsizetype(i)).toStdString())
                    << "frame " << i;
            for (int i = 0; i < seen.acknowledged && i < int(seen.commands.size()); ++i)
                acknowledged.append(QString::fromUtf8(seen.commands[size_t(i)]));
        }
        EXPECT_EQ(acknowledged.join('\n').toStdString(), commands.join('\n').toStdString());
    }
}

// The listener's clock, moved on by the test.
class ClockByHand
{
public:
    ClockByHand()
        : m_old(platform::InstanceServer::SetClock([this] { return read(); }))
    {
    }
    ~ClockByHand() { platform::InstanceServer::SetClock(m_old); }

    // At the listener's next look at its clock the action runs and the clock moves on by the step.
    void AtNextLook(std::function<void()> action, std::chrono::milliseconds step)
    {
        m_action = std::move(action);
        m_step = step;
    }

private:
    SteadyClock::time_point read()
    {
        if (const std::function<void()> action = std::exchange(m_action, {})) {
            action();
            m_now += m_step;
        }
        return m_now;
    }

    SteadyClock::time_point m_now = SteadyClock::now();
    std::function<void()> m_action;
    std::chrono::milliseconds m_step {0};
    platform::InstanceServer::Clock m_old;
};

// The connections the listener keeps: the notifiers that watch them, beside its own.
int KeptConnections(const platform::InstanceServer &server)
{
    int watched = 0;
    for (const QSocketNotifier *notifier : server.findChildren<QSocketNotifier *>())
        watched += notifier->isEnabled();
    return watched - 1;
}

bool ClosedByListener(int descriptor)
{
    char byte;
    return ::recv(descriptor, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

// A sender slow between its connect and its command (a loaded machine) writes the command and
// closes its end just as the listener takes a newer connection and drops the quiet one: the command
// is taken all the same, before the newer one's.
TEST_F(DroppedConnectionTest, ListenerTakesTheCommandOfAConnectionItDrops)
{
    struct Case
    {
        const char *why;
        platform::InstanceServer::Limits limits;
        std::chrono::milliseconds clockStep; // how far the clock moves as the command comes
    };
    const Case cases[] = {
        {"pushed out by a newer connection", {1, 60s, 500ms}, 0ms},
        {"quiet for longer than the idle time", {16, 5s, 500ms}, 5001ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ClockByHand clock;
        platform::InstanceServer server(c.limits);
        ASSERT_TRUE(server.listen(kProperty)) << server.errorString().toStdString();
        QStringList received;
        QObject::connect(&server, &platform::InstanceServer::commandReceived,
                         [&](const QString &command) { received << command; });

        const int quiet
            = testsupport::ConnectWithoutWaiting(platform::InstanceSocketPath(kProperty));
        ASSERT_GE(quiet, 0);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return KeptConnections(server) == 1; }, int(kLong / 1ms)));
        // The command comes while the listener takes the next connection, before it turns to the
        // quiet one's own notice: at its first look at the clock then.
        const QString first = platform::MakeOpenCommand("/m/first.fea");
        clock.AtNextLook(
            [&] {
                const QByteArray frame = Framed(first.toUtf8());
                EXPECT_EQ(::send(quiet, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL),
                          ssize_t(frame.size()));
                ::shutdown(quiet, SHUT_WR);
            },
            c.clockStep);
        const QString second = platform::MakeOpenCommand("/m/second.fea");
        ASSERT_TRUE(platform::SendToRunningInstance(kProperty, second));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ClosedByListener(quiet) && received.contains(second); },
                            int(kLong / 1ms)));
        ::close(quiet);
        EXPECT_EQ(received.join('\n').toStdString(), (first + '\n' + second).toStdString());
    }
}

} // namespace
