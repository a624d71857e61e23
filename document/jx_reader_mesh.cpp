/*
 * CJXReaderMesh answers the model reader's IModelReaderMesh calls by forwarding each one to a
 * JXMesh or to the support records that the mesh's GetSupport returns. Nodes, elements, nodal
 * forces, restraints, boundary lists and node removal go to the mesh. Side loads, springs, liners,
 * joints, infinite elements and composite beams go to the support object. ReserveNodes drops the
 * mesh's edge lookup before any element is added. Mapped regions are read through a small
 * QIODevice that pulls the file's lines one at a time, and the last read error is kept on the
 * reader.
 */
#include "document/jx_reader_mesh.h"

#include <QIODevice>

#include <algorithm>

#include "mesh/jx_mesh.h"
#include "mesh/mapped_region.h"
#include "mesh/mesh_support.h"

// Both members are references, so the JXMesh, and the support object it hands out, must outlive
// the reader. The model mesh is built over the same two objects.
CJXReaderMesh::CJXReaderMesh(JXMesh &mesh)
    : m_mesh(mesh)
    , m_support(mesh.GetSupport())
    , m_modelMesh(mesh, &mesh.GetSupport())
{
}

int CJXReaderMesh::GetNumNodes() const
{
    return m_mesh.GetNumNodes();
}

// The new node's index is taken from the count after the add. For example, a mesh with 5 nodes has
// 6 afterwards, so the call returns 5. This relies on the mesh appending the node at the end.
int CJXReaderMesh::AddNode(double x, double y)
{
    m_mesh.AddNode(x, y, false, false);
    return m_mesh.GetNumNodes() - 1;
}

void CJXReaderMesh::ReserveNodes(int count)
{
    m_mesh.ReserveNodes(count);
    // The elements follow the nodes, neighbours after neighbours as a mesh file lists them: the
    // edges they share are found in the fans of their nodes, made a moment before, several
    // times faster than in a lookup of every edge that grows to tens of megabytes.
    m_mesh.ReleaseEdgeLookup();
}

// The search start is forwarded as given, and the mesh's fourth argument is always -1.0.
int CJXReaderMesh::FindNodeAt(double x, double y, int first) const
{
    return m_mesh.FindNodeAt(x, y, first, -1.0);
}

bool CJXReaderMesh::GetNodeXY(int node, double &x, double &y) const
{
    return m_mesh.GetNodeXY(node, x, y, 0);
}

void CJXReaderMesh::MarkMidsideNode(int node)
{
    m_mesh.SetNodeMidside(node);
}

// When checkArea is set and all three nodes are valid, a shape measure of -1.0 stops the triangle
// before it reaches the mesh. An invalid node skips that pre-check and is left to the mesh's own
// call.
IModelReaderMesh::AddResult CJXReaderMesh::AddTriangle3(int a, int b, int c, int material,
                                                        bool checkArea)
{
    // The mesh drops a triangle that fails its area check without saying so; the reader
    // reports it, since it shifts the numbers of the elements after it.
    if (checkArea && m_mesh.IsValidNode(a) && m_mesh.IsValidNode(b) && m_mesh.IsValidNode(c)
        && m_mesh.GetShapeMeasure(a, b, c) == -1.0)
        return AddResult::DroppedByAreaCheck;
    // The mesh's last argument is the inverse of checkArea. The mesh's boolean result alone picks
    // Added or Refused.
    return m_mesh.AddTriangle3(a, b, c, material, !checkArea) ? AddResult::Added
                                                              : AddResult::Refused;
}

// The corners come first, then ab, bc and ca in that order, and the mesh's last argument is always
// true.
IModelReaderMesh::AddResult CJXReaderMesh::AddTriangle6(int a, int b, int c, int ab, int bc, int ca,
                                                        int material)
{
    return m_mesh.AddTriangle6(a, b, c, ab, bc, ca, material, true) ? AddResult::Added
                                                                    : AddResult::Refused;
}

IModelReaderMesh::AddResult CJXReaderMesh::AddQuad4(int a, int b, int c, int d, int material)
{
    return m_mesh.AddQuad4(a, b, c, d, material) ? AddResult::Added : AddResult::Refused;
}

