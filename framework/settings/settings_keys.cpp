/*
 * Turns a settings id into a key path. The id's offset from the first id indexes a table of
 * sub-keys, and SettingsSubKey looks the sub-key up. SettingsKeyFor appends that sub-key to the
 * caller's program root, except for the shared preferences, which get a whole path of their own.
 */
#include "framework/settings/settings_keys.h"

#include <array>

namespace settingskeys {

namespace {

constexpr int kFirstId = kFileDialogDirectory;

// Indexed by id - 9300; null where the id has no sub-key of its own.
constexpr std::array<const char *, 29> kSubKeys = {
    "\\FileDialogDirectory",
    "\\DataTips",
    "\\SnapState",
    "\\ShowValuesSettings",
    "\\RollUp\\",
    "\\GraphChoice",
    "\\EditTools\\",
    "\\DataExportChoice",
    "\\QueryExportChoice",
    "\\ImageDlg",
    nullptr, // 9310
    "\\LegendHeight",
    "\\LegendFormat",
    "\\QuerySettings",
    "\\FlowLineSettings",
    "\\ZivavevFileType",
    "\\DisplayOptionsWater",
    "\\DisplayOptionsTarno",
    "\\QuickZooms",
    "\\QueryBoundary",
    "\\GraphColors",
    "\\IsoLineColor",
    "\\YieldLineColor",
    "\\ControlToolTips",
    nullptr, // 9324, absolute
    "\\UserDataEquations",
    "\\Ruler",
    "\\CompareFolders",
    "\\DisplayOptionsVexel",
};

const QString kJunk = QStringLiteral("\\JUNK");

} // namespace

QString ProgramRootKey()
{
    return QStringLiteral("Software\\") + kMakerProductKey + QLatin1Char('\\') + kProgramName;
}

QString SettingsSubKey(int id)
{
    // Checked before the table, because this id's slot in the table is null and would give the
    // junk sub-key.
    if (id == kSharedPreferences)
        return {};
    const int index = id - kFirstId;
    // Example: 9305 is index 5, giving "\\GraphChoice"; 9299, 9329 and the null 9310 slot all give
    // "\\JUNK".
    if (index < 0 || index >= int(kSubKeys.size()) || !kSubKeys[size_t(index)])
        return kJunk;
    return QString::fromLatin1(kSubKeys[size_t(index)]);
}

QString SettingsKeyFor(int id, const QString &programRootKey)
{
    if (id == kSharedPreferences)
        return QStringLiteral("Software\\") + kMakerProductKey
            + QStringLiteral("\\Shared Settings\\Preferences");
    return programRootKey + SettingsSubKey(id);
}

} // namespace settingskeys
