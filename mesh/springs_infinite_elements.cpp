// Nodal springs, and the infinite elements that extend the mesh beyond its outer boundary with
// their far (infinite) nodes.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <cmath>

// ---- springs

bool CMeshSupport::AddNodalSpring(int node, double fx, double fy, double kx, double ky,
                                  int installStage, int removalStage, int id)
{
    if (!m_mesh.IsValidNode(node))
        return false;
    // Holds one spring per node. A new node is appended at the index equal to the current count,
    // and a node that already has a spring is overwritten in place, keeping its index.
    const auto [it, added] = m_springByNode.try_emplace(node, GetNumNodalSprings());
    CNodalSpring &spring = added ? m_springs.emplace_back() : m_springs[it->second];
    // Every field is replaced, including the id and both stages.
    spring = {node, id, fx, fy, kx, ky, installStage, removalStage};
    return true;
}

bool CMeshSupport::GetNodalSpring(int index, int &node, double &fx, double &fy, double &kx,
                                  double &ky) const
{
    if (index < 0 || index >= GetNumNodalSprings())
        return false;
    const CNodalSpring &s = m_springs[index];
    node = s.node;
    fx = s.fx;
    fy = s.fy;
    kx = s.kx;
    ky = s.ky;
    return true;
}

int CMeshSupport::GetSpringInstallStage(int index) const
{
    // An index out of range gives -1.
    return index >= 0 && index < GetNumNodalSprings() ? m_springs[index].installStage : -1;
}

int CMeshSupport::GetSpringRemovalStage(int index) const
{
    return index >= 0 && index < GetNumNodalSprings() ? m_springs[index].removalStage : -1;
}

bool CMeshSupport::SetSpringRemovalStage(int id, int stage)
{
    // Springs are matched by id, not by index. Every spring with that id is changed, and the
    // result is true if at least one matched.
    bool found = false;
    for (CNodalSpring &s : m_springs) {
        if (s.id == id) {
            s.removalStage = stage;
            found = true;
        }
    }
    return found;
}

// ---- infinite nodes

void CMeshSupport::AddInfiniteNode(int id, double x, double y)
{
    // A meshNode of -1 ties this far node to no mesh node, and the caller chooses its id.
    m_infiniteNodes.push_back({-1, id, x, y});
}

int CMeshSupport::AddInfiniteNodeForMeshNode(int meshNode, double x, double y, bool reuse)
{
    if (reuse) {
        const int existing = FindInfiniteNodeOfMeshNode(meshNode);
        if (existing != -1)
            return existing;
    }
    // New ids follow the mesh nodes: with 100 mesh nodes and 3 infinite nodes, the new id is 103.
    const int id = m_mesh.GetNumNodes() + GetNumInfiniteNodes();
    m_infiniteNodes.push_back({meshNode, id, x, y});
    return id;
}

int CMeshSupport::FindInfiniteNodeOfMeshNode(int meshNode) const
{
    // The first match in storage order wins.
    for (const CInfiniteNode &n : m_infiniteNodes) {
        if (n.meshNode == meshNode)
            return n.id;
    }
    return -1;
}

void CMeshSupport::SetInfiniteNodeMeshNode(int meshNode, int id)
{
    for (CInfiniteNode &n : m_infiniteNodes) {
        if (n.id == id) {
            n.meshNode = meshNode;
            return;
        }
    }
}

bool CMeshSupport::GetInfiniteNodeXY(int id, double &x, double &y) const
{
    for (const CInfiniteNode &n : m_infiniteNodes) {
        if (n.id == id) {
            x = n.x;
            y = n.y;
            return true;
        }
    }
    return false;
}

bool CMeshSupport::SetInfiniteNodeXY(int id, double x, double y)
{
    for (CInfiniteNode &n : m_infiniteNodes) {
        if (n.id == id) {
            n.x = x;
            n.y = y;
            return true;
        }
    }
    return false;
}

bool CMeshSupport::RemoveInfiniteNode(int id)
{
    // Removes only the first node with this id, and the elements that refer to it are left as they
    // are.
    const auto it = std::find_if(m_infiniteNodes.begin(), m_infiniteNodes.end(),
                                 [&](const CInfiniteNode &n) { return n.id == id; });
    if (it == m_infiniteNodes.end())
        return false;
    m_infiniteNodes.erase(it);
    return true;
}

