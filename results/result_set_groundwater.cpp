// Groundwater values of nodes that share their position with others across joint elements: a
// node without heads or discharge samples of its own takes them from the others of its group.
#include "results/result_set.h"

#include "results/data_ids.h"
#include "results/results_mesh.h"

#include <cmath>
#include <unordered_map>

namespace {

struct PositionKey
{
    double x = 0;
    double y = 0;
    // Positions must match exactly; no tolerance is applied.
    bool operator==(const PositionKey &other) const { return x == other.x && y == other.y; }
};

struct PositionHash
{
    std::size_t operator()(const PositionKey &key) const
    {
        // The two component hashes are combined with a factor of 31.
        return std::hash<double>()(key.x) * 31 + std::hash<double>()(key.y);
    }
};

// The groups of coincident nodes: from the mesh's linked nodes where it lists them, else from
// the nodes at exactly the same position. Built on first need; each query is one hash lookup.
class CCoincidentGroups
{
public:
    // Keeps references only, so the mesh, calculator and records must outlive the object.
    // HeadGroup writes linked nodes into the records.
    CCoincidentGroups(const CResultsMesh &mesh, const CResultCalculator &calculator,
                      std::vector<CResultRecord> &records)
        : m_mesh(mesh)
        , m_calculator(calculator)
        , m_records(records)
    {
    }

    // The node's group for the heads; records each member's linked node as it forms.
    const std::vector<int> &HeadGroup(int node)
    {
        // m_group is reused, so the returned reference is valid only until the next group call.
        m_group.clear();
        if (m_mesh.GetLinkedNodeCount() > 0)
            m_mesh.GetLinkedNodes(node, m_group, true);
        if (m_group.size() > 1) {
            // Every other valid member is pointed at the master; the master itself is left
            // unchanged.
            const int master = m_mesh.GetMasterNode(node);
            for (int member : m_group) {
                if (member != master && Valid(member))
                    m_records[member].SetLinkedNode(master);
            }
            return m_group;
        }
        // By position: the first node there represents the group of it and every node from
        // this one on.
        m_group.clear();
        // Lists from AtPosition are in ascending node order, so the front is the lowest node at
        // that position. For nodes 5, 9 and 12, HeadGroup(9) gives {5, 9, 12}, and all three, node
        // 5 included, are linked to 5.
        const std::vector<int> &same = AtPosition(node);
        // An invalid node, or a position that no listed node has, gives an empty group.
        if (same.empty())
            return m_group;
        const int representative = same.front();
        m_group.push_back(representative);
        for (int member : same) {
            if (member >= node && member != representative)
                m_group.push_back(member);
        }
        for (int member : m_group)
            m_records[member].SetLinkedNode(representative);
        return m_group;
    }

    // The node's group for the discharge samples: the mesh's linked nodes, else the node its
    // record names and every node naming that one, else the nodes at its position.
    const std::vector<int> &DischargeGroup(int node)
    {
        m_group.clear();
        if (m_mesh.GetLinkedNodeCount() > 0)
            m_mesh.GetLinkedNodes(node, m_group, true);
        if (m_group.size() > 1)
            return m_group;
        m_group.clear();
        // This relies on the linked nodes that HeadGroup recorded during the heads loop.
        const int linked = m_records[node].GetLinkedNode();
        if (Valid(linked)) {
            // The map reflects the linked nodes as they stand at the first call, and it is not
            // rebuilt later.
            BuildNamedBy();
            m_group.push_back(linked);
            const auto found = m_namedBy.find(linked);
            if (found != m_namedBy.end()) {
                for (int member : found->second) {
                    if (member != linked)
                        m_group.push_back(member);
                }
            }
            return m_group;
        }
        // This is a copy of the position list, with the node itself included.
        m_group = AtPosition(node);
        return m_group;
    }

private:
    bool Valid(int node) const
    {
        // A node must lie within both the records and the calculator's node count.
        return node >= 0 && node < static_cast<int>(m_records.size())
            && node < m_calculator.GetNodeCount();
    }

    const std::vector<int> &AtPosition(int node)
    {
        // The index is built once and in ascending order. Frame nodes are left out, so they never
        // join a position group.
        if (!m_positionsBuilt) {
            const int count = std::min<int>(m_records.size(), m_calculator.GetNodeCount());
            for (int i = JXMesh::kFrameNodeCount; i < count; ++i) {
                const QPointF p = m_calculator.GetPosition(i);
                m_byPosition[{p.x(), p.y()}].push_back(i);
            }
            m_positionsBuilt = true;
        }
        // A static empty list lets a reference be returned even when nothing is found.
        static const std::vector<int> none;
        if (!Valid(node))
            return none;
        const QPointF p = m_calculator.GetPosition(node);
        const auto found = m_byPosition.find({p.x(), p.y()});
        return found == m_byPosition.end() ? none : found->second;
    }