IModelReaderMesh::AddResult CJXReaderMesh::AddQuad8(int a, int b, int c, int d, int ab, int bc,
                                                    int cd, int da, int material)
{
    return m_mesh.AddQuad8(a, b, c, d, ab, bc, cd, da, material) ? AddResult::Added
                                                                 : AddResult::Refused;
}

bool CJXReaderMesh::HasMidsideNodes() const
{
    return m_mesh.HasMidsideNodes();
}

// The count or status the mesh returns is passed back unchanged.
int CJXReaderMesh::BuildElementTable()
{
    return m_mesh.BuildElementTable();
}

void CJXReaderMesh::FreeElementTable()
{
    // The results build the table again at the end of the read: its storage is kept.
    m_mesh.ClearElementTable();
}

bool CJXReaderMesh::SetElementMaterialFromStage(int element, int material, int stage)
{
    return m_mesh.SetElementMaterialFromStage(element, material, stage);
}

void CJXReaderMesh::SetAutoLinerRemoval(bool on)
{
    m_mesh.SetAutomaticLinerRemoval(on);
}

bool CJXReaderMesh::SetNodalForce(int node, int stage, double fx, double fy)
{
    return m_mesh.SetNodalForce(node, stage, fx, fy);
}

bool CJXReaderMesh::GetNodalForce(int node, int stage, double &fx, double &fy) const
{
    return m_mesh.GetNodalForce(node, stage, fx, fy);
}

bool CJXReaderMesh::CopyNodalForces(int from, int to)
{
    return m_mesh.CopyNodalForces(from, to);
}

bool CJXReaderMesh::AddEdgeTraction(int element, int side, int stage, double x1, double y1,
                                    double x2, double y2, bool water)
{
    // The side's edge keeps the load; a water load is marked so it is told apart when drawn.
    return m_support.AddElementSideLoad(element, side, stage, x1, y1, x2, y2, water ? 1 : 0);
}

// The side is forwarded, and the mesh's last argument is always false.
bool CJXReaderMesh::SetNodeRestraint(int node, int type, double ux, double uy, int side)
{
    return m_mesh.SetNodeRestraint(node, type, ux, uy, side, false);
}

int CJXReaderMesh::GetNodeRestraint(int node, double &ux, double &uy) const
{
    return m_mesh.GetNodeRestraint(node, ux, uy);
}

bool CJXReaderMesh::HasNodeStagedBoundary(int node) const
{
    // The validity test comes first, so GetNode is only reached for a valid index. Any other node
    // answers false.
    return m_mesh.IsValidNode(node) && JXMesh::HasStagedDisplacement(m_mesh.GetNode(node));
}

void CJXReaderMesh::AddSpring(int node, double fx, double fy, double kx, double ky,
                              int installStage, int removalStage, int id)
{
    m_support.AddNodalSpring(node, fx, fy, kx, ky, installStage, removalStage, id);
}

bool CJXReaderMesh::SetSpringRemovalStage(int id, int stage)
{
    return m_support.SetSpringRemovalStage(id, stage);
}

void CJXReaderMesh::AddLinerElement(int first, int last, int property, int installStage, int number)
{
    // The liner goes in through AppendBeamElement with its two extra arguments fixed at false and
    // nullptr. The caller's number is passed last.
    m_support.AppendBeamElement(first, last, property, false, nullptr, installStage, number);
}

bool CJXReaderMesh::SetLinerElementInstalled(int number, int stage, bool installed, bool toEnd)
{
    return m_support.SetBeamElementInstalledById(number, stage, installed, toEnd);
}

void CJXReaderMesh::AddJointElement(int id, int property, const std::array<int, 6> &n)
{
    // The six node entries are forwarded in array order.
    m_support.AddJointElement(id, property, n[0], n[1], n[2], n[3], n[4], n[5]);
}

void CJXReaderMesh::MarkJointNode(int, bool)
{
    // The mesh tells joint nodes by the joint elements that use them (linked when the joint
    // lists are built), so the mark needs no record of its own.
}

