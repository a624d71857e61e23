/*
 * Holds one result record's values: a general scalar, horizontal and vertical displacements with
 * their pre-reference copies, groundwater heads in a visible and a reference slot set, and
 * principal directions. SubtractReferenceDisplacement makes the displacements relative and keeps
 * the absolute values for GetAbsoluteDisplacement. Groundwater readers choose slot set 0 or 1. In
 * difference mode they subtract another record's slot 1 from this record's slot 0. StoredMember
 * maps a data id to the member that holds it, and StoreValue, StoresInSameField and
 * ClearStoredValue all go through it. DBL_MAX marks a missing value.
 */
#include "results/result_record.h"

#include "results/data_ids.h"
#include "results/result_request.h"
#include "results/unset_value.h"

#include <cmath>

namespace {

using resultvalue::IsUnset;

} // namespace

void CResultRecord::SetDisplacement(double horizontal, double vertical)
{
    m_horizontalDisplacement = horizontal;
    m_verticalDisplacement = vertical;
}

void CResultRecord::SubtractReferenceDisplacement(double referenceHorizontal,
                                                  double referenceVertical)
{
    // Call this once per displacement set, because the current values are copied as absolute
    // before they are overwritten.
    m_absoluteHorizontal = m_horizontalDisplacement;
    m_absoluteVertical = m_verticalDisplacement;
    auto subtract = [](double value, double reference) {
        // Horizontal 0.5 with reference 0.2 gives 0.3, while an unset value on either side gives
        // DBL_MAX.
        return IsUnset(value) || IsUnset(reference) ? DBL_MAX : value - reference;
    };
    m_horizontalDisplacement = subtract(m_horizontalDisplacement, referenceHorizontal);
    m_verticalDisplacement = subtract(m_verticalDisplacement, referenceVertical);
}

void CResultRecord::GetAbsoluteDisplacement(double &horizontal, double &vertical) const
{
    // Before any reference subtraction the absolute copies are unset, so this falls back to the
    // current displacements.
    horizontal = IsUnset(m_absoluteHorizontal) ? m_horizontalDisplacement : m_absoluteHorizontal;
    vertical = IsUnset(m_absoluteVertical) ? m_verticalDisplacement : m_absoluteVertical;
}

double CResultRecord::GetDisplacementValue(int dataId) const
{
    // The Abs and plain ids read the same stored value, and unknown ids give DBL_MAX.
    switch (dataId) {
    case dataid::kHorizontalDisplacementAbs:
    case dataid::kHorizontalDisplacement:
        return m_horizontalDisplacement;
    case dataid::kVerticalDisplacementAbs:
    case dataid::kVerticalDisplacement:
        return m_verticalDisplacement;
    case dataid::kTotalDisplacement:
        return GetTotalDisplacement();
    default:
        return DBL_MAX;
    }
}

void CResultRecord::SetHeads(double totalHead, double pressureHead, double unitWeight, int slotSet)
{
    // Pressure head 2.0 times unit weight 9.81 gives a pore pressure of 19.62, and if either input
    // is unset the result is DBL_MAX.
    const double porePressure
        = IsUnset(pressureHead) || IsUnset(unitWeight) ? DBL_MAX : pressureHead * unitWeight;
    // Slot set 0 writes the current fields and 1 writes the reference fields, while any other
    // value stores nothing.
    if (slotSet == 0) {
        Groundwater &groundwater = m_groundwater.Mutable();
        groundwater.totalHead = totalHead;
        groundwater.pressureHead = pressureHead;
        groundwater.porePressure = porePressure;
    } else if (slotSet == 1) {
        Groundwater &groundwater = m_groundwater.Mutable();
        groundwater.referenceTotalHead = totalHead;
        groundwater.referencePressureHead = pressureHead;
        groundwater.referencePorePressure = porePressure;
    }
}

double CResultRecord::GetHeadValue(int dataId, int slotSet) const
{
    // Only slot sets 0 and 1 exist, and any other value reads as unset.
    if (slotSet != 0 && slotSet != 1)
        return DBL_MAX;
    const bool reference = slotSet == 1;
    const Groundwater &groundwater = m_groundwater.Get();
    switch (dataId) {
    case dataid::kTotalHead:
        return reference ? groundwater.referenceTotalHead : groundwater.totalHead;
    case dataid::kPressureHead:
        return reference ? groundwater.referencePressureHead : groundwater.pressureHead;
    case dataid::kPorePressure:
        return reference ? groundwater.referencePorePressure : groundwater.porePressure;
    default:
        return DBL_MAX;
    }
}

