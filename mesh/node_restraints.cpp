// Node restraints, the drawing side of restraint symbols, and the staged displacement section.

#include "mesh/jx_mesh.h"

#include "framework/files/file_section.h"

#include <cmath>

namespace {

// Sides 0 to 3 are the four direction codes of SegmentDirection; SetNodeRestraint and
// SetNodeFullyFixed also compute the side when it is negative.
constexpr int kComputeSide = 3; // sides above this are computed

std::uint16_t RestraintWord(int type, int side)
{
    // The drawing side goes in the high byte and the type in the low byte, each masked to 8 bits:
    // type 3 with side 2 gives 0x0203.
    return static_cast<std::uint16_t>(((side & 0xFF) << 8) | (type & 0xFF));
}

} // namespace

// Codes the segment's main direction: 1 for positive y, 3 for negative y, 2 for negative x, 0 for
// positive x. Equal magnitudes count as vertical, so (0,0) to (1,1) gives 1, and a zero-length
// segment gives 3.
int JXMesh::SegmentDirection(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dy) >= std::fabs(dx))
        return dy > 0.0 ? 1 : 3;
    return -dx > 0.0 ? 2 : 0;
}

int JXMesh::ExternalBoundaryPosition(int node) const
{
    // The node-to-ring-position cache is rebuilt only while m_externalPositionValid is false;
    // try_emplace keeps the first position of a node listed twice.
    if (!m_externalPositionValid) {
        m_externalPosition.clear();
        for (std::size_t i = 0; i < m_external.nodes.size(); ++i)
            m_externalPosition.try_emplace(m_external.nodes[i], static_cast<int>(i));
        m_externalPositionValid = true;
    }
    const auto it = m_externalPosition.find(node);
    return it == m_externalPosition.end() ? -1 : it->second;
}

int JXMesh::GetRestraintSide(int node, int type) const
{
    if (type == RestraintFree || !IsValidNode(node))
        return 0;
    int previous = -1;
    int next = -1;
    const std::vector<std::int32_t> &ring = m_external.nodes;
    // A ring node's neighbours are its ring predecessor and successor, with wrap-around: in a ring
    // of 5, position 0 has previous position 4.
    if (const int i = ExternalBoundaryPosition(node); i >= 0) {
        previous = ring[(i + ring.size() - 1) % ring.size()];
        next = ring[(i + 1) % ring.size()];
    }
    const CMeshNode &n = m_nodes[node];
    // A fixed midside node off the ring takes its edge's ends as neighbours, ordered by whether
    // the edge's right face exists and is not removed.
    if (previous < 0 && HasMidsideNodes() && n.fixed && n.midside && n.edge) {
        const CMeshEdge *edge = n.edge;
        if (edge->right && !edge->right->removed) {
            previous = edge->nodeB;
            next = edge->nodeA;
        } else {
            previous = edge->nodeA;
            next = edge->nodeB;
        }
    }
    // This default stands when no valid neighbours are found.
    int side = type == RestraintX ? 1 : 0;
    if (IsValidNode(previous) && IsValidNode(next)) {
        const CMeshNode &p = m_nodes[previous];
        const CMeshNode &q = m_nodes[next];
        const int a = SegmentDirection(p.x, p.y, n.x, n.y);
        const int b = SegmentDirection(n.x, n.y, q.x, q.y);
        side = b;
        // At a corner the two directions differ. Y and XY restraints prefer side 0, then 2; the
        // others prefer 3, then 1. For example, a = 1 and b = 2 give side 2 for a Y restraint and
        // side 1 for an X restraint.
        if (a != b) {
            if (type == RestraintY || type == RestraintXY) {
                if (a == 0 || b == 0)
                    side = 0;
                else if (a == 2 || b == 2)
                    side = 2;
            } else {
                if (a == 3 || b == 3)
                    side = 3;
                else if (a == 1 || b == 1)
                    side = 1;
            }
        }
    }
    // An X restraint is drawn only on side 1 or 3 and a Y restraint only on 0 or 2. For example,
    // an X restraint on a segment coded 0 ends up with side 1.
    if (type == RestraintX && (side == 0 || side == 2))
        side = 1;
    else if (type == RestraintY && (side == 1 || side == 3))
        side = 0;
    return side;
}

