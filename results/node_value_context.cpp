/*
 * Maps a contour data id to one call on the node's calculator or result record and picks the
 * stress adjustment per quantity: total for plain stresses, effective for effective stresses and
 * strength factors, and none for flow, strain and yield. Quantities that need the model, the joint
 * settings or a user formula return DBL_MAX when the context lacks them. Any id not listed also
 * returns DBL_MAX.
 */
#include "results/node_value_context.h"

#include "results/data_ids.h"
#include "results/result_record.h"

#include <cfloat>
#include <cmath>

namespace {

// Used only by the "Abs" ids. An unset value stays unset, since fabs(DBL_MAX) is DBL_MAX.
double Absolute(double value)
{
    return std::fabs(value);
}

} // namespace

double EvaluateNodeValue(int dataId, const CResultRequest &request,
                         const CResultCalculator &calculator, const CResultRecord &record,
                         const CResultRecord &referenceRecord, const CNodeValueContext &context)
{
    // One copy of the request is built for each adjustment, so each case only picks one. The
    // unadjusted request goes only to the user formula and, for its mode, to the groundwater
    // values.
    const CResultRequest total = request.WithAdjustment(kAdjustTotal);
    const CResultRequest effective = request.WithAdjustment(kAdjustEffective);
    const CResultRequest other = request.WithAdjustment(kAdjustNone);
    using namespace dataid;
    switch (dataId) {
    case kSigma1:
        return calculator.GetSigma1(total);
    case kSigma3:
        return calculator.GetSigma3(total);
    case kSigmaZ:
        return calculator.GetSigmaZ(total);
    case kStrengthFactor:
        // The factor uses the reference stage as well as the current one, and it is unset without
        // a model.
        if (!context.model)
            return DBL_MAX;
        return calculator.GetStrengthFactor(effective, *context.model, context.stage,
                                            context.referenceStage);
    case kHorizontalDisplacementAbs:
    case kVerticalDisplacementAbs:
        // The record is asked with the Abs id itself; only the sign is dropped here.
        return Absolute(record.GetDisplacementValue(dataId));
    case kTotalDisplacement:
    case kHorizontalDisplacement:
    case kVerticalDisplacement:
        return record.GetDisplacementValue(dataId);
    case kUserData:
        return context.userData ? context.userData(request) : DBL_MAX;
    case kUbiquitousJointsFactor:
        if (!context.model || !context.joints)
            return DBL_MAX;
        return calculator.GetUbiquitousJointStrengthFactor(
            effective, *context.model, *context.joints, context.stage, context.referenceStage);
    case kHorizontalDischargeAbs:
        return Absolute(calculator.GetDischargeX(other));
    case kVerticalDischargeAbs:
        return Absolute(calculator.GetDischargeY(other));
    case kTotalHead:
    case kPressureHead:
    case kPorePressure:
        // Groundwater values take the request's mode and the record of the reference node.
        return record.GetGroundwaterValue(dataId, request.mode, referenceRecord);
    case kTotalDischarge:
        return calculator.GetDischarge(other);
    case kEffectiveSigma1:
        return calculator.GetSigma1(effective);
    case kEffectiveSigma3:
        return calculator.GetSigma3(effective);
    case kEffectiveSigmaZ:
        return calculator.GetSigmaZ(effective);
    case kYieldedElements:
        return calculator.GetYieldPercentage(other);
    case kVolumetricStrain:
        return calculator.GetVolumetricStrain(other);
    case kMaxShearStrain:
        return calculator.GetMaxShearStrain(other, context.axisymmetric);
    case kHorizontalGradient:
        return calculator.GetGradientX(other);
    case kVerticalGradient:
        return calculator.GetGradientY(other);
    case kTotalGradient:
        return calculator.GetGradient(other);
    case kHorizontalPermeability:
    case kVerticalPermeability:
        // The flag chooses horizontal (true) or vertical. This record's pore pressure and the
        // reference record's reference pore pressure feed the permeability function chosen in the
        // context.
        return calculator.GetPermeability(other, context.model, record.GetPorePressure(),
                                          referenceRecord.GetReferencePorePressure(),
                                          dataId == kHorizontalPermeability, context.permeability);
    case kMeanStress:
        return calculator.GetMeanStress(total);
    case kDeviatoricStress:
        return calculator.GetDeviatoricStress(total);
    case kEffectiveMeanStress:
        return calculator.GetMeanStress(effective);
    case kEffectiveDeviatoricStress:
        return calculator.GetDeviatoricStress(effective);
    case kHorizontalGradientAbs:
        return Absolute(calculator.GetGradientX(other));
    case kVerticalGradientAbs:
        return Absolute(calculator.GetGradientY(other));
    case kHorizontalDischarge:
        return calculator.GetDischargeX(other);
    case kVerticalDischarge:
        return calculator.GetDischargeY(other);
    // An unknown id is treated as unset rather than as an error, so callers only test for DBL_MAX.
    default:
        return DBL_MAX;
    }
}
