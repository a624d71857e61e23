// The generalized Hoek-Brown rock-mass strength criterion: defined by the intact rock's uniaxial
// compressive strength sigci, the intact-rock constant mi, the Geological Strength Index and the
// disturbance factor D, from which it derives the rock-mass constants mb, s and a.
#pragma once

#include "model/strength_criterion.h"

class CGeneralizedHoekBrown : public CStrengthCriterion
{
public:
    CGeneralizedHoekBrown();

    void SetParameters(double sigci, double mi, double gsi, double disturbance);
    void Recompute();

    // Replaces (mb, s, a) by the generalized Hoek-Brown parameters whose envelope comes closest to
    // the material's shear strength divided by srf, and sigci by sigci / srf; misfit receives
    // what is left of the difference. sigma3Limit is not used. True when the fit converged; the
    // outputs are written either way. Parameters it cannot work with (not finite, sigci or srf
    // not above 0, mb or s below 0, a not above 0) are left as they are, with misfit DBL_MAX and
    // false. Overwrites this criterion's parameters.
    bool FitReducedParameters(double &mb, double &s, double &a, double &sigci, double sigma3Limit,
                              double srf, double &misfit);

    double GetSigci() const { return m_sigci; }
    double GetMi() const { return m_mi; }
    double GetGSI() const { return m_gsi; }
    double GetDisturbance() const { return m_disturbance; }
    double GetMb() const { return m_mb; }
    double GetS() const { return m_s; }
    double GetA() const { return m_a; }

    bool SetUnitCode(int code) override;
    double GetSigma3Max() const override;
    double GetSigma1(double sigma3) const override;
    double GetSigma3AtNormalStress(double sigmaN) override;
    double GetNormalStress(double sigma3) const override;
    double GetShearStress(double sigma3) const override;
    bool GetShearStrength(double sigmaN, double &tau) override;
    double GetTensileStrength() const override;

private:
    struct EnvelopePoint
    {
        double sigma1 = 0.0;
        double slope = 0.0;
    };

    // The envelope at sigma3 at or above its tensile end.
    EnvelopePoint EnvelopeAt(double sigma3) const;
    // The envelope the fit searches on: mirrored below the tensile strength so that the secant
    // search has a smooth function on both sides.
    EnvelopePoint ExtendedEnvelopeAt(double sigma3) const;
    // Shear strength on the extended envelope; 0 when the search fails.
    double ExtendedShearStrength(double sigmaN) const;
    // Stores an envelope's constants without deriving them from mi, GSI and D.
    void StoreEnvelope(double sigci, double mb, double s, double a);
    // Makes this criterion reproduce the envelope (sigci, mb, s, a).
    void SetUpEnvelope(double sigci, double mb, double s, double a);

    double m_sigci = 30.0;
    double m_mi = 10.0;
    double m_gsi = 50.0;
    double m_disturbance = 0.0;
    double m_mb = 0.0;
    double m_s = 0.0;
    double m_a = 0.5;
    double m_tensileStrength = 0.0;
    double m_sigma3Max = 0.0;
};
