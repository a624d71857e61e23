/*
 * Derives or scales the van Genuchten exponent m. A stored custom m is used as it stands;
 * otherwise m comes from n as 1 - 1/n.
 */
#include "model/hydraulic_properties.h"

#include <cmath>
#include <limits>

double DeriveVanGenuchtenM(double n)
{
    // Guards against dividing by a near-zero n. For example, n = 2 gives m = 0.5.
    if (std::fabs(n) > double(std::numeric_limits<float>::min()))
        return 1.0 - 1.0 / n;
    return -double(std::numeric_limits<float>::max());
}

double CHydraulicProperties::GetVanGenuchtenM() const
{
    return customM != 0 ? vanGenuchtenM : DeriveVanGenuchtenM(vanGenuchtenN);
}

double CHydraulicProperties::GetScaledVanGenuchtenM(double mFactor, double nFactor) const
{
    // A stage factor scales m itself only when m is custom; otherwise the factor scales n before m
    // is derived.
    return customM != 0 ? mFactor * vanGenuchtenM : DeriveVanGenuchtenM(nFactor * vanGenuchtenN);
}
