/*
 * Runs the program's file dialog in folder mode and keeps the chosen folder. A cancel by the user
 * and a chosen path that is no directory give different results.
 */
#include "reports/folder_dialog.h"

#include "widgets/file_dialog.h"

#include <QDir>
#include <QFileInfo>

CFolderDialog::CFolderDialog(const QString &title, const QString &initialFolder, QWidget *parent,
                             unsigned flags)
    : m_title(title)
    , m_initialFolder(initialFolder)
    , m_parent(parent)
    , m_flags(flags)
{
}

int CFolderDialog::DoModal()
{
    CKSFileDialog dialog(true, QString(), QString(), 0, QString(), m_parent);
    dialog.SetFolderMode(true);
    dialog.SetTitle(m_title);
    // A folder that no longer exists leaves the dialog on its own choice.
    if (!m_initialFolder.isEmpty() && QFileInfo(m_initialFolder).isDir())
        dialog.SetInitialFolder(m_initialFolder);
    if (dialog.DoModal() != CKSFileDialog::IDOK)
        return kCancelled;
    const QFileInfo chosen(dialog.GetPathName());
    if (!chosen.isDir()) {
        m_selectedPath.clear();
        return IDCANCEL;
    }
    // Stored absolute and cleaned, so "/x/a/../b" is kept as "/x/b".
    m_selectedPath = QDir::cleanPath(chosen.absoluteFilePath());
    return IDOK;
}
