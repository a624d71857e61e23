/*
 * Fits circles through three points and turns arcs into lists of points. ArcFromCentre and
 * ArcFromBulge each build a start, a middle and an end point and pass them to
 * ArcThroughThreePoints. That function finds the centre through SolveCentre, picks the turning
 * direction that passes the middle point and rotates the start in n equal steps; three points
 * without a circle go to DegenerateArc instead. BoundedPlaneValueAt separately evaluates the plane
 * through three 3D points at a given x, y.
 */
#include "geometry/algorithms/circle_arc.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kSmallestNormalFloat = 1.1754943508222875e-38;

// Solves the two perpendicular-bisector equations of the points 1-2 and 2-3 for the centre.
// x is taken from the first equation, or from the second when the first two points share x
// within the tolerance (the first equation then fixes only y).
bool SolveCentre(double x1, double y1, double x2, double y2, double x3, double y3, double tol,
                 double &xc, double &yc)
{
    const double a1 = 2.0 * (x1 - x2);
    const double b1 = 2.0 * (y1 - y2);
    const double a2 = 2.0 * (x2 - x3);
    const double b2 = 2.0 * (y2 - y3);
    const double h1 = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2;
    const double h2 = x2 * x2 - x3 * x3 + y2 * y2 - y3 * y3;
    const double f = a2 * b1 - a1 * b2;
    // f is the determinant of the two equations; within tol the points count as collinear or
    // coincident. Example: (1, 0), (0, 1), (-1, 0) give f = -8, y = 0 and x = 0.
    if (std::fabs(f) <= tol)
        return false;
    const double y = (a2 * h1 - a1 * h2) / f;
    double x = 0.0;
    if (std::fabs(a1) > tol)
        x = (h1 - b1 * y) / a1;
    else if (std::fabs(a2) > tol)
        x = (h2 - b2 * y) / a2;
    else
        return false;
    xc = x;
    yc = y;
    return true;
}

double AngleAbout(const CGeoPoint &centre, const CGeoPoint &p)
{
    // The result lies in [0, 2π).
    double angle = std::atan2(p.y - centre.y, p.x - centre.x);
    if (angle < 0.0)
        angle += kTwoPi;
    return angle;
}

void AppendRotated(const CGeoPoint &start, const CGeoPoint &centre, double angle,
                   CGeoPointArray &out)
{
    double rx = 0.0;
    double ry = 0.0;
    RotateVector(start.x - centre.x, start.y - centre.y, angle, rx, ry);
    out.emplace_back(centre.x + rx, centre.y + ry);
}

// Arcs of three points without a circle through them: coincident points or a straight line.
void DegenerateArc(const CGeoPoint &a, const CGeoPoint &m, const CGeoPoint &b, int n,
                   CGeoPointArray &out)
{
    const bool mb = m == b;
    const bool am = a == m;
    const bool ab = a == b;
    // With no coincident pair the points are collinear and returned as a straight line; more than
    // one pair means all three coincide and only a is returned. With one pair the two distinct
    // points span a diameter swept half a turn, or a full turn from a when a equals b.
    const int pairs = int(mb) + int(am) + int(ab);
    if (pairs == 0) {
        out.push_back(a);
        out.push_back(m);
        out.push_back(b);
        return;
    }
    if (pairs > 1) {
        out.push_back(a);
        return;
    }
    CGeoPoint start = a;
    CGeoPoint other = m;
    double sweep = kPi;
    if (am) {
        start = b;
        other = a;
    } else if (ab) {
        sweep = kTwoPi;
    }
    // Example: a = b = (0, 0) and m = (2, 0) give centre (1, 0) and n points around a full turn
    // after a.
    const CGeoPoint centre((start.x + other.x) / 2.0, (start.y + other.y) / 2.0);
    out.push_back(start);
    for (int i = 1; i <= n; ++i)
        AppendRotated(start, centre, i * sweep / n, out);
}

// Adds whole turns of 360 while the angle is negative; such large angles that a turn is lost in
// their rounding are reduced with fmod first so that the loop ends.
double NonNegativeDegrees(double angle)
{
    if (angle < -360.0 * 1048576.0)
        angle = std::fmod(angle, 360.0);
    // After fmod the angle lies above -360, so the loop runs at most once; a non-negative angle is
    // returned as is, even above 360.
    while (angle < 0.0)
        angle += 360.0;
    return angle;
}

} // namespace

bool CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                              double &xc, double &yc, double &r)
{
    // All outputs stay zero when no circle is found.
    xc = 0.0;
    yc = 0.0;
    r = 0.0;
    const double largest = std::max(
        {std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2), std::fabs(x3), std::fabs(y3)});
    // The tolerance grows with the largest coordinate but never drops below 1e-9; the radius is
    // measured to the first point.
    const double tol = std::max(1e-9, 1e-9 * largest);
    double x = 0.0;
    double y = 0.0;
    if (!SolveCentre(x1, y1, x2, y2, x3, y3, tol, x, y))
        return false;
    xc = x;
    yc = y;
    r = std::sqrt((x1 - x) * (x1 - x) + (y1 - y) * (y1 - y));
    return true;
}

bool CircleCentreThroughThreePoints(std::span<const CGeoPoint, 3> points, CGeoPoint &centre,
                                    bool swapFirstAndLast)
{
    centre = {0.0, 0.0};
    const CGeoPoint &p1 = swapFirstAndLast ? points[2] : points[0];
    const CGeoPoint &p2 = points[1];
    const CGeoPoint &p3 = swapFirstAndLast ? points[0] : points[2];
    double largest = 0.0;
    for (const CGeoPoint &p : points)
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    double x = 0.0;
    double y = 0.0;
    // This tolerance has no floor: with every point at the origin it is 0, f is 0, and no centre
    // is returned.
    if (!SolveCentre(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, 1e-9 * largest, x, y))
        return false;
    centre = {x, y};
    return true;
}