bool CMeshSupport::GetInfiniteDirection(int meshNode, double &dx, double &dy) const
{
    // Gives the unit direction from the mesh node to its far node. When the two coincide, the
    // direction is (0, 0) and the result is still true.
    const int id = FindInfiniteNodeOfMeshNode(meshNode);
    double fx, fy, mx, my;
    if (id == -1 || !GetInfiniteNodeXY(id, fx, fy) || !m_mesh.GetNodeXY(meshNode, mx, my))
        return false;
    dx = fx - mx;
    dy = fy - my;
    const double length = std::hypot(dx, dy);
    if (length > 0.0) {
        dx /= length;
        dy /= length;
    }
    return true;
}

// Renumbers the far nodes to base + i in storage order, then rewrites the far-node slots of every
// element: slots 3 to 5 for six-noded elements and slots 2 and 3 for the others. An id with no
// entry in the map is left as it is.
void CMeshSupport::RenumberInfiniteNodes()
{
    const int base = m_mesh.GetNumNodes();
    std::unordered_map<int, int> newIds;
    for (int i = 0; i < GetNumInfiniteNodes(); ++i) {
        // try_emplace keeps the first new id when an old id appears twice.
        newIds.try_emplace(m_infiniteNodes[i].id, base + i);
        m_infiniteNodes[i].id = base + i;
    }
    auto follow = [&](std::int32_t &ref) {
        const auto it = newIds.find(ref);
        if (it != newIds.end())
            ref = it->second;
    };
    for (CInfiniteElement &e : m_infiniteElements) {
        if (e.IsSixNoded()) {
            follow(e.nodes[3]);
            follow(e.nodes[4]);
            follow(e.nodes[5]);
        } else {
            follow(e.nodes[2]);
            follow(e.nodes[3]);
        }
    }
}

// A far corner used by exactly one element ends its chain. Such a corner is moved along the normal
// of its element's mesh edge, keeping its distance from its base mesh node. For a six-noded
// element, the middle far node is then reset to the midpoint of the element's far corners.
void CMeshSupport::StraightenInfiniteChainEnds()
{
    // How often each infinite node is a corner of an element, and the last element using it.
    struct Use
    {
        int count = 0;
        int element = -1;
        int baseMeshNode = -1;
    };
    std::unordered_map<int, Use> uses;
    for (int i = 0; i < GetNumInfiniteElements(); ++i) {
        const CInfiniteElement &e = m_infiniteElements[i];
        const bool six = e.IsSixNoded();
        // The far corner in slot 5 (or slot 3 for four nodes) pairs with mesh node 0, and the
        // other far corner pairs with the last mesh node.
        const int cornerLast = six ? e.nodes[3] : e.nodes[2];
        const int cornerFirst = six ? e.nodes[5] : e.nodes[3];
        const int meshLast = six ? e.nodes[2] : e.nodes[1];
        Use &u1 = uses[cornerFirst];
        ++u1.count;
        // Only the last element is kept, which is enough because it is read only when the count is
        // 1.
        u1.element = i;
        u1.baseMeshNode = e.nodes[0];
        Use &u2 = uses[cornerLast];
        ++u2.count;
        u2.element = i;
        u2.baseMeshNode = meshLast;
    }
    for (const auto &[id, use] : uses) {
        if (use.count != 1)
            continue;
        const CInfiniteElement &e = m_infiniteElements[use.element];
        const bool six = e.IsSixNoded();
        const int lastMesh = six ? e.nodes[2] : e.nodes[1];
        double x0, y0, x1, y1, bx, by, ix, iy;
        if (!m_mesh.GetNodeXY(e.nodes[0], x0, y0) || !m_mesh.GetNodeXY(lastMesh, x1, y1)
            || !m_mesh.GetNodeXY(use.baseMeshNode, bx, by) || !GetInfiniteNodeXY(id, ix, iy))
            continue;
        // The edge is rotated a quarter turn counterclockwise: an edge along +x gives the normal
        // +y.
        double nx = -(y1 - y0);
        double ny = x1 - x0;
        const double length = std::hypot(nx, ny);
        if (length <= 0.0)
            continue;
        nx /= length;
        ny /= length;
        const double distance = std::hypot(ix - bx, iy - by);
        SetInfiniteNodeXY(id, bx + distance * nx, by + distance * ny);
        if (six) {
            double ax, ay, cx, cy;
            if (GetInfiniteNodeXY(e.nodes[3], ax, ay) && GetInfiniteNodeXY(e.nodes[5], cx, cy))
                SetInfiniteNodeXY(e.nodes[4], (ax + cx) / 2.0, (ay + cy) / 2.0);
        }
    }
}

