/*
 * Steps a real number kept as the text of a QLineEdit. SetRangeAndStep stores the range and step
 * and derives the integer range count and, unless SetPrecision fixed them, the decimals the step
 * needs. Each Step reads the field, moves by whole steps, clamps or wraps at the ends and writes
 * the result back through SetBuddyValue, which uses the printf format when one is set and
 * FormatValue otherwise.
 */
#include "widgets/float_spin_button.h"

#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The text with the trailing zeros, and then a trailing decimal point, removed.
QString TrimZeros(QString text, char decimal)
{
    // Text without a decimal point is left alone, so "100" keeps its zeros; "2.500" becomes "2.5"
    // and "3.000" becomes "3".
    if (!text.contains(QLatin1Char(decimal)))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(decimal)))
        text.chop(1);
    return text;
}

} // namespace

CFloatSpinButtonCtrl::CFloatSpinButtonCtrl(QWidget *parent)
    : CUpDownButtons(parent)
{
}

void CFloatSpinButtonCtrl::SetBuddy(QLineEdit *buddy)
{
    m_buddy = buddy;
    SetRangeAndStep(m_dMin, m_dMax, m_dStep);
}

void CFloatSpinButtonCtrl::SetRangeAndStep(double minimum, double maximum, double step)
{
    m_dMin = minimum;
    m_dMax = maximum;
    m_dStep = step;
    if (step == 0)
        return;
    // A zero step returns before this, keeping the old count. The count is the number of whole
    // steps across the range, capped at 0x7FFF: 0 to 1 with step 0.25 gives 4.
    m_nRange = int(std::min(std::abs((maximum - minimum) / step), double(0x7FFF)));
    SetPos(GetBuddyValue());
    // -1 means SetPrecision fixed the decimals, so they are not derived from the step.
    if (m_nAutoDecimals == -1)
        return;
    const QString general = QString::asprintf("%g", step);
    if (general.contains(QLatin1Char('e'))) {
        m_nAutoDecimals = -2;
        return;
    }
    QString fixed = QString::asprintf("%.15f", step);
    const int point = int(fixed.indexOf(QLatin1Char(m_chDecimal)));
    if (point < 0) {
        m_nAutoDecimals = 0;
        return;
    }
    while (fixed.endsWith(QLatin1Char('0')))
        fixed.chop(1);
    // Step 0.25 prints "0.250000000000000", trims to "0.25" and gives 4 - 1 - 1 = 2 decimals; step
    // 1 trims to "1." and gives 0.
    m_nAutoDecimals = int(fixed.size()) - point - 1;
}

void CFloatSpinButtonCtrl::SetPrecision(int decimals)
{
    m_nPrecision = decimals;
    m_nAutoDecimals = -1;
}

void CFloatSpinButtonCtrl::SetFormat(const char *format)
{
    m_strFormat = format ? QString::fromLatin1(format) : QString();
}

double CFloatSpinButtonCtrl::GetBuddyValue() const
{
    if (!m_buddy)
        return 0.0;
    // The number at the start of the text, as the fields write it; 0 when there is none.
    const QByteArray text = m_buddy->text().trimmed().toLatin1();
    const char *first = text.constData();
    const char *last = first + text.size();
    // from_chars takes no leading plus sign. It reads only the leading number, so "12.5 mm" gives
    // 12.5, while infinities and NaN give 0.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    return read.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

void CFloatSpinButtonCtrl::SetBuddyValue(double value)
{
    if (!m_buddy)
        return;
    m_buddy->setText(m_strFormat.isEmpty()
                         ? FormatValue(value)
                         : QString::asprintf(m_strFormat.toLatin1().constData(), value));
}

void CFloatSpinButtonCtrl::SetPos(double value)
{
    if (m_dMax == m_dMin)
        return;
    // Rounds to the nearest position: 0 to 1 with count 4 puts 0.6 at floor(2.4 + 0.5) = 2.
    if (value < m_dMin)
        m_pos = 0;
    else if (value > m_dMax)
        m_pos = m_nRange;
    else
        m_pos = int(std::floor((value - m_dMin) / (m_dMax - m_dMin) * m_nRange + 0.5));
}

QString CFloatSpinButtonCtrl::FormatValue(double value) const
{
    int decimals = m_nPrecision;
    if (decimals == -1 && m_nAutoDecimals >= 0)
        decimals = m_nAutoDecimals;
    if (decimals < 0)
        return QString::asprintf("%g", value);
    const QString general = QString::asprintf("%g", value);
    if (!general.contains(QLatin1Char('e'))) {
        const QString text = QString::asprintf("%.*f", decimals, value);
        return m_bTrimZeros ? TrimZeros(text, m_chDecimal) : text;
    }
    // Under automatic decimals a value that %g prints with an exponent keeps the %g form; with a
    // fixed precision the mantissa gets that many decimals and only it is trimmed.
    if (m_nPrecision == -1)
        return general;
    const QString text = QString::asprintf("%.*e", decimals, value);
    if (!m_bTrimZeros)
        return text;
    const int e = int(text.indexOf(QLatin1Char('e')));
    return TrimZeros(text.left(e), m_chDecimal) + text.mid(e);
}

void CFloatSpinButtonCtrl::Step(int delta)
{
    double v = GetBuddyValue() + delta * m_dStep;
    if (delta < 0) {
        // t absorbs the rounding of repeated real steps, so a value a hair past an end is neither
        // wrapped nor clamped. Range 0 to 1, step 0.25, text 0.1: a step down gives -0.15, written
        // as 0, or as 1 with the wrap style.
        const double t = std::max(std::abs(std::max(v, m_dMin)) * 1e-9, 1e-9);
        if (m_dMin - v > t)
            v = m_wrap ? m_dMax : m_dMin;
        if (v - m_dMax > t)
            v = m_dMax;
    } else {
        const double t = std::max(std::abs(std::max(v, m_dMax)) * 1e-9, 1e-9);
        if (v - m_dMax > t)
            v = m_wrap ? m_dMin : m_dMax;
        if (m_dMin - v > t)
            v = m_dMin;
    }
    SetBuddyValue(v);
    m_pos = std::clamp(m_pos + delta, 0, m_nRange);
}
