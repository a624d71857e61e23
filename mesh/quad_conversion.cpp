// The half-edge pipeline of the quadrilateral conversion: structure and consistency check, front
// preparation (even loops, wide corners), front-advancing merging of triangle pairs, clean-up,
// smoothing, angle repair and extraction. Records live in vectors and refer to each other by
// index; -1 means none.

#include "mesh/quad_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <unordered_map>

namespace {

constexpr double kWideCorner = 2.356194490192345; // 135 degrees
constexpr double kVeryWideCorner = 3.9269908169872414; // 225 degrees
constexpr double kWideQuadCorner = 2.5132741228718345; // 144 degrees
constexpr double kSmallestFaceQuality = 0.36;
constexpr int kMergeReportInterval = 50;
constexpr int kSmoothingPasses = 3;
constexpr int kCleanUpRounds = 2;

struct Vertex
{
    int index = -1; // position in the vertex set; -1 once removed
    double x = 0.0;
    double y = 0.0;
    bool fixed = false;
    bool front = false;
    int degree = 0;
    int edge = -1;
};

struct HalfEdge
{
    int next = -1;
    int prev = -1;
    int twin = -1;
    int origin = -1;
    bool front = false; // in the front list
    bool boundary = false;
    std::uint8_t colour = 0; // 0 none, 1 and 2 alternate along a front loop, 3 done
    bool visited = false;
    bool alive = true;
    int listPrevious = -1; // links of the front list
    int listNext = -1;
};

// Angle counter-clockwise from direction (ux, uy) to direction (vx, vy), in 0 .. 2 pi.
double AngleBetween(double ux, double uy, double vx, double vy)
{
    const double lu = std::hypot(ux, uy);
    const double lv = std::hypot(vx, vy);
    if (!(lu > 0.0) || !(lv > 0.0))
        return 0.0;
    ux /= lu;
    uy /= lu;
    vx /= lv;
    vy /= lv;
    if (std::fabs(ux - vx) < 1e-9 && std::fabs(uy - vy) < 1e-9)
        return 0.0;
    if (std::fabs(ux + vx) < 1e-9 && std::fabs(uy + vy) < 1e-9)
        return std::numbers::pi;
    double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (a < 0.0)
        a += 2.0 * std::numbers::pi;
    return a;
}

class CHalfEdgeMesh
{
public:
    std::vector<Vertex> v;
    std::vector<HalfEdge> h;
    std::vector<int> set; // vertex ids in set order
    int frontHead = -1;
    int frontTail = -1;

    int Destination(int e) const { return h[h[e].next].origin; }

    int AddVertex(double x, double y)
    {
        const int id = static_cast<int>(v.size());
        Vertex vertex;
        vertex.x = x;
        vertex.y = y;
        vertex.index = static_cast<int>(set.size());
        v.push_back(vertex);
        set.push_back(id);
        return id;
    }

    void RemoveVertex(int id)
    {
        const int position = v[id].index;
        if (position < 0)
            return;
        const int last = set.back();
        set[position] = last;
        v[last].index = position;
        set.pop_back();
        v[id].index = -1;
        v[id].edge = -1;
        v[id].degree = 0;
    }

    int NewHalfEdge(int origin)
    {
        HalfEdge e;
        e.origin = origin;
        h.push_back(e);
        return static_cast<int>(h.size()) - 1;
    }

    // ---- the front list
    void Append(int e)
    {
        if (h[e].front)
            return;
        h[e].front = true;
        h[e].listPrevious = frontTail;
        h[e].listNext = -1;
        if (frontTail >= 0)
            h[frontTail].listNext = e;
        else
            frontHead = e;
        frontTail = e;
    }
    void Unlist(int e)
    {
        if (!h[e].front)
            return;
        const int p = h[e].listPrevious;
        const int n = h[e].listNext;
        (p >= 0 ? h[p].listNext : frontHead) = n;
        (n >= 0 ? h[n].listPrevious : frontTail) = p;
        h[e].front = false;
        h[e].listPrevious = h[e].listNext = -1;
    }

