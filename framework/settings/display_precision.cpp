/*
 * Keeps one decimal count per value kind, each starting at 3, stored at index kind - 1, and
 * formats values and point texts in fixed form with those counts.
 */
#include "framework/settings/display_precision.h"

#include "framework/settings/number_format.h"

QBX_DisplayPrecision::QBX_DisplayPrecision()
{
    m_decimals.fill(3);
}

int QBX_DisplayPrecision::GetDecimals(int kind) const
{
    // Kind 0 or 11 falls back to kind 1's decimals.
    if (kind < kFirstKind || kind > kLastKind)
        kind = kWorldCoordinates;
    return m_decimals[std::size_t(kind - kFirstKind)];
}

QString QBX_DisplayPrecision::FormatValue(int kind, double value) const
{
    return FormatFixed(GetDecimals(kind), value);
}

QString QBX_DisplayPrecision::FormatPoint(double x, double y, const QString &prefix,
                                          const QString &separator, const QString &suffix) const
{
    return prefix + FormatValue(kWorldCoordinates, x) + separator
        + FormatValue(kWorldCoordinates, y) + suffix;
}
