/*
 * Places the program's temporary folder below the private runtime root and makes names, files and
 * sub-folders in it. The folder name lives in a function-local static set by SetTempFolderName.
 * Every other public function starts from GetTempFolder and treats its empty result as failure.
 * Entries are claimed with O_EXCL or mkdir, which fail with EEXIST rather than reuse what exists,
 * so a clash moves on to the next name.
 */
#include "temp_folder.h"

#include "platform/private_folder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Built on first call, so the name can be set or read during static initialization.
QString &folderName()
{
    static QString name;
    return name;
}

const QString kDocumentFolderPrefix = QStringLiteral("doc-");
const QString kWorkbookFolder = QStringLiteral("Workbooks");

// Creates the file only when it does not exist yet. Returns 0, EEXIST or another errno.
int createExclusively(const QString &path)
{
    // O_CREAT with O_EXCL checks and creates in one step, so when two runs ask for one name only
    // one succeeds; the file stays empty, with mode 0600.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

QString formatStamp(const QString &folder, qint64 msecsOfDay)
{
    // For 12:34:56.789, msecsOfDay is 45296789: hours 12, minutes 34, seconds 56, millis 789,
    // giving "folder/123456789".
    const qint64 hours = msecsOfDay / 3600000;
    const int minutes = int(msecsOfDay / 60000 % 60);
    const int seconds = int(msecsOfDay / 1000 % 60);
    const int millis = int(msecsOfDay % 1000);
    return QStringLiteral("%1/%2%3%4%5")
        .arg(folder)
        .arg(hours, 2, 10, QChar('0'))
        .arg(minutes, 2, 10, QChar('0'))
        .arg(seconds, 2, 10, QChar('0'))
        .arg(millis, 3, 10, QChar('0'));
}

} // namespace

void SetTempFolderName(const QString &name)
{
    folderName() = name;
}

QString GetTempFolder()
{
    if (folderName().isEmpty())
        return {};
    const platform::PrivateFolder root = platform::PrivateRuntimeRoot();
    if (root.path.isEmpty())
        return {};
    const QString folder = root.path + '/' + folderName();
    // An empty result from EnsurePrivateFolder means the folder is usable; any other result yields
    // an empty folder.
    return platform::EnsurePrivateFolder(folder).isEmpty() ? folder : QString();
}

QString MakeTimeStampedName(const QStringList &extensions, const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // The hour is not wrapped past midnight, so names keep increasing within a run.
    qint64 stamp = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
    // Each try that clashes moves on by 1 ms; a folder that refuses files ends the search.
    for (int attempt = 0; attempt < 100000; ++attempt, ++stamp) {
        const QString base = formatStamp(folder, stamp);
        if (extensions.isEmpty())
            return base;
        bool clash = false;
        for (const QString &extension : extensions) {
            // A clash on any one extension drops this stamp and tries the next one for every
            // extension.
            const int error = createExclusively(base + '.' + extension);
            if (error == EEXIST) {
                clash = true;
                break;
            }
            // Errors other than EEXIST end the search at once instead of trying further stamps.
            if (error != 0)
                return {};
        }
        if (!clash)
            return base;
    }
    return {};
}

QString MakeDocumentFolder()
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return {};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The attempt number separates tries made in the same millisecond: "doc-12345678-0", then
        // "doc-12345678-1".
        const QString path = folder + '/' + kDocumentFolderPrefix
            + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000) + '-'
            + QString::number(attempt);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QString GetWorkbookFolder()
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return {};
    const QString workbooks = folder + QLatin1Char('/') + kWorkbookFolder;
    return platform::EnsurePrivateFolder(workbooks).isEmpty() ? workbooks : QString();
}

void CleanTempFolder(const QStringList &keepList, bool allFiles, const QStringList &extensions)
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return;
    const QStringList cleaned = extensions.isEmpty() ? QStringList {"tmp"} : extensions;
    // Hidden and System let dot files and special files be listed too, so they are cleaned like
    // the rest.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden
                                                             | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        // Only the document and workbook folders are removed, and only with allFiles; other
        // directories stay. A link to a directory falls through to the file branch, so only the
        // link goes.
        if (entry.isDir() && !entry.isSymLink()) {
            if (allFiles
                && (entry.fileName().startsWith(kDocumentFolderPrefix)
                    || entry.fileName() == kWorkbookFolder))
                QDir(path).removeRecursively();
            continue;
        }
        const QString name = entry.fileName();
        const qsizetype dot = name.lastIndexOf('.');
        // The extension follows the last dot: "a.b.tmp" gives "tmp", and a name without a dot
        // gives an empty one.
        const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
        const bool candidate = allFiles || cleaned.contains(extension, Qt::CaseInsensitive);
        if (!candidate)
            continue;
        bool keep = false;
        for (const QString &kept : keepList) {
            const QString keptName = FileNamePart(kept);
            // ?: binds looser than &&. With extensions, the part before the last dot must match
            // and the extension must be listed; with none, the whole name must match.
            if (extensions.isEmpty() ? name.compare(keptName, Qt::CaseInsensitive) == 0
                                     : name.left(dot).compare(keptName, Qt::CaseInsensitive) == 0
                        && extensions.contains(extension, Qt::CaseInsensitive))
                keep = true;
        }
        if (!keep)
            QFile::remove(path);
    }
}

QString GetUserDomainSuffix(const QString &text)
{
    const passwd *user = getpwuid(getuid());
    if (!user || !user->pw_name)
        return text;
    QString domain = qEnvironmentVariable("USERDOMAIN");
    if (domain.isEmpty())
        domain = QStringLiteral("%USERDOMAIN%");
    return text + QStringLiteral("-%1-%2").arg(domain, QString::fromLocal8Bit(user->pw_name));
}

QString AddRecoveredSuffix(const QString &title)
{
    static const QString suffix = QStringLiteral(" (Recovered)");
    const qsizetype at = title.indexOf(suffix);
    // indexOf finds the first occurrence, which must end the title for the suffix to count as
    // present.
    if (at >= 0 && at + suffix.size() == title.size())
        return title;
    return title + suffix;
}

QString FileNamePart(const QString &path)
{
    // Both separators count; lastIndexOf gives -1 when one is absent, so slash is -1 only when
    // neither occurs.
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (slash < 0 || slash == path.size() - 1)
        return path;
    return path.mid(slash + 1);
}
