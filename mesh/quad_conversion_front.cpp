// Front preparation (even loops, wide corners) and the front-advancing merging of triangle pairs
// of the quadrilateral conversion.
#include "mesh/quad_conversion_half_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace quad_conversion_detail {

// The next boundary half-edge along the loop of e: e.next, or across twins until one is boundary.
// A half-edge without twin counts as boundary.
int CQuadConverter::NextBoundary(int e) const
{
    int k = m.h[e].next;
    // Each step moves to the next half-edge around the current destination; after 64 steps without
    // a boundary the search returns -1, which callers treat as the end of the loop.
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
    // limit bounds each loop walk by the half-edge count, so a walk that never returns to e still
    // stops.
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
        // The walk stops at an already coloured half-edge, on returning to e, or when NextBoundary
        // gives -1.
        for (int guard = 0; k >= 0 && k != e && guard < limit; ++guard) {
            if (m.h[k].colour != 0)
                break;
            m.h[k].colour = colour;
            colour = other(colour);
            last = k;
            k = NextBoundary(k);
        }
        // After the walk, colour is the value the next half-edge would take, so it differs from
        // e's colour exactly when an odd number were coloured: three half-edges get 1, 2, 1,
        // leaving colour at 2.
        if (colour != m.h[e].colour && last != e) {
            // An odd loop: cut the last edge's triangle off the front.
            int q = last;
            // When the corner opposite q is on the front, the triangle is first split at its
            // centroid, so q's triangle gets the new vertex as its third corner.
            if (m.v[m.h[m.h[q].prev].origin].front && m.FaceSize(q) == 3)
                m.SplitAtCentroid(q);
            // The loop is rerouted round the other two sides of q's triangle: the twin of prev
            // takes q's colour and the twin of next takes the following one, so 1, 2, 1 becomes 1,
            // 2, 1, 2. A side already on the front is instead dropped and marked done.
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
        // If the cut unlisted e or the saved successor, the scan restarts at the head; coloured
        // half-edges are skipped there.
        e = m.h[e].front ? m.h[e].listNext : following;
        if (e >= 0 && !m.h[e].front)
            e = m.frontHead;
    }
}

void CQuadConverter::WidenCorners()
{
    // The front is copied before any split, so the scan covers exactly the half-edges listed at
    // the start.
    std::vector<int> front;
    for (int e = m.frontHead; e >= 0; e = m.h[e].listNext)
        front.push_back(e);
    // split stops an edge or its twin being split twice; half-edges created by splits lie past its
    // size and stay unmarked.
    std::vector<std::uint8_t> split(m.h.size(), 0);
    for (int e : front) {
        if (!m.h[e].alive || !m.h[e].front)
            continue;
        const int vertex = m.h[e].origin;
        int b = m.h[e].prev;
        std::vector<int> fan {e}; // outgoing half-edges from e towards b
        // Rotating by prev.twin collects the triangles around vertex until the incoming boundary
        // half-edge b; a twinless edge or 64 steps end the fan, and the vertex is then skipped.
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
        // corner is the angle at vertex from the next boundary vertex to the previous one, e.g. 90
        // degrees at a square's corner, which is below kWideCorner and left alone.
        const double corner = AngleBetween(n.x - o.x, n.y - o.y, p.x - o.x, p.y - o.y);
        if (corner < kWideCorner)
            continue;
        // For each adjacent triangle pair whose angles at vertex add to over 135 degrees, the far
        // edge of the wider one is split at its midpoint, and the narrower one's too for corners
        // of 225 degrees or more.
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
    // Rotates around s's origin by twin.next and returns the first colour found; a twinless
    // half-edge, a full turn or 64 steps give 0.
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
    // A side can go only if it has a twin, is not boundary and the triangle across is a triangle,
    // so removing it leaves a quadrilateral.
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
        // c is the corner opposite e, shared by the two candidate sides e.prev and e.next.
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
        // When c is not on the front, a side whose far corner is on the front is preferred; with
        // neither, successive merges alternate sides.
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
        // If the chosen side cannot be merged, the other is tried without a split; if neither can,
        // e simply leaves the front.
        if (!mergeable(across)) {
            const int other = across == acrossPrev ? acrossNext : acrossPrev;
            if (!mergeable(other))
                continue;
            across = other;
            splitFirst = false;
        }
        // Splitting the neighbour at its centroid keeps the twin in a triangle whose third corner
        // is the new vertex, so the quadrilateral takes that vertex instead of the front vertex
        // beyond.
        if (splitFirst)
            m.SplitAtCentroid(m.h[across].twin);
        m.RemoveEdge(across);

        // Advance the front over the new quadrilateral (e, e.next, e.next.next, e.prev).
        const std::uint8_t otherColour = colour == 1 ? 2 : 1;
        // Interior sides not yet on the front pass it on: their twins are appended, e.prev and
        // e.next with e's colour and the side opposite e with the other colour; sides already on
        // the front leave it.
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
        // Every half-edge of the new quadrilateral leaves the front and loses its colour.
        int k = e;
        do {
            m.Unlist(k);
            m.h[k].colour = 0;
            k = m.h[k].next;
        } while (k != e);
        m.v[m.h[m.h[e].prev].origin].front = true;
        m.v[m.h[m.h[m.h[e].next].next].origin].front = true;

        // From merge 49 on, every kMergeReportInterval merges raise the fraction by 0.005 from
        // 0.15, so the first report is 0.155; reporting stops once it passes 0.55.
        if (++merges >= 49 && (merges - 49) % kMergeReportInterval == 0) {
            fraction += 0.005;
            if (fraction <= 0.55)
                Report(fraction);
        }
    }
}

} // namespace quad_conversion_detail
