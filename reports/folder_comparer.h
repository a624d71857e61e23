// Compares two folder trees of computed models file by file: every model file of either tree is
// paired with the file of the same relative path in the other, the model file and its companion
// result files are compared by checksum, and the pairs that differ go to a detailed comparison
// that derived classes supply. The report is a spreadsheet, row by row; holding Escape stops the
// run between two files.
#pragma once

#include "framework/app/progress_reporter.h"

#include <QString>
#include <QStringList>

class CCellRange;
class CSpreadsheetExport;
class QWidget;

class CFolderComparer
{
public:
    static constexpr const char *kNoFilesMessage = "No Files Found";
    static constexpr const char *kAbortedText = "Comparsion Aborted";
    static constexpr const char *kPickOldTitle
        = "Pick the Old folder\n(e.g. previous version of program)";
    static constexpr const char *kPickNewTitle
        = "Pick the New folder\n(e.g. new version of program)";
    // Interior colours of the file status cells.
    enum : int { kSameColour = 50, kDifferentResultsColour = 3, kDifferentCrcColour = 44 };

    CFolderComparer() = default;
    virtual ~CFolderComparer() = default;

    // Lines at the start of a file of the extension that the checksum leaves out.
    virtual int LinesToSkip(const QString &extension) const;
    // The detailed comparison of a model whose files differ, written from the main cursor (on
    // the model's row, column B), which it moves below what it wrote; true when it found a
    // difference or an error.
    virtual bool CompareModels(const QString &oldPath, const QString &newPath,
                               CSpreadsheetExport &sheet, CCellRange &mainCursor);

    // Asks for the old and the new folder, starting from those remembered under the key;
    // false when either question is cancelled (nothing is remembered then).
    bool PickFolders(QWidget *parent, const QString &keyPath);
    // Lists the model files of both trees and compares them; "No Files Found" when neither
    // tree holds one. The path of the workbook written; empty when nothing was written.
    QString Run(const QString &extension, const QStringList &wholeFileExtensions,
                const QStringList &numberedFamilies);
    // Compares the listed files (each below the old or the new folder) into a new workbook; the
    // path of the workbook written, empty when it could not be written.
    QString CompareFiles(const QStringList &files);
    // True when both files are missing, or both exist with the same checksum.
    bool SameFileChecksum(const QString &oldPath, const QString &newPath,
                          const QString &extension) const;

    void SetFolders(const QString &oldFolder, const QString &newFolder);
    QString GetOldFolder() const { return m_oldFolder; }
    QString GetNewFolder() const { return m_newFolder; }
    QString GetResultsFolder() const { return m_resultsFolder; }
    // The path below the folder, without the separator that follows the folder; empty when
    // the path is not below it.
    static QString RelativePath(const QString &folder, const QString &path);

    // The clock of the progress bar (tests); returns the previous one.
    static CProgressReporter::Clock SetProgressClock(CProgressReporter::Clock clock);

private:
    // Reads or writes the three folders under the key.
    void ExchangeFolders(const QString &keyPath, bool storing);
    // The differences of the model's files: " ." and the extension (or numbered name) of each
    // companion that differs or exists in one folder only.
    QString FileDifferences(const QString &oldModel, const QString &newModel) const;
    void CompareOneFile(CSpreadsheetExport &sheet, CCellRange &main, const QString &relative,
                        int index, int count);

    QString m_extension;
    QStringList m_wholeFileExtensions;
    QStringList m_numberedFamilies;
    QString m_oldFolder;
    QString m_newFolder;
    QString m_resultsFolder;
};
