// Tells whether another running copy of this program belongs to the same user. Each copy holds
// a lock file of its own in the user's private runtime folder for its lifetime; a lock left by a
// copy that died is recognised and removed. It never stops a second copy from running.
#pragma once

#include <QLockFile>
#include <QString>

#include <future>
#include <memory>

class QBX_InstanceMarker
{
public:
    // The name is made per user with GetUserDomainSuffix.
    explicit QBX_InstanceMarker(const QString &name);
    // The same, made on a thread of its own: the lock file is written through to the disk, which
    // can take tens of milliseconds that a start need not wait for. The name and the folder are
    // found here, in the caller's thread.
    static std::future<std::unique_ptr<QBX_InstanceMarker>> MakeAside(const QString &name);
    ~QBX_InstanceMarker();
    QBX_InstanceMarker(const QBX_InstanceMarker &) = delete;
    QBX_InstanceMarker &operator=(const QBX_InstanceMarker &) = delete;

    // Whether another live copy held its marker when this one was made. The start-up cleaning of
    // the temporary folder runs only when this is false.
    bool OtherInstanceRunning() const { return m_otherRunning; }

private:
    QBX_InstanceMarker(const QString &folder, const QString &stem);

    std::unique_ptr<QLockFile> m_lock;
    bool m_otherRunning = false;
};
