#include "platform/save_file.h"

#include "platform/file_access.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray();
    return path.left(slash + 1);
}

QByteArray BaseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Opens a new file named after the target in its folder; -1 with errno set when none can be made.
int CreateBeside(const QByteArray &target, QByteArray &name)
{
    const QByteArray stem = FolderOf(target) + '.' + BaseNameOf(target) + ".part-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd
            = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Why this user may not write the file: a rename over a file asks only the folder's permission,
// so a save would otherwise reach files that a write in place never could (made read-only by their
// owner, or another user's). The system is asked for the identity files are reached with (the file
// system user and group, and the capabilities in effect), so ACLs and the superuser are answered
// as a write would be. The file is not opened: an open for writing breaks a lease that another
// program (a file server) holds on it, and is refused while the lease is held. 0 when it may be
// written, or when it has gone meanwhile.
int WhyNotWritable(const QByteArray &file)
{
#ifdef SYS_faccessat2
    if (::syscall(SYS_faccessat2, AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0)
        return 0;
    // A kernel without the call says ENOSYS; a container's filter that does not know it may say
    // EPERM, which the older call below answers again for a file that really refuses it.
    if (errno != ENOSYS && errno != EPERM)
        return errno == ENOENT ? 0 : errno;
#endif
    // The older call answers for the real user and group, which are this program's own.
    if (::syscall(SYS_faccessat, AT_FDCWD, file.constData(), W_OK) == 0)
        return 0;
    return errno == ENOENT ? 0 : errno;
}

// What a save may put in the target's place. Nothing there, or a link (replaced by a file of our
// own, never followed), may be replaced; so may a regular file its user may write, and the new
// file then takes its permissions. A folder, a pipe, a device or a socket is refused, and so is a
// file its user may not write.
struct TargetCheck
{
    bool replaceable = true;
    QString why; // the reason it is refused
    int error = 0; // the system's error number of the reason, 0 when the reason is our own
    bool keepMode = false;
    mode_t mode = 0;
};

TargetCheck CheckTarget(const QByteArray &target)
{
    TargetCheck check;
    struct stat status
    {
    };
    if (::lstat(target.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return check;
    if (S_ISDIR(status.st_mode)) {
        check.replaceable = false;
        check.why = QStringLiteral("It is a folder, not a file.");
    } else if (!S_ISREG(status.st_mode)) {
        check.replaceable = false;
        check.why = QStringLiteral("It is not a regular file (a pipe, a device or a socket), so "
                                   "it is not written.");
    } else if (const int error = WhyNotWritable(target); error != 0) {
        check.replaceable = false;
        check.why = Reason(error);
        check.error = error;
    } else {
        check.keepMode = true;
        check.mode = status.st_mode & 07777;
    }
    return check;
}

std::mutex g_scratchMutex;
QStringList g_scratchFolders;

std::mutex g_flushHookMutex;
std::function<void(const QString &)> g_flushHook;

void RunFlushHook(const QString &path)
{
    std::function<void(const QString &)> hook;
    {
        std::lock_guard lock(g_flushHookMutex);
        hook = g_flushHook;
    }
    if (hook)
        hook(path);
}

} // namespace

void MarkScratchFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    std::lock_guard lock(g_scratchMutex);
    g_scratchFolders.append(QDir::cleanPath(folder));
}

void UnmarkScratchFolder(const QString &folder)
{
    std::lock_guard lock(g_scratchMutex);
    g_scratchFolders.removeOne(QDir::cleanPath(folder));
}

void SetFlushHookForTesting(std::function<void(const QString &path)> hook)
{
    std::lock_guard lock(g_flushHookMutex);
    g_flushHook = std::move(hook);
}

bool IsInScratchFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    std::lock_guard lock(g_scratchMutex);
    for (const QString &folder : g_scratchFolders) {
        if (clean.size() > folder.size() + 1 && clean.startsWith(folder)
            && clean[folder.size()] == QLatin1Char('/'))
            return true;
    }
    return false;
}

QString CreateSiblingFile(const QString &target, QString *why)
{
    const QByteArray encoded = EncodeFileName(target);
    if (const TargetCheck check = CheckTarget(encoded); !check.replaceable) {
        if (why)
            *why = check.why;
        return QString();
    }
    QByteArray name;
    const int fd = CreateBeside(encoded, name);
    if (fd < 0) {
        if (why)
            *why = Reason(errno);
        return QString();
    }
    ::close(fd);
    return DecodeFileName(name);
}

bool ReplaceWithSibling(const QString &written, const QString &target, QString *why)
{
    const QByteArray from = EncodeFileName(written);
    const QByteArray to = EncodeFileName(target);
    auto fail = [&](const QString &reason) {
        ::unlink(from.constData());
        if (why)
            *why = reason;
        return false;
    };
    // Asked again: the target may have changed while the file was written.
    const TargetCheck check = CheckTarget(to);
    if (!check.replaceable)
        return fail(check.why);
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return fail(Reason(errno));
    int error = 0;
    if (check.keepMode && ::fchmod(fd, check.mode) != 0)
        error = errno;
    else if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    ::close(fd);
    if (error == 0 && ::rename(from.constData(), to.constData()) != 0)
        error = errno;
    return error == 0 || fail(Reason(error));
}

SaveFile::SaveFile(const QString &path)
    : m_path(path)
    , m_target(EncodeFileName(path))
{
}

SaveFile::~SaveFile()
{
    Discard();
}

void SaveFile::Fail(int error)
{
    if (m_failed)
        return;
    m_failed = true;
    m_systemError = error;
    setErrorString(Reason(error));
}

void SaveFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool SaveFile::open(OpenMode mode)
{
    Discard();
    m_failed = false;
    m_systemError = 0;
    m_size = 0;
    if ((mode & ~(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        || !(mode & QIODevice::WriteOnly)) {
        setErrorString(QStringLiteral("A file being saved can only be written."));
        return false;
    }
    if (m_path.isEmpty()) {
        setErrorString(QStringLiteral("No file name was given."));
        return false;
    }
    const TargetCheck check = CheckTarget(m_target);
    if (!check.replaceable) {
        setErrorString(check.why);
        m_systemError = check.error;
        return false;
    }
    QByteArray name;
    m_fd = CreateBeside(m_target, name);
    if (m_fd >= 0)
        m_temporary = name;
    if (m_fd < 0) {
        const int error = errno;
        setErrorString(Reason(error));
        m_systemError = error;
        return false;
    }
    if (check.keepMode)
        ::fchmod(m_fd, check.mode);
    m_scratch = IsInScratchFolder(m_path);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 SaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SaveFile::writeData(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(m_fd, data + done, std::size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A write that made no progress without an error (a full disk on some systems) is a
            // failure all the same.
            Fail(wrote < 0 ? errno : ENOSPC);
            return -1;
        }
        done += wrote;
    }
    const qint64 end = ::lseek(m_fd, 0, SEEK_CUR);
    if (end > m_size)
        m_size = end;
    return done;
}

bool SaveFile::seek(qint64 position)
{
    if (m_fd < 0 || m_failed || position < 0)
        return false;
    if (::lseek(m_fd, off_t(position), SEEK_SET) < 0) {
        Fail(errno);
        return false;
    }
    return QIODevice::seek(position);
}

bool SaveFile::commit()
{
    if (m_fd < 0) {
        if (!m_failed)
            setErrorString(QStringLiteral("The file is not open."));
        return false;
    }
    if (!m_failed && !m_scratch) {
        RunFlushHook(m_path);
        if (::fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
            Fail(errno);
    }
    const int descriptor = m_fd;
    m_fd = -1;
    if (::close(descriptor) != 0 && errno != EINTR)
        Fail(errno);
    if (!m_failed && ::rename(m_temporary.constData(), m_target.constData()) != 0)
        Fail(errno);
    if (!m_failed)
        m_temporary.clear();
    const bool ok = !m_failed;
    Discard();
    return ok;
}

void SaveFile::cancelWriting()
{
    Discard();
}

} // namespace platform
