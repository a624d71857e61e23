/*
 * Routes every framework message through one replaceable handler, and falls back to a modal
 * QMessageBox over the active window when none is set.
 */
#include "message_box.h"

#include <QApplication>

namespace {

QBX_MessageHandler &handler()
{
    static QBX_MessageHandler current;
    return current;
}

} // namespace

QMessageBox::StandardButton QBX_MessageBox(const QString &text,
                                           QMessageBox::StandardButtons buttons)
{
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    if (handler())
        return handler()(text, buttons);
    const QMessageBox::Icon icon
        = buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Question : QMessageBox::Information;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons,
                    QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QBX_MessageHandler QBX_SetMessageHandler(QBX_MessageHandler newHandler)
{
    // The handler lives in a function-local static, so it exists from the first call on, whichever
    // caller makes it.
    QBX_MessageHandler old = std::move(handler());
    handler() = std::move(newHandler);
    return old;
}
