/*
 * Builds the readable property text for one material at one stage, in up to three sections picked
 * by a bitmask: stress (initial loading and elastic values), strength (failure criterion,
 * unsaturated values, datum-dependent values) and groundwater. WriteMaterialPropertiesText creates
 * a MaterialText, which holds the current and previous stage factor sets. Each value line goes
 * through FormatFactoredValue, which multiplies the stored value by the current factor. When that
 * factor differs from the previous set's factor, it adds "(factor = …)" and copies the line into
 * the optional changes text. Under strength reduction, the strength lines come from
 * WriteSSRStrengthText, which divides strengths by srf, reduces angles through their tangent and
 * refits Hoek-Brown parameters.
 */
#include "model/material_properties_text.h"

#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"
#include "model/generalized_hoek_brown.h"
#include "model/hoek_brown_criterion.h"
#include "model/material.h"
#include "model/model_record.h"
#include "model/stage_factor_sets.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace {

// Multiplier from degrees to radians; ReduceAngle uses it both ways.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Two factors count as different only when they differ by more than this tolerance; it also keeps
// the van Genuchten m from being divided by a near-zero n factor.
constexpr double kFactorTolerance = 1.1754943508222875e-38;
const QString kDegrees = QStringLiteral("degrees");

// Every number in the text is formatted through this %g helper, so all sections format numbers the
// same way.
QString G(double value)
{
    return FormatDouble(QStringLiteral("%g"), value);
}

