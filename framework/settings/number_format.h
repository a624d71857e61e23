// Short texts of numbers for labels, legends, data tips and captions. Every function prints with
// the C library's printf forms in the C locale, whatever the user's locale: the decimal mark is
// always a point and exponents have at least two digits (1e+20).
#pragma once

#include <QByteArray>
#include <QString>

#include <clocale>
#include <cstdio>
#include <locale.h>

// The value with `decimals` decimals, trailing zeros (and a bare point) removed; the exponent form
// when the %g text of the value has one, or, with smallAsExponent, when the value is small enough
// to lose all its digits in the fixed form (0.000123 with 2 decimals gives 1.23e-04).
// A negative decimal count prints the plain %g text.
QString FormatNumber(double value, int decimals, bool smallAsExponent);

// The value in fixed form with max(decimals, 0) decimals; trailing zeros stay.
QString FormatFixed(int decimals, double value);

// The printf format for fixed form with max(decimals, 0) decimals ("%.3f").
QString MakeFixedFormat(int decimals);

// The value printed with a printf format of the program's own. The format may hold literal text,
// "%%" and at most one conversion of a double (f F e E g G a A with flags, width and precision
// up to 1000); any other format gives an empty text rather than undefined behaviour.
QString FormatDouble(const QString &format, double value);

// printf-style text of the program's own constant formats, always with a decimal point whatever
// the user's locale.
template<typename... Args> QString FormatInCLocale(const char *format, Args... values)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t(nullptr);
    char buffer[256];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    QString text;
    if (length >= 0 && size_t(length) < sizeof buffer) {
        text = QString::fromLatin1(buffer, length);
    } else if (length >= 0) {
        QByteArray large(length + 1, '\0');
        std::snprintf(large.data(), size_t(large.size()), format, values...);
        text = QString::fromLatin1(large.constData(), length);
    }
    if (cLocale)
        uselocale(previous);
    return text;
}
