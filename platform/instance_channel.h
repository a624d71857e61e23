// Hands "[open("path")]" commands between running programs of the family. Each program that
// accepts commands listens on a per-user local socket named after its window property; the
// socket lives in the user's private runtime folder, so only the same user can reach it, and
// each end checks that the other is a program of the same user before it says or acts on
// anything. Without a private folder there is no channel: every copy then works on its own.
// Messages are framed: a 4-byte big-endian length, then the UTF-8 text.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace platform {

// The longest command accepted; anything longer is dropped.
constexpr int kMaxInstanceCommandBytes = 64 * 1024;

// "[open("path")]" for a path, and the path back out of such a command. The path is everything
// between the fixed opening and the final closing, so any character in it arrives whole.
QString MakeOpenCommand(const QString &path);
std::optional<QString> ParseOpenCommand(const QString &command);

// The socket path of the program that carries the given window property, for this user; empty
// when the user has no private folder.
QString InstanceSocketPath(const QString &windowProperty);

class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;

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
    void drop(int descriptor);

    // The listening socket (-1 when none), its path and its notifier; the connections read.
    int m_listener = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, std::unique_ptr<Connection>> m_connections;
    QString m_error;
};

// Sends a command to the running program that carries the window property; false when none of
// this user listens or the command could not be delivered within the timeout.
bool SendToRunningInstance(const QString &windowProperty, const QString &command,
                           int timeoutMs = 3000);

} // namespace platform
