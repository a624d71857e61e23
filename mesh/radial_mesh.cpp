// The radial mesh around a single excavation: rings of nodes along rays from its centre, spaced
// by the mean segment length of the ring inside, out to a distance set by the expansion factor,
// and shrinking rings with a centre fan inside the excavation.

#include "mesh/mesh_generator.h"

#include "mesh/jx_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

// Guards the ring loop against a factor or outline that would never reach the target.
constexpr int kMostRings = 100000;

// Adds the length of every segment, including the closing one from the last point back to the
// first through the modulo. An empty ring gives 0, and a unit square of four points gives 4.
double ClosedPerimeter(const std::vector<CGeoPoint> &ring)
{
    double p = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CGeoPoint &a = ring[i];
        const CGeoPoint &b = ring[(i + 1) % ring.size()];
        p += std::hypot(b.x - a.x, b.y - a.y);
    }
    return p;
}

} // namespace

// Leaves the mesh unchanged when there is no excavation or an external boundary already has nodes.
// Only the first excavation is used.
void CMeshGenerator::CreateRadialMesh(double expansionFactor, int elementType)
{
    const std::vector<CMeshBoundary> &excavations = m_mesh.GetExcavationBoundaries();
    if (excavations.empty() || !m_mesh.GetExternalBoundary().nodes.empty())
        return;
    const CGeoPointArray points = excavations.front().points;
    const std::vector<std::int32_t> excavationNodes = excavations.front().nodes;
    const int v = static_cast<int>(points.size());
    // Each outline point must have a matching excavation node, because the rings are paired with
    // those nodes by index.
    if (v <= 0 || static_cast<int>(excavationNodes.size()) != v)
        return;

    const double perimeter = ClosedPerimeter(points);
    double xmin = points[0].x, xmax = points[0].x, ymin = points[0].y, ymax = points[0].y;
    for (const CGeoPoint &p : points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // The centre is the middle of the bounding box, not the mean of the points.
    const CGeoPoint centre((xmin + xmax) / 2.0, (ymin + ymax) / 2.0);
    // The target is the factor times the larger box side: a 10 by 4 outline with factor 3 gives
    // 30.
    const double target
        = std::max(expansionFactor * (xmax - xmin), expansionFactor * (ymax - ymin));
    std::vector<CGeoPoint> rays(v);
    for (int i = 0; i < v; ++i) {
        const double dx = points[i].x - centre.x;
        const double dy = points[i].y - centre.y;
        const double length = std::hypot(dx, dy);
        // Each ray is the unit direction from the centre through an outline point. A point lying
        // on the centre gets a zero ray and stays put on every ring.
        rays[i] = length > 0.0 ? CGeoPoint(dx / length, dy / length) : CGeoPoint(0.0, 0.0);
    }
    // Moves every outline point out along its own ray, so every ring has v points that match the
    // outline's nodes by index.
    auto ringAt = [&](double distance) {
        std::vector<CGeoPoint> ring(v);
        for (int i = 0; i < v; ++i)
            ring[i] = {points[i].x + distance * rays[i].x, points[i].y + distance * rays[i].y};
        return ring;
    };

    // Ring steps outward until the target distance is reached.
    std::vector<double> steps;
    double distance = 0.0;
    double previous = 0.0;
    // The first step is the mean segment length of the excavation outline.
    double step = perimeter / v;
    // The negated comparisons also reject NaN.
    if (!(target > 0.0) || !(step > 0.0) || !std::isfinite(target))
        return;
    // Each pass records a step and moves out by it. The next step is the mean segment length of
    // the ring at the new distance, so the steps grow as the rings widen.
    while (static_cast<int>(steps.size()) < kMostRings) {
        steps.push_back(step);
        previous = distance;
        distance += step;
        step = ClosedPerimeter(ringAt(distance)) / v;
        if (distance >= target)
            break;
    }
    // When the last step overshoots the target by more than the ring before it falls short, that
    // step is dropped, as long as one step remains.
    if (steps.size() > 1 && std::fabs(distance - target) > std::fabs(target - previous)) {
        steps.pop_back();
        distance = previous;
    }
    // Scales every step by target / distance so that the steps add up to the target exactly. For
    // example, steps 1 and 2 with distance 3 and target 2.4 become 0.8 and 1.6.
    for (double &s : steps)
        s = s - s / distance * (distance - target);
    const int n = static_cast<int>(steps.size());

    // Outer ring (the external boundary), then the intermediate rings.
    CGeoPointArray outer;
    // The outermost ring lies exactly at the target and becomes the external boundary, and its
    // nodes serve as the last ring.
    for (const CGeoPoint &p : ringAt(target))
        outer.push_back(p);
    m_mesh.SetExternalBoundary(outer, true);
    std::vector<std::vector<int>> rings;
    rings.push_back(excavationNodes);
    std::vector<int> outerNodes = m_mesh.GetExternalBoundary().nodes;
    double cumulative = 0.0;
    // The intermediate rings sit at the running sums of every step except the last, because the
    // last step ends at the outer ring.
    for (int k = 1; k < n; ++k) {
        cumulative += steps[k - 1];
        std::vector<int> ring;
        for (const CGeoPoint &p : ringAt(cumulative))
            ring.push_back(m_mesh.AddNode(p.x, p.y, false, false));
        rings.push_back(std::move(ring));
    }
    rings.push_back(std::move(outerNodes));

    auto addTriangle = [&](int a, int b, int c, int pairCode) {
        m_mesh.AddElement(a, b, c, -1, -1, -1, m_mesh.GetShapeMeasure(a, b, c), 1, pairCode);
    };
    // Splits the quad with inner nodes a, b and outer nodes c, d into two triangles. Element types
    // other than MeshTriangle3 share the diagonal a–d and are tagged as a pair. For MeshTriangle3
    // the diagonal switches between a–d and b–c with the parity of i.
    auto addCell = [&](int a, int b, int c, int d, int i) {
        if (elementType != MeshTriangle3) {
            addTriangle(d, b, a, CMeshListElement::FirstHalf);
            addTriangle(a, c, d, CMeshListElement::SecondHalf);
        } else if (i % 2 == 0) {
            addTriangle(d, b, a, CMeshListElement::Single);
            addTriangle(a, c, d, CMeshListElement::Single);
        } else {
            addTriangle(c, d, b, CMeshListElement::Single);
            addTriangle(b, a, c, CMeshListElement::Single);
        }
    };
    // Joins each ring to the next ring outward, one cell per outline segment, with the last
    // segment wrapping to the first.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const std::vector<int> &inner = rings[r];
        const std::vector<int> &outerRing = rings[r + 1];
        for (int i = 0; i < v; ++i) {
            const int j = (i + 1) % v;
            addCell(inner[i], inner[j], outerRing[i], outerRing[j], i);
        }
    }

    // Inside the excavation: layers towards the centre and a fan of triangles at the centre.
    const double mean = perimeter / v;
    // Only the first outline point's distance from the centre sets the depth of the inner layers.
    const double r0 = std::hypot(points[0].x - centre.x, points[0].y - centre.y);
    // For example, r0 = 5 and a mean segment length of 2 give floor(3.5) = 3 layers.
    const double layerValue = std::floor(r0 / mean + 1.0);
    if (!(layerValue >= 1.0) || layerValue > kMostRings)
        return;
    const int layers = static_cast<int>(layerValue);
    // Places a node at the given fraction of the way from the centre to outline point i, reusing
    // any node that FindNodeAt finds there instead of adding a duplicate.
    auto nodeAt = [&](int i, double fraction) {
        const double x = centre.x + fraction * (points[i].x - centre.x);
        const double y = centre.y + fraction * (points[i].y - centre.y);
        const int found = m_mesh.FindNodeAt(x, y, JXMesh::kFrameNodeCount, -1.0);
        return found >= 0 ? found : m_mesh.AddNode(x, y, false, false);
    };
    // With 3 layers, layer 0 spans fractions 1 to 2/3 and layer 1 spans 2/3 to 1/3. The last layer
    // is the fan from 1/3 in to the centre.
    for (int j = 0; j < layers; ++j) {
        const double outside = 1.0 - static_cast<double>(j) / layers;
        const double inside = outside - 1.0 / layers;
        // Every layer except the last is a band of split quads, with its inner ring passed as a
        // and b.
        if (j < layers - 1) {
            for (int i = 0; i < v; ++i) {
                const int k = (i + 1) % v;
                const int c = nodeAt(i, outside);
                const int d = nodeAt(k, outside);
                const int a = nodeAt(i, inside);
                const int b = nodeAt(k, inside);
                addCell(a, b, c, d, i);
            }
        } else {
            const int middle = [&] {
                const int found
                    = m_mesh.FindNodeAt(centre.x, centre.y, JXMesh::kFrameNodeCount, -1.0);
                return found >= 0 ? found : m_mesh.AddNode(centre.x, centre.y, false, false);
            }();
            // The centre node is joined to each segment of the innermost ring, giving v triangles.
            for (int i = 0; i < v; ++i) {
                const int k = (i + 1) % v;
                addTriangle(middle, nodeAt(i, outside), nodeAt(k, outside),
                            CMeshListElement::Single);
            }
        }
    }
}
