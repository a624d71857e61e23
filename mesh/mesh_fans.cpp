// The node fans: linking edges into them and out of them, finding an edge by its node pair, and
// finding the sector of a fan that holds a direction.
//
// A new edge goes into the first sector, walking the fan from the node's entry edge, that holds
// its direction by the sector rules below. Walking is linear in the fan's size, and the frame
// nodes' fans grow with the model's outline, so the walk is avoided where its answer is known:
// when a fan is ordered (its directions run counter-clockwise exactly once around the node, each
// clearly apart from the next) and a direction lies clearly inside one sector (clearly apart from
// both of its edges), no other sector can hold it, whatever the rounding of the cross products,
// and that sector is the walk's answer. Each fan's order is tracked as edges come and go and is
// forgotten whenever nodes move; the sector next to a known edge is then tested directly.

#include "mesh/jx_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

// Sine of the angle below which two directions count as too close to tell apart. Rounding in
// the cross products is below 1e-15 times the product of the lengths.
constexpr double kClearSine = 1e-12;
constexpr double kTwoPi = 6.283185307179586;
// Sectors tried on each side of the starting edge by FindFanSectorNear.
constexpr int kNearSectors = 64;

double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

// |cross| is clearly above zero for the two vectors (their directions are not close to one
// another nor to opposite directions).
bool ClearlyApart(double cross, double ux, double uy, double vx, double vy)
{
    return cross * cross > kClearSine * kClearSine * (ux * ux + uy * uy) * (vx * vx + vy * vy);
}

struct Vector
{
    double x = 0.0;
    double y = 0.0;
};

// The rule of a fan sector from direction d1 counter-clockwise to direction d2: whether it holds
// the direction q. `ccwElement`: an element lies on the counter-clockwise side of the first edge.
bool SectorHolds(Vector d1, Vector d2, Vector q, bool ccwElement)
{
    const double c12 = Cross(d1.x, d1.y, d2.x, d2.y);
    const double c1q = Cross(d1.x, d1.y, q.x, q.y);
    const double c2q = Cross(d2.x, d2.y, q.x, q.y);
    const bool awayFromD1 = d1.x * q.x + d1.y * q.y < 0.0;
    if (c12 > 0.0)
        return c1q >= 0.0 && c2q <= 0.0;
    if (c12 < 0.0)
        return c1q >= 0.0 || c2q <= 0.0;
    if (d1.x * d2.x + d1.y * d2.y > 0.0) {
        // Both neighbours in one direction: the sector is either empty or everything, depending
        // on whether an element fills the counter-clockwise side of the first.
        return !(ccwElement && (c1q != 0.0 || awayFromD1));
    }
    return !(c1q < 0.0 || (c1q == 0.0 && awayFromD1));
}

// The sector holds q, and q is clearly apart from both of its edges.
bool SectorHoldsClearly(Vector d1, Vector d2, Vector q)
{
    const double c1q = Cross(d1.x, d1.y, q.x, q.y);
    const double c2q = Cross(d2.x, d2.y, q.x, q.y);
    return ClearlyApart(c1q, d1.x, d1.y, q.x, q.y) && ClearlyApart(c2q, d2.x, d2.y, q.x, q.y)
        && SectorHolds(d1, d2, q, false);
}

// Two consecutive edges of an ordered fan: not close to one direction (opposite is fine).
bool NeighboursApart(Vector u, Vector v)
{
    return ClearlyApart(Cross(u.x, u.y, v.x, v.y), u.x, u.y, v.x, v.y)
        || u.x * v.x + u.y * v.y < 0.0;
}

void SetLinks(CMeshEdge *e, int node, CMeshEdge *previous, CMeshEdge *next)
{
    if (e->nodeA == node) {
        e->previousA = previous;
        e->nextA = next;
    } else {
        e->previousB = previous;
        e->nextB = next;
    }
}

} // namespace

// ---- fan order

void JXMesh::NodesMoved()
{
    if (++m_fanEpoch == 0) {
        m_fanChecks.clear();
        m_fanEpoch = 1;
    }
}

