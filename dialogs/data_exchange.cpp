/*
 * Reads numbers typed into dialog text fields. ParseDouble and ParseInt turn trimmed Latin-1 text
 * into a value with std::from_chars, which always takes '.' as the decimal point and never reads
 * thousands separators. The Read functions add a range check on top. On a refusal they show the
 * matching message through Refuse, move the focus to the field and leave the caller's value alone.
 */
#include "dialogs/data_exchange.h"

#include "framework/app/message_box.h"

#include <QLineEdit>

#include <charconv>
#include <cmath>

namespace dataexchange {

namespace {

// %.15g keeps up to 15 significant digits with no trailing zeros, so 0.1 prints as "0.1" and 1e6
// as "1000000" in the message.
QString Bound(double value)
{
    return QString::asprintf("%.15g", value);
}

// Says why the field's text is refused and gives the field the focus.
bool Refuse(QLineEdit *edit, const QString &message)
{
    // Returns false so that a caller can end with `return Refuse(...)`; selecting all the text
    // lets the next keystroke replace the refused entry.
    QBX_MessageBox(message);
    edit->setFocus();
    edit->selectAll();
    return false;
}

} // namespace

QString RangeMessage(double minimum, double maximum)
{
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(Bound(minimum), Bound(maximum));
}

QString IntegerRangeMessage(int minimum, int maximum)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum);
}

QString NumberMessage()
{
    return QStringLiteral("Please enter a number.");
}

bool ParseDouble(const QString &text, double &value)
{
    // Characters outside Latin-1 become '?', which from_chars refuses. A lone "+" leaves an empty
    // range after the skip, which also fails.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char *begin = bytes.constData();
    // from_chars takes no leading plus sign.
    if (*begin == '+')
        ++begin;
    double parsed = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(begin, end, parsed);
    // from_chars accepts "inf" and "nan", so isfinite is the check that refuses them. "1e400"
    // fails with result_out_of_range. A ptr short of end catches trailing text such as "3abc".
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseInt(const QString &text, int &value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char *begin = bytes.constData();
    if (*begin == '+')
        ++begin;
    int parsed = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(begin, end, parsed);
    // Values outside int, such as "3000000000", give result_out_of_range, and "1.5" stops at the
    // '.', so both are refused.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

bool ReadDouble(QLineEdit *edit, double minimum, double maximum, double &value)
{
    double parsed = 0;
    // A null field returns false without any message.
    if (!edit)
        return false;
    if (!ParseDouble(edit->text(), parsed) || parsed < minimum || parsed > maximum)
        return Refuse(edit, RangeMessage(minimum, maximum));
    value = parsed;
    return true;
}

bool ReadNumber(QLineEdit *edit, double &value)
{
    double parsed = 0;
    if (!edit)
        return false;
    if (!ParseDouble(edit->text(), parsed))
        return Refuse(edit, NumberMessage());
    value = parsed;
    return true;
}

bool ReadInt(QLineEdit *edit, int minimum, int maximum, int &value)
{
    int parsed = 0;
    if (!edit)
        return false;
    if (!ParseInt(edit->text(), parsed) || parsed < minimum || parsed > maximum)
        return Refuse(edit, IntegerRangeMessage(minimum, maximum));
    value = parsed;
    return true;
}

} // namespace dataexchange