    int FaceSize(int e) const
    {
        int count = 0;
        int k = e;
        do {
            ++count;
            k = h[k].next;
        } while (k != e && count <= 8);
        return count;
    }

    void Link(int a, int b)
    {
        h[a].next = b;
        h[b].prev = a;
    }
    void Pair(int a, int b)
    {
        h[a].twin = b;
        h[b].twin = a;
    }

    // The triangle of e becomes three around its centroid; e keeps its place in one of them.
    int SplitAtCentroid(int e)
    {
        const int e1 = h[e].next;
        const int e2 = h[e].prev;
        const int a = h[e].origin, b = h[e1].origin, c = h[e2].origin;
        const int m = AddVertex((v[a].x + v[b].x + v[c].x) / 3.0, (v[a].y + v[b].y + v[c].y) / 3.0);
        const int bm = NewHalfEdge(b), ma = NewHalfEdge(m);
        const int cm = NewHalfEdge(c), mb = NewHalfEdge(m);
        const int am = NewHalfEdge(a), mc = NewHalfEdge(m);
        Link(e, bm), Link(bm, ma), Link(ma, e);
        Link(e1, cm), Link(cm, mb), Link(mb, e1);
        Link(e2, am), Link(am, mc), Link(mc, e2);
        Pair(bm, mb), Pair(cm, mc), Pair(am, ma);
        v[m].degree = 3;
        v[m].edge = ma;
        ++v[a].degree, ++v[b].degree, ++v[c].degree;
        return m;
    }

    // The edge of e and its twin (both in triangles) split at the midpoint into four triangles.
    bool SplitEdge(int e)
    {
        const int t = h[e].twin;
        if (t < 0 || h[e].boundary || FaceSize(e) != 3 || FaceSize(t) != 3)
            return false;
        const int en = h[e].next, ep = h[e].prev, tn = h[t].next, tp = h[t].prev;
        const int a = h[e].origin, b = h[t].origin, c = h[ep].origin, d = h[tp].origin;
        const int m = AddVertex((v[a].x + v[b].x) / 2.0, (v[a].y + v[b].y) / 2.0);
        // e: a -> m, t: b -> m.
        const int mb = NewHalfEdge(m), ma = NewHalfEdge(m);
        const int mc = NewHalfEdge(m), cm = NewHalfEdge(c);
        const int md = NewHalfEdge(m), dm = NewHalfEdge(d);
        Link(e, mc), Link(mc, ep), Link(ep, e);
        Link(mb, en), Link(en, cm), Link(cm, mb);
        Link(t, md), Link(md, tp), Link(tp, t);
        Link(ma, tn), Link(tn, dm), Link(dm, ma);
        Pair(e, ma), Pair(t, mb), Pair(mc, cm), Pair(md, dm);
        v[m].degree = 4;
        v[m].edge = mb;
        ++v[c].degree, ++v[d].degree;
        return true;
    }

    // Removes the edge of s (and its twin), joining the two faces.
    void RemoveEdge(int s)
    {
        const int t = h[s].twin;
        const int a = h[s].origin, b = h[t].origin;
        Link(h[s].prev, h[t].next);
        Link(h[t].prev, h[s].next);
        if (v[a].edge == s)
            v[a].edge = h[t].next;
        if (v[b].edge == t)
            v[b].edge = h[s].next;
        --v[a].degree;
        --v[b].degree;
        Unlist(s);
        Unlist(t);
        h[s].alive = h[t].alive = false;
    }

    double FaceAngleAt(int e) const
    {
        // Angle at e's origin inside its face: from the direction of e to the direction back
        // along the incoming half-edge.
        const Vertex &o = v[h[e].origin];
        const Vertex &n = v[Destination(e)];
        const Vertex &p = v[h[h[e].prev].origin];
        return AngleBetween(n.x - o.x, n.y - o.y, p.x - o.x, p.y - o.y);
    }

