// Readable Qt texts in test failure messages.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Writes the text converted by toStdString between double quotes, so an empty string shows as two
// quotes and blanks at either end stay visible.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "{";
    // The separator goes only before the second and later items, so one item prints as {"a"} and
    // an empty list as {}.
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *out << "}";
}
