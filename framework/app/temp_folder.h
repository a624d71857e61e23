// The program's temporary folder below the user's private runtime folder, the unique
// time-stamped names made in it, and the start-up cleaner. Only files this program made in its
// own folder are ever deleted.
#pragma once

#include <QString>
#include <QStringList>

// Sets the folder's name ("QuillmooreTemp" followed by the product string); until it is set,
// GetTempFolder is empty.
void SetTempFolderName(const QString &name);
// The folder, made private (mode 0700) when needed; empty when no folder name is set or no safe
// folder can be had.
QString GetTempFolder();

// A unique base name "HHMMSSmmm" (UTC) in the folder: for each extension the file base.extension
// is created exclusively; a name that clashes is tried again 1 ms later. With no extensions the
// first name is returned and no file is made. Empty when the folder is empty or files cannot be
// created there.
QString MakeTimeStampedName(const QStringList &extensions, const QString &folder = GetTempFolder());

// A fresh private sub-folder of the temporary folder for one document's files; empty on failure.
QString MakeDocumentFolder();

// The sub-folder of the temporary folder that takes the workbooks handed to the desktop's
// spreadsheet program, made private when needed; empty when no safe folder can be had. The
// workbooks outlive the run (the spreadsheet program may still have them open) and go with the
// next start's cleaning.
QString GetWorkbookFolder();

// Deletes the files of the temporary folder: every file when allFiles is set, else those with one
// of the extensions ("tmp" when none), except the base names of the keep list. With allFiles it
// also removes the document folders and the workbook folder left by earlier runs. Links are
// removed, never followed.
void CleanTempFolder(const QStringList &keepList, bool allFiles,
                     const QStringList &extensions = {});

// text + "-<domain>-<user>"; "%USERDOMAIN%" stands for a missing domain; the text alone when the
// user name cannot be read.
QString GetUserDomainSuffix(const QString &text);
// The title with " (Recovered)" appended unless it already ends with it.
QString AddRecoveredSuffix(const QString &title);
// The text after the last path separator; the whole path when it has none or ends with one.
QString FileNamePart(const QString &path);
