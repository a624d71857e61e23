/*
 * Holds the parameters of one snap query and the reference points collected for it. Init starts a
 * query; Reset restores the options but keeps the view and the pixel.
 */
#include "geometry/manager/snap_request.h"

#include "framework/view/view_transform.h"

#include <cmath>

void CSnapRequest::Init(CViewTransform *viewport, int x, int y)
{
    // Reset only zeroes the count, so Init also overwrites the stored points.
    m_referencePoints.fill(CGeoPoint());
    Reset();
    m_screenPoint = QPoint(x, y);
    m_viewport = viewport;
}

void CSnapRequest::Reset()
{
    m_snapMode = kDefaultSnapMode;
    m_anchorFlag = false;
    m_segmentFlag = false;
    m_optionByte = false;
    m_excluded = {};
    m_referenceCount = 0;
    SetRounding(false, 1000.0);
}

void CSnapRequest::SetSnapMode(int mode)
{
    switch (mode) {
    case 29:
    case 30:
    case 31:
    case 33:
    case 34:
    case 35:
        m_snapMode = mode;
        break;
    default:
        break;
    }
}

void CSnapRequest::SetRounding(bool rounding, double distance)
{
    m_rounding = rounding;
    m_distance = distance;
}

void CSnapRequest::SetExcludedEntities(const CEntity *first, const CEntity *second)
{
    m_excluded = {first, second};
}

const CEntity *CSnapRequest::GetExcludedEntity(int index) const
{
    // Any other index answers null instead of reading outside the pair.
    return index == 0 || index == 1 ? m_excluded[std::size_t(index)] : nullptr;
}

int CSnapRequest::AddReferencePoint(double x, double y)
{
    // The array has one spare slot, but at most 19 points are ever stored.
    if (m_referenceCount >= kMaxReferencePoints)
        return m_referenceCount;
    m_referencePoints[std::size_t(m_referenceCount)] = CGeoPoint(x, y);
    return ++m_referenceCount;
}

CGeoPoint CSnapRequest::GetReferencePoint(int index) const
{
    if (index < 0 || index >= m_referenceCount)
        return CGeoPoint::Unset();
    return m_referencePoints[std::size_t(index)];
}

void CSnapRequest::RoundToPixelPrecision(CGeoPoint &point, bool roundX, bool roundY) const
{
    if (!m_viewport)
        return;
    // Example: a pixel of 0.005 world units picks factor 1000, so 12.34567 becomes floor(12345.67
    // + 0.5) / 1000 = 12.346. A pixel below 0.0001 leaves the point unchanged.
    const double pixel = std::abs(m_viewport->PixelsToWorldLength(1));
    double factor = 0.0;
    if (pixel >= 0.001)
        factor = 1000.0;
    else if (pixel >= 0.0001)
        factor = 10000.0;
    else
        return;
    const auto round = [factor](double v) { return std::floor(v * factor + 0.5) / factor; };
    // DBL_MAX coordinates are left as they are.
    if (roundX && point.x != DBL_MAX)
        point.x = round(point.x);
    if (roundY && point.y != DBL_MAX)
        point.y = round(point.y);
}
