// The text forms of the settings file's lines, read and written by our own code rather than by
// QSettings' IniFormat: that reader turns "@Variant(...)" values into any type Qt can stream, so
// that a few hundred bytes of a hostile file could become images of hundreds of megabytes. Here
// every value stays text: a plain value is a QString, anything else (a list, an "@" form) is left
// as it was written, never interpreted.
//
// The forms are the ones QSettings writes (sections of the first key name, '\' for '/' in names,
// "%XX" and "%UXXXX" escapes, quoted values with C escapes), so files written before read alike.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform::ini {

// The group a section's name stands for: "General" is the top, "%General" the group called so.
QString SectionGroup(QStringView written);
// The key a name before '=' stands for ('\' is '/', "%XX" and "%UXXXX" one character), without
// the empty names between separators; into key, whose room is kept for the next name.
void ReadKeyName(QStringView written, QString &key);
// The text of a value as written after '='; nothing for a list or an "@" form.
std::optional<QString> ValueText(QStringView written);

// A key (or a section's group) as a name in the file.
void AppendWrittenKey(QByteArray &out, QStringView key);
// A section's line for the group ("[General]" for the top).
void AppendSection(QByteArray &out, QStringView group);
// A text as a value.
void AppendWrittenText(QByteArray &out, const QString &text);

} // namespace platform::ini
