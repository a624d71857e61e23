/*
 * Opens a non-blocking local stream socket and connects it to a filesystem path without waiting
 * for the listener. On success the caller owns the descriptor; on any failure the socket is closed
 * and -1 is returned.
 */
#include "unix_socket.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

int ConnectWithoutWaiting(const QString &socketPath)
{
    const QByteArray name = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A name at least as long as sun_path is rejected, so the zero-filled address always keeps a
    // terminating null.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor >= 0
        && ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return descriptor;
    if (descriptor >= 0)
        ::close(descriptor);
    return -1;
}

} // namespace testsupport
