/*
 * Builds the menu text of an accelerator: modifier prefixes in the order Ctrl, Alt, Shift, then
 * the key's name. Names come first from the file's own table of key codes; a code it does not name
 * is turned into a Qt key and named by QKeySequence in the platform's native form. A code neither
 * knows leaves only the prefixes, so Ctrl with such a key reads "Ctrl+".
 */
#include "framework/settings/accelerator_key_text.h"

#include <QKeySequence>

namespace {

// The program's own name for a key code, or empty when the code is not in the table and is neither
// a digit, an uppercase letter nor in 112..135.
QString TableName(int key)
{
    switch (key) {
    case 8:
        return QStringLiteral("Backspace");
    case 9:
        return QStringLiteral("Tab");
    case 13:
        return QStringLiteral("Enter");
    case 16:
        return QStringLiteral("Shift");
    case 17:
        return QStringLiteral("Ctrl");
    case 18:
        return QStringLiteral("Alt");
    case 19:
        return QStringLiteral("Pause");
    case 27:
        return QStringLiteral("Escape");
    case 32:
        return QStringLiteral("Space");
    case 33:
        return QStringLiteral("Page Up");
    case 34:
        return QStringLiteral("Page Down");
    case 35:
        return QStringLiteral("End");
    case 36:
        return QStringLiteral("Home");
    case 37:
        return QStringLiteral("Left Arrow");
    case 38:
        return QStringLiteral("Up Arrow");
    case 39:
        return QStringLiteral("Right Arrow");
    case 40:
        return QStringLiteral("Down Arrow");
    case 45:
        return QStringLiteral("Insert");
    case 46:
        return QStringLiteral("Delete");
    case 144:
        return QStringLiteral("Num Lock");
    case 145:
        return QStringLiteral("Scroll Lock");
    case 187:
        return QStringLiteral("+");
    case 188:
        return QStringLiteral(",");
    case 189:
        return QStringLiteral("-");
    case 190:
        return QStringLiteral(".");
    case 191:
        return QStringLiteral("/");
    case 192:
        return QStringLiteral("~");
    case 219:
        return QStringLiteral("[");
    case 220:
        return QStringLiteral("\\");
    case 221:
        return QStringLiteral("]");
    case 222:
        return QStringLiteral("'");
    default:
        break;
    }
    // Digit and letter codes equal their characters, so code 65 gives "A".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    // Codes 112 to 135 give F1 to F24: 112 - 111 = 1.
    if (key >= 112 && key <= 135)
        return QStringLiteral("F") + QString::number(key - 111);
    return QString();
}

// The Qt key of a virtual-key code the table does not name; 0 when there is none.
QKeyCombination QtKeyOf(int key)
{
    const auto keypad = [](Qt::Key k) { return QKeyCombination(Qt::KeypadModifier, k); };
    // Codes 96 to 105 give the keypad digits: 99 becomes Qt::Key_0 + 3 with the keypad modifier.
    if (key >= 96 && key <= 105)
        return keypad(Qt::Key(Qt::Key_0 + (key - 96)));
    switch (key) {
    case 3:
        return Qt::Key_Cancel;
    case 12:
        return Qt::Key_Clear;
    case 20:
        return Qt::Key_CapsLock;
    case 41:
        return Qt::Key_Select;
    case 42:
        return Qt::Key_Printer;
    case 43:
        return Qt::Key_Execute;
    case 44:
        return Qt::Key_Print;
    case 47:
        return Qt::Key_Help;
    case 91:
    case 92:
        return Qt::Key_Meta;
    case 93:
        return Qt::Key_Menu;
    case 95:
        return Qt::Key_Sleep;
    case 106:
        return keypad(Qt::Key_Asterisk);
    case 107:
        return keypad(Qt::Key_Plus);
    case 108:
        return keypad(Qt::Key_Comma);
    case 109:
        return keypad(Qt::Key_Minus);
    case 110:
        return keypad(Qt::Key_Period);
    case 111:
        return keypad(Qt::Key_Slash);
    case 160:
    case 161:
        return Qt::Key_Shift;
    case 162:
    case 163:
        return Qt::Key_Control;
    case 164:
    case 165:
        return Qt::Key_Alt;
    case 186:
        return Qt::Key_Semicolon;
    case 226:
        return Qt::Key_Backslash;
    default:
        // Key 0 is the none result that GetAcceleratorKeyText checks for.
        return QKeyCombination(Qt::Key(0));
    }
}

} // namespace

QString GetAcceleratorKeyText(const QBX_AccelEntry *entry)
{
    // No entry or key 0 gives empty text, with no modifier prefixes.
    if (!entry || entry->key == 0)
        return QString();
    QString text;
    if (entry->flags & kAccelControl)
        text += QStringLiteral("Ctrl+");
    if (entry->flags & kAccelAlt)
        text += QStringLiteral("Alt+");
    if (entry->flags & kAccelShift)
        text += QStringLiteral("Shift+");

    QString name = TableName(entry->key);
    // The Qt route is tried only when the table has no name.
    if (name.isEmpty()) {
        const QKeyCombination qtKey = QtKeyOf(entry->key);
        if (qtKey.key() != Qt::Key(0))
            name = QKeySequence(qtKey).toString(QKeySequence::NativeText);
    }
    return text + name;
}