    // Outgoing half-edges of a vertex, rotating by prev.twin from its edge.
    template<typename F> void ForEachOutgoing(int vertex, F &&f) const
    {
        const int start = v[vertex].edge;
        if (start < 0)
            return;
        int e = start;
        int guard = 0;
        do {
            if (!f(e))
                return;
            e = h[h[e].prev].twin;
        } while (e >= 0 && e != start && ++guard < 64);
    }
};

class CQuadConverter
{
public:
    CQuadConverter(const std::function<void(double)> &progress)
        : m_progress(progress)
    {
    }

    bool Run(std::vector<CGeoPoint> &vertices, std::vector<std::array<int, 3>> &triangles,
             const std::vector<std::pair<int, int>> &constraints, CQuadConvertResult &result);

private:
    void Report(double fraction)
    {
        if (m_progress)
            m_progress(fraction);
    }
    bool Build(std::vector<CGeoPoint> &vertices, std::vector<std::array<int, 3>> &triangles,
               const std::vector<std::pair<int, int>> &constraints);
    bool Consistent() const;
    int NextBoundary(int e) const;
    void ColourFront();
    void WidenCorners();
    int ColourAt(int s) const;
    void Merge();
    void CleanUp();
    void SwapEdges();
    void CollapseDiagonals();
    void RemoveDegreeThreePairs();
    bool RemoveDegreeThreePair(int p);
    bool MayLoseEdge(int vertex) const;
    bool IsConvexLoop(std::span<const int> corners) const;
    void Smooth();
    void RepairAngles();
    double CornerQuality(int e) const;
    int BadCornersAround(int vertex) const;
    double FaceQuality(int e) const;
    void Extract(CQuadConvertResult &result);

    CHalfEdgeMesh m;
    const std::function<void(double)> &m_progress;
};

bool CQuadConverter::Build(std::vector<CGeoPoint> &vertices,
                           std::vector<std::array<int, 3>> &triangles,
                           const std::vector<std::pair<int, int>> &constraints)
{
    const int n = static_cast<int>(vertices.size());
    m.v.reserve(n + 100);
    m.set.reserve(n + 100);
    for (const CGeoPoint &p : vertices)
        m.AddVertex(p.x, p.y);
    std::unordered_map<std::uint64_t, int> byEnds;
    auto key = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32)
            | static_cast<std::uint32_t>(b);
    };
    m.h.reserve(triangles.size() * 3 * 2);
    for (const auto &t : triangles) {
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= n || t[1] >= n || t[2] >= n)
            return false;
        const int first = static_cast<int>(m.h.size());
        for (int k = 0; k < 3; ++k) {
            m.NewHalfEdge(t[k]);
            ++m.v[t[k]].degree;
        }
        for (int k = 0; k < 3; ++k)
            m.Link(first + k, first + (k + 1) % 3);
        for (int k = 0; k < 3; ++k) {
            if (!byEnds.emplace(key(t[k], t[(k + 1) % 3]), first + k).second)
                return false; // two triangles on the same side of one edge
        }
    }
    for (int e = 0; e < static_cast<int>(m.h.size()); ++e) {
        auto twin = byEnds.find(key(m.Destination(e), m.h[e].origin));
        if (twin != byEnds.end())
            m.h[e].twin = twin->second;
    }
    for (int e = 0; e < static_cast<int>(m.h.size()); ++e) {
        Vertex &o = m.v[m.h[e].origin];
        if (o.edge < 0 || (m.h[e].twin < 0 && m.h[o.edge].twin >= 0))
            o.edge = e;
    }
    for (const auto &[a, b] : constraints) {
        if (a < 0 || b < 0 || a >= n || b >= n)
            continue;
        m.v[a].fixed = m.v[b].fixed = true;
        m.v[a].front = m.v[b].front = true;
        auto found = byEnds.find(key(a, b));
        if (found == byEnds.end())
            continue;
        HalfEdge &e = m.h[found->second];
        if (e.front && e.boundary)
            continue;
        e.boundary = true;
        m.Append(found->second);
    }
    vertices.clear();
    vertices.shrink_to_fit();
    triangles.clear();
    triangles.shrink_to_fit();
    return true;
}

