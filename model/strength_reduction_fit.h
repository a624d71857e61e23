// The fit of reduced Hoek-Brown parameters for a strength reduction factor: the Hoek-Brown
// envelope (mb', s' and, for the generalized criterion, a') whose shear strengths come closest to
// the material's own shear strengths divided by the factor, found by the downhill simplex method.
// The criteria supply the shear strengths; this file owns the sampling, the misfit and the
// minimisation.
#pragma once

#include <array>
#include <functional>

namespace strength {

// (mb', s', a'); the Hoek-Brown criterion uses the first two.
using FitPoint = std::array<double, 3>;

constexpr int kGaussPointCount = 10;
// Values at the ten Gauss-Legendre points of a normal-stress range: the first five at
// M - H * x_i, the last five at M + H * x_i.
using GaussValues = std::array<double, kGaussPointCount>;

// Normal stresses at which the misfit samples the envelopes on [lower, upper].
GaussValues GaussNormalStresses(double lower, double upper);
// 10-point Gauss-Legendre integral over [lower, upper] of the sampled values.
double GaussIntegral(double lower, double upper, const GaussValues &values);

// The starting simplex: four vertices for the generalized criterion, the first three (with mb'
// and s' only) for the Hoek-Brown criterion.
std::array<FitPoint, 4> StartingSimplex(const FitPoint &input, double srf);

// Every trial point of the simplex is kept to mb' in [0, 50], s' in [0, 1], a' in [0.5, 1].
FitPoint ClampTrialPoint(const FitPoint &point);
// The written result: mb >= 0, s in [0, 1], a in [0.5, 1].
FitPoint ClampFitResult(const FitPoint &point);

struct ReducedFit
{
    FitPoint parameters {};
    double misfit = 0.0;
    bool converged = false;
};

// Writes the candidate's shear strengths at the given normal stresses; a strength that cannot be
// found is written as 0.
using CandidateShearStrengths
    = std::function<void(const FitPoint &candidate, const GaussValues &sigmaN, GaussValues &tau)>;

// Minimises the misfit between ownShear / srf (the material's shear strengths at the Gauss points
// of [lower, upper]) and the candidate's shear strengths over parameterCount (2 or 3) parameters.
// The result holds the clamped first vertex and its misfit; converged is false when the
// minimisation ran out of evaluations.
ReducedFit FitReducedEnvelope(int parameterCount, const FitPoint &input, double srf, double lower,
                              double upper, const GaussValues &ownShear,
                              const CandidateShearStrengths &candidate);

} // namespace strength
