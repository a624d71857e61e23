/*
 * Validates and formats numbers in dialog edit fields without the locale: ParseWhole underlies
 * ParseDouble and ParseInt, ReadChecked pairs a parser with a range and refuses through a message
 * box, focus and selection, and each Read function fixes the range and message. ShowNumber stores
 * the shown text and value as properties on the edit so that ReadShownNumber can return the exact
 * value; the contour range functions combine these over four fields. CUpDownButtons steps an
 * integer field within bounds.
 */
#include "widgets/data_exchange.h"

#include "framework/app/message_box.h"
#include "framework/settings/number_format.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace dataexchange {

namespace {

QString Bound(double value)
{
    // The same 15 significant digits as FormatDouble, through the printf-style "%.15g".
    return QString::asprintf("%.15g", value);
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

namespace {

// The whole trimmed text as a number of the type (a leading plus sign allowed).
template<typename T> bool ParseWhole(const QString &text, T &value)
{
    // trimmed() removes whitespace at both ends; a character outside Latin-1 becomes '?' and then
    // fails the parse.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char *begin = bytes.constData();
    // from_chars takes no leading plus sign; "+-1" is no number.
    if (*begin == '+') {
        ++begin;
        if (begin < bytes.constData() + bytes.size() && *begin == '-')
            return false;
    }
    T parsed {};
    const char *end = bytes.constData() + bytes.size();
    // from_chars must stop exactly at end: for "12abc" it stops before 'a', so the text is
    // refused.
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

} // namespace

bool ParseDouble(const QString &text, double &value)
{
    double parsed = 0;
    // from_chars also reads "inf" and "nan"; isfinite refuses them.
    if (!ParseWhole(text, parsed) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseInt(const QString &text, int &value)
{
    return ParseWhole(text, value);
}

namespace {

// Shows the message and gives the edit the focus with its text selected.
void Refuse(QLineEdit *edit, const QString &message)
{
    QBX_MessageBox(message);
    edit->setFocus();
    edit->selectAll();
}

// Reads the edit's text through the parser; a text it refuses, or a value outside the range, is
// refused with the message.
template<typename T, typename Parse>
bool ReadChecked(QLineEdit *edit, Parse parse, T minimum, T maximum, const QString &message,
                 T &value)
{
    // value is written only after both the parse and the range check pass.
    T parsed {};
    if (!edit)
        return false;
    if (!parse(edit->text(), parsed) || parsed < minimum || parsed > maximum) {
        Refuse(edit, message);
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

bool ReadDouble(QLineEdit *edit, double minimum, double maximum, double &value)
{
    return ReadChecked(edit, ParseDouble, minimum, maximum, RangeMessage(minimum, maximum), value);
}

bool ReadNumber(QLineEdit *edit, double &value)
{
    // Every finite number is taken.
    return ReadChecked(edit, ParseDouble, std::numeric_limits<double>::lowest(),
                       std::numeric_limits<double>::max(), NumberMessage(), value);
}

bool ReadBoundedNumber(QLineEdit *edit, double limit, double &value)
{
    double read = 0;
    if (!ReadNumber(edit, read))
        return false;
    // With limit 1e300, "-2e300" is refused because its magnitude 2e300 exceeds the limit.
    if (std::abs(read) > limit) {
        Refuse(edit, RangeMessage(-limit, limit));
        return false;
    }
    value = read;
    return true;
}

bool ReadInt(QLineEdit *edit, int minimum, int maximum, int &value)
{
    return ReadChecked(edit, ParseInt, minimum, maximum, IntegerRangeMessage(minimum, maximum),
                       value);
}

QString FormatDouble(double value)
{
    // Fifteen significant digits, as a typed number reads back: a value worked out by the
    // program (0.1 + 0.2) shows as 0.3, not with the binary noise of its last digit.
    char text[64];
    const auto result
        = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    // to_chars writes no terminator, so the length comes from result.ptr; 64 chars is room for any
    // double at 15 digits.
    return QString::fromLatin1(text, int(result.ptr - text));
}

namespace {

constexpr const char *kShownText = "shownText";
constexpr const char *kShownValue = "shownValue";

} // namespace

void ShowNumber(QLineEdit *edit, double value, const QString &format)
{
    if (!edit)
        return;
    // Clearing both properties means an unset, empty field is not remembered, so ReadShownNumber
    // parses its empty text and refuses it with the number message.
    if (value == DBL_MAX || !std::isfinite(value)) {
        edit->setText(QString());
        edit->setProperty(kShownText, QVariant());
        edit->setProperty(kShownValue, QVariant());
        return;
    }
    // The global FormatDouble applies the printf format; when it yields nothing, or no format is
    // given, the shortest 15-digit text is used.
    QString text = format.isEmpty() ? QString() : ::FormatDouble(format, value);
    if (text.isEmpty())
        text = FormatDouble(value);
    edit->setText(text);
    edit->setProperty(kShownText, text);
    edit->setProperty(kShownValue, value);
}

bool ReadShownNumber(QLineEdit *edit, double &value)
{
    if (!edit)
        return false;
    const QVariant shown = edit->property(kShownText);
    // Reading back the remembered value skips the range check: 0.30000000000000004 shown as "0.3"
    // returns the exact double, even beyond kLargestCoordinate.
    if (shown.isValid() && shown.toString() == edit->text()) {
        value = edit->property(kShownValue).toDouble();
        return true;
    }
    return ReadBoundedNumber(edit, kLargestCoordinate, value);
}

void ShowContourRange(QLineEdit *number, QLineEdit *minimum, QLineEdit *maximum,
                      QLineEdit *interval, int count, double low, double high, double step,
                      const QString &format)
{
    number->setText(QString::number(count));
    ShowNumber(minimum, low, format);
    ShowNumber(maximum, high, format);
    ShowNumber(interval, step, format);
}

bool ReadContourRange(QLineEdit *number, QLineEdit *minimum, QLineEdit *maximum,
                      QLineEdit *interval, int &count, double &low, double &high, double &step)
{
    int n = 0;
    double lo = 0, hi = 0, st = 0;
    // Fields are read in order, count first; the first refused field stops the read, so only one
    // message appears.
    if (!ReadInt(number, 2, 60, n) || !ReadShownNumber(minimum, lo) || !ReadShownNumber(maximum, hi)
        || !ReadShownNumber(interval, st))
        return false;
    // The outputs are assigned only after all four fields pass, so a refusal leaves every one of
    // them unchanged.
    count = n;
    low = lo;
    high = hi;
    step = st;
    return true;
}

} // namespace dataexchange

CUpDownButtons::CUpDownButtons(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    m_down->setObjectName(QStringLiteral("down"));
    for (QToolButton *button : {m_up, m_down}) {
        // Auto-repeat makes a held button emit clicked repeatedly, stepping once each time.
        button->setAutoRepeat(true);
        button->setFixedHeight(11);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CUpDownButtons::SetBuddy(QLineEdit *edit, int minimum, int maximum)
{
    m_buddy = edit;
    // Ordering the bounds keeps std::clamp's precondition low <= high in Step; SetBuddy(edit, 10,
    // 1) gives the range 1 to 10.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
}

void CUpDownButtons::Step(int delta)
{
    if (!m_buddy)
        return;
    int value = 0;
    // long long lets INT_MAX + 1 be computed without overflow before clamping.
    long long next = 0;
    if (dataexchange::ParseInt(m_buddy->text(), value))
        next = static_cast<long long>(value) + delta;
    else
        next = delta > 0 ? m_minimum : m_maximum;
    m_buddy->setText(QString::number(std::clamp<long long>(next, m_minimum, m_maximum)));
}
