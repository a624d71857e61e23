// Strength parameters of a material divided by a strength reduction factor F, as a shear
// strength reduction stage uses them. Each function replaces the peak and residual values in
// place; false (values unchanged) when F is not a positive finite number or the criterion
// cannot reduce the parameters.
#pragma once

// Friction angles in degrees: tan(phi) / F and c / F.
bool ReduceMohrCoulombParameters(double &c, double &phi, double &cResidual, double &phiResidual,
                                 double F);
// The same with the angles first.
bool ReduceMohrCoulombParametersPhiFirst(double &phi, double &c, double &phiResidual,
                                         double &cResidual, double F);
// The Hoek-Brown envelope reduced by F, fitted up to the minor principal stress |stressValue|;
// the compressive strength becomes compressiveStrength / F.
bool ReduceHoekBrownParameters(double &mb, double &s, double &mbResidual, double &sResidual,
                               double F, double &compressiveStrength, double stressValue);
bool ReduceGeneralizedHoekBrownParameters(double &mb, double &s, double &a, double &mbResidual,
                                          double &sResidual, double &aResidual, double F,
                                          double &compressiveStrength, double stressValue);
