/*
 * Compares two folder trees of models and writes the outcome to a spreadsheet, row by row. Run
 * lists the old tree's model files first, then those only the new tree holds. CompareFiles turns
 * each listed file into a relative path, and CompareOneFile joins that path to both folders.
 * FileDifferences checks the companion files of each pair by CRC, and only pairs that differ go to
 * the virtual CompareModels. An application-wide event filter and a shared progress clock serve
 * the loop, while PickFolders and ExchangeFolders read and store the folders under a settings key.
 */
#include "reports/folder_comparer.h"

#include "document/crc32.h"
#include "framework/app/message_box.h"
#include "framework/app/progress_bar.h"
#include "framework/files/file_names.h"
#include "framework/files/spreadsheet_export.h"
#include "framework/settings/registry_key.h"
#include "reports/folder_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>

#include <utility>

namespace {

// One clock shared by every comparer and every run. SetProgressClock swaps it, and CompareFiles
// hands the current one to each progress reporter it makes.
CProgressReporter::Clock &ProgressClock()
{
    static CProgressReporter::Clock clock;
    return clock;
}

// While the comparison runs it takes the user's input away from the windows, so that no other
// command starts in the middle of it, and notes every press of Escape.
class CEscapeWatcher : public QObject
{
public:
    // The filter is installed on the application object, so it sees the events of every window
    // until the destructor removes it; input stays blocked for as long as a watcher lives.
    CEscapeWatcher()
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(this);
    }
    ~CEscapeWatcher() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

