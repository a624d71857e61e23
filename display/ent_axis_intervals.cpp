// The two nice-number rules that choose tick intervals of rulers, axes and small plots.
#include "display/ent_axis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The power of ten at or below a positive step (a step below 1 rounds its exponent down).
double DecadeOf(double d)
{
    const double exponent = d < 1.0 ? std::log10(d) - 0.99999 : std::log10(d);
    return std::pow(10.0, std::trunc(exponent));
}

bool Usable(double min, double max, int n)
{
    return n >= 1 && std::isfinite(min) && std::isfinite(max);
}

} // namespace

void NiceTickInterval(double &min, double &max, double &interval, int n)
{
    if (!Usable(min, max, n)) {
        interval = 0;
        return;
    }
    const double tol = std::max((std::abs(min) + std::abs(max)) * 1e-9, 1e-9);
    const double d = (max - min) / n;
    if (std::abs(d) < tol) {
        max += tol;
        min -= tol;
        interval = (max - min) / n;
        return;
    }
    interval = d;
    if (!(d > 0) || !std::isfinite(d))
        return;
    const double p = DecadeOf(d);

    static constexpr std::array<double, 4> kMultipliers {1.0, 2.0, 2.5, 5.0};
    // The nice values from index j on: the multipliers of one decade followed by the next.
    const auto niceValue = [&](double decade, int index) {
        return decade * std::pow(10.0, index / 4) * kMultipliers[index % 4];
    };
    std::array<double, 4> candidates {};
    bool found = false;
    for (int i = 0; i <= 1 && !found; ++i) {
        const double decade = std::pow(10.0, i) * p;
        for (int j = 0; j < 4; ++j) {
            if (decade * kMultipliers[j] >= d) {
                for (int c = 0; c < 4; ++c)
                    candidates[c] = niceValue(decade, j + c);
                found = true;
                break;
            }
        }
    }
    if (!found)
        return;
    for (double c : candidates) {
        const double ratio = min / c;
        const double start = c * std::trunc(min <= 0 ? ratio - 0.9999999 : ratio);
        const double end = start + n * c;
        if (end > max) {
            min = start;
            max = end;
            interval = c;
            return;
        }
    }
}

void NiceAxisInterval(double &min, double &max, double &interval, int n)
{
    if (!Usable(min, max, n)) {
        interval = 0;
        return;
    }
    const double tol = std::max((std::abs(min) + std::abs(max)) * 1e-6, 1e-6);
    double d = (max - min) / n;
    if (std::abs(d) < tol) {
        max += tol;
        min -= tol;
        d = (max - min) / n;
    }
    if (!(d > 0) || !std::isfinite(d)) {
        interval = d;
        return;
    }
    const double p = DecadeOf(d);
    double l = p * std::trunc(2.0 * d / p + 1.0) / 2.0;
    const double ratio = min / l;
    min = l * std::trunc(min < 0 ? ratio - 0.9999 : ratio);
    // Each round grows the interval by a whole decade step, so a few rounds always suffice.
    for (int round = 0; round < 1000 && min + n * l < max; ++round)
        l += p;
    max = min + n * l;
    interval = l;
}
