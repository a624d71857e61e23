/*
 * Clips polygons given as flat coordinate arrays and stores each result as a chain of points. Clip
 * turns the stored arrays into closed point lists and then works in one of two modes. Polygon mode
 * cuts both polygons' edges into pieces lying inside the other polygon. Strip mode cuts the clip
 * polygon's edges to a strip region and adds pieces along the strip's sides and base. In both
 * modes ExtractChain links the pieces end to end into chains. m_allocationStep names the step in
 * progress, so a bad_alloc or length_error caught in Clip can be reported with it.
 */
#include "geometry/algorithms/polygon_clipper.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Polygon mode's piece store and crossing parameters, or strip mode's side values.
constexpr int kStepPieceStore = 1;
// Strip mode's store of clipped edge pieces; these values only identify steps, as Clip writes the
// current one into the error text.
constexpr int kStepStripPieceStore = 0;
constexpr int kStepCompaction = 2;
constexpr int kStepResults = 3;
constexpr int kStepStripResultBlock = 4;
// Taking the working copies: a failure there is not reported as an error.
constexpr int kStepWorkingCopies = -1;

// Needs at least three x, y pairs (six values). An odd trailing value is dropped, so 7 values keep
// 6. The first point is appended when the last differs, so a 6-value triangle becomes 8 values.
// Returns false with closed untouched when the input is too short.
bool ToClosedPolygon(const std::vector<double> &xy, std::vector<double> &closed)
{
    if (xy.size() < 6)
        return false;
    closed.assign(xy.begin(), xy.begin() + static_cast<std::ptrdiff_t>(xy.size() / 2 * 2));
    const std::size_t n = closed.size();
    if (!PointsEqual(closed[n - 2], closed[n - 1], closed[0], closed[1])) {
        closed.push_back(closed[0]);
        closed.push_back(closed[1]);
    }
    return true;
}

// Pairs consecutive values into points; a trailing odd value is ignored.
std::vector<CGeoPoint> ToPoints(const std::vector<double> &xy)
{
    std::vector<CGeoPoint> points;
    points.reserve(xy.size() / 2);
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        points.emplace_back(xy[i], xy[i + 1]);
    return points;
}

