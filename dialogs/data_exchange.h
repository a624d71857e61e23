// Numbers typed into dialog fields, read the way the dialogs validate them: text that is not a
// number, or a number outside the field's range, is refused with the standard message, the
// field gets the focus and nothing is stored. Numbers are read and written independently of the
// user's locale.
#pragma once

#include <QString>

class QLineEdit;

namespace dataexchange {

// The messages of a refused field.
QString RangeMessage(double minimum, double maximum);
QString IntegerRangeMessage(int minimum, int maximum);
QString NumberMessage();

// The number in the text; false for anything else (empty text, trailing characters).
bool ParseDouble(const QString &text, double &value);
bool ParseInt(const QString &text, int &value);

// Reads the field into value when it holds a number within [minimum, maximum]; otherwise says
// so, focuses the field and leaves value alone.
bool ReadDouble(QLineEdit *edit, double minimum, double maximum, double &value);
// The same for a field that takes any number.
bool ReadNumber(QLineEdit *edit, double &value);
bool ReadInt(QLineEdit *edit, int minimum, int maximum, int &value);

} // namespace dataexchange
