// A connection to a local (AF_UNIX) stream socket made as any program of the same user could
// make it: a peer the tests hold against the single-instance channel.
#pragma once

#include <QString>

namespace testsupport {

// Connects a non-blocking socket to the path without waiting for the listener to take the
// connection; the descriptor (the caller closes it), or -1 when the path does not fit a socket
// address or the listener's queue is full.
int ConnectWithoutWaiting(const QString &socketPath);

} // namespace testsupport
