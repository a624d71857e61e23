/*
 * Lets the user pick one of two prepared texts, interslice data or slice data, and copy it to the
 * clipboard or save it as a text file. The caller fills m_interSliceText, m_sliceText and
 * m_document, then calls Open, which restores the last choice from the program's settings key.
 * Each Copy or Save click first writes the current choice back to that key, then acts on the text
 * that ChosenText picks through GetChoice. Without a document, both buttons only store the choice.
 */
#include "dialogs/slope_export_query_data_dlg.h"

#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "geometry/manager/entity_manager.h"
#include "slope/slope_fs_data.h"
#include "widgets/file_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets the object name to the decimal id, so 16429 becomes "16429" and a control can be found by
// its number; returns the same widget so it can be used inline.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QString ChoiceKey()
{
    return settingskeys::SettingsKeyFor(settingskeys::kQueryExportChoice,
                                        settingskeys::ProgramRootKey());
}

} // namespace

CExportQueryDataDlg::CExportQueryDataDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Export Query Data"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Data to export"));
    auto *groupLayout = new QVBoxLayout(group);
    m_interSlice = Named(new QRadioButton(QStringLiteral("Interslice Data")), kInterSlice);
    m_slice = Named(new QRadioButton(QStringLiteral("Slice Data")), kSlice);
    groupLayout->addWidget(m_interSlice);
    groupLayout->addWidget(m_slice);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *copy = Named(new QPushButton(QStringLiteral("Copy")), kCopy);
    copy->setToolTip(QStringLiteral(
        "Copies the data to the clipboard, in order to paste into another application"));
    auto *save = Named(new QPushButton(QStringLiteral("Save...")), kSave);
    save->setToolTip(QStringLiteral("Saves the data to a tab-delimited text (.txt) file, in "
                                    "order to load it into another application"));
    auto *done = Named(new QPushButton(QStringLiteral("Done")), 1);
    done->setDefault(true);
    for (QPushButton *button : {copy, save, done})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, &CExportQueryDataDlg::OnCopy);
    connect(save, &QPushButton::clicked, this, &CExportQueryDataDlg::OnSave);
    connect(done, &QPushButton::clicked, this, &CExportQueryDataDlg::accept);
    // Interslice is the default until Open replaces it with the stored choice.
    m_interSlice->setChecked(true);
}

void CExportQueryDataDlg::Open()
{
    int choice = 0;
    CRegistryKey key;
    // The key's existence is checked before opening it; with no key, or a failed open, the choice
    // stays 0, interslice.
    if (key.KeyExists(ChoiceKey()) && key.Open(ChoiceKey(), false))
        choice = key.ReadInt(QStringLiteral("export_interslice"), 0);
    // Only a stored 1 selects slice data; 0 or any other value, 2 for example, selects interslice,
    // so exactly one button ends up checked.
    m_slice->setChecked(choice == 1);
    m_interSlice->setChecked(choice != 1);
}

int CExportQueryDataDlg::GetChoice() const
{
    // Uses the same encoding Open reads back: 1 for slice data, 0 for interslice.
    return m_slice->isChecked() ? 1 : 0;
}

void CExportQueryDataDlg::StoreChoice()
{
    CRegistryKey key;
    // If the key can't be opened, the choice simply isn't stored and no error is shown.
    if (key.Open(ChoiceKey(), true))
        key.WriteInt(QStringLiteral("export_interslice"), GetChoice());
}

void CExportQueryDataDlg::OnCopy()
{
    // Stored before the document check, so the choice is remembered even when nothing is copied.
    StoreChoice();
    if (m_document)
        CEntityManager::WriteClipboardText(ChosenText());
}

void CExportQueryDataDlg::OnSave()
{
    StoreChoice();
    if (!m_document)
        return;
    // The suggested name comes from the document's path; the filter string pairs each label with
    // its pattern, separated by bars.
    CKSFileDialog dialog(false, QStringLiteral("txt"),
                         CSlopeFSData::DefaultTextFileName(m_document->GetPathName()),
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                         QStringLiteral("Text File (*.txt)|*.txt|All Files (*.*)|*.*||"), this);
    if (dialog.DoModal() != CKSFileDialog::IDOK)
        return;
    // Cancelling the file dialog returns before anything is written; a failed write names the
    // chosen path in a message box.
    if (!CSlopeFSData::WriteTextFile(dialog.GetPathName(), ChosenText()))
        QBX_MessageBox(
            QStringLiteral("The file %1 could not be written.").arg(dialog.GetPathName()));
}
