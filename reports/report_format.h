// printf-style formatting of the report's own texts: "%g", "%d", "%s", "%.3f" and the like,
// filled from typed arguments in the C locale. Formats are constants of the program, never text
// from a file.
#pragma once

#include <QString>

#include <initializer_list>

struct ReportArg
{
    enum Kind { Double, Integer, Text };

    ReportArg(double value)
        : kind(Double)
        , number(value)
    {
    }
    ReportArg(int value)
        : kind(Integer)
        , integer(value)
    {
    }
    ReportArg(const QString &value)
        : kind(Text)
        , text(value)
    {
    }
    ReportArg(const char *value)
        : kind(Text)
        , text(QString::fromLatin1(value))
    {
    }

    Kind kind;
    double number = 0;
    long long integer = 0;
    QString text;
};

// The format with each conversion replaced by the next argument; "%%" gives "%". A conversion
// whose argument is missing or of another kind is left out.
QString ReportFormat(const char *format, std::initializer_list<ReportArg> args);
