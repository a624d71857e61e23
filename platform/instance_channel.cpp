#include "instance_channel.h"

#include "file_access.h"
#include "private_folder.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kOpenPrefix = QStringLiteral("[open(\"");
const QString kOpenSuffix = QStringLiteral("\")]");

// Only a program of this same user may hand over a file or be handed one: anyone else learns
// nothing and steers nothing.
bool peerIsThisUser(int descriptor)
{
    struct ucred peer
    {
    };
    socklen_t length = sizeof peer;
    return descriptor >= 0 && getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof peer && peer.uid == OwnUserId();
}

// The socket's address; false when the path does not fit.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = sockaddr_un();
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

using SteadyClock = std::chrono::steady_clock;

int millisecondsLeft(SteadyClock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now())
              .count();
    return left > 0 ? int(left) : 0;
}

// Waits until the descriptor is ready for the events or the deadline passes.
bool waitFor(int descriptor, short events, SteadyClock::time_point deadline)
{
    for (;;) {
        pollfd entry {descriptor, events, 0};
        const int ready = poll(&entry, 1, millisecondsLeft(deadline));
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A connection to the socket at the path, made within the time; -1 when nobody listens or the
// listener's queue stayed full (busy set then). The caller's work runs between the tries.
int connectTo(const QString &path, SteadyClock::time_point deadline, bool *busy = nullptr,
              const std::function<void()> &waiting = {})
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return -1;
    for (;;) {
        const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (descriptor < 0)
            return -1;
        if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address)
            == 0)
            return descriptor;
        const int error = errno;
        ::close(descriptor);
        // A listener whose queue is full refuses the connection until it takes one of those
        // waiting: tried again until the time is up.
        if (error != EAGAIN)
            return -1;
        if (busy)
            *busy = true;
        if (millisecondsLeft(deadline) <= 0)
            return -1;
        poll(nullptr, 0, std::min(5, millisecondsLeft(deadline)));
        if (waiting)
            waiting();
    }
}

