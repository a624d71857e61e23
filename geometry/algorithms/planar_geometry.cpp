/*
 * Stateless plane-geometry helpers on doubles and CGeoPoint spans. Tolerances mostly scale with
 * the size of the coordinates involved. Higher-level tests build on lower ones. PointInPolygon and
 * PointInTriangle call PointOnSegment to decide boundary points, and SegmentsIntersect reads the
 * positions computed by IntersectLines. SegmentsOverlap combines a near-zero determinant test, a
 * box test and counts of PointOnSegment hits. One wrapping helper normalises all angles, and the
 * shrink functions share a centroid-and-scale step.
 */
#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kOneThird = 0.3333333333333333;

double MaxAbs(double a, double b, double c, double d)
{
    return std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
}

// Whether (x, y) lies within c of (ex, ey) on both axes.
bool Near(double x, double y, double ex, double ey, double c)
{
    return std::fabs(x - ex) < c && std::fabs(y - ey) < c;
}

// Subtracts whole turns while the angle is at least one turn, then adds them while it is
// negative. Angles so large that one turn is lost in their rounding are reduced with fmod first,
// so that the loops always end.
void WrapIntoTurn(double &angle, double turn)
{
    // A NaN or infinite angle is returned unchanged, since subtracting turns from infinity never
    // brings it below one turn.
    if (!std::isfinite(angle))
        return;
    if (std::fabs(angle) >= turn * 1048576.0)
        angle = std::fmod(angle, turn);
    while (angle >= turn)
        angle -= turn;
    while (angle < 0.0)
        angle += turn;
}

} // namespace

double RelativeTolerance(double a, double b, double c, double d)
{
    // Example: for coordinates up to 5000 the tolerance is 5e-6, while small coordinates keep the
    // floor of 1e-9.
    return 1e-9 * std::max(1.0, MaxAbs(a, b, c, d));
}

double PointArrayTolerance(std::span<const CGeoPoint> points)
{
    // Starting at 1 keeps the tolerance at least 1e-9, including for an empty span.
    double largest = 1.0;
    for (const CGeoPoint &p : points)
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    return 1e-9 * largest;
}

bool PointsEqual(double x1, double y1, double x2, double y2, double tol)
{
    if (tol < 0.0)
        tol = RelativeTolerance(x1, y1, x2, y2);
    return std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol;
}

bool PointsEqual(const CGeoPoint &a, const CGeoPoint &b, double tol)
{
    return PointsEqual(a.x, a.y, b.x, b.y, tol);
}

bool PointOnSegment(double px, double py, double x1, double y1, double x2, double y2, double *t,
                    double tol)
{
    // The automatic tolerance is looser than RelativeTolerance: ends (0,0) and (1000,0) give r =
    // 1e-4.
    const double r = tol != 0.0 ? tol : 1e-7 * MaxAbs(x1, y1, x2, y2);
    const double xmin = std::min(x1, x2);
    const double xmax = std::max(x1, x2);
    const double ymin = std::min(y1, y2);
    const double ymax = std::max(y1, y2);
    // The box of the segment padded by r rejects distant points before any division is done.
    if (!(xmin - r <= px && px <= xmax + r && ymin - r <= py && py <= ymax + r))
        return false;

    double position = 0.0;
    // The position is taken along an axis on which the segment spans more than r, so the division
    // never uses a near-zero difference. A steep segment uses y instead of x.
    if (xmax - xmin > r)
        position = (px - x1) / (x2 - x1);
    else if (ymax - ymin > r)
        position = (py - y1) / (y2 - y1);
    else
        return std::fabs(px - xmin) < r && std::fabs(py - ymin) < r;

    // Rebuilding the point at that position and comparing it with P on both axes tests the
    // sideways deviation. The position may lie slightly outside [0, 1], because the box was padded
    // by r.
    const bool on = std::fabs((1.0 - position) * x1 + position * x2 - px) < r
        && std::fabs((1.0 - position) * y1 + position * y2 - py) < r;
    if (on && t)
        *t = position;
    return on;
}

bool PointOnSegment(const CGeoPoint &p, const CGeoPoint &a, const CGeoPoint &b, double *t,
                    double tol)
{
    return PointOnSegment(p.x, p.y, a.x, a.y, b.x, b.y, t, tol);
}

