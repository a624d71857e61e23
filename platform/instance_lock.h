// Decides which copy of a program of this user listens for the files that other starts hand
// over: the copy that holds the program's instance lock, taken when it starts and held for its
// life. The lock is a lock on a file beside the program's instance socket in the user's private
// runtime folder; the system lets it go when its copy ends, however it ends, so no lock outlives
// its copy.
#pragma once

#include "instance_channel.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace platform {

class InstanceLock
{
public:
    enum class Outcome {
        Taken, // this copy holds the lock now (or held it already)
        HeldElsewhere, // another live copy holds it
        Unavailable, // no private folder, or the file or its lock cannot be had
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock of the program that carries the window property, without waiting.
    Outcome TryTake(const QString &windowProperty);
    bool IsHeld() const { return m_descriptor >= 0; }
    // Lets the lock go: another start may take it.
    void Release();

    // The lock file of the program that carries the window property; empty without a private
    // folder.
    static QString LockPath(const QString &windowProperty);

private:
    int m_descriptor = -1;
};

// Hands the commands to the running copy as HandOverCommands does. Where no copy listens, this
// start takes the lock, to be the copy itself; while another copy holds it without listening (it
// is starting, or it takes no files while it may be ending), the start waits for that copy to
// listen or to end, and gives up once none of the commands was taken for the patience. The
// ending NoListener leaves the commands not taken to this start: it holds the lock then, unless
// no lock can be had at all.
HandOverOutcome HandOverOrTakeLock(InstanceLock &lock, const QString &windowProperty,
                                   const QStringList &commands, std::chrono::milliseconds patience,
                                   const std::function<void()> &waiting = {});

// Opens (making it when needed) a regular file of this user's for a lock on the whole of it
// (flock), never following a link and closed in the programs this one starts; -1 when it
// cannot be had.
int OpenLockFile(const QString &path);
// flock on the file, asked again when a signal breaks the wait: 0, or -1 with errno set.
int LockWholeFile(int descriptor, int operation);

} // namespace platform
