/*
 * Bookkeeping for piezometric line numbers, plus the text-to-code mappings for the groundwater
 * method and the grid interpolation names.
 */
#include "model/groundwater_settings.h"

bool CPiezoLineSet::Mark(int line)
{
    // Numbers are 1-based and stored at index line-1; marking the same line a second time fails.
    if (line < 1 || line > MaxLines || m_used[line - 1])
        return false;
    m_used[line - 1] = true;
    return true;
}

bool CPiezoLineSet::IsMarked(int line) const
{
    return line >= 1 && line <= MaxLines && m_used[line - 1];
}

int CGroundwaterSettings::MethodFromTypeText(const QString &text)
{
    // Order matters: text containing both "Total" and "Pressure" selects total head.
    if (text.contains(QLatin1String("Total")))
        return GridTotalHead;
    if (text.contains(QLatin1String("Pressure")))
        return GridPressureHead;
    if (text.contains(QLatin1String("Pore")))
        return GridPorePressure;
    if (text.contains(QLatin1String("Finite")))
        return FiniteElementAnalysis;
    return PiezometricLines;
}

QString CGroundwaterSettings::InterpolationName(int method)
{
    // Value 1 has no case and falls to the default, which matches the member's default of 1.
    switch (method) {
    case 0:
        return QStringLiteral("thin plate spline");
    case 2:
        return QStringLiteral("local thin plate spline");
    case 3:
        return QStringLiteral("tin triangulation");
    case 4:
        return QStringLiteral("inverse distance");
    case 5:
        return QStringLiteral("linear by depth");
    case 6:
        return QStringLiteral("chugh");
    default:
        return QStringLiteral("modified chugh");
    }
}
