/*
 * Builds the stage-aware text for a joint property. GetJointStageRecord finds the factor record in
 * force at a stage and the record it is compared with. WriteJointPropertiesText passes each value
 * with both records' factors to FormatFactoredValue, one line per value, choosing the lines by
 * slip criterion. A record counts as changed by its spare field, not by its factors. Staging
 * applies only when the property has slipFromLaterStage set; otherwise both records are the
 * default, with all factors 1.
 */
#include "model/joint_property_text.h"

#include "framework/settings/unit_system.h"
#include "model/joint_material.h"
#include "model/material_properties_text.h"
#include "model/model_record.h"

#include <algorithm>

namespace {

// Joins lines with line feeds and puts no separator before the first line added.
void AddLine(QString &text, const QString &line)
{
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += line;
}

// A stage record counts as changed when its spare field is non-zero. slipAllowed and the factors
// play no part in this test.
bool IsChanged(const CJointStageRecord &record)
{
    return record.spare != 0;
}

} // namespace

const CJointStageRecord &GetJointStageRecord(const CJointMaterial &property, int stage,
                                             bool previous, bool previousIsDefault)
{
    static const CJointStageRecord unchanged;
    // Without slipFromLaterStage, or for stage -1, stage factors are ignored and the default
    // record applies.
    if (stage < 0 || !property.slipFromLaterStage)
        return unchanged;
    int inForce = -1;
    // Searches backwards from the stage, clamped to the last model stage, for the latest changed
    // record. For example, with changes at stages 2 and 5, stage 7 finds 5 in force.
    for (int s = std::min(stage, kMaxModelStages - 1); s >= 0; --s) {
        if (IsChanged(property.GetStageRecord(s))) {
            inForce = s;
            break;
        }
    }
    if (inForce < 0)
        return unchanged;
    // Without previous, the record in force is the answer.
    if (!previous)
        return property.GetStageRecord(inForce);
    // previousIsDefault makes the default record the baseline even when an earlier change exists.
    if (previousIsDefault)
        return unchanged;
    // Otherwise the baseline is the changed record before the one in force. With changes at 2 and
    // 5 and stage 7 that is stage 2; with a single change it is the default.
    for (int s = inForce - 1; s >= 0; --s)
        if (IsChanged(property.GetStageRecord(s)))
            return property.GetStageRecord(s);
    return unchanged;
}

