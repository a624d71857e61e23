// Mesh files of the drawable mesh: the sections "Nodes", "Elements", "MappedRegions" and
// "Restraints" of a token file.
#include "results/drawable_mesh.h"

#include "framework/files/token_file.h"

#include <array>
#include <cstdint>

namespace {

// A node record is two doubles, two bytes and a double: 8+8+1+1+8 = 26 bytes.
constexpr int kNodeRecordBytes = 26;
// Each stage entry holds two doubles and two bytes: 8+8+1+1 = 18 bytes.
constexpr int kStageEntryBytes = 18;

// The first half of the quadrilateral whose second half (a, b, c) is given: the element across
// its diagonal c-a; null when there is none.
const CMeshListElement *PartnerHalf(const JXMesh &mesh, const CMeshListElement *element)
{
    const CMeshEdge *diagonal = mesh.FindEdge(element->corners[2], element->corners[0]);
    if (!diagonal)
        return nullptr;
    const CMeshListElement *other = diagonal->left == element ? diagonal->right : diagonal->left;
    // Only a live neighbour marked as a first half counts as the partner.
    return other && !other->removed && other->pairCode == CMeshListElement::FirstHalf ? other
                                                                                      : nullptr;
}

bool EnoughLeft(const CTokenFile &file, qint64 count, qint64 recordBytes)
{
    // Rejects a negative count, or one whose smallest records need more bytes than remain, before
    // any resize; dividing avoids overflowing count * recordBytes.
    return count >= 0 && count <= file.GetLoadedRemaining() / recordBytes;
}

void WritePoints(CTokenFile &file, const CGeoPointArray &points)
{
    file.WriteInt(static_cast<std::int32_t>(points.size()));
    for (const CGeoPoint &p : points) {
        file.WriteDouble(p.x);
        file.WriteDouble(p.y);
    }
}

void WriteInts(CTokenFile &file, const std::vector<std::int32_t> &values)
{
    file.WriteInt(static_cast<std::int32_t>(values.size()));
    for (std::int32_t v : values)
        file.WriteInt(v);
}

bool ReadPoints(CTokenFile &file, CGeoPointArray &points)
{
    std::int32_t n = 0;
    // Each point is two doubles, 16 bytes.
    if (!file.ReadInt(n) || !EnoughLeft(file, n, 16))
        return false;
    // After a failed read the vector keeps its full size with only part of it filled.
    points.resize(std::size_t(n));
    for (CGeoPoint &p : points) {
        if (!file.ReadDouble(p.x) || !file.ReadDouble(p.y))
            return false;
    }
    return true;
}

bool ReadInts(CTokenFile &file, std::vector<std::int32_t> &values)
{
    std::int32_t n = 0;
    if (!file.ReadInt(n) || !EnoughLeft(file, n, 4))
        return false;
    values.resize(std::size_t(n));
    for (std::int32_t &v : values) {
        if (!file.ReadInt(v))
            return false;
    }
    return true;
}

} // namespace

bool CDrawableMesh::WriteMeshFile(const QString &path)
{
    CTokenFile file;
    if (!file.Open(path, CTokenFile::kModeWrite))
        return false;
    // Elements are written with all kMaxStages stages; the result is that of Close.
    WriteNodesSection(file);
    WriteElementsSection(file, kMaxStages);
    WriteMappedRegionsSection(file);
    WriteRestraintsSection(file);
    return file.Close();
}

bool CDrawableMesh::ReadMeshFile(const QString &path)
{
    // Reading adds to the mesh, so only an empty mesh is accepted.
    if (GetNumNodes() != 0)
        return false;
    CTokenFile file;
    if (!file.Open(path, CTokenFile::kModeRead))
        return false;
    // The chain stops at the first failing section, and the file is closed either way; nodes or
    // elements already added stay in the mesh.
    const bool ok = ReadNodesSection(file) && ReadElementsSection(file)
        && ReadMappedRegionsSection(file) && ReadRestraintsSection(file);
    file.Close();
    return ok;
}

