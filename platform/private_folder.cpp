#include "private_folder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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
    if (info.st_uid != getuid())
        return QStringLiteral("The folder %1 belongs to another user and is not used.").arg(path);
    if ((info.st_mode & 0077) != 0 && chmod(encoded.constData(), 0700) != 0)
        return QStringLiteral("The folder %1 cannot be made private.").arg(path);
    return {};
}

PrivateFolder PrivateRuntimeRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        && EnsurePrivateFolder(runtime).isEmpty())
        return {QDir::cleanPath(runtime), {}};
    const QString fallback = QDir::tempPath() + QStringLiteral("/QuillmooreTemp-%1").arg(getuid());
    const QString error = EnsurePrivateFolder(fallback);
    if (!error.isEmpty())
        return {{}, error};
    return {fallback, {}};
}

} // namespace platform