bool PointInPolygon(double px, double py, std::span<const CGeoPoint> corners, int edgeMode,
                    double tol)
{
    const std::size_t n = corners.size();
    if (n == 0)
        return false;
    // Crossings are counted on the ray running from P towards smaller x. Example: in the square
    // (0,0),(10,0),(10,10),(0,10), P(5,5) is crossed only by the left edge at x = 0, so the count
    // is 1 and P is inside.
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CGeoPoint &a = corners[i];
        const CGeoPoint &b = corners[(i + 1) % n];
        // The boundary test runs before the crossing test, so a boundary point's answer depends
        // only on the edge mode.
        if (edgeMode != EdgeModeIgnore && PointOnSegment(px, py, a.x, a.y, b.x, b.y, nullptr, tol))
            return edgeMode == EdgeModeInside;

        if (b.y != py) {
            const bool aIsUpper = b.y <= a.y;
            const CGeoPoint &upper = aIsUpper ? a : b;
            const CGeoPoint &lower = aIsUpper ? b : a;
            // The edge must strictly straddle py and cross left of P. An edge that only starts on
            // the ray's line fails this test and is counted through the edge that ends there.
            if (lower.y < py && py < upper.y
                && upper.x - (upper.x - lower.x) * (upper.y - py) / (upper.y - lower.y) < px)
                ++count;
            continue;
        }
        if (!(b.x < px))
            continue;
        if (a.y == py) {
            // A horizontal edge on the ray's line that runs from right of the point to its left.
            if (a.x > px)
                ++count;
            continue;
        }
        // The edge ends on the ray's line: it counts when the boundary goes on to the other side.
        for (std::size_t step = 1; step <= 2 * n; ++step) {
            const double ahead = corners[(i + step) % n].y;
            if (ahead == py)
                continue;
            if ((a.y < py && py < ahead) || (a.y > py && py > ahead))
                ++count;
            break;
        }
    }
    return count % 2 == 1;
}

std::span<const CGeoPoint> PolygonCorners(const CGeoPointArray &points)
{
    std::span<const CGeoPoint> corners(points.data(), points.size());
    // Dropping the repeated closing point avoids a zero-length closing edge. The size check keeps
    // a single point from being emptied.
    if (corners.size() >= 2 && corners.back().IsEqual(corners.front()))
        corners = corners.first(corners.size() - 1);
    return corners;
}

bool PointInPointArray(double px, double py, const CGeoPointArray &points, int edgeMode, double tol)
{
    const std::span<const CGeoPoint> corners = PolygonCorners(points);
    // Fewer than three corners enclose no area.
    if (corners.size() < 3)
        return false;
    return PointInPolygon(px, py, corners, edgeMode, tol);
}

bool PointInTriangle(double x1, double y1, double x2, double y2, double x3, double y3, double px,
                     double py, int edgeMode)
{
    // All three cross products must be positive, so only a counter-clockwise triangle can report
    // an interior point here. A clockwise triangle answers only through its edges.
    if ((x2 - x1) * (py - y1) - (y2 - y1) * (px - x1) > 0.0
        && (x3 - x2) * (py - y2) - (y3 - y2) * (px - x2) > 0.0
        && (x1 - x3) * (py - y3) - (y1 - y3) * (px - x3) > 0.0)
        return true;
    if (edgeMode == EdgeModeIgnore)
        return false;
    if (PointOnSegment(px, py, x1, y1, x2, y2) || PointOnSegment(px, py, x2, y2, x3, y3)
        || PointOnSegment(px, py, x3, y3, x1, y1))
        return edgeMode == EdgeModeInside;
    return false;
}

