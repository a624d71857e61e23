// Hands "[open("path")]" commands between running programs of the family. Each program that
// accepts commands listens on a per-user local socket named after its window property; the
// socket lives in the user's private runtime folder, so only the same user can reach it, and
// each end checks that the other is a program of the same user before it says or acts on
// anything. Without a private folder there is no channel: every copy then works on its own.
// Messages are framed: a 4-byte big-endian length, then the UTF-8 text. The listener keeps a
// bounded number of connections (a new one pushes out the one that has been quiet longest),
// drops one that has not sent a whole command within a few seconds, and rests for a moment when
// no descriptor can be had, so that a peer holding connections open neither exhausts the program
// nor keeps it busy; what a connection has sent is read before it is dropped. A sender whose
// listener's queue is full tries again until its time is up.
//
// A sender of many commands (a second start handing over its files) first sends the frame
// kHandOverGreeting; the listener then answers each command it takes with one byte,
// kCommandTaken, so that the sender knows which ones reached it, sends again after a dropped
// connection what was not taken, and gives up on a listener that stops answering. Commands that
// the listener reads only after such a sender has closed its end are not taken: the sender has
// given up on them.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace platform {

// The longest command accepted; anything longer is dropped.
constexpr int kMaxInstanceCommandBytes = 64 * 1024;
// The first frame of a sender that wants each command acknowledged, and the acknowledgement.
inline constexpr char kHandOverGreeting[] = "[hand over]";
constexpr char kCommandTaken = '\x06';

// "[open("path")]" for a path, and the path back out of such a command. The path is everything
// between the fixed opening and the final closing, so any character in it arrives whole; a
// command whose path holds a NUL, which no file name does, is refused.
QString MakeOpenCommand(const QString &path);
std::optional<QString> ParseOpenCommand(const QString &command);

// The socket path of the program that carries the given window property, for this user; empty
// when the user has no private folder.
QString InstanceSocketPath(const QString &windowProperty);

class InstanceServer : public QObject
{
    Q_OBJECT
public:
    // How much the listener takes from its peers. A real sender connects, writes one command and
    // closes within milliseconds.
    struct Limits
    {
        int maxConnections = 16;
        std::chrono::milliseconds idle {5000}; // to send a whole command
        std::chrono::milliseconds acceptPause {500}; // after an accept found no descriptor
    };

    explicit InstanceServer(QObject *parent = nullptr);
    InstanceServer(const Limits &limits, QObject *parent = nullptr);
    ~InstanceServer() override;

    // The clock the listeners measure the idle time by; returns the one it replaces (an empty
    // clock is the system's steady clock).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static Clock SetClock(Clock clock);

    // Starts listening under the window property; false (with errorString) when another live
    // program of this user already listens there or the user has no private folder. Connections
    // from other users are dropped unread.
    bool listen(const QString &windowProperty);
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void commandReceived(const QString &command);

private:
    struct Connection;

    void close();
    void onNewConnection();
    void readFrom(int descriptor);
    // Takes the whole commands a connection has sent; false when the connection was dropped.
    bool takeCommands(int descriptor, bool ended);
    void drop(int descriptor);
    // Drops the connection that has been quiet longest, once what it sent is read.
    void dropQuietest();
    // Stops accepting for the pause; the timer takes it up again.
    void pauseAccepting();
    // Drops the connections past their time, once what they sent is read.
    void dropLate();
    // The same, and sets the timer for the next one.
    void dropIdle();
    void scheduleIdleCheck();

    Limits m_limits;
    // The listening socket (-1 when none), its path and its notifier; the connections read.
    int m_listener = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, std::unique_ptr<Connection>> m_connections;
    // Counts the connections' arrivals and whole commands: the least recent is the quietest.
    std::uint64_t m_activity = 0;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_resumeTimer = nullptr;
    QString m_error;
};

// Sends a command to the running program that carries the window property; false when none of
// this user listens or the command could not be delivered within the timeout.
bool SendToRunningInstance(const QString &windowProperty, const QString &command,
                           int timeoutMs = 3000);

// What became of commands handed to the running program one after the other.
struct HandOverOutcome
{
    enum class Ending {
        AllTaken, // the program took every command that could be sent
        NoListener, // no program of this user listens (any more)
        NoAnswer, // the program answered nothing for the whole patience
    };
    Ending ending = Ending::NoListener;
    // For each command, whether the program took it. A command longer than any the program
    // takes is never sent.
    std::vector<bool> taken;
};

// Hands the commands, in their order, to the running program that carries the window property,
// over one connection on which it acknowledges each command it takes. A dropped connection is
// made again and what was not taken sent again. Waits as long as the program keeps taking
// commands; gives up once it has taken none for the patience. The caller's work, when it gives
// one, runs every few milliseconds of the wait.
HandOverOutcome HandOverCommands(const QString &windowProperty, const QStringList &commands,
                                 std::chrono::milliseconds patience,
                                 const std::function<void()> &waiting = {});

} // namespace platform