bool CQuadConverter::Consistent() const
{
    for (int id : m.set) {
        const Vertex &vertex = m.v[id];
        int e = vertex.edge;
        if (vertex.degree > 0 && e < 0)
            return false;
        for (int k = 0; k < vertex.degree; ++k) {
            if (e < 0 || m.h[e].origin != id)
                return false;
            const HalfEdge &he = m.h[e];
            if (he.twin >= 0 && m.h[he.twin].twin != e)
                return false;
            if (he.boundary && he.twin >= 0 && !m.h[he.twin].boundary)
                return false;
            if (he.front && (!m.v[he.origin].front || !m.v[m.Destination(e)].front))
                return false;
            if (m.h[he.next].prev != e || m.h[he.prev].next != e)
                return false;
            const int next = m.h[he.prev].twin;
            if (k + 1 < vertex.degree && next < 0)
                return false;
            e = next;
        }
        if (vertex.degree > 0 && e != vertex.edge && !m.h[vertex.edge].boundary
            && m.h[vertex.edge].twin >= 0)
            return false;
    }
    return true;
}

// The next boundary half-edge along the loop of e: e.next, or across twins until one is boundary.
// A half-edge without twin counts as boundary.
int CQuadConverter::NextBoundary(int e) const
{
    int k = m.h[e].next;
    for (int guard = 0; guard < 64; ++guard) {
        if (m.h[k].boundary || m.h[k].twin < 0)
            return k;
        k = m.h[m.h[k].twin].next;
    }
    return -1;
}

void CQuadConverter::ColourFront()
{
    std::uint8_t colour = 1;
    auto other = [](std::uint8_t c) -> std::uint8_t { return c == 1 ? 2 : 1; };
    const int limit = static_cast<int>(m.h.size()) + 1;
    for (int e = m.frontHead; e >= 0;) {
        const int following = m.h[e].listNext;
        if (m.h[e].colour != 0) {
            e = following;
            continue;
        }
        m.h[e].colour = colour;
        colour = other(colour);
        int last = e;
        int k = NextBoundary(e);
        for (int guard = 0; k >= 0 && k != e && guard < limit; ++guard) {
            if (m.h[k].colour != 0)
                break;
            m.h[k].colour = colour;
            colour = other(colour);
            last = k;
            k = NextBoundary(k);
        }
        if (colour != m.h[e].colour && last != e) {
            // An odd loop: cut the last edge's triangle off the front.
            int q = last;
            if (m.v[m.h[m.h[q].prev].origin].front && m.FaceSize(q) == 3)
                m.SplitAtCentroid(q);
            const std::array<std::pair<int, std::uint8_t>, 2> sides {
                {{m.h[q].prev, m.h[q].colour}, {m.h[q].next, colour}}};
            for (int side = 0; side < 2; ++side) {
                const auto [s, c] = sides[side];
                if (m.h[s].front) {
                    m.Unlist(s);
                    m.h[s].colour = 3;
                    continue;
                }
                const int t = m.h[s].twin;
                if (t < 0)
                    continue;
                m.h[t].boundary = true;
                m.h[t].colour = c;
                m.h[s].boundary = true;
                if (side == 1)
                    m.v[m.h[t].origin].front = true;
                m.Append(t);
            }
            m.Unlist(q);
            m.h[q].colour = 3;
        }
        e = m.h[e].front ? m.h[e].listNext : following;
        if (e >= 0 && !m.h[e].front)
            e = m.frontHead;
    }
}