void CDrawableMesh::WriteNodesSection(CTokenFile &file)
{
    file.BeginSection("Nodes");
    // The count includes the frame nodes, but only nodes from kFrameNodeCount on are written; the
    // reader mirrors this.
    file.WriteInt(GetNumNodes());
    for (int i = kFrameNodeCount; i < GetNumNodes(); ++i) {
        const CMeshNode &node = GetNode(i);
        file.WriteDouble(node.x);
        file.WriteDouble(node.y);
        file.WriteByte(node.midside);
        file.WriteByte(node.fixed);
        file.WriteDouble(node.Extras().auxiliaryValue);
    }
}

bool CDrawableMesh::ReadNodesSection(CTokenFile &file)
{
    std::int32_t count = 0;
    if (!file.FindSection("Nodes", true) || !file.ReadInt(count))
        return false;
    // A count of 0 reads as an empty mesh and succeeds.
    if (count == 0)
        return true;
    // Room is checked only for the written records, count - kFrameNodeCount of them.
    if (count < kFrameNodeCount || !EnoughLeft(file, count - kFrameNodeCount, kNodeRecordBytes))
        return false;
    for (int i = kFrameNodeCount; i < count; ++i) {
        double x = 0, y = 0, value = 0;
        std::uint8_t midside = 0, boundary = 0;
        if (!file.ReadDouble(x) || !file.ReadDouble(y) || !file.ReadByte(midside)
            || !file.ReadByte(boundary) || !file.ReadDouble(value))
            return false;
        // The fixed byte becomes AddNode's boundary argument; the auxiliary value is kept only
        // when the node is added.
        const int node = AddNode(x, y, boundary != 0, midside != 0);
        if (node >= 0)
            GetMutableNodes()[std::size_t(node)].SetAuxiliaryValue(value);
    }
    return true;
}

void CDrawableMesh::WriteElementsSection(CTokenFile &file, int stageCount)
{
    file.BeginSection("Elements");
    file.WriteInt(stageCount);
    std::int32_t number = 0;
    if (GetNumNodes() > 0) {
        std::array<std::int32_t, kMaxStages> materials {};
        ForEachListElement([&](const CMeshListElement *e) {
            // First halves are written only through their second half, as one quadrilateral.
            if (e->removed || e->pairCode == CMeshListElement::FirstHalf)
                return;
            const CMeshListElement *partner
                = e->pairCode == CMeshListElement::SecondHalf ? PartnerHalf(*this, e) : nullptr;
            // A second half without a live first-half partner is not written.
            if (e->pairCode == CMeshListElement::SecondHalf && !partner)
                return;
            // Numbers run from 0 in write order, independent of list positions.
            file.WriteInt(number++);
            if (!partner) {
                // Type 0 is a triangle: three corners, then three midsides.
                file.WriteInt(0);
                for (std::int32_t corner : e->corners)
                    file.WriteInt(corner);
                for (std::int32_t midside : e->midsides)
                    file.WriteInt(midside);
            } else {
                // Type -1 is a quadrilateral: this half's corners a, b, c plus the partner's
                // corner 1, then two midsides from each half.
                file.WriteInt(-1);
                for (std::int32_t node :
                     {e->corners[0], e->corners[1], e->corners[2], partner->corners[1],
                      e->midsides[0], e->midsides[1], partner->midsides[0], partner->midsides[1]})
                    file.WriteInt(node);
            }
            // Materials come from the triangle or the second half; only the first stageCount are
            // written.
            e->materials.ToArray(materials);
            for (int s = 0; s < stageCount; ++s)
                file.WriteInt(materials[std::size_t(s)]);
        });
    }
    // -1 in place of an element number ends the section.
    file.WriteInt(-1);
}

