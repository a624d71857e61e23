/*
 * Implements the geometric queries of a slip surface: its nearest reference point, a rectangle hit
 * test and where it meets the ground. Also holds the membership test of a surface query. DBL_MAX
 * marks unset coordinates throughout. Without slice data, the queries fall back to the circle
 * centre and endpoints.
 */
#include "slope/slope_records.h"

#include "geometry/algorithms/segment_rect_test.h"
#include "slope/slice_data.h"

#include <algorithm>
#include <cmath>

namespace {

double SquaredDistance(double x1, double y1, double x2, double y2)
{
    // Any unset coordinate makes the distance DBL_MAX, so such a point never wins a nearest
    // search.
    if (x1 == DBL_MAX || y1 == DBL_MAX || x2 == DBL_MAX || y2 == DBL_MAX)
        return DBL_MAX;
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

} // namespace

double CSlipSurface::DistanceTo(double x, double y, CGeoPoint *reference) const
{
    // With an unset centre, best stays DBL_MAX while nearest holds the unset centre, until a base
    // vertex replaces it.
    double best = DBL_MAX;
    CGeoPoint nearest {centreX, centreY};
    if (centreX != DBL_MAX && centreY != DBL_MAX)
        best = SquaredDistance(x, y, centreX, centreY);
    if (slices) {
        for (const CGeoPoint &p : slices->GetBasePolyline()) {
            const double d = SquaredDistance(x, y, p.x, p.y);
            // The strict comparison keeps the centre on a tie, and the first of equally near
            // vertices.
            if (d < best) {
                best = d;
                nearest = p;
            }
        }
    }
    if (reference)
        *reference = nearest;
    return best;
}

bool CSlipSurface::IsHitBy(const CGeoPoint &corner1, const CGeoPoint &corner2) const
{
    CSlipSurface const &s = *this;
    CSegmentRectTest test;
    test.SetCrossingMode();
    // The arguments are max y, min x, min y and max x, so the two corners may be given in either
    // order.
    test.SetRect(std::max(corner1.y, corner2.y), std::min(corner1.x, corner2.x),
                 std::min(corner1.y, corner2.y), std::max(corner1.x, corner2.x));
    test.SetSegmentCoords(s.centreX, s.centreY, s.endpoint1X, s.endpoint1Y);
    // Returns on the first crossing: first the two radius lines, then the base polyline.
    if (test.Test())
        return true;
    test.SetSegmentCoords(s.centreX, s.centreY, s.endpoint2X, s.endpoint2Y);
    if (test.Test())
        return true;
    if (!slices)
        return false;
    const std::vector<CGeoPoint> base = slices->GetAllBasePoints();
    // Consecutive base points form the segments; fewer than two points test none.
    for (std::size_t i = 1; i < base.size(); ++i) {
        test.SetSegment(base[i - 1], base[i]);
        if (test.Test())
            return true;
    }
    return false;
}

void CSlipSurface::GetSlopeIntercepts(CGeoPoint &left, CGeoPoint &right) const
{
    left = {endpoint1X, endpoint1Y};
    right = {endpoint2X, endpoint2Y};
    // Slice intercepts are used only when boundaries and tops match in count and there are at
    // least two of each.
    if (slices && slices->boundaryX.size() == slices->topY.size()
        && slices->boundaryX.size() >= 2) {
        slices->GetIntercepts(left, right);
        return;
    }
    // Both tops must be set; one alone leaves the bare endpoints.
    if (topY1 != DBL_MAX && topY2 != DBL_MAX) {
        left = {endpoint1X, topY1};
        right = {endpoint2X, topY2};
    }
}

bool CSlipSurfaceQuery::HoldsSurface(const CSlipSurface *surface) const
{
    if (!surface)
        return false;
    // Linear search over every method slot; null is rejected above, so empty slots never match.
    return std::find(m_surfaces.begin(), m_surfaces.end(), surface) != m_surfaces.end();
}
