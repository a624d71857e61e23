// Liners from the model boundaries, layered liners with their joint layers and interfaces, the
// structural interface trios and the sharing of coincident liner nodes.

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Planar distance between two points from their x and y only; std::hypot avoids overflow in the
// squared terms.
double Distance(const CGeoPoint &a, const CGeoPoint &b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

// Makes one beam for each boundary whose segments lie on liner elements, records which element
// covers each segment and in which direction, then measures the distances along every beam.
void CMeshSupport::BuildBeams(const ILinerBoundarySource &source)
{
    // With no liner elements, no beam is made and no distances are set.
    if (m_elements.empty())
        return;
    // Running count per boundary kind, so that a beam's sourceIndex is the boundary's position
    // among all boundaries of the same kind. Slot 2 is never counted, because kind 2 boundaries
    // are skipped.
    int ordinals[5] = {-1, -1, -1, -1, -1};
    // Liner elements by their node pair, the first of each pair in index order.
    std::map<std::pair<int, int>, int> byNodes;
    // try_emplace keeps the first element for a repeated ordered node pair, so lookup yields the
    // lowest index for that pair.
    for (int i = 0; i < GetNumLinerElements(); ++i)
        byNodes.try_emplace({m_elements[i].node1, m_elements[i].node2}, i);
    auto lookup = [&](int a, int b) {
        const auto it = byNodes.find({a, b});
        return it == byNodes.end() ? -1 : it->second;
    };

    const int count = source.GetNumBoundaries();
    for (int boundary = 0; boundary < count; ++boundary) {
        const int kind = source.GetBoundaryType(boundary);
        const int n = source.GetBoundaryNumPoints(boundary);
        // The count rises before any skip, so boundaries that make no beam still take an ordinal.
        // For example, with kinds 3, 2, 3, the second kind 3 boundary gets sourceIndex 1 even if
        // the first made no beam.
        if (kind == 0 || kind == 1 || kind == 3 || kind == 4)
            ++ordinals[kind];
        // Empty boundaries and kind 2 boundaries make no beam.
        if (n < 1 || kind == 2)
            continue;
        // Kinds 0 and 1 are closed loops whose last point joins the first, so they have n segments
        // instead of n - 1.
        const bool closed = kind == 0 || kind == 1;
        std::vector<int> nodes;
        CGeoPointArray points;
        // A boundary is skipped when the source returns fewer nodes or points than it reported.
        if (source.GetBoundaryNodes(boundary, nodes) < n
            || source.GetBoundaryPoints(boundary, points) < n)
            continue;
        // An open boundary with one point has zero segments, so it never qualifies.
        const int segments = closed ? n : n - 1;
        std::vector<std::int32_t> elements(std::max(segments, 0), -1);
        std::vector<std::uint8_t> reversed(std::max(segments, 0), 0);
        bool qualifies = false;
        // The modulo closes the loop. For a closed boundary with n = 4, segment 3 runs from
        // nodes[3] back to nodes[0].
        for (int s = 0; s < segments; ++s) {
            int a = nodes[s];
            int b = nodes[(s + 1) % n];
            CMeshEdge *edge = nullptr;
            // Only segments that follow a mesh edge between the (possibly linked) nodes can carry
            // an element. Any other segment keeps -1.
            if (!m_mesh.FindEdgeAcrossLinkedNodes(a, b, edge))
                continue;
            const int forward = lookup(a, b);
            const int backward = lookup(b, a);
            if (forward < 0 && backward < 0)
                continue;
            qualifies = true;
            // When elements exist in both directions, the lower index wins. With forward 7 and
            // backward 3, the segment gets element 3 with reversed = 1, meaning that element runs
            // from b to a.
            if (forward >= 0 && (backward < 0 || forward < backward)) {
                elements[s] = forward;
            } else {
                elements[s] = backward;
                reversed[s] = 1;
            }
        }
        // A boundary with no covered segment adds no beam, so m_beams holds only boundaries that
        // touch liners.
        if (!qualifies)
            continue;
        CBeam &beam = m_beams.emplace_back();
        beam.showValues = 1;
        beam.jointLiner = 0;
        beam.sourceKind = kind;
        beam.sourceIndex = kind == 0 || kind == 1 || kind == 3 || kind == 4 ? ordinals[kind] : -1;
        // Only the first n points are kept, even if the source returned more.
        beam.points.assign(points.begin(), points.begin() + n);
        beam.elements = std::move(elements);
        beam.reversed = std::move(reversed);
    }
    // false recomputes every beam, including joint liner beams already in m_beams.
    SetBeamDistances(false);
}

// Walks each beam's points, accumulating arc length, and writes the start, end and mid distances
// of each segment into the liner element that covers it.
void CMeshSupport::SetBeamDistances(bool jointLinersOnly)
{
    for (CBeam &beam : m_beams) {
        if (jointLinersOnly && !beam.jointLiner)
            continue;
        const int n = beam.points.GetSize();
        // Joint liner beams are always open, even when their source kind would be closed.
        const bool closed = !beam.jointLiner && (beam.sourceKind == 0 || beam.sourceKind == 1);
        double length = 0.0;
        for (int j = 0; j < static_cast<int>(beam.elements.size()); ++j) {
            // The last segment of a closed beam wraps to point 0. The break stops the walk if
            // elements outnumber the available segments.
            const int next = j + 1 < n ? j + 1 : (closed ? 0 : -1);
            if (next < 0 || j >= n)
                break;
            // Example: points (0,0), (3,0), (3,4) give segment 0 start 0, end 3, mid 1.5, and
            // segment 1 start 3, end 7, mid 5.
            const double segment = Distance(beam.points[j], beam.points[next]);
            const int index = beam.elements[j];
            // Uncovered segments still add their length, so later elements stay measured from the
            // beam's first point. If an element lies on several beams, the beam processed last
            // sets its distances.
            if (index >= 0 && index < GetNumLinerElements()) {
                CBeamElement &e = m_elements[index];
                e.startDistance = length;
                e.endDistance = length + segment;
                e.distance = length + segment / 2.0;
            }
            length += segment;
        }
    }
}

// Makes a beam for each joint boundary whose segments coincide with structural liner elements,
// which are matched by node coordinates because they use their own liner nodes.
void CMeshSupport::BuildJointBeams(const ILinerBoundarySource &source)
{
    // Nothing to do unless some element belongs to a structural trio.
    if (!std::any_of(m_elements.begin(), m_elements.end(),
                     [](const CBeamElement &e) { return e.structural; }))
        return;
    struct Candidate
    {
        int index;
        CGeoPoint p1;
        CGeoPoint p2;
    };
    std::vector<Candidate> candidates;
    for (int i = 0; i < GetNumLinerElements(); ++i) {
        const CBeamElement &e = m_elements[i];
        // Only the liner part of each trio is a candidate. Elements whose end coordinates cannot
        // be read are dropped.
        if (!e.structuralLiner)
            continue;
        Candidate c {i, {}, {}};
        if (m_mesh.GetNodeXY(e.node1, c.p1.x, c.p1.y) && m_mesh.GetNodeXY(e.node2, c.p2.x, c.p2.y))
            candidates.push_back(c);
    }
    // Sorting by the first end's x lets each search scan a narrow x window via lower_bound.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.p1.x < b.p1.x; });
    // Counts only joint boundaries with points, including those skipped later for short node or
    // point lists, so sourceIndex is the position among joint boundaries.
    int ordinal = -1;
    const int count = source.GetNumBoundaries();
    for (int boundary = 0; boundary < count; ++boundary) {
        const int kind = source.GetBoundaryType(boundary);
        const int n = source.GetBoundaryNumPoints(boundary);
        if (!IsJointBoundaryKind(kind) || n < 1)
            continue;
        ++ordinal;
        std::vector<int> nodes;
        CGeoPointArray points;
        if (source.GetBoundaryNodes(boundary, nodes) < n
            || source.GetBoundaryPoints(boundary, points) < n)
            continue;
        // Joint boundaries are open: n points give n - 1 segments.
        std::vector<std::int32_t> elements(n - 1, -1);
        std::vector<std::uint8_t> reversed(n - 1, 0);
        bool qualifies = false;
        for (int s = 0; s + 1 < n; ++s) {
            CGeoPoint start;
            CGeoPoint end;
            if (!m_mesh.GetNodeXY(nodes[s], start.x, start.y)
                || !m_mesh.GetNodeXY(nodes[s + 1], end.x, end.y))
                continue;
            // The first structural liner element on the segment, in either direction.
            int best = -1;
            auto search = [&](const CGeoPoint &from, const CGeoPoint &to, std::uint8_t reverse) {
                // The x window grows with the magnitude of x, at least 4e-9 wide on each side.
                // Inside it, PointsEqual makes the final decision on both ends.
                const double reach = 4e-9 * std::max(1.0, std::fabs(from.x));
                auto it = std::lower_bound(candidates.begin(), candidates.end(), from.x - reach,
                                           [](const Candidate &c, double x) { return c.p1.x < x; });
                for (; it != candidates.end() && it->p1.x <= from.x + reach; ++it) {
                    // best is shared by both searches, so across both directions the lowest
                    // matching index wins. With a forward match of 9 and a reverse match of 4, the
                    // segment gets element 4 with reversed = 1.
                    if ((best < 0 || it->index < best) && PointsEqual(it->p1, from)
                        && PointsEqual(it->p2, to)) {
                        best = it->index;
                        elements[s] = it->index;
                        reversed[s] = reverse;
                    }
                }
            };
            search(start, end, 0);
            search(end, start, 1);
            qualifies = qualifies || elements[s] >= 0;
        }
        if (!qualifies)
            continue;
        CBeam &beam = m_beams.emplace_back();
        beam.showValues = 1;
        beam.jointLiner = 1;
        beam.sourceKind = kind;
        beam.sourceIndex = ordinal;
        beam.points.assign(points.begin(), points.begin() + n);
        beam.elements = std::move(elements);
        beam.reversed = std::move(reversed);
    }
    // Only joint liner beams are measured here, which leaves the distances of boundary beams
    // untouched.
    SetBeamDistances(true);
}

// ---- layered liners

void CMeshSupport::SetLayeredLinerDef(int id, int type, std::span<const int, 4> properties,
                                      std::span<const int, 4> delays, int jointProperty)
{
    // Insert or update by id. An existing definition is overwritten in place, so each id appears
    // at most once.
    auto it = std::find_if(m_layeredDefs.begin(), m_layeredDefs.end(),
                           [&](const CLayeredLinerDef &d) { return d.id == id; });
    CLayeredLinerDef &def = it != m_layeredDefs.end() ? *it : m_layeredDefs.emplace_back();
    def.id = id;
    def.type = type;
    std::copy(properties.begin(), properties.end(), def.linerProperties.begin());
    std::copy(delays.begin(), delays.end(), def.delays.begin());
    def.jointProperty = jointProperty;
}

void CMeshSupport::SetStructuralLinerDef(int key, int linerProperty,
                                         std::span<const int, 2> jointProperties)
{
    // Insert or update by key, as for the layered definitions.
    auto it = std::find_if(m_structuralDefs.begin(), m_structuralDefs.end(),
                           [&](const CStructuralLinerDef &d) { return d.key == key; });
    CStructuralLinerDef &def = it != m_structuralDefs.end() ? *it : m_structuralDefs.emplace_back();
    def.key = key;
    def.linerProperty = linerProperty;
    std::copy(jointProperties.begin(), jointProperties.end(), def.jointProperties.begin());
}

// Expands liner elements whose property names a layered definition. It marks them, duplicates
// their nodes for jointed types (above 2), then adds the extra layers and moves jointed elements
// onto the copied nodes.
void CMeshSupport::ExpandLayeredLiners()
{
    if (m_elements.empty() || m_layeredDefs.empty())
        return;
    std::unordered_map<int, int> defById;
    for (int d = 0; d < GetNumLayeredLinerDefs(); ++d)
        defById.try_emplace(m_layeredDefs[d].id, d);
    // A liner element's property is looked up as a layered definition id. -1 means the element is
    // not layered.
    auto definitionOf = [&](int property) {
        const auto it = defById.find(property);
        return it == defById.end() ? -1 : it->second;
    };
    // The node map is sized once, to the node count at that moment. The flag persists, so later
    // calls reuse the same size. Map values: 0 means untouched, 1 means marked for a copy, -1
    // means left shared, and any other value is the node that replaces it.
    auto sizeMap = [&] {
        if (!m_layeredNodeMapSized) {
            m_layeredNodeMapCount = m_mesh.GetNumNodes();
            m_layeredNodeMap.assign(m_layeredNodeMapCount, 0);
            m_layeredNodeMapSized = true;
        }
    };
    auto inMap
        = [&](int node) { return node >= 0 && node < static_cast<int>(m_layeredNodeMap.size()); };

    // 1. Marking.
    bool marked = false;
    for (CBeamElement &e : m_elements) {
        const int d = definitionOf(e.property);
        if (d < 0)
            continue;
        // Layer 1 is the base element of a layered stack.
        e.layer = 1;
        e.layeredDefinition = d;
        marked = true;
        // Types 0 to 2 stack layers on the same nodes and need no node duplication.
        if (m_layeredDefs[d].type <= 2)
            continue;
        sizeMap();
        if (inMap(e.node1))
            m_layeredNodeMap[e.node1] = 1;
        if (inMap(e.node2))
            m_layeredNodeMap[e.node2] = 1;
        double x1, y1, x2, y2;
        // On meshes with midside nodes, the midside node is searched at the exact midpoint. The
        // tolerance is 1e-9 relative to the largest coordinate but never below 1e-9. Ends (1000,0)
        // and (1000,2) search near (1000,1) with tolerance 1e-6.
        if (m_mesh.HasMidsideNodes() && m_mesh.GetNodeXY(e.node1, x1, y1)
            && m_mesh.GetNodeXY(e.node2, x2, y2)) {
            const double mx = (x1 + x2) / 2.0;
            const double my = (y1 + y2) / 2.0;
            const double scale
                = std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)});
            const double tolerance = std::max(1e-9, 1e-9 * scale);
            const int mid = m_mesh.FindNodeAt(mx, my, std::max(e.node1, e.node2), tolerance);
            if (inMap(mid)) {
                e.midsideNode = mid;
                m_layeredNodeMap[mid] = 1;
            }
        }
    }

    // 2. Duplication of the nodes of jointed layouts.
    if (marked && m_layeredNodeMapSized) {
        // Positions of the end nodes of elements that are not jointed layered elements.
        std::vector<CGeoPoint> shared;
        // Collects the end positions of every element that is not jointed layered. A marked node
        // at one of these positions stays shared instead of being copied.
        for (const CBeamElement &e : m_elements) {
            const int d = definitionOf(e.property);
            if (d >= 0 && m_layeredDefs[d].type > 2)
                continue;
            for (int node : {e.node1, e.node2}) {
                CGeoPoint p;
                if (m_mesh.GetNodeXY(node, p.x, p.y))
                    shared.push_back(p);
            }
        }
        std::sort(shared.begin(), shared.end(),
                  [](const CGeoPoint &a, const CGeoPoint &b) { return a.x < b.x; });
        auto isShared = [&](const CGeoPoint &p) {
            const double reach = 4e-9 * std::max(1.0, std::fabs(p.x)) + 1e-300;
            auto it = std::lower_bound(shared.begin(), shared.end(), p.x - reach,
                                       [](const CGeoPoint &a, double x) { return a.x < x; });
            for (; it != shared.end() && it->x <= p.x + reach; ++it) {
                if (PointsEqual(*it, p))
                    return true;
            }
            return false;
        };
        // Copies are linked after the walk: touching the node records in between would make
        // every lookup rebuild the mesh's node index.
        int first = -1;
        std::vector<std::pair<int, int>> links; // (node, its copy)
        auto addCopy = [&](int k, const CGeoPoint &p) {
            const bool fixed = m_mesh.GetNode(k).fixed != 0;
            const int added = m_mesh.AddNode(p.x, p.y, fixed, false);
            m_layeredNodeMap[k] = added;
            links.emplace_back(k, added);
            return added;
        };
        // Only nodes that existed when the map was sized are visited, so copies added in this loop
        // are never revisited.
        for (int k = 0; k < m_layeredNodeMapCount; ++k) {
            if (m_layeredNodeMap[k] != 1)
                continue;
            CGeoPoint p;
            m_mesh.GetNodeXY(k, p.x, p.y);
            if (isShared(p)) {
                m_layeredNodeMap[k] = -1;
            } else if (first < 0) {
                first = addCopy(k, p);
            } else {
                const int existing = m_mesh.FindNodeAt(p.x, p.y, first, -1.0);
                if (existing >= JXMesh::kFrameNodeCount)
                    m_layeredNodeMap[k] = existing;
                else
                    addCopy(k, p);
            }
        }
        // Each original becomes the head of its own link list if it has none and is not itself a
        // copy. The copy is then linked to the original's master, so link groups never chain
        // through copies.
        for (const auto &[k, added] : links) {
            {
                // The mutable node reference is confined to this block and is not used after
                // LinkNode.
                std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
                if (!nodes[k].hasLinkedNodes && !nodes[k].isCopy) {
                    nodes[k].hasLinkedNodes = 1;
                    nodes[k].MutableExtras().linkedNodes = {k};
                }
            }
            const int master = m_mesh.GetNode(k).isCopy ? m_mesh.GetNode(k).masterIndex : k;
            LinkNode(master, added, -1);
        }
        // Recounted from scratch because copies and new link heads change the total.
        m_linkedNodeCount = 0;
        for (const CMeshNode &n : m_mesh.GetNodes())
            m_linkedNodeCount += n.isCopy || n.hasLinkedNodes ? 1 : 0;
        NotifyCounts();
    }

    // 3. Expansion.
    const int original = GetNumLinerElements();
    for (int i = 0; i < original; ++i) {
        if (m_elements[i].layer != 1 || m_elements[i].layeredDefinition < 0)
            continue;
        // The definition is copied and the element reference is scoped, because AddLinerLayer
        // grows m_elements and would invalidate references into it.
        const CLayeredLinerDef def = m_layeredDefs[m_elements[i].layeredDefinition];
        {
            CBeamElement &e = m_elements[i];
            e.compositeNumber = e.property;
            // Element properties are stored one above the definition's property indices, the same
            // shift AddLinerLayer applies.
            e.property = def.linerProperties[0] + 1;
            e.meshNode1 = e.node1;
            e.meshNode2 = e.node2;
        }
        // Type t in 0 to 2 adds layers 2 to t + 2 on the same nodes. Type 0 adds layer 2 only, and
        // type 2 adds layers 2, 3 and 4.
        if (def.type >= 0 && def.type <= 2) {
            m_elements[i].interfaceId = 0;
            for (int l = 2; l <= def.type + 2; ++l)
                AddLinerLayer(def.linerProperties[l - 1], def.delays[l - 1], i, l);
        } else if (def.type >= 3 && def.type <= 6) {
            CBeamElement &e = m_elements[i];
            e.interfaceId = std::max(e.interfaceId, 1);
            if (inMap(e.node1) && m_layeredNodeMap[e.node1] > 1)
                e.node1 = m_layeredNodeMap[e.node1];
            if (inMap(e.node2) && m_layeredNodeMap[e.node2] > 1)
                e.node2 = m_layeredNodeMap[e.node2];
            if (m_mesh.HasMidsideNodes() && e.midsideNode >= 0 && inMap(e.midsideNode))
                e.linerMidsideNode = m_layeredNodeMap[e.midsideNode];
            for (int l = 2; l <= def.type - 2; ++l)
                AddLinerLayer(def.linerProperties[l - 1], def.delays[l - 1], i, l);
        }
    }
    InvalidateIdMaps();
}

