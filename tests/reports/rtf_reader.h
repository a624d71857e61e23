// Reads RTF back with the outside reader unrtf, for the tests of written and copied RTF.
#pragma once

#include <QString>
#include <QStringList>

namespace rtfreader {

// The message that names the missing package; empty when unrtf is installed.
QString MissingReaderMessage();

// The text unrtf reads from the RTF, one entry per paragraph (its HTML output, with entities
// decoded); false with the reason in error when unrtf fails.
bool ReadParagraphs(const QByteArray &rtf, const QString &folder, QStringList &paragraphs,
                    QString &error);

// The lines as a reader that collapses blanks shows them: runs of blanks, tabs and no-break
// spaces as one blank, no blanks at either end, trailing empty lines dropped.
QStringList Normalized(const QStringList &lines);

} // namespace rtfreader
