// Decimal places by kind of value; formats the cursor coordinates shown in the status bar.
#pragma once

#include <QString>

#include <array>

class QBX_DisplayPrecision
{
public:
    // Kind 1 is the kind of world coordinates.
    enum : int { kWorldCoordinates = 1, kFirstKind = 1, kLastKind = 10 };

    QBX_DisplayPrecision();
    virtual ~QBX_DisplayPrecision() = default;

    // The decimals of a kind; a kind outside 1..10 reads kind 1's entry.
    int GetDecimals(int kind) const;
    // The value in fixed notation with the kind's decimals (trailing zeros stay).
    QString FormatValue(int kind, double value) const;
    // prefix + x + separator + y + suffix, both coordinates formatted as kind 1.
    QString FormatPoint(double x, double y, const QString &prefix = QString(),
                        const QString &separator = QString(),
                        const QString &suffix = QString()) const;

private:
    std::array<int, kLastKind> m_decimals;
};