bool JXMesh::SetNodeRestraint(int node, int type, double ux, double uy, int side, bool copyToLinked)
{
    if (!IsValidNode(node))
        return false;
    if (side > kComputeSide || side < 0)
        side = GetRestraintSide(node, type);
    // Leaving the infinite type calls RemoveInfiniteNode before the new word is written.
    if (m_nodes[node].GetRestraintType() == RestraintInfinite && type != RestraintInfinite)
        RemoveInfiniteNode(node, type);
    const std::uint16_t word = RestraintWord(type, side);
    // Only the restrained directions keep a prescribed displacement: an X restraint with ux 0.2
    // and uy 0.5 stores (0.2, 0.0).
    const double storedUx = type == RestraintX || type == RestraintXY ? ux : 0.0;
    const double storedUy = type == RestraintY || type == RestraintXY ? uy : 0.0;
    auto apply = [&](CMeshNode &n) {
        n.restraint = word;
        n.SetPrescribedDisplacement(storedUx, storedUy);
        if (n.HasExtras())
            n.MutableExtras().stagedDisplacement.Reset();
    };
    apply(m_nodes[node]);
    // The linked nodes receive the same word and displacements; the loop runs over a copy of the
    // list, and invalid indices in it are skipped.
    if (copyToLinked && m_nodes[node].hasLinkedNodes) {
        const std::vector<std::int32_t> linked = m_nodes[node].Extras().linkedNodes;
        for (int copy : linked) {
            if (IsValidNode(copy))
                apply(m_nodes[copy]);
        }
    }
    m_modified = 1;
    return true;
}

// Works like SetNodeRestraint with RestraintXY, but keeps both displacements as given and does not
// touch linked nodes.
bool JXMesh::SetNodeFullyFixed(int node, double ux, double uy, int side)
{
    if (!IsValidNode(node))
        return false;
    if (side > kComputeSide || side < 0)
        side = GetRestraintSide(node, RestraintXY);
    if (m_nodes[node].GetRestraintType() == RestraintInfinite)
        RemoveInfiniteNode(node, RestraintXY);
    CMeshNode &n = m_nodes[node];
    n.restraint = RestraintWord(RestraintXY, side);
    n.SetPrescribedDisplacement(ux, uy);
    if (n.HasExtras())
        n.MutableExtras().stagedDisplacement.Reset();
    m_modified = 1;
    return true;
}

int JXMesh::GetNodeRestraint(int node, double &ux, double &uy) const
{
    // For an invalid node it returns -1 and leaves ux and uy unchanged.
    if (!IsValidNode(node))
        return -1;
    ux = m_nodes[node].Extras().ux;
    uy = m_nodes[node].Extras().uy;
    return m_nodes[node].GetRestraintType();
}

int JXMesh::GetNodeRestraintType(int node) const
{
    return IsValidNode(node) ? m_nodes[node].GetRestraintType() : -1;
}

int JXMesh::GetNodeRestraintSide(int node) const
{
    return IsValidNode(node) ? m_nodes[node].GetRestraintSide() : -1;
}

bool JXMesh::HasStagedDisplacement(const CMeshNode &node)
{
    const CMeshNodeExtras &extras = node.Extras();
    // The staged flag alone is not enough: ux must be non-zero under an X or XY restraint, or uy
    // must be non-zero, whatever the type.
    if (!extras.stagedDisplacement.Get().stagedDisplacement)
        return false;
    const int type = node.GetRestraintType();
    return (extras.ux != 0.0 && (type == RestraintX || type == RestraintXY)) || extras.uy != 0.0;
}

bool JXMesh::GetStagedDisplacement(int node, CStagedDisplacement &record) const
{
    // On false, the record is left unchanged.
    if (!IsValidNode(node) || !HasStagedDisplacement(m_nodes[node]))
        return false;
    record = m_nodes[node].Extras().stagedDisplacement.Get();
    return true;
}

namespace {

// The values in force at stages 0 to count - 1.
template<typename Out, typename Staged> std::vector<Out> StageValues(const Staged &value, int count)
{
    // Holds one value per stage 0 to count - 1, each converted with static_cast; a count of 0
    // gives an empty vector.
    std::vector<Out> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<Out>(value.GetAtStage(i));
    return out;
}

} // namespace