    // Lets the windows repaint and the input arrive; true when Escape was pressed since the
    // comparison started.
    bool EscapePressed()
    {
        // Pending events reach the filter only when they are processed, so this is where a held
        // Escape gets noted and where the windows repaint.
        QCoreApplication::processEvents();
        return m_escape;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A question that opening a model asks gets the user's answer.
        if (QApplication::activeModalWidget())
            return QObject::eventFilter(watched, event);
        // Returning true swallows the event. Escape sets the flag and is swallowed like every
        // other key, click, wheel turn and window close, while all other events, such as paint and
        // timer events, pass on.
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                m_escape = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    bool m_escape = false;
};

// Only regular files take part: a pipe or a device named like a result file would block the read.
bool IsFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The companion file of a model: the model itself for its own extension (whatever the case of
// its name), else the path with the extension replaced.
QString CompanionPath(const QString &modelPath, const QString &extension)
{
    // For example, the model "x/m.res" with the extension "res" is returned unchanged, while with
    // "log" the path gets that extension in place of the model's.
    if (HasFileExtension(modelPath, extension))
        return modelPath;
    return ChangeFileExtension(modelPath, extension);
}

} // namespace

CProgressReporter::Clock CFolderComparer::SetProgressClock(CProgressReporter::Clock clock)
{
    CProgressReporter::Clock old = std::move(ProgressClock());
    ProgressClock() = std::move(clock);
    return old;
}

// Zero by default, so the whole file goes into the checksum; derived classes may return more to
// leave out leading lines.
int CFolderComparer::LinesToSkip(const QString &extension) const
{
    Q_UNUSED(extension);
    return 0;
}

// The base version finds no difference, so without an override each model whose files differ is
// reported as "Different CRCs".
bool CFolderComparer::CompareModels(const QString &oldPath, const QString &newPath,
                                    CSpreadsheetExport &sheet, CCellRange &mainCursor)
{
    Q_UNUSED(oldPath);
    Q_UNUSED(newPath);
    Q_UNUSED(sheet);
    Q_UNUSED(mainCursor);
    return false;
}

void CFolderComparer::SetFolders(const QString &oldFolder, const QString &newFolder)
{
    m_oldFolder = oldFolder;
    m_newFolder = newFolder;
}

void CFolderComparer::ExchangeFolders(const QString &keyPath, bool storing)
{
    CRegistryKey key;
    if (!key.Open(keyPath, storing))
        return;
    key.SetStoring(storing);
    key.ExchangeString(QStringLiteral("Folder One"), m_oldFolder);
    key.ExchangeString(QStringLiteral("Folder Two"), m_newFolder);
    key.ExchangeString(QStringLiteral("Folder Results"), m_resultsFolder);
}

bool CFolderComparer::PickFolders(QWidget *parent, const QString &keyPath)
{
    // Read first, so both dialogs open on the remembered folders; these values stay in the members
    // even when a dialog is then cancelled.
    ExchangeFolders(keyPath, false);
    CFolderDialog oldDialog(QString::fromLatin1(kPickOldTitle), m_oldFolder, parent);
    if (oldDialog.DoModal() != CFolderDialog::IDOK)
        return false;
    CFolderDialog newDialog(QString::fromLatin1(kPickNewTitle), m_newFolder, parent);
    if (newDialog.DoModal() != CFolderDialog::IDOK)
        return false;
    m_oldFolder = oldDialog.GetSelectedPath();
    m_newFolder = newDialog.GetSelectedPath();
    ExchangeFolders(keyPath, true);
    return true;
}

QString CFolderComparer::RelativePath(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return {};
    const QString root = QDir::cleanPath(folder);
    const QString file = QDir::cleanPath(path);
    // The root folder "/" already ends in its separator.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // Example: the folder "/data/old" and the path "/data/old/x/m.res" give "x/m.res".
    // "/data/older/m.res" fails because the prefix carries the separator, and the folder itself
    // gives an empty result.
    if (!file.startsWith(prefix) || file.size() == prefix.size())
        return {};
    return file.mid(prefix.size());
}

QString CFolderComparer::Run(const QString &extension, const QStringList &wholeFileExtensions,
                             const QStringList &numberedFamilies)
{
    m_extension = extension;
    m_wholeFileExtensions = wholeFileExtensions;
    m_numberedFamilies = numberedFamilies;
    QStringList files;
    FindFilesWithExtension(m_oldFolder, extension, files);
    // Models that only the new folder holds are listed after the others.
    QSet<QString> paired;
    // Relative paths of the old tree's models. A new-tree model with the same relative path is the
    // same pair and is not listed twice.
    for (const QString &file : std::as_const(files))
        paired.insert(RelativePath(m_oldFolder, file));
    QStringList newFiles;
    FindFilesWithExtension(m_newFolder, extension, newFiles);
    for (const QString &file : std::as_const(newFiles))
        if (!paired.contains(RelativePath(m_newFolder, file)))
            files.append(file);
    if (files.isEmpty()) {
        QBX_MessageBox(QString::fromLatin1(kNoFilesMessage));
        return {};
    }
    return CompareFiles(files);
}

bool CFolderComparer::SameFileChecksum(const QString &oldPath, const QString &newPath,
                                       const QString &extension) const
{
    const bool oldExists = IsFile(oldPath);
    const bool newExists = IsFile(newPath);
    // A companion present in only one folder gives false. Absent from both counts as equal, so a
    // model lacking that companion in both trees shows no difference.
    if (oldExists != newExists)
        return false;
    if (!oldExists)
        return true;
    const int lines = LinesToSkip(extension);
    return Crc32OfFileAfterLines(oldPath, lines) == Crc32OfFileAfterLines(newPath, lines);
}

QString CFolderComparer::FileDifferences(const QString &oldModel, const QString &newModel) const
{
    QString differences;
    for (const QString &extension : m_wholeFileExtensions) {
        if (!SameFileChecksum(CompanionPath(oldModel, extension),
                              CompanionPath(newModel, extension), extension))
            differences += QStringLiteral(" .") + extension;
    }
    for (const QString &family : m_numberedFamilies) {
        for (int number = 1;; ++number) {
            const QString name = MakeNumberedName(family, number);
            const QString oldFile = ChangeFileExtension(oldModel, name);
            const QString newFile = ChangeFileExtension(newModel, name);
            const bool oldExists = IsFile(oldFile);
            const bool newExists = IsFile(newFile);
            // The family ends at the first number either folder lacks; a file that only one
            // folder holds is a difference.
            if (oldExists != newExists)
                differences += QStringLiteral(" .") + name;
            if (!oldExists || !newExists)
                break;
            // Example: old holds numbers 1 and 2, new holds only 1. Number 1 is compared by CRC,
            // and number 2 is noted as one-sided and ends the family.
            if (!SameFileChecksum(oldFile, newFile, name))
                differences += QStringLiteral(" .") + name;
        }
    }
    return differences;
}

QString CFolderComparer::CompareFiles(const QStringList &files)
{
    // Opened and shown before any comparison, so rows appear as they are written. If the workbook
    // cannot be opened, the run ends with an empty path and no file is compared.
    CSpreadsheetExport sheet;
    sheet.SetShowErrors(true);
    if (!sheet.Open())
        return {};
    sheet.SetVisible(true);
    const int count = int(files.size());
    sheet.SetCellText(QStringLiteral("%1 files found").arg(count), QStringLiteral("B2"));
    sheet.SetCellText(QStringLiteral("HOLD esc to quit"), QStringLiteral("B3"));
    sheet.SetCellText(QStringLiteral("Old Folder:  ") + m_oldFolder, QStringLiteral("A4"));
    sheet.SetCellText(QStringLiteral("New Folder:  ") + m_newFolder, QStringLiteral("A5"));
    CCellRange main;
    main.SetCell(7, 2);

    CProgressBar bar;
    bar.Create(QString(), 100, 100, true, 0, false);
    CProgressReporter progress(bar.IsCreated() ? &bar : nullptr, 0, 1, ProgressClock());
    CEscapeWatcher escape;
    for (int i = 0; i < count; ++i) {
        bar.SetText(QStringLiteral("Comparing (%1 of %2) ").arg(i + 1).arg(count));
        // A file from the old tree yields its relative path here. A new-only file falls back to
        // the new folder, and a file below neither folder to its bare name.
        QString relative = RelativePath(m_oldFolder, files[i]);
        if (relative.isEmpty())
            relative = RelativePath(m_newFolder, files[i]);
        if (relative.isEmpty())
            relative = GetFileNameFromPath(files[i]);
        CompareOneFile(sheet, main, relative, i, count);
        progress.SetPercent(100.0 * (i + 1) / count);
        // Checked after each file, so the current file always finishes. After the last file there
        // is nothing left to stop, so no aborted line is written.
        if (escape.EscapePressed() && i + 1 < count) {
            main.MoveRows(1);
            sheet.SetRangeText(QString::fromLatin1(kAbortedText), main);
            main.MoveRows(1);
            break;
        }
    }
    bar.Clear();
    // The steps move the cursor to offsets 0, 2, 3, 4, 6 and 7 from its starting column, fitting
    // each of those columns in turn.
    for (const int step : {0, 2, 1, 1, 2, 1}) {
        main.MoveColumns(step);
        sheet.AutoFitRangeColumns(main);
    }
    sheet.SetUserControl(true);
    return sheet.Finish();
}

void CFolderComparer::CompareOneFile(CSpreadsheetExport &sheet, CCellRange &main,
                                     const QString &relative, int index, int count)
{
    // The row is captured before anything moves the cursor. The status, the links and the counter
    // therefore land on this model's rows even after CompareModels has moved main.
    const int row = main.m_firstRow;
    auto cell = [row](int rowOffset, int column) {
        CCellRange range;
        range.SetCell(row + rowOffset, column);
        return range;
    };
    const QString oldModel = QDir(m_oldFolder).filePath(relative);
    const QString newModel = QDir(m_newFolder).filePath(relative);
    const QString differences = FileDifferences(oldModel, newModel);
    if (differences.isEmpty()) {
        sheet.SetRangeColourIndex(kSameColour, cell(0, 2));
        sheet.SetRangeText(QStringLiteral("Same CRC"), cell(0, 2));
        sheet.SetRangeText(relative, cell(0, 3));
    } else {
        const bool different = CompareModels(CompanionPath(oldModel, m_extension),
                                             CompanionPath(newModel, m_extension), sheet, main);
        sheet.SetRangeColourIndex(different ? kDifferentResultsColour : kDifferentCrcColour,
                                  cell(0, 2));
        sheet.SetRangeText(different ? QStringLiteral("Different Results ")
                                     : QStringLiteral("Different CRCs "),
                           cell(0, 2));
        sheet.SetRangeText(differences, cell(0, 3));
        sheet.SetRangeHyperlink(QStringLiteral("file://") + oldModel,
                                QStringLiteral("Old: ") + relative, cell(1, 3));
        sheet.SetRangeHyperlink(QStringLiteral("file://") + newModel,
                                QStringLiteral("New: ") + relative, cell(2, 3));
        main.MoveRows(2);
    }
    main.MoveRows(1);
    // The counter goes in column 1 of the model's first row, for example "3 of 10".
    sheet.SetRangeText(QStringLiteral("%1 of %2").arg(index + 1).arg(count), cell(0, 1));
}
