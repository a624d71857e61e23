/*
 * Splits and rebuilds file paths on '/' and the last '.', finds files by extension through a
 * folder tree, and opens a document's folder or text file on the desktop. Because ExtensionDot,
 * built on FileNameStart, alone decides where an extension starts, the get, remove, change and
 * compare helpers agree. CExtensionItem keeps its command text and the document path from
 * construction. Its open methods go through OpenUrl, which uses the opener installed by SetOpener
 * if there is one and the desktop services otherwise.
 */
#include "framework/files/file_names.h"

#include "framework/app/doc.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

qsizetype FileNameStart(const QString &path)
{
    // With no '/' lastIndexOf gives -1, so the name starts at 0.
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

// The index of the dot that starts the extension of the file name; -1 without one.
qsizetype ExtensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the name start belongs to a folder: in "dir.v/file" the dot at 3 lies before
    // the name start at 6, so there is no extension.
    return dot >= FileNameStart(path) ? dot : -1;
}

CExtensionItem::Opener &CurrentOpener()
{
    // The function-local static exists from first use and stays empty until SetOpener installs
    // one.
    static CExtensionItem::Opener opener;
    return opener;
}

bool OpenUrl(const QUrl &url)
{
    // An empty std::function tests false, so the desktop services handle the URL when no opener is
    // set.
    if (const CExtensionItem::Opener &opener = CurrentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

QString GetFileExtension(const QString &path)
{
    const qsizetype dot = ExtensionDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString RemoveFileExtension(const QString &path)
{
    const qsizetype dot = ExtensionDot(path);
    return dot < 0 ? path : path.left(dot);
}

QString ChangeFileExtension(const QString &path, const QString &extension)
{
    if (path.size() <= 1)
        return path;
    // A trailing dot already marks the extension: "model." with "txt" gives "model.txt".
    if (path.endsWith(QLatin1Char('.')))
        return path + extension;
    const qsizetype dot = ExtensionDot(path);
    if (dot < 0)
        return path + QLatin1Char('.') + extension;
    // The dot is kept and only what follows it is replaced: "m.qbx" with "bak" gives "m.bak".
    return path.left(dot + 1) + extension;
}

bool HasFileExtension(const QString &path, const QString &extension)
{
    // The comparison ignores case, so "M.QBX" matches "qbx".
    return GetFileExtension(path).compare(extension, Qt::CaseInsensitive) == 0;
}

QString GetExportFolder(const QBX_Doc *document)
{
    const QString path = document ? document->GetPathName() : QString();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString GetFileNameFromPath(const QString &path)
{
    return path.mid(FileNameStart(path));
}

QString MakeNumberedName(const QString &text, int number)
{
    if (number <= 9)
        return text + QLatin1Char('0') + QString::number(number);
    return text + QString::number(number);
}

bool FileExists(const QString &path)
{
    // An empty path is refused before the file system is asked.
    return !path.isEmpty() && QFileInfo::exists(path);
}

void DeleteFileIfExists(const QString &path)
{
    if (FileExists(path))
        QFile::remove(path);
}

void FindFilesWithExtension(const QString &folder, const QString &extension, QStringList &paths)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    // Hidden entries are included and symbolic links skipped, so a link back to a parent folder
    // cannot make the recursion loop; subfolders are searched where they fall in name order.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot
                                                        | QDir::Hidden | QDir::NoSymLinks,
                                                    QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            FindFilesWithExtension(entry.filePath(), extension, paths);
        else if (HasFileExtension(entry.fileName(), extension))
            paths.append(entry.absoluteFilePath());
    }
}

CExtensionItem::Opener CExtensionItem::SetOpener(Opener opener)
{
    // The old opener is returned so that a caller can put it back after replacing it.
    Opener old = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return old;
}

CExtensionItem::CExtensionItem(const QBX_Doc *document, const QString &text)
    : m_text(text)
    , m_pathName(document ? document->GetPathName() : QString())
{
}

QString CExtensionItem::FolderToOpen() const
{
    const bool explorer = m_text.compare(QStringLiteral("explorer"), Qt::CaseInsensitive) == 0;
    const bool folder = m_text.compare(QStringLiteral("folder"), Qt::CaseInsensitive) == 0;
    if (!explorer && !folder)
        return {};
    const qsizetype slash = m_pathName.lastIndexOf(QLatin1Char('/'));
    // The check slash >= 1 leaves out a path with no folder or only a leading slash:
    // "/home/u/m.qbx" gives "/home/u", while "/m.qbx" and "m.qbx" give none.
    if (slash >= 1)
        return m_pathName.left(slash);
    // The file manager on its own opens the user's home folder.
    return explorer ? QDir::homePath() : QString();
}

bool CExtensionItem::OpenFolder()
{
    const QString folder = FolderToOpen();
    if (folder.isEmpty())
        return false;
    // Returns true once a folder is chosen, whatever OpenUrl returns.
    OpenUrl(QUrl::fromLocalFile(folder));
    return true;
}

QString CExtensionItem::TextEditorFile() const
{
    const QString lower = m_text.toLower();
    const bool editor = lower.startsWith(QStringLiteral("notepad"))
        || lower.startsWith(QStringLiteral("wordpad")) || lower.startsWith(QStringLiteral("write"));
    if (!editor || m_pathName.isEmpty())
        return {};
    const qsizetype blank = lower.indexOf(QLatin1Char(' '));
    const qsizetype dot = ExtensionDot(m_pathName);
    // The extension after the blank replaces the path's own: "wordpad txt" with "/d/m.qbx" gives
    // "/d/m.txt". The new extension is taken from the lowercased text, and a path with no
    // extension is opened as it is.
    if (blank >= 0 && blank + 1 < lower.size() && dot >= 0)
        return m_pathName.left(dot + 1) + lower.mid(blank + 1);
    return m_pathName;
}

bool CExtensionItem::OpenInTextEditor()
{
    const QString file = TextEditorFile();
    if (file.isEmpty())
        return false;
    return OpenUrl(QUrl::fromLocalFile(file));
}

bool CExtensionItem::OpenIfListed(const QStringList &extensions)
{
    for (const QString &extension : extensions) {
        if (m_text.compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        // The text is swapped for "wordpad " plus the extension so that OpenInTextEditor opens the
        // companion file, then it is restored; a match returns true whatever the open returned.
        const QString kept = m_text;
        m_text = QStringLiteral("wordpad ") + extension;
        OpenInTextEditor();
        m_text = kept;
        return true;
    }
    return false;
}
