/*
 * Finds the program's data folders and looks up a named file in them, checking the user folder
 * before the installed folder.
 */
#include "display/data_folders.h"

#include "framework/settings/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsPlainFileName(const QString &name)
{
    // Rejects names that could point outside the folder: separators of either kind, "." and "..",
    // and embedded NULs.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

} // namespace

QString GetUserDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Quillmoore/Lumiscope"));
}

QString GetInstalledDataFolder()
{
    const QString program = GetProgramFolder();
    if (program.isEmpty())
        return QString();
    return QDir::cleanPath(program + QStringLiteral("../share/lumiscope"));
}

QString FindDataFile(const QString &fileName)
{
    if (!IsPlainFileName(fileName))
        return QString();
    // The user folder is searched first, so a user's copy hides the installed one; isFile skips a
    // folder of the same name.
    for (const QString &folder : {GetUserDataFolder(), GetInstalledDataFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