// Mesh node restraints and the infinite-elements flag are not touched here.
void CMeshSupport::ClearInfiniteData()
{
    m_infiniteNodes.clear();
    m_infiniteElements.clear();
}

// ---- infinite elements

bool CMeshSupport::AddInfiniteElement4(int m0, int m1, int i1, int i0)
{
    // Only the mesh nodes are checked; the far ids are stored as given.
    if (!m_mesh.IsValidNode(m0) || !m_mesh.IsValidNode(m1))
        return false;
    CInfiniteElement &e = m_infiniteElements.emplace_back();
    e.nodeCount = 4;
    // Slots 4 and 5 hold -1, which is what GetInfiniteElementNodes reads to report 4 nodes.
    e.nodes = {m0, m1, i1, i0, -1, -1};
    for (int node : {m0, m1})
        m_mesh.SetNodeRestraint(node, RestraintInfinite, 0.0, 0.0, 255, false);
    m_hasInfiniteElements = 1;
    return true;
}

bool CMeshSupport::AddInfiniteElement6(int m0, int mid, int m2, int i2, int imid, int i0)
{
    if (!m_mesh.IsValidNode(m0) || !m_mesh.IsValidNode(mid) || !m_mesh.IsValidNode(m2))
        return false;
    CInfiniteElement &e = m_infiniteElements.emplace_back();
    e.nodeCount = 6;
    e.nodes = {m0, mid, m2, i2, imid, i0};
    for (int node : {m0, mid, m2})
        m_mesh.SetNodeRestraint(node, RestraintInfinite, 0.0, 0.0, 255, false);
    m_hasInfiniteElements = 1;
    return true;
}

int CMeshSupport::GetInfiniteElementNodes(int index, std::span<int, 6> nodes) const
{
    if (index < 0 || index >= GetNumInfiniteElements())
        return 0;
    const CInfiniteElement &e = m_infiniteElements[index];
    std::copy(e.nodes.begin(), e.nodes.end(), nodes.begin());
    // Elements are told apart by slots 4 and 5 being -1, not by nodeCount.
    return e.nodes[4] == -1 && e.nodes[5] == -1 ? 4 : 6;
}

void CMeshSupport::RestoreNodeDefaults(int node, int type, int side)
{
    // The restraint setter also resets the staged factors and free flags.
    m_mesh.SetNodeRestraint(node, type, 0.0, 0.0, side, false);
}

