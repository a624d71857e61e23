// Incremental triangulation of the mesh nodes inside the four frame nodes, the flip rules, the
// classification of elements against the external and excavation boundaries and the smoothing
// of free nodes.

#include "mesh/mesh_generator.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator_polygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplier that turns the sum of three corner coordinates into the centroid used by both
// classification passes.
constexpr double kOneThird = 0.3333333333333333;
// These intervals count elements, inserted nodes and smoothing passes between two status progress
// marks.
constexpr int kClassificationDotInterval = 500;
constexpr int kInsertionDotInterval = 20;
constexpr int kSmoothingPasses = 50;
constexpr int kSmoothingDotInterval = 10;
// Smoothing stops once the largest move of a pass divided by the model size is below this: a
// 200-unit model stops when no node moved 0.02 or more.
constexpr double kSmoothingConvergence = 0.0001;

double Cross(double ux, double uy, double vx, double vy)
{
    // Positive when v turns counter-clockwise from u; its size is twice the area of the triangle
    // the two vectors span.
    return ux * vy - uy * vx;
}

double SquaredLength(const CMeshNode &p, const CMeshNode &q)
{
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

// The element on the counter-clockwise side of an edge, seen from one of its nodes.
CMeshListElement *ElementCounterClockwiseOf(const CMeshEdge *edge, int node)
{
    // Looking from nodeA along the edge, the left element lies counter-clockwise of it; from nodeB
    // that side belongs to the right element.
    return edge->nodeA == node ? edge->left : edge->right;
}

std::span<const CGeoPoint> Corners(const CGeoPointArray &points)
{
    // A view of the boundary points without a copy; it stays valid only while those points are
    // unchanged.
    return {points.data(), points.size()};
}

} // namespace

// ---- frame and bounds

void CMeshGenerator::GetNodeBounds(double &x0, double &y0, double &x1, double &y1) const
{
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    // Nodes 0 to 3 are the frame and are left out; with no other node the box from 0 to 40 in both
    // directions is returned.
    if (nodes.size() < 5) {
        x0 = 0.0;
        y0 = 0.0;
        x1 = 40.0;
        y1 = 40.0;
        return;
    }
    x0 = x1 = nodes[4].x;
    y0 = y1 = nodes[4].y;
    for (std::size_t i = 5; i < nodes.size(); ++i) {
        x0 = std::min(x0, nodes[i].x);
        x1 = std::max(x1, nodes[i].x);
        y0 = std::min(y0, nodes[i].y);
        y1 = std::max(y1, nodes[i].y);
    }
}

void CMeshGenerator::FitFrameToNodes()
{
    if (m_mesh.GetNumNodes() < 5)
        return;
    double x0, y0, x1, y1;
    GetNodeBounds(x0, y0, x1, y1);
    // Example: nodes spanning x 0 to 10 and y 0 to 4 give margins 25 and 10, so the frame corners
    // become (-25, -10), (35, -10), (35, 14) and (-25, 14), numbered counter-clockwise from the
    // lower left.
    const double cx = 2.5 * (x1 - x0);
    const double cy = 2.5 * (y1 - y0);
    m_mesh.SetNodeXY(0, x0 - cx, y0 - cy, true);
    m_mesh.SetNodeXY(1, x1 + cx, y0 - cy, true);
    m_mesh.SetNodeXY(2, x1 + cx, y1 + cy, true);
    m_mesh.SetNodeXY(3, x0 - cx, y1 + cy, true);
}

// ---- triangulation

double CMeshGenerator::ShapeMeasure(int a, int b, int c) const
{
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    const CMeshNode &na = nodes[a];
    const CMeshNode &nb = nodes[b];
    const CMeshNode &nc = nodes[c];
    const double d = Cross(nb.x - na.x, nb.y - na.y, nc.x - na.x, nc.y - na.y);
    // Clockwise, flat or nearly flat triangles, whose doubled area is not above the tolerance, get
    // -1, below every real measure.
    if (!(d > m_areaTolerance))
        return -1.0;
    // The ratio is the square of the circumcircle's diameter: legs of 1 in a right isosceles
    // triangle give 1 * 2 * 1 / 1 = 2, an equilateral triangle of side 1 gives 4/3, so smaller
    // means a smaller circumcircle.
    return SquaredLength(na, nb) * SquaredLength(nb, nc) * SquaredLength(nc, na) / (d * d);
}