// Linear interpolation along a to b: t 0 gives a, t 1 gives b, t 0.5 the midpoint.
CGeoPoint At(const CGeoPoint &a, const CGeoPoint &b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// A closed point list repeats its first point, so k points make k - 1 edges; a closed triangle of
// 4 points has 3.
int EdgeCount(const std::vector<CGeoPoint> &closed)
{
    return closed.empty() ? 0 : static_cast<int>(closed.size()) - 1;
}

double SquaredDistance(const CGeoPoint &a, const CGeoPoint &b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

CPolygonClipper::~CPolygonClipper()
{
    ClearResults();
}

// On failure neither m_subject nor the mode is changed.
int CPolygonClipper::SetSubjectPolygon(const std::vector<double> &xy)
{
    if (!ToClosedPolygon(xy, m_subject))
        return 0;
    m_mode = PolygonMode;
    return 1;
}

int CPolygonClipper::SetClipPolygon(const std::vector<double> &xy)
{
    return ToClosedPolygon(xy, m_clip) ? 1 : 0;
}

void CPolygonClipper::SetStrip(const CGeoPoint &a, const CGeoPoint &b)
{
    m_stripA = a;
    m_stripB = b;
    m_mode = StripMode;
}

void CPolygonClipper::ClearResults()
{
    m_results.clear();
    m_results.shrink_to_fit();
}

int CPolygonClipper::GetResultPolygon(int index, std::vector<double> &out) const
{
    if (index < 0 || index >= GetNumResults())
        return 0;
    const Chain &chain = m_results[static_cast<std::size_t>(index)];
    // Resizing to twice the chain length replaces whatever out held before.
    out.resize(chain.size() * 2);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        out[2 * i] = chain[i].x;
        out[2 * i + 1] = chain[i].y;
    }
    return 1;
}

int CPolygonClipper::Clip()
{
    // Cleared first so that a call returning 0 leaves no results from an earlier call.
    ClearResults();
    // While ToPoints builds the working copies the step is -1, so a memory failure there returns 0
    // without setting the error flag.
    m_allocationStep = kStepWorkingCopies;
    try {
        if (m_mode == PolygonMode) {
            if (m_subject.empty() || m_clip.empty())
                return 0;
            const Polygon subject = ToPoints(m_subject);
            const Polygon clip = ToPoints(m_clip);
            ClipPolygons(subject, clip);
            return 1;
        }

        // Strip mode uses only the clip polygon and the strip ends.
        if (m_clip.empty())
            return 0;
        const Polygon clip = ToPoints(m_clip);
        // The last point repeats the first, so it is left out of the extremes.
        const std::size_t corners = clip.size() > 1 ? clip.size() - 1 : clip.size();
        double ymin = clip[0].y;
        double ymax = clip[0].y;
        for (std::size_t i = 1; i < corners; ++i) {
            ymin = std::min(ymin, clip[i].y);
            ymax = std::max(ymax, clip[i].y);
        }
        // Written as a negated comparison so that a NaN height is also rejected.
        if (!(ymax - ymin > 0.0))
            return 0;
        // The top lies one polygon height above ymax, so the region's upper edge stays clear of
        // the clip polygon; y from 2 to 5 gives a top of 8.
        const double top = ymax + (ymax - ymin);
        // Closed quadrilateral from above A down to A, along the base to B, up above B and back.
        // ClipToStrip reads the base ends at indices 1 and 2.
        const Polygon region
            = {{m_stripA.x, top}, m_stripA, m_stripB, {m_stripB.x, top}, {m_stripA.x, top}};
        ClipToStrip(region, clip);
        return 1;
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    ClearResults();
    // Still -1 only when the working copies themselves could not be made.
    if (m_allocationStep == kStepWorkingCopies)
        return 0;
    m_error = true;
    m_errorText = "memory allocation error in polygon_clip[" + std::to_string(m_allocationStep)
        + "], abort";
    return 0;
}

// Fills parameters with the positions along a to b where the segment's inside status can change.
// These are 0 when a is inside, each crossing s with an edge, and 1 when b is inside. Crossings at
// s 0 or 1 are skipped because the PointInPolygon tests already decide the ends. The sort lets
// consecutive values bound sub-pieces.
void CPolygonClipper::GetCrossingParameters(const CGeoPoint &a, const CGeoPoint &b,
                                            const Polygon &polygon, std::vector<double> &parameters)
{
    parameters.clear();
    // PointInPolygon gets the corners without the repeated closing point.
    const std::span<const CGeoPoint> corners(polygon.data(), polygon.size() - 1);
    if (PointInPolygon(a.x, a.y, corners, EdgeModeInside))
        parameters.push_back(0.0);
    for (std::size_t k = 0; k + 1 < polygon.size(); ++k) {
        const CGeoPoint &p = polygon[k];
        const CGeoPoint &q = polygon[k + 1];
        double x = 0.0;
        double y = 0.0;
        double s = 0.0;
        if (IntersectLines(a.x, a.y, b.x, b.y, p.x, p.y, q.x, q.y, x, y, s) == LinesMeetOnBoth
            && s != 0.0 && s != 1.0)
            parameters.push_back(s);
    }
    if (PointInPolygon(b.x, b.y, corners, EdgeModeInside))
        parameters.push_back(1.0);
    std::sort(parameters.begin(), parameters.end());
}

// No crossing lies between two consecutive parameters, so the midpoint's side stands for the whole
// piece.
bool CPolygonClipper::IsMidpointInside(const Piece &piece, const Polygon &polygon)
{
    const CGeoPoint mid = At(piece.a, piece.b, 0.5);
    const std::span<const CGeoPoint> corners(polygon.data(), polygon.size() - 1);
    return PointInPolygon(mid.x, mid.y, corners, EdgeModeInside);
}

// Starts at the first unused piece and repeatedly appends the first unused piece that shares an
// end with the chain's end, flipped when its b end matches. It stops when nothing extends the
// chain or the chain returns to its start. Marking pieces used puts each piece in at most one
// chain; an empty chain means all are used.
CPolygonClipper::Chain CPolygonClipper::ExtractChain(const std::vector<Piece> &pieces,
                                                     std::vector<char> &used, double tolerance)
{
    Chain chain;
    const auto first = std::find(used.begin(), used.end(), 0);
    if (first == used.end())
        return chain;
    const std::size_t start = static_cast<std::size_t>(first - used.begin());
    used[start] = 1;
    chain.push_back(pieces[start].a);
    chain.push_back(pieces[start].b);
    for (;;) {
        const CGeoPoint end = chain.back();
        bool extended = false;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (used[i])
                continue;
            if (PointsEqual(pieces[i].a, end, tolerance)) {
                chain.push_back(pieces[i].b);
            } else if (PointsEqual(pieces[i].b, end, tolerance)) {
                chain.push_back(pieces[i].a);
            } else {
                continue;
            }
            used[i] = 1;
            extended = true;
            break;
        }
        if (!extended || PointsEqual(chain.back(), chain.front(), tolerance))
            return chain;
    }
}

int CPolygonClipper::ClipPolygons(const Polygon &p, const Polygon &q)
{
    const int m = EdgeCount(p);
    const int n = EdgeCount(q);
    if (m <= 0 || n <= 0)
        return 0;

    m_allocationStep = kStepPieceStore;
    std::vector<Piece> pieces;
    // At most two pieces per edge are expected up front; the vector grows if more arise.
    pieces.reserve(static_cast<std::size_t>(m + n) * 2);
    std::vector<double> parameters;
    parameters.reserve(static_cast<std::size_t>(std::max(m, n)) + 2);
    // For each edge of edges, keeps the sub-pieces that lie inside the polygon inside.
    const auto collect = [&](const Polygon &edges, const Polygon &inside) {
        for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
            const CGeoPoint &a = edges[e];
            const CGeoPoint &b = edges[e + 1];
            GetCrossingParameters(a, b, inside, parameters);
            // Consecutive parameters bound the sub-pieces: {0, 0.4, 1} gives the pieces 0 to 0.4
            // and 0.4 to 1, each kept only if its midpoint is inside.
            for (std::size_t k = 0; k + 1 < parameters.size(); ++k) {
                const Piece piece {At(a, b, parameters[k]), At(a, b, parameters[k + 1])};
                if (IsMidpointInside(piece, inside))
                    pieces.push_back(piece);
            }
        }
    };
    // Edges of q inside p, then edges of p inside q: together they bound the common area.
    collect(q, p);
    collect(p, q);
    if (pieces.empty())
        return 0;

    m_allocationStep = kStepCompaction;
    // Zero-length pieces could join any chain at their point, so they are removed first.
    std::erase_if(pieces, [](const Piece &piece) { return PointsEqual(piece.a, piece.b); });

    // A piece lying on another one is a stretch both polygons share, collected from each: keep
    // one copy (of identical pieces, the later one).
    std::vector<char> doubled(pieces.size(), 0);
    // A piece lying within a longer one is marked while the longer one is kept, since the longer
    // one's ends do not lie on the shorter.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            if (j == i || doubled[j])
                continue;
            if (PointOnSegment(pieces[i].a, pieces[j].a, pieces[j].b)
                && PointOnSegment(pieces[i].b, pieces[j].a, pieces[j].b)) {
                doubled[i] = 1;
                break;
            }
        }
    }
    std::vector<Piece> kept;
    kept.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!doubled[i])
            kept.push_back(pieces[i]);
    }

    // Pieces with a free end (where polygons only touch) cannot be part of a closed outline.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::size_t i = 0; i < kept.size();) {
            const auto joined = [&](const CGeoPoint &end) {
                for (std::size_t j = 0; j < kept.size(); ++j) {
                    if (j != i && (PointsEqual(kept[j].a, end) || PointsEqual(kept[j].b, end)))
                        return true;
                }
                return false;
            };
            if (joined(kept[i].a) && joined(kept[i].b)) {
                ++i;
                continue;
            }
            // i is not advanced, as the next piece has moved into slot i.
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
        }
    }

    m_allocationStep = kStepResults;
    std::vector<char> used(kept.size(), 0);
    for (;;) {
        // Chains are taken until every kept piece is used.
        Chain chain = ExtractChain(kept, used, -1.0);
        if (chain.empty())
            break;
        m_results.push_back(std::move(chain));
    }
    return GetNumResults();
}

