/*
 * Runs a small dialog that asks for a name of at most kMaxNameLength characters. A caption passed
 * by the caller replaces the default title when the dialog starts. The name set by the caller is
 * shown fully selected, so typing replaces it. OK stores the edit's text but closes the dialog
 * only when that text is not empty.
 */
#include "dialogs/auto_format_name_dlg.h"

#include "widgets/icon_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

CNewAutoFormatNameDlg::CNewAutoFormatNameDlg(QWidget *parent, const QString &title)
    : CTipsDialog(kTemplateId, parent)
    , m_title(title)
{
    setWindowTitle(QStringLiteral("New Auto-Format Name"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
    m_edit = new QLineEdit;
    m_edit->setObjectName(QString::number(kName));
    // Limits typing; SetName cuts names set by the caller to the same length.
    m_edit->setMaxLength(kMaxNameLength);
    layout->addWidget(m_edit, 0, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new CIconButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new CIconButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CNewAutoFormatNameDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewAutoFormatNameDlg::reject);
}

void CNewAutoFormatNameDlg::SetName(const QString &name)
{
    m_name = name.left(kMaxNameLength);
    m_edit->setText(m_name);
}

bool CNewAutoFormatNameDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    if (!m_title.isEmpty())
        setWindowTitle(m_title);
    m_edit->setText(m_name);
    m_edit->selectAll();
    m_edit->setFocus();
    return true;
}

void CNewAutoFormatNameDlg::accept()
{
    // m_name takes the edit's text even when it is empty, but the dialog then stays open.
    m_name = m_edit->text();
    if (m_name.isEmpty())
        return;
    CTipsDialog::accept();
}
