/*
 * Walks the format one byte at a time, copying ordinary bytes as Latin-1 and sending each
 * conversion to FormatDouble, snprintf or plain text according to its letter. Arguments are taken
 * in order, one per conversion, even by a conversion that ends up printing nothing.
 */
#include "reports/report_format.h"

#include "framework/settings/number_format.h"

#include <cstdio>

QString ReportFormat(const char *format, std::initializer_list<ReportArg> args)
{
    QString out;
    auto arg = args.begin();
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            out += QLatin1Char(*p);
            continue;
        }
        if (p[1] == '%') {
            out += QLatin1Char('%');
            ++p;
            continue;
        }
        // The conversion: flags, width and precision, then its letter.
        const char *start = p++;
        while (*p && QByteArrayView("-+ #0.123456789").contains(*p))
            ++p;
        // When the format ends inside a conversion, that unfinished part is dropped.
        if (!*p)
            break;
        const QString conversionText = QString::fromLatin1(start, int(p - start + 1));
        const char conversion = *p;
        // With no arguments left, the conversion prints nothing and scanning goes on.
        if (arg == args.end())
            continue;
        const ReportArg &value = *arg++;
        switch (conversion) {
        case 'g':
        case 'f':
        case 'e':
            if (value.kind == ReportArg::Double)
                out += FormatDouble(conversionText, value.number);
            break;
        case 'd':
            if (value.kind == ReportArg::Integer) {
                char buffer[64];
                // "%5d" becomes "%5lld", so snprintf reads the long long field with the matching
                // length.
                std::snprintf(buffer, sizeof buffer,
                              conversionText.toLatin1().replace('d', "lld").constData(),
                              value.integer);
                out += QString::fromLatin1(buffer);
            }
            break;
        case 's':
            if (value.kind == ReportArg::Text)
                out += value.text;
            break;
        default:
            break;
        }
    }
    return out;
}
