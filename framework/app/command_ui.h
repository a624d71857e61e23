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
    bool radio = false; // the mark is a radio mark: the item is one of several choices

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true)
    {
        checkable = true;
        checked = on;
    }
    void SetRadio(bool on)
    {
        SetCheck(on);
        radio = true;
    }
    void SetText(const QString &newText)
    {
        textSet = true;
        text = newText;
    }
};
