// Support records of the model reader: boundaries, bolts, joint elements and their assembly
// into joints, and the removal of collapsed interface nodes.
#include "document/model_text_reader.h"

#include "framework/files/file_section_exception.h"
#include "geometry/algorithms/geo_point.h"

#include <map>

#include <algorithm>

// Counts every stored vertex of boundary i, corners and edge points alike; i is not range-checked.
int CModelTextReader::GetBoundaryNumPoints(int i) const
{
    return static_cast<int>(m_boundaries[i].vertices.size());
}

// Counts only vertices whose corner field is non-zero, so edge points between corners are left
// out.
int CModelTextReader::GetNumBoundaryCorners(int i) const
{
    const auto &vertices = m_boundaries[i].vertices;
    return static_cast<int>(
        std::count_if(vertices.begin(), vertices.end(),
                      [](const CModelBoundaryVertex &v) { return v.corner != 0; }));
}

namespace {

// Vertex indices in corner order: each corner, then the edge points listed after the next corner
// (after corner 1 for the last), as many as that next corner's division count.
std::vector<int> CornerOrder(const CModelBoundary &boundary)
{
    const auto &vertices = boundary.vertices;
    // Positions of the corner vertices in list order. A boundary without any corner leaves this
    // empty, so the result is empty and the modulo below never runs.
    std::vector<int> corners;
    for (int k = 0; k < static_cast<int>(vertices.size()); ++k) {
        if (vertices[k].corner != 0)
            corners.push_back(k);
    }
    std::vector<int> order;
    for (std::size_t c = 0; c < corners.size(); ++c) {
        order.push_back(corners[c]);
        // The last corner wraps to the first, so its edge points are the ones listed after corner
        // 1. Example: vertex 0 a corner with 0 divisions, vertex 1 a corner with 2, vertices 2 and
        // 3 edge points, and vertex 4 a corner with 0 give corners 0, 1, 4 and the order 0, 2, 3,
        // 1, 4.
        const int next = corners[(c + 1) % corners.size()];
        const int divisions = vertices[next].divisions;
        // A division count that reaches past the end of the list is cut off there instead of
        // reading beyond it.
        for (int k = 1; k <= divisions && next + k < static_cast<int>(vertices.size()); ++k)
            order.push_back(next + k);
    }
    return order;
}

} // namespace

// Points come out in CornerOrder's order, so the k-th point here matches the k-th node of
// GetBoundaryCornerNodes. Earlier contents of points are dropped.
void CModelTextReader::GetBoundaryCornerPoints(int i, std::vector<QPointF> &points) const
{
    points.clear();
    for (int k : CornerOrder(m_boundaries[i]))
        points.emplace_back(m_boundaries[i].vertices[k].x, m_boundaries[i].vertices[k].y);
}

// Node numbers in the same order as GetBoundaryCornerPoints. A negative stored node is passed on
// as it is, and BuildJoints then leaves that segment without an element.
void CModelTextReader::GetBoundaryCornerNodes(int i, std::vector<int> &nodes) const
{
    nodes.clear();
    for (int k : CornerOrder(m_boundaries[i]))
        nodes.push_back(m_boundaries[i].vertices[k].node);
}

// Only raises the stored stage and never lowers it, so repeated calls leave the highest stage
// seen.
void CModelTextReader::RaiseBoundaryInstallStage(int i, int stage)
{
    m_boundaries[i].highestInstallStage = std::max(m_boundaries[i].highestInstallStage, stage);
}

void CModelTextReader::GetBoltEndPoints(int i, QPointF &first, QPointF &second) const
{
    first = m_modelBolts[i].first;
    second = m_modelBolts[i].second;
}

void CModelTextReader::GetBoltElementPoints(int i, int k, QPointF &start, QPointF &end) const
{
    start = m_modelBolts[i].elements[k].start;
    end = m_modelBolts[i].elements[k].end;
}

// Searches every bolt for an element with this number and sets the removal stage of the whole bolt
// holding it. The first match wins, and false means no bolt has such an element.
bool CModelTextReader::SetBoltRemovalStageByElement(int number, int stage)
{
    for (CModelBolt &bolt : m_modelBolts) {
        for (const CModelBoltElement &element : bolt.elements) {
            if (element.number == number) {
                bolt.removalStage = stage;
                return true;
            }
        }
    }
    return false;
}