// Writes all the bytes within the time.
bool writeAll(int descriptor, const QByteArray &bytes, SteadyClock::time_point deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::send(descriptor, bytes.constData() + done,
                                       size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (written > 0) {
            done += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN && waitFor(descriptor, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// The text with its length before it.
QByteArray framed(const QByteArray &text)
{
    char header[4];
    qToBigEndian<quint32>(quint32(text.size()), header);
    return QByteArray(header, 4) + text;
}

InstanceServer::Clock &clockInUse()
{
    static InstanceServer::Clock clock;
    return clock;
}

SteadyClock::time_point listenerNow()
{
    return clockInUse() ? clockInUse()() : SteadyClock::now();
}

QString safeName(const QString &text)
{
    QString name;
    for (const QChar c : text)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == '.' ? c : QChar('_');
    return name;
}

} // namespace

QString MakeOpenCommand(const QString &path)
{
    return kOpenPrefix + path + kOpenSuffix;
}

std::optional<QString> ParseOpenCommand(const QString &command)
{
    if (!command.startsWith(kOpenPrefix) || !command.endsWith(kOpenSuffix)
        || command.size() < kOpenPrefix.size() + kOpenSuffix.size())
        return std::nullopt;
    QString path
        = command.mid(kOpenPrefix.size(), command.size() - kOpenPrefix.size() - kOpenSuffix.size());
    // No file name holds a NUL: the system would take the name up to it, another file.
    if (path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

QString InstanceSocketPath(const QString &windowProperty)
{
    // Without a folder of the user's own there is no channel: a shared folder would let another
    // user listen first.
    const PrivateFolder root = PrivateRuntimeRoot();
    if (root.path.isEmpty())
        return {};
    return root.path + QStringLiteral("/quillmoore-%1.sock").arg(safeName(windowProperty));
}

// What a connection has sent so far, when it last did something (its arrival or a whole
// command, in the order of the listener's activity), until when it may take to send a whole
// command, and whether its sender waits for each command to be acknowledged.
struct InstanceServer::Connection
{
    QSocketNotifier *notifier = nullptr;
    QByteArray received;
    std::uint64_t lastActive = 0;
    SteadyClock::time_point deadline;
    bool greeted = false; // its first frame has come
    bool handOver = false;
};

InstanceServer::InstanceServer(QObject *parent)
    : InstanceServer(Limits(), parent)
{
}

InstanceServer::InstanceServer(const Limits &limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_idleTimer(new QTimer(this))
    , m_resumeTimer(new QTimer(this))
{
    m_limits.maxConnections = std::max(m_limits.maxConnections, 1);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &InstanceServer::dropIdle);
    m_resumeTimer->setSingleShot(true);
    connect(m_resumeTimer, &QTimer::timeout, this, [this] {
        if (m_notifier)
            m_notifier->setEnabled(true);
    });
}

InstanceServer::~InstanceServer()
{
    close();
}

InstanceServer::Clock InstanceServer::SetClock(Clock clock)
{
    return std::exchange(clockInUse(), std::move(clock));
}

void InstanceServer::close()
{
    while (!m_connections.empty())
        drop(m_connections.begin()->first);
    m_resumeTimer->stop();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
        // The socket goes with the listener: a later start finds no one to hand its files to.
        QFile::remove(m_path);
    }
}

bool InstanceServer::listen(const QString &windowProperty)
{
    const QString path = InstanceSocketPath(windowProperty);
    if (path.isEmpty()) {
        m_error = PrivateRuntimeRoot().error;
        return false;
    }
    // A live copy answers a connection; a socket left behind by one that died does not, and one
    // of another user is not ours to defer to. A queue that stays full is a live copy kept busy:
    // its socket is not taken from it (the folder is the user's own, so it is the user's copy).
    bool busy = false;
    const int probe = connectTo(path, SteadyClock::now() + std::chrono::milliseconds(500), &busy);
    const bool running = probe >= 0 ? peerIsThisUser(probe) : busy;
    if (probe >= 0)
        ::close(probe);
    if (running) {
        m_error = QStringLiteral("Another copy of the program is running.");
        return false;
    }
    close();
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        m_error = QStringLiteral("The socket path is too long: ") + path;
        return false;
    }
    QFile::remove(path);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Only this user may connect (the folder is the user's own as well).
    if (listener < 0
        || bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(listener, 16) != 0) {
        m_error = QStringLiteral("Cannot listen on %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (listener >= 0) {
            ::close(listener);
            QFile::remove(path);
        }
        return false;
    }
    m_listener = listener;
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceServer::onNewConnection);
    return true;
}

void InstanceServer::onNewConnection()
{
    // Connections past their time go first: after a long pause of the program they would
    // otherwise count against the bound and push out fresh ones.
    dropLate();
    // Connections that keep coming are taken a handful at a time: the other events of the program
    // go on between the handfuls.
    for (int taken = 0; taken < m_limits.maxConnections; ++taken) {
        const int descriptor = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                break;
            // No descriptor to be had (the process's or the system's are all taken): the
            // quietest connection kept gives its own to the one waiting. With none kept, the
            // waiting connection stays waiting and the listener would be reported ready again at
            // once: it rests for a moment instead.
            if ((error == EMFILE || error == ENFILE) && !m_connections.empty()) {
                dropQuietest();
                continue;
            }
            pauseAccepting();
            break;
        }
        if (!peerIsThisUser(descriptor)) {
            ::close(descriptor);
            continue;
        }
        // A new connection pushes out the one quiet longest: a real sender, which writes its
        // command as it connects, is read at once, whatever a peer holding connections open does.
        if (int(m_connections.size()) >= m_limits.maxConnections)
            dropQuietest();
        auto connection = std::make_unique<Connection>();
        connection->lastActive = ++m_activity;
        connection->deadline = listenerNow() + m_limits.idle;
        connection->notifier
            = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, descriptor] { readFrom(descriptor); });
        m_connections[descriptor] = std::move(connection);
        readFrom(descriptor);
    }
    scheduleIdleCheck();
}

void InstanceServer::pauseAccepting()
{
    if (!m_notifier)
        return;
    m_notifier->setEnabled(false);
    m_resumeTimer->start(m_limits.acceptPause);
}

void InstanceServer::dropQuietest()
{
    const auto quietest = std::min_element(
        m_connections.begin(), m_connections.end(),
        [](const auto &a, const auto &b) { return a.second->lastActive < b.second->lastActive; });
    if (quietest == m_connections.end())
        return;
    // What it has sent is taken first: a sender that wrote its command and closed its end has
    // been told that the command was delivered.
    const int descriptor = quietest->first;
    readFrom(descriptor);
    drop(descriptor);
}

void InstanceServer::dropLate()
{
    std::vector<int> late;
    for (const auto &[descriptor, connection] : m_connections) {
        if (connection->deadline <= listenerNow())
            late.push_back(descriptor);
    }
    for (const int descriptor : late) {
        // The program may have been busy for longer than the idle time while the command came:
        // it is read before the connection counts as idle.
        readFrom(descriptor);
        const auto found = m_connections.find(descriptor);
        if (found != m_connections.end() && found->second->deadline <= listenerNow())
            drop(descriptor);
    }
}

void InstanceServer::dropIdle()
{
    dropLate();
    scheduleIdleCheck();
}

