// The file-type lists the commands give their file dialogs ("Name (*.a; *.b)|*.a;*.b|...||": a
// description, then its patterns separated by semicolons) in the form of Qt's name filters.
#pragma once

#include <QFileDialog>
#include <QStringList>

// One name filter per description: the description, then its patterns in parentheses (Qt reads
// a name filter's patterns from its last parentheses). Ends at the empty description of "||".
QStringList NameFiltersFromBarFilter(const QString &filter);

// The options of a dialog given such name filters: each type shows as its description, which
// already names its files, without Qt's pattern list after it a second time.
inline constexpr QFileDialog::Option kBarFilterDialogOption = QFileDialog::HideNameFilterDetails;
