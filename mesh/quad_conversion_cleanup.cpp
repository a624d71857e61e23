// Clean-up of the quadrilateral conversion: removal of degree-2 vertices, diagonal collapse, edge
// swaps, removal of degree-3 pairs, smoothing and the repair of wide and distorted corners.
#include "mesh/quad_conversion_half_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace quad_conversion_detail {

void CQuadConverter::CleanUp()
{
    for (int round = 0; round < kCleanUpRounds; ++round) {
        for (std::size_t position = 0; position < m.set.size();) {
            const int id = m.set[position];
            const Vertex &vertex = m.v[id];
            if (vertex.fixed || vertex.degree != 2) {
                ++position;
                continue;
            }
            const int h1 = vertex.edge;
            const int t2 = m.h[h1].prev; // y -> v in the face of h1
            const int t1 = m.h[h1].twin;
            const int h2 = t2 >= 0 ? m.h[t2].twin : -1;
            if (t1 < 0 || h2 < 0 || m.h[t1].next != h2) {
                ++position;
                continue;
            }
            if (m.FaceSize(h1) + m.FaceSize(h2) - 4 < 3) {
                ++position;
                continue;
            }
            const int x = m.Destination(h1);
            const int y = m.Destination(h2);
            const int a = m.h[t2].prev, b = m.h[h2].next;
            const int c = m.h[t1].prev, d = m.h[h1].next;
            // The joined face runs y, (b ...), x, (d ...): it must not come out folded.
            std::vector<int> joined;
            for (int k = b; k != t1 && joined.size() < 8; k = m.h[k].next)
                joined.push_back(m.h[k].origin);
            for (int k = d; k != t2 && joined.size() < 16; k = m.h[k].next)
                joined.push_back(m.h[k].origin);
            if (!IsConvexLoop(joined)) {
                ++position;
                continue;
            }
            m.Link(a, b);
            m.Link(c, d);
            if (m.v[x].edge == t1)
                m.v[x].edge = d;
            if (m.v[y].edge == t2)
                m.v[y].edge = b;
            --m.v[x].degree;
            --m.v[y].degree;
            for (int dead : {h1, h2, t1, t2}) {
                m.Unlist(dead);
                m.h[dead].alive = false;
            }
            m.RemoveVertex(id); // the last vertex moves here and is visited next
        }
        CollapseDiagonals();
        SwapEdges();
        RemoveDegreeThreePairs();
    }
}

// Two neighbouring free vertices of degree 3 go with their five edges; the hexagon left by their
// four faces is split into two quadrilaterals by the diagonal between the pair of corners with
// fewer edges. Not done when a face is not a quadrilateral or a new face would be re-entrant.
void CQuadConverter::RemoveDegreeThreePairs()
{
    for (std::size_t position = 0; position < m.set.size();) {
        const int p = m.set[position];
        if (m.v[p].fixed || m.v[p].degree != 3 || !RemoveDegreeThreePair(p))
            ++position;
    }
}

