// The "New Auto-Format Name" dialog: asks for a name (at most 80 characters) under an optional
// caption of the caller's. OK closes it only when a name was typed.
#pragma once

#include "widgets/tips_dialog.h"

class QLineEdit;

class CNewAutoFormatNameDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 10006, kName = 16303, kMaxNameLength = 80 };

    explicit CNewAutoFormatNameDlg(QWidget *parent = nullptr, const QString &title = QString());

    void SetName(const QString &name);
    QString GetName() const { return m_name; }
    QLineEdit *NameEdit() const { return m_edit; }

    bool OnInitDialog() override;
    void accept() override;

private:
    QString m_name;
    QString m_title;
    QLineEdit *m_edit = nullptr;
};
