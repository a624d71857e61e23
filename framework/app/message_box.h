// The framework's message boxes. Every message the framework shows goes through QBX_MessageBox so
// that tests (and headless callers) can answer it instead of a person.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

using QBX_MessageHandler
    = std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons)>;

// Shows the text with the buttons (OK when none) and returns the button chosen.
QMessageBox::StandardButton QBX_MessageBox(const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Replaces the message box by a handler (an empty one puts the box back); returns the old one.
QBX_MessageHandler QBX_SetMessageHandler(QBX_MessageHandler handler);
