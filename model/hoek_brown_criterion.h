// The Hoek-Brown rock-mass strength criterion with the exponent fixed at 0.5, defined directly by
// the intact rock's uniaxial compressive strength sigci and the rock-mass constants mb and s.
#pragma once

#include "model/strength_criterion.h"

class CHoekBrownCriterion : public CStrengthCriterion
{
public:
    CHoekBrownCriterion();

    void SetParameters(double sigci, double mb, double s);

    // Replaces (mb, s) by the Hoek-Brown parameters whose envelope comes closest to the material's
    // shear strength divided by srf over normal stresses up to the failure plane of
    // sigma3 = |sigma3Limit|, and sigci by sigci / srf; misfit receives what is left of the
    // difference. True when the fit converged; the outputs are written either way. Parameters it
    // cannot work with (not finite, sigci or srf not above 0, mb or s below 0) are left as they
    // are, with misfit DBL_MAX and false. Overwrites this criterion's parameters.
    bool FitReducedParameters(double &mb, double &s, double &sigci, double sigma3Limit, double srf,
                              double &misfit);

    double GetSigci() const { return m_sigci; }
    double GetMb() const { return m_mb; }
    double GetS() const { return m_s; }

    bool SetUnitCode(int code) override;
    double GetSigma3Max() const override;
    double GetSigma1(double sigma3) const override;
    double GetSigma3AtNormalStress(double sigmaN) override;
    double GetNormalStress(double sigma3) const override;
    double GetShearStress(double sigma3) const override;
    bool GetShearStrength(double sigmaN, double &tau) override;
    double GetTensileStrength() const override;
    // Writes sigci, mb and s.
    void GetParameters(double &sigci, double &mb, double &s) const override;

private:
    void Recompute();
    // Stores an envelope's constants and its tensile strength, nothing else.
    void StoreEnvelope(double sigci, double mb, double s);
    // The root of b = mb * sigma3 / sigci + s, never below 0.001 (b floored at 1e-6).
    double RootOfBase(double sigma3) const;
    // Shear strength from the normal-stress solution; 0 when it fails.
    double SolvedShearStrength(double sigmaN);

    double m_sigci = 30.0;
    double m_mb = 10.0;
    double m_s = 0.0;
    double m_tensileStrength = 0.0;
    double m_sigma3Max = 0.0;
};
