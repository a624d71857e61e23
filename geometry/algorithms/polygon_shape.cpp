/*
 * Measures polygons given as point lists. Area comes from a trapezoid sum, the centroid from
 * cross-product sums, convexity from a walk over edge deltas, and a convex hull from gift wrapping
 * out of the rightmost point. The array forms get their corners from PolygonCorners.
 * ClassifyPolygon feeds each nonzero delta to ConvexityWalk, which keeps the last delta, the turn
 * sign so far and a count of direction reversals.
 */
#include "geometry/algorithms/polygon_shape.h"

#include "geometry/algorithms/planar_geometry.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Sums a trapezoid per edge, closing from the last corner to the first. For the unit square (0,0),
// (1,0), (1,1), (0,1) only the top edge adds -1, so the area is 1.
double UnsignedArea(std::span<const CGeoPoint> corners)
{
    double sum = 0.0;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CGeoPoint &a = corners[i];
        const CGeoPoint &b = corners[(i + 1) % n];
        sum += (b.y + a.y) * 0.5 * (b.x - a.x);
    }
    return std::fabs(sum);
}

// Direction code of a delta: -1 for a positive x (or, with x zero, a positive y), +1 for a
// negative one, 0 for a zero delta.
int DirectionCode(double dx, double dy)
{
    if (dx > 0.0)
        return -1;
    if (dx < 0.0)
        return 1;
    if (dy > 0.0)
        return -1;
    if (dy < 0.0)
        return 1;
    return 0;
}

// The running state of the convexity walk over the deltas of consecutive points.
struct ConvexityWalk
{
    // The last delta taken, for the turn at the next point.
    double previousX = 0.0;
    double previousY = 0.0;
    int currentCode = 0;
    // Counts flips between codes -1 and +1; ClassifyPolygon treats more than two as not convex.
    int directionChanges = 0;
    int sign = 0;

    // Takes the next delta; false as soon as the turns change sign.
    bool Take(double dx, double dy)
    {
        const int code = DirectionCode(dx, dy);
        // Only a flip between -1 and +1 counts; a zero code equals its own negation.
        if (code == -currentCode)
            ++directionChanges;
        currentCode = code;
        // Sign of the turn from the previous delta to this one; a collinear step (zero) keeps the
        // sign seen so far.
        const double cross = previousX * dy - previousY * dx;
        if (cross > 0.0) {
            if (sign == -1)
                return false;
            sign = 1;
        } else if (cross < 0.0) {
            if (sign == 1)
                return false;
            sign = -1;
        }
        previousX = dx;
        previousY = dy;
        return true;
    }
};

} // namespace

bool PolygonArea(std::span<const CGeoPoint> corners, double &area)
{
    // Written before the size check, so this form answers 0 for short input.
    area = 0.0;
    if (corners.size() < 3)
        return false;
    area = UnsignedArea(corners);
    return true;
}

bool PolygonArea(const CGeoPointArray &points, double &area)
{
    const std::span<const CGeoPoint> corners = PolygonCorners(points);
    if (corners.size() < 3)
        return false;
    area = UnsignedArea(corners);
    return true;
}

// Pairs each point with its predecessor, the first with the last; a repeated closing point adds a
// zero term. The square (0,0), (2,0), (2,2), (0,2) gives twiceArea 8 and both sums 24, so the
// centroid is (1, 1); the orientation sign cancels in the ratio.
int PolygonCentroid(const CGeoPointArray &points, CGeoPoint *centroid, double *area)
{
    const std::size_t n = points.size();
    if (n < 3)
        return CentroidTooFewPoints;
    double twiceArea = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const CGeoPoint &p = points[i];
        const CGeoPoint &q = points[i == 0 ? n - 1 : i - 1];
        const double f = q.x * p.y - p.x * q.y;
        twiceArea += f;
        cx += f * (p.x + q.x);
        cy += f * (p.y + q.y);
    }
    if (area)
        *area = std::fabs(twiceArea) / 2.0;
    // Exact zero only; a nearly flat polygon still gets a centroid.
    if (twiceArea == 0.0)
        return CentroidZeroArea;
    if (centroid)
        *centroid = {cx / (3.0 * twiceArea), cy / (3.0 * twiceArea)};
    return CentroidDone;
}