void ArcThroughThreePoints(std::span<const CGeoPoint, 3> points, int n, CGeoPointArray &out)
{
    out.clear();
    if (n <= 0)
        n = 20;
    const CGeoPoint &a = points[0];
    const CGeoPoint &m = points[1];
    const CGeoPoint &b = points[2];
    CGeoPoint centre;
    // Swapping first and last changes which bisector equation supplies x, so a centre missed in
    // one order may be found in the other.
    if (!CircleCentreThroughThreePoints(points, centre, false)
        && !CircleCentreThroughThreePoints(points, centre, true)) {
        DegenerateArc(a, m, b, n, out);
        return;
    }

    const double alpha = AngleAbout(centre, a);
    const double mu = AngleAbout(centre, m);
    const double beta = AngleAbout(centre, b);
    double step = 0.0;
    // Angles are unwrapped counter-clockwise from a; if m comes before b within one turn the step
    // is positive, otherwise the arc runs clockwise. About (0, 0): a = (1, 0), m = (0, 1), b =
    // (-1, 0) give π / n, while m = (0, -1) makes betaCcw 3π, so the step is -π / n.
    const double muCcw = mu < alpha ? mu + kTwoPi : mu;
    const double betaCcw = beta < muCcw ? beta + kTwoPi : beta;
    if (alpha < muCcw && muCcw < betaCcw && betaCcw - alpha < kTwoPi) {
        step = (betaCcw - alpha) / n;
    } else {
        const double muCw = mu > alpha ? mu - kTwoPi : mu;
        const double betaCw = beta > muCw ? beta - kTwoPi : beta;
        step = (betaCw - alpha) / n;
    }

    out.reserve(static_cast<std::size_t>(n) + 2);
    out.push_back(a);
    for (int i = 1; i <= n; ++i)
        AppendRotated(a, centre, i * step, out);
    // The n-th rotation reaches b up to rounding and b is then added exactly, giving n + 2 points.
    out.push_back(b);
}

void ArcFromCentre(const CGeoPoint &centre, double radius, double startAngle, double endAngle,
                   int n, CGeoPointArray &out)
{
    double middleAngle = 0.0;
    // Angles are degrees and the middle lies halfway in increasing angle: start 350 and end 10
    // give 350 + 20 / 2 = 360, wrapped to 0. Exactly equal angles make the first and last points
    // equal, which DegenerateArc sweeps as a full turn.
    if (std::fabs(endAngle - startAngle) < 1e-9)
        middleAngle = startAngle + 180.0;
    else
        middleAngle = startAngle + NonNegativeDegrees(endAngle - startAngle) / 2.0;
    if (middleAngle >= 360.0)
        middleAngle -= 360.0;

    const CGeoPoint right(centre.x + radius, centre.y);
    CGeoPoint arc[3] = {right, right, right};
    RotatePoint(arc[0], startAngle, centre.x, centre.y, false);
    RotatePoint(arc[1], middleAngle, centre.x, centre.y, false);
    RotatePoint(arc[2], endAngle, centre.x, centre.y, false);
    ArcThroughThreePoints(arc, n, out);
}

void ArcFromBulge(const CGeoPoint &start, const CGeoPoint &end, double bulge, int n,
                  CGeoPointArray &out)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    // The middle point sits the sagitta away from the chord midpoint, on the side chosen by the
    // bulge sign. Example: (0, 0) to (2, 0) with bulge 1 gives sagitta 1 and middle (1, -1), a
    // half circle; bulge 0 gives a straight line and a zero chord gives a single point.
    const double sagitta = std::fabs(bulge) * std::sqrt(dx * dx + dy * dy) / 2.0;
    double px = bulge > 0.0 ? dy : -dy;
    double py = bulge > 0.0 ? -dx : dx;
    const double length = std::sqrt(px * px + py * py);
    if (length > kSmallestNormalFloat) {
        px /= length;
        py /= length;
    }
    const CGeoPoint arc[3]
        = {start,
           {(start.x + end.x) / 2.0 + sagitta * px, (start.y + end.y) / 2.0 + sagitta * py},
           end};
    ArcThroughThreePoints(arc, n, out);
}

bool BoundedPlaneValueAt(std::span<const double, 3> x, std::span<const double, 3> y,
                         std::span<const double, 3> z, double px, double py, double &value)
{
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        // Newell's method gives a normal of the plane through the three points.
        nx += (y[i] - y[j]) * (z[i] + z[j]);
        ny += (z[i] - z[j]) * (x[i] + x[j]);
        nz += (x[i] - x[j]) * (y[i] + y[j]);
    }
    value = 0.0;
    // A plane this close to vertical has no single value at (px, py); value stays 0.
    if (!(std::fabs(nz) > 1e-9))
        return false;
    const double v = z[0] - (nx * (px - x[0]) + ny * (py - y[0])) / nz;
    bool aboveAll = true;
    bool belowAll = true;
    for (int i = 0; i < 3; ++i) {
        // Values beyond all three z by more than 1% of each are rejected: with z = 10, 20, 30,
        // 30.4 is rejected and 30.2 accepted, and a z of 0 adds no margin.
        const double margin = 0.01 * std::fabs(z[i]);
        aboveAll = aboveAll && v > z[i] + margin;
        belowAll = belowAll && v < z[i] - margin;
    }
    if (aboveAll || belowAll)
        return false;
    value = v;
    return true;
}
