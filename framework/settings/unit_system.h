// The eight unit systems of a model: their names, the unit label of every quantity the program
// shows (in four styles), optional decoration of the labels, and the conversion of values from
// the stored base units (m, mm, MN, MPa, ...) into the system's units.
#pragma once

#include <QString>

// Label styles.
enum : int {
    kUnitStyleAbbreviated = 100,
    kUnitStyleNormal = 101,
    kUnitStyleLong = 102,
    kUnitStyleQuantityName = 103,
};

// System ids.
enum : int {
    kUnitsMetricTonnes = 1,
    kUnitsMetricMPa = 2,
    kUnitsImperialTons = 3,
    kUnitsImperialKsf = 4,
    kUnitsImperialKsi = 5,
    kUnitsImperialPsf = 6,
    kUnitsImperialPsi = 7,
    kUnitsMetricKPa = 8,
};

// Name ("Metric MPa") and description ("Metric, stress as MPa") of a system; empty for other ids.
QString GetUnitSystemName(int id);
QString GetUnitSystemDescription(int id);
// False for the small-stress systems 6, 7 and 8, true for every other id.
bool IsLargeStressSystem(int id);

// Area of a circle of diameter d.
double CircleAreaFromDiameter(double d);
// floor(value * 10^n + 0.5) / 10^n: halves round upward, also for negative values; a negative n
// returns the value unchanged.
double RoundToDecimals(double value, int n);

class CUnitSystem
{
public:
    explicit CUnitSystem(int id = kUnitsMetricMPa);
    virtual ~CUnitSystem() = default;
    CUnitSystem(const CUnitSystem &) = default;
    CUnitSystem &operator=(const CUnitSystem &) = default;

    int GetSystem() const { return m_id; }
    void SetSystem(int id) { m_id = id; }
    bool IsMetric() const;
    bool UsesLargeStressUnits() const { return IsLargeStressSystem(m_id); }

    // Storing: name becomes the system's name. Reading: a name equal (case counts) to that of
    // system 2, 8, 1, 3, 4 or 6 selects it; any other name leaves the system unchanged.
    void ExchangeName(bool storing, QString &name);

    const QString &GetPrefix() const { return m_prefix; }
    const QString &GetSuffix() const { return m_suffix; }
    void SetPrefix(const QString &prefix) { m_prefix = prefix; }
    void SetSuffix(const QString &suffix) { m_suffix = suffix; }
    // prefix + unit + suffix
    QString Decorate(const QString &unit) const;

    // Units of each quantity for a label style; style 103 gives the quantity's name.
    QString LengthUnit(int style) const;
    QString VerySmallLengthUnit(int style) const;
    QString OneOverLengthUnit(int style) const;
    QString AreaUnit(int style) const;
    QString VerySmallAreaUnit(int style) const;
    QString VolumeUnit(int style) const;
    QString MomentOfInertiaUnit(int style) const;
    QString ForceUnit(int style) const;
    QString TimeUnit(int style) const;
    QString PressureUnit(int style) const;
    QString FluxUnit(int style) const;
    QString FlowRateUnit(int style) const;
    QString MomentUnit(int style) const;
    QString HoopMomentUnit(int style) const;
    QString BondStrengthUnit(int style) const;
    QString StiffnessUnit(int style) const;
    QString JointStiffnessUnit(int style) const;
    QString UnitWeightUnit(int style) const;

    // The same units decorated with the prefix and suffix.
    QString GetLengthLabel(int style) const { return Decorate(LengthUnit(style)); }
    QString GetVerySmallLengthLabel(int style) const
    {
        return Decorate(VerySmallLengthUnit(style));
    }
    QString GetOneOverLengthLabel(int style) const { return Decorate(OneOverLengthUnit(style)); }
    QString GetAreaLabel(int style) const { return Decorate(AreaUnit(style)); }
    QString GetVerySmallAreaLabel(int style) const { return Decorate(VerySmallAreaUnit(style)); }
    QString GetMomentOfInertiaLabel(int style) const
    {
        return Decorate(MomentOfInertiaUnit(style));
    }
    QString GetForceLabel(int style) const { return Decorate(ForceUnit(style)); }
    QString GetPressureLabel(int style) const { return Decorate(PressureUnit(style)); }
    QString GetFluxLabel(int style) const { return Decorate(FluxUnit(style)); }
    QString GetFlowRateLabel(int style) const { return Decorate(FlowRateUnit(style)); }
    QString GetMomentLabel(int style) const { return Decorate(MomentUnit(style)); }
    QString GetHoopMomentLabel(int style) const { return Decorate(HoopMomentUnit(style)); }
    QString GetBondStrengthLabel(int style) const { return Decorate(BondStrengthUnit(style)); }
    QString GetStiffnessLabel(int style) const { return Decorate(StiffnessUnit(style)); }
    QString GetJointStiffnessLabel(int style) const { return Decorate(JointStiffnessUnit(style)); }
    QString GetUnitWeightLabel(int style) const { return Decorate(UnitWeightUnit(style)); }

    // mm2 to m2 (metric) or in2 to ft2 (imperial); DBL_MAX for an unknown system.
    double SmallAreaToArea(double value) const;

    // A value in the base unit converted into the system's unit and rounded to `decimals`
    // (RoundToDecimals). Where the system uses the base unit the value comes back unrounded.
    // An unknown system gives DBL_MAX.
    double ConvertLength(double value, int decimals) const;
    double ConvertVerySmallLength(double value, int decimals) const;
    double ConvertArea(double value, int decimals) const;
    double ConvertVerySmallArea(double value, int decimals) const;
    double ConvertMomentOfInertia(double value, int decimals) const;
    double ConvertForce(double value, int decimals) const;
    double ConvertPressure(double value, int decimals) const;
    double ConvertUnitWeight(double value, int decimals) const;
    double ConvertJointStiffness(double value, int decimals) const;
    double ConvertForcePerLength(double value, int decimals) const;

    // Ids 3 to 7 round value * factor, the metric systems return the value unchanged.
    double ConvertIfImperial(double value, int decimals, double factor) const;
    // System 2 returns the value unchanged, the others round value * their factor.
    struct Factors
    {
        double kPa, tonnes, tons, ksf, ksi, psf, psi; // systems 8, 1, 3, 4, 5, 6, 7
    };
    double ConvertBySystem(double value, int decimals, const Factors &factors) const;

private:
    int m_id;
    QString m_prefix;
    QString m_suffix;
};

// Sets a unit system's label prefix and suffix for the lifetime of the object and puts the
// previous ones back afterwards; does nothing without a unit system.
class CUnitLabelOverride
{
public:
    CUnitLabelOverride(CUnitSystem *units, const QString &prefix, const QString &suffix);
    ~CUnitLabelOverride();
    CUnitLabelOverride(const CUnitLabelOverride &) = delete;
    CUnitLabelOverride &operator=(const CUnitLabelOverride &) = delete;

private:
    CUnitSystem *m_units;
    QString m_oldPrefix;
    QString m_oldSuffix;
};
