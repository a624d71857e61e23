/*
 * Turns a bar-separated filter list into Qt name filters: each description and its pattern field
 * form one entry, with the pattern field's semicolons turned into spaces.
 */
#include "framework/files/file_type_filter.h"

QStringList NameFiltersFromBarFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        names.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.trimmed()));
    }
    return names;
}
