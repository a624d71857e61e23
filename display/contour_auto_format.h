// Putting a colour auto-format into a view's colour scale: the step of the contour option panels,
// the startup variant every results view uses at first display, and finding a scheme by name.
#pragma once

#include <QString>
#include <QStringList>

class CAutoFormat;
class CContourSettings;

// Takes the number of contours (when 2..61) and the colours: the end colours with their blending
// method, or the custom entries used in turn; then the out-of-range flags and colours; then
// computes the colour table, not reversed. The contour mode is left alone.
void ApplyContourAutoFormat(CContourSettings &settings, const CAutoFormat &scheme);

// As ApplyContourAutoFormat, but the contour mode comes from the scheme and the out-of-range
// settings are left alone.
void ApplyAutoFormat(CContourSettings &settings, const CAutoFormat &scheme);

// Reads "vx_startup.qaf" from the data folders and, when it reads, applies it with
// ApplyAutoFormat and names the scheme "vx_startup" (not built in). False, with the scale left as
// it was, when the file is missing or unreadable; message then receives the reader's reason (empty
// when the file is missing).
bool ApplyStartupAutoFormat(CContourSettings &settings, QString *message = nullptr);

// Loads a scheme by name: a built-in name from the built-in table, otherwise "<name>.qaf" from
// the data folders. False when it cannot be had; message receives the reader's reason if any.
bool LoadAutoFormatScheme(CAutoFormat &scheme, const QString &name, bool builtIn,
                          QString *message = nullptr);

// The auto-format files of the data folders, the user's first, without their extension, at most
// limit of them; a name in both folders is listed once (the user's file is the one read).
QStringList ListAutoFormatFiles(int limit);
