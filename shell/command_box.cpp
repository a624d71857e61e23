/*
 * Return, Enter and Escape become the entered and escaped signals, accepted and kept from
 * QLineEdit; every other key edits as usual.
 */
#include "shell/command_box.h"

#include <QKeyEvent>

CCommandBox::CCommandBox(QWidget *parent)
    : QLineEdit(parent)
{
}

void CCommandBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Q_EMIT entered();
        return;
    case Qt::Key_Escape:
        event->accept();
        Q_EMIT escaped();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