void InstanceServer::scheduleIdleCheck()
{
    if (m_connections.empty()) {
        m_idleTimer->stop();
        return;
    }
    SteadyClock::time_point first = SteadyClock::time_point::max();
    for (const auto &[descriptor, connection] : m_connections)
        first = std::min(first, connection->deadline);
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(first - listenerNow()).count();
    // A millisecond more: the timer may fire a little early.
    m_idleTimer->start(std::chrono::milliseconds(std::max<long long>(left, 0) + 1));
}

void InstanceServer::drop(int descriptor)
{
    const auto found = m_connections.find(descriptor);
    if (found == m_connections.end())
        return;
    // Deleted later: the notifier may be the one whose signal is being handled.
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    ::close(descriptor);
    m_connections.erase(found);
}

void InstanceServer::readFrom(int descriptor)
{
    const auto found = m_connections.find(descriptor);
    if (found == m_connections.end())
        return;
    QByteArray &received = found->second->received;
    bool ended = false;
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got > 0) {
            received.append(buffer, got);
            if (received.size() > 4 + kMaxInstanceCommandBytes + qsizetype(sizeof buffer))
                break;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ended = got == 0 || errno != EAGAIN;
        break;
    }
    if (!takeCommands(descriptor, ended))
        return;
    if (ended) {
        drop(descriptor);
        scheduleIdleCheck();
    }
}