bool CDrawableMesh::ReadElementsSection(CTokenFile &file)
{
    std::int32_t stages = 0;
    if (!file.FindSection("Elements", true) || !file.ReadInt(stages))
        return false;
    // The stage count must lie in 1..kMaxStages to fit materials.
    if (stages < 1 || stages > kMaxStages)
        return false;
    std::array<std::int32_t, kMaxStages> materials {};
    for (;;) {
        std::int32_t number = 0, type = 0;
        if (!file.ReadInt(number))
            return false;
        if (number == -1)
            return true;
        // Type 0 or any negative type is accepted; any negative type reads as a quadrilateral.
        if (!file.ReadInt(type) || type > 0)
            return false;
        std::array<std::int32_t, 8> nodes {-1, -1, -1, -1, -1, -1, -1, -1};
        const int slots = type == 0 ? 6 : 8;
        for (int i = 0; i < slots; ++i) {
            if (!file.ReadInt(nodes[std::size_t(i)]))
                return false;
        }
        for (int s = 0; s < stages; ++s) {
            if (!file.ReadInt(materials[std::size_t(s)]))
                return false;
        }
        // Stage 1's material goes to the Add call; all stages are set on the element afterwards.
        const int material = materials[0];
        bool added = false;
        // A -1 in the first midside slot means no midsides: a triangle with nodes[3] = -1 becomes
        // a 3-node triangle, a quad with nodes[4] = -1 a 4-node quad.
        if (type == 0 && nodes[3] != -1)
            added = AddTriangle6(nodes[0], nodes[1], nodes[2], nodes[3], nodes[4], nodes[5],
                                 material, true);
        else if (type == 0)
            added = AddTriangle3(nodes[0], nodes[1], nodes[2], material, true);
        else if (nodes[4] != -1)
            added = AddQuad8(nodes[0], nodes[1], nodes[2], nodes[3], nodes[4], nodes[5], nodes[6],
                             nodes[7], material);
        else
            added = AddQuad4(nodes[0], nodes[1], nodes[2], nodes[3], material);
        // A failed add, or an empty list, stops the read.
        CMeshListElement *head = GetElementListHead();
        if (!added || !head)
            return false;
        // The element just added is the last of the list (for a quadrilateral its second half).
        head->previous->materials.FromArray(materials.data(), stages);
    }
}

void CDrawableMesh::WriteMappedRegionsSection(CTokenFile &file)
{
    file.BeginSection("MappedRegions");
    const std::vector<CMappedRegion> &regions = GetMappedRegions();
    // Each region is written as its outline, the side point lists, the side node lists, seven ints
    // and the side flags.
    file.WriteInt(static_cast<std::int32_t>(regions.size()));
    for (const CMappedRegion &region : regions) {
        WritePoints(file, region.outline);
        for (const CGeoPointArray &side : region.sidePoints)
            WritePoints(file, side);
        for (const std::vector<std::int32_t> &side : region.sideNodes)
            WriteInts(file, side);
        for (std::int32_t v :
             {region.values[0], region.values[1], region.values[2], region.fourthCorner,
              region.kind, region.firstBoundary, region.firstNode})
            file.WriteInt(v);
        for (std::uint8_t flag : region.sideNew)
            file.WriteByte(flag);
    }
}

bool CDrawableMesh::ReadMappedRegionsSection(CTokenFile &file)
{
    // The smallest region record: nine empty lists, seven ints and four flags.
    constexpr qint64 kSmallestRegion = 9 * 4 + 7 * 4 + 4;
    std::int32_t count = 0;
    // The count is checked against the smallest possible region before the region list is resized.
    if (!file.FindSection("MappedRegions", true) || !file.ReadInt(count)
        || !EnoughLeft(file, count, kSmallestRegion))
        return false;
    std::vector<CMappedRegion> &regions = GetMappedRegions();
    // The region list is replaced by count regions; after a failed read it keeps that size, partly
    // filled.
    regions.resize(std::size_t(count));
    for (CMappedRegion &region : regions) {
        if (!ReadPoints(file, region.outline))
            return false;
        for (CGeoPointArray &side : region.sidePoints) {
            if (!ReadPoints(file, side))
                return false;
        }
        for (std::vector<std::int32_t> &side : region.sideNodes) {
            if (!ReadInts(file, side))
                return false;
        }
        for (std::int32_t *v :
             {&region.values[0], &region.values[1], &region.values[2], &region.fourthCorner,
              &region.kind, &region.firstBoundary, &region.firstNode}) {
            if (!file.ReadInt(*v))
                return false;
        }
        for (std::uint8_t &flag : region.sideNew) {
            if (!file.ReadByte(flag))
                return false;
        }
    }
    return true;
}