QString WriteJointPropertiesText(const CModelRecord &model, const CJointMaterial *property,
                                 const CUnitSystem &units, int stage, QString *changes,
                                 bool previousIsDefault, int stageCount)
{
    // Stage -1 passes this check and gives the unstaged values, because both records are then the
    // default.
    if (!property || stage >= kMaxModelStages)
        return {};
    const CJointMaterial &p = *property;
    // current holds the factors in force, and previous the factors handed alongside them as the
    // earlier state.
    const CJointStageRecord &current = GetJointStageRecord(p, stage, false, false);
    const CJointStageRecord &previous = GetJointStageRecord(p, stage, true, previousIsDefault);
    const int s = kUnitStyleNormal;
    const QString pressure = units.GetPressureLabel(s);
    const QString stiffness = units.GetJointStiffnessLabel(s);
    const QString degrees = QStringLiteral("degrees");
    // Empty unit for dimensionless values such as JRC, failure ratio and exponent number.
    const QString none;
    QString text;
    // Each value line reads the factor at the given JointFactor index from both records, so the
    // index passed must belong to the value shown.
    auto value = [&](const char *format, double v, int factor, const QString &unit) {
        AddLine(text,
                FormatFactoredValue(changes, format, v, current.factors[std::size_t(factor)],
                                    previous.factors[std::size_t(factor)], unit));
    };
    auto plain = [&](const char *line) { AddLine(text, QString::fromLatin1(line)); };

    value("Normal stiffness: %g %s", p.normalStiffness, JointFactorNormalStiffness, stiffness);
    value("Shear stiffness: %g %s", p.shearStiffness, JointFactorShearStiffness, stiffness);
    plain(p.initialDeformationAllowed ? "Initial joint deformation: allowed"
                                      : "Initial joint deformation: not allowed");
    plain(p.pressureFromGroundwater ? "Pressure from Groundwater Analysis: Included"
                                    : "Pressure from Groundwater Analysis: Not Included");
    // The additional pressure carries a factor only when it is included; otherwise a fixed line
    // without a value is written.
    if (p.additionalPressureIncluded)
        value("Additional Pressure Inside Joint: %g %s", p.hyperbolic.additionalPressure,
              JointFactorAdditionalPressure, pressure);
    else
        plain("Additional Pressure Inside Joint: Not Included");

    const CJointHyperbolicValues &h = p.hyperbolic;
    // Only the values of the selected slip criterion are listed. An unknown criterion code adds
    // neither a criterion line nor values.
    switch (p.slipCriterion) {
    case CJointMaterial::NoSlip:
        plain("No slip allowed");
        break;
    case CJointMaterial::MohrCoulomb:
        plain("Mohr-Coulomb slip criteria");
        value("Tensile strength: %g %s (tension positive)", p.tensileStrength,
              JointFactorTensileStrength, pressure);
        value("Cohesion: %g %s", p.cohesion, JointFactorCohesion, pressure);
        value("Friction angle: %g %s", p.frictionAngle, JointFactorFrictionAngle, degrees);
        break;
    case CJointMaterial::BartonBandis:
        plain("Barton-Bandis slip criteria");
        value("JCS: %g %s", p.jcs, JointFactorJCS, pressure);
        value("JRC: %g %s", p.jrc, JointFactorJRC, none);
        value("Residual friction angle: %g %s", p.residualFrictionAngle,
              JointFactorResidualFrictionAngle, degrees);
        break;
    case CJointMaterial::GeosyntheticHyperbolic:
        plain("Geosynthetic Hyperbolic slip criteria");
        // The geosynthetic and Duncan criteria read their values from the hyperbolic block, not
        // from the Mohr-Coulomb fields of the same name.
        value("Tensile strength: %g %s (tension positive)", h.geosyntheticTensileStrength,
              JointFactorGeosyntheticTensileStrength, pressure);
        value("Peak Adhesion at sign=inf: %g %s", h.geosyntheticPeakAdhesion,
              JointFactorGeosyntheticPeakAdhesion, pressure);
        value("Peak Friction angle at sign=0: %g %s", h.geosyntheticPeakFrictionAngle,
              JointFactorGeosyntheticPeakFrictionAngle, degrees);
        value("Residual Adhesion at sign=inf: %g %s", h.geosyntheticResidualAdhesion,
              JointFactorGeosyntheticResidualAdhesion, pressure);
        value("Residual Friction angle at sign=0: %g %s", h.geosyntheticResidualFrictionAngle,
              JointFactorGeosyntheticResidualFrictionAngle, degrees);
        break;
    case CJointMaterial::DuncanHyperbolic:
        plain("Duncan Hyperbolic slip criteria");
        value("Tensile strength: %g %s (tension positive)", h.hyperbolicTensileStrength,
              JointFactorHyperbolicTensileStrength, pressure);
        value("Cohesion: %g %s", h.hyperbolicCohesion, JointFactorHyperbolicCohesion, pressure);
        value("Friction angle: %g %s", h.hyperbolicFrictionAngle,
              JointFactorHyperbolicFrictionAngle, degrees);
        value("Atmospheric Pressure: %g %s", h.atmosphericPressure, JointFactorAtmosphericPressure,
              pressure);
        value("Failure Ratio: %g %s", h.failureRatio, JointFactorFailureRatio, none);
        value("Exponent Number: %g %s", h.exponentNumber, JointFactorExponentNumber, none);
        break;
    default:
        break;
    }
    // The slip start line appears only for staged slip with a criterion. GetFirstSlipStage is
    // 1-based, so 1 is taken off for the stage name. For example, slip allowed first in record 2
    // gives 3, and then the name of stage 2.
    if (p.slipFromLaterStage && p.slipCriterion != CJointMaterial::NoSlip)
        AddLine(text,
                QStringLiteral("Allow slip starting from ")
                    + model.GetStageName(p.GetFirstSlipStage(stageCount) - 1));
    return text;
}
