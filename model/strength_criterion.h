// Abstract base of the rock-mass strength criteria: a failure envelope giving the major principal
// stress at failure, the stresses on the failure plane and the shear strength, plus the
// bookkeeping every criterion carries (stress unit, two lists of data points, a few stored values).
#pragma once

#include <span>
#include <vector>

// Stress unit codes of a criterion; every stress it takes or returns is in this unit.
enum StrengthStressUnit : int {
    kStressUnitMPa = 0,
    kStressUnitKPa = 1,
    kStressUnitTonnesPerSquareMetre = 2,
    kStressUnitKsi = 3,
    kStressUnitKsf = 4,
    kStressUnitPsi = 5,
    kStressUnitPsf = 6,
    kStressUnitTonsPerSquareFoot = 7,
};
constexpr int kStressUnitCount = 8;

// A list of (x, y) pairs supplied from outside, with an integer tag that travels with it.
struct StrengthDataPoints
{
    int tag = 0;
    std::vector<double> x;
    std::vector<double> y;

    int count() const { return static_cast<int>(x.size()); }
};

class CStrengthCriterion
{
public:
    CStrengthCriterion();
    virtual ~CStrengthCriterion();

    // Accepts codes 0..7; true only when the code changed.
    virtual bool SetUnitCode(int code);
    virtual int GetUnitCode() const;

    virtual void SetIntegerSetting(int value);
    virtual void GetIntegerSetting(int &out) const;

    // The envelope itself, supplied by each concrete criterion.
    virtual double GetSigma3Max() const = 0;
    virtual double GetSigma1(double sigma3) const = 0;
    // DBL_MAX when no minor principal stress carries sigmaN on its failure plane.
    virtual double GetSigma3AtNormalStress(double sigmaN) = 0;
    virtual double GetNormalStress(double sigma3) const = 0;
    virtual double GetShearStress(double sigma3) const = 0;
    // Writes tau and returns true when the shear strength at sigmaN was found.
    virtual bool GetShearStrength(double sigmaN, double &tau) = 0;
    // Negative: the tensile strength as a stress.
    virtual double GetTensileStrength() const = 0;

    virtual bool QueryFlag() const;
    // tau = tan(phi) * sigmaN + c with the stored Mohr-Coulomb values; DBL_MAX while they are
    // unset.
    virtual void GetMohrCoulombShear(double sigmaN, double &tau) const;
    virtual double GetReferenceValue() const;
    virtual double SetReferenceValue(double value);
    virtual double TransformValue1(double value) const;
    virtual double TransformValue2(double value) const;
    virtual double TransformValue3(double value) const;
    virtual double GetZeroValue() const;
    virtual int GetZeroCount() const;
    // Major principal stress of the stored Mohr-Coulomb line; DBL_MAX while it is unset.
    virtual double GetMohrCoulombSigma1(double sigma3) const;

    // First data-point list. A call whose arrays hold fewer than n values changes nothing.
    // Returns the count the list holds afterwards.
    virtual int SetDataPoints(int n, std::span<const double> x, std::span<const double> y);
    // Copies the pairs into x and y when both hold the count (else copies nothing); returns the
    // count.
    virtual int GetDataPoints(std::span<double> x, std::span<double> y) const;
    // Indices outside the list are ignored by the setters; the getters return DBL_MAX for them.
    virtual void SetDataX(int i, double value);
    virtual double GetDataX(int i) const;
    virtual void SetDataY(int i, double value);
    virtual double GetDataY(int i) const;
    virtual void SetDataTag(int tag);
    virtual int GetDataTag() const;
    virtual int GetDataCount() const;
    virtual void AllocateDataPoints(int n);
    virtual int CopyDataPointsFrom(const CStrengthCriterion &other);
    virtual void FreeDataPoints();

    virtual double GetOptionValue() const;
    virtual void SetOptionValue(double value);

    // Second data-point list, the same operations.
    virtual int SetDataPoints2(int n, std::span<const double> x, std::span<const double> y);
    virtual int GetDataPoints2(std::span<double> x, std::span<double> y) const;
    virtual void SetDataX2(int i, double value);
    virtual double GetDataX2(int i) const;
    virtual void SetDataY2(int i, double value);
    virtual double GetDataY2(int i) const;
    virtual void SetDataTag2(int tag);
    virtual int GetDataTag2() const;
    virtual int GetDataCount2() const;
    virtual void AllocateDataPoints2(int n);
    virtual int CopyDataPoints2From(const CStrengthCriterion &other);
    // First list := other's second list, carrying other's first-list tag.
    virtual int CopyDataPointsFromList2(const CStrengthCriterion &other);
    // Second list := other's first list, carrying other's second-list tag.
    virtual int CopyDataPoints2FromList1(const CStrengthCriterion &other);
    virtual void FreeDataPoints2();

    virtual void SetActiveFlag(bool active);
    virtual bool GetActiveFlag() const;

    // Writes the criterion's defining parameters where it has exactly three; the base does nothing.
    virtual void GetParameters(double &first, double &second, double &third) const;

    // The equivalent Mohr-Coulomb line (friction angle in radians, cohesion) used by
    // GetMohrCoulombShear and GetMohrCoulombSigma1; nothing in a criterion computes it.
    void SetMohrCoulombValues(double frictionAngle, double cohesion);
    // Set by the closed-form shear strength (radians); DBL_MAX until then.
    double GetInstantaneousFrictionAngle() const { return m_instantaneousFrictionAngle; }
    double GetInstantaneousCohesion() const { return m_instantaneousCohesion; }
    // The minor principal stress found by the last normal-stress solution.
    double GetLastSigma3Solution() const { return m_lastSigma3Solution; }

protected:
    // Forgets every value derived from the old parameters.
    void ResetDerivedValues();

    double m_mohrCoulombFrictionAngle;
    double m_mohrCoulombCohesion;
    double m_instantaneousFrictionAngle;
    double m_instantaneousCohesion;
    double m_referenceValue;
    double m_lastSigma3Solution = 0.0;

private:
    static int SetPoints(StrengthDataPoints &list, int n, std::span<const double> x,
                         std::span<const double> y);
    static int GetPoints(const StrengthDataPoints &list, std::span<double> x, std::span<double> y);
    static void AllocatePoints(StrengthDataPoints &list, int n);
    static int CopyPoints(StrengthDataPoints &target, const StrengthDataPoints &source, int tag);

    int m_unitCode = kStressUnitMPa;
    bool m_active = true;
    int m_integerSetting = 0;
    double m_optionValue = -1.0;
    StrengthDataPoints m_points;
    StrengthDataPoints m_points2;
};
