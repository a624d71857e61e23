/*
 * Implements the shared state of a strength criterion: the stress unit code, two tagged (x, y)
 * point lists, and stored Mohr-Coulomb and derived values where DBL_MAX marks a value as unset.
 * The list-1 and list-2 public methods differ only in which member list they pass to the static
 * helpers SetPoints, GetPoints, AllocatePoints and CopyPoints. ResetDerivedValues, run by the
 * constructor, puts every derived value back to the unset marker.
 */
#include "model/strength_criterion.h"

#include <cfloat>
#include <cmath>

CStrengthCriterion::CStrengthCriterion()
{
    // Starts with every derived value unset, so the Mohr-Coulomb queries return DBL_MAX until
    // SetMohrCoulombValues is called.
    ResetDerivedValues();
}

CStrengthCriterion::~CStrengthCriterion() = default;

bool CStrengthCriterion::SetUnitCode(int code)
{
    // Code 8 or -1 is refused, and setting the current code again also returns false, so true
    // means a real change.
    if (code < 0 || code >= kStressUnitCount || code == m_unitCode)
        return false;
    m_unitCode = code;
    return true;
}

int CStrengthCriterion::GetUnitCode() const
{
    return m_unitCode;
}

void CStrengthCriterion::SetIntegerSetting(int value)
{
    m_integerSetting = value;
}

void CStrengthCriterion::GetIntegerSetting(int &out) const
{
    out = m_integerSetting;
}

bool CStrengthCriterion::QueryFlag() const
{
    return false;
}

void CStrengthCriterion::GetMohrCoulombShear(double sigmaN, double &tau) const
{
    // Either value still at its DBL_MAX marker means no line is set; tau then carries the marker
    // instead of an overflowed product.
    if (m_mohrCoulombFrictionAngle == DBL_MAX || m_mohrCoulombCohesion == DBL_MAX) {
        tau = DBL_MAX;
        return;
    }
    // With phi = 30 degrees (0.5236 rad), c = 1 and sigmaN = 2, tau = 0.577 * 2 + 1 = 2.155.
    tau = std::tan(m_mohrCoulombFrictionAngle) * sigmaN + m_mohrCoulombCohesion;
}

double CStrengthCriterion::GetReferenceValue() const
{
    return m_referenceValue;
}

double CStrengthCriterion::SetReferenceValue(double value)
{
    m_referenceValue = value;
    return value;
}

double CStrengthCriterion::TransformValue1(double value) const
{
    return value;
}

double CStrengthCriterion::TransformValue2(double value) const
{
    return value;
}

double CStrengthCriterion::TransformValue3(double value) const
{
    return value;
}

double CStrengthCriterion::GetZeroValue() const
{
    return 0.0;
}

int CStrengthCriterion::GetZeroCount() const
{
    return 0;
}

double CStrengthCriterion::GetMohrCoulombSigma1(double sigma3) const
{
    if (m_mohrCoulombFrictionAngle == DBL_MAX || m_mohrCoulombCohesion == DBL_MAX)
        return DBL_MAX;
    const double sinPhi = std::sin(m_mohrCoulombFrictionAngle);
    const double cosPhi = std::cos(m_mohrCoulombFrictionAngle);
    // The Mohr-Coulomb line in principal stresses: at phi = 30 degrees sin = 0.5 and cos = 0.866,
    // so c = 1 gives 3.464 + 3 * sigma3.
    return 2.0 * m_mohrCoulombCohesion * cosPhi / (1.0 - sinPhi)
        + (1.0 + sinPhi) / (1.0 - sinPhi) * sigma3;
}

int CStrengthCriterion::SetPoints(StrengthDataPoints &list, int n, std::span<const double> x,
                                  std::span<const double> y)
{
    // Only a positive n is checked against the arrays; n of zero or less skips the check and
    // empties the list.
    if (n >= 1 && (x.size() < static_cast<size_t>(n) || y.size() < static_cast<size_t>(n)))
        return list.count();
    AllocatePoints(list, n);
    // Loops over the new count, which is 0 for a non-positive n, so the spans are then never read.
    for (int i = 0; i < list.count(); ++i) {
        list.x[i] = x[i];
        list.y[i] = y[i];
    }
    return list.count();
}

int CStrengthCriterion::GetPoints(const StrengthDataPoints &list, std::span<double> x,
                                  std::span<double> y)
{
    const size_t count = list.x.size();
    // Output that is too short leaves x and y untouched yet still reports the count; an empty list
    // copies nothing and returns 0.
    if (x.size() < count || y.size() < count)
        return list.count();
    for (size_t i = 0; i < count; ++i) {
        x[i] = list.x[i];
        y[i] = list.y[i];
    }
    return list.count();
}

void CStrengthCriterion::AllocatePoints(StrengthDataPoints &list, int n)
{
    // Fresh storage every time, so no old pair survives a reallocation.
    list.x = std::vector<double>(n > 0 ? n : 0, 0.0);
    list.y = std::vector<double>(n > 0 ? n : 0, 0.0);
}

int CStrengthCriterion::CopyPoints(StrengthDataPoints &target, const StrengthDataPoints &source,
                                   int tag)
{
    // Skips the self-copy but still overwrites the tag, so copying a list onto itself only retags
    // it.
    if (&target != &source) {
        target.x = source.x;
        target.y = source.y;
    }
    target.tag = tag;
    return target.count();
}

