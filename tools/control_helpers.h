// Helpers shared by dialogs, the command box and File Open: the number parser of typed fields
// and the multi-select Open dialog.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Parses a whole typed number: blanks and tabs around it, a C-style number (a point, never a
// comma) and nothing else. The value is stored even when the text is refused. A zero that does
// not begin with the digit 0 ("-0", "+0", ".0") is refused.
bool ParseDouble(const QString &text, double &value);

// Shows the multi-select Open dialog ("description|pattern|...||" filter) in the folder; the
// chosen files' full paths, in the dialog's order. False when cancelled or nothing was chosen.
bool MultiFileOpenDialog(QStringList &paths, const QString &filter, const QString &defaultExtension,
                         const QString &initialFolder, QWidget *owner = nullptr);
// "Name (*.a)|*.a|..." as Qt name filters; a description without a pattern list gets one.
QStringList NameFiltersFromBarFilter(const QString &filter);