double CMeshGenerator::Cross3(int a, int b, int c) const
{
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    return Cross(nodes[b].x - nodes[a].x, nodes[b].y - nodes[a].y, nodes[c].x - nodes[a].x,
                 nodes[c].y - nodes[a].y);
}

void CMeshGenerator::Triangulate(CProgressTask *progress)
{
    if (m_mesh.GetNumNodes() < JXMesh::kFrameNodeCount)
        return;
    auto report = [&](double fraction) {
        if (!progress)
            return;
        progress->SetFraction(fraction);
        m_mesh.AppendStatusProgress();
    };

    // With this ring the first two triangles are (2, 3, 1) and (3, 0, 1), both counter-clockwise
    // on the frame FitFrameToNodes lays out.
    m_frameRing = {2, 3, 0, 1};

    {
        std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
        const double t = m_jitterTolerance;
        // Each coordinate moves by a random fraction of a tenth of the tolerance times itself, so
        // the move grows with the coordinate and a coordinate of 0 does not move.
        for (CMeshNode &n : nodes) {
            const double r1 = m_mesh.GetRandomGenerator().NextDouble();
            const double r2 = m_mesh.GetRandomGenerator().NextDouble();
            n.x += r1 * (n.x * t * 0.1);
            n.y += r2 * (n.y * t * 0.1);
        }
    }
    report(0.2);

    // The two starting triangles are measured with the plain tolerance; InsertNode rescales it for
    // each node.
    m_areaTolerance = m_jitterTolerance;
    const int r0 = m_frameRing[0], r1 = m_frameRing[1], r2 = m_frameRing[2], r3 = m_frameRing[3];
    m_mesh.CreateTriangle(r0, r1, r3, ShapeMeasure(r0, r1, r3), CMeshListElement::Single);
    m_mesh.CreateTriangle(r1, r2, r3, ShapeMeasure(r1, r2, r3), CMeshListElement::Single);
    // The shared diagonal 3-1 and the frame side 0-1 are queued; the frame side has an element on
    // one side only, so ProcessEdgeQueue drops it.
    m_mesh.QueueEdge(m_mesh.FindEdge(r1, r3));
    m_mesh.QueueEdge(m_mesh.FindEdge(r2, r3));
    report(0.3);

    ProcessEdgeQueue();

    m_lastInsertedNode = m_frameRing[0];
    const int n = m_mesh.GetNumNodes();
    // Frame nodes are skipped; a node InsertNode cannot place stays out of the triangulation and
    // does not become the start of the next walk.
    for (int i = JXMesh::kFrameNodeCount; i < n; ++i) {
        if (i % kInsertionDotInterval == 0) {
            if (progress)
                progress->SetFraction(0.3 + 0.4 * i / n);
            m_mesh.AppendStatusProgress();
        }
        if (InsertNode(i)) {
            m_lastInsertedNode = i;
            ProcessEdgeQueue();
        }
    }

    report(0.7);
    // Every node, frame nodes included, has its jittered coordinates replaced by keptX and keptY.
    for (CMeshNode &node : m_mesh.GetMutableNodes()) {
        node.x = node.keptX;
        node.y = node.keptY;
    }
    report(0.8);
    // The ring is only used during this call.
    m_frameRing.clear();
}

