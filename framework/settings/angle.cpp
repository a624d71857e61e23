#include "framework/settings/angle.h"

#include <cmath>

void QBX_Angle::Set(double value, int units, int mode)
{
    m_value = value;
    m_units = units;
    Normalize(mode);
}

void QBX_Angle::Normalize(int mode)
{
    const double turn = m_units == Radians ? kTwoPi : 360.0;
    double low;
    switch (mode) {
    case ZeroToTurn:
        low = 0.0;
        break;
    case HalfTurnEachSide:
        low = -turn / 2.0;
        break;
    case TurnEachSide:
        low = -turn;
        break;
    default:
        return;
    }
    const double high = mode == TurnEachSide ? turn : low + turn;

    // Stepping one turn at a time never ends for infinite or NaN values and takes too long (or
    // stops changing the value) for enormous ones: leave the former alone and bring the latter
    // within a few turns first.
    if (!std::isfinite(m_value))
        return;
    if (std::fabs(m_value) > 64.0 * turn)
        m_value = std::fmod(m_value, turn);
    while (m_value >= high)
        m_value -= turn;
    while (m_value < low)
        m_value += turn;
}

double QBX_Angle::GetRadians() const
{
    return m_units == Radians ? m_value : DegreesToRadians(m_value);
}

double QBX_Angle::GetDegrees() const
{
    return m_units == Degrees ? m_value : RadiansToDegrees(m_value);
}

double QBX_Angle::Cos() const
{
    return std::cos(GetRadians());
}

double QBX_Angle::Sin() const
{
    return std::sin(GetRadians());
}