int ClassifyPolygon(std::span<const CGeoPoint> points)
{
    const std::size_t n = points.size();
    if (n <= 2)
        return ConvexDegenerate;
    const CGeoPoint &first = points[0];
    std::size_t next = 1;
    // Leading copies of the first point are skipped; if all points are equal the polygon is
    // degenerate.
    while (next < n && points[next] == first)
        ++next;
    if (next == n)
        return ConvexDegenerate;

    const CGeoPoint &second = points[next];
    const double firstDx = second.x - first.x;
    const double firstDy = second.y - first.y;
    ConvexityWalk walk;
    // Seeding with the first delta makes the first Take judge the turn at the second distinct
    // point.
    walk.previousX = firstDx;
    walk.previousY = firstDy;
    walk.currentCode = DirectionCode(firstDx, firstDy);

    CGeoPoint last = second;
    for (std::size_t i = next + 1; i < n; ++i) {
        const double dx = points[i].x - last.x;
        const double dy = points[i].y - last.y;
        // Repeated points give no direction and are skipped.
        if (dx == 0.0 && dy == 0.0)
            continue;
        if (!walk.Take(dx, dy))
            return NotConvex;
        last = points[i];
    }
    const double closeDx = first.x - last.x;
    const double closeDy = first.y - last.y;
    // The closing edge back to the first point, unless the last point already equals it.
    if ((closeDx != 0.0 || closeDy != 0.0) && !walk.Take(closeDx, closeDy))
        return NotConvex;
    // The first delta again, so the turn at the first point is also checked.
    if (!walk.Take(firstDx, firstDy))
        return NotConvex;

    if (walk.directionChanges > 2)
        return walk.sign != 0 ? NotConvex : NotConvexDegenerate;
    if (walk.sign > 0)
        return ConvexCCW;
    if (walk.sign < 0)
        return ConvexCW;
    // No turn seen at all: every point lies on one line.
    return ConvexDegenerate;
}

int ClassifyPointArray(const CGeoPointArray &points)
{
    const std::span<const CGeoPoint> corners = PolygonCorners(points);
    if (corners.size() < 3)
        return ConvexDegenerate;
    return ClassifyPolygon(corners);
}

bool ConvexHull(const CGeoPointArray &points, std::vector<int> &hull)
{
    const int n = points.GetSize();
    if (n < 2)
        return false;
    // Start at the rightmost point, the topmost among equals.
    int start = 0;
    for (int i = 1; i < n; ++i) {
        const CGeoPoint &p = points[i];
        const CGeoPoint &s = points[start];
        if (p.x > s.x || (p.x == s.x && p.y > s.y))
            start = i;
    }

    hull.clear();
    hull.reserve(static_cast<std::size_t>(n));
    hull.push_back(start);
    std::vector<char> onHull(static_cast<std::size_t>(n), 0);
    onHull[start] = 1;
    double previousAngle = 0.0;
    int current = start;
    bool firstStep = true;
    for (;;) {
        int winner = -1;
        double winnerAngle = 0.0;
        for (int k = 0; k < n; ++k) {
            if (onHull[k])
                continue;
            // Angles are taken in the range 0 to 2π and raised by 2π when below the previous
            // step's angle, so the smallest counter-clockwise turn wins. After an angle of 1.0, a
            // point at 0.5 ranks as about 6.78, behind one at 1.2.
            double angle
                = std::atan2(points[k].y - points[current].y, points[k].x - points[current].x);
            if (angle < 0.0)
                angle += kTwoPi;
            if (angle < previousAngle)
                angle += kTwoPi;
            if (winner < 0 || angle < winnerAngle) {
                winner = k;
                winnerAngle = angle;
            }
        }
        if (firstStep) {
            // Excluded from the first search only, then readmitted so the wrap can end by choosing
            // it.
            onHull[start] = 0;
            firstStep = false;
        }
        if (winner < 0)
            return false;
        // Stops a walk that does not close instead of looping.
        if (hull.size() > static_cast<std::size_t>(n))
            return false;
        // Back at the start: the hull is complete and the start is not repeated.
        if (winner == start)
            return true;
        hull.push_back(winner);
        onHull[winner] = 1;
        current = winner;
        previousAngle = winnerAngle;
    }
}
