// Strength factors in closed form from the principal stresses: the classical criteria written in
// major and minor principal stress, met by growing the deviatoric part of the state at constant
// mean stress (the path along which the calculator measures its factor).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace closedform {

struct Principal3
{
    double major = 0, middle = 0, minor = 0;
};

inline Principal3 SortedPrincipal(double sxx, double syy, double sxy, double szz)
{
    const double m = (sxx + syy) / 2, c = std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy);
    std::array<double, 3> s {m + c, m - c, szz};
    std::sort(s.begin(), s.end());
    return {s[2], s[1], s[0]};
}

// The factor lambda at which strengthMinusMajor(minor, major) falls to 0.
inline double RadialFailureFactor(const Principal3 &s,
                                  const std::function<double(double, double)> &strengthMinusMajor)
{
    const double mean = (s.major + s.middle + s.minor) / 3;
    auto excess = [&](double lambda) {
        return strengthMinusMajor(mean + lambda * (s.minor - mean),
                                  mean + lambda * (s.major - mean));
    };
    double low = 1e-9, high = 1e6;
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        (excess(middle) > 0 ? low : high) = middle;
    }
    return low;
}

inline double MohrCoulombStrength(double minor, double c, double phiDegrees)
{
    const double phi = phiDegrees * std::numbers::pi / 180;
    return minor * (1 + std::sin(phi)) / (1 - std::sin(phi))
        + 2 * c * std::cos(phi) / (1 - std::sin(phi));
}

inline double GeneralizedHoekBrownStrength(double minor, double m, double s, double c, double a)
{
    const double base = m * minor / c + s;
    return base < 0 ? -1e300 : minor + c * std::pow(base, a);
}

} // namespace closedform
