// Mesh files of the Vexelo mesh: the drawable mesh's sections without the mapped regions, then
// "Infinite Nodes", "Infinite Elements" and "Pore Pressure Arrays".
#include "results/vexelo_mesh.h"

#include "framework/files/token_file.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"

namespace {

// These are the minimum bytes per record. They bound a record count against the loaded data before
// any table is sized.
constexpr qint64 kInfiniteNodeBytes = 24;
constexpr qint64 kInfiniteElementBytes = 28;

bool EnoughLeft(const CTokenFile &file, qint64 count, qint64 recordBytes)
{
    // Negative counts are rejected, as are counts whose records cannot fit in what remains. With
    // 100 bytes left and 24 per record, at most 4 are allowed. Dividing instead of multiplying
    // keeps count × size from overflowing.
    return count >= 0 && count <= file.GetLoadedRemaining() / recordBytes;
}

} // namespace

bool CVexeloMesh::WriteMeshFile(const QString &path)
{
    CTokenFile file;
    if (!file.Open(path, CTokenFile::kModeWrite))
        return false;
    // Without a model record the full kMaxStages is used; the count is then clamped to
    // 1..kMaxStages.
    const int stages = m_modelRecord ? m_modelRecord->GetNumStages() : kMaxStages;
    // The sections must be written in the same order ReadMeshFile reads them. Only the result of
    // Close is reported.
    WriteNodesSection(file);
    WriteElementsSection(file, std::clamp(stages, 1, kMaxStages));
    WriteRestraintsSection(file);
    WriteInfiniteNodesSection(file);
    WriteInfiniteElementsSection(file);
    WritePorePressureSection(file);
    return file.Close();
}

bool CVexeloMesh::ReadMeshFile(const QString &path)
{
    // Reading is allowed only into a mesh with no nodes. Reading stops at the first section that
    // fails and leaves the earlier sections loaded; the file is closed either way.
    if (GetNumNodes() != 0)
        return false;
    CTokenFile file;
    if (!file.Open(path, CTokenFile::kModeRead))
        return false;
    const bool ok = ReadNodesSection(file) && ReadElementsSection(file)
        && ReadRestraintsSection(file) && ReadInfiniteNodesSection(file)
        && ReadInfiniteElementsSection(file) && ReadPorePressureSection(file);
    file.Close();
    return ok;
}

void CVexeloMesh::WriteInfiniteNodesSection(CTokenFile &file)
{
    file.BeginSection("Infinite Nodes");
    const std::vector<CInfiniteNode> &nodes = GetSupport().GetInfiniteNodeTable();
    // Each entry is written as meshNode, id, x, y after the count, and read back in that order.
    file.WriteInt(static_cast<std::int32_t>(nodes.size()));
    for (const CInfiniteNode &node : nodes) {
        file.WriteInt(node.meshNode);
        file.WriteInt(node.id);
        file.WriteDouble(node.x);
        file.WriteDouble(node.y);
    }
}

bool CVexeloMesh::ReadInfiniteNodesSection(CTokenFile &file)
{
    std::int32_t count = 0;
    if (!file.FindSection("Infinite Nodes", true) || !file.ReadInt(count)
        || !EnoughLeft(file, count, kInfiniteNodeBytes))
        return false;
    std::vector<CInfiniteNode> &nodes = GetSupport().GetInfiniteNodeTable();
    // Any existing table is replaced. If a record fails partway, the remaining entries stay
    // zeroed.
    nodes.assign(std::size_t(count), CInfiniteNode {0, 0, 0.0, 0.0});
    for (CInfiniteNode &node : nodes) {
        if (!file.ReadInt(node.meshNode) || !file.ReadInt(node.id) || !file.ReadDouble(node.x)
            || !file.ReadDouble(node.y))
            return false;
    }
    return true;
}

void CVexeloMesh::WriteInfiniteElementsSection(CTokenFile &file)
{
    file.BeginSection("Infinite Elements");
    const CMeshSupport &support = GetSupport();
    const std::vector<CInfiniteElement> &elements
        = const_cast<CMeshSupport &>(support).GetInfiniteElementTable();
    file.WriteInt(static_cast<std::int32_t>(elements.size()));
    for (const CInfiniteElement &element : elements) {
        file.WriteInt(element.nodeCount);
        for (std::int32_t node : element.nodes)
            file.WriteInt(node);
    }
    // The exterior boundary condition follows the last element and is read back from that same
    // position.
    file.WriteInt(support.GetExteriorBoundaryCondition());
}

bool CVexeloMesh::ReadInfiniteElementsSection(CTokenFile &file)
{
    std::int32_t count = 0;
    if (!file.FindSection("Infinite Elements", true) || !file.ReadInt(count)
        || !EnoughLeft(file, count, kInfiniteElementBytes))
        return false;
    std::vector<CInfiniteElement> &elements = GetSupport().GetInfiniteElementTable();
    // A zeroed template leaves every entry defined even if reading stops early.
    CInfiniteElement zeroed;
    zeroed.nodeCount = 0;
    zeroed.nodes.fill(0);
    elements.assign(std::size_t(count), zeroed);
    for (CInfiniteElement &element : elements) {
        if (!file.ReadInt(element.nodeCount))
            return false;
        for (std::int32_t &node : element.nodes) {
            if (!file.ReadInt(node))
                return false;
        }
    }
    std::int32_t exterior = 0;
    if (!file.ReadInt(exterior))
        return false;
    GetSupport().SetExteriorBoundaryCondition(exterior);
    return true;
}

void CVexeloMesh::WritePorePressureSection(CTokenFile &file)
{
    file.BeginSection("Pore Pressure Arrays");
    // With a model record, one slot is written per stage. Without one, the count runs up to the
    // last non-empty slot: if only slots 0 and 3 hold values, 4 slots are written, with the empty
    // ones as count 0.
    int slots = m_modelRecord ? m_modelRecord->GetNumStages() : 0;
    if (!m_modelRecord) {
        // Without a model record every slot up to the last one holding values.
        for (int s = 0; s < kMaxStages; ++s)
            if (!m_porePressures[std::size_t(s)].empty())
                slots = s + 1;
    }
    slots = std::clamp(slots, 0, kMaxStages);
    file.WriteInt(slots);
    for (int s = 0; s < slots; ++s) {
        const std::vector<double> &values = m_porePressures[std::size_t(s)];
        file.WriteInt(static_cast<std::int32_t>(values.size()));
        for (double v : values)
            file.WriteDouble(v);
    }
}

bool CVexeloMesh::ReadPorePressureSection(CTokenFile &file)
{
    std::int32_t slots = 0;
    // A slot count outside 0..kMaxStages is rejected before any m_porePressures entry is indexed.
    if (!file.FindSection("Pore Pressure Arrays", true) || !file.ReadInt(slots) || slots < 0
        || slots > kMaxStages)
        return false;
    for (int s = 0; s < slots; ++s) {
        std::int32_t count = 0;
        // Each value takes 8 bytes of the remaining data in this bound.
        if (!file.ReadInt(count) || !EnoughLeft(file, count, 8))
            return false;
        std::vector<double> &values = m_porePressures[std::size_t(s)];
        // Slots beyond the stored count keep whatever values they already held.
        values.assign(std::size_t(count), 0.0);
        for (double &v : values) {
            if (!file.ReadDouble(v))
                return false;
        }
    }
    return true;
}