// Appends one layer copied from the base element, with its own id, layer number and property, and
// with installation delayed.
void CMeshSupport::AddLinerLayer(int property, int delay, int base, int layer)
{
    if (base < 0 || base >= GetNumLinerElements() || layer < 1 || layer > 4)
        return;
    // Copied by value because emplace_back may reallocate m_elements and leave a reference to the
    // base element dangling.
    const CBeamElement b = m_elements[base];
    CBeamElement &e = m_elements.emplace_back();
    e.id = b.layerIds[layer - 1];
    e.node1 = b.node1;
    e.node2 = b.node2;
    e.meshNode1 = b.meshNode1;
    e.meshNode2 = b.meshNode2;
    e.layer = layer;
    e.layeredDefinition = b.layeredDefinition;
    e.compositeNumber = b.compositeNumber;
    e.baseElement = base;
    e.sideA = b.sideA;
    e.sideB = b.sideB;
    e.property = property + 1;
    e.installed = b.installed;
    // Clears delay stages starting at the first installed one. A base installed from stage 2 with
    // delay 3 gives a layer installed from stage 5. A delay of 0 or less changes nothing.
    for (int s = 0; s < kMaxStages; ++s) {
        if (!e.installed[s])
            continue;
        for (int k = s; k < s + delay && k < kMaxStages; ++k)
            e.installed[k] = 0;
        break;
    }
    InvalidateIdMaps();
}

