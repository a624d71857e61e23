// Joint elements laid on the joint boundaries of a generated mesh: one element per boundary
// segment, and the node at each joint vertex split into one node per angular sector between the
// joints that meet there.

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <numbers>
#include <set>
#include <unordered_map>

namespace {

// One distinct joint vertex: its mesh node, or -1 where no node lies at that position, plus its
// position, its tie flag and the joints ending there.
struct PointRecord
{
    int node = -1;
    double x = 0.0;
    double y = 0.0;
    bool tie = false;
    std::vector<int> joints; // joint elements with an end here, in index order
};

// One direction leaving a vertex, either a joint end or an added one with endFlag -1, and the node
// of the sector that starts at its angle.
struct EndRecord
{
    int joint = -1;
    int endFlag = 0; // 1, 2, or -1 for an added direction
    int node = -1;
    double angle = 0.0;
};

} // namespace

void CMeshSupport::ClearJointElements()
{
    // Dropping the joints also invalidates the id maps and reports the new counts.
    m_joints.clear();
    InvalidateIdMaps();
    NotifyCounts();
}

std::vector<int> CMeshSupport::GetJointElementNodes() const
{
    // The set yields the nodes of the default A-D slots sorted and without duplicates, leaving out
    // -1.
    std::set<int> nodes;
    for (const CJointElement &j : m_joints) {
        for (int n : {j.GetNodeA(-1), j.GetNodeB(-1), j.GetNodeC(-1), j.GetNodeD(-1)}) {
            if (n >= 0)
                nodes.insert(n);
        }
    }
    return {nodes.begin(), nodes.end()};
}

