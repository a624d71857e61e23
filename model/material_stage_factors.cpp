/*
 * Supplies one shared unchanged instance per factor set type, with defined 0 and every factor 1,
 * built on first call.
 */
#include "model/material_stage_factors.h"

const CMaterialStageFactors &CMaterialStageFactors::Default()
{
    static const CMaterialStageFactors unchanged;
    return unchanged;
}

const CHydraulicStageFactors &CHydraulicStageFactors::Default()
{
    static const CHydraulicStageFactors unchanged;
    return unchanged;
}