// A call made while a removal is running returns at once because of the flag. A negative node
// clears all infinite data. Otherwise the first far node of the mesh node goes, then every element
// touching it, then every far node no longer referenced, and the rest are renumbered and their
// chain ends straightened.
void CMeshSupport::RemoveInfiniteElementsAtNode(int node, int newType)
{
    if (m_removingInfinite)
        return;
    m_removingInfinite = true;
    if (node < 0) {
        ClearInfiniteData();
        m_removingInfinite = false;
        return;
    }
    const auto first = std::find_if(m_infiniteNodes.begin(), m_infiniteNodes.end(),
                                    [&](const CInfiniteNode &n) { return n.meshNode == node; });
    if (first == m_infiniteNodes.end()) {
        m_removingInfinite = false;
        return;
    }
    m_infiniteNodes.erase(first);

    // Walking backwards keeps the lower indices valid across erases, and each element is copied
    // because it is read after being erased.
    for (int i = GetNumInfiniteElements() - 1; i >= 0; --i) {
        const CInfiniteElement e = m_infiniteElements[i];
        if (e.IsSixNoded()) {
            // When the node is a corner, the middle mesh node is restored with the new type and
            // keeps the side given by GetRestraintSide.
            if (e.nodes[0] == node || e.nodes[2] == node) {
                m_infiniteElements.erase(m_infiniteElements.begin() + i);
                RestoreNodeDefaults(e.nodes[1], newType, m_mesh.GetRestraintSide(e.nodes[1], 3));
            } else if (e.nodes[1] == node) {
                m_infiniteElements.erase(m_infiniteElements.begin() + i);
                double x0, y0, x2, y2;
                int side = 0;
                if (m_mesh.GetNodeXY(e.nodes[0], x0, y0) && m_mesh.GetNodeXY(e.nodes[2], x2, y2))
                    side = JXMesh::SegmentDirection(x0, y0, x2, y2);
                RestoreNodeDefaults(node, newType, side);
            }
        } else if (e.nodes[0] == node || e.nodes[1] == node) {
            m_infiniteElements.erase(m_infiniteElements.begin() + i);
        }
    }

    std::unordered_map<int, int> referenced;
    // Counts how often each far node is still used by the remaining elements.
    for (const CInfiniteElement &e : m_infiniteElements) {
        const int from = e.IsSixNoded() ? 3 : 2;
        const int to = e.IsSixNoded() ? 5 : 3;
        for (int k = from; k <= to; ++k)
            ++referenced[e.nodes[k]];
    }
    for (int i = GetNumInfiniteNodes() - 1; i >= 0; --i) {
        const CInfiniteNode n = m_infiniteNodes[i];
        if (referenced.count(n.id))
            continue;
        m_infiniteNodes.erase(m_infiniteNodes.begin() + i);
        // The mesh node of a dropped far node goes back to RestraintFree with side 0.
        if (m_mesh.IsValidNode(n.meshNode))
            RestoreNodeDefaults(n.meshNode, RestraintFree, 0);
    }
    // Renumbering closes the gaps that the removals left in the ids before the chain ends are
    // straightened.
    RenumberInfiniteNodes();
    StraightenInfiniteChainEnds();
    m_removingInfinite = false;
}

void CMeshSupport::ConvertInfiniteElementsTo6()
{
    for (CInfiniteElement &e : m_infiniteElements) {
        if (e.IsSixNoded())
            continue;
        // Needs an existing mesh node at the midpoint of the edge, or the element stays
        // four-noded.
        const int m0 = e.nodes[0], m1 = e.nodes[1], i1 = e.nodes[2], i0 = e.nodes[3];
        double x0, y0, x1, y1, ax, ay, bx, by;
        if (!m_mesh.GetNodeXY(m0, x0, y0) || !m_mesh.GetNodeXY(m1, x1, y1)
            || !GetInfiniteNodeXY(i1, ax, ay) || !GetInfiniteNodeXY(i0, bx, by))
            continue;
        // The tolerance grows with the size of the coordinates: 1000 gives 1e-6, and the floor is
        // 1e-9.
        const double scale = std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
        const int mid = m_mesh.FindNodeAt((x0 + x1) / 2.0, (y0 + y1) / 2.0, JXMesh::kFrameNodeCount,
                                          std::max(1e-9, 1e-9 * scale));
        if (mid < 0)
            continue;
        // reuse is false, so every converted element gets its own middle far node.
        const int imid = AddInfiniteNodeForMeshNode(mid, (ax + bx) / 2.0, (ay + by) / 2.0, false);
        e.nodeCount = 6;
        e.nodes = {m0, mid, m1, i1, imid, i0};
        m_mesh.SetNodeRestraint(mid, RestraintInfinite, 0.0, 0.0, 255, false);
    }
}

void CMeshSupport::ConvertInfiniteElementsTo4()
{
    for (CInfiniteElement &e : m_infiniteElements) {
        if (!e.IsSixNoded())
            continue;
        // The middle mesh node keeps its RestraintInfinite restraint.
        RemoveInfiniteNode(e.nodes[4]);
        e.nodeCount = 4;
        e.nodes = {e.nodes[0], e.nodes[2], e.nodes[3], e.nodes[5], -1, -1};
    }
}
