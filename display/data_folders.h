// Where the program's data files (colour auto-formats and the like) are found: the user's data
// folder first, then the installed data folder. Files are written only to the user's folder.
#pragma once

#include <QString>

// $XDG_DATA_HOME/Quillmoore/Lumiscope (XDG_DATA_HOME defaulting to ~/.local/share), without a
// trailing separator.
QString GetUserDataFolder();
// <prefix>/share/lumiscope, where <prefix>/bin holds the program.
QString GetInstalledDataFolder();
// The path of the file in the user's folder or else in the installed folder; empty when neither
// has it or the name is not a plain file name (no folders, no "." or "..").
QString FindDataFile(const QString &fileName);