// Gathers one value per node along bolt i: the start value of each element, then the end value of
// the last one, so n elements give n+1 values. Returns that count, or 0 with values left empty
// when any check fails. Example: 3 elements with results at stage 2 give 4 values.
int CModelTextReader::GetBoltElementValues(int i, int stage, int quantity,
                                           std::vector<double> &values, int extraStages) const
{
    values.clear();
    // The stage limit is the file's stage count plus extraStages, and quantity runs from 0 to 5.
    if (i < 0 || i >= GetNumBolts() || stage < 0 || stage >= m_numStages + extraStages
        || quantity < 0 || quantity > 5)
        return 0;
    const CModelBolt &bolt = m_modelBolts[i];
    // Bolts of type 0 or 1 offer only quantities 0 to 2.
    if (bolt.elements.empty() || ((bolt.type == 0 || bolt.type == 1) && quantity > 2))
        return 0;
    // Outside the stages from installation to removal, both inclusive, the bolt has no values.
    if (stage < bolt.installStage || stage > bolt.removalStage)
        return 0;
    // Every element must hold results for this stage; one missing result refuses the whole bolt
    // rather than leaving a gap.
    for (const CModelBoltElement &element : bolt.elements) {
        if (stage >= static_cast<int>(element.results.size()) || !element.results[stage].present)
            return 0;
    }
    for (const CModelBoltElement &element : bolt.elements)
        values.push_back(element.results[stage].values[quantity][0]);
    values.push_back(bolt.elements.back().results[stage].values[quantity][1]);
    return static_cast<int>(values.size());
}

// Returns -1 for a bad bolt or element index, a negative stage, or a stage at which any element of
// the bolt lacks results, the same refusals as GetBoltElementValues.
int CModelTextReader::GetBoltElementYieldCode(int i, int k, int stage) const
{
    if (i < 0 || i >= GetNumBolts())
        return -1;
    const CModelBolt &bolt = m_modelBolts[i];
    if (k < 0 || k >= static_cast<int>(bolt.elements.size()) || stage < 0)
        return -1;
    for (const CModelBoltElement &element : bolt.elements) {
        if (stage >= static_cast<int>(element.results.size()) || !element.results[stage].present)
            return -1;
    }
    return bolt.elements[k].results[stage].yieldCode;
}

// Two elements count as the same when their first four nodes match in order, and a duplicate is
// refused with -1. Otherwise the result is the new list length, one more than the element's index,
// so the first element added returns 1.
int CModelTextReader::AddJointElement(const CModelJointElement &element)
{
    for (const CModelJointElement &listed : m_jointElements) {
        if (std::equal(listed.nodes.begin(), listed.nodes.begin() + 4, element.nodes.begin()))
            return -1;
    }
    m_jointElements.push_back(element);
    return static_cast<int>(m_jointElements.size());
}

// Changes only the first element with this id and mirrors the stage to the mesh when one is
// attached. False means no element has the id.
bool CModelTextReader::SetJointElementInstallStage(int id, int stage)
{
    for (CModelJointElement &element : m_jointElements) {
        if (element.id == id) {
            element.installStage = stage;
            if (m_mesh)
                m_mesh->SetJointElementInstallStage(id, stage);
            return true;
        }
    }
    return false;
}

// Same lookup and mesh mirroring as SetJointElementInstallStage, for the removal stage.
bool CModelTextReader::SetJointElementRemovalStage(int id, int stage)
{
    for (CModelJointElement &element : m_jointElements) {
        if (element.id == id) {
            element.removalStage = stage;
            if (m_mesh)
                m_mesh->SetJointElementRemovalStage(id, stage);
            return true;
        }
    }
    return false;
}

// Builds one joint per kind-2 boundary that has vertices, so joint j is the j-th such boundary,
// not boundary j. Each pair of neighbouring corner-order nodes is a segment, matched to joint
// elements whose boundary-line nodes form the same pair. Without a mesh, the boundary nodes
// already stored in each element are used.
void CModelTextReader::BuildJoints()
{
    m_modelJoints.clear();
    if (m_jointElements.empty())
        return;
    // Joint elements by the sorted pair of their boundary-line nodes, in list order.
    std::multimap<std::pair<int, int>, int> byEdge;
    for (int e = 0; e < static_cast<int>(m_jointElements.size()); ++e) {
        CModelJointElement &element = m_jointElements[e];
        if (m_mesh)
            m_mesh->GetJointBoundaryNodes(element.nodes, element.boundaryNodeA,
                                          element.boundaryNodeB);
        // std::minmax sorts the pair, so an element from node 12 to 7 and a segment from 7 to 12
        // share the key (7, 12).
        byEdge.emplace(std::minmax(element.boundaryNodeA, element.boundaryNodeB), e);
    }
    for (int b = 0; b < GetNumBoundaries(); ++b) {
        CModelBoundary &boundary = m_boundaries[b];
        if (boundary.kind != 2 || boundary.vertices.empty())
            continue;
        CModelJoint joint;
        std::vector<int> nodes;
        GetBoundaryCornerPoints(b, joint.points);
        GetBoundaryCornerNodes(b, nodes);
        // A segment joins nodes k and k+1 with no closing segment back to the first node, so n
        // nodes give n-1 entries.
        for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
            int found = -1;
            if (nodes[k] >= 0 && nodes[k + 1] >= 0) {
                const auto range = byEdge.equal_range(std::minmax(nodes[k], nodes[k + 1]));
                // When several elements lie on one segment, the one latest in the list is kept,
                // while each of them may raise the boundary's install stage.
                for (auto it = range.first; it != range.second; ++it) {
                    found = std::max(found, it->second);
                    RaiseBoundaryInstallStage(b, m_jointElements[it->second].installStage);
                }
            }
            // -1 marks a segment with a negative node or with no element on it.
            joint.segmentElements.push_back(found);
        }
        m_modelJoints.push_back(std::move(joint));
    }
}

