// Rewrites one entry of a zip file (an .xlsx workbook) through a function, copying every other
// entry as it is, into a new zip file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Reads source, passes the named entry's bytes through change and writes everything to target;
// false when either file cannot be read or written completely.
bool RewriteZipEntry(const QString &source, const QString &target, const QString &entry,
                     const std::function<QByteArray(const QByteArray &)> &change);

} // namespace platform