bool CQuadConverter::RemoveDegreeThreePair(int p)
{
    std::vector<int> outgoing;
    m.ForEachOutgoing(p, [&](int e) {
        outgoing.push_back(e);
        return true;
    });
    for (int e : outgoing) {
        const int n = m.Destination(e);
        const int t = m.h[e].twin;
        if (t < 0 || m.v[n].fixed || m.v[n].degree != 3)
            continue;
        if (m.FaceSize(e) != 4 || m.FaceSize(t) != 4)
            continue;
        const int f1a = m.h[e].next, f1b = m.h[f1a].next, f1c = m.h[f1b].next;
        const int f2a = m.h[t].next, f2b = m.h[f2a].next, f2c = m.h[f2b].next;
        const int g3a = m.h[f1c].twin, g4d = m.h[f1a].twin;
        const int g4a = m.h[f2c].twin, g3d = m.h[f2a].twin;
        if (g3a < 0 || g4d < 0 || g4a < 0 || g3d < 0)
            continue;
        if (m.FaceSize(g3a) != 4 || m.FaceSize(g4a) != 4)
            continue;
        const int g3b = m.h[g3a].next, g3c = m.h[g3b].next;
        const int g4b = m.h[g4a].next, g4c = m.h[g4b].next;
        if (m.h[g3c].next != g3d || m.h[g4c].next != g4d)
            continue;
        bool flagged = false;
        for (int k : {e, t, f1a, f1c, f2a, f2c, g3a, g3d, g4a, g4d})
            flagged = flagged || m.h[k].boundary;
        if (flagged)
            continue;
        const int x1 = m.h[f1b].origin, y1 = m.h[f1c].origin;
        const int x2 = m.h[f2b].origin, y2 = m.h[f2c].origin;
        const int c1 = m.h[g3c].origin, c2 = m.h[g4c].origin;
        const bool joinY = m.v[y1].degree + m.v[y2].degree <= m.v[x1].degree + m.v[x2].degree;
        const std::array<int, 4> first
            = joinY ? std::array<int, 4> {y1, c1, x2, y2} : std::array<int, 4> {x1, y1, c1, x2};
        const std::array<int, 4> second
            = joinY ? std::array<int, 4> {y2, c2, x1, y1} : std::array<int, 4> {x2, y2, c2, x1};
        if (!IsConvexLoop(first) || !IsConvexLoop(second))
            continue;
        for (int dead : {f1a, f1c, f2a, f2c, g3a, g3d, g4a, g4d}) {
            m.Unlist(dead);
            m.h[dead].alive = false;
        }
        m.Unlist(e);
        m.Unlist(t);
        m.h[e].colour = m.h[t].colour = 0;
        if (joinY) {
            m.h[e].origin = y2; // y2 -> y1 in (y1, c1, x2, y2)
            m.h[t].origin = y1; // y1 -> y2 in (y2, c2, x1, y1)
            m.Link(g3b, g3c), m.Link(g3c, f2b), m.Link(f2b, e), m.Link(e, g3b);
            m.Link(g4b, g4c), m.Link(g4c, f1b), m.Link(f1b, t), m.Link(t, g4b);
            --m.v[x1].degree, --m.v[x2].degree;
        } else {
            m.h[e].origin = x2; // x2 -> x1 in (x1, y1, c1, x2)
            m.h[t].origin = x1; // x1 -> x2 in (x2, y2, c2, x1)
            m.Link(f1b, g3b), m.Link(g3b, g3c), m.Link(g3c, e), m.Link(e, f1b);
            m.Link(f2b, g4b), m.Link(g4b, g4c), m.Link(g4c, t), m.Link(t, f2b);
            --m.v[y1].degree, --m.v[y2].degree;
        }
        // Corners whose entry half-edge went get one of the kept ones (never replacing an
        // entry without twin, from which the rotation around a border vertex starts).
        const std::array<std::pair<int, int>, 4> entries {
            {{x1, f1b}, {y1, g3b}, {x2, f2b}, {y2, g4b}}};
        for (const auto &[corner, kept] : entries) {
            const int entry = m.v[corner].edge;
            if (entry < 0 || !m.h[entry].alive || m.h[entry].origin != corner)
                m.v[corner].edge = kept;
        }
        m.RemoveVertex(p);
        m.RemoveVertex(n);
        return true;
    }
    return false;
}

// At a fixed vertex, losing an edge is refused when the boundary's interior angle there is wide
// for the degree: 180 degrees with degree 2 or less, 225 with 3, 315 with 4.
bool CQuadConverter::MayLoseEdge(int vertex) const
{
    if (!m.v[vertex].fixed)
        return true;
    int out = -1, in = -1;
    m.ForEachOutgoing(vertex, [&](int e) {
        if (out < 0 && m.h[e].boundary)
            out = e;
        if (in < 0 && m.h[m.h[e].prev].boundary)
            in = m.h[e].prev;
        return true;
    });
    if (out < 0 || in < 0)
        return true;
    const Vertex &o = m.v[vertex];
    const Vertex &n = m.v[m.Destination(out)];
    const Vertex &p = m.v[m.h[in].origin];
    const double x = AngleBetween(n.x - o.x, n.y - o.y, p.x - o.x, p.y - o.y);
    const int d = m.v[vertex].degree;
    constexpr double kPi = std::numbers::pi;
    if ((x >= kPi && d <= 2) || (x >= 1.25 * kPi && d == 3) || (x >= 1.75 * kPi && d == 4))
        return false;
    return true;
}