// Height of the base line at x, interpolated from m_left to m_right; left (0, 0) and right (10, 5)
// give BaseY(4) = 2. ClipToStrip's width check keeps the divisor from being zero.
double CPolygonClipper::BaseY(double x) const
{
    return (x - m_left.x) * (m_right.y - m_left.y) / (m_right.x - m_left.x) + m_left.y;
}

bool CPolygonClipper::IsInsideStrip(const CGeoPoint &p) const
{
    // Strictly between the vertical sides.
    if (!(m_left.x < p.x && p.x < m_right.x))
        return false;
    // Above both base ends is enough; otherwise the point must lie more than the tolerance above
    // the base line at its x.
    return (p.y > m_left.y && p.y > m_right.y) || p.y - BaseY(p.x) > m_stripTolerance;
}

// Gives the part of edge p0 to p1 inside the region. The start is p0 when it is inside, else the
// first crossing found. The end is the next crossing not within h of the start, or else p1 when it
// is inside.
bool CPolygonClipper::ClipEdgeToStrip(const CGeoPoint &p0, const CGeoPoint &p1,
                                      const Polygon &region, Piece &piece) const
{
    const double h = m_stripTolerance;
    const bool startInside = IsInsideStrip(p0);
    bool haveFirst = startInside;
    bool haveSecond = false;
    CGeoPoint first = p0;
    CGeoPoint second;
    // Crossings come in region-edge order, not along the edge, and the loop stops once two are
    // found.
    for (std::size_t k = 0; k + 1 < region.size() && !haveSecond; ++k) {
        double x = 0.0;
        double y = 0.0;
        double s = 0.0;
        if (IntersectLines(p0.x, p0.y, p1.x, p1.y, region[k].x, region[k].y, region[k + 1].x,
                           region[k + 1].y, x, y, s)
            != LinesMeetOnBoth)
            continue;
        const CGeoPoint crossing(x, y);
        if (!haveFirst) {
            first = crossing;
            haveFirst = true;
        } else if (!PointsEqual(crossing, first, h)) {
            second = crossing;
            haveSecond = true;
        }
    }
    if (haveFirst && !haveSecond && IsInsideStrip(p1) && !PointsEqual(p1, first, h)) {
        second = p1;
        haveSecond = true;
    }
    if (!haveFirst || !haveSecond)
        return false;
    // With p0 outside, both ends are crossings, so they are ordered by squared distance from p0. A
    // pair that is nearly equally far counts as a touch, not a piece.
    if (!startInside) {
        double d1 = SquaredDistance(p0, first);
        double d2 = SquaredDistance(p0, second);
        if (d2 < d1) {
            std::swap(first, second);
            std::swap(d1, d2);
        }
        if (d2 - d1 < h)
            return false;
    }
    piece = {first, second};
    return true;
}

