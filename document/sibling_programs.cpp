/*
 * Locates a sibling program and hands it a model file, with a path read from the user's settings
 * key taking part in the search. When the launch fails, the user sees the launcher's own error, or
 * instructions for naming the program's path in the settings file when no program is found at all.
 */
#include "document/sibling_programs.h"

#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "platform/settings_store.h"
#include "platform/sibling_program.h"

#include <QDir>

namespace siblingprograms {

QString SettingsKey()
{
    return settingskeys::ProgramRootKey() + QStringLiteral("\\Programs");
}

QString ConfiguredPath(const QString &program)
{
    CRegistryKey key;
    // A key that cannot be opened gives an empty path, the same as an absent value; trimming makes
    // a value of only spaces count as none too.
    if (!key.Open(SettingsKey(), false))
        return {};
    return key.ReadString(program, QString()).trimmed();
}

QString NotFoundMessage(const QString &program, const QString &configuredPath)
{
    // The settings file's section names the key with '/' between its names.
    const QString section = QString(SettingsKey()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString file = QDir::toNativeSeparators(
        platform::SettingsStore::filePath(platform::SettingsRoot::CurrentUser));
    // These are the settings lines as the user must type them: the section line, then the
    // program's value name followed by "=sz:". The first message appends the configured path after
    // them so the user sees the current line.
    const QString lines = QStringLiteral("[%1]\n%2=sz:").arg(section, program);
    if (!configuredPath.isEmpty())
        return QStringLiteral("The program %1 named in the settings,\n%2,\nis not a program "
                              "that can be started.\n\nCorrect its path in the settings file "
                              "%3,\nin these lines (with Lumiscope closed):\n%4%2")
            .arg(program, configuredPath, file, lines);
    return QStringLiteral("The program %1 was found neither beside Lumiscope nor on the PATH.\n\n"
                          "To name it, close Lumiscope and add these lines to the settings file "
                          "%2,\nwith the full path of %1 after \"sz:\":\n%3")
        .arg(program, file, lines);
}

void HandModelTo(const QString &program, const QString &windowProperty, bool engineSwitch,
                 const QString &path)
{
    const QString configured = ConfiguredPath(program);
    const platform::SiblingLaunch launch
        = platform::HandToSiblingProgram(program, path, windowProperty, engineSwitch, configured);
    if (launch.outcome != platform::SiblingLaunch::Outcome::Failed)
        return;
    // The message depends on what the search finds: with no program at all the user gets the
    // settings instructions, otherwise the launcher's error.
    if (platform::FindSiblingProgram(program, configured).isEmpty())
        QBX_MessageBox(NotFoundMessage(program, configured));
    else
        QBX_MessageBox(launch.error);
}

} // namespace siblingprograms