// Rebuilds the interface list from scratch: one entry for each element with a positive
// interfaceId, holding the liner nodes, the mesh nodes and both midside nodes.
void CMeshSupport::BuildBeamInterfaces()
{
    m_interfaces.clear();
    m_interfaces.reserve(m_elements.size());
    for (const CBeamElement &e : m_elements) {
        if (e.interfaceId <= 0)
            continue;
        CBeamInterface &face = m_interfaces.emplace_back();
        face.id = e.interfaceId;
        face.nodes
            = {e.node1, e.node2, e.meshNode1, e.meshNode2, e.midsideNode, e.linerMidsideNode};
    }
    m_interfaces.shrink_to_fit();
    InvalidateIdMaps();
}

// ---- structural interfaces

void CMeshSupport::BuildStructuralInterfaces()
{
    // Nothing to do without active joint elements.
    if (!HasActiveJointElements())
        return;
    // Only the count is recorded here. The map contents are not filled.
    if (!m_layeredNodeMapSized) {
        m_layeredNodeMapCount = m_mesh.GetNumNodes();
        m_layeredNodeMapSized = true;
    }
    // Maps a joint end's master node to its liner node, so joints that meet at one master share
    // the same liner node.
    std::vector<int> map(m_mesh.GetNumNodes(), 0);
    const bool midside = m_mesh.HasMidsideNodes();

    // Liner nodes.
    for (CJointElement &j : m_joints) {
        if (!j.IsStructural())
            continue;
        // Joints read from a model file come without the elements on their faces (the mesher
        // finds them for the joints it makes); the faces hidden over excavated ground need them.
        if (!j.face1Element && !j.face2Element)
            LocateJointFaces(j);
        // Nodes are read at the install stage, clamped into the valid stage range.
        const int stage = std::clamp(j.GetInstallStage(), 0, kLastStage);
        int a, b, c, d;
        j.GetNodes(stage, a, b, c, d);
        // When the two faces differ at that end, a new node is made at face1's position and linked
        // to the master. When they coincide, face1 itself serves as the liner node.
        auto endNode = [&](int master, int face1, int face2) {
            if (master >= 0 && master < static_cast<int>(map.size()) && map[master] != 0)
                return map[master];
            int node = face1;
            if (face1 != face2 && m_mesh.IsValidNode(face1)) {
                double x, y;
                m_mesh.GetNodeXY(face1, x, y);
                node = m_mesh.AddNode(x, y, m_mesh.GetNode(face1).fixed != 0, false);
                // The map grows with every added node so that later master lookups stay in range.
                map.resize(m_mesh.GetNumNodes(), 0);
                if (m_mesh.IsValidNode(master)) {
                    std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
                    if (!nodes[master].hasLinkedNodes && !nodes[master].isCopy) {
                        nodes[master].hasLinkedNodes = 1;
                        nodes[master].MutableExtras().linkedNodes = {master};
                    }
                    LinkNode(master, node, -1);
                }
            }
            if (master >= 0 && master < static_cast<int>(map.size()))
                map[master] = node;
            return node;
        };
        // End 1 pairs faces a and d, and end 2 pairs b and c.
        const int n1 = endNode(j.GetEndMaster(1), a, d);
        const int n2 = endNode(j.GetEndMaster(2), b, c);
        int linerMid = -1;
        const int e = j.GetMidsideNodeE(-1);
        // On meshes with midside nodes, each joint gets its own liner midside node, linked to the
        // master of node e. It is never shared between joints.
        if (midside && m_mesh.IsValidNode(e)) {
            double x, y;
            m_mesh.GetNodeXY(e, x, y);
            linerMid = m_mesh.AddNode(x, y, m_mesh.GetNode(e).fixed != 0, true);
            map.resize(m_mesh.GetNumNodes(), 0);
            const int master = m_mesh.GetMasterNode(e);
            {
                std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
                if (!nodes[master].hasLinkedNodes && !nodes[master].isCopy) {
                    nodes[master].hasLinkedNodes = 1;
                    nodes[master].MutableExtras().linkedNodes = {master};
                }
            }
            LinkNode(master, linerMid, -1);
        }
        j.SetLinerNodes(n1, n2, linerMid);
    }
    // Recounted because the liner nodes added above change the number of linked nodes.
    m_linkedNodeCount = 0;
    for (const CMeshNode &n : m_mesh.GetNodes())
        m_linkedNodeCount += n.isCopy || n.hasLinkedNodes ? 1 : 0;
    NotifyCounts();

    // Trios.
    for (int ji = 0; ji < GetNumJointElements(); ++ji) {
        const CJointElement &j = m_joints[ji];
        if (!j.IsStructural())
            continue;
        const int g = j.GetPropertyIndex();
        // An out-of-range property index leaves a default-constructed definition.
        CStructuralLinerDef def;
        if (g >= 0 && g < static_cast<int>(m_structuralDefs.size()))
            def = m_structuralDefs[g];
        const int id = j.GetLinerElementId() < 1 ? -1 : j.GetLinerElementId();
        const int stage = std::clamp(j.GetInstallStage(), 0, kLastStage);
        int l1, l2, lm;
        j.GetLinerNodes(l1, l2, lm);
        int a, b, c, d;
        j.GetNodes(stage, a, b, c, d);
        int e = -1, f = -1;
        if (midside)
            j.GetMidsideNodes(stage, e, f);
        // Index of the trio's part 0, which the two interface parts name as their base element.
        const int linerIndex = GetNumLinerElements();
        for (int part = 0; part < 3; ++part) {
            CBeamElement &m = m_elements.emplace_back();
            m.id = id;
            m.layer = 1;
            m.layeredDefinition = g;
            m.compositeNumber = g;
            m.structural = 1;
            m.structuralPart = part;
            m.sourceJoint = ji;
            m.linerMidsideNode = lm;
            m.sideA = j.face2Element;
            m.sideB = j.face1Element;
            // Installation uses the unclamped install stage, so every stage from it onward is on.
            for (int s = 0; s < kMaxStages; ++s)
                m.installed[s] = s >= j.GetInstallStage() ? 1 : 0;
            if (part == 0) {
                m.structuralLiner = 1;
                m.property = def.linerProperty + 1;
                m.node1 = m.meshNode1 = l1;
                m.node2 = m.meshNode2 = l2;
                m.interfaceId = 0;
                m.midsideNode = lm;
            } else if (part == 1) {
                m.property = def.jointProperties[0];
                m.node1 = l1;
                m.node2 = l2;
                m.meshNode1 = a;
                m.meshNode2 = b;
                m.interfaceId = std::max(j.GetInterfaceId(1), 1);
                m.midsideNode = e;
                m.baseElement = linerIndex;
            } else {
                m.property = def.jointProperties[1];
                // Part 2 runs l2 to l1 so that its ends pair with c and d.
                m.node1 = l2;
                m.node2 = l1;
                m.meshNode1 = c;
                m.meshNode2 = d;
                m.interfaceId = std::max(j.GetInterfaceId(2), 1);
                m.midsideNode = f;
                m.baseElement = linerIndex;
            }
        }
        // Uninstalls the interface parts at stages where the element on their side has no
        // material.
        RemoveLayerWhereHostAbsent(linerIndex + 1);
        RemoveLayerWhereHostAbsent(linerIndex + 2);
    }
    InvalidateIdMaps();
}

