/*
 * Holds the name table, unit labels and conversion factors of the eight unit systems. Length and
 * force labels depend on the system id, and time is always seconds. Area, volume, pressure, moment
 * and the other labels are concatenated from these, so changing one base label changes every
 * compound label built on it. Conversions multiply a base-unit value by a factor and round with
 * RoundToDecimals. ConvertIfImperial picks the factor by imperial versus metric, and
 * ConvertBySystem picks it per system from a Factors table. CUnitLabelOverride swaps a system's
 * prefix and suffix in its constructor and restores them in its destructor.
 */
#include "framework/settings/unit_system.h"

#include <cfloat>
#include <cmath>

namespace {

// One row per system id, stored at index id - 1.
struct SystemInfo
{
    const char *name;
    const char *description;
};

// Row order must follow the ids: row 0 is id 1 (tonnes) and row 7 is id 8 (kPa).
constexpr SystemInfo kSystems[] = {
    {"Metric Tonnes", "Metric, stress as tonnes/m2"},  {"Metric MPa", "Metric, stress as MPa"},
    {"Imperial tons", "Imperial, stress as tons/ft2"}, {"Imperial ksf", "Imperial, stress as ksf"},
    {"Imperial ksi", "Imperial, stress as ksi"},       {"Imperial psf", "Imperial, stress as psf"},
    {"Imperial psi", "Imperial, stress as psi"},       {"Metric kPa", "Metric, stress as kPa"},
};

// Guards every index into kSystems, mapping ids 1 to 8 onto rows 0 to 7.
bool IsKnownSystem(int id)
{
    return id >= 1 && id <= 8;
}
// Ids outside 1..8 are neither imperial nor metric, so the label and conversion methods give them
// empty strings or DBL_MAX.
bool IsImperialSystem(int id)
{
    return id >= 3 && id <= 7;
}

// Conversion constants from the base units.
const double kTonnesPerMN = 1000.0 / 9.80665;
// The square, cubic and fourth-power factors below are all built from this one, so they stay
// consistent with each other.
const double kFeetPerMetre = 1.0 / 0.3048;
const double kPoundsPerMN = 224808.938817056;
// Kips are thousands of pounds and short tons are 2000 pounds, hence the 0.001 here and the
// halving on the next line.
const double kKipsPerMN = kPoundsPerMN * 0.001;
const double kShortTonsPerMN = kKipsPerMN / 2.0;
// One inches factor serves both lines: times 0.1 for millimetres, times 100 for metres.
const double kInchesPerMm = 0.39370078740157477 * 0.1;
const double kInchesPerMetre = 0.39370078740157477 * 100.0;
const double kSqInchesPerSqMm = kInchesPerMm * kInchesPerMm;
const double kSqInchesPerSqMetre = kInchesPerMetre * kInchesPerMetre;
const double kSqFeetPerSqMetre = kFeetPerMetre * kFeetPerMetre;
const double kCuFeetPerCuMetre = kSqFeetPerSqMetre * kFeetPerMetre;
const double kFeet4PerMetre4 = kCuFeetPerCuMetre * kFeetPerMetre;
// Square millimetres in a square metre, used by SmallAreaToArea.
const double kMm2PerM2 = 1000.0 * 1000.0;
const double kSqInchesPerSqFoot = 12.0 * 12.0;

} // namespace

QString GetUnitSystemName(int id)
{
    // Unknown ids give an empty string instead of reading past the table.
    return IsKnownSystem(id) ? QString::fromLatin1(kSystems[id - 1].name) : QString();
}

QString GetUnitSystemDescription(int id)
{
    return IsKnownSystem(id) ? QString::fromLatin1(kSystems[id - 1].description) : QString();
}

bool IsLargeStressSystem(int id)
{
    return id != kUnitsImperialPsf && id != kUnitsImperialPsi && id != kUnitsMetricKPa;
}

double CircleAreaFromDiameter(double d)
{
    // Example: d = 2 gives 4 × 0.785398... ≈ 3.14159.
    return d * d * 0.785398163397448279;
}

double RoundToDecimals(double value, int n)
{
    if (n < 0)
        return value;
    // Exact powers of ten for n up to 7; larger n falls back to std::pow.
    static constexpr double kExact[]
        = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0, 10000000.0};
    const double f = n <= 7 ? kExact[n] : std::pow(10.0, n);
    const double scaled = value * f;
    // Past 2^52 a double has no fraction left to round, and adding the half could only move the
    // value; an infinite scale (huge n) would turn it into NaN.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    // Example: 1.25 with n = 1 scales to 12.5, and floor(13.0) / 10 gives 1.3. For -1.25,
    // floor(-12.0) / 10 gives -1.2, so halves move toward positive infinity.
    return std::floor(scaled + 0.5) / f;
}