int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4, double &x, double &y, double &s, double tol, double *t)
{
    const double dx1 = x2 - x1;
    const double dy1 = y2 - y1;
    const double dx2 = x4 - x3;
    const double dy2 = y4 - y3;
    // The cross product of the two directions; it is zero for parallel lines.
    const double det = dy2 * dx1 - dx2 * dy1;

    // The automatic tolerance is 1e-9 times the largest direction component, with a floor of 1e-9
    // when both segments have zero length.
    double c = tol;
    if (c == 0.0) {
        c = 1e-9 * MaxAbs(dx1, dy1, dx2, dy2);
        if (c == 0.0)
            c = 1e-9;
    }
    // For parallel lines x, y and s keep their previous values.
    if (std::fabs(det) < 0.01 * c)
        return LinesParallel;

    // Cramer's rule gives s. Example: (0,0)-(2,0) against (1,-1)-(1,1) gives det = 4, s = 0.5 and
    // the point (1,0); t is then (0 - (-1)) / 2 = 0.5.
    double sOut = ((x3 - x1) * dy2 - (y3 - y1) * dx2) / det;
    const double px = x1 + sOut * dx1;
    const double py = y1 + sOut * dy1;
    x = px;
    y = py;

    double tOut = 0.0;
    // When the second segment spans no more than c on both axes, t stays 0.
    if (std::fabs(dx2) > c)
        tOut = (px - x3) / dx2;
    else if (std::fabs(dy2) > c)
        tOut = (py - y3) / dy2;

    // End snapping uses a tolerance based on the size of the end coordinates, not on the lengths
    // of the directions.
    if (tol == 0.0)
        c = std::max(RelativeTolerance(x1, y1, x2, y2), RelativeTolerance(x3, y3, x4, y4));
    // A meeting point within c of an end sets s or t exactly to 0 or 1, so that rounding cannot
    // push a touching end just outside the range. Later checks win, so on a tiny first segment
    // that is near both ends, s ends up as 1.
    if (Near(px, py, x1, y1, c))
        sOut = 0.0;
    if (Near(px, py, x2, y2, c))
        sOut = 1.0;
    if (Near(px, py, x3, y3, c))
        tOut = 0.0;
    if (Near(px, py, x4, y4, c))
        tOut = 1.0;

    // s, t, x and y are written for LinesMeetOutside too.
    s = sOut;
    if (t)
        *t = tOut;
    if (sOut < 0.0 || sOut > 1.0 || tOut < 0.0 || tOut > 1.0)
        return LinesMeetOutside;

    // A snapped end replaces the computed point with its exact coordinates; the ends of the first
    // segment take precedence.
    if (sOut == 0.0) {
        x = x1;
        y = y1;
    } else if (sOut == 1.0) {
        x = x2;
        y = y2;
    } else if (tOut == 0.0) {
        x = x3;
        y = y3;
    } else if (tOut == 1.0) {
        x = x4;
        y = y4;
    }
    return LinesMeetOnBoth;
}

bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, int touchMode)
{
    double x = 0.0;
    double y = 0.0;
    double s = 0.0;
    double t = 0.0;
    // Parallel lines, including collinear overlapping segments, and meetings outside either
    // segment all give false.
    if (IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, x, y, s, 0.0, &t) != LinesMeetOnBoth)
        return false;
    const bool sInside = 0.0 < s && s < 1.0;
    const bool tInside = 0.0 < t && t < 1.0;
    // Mode 0 rejects any touching at an end. Mode 1 accepts an end of one segment lying inside the
    // other, but segments meeting only end to end (s and t both 0 or 1) still give false. Any
    // other mode gives false.
    if (touchMode == 0)
        return sInside && tInside;
    if (touchMode == 1)
        return (s >= 0.0 && s <= 1.0 && tInside) || (sInside && t >= 0.0 && t <= 1.0);
    return false;
}