int CModelTextReader::GetJointNumSegments(int j) const
{
    return static_cast<int>(m_modelJoints[j].segmentElements.size());
}

// A segment without an element gives -1 instead of a property.
int CModelTextReader::GetJointSegmentProperty(int j, int k) const
{
    const int e = m_modelJoints[j].segmentElements[k];
    return e >= 0 ? m_jointElements[e].property : -1;
}

int CModelTextReader::GetJointSegmentElementId(int j, int k) const
{
    const int e = m_modelJoints[j].segmentElements[k];
    return e >= 0 ? m_jointElements[e].id : -1;
}

// The set rejects duplicates, while the vector keeps the order in which nodes were first queued.
void CModelTextReader::AddNodeToRemove(int node)
{
    if (m_nodesToRemoveSet.insert(node).second)
        m_nodesToRemove.push_back(node);
}

bool CModelTextReader::IsNodeToRemove(int node) const
{
    return m_nodesToRemoveSet.count(node) > 0;
}

// With a valid composite node range, every node of that range clipped to the mesh is dropped;
// otherwise the queued nodes are. Both lists run from the highest number down, and nodes below 4
// are never removed. Forces of a dropped node are first copied to the nodes linked to the node
// found at its position, then all nodes go in one call.
void CModelTextReader::RemoveCollapsedNodes()
{
    if (!m_mesh)
        return;
    std::vector<int> nodes;
    const int first = m_compositeNodeRange[0];
    const int last = m_compositeNodeRange[1];
    if (first >= 0 && last >= first) {
        // Example: a range of 10 to 50 on a mesh of 30 nodes yields nodes 29 down to 10.
        for (int node = std::min(last, m_mesh->GetNumNodes() - 1); node >= std::max(first, 4);
             --node)
            nodes.push_back(node);
    } else {
        nodes = m_nodesToRemove;
        std::sort(nodes.begin(), nodes.end(), std::greater<>());
    }
    // The forces of each node are handed on first; the nodes then go in one removal, which
    // renumbers the mesh's lists once instead of once per node.
    std::vector<int> removable;
    for (int node : nodes) {
        // Queued nodes beyond the mesh's node count are skipped without a warning.
        if (node < 4 || node >= m_mesh->GetNumNodes())
            continue;
        removable.push_back(node);
        double fx = 0.0, fy = 0.0;
        bool hasForces = false;
        // Stops at the first stage holding a force; only whether a force exists is used, not fx
        // and fy.
        for (int s = 0; s < m_numStages && !hasForces; ++s)
            hasForces = m_mesh->GetNodalForce(node, s, fx, fy);
        if (hasForces) {
            double x = 0.0, y = 0.0;
            m_mesh->GetNodeXY(node, x, y);
            const int twin = m_mesh->FindNodeAt(x, y, 4);
            // The twin must be another node with linked nodes. Only linked nodes without a force
            // in any stage receive copies, and the dropped node itself is passed over.
            if (twin >= 0 && twin != node && m_mesh->HasLinkedNodes(twin)) {
                std::vector<int> linked;
                m_mesh->GetLinkedNodes(twin, linked);
                for (int other : linked) {
                    double ox = 0.0, oy = 0.0;
                    bool own = false;
                    for (int s = 0; s < m_numStages && !own; ++s)
                        own = m_mesh->GetNodalForce(other, s, ox, oy);
                    if (!own && other != node)
                        m_mesh->CopyNodalForces(node, other);
                }
            }
        }
    }
    // The value RemoveNodes returns is taken as the number of nodes it could not remove.
    const int kept = removable.empty() ? 0 : m_mesh->RemoveNodes(removable);
    // Node results are numbered without the collapsed nodes: say so when they stay.
    if (kept > 0)
        Warn(QStringLiteral("%1 nodes of collapsed interfaces could not be removed from the "
                            "mesh; node results after them may be shifted")
                 .arg(kept));
    // Emptied after either branch, so queued nodes never carry over to a later call.
    m_nodesToRemove.clear();
    m_nodesToRemoveSet.clear();
}