int CMeshGenerator::InsertNode(int p)
{
    const CMeshNode &node = m_mesh.GetNode(p);
    // The tolerance scales with the node's coordinates: x 100, y 50 and a jitter tolerance of 1e-6
    // give 1.5e-4; where x + y is 0 the plain tolerance is used.
    m_areaTolerance = std::fabs((node.x + node.y) * m_jitterTolerance);
    if (!(m_areaTolerance > 0.0))
        m_areaTolerance = m_jitterTolerance;

    const CNodeLocation location = LocateNode(p);
    if (!location.element)
        return 0;
    // The element is replaced by three counter-clockwise triangles around p; only the old
    // element's three sides are queued, since the spokes to p start out inside the new triangles.
    if (location.inside) {
        const auto [a, b, c] = location.element->corners;
        m_mesh.DeleteElement(location.element);
        // Edges are taken from the new elements (slot 0 is a-b of (a, b, c)), which spares a
        // walk around each node's fan.
        CMeshListElement *t1
            = m_mesh.CreateTriangle(a, b, p, ShapeMeasure(a, b, p), CMeshListElement::Single);
        CMeshListElement *t2
            = m_mesh.CreateTriangle(b, c, p, ShapeMeasure(b, c, p), CMeshListElement::Single);
        CMeshListElement *t3
            = m_mesh.CreateTriangle(c, a, p, ShapeMeasure(c, a, p), CMeshListElement::Single);
        m_mesh.QueueEdge(t1->edges[0]);
        m_mesh.QueueEdge(t2->edges[0]);
        m_mesh.QueueEdge(t3->edges[0]);
        return 1;
    }
    // A point neither inside an element nor on a side is not inserted.
    if (!location.onEdge)
        return 0;

    CMeshEdge *edge = m_mesh.FindEdge(location.edgeNodeA, location.edgeNodeB);
    if (!edge)
        return 0;
    const int A = edge->nodeA;
    const int B = edge->nodeB;
    const CMeshNode &na = m_mesh.GetNode(A);
    const CMeshNode &nb = m_mesh.GetNode(B);
    const CMeshNode &np = m_mesh.GetNode(p);
    auto coincides = [&](const CMeshNode &q) {
        return std::fabs(np.x - q.x) < m_areaTolerance && std::fabs(np.y - q.y) < m_areaTolerance;
    };
    // A node within the tolerance of an edge end in both x and y is treated as the same point and
    // not inserted.
    if (coincides(na) || coincides(nb))
        return 0;

    CMeshListElement *left = edge->left;
    CMeshListElement *right = edge->right;
    // g is the third node of the left element and h that of the right one, read from A's fan
    // before either element is deleted.
    const int g = edge->NextAt(A)->OtherNode(A);
    const int h = edge->PreviousAt(A)->OtherNode(A);
    // A frame edge has only one element; only the sides that exist are split.
    if (left)
        m_mesh.DeleteElement(left);
    if (right)
        m_mesh.DeleteElement(right);
    // The left element becomes (A, p, g) and (g, p, B); its two outer sides and both halves of the
    // split edge are queued.
    if (left) {
        CMeshListElement *t1
            = m_mesh.CreateTriangle(A, p, g, ShapeMeasure(A, p, g), CMeshListElement::Single);
        CMeshListElement *t2
            = m_mesh.CreateTriangle(g, p, B, ShapeMeasure(g, p, B), CMeshListElement::Single);
        m_mesh.QueueEdge(t1->edges[2]); // A-g
        m_mesh.QueueEdge(t2->edges[2]); // g-B
        m_mesh.QueueEdge(t1->edges[0]); // p-A
        m_mesh.QueueEdge(t2->edges[1]); // p-B
    }
    if (right) {
        CMeshListElement *t3
            = m_mesh.CreateTriangle(B, p, h, ShapeMeasure(B, p, h), CMeshListElement::Single);
        CMeshListElement *t4
            = m_mesh.CreateTriangle(h, p, A, ShapeMeasure(h, p, A), CMeshListElement::Single);
        m_mesh.QueueEdge(t3->edges[2]); // B-h
        m_mesh.QueueEdge(t4->edges[2]); // h-A
        m_mesh.QueueEdge(t4->edges[1]); // p-A
        m_mesh.QueueEdge(t3->edges[0]); // p-B
    }
    return 1;
}

// The two consecutive edges of the node's fan between which the direction (qx, qy) falls, by the
// rules the fan order is built with.
bool CMeshGenerator::FindFanSector(int node, double qx, double qy, CMeshEdge *&first,
                                   CMeshEdge *&second) const
{
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    // The walk starts from the node's stored edge; an edge that does not touch the node is
    // refused.
    CMeshEdge *start = nodes[node].edge;
    if (!start || !start->Touches(node))
        return false;
    const double px = nodes[node].x;
    const double py = nodes[node].y;
    CMeshEdge *current = start;
    int guard = 0;
    // The guard caps the walk at one step per node plus a margin, so a broken fan ends with false
    // instead of looping.
    const int limit = m_mesh.GetNumNodes() + 4;
    do {
        CMeshEdge *next = current->NextAt(node);
        if (!next)
            return false;
        const CMeshNode &n1 = nodes[current->OtherNode(node)];
        const CMeshNode &n2 = nodes[next->OtherNode(node)];
        const double d1x = n1.x - px, d1y = n1.y - py;
        const double d2x = n2.x - px, d2y = n2.y - py;
        const double c12 = Cross(d1x, d1y, d2x, d2y);
        const double c1q = Cross(d1x, d1y, qx, qy);
        const double c2q = Cross(d2x, d2y, qx, qy);
        const bool awayFromD1 = d1x * qx + d1y * qy < 0.0;
        bool holds = false;
        // A node with a single edge has one sector covering the whole turn.
        if (next == current) {
            holds = true;
        } else if (c12 > 0.0) {
            holds = c1q >= 0.0 && c2q <= 0.0;
        } else if (c12 < 0.0) {
            holds = c1q >= 0.0 || c2q <= 0.0;
        } else if (d1x * d2x + d1y * d2y > 0.0) {
            holds = !(ElementCounterClockwiseOf(current, node) && (c1q != 0.0 || awayFromD1));
        } else {
            holds = !(c1q < 0.0 || (c1q == 0.0 && awayFromD1));
        }
        if (holds) {
            first = current;
            second = next;
            return true;
        }
        current = next;
    } while (current != start && ++guard < limit);
    return false;
}