void CQuadConverter::WidenCorners()
{
    std::vector<int> front;
    for (int e = m.frontHead; e >= 0; e = m.h[e].listNext)
        front.push_back(e);
    std::vector<std::uint8_t> split(m.h.size(), 0);
    for (int e : front) {
        if (!m.h[e].alive || !m.h[e].front)
            continue;
        const int vertex = m.h[e].origin;
        int b = m.h[e].prev;
        std::vector<int> fan {e}; // outgoing half-edges from e towards b
        for (int guard = 0; guard < 64 && !m.h[b].boundary; ++guard) {
            const int t = m.h[b].twin;
            if (t < 0)
                break;
            fan.push_back(t);
            b = m.h[t].prev;
        }
        if (!m.h[b].boundary || fan.size() < 2)
            continue;
        const Vertex &o = m.v[vertex];
        const Vertex &n = m.v[m.Destination(e)];
        const Vertex &p = m.v[m.h[b].origin];
        const double corner = AngleBetween(n.x - o.x, n.y - o.y, p.x - o.x, p.y - o.y);
        if (corner < kWideCorner)
            continue;
        for (std::size_t i = 0; i + 1 < fan.size(); ++i) {
            const int f1 = fan[i], f2 = fan[i + 1];
            if (m.FaceSize(f1) != 3 || m.FaceSize(f2) != 3)
                continue;
            const double a1 = m.FaceAngleAt(f1);
            const double a2 = m.FaceAngleAt(f2);
            const int o1 = m.h[f1].next, o2 = m.h[f2].next;
            if (a1 + a2 <= kWideCorner)
                continue;
            if (m.h[o1].boundary || m.h[o1].front || m.h[o2].boundary || m.h[o2].front)
                continue;
            const int larger = a1 > a2 ? o1 : o2;
            const int smaller = larger == o1 ? o2 : o1;
            auto trySplit = [&](int edge) {
                if (edge < static_cast<int>(split.size()) && split[edge])
                    return;
                const int twin = m.h[edge].twin;
                if (m.SplitEdge(edge)) {
                    if (edge < static_cast<int>(split.size()))
                        split[edge] = 1;
                    if (twin >= 0 && twin < static_cast<int>(split.size()))
                        split[twin] = 1;
                }
            };
            trySplit(larger);
            if (corner >= kVeryWideCorner)
                trySplit(smaller);
        }
    }
}

int CQuadConverter::ColourAt(int s) const
{
    int k = s;
    for (int guard = 0; guard < 64 && k >= 0; ++guard) {
        if (m.h[k].colour != 0)
            return m.h[k].colour;
        const int t = m.h[k].twin;
        if (t < 0)
            return 0; // the border of the structure: no colour
        k = m.h[t].next;
        if (k == s)
            return 0;
    }
    return 0;
}