CUnitSystem::CUnitSystem(int id)
    : m_id(id)
{
}

bool CUnitSystem::IsMetric() const
{
    return m_id == kUnitsMetricTonnes || m_id == kUnitsMetricMPa || m_id == kUnitsMetricKPa;
}

void CUnitSystem::ExchangeName(bool storing, QString &name)
{
    if (storing) {
        // An unknown id stores an empty name.
        name = GetUnitSystemName(m_id);
        return;
    }
    // The names of systems 5 and 7 are not recognised when read.
    for (int id : {kUnitsMetricMPa, kUnitsMetricKPa, kUnitsMetricTonnes, kUnitsImperialTons,
                   kUnitsImperialKsf, kUnitsImperialPsf}) {
        // Each candidate's name is rebuilt from kSystems, so a stored name reads back only while
        // that table's text stays the same.
        if (name == GetUnitSystemName(id)) {
            m_id = id;
            return;
        }
    }
}

QString CUnitSystem::Decorate(const QString &unit) const
{
    // Every Get...Label method wraps its unit here; CUnitLabelOverride changes the two fields for
    // a scope.
    return m_prefix + unit + m_suffix;
}

QString CUnitSystem::LengthUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Length");
    if (IsMetric())
        return QStringLiteral("m");
    // An unknown id gets an empty label, which leaves every label built from length without its
    // length part.
    return IsImperialSystem(m_id) ? QStringLiteral("ft") : QString();
}

QString CUnitSystem::VerySmallLengthUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Very Small Length");
    if (IsMetric())
        return QStringLiteral("mm");
    return IsImperialSystem(m_id) ? QStringLiteral("in") : QString();
}

QString CUnitSystem::OneOverLengthUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("One Over Length");
    // Example: an imperial system gives "1/ft"; the style is passed on unchanged.
    return QStringLiteral("1/") + LengthUnit(style);
}

QString CUnitSystem::AreaUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Area");
    // Built from the normal length label, so every style except the quantity name gives "m2" or
    // "ft2".
    return LengthUnit(kUnitStyleNormal) + QStringLiteral("2");
}

QString CUnitSystem::VerySmallAreaUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Very Small Area");
    return VerySmallLengthUnit(kUnitStyleNormal) + QStringLiteral("2");
}

QString CUnitSystem::VolumeUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Volume");
    return LengthUnit(kUnitStyleNormal) + QStringLiteral("3");
}

QString CUnitSystem::MomentOfInertiaUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Moment of Inertia");
    // Fourth power, e.g. "m4", to match the feet-to-the-fourth factor of ConvertMomentOfInertia.
    return LengthUnit(kUnitStyleNormal) + QStringLiteral("4");
}

QString CUnitSystem::ForceUnit(int style) const
{
    switch (style) {
    case kUnitStyleQuantityName:
        return QStringLiteral("Force");
    case kUnitStyleAbbreviated:
    case kUnitStyleNormal:
    case kUnitStyleLong:
        break;
    default:
        // Unknown styles behave as the normal one, except that tonnes and tons have no unit.
        if (m_id == kUnitsMetricTonnes || m_id == kUnitsImperialTons)
            return QString();
        break;
    }
    // Style only matters for the two ton systems: abbreviated gives "t" and long spells out the
    // short ton. Every other system uses one word for all styles.
    switch (m_id) {
    case kUnitsMetricTonnes:
        return style == kUnitStyleAbbreviated ? QStringLiteral("t") : QStringLiteral("tonnes");
    case kUnitsMetricMPa:
        return QStringLiteral("MN");
    case kUnitsImperialTons:
        if (style == kUnitStyleAbbreviated)
            return QStringLiteral("t");
        return style == kUnitStyleLong ? QStringLiteral("short tons (2000 lbs)")
                                       : QStringLiteral("tons");
    case kUnitsImperialKsf:
    case kUnitsImperialKsi:
        return QStringLiteral("kips");
    case kUnitsImperialPsf:
    case kUnitsImperialPsi:
        return QStringLiteral("lbs");
    case kUnitsMetricKPa:
        return QStringLiteral("kN");
    default:
        return QString();
    }
}

QString CUnitSystem::TimeUnit(int style) const
{
    return style == kUnitStyleQuantityName ? QStringLiteral("Time") : QStringLiteral("s");
}

