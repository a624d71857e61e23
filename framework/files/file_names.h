// Small helpers on file paths used by the document, the result cache, the exports and the
// folder comparison, and the launcher that shows a document's folder or opens one of its text
// files. Extensions never include the dot; a path's folders are separated by '/'.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QBX_Doc;

// The text after the last "." of the file name (the last path component); empty without one.
QString GetFileExtension(const QString &path);
// The path without the last "." of the file name and what follows it.
QString RemoveFileExtension(const QString &path);
// The path with the extension of its file name replaced (or added); paths of one character or
// none are returned unchanged.
QString ChangeFileExtension(const QString &path, const QString &extension);
bool HasFileExtension(const QString &path, const QString &extension);
// Where the files a user writes from a document are proposed: the folder of its path (the model,
// or the archive the model came from, never the private folder its entries are unpacked into);
// empty for none or a document without a path.
QString GetExportFolder(const QBX_Doc *document);
// The text after the last '/'; the path itself when there is none.
QString GetFileNameFromPath(const QString &path);
// The text followed by the number, with a "0" before numbers up to 9 ("r05", "r12").
QString MakeNumberedName(const QString &text, int number);
bool FileExists(const QString &path);
void DeleteFileIfExists(const QString &path);
// Appends the full paths of all files below the folder, searched depth first in name order,
// whose extension is the given one (without case).
void FindFilesWithExtension(const QString &folder, const QString &extension, QStringList &paths);

// Opens a document's folder in the desktop's file manager, or one of its text files in the
// desktop's text viewer. Files and folders go to the desktop (never through a command line).
class CExtensionItem
{
public:
    // Opens a URL on the desktop; true when it could be handed over. Tests replace it.
    using Opener = std::function<bool(const QUrl &url)>;
    static Opener SetOpener(Opener opener);

    CExtensionItem(const QBX_Doc *document, const QString &text);

    // "explorer" or "folder": shows the folder of the document's path.
    bool OpenFolder();
    // "notepad", "wordpad" or "write" (optionally followed by a blank and an extension): opens
    // the document's file, or its companion file with that extension.
    bool OpenInTextEditor();
    // When the text is one of the extensions (without case), opens the document's file with
    // that extension; true for a match.
    bool OpenIfListed(const QStringList &extensions);

    // The file OpenInTextEditor opens; empty when the text names no editor or there is no path.
    QString TextEditorFile() const;
    // The folder OpenFolder shows; empty when it shows none.
    QString FolderToOpen() const;

private:
    QString m_text;
    QString m_pathName;
};
