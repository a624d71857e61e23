// Helpers shared by dialogs, the command box and File Open: the number parser of typed fields,
// the multi-select Open dialog, combo boxes whose items carry an integer, groups of controls
// found by their id, and edit fields that hold a number. A null control or dialog is allowed
// everywhere and gives nothing (or the failure value).
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QWidget;

// Windows virtual key codes the program asks about: the mouse buttons and the modifier keys.
enum : int {
    kVkLButton = 0x01,
    kVkRButton = 0x02,
    kVkMButton = 0x04,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12,
};
// True while the key or mouse button is held down; false for any other code.
bool IsKeyDown(int virtualKey);
bool IsMiddleButtonDown();

// -1 without a combo box; else the new item's index.
int ComboAddItem(QComboBox *combo, const QString &text, int value);
// The first item carrying the value, or -1.
int ComboFindByData(const QComboBox *combo, int value);
// Selects the first item carrying the value and returns its index; -1 when none carries it.
int ComboSelectByData(QComboBox *combo, int value);
// The value of the selected item; -1 when nothing is selected.
int ComboGetSelectedData(const QComboBox *combo);
// Adds first, first + step, ... up to last ("%d", the number as its value) and selects the item of
// `selected` when there is one. Nothing for last < first or a step below 1.
void ComboFillIntRange(QComboBox *combo, int first, int last, int selected, int step);

// The controls of the dialog whose object names are the ids.
void EnableDlgItems(QWidget *dialog, std::initializer_list<int> ids, bool enable);
// Checks A and unchecks B when the flag is set, the other way round otherwise.
void CheckRadioPair(QWidget *dialog, int idA, int idB, bool flag);

// The number in an edit field (ParseDouble of its text); false without a field.
bool GetWindowDouble(const QLineEdit *edit, double &value);
// As GetWindowDouble and minimum <= value <= maximum; the value is stored even when out of range.
bool GetWindowDoubleInRange(const QLineEdit *edit, double &value, double minimum, double maximum);
// The field's text becomes the value with 15 significant digits ("%.15g").
bool SetWindowDouble(QLineEdit *edit, double value);
// As SetWindowDouble, but a field already showing that text is left alone, and a focused field
// keeps its selection and cursor.
bool UpdateWindowDouble(QLineEdit *edit, double value);

// Parses a whole typed number: blanks and tabs around it, a C-style number (a point, never a
// comma) and nothing else. The value is stored even when the text is refused. A zero that does
// not begin with the digit 0 ("-0", "+0", ".0") is refused.
bool ParseDouble(const QString &text, double &value);

// Shows the multi-select Open dialog ("description|pattern|...||" filter) in the folder; the
// chosen files' full paths, in the dialog's order. False when cancelled or nothing was chosen.
bool MultiFileOpenDialog(QStringList &paths, const QString &filter, const QString &defaultExtension,
                         const QString &initialFolder, QWidget *owner = nullptr);
