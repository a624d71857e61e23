// Field stress records: the constant field stress and the gravity field stress, used by the
// model's loading settings and by a material's own field stress. Metric MPa values.
#pragma once

struct CConstantFieldStress
{
    // Compression positive. In an axisymmetric model sigmaOne and sigmaThree are the
    // horizontal and the vertical stress.
    double sigmaOne = 10.0;
    double sigmaThree = 10.0;
    double sigmaZ = 10.0;
    double angle = 0.0; // degrees from the horizontal to sigma 1, counter-clockwise
};

struct CGravityFieldStress
{
    double groundSurfaceElevation = 0.0;
    double unitWeight = 0.027; // of the overburden
    double lockedInHorizontalInPlane = 0.0;
    double lockedInHorizontalOutOfPlane = 0.0;
    double stressRatioInPlane = 1.0;
    double stressRatioOutOfPlane = 1.0;
    bool useActualGroundSurface = false;
    bool effectiveStressRatio = false; // true: the ratios are effective, false: total
};
