// Collects the message boxes shown while it lives, each answered OK, and puts back the handler it
// found when it goes.
#pragma once

#include "framework/app/message_box.h"

#include <QStringList>

namespace testsupport {

class SaidMessages
{
public:
    SaidMessages()
    {
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            said << text;
            return QMessageBox::Ok;
        });
    }
    ~SaidMessages() { QBX_SetMessageHandler(m_old); }
    SaidMessages(const SaidMessages &) = delete;
    SaidMessages &operator=(const SaidMessages &) = delete;

    QStringList said;

private:
    QBX_MessageHandler m_old;
};

} // namespace testsupport
