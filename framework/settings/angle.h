// An angle that remembers whether it is held in degrees or radians and can fold itself into a
// standard range.
#pragma once

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

constexpr double DegreesToRadians(double degrees)
{
    return degrees * 0.017453292519943295;
}
constexpr double RadiansToDegrees(double radians)
{
    return radians * 57.29577951308232;
}

class QBX_Angle
{
public:
    enum Units { Degrees = 0, Radians = 1 };
    // Ranges for Normalize: [0, 360), [-180, 180), [-360, 360) or their radian equivalents; any
    // other mode leaves the value alone.
    enum Mode { ZeroToTurn = 1, HalfTurnEachSide = 2, TurnEachSide = 3 };

    QBX_Angle() = default;

    // Stores the value and units, then normalises with the mode.
    void Set(double value, int units, int mode);
    void Normalize(int mode);

    double GetValue() const { return m_value; }
    int GetUnits() const { return m_units; }
    double GetRadians() const;
    double GetDegrees() const;
    double Cos() const;
    double Sin() const;

private:
    double m_value = 0.0;
    int m_units = Radians;
};
