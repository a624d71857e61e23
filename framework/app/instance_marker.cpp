#include "instance_marker.h"

#include "framework/app/temp_folder.h"
#include "platform/instance_lock.h"
#include "platform/private_folder.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <utility>

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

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

// A copy doing its work alone holds the lock for as long as that takes; one that is stopped
// meanwhile is not waited for without end.
constexpr int kLongestWaitMs = 60000;

} // namespace

// The file every copy of the program marks itself on.
struct QBX_InstanceMarker::Place
{
    QString path;

    explicit Place(const QString &name)
    {
        const QString folder = platform::PrivateRuntimeRoot().path;
        if (!folder.isEmpty())
            path = folder + '/' + fileStem(name) + QStringLiteral(".running");
    }
};

QBX_InstanceMarker::QBX_InstanceMarker(const QString &name, const std::function<void()> &whenAlone)
    : QBX_InstanceMarker(Place(name), whenAlone)
{
}

std::future<std::unique_ptr<QBX_InstanceMarker>>
QBX_InstanceMarker::MakeAside(const QString &name, std::function<void()> whenAlone)
{
    return std::async(std::launch::async, [place = Place(name), whenAlone = std::move(whenAlone)] {
        return std::unique_ptr<QBX_InstanceMarker>(new QBX_InstanceMarker(place, whenAlone));
    });
}

QBX_InstanceMarker::QBX_InstanceMarker(const Place &place, const std::function<void()> &whenAlone)
{
    const int descriptor = platform::OpenLockFile(place.path);
    if (descriptor < 0)
        return;
    // Only a start that finds no copy's mark has the file alone; the others wait below until it
    // shares its own. The decision, the work done alone and the mark are one step: no copy can
    // start between them.
    if (platform::LockWholeFile(descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_otherRunning = false;
        if (whenAlone)
            whenAlone();
    }
    // Held exclusively, the lock becomes shared at once; a start waiting for another's work done
    // alone takes its share once that is done.
    const QDeadlineTimer deadline(kLongestWaitMs);
    while (platform::LockWholeFile(descriptor, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(descriptor);
            m_otherRunning = true;
            return;
        }
        ::poll(nullptr, 0, 5);
    }
    m_descriptor = descriptor;
}

QBX_InstanceMarker::~QBX_InstanceMarker()
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}
