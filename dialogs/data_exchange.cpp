#include "dialogs/data_exchange.h"

#include "framework/app/message_box.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dataexchange {

namespace {

QString Bound(double value)
{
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

bool ParseDouble(const QString &text, double &value)
{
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
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

bool ReadDouble(QLineEdit *edit, double minimum, double maximum, double &value)
{
    double parsed = 0;
    if (!edit)
        return false;
    if (!ParseDouble(edit->text(), parsed) || parsed < minimum || parsed > maximum) {
        QBX_MessageBox(RangeMessage(minimum, maximum));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = parsed;
    return true;
}

bool ReadNumber(QLineEdit *edit, double &value)
{
    double parsed = 0;
    if (!edit)
        return false;
    if (!ParseDouble(edit->text(), parsed)) {
        QBX_MessageBox(NumberMessage());
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = parsed;
    return true;
}

bool ReadInt(QLineEdit *edit, int minimum, int maximum, int &value)
{
    int parsed = 0;
    if (!edit)
        return false;
    if (!ParseInt(edit->text(), parsed) || parsed < minimum || parsed > maximum) {
        QBX_MessageBox(IntegerRangeMessage(minimum, maximum));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = parsed;
    return true;
}

QString FormatDouble(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, int(result.ptr - text));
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
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
}

void CUpDownButtons::Step(int delta)
{
    if (!m_buddy)
        return;
    int value = 0;
    long long next = 0;
    if (dataexchange::ParseInt(m_buddy->text(), value))
        next = static_cast<long long>(value) + delta;
    else
        next = delta > 0 ? m_minimum : m_maximum;
    m_buddy->setText(QString::number(std::clamp<long long>(next, m_minimum, m_maximum)));
}