bool JXMesh::ExchangeStagedDisplacements(QBX_FileSection &section, int stageCount)
{
    // The same routine writes and reads. When writing, it lists non-copy nodes from
    // kFrameNodeCount onward that have a staged displacement; when reading, the count and the ids
    // come from the file.
    const bool reading = section.IsReading();
    try {
        std::vector<int> written;
        if (!reading) {
            for (int i = kFrameNodeCount; i < GetNumNodes(); ++i) {
                if (!m_nodes[i].isCopy && HasStagedDisplacement(m_nodes[i]))
                    written.push_back(i);
            }
        }
        const int count = section.ExchangeArrayCount("num staged nodes",
                                                     static_cast<qsizetype>(written.size()), true);
        const bool arraysWritten = stageCount >= 1 && stageCount <= kMaxStages;
        for (int k = 0; k < count; ++k) {
            QBX_FileSubSection sub(section, "node %d", k);
            // A subsection that does not open is skipped and the loop goes on with the next index.
            if (!sub.Open())
                continue;
            int id = reading ? -1 : written[k];
            sub.ExchangeInt("id", id, true);
            // A read id outside the mesh raises an error on the subsection instead of indexing
            // m_nodes.
            if (!IsValidNode(id))
                sub.RaiseError(QStringLiteral("Node %1 of the staged displacements is not in the "
                                              "mesh.")
                                   .arg(id));
            CMeshNode &node = m_nodes[id];
            int type = node.GetRestraintType();
            int side = node.GetRestraintSide();
            sub.ExchangeInt("restraint", type, true);
            sub.ExchangeInt("drawing side", side, true);
            // On reading, the restraint word is rebuilt from the type and side just read.
            if (reading)
                node.restraint = RestraintWord(type, side);
            // A node of this list has (or, read, gets) a staged displacement: its extras.
            CMeshNodeExtras &extras = node.MutableExtras();
            sub.ExchangeDouble("ux", extras.ux, true);
            sub.ExchangeDouble("uy", extras.uy, true);
            CStagedDisplacement &staged = extras.stagedDisplacement.Mutable();
            bool useBoth = staged.useBoth != 0;
            sub.ExchangeBool("use both", useBoth, true);
            staged.useBoth = useBoth;
            // Reading sets the flag, so HasStagedDisplacement then depends only on ux, uy and the
            // type.
            if (reading)
                staged.stagedDisplacement = 1;

            // On reading, n is 0, so the vectors start empty and the exchange fills them. On
            // writing with stageCount outside 1 to kMaxStages, no arrays are written.
            const int n = reading ? 0 : (arraysWritten ? stageCount : 0);
            std::vector<double> factor1 = StageValues<double>(staged.stageFactor1, n);
            std::vector<double> factor2 = StageValues<double>(staged.stageFactor2, n);
            std::vector<std::uint8_t> free1 = StageValues<std::uint8_t>(staged.free1, n);
            std::vector<std::uint8_t> free2 = StageValues<std::uint8_t>(staged.free2, n);
            if (reading || arraysWritten) {
                sub.ExchangeDoubleArray("Stage Factor 1", factor1, true);
                sub.ExchangeDoubleArray("Stage Factor 2", factor2, true);
                sub.ExchangeBoolArray("Free 1", free1, true);
                sub.ExchangeBoolArray("Free 2", free2, true);
            }
            if (reading) {
                // The array lengths come from the file, not from stageCount.
                staged.stageFactor1.SetFromStageArray(factor1.data(), int(factor1.size()));
                staged.stageFactor2.SetFromStageArray(factor2.data(), int(factor2.size()));
                staged.free1.SetFromStageArray(free1.data(), int(free1.size()));
                staged.free2.SetFromStageArray(free2.data(), int(free2.size()));
                m_modified = 1;
            }
            sub.Close();
        }
    } catch (const QBX_FileSectionException &error) {
        // Nodes read before the error keep their new values, and false is returned.
        ReportSectionError(error.FormatMessage(reading, true));
        return false;
    }
    return true;
}