void CQuadConverter::Merge()
{
    bool alternate = false;
    int merges = 0;
    double fraction = 0.15;
    auto mergeable = [&](int s) {
        const int t = m.h[s].twin;
        return t >= 0 && !m.h[s].boundary && m.FaceSize(t) == 3;
    };
    while (m.frontHead >= 0) {
        const int e = m.frontHead;
        m.Unlist(e);
        if (!m.h[e].alive || m.FaceSize(e) != 3)
            continue;
        const std::uint8_t colour = m.h[e].colour;
        const int c = m.h[m.h[e].prev].origin;
        const int acrossPrev = m.h[e].prev;
        const int acrossNext = m.h[e].next;
        auto farCorner = [&](int s) {
            const int t = m.h[s].twin;
            return t >= 0 ? m.h[m.h[t].prev].origin : -1;
        };
        auto farColour = [&](int s) {
            const int t = m.h[s].twin;
            return t >= 0 ? ColourAt(m.h[t].prev) : 0;
        };
        int across = -1;
        bool splitFirst = false;
        const int fp = farCorner(acrossPrev);
        const int fn = farCorner(acrossNext);
        if (!m.v[c].front) {
            if (fp >= 0 && m.v[fp].front) {
                across = acrossPrev;
                splitFirst = farColour(acrossPrev) == colour;
            } else if (fn >= 0 && m.v[fn].front) {
                across = acrossNext;
                splitFirst = farColour(acrossNext) != colour;
            } else {
                across = alternate ? acrossNext : acrossPrev;
                alternate = !alternate;
            }
        } else if (ColourAt(m.h[e].prev) == colour) {
            across = acrossPrev;
            splitFirst = fp >= 0 && m.v[fp].front && farColour(acrossPrev) == colour;
        } else {
            across = acrossNext;
            splitFirst = fn >= 0 && m.v[fn].front && farColour(acrossNext) != colour;
        }
        if (!mergeable(across)) {
            const int other = across == acrossPrev ? acrossNext : acrossPrev;
            if (!mergeable(other))
                continue;
            across = other;
            splitFirst = false;
        }
        if (splitFirst)
            m.SplitAtCentroid(m.h[across].twin);
        m.RemoveEdge(across);

        // Advance the front over the new quadrilateral (e, e.next, e.next.next, e.prev).
        const std::uint8_t otherColour = colour == 1 ? 2 : 1;
        const std::array<std::pair<int, std::uint8_t>, 3> sides {
            {{m.h[e].prev, colour}, {m.h[e].next, colour}, {m.h[m.h[e].next].next, otherColour}}};
        for (const auto &[s, sideColour] : sides) {
            const int t = m.h[s].twin;
            if (t >= 0 && !m.h[s].boundary && !m.h[s].front) {
                m.h[t].colour = sideColour;
                m.Append(t);
            } else if (m.h[s].front) {
                m.Unlist(s);
            }
        }
        int k = e;
        do {
            m.Unlist(k);
            m.h[k].colour = 0;
            k = m.h[k].next;
        } while (k != e);
        m.v[m.h[m.h[e].prev].origin].front = true;
        m.v[m.h[m.h[m.h[e].next].next].origin].front = true;

        if (++merges >= 49 && (merges - 49) % kMergeReportInterval == 0) {
            fraction += 0.005;
            if (fraction <= 0.55)
                Report(fraction);
        }
    }
}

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

void CQuadConverter::Extract(CQuadConvertResult &result)
{
    result.vertices.clear();
    result.faces.clear();
    for (int id : m.set)
        result.vertices.emplace_back(m.v[id].x, m.v[id].y);
    for (int id : m.set) {
        m.ForEachOutgoing(id, [&](int d) {
            if (m.h[d].visited)
                return true;
            std::vector<int> corners;
            int k = d;
            do {
                m.h[k].visited = true;
                corners.push_back(m.v[m.h[k].origin].index);
                k = m.h[k].next;
            } while (k != d && corners.size() < 8);
            if (corners.size() == 4)
                result.faces.push_back({corners[1], corners[2], corners[3], corners[0]});
            else if (corners.size() == 3)
                result.faces.push_back({corners[1], corners[1], corners[2], corners[0]});
            return true;
        });
    }
}

bool CQuadConverter::Run(std::vector<CGeoPoint> &vertices,
                         std::vector<std::array<int, 3>> &triangles,
                         const std::vector<std::pair<int, int>> &constraints,
                         CQuadConvertResult &result)
{
    if (!Build(vertices, triangles, constraints) || !Consistent())
        return false;
    ColourFront();
    WidenCorners();
    Merge();
    CleanUp();
    Smooth();
    RepairAngles();
    Report(0.55);
    Extract(result);
    return true;
}

} // namespace

bool QuadConvert(std::vector<CGeoPoint> vertices, std::vector<std::array<int, 3>> triangles,
                 const std::vector<std::pair<int, int>> &constraints,
                 const std::function<void(double)> &progress, CQuadConvertResult &result)
{
    result = {};
    CQuadConverter converter(progress);
    if (!converter.Run(vertices, triangles, constraints, result)) {
        result = {};
        return false;
    }
    return true;
}
