/*
 * Opens and locks the file that decides which running copy of the program takes over later starts'
 * files, and runs a start's hand-over loop around it. OpenLockFile and LockWholeFile are the
 * system steps TryTake builds on; the descriptor TryTake keeps is the lock itself, held until
 * Release or the destructor closes it. HandOverOrTakeLock alternates HandOverCommands and TryTake:
 * the commands go to a listening copy first, and the lock is tried only when none listens.
 */
#include "instance_lock.h"

#include "instance_channel.h"
#include "private_folder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenLockFile(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const int descriptor
        = ::open(QFile::encodeName(path).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (descriptor < 0)
        return -1;
    struct stat status
    {
    };
    // Only a regular file owned by this user is accepted; anything else at the path is refused and
    // its descriptor closed so none leaks.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != OwnUserId()) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

int LockWholeFile(int descriptor, int operation)
{
    int result;
    // A signal can break flock before it returns; it is then asked again, and other failures keep
    // flock's errno.
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

InstanceLock::~InstanceLock()
{
    Release();
}

QString InstanceLock::LockPath(const QString &windowProperty)
{
    const QString socket = InstanceSocketPath(windowProperty);
    return socket.isEmpty() ? QString() : socket + QStringLiteral(".lock");
}

InstanceLock::Outcome InstanceLock::TryTake(const QString &windowProperty)
{
    if (IsHeld())
        return Outcome::Taken;
    const int descriptor = OpenLockFile(LockPath(windowProperty));
    if (descriptor < 0)
        return Outcome::Unavailable;
    if (LockWholeFile(descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_descriptor = descriptor;
        return Outcome::Taken;
    }
    // errno is read before close can change it. Only EWOULDBLOCK means another open file holds the
    // lock; any other failure is Unavailable.
    const bool held = errno == EWOULDBLOCK;
    ::close(descriptor);
    return held ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

void InstanceLock::Release()
{
    // Closing the file lets the lock go.
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}

HandOverOutcome HandOverOrTakeLock(InstanceLock &lock, const QString &windowProperty,
                                   const QStringList &commands, std::chrono::milliseconds patience,
                                   const std::function<void()> &waiting)
{
    using Clock = std::chrono::steady_clock;
    HandOverOutcome outcome;
    outcome.taken.assign(size_t(commands.size()), false);
    Clock::time_point lastTaken = Clock::now();
    for (;;) {
        QStringList left;
        std::vector<size_t> indices;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            if (!outcome.taken[size_t(i)]) {
                left.append(commands[i]);
                indices.push_back(size_t(i));
            }
        }
        // Patience counts from the last round that took a command: with patience 2000 ms and 1500
        // ms since, this round gets 500 ms. At least 1 ms is passed, never zero or less.
        const auto waited
            = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastTaken);
        const HandOverOutcome part
            = HandOverCommands(windowProperty, left,
                               std::max(patience - waited, std::chrono::milliseconds(1)), waiting);
        bool anyTaken = false;
        for (size_t i = 0; i < indices.size(); ++i) {
            if (part.taken[i]) {
                outcome.taken[indices[i]] = true;
                anyTaken = true;
            }
        }
        if (anyTaken)
            lastTaken = Clock::now();
        if (part.ending != HandOverOutcome::Ending::NoListener) {
            outcome.ending = part.ending;
            return outcome;
        }
        // No listener: Taken means this start holds the lock now, Unavailable that no lock can be
        // had; both end with NoListener. Only HeldElsewhere keeps waiting.
        if (lock.TryTake(windowProperty) != InstanceLock::Outcome::HeldElsewhere) {
            outcome.ending = HandOverOutcome::Ending::NoListener;
            return outcome;
        }
        if (Clock::now() - lastTaken >= patience) {
            outcome.ending = HandOverOutcome::Ending::NoAnswer;
            return outcome;
        }
        // The copy holding the lock is not listening yet, or not any more.
        ::poll(nullptr, 0, 10);
        if (waiting)
            waiting();
    }
}

} // namespace platform