// Two degree-3 vertices opposite in a quadrilateral: the face is collapsed along that diagonal,
// the opposite vertex merging into the first. A collapse that would fold a neighbouring face is
// not made.
void CQuadConverter::CollapseDiagonals()
{
    for (std::size_t position = 0; position < m.set.size(); ++position) {
        const int p = m.set[position];
        if (m.v[p].fixed || m.v[p].degree != 3)
            continue;
        std::vector<int> outgoing;
        m.ForEachOutgoing(p, [&](int e) {
            outgoing.push_back(e);
            return true;
        });
        for (int e0 : outgoing) {
            if (m.FaceSize(e0) != 4)
                continue;
            const int e1 = m.h[e0].next, e2 = m.h[e1].next, e3 = m.h[e2].next;
            const int a = m.h[e1].origin, q = m.h[e2].origin, b = m.h[e3].origin;
            const int t0 = m.h[e0].twin, t1 = m.h[e1].twin, t2 = m.h[e2].twin, t3 = m.h[e3].twin;
            if (t0 < 0 || t1 < 0 || t2 < 0 || t3 < 0 || m.v[q].fixed || m.v[q].degree != 3)
                continue;
            if (!MayLoseEdge(a) || !MayLoseEdge(b))
                continue;
            if (m.h[e0].boundary || m.h[e1].boundary || m.h[e2].boundary || m.h[e3].boundary)
                continue;
            std::vector<int> fromQ;
            m.ForEachOutgoing(q, [&](int g) {
                fromQ.push_back(g);
                return true;
            });
            if (fromQ.size() != 3)
                continue;
            // The faces at q, with q standing where p is, must stay convex.
            const double qx = m.v[q].x, qy = m.v[q].y;
            m.v[q].x = m.v[p].x;
            m.v[q].y = m.v[p].y;
            bool convex = true;
            for (int g : fromQ) {
                if (g == e2)
                    continue;
                std::vector<int> corners;
                int k = g;
                do {
                    corners.push_back(m.h[k].origin);
                    k = m.h[k].next;
                } while (k != g && corners.size() < 8);
                convex = convex && IsConvexLoop(corners);
            }
            m.v[q].x = qx;
            m.v[q].y = qy;
            if (!convex)
                continue;
            for (int g : fromQ)
                m.h[g].origin = p;
            m.Pair(t0, t1);
            m.Pair(t2, t3);
            for (int dead : {e0, e1, e2, e3}) {
                m.Unlist(dead);
                m.h[dead].alive = false;
            }
            if (m.v[p].edge == e0)
                m.v[p].edge = t1;
            if (m.v[a].edge == e1)
                m.v[a].edge = t0;
            if (m.v[b].edge == e3)
                m.v[b].edge = t2;
            m.v[p].degree += m.v[q].degree - 2;
            --m.v[a].degree;
            --m.v[b].degree;
            m.RemoveVertex(q);
            break;
        }
    }
}

bool CQuadConverter::IsConvexLoop(std::span<const int> corners) const
{
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex &p = m.v[corners[(i + n - 1) % n]];
        const Vertex &o = m.v[corners[i]];
        const Vertex &q = m.v[corners[(i + 1) % n]];
        if (!((q.x - o.x) * (p.y - o.y) - (q.y - o.y) * (p.x - o.x) > 0.0))
            return false;
    }
    return true;
}