    void BuildNamedBy()
    {
        if (m_namedByBuilt)
            return;
        for (int i = 0; i < static_cast<int>(m_records.size()); ++i) {
            const int linked = m_records[i].GetLinkedNode();
            if (linked >= 0)
                m_namedBy[linked].push_back(i);
        }
        m_namedByBuilt = true;
    }

    const CResultsMesh &m_mesh;
    const CResultCalculator &m_calculator;
    std::vector<CResultRecord> &m_records;
    std::vector<int> m_group;
    bool m_positionsBuilt = false;
    std::unordered_map<PositionKey, std::vector<int>, PositionHash> m_byPosition;
    bool m_namedByBuilt = false;
    std::unordered_map<int, std::vector<int>> m_namedBy;
};

} // namespace

void CResultSet::CompleteCoincidentNodes(const CResultsMesh &mesh, int slot)
{
    const double unitWeight = mesh.GetUnitWeightOfWater();
    const int nodeCount = std::min<int>(m_records.size(), m_calculator.GetNodeCount());
    CCoincidentGroups groups(mesh, m_calculator, m_records);

    // Heads.
    for (int node = JXMesh::kFrameNodeCount; node < nodeCount; ++node) {
        // Only nodes still without heads in this slot are filled in.
        if (!m_records[node].HasNoHeads(slot))
            continue;
        const int linked = m_records[node].GetLinkedNode();
        // An unlinked node takes its heads from the first group member that has them and fills
        // every headless member at once. A node already linked copies from its linked node.
        if (linked < 0) {
            const std::vector<int> &group = groups.HeadGroup(node);
            const auto source = std::find_if(group.begin(), group.end(), [&](int member) {
                return member < nodeCount && !m_records[member].HasNoHeads(slot);
            });
            // If no member has heads, the whole group stays empty.
            if (source == group.end())
                continue;
            const double total = m_records[*source].GetHeadValue(dataid::kTotalHead, slot);
            const double pressure = m_records[*source].GetHeadValue(dataid::kPressureHead, slot);
            for (int member : group) {
                if (member < nodeCount && m_records[member].HasNoHeads(slot))
                    m_records[member].SetHeads(total, pressure, unitWeight, slot);
            }
        } else if (linked < nodeCount) {
            m_records[node].SetHeads(m_records[linked].GetHeadValue(dataid::kTotalHead, slot),
                                     m_records[linked].GetHeadValue(dataid::kPressureHead, slot),
                                     unitWeight, slot);
        }
    }

    // Discharge samples, per element material.
    const bool reference = slot == 1;
    for (const ElementNodes &entry : m_elementNodes) {
        // Slot 1 uses the reference material, node count and nodes; any other slot uses the
        // current ones.
        const int material = reference ? entry.referenceMaterial : entry.material;
        const int n = reference ? entry.referenceNodeCount : entry.nodeCount;
        const auto &nodes = reference ? ReferenceNodesOf(entry) : entry.nodes;
        if (material < 1)
            continue;
        for (int i = 0; i < n; ++i) {
            const int node = nodes[i];
            // Out-of-range nodes and nodes that already have samples for this material are
            // skipped.
            if (node < 0 || node >= nodeCount
                || !m_calculator.HasNoDischargeSamples(node, material, reference))
                continue;
            const std::vector<int> &group = groups.DischargeGroup(node);
            int source = -1, sourceKey = -1;
            // The last member with samples under the same material becomes the source, because the
            // loop does not stop at the first match.
            for (int member : group) {
                if (member != node && member >= 0 && member < nodeCount
                    && !m_calculator.HasNoDischargeSamples(member, material, reference)) {
                    source = member;
                    sourceKey = material;
                }
            }
            // As a fallback, any member's first discharge key is used, where −1 means it has none.
            // The samples are then copied under that key.
            if (source < 0) {
                for (int member : group) {
                    if (member == node || member < 0 || member >= nodeCount)
                        continue;
                    const int key = m_calculator.GetFirstDischargeKey(member, reference);
                    if (key != -1 && !m_calculator.HasNoDischargeSamples(member, key, reference)) {
                        source = member;
                        sourceKey = key;
                    }
                }
            }
            if (source >= 0)
                m_calculator.CopyGroundwaterSamples(node, source, material, sourceKey, reference);
        }
    }
}
