// Asks the user for a folder: the program's file dialog in folder mode, with a title (which may
// hold line breaks) and the folder it opens on.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QWidget;

class CFolderDialog
{
public:
    enum : int { IDOK = 1, IDCANCEL = 2, kCancelled = -1 };
    // Only folders of the file system can be chosen.
    static constexpr unsigned kReturnOnlyFileSystemFolders = 0x1;

    CFolderDialog(const QString &title, const QString &initialFolder = QString(),
                  QWidget *parent = nullptr, unsigned flags = kReturnOnlyFileSystemFolders);

    // IDOK with the chosen folder in GetSelectedPath; IDCANCEL when the choice is no folder
    // of the file system (the selected path is then empty); kCancelled when the user cancelled
    // (the selected path keeps what it held).
    int DoModal();

    QString GetSelectedPath() const { return m_selectedPath; }
    QString GetTitle() const { return m_title; }
    QString GetInitialFolder() const { return m_initialFolder; }
    unsigned GetFlags() const { return m_flags; }

private:
    QString m_title;
    QString m_initialFolder;
    QString m_selectedPath;
    QPointer<QWidget> m_parent;
    unsigned m_flags;
};
