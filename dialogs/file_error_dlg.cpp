/*
 * Builds the modal File Error question: a read-only, selectable message above the Run Compute,
 * Open Modeler and Cancel buttons and a hidden Force Open button. Each button stores its answer
 * code and then accepts the dialog, so exec returns and GetAnswer reports which button was
 * pressed. A dialog closed any other way keeps the initial kCancel. RunFileErrorDialog is the
 * one-call path: it builds the dialog, sets the message, runs it and returns the answer.
 */
#include "file_error_dlg.h"

#include "widgets/icon_button.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CFileErrorDlg::CFileErrorDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("10048");
    setWindowTitle("File Error");
    setModal(true);

    auto *frame = new QGroupBox(this);
    m_text = new QPlainTextEdit(frame);
    m_text->setObjectName("16529");
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_text);

    // Every button is built the same way. autoDefault is off so that Enter presses only Run
    // Compute, the one made default below, whichever button has the focus.
    auto makeButton
        = [this](const char *id, const char *text, QStyle::StandardPixmap icon, int code) {
              auto *button = new CIconButton(QString::fromLatin1(text), this);
              button->setObjectName(QString::fromLatin1(id));
              button->SetIconHandle(style()->standardIcon(icon));
              button->setAutoDefault(false);
              connect(button, &QPushButton::clicked, this, [this, code] { answer(code); });
              return button;
          };
    QPushButton *run = makeButton("16526", "Run Compute", QStyle::SP_MediaPlay, kRunCompute);
    QPushButton *modeler
        = makeButton("16530", "Open Modeler", QStyle::SP_FileDialogDetailedView, kOpenModeler);
    QPushButton *cancel = makeButton("16527", "Cancel", QStyle::SP_DialogCancelButton, kCancel);
    m_forceOpen = makeButton("16528", "Force Open", QStyle::SP_DialogOkButton, kForceOpen);
    m_forceOpen->hide();
    run->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(modeler);
    buttons->addWidget(cancel);
    buttons->addWidget(m_forceOpen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    resize(520, 350);
    run->setFocus();
}

void CFileErrorDlg::SetMessage(const QString &text)
{
    m_message = text;
    // The edit box shows line breaks; the stored message keeps its CR LF pairs.
    QString shown = text;
    shown.replace("\r\n", "\n");
    m_text->setPlainText(shown);
}

void CFileErrorDlg::SetAllowForceOpen(bool allow)
{
    m_forceOpen->setEnabled(allow);
}

void CFileErrorDlg::answer(int code)
{
    // The code is recorded before accept because exec returns on accept and the caller reads
    // GetAnswer straight afterwards.
    m_answer = code;
    accept();
}

int RunFileErrorDialog(const QString &message)
{
    CFileErrorDlg dialog;
    dialog.SetAllowForceOpen(false);
    dialog.SetMessage(message);
    dialog.exec();
    return dialog.GetAnswer();
}
