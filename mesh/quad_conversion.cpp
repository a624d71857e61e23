// The quadrilateral conversion on a half-edge structure: building and checking the structure,
// the order of the passes, and the extraction of the result.

#include "mesh/quad_conversion_half_edges.h"

#include <algorithm>
#include <unordered_map>

namespace quad_conversion_detail {

// Copies the points in, then creates three linked half-edges per triangle and counts each corner's
// degree. byEnds maps each directed pair (origin, destination) to its half-edge, so an index out
// of range, or a directed edge used twice, fails the build.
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
        // The key is ordered: key(1, 2) is 0x0000000100000002 and differs from key(2, 1).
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
        // The twin is the half-edge stored under the reversed ends; a half-edge with no such entry
        // lies on the border.
        auto twin = byEnds.find(key(m.Destination(e), m.h[e].origin));
        if (twin != byEnds.end())
            m.h[e].twin = twin->second;
    }
    for (int e = 0; e < static_cast<int>(m.h.size()); ++e) {
        Vertex &o = m.v[m.h[e].origin];
        // Each vertex's entry becomes a half-edge without a twin when it has one, so that rotation
        // around a border vertex starts at the border.
        if (o.edge < 0 || (m.h[e].twin < 0 && m.h[o.edge].twin >= 0))
            o.edge = e;
    }
    // Out-of-range constraints are skipped. A constraint with no half-edge in its direction still
    // makes both ends fixed and front.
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
    // The caller's input arrays are emptied and their memory is returned.
    vertices.clear();
    vertices.shrink_to_fit();
    triangles.clear();
    triangles.shrink_to_fit();
    return true;
}

// Walks each vertex's fan degree times from its entry and checks origins, mutual twins, boundary
// flags on both twins, front ends and next/prev links. The fan steps through the twin of prev and
// may run out only on its last step.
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
        // After a full walk around a vertex whose entry has a twin and is not a boundary edge, the
        // walk must return to the entry.
        if (vertex.degree > 0 && e != vertex.edge && !m.h[vertex.edge].boundary
            && m.h[vertex.edge].twin >= 0)
            return false;
    }
    return true;
}

void CQuadConverter::Extract(CQuadConvertResult &result)
{
    result.vertices.clear();
    result.faces.clear();
    for (int id : m.set)
        result.vertices.emplace_back(m.v[id].x, m.v[id].y);
    // Visited flags make each face traced once; corners are capped at 8. Only faces with 3 or 4
    // corners are written, using each vertex's stored index.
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
    // The passes run only on a structure that was built and checked, in this fixed order, ending
    // with the extraction.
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

} // namespace quad_conversion_detail

bool QuadConvert(std::vector<CGeoPoint> vertices, std::vector<std::array<int, 3>> triangles,
                 const std::vector<std::pair<int, int>> &constraints,
                 const std::function<void(double)> &progress, CQuadConvertResult &result)
{
    // The inputs are taken by value because Build clears them. The result is emptied before the
    // run and again on failure.
    result = {};
    quad_conversion_detail::CQuadConverter converter(progress);
    if (!converter.Run(vertices, triangles, constraints, result)) {
        result = {};
        return false;
    }
    return true;
}
