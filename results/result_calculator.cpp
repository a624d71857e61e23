/*
 * Collects per-node samples of stresses, strains and groundwater values, each family in two groups
 * (index 0 current, 1 reference) kept by CNodalAverager, together with per-node pore pressures and
 * positions. Resize sets the node count, the Reset calls empty a group, the Add calls feed samples
 * per node and key, the Finish calls close a group, and the Get calls read the means back.
 * Requests choose visible, reference or difference mode and an optional effective-stress
 * adjustment. DBL_MAX marks an unset value, and almost every derived value is unset when any of
 * its inputs is.
 */
#include "results/result_calculator.h"

#include "model/model_record.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The family order is the one Group selects by; the widths are the columns per sample, stress
// having the four components plus a yield flag.
enum Family { StressFamily, StrainFamily, GroundwaterFamily };
constexpr int kStressWidth = 5;
constexpr int kStrainWidth = 4;
constexpr int kGroundwaterWidth = 4;

// Written as a negated comparison so that NaN, infinities and DBL_MAX itself all count as unset.
bool IsUnset(double value)
{
    return !(std::fabs(value) < DBL_MAX);
}

bool IsNormalStress(ResultQuantity quantity)
{
    return quantity == ResultQuantity::Sxx || quantity == ResultQuantity::Syy
        || quantity == ResultQuantity::Szz;
}

// a - b, unset when either is.
double Difference(double a, double b)
{
    return IsUnset(a) || IsUnset(b) ? DBL_MAX : a - b;
}

} // namespace

// Each family's pair is current then reference.
CResultCalculator::CResultCalculator()
    : m_stress {CNodalAverager(kStressWidth), CNodalAverager(kStressWidth)}
    , m_strain {CNodalAverager(kStrainWidth), CNodalAverager(kStrainWidth)}
    , m_groundwater {CNodalAverager(kGroundwaterWidth), CNodalAverager(kGroundwaterWidth)}
{
}

// A negative count is clamped to 0. Pore pressures are emptied and refilled lazily by the setters,
// and positions are reset to the origin.
void CResultCalculator::Resize(int nodeCount)
{
    m_nodeCount = std::max(0, nodeCount);
    for (int group = 0; group < 2; ++group) {
        m_stress[group].Resize(m_nodeCount);
        m_strain[group].Resize(m_nodeCount);
        m_groundwater[group].Resize(m_nodeCount);
    }
    m_porePressure = {};
    m_referencePorePressure = {};
    m_position.assign(m_nodeCount, QPointF());
}

// Any family other than stress or strain selects groundwater.
CNodalAverager &CResultCalculator::Group(int family, bool reference)
{
    auto &groups = family == StressFamily ? m_stress
        : family == StrainFamily          ? m_strain
                                          : m_groundwater;
    return groups[reference ? 1 : 0];
}

const CNodalAverager &CResultCalculator::Group(int family, bool reference) const
{
    // Reuses the non-const lookup and returns the averager as a const reference.
    return const_cast<CResultCalculator *>(this)->Group(family, reference);
}

void CResultCalculator::ResetCurrent()
{
    m_stress[0].Reset();
    m_strain[0].Reset();
    m_groundwater[0].Reset();
}

void CResultCalculator::ResetReference()
{
    m_stress[1].Reset();
    m_strain[1].Reset();
    m_groundwater[1].Reset();
}

void CResultCalculator::AddStressSample(int node, double sxx, double syy, double sxy, double szz,
                                        int key, bool yielded)
{
    // Yield is stored as 1 or 0, so its mean is the share of yielded samples that
    // GetYieldPercentage scales by 100.
    const double values[kStressWidth] = {sxx, syy, sxy, szz, yielded ? 1.0 : 0.0};
    m_stress[0].Add(node, key, values);
}

void CResultCalculator::AddReferenceStressSample(int node, double sxx, double syy, double sxy,
                                                 double szz, int key, bool yielded)
{
    const double values[kStressWidth] = {sxx, syy, sxy, szz, yielded ? 1.0 : 0.0};
    m_stress[1].Add(node, key, values);
}

void CResultCalculator::AddStrainSample(int node, double exx, double eyy, double exy, double ezz,
                                        int key)
{
    const double values[kStrainWidth] = {exx, eyy, exy, ezz};
    m_strain[0].Add(node, key, values);
}

