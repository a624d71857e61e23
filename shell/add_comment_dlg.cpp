/*
 * Builds a dialog with one line edit capped at kMaxCommentLength characters and two buttons: "Add
 * comment" accepts and "Do not add comment" rejects. The text is read back with GetComment.
 */
#include "shell/add_comment_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAddCommentDlg::CAddCommentDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("10024"));
    setWindowTitle(QStringLiteral("Add Comment to File"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("16223"));
    m_edit->setMaxLength(kMaxCommentLength);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *add
        = buttons->addButton(QStringLiteral("Add comment"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("1"));
    // As the default button, "Add comment" accepts the dialog when Enter is pressed.
    add->setDefault(true);
    QPushButton *skip
        = buttons->addButton(QStringLiteral("Do not add comment"), QDialogButtonBox::RejectRole);
    skip->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString CAddCommentDlg::GetComment() const
{
    return m_edit->text();
}

void CAddCommentDlg::SetComment(const QString &comment)
{
    // Text longer than the limit is cut to its first kMaxCommentLength characters.
    m_edit->setText(comment.left(kMaxCommentLength));
}