bool CJXReaderMesh::HasLinkedNodes(int node) const
{
    std::vector<int> nodes;
    // The list is only scratch: the answer is whether the mesh reports more than zero linked
    // nodes.
    return m_mesh.GetLinkedNodes(node, nodes, false) > 0;
}

void CJXReaderMesh::GetLinkedNodes(int node, std::vector<int> &nodes) const
{
    m_mesh.GetLinkedNodes(node, nodes, false);
}

void CJXReaderMesh::BuildJointLists()
{
    m_support.BuildLinkedNodes();
}

void CJXReaderMesh::SetJointElementInstallStage(int id, int stage)
{
    m_support.SetJointInstallStage(id, stage);
}

void CJXReaderMesh::SetJointElementRemovalStage(int id, int stage)
{
    m_support.SetJointRemovalStage(id, stage);
}

bool CJXReaderMesh::GetJointBoundaryNodes(const std::array<int, 6> &n, int &a, int &b) const
{
    // The first side of a joint element lies on its boundary line.
    a = n[0];
    b = n[1];
    // This always succeeds. Only the first two of the six entries are used.
    return true;
}

void CJXReaderMesh::ClearInfiniteElements()
{
    m_support.ClearInfiniteData();
}

void CJXReaderMesh::AddInfiniteNode(int number, double x, double y)
{
    m_support.AddInfiniteNode(number, x, y);
}

void CJXReaderMesh::AddInfiniteElement(std::span<const int> n)
{
    // Only 4-node and 6-node lists are added. A list of any other length is ignored without a
    // result.
    if (n.size() == 4)
        m_support.AddInfiniteElement4(n[0], n[1], n[2], n[3]);
    else if (n.size() == 6)
        m_support.AddInfiniteElement6(n[0], n[1], n[2], n[3], n[4], n[5]);
}

void CJXReaderMesh::LinkInfiniteNode(int meshNode, int infiniteNode)
{
    m_support.SetInfiniteNodeMeshNode(meshNode, infiniteNode);
}

void CJXReaderMesh::AddCompositeBeam(const std::array<int, 9> &values,
                                     const std::vector<unsigned char> &installed)
{
    // The nine values: id, node 1, node 2, property, four layer ids, interface id.
    std::array<std::uint8_t, kMaxStages> flags {};
    // At most kMaxStages flags are copied. Stages the input does not reach stay zero from the
    // brace initialisation, and a longer input is cut. For example, 3 flags fill the first three
    // slots and leave the rest 0.
    std::copy_n(installed.begin(), std::min(installed.size(), flags.size()), flags.begin());
    const std::array<int, 4> layers {values[4], values[5], values[6], values[7]};
    // The support takes the property after the flags, so values[3] moves behind the stage array in
    // the argument order.
    m_support.AddBeamElement(values[0], values[1], values[2], flags, values[3], layers, values[8]);
}

void CJXReaderMesh::SetStructuralJoints(const std::vector<int> &groupsOfFive)
{
    m_support.ApplyStructuralJoints(groupsOfFive);
}

bool CJXReaderMesh::ChangeBeamNodes(int a, int b, int c, int d)
{
    return m_support.ChangeBeamElementNodes(a, b, c, d);
}