void CResultCalculator::AddReferenceStrainSample(int node, double exx, double eyy, double exy,
                                                 double ezz, int key)
{
    const double values[kStrainWidth] = {exx, eyy, exy, ezz};
    m_strain[1].Add(node, key, values);
}

void CResultCalculator::AddGroundwaterSample(int node, double dischargeX, double dischargeY,
                                             double gradientX, double gradientY, int key)
{
    const double values[kGroundwaterWidth] = {dischargeX, dischargeY, gradientX, gradientY};
    m_groundwater[0].Add(node, key, values);
}

void CResultCalculator::AddReferenceGroundwaterSample(int node, double dischargeX,
                                                      double dischargeY, double gradientX,
                                                      double gradientY, int key)
{
    const double values[kGroundwaterWidth] = {dischargeX, dischargeY, gradientX, gradientY};
    m_groundwater[1].Add(node, key, values);
}

// Reads every column of the source node and key and adds them as one sample of node and targetKey
// in the same group.
void CResultCalculator::CopyGroundwaterSamples(int node, int sourceNode, int targetKey,
                                               int sourceKey, bool group)
{
    CNodalAverager &averager = Group(GroundwaterFamily, group);
    double values[kGroundwaterWidth];
    for (int i = 0; i < kGroundwaterWidth; ++i)
        values[i] = averager.Get(sourceNode, sourceKey, i);
    averager.Add(node, targetKey, values);
}

int CResultCalculator::GetFirstDischargeKey(int node, bool group) const
{
    return Group(GroundwaterFamily, group).GetFirstKey(node);
}

bool CResultCalculator::HasNoDischargeSamples(int node, int key, bool group) const
{
    // True when the averager's slot lookup for the node and key gives 0.
    return Group(GroundwaterFamily, group).FindSlot(node, key) == 0;
}

void CResultCalculator::FinishCurrent()
{
    m_stress[0].Finish();
    m_strain[0].Finish();
    m_groundwater[0].Finish();
}

void CResultCalculator::FinishReference()
{
    m_stress[1].Finish();
    m_strain[1].Finish();
    m_groundwater[1].Finish();
}

// Out-of-range nodes are ignored. The array is allocated with zeros on the first set, so nodes
// never set hold 0.
void CResultCalculator::SetPorePressure(int node, double value)
{
    if (node < 0 || node >= m_nodeCount)
        return;
    if (m_porePressure.empty())
        m_porePressure.assign(m_nodeCount, 0.0);
    m_porePressure[node] = value;
}

void CResultCalculator::SetReferencePorePressure(int node, double value)
{
    if (node < 0 || node >= m_nodeCount)
        return;
    if (m_referencePorePressure.empty())
        m_referencePorePressure.assign(m_nodeCount, 0.0);
    m_referencePorePressure[node] = value;
}

void CResultCalculator::SetPosition(int node, double x, double y)
{
    if (node >= 0 && node < m_nodeCount)
        m_position[node] = QPointF(x, y);
}

// Relies on the order of ResultQuantity: stress quantities up to Yield, then Exx to Ezz, then the
// groundwater ones. The column is the offset within the family, so Exx gives column 0 of the
// strain averager.
const CNodalAverager &CResultCalculator::Averager(ResultQuantity quantity, bool reference,
                                                  int &column) const
{
    const int index = static_cast<int>(quantity);
    const int group = reference ? 1 : 0;
    if (quantity <= ResultQuantity::Yield) {
        column = index;
        return m_stress[group];
    }
    if (quantity <= ResultQuantity::Ezz) {
        column = index - static_cast<int>(ResultQuantity::Exx);
        return m_strain[group];
    }
    column = index - static_cast<int>(ResultQuantity::DischargeX);
    return m_groundwater[group];
}