CNodeLocation CMeshGenerator::LocateNode(int p)
{
    CNodeLocation result;
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    const double px = nodes[p].x;
    const double py = nodes[p].y;
    int e = m_lastInsertedNode;
    // The sector is first looked for next to an edge it is likely to be near: at the start the
    // edge to the node added before the last inserted one (nodes follow the boundaries and the
    // insertion rows), later the edge the walk arrived by.
    CMeshEdge *near = m_mesh.FindEdge(e, e - 1);
    // The walk is bounded: a walk that has not arrived after this many steps counts as failed.
    const long long bound = static_cast<long long>(kWalkStepsPerNode) * m_mesh.GetNumNodes() + 16;
    // Each step moves to the far node of the sector's second edge, toward p, until an element
    // holding p is found or the bound runs out.
    for (long long step = 0; step < bound; ++step) {
        result.lastVisited = e;
        CMeshEdge *first = nullptr;
        CMeshEdge *second = nullptr;
        const double qx = px - nodes[e].x;
        const double qy = py - nodes[e].y;
        // The mesh's search near the hint edge is tried first and the full fan walk second; if
        // both fail the result has no element.
        if (!m_mesh.FindFanSectorNear(e, qx, qy, near, first, second)
            && !FindFanSector(e, qx, qy, first, second))
            return result;
        CMeshListElement *candidate = ElementCounterClockwiseOf(first, e);
        if (!candidate)
            return result;
        const auto [a, b, c] = candidate->corners;
        const CMeshNode &na = nodes[a];
        const CMeshNode &nb = nodes[b];
        const CMeshNode &nc = nodes[c];
        // For a counter-clockwise element each value is positive when p is strictly left of that
        // side, so three positive values mean strictly inside.
        const double s1 = Cross(nb.x - na.x, nb.y - na.y, px - na.x, py - na.y);
        const double s2 = Cross(nc.x - nb.x, nc.y - nb.y, px - nb.x, py - nb.y);
        const double s3 = Cross(na.x - nc.x, na.y - nc.y, px - nc.x, py - nc.y);
        auto found = [&]() {
            result.element = candidate;
            result.firstEdge = first;
            result.secondEdge = second;
            return result;
        };
        if (s1 > 0.0 && s2 > 0.0 && s3 > 0.0) {
            result.inside = true;
            return found();
        }
        const double t = m_areaTolerance;
        // A point is on a side when its cross value is within the tolerance and its projection
        // falls inside the side. Example: side (0, 0)-(2, 0), p (1, 1e-9), t 1e-6: s is 2e-9, dot
        // is 2 against a squared length of 4, so p is on it.
        auto onSide = [&](const CMeshNode &u, const CMeshNode &v, double s) {
            if (!(s > -t && s < t))
                return false;
            const double ex = v.x - u.x, ey = v.y - u.y;
            const double dot = ex * (px - u.x) + ey * (py - u.y);
            return dot >= 0.0 && dot <= ex * ex + ey * ey;
        };
        const std::array<std::array<int, 2>, 3> sides {{{a, b}, {b, c}, {c, a}}};
        const std::array<double, 3> crosses {s1, s2, s3};
        for (int i = 0; i < 3; ++i) {
            if (onSide(nodes[sides[i][0]], nodes[sides[i][1]], crosses[i])) {
                result.onEdge = true;
                result.edgeNodeA = sides[i][0];
                result.edgeNodeB = sides[i][1];
                return found();
            }
        }
        e = second->OtherNode(e);
        near = second;
    }
    return result;
}

