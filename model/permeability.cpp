/*
 * Computes conductivity at a pore pressure. Positive pressure gives the saturated value, while
 * suction goes through the material's hydraulic model or user table. The result is then split into
 * x and y parts by the ratio and angle. Infinite or NaN results become DBL_MAX, the unset marker,
 * before they are returned.
 */
#include "model/permeability.h"

#include "model/groundwater_settings.h"
#include "model/hydraulic_properties.h"
#include "model/model_record.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// User-table segments narrower than this are read as steps, which avoids dividing by nearly zero.
constexpr double kSmallestNormalFloat = 1.1754943508222875e-38; // 2^-126

double Finite(double value)
{
    return std::isfinite(value) ? value : DBL_MAX;
}

// Simple model: 5 % of Ks below a pressure head of -1, rising linearly to Ks at -0.5.
double SimpleValue(double head, double ks)
{
    static constexpr std::array<std::array<double, 2>, 4> kPoints
        = {{{-3.0, 0.05}, {-1.0, 0.05}, {-0.5, 1.0}, {0.0, 1.0}}};
    // Heads at or below -1 give 5 % of Ks. Between -1 and -0.5 the factor rises linearly, so a
    // head of -0.75 gives 0.525 Ks. Heads above 0 leave the loop and give Ks.
    if (head <= kPoints[0][0])
        return kPoints[0][1] * ks;
    for (std::size_t i = 0; i + 1 < kPoints.size(); ++i) {
        const auto &a = kPoints[i];
        const auto &b = kPoints[i + 1];
        if (head >= a[0] && head <= b[0])
            return ks * (a[1] + (b[1] - a[1]) * (head - a[0]) / (b[0] - a[0]));
    }
    return ks;
}

// van Genuchten (1980) with Mualem's pore model: the effective saturation
// Se = (1 + (alpha h)^n)^-m and K = Ks Se^(1/2) (1 - (1 - Se^(1/m))^m)^2, where Se^(1/m) is
// 1 / (1 + (alpha h)^n).
double VanGenuchtenValue(double head, const CHydraulicProperties &p)
{
    const double m = p.GetVanGenuchtenM();
    const double q = 1.0 / (1.0 + std::pow(p.vanGenuchtenAlpha * head, p.vanGenuchtenN));
    const double saturation = std::pow(q, m);
    const double bracket = 1.0 - std::pow(1.0 - q, m);
    // The product is capped at 1, so the factor applied to Ks is at most 1.
    return p.saturatedConductivity * std::min(1.0, std::sqrt(saturation) * bracket * bracket);
}

} // namespace

double UserTableValue(const CModelRecord &model, int tableIndex, double x)
{
    const auto &tables = model.GetGroundwaterSettings().GetUserFunctions();
    if (tableIndex < 0 || tableIndex >= int(tables.size()))
        return DBL_MAX;
    const auto &rows = tables[std::size_t(tableIndex)].points;
    if (rows.empty())
        return DBL_MAX;
    if (x <= rows.front().x())
        return rows.front().y();
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const double x0 = rows[i].x(), x1 = rows[i + 1].x();
        // Each segment owns its right end, so an x equal to an inner row's x takes that row's y.
        // For rows (0, 1) and (2, 3), x = 1 gives 2.
        if (!(x0 < x && x <= x1))
            continue;
        if (x1 - x0 < kSmallestNormalFloat)
            return rows[i].y();
        return rows[i].y() + (rows[i + 1].y() - rows[i].y()) * (x - x0) / (x1 - x0);
    }
    return rows.back().y();
}

double PermeabilityModelValue(double suction, const CHydraulicProperties &p,
                              double unitWeightOfWater)
{
    const double ks = p.saturatedConductivity;
    const double head = suction / unitWeightOfWater;
    switch (p.model) {
    case HydraulicSimple:
        // SimpleValue takes pressure head, which is negative under suction, hence -head.
        return Finite(SimpleValue(-head, ks));
    case HydraulicFredlundXing:
        return Finite(
            ks
            / std::pow(std::log(2.718281828 + std::pow(suction / p.fredlundA, p.fredlundB)),
                       p.fredlundC));
    case HydraulicVanGenuchten:
        return Finite(VanGenuchtenValue(head, p));
    case HydraulicBrooksCorey:
        // Up to the bubbling pressure the value stays Ks. Beyond it, with pore-size index 1 at
        // twice that pressure, the exponent is -5 and the result is Ks/32.
        if (suction <= p.brooksCoreyBubblingPressure)
            return ks;
        return Finite(ks
                      * std::pow(suction / p.brooksCoreyBubblingPressure,
                                 -3.0 * p.brooksCoreyPoreSizeIndex - 2.0));
    case HydraulicGardner:
        return Finite(ks / (1.0 + p.gardnerA * std::pow(head, p.gardnerN)));
    default:
        return 0.0;
    }
}

double PermeabilityAtPressure(const CModelRecord &model, const CHydraulicProperties &properties,
                              double unitWeightOfWater, double porePressure)
{
    if (properties.model == HydraulicUserDefined)
        return UserTableValue(model, properties.userFunctionIndex, -porePressure);
    if (porePressure < 0)
        return PermeabilityModelValue(-porePressure, properties, unitWeightOfWater);
    return properties.saturatedConductivity;
}

double PermeabilityInDirection(const CModelRecord &model, const CHydraulicProperties &properties,
                               double unitWeightOfWater, double porePressure, bool xDirection)
{
    const double k = PermeabilityAtPressure(model, properties, unitWeightOfWater, porePressure);
    // Unset values pass through unsplit, so DBL_MAX is never scaled by the ratio.
    if (!(std::fabs(k) < DBL_MAX))
        return DBL_MAX;
    const double t = properties.conductivityAngle * kDegreesToRadians;
    const double r = properties.conductivityRatio;
    const double c2 = std::cos(t) * std::cos(t);
    const double s2 = std::sin(t) * std::sin(t);
    // With angle 0 and ratio 0.5, the x part is k and the y part is 0.5 k; at 90 degrees the two
    // swap.
    return Finite(xDirection ? k * c2 + r * k * s2 : r * k * c2 + k * s2);
}