bool InstanceServer::takeCommands(int descriptor, bool ended)
{
    Connection &connection = *m_connections.at(descriptor);
    QByteArray &received = connection.received;
    // Each whole command is taken; one longer than any command ends the connection.
    std::vector<QByteArray> commands;
    qsizetype used = 0;
    while (received.size() - used >= 4) {
        const quint32 length = qFromBigEndian<quint32>(received.constData() + used);
        if (length > quint32(kMaxInstanceCommandBytes)) {
            drop(descriptor);
            return false;
        }
        if (received.size() - used < qsizetype(4 + length))
            break;
        QByteArray text = received.mid(used + 4, length);
        used += 4 + length;
        if (!std::exchange(connection.greeted, true) && text == kHandOverGreeting) {
            connection.handOver = true;
            continue;
        }
        commands.push_back(std::move(text));
    }
    received.remove(0, used);
    if (commands.empty())
        return true;
    // A sender waiting for each command's answer that has closed its end has given up on the
    // ones not answered (and told its user so).
    if (connection.handOver && ended)
        return true;
    // A sender of several commands has the time again for each.
    connection.deadline = listenerNow() + m_limits.idle;
    connection.lastActive = ++m_activity;
    size_t answered = commands.size();
    if (connection.handOver) {
        const QByteArray answers(qsizetype(commands.size()), kCommandTaken);
        const ssize_t sent = ::send(descriptor, answers.constData(), size_t(answers.size()),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        answered = sent > 0 ? size_t(sent) : 0;
    }
    // A command whose answer could not be sent is not taken: its sender sends it again.
    const QPointer<InstanceServer> self(this);
    for (size_t i = 0; i < answered && self; ++i) {
        // The command carries a file name: its bytes are kept as they came (see file_access.h).
        Q_EMIT commandReceived(DecodeFileName(commands[i]));
    }
    if (!self)
        return false;
    if (answered < commands.size()) {
        drop(descriptor);
        return false;
    }
    return m_connections.count(descriptor) > 0;
}

bool SendToRunningInstance(const QString &windowProperty, const QString &command, int timeoutMs)
{
    const QByteArray text = EncodeFileName(command);
    if (text.size() > kMaxInstanceCommandBytes)
        return false;
    const QString path = InstanceSocketPath(windowProperty);
    if (path.isEmpty())
        return false;
    const SteadyClock::time_point deadline
        = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const int descriptor = connectTo(path, deadline);
    if (descriptor < 0)
        return false;
    if (!peerIsThisUser(descriptor)) {
        ::close(descriptor);
        return false;
    }
    const bool sent = writeAll(descriptor, framed(text), deadline);
    // Once written, the bytes are the receiver's to read, after this end has closed as well.
    ::close(descriptor);
    return sent;
}

namespace {

// How far a hand-over sends ahead of the answers: the listener reads all of it, and a closing of
// this end behind it, at one go.
constexpr qsizetype kBytesAhead = 32 * 1024;
// How long a hand-over waits on the listener before it runs its caller's work again.
constexpr int kWaitingSlice = 10;

// One connection of a hand-over: what it has still to write and how far it has come.
class HandOverConnection
{
public:
    explicit HandOverConnection(int descriptor)
        : m_descriptor(descriptor)
        , m_unwritten(framed(QByteArray(kHandOverGreeting)))
    {
    }
    ~HandOverConnection() { ::close(m_descriptor); }
    HandOverConnection(const HandOverConnection &) = delete;
    HandOverConnection &operator=(const HandOverConnection &) = delete;

    int descriptor() const { return m_descriptor; }
    bool broken() const { return m_broken; }
    bool hasUnwritten() const { return !m_unwritten.isEmpty(); }
    void add(const QByteArray &frame) { m_unwritten += frame; }

    void write()
    {
        const ssize_t written = ::send(m_descriptor, m_unwritten.constData(),
                                       size_t(m_unwritten.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0)
            m_unwritten.remove(0, written);
        else if (written < 0 && errno != EAGAIN && errno != EINTR)
            stopWriting();
    }
    // The answers that have come; -1 once the listener has closed the connection (after every
    // answer it sent is read).
    int readAnswers()
    {
        char answers[1024];
        const ssize_t got = ::recv(m_descriptor, answers, sizeof answers, MSG_DONTWAIT);
        if (got > 0)
            return int(std::count(answers, answers + got, kCommandTaken));
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return 0;
        return -1;
    }
    // The listener has dropped the connection: its answers are still read to the end.
    void stopWriting()
    {
        m_unwritten.clear();
        m_broken = true;
    }

private:
    int m_descriptor;
    QByteArray m_unwritten;
    bool m_broken = false;
};

} // namespace

HandOverOutcome HandOverCommands(const QString &windowProperty, const QStringList &commands,
                                 std::chrono::milliseconds patience,
                                 const std::function<void()> &waiting)
{
    HandOverOutcome outcome;
    outcome.taken.assign(size_t(commands.size()), false);
    // The frames to send, with the index of each one's command.
    std::vector<std::pair<qsizetype, QByteArray>> frames;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const QByteArray text = EncodeFileName(commands[i]);
        if (text.size() <= kMaxInstanceCommandBytes)
            frames.emplace_back(i, framed(text));
    }
    const QString path = InstanceSocketPath(windowProperty);
    if (path.isEmpty())
        return outcome;

    SteadyClock::time_point lastAnswer = SteadyClock::now();
    std::unique_ptr<HandOverConnection> connection;
    size_t answered = 0; // the frames taken, from the first on
    size_t sent = 0; // the frames sent on this connection, from the first one not taken
    qsizetype bytesAhead = 0;
    bool anyConnection = false;
    for (;;) {
        if (!connection) {
            // A listener that drops the connection again at once is not tried without a pause.
            if (anyConnection)
                poll(nullptr, 0, std::min(5, millisecondsLeft(lastAnswer + patience)));
            bool busy = false;
            const int descriptor = connectTo(path, lastAnswer + patience, &busy, waiting);
            if (descriptor < 0) {
                outcome.ending = busy ? HandOverOutcome::Ending::NoAnswer
                                      : HandOverOutcome::Ending::NoListener;
                return outcome;
            }
            if (!peerIsThisUser(descriptor)) {
                ::close(descriptor);
                return outcome;
            }
            connection = std::make_unique<HandOverConnection>(descriptor);
            anyConnection = true;
            sent = answered;
            bytesAhead = 0;
        }
        if (answered == frames.size()) {
            outcome.ending = HandOverOutcome::Ending::AllTaken;
            return outcome;
        }
        // The frames ahead of the answers: the first one whatever its size.
        while (!connection->broken() && sent < frames.size()
               && (sent == answered || bytesAhead + frames[sent].second.size() <= kBytesAhead)) {
            connection->add(frames[sent].second);
            bytesAhead += frames[sent].second.size();
            ++sent;
        }
        const int left = millisecondsLeft(lastAnswer + patience);
        if (left <= 0) {
            outcome.ending = HandOverOutcome::Ending::NoAnswer;
            return outcome;
        }
        pollfd entry {connection->descriptor(),
                      short(POLLIN | (connection->hasUnwritten() ? POLLOUT : 0)), 0};
        const int ready = poll(&entry, 1, waiting ? std::min(left, kWaitingSlice) : left);
        if (ready < 0 && errno != EINTR) {
            outcome.ending = HandOverOutcome::Ending::NoAnswer;
            return outcome;
        }
        if (ready <= 0) {
            if (waiting)
                waiting();
            continue;
        }
        if (entry.revents & POLLOUT)
            connection->write();
        if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
            const int answers = connection->readAnswers();
            if (answers < 0) {
                connection.reset();
                continue;
            }
            for (int i = 0; i < answers && answered < sent; ++i) {
                outcome.taken[size_t(frames[answered].first)] = true;
                bytesAhead -= frames[answered].second.size();
                ++answered;
            }
            if (answers > 0)
                lastAnswer = SteadyClock::now();
        }
    }
}

} // namespace platform
