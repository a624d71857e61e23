// Numbers typed into dialog fields, read the way the dialogs validate them: text that is not a
// number, or a number outside the field's range, is refused with the standard message, the
// field gets the focus and nothing is stored. Numbers are read and written independently of the
// user's locale.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace dataexchange {

// The messages of a refused field.
QString RangeMessage(double minimum, double maximum);
QString IntegerRangeMessage(int minimum, int maximum);
QString NumberMessage();

// The number in the text, with blanks around it and one sign at most; false for anything else
// (empty text, trailing characters, "+-1").
bool ParseDouble(const QString &text, double &value);
bool ParseInt(const QString &text, int &value);

// Reads the field into value when it holds a number within [minimum, maximum]; otherwise says
// so, focuses the field and leaves value alone.
bool ReadDouble(QLineEdit *edit, double minimum, double maximum, double &value);
// The same for a field that takes any number.
bool ReadNumber(QLineEdit *edit, double &value);
// The largest size a coordinate or a contour range takes: the widths, intervals and multiples
// worked out from such numbers stay finite.
constexpr double kLargestCoordinate = 1e300;
// As ReadNumber (text that is no number gets its message), and a number beyond the limit either
// way is refused with the range message of -limit to limit.
bool ReadBoundedNumber(QLineEdit *edit, double limit, double &value);
bool ReadInt(QLineEdit *edit, int minimum, int maximum, int &value);

// The shortest text that reads back as the value.
QString FormatDouble(double value);

// Shows the value in the printf format (FormatDouble's text without one) and remembers it, so
// that a field the user leaves as it was reads back as the exact value, not as its rounded text.
// An unset value (DBL_MAX) shows as an empty field and is not remembered.
void ShowNumber(QLineEdit *edit, double value, const QString &format = QString());
// The remembered value while the field shows the text ShowNumber gave it; otherwise the field's
// text read as ReadBoundedNumber reads it, within kLargestCoordinate.
bool ReadShownNumber(QLineEdit *edit, double &value);

// The range fields of a contour panel: the number of contours (2 to 60), the minimum and
// maximum (empty while unset, DBL_MAX) and the interval, the three numbers in the quantity's
// printf format (FormatDouble's text without one). Reading gives false, with the standard
// message, and keeps the values when a field is refused; a number left as it was shown keeps
// its exact value, a typed one is refused beyond kLargestCoordinate.
void ShowContourRange(QLineEdit *number, QLineEdit *minimum, QLineEdit *maximum,
                      QLineEdit *interval, int count, double low, double high, double step,
                      const QString &format = QString());
bool ReadContourRange(QLineEdit *number, QLineEdit *minimum, QLineEdit *maximum,
                      QLineEdit *interval, int &count, double &low, double &high, double &step);

} // namespace dataexchange

// The two arrow buttons beside a number field: each click steps the field's whole number by one
// within the range (a field without a number starts from the nearest bound).
class CUpDownButtons : public QWidget
{
    Q_OBJECT
public:
    explicit CUpDownButtons(QWidget *parent = nullptr);
    void SetBuddy(QLineEdit *edit, int minimum, int maximum);
    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

protected:
    // One click: +1 up, -1 down.
    virtual void Step(int delta);

private:
    QLineEdit *m_buddy = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_minimum = 0;
    int m_maximum = 0;
};