void CDrawableMesh::WriteRestraintsSection(CTokenFile &file)
{
    file.BeginSection("Restraints");
    // Only restrained nodes are written, each under its node index.
    for (int i = kFrameNodeCount; i < GetNumNodes(); ++i) {
        const CMeshNode &node = GetNode(i);
        if (node.GetRestraintType() == RestraintFree)
            continue;
        file.WriteInt(i);
        // The reader splits this short into a low byte for the type and a high byte passed on
        // separately.
        file.WriteShort(static_cast<std::int16_t>(node.restraint));
        file.WriteDouble(node.Extras().ux);
        file.WriteDouble(node.Extras().uy);
        const CStagedDisplacement &staged = node.Extras().stagedDisplacement.Get();
        file.WriteByte(staged.stagedDisplacement ? 1 : 0);
        // A node without staged displacement ends after the flag byte.
        if (!staged.stagedDisplacement)
            continue;
        file.WriteByte(staged.useBoth);
        // All kMaxStages stages are written, 18 bytes each.
        for (int s = 0; s < kMaxStages; ++s) {
            file.WriteDouble(staged.stageFactor1.GetAtStage(s));
            file.WriteDouble(staged.stageFactor2.GetAtStage(s));
            file.WriteByte(staged.free1.GetAtStage(s));
            file.WriteByte(staged.free2.GetAtStage(s));
        }
    }
    // -1 in place of a node index ends the section.
    file.WriteInt(-1);
}

bool CDrawableMesh::ReadRestraintsSection(CTokenFile &file)
{
    if (!file.FindSection("Restraints", true))
        return false;
    std::array<double, kMaxStages> factors1 {}, factors2 {};
    std::array<std::uint8_t, kMaxStages> free1 {}, free2 {};
    for (;;) {
        std::int32_t node = 0;
        if (!file.ReadInt(node))
            return false;
        if (node == -1)
            return true;
        std::int16_t word = 0;
        double ux = 0, uy = 0;
        std::uint8_t staged = 0;
        // The index must name a written node, in kFrameNodeCount..GetNumNodes()-1.
        if (node < kFrameNodeCount || node >= GetNumNodes() || !file.ReadShort(word)
            || !file.ReadDouble(ux) || !file.ReadDouble(uy) || !file.ReadByte(staged))
            return false;
        // For word 0x0203 the type is 3 and the high byte passed on is 2.
        const int type = word & 0xFF;
        if (type > RestraintInfinite
            || !SetNodeRestraint(node, type, ux, uy, (word >> 8) & 0xFF, false))
            return false;
        if (staged == 0)
            continue;
        std::uint8_t useBoth = 0;
        // Room for every stage entry is checked once, before the loop.
        if (!file.ReadByte(useBoth) || !EnoughLeft(file, kMaxStages, kStageEntryBytes))
            return false;
        for (int s = 0; s < kMaxStages; ++s) {
            file.ReadDouble(factors1[std::size_t(s)]);
            file.ReadDouble(factors2[std::size_t(s)]);
            file.ReadByte(free1[std::size_t(s)]);
            file.ReadByte(free2[std::size_t(s)]);
        }
        // The node's staged record is marked staged and filled entirely from the file's values.
        CStagedDisplacement &record
            = GetMutableNodes()[std::size_t(node)].MutableExtras().stagedDisplacement.Mutable();
        record.stagedDisplacement = 1;
        record.useBoth = useBoth;
        record.stageFactor1.SetFromStageArray(factors1.data(), kMaxStages);
        record.stageFactor2.SetFromStageArray(factors2.data(), kMaxStages);
        record.free1.SetFromStageArray(free1.data(), kMaxStages);
        record.free2.SetFromStageArray(free2.data(), kMaxStages);
    }
}
