#include "private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The folder this process made (or found) when the fixed name was taken, known by its identity
// so that it is recognised even while a test plays another user.
struct MadeFolder
{
    QString base; // the fixed name it stands in for
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

struct RuntimeState
{
    std::mutex mutex;
    std::optional<uid_t> ownUid;
    MadeFolder made;
};

RuntimeState &state()
{
    static RuntimeState runtime;
    return runtime;
}

bool lstatPath(const QString &path, struct stat &info)
{
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isPrivate(const struct stat &info, uid_t owner)
{
    return S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode) && info.st_uid == owner
        && (info.st_mode & 0077) == 0 && (info.st_mode & 0700) == 0700;
}

// Still the very folder that was made or found, and still closed to others.
bool stillTheSame(const MadeFolder &made)
{
    struct stat info
    {
    };
    return !made.path.isEmpty() && lstatPath(made.path, info) && S_ISDIR(info.st_mode)
        && info.st_dev == made.device && info.st_ino == made.inode && (info.st_mode & 0077) == 0;
}

bool remember(MadeFolder &made, const QString &base, const QString &path)
{
    struct stat info
    {
    };
    if (!lstatPath(path, info) || !S_ISDIR(info.st_mode))
        return false;
    made = {base, path, info.st_dev, info.st_ino};
    return true;
}

// A folder of this user that an earlier copy made in place of the fixed name; the first by name,
// so that every copy settles on the same one.
QString findMadeFolder(const QString &base, uid_t owner)
{
    const QFileInfo where(base);
    const QStringList names = QDir(where.path())
                                  .entryList({where.fileName() + QStringLiteral("-*")},
                                             QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString path = where.path() + QLatin1Char('/') + name;
        struct stat info
        {
        };
        if (lstatPath(path, info) && isPrivate(info, owner))
            return path;
    }
    return {};
}

QString makeFolderOfItsOwn(const QString &base)
{
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

// The fixed name is held by something not ours: a folder found or made beside it.
QString folderBeside(const QString &base)
{
    RuntimeState &runtime = state();
    std::lock_guard lock(runtime.mutex);
    if (runtime.made.base == base && stillTheSame(runtime.made))
        return runtime.made.path;
    runtime.made = {};
    QString path = findMadeFolder(base, runtime.ownUid.value_or(getuid()));
    if (path.isEmpty())
        path = makeFolderOfItsOwn(base);
    if (path.isEmpty() || !remember(runtime.made, base, path))
        return {};
    return path;
}

} // namespace

uid_t OwnUserId()
{
    RuntimeState &runtime = state();
    std::lock_guard lock(runtime.mutex);
    return runtime.ownUid.value_or(getuid());
}

void SetOwnUserIdForTesting(std::optional<uid_t> uid)
{
    RuntimeState &runtime = state();
    std::lock_guard lock(runtime.mutex);
    runtime.ownUid = uid;
    runtime.made = {};
}

bool IsPrivateFolder(const QString &path)
{
    struct stat info
    {
    };
    return lstatPath(path, info) && isPrivate(info, OwnUserId());
}

QString EnsurePrivateFolder(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info
    {
    };
    if (lstat(encoded.constData(), &info) != 0) {
        if (mkdir(encoded.constData(), 0700) != 0 || lstat(encoded.constData(), &info) != 0)
            return QStringLiteral("The folder %1 cannot be created.").arg(path);
    }
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder of its own and is not used.").arg(path);
    if (info.st_uid != OwnUserId())
        return QStringLiteral("The folder %1 belongs to another user and is not used.").arg(path);
    if ((info.st_mode & 0077) != 0 && chmod(encoded.constData(), 0700) != 0)
        return QStringLiteral("The folder %1 cannot be made private.").arg(path);
    return {};
}

PrivateFolder PrivateRuntimeRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return {QDir::cleanPath(runtime), {}};
    const QString fixed = QDir::tempPath() + QStringLiteral("/QuillmooreTemp-%1").arg(OwnUserId());
    // Made here when missing; one left by an earlier run is used only when still closed to
    // others, since whatever another user put into it while it was open cannot be trusted.
    mkdir(QFile::encodeName(fixed).constData(), 0700);
    if (IsPrivateFolder(fixed))
        return {fixed, {}};
    const QString beside = folderBeside(fixed);
    if (!beside.isEmpty())
        return {beside, {}};
    return {{}, QStringLiteral("No private folder can be made in %1.").arg(QDir::tempPath())};
}

} // namespace platform