double CResultRecord::GetGroundwaterValue(int dataId, int mode,
                                          const CResultRecord &referenceRecord) const
{
    // Visible and displacements-only modes read this record's slot 0, and reference mode reads the
    // other record's slot 1.
    switch (mode) {
    case kModeVisible:
    case kModeDisplacementsOnly:
        return GetHeadValue(dataId, 0);
    case kModeReference:
        return referenceRecord.GetHeadValue(dataId, 1);
    case kModeDifference: {
        const double visible = GetHeadValue(dataId, 0);
        const double reference = referenceRecord.GetHeadValue(dataId, 1);
        // With a visible total head of 12.0 and a reference of 10.5 the difference is 1.5.
        return IsUnset(visible) || IsUnset(reference) ? DBL_MAX : visible - reference;
    }
    default:
        return DBL_MAX;
    }
}

bool CResultRecord::HasNoHeads(int slotSet) const
{
    const Groundwater &groundwater = m_groundwater.Get();
    // A slot counts as empty when either its total or its pressure head is unset, and pore
    // pressure is not checked. Any slot set other than 1 checks slot 0.
    if (slotSet == 1)
        return IsUnset(groundwater.referenceTotalHead)
            || IsUnset(groundwater.referencePressureHead);
    return IsUnset(groundwater.totalHead) || IsUnset(groundwater.pressureHead);
}

void CResultRecord::Reset()
{
    m_value = DBL_MAX;
    m_horizontalDisplacement = m_verticalDisplacement = DBL_MAX;
    m_absoluteHorizontal = m_absoluteVertical = DBL_MAX;
    // Groundwater and directions are reset only when IsSet reports them, so Reset never calls
    // Mutable on a holder that is not set.
    if (m_groundwater.IsSet())
        m_groundwater.Mutable() = Groundwater();
    if (m_directions.IsSet())
        m_directions.Mutable() = Directions();
    m_linkedNode = -1;
    m_active = 1;
}

CResultRecord::StoredField CResultRecord::StoredMember(int dataId)
{
    // All scalar ids share m_value, so a record holds one of them at a time. Gradient and
    // permeability ids point into Groundwater, and each Abs variant shares its plain field.
    switch (dataId) {
    case dataid::kStrengthFactor:
    case dataid::kSigma1:
    case dataid::kSigma3:
    case dataid::kSigmaZ:
    case dataid::kUserData:
    case dataid::kUbiquitousJointsFactor:
    case dataid::kTotalDischarge:
    case dataid::kEffectiveSigma1:
    case dataid::kEffectiveSigma3:
    case dataid::kEffectiveSigmaZ:
    case dataid::kYieldedElements:
    case dataid::kVolumetricStrain:
    case dataid::kMaxShearStrain:
    case dataid::kMeanStress:
    case dataid::kDeviatoricStress:
    case dataid::kEffectiveMeanStress:
    case dataid::kEffectiveDeviatoricStress:
        return {&CResultRecord::m_value, nullptr};
    case dataid::kHorizontalGradient:
    case dataid::kHorizontalGradientAbs:
        return {nullptr, &Groundwater::horizontalGradient};
    case dataid::kVerticalGradient:
    case dataid::kVerticalGradientAbs:
        return {nullptr, &Groundwater::verticalGradient};
    case dataid::kTotalGradient:
        return {nullptr, &Groundwater::totalGradient};
    case dataid::kHorizontalPermeability:
        return {nullptr, &Groundwater::horizontalPermeability};
    case dataid::kVerticalPermeability:
        return {nullptr, &Groundwater::verticalPermeability};
    default:
        return {};
    }
}

void CResultRecord::StoreValue(int dataId, double value)
{
    // ValueStorer resolves the target member from the data id before storing.
    ValueStorer(dataId).Store(*this, value);
}

CResultRecord::ValueStorer::ValueStorer(int dataId)
    : m_field(StoredMember(dataId))
{
}

bool CResultRecord::StoresInSameField(int dataId, int otherId)
{
    // kSigma1 and kMeanStress both map to m_value, so they give true.
    return StoredMember(dataId) == StoredMember(otherId);
}

void CResultRecord::ClearStoredValue(int dataId)
{
    const StoredField field = StoredMember(dataId);
    // Record fields are cleared directly, groundwater fields only while groundwater is set, and
    // unmapped ids change nothing.
    if (field.record)
        this->*field.record = DBL_MAX;
    else if (field.groundwater && m_groundwater.IsSet())
        m_groundwater.Mutable().*field.groundwater = DBL_MAX;
}

void CResultRecord::SetPrincipalDirections(double total, double effective)
{
    Directions &directions = m_directions.Mutable();
    directions.total = total;
    directions.effective = effective;
}