QString CUnitSystem::PressureUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Pressure");
    const QString length = LengthUnit(kUnitStyleNormal);
    // Long style writes force per length per length, e.g. "kips/ft/ft" for system 4, instead of
    // the named unit.
    if (style == kUnitStyleLong)
        return ForceUnit(kUnitStyleNormal) + '/' + length + '/' + length;
    switch (m_id) {
    case kUnitsMetricMPa:
        return QStringLiteral("MPa");
    case kUnitsImperialKsf:
        return QStringLiteral("ksf");
    case kUnitsImperialKsi:
        return QStringLiteral("ksi");
    case kUnitsImperialPsf:
        return QStringLiteral("psf");
    case kUnitsImperialPsi:
        return QStringLiteral("psi");
    case kUnitsMetricKPa:
        return QStringLiteral("kPa");
    default:
        // Reached by the tonnes and tons systems, which have no named stress unit: system 1 gives
        // "tonnes/m2" in normal style and "t/m2" abbreviated.
        return ForceUnit(style) + '/' + AreaUnit(kUnitStyleNormal);
    }
}

QString CUnitSystem::FluxUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Flux");
    // The style reaches both parts, and time is always "s", giving e.g. "m/s" or "ft/s".
    return LengthUnit(style) + '/' + TimeUnit(style);
}

QString CUnitSystem::FlowRateUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Flow Rate");
    return VolumeUnit(style) + '/' + TimeUnit(style);
}

QString CUnitSystem::MomentUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Moment");
    // Example: system 4 gives "kips*ft".
    return ForceUnit(style) + '*' + LengthUnit(kUnitStyleNormal);
}

QString CUnitSystem::HoopMomentUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Hoop Moment");
    const QString length = LengthUnit(kUnitStyleNormal);
    // Example: system 8 gives "kN*m/m".
    return ForceUnit(style) + '*' + length + '/' + length;
}

QString CUnitSystem::BondStrengthUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Bond Strength");
    return ForceUnit(style) + '/' + LengthUnit(kUnitStyleNormal);
}

QString CUnitSystem::StiffnessUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Stiffness");
    // Same text as BondStrengthUnit; only the quantity name of style 103 differs.
    return ForceUnit(style) + '/' + LengthUnit(kUnitStyleNormal);
}

QString CUnitSystem::JointStiffnessUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Joint Stiffness");
    // Example: system 2 gives "MPa/m", while long style nests the long pressure form, "MN/m/m/m".
    return PressureUnit(style) + '/' + LengthUnit(kUnitStyleNormal);
}

QString CUnitSystem::UnitWeightUnit(int style) const
{
    if (style == kUnitStyleQuantityName)
        return QStringLiteral("Unit Weight");
    // Example: system 6 gives "lbs/ft3".
    return ForceUnit(style) + '/' + VolumeUnit(kUnitStyleNormal);
}

double CUnitSystem::SmallAreaToArea(double value) const
{
    // Example: 500 mm2 gives 0.0005 m2, and imperial 288 in2 gives 2 ft2; unlike the Convert
    // methods, the result is not rounded.
    if (IsMetric())
        return value / kMm2PerM2;
    if (IsImperialSystem(m_id))
        return value / kSqInchesPerSqFoot;
    return DBL_MAX;
}

double CUnitSystem::ConvertIfImperial(double value, int decimals, double factor) const
{
    if (IsImperialSystem(m_id))
        return RoundToDecimals(value * factor, decimals);
    // Metric values are already in the base unit and come back unrounded; unknown ids give
    // DBL_MAX.
    return IsMetric() ? value : DBL_MAX;
}

double CUnitSystem::ConvertBySystem(double value, int decimals, const Factors &factors) const
{
    double factor;
    // Each case reads one field of Factors, whose field order differs from the id order, so a new
    // system needs both a field and a case.
    switch (m_id) {
    case kUnitsMetricMPa:
        // MPa is the base stress system, so its values return without rounding.
        return value;
    case kUnitsMetricKPa:
        factor = factors.kPa;
        break;
    case kUnitsMetricTonnes:
        factor = factors.tonnes;
        break;
    case kUnitsImperialTons:
        factor = factors.tons;
        break;
    case kUnitsImperialKsf:
        factor = factors.ksf;
        break;
    case kUnitsImperialKsi:
        factor = factors.ksi;
        break;
    case kUnitsImperialPsf:
        factor = factors.psf;
        break;
    case kUnitsImperialPsi:
        factor = factors.psi;
        break;
    default:
        return DBL_MAX;
    }
    // Example: ConvertForce of 2.5 MN in system 8 is 2.5 × 1000 = 2500 kN, then rounded to
    // `decimals`.
    return RoundToDecimals(value * factor, decimals);
}

double CUnitSystem::ConvertLength(double value, int decimals) const
{
    // Metres to feet: 3.048 m gives about 10 ft before rounding.
    return ConvertIfImperial(value, decimals, kFeetPerMetre);
}

