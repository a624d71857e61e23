// The program's Open and Save dialog: a Qt file dialog that comes up near the centre of the
// screen, disables the window that asked for it while it is up (a modeless panel stays disabled
// until the answer), gives the focus back afterwards, and takes a "|"-separated filter or, for
// the Save As titles, the filters of the application's document templates.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QBX_App;
class QFileDialog;
class QWidget;

class CKSFileDialog
{
public:
    enum : int { IDOK = 1, IDCANCEL = 2 };
    // Dialog flags.
    enum : unsigned {
        kOverwritePrompt = 0x2,
        kHideReadOnly = 0x4,
        kAllowMultiSelect = 0x200,
        kPathMustExist = 0x800,
        kFileMustExist = 0x1000,
        kExplorer = 0x80000,
        kPromptFlags = 0x80802, // explorer style, path must exist, overwrite prompt
    };
    // Title ids of the Save As questions, whose filter comes from the document templates.
    static constexpr int kOpenTitleId = 61440;
    static constexpr int kSaveAsTitleId = 61441;
    static constexpr int kSaveCopyTitleId = 61444;
    static constexpr const char *kFallbackFilter
        = "My File Format (*.mff)|*.mff|My File Format Files (*.mff)";

    // Answers the dialog instead of a person (tests): gets the dialog as it would be shown and
    // fills the chosen paths; returns whether the user confirmed.
    using Runner = std::function<bool(CKSFileDialog &dialog, QStringList &chosen)>;
    static Runner SetRunner(Runner runner);

    CKSFileDialog(bool openDialog, const QString &defaultExtension = {},
                  const QString &fileName = {}, unsigned flags = 0, const QString &filter = {},
                  QWidget *parent = nullptr);
    virtual ~CKSFileDialog();

    // Shows the dialog; IDOK when the user confirmed.
    int DoModal();
    // Builds the title, filter and default extension, shows the dialog and gives the chosen
    // name in fileName; true for IDOK. The kind of dialog is the one given at construction.
    virtual bool DoPromptFileName(QString &fileName, int titleId, unsigned flags, bool openDialog,
                                  const void *dialogTemplate = nullptr);

    // The caller's list that receives every chosen name (emptied before each question).
    void SetFileBuffer(QStringList *names) { m_fileBuffer = names; }
    void SetFilter(const QString &filter) { m_filter = filter; }
    void SetApplication(const QBX_App *app) { m_app = app; }
    void SetParentWindow(QWidget *window) { m_parentWindow = window; }
    void SetInitialFolder(const QString &folder) { m_initialFolder = folder; }
    void SetTitle(const QString &title) { m_title = title; }
    // Asks for an existing folder instead of files; the chosen path is the folder.
    void SetFolderMode(bool folders) { m_folderMode = folders; }
    bool IsFolderMode() const { return m_folderMode; }

    bool IsOpenDialog() const { return m_openDialog; }
    // The name the dialog proposes: the caller's, unless that is a pattern of names.
    QString GetFileName() const { return m_fileName; }
    static QString ProposedName(const QString &name);
    unsigned GetFlags() const { return m_flags; }
    QString GetTitle() const { return m_title; }
    QStringList GetNameFilters() const { return m_nameFilters; }
    QString GetSelectedNameFilter() const { return m_selectedFilter; }
    QString GetDefaultExtension() const { return m_defaultExtension; }
    QString GetInitialFolder() const { return m_initialFolder; }
    // The chosen paths in the dialog's order, and the first of them.
    QStringList GetPathNames() const { return m_chosen; }
    QString GetPathName() const { return m_chosen.value(0); }
    // The folder the dialog ended in (empty before it was shown).
    QString GetFinalFolder() const { return m_finalFolder; }
    QWidget *GetParentWindow() const { return m_parentWindow; }

private:
    void BuildFilter(int titleId);
    bool RunQtDialog(QStringList &chosen);

    bool m_openDialog;
    bool m_folderMode = false;
    unsigned m_flags;
    QString m_fileName;
    QString m_filter;
    QString m_title;
    QStringList m_nameFilters;
    QString m_selectedFilter;
    QString m_defaultExtension;
    QString m_initialFolder;
    QString m_finalFolder;
    QStringList m_chosen;
    QStringList *m_fileBuffer = nullptr;
    const QBX_App *m_app = nullptr;
    QPointer<QWidget> m_parentWindow;
};
