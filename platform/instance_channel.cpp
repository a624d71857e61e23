#include "instance_channel.h"

#include "file_access.h"
#include "private_folder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <sys/socket.h>

namespace platform {

namespace {

const QString kOpenPrefix = QStringLiteral("[open(\"");
const QString kOpenSuffix = QStringLiteral("\")]");

// Only a program of this same user may hand over a file or be handed one: anyone else learns
// nothing and steers nothing.
bool peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred peer
    {
    };
    socklen_t length = sizeof peer;
    const qintptr descriptor = socket.socketDescriptor();
    return descriptor >= 0
        && getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof peer && peer.uid == OwnUserId();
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
    return command.mid(kOpenPrefix.size(),
                       command.size() - kOpenPrefix.size() - kOpenSuffix.size());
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

InstanceServer::InstanceServer(QObject *parent)
    : QObject(parent)
{
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &windowProperty)
{
    const QString path = InstanceSocketPath(windowProperty);
    if (path.isEmpty()) {
        m_error = PrivateRuntimeRoot().error;
        return false;
    }
    // A live copy answers a connection; a socket left behind by one that died does not, and one
    // of another user is not ours to defer to.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500) && peerIsThisUser(probe)) {
            m_error = QStringLiteral("Another copy of the program is running.");
            return false;
        }
    }
    QLocalServer::removeServer(path);
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_error = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
    return true;
}

void InstanceServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void InstanceServer::readFrom(QLocalSocket *socket)
{
    for (;;) {
        if (socket->bytesAvailable() < 4)
            return;
        char header[4];
        socket->peek(header, 4);
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > quint32(kMaxInstanceCommandBytes)) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < qint64(4 + length))
            return;
        socket->read(4);
        const QByteArray text = socket->read(length);
        // The command carries a file name: its bytes are kept as they came (see file_access.h).
        Q_EMIT commandReceived(DecodeFileName(text));
    }
}

bool SendToRunningInstance(const QString &windowProperty, const QString &command, int timeoutMs)
{
    const QByteArray text = EncodeFileName(command);
    if (text.size() > kMaxInstanceCommandBytes)
        return false;
    const QString path = InstanceSocketPath(windowProperty);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return false;
    }
    char header[4];
    qToBigEndian<quint32>(quint32(text.size()), header);
    socket.write(header, 4);
    socket.write(text);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace platform
