#include "instance_marker.h"

#include "framework/app/temp_folder.h"
#include "platform/private_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The name as a file name: anything but letters, digits, '-' and '_' becomes '_'.
QString fileStem(const QString &name)
{
    QString stem = GetUserDomainSuffix(name);
    for (QChar &c : stem)
        if (!c.isLetterOrNumber() && c != '-' && c != '_')
            c = '_';
    return stem;
}

} // namespace

QBX_InstanceMarker::QBX_InstanceMarker(const QString &name)
    : QBX_InstanceMarker(platform::PrivateRuntimeRoot().path, fileStem(name) + '.')
{
}

std::future<std::unique_ptr<QBX_InstanceMarker>> QBX_InstanceMarker::MakeAside(const QString &name)
{
    const QString folder = platform::PrivateRuntimeRoot().path;
    const QString stem = fileStem(name) + '.';
    return std::async(std::launch::async, [folder, stem] {
        return std::unique_ptr<QBX_InstanceMarker>(new QBX_InstanceMarker(folder, stem));
    });
}

QBX_InstanceMarker::QBX_InstanceMarker(const QString &folder, const QString &stem)
{
    if (folder.isEmpty())
        return;
    const QString own
        = QStringLiteral("%1%2.lock").arg(stem).arg(QCoreApplication::applicationPid());
    const QStringList others
        = QDir(folder).entryList({stem + "*.lock"}, QDir::Files | QDir::Hidden);
    for (const QString &other : others) {
        if (other == own)
            continue;
        QLockFile lock(folder + '/' + other);
        if (lock.tryLock(0))
            lock.unlock(); // left by a copy that is gone: removed
        else if (lock.error() == QLockFile::LockFailedError)
            m_otherRunning = true;
    }
    m_lock = std::make_unique<QLockFile>(folder + '/' + own);
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        m_lock.reset();
}

QBX_InstanceMarker::~QBX_InstanceMarker() = default;
