#pragma once

// The half-edge structure of the quadrilateral conversion and the converter that runs on it.
// Records live in vectors and refer to each other by index; -1 means none. Internal to the
// conversion's source files.

#include "mesh/quad_conversion.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

namespace quad_conversion_detail {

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
inline double AngleBetween(double ux, double uy, double vx, double vy)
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

} // namespace quad_conversion_detail
