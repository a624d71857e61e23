// The state a command handler gives a menu item or tool button: enabled, checked and, when set,
// a new text. Views and documents fill it in their update handlers; the shell applies it to the
// QAction that carries the command id.
#pragma once

#include <QString>

struct QBX_CommandUI
{
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool checkable = false; // set when a handler checks or unchecks the item
    bool textSet = false;
    QString text;

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true)
    {
        checkable = true;
        checked = on;
    }
    void SetText(const QString &newText)
    {
        textSet = true;
        text = newText;
    }
};