// Turns an edge between two quadrilaterals to the pair of opposite corners whose degrees are
// lower, when its own ends carry many edges: (p, b, h, l) and (b, p, m, o) become (h, l, p, m)
// and (m, o, b, h), or (l, p, m, o) and (o, b, h, l). A turn that would give a re-entrant or
// folded face is not made.
void CQuadConverter::SwapEdges()
{
    for (std::size_t position = 0; position < m.set.size(); ++position) {
        const int p = m.set[position];
        if (m.v[p].fixed)
            continue;
        std::vector<int> outgoing;
        m.ForEachOutgoing(p, [&](int e) {
            outgoing.push_back(e);
            return true;
        });
        for (int e : outgoing) {
            const int t = m.h[e].twin;
            if (!m.h[e].alive || m.h[e].origin != p || t < 0 || m.FaceSize(e) != 4
                || m.FaceSize(t) != 4)
                continue;
            const int bh = m.h[e].next, hl = m.h[bh].next, lp = m.h[hl].next;
            const int pm = m.h[t].next, mo = m.h[pm].next, ob = m.h[mo].next;
            const int b = m.h[t].origin, h = m.h[hl].origin, l = m.h[lp].origin;
            const int mm = m.h[mo].origin, o = m.h[ob].origin;
            if (m.v[b].fixed || m.v[h].fixed || m.v[l].fixed || m.v[mm].fixed || m.v[o].fixed)
                continue;
            const int d = m.v[p].degree + m.v[b].degree;
            const int a = m.v[h].degree + m.v[mm].degree;
            const int c = m.v[l].degree + m.v[o].degree;
            if (d < 9)
                continue;
            if (d >= a + 3 && c >= a) {
                const std::array<int, 4> first {h, l, p, mm};
                const std::array<int, 4> second {mm, o, b, h};
                if (!IsConvexLoop(first) || !IsConvexLoop(second))
                    continue;
                // e becomes m -> h in (h, l, p, m), t becomes h -> m in (m, o, b, h).
                m.h[e].origin = mm;
                m.h[t].origin = h;
                m.Link(hl, lp), m.Link(lp, pm), m.Link(pm, e), m.Link(e, hl);
                m.Link(mo, ob), m.Link(ob, bh), m.Link(bh, t), m.Link(t, mo);
                ++m.v[h].degree, ++m.v[mm].degree;
            } else if (d >= c + 3 && a >= c) {
                const std::array<int, 4> first {l, p, mm, o};
                const std::array<int, 4> second {o, b, h, l};
                if (!IsConvexLoop(first) || !IsConvexLoop(second))
                    continue;
                // e becomes o -> l in (l, p, m, o), t becomes l -> o in (o, b, h, l).
                m.h[e].origin = o;
                m.h[t].origin = l;
                m.Link(lp, pm), m.Link(pm, mo), m.Link(mo, e), m.Link(e, lp);
                m.Link(ob, bh), m.Link(bh, hl), m.Link(hl, t), m.Link(t, ob);
                ++m.v[l].degree, ++m.v[o].degree;
            } else {
                continue;
            }
            --m.v[p].degree, --m.v[b].degree;
            if (m.v[p].edge == e)
                m.v[p].edge = pm;
            if (m.v[b].edge == t)
                m.v[b].edge = bh;
            break; // p's fan changed; go on with the next vertex
        }
    }
}

void CQuadConverter::Smooth()
{
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (int id : m.set) {
            Vertex &vertex = m.v[id];
            if (vertex.fixed || vertex.edge < 0)
                continue;
            double sx = 0.0, sy = 0.0;
            int faces = 0;
            m.ForEachOutgoing(id, [&](int e) {
                const int c1 = m.h[e].next;
                const int c2 = m.h[c1].next;
                const int c3 = m.h[c2].next;
                const std::array<std::pair<int, double>, 3> corners {
                    {{m.h[c1].origin, 1.0}, {m.h[c2].origin, 2.0}, {m.h[c3].origin, 1.0}}};
                for (const auto &[corner, weight] : corners) {
                    sx += weight * m.v[corner].x;
                    sy += weight * m.v[corner].y;
                }
                ++faces;
                return true;
            });
            if (faces == 0)
                continue;
            const double oldX = vertex.x, oldY = vertex.y;
            const int badBefore = BadCornersAround(id);
            vertex.x = sx / (4.0 * faces);
            vertex.y = sy / (4.0 * faces);
            if (BadCornersAround(id) > badBefore) {
                vertex.x = oldX;
                vertex.y = oldY;
            }
        }
    }
}

// Corners that are not strictly convex in the faces at a vertex. A move of the vertex that
// raises this count (folds a face, or makes a quadrilateral re-entrant so that one of its halves
// turns clockwise) is undone.
int CQuadConverter::BadCornersAround(int vertex) const
{
    int bad = 0;
    m.ForEachOutgoing(vertex, [&](int f) {
        int k = f;
        int guard = 0;
        do {
            const Vertex &o = m.v[m.h[k].origin];
            const Vertex &n = m.v[m.Destination(k)];
            const Vertex &p = m.v[m.h[m.h[k].prev].origin];
            if (!((n.x - o.x) * (p.y - o.y) - (n.y - o.y) * (p.x - o.x) > 0.0))
                ++bad;
            k = m.h[k].next;
        } while (k != f && ++guard < 8);
        return true;
    });
    return bad;
}