void JXMesh::ReleaseBuildingMemory()
{
    std::vector<FanCheck>().swap(m_fanChecks);
    ReleaseEdgeLookup();
}

void JXMesh::ReleaseEdgeLookup()
{
    const std::lock_guard lock(m_edgeIndexMutex);
    m_edgeIndex.Clear();
    m_edgeIndexReleased.store(true, std::memory_order_release);
}

CMeshEdge *JXMesh::FindEdgeInFan(int a, int b) const
{
    // A fan of a finished mesh holds a handful of edges; a walk that goes on longer than this
    // would cost more than the lookup, which is then built again.
    constexpr int kLongestWalk = 64;
    CMeshEdge *first = m_nodes[a].edge;
    CMeshEdge *e = first;
    for (int step = 0; e && step < kLongestWalk; ++step) {
        if (!e->Touches(a))
            return nullptr; // not a fan: the lookup would hold no edge reached this way either
        if (e->OtherNode(a) == b)
            return e;
        e = e->NextAt(a);
        if (e == first)
            return nullptr;
    }
    if (!e)
        return nullptr;
    RestoreEdgeIndex();
    return m_edgeIndex.Find(a, b);
}

void JXMesh::RestoreEdgeIndex() const
{
    if (!m_edgeIndexReleased.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(m_edgeIndexMutex);
    if (!m_edgeIndexReleased.load(std::memory_order_relaxed))
        return;
    m_edgeIndex.Reserve(m_edgePool.GetLiveCount());
    m_edgePool.ForEachLive(
        [this](const CMeshEdge *edge) { m_edgeIndex.Insert(const_cast<CMeshEdge *>(edge)); });
    m_edgeIndexReleased.store(false, std::memory_order_release);
}

std::size_t JXMesh::GetBuildingMemoryBytes() const
{
    return m_edgeIndex.GetMemoryBytes() + m_fanChecks.capacity() * sizeof(FanCheck);
}

void JXMesh::GrowFanChecks(int node) const
{
    m_fanChecks.resize(std::max<std::size_t>(node + 1, m_nodes.size()));
}

// Walks the fan once: ordered when every edge touches the node, the links agree, every
// direction is clearly apart from the next, and the turns from each direction to the next add up
// to one full turn.
JXMesh::FanOrder JXMesh::CheckFanOrder(int node) const
{
    const CMeshNode &p = m_nodes[node];
    CMeshEdge *first = p.edge;
    if (!first)
        return FanOrdered;
    if (p.midside || !first->Touches(node))
        return FanDisordered;
    auto direction = [&](const CMeshEdge *e) {
        const CMeshNode &q = m_nodes[e->OtherNode(node)];
        return Vector {q.x - p.x, q.y - p.y};
    };
    const std::size_t limit = m_edgePool.GetLiveCount() + 1;
    double turn = 0.0;
    std::size_t steps = 0;
    const CMeshEdge *e = first;
    do {
        const CMeshEdge *next = e->NextAt(node);
        if (!next || !next->Touches(node) || next->PreviousAt(node) != e)
            return FanDisordered;
        if (next == e)
            return FanOrdered;
        const Vector u = direction(e);
        const Vector v = direction(next);
        if ((u.x == 0.0 && u.y == 0.0) || (v.x == 0.0 && v.y == 0.0))
            return FanDisordered;
        if (!NeighboursApart(u, v))
            return FanDisordered;
        double angle = std::atan2(Cross(u.x, u.y, v.x, v.y), u.x * v.x + u.y * v.y);
        if (angle <= 0.0)
            angle += kTwoPi;
        turn += angle;
        e = next;
        if (++steps > limit)
            return FanDisordered;
    } while (e != first);
    return std::fabs(turn - kTwoPi) < 1.0 ? FanOrdered : FanDisordered;
}

bool JXMesh::IsFanOrdered(int node) const
{
    FanOrder order = GetFanOrder(node);
    if (order == FanUnknown) {
        order = CheckFanOrder(node);
        SetFanOrder(node, order);
    }
    return order == FanOrdered;
}

// ---- sectors

CMeshEdge *JXMesh::WalkFanForSector(int node, double qx, double qy) const
{
    const CMeshNode &p = m_nodes[node];
    const double px = p.x;
    const double py = p.y;
    CMeshEdge *first = p.edge;
    CMeshEdge *current = first;
    if (first->NextAt(node) == first)
        return first;
    do {
        CMeshEdge *next = current->NextAt(node);
        const CMeshNode &n1 = m_nodes[current->OtherNode(node)];
        const CMeshNode &n2 = m_nodes[next->OtherNode(node)];
        const CMeshListElement *ccwElement
            = current->nodeA == node ? current->left : current->right;
        if (SectorHolds({n1.x - px, n1.y - py}, {n2.x - px, n2.y - py}, {qx, qy},
                        ccwElement != nullptr))
            return current;
        current = next;
    } while (current != first);
    return first;
}

bool JXMesh::FindFanSectorNear(int node, double qx, double qy, CMeshEdge *near, CMeshEdge *&first,
                               CMeshEdge *&second) const
{
    if (!IsValidNode(node) || !near || !near->Touches(node) || !m_nodes[node].edge
        || m_nodes[node].midside || near->NextAt(node) == near || !IsFanOrdered(node))
        return false;
    const CMeshNode &p = m_nodes[node];
    auto direction = [&](const CMeshEdge *e) {
        const CMeshNode &q = m_nodes[e->OtherNode(node)];
        return Vector {q.x - p.x, q.y - p.y};
    };
    const Vector q {qx, qy};
    // Sectors starting at `near` and going counter-clockwise, and ending at `near` and going
    // clockwise, alternately, each edge's direction taken once. In an ordered fan at most one
    // sector holds the direction clearly, so the order of the two tests of a step changes no
    // answer: the side of `near` where the direction lies is tried first.
    CMeshEdge *ccw = near;
    CMeshEdge *cw = near;
    Vector ccwDirection = direction(near);
    Vector cwDirection = ccwDirection;
    const bool clockwiseFirst = Cross(ccwDirection.x, ccwDirection.y, q.x, q.y) < 0.0;
    for (int step = 0; step < kNearSectors; ++step) {
        CMeshEdge *ccwNext = nullptr;
        CMeshEdge *cwPrevious = nullptr;
        Vector ccwNextDirection;
        Vector cwPreviousDirection;
        auto counterClockwiseHolds = [&] {
            ccwNext = ccw->NextAt(node);
            ccwNextDirection = direction(ccwNext);
            return SectorHoldsClearly(ccwDirection, ccwNextDirection, q);
        };
        auto clockwiseHolds = [&] {
            cwPrevious = cw->PreviousAt(node);
            cwPreviousDirection = direction(cwPrevious);
            return SectorHoldsClearly(cwPreviousDirection, cwDirection, q);
        };
        if (!clockwiseFirst && counterClockwiseHolds()) {
            first = ccw;
            second = ccwNext;
            return true;
        }
        if (clockwiseHolds()) {
            first = cwPrevious;
            second = cw;
            return true;
        }
        if (clockwiseFirst && counterClockwiseHolds()) {
            first = ccw;
            second = ccwNext;
            return true;
        }
        ccw = ccwNext;
        cw = cwPrevious;
        ccwDirection = ccwNextDirection;
        cwDirection = cwPreviousDirection;
        // Every sector has been tried once the two searches meet.
        if (ccw == cw || cw->NextAt(node) == ccw)
            break;
    }
    return false;
}

// ---- linking

void JXMesh::LinkIntoFan(CMeshEdge *edge, int node, int other)
{
    LinkIntoFan(edge, node, other, -1, nullptr);
}

void JXMesh::LinkIntoFan(CMeshEdge *edge, int node, int other, int hint, CMeshEdge *near)
{
    LinkIntoFan(edge, node, other, hint, near, nullptr);
}

void JXMesh::LinkIntoFan(CMeshEdge *edge, int node, int other, int hint, CMeshEdge *near,
                         EdgeLookup *lookup)
{
    CMeshNode &p = m_nodes[node];
    if (!p.edge) {
        p.edge = edge;
        SetLinks(edge, node, edge, edge);
        SetFanOrder(node, FanOrdered);
        return;
    }
    const Vector q {m_nodes[other].x - p.x, m_nodes[other].y - p.y};
    CMeshEdge *first = p.edge;
    CMeshEdge *insertAfter = nullptr;
    FanOrder order = GetFanOrder(node) == FanDisordered ? FanDisordered : FanUnknown;
    if (first->NextAt(node) == first) {
        // A fan of one edge takes the new edge as both its neighbours.
        insertAfter = first;
        const CMeshNode &n1 = m_nodes[first->OtherNode(node)];
        const Vector u {n1.x - p.x, n1.y - p.y};
        const bool apart = (u.x != 0.0 || u.y != 0.0) && (q.x != 0.0 || q.y != 0.0)
            && NeighboursApart(u, q) && first->Touches(node);
        order = apart ? FanOrdered : FanUnknown;
    } else if (hint >= 0 && hint != node && order != FanDisordered) {
        if (!near || !near->Touches(node) || !near->Touches(hint)) {
            near = FindEdge(node, hint);
            if (lookup)
                *lookup = {near, true};
        }
        // Without that edge, the place of the last edge that left the fan is tried: an element
        // replaced by others puts its edges back where they were.
        if (!near && node < static_cast<int>(m_fanGaps.size()))
            near = FindEdge(node, m_fanGaps[node]);
        CMeshEdge *sectorFirst = nullptr;
        CMeshEdge *sectorSecond = nullptr;
        if (near && FindFanSectorNear(node, q.x, q.y, near, sectorFirst, sectorSecond)) {
            insertAfter = sectorFirst;
            order = FanOrdered;
        } else {
            order = GetFanOrder(node) == FanDisordered ? FanDisordered : FanUnknown;
        }
    }
    if (!insertAfter)
        insertAfter = WalkFanForSector(node, q.x, q.y);
    CMeshEdge *after = insertAfter->NextAt(node);
    SetLinks(edge, node, insertAfter, after);
    (insertAfter->nodeA == node ? insertAfter->nextA : insertAfter->nextB) = edge;
    (after->nodeA == node ? after->previousA : after->previousB) = edge;
    SetFanOrder(node, order);
}

void JXMesh::UnlinkFromFan(CMeshEdge *edge, int node)
{
    CMeshNode &n = m_nodes[node];
    CMeshEdge *next = edge->NextAt(node);
    CMeshEdge *previous = edge->PreviousAt(node);
    if (next == edge || !next) {
        if (n.edge == edge)
            n.edge = nullptr;
    } else {
        (previous->nodeA == node ? previous->nextA : previous->nextB) = next;
        (next->nodeA == node ? next->previousA : next->previousB) = previous;
        if (n.edge == edge)
            n.edge = next;
        if (node >= static_cast<int>(m_fanGaps.size()))
            m_fanGaps.resize(std::max<std::size_t>(node + 1, m_nodes.size()), -1);
        m_fanGaps[node] = previous->OtherNode(node);
        // The two sectors beside the edge become one: an ordered fan stays ordered when its new
        // neighbours are clearly apart; a disordered one may have lost what disordered it.
        const FanOrder order = GetFanOrder(node);
        if (order == FanOrdered && previous != next) {
            const CMeshNode &u = m_nodes[previous->OtherNode(node)];
            const CMeshNode &v = m_nodes[next->OtherNode(node)];
            if (!NeighboursApart({u.x - n.x, u.y - n.y}, {v.x - n.x, v.y - n.y}))
                SetFanOrder(node, FanDisordered);
        } else if (order == FanDisordered) {
            SetFanOrder(node, FanUnknown);
        }
    }
    if (edge->nodeA == node) {
        edge->nextA = nullptr;
        edge->previousA = nullptr;
    }
    if (edge->nodeB == node) {
        edge->nextB = nullptr;
        edge->previousB = nullptr;
    }
}

// ---- renumbering

void JXMesh::RenumberAfterNodeRemoval(int node)
{
    auto lower = [node](std::int32_t &index) {
        if (index > node)
            --index;
    };
    ForEachListElement([&](CMeshListElement *e) {
        for (std::int32_t &corner : e->corners)
            lower(corner);
        for (std::int32_t &midside : e->midsides)
            lower(midside);
    });
    // The joint lists of the later nodes move down with their nodes.
    if (!m_nodeJointElements.empty()) {
        std::unordered_map<std::int32_t, std::vector<std::int32_t>> moved;
        for (auto &[at, joints] : m_nodeJointElements) {
            if (at != node)
                moved.emplace(at > node ? at - 1 : at, std::move(joints));
        }
        m_nodeJointElements = std::move(moved);
    }
    // The queued edges leave the lookup under their old node pair and come back under the new.
    std::vector<CMeshEdge *> queued;
    if (CMeshEdge *head = m_edgeQueueHead) {
        CMeshEdge *edge = head;
        do {
            if (HoldsEdgeIndex())
                m_edgeIndex.Erase(edge);
            queued.push_back(edge);
            edge = edge->queueNext;
        } while (edge && edge != head);
    }
    for (CMeshEdge *edge : queued) {
        lower(edge->nodeB);
        lower(edge->nodeA);
        lower(edge->midside);
    }
    for (CMeshEdge *edge : queued) {
        if (HoldsEdgeIndex())
            m_edgeIndex.Insert(edge);
    }
    m_elementLocator.Invalidate();
    NodesMoved();
}

// ---- consistency

bool JXMesh::CheckEdgeIndex(QString &problem) const
{
    auto fail = [&problem](const QString &text) {
        problem = text;
        return false;
    };
    RestoreEdgeIndex();
    std::size_t live = 0;
    bool found = true;
    CMeshEdge const *missing = nullptr;
    m_edgePool.ForEachLive([&](const CMeshEdge *edge) {
        ++live;
        if (found && m_edgeIndex.Find(edge->nodeA, edge->nodeB) != edge) {
            found = false;
            missing = edge;
        }
    });
    if (!found)
        return fail(QStringLiteral("edge %1-%2 is not found by its nodes")
                        .arg(missing->nodeA)
                        .arg(missing->nodeB));
    if (m_edgeIndex.Size() != live)
        return fail(QStringLiteral("the lookup holds %1 edges, the mesh %2")
                        .arg(m_edgeIndex.Size())
                        .arg(live));
    if (!m_edgeIndex.IsConsistent())
        return fail(QStringLiteral("an edge is held under a node pair it does not join"));

    std::size_t fanEdges = 0;
    for (int node = 0; node < GetNumNodes(); ++node) {
        const CMeshNode &n = m_nodes[node];
        if (n.midside || !n.edge)
            continue;
        const CMeshEdge *e = n.edge;
        std::size_t steps = 0;
        do {
            if (!e->Touches(node))
                return fail(
                    QStringLiteral("the fan of node %1 holds an edge of other nodes").arg(node));
            if (m_edgeIndex.Find(e->nodeA, e->nodeB) != e)
                return fail(
                    QStringLiteral("the fan of node %1 holds an edge the lookup lacks").arg(node));
            ++fanEdges;
            e = e->NextAt(node);
            if (!e || ++steps > live)
                return fail(QStringLiteral("the fan of node %1 does not close").arg(node));
        } while (e != n.edge);
        if (GetFanOrder(node) == FanOrdered && CheckFanOrder(node) != FanOrdered)
            return fail(
                QStringLiteral("the fan of node %1 is taken as ordered but is not").arg(node));
    }
    if (fanEdges != 2 * live)
        return fail(
            QStringLiteral("the fans hold %1 edge ends for %2 edges").arg(fanEdges).arg(live));
    return true;
}
