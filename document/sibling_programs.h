// The family's modeller and compute engine as this program finds them: the full path the user
// gave in the settings, else the program beside this one, else on the PATH; a failure tells the
// user where the path is set.
#pragma once

#include <QString>

namespace siblingprograms {

// The program names of the modeller and the compute engine, and the settings key whose values
// (named after the programs) hold their full paths.
inline const QString kModeller = QStringLiteral("Vexelo");
inline const QString kComputeEngine = QStringLiteral("kernrun");
QString SettingsKey();

// The full path the settings give for the program; empty when they give none.
QString ConfiguredPath(const QString &program);

// What the user is told when the program cannot be found: where it was looked for, and the
// lines of the settings file that name it.
QString NotFoundMessage(const QString &program, const QString &configuredPath);

// Hands the model to the program's running copy, or starts the program with it; a failure is
// reported in a message.
void HandModelTo(const QString &program, const QString &windowProperty, bool engineSwitch,
                 const QString &path);

} // namespace siblingprograms