int CPolygonClipper::ClipToStrip(const Polygon &region, const Polygon &q)
{
    const CGeoPoint &a = region[1];
    const CGeoPoint &b = region[2];
    // m_left is the base end with the smaller x; BaseY and the side tests rely on this order.
    m_left = a.x < b.x ? a : b;
    m_right = a.x < b.x ? b : a;
    double h = 0.0;
    // The tolerance scales with the largest coordinate magnitude, with a minimum of 1e-9;
    // coordinates up to 5000 give 5e-6.
    for (const Polygon *polygon : {&region, &q}) {
        for (const CGeoPoint &p : *polygon)
            h = std::max({h, std::fabs(1e-9 * p.x), std::fabs(1e-9 * p.y)});
    }
    m_stripTolerance = h > 0.0 ? h : 1e-9;
    h = m_stripTolerance;
    // A strip without width holds nothing (and has no base line to interpolate along).
    if (!(m_right.x - m_left.x > h))
        return 0;

    m_allocationStep = kStepStripPieceStore;
    const int n = EdgeCount(q);
    std::vector<Piece> pieces;
    pieces.reserve(static_cast<std::size_t>(n) * 4);
    // Points more than h below this y lie below the whole base.
    const double lowest = std::min(m_left.y, m_right.y) + h;
    for (int e = 0; e < n; ++e) {
        const CGeoPoint &p0 = q[static_cast<std::size_t>(e)];
        const CGeoPoint &p1 = q[static_cast<std::size_t>(e) + 1];
        // Edges wholly left of, right of or below the strip cannot contribute and are skipped.
        if ((p0.x < m_left.x + h && p1.x < m_left.x + h)
            || (p0.x > m_right.x - h && p1.x > m_right.x - h) || (p0.y < lowest && p1.y < lowest))
            continue;
        Piece piece;
        if (ClipEdgeToStrip(p0, p1, region, piece) && !(piece.a == piece.b))
            pieces.push_back(piece);
    }
    // Only these edge pieces are scanned for side and base ends; pieces appended later are not.
    const std::size_t edgePieces = pieces.size();

    m_allocationStep = kStepPieceStore;
    // Sides: the piece ends on a vertical side, from the top down and closed at the base corner,
    // are joined pairwise by pieces of that side.
    const auto sideValues = [&](const std::function<bool(double)> &onSide, double baseY) {
        std::vector<double> ys;
        ys.reserve(edgePieces * 2 + 1);
        for (std::size_t i = 0; i < edgePieces; ++i) {
            for (const CGeoPoint *end : {&pieces[i].a, &pieces[i].b}) {
                if (onSide(end->x))
                    ys.push_back(end->y);
            }
        }
        std::sort(ys.begin(), ys.end(), std::greater<double>());
        if (!ys.empty() && std::fabs(ys.back() - baseY) > h)
            ys.push_back(baseY);
        return ys;
    };
    const std::vector<double> leftYs
        = sideValues([&](double x) { return x < m_left.x + h; }, m_left.y);
    const std::vector<double> rightYs
        = sideValues([&](double x) { return x > m_right.x - h; }, m_right.y);
    for (std::size_t i = 0; i + 1 < leftYs.size(); i += 2)
        pieces.push_back({{m_left.x, leftYs[i]}, {m_left.x, leftYs[i + 1]}});
    for (std::size_t i = 0; i + 1 < rightYs.size(); i += 2)
        pieces.push_back({{m_right.x, rightYs[i]}, {m_right.x, rightYs[i + 1]}});

    // Base: the piece ends on the base line, with the base corners where a side reaches them,
    // joined pairwise from left to right.
    std::vector<double> xs;
    xs.reserve(edgePieces * 2 + 2);
    // An even count of at least two means the side's last pair reaches the base corner, which then
    // becomes an end on the base.
    if (leftYs.size() >= 2 && leftYs.size() % 2 == 0)
        xs.push_back(m_left.x);
    for (std::size_t i = 0; i < edgePieces; ++i) {
        for (const CGeoPoint *end : {&pieces[i].a, &pieces[i].b}) {
            // Cross product of the end's offset from m_left with the base direction, near zero for
            // ends on the base line.
            const double off = (end->y - m_left.y) * (m_right.x - m_left.x)
                - (end->x - m_left.x) * (m_right.y - m_left.y);
            if (std::fabs(off) < h)
                xs.push_back(end->x);
        }
    }
    if (rightYs.size() >= 2 && rightYs.size() % 2 == 0)
        xs.push_back(m_right.x);
    std::sort(xs.begin(), xs.end());
    // Sorted ends pair up left to right: {0, 3, 7, 10} gives base pieces 0 to 3 and 7 to 10.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
        pieces.push_back({{xs[i], BaseY(xs[i])}, {xs[i + 1], BaseY(xs[i + 1])}});

    // Fewer than three pieces cannot bound an area.
    if (pieces.size() < 3)
        return 0;

    m_allocationStep = kStepCompaction;
    std::vector<char> used(pieces.size(), 0);
    for (;;) {
        // Reset on each pass because storing a result moves the step on.
        m_allocationStep = kStepCompaction;
        Chain chain = ExtractChain(pieces, used, h);
        if (chain.empty())
            break;
        // Only chains that return to their start within h and have at least three points become
        // results.
        if (chain.size() < 3 || !PointsEqual(chain.back(), chain.front(), h))
            continue;
        m_allocationStep = kStepStripResultBlock;
        m_results.push_back(std::move(chain));
    }
    return GetNumResults();
}