bool SegmentsOverlap(const CGeoPoint &a1, const CGeoPoint &a2, const CGeoPoint &b1,
                     const CGeoPoint &b2)
{
    const double dxa = a2.x - a1.x;
    const double dya = a2.y - a1.y;
    const double dxb = b2.x - b1.x;
    const double dyb = b2.y - b1.y;
    const double det = dyb * dxa - dxb * dya;
    // Only nearly parallel pairs can overlap. The test also fails for a NaN determinant.
    if (!(std::fabs(det) < RelativeTolerance(dxa, dya, dxb, dyb)))
        return false;

    const CGeoPoint ends[4] = {a1, a2, b1, b2};
    const double u = PointArrayTolerance(ends);
    // Boxes separated by more than 2u on either axis cannot share a stretch.
    if (std::max(a1.x, a2.x) + u < std::min(b1.x, b2.x) - u
        || std::max(b1.x, b2.x) + u < std::min(a1.x, a2.x) - u
        || std::max(a1.y, a2.y) + u < std::min(b1.y, b2.y) - u
        || std::max(b1.y, b2.y) + u < std::min(a1.y, a2.y) - u)
        return false;

    // k counts the ends lying on the other segment. A shared end is counted twice, so it needs a
    // third hit. Example: (0,0)-(2,0) with (2,0)-(4,0) gives k = 2, which only touches.
    // (0,0)-(2,0) with (0,0)-(1,0) gives k = 3 and overlaps.
    const int k = int(PointOnSegment(b1, a1, a2, nullptr, u))
        + int(PointOnSegment(b2, a1, a2, nullptr, u)) + int(PointOnSegment(a1, b1, b2, nullptr, u))
        + int(PointOnSegment(a2, b1, b2, nullptr, u));
    if (k < 2)
        return false;
    const bool sharedEnd = a1.IsEqual(b1) || a1.IsEqual(b2) || a2.IsEqual(b1) || a2.IsEqual(b2);
    return sharedEnd ? k >= 3 : true;
}