void CMeshGenerator::ProcessEdgeQueue()
{
    // Runs until the queue is empty; each flip queues its outer edges, so the pass spreads until
    // no queued edge meets the flip rule, and edges with one element only are dropped.
    while (CMeshEdge *edge = m_mesh.GetEdgeQueueHead()) {
        m_mesh.UnqueueEdge(edge);
        if (edge->left && edge->right)
            TryFlip(edge);
    }
}

bool CMeshGenerator::WouldFlip(const CMeshEdge *edge) const
{
    double m1 = 0.0, m2 = 0.0;
    // Only the decision is returned; the two measures are discarded.
    return FlipMeasures(edge, m1, m2);
}

// Whether the flip rule turns the edge, with the shape measures of the two new triangles (A, D, C)
// and (B, C, D) (what ShapeMeasure gives for them when the rule holds).
bool CMeshGenerator::FlipMeasures(const CMeshEdge *edge, double &m1, double &m2) const
{
    if (!edge || !edge->left || !edge->right)
        return false;
    const int A = edge->nodeA;
    const int B = edge->nodeB;
    // C is the third node of the left element, reached by the next edge at A, and D that of the
    // right element.
    const int C = edge->NextAt(A)->OtherNode(A);
    const int D = edge->PreviousAt(A)->OtherNode(A);
    const double g1 = Cross3(A, D, C);
    const double g2 = Cross3(B, C, D);
    // Both new triangles must be counter-clockwise beyond the tolerance, which means A, C, B, D
    // form a convex quadrilateral; otherwise the flip would fold them.
    if (!(g1 > m_areaTolerance && g2 > m_areaTolerance))
        return false;
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    m1 = SquaredLength(nodes[A], nodes[D]) * SquaredLength(nodes[D], nodes[C])
        * SquaredLength(nodes[C], nodes[A]) / (g1 * g1);
    m2 = SquaredLength(nodes[B], nodes[C]) * SquaredLength(nodes[C], nodes[D])
        * SquaredLength(nodes[D], nodes[B]) / (g2 * g2);
    const double newMeasure = std::min(m1, m2);
    const double mL = edge->left->shapeMeasure;
    const double mR = edge->right->shapeMeasure;
    double oldMeasure;
    // The old measure is the smaller of the two that is not negative, or the larger when both are
    // negative: -1 and 3 give 3, 2 and 5 give 2, -1 and -2 give -1.
    if (mL < mR)
        oldMeasure = mL >= 0.0 ? mL : mR;
    else
        oldMeasure = mR >= 0.0 ? mR : mL;
    // Old 2.5 against new measures 1.4 and 3 flips; equal measures do not flip.
    return oldMeasure > newMeasure;
}

void CMeshGenerator::TryFlip(CMeshEdge *edge)
{
    double m1 = 0.0, m2 = 0.0;
    if (!FlipMeasures(edge, m1, m2))
        return;
    // The Delaunay flip makes (B, C, D) first: the list order, and so the element numbering, of
    // every mesh made so far rests on it.
    Flip(edge, m1, m2, FlipOrder::BcdFirst);
}

namespace {

// The outer edge of the two elements beside `edge` from `node` to `other` when an element beyond
// it keeps it alive while those two are deleted; null otherwise.
CMeshEdge *KeptOuterEdge(CMeshEdge *outer, const CMeshEdge *edge, int node, int other)
{
    if (!outer || !outer->Touches(node) || !outer->Touches(other))
        return nullptr;
    auto kept
        = [edge](const CMeshListElement *e) { return e && e != edge->left && e != edge->right; };
    // The outer edge is handed on only when an element other than the two about to be deleted
    // still lies on it; otherwise null is passed and CreateTriangle finds or makes the edge
    // itself.
    return kept(outer->left) || kept(outer->right) ? outer : nullptr;
}

} // namespace