int CMeshSupport::CreateJointElements()
{
    // Any earlier joints are dropped first, so an early return of 0 leaves the mesh with none.
    ClearJointElements();
    if (CountJointBoundaries() == 0 || !m_cornerSetter)
        return 0;
    const auto &internals = m_mesh.GetInternalBoundaries();
    int jointCount = 0;
    int reserved = 0;
    for (const CMeshBoundary &b : internals) {
        if (IsJointBoundaryKind(b.kind)) {
            // A boundary of k points gives k - 1 segments and adds k + 2 to reserved, which is
            // also the value returned; boundaries of 3 and 5 points give 6 joints and 12.
            jointCount += std::max(b.GetCount() - 1, 0);
            reserved += b.GetCount() + 2;
        }
    }
    std::vector<PointRecord> points;
    points.reserve(reserved);
    m_joints.reserve(jointCount);

    // 1. One joint element per segment, one point record per distinct joint vertex.
    std::unordered_map<int, int> recordOfNode;
    // Vertices on the same mesh node share one record, and a vertex without a node shares a record
    // with an equal nodeless point, so joints meeting there collect in one list; the tie flag is
    // taken only from the call that creates the record.
    auto recordAt = [&](double x, double y, bool tie) {
        const int node = m_mesh.FindNodeAt(x, y, JXMesh::kFrameNodeCount, -1.0);
        if (node >= 0) {
            const auto it = recordOfNode.find(node);
            if (it != recordOfNode.end())
                return it->second;
        } else {
            for (int r = 0; r < static_cast<int>(points.size()); ++r) {
                if (points[r].node < 0 && PointsEqual(points[r].x, points[r].y, x, y))
                    return r;
            }
        }
        PointRecord record;
        record.node = node;
        record.x = x;
        record.y = y;
        record.tie = tie;
        if (node >= 0)
            recordOfNode.emplace(node, static_cast<int>(points.size()));
        points.push_back(std::move(record));
        return static_cast<int>(points.size()) - 1;
    };
    std::vector<std::array<int, 2>> jointRecords;
    for (const CMeshBoundary &b : internals) {
        if (!IsJointBoundaryKind(b.kind))
            continue;
        const int n = std::min(b.GetCount(), static_cast<int>(b.points.size()));
        for (int i = 0; i + 1 < n; ++i) {
            CJointElement joint;
            joint.x1 = b.points[i].x;
            joint.y1 = b.points[i].y;
            joint.x2 = b.points[i + 1].x;
            joint.y2 = b.points[i + 1].y;
            joint.SetStructural(b.structural != 0);
            const int index = static_cast<int>(m_joints.size());
            m_joints.push_back(std::move(joint));
            std::array<int, 2> ends {};
            for (int e = 0; e < 2; ++e) {
                const int p = i + e;
                // The flag is set on the first point of kinds 7 and 8 and on the last point of
                // kinds 7 and 9.
                const bool tie = (p == 0 && (b.kind == 7 || b.kind == 8))
                    || (p == n - 1 && (b.kind == 7 || b.kind == 9));
                ends[e] = recordAt(b.points[p].x, b.points[p].y, tie);
                std::vector<int> &list = points[ends[e]].joints;
                // This keeps one joint from being listed twice when both ends of its segment land
                // on the same record.
                if (list.empty() || list.back() != index)
                    list.push_back(index);
            }
            jointRecords.push_back(ends);
        }
    }
    InvalidateIdMaps();
    NotifyCounts();
    {
        // Flagged after the lookups, which the node records' write access would slow down.
        std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
        for (const PointRecord &record : points) {
            if (record.node >= 0)
                nodes[record.node].hasLinkedNodes = 1;
        }
    }

    // 2. Split the node of every joint vertex.
    bool firstCopy = true;
    // Records without a valid node are skipped; the restraint of u is read once and copied to
    // every copy node.
    for (int r = 0; r < static_cast<int>(points.size()); ++r) {
        const PointRecord &P = points[r];
        const int u = P.node;
        if (!m_mesh.IsValidNode(u))
            continue;
        double ux = 0.0, uy = 0.0;
        const int type = m_mesh.GetNodeRestraint(u, ux, uy);
        const int side = m_mesh.GetNodeRestraintSide(u);

        std::vector<EndRecord> ends;
        for (int j : P.joints) {
            CJointElement &joint = m_joints[j];
            joint.SetEndFlag(0);
            // At its first end a joint's direction runs from end 1 toward end 2, and at its second
            // end from end 2 back, so it always leaves the vertex.
            if (jointRecords[j][0] == r) {
                joint.SetEndFlag(1);
                joint.directionAngle = DirectionAngle(joint.x1, joint.y1, joint.x2, joint.y2);
            } else if (jointRecords[j][1] == r) {
                joint.SetEndFlag(2);
                joint.directionAngle = DirectionAngle(joint.x2, joint.y2, joint.x1, joint.y1);
            }
            if (joint.GetEndFlag() != 0)
                ends.push_back({j, joint.GetEndFlag(), -1, joint.directionAngle});
        }
        if (ends.empty())
            continue;

        // A free tip opens toward the boundary, or straight behind the joint.
        if (ends.size() == 1 && !P.tie) {
            double target = ends[0].angle + std::numbers::pi;
            if (target >= 2.0 * std::numbers::pi)
                target -= 2.0 * std::numbers::pi;
            double angle = target;
            std::vector<int> neighbours;
            if (GetBoundaryNeighbours(u, neighbours)) {
                std::vector<double> angles;
                for (int n : neighbours) {
                    double x = 0.0, y = 0.0;
                    m_mesh.GetNodeXY(n, x, y);
                    angles.push_back(DirectionAngle(P.x, P.y, x, y));
                }
                angle = angles[ClosestAngle(angles, target)];
            }
            ends.push_back({ends[0].joint, -1, -1, angle});
        }
        // After the stable sort, sector k spans ends[k] to ends[k + 1] and the last one wraps
        // round; v directions give v sectors, ends[0] keeps u, and v - 1 copies are made.
        std::stable_sort(ends.begin(), ends.end(),
                         [](const EndRecord &a, const EndRecord &b) { return a.angle < b.angle; });

        const int v = static_cast<int>(ends.size());
        ends[0].node = u;
        std::vector<std::int32_t> group {u};
        for (int k = 1; k < v; ++k) {
            // Each copy sits at u's position with u as its master, and the first and last copies
            // made in the whole run set the lowest and highest copy numbers.
            const int copy = m_mesh.AddNode(P.x, P.y, true, false);
            {
                std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
                nodes[copy].isCopy = 1;
                nodes[copy].masterIndex = u;
            }
            if (type > 0)
                m_mesh.SetNodeRestraint(copy, type, ux, uy, side, false);
            ends[k].node = copy;
            group.push_back(copy);
            if (firstCopy) {
                m_lowestCopy = copy;
                firstCopy = false;
            }
            m_highestCopy = copy;
        }
        // u's linked group lists u first, then the copies in sector order.
        m_mesh.GetMutableNodes()[u].MutableExtras().linkedNodes = group;

        if (v > 1) {
            // Without an element list the whole run stops here and returns 0.
            if (!m_mesh.GetElementListHead())
                return 0;
            // The elements around u, collected before any corner moves.
            std::vector<CMeshListElement *> around;
            const CMeshEdge *first = m_mesh.GetNode(u).edge;
            const CMeshEdge *e = first;
            // The walk over u's edges ends on returning to the first edge, or after one more step
            // than there are edges if it never returns.
            const std::size_t limit = m_mesh.GetNumEdges() + 1;
            std::size_t steps = 0;
            while (e && e->Touches(u)) {
                for (CMeshListElement *element : {e->left, e->right}) {
                    if (element && std::find(around.begin(), around.end(), element) == around.end())
                        around.push_back(element);
                }
                e = e->NextAt(u);
                if (e == first || ++steps >= limit)
                    break;
            }
            // An element's centroid picks its sector, and only elements outside u's sector are
            // re-cornered; with directions at 0.5 and 2.0 owning u and a copy, a centroid at 1.0
            // keeps u, while 3.0 or 0.2 gets the copy.
            for (CMeshListElement *element : around) {
                double cx = 0.0, cy = 0.0;
                for (int corner : element->corners) {
                    double x = 0.0, y = 0.0;
                    m_mesh.GetNodeXY(corner, x, y);
                    cx += x / 3.0;
                    cy += y / 3.0;
                }
                const double angle = DirectionAngle(P.x, P.y, cx, cy);
                int node = ends[v - 1].node;
                for (int k = 0; k + 1 < v; ++k) {
                    if (ends[k].angle <= angle && angle < ends[k + 1].angle) {
                        node = ends[k].node;
                        break;
                    }
                }
                if (node == u)
                    continue;
                std::array<int, 3> corners = element->corners;
                for (int &c : corners) {
                    if (c == u)
                        c = node;
                }
                m_cornerSetter(element, corners[0], corners[1], corners[2], -1, -1, -1);
            }
        }

        // At end 1 a joint's A takes the node of the sector before its direction and D the node of
        // the sector it opens, at end 2 C and B likewise, with u as the end master; added
        // directions set nothing.
        for (int k = 0; k < v; ++k) {
            const EndRecord &end = ends[k];
            const EndRecord &previous = ends[k == 0 ? v - 1 : k - 1];
            CJointElement &joint = m_joints[end.joint];
            if (end.endFlag == 1) {
                joint.SetNodeA(CJointElement::kWhole, previous.node);
                joint.SetNodeD(CJointElement::kWhole, end.node);
                joint.SetEndMaster(1, u);
            } else if (end.endFlag == 2) {
                joint.SetNodeC(CJointElement::kWhole, previous.node);
                joint.SetNodeB(CJointElement::kWhole, end.node);
                joint.SetEndMaster(2, u);
            }
        }
    }

    // Once every vertex is split, the face elements and neighbour lists are found, and the linked
    // count takes every copy and every node flagged as having linked nodes.
    InvalidateIdMaps();
    LocateJointFaceElements();
    BuildJointNeighbourLists();
    m_linkedNodeCount = 0;
    for (const CMeshNode &n : m_mesh.GetNodes())
        m_linkedNodeCount += n.isCopy || n.hasLinkedNodes ? 1 : 0;
    NotifyCounts();
    return reserved;
}