void CResultCalculator::GetValuesOf(const CResultRequest &request, ResultQuantity first, int count,
                                    double *values) const
{
    // A mode outside the known range leaves every requested value unset.
    if (request.mode < kModeVisible || request.mode > kModeDisplacementsOnly) {
        std::fill(values, values + count, DBL_MAX);
        return;
    }
    int column = 0;
    const CNodalAverager &visible = Averager(first, false, column);
    const CNodalAverager &reference = Averager(first, true, column);
    const int referenceNode = request.GetReferenceNode();
    // The reference side is read only in reference or difference mode and only with a reference
    // key of at least 1.
    const bool useReference = request.mode == kModeReference
        ? request.referenceKey >= 1
        : request.mode == kModeDifference && request.referenceKey >= 1;
    const bool useVisible = request.mode != kModeReference;
    const double *visibleMeans = useVisible ? visible.Find(request.node, request.key) : nullptr;
    const double *referenceMeans
        = useReference ? reference.Find(referenceNode, request.referenceKey) : nullptr;
    // The common case: visible values with no reference to subtract, total or no adjustment, and
    // every column inside the family's width.
    if (useVisible && !(request.mode == kModeDifference && request.referenceKey >= 1)
        && (request.adjustment == kAdjustTotal || request.adjustment == kAdjustNone)
        && column + count <= visible.GetWidth()) {
        // The node's own means, unadjusted: the usual request.
        for (int i = 0; i < count; ++i)
            values[i] = visibleMeans ? visibleMeans[column + i] : DBL_MAX;
        return;
    }
    // Same without a reference, but effective: the pore pressure is looked up once for all normal
    // stresses.
    if (useVisible && !(request.mode == kModeDifference && request.referenceKey >= 1)
        && request.adjustment == kAdjustEffective && column + count <= visible.GetWidth()) {
        // The node's own means, the normal stresses less its pore pressure (looked up once).
        const double pore = GetPorePressure(request.node);
        for (int i = 0; i < count; ++i) {
            const auto quantity = static_cast<ResultQuantity>(static_cast<int>(first) + i);
            const double mean = visibleMeans ? visibleMeans[column + i] : DBL_MAX;
            values[i] = IsNormalStress(quantity) ? Difference(mean, pore) : mean;
        }
        return;
    }
    // The general path works value by value; a quantity that is not a normal stress is always
    // taken as total, and an adjustment out of range or a column past the width gives an unset
    // value.
    for (int i = 0; i < count; ++i) {
        const auto quantity = static_cast<ResultQuantity>(static_cast<int>(first) + i);
        const int at = column + i;
        const int adjustment = IsNormalStress(quantity) ? request.adjustment : kAdjustTotal;
        if (adjustment < kAdjustTotal || adjustment > kAdjustNone || at >= visible.GetWidth()) {
            values[i] = DBL_MAX;
            continue;
        }
        const bool effective = adjustment == kAdjustEffective;
        auto visibleValue = [&] {
            const double mean = visibleMeans ? visibleMeans[at] : DBL_MAX;
            return effective ? Difference(mean, GetPorePressure(request.node)) : mean;
        };
        auto referenceValue = [&] {
            const double mean = referenceMeans ? referenceMeans[at] : DBL_MAX;
            return effective ? Difference(mean, GetReferencePorePressure(referenceNode)) : mean;
        };
        // Reference mode without a reference key gives 0, not unset.
        if (request.mode == kModeReference)
            values[i] = request.referenceKey < 1 ? 0.0 : referenceValue();
        else if (request.mode == kModeDifference && request.referenceKey >= 1)
            values[i] = Difference(visibleValue(), referenceValue());
        else
            values[i] = visibleValue();
    }
}

// Magnitude of the two components, e.g. 3 and 4 give 5.
double CResultCalculator::GetGradient(const CResultRequest &request) const
{
    const double x = GetGradientX(request);
    const double y = GetGradientY(request);
    return IsUnset(x) || IsUnset(y) ? DBL_MAX : std::sqrt(x * x + y * y);
}

double CResultCalculator::GetDischarge(const CResultRequest &request) const
{
    const double x = GetDischargeX(request);
    const double y = GetDischargeY(request);
    return IsUnset(x) || IsUnset(y) ? DBL_MAX : std::sqrt(x * x + y * y);
}

// In difference mode an unset side falls back to the other one; e.g. visible 0.6 and reference
// 0.25 give 35. With both unset the result is 100.
double CResultCalculator::GetYieldPercentage(const CResultRequest &request) const
{
    if (request.mode != kModeDifference) {
        const double fraction = GetYieldFraction(request);
        return IsUnset(fraction) ? DBL_MAX : 100.0 * fraction;
    }
    const double visible = GetYieldFraction(request.WithMode(kModeVisible));
    const double reference = GetYieldFraction(request.WithMode(kModeReference));
    if (!IsUnset(visible) && !IsUnset(reference))
        return 100.0 * (visible - reference);
    if (!IsUnset(visible))
        return 100.0 * visible;
    if (!IsUnset(reference))
        return 100.0 * reference;
    return 100.0;
}