// 2 sqrt 3 |cross of the two sides at the corner| / (sum of the squared sides of the triangle).
double CQuadConverter::CornerQuality(int e) const
{
    const Vertex &o = m.v[m.h[e].origin];
    const Vertex &n = m.v[m.Destination(e)];
    const Vertex &p = m.v[m.h[m.h[e].prev].origin];
    const double ux = n.x - o.x, uy = n.y - o.y;
    const double vx = p.x - o.x, vy = p.y - o.y;
    const double wx = n.x - p.x, wy = n.y - p.y;
    const double sum = ux * ux + uy * uy + vx * vx + vy * vy + wx * wx + wy * wy;
    if (!(sum > 0.0))
        return 0.0;
    return 2.0 * std::sqrt(3.0) * std::fabs(ux * vy - uy * vx) / sum;
}

double CQuadConverter::FaceQuality(int e) const
{
    std::vector<double> q;
    int k = e;
    do {
        q.push_back(CornerQuality(k));
        k = m.h[k].next;
    } while (k != e && q.size() < 8);
    if (q.size() != 4)
        return 1.0;
    std::sort(q.begin(), q.end());
    const double denominator = q[2] * q[3];
    return denominator > 0.0 ? q[0] * q[1] / denominator : 0.0;
}

void CQuadConverter::RepairAngles()
{
    constexpr double kQuarter = std::numbers::pi / 4.0;
    for (std::size_t position = 0; position < m.set.size(); ++position) {
        const int id = m.set[position];
        std::vector<int> outgoing;
        m.ForEachOutgoing(id, [&](int e) {
            outgoing.push_back(e);
            return true;
        });
        for (int e : outgoing) {
            const double angle = m.FaceAngleAt(e);
            if (m.v[id].fixed) {
                if (m.FaceSize(e) != 4 || angle <= kWideQuadCorner)
                    continue;
                // A diagonal from the vertex to the opposite corner makes two triangles; not
                // when one of them would have no area.
                const int e1 = m.h[e].next, e2 = m.h[e1].next, e3 = m.h[e2].next;
                const std::array<int, 3> firstTriangle {id, m.h[e1].origin, m.h[e2].origin};
                const std::array<int, 3> secondTriangle {id, m.h[e2].origin, m.h[e3].origin};
                if (!IsConvexLoop(firstTriangle) || !IsConvexLoop(secondTriangle))
                    continue;
                const int out = m.NewHalfEdge(id);
                const int in = m.NewHalfEdge(m.h[e2].origin);
                m.Link(e3, out);
                m.Link(out, e2);
                m.Link(e1, in);
                m.Link(in, e);
                m.Pair(out, in);
                ++m.v[id].degree;
                ++m.v[m.h[e2].origin].degree;
                continue;
            }
            if (std::fabs(angle - std::numbers::pi / 2.0) <= kQuarter)
                continue;
            Vertex &vertex = m.v[id];
            double sumLengths = 0.0, dx = 0.0, dy = 0.0;
            int degree = 0;
            m.ForEachOutgoing(id, [&](int f) {
                double l = std::numbers::pi / 2.0 - m.FaceAngleAt(f);
                if (std::fabs(l) <= kQuarter)
                    l = 0.0;
                const int opposite = m.h[m.h[f].prev].prev;
                const Vertex &o = m.v[m.h[opposite].origin];
                const double ox = o.x - vertex.x, oy = o.y - vertex.y;
                const double length = std::hypot(ox, oy);
                if (length > 0.0) {
                    dx += l * ox / length;
                    dy += l * oy / length;
                }
                sumLengths += length;
                ++degree;
                return true;
            });
            if (degree == 0)
                continue;
            const double scale = sumLengths / (degree * 2.0 * std::numbers::pi);
            const double oldX = vertex.x, oldY = vertex.y;
            const int badBefore = BadCornersAround(id);
            vertex.x += scale * dx;
            vertex.y += scale * dy;
            bool poor = false;
            m.ForEachOutgoing(id, [&](int f) {
                poor = poor || FaceQuality(f) < kSmallestFaceQuality;
                return !poor;
            });
            if (poor || BadCornersAround(id) > badBefore) {
                vertex.x = oldX;
                vertex.y = oldY;
            }
        }
    }
}

} // namespace quad_conversion_detail