// Replaces the two elements beside the edge by (A, D, C) and (B, C, D), made in the given order
// with the given measures, and queues their outer edges; returns the new element (A, D, C). The
// outer edges that stay are handed to the new elements, which spares looking them up.
CMeshListElement *CMeshGenerator::Flip(CMeshEdge *edge, double m1, double m2, FlipOrder order)
{
    const int A = edge->nodeA;
    const int B = edge->nodeB;
    // The outer edges are read from the fans before either element is deleted.
    CMeshEdge *ac = edge->NextAt(A);
    CMeshEdge *ad = edge->PreviousAt(A);
    const int C = ac->OtherNode(A);
    const int D = ad->OtherNode(A);
    ac = KeptOuterEdge(ac, edge, A, C);
    ad = KeptOuterEdge(ad, edge, A, D);
    CMeshEdge *bd = KeptOuterEdge(edge->NextAt(B), edge, B, D);
    CMeshEdge *bc = KeptOuterEdge(edge->PreviousAt(B), edge, B, C);
    m_mesh.DeleteElement(edge->left);
    m_mesh.DeleteElement(edge->right);
    CMeshListElement *adc = nullptr;
    CMeshListElement *bcd = nullptr;
    if (order == FlipOrder::BcdFirst) {
        // The C-D slot of the first triangle is left empty, so it makes the new diagonal; the
        // second triangle is handed it, since edges[1] is C-D of (B, C, D) and D-C of (A, D, C).
        bcd = m_mesh.CreateTriangle(B, C, D, m2, CMeshListElement::Single, {bc, nullptr, bd});
        adc = m_mesh.CreateTriangle(A, D, C, m1, CMeshListElement::Single, {ad, bcd->edges[1], ac});
    } else {
        adc = m_mesh.CreateTriangle(A, D, C, m1, CMeshListElement::Single, {ad, nullptr, ac});
        bcd = m_mesh.CreateTriangle(B, C, D, m2, CMeshListElement::Single, {bc, adc->edges[1], bd});
    }
    QueueFlipEdges(adc, bcd);
    return adc;
}

// The outer edges of the flipped pair (A, D, C) and (B, C, D): A-D, A-C, B-D, B-C.
void CMeshGenerator::QueueFlipEdges(CMeshListElement *adc, CMeshListElement *bcd)
{
    // The new diagonal is not queued; only the four sides of the quadrilateral are.
    m_mesh.QueueEdge(adc->edges[0]);
    m_mesh.QueueEdge(adc->edges[2]);
    m_mesh.QueueEdge(bcd->edges[2]);
    m_mesh.QueueEdge(bcd->edges[0]);
}

CMeshEdge *CMeshGenerator::ForceFlip(CMeshEdge *edge)
{
    if (!edge || !edge->left || !edge->right)
        return nullptr;
    const int A = edge->nodeA;
    const int B = edge->nodeB;
    const int C = edge->NextAt(A)->OtherNode(A);
    const int D = edge->PreviousAt(A)->OtherNode(A);
    // Unlike the flip rule there is no tolerance and no measure comparison: any strictly convex
    // pair is flipped.
    if (!(Cross3(A, D, C) > 0.0 && Cross3(B, C, D) > 0.0))
        return nullptr;
    const double m1 = ShapeMeasure(A, D, C);
    const double m2 = ShapeMeasure(B, C, D);
    // The new diagonal D-C is edges[1] of (A, D, C).
    return Flip(edge, m1, m2, FlipOrder::AdcFirst)->edges[1];
}

// ---- classification

void CMeshGenerator::MarkOutsideElements()
{
    const CMeshBoundary &external = m_mesh.GetExternalBoundary();
    // Without an external boundary no element is marked removed; every element's flag is reset
    // first either way.
    const bool hasExternal = !external.points.empty();
    const CMeshGeneratorPolygon outline(Corners(external.points));
    int counter = 1;
    m_mesh.ForEachListElement([&](CMeshListElement *e) {
        double x = 0.0, y = 0.0;
        for (int corner : e->corners) {
            double cx = 0.0, cy = 0.0;
            m_mesh.GetNodeXY(corner, cx, cy);
            x += cx;
            y += cy;
        }
        // An element is judged by its centroid alone, so one that straddles the boundary goes with
        // the side its centroid falls on.
        x *= kOneThird;
        y *= kOneThird;
        e->removed = 0;
        if (hasExternal && !outline.Contains(x, y))
            e->removed = 1;
        // The counter starts at 1, so the first status mark comes after 499 elements.
        if (++counter % kClassificationDotInterval == 0)
            m_mesh.AppendStatusProgress();
    });
}

