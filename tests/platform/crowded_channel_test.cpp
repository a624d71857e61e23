// Many second starts handing over their files at once, through a listener that keeps fewer
// connections than there are senders, drops those quiet for longer than its idle time, and now
// and then stands still for longer than that (as the program does while it opens a model): every
// file is taken once, none is lost between a sender and the listener, and a sender learns of
// each file whether it was taken.
#include "platform/instance_channel.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const QString kProperty = QStringLiteral("Lumiscope 6.0");

using CrowdedChannelTest = TempEnvironment;

TEST_F(CrowdedChannelTest, SecondStartsAtOnceHandOverEveryFileOnce)
{
    constexpr int kSenders = 20;
    constexpr int kFiles = 1000;
    platform::InstanceServer server({4, 100ms, 100ms});
    ASSERT_TRUE(server.listen(kProperty)) << server.errorString().toStdString();
    QHash<QString, int> received;
    QObject::connect(&server, &platform::InstanceServer::commandReceived,
                     [&](const QString &command) { ++received[command]; });

    std::vector<QStringList> commands(kSenders);
    for (int sender = 0; sender < kSenders; ++sender)
        for (int file = 0; file < kFiles; ++file)
            commands[size_t(sender)].append(platform::MakeOpenCommand(
                QStringLiteral("/m/start %1/model %2.fea").arg(sender).arg(file)));
    std::vector<platform::HandOverOutcome> outcomes(kSenders);
    std::atomic<int> finished {0};
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender)
        senders.emplace_back([&, sender] {
            outcomes[size_t(sender)]
                = platform::HandOverCommands(kProperty, commands[size_t(sender)], 60s);
            ++finished;
        });
    // The listener's event loop, standing still now and then for longer than its idle time.
    for (int turn = 1; finished < kSenders; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (turn % 40 == 0)
            std::this_thread::sleep_for(150ms);
    }
    for (std::thread &sender : senders)
        sender.join();

    for (int sender = 0; sender < kSenders; ++sender) {
        SCOPED_TRACE(sender);
        const platform::HandOverOutcome &outcome = outcomes[size_t(sender)];
        EXPECT_EQ(outcome.ending, platform::HandOverOutcome::Ending::AllTaken);
        ASSERT_EQ(outcome.taken.size(), size_t(kFiles));
        for (int file = 0; file < kFiles; ++file) {
            const QString &command = commands[size_t(sender)][file];
            EXPECT_EQ(received.value(command), outcome.taken[size_t(file)] ? 1 : 0)
                << command.toStdString();
        }
    }
    EXPECT_EQ(received.size(), kSenders * kFiles);
}

} // namespace