// For interface parts only, uninstalls stages where the host element (sideB for part 1, sideA for
// part 2) has a material value below 1.
void CMeshSupport::RemoveLayerWhereHostAbsent(int element)
{
    if (element < 0 || element >= GetNumLinerElements())
        return;
    CBeamElement &e = m_elements[element];
    if (e.structuralPart != 1 && e.structuralPart != 2)
        return;
    const CMeshListElement *host = e.structuralPart == 1 ? e.sideB : e.sideA;
    if (!host)
        return; // a face on the outer edge of the mesh: nothing to test against
    for (int s = 0; s < kMaxStages; ++s) {
        if (host->materials.Get(s) < 1)
            e.installed[s] = 0;
    }
}

// True when any element is part of a structural trio.
bool CMeshSupport::HasStructuralLiners() const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [](const CBeamElement &e) { return e.structural; });
}

// Fills face nodes, liner nodes in reverse order, then the midside nodes (or -1 without midside
// nodes) for an interface part installed at the stage. Returns false for any other element or an
// invalid source joint.
bool CMeshSupport::GetStructuralJointNodes(int element, int stage, std::span<int, 6> nodes) const
{
    if (element < 0 || element >= GetNumLinerElements())
        return false;
    const CBeamElement &e = m_elements[element];
    if ((e.structuralPart != 1 && e.structuralPart != 2) || !e.IsInstalled(stage)
        || e.sourceJoint < 0 || e.sourceJoint >= GetNumJointElements())
        return false;
    const CJointElement &j = m_joints[e.sourceJoint];
    if (e.structuralPart == 1) {
        nodes[0] = j.GetNodeA(stage);
        nodes[1] = j.GetNodeB(stage);
    } else {
        nodes[0] = j.GetNodeC(stage);
        nodes[1] = j.GetNodeD(stage);
    }
    nodes[2] = e.node2;
    nodes[3] = e.node1;
    const bool midside = m_mesh.HasMidsideNodes();
    nodes[4] = midside ? e.midsideNode : -1;
    nodes[5] = midside ? e.linerMidsideNode : -1;
    return true;
}