double Distance2D(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double DistancePointToLine(double x1, double y1, double x2, double y2, double px, double py)
{
    const double abx = x2 - x1;
    const double aby = y2 - y1;
    const double apx = px - x1;
    const double apy = py - y1;
    // This is the scalar projection of AP onto AB, and Pythagoras gives the rest. fabs keeps
    // rounding from producing a square root of a slightly negative value.
    const double projection = (apx * abx + apy * aby) / std::sqrt(abx * abx + aby * aby);
    return std::sqrt(std::fabs(apx * apx + apy * apy - projection * projection));
}

int DistancePointToSegment(double ax, double ay, double bx, double by, double px, double py,
                           double &d, double &nx, double &ny)
{
    // Exactly coincident ends reduce the segment to a point, reported as NearestAtStart.
    if (ax == bx && ay == by) {
        d = Distance2D(px, py, bx, by);
        nx = bx;
        ny = by;
        return NearestAtStart;
    }
    const double abx = bx - ax;
    const double aby = by - ay;
    const double apx = px - ax;
    const double apy = py - ay;
    const double length = std::sqrt(abx * abx + aby * aby);
    // u is the projection onto the unit direction. Example: A(0,0), B(4,0), P(1,3) gives u = 1, d
    // = sqrt(1 + 9 - 1) = 3 and nearest point (1,0), reported as NearestInside.
    const double u = (abx / length) * apx + (aby / length) * apy;
    if (u <= 0.0) {
        d = Distance2D(px, py, ax, ay);
        nx = ax;
        ny = ay;
        return NearestAtStart;
    }
    if (u >= length) {
        d = Distance2D(px, py, bx, by);
        nx = bx;
        ny = by;
        return NearestAtEnd;
    }
    d = std::sqrt(std::fabs(apx * apx + apy * apy - u * u));
    nx = ax + abx * u / length;
    ny = ay + aby * u / length;
    return NearestInside;
}

int DistancePointToSegment(const CGeoPoint &a, const CGeoPoint &b, const CGeoPoint &p, double &d)
{
    double nx = 0.0;
    double ny = 0.0;
    return DistancePointToSegment(a.x, a.y, b.x, b.y, p.x, p.y, d, nx, ny);
}

double PolylineLength(std::span<const CGeoPoint> points)
{
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

double PointArrayLength(const CGeoPointArray &points, bool closed)
{
    double length = PolylineLength(points);
    // The closing edge from the last point back to the first adds nothing when the last point
    // already repeats the first.
    if (closed && points.size() >= 2)
        length
            += std::hypot(points.front().x - points.back().x, points.front().y - points.back().y);
    return length;
}

double CosAngleAtVertex(double x1, double y1, double xv, double yv, double x2, double y2)
{
    const double ax = x1 - xv;
    const double ay = y1 - yv;
    const double bx = x2 - xv;
    const double by = y2 - yv;
    const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
    // The 1e-9 threshold is absolute. A NaN product also fails the comparison and gives DBL_MAX.
    if (!(lengths > 1e-9))
        return DBL_MAX;
    return (ax * bx + ay * by) / lengths;
}

double VectorAngle(const CGeoPoint &vector, bool radians)
{
    // atan2 returns values in (-pi, pi], and wrapping maps negative values up. Example: (0,-1)
    // gives -pi/2, which becomes 3 pi/2 or 270 degrees.
    double angle = std::atan2(vector.y, vector.x);
    WrapIntoTurn(angle, kTwoPi);
    return radians ? angle : angle * kDegreesPerRadian;
}

void NormalizeAngle(int unit, double &angle)
{
    if (unit == AngleDegrees)
        WrapIntoTurn(angle, 360.0);
    else if (unit == AngleRadians)
        WrapIntoTurn(angle, kTwoPi);
}

void CrossProductComponents(double a, double b, double c, double d, double e, double f, double &x,
                            double &y, double &z)
{
    x = b * f - c * e;
    y = c * d - f * a;
    z = e * a - b * d;
}

void CrossProduct(double a, double b, double c, double d, double e, double f, double &x, double &y,
                  double &z)
{
    CrossProductComponents(a, b, c, d, e, f, x, y, z);
}

double DotProduct3(double a, double b, double c, double d, double e, double f)
{
    return a * d + b * e + c * f;
}

double Determinant2(double a, double b, double c, double d)
{
    return a * d - b * c;
}

CGeoPoint &RotatePoint(CGeoPoint &p, double angle, double cx, double cy, bool radians)
{
    // Because world y points up, a positive angle turns counter-clockwise. Example: (1,0) turned
    // 90 degrees about the origin gives (0,1), up to rounding.
    const double a = radians ? angle : angle * kRadiansPerDegree;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    p.x = cx + dx * c - dy * s;
    p.y = cy + dy * c + dx * s;
    return p;
}

// The angle is in radians only, and the rotation is about the origin.
void RotateVector(double x, double y, double angle, double &rx, double &ry)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    rx = c * x - s * y;
    ry = x * s + c * y;
}

namespace {

void ShrinkTowards(std::span<CGeoPoint> points, const CGeoPoint &g, double f)
{
    for (CGeoPoint &p : points) {
        p.x = g.x + f * (p.x - g.x);
        p.y = g.y + f * (p.y - g.y);
    }
}

// The factor is the reciprocal of the corner count, so the result is the mean of the corners.
CGeoPoint CornerCentre(std::span<const CGeoPoint> corners, double factor)
{
    CGeoPoint sum;
    for (const CGeoPoint &c : corners) {
        sum.x += c.x;
        sum.y += c.y;
    }
    return {sum.x * factor, sum.y * factor};
}

} // namespace

void ShrinkSegment(CGeoPoint &a, CGeoPoint &b, double f)
{
    // The original start is kept because b is computed from it after a has been overwritten.
    // Example: (0,0)-(10,0) with f = 0.1 gives (1,0)-(9,0). With f = 0.5 both ends meet at the
    // midpoint.
    const CGeoPoint start = a;
    const double dx = b.x - start.x;
    const double dy = b.y - start.y;
    a = {start.x + f * dx, start.y + f * dy};
    b = {start.x + (1.0 - f) * dx, start.y + (1.0 - f) * dy};
}

CGeoPoint &ShrinkTriangle(std::span<CGeoPoint, 3> corners, double f)
{
    ShrinkTowards(corners, CornerCentre(corners, kOneThird), f);
    return corners[0];
}

void ShrinkTriangle6(std::span<CGeoPoint, 6> points, double f)
{
    // Only the first three points set the centre. The other three move with them without shifting
    // it.
    ShrinkTowards(points, CornerCentre(points.first<3>(), kOneThird), f);
}

CGeoPoint &ShrinkQuad(std::span<CGeoPoint, 4> corners, double f)
{
    ShrinkTowards(corners, CornerCentre(corners, 0.25), f);
    return corners[0];
}

void ShrinkQuad8(std::span<CGeoPoint, 8> points, double f)
{
    // The centre comes from the first four points alone, and all eight points are scaled towards
    // it.
    ShrinkTowards(points, CornerCentre(points.first<4>(), 0.25), f);
}
