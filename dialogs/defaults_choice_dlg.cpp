/*
 * Builds the "Defaults..." question as two radio buttons, with "Make current settings the default"
 * checked at the start, and OK/Cancel. Every control is named by its numeric id. Ask runs the
 * dialog modally on the stack. accept records the choice before closing, and Ask reads it only on
 * OK.
 */
#include "dialogs/defaults_choice_dlg.h"

#include "framework/app/module_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDefaultsChoiceDlg::CDefaultsChoiceDlg(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_makeDefault = new QRadioButton(QStringLiteral("Make current settings the default"));
    m_makeDefault->setObjectName(QString::number(kMakeDefault));
    m_makeDefault->setChecked(true);
    m_restoreDefaults = new QRadioButton(QStringLiteral("Restore original program defaults"));
    m_restoreDefaults->setObjectName(QString::number(kRestoreDefaults));
    // The caption is set as the window title and is also held, hidden, in a label under
    // kCaptionText, so the text can be looked up by that id.
    auto *captionText = new QLabel(caption);
    captionText->setObjectName(QString::number(kCaptionText));
    captionText->hide();
    layout->addWidget(m_makeDefault);
    layout->addWidget(m_restoreDefaults);
    layout->addWidget(captionText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK and Cancel are named "1" and "2" so that they can be found by number like the other
    // controls.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDefaultsChoiceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDefaultsChoiceDlg::reject);
    layout->addWidget(buttons);
}

void CDefaultsChoiceDlg::accept()
{
    // The choice is captured before the dialog closes, so IsRestore answers from m_restore rather
    // than from the button.
    m_restore = m_restoreDefaults->isChecked();
    QDialog::accept();
}

bool CDefaultsChoiceDlg::Ask(const QString &caption, bool &restore, QWidget *parent)
{
    CDefaultsChoiceDlg dialog(caption, parent);
    // On Cancel, restore is never written and the caller keeps its own value.
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return false;
    restore = dialog.IsRestore();
    return true;
}
