// Settings key paths by settings id: every part of the program that keeps settings of its own
// asks for its key here, so all settings of one kind live together and each key name is spelled
// once. The paths are relative to the current user's settings tree ('\'-separated).
#pragma once

#include <QString>

namespace settingskeys {

enum SettingsId : int {
    kFileDialogDirectory = 9300,
    kDataTips = 9301,
    kSnapState = 9302,
    kShowValuesSettings = 9303,
    kRollUp = 9304,
    kGraphChoice = 9305,
    kEditTools = 9306,
    kDataExportChoice = 9307,
    kQueryExportChoice = 9308,
    kImageDlg = 9309,
    kUnused = 9310,
    kLegendHeight = 9311,
    kLegendFormat = 9312,
    kQuerySettings = 9313,
    kFlowLineSettings = 9314,
    kZivavevFileType = 9315,
    kDisplayOptionsWater = 9316,
    kDisplayOptionsTarno = 9317,
    kQuickZooms = 9318,
    kQueryBoundary = 9319,
    kGraphColors = 9320,
    kIsoLineColor = 9321,
    kYieldLineColor = 9322,
    kControlToolTips = 9323,
    kSharedPreferences = 9324,
    kUserDataEquations = 9325,
    kRuler = 9326,
    kCompareFolders = 9327,
    kDisplayOptionsVexel = 9328,
};

inline const QString kProgramName = QStringLiteral("Lumiscope");
inline const QString kMakerProductKey = QStringLiteral("Quillmoore\\Vexelo 6.0");
inline const QString kVersionSuffix = QStringLiteral(" 6.0");

// "Software\Quillmoore\Vexelo 6.0\Lumiscope".
QString ProgramRootKey();
// The key of a settings id below the given program root; ids outside the table (and the unused
// 9310) give the root followed by "\JUNK". The shared preferences (9324) do not depend on it.
QString SettingsKeyFor(int id, const QString &programRootKey);
// The sub-key that the id appends to the program root (with its leading backslash); empty for
// the shared preferences, which have an absolute key.
QString SettingsSubKey(int id);

} // namespace settingskeys
