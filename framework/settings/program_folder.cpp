/*
 * Finds the executable's path through Qt when an application object exists, else from the
 * /proc/self/exe link, and returns its folder with one trailing slash.
 */
#include "framework/settings/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString GetProgramFolder()
{
    QString executable;
    if (QCoreApplication::instance())
        executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (executable.isEmpty())
        return QString();
    const QString folder = QFileInfo(executable).absolutePath();
    return folder.endsWith('/') ? folder : folder + '/';
}