namespace {

bool InList(const StrengthDataPoints &list, int i)
{
    // Bounds test shared by the indexed setters and getters; negative indices and those at or past
    // the count fail.
    return i >= 0 && i < list.count();
}

} // namespace

int CStrengthCriterion::SetDataPoints(int n, std::span<const double> x, std::span<const double> y)
{
    return SetPoints(m_points, n, x, y);
}

int CStrengthCriterion::GetDataPoints(std::span<double> x, std::span<double> y) const
{
    return GetPoints(m_points, x, y);
}

void CStrengthCriterion::SetDataX(int i, double value)
{
    if (InList(m_points, i))
        m_points.x[i] = value;
}

double CStrengthCriterion::GetDataX(int i) const
{
    // DBL_MAX here is the out-of-range marker, not a stored point.
    return InList(m_points, i) ? m_points.x[i] : DBL_MAX;
}

void CStrengthCriterion::SetDataY(int i, double value)
{
    if (InList(m_points, i))
        m_points.y[i] = value;
}

double CStrengthCriterion::GetDataY(int i) const
{
    return InList(m_points, i) ? m_points.y[i] : DBL_MAX;
}

void CStrengthCriterion::SetDataTag(int tag)
{
    m_points.tag = tag;
}

int CStrengthCriterion::GetDataTag() const
{
    return m_points.tag;
}

int CStrengthCriterion::GetDataCount() const
{
    return m_points.count();
}

void CStrengthCriterion::AllocateDataPoints(int n)
{
    AllocatePoints(m_points, n);
}

int CStrengthCriterion::CopyDataPointsFrom(const CStrengthCriterion &other)
{
    // Copies both arrays and the tag from other's first list, replacing this list's size.
    return CopyPoints(m_points, other.m_points, other.GetDataTag());
}

void CStrengthCriterion::FreeDataPoints()
{
    // An empty list is left as is; otherwise both arrays are replaced by empty ones.
    if (m_points.count() >= 1)
        AllocatePoints(m_points, 0);
}

double CStrengthCriterion::GetOptionValue() const
{
    return m_optionValue;
}

void CStrengthCriterion::SetOptionValue(double value)
{
    m_optionValue = value;
}

int CStrengthCriterion::SetDataPoints2(int n, std::span<const double> x, std::span<const double> y)
{
    return SetPoints(m_points2, n, x, y);
}

int CStrengthCriterion::GetDataPoints2(std::span<double> x, std::span<double> y) const
{
    return GetPoints(m_points2, x, y);
}

void CStrengthCriterion::SetDataX2(int i, double value)
{
    if (InList(m_points2, i))
        m_points2.x[i] = value;
}

double CStrengthCriterion::GetDataX2(int i) const
{
    return InList(m_points2, i) ? m_points2.x[i] : DBL_MAX;
}

void CStrengthCriterion::SetDataY2(int i, double value)
{
    if (InList(m_points2, i))
        m_points2.y[i] = value;
}

double CStrengthCriterion::GetDataY2(int i) const
{
    return InList(m_points2, i) ? m_points2.y[i] : DBL_MAX;
}

void CStrengthCriterion::SetDataTag2(int tag)
{
    m_points2.tag = tag;
}

int CStrengthCriterion::GetDataTag2() const
{
    return m_points2.tag;
}

int CStrengthCriterion::GetDataCount2() const
{
    return m_points2.count();
}

void CStrengthCriterion::AllocateDataPoints2(int n)
{
    AllocatePoints(m_points2, n);
}

int CStrengthCriterion::CopyDataPoints2From(const CStrengthCriterion &other)
{
    return CopyPoints(m_points2, other.m_points2, other.GetDataTag2());
}

int CStrengthCriterion::CopyDataPointsFromList2(const CStrengthCriterion &other)
{
    // Points come from other's second list but the tag comes from its first, so the tag does not
    // follow the data.
    return CopyPoints(m_points, other.m_points2, other.GetDataTag());
}

int CStrengthCriterion::CopyDataPoints2FromList1(const CStrengthCriterion &other)
{
    return CopyPoints(m_points2, other.m_points, other.GetDataTag2());
}

void CStrengthCriterion::FreeDataPoints2()
{
    if (m_points2.count() >= 1)
        AllocatePoints(m_points2, 0);
}

void CStrengthCriterion::SetActiveFlag(bool active)
{
    m_active = active;
}

bool CStrengthCriterion::GetActiveFlag() const
{
    return m_active;
}

// The outputs are left as the caller passed them.
void CStrengthCriterion::GetParameters(double &, double &, double &) const { }

void CStrengthCriterion::SetMohrCoulombValues(double frictionAngle, double cohesion)
{
    m_mohrCoulombFrictionAngle = frictionAngle;
    m_mohrCoulombCohesion = cohesion;
}

void CStrengthCriterion::ResetDerivedValues()
{
    // Each derived value goes back to the DBL_MAX unset marker; the last normal-stress solution
    // restarts at 0.
    m_mohrCoulombFrictionAngle = DBL_MAX;
    m_mohrCoulombCohesion = DBL_MAX;
    m_instantaneousFrictionAngle = DBL_MAX;
    m_instantaneousCohesion = DBL_MAX;
    m_referenceValue = DBL_MAX;
    m_lastSigma3Solution = 0.0;
}