// The format with each "%g", "%d" or "%s" replaced by the next (already formatted) argument.
QString Fill(const char *format, std::initializer_list<QString> args)
{
    // Any %g, %s or %d takes the next argument whatever its letter, because the arguments are
    // already strings; "%%" gives one '%'; a specifier with no argument left, and a trailing '%',
    // are copied as they are. Example: Fill("Unit weight: %g %s", {"0.027", "u"}) gives "Unit
    // weight: 0.027 u".
    const QString f = QString::fromLatin1(format);
    QString out;
    auto arg = args.begin();
    for (int i = 0; i < f.size(); ++i) {
        // The i + 1 bound keeps a '%' at the very end from reading past the string; that '%' falls
        // through and is copied.
        if (f[i] == QLatin1Char('%') && i + 1 < f.size()) {
            const QChar c = f[i + 1];
            if (c == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if ((c == QLatin1Char('g') || c == QLatin1Char('s') || c == QLatin1Char('d'))
                && arg != args.end()) {
                out += *arg++;
                ++i;
                continue;
            }
        }
        out += f[i];
    }
    return out;
}

// Lines are joined with '\n' only between lines, so the first line has no leading newline.
void AddLine(QString &text, const QString &line)
{
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += line;
}

// Strength-reduced angle atan(tan(angle) / F) in degrees. Example: 45 degrees with F = 2 gives tan
// 1, then 0.5, then about 26.57 degrees. F = 1 returns the angle unchanged, apart from rounding.
double ReduceAngle(double degrees, double F)
{
    return std::atan(std::tan(degrees * kRadiansPerDegree) / F) / kRadiansPerDegree;
}

// DBL_MAX marks srf or sigma3Max as not given; reduction needs both to be given.
bool IsSet(double value)
{
    return value != DBL_MAX;
}

// Builds one material's text; value lines go through FormatFactoredValue with the factors of the
// current and previous staged sets.
class MaterialText
{
public:
    // The previous sets are fetched with previous = true, and previousIsDefault is passed as
    // noFurtherBack, so the caller decides what the comparison for change marking is made against.
    MaterialText(const CModelRecord &model, const CMaterial &m, const CUnitSystem &units, int stage,
                 QString *changes, bool previousIsDefault)
        : model(model)
        , m(m)
        , current(m.GetStageProperties(stage, false, false))
        , previous(m.GetStageProperties(stage, true, previousIsDefault))
        , hydraulicCurrent(m.GetStageHydraulicFactors(stage, false, false))
        , hydraulicPrevious(m.GetStageHydraulicFactors(stage, true, previousIsDefault))
        , changes(changes)
        , stage(stage)
    {
        // Unit labels are looked up once in the normal style and reused by every line.
        const int s = kUnitStyleNormal;
        pressure = units.GetPressureLabel(s);
        length = units.GetLengthLabel(s);
        unitWeight = units.GetUnitWeightLabel(s);
        jointStiffness = units.GetJointStiffnessLabel(s);
        oneOverLength = units.GetOneOverLengthLabel(s);
        flux = units.GetFluxLabel(s);
    }

    void Plain(const QString &line) { AddLine(text, line); }
    // When the factor has changed, the prefix (a section heading) starts the line and the format's
    // leading indent is dropped, so the line reads on its own in the changes text.
    void Value(const char *format, double value, int factor, const QString &unit,
               const QString *prefix = nullptr)
    {
        AddLine(text,
                FormatFactoredValue(changes, format, value, current.Factor(factor),
                                    previous.Factor(factor), unit, prefix));
    }
    // The hydraulic factor arrays are indexed directly by the hydraulic factor constant.
    void Hydraulic(const char *format, double value, int factor, const QString &unit)
    {
        AddLine(text,
                FormatFactoredValue(changes, format, value, hydraulicCurrent.factors[factor],
                                    hydraulicPrevious.factors[factor], unit));
    }
    // Both factors are 1.0, so these values are never scaled, never marked as changed and never
    // copied into the changes text.
    void Unfactored(const char *format, double value, const QString &unit = QString())
    {
        AddLine(text, FormatFactoredValue(changes, format, value, 1.0, 1.0, unit));
    }

    void StressPart();
    void StrengthPart(const QPointF *point, bool reduction, double srf, double sigma3Max,
                      const CUnitSystem &units);
    void GroundwaterPart();

    // References to the material and its factor sets are held, so the material must outlive this
    // object.
    const CModelRecord &model;
    const CMaterial &m;
    const CMaterialStageFactors &current;
    const CMaterialStageFactors &previous;
    const CHydraulicStageFactors &hydraulicCurrent;
    const CHydraulicStageFactors &hydraulicPrevious;
    QString *changes;
    int stage;
    QString text;
    QString pressure, length, unitWeight, jointStiffness, oneOverLength, flux;
    // Unit label for dimensionless values.
    const QString none;
};

// A loading code outside 0..3 writes no loading line. The unit weight appears only for codes 1 and
// 2, where body force is part of the loading.
void MaterialText::StressPart()
{
    switch (m.initialLoading) {
    case 0:
        Plain(QStringLiteral("Initial element loading: field stress only"));
        break;
    case 1:
        Plain(QStringLiteral("Initial element loading: field stress & body force"));
        Value("Unit weight: %g %s", m.elastic.unitWeight, FactorUnitWeight, unitWeight);
        break;
    case 2:
        Plain(QStringLiteral("Initial element loading: body force only"));
        Value("Unit weight: %g %s", m.elastic.unitWeight, FactorUnitWeight, unitWeight);
        break;
    case 3:
        Plain(QStringLiteral("No initial element loading"));
        break;
    default:
        break;
    }
    const CMaterialElasticValues &e = m.elastic;
    // Cam-Clay materials replace the isotropic Young's modulus with their own elasticity choice:
    // Poisson's ratio when poissonsRatioGiven is set, otherwise the shear modulus G12.
    const bool camClay = m.failureCriterion == CMaterial::CamClay
        || m.failureCriterion == CMaterial::ModifiedCamClay;
    switch (m.elasticType) {
    case CMaterial::Isotropic:
        Plain(QStringLiteral("Elastic type: isotropic"));
        if (!camClay) {
            Value("Young's modulus: %g %s", e.youngsModulus, FactorYoungsModulus, pressure);
            Value("Poisson's ratio: %g %s", e.poissonsRatio, FactorPoissonsRatio, none);
        } else if (m.poissonsRatioGiven) {
            Value("Poisson's ratio: %g %s", e.poissonsRatio, FactorPoissonsRatio, none);
        } else {
            Value("Shear modulus: %g %s", e.g12, FactorG12, pressure);
        }
        break;
    case CMaterial::TransverselyIsotropic:
        Plain(QStringLiteral("Elastic type: transversely isotropic"));
        Value("Shear modulus (G12): %g %s", e.g12, FactorG12, pressure);
        Value("Angle (counter-clockwise from horizontal to E1): %g %s", e.angleToE1,
              FactorAngleToE1, kDegrees);
        Value("Young's modulus (E1 and Ez): %g %s", e.e1, FactorE1, pressure);
        Value("Young's modulus (E2): %g %s", e.e2, FactorE2, pressure);
        Value("Poisson's ratio (v12): %g %s", e.nu12, FactorNu12, none);
        Value("Poisson's ratio (v and v1z): %g %s", e.nu2, FactorNu2, none);
        break;
    case CMaterial::Orthotropic:
        Plain(QStringLiteral("Elastic type: orthotropic"));
        Value("Shear modulus (G12): %g %s", e.g12, FactorG12, pressure);
        Value("Angle (counter-clockwise from horizontal to E1): %g %s", e.angleToE1,
              FactorAngleToE1, kDegrees);
        Value("Young's modulus (E1): %g %s", e.e1, FactorE1, pressure);
        Value("Young's modulus (E2): %g %s", e.e2, FactorE2, pressure);
        Value("Young's modulus (EZ): %g %s", e.ez, FactorEZ, pressure);
        Value("Poisson's ratio (v12): %g %s", e.nu12, FactorNu12, none);
        Value("Poisson's ratio (v2): %g %s", e.nu2, FactorNu2, none);
        Value("Poisson's ratio (v2z): %g %s", e.nu2z, FactorNu2z, none);
        break;
    case CMaterial::DuncanChang: {
        const CDuncanChangValues &d = m.duncanChang;
        // Factor indices are offsets from the first Duncan-Chang factor in the factor layout, not
        // in print order. For example, the bulk modulus exponent uses f + 4 but is printed third.
        constexpr int f = FactorDuncanChangFirst;
        Plain(QStringLiteral("Elastic type: Duncan-Chang Hyperbolic"));
        Value("Modulus Number: %g %s", d.modulusNumber, f, none);
        // With a stress-dependent Poisson's ratio, the bulk modulus number and exponent are shown;
        // otherwise only the constant Poisson's ratio is shown.
        if (m.stressDependentPoissonsRatio) {
            Plain(QStringLiteral("Stress dependent Poisson ratio"));
            Value("Bulk Modulus Number: %g %s", d.bulkModulusNumber, f + 1, none);
            Value("Bulk Modulus exp. (m): %g %s", d.bulkModulusExponent, f + 4, none);
        } else {
            Plain(QStringLiteral("Constant Poisson ratio"));
            Value("Poisson's Ratio: %g %s", d.poissonsRatio, f + 2, none);
        }
        Value("Modulus exp (n): %g %s", d.modulusExponent, f + 3, none);
        Value("Atmospheric Pressure: %g %s", d.atmosphericPressure, f + 5, pressure);
        Value("Failure Ratio (Rf): %g %s", d.failureRatio, f + 6, none);
        Value("Unloading Modulus Number: %g %s", d.unloadingModulusNumber, f + 7, none);
        break;
    }
    default:
        break;
    }
}

void MaterialText::StrengthPart(const QPointF *point, bool reduction, double srf, double sigma3Max,
                                const CUnitSystem &units)
{
    // plasticType looks at the material type alone. plastic also requires isotropic elasticity and
    // controls whether dilation and residual lines appear.
    const bool plasticType = m.materialType == CMaterial::PlasticMaterial;
    const bool plastic = plasticType && m.elasticType == CMaterial::Isotropic;
    auto materialType = [&](bool isPlastic) {
        Plain(isPlastic ? QStringLiteral("Material type: Plastic")
                        : QStringLiteral("Material type: Elastic"));
    };
    // An empty SSR text, for example from a failed Hoek-Brown fit, adds no line.
    auto ssrLines = [&] {
        const QString ssr = WriteSSRStrengthText(srf, &m, units, stage, sigma3Max);
        if (!ssr.isEmpty())
            AddLine(text, ssr);
    };
    switch (m.failureCriterion) {
    case CMaterial::MohrCoulomb: {
        const CMohrCoulombValues &mc = m.mohrCoulomb;
        Plain(QStringLiteral("Failure criterion: Mohr-Coulomb"));
        Value("Tensile strength: %g %s", mc.tensileStrength, FactorTensileStrength, pressure);
        // Under reduction, tensile strength stays at its factored value, and the peak and residual
        // lines are replaced by the reduced lines.
        if (reduction) {
            materialType(plasticType);
            ssrLines();
            break;
        }
        Value("Peak friction angle: %g %s", mc.peakFrictionAngle, FactorPeakFrictionAngle,
              kDegrees);
        Value("Peak cohesion: %g %s", mc.peakCohesion, FactorPeakCohesion, pressure);
        // A Duncan-Chang material reports its material type alone, with no dilation or residual
        // lines.
        if (m.elasticType == CMaterial::DuncanChang) {
            materialType(plasticType);
        } else if (plastic) {
            materialType(true);
            Value("Dilation Angle: %g %s", mc.dilationAngle, FactorDilationAngle, kDegrees);
            Value("Residual Friction Angle: %g %s", mc.residualFrictionAngle,
                  FactorResidualFrictionAngle, kDegrees);
            Value("Residual Cohesion: %g %s", mc.residualCohesion, FactorResidualCohesion,
                  pressure);
        } else {
            materialType(false);
        }
        break;
    }
    case CMaterial::HoekBrown: {
        const CHoekBrownValues &hb = m.hoekBrown;
        constexpr int f = FactorHoekBrownFirst;
        Plain(QStringLiteral("Failure criterion: Hoek-Brown"));
        // Material type and dilation come before the reduction branch, so they appear both with
        // and without reduction.
        materialType(plastic);
        if (plastic)
            Value("Dilation Parameter: %g %s", hb.dilation, f + 5, none);
        if (reduction) {
            ssrLines();
            break;
        }
        Value("Compressive strength %g %s", hb.compressiveStrength, f, pressure);
        Value("mb parameter: %g %s", hb.mb, f + 1, none);
        Value("s parameter: %g %s", hb.s, f + 2, none);
        if (plastic) {
            Value("Residual mb parameter: %g %s", hb.residualMb, f + 3, none);
            Value("Residual s parameter: %g %s", hb.residualS, f + 4, none);
        }
        break;
    }
    case CMaterial::DruckerPrager: {
        const CDruckerPragerValues &dp = m.druckerPrager;
        constexpr int f = FactorDruckerPragerFirst;
        Plain(QStringLiteral("Failure criterion: Drucker-Prager"));
        materialType(plastic);
        if (plastic)
            Value("Dilation Parameter: %g %s", dp.dilation, f + 4, none);
        if (reduction) {
            ssrLines();
        } else {
            Value("q parameter (peak): %g %s", dp.q, f, none);
            Value("k parameter (peak): %g %s", dp.k, f + 2, pressure);
            if (plastic) {
                Value("Residual q parameter: %g %s", dp.residualQ, f + 1, none);
                Value("Residual k parameter: %g %s", dp.residualK, f + 3, pressure);
            }
        }
        // Unlike the other criteria, the Drucker-Prager tensile strength is written after either
        // branch, so it always appears.
        Value("Tensile strength: %g %s", dp.tensileStrength, f + 5, pressure);
        break;
    }
    case CMaterial::GeneralizedHoekBrown: {
        const CGeneralizedHoekBrownValues &g = m.generalizedHoekBrown;
        constexpr int f = FactorGeneralizedHoekBrownFirst;
        Plain(QStringLiteral("Failure Criterion: Generalized Hoek-Brown"));
        materialType(plastic);
        if (plastic)
            Value("Dilation Parameter %g %s", g.dilation, f + 5, none);
        if (reduction) {
            ssrLines();
            break;
        }
        Value("Compressive strength: %g %s", g.compressiveStrength, f, pressure);
        Value("mb parameter: %g %s", g.mb, f + 1, none);
        Value("s parameter: %g %s", g.s, f + 2, none);
        // The a parameter uses offset 6 and residual a uses offset 7, after the five values shared
        // with Hoek-Brown.
        Value("a parameter: %g %s", g.a, f + 6, none);
        if (plastic) {
            Value("Residual mb parameter: %g %s", g.residualMb, f + 3, none);
            Value("Residual s parameter: %g %s", g.residualS, f + 4, none);
            Value("Residual a parameter: %g %s", g.residualA, f + 7, none);
        }
        break;
    }
    case CMaterial::CamClay:
    case CMaterial::ModifiedCamClay:
        Plain(m.failureCriterion == CMaterial::CamClay
                  ? QStringLiteral("Failure criterion: Cam-Clay")
                  : QStringLiteral("Failure criterion: Modified Cam-Clay"));
        Value("Critical State Slope: %g %s", m.GetCriticalStateSlope(), FactorCriticalStateSlope,
              none);
        // nGiven and ocrGiven each pick one value of a pair to show: N or Gamma, and
        // overconsolidation ratio or preconsolidation stress.
        if (m.nGiven)
            Value("N: %g %s", m.camClayN, FactorN, none);
        else
            Value("Gamma: %g %s", m.GetCamClayGamma(), FactorCamClayGamma, none);
        Value("Kappa: %g %s", m.GetKappa(), FactorKappa, none);
        if (m.ocrGiven)
            Value("Overconsolidation Ratio: %g %s", m.overconsolidationRatio,
                  FactorOverconsolidationRatio, none);
        else
            Value("Preconsolidation Stress: %g %s", m.GetPreconsolidationStress(),
                  FactorPreconsolidationStress, pressure);
        Value("Lambda: %g %s", m.GetLambda(), FactorLambda, none);
        break;
    default:
        break;
    }

    // Unsaturated values apply only to finite element groundwater, and only for Duncan-Chang
    // elasticity or Mohr-Coulomb strength.
    const bool fem
        = model.GetGroundwaterSettings().GetMethod() == CGroundwaterSettings::FiniteElementAnalysis;
    if ((m.elasticType == CMaterial::DuncanChang || m.failureCriterion == CMaterial::MohrCoulomb)
        && fem) {
        Value("Unsaturated Shear Strength Angle: %g %s", m.unsaturatedShearStrengthAngle,
              FactorUnsaturatedShearAngle, kDegrees);
        Value("Air Entry Value: %g %s", m.airEntryValue, FactorAirEntryValue, pressure);
    }

    // Three switches must all be on: the master datum switch, the modulus switch and isotropic
    // elasticity.
    if (m.datumDependenceOn && m.modulusDatum.enabled && m.elasticType == CMaterial::Isotropic) {
        const QString heading = QStringLiteral("Datum Dependent Modulus");
        constexpr int f = FactorModulusDatumFirst;
        const CDatumDependence &d = m.modulusDatum;
        Plain(heading);
        // The Young's modulus line is repeated under the heading with the heading as prefix. A
        // changed factor then reads "Datum Dependent Modulus, Modulus at Datum: …" in the changes
        // text.
        Value("    Modulus at Datum: %g %s", m.elastic.youngsModulus, FactorYoungsModulus, pressure,
              &heading);
        Value("    Datum: %g %s", d.datum, f + DatumFactorElevation, length, &heading);
        Value("    Change: %g %s", d.change, f + DatumFactorChange, jointStiffness, &heading);
        if (d.cutoffUsed)
            Value("    Cutoff: %g %s", d.cutoff, f + DatumFactorCutoff, pressure, &heading);
        // The value at the point uses the current factor set only and is written plain, so it is
        // never marked as changed.
        if (point)
            Plain(Fill("    Modulus (at y=%g %s): %g %s",
                       {G(point->y()), length, G(m.GetModulusAtPoint(*point, current)), pressure}));
    }

    // Cohesion and friction datum dependence need plastic isotropic Mohr-Coulomb as well as the
    // master switch.
    const bool mcPlastic = m.datumDependenceOn && m.IsPlasticMohrCoulombIsotropic();
    if (mcPlastic && m.cohesionDatum.enabled) {
        const QString heading = QStringLiteral("Datum Dependent Cohesion");
        constexpr int f = FactorCohesionDatumFirst;
        const CDatumDependence &d = m.cohesionDatum;
        Plain(heading);
        Value("    Cohesion at Datum (peak): %g %s", m.mohrCoulomb.peakCohesion, FactorPeakCohesion,
              pressure, &heading);
        Value("    Cohesion at Datum (residual): %g %s", m.mohrCoulomb.residualCohesion,
              FactorResidualCohesion, pressure, &heading);
        Value("    Datum: %g %s", d.datum, f + DatumFactorElevation, length, &heading);
        Value("    Change (peak): %g %s", d.change, f + DatumFactorChange, jointStiffness,
              &heading);
        if (d.cutoffUsed)
            Value("    Cutoff (peak): %g %s", d.cutoff, f + DatumFactorCutoff, pressure, &heading);
        Value("    Change (residual): %g %s", d.residualChange, f + DatumFactorResidualChange,
              jointStiffness, &heading);
        if (d.residualCutoffUsed)
            Value("    Cutoff (residual): %g %s", d.residualCutoff, f + DatumFactorResidualCutoff,
                  pressure, &heading);
        if (point) {
            double peak = m.GetPeakCohesionAtPoint(*point, current);
            double residual = m.GetResidualCohesionAtPoint(*point, current);
            // Under reduction, cohesion at the point is divided by srf. For example, 10 with srf 2
            // gives 5.
            if (reduction) {
                peak /= srf;
                residual /= srf;
                Plain(Fill("    Peak Cohesion (after SSR reduction, at y=%g %s): %g %s",
                           {G(point->y()), length, G(peak), pressure}));
                Plain(Fill("    Residual Cohesion (after SSR reduction, at y=%g %s): %g %s",
                           {G(point->y()), length, G(residual), pressure}));
            } else {
                Plain(Fill("    Peak Cohesion (at y=%g %s): %g %s",
                           {G(point->y()), length, G(peak), pressure}));
                Plain(Fill("    Residual Cohesion (at y=%g %s): %g %s",
                           {G(point->y()), length, G(residual), pressure}));
            }
        }
    }
    if (mcPlastic && m.frictionDatum.enabled) {
        const QString heading = QStringLiteral("Datum Dependent Friction Angle");
        // The friction change is in degrees per length unit, unlike the cohesion change, which
        // uses the joint stiffness label.
        const QString perLength = QStringLiteral("degrees/") + length;
        constexpr int f = FactorFrictionDatumFirst;
        const CDatumDependence &d = m.frictionDatum;
        Plain(heading);
        Value("    Friction Angle at Datum (peak): %g %s", m.mohrCoulomb.peakFrictionAngle,
              FactorPeakFrictionAngle, kDegrees, &heading);
        Value("    Friction Angle at Datum (residual): %g %s", m.mohrCoulomb.residualFrictionAngle,
              FactorResidualFrictionAngle, kDegrees, &heading);
        Value("    Datum: %g %s", d.datum, f + DatumFactorElevation, length, &heading);
        Value("    Change (peak): %g %s", d.change, f + DatumFactorChange, perLength, &heading);
        if (d.cutoffUsed)
            Value("    Cutoff (peak): %g %s", d.cutoff, f + DatumFactorCutoff, kDegrees, &heading);
        Value("    Change (residual): %g %s", d.residualChange, f + DatumFactorResidualChange,
              perLength, &heading);
        if (d.residualCutoffUsed)
            Value("    Cutoff (residual): %g %s", d.residualCutoff, f + DatumFactorResidualCutoff,
                  kDegrees, &heading);
        if (point) {
            double peak = m.GetPeakFrictionAngleAtPoint(*point, current);
            double residual = m.GetResidualFrictionAngleAtPoint(*point, current);
            if (reduction) {
                // Angles are reduced through their tangent. For example, 35 degrees with srf 1.5
                // gives tan 0.700, then 0.467, then about 25.0 degrees.
                peak = ReduceAngle(peak, srf);
                residual = ReduceAngle(residual, srf);
                Plain(Fill("    Peak Friction Angle (after SSR reduction, at y=%g %s): %g %s",
                           {G(point->y()), length, G(peak), kDegrees}));
                Plain(Fill("    Residual Friction Angle (after SSR reduction, at y=%g %s): %g %s",
                           {G(point->y()), length, G(residual), kDegrees}));
            } else {
                Plain(Fill("    Peak Friction Angle (at y=%g %s): %g %s",
                           {G(point->y()), length, G(peak), kDegrees}));
                Plain(Fill("    Residual Friction Angle (at y=%g %s): %g %s",
                           {G(point->y()), length, G(residual), kDegrees}));
            }
        }
    }
}

void MaterialText::GroundwaterPart()
{
    const CGroundwaterSettings &water = model.GetGroundwaterSettings();
    // Hu appears with its value, unfactored, only when the type is custom (0).
    auto huLines = [&] {
        if (m.huType == 0) {
            Plain(QStringLiteral("Hu Type: Custom"));
            Unfactored("Hu value: %g %s", m.huValue);
        } else {
            Plain(QStringLiteral("Hu Type: Auto"));
        }
    };
    switch (water.GetMethod()) {
    case CGroundwaterSettings::PiezometricLines:
        if (m.stagedPiezoLines) {
            if (stage < 0) {
                int last = INT_MAX;
                for (int s = 0; s < model.GetNumStages() && s < kMaxModelStages; ++s) {
                    const int line = m.GetStagePiezoLine(s);
                    if (line == last)
                        continue;
                    Plain(line > 0 ? Fill("%s: Piezo to use: %d",
                                          {model.GetStageName(s), QString::number(line)})
                                   : Fill("%s: Piezo to use: None", {model.GetStageName(s)}));
                    last = line;
                }
            } else {
                const int line = m.GetStagePiezoLine(stage);
                Plain(line > 0 ? Fill("Piezo to use: %d (in %s)",
                                      {QString::number(line), model.GetStageName(stage)})
                               : Fill("Piezo to use: None (in %s)", {model.GetStageName(stage)}));
            }
            huLines();
        } else if (m.GetStagePiezoLine(0) > 0) {
            Plain(Fill("Piezo to use: %d", {QString::number(m.GetStagePiezoLine(0))}));
            huLines();
        } else {
            Plain(QStringLiteral("Piezo to use: None"));
            Unfactored("Ru value: %g %s", m.ruValue);
        }
        break;
    case CGroundwaterSettings::GridTotalHead:
    case CGroundwaterSettings::GridPressureHead:
    case CGroundwaterSettings::GridPorePressure:
        // All three grid methods share the same output: the grid switch and Ru.
        Plain(QStringLiteral("Use Grid Values: ")
              + (m.useGridValues ? QStringLiteral("yes") : QStringLiteral("no")));
        Unfactored("Ru value: %g %s", m.ruValue);
        break;
    case CGroundwaterSettings::FiniteElementAnalysis: {
        const CHydraulicProperties &h = m.GetHydraulicProperties();
        switch (h.model) {
        case HydraulicSimple:
            Plain(QStringLiteral("Hydraulic model: Simple"));
            break;
        case HydraulicFredlundXing:
            Plain(QStringLiteral("Hydraulic model: Fredlund and Xing"));
            Hydraulic("    A: %g %s", h.fredlundA, HydraulicFactorFredlundA, none);
            Hydraulic("    B: %g %s", h.fredlundB, HydraulicFactorFredlundB, none);
            Hydraulic("    C: %g %s", h.fredlundC, HydraulicFactorFredlundC, none);
            break;
        case HydraulicVanGenuchten: {
            Plain(QStringLiteral("Hydraulic model: van Genuchten"));
            Hydraulic("    Alpha: %g %s", h.vanGenuchtenAlpha, HydraulicFactorVanGenuchtenAlpha,
                      oneOverLength);
            Hydraulic("    n: %g %s", h.vanGenuchtenN, HydraulicFactorVanGenuchtenN, none);
            // Change marking for the calculated m follows n's factors, not m's own factors.
            const double nCurrent = hydraulicCurrent.factors[HydraulicFactorVanGenuchtenN];
            const double nPrevious = hydraulicPrevious.factors[HydraulicFactorVanGenuchtenN];
            if (h.customM) {
                Hydraulic("    m: %g %s", h.GetVanGenuchtenM(), HydraulicFactorVanGenuchtenM,
                          QStringLiteral("(custom m)"));
            } else if (std::fabs(nCurrent) > kFactorTolerance) {
                const double m
                    = h.GetScaledVanGenuchtenM(
                          hydraulicCurrent.factors[HydraulicFactorVanGenuchtenM], nCurrent)
                    / nCurrent;
                AddLine(text,
                        FormatFactoredValue(changes, "    m: %g %s", m, nCurrent, nPrevious,
                                            QStringLiteral("(calculated from n)")));
            }
            break;
        }
        case HydraulicBrooksCorey:
            Plain(QStringLiteral("Hydraulic model: Brooks and Corey"));
            Hydraulic("    Pore Size Index: %g %s", h.brooksCoreyPoreSizeIndex,
                      HydraulicFactorPoreSizeIndex, none);
            Hydraulic("    Bubbling Pressure: %g %s", h.brooksCoreyBubblingPressure,
                      HydraulicFactorBubblingPressure, pressure);
            break;
        case HydraulicGardner:
            Plain(QStringLiteral("Hydraulic model: Gardner"));
            Hydraulic("    a: %g %s", h.gardnerA, HydraulicFactorGardnerA, none);
            Hydraulic("    n: %g %s", h.gardnerN, HydraulicFactorGardnerN, none);
            break;
        case HydraulicUserDefined: {
            const auto &functions = water.GetUserFunctions();
            // The user function name is written only when the index falls inside the function
            // list; otherwise the hydraulic model gets no line.
            if (h.userFunctionIndex >= 0 && h.userFunctionIndex < int(functions.size()))
                Plain(QStringLiteral("Hydraulic Model: User Defined - ")
                      + functions[h.userFunctionIndex].name);
            break;
        }
        default:
            break;
        }
        // Ks is left out for user-defined models, while K2/K1 and the K angle are written for
        // every hydraulic model.
        if (h.model != HydraulicUserDefined)
            Hydraulic("    Ks: %g %s", h.saturatedConductivity,
                      HydraulicFactorSaturatedConductivity, flux);
        Hydraulic("    K2/K1: %g %s", h.conductivityRatio, HydraulicFactorConductivityRatio, none);
        Hydraulic("    K Angle: %g %s", h.conductivityAngle, HydraulicFactorConductivityAngle,
                  kDegrees);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Example: value 20000 with current factor 1.5 and previous factor 1.0 gives "Young's modulus:
// 30000 <pressure> (factor = 1.5)". With equal factors it gives the plain scaled line.
QString FormatFactoredValue(QString *changes, const char *format, double value,
                            double currentFactor, double previousFactor, const QString &unit,
                            const QString *prefix)
{
    const bool changed = std::fabs(currentFactor - previousFactor) > kFactorTolerance;
    QString line;
    const char *body = format;
    // The prefix is used only for changed lines; leading spaces in the format are skipped so the
    // prefixed line has no gap after the comma.
    if (changed && prefix) {
        line = *prefix + QStringLiteral(", ");
        while (*body == ' ')
            ++body;
    }
    // The printed value is already multiplied by the current factor, so an unchanged factor other
    // than 1 still scales the value but is not noted.
    line += Fill(body, {G(value * currentFactor), unit});
    if (changed) {
        line += QStringLiteral(" (factor = ") + G(currentFactor) + QLatin1Char(')');
        // Each changed line goes into the changes text with a preceding '\n', so a non-empty
        // changes text starts with a newline.
        if (changes)
            *changes += QLatin1Char('\n') + line;
    }
    return line;
}

QString WriteMaterialPropertiesText(const CModelRecord &model, const CMaterial *material,
                                    const CUnitSystem &units, int stage, QString *changes,
                                    bool previousIsDefault, int sections, const QPointF *point,
                                    double srf, double sigma3Max)
{
    // A null material or a stage at or past kMaxModelStages gives an empty text.
    if (!material || stage >= kMaxModelStages)
        return {};
    MaterialText t(model, *material, units, stage, changes, previousIsDefault);
    const CGroundwaterSettings &water = model.GetGroundwaterSettings();
    // Stress and strength sections are written unless groundwater is analysed by finite elements
    // on its own; coupled water and stress still writes them.
    const bool stressAnalysis = water.GetMethod() != CGroundwaterSettings::FiniteElementAnalysis
        || water.IsWaterAndStress();
    // Reduction needs both srf and sigma3Max to be given and a plastic isotropic or hyperbolic
    // material.
    const bool reduction
        = IsSet(srf) && IsSet(sigma3Max) && material->IsPlasticIsotropicOrHyperbolic();
    // Sections always come in the order stress, strength, groundwater, whatever bits are set.
    if (stressAnalysis && (sections & kMaterialTextStress))
        t.StressPart();
    if (stressAnalysis && (sections & kMaterialTextStrength))
        t.StrengthPart(point, reduction, srf, sigma3Max, units);
    if (sections & kMaterialTextGroundwater)
        t.GroundwaterPart();
    return t.text;
}

QString WriteSSRStrengthText(double srf, const CMaterial *material, const CUnitSystem &units,
                             int stage, double sigma3Max)
{
    if (!material || stage >= kMaxModelStages)
        return {};
    const CMaterial &m = *material;
    // Only the current factor set is used here; these lines are never marked as changed and never
    // go into the changes text.
    const CMaterialStageFactors &set = m.GetStageProperties(stage, false, false);
    const QString pressure = units.GetPressureLabel(kUnitStyleNormal);
    const QString notAvailable
        = QStringLiteral("Properties not available until this stage is viewed in a window");
    QString text;
    auto line = [&](const char *format, double value, const QString &unit) {
        AddLine(text, Fill(format, {G(value), unit}));
    };
    switch (m.failureCriterion) {
    case CMaterial::MohrCoulomb: {
        const CMohrCoulombValues &mc = m.mohrCoulomb;
        line("Peak friction angle: %g %s",
             ReduceAngle(mc.peakFrictionAngle * set.Factor(FactorPeakFrictionAngle), srf),
             kDegrees);
        line("Peak cohesion: %g %s", mc.peakCohesion * set.Factor(FactorPeakCohesion) / srf,
             pressure);
        // Residual Mohr-Coulomb values are listed only for isotropic elasticity.
        if (m.elasticType == CMaterial::Isotropic) {
            line("Residual Friction Angle: %g %s",
                 ReduceAngle(mc.residualFrictionAngle * set.Factor(FactorResidualFrictionAngle),
                             srf),
                 kDegrees);
            line("Residual Cohesion: %g %s",
                 mc.residualCohesion * set.Factor(FactorResidualCohesion) / srf, pressure);
        }
        break;
    }
    case CMaterial::HoekBrown: {
        // Hoek-Brown reduction needs sigma3Max; without it the text says the properties are not
        // available yet.
        if (!IsSet(sigma3Max))
            return notAvailable;
        const CHoekBrownValues &hb = m.hoekBrown;
        constexpr int f = FactorHoekBrownFirst;
        double sigci = hb.compressiveStrength * set.Factor(f);
        double mb = hb.mb * set.Factor(f + 1), s = hb.s * set.Factor(f + 2);
        double rmb = hb.residualMb * set.Factor(f + 3), rs = hb.residualS * set.Factor(f + 4);
        // Each fit gets its own copy of sigci, and the printed compressive strength is the
        // factored sigci divided by srf.
        double misfit = 0.0, peakSigci = sigci, residualSigci = sigci;
        CHoekBrownCriterion criterion;
        criterion.FitReducedParameters(mb, s, peakSigci, sigma3Max, srf, misfit);
        // A misfit of DBL_MAX after a fit gives an empty text, so StrengthPart adds no reduced
        // lines.
        if (misfit == DBL_MAX)
            return {};
        criterion.FitReducedParameters(rmb, rs, residualSigci, sigma3Max, srf, misfit);
        if (misfit == DBL_MAX)
            return {};
        line("Compressive strength %g %s", sigci / srf, pressure);
        // The Hoek-Brown parameters are dimensionless, so these lines carry no unit.
        AddLine(text, Fill("mb parameter: %g", {G(mb)}));
        AddLine(text, Fill("s parameter: %g", {G(s)}));
        AddLine(text, Fill("Residual mb parameter: %g", {G(rmb)}));
        AddLine(text, Fill("Residual s parameter: %g", {G(rs)}));
        break;
    }
    case CMaterial::DruckerPrager: {
        const CDruckerPragerValues &dp = m.druckerPrager;
        constexpr int f = FactorDruckerPragerFirst;
        line("q parameter (peak): %g %s", ReduceAngle(dp.q * set.Factor(f), srf), QString());
        // k carries a pressure unit and is divided by srf, like cohesion.
        line("k parameter (peak): %g %s", dp.k * set.Factor(f + 2) / srf, pressure);
        line("Residual q parameter: %g %s", ReduceAngle(dp.residualQ * set.Factor(f + 1), srf),
             QString());
        line("Residual k parameter: %g %s", dp.residualK * set.Factor(f + 3) / srf, pressure);
        break;
    }
    case CMaterial::GeneralizedHoekBrown: {
        // The generalized criterion has the same sigma3Max requirement and failure handling as
        // Hoek-Brown, with a and residual a added.
        if (!IsSet(sigma3Max))
            return notAvailable;
        const CGeneralizedHoekBrownValues &g = m.generalizedHoekBrown;
        constexpr int f = FactorGeneralizedHoekBrownFirst;
        const double sigci = g.compressiveStrength * set.Factor(f);
        double mb = g.mb * set.Factor(f + 1), s = g.s * set.Factor(f + 2),
               a = g.a * set.Factor(f + 6);
        double rmb = g.residualMb * set.Factor(f + 3), rs = g.residualS * set.Factor(f + 4),
               ra = g.residualA * set.Factor(f + 7);
        double misfit = 0.0, peakSigci = sigci, residualSigci = sigci;
        CGeneralizedHoekBrown criterion;
        criterion.FitReducedParameters(mb, s, a, peakSigci, sigma3Max, srf, misfit);
        if (misfit == DBL_MAX)
            return {};
        criterion.FitReducedParameters(rmb, rs, ra, residualSigci, sigma3Max, srf, misfit);
        if (misfit == DBL_MAX)
            return {};
        line("Compressive strength: %g %s", sigci / srf, pressure);
        AddLine(text, Fill("mb parameter: %g", {G(mb)}));
        AddLine(text, Fill("s parameter: %g", {G(s)}));
        AddLine(text, Fill("a parameter: %g", {G(a)}));
        AddLine(text, Fill("Residual mb parameter: %g", {G(rmb)}));
        AddLine(text, Fill("Residual s parameter: %g", {G(rs)}));
        AddLine(text, Fill("Residual a parameter: %g", {G(ra)}));
        break;
    }
    // Cam-Clay and any other criterion give an empty text, which adds nothing.
    default:
        break;
    }
    return text;
}