void CMeshSupport::ShareCoincidentLinerNodes()
{
    if (!HasStructuralLiners() && (m_elements.empty() || m_layeredDefs.empty()))
        return;
    // Plain elements are neither layered nor structural. The other elements here are layered or
    // structural liners, but not interface parts.
    auto plain = [](const CBeamElement &e) {
        return e.layer <= 0 && !e.structuralLiner && e.structuralPart == 0;
    };
    auto other = [&](const CBeamElement &e) { return !plain(e) && e.structuralPart == 0; };
    const int nodeCount = m_mesh.GetNumNodes();
    // Marks: -3 means unused, -2 means a node of a plain element, -1 means a node of the other
    // elements that no plain element uses, and a value of 0 or more is the replacement node.
    std::vector<int> marks(nodeCount, -3);
    for (const CBeamElement &e : m_elements) {
        if (!plain(e))
            continue;
        for (int n : {e.node1, e.node2}) {
            if (n >= 0 && n < nodeCount)
                marks[n] = -2;
        }
    }
    for (const CBeamElement &e : m_elements) {
        if (!other(e))
            continue;
        for (int n : {e.node1, e.node2}) {
            // A node already used by a plain element stays -2.
            if (n >= 0 && n < nodeCount && marks[n] == -3)
                marks[n] = -1;
        }
    }
    // The first liner node (mark -1) at each exact position.
    std::map<std::pair<double, double>, int> linerNodeAt;
    // Frame nodes are skipped. Positions match exactly, with no tolerance, and try_emplace keeps
    // the lowest index.
    for (int l = JXMesh::kFrameNodeCount; l < nodeCount; ++l) {
        if (marks[l] == -1)
            linerNodeAt.try_emplace({m_mesh.GetNode(l).x, m_mesh.GetNode(l).y}, l);
    }
    for (int q = JXMesh::kFrameNodeCount; q < nodeCount; ++q) {
        if (marks[q] != -2)
            continue;
        const auto it = linerNodeAt.find({m_mesh.GetNode(q).x, m_mesh.GetNode(q).y});
        if (it != linerNodeAt.end())
            marks[q] = it->second;
    }
    // Moves plain elements onto the coincident liner node. With plain node 40 and liner node 57
    // both at (2,5), marks[40] is 57 and node 40 is replaced by 57.
    for (CBeamElement &e : m_elements) {
        if (!plain(e))
            continue;
        for (std::int32_t *n : {&e.node1, &e.node2}) {
            if (*n >= 0 && *n < nodeCount && marks[*n] >= 0)
                *n = marks[*n];
        }
    }
    InvalidateIdMaps();
}
