// Short texts of numbers for labels, legends, data tips and captions. Every function prints with
// the C library's printf forms in the C locale, whatever the user's locale: the decimal mark is
// always a point and exponents have at least two digits (1e+20).
#pragma once

#include <QString>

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
