// The settings file in its ini form, read and written by our own code rather than by QSettings'
// IniFormat: that reader turns "@Variant(...)" values into any type Qt can stream, so that a few
// hundred bytes of a hostile file could become images of hundreds of megabytes. Here every value
// stays text: a plain value is a QString, anything else (a list, an "@" form) is kept as the bytes
// it was written as, never interpreted, and written back unchanged.
//
// The form is the one QSettings writes (sections of the first key name, '\' for '/' in names,
// "%XX" and "%UXXXX" escapes, quoted values with C escapes), so files written before read alike.
#pragma once

#include <QSettings>

class QIODevice;

namespace platform {

// The format to open a settings file with; registered with QSettings on first use.
QSettings::Format SettingsIniFormat();

// False when the text is not a settings file (or larger than the store reads).
bool ReadSettingsIni(QIODevice &device, QSettings::SettingsMap &map);
bool WriteSettingsIni(QIODevice &device, const QSettings::SettingsMap &map);

} // namespace platform
