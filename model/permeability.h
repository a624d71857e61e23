// Hydraulic conductivity of a material at a pore pressure: the saturated value, reduced under
// suction by the material's hydraulic model, then split into its x and y parts by the
// conductivity ratio and angle. Pure functions; unset (DBL_MAX) where a model gives no finite
// value.
#pragma once

class CHydraulicProperties;
class CModelRecord;

// The x part (xDirection) or the y part of the conductivity at pore pressure p.
double PermeabilityInDirection(const CModelRecord &model, const CHydraulicProperties &properties,
                               double unitWeightOfWater, double porePressure, bool xDirection);
// The conductivity before the directional split: the user table at the suction -p, the model's
// value at suction -p for p < 0, else the saturated conductivity.
double PermeabilityAtPressure(const CModelRecord &model, const CHydraulicProperties &properties,
                              double unitWeightOfWater, double porePressure);
// The conductivity of the record's hydraulic model at suction s > 0; 0 for an unknown model.
double PermeabilityModelValue(double suction, const CHydraulicProperties &properties,
                              double unitWeightOfWater);
// The user-defined groundwater function of the index read linearly at x: its first y at or
// before the first x, its last y beyond the last; DBL_MAX for an empty or missing table.
double UserTableValue(const CModelRecord &model, int tableIndex, double x);