// Rebuilds m_boundaries from the keyed geometry block; without that block they stay as they were.
// Each entry becomes its user vertices, each followed by the discretization points of its segment,
// with mesh nodes looked up by position.
void CModelTextReader::ConvertGeometryEntities()
{
    if (!m_geometrySection)
        return;
    m_boundaries.clear();
    QBX_FileSection &section = *m_geometrySection;
    try {
        section.SetIgnoreMissing(true);
        int count = 0;
        section.ExchangeInt("num boundaries", count, false);
        // A negative count, or one above the block's line count, is refused with an error and
        // leaves m_boundaries empty.
        if (count < 0 || count > section.GetLineCount()) {
            Fail(QStringLiteral("the geometry block lists %1 boundaries").arg(count));
            return;
        }
        // Node lookup needs more than four mesh nodes; otherwise every vertex gets node -1.
        const bool withNodes = m_mesh && m_mesh->GetNumNodes() > 4;
        const auto nodeAt
            = [&](double x, double y) { return withNodes ? m_mesh->FindNodeAt(x, y, 4) : -1; };
        // Entries are numbered from 1 and a missing entry is skipped, so positions in m_boundaries
        // can differ from entry numbers.
        for (int b = 1; b <= count; ++b) {
            QBX_FileSubSection entry(section, "boundary %d", b);
            if (!entry.Open())
                continue;
            entry.SetIgnoreMissing(true);
            QString type;
            entry.ExchangeString("type", type, false);
            CModelBoundary boundary;
            boundary.jointValue = -1;
            // "pile_geotextile" is read as a joint, and an unknown type is still stored, with kind
            // -1.
            if (type == QLatin1String("external"))
                boundary.kind = 0;
            else if (type == QLatin1String("excavation"))
                boundary.kind = 1;
            else if (type == QLatin1String("stage"))
                boundary.kind = 4;
            else if (type == QLatin1String("material"))
                boundary.kind = 3;
            else if (type == QLatin1String("joint") || type == QLatin1String("pile_geotextile"))
                boundary.kind = 2;
            else
                boundary.kind = -1;
            CGeoPointArray vertices;
            entry.ExchangePointArray("vertices", vertices, false);
            // One point list per user vertex; a missing key leaves its list empty, giving that
            // vertex zero divisions.
            std::vector<CGeoPointArray> segments(vertices.size());
            QBX_FileSubSection data(entry, "segment vertex data");
            if (data.Open()) {
                QBX_FileSubSection discretizations(data, "discretizations");
                if (discretizations.Open()) {
                    discretizations.SetIgnoreMissing(true);
                    for (std::size_t i = 0; i < vertices.size(); ++i) {
                        const QByteArray key
                            = "disc on segment " + QByteArray::number(qulonglong(i));
                        discretizations.ExchangePointArray(key, segments[i], false);
                    }
                }
            }
            for (std::size_t k = 0; k < vertices.size(); ++k) {
                CModelBoundaryVertex vertex;
                // Corners are numbered from 1 in user order, so each is non-zero and counted by
                // GetNumBoundaryCorners.
                vertex.corner = static_cast<int>(k) + 1;
                vertex.divisions = static_cast<int>(segments[k].size());
                vertex.x = vertices[k].x;
                vertex.y = vertices[k].y;
                vertex.node = nodeAt(vertex.x, vertex.y);
                boundary.vertices.push_back(vertex);
                for (const CGeoPoint &point : segments[k]) {
                    CModelBoundaryVertex edge;
                    // Edge points set only userVertex, position and node; their corner value is
                    // whatever CModelBoundaryVertex starts with.
                    edge.userVertex = 0;
                    edge.x = point.x;
                    edge.y = point.y;
                    edge.node = nodeAt(edge.x, edge.y);
                    boundary.vertices.push_back(edge);
                }
            }
            m_boundaries.push_back(std::move(boundary));
        }
    } catch (const QBX_FileSectionException &error) {
        // A section read failure ends the conversion with an error; boundaries stored before it
        // stay.
        Fail(error.FormatMessage(true, true));
    }
}