double CResultCalculator::GetVolumetricStrain(const CResultRequest &request) const
{
    // Keys at or above kFirstKeyWithoutStresses have no strains to sum.
    if (request.key >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    const double exx = GetExx(request), eyy = GetEyy(request), ezz = GetEzz(request);
    if (IsUnset(exx) || IsUnset(eyy) || IsUnset(ezz))
        return DBL_MAX;
    return exx + eyy + ezz;
}

double CResultCalculator::GetReferenceVolumetricStrain(const CResultRequest &request) const
{
    if (request.referenceKey >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    const double exx = GetExx(request), eyy = GetEyy(request), ezz = GetEzz(request);
    if (IsUnset(exx) || IsUnset(eyy) || IsUnset(ezz))
        return DBL_MAX;
    return exx + eyy + ezz;
}

// Plane case: half the root of (exx−eyy)² + exy², e.g. exx 0.003, eyy 0.001, exy 0 give 0.001. The
// axisymmetric case uses 2/3 of (eyy − exx) instead.
double CResultCalculator::MaxShearStrain(const CResultRequest &request, bool axisymmetric) const
{
    const double exx = GetExx(request), eyy = GetEyy(request), exy = GetExy(request);
    if (IsUnset(exx) || IsUnset(eyy) || IsUnset(exy))
        return DBL_MAX;
    const double squared = (exx - eyy) * (exx - eyy) + exy * exy;
    // Rejects a NaN sum, which the comparison alone catches.
    if (!(squared >= 0.0))
        return DBL_MAX;
    if (axisymmetric)
        return (2.0 / 3.0) * (eyy - exx);
    return 0.5 * std::sqrt(squared);
}

double CResultCalculator::GetMaxShearStrain(const CResultRequest &request, bool axisymmetric) const
{
    if (request.key >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    return MaxShearStrain(request, axisymmetric);
}

// The same without the key check of GetMaxShearStrain.
double CResultCalculator::GetMaxShearStrainUnlimited(const CResultRequest &request,
                                                     bool axisymmetric) const
{
    return MaxShearStrain(request, axisymmetric);
}

// Materials are indexed by key − 1, so a key below 1 or past the material count, an unset
// pressure, a missing model or a missing function gives an unset value.
double CResultCalculator::GetPermeability(const CResultRequest &request, const CModelRecord *model,
                                          double porePressure, double referencePorePressure,
                                          bool xDirection, PermeabilityFunction permeability) const
{
    if (!model || !permeability)
        return DBL_MAX;
    const auto &materials = model->GetModelProperties().materials;
    const double unitWeight = model->GetGroundwaterSettings().GetPoreFluidUnitWeight();
    auto at = [&](int key, double pressure) {
        if (key < 1 || key > int(materials.size()) || IsUnset(pressure))
            return DBL_MAX;
        return permeability(*model, materials[key - 1].GetHydraulicProperties(), unitWeight,
                            pressure, xDirection);
    };
    // Difference mode without a reference key gives the current value alone; reference mode
    // without one gives 0.
    switch (request.mode) {
    case kModeReference:
        return request.referenceKey < 1 ? 0.0 : at(request.referenceKey, referencePorePressure);
    case kModeDifference:
        if (request.key < 1)
            return DBL_MAX;
        if (request.referenceKey < 1)
            return at(request.key, porePressure);
        return Difference(at(request.key, porePressure),
                          at(request.referenceKey, referencePorePressure));
    case kModeVisible:
    case kModeDisplacementsOnly:
        return request.key < 1 ? DBL_MAX : at(request.key, porePressure);
    default:
        return DBL_MAX;
    }
}

// Counts capacities rather than sizes, so memory reserved but unused is included.
std::size_t CResultCalculator::GetMemoryBytes() const
{
    std::size_t bytes = 0;
    for (int group = 0; group < 2; ++group) {
        bytes += m_stress[group].GetMemoryBytes() + m_strain[group].GetMemoryBytes()
            + m_groundwater[group].GetMemoryBytes();
    }
    return bytes + (m_porePressure.capacity() + m_referencePorePressure.capacity()) * sizeof(double)
        + m_position.capacity() * sizeof(QPointF);
}
