// Asks for a one-line comment before an export writes its file.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class CAddCommentDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxCommentLength = 50;

    explicit CAddCommentDlg(QWidget *parent = nullptr);

    QString GetComment() const;
    void SetComment(const QString &comment);

private:
    QLineEdit *m_edit = nullptr;
};
