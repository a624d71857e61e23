/*
 * Wraps a file or folder chooser for open and save: the constructor or DoPromptFileName set the
 * title, flags, filters and proposed name, and DoModal runs either the Qt file dialog or a runner
 * installed through SetRunner, then records the chosen paths and folder. While it runs the parent
 * window is disabled, and the focused widget gets the focus back afterwards. BuildFilter derives
 * name filters and a default extension from the document templates or from a bar-separated filter
 * string.
 */
#include "widgets/file_dialog.h"

#include "framework/app/app.h"
#include "framework/app/doc_template.h"
#include "framework/files/file_type_filter.h"
#include "resources/string_table.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>

namespace {

CKSFileDialog::Runner &CurrentRunner()
{
    // One runner for the whole program, shared by every dialog; it is empty by default, which
    // selects the Qt dialog.
    static CKSFileDialog::Runner runner;
    return runner;
}

} // namespace

QString CKSFileDialog::ProposedName(const QString &name)
{
    // A name with wildcards ("*.dxf") says which files are wanted; the filter shows those, and
    // in the name box it would be taken as the name of the file to write.
    const QString leaf = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (leaf.contains(QLatin1Char('*')) || leaf.contains(QLatin1Char('?')))
        return {};
    return name;
}

CKSFileDialog::Runner CKSFileDialog::SetRunner(Runner runner)
{
    // The old runner is returned so that a caller can put it back.
    Runner old = std::move(CurrentRunner());
    CurrentRunner() = std::move(runner);
    return old;
}

CKSFileDialog::CKSFileDialog(bool openDialog, const QString &defaultExtension,
                             const QString &fileName, unsigned flags, const QString &filter,
                             QWidget *parent)
    : m_openDialog(openDialog)
    , m_flags(flags)
    , m_fileName(ProposedName(fileName))
    , m_filter(filter)
    , m_nameFilters(NameFiltersFromBarFilter(filter))
    , m_defaultExtension(defaultExtension)
    , m_parentWindow(parent)
{
}

CKSFileDialog::~CKSFileDialog() = default;

int CKSFileDialog::DoModal()
{
    if (m_fileBuffer)
        m_fileBuffer->clear();
    m_chosen.clear();
    // A QPointer becomes null if its widget is destroyed while the dialog runs, so the restores
    // below skip it.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> disabled;
    // Only a window this call disabled is re-enabled, so one that was already disabled stays that
    // way.
    if (m_parentWindow && m_parentWindow->isEnabled()) {
        m_parentWindow->setEnabled(false);
        disabled = m_parentWindow;
    }
    QStringList chosen;
    const bool confirmed = CurrentRunner() ? CurrentRunner()(*this, chosen) : RunQtDialog(chosen);
    if (disabled)
        disabled->setEnabled(true);
    if (focus)
        focus->setFocus();
    if (!confirmed || chosen.isEmpty())
        return IDCANCEL;
    m_chosen = chosen;
    // When no folder was recorded, as after a runner that sets none, the first chosen file's
    // folder is used.
    if (m_finalFolder.isEmpty())
        m_finalFolder = QFileInfo(chosen.first()).absolutePath();
    if (m_fileBuffer)
        *m_fileBuffer = chosen;
    return IDOK;
}

bool CKSFileDialog::RunQtDialog(QStringList &chosen)
{
    QWidget *owner = QBX_App::GetMainWindow();
    // A title of several lines is shown on one line in the title bar.
    QFileDialog dialog(owner, QString(m_title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    dialog.setAcceptMode(m_openDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_folderMode) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (m_openDialog)
        dialog.setFileMode((m_flags & kAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                         : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Save dialogs ask before overwriting only when kOverwritePrompt is among the flags.
    if (!(m_flags & kOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(kBarFilterDialogOption);
    if (!m_nameFilters.isEmpty())
        dialog.setNameFilters(m_nameFilters);
    if (!m_selectedFilter.isEmpty())
        dialog.selectNameFilter(m_selectedFilter);
    if (!m_defaultExtension.isEmpty())
        dialog.setDefaultSuffix(m_defaultExtension);
    if (!m_initialFolder.isEmpty())
        dialog.setDirectory(m_initialFolder);
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
    // Near the centre of the screen, a little up and to the left.
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QPoint centre = screen->geometry().center();
        // The dialog's top-left corner goes 230 pixels left of and 180 pixels above the screen
        // centre.
        dialog.move(centre.x() - 230, centre.y() - 180);
    }
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // The folder is recorded even when the dialog is cancelled.
    m_finalFolder = dialog.directory().absolutePath();
    if (confirmed)
        chosen = dialog.selectedFiles();
    return confirmed;
}

void CKSFileDialog::BuildFilter(int titleId)
{
    m_nameFilters.clear();
    m_selectedFilter.clear();
    // Without an app pointer the save titles fall through to the filter-string branch.
    if ((titleId == kSaveAsTitleId || titleId == kSaveCopyTitleId) && m_app) {
        for (const CDocTemplate *docTemplate : m_app->GetDocTemplates()) {
            const QString name = docTemplate->GetDocString(CDocTemplate::kFilterName);
            const QString extension = docTemplate->GetDocString(CDocTemplate::kFilterExt);
            if (name.isEmpty() || extension.isEmpty())
                continue;
            const QString entry = QStringLiteral("%1 (*%2)").arg(name, extension);
            // The first usable template sets the default extension, without its leading dot, and
            // the preselected filter: name "Drawing" with ".drw" gives "Drawing (*.drw)" and the
            // extension "drw".
            if (m_nameFilters.isEmpty()) {
                m_defaultExtension
                    = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
                m_selectedFilter = entry;
            }
            m_nameFilters.append(entry);
        }
        return;
    }
    const QString filter = m_filter.isEmpty() ? QString::fromLatin1(kFallbackFilter) : m_filter;
    const qsizetype bar = filter.indexOf(QStringLiteral("|*."));
    if (bar >= 0 && bar + 3 < filter.size()) {
        // Up to three characters after the first "|*." are taken and cut at ';' or '|':
        // "C|*.c;*.h" gives "c".
        QString extension = filter.mid(bar + 3, 3);
        const qsizetype stop = extension.indexOf(QRegularExpression(QStringLiteral("[;|]")));
        m_defaultExtension = stop >= 0 ? extension.left(stop) : extension;
    }
    m_nameFilters = NameFiltersFromBarFilter(filter);
    // The fallback's last description has no pattern after it: it lists the same files.
    if (m_filter.isEmpty())
        m_nameFilters.append(QStringLiteral("My File Format Files (*.mff)"));
}

bool CKSFileDialog::DoPromptFileName(QString &fileName, int titleId, unsigned flags,
                                     bool openDialog, const void *dialogTemplate)
{
    // openDialog is ignored; the mode set in the constructor decides between open and save.
    Q_UNUSED(openDialog);
    Q_UNUSED(dialogTemplate);
    m_title = LoadResourceString(titleId);
    // Flags are OR-ed into those from the constructor and never cleared, so repeated calls
    // accumulate them.
    m_flags |= flags | kPromptFlags;
    BuildFilter(titleId);
    m_fileName = ProposedName(fileName);
    const int result = DoModal();
    // On cancel the caller's name is emptied.
    fileName = result == IDOK ? GetPathName() : QString();
    return result == IDOK;
}