namespace {

// Hands the mesh's region reader the model file's lines one at a time, pulling a line only when
// the region reader asks for one, so that nothing after the section is consumed.
class CLineSourceDevice : public QIODevice
{
public:
    // The device opens itself read-only at once, so the region reader can read from it directly.
    // Unbuffered keeps QIODevice from holding a read-ahead of its own, so each read reaches
    // readData.
    explicit CLineSourceDevice(const std::function<bool(QByteArray &)> &readLine)
        : m_readLine(readLine)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // Sequential means there is no seeking and no known size: the data exists only as lines pulled
    // so far.
    bool isSequential() const override { return true; }
    // Answering atEnd may pull the next line into the pending buffer, where readData later hands
    // it out, so no line is lost.
    bool atEnd() const override { return !Fill(); }
    qint64 bytesAvailable() const override
    {
        // This counts the unread rest of the current line only. Between lines it is zero, because
        // no new line is pulled here.
        return m_pending.size() - m_at + QIODevice::bytesAvailable();
    }

protected:
    // A read never spans two lines. For example, with pending "12 3\n" and a maxSize of 3, the
    // first call gives "12 " and the next gives "3\n". Once the source has ended, the call returns
    // -1.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!Fill())
            return -1;
        const qint64 n = std::min<qint64>(maxSize, m_pending.size() - m_at);
        std::copy_n(m_pending.constData() + m_at, n, data);
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Once the callback has returned false, m_ended stays set and the callback is never called
    // again.
    bool Fill() const
    {
        if (m_at < m_pending.size())
            return true;
        if (m_ended)
            return false;
        QByteArray line;
        if (!m_readLine(line)) {
            m_ended = true;
            return false;
        }
        // Each line gets a '\n' so that line-based reads see where it ends. An empty line becomes
        // "\n".
        m_pending = line + '\n';
        m_at = 0;
        return true;
    }

    // This is a reference to the caller's function, so the device must not outlive the call that
    // made it.
    const std::function<bool(QByteArray &)> &m_readLine;
    mutable QByteArray m_pending;
    mutable qint64 m_at = 0;
    mutable bool m_ended = false;
};

} // namespace

bool CJXReaderMesh::ReadMappedRegions(const std::function<bool(QByteArray &)> &readLine)
{
    CLineSourceDevice device(readLine);
    // The device lives only for this call. The mesh writes its error text into
    // m_mappedRegionError, which GetMappedRegionError returns.
    return m_mesh.ReadMappedRegions(device, m_mappedRegionError);
}

const std::vector<CMappedRegion> &CJXReaderMesh::GetMappedRegions() const
{
    return m_mesh.GetMappedRegions();
}

bool CJXReaderMesh::ReadGroundwaterBoundaryConditions(QBX_FileSection &section, int stages)
{
    return m_support.ReadGroundwaterBCs(section, stages);
}

bool CJXReaderMesh::ReadStagedDisplacements(QBX_FileSection &section, int stages)
{
    // Staged displacements go to the mesh itself, while the other section reads here go to the
    // support object.
    return m_mesh.ExchangeStagedDisplacements(section, stages);
}

bool CJXReaderMesh::ReadLinerMomentBCs(QBX_FileSection &section, int stages)
{
    return m_support.ReadBeamMomentBCs(section, stages);
}

bool CJXReaderMesh::ReadLinerHingeBCs(QBX_FileSection &section, int stages)
{
    return m_support.ReadBeamHingeBCs(section, stages);
}

int CJXReaderMesh::GetExteriorBoundaryCondition() const
{
    // The only possible results are 1, when the support holds infinite elements, and 0 otherwise.
    return m_support.HasInfiniteElements() ? 1 : 0;
}

void CJXReaderMesh::SetExternalBoundaryNodes(const std::vector<int> &nodes)
{
    // The mesh's second argument is always false.
    m_mesh.SetExternalBoundaryNodes(nodes, false);
}

void CJXReaderMesh::AddExcavationBoundaryNodes(const std::vector<int> &nodes)
{
    m_mesh.AddExcavationBoundaryNodes(nodes);
}

int CJXReaderMesh::AddInternalBoundaryNodes(const std::vector<int> &nodes, int kind)
{
    return m_mesh.AddInternalBoundaryNodes(nodes, kind);
}

void CJXReaderMesh::MarkBoundaryEdges()
{
    // This only invalidates the mesh's boundary index, so it no longer answers from the lists as
    // they were before the boundary node calls.
    m_mesh.InvalidateBoundaryIndex();
}

void CJXReaderMesh::RemoveNode(int node)
{
    m_mesh.RemoveNode(node);
}

int CJXReaderMesh::RemoveNodes(const std::vector<int> &nodes)
{
    std::vector<int> refused;
    m_mesh.RemoveNodes(nodes, &refused);
    // Only the number of refused nodes is returned; zero means every listed node went.
    return static_cast<int>(refused.size());
}