double CUnitSystem::ConvertVerySmallLength(double value, int decimals) const
{
    // Millimetres to inches: 25.4 mm gives about 1 in.
    return ConvertIfImperial(value, decimals, kInchesPerMm);
}

double CUnitSystem::ConvertArea(double value, int decimals) const
{
    return ConvertIfImperial(value, decimals, kSqFeetPerSqMetre);
}

double CUnitSystem::ConvertVerySmallArea(double value, int decimals) const
{
    return ConvertIfImperial(value, decimals, kSqInchesPerSqMm);
}

double CUnitSystem::ConvertMomentOfInertia(double value, int decimals) const
{
    // The feet-per-metre factor raised to the fourth power.
    return ConvertIfImperial(value, decimals, kFeet4PerMetre4);
}

double CUnitSystem::ConvertForce(double value, int decimals) const
{
    // Factor order follows Factors: kPa, tonnes, tons, ksf, ksi, psf, psi. The foot and inch
    // systems share the kips or pounds factor, because force carries no length.
    return ConvertBySystem(value, decimals,
                           {1000.0, kTonnesPerMN, kShortTonsPerMN, kKipsPerMN, kKipsPerMN,
                            kPoundsPerMN, kPoundsPerMN});
}

double CUnitSystem::ConvertPressure(double value, int decimals) const
{
    // Each force factor is divided by the square feet (ksf, psf, tons) or square inches (ksi, psi)
    // in a square metre.
    return ConvertBySystem(value, decimals,
                           {1000.0, kTonnesPerMN, kShortTonsPerMN / kSqFeetPerSqMetre,
                            kKipsPerMN / kSqFeetPerSqMetre, kKipsPerMN / kSqInchesPerSqMetre,
                            kPoundsPerMN / kSqFeetPerSqMetre, kPoundsPerMN / kSqInchesPerSqMetre});
}

double CUnitSystem::ConvertUnitWeight(double value, int decimals) const
{
    // Every imperial entry divides by cubic feet per cubic metre, including ksi and psi, whose
    // unit weight label is also per cubic foot.
    return ConvertBySystem(value, decimals,
                           {1000.0, kTonnesPerMN, kShortTonsPerMN / kCuFeetPerCuMetre,
                            kKipsPerMN / kCuFeetPerCuMetre, kKipsPerMN / kCuFeetPerCuMetre,
                            kPoundsPerMN / kCuFeetPerCuMetre, kPoundsPerMN / kCuFeetPerCuMetre});
}

// MPa/m into the system's pressure per length unit. Every system gets the plain physical factor
// (kPa/m is 1000 times MPa/m).
double CUnitSystem::ConvertJointStiffness(double value, int decimals) const
{
    // The ksi and psi entries convert to per square inch per foot, matching the "ksi/ft" and
    // "psi/ft" labels that JointStiffnessUnit builds.
    return ConvertBySystem(
        value, decimals,
        {1000.0, kTonnesPerMN, kShortTonsPerMN / kCuFeetPerCuMetre, kKipsPerMN / kCuFeetPerCuMetre,
         kKipsPerMN / kSqInchesPerSqMetre / kFeetPerMetre, kPoundsPerMN / kCuFeetPerCuMetre,
         kPoundsPerMN / kSqInchesPerSqMetre / kFeetPerMetre});
}

double CUnitSystem::ConvertForcePerLength(double value, int decimals) const
{
    // MN/m into force per foot: every imperial factor divides by feet per metre, matching
    // force-per-length labels such as "kips/ft".
    return ConvertBySystem(value, decimals,
                           {1000.0, kTonnesPerMN, kShortTonsPerMN / kFeetPerMetre,
                            kKipsPerMN / kFeetPerMetre, kKipsPerMN / kFeetPerMetre,
                            kPoundsPerMN / kFeetPerMetre, kPoundsPerMN / kFeetPerMetre});
}

CUnitLabelOverride::CUnitLabelOverride(CUnitSystem *units, const QString &prefix,
                                       const QString &suffix)
    : m_units(units)
{
    // Without a system nothing is saved, so the destructor makes the same check.
    if (!m_units)
        return;
    // The old decoration is saved before being overwritten, so that the destructor can put it
    // back.
    m_oldPrefix = m_units->GetPrefix();
    m_oldSuffix = m_units->GetSuffix();
    m_units->SetPrefix(prefix);
    m_units->SetSuffix(suffix);
}

CUnitLabelOverride::~CUnitLabelOverride()
{
    if (!m_units)
        return;
    // Restores the values captured at construction, dropping any prefix or suffix set on the
    // system in between.
    m_units->SetPrefix(m_oldPrefix);
    m_units->SetSuffix(m_oldSuffix);
}
