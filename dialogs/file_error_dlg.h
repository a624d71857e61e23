// The question shown when a model cannot be opened because its results are missing, unreadable
// or older than the model: run the compute engine, open the modeller, or give up.
#pragma once

#include "document/file_error_question.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class CFileErrorDlg : public QDialog
{
    Q_OBJECT
public:
    enum Answer : int {
        kCancel = FileErrorAnswer::kCancel,
        kRunCompute = FileErrorAnswer::kRunCompute,
        kForceOpen = FileErrorAnswer::kForceOpen,
        kOpenModeler = FileErrorAnswer::kOpenModeler,
    };

    explicit CFileErrorDlg(QWidget *parent = nullptr);

    void SetMessage(const QString &text);
    QString Message() const { return m_message; }
    // Enables the Force Open button, which is never shown.
    void SetAllowForceOpen(bool allow);
    int GetAnswer() const { return m_answer; }

private:
    void answer(int code);

    QString m_message;
    int m_answer = kCancel;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_forceOpen = nullptr;
};

// Shows the File Error dialog with the message (Force Open disabled) and returns the answer.
int RunFileErrorDialog(const QString &message);