void CMeshGenerator::MarkExcavatedElements()
{
    std::vector<CMeshGeneratorPolygon> outlines;
    for (const CMeshBoundary &excavation : m_mesh.GetExcavationBoundaries())
        outlines.emplace_back(Corners(excavation.points));
    int counter = 1;
    m_mesh.ForEachListElement([&](CMeshListElement *e) {
        double x = 0.0, y = 0.0;
        for (int corner : e->corners) {
            double cx = 0.0, cy = 0.0;
            m_mesh.GetNodeXY(corner, cx, cy);
            x += cx;
            y += cy;
        }
        x *= kOneThird;
        y *= kOneThird;
        // The flag is reset for every element and set when the centroid lies inside any excavation
        // outline.
        e->inExcavation = 0;
        for (const CMeshGeneratorPolygon &outline : outlines) {
            if (outline.Contains(x, y)) {
                e->inExcavation = 1;
                break;
            }
        }
        if (++counter % kClassificationDotInterval == 0)
            m_mesh.AppendStatusProgress();
    });
}

// ---- smoothing

bool CMeshGenerator::FoldsAnElement(int node, double x, double y) const
{
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    CNeighbourCursor cursor;
    int neighbour = -1;
    CMeshEdge *edge = nullptr;
    int guard = 0;
    // Visits each edge from the node to a neighbour; the guard stops after as many edges as there
    // are nodes.
    while (m_mesh.NextNeighbour(cursor, node, neighbour, &edge)
           && ++guard <= m_mesh.GetNumNodes()) {
        // Each element around the node lies on two of its edges, so it is tested from both.
        for (const CMeshListElement *e : {edge->left, edge->right}) {
            if (!e)
                continue;
            double area2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                const int a = e->corners[k];
                const int b = e->corners[(k + 1) % 3];
                const double ax = a == node ? x : nodes[a].x, ay = a == node ? y : nodes[a].y;
                const double bx = b == node ? x : nodes[b].x, by = b == node ? y : nodes[b].y;
                // The shoelace sum gives twice the signed area with the node moved; zero or less
                // means the move would flatten or fold this element.
                area2 += ax * by - bx * ay;
            }
            if (!(area2 > 0.0))
                return true;
        }
    }
    return false;
}

int CMeshGenerator::SmoothNodes()
{
    // Convergence is measured as the largest move of a pass relative to the model size, so that
    // it does not depend on where the model lies or on the direction of the moves.
    double x0, y0, x1, y1;
    GetNodeBounds(x0, y0, x1, y1);
    double size = std::max(x1 - x0, y1 - y0);
    if (!(size > 0.0) || !std::isfinite(size))
        size = 1.0;

    std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
    const int count = static_cast<int>(nodes.size());
    // Nodes are moved in place, so later nodes of the same pass average neighbour positions
    // already moved in it.
    for (int pass = 1; pass <= kSmoothingPasses; ++pass) {
        double largest = 0.0;
        // Frame nodes and fixed nodes never move.
        for (int i = JXMesh::kFrameNodeCount; i < count; ++i) {
            if (nodes[i].fixed)
                continue;
            double sx = 0.0, sy = 0.0;
            int neighbours = 0;
            CNeighbourCursor cursor;
            int neighbour = -1;
            while (m_mesh.NextNeighbour(cursor, i, neighbour)) {
                sx += nodes[neighbour].x;
                sy += nodes[neighbour].y;
                ++neighbours;
                if (neighbours > count)
                    break;
            }
            if (neighbours == 0)
                continue;
            const double nx = sx / neighbours;
            const double ny = sy / neighbours;
            // A move that would turn one of the node's elements clockwise is not made: the
            // average of a non-convex ring of neighbours can lie outside the ring.
            if (FoldsAnElement(i, nx, ny))
                continue;
            // Example: a model size of 100 and a move of 0.005 give 5e-5; if that is the largest
            // of the pass, smoothing stops since it is below 1e-4.
            const double move = std::hypot(nx - nodes[i].x, ny - nodes[i].y) / size;
            nodes[i].x = nx;
            nodes[i].y = ny;
            largest = std::max(largest, move);
        }
        if (pass % kSmoothingDotInterval == 0)
            m_mesh.AppendStatusProgress();
        if (largest < kSmoothingConvergence)
            break;
    }
    // The result is 1 whether or not the moves converged within the pass limit.
    return 1;
}
