// What the model file reader asks of the finite-element mesh it fills. The document's mesh
// answers it; tests give a recording mesh. Node and element numbers are the mesh's own (nodes 0
// to 3 are the frame nodes); stage arguments are 0-based stage indexes.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <span>
#include <vector>

class IModelMesh;
class QBX_FileSection;

class IModelReaderMesh
{
public:
    virtual ~IModelReaderMesh() = default;

    enum class AddResult { Added, DroppedByAreaCheck, Refused };

    virtual int GetNumNodes() const = 0;
    // Appends a node (the four frame nodes come first); returns its index.
    virtual int AddNode(double x, double y) = 0;
    // Makes room for that many more nodes, so that adding them moves none.
    virtual void ReserveNodes(int count) { Q_UNUSED(count); }
    // First node from `first` on at (x, y) within the default relative tolerance; -1 when none.
    virtual int FindNodeAt(double x, double y, int first) const = 0;
    virtual bool GetNodeXY(int node, double &x, double &y) const = 0;
    virtual void MarkMidsideNode(int node) = 0;
    virtual void ClearNodeLookup() = 0;

    virtual AddResult AddTriangle3(int a, int b, int c, int material, bool checkArea) = 0;
    virtual AddResult AddTriangle6(int a, int b, int c, int ab, int bc, int ca, int material) = 0;
    virtual AddResult AddQuad4(int a, int b, int c, int d, int material) = 0;
    virtual AddResult AddQuad8(int a, int b, int c, int d, int ab, int bc, int cd, int da,
                               int material)
        = 0;
    virtual bool HasMidsideNodes() const = 0;
    virtual int BuildElementTable() = 0;
    virtual void FreeElementTable() = 0;
    // Sets the element's material from the stage on; false when there is no such element.
    virtual bool SetElementMaterialFromStage(int element, int material, int stage) = 0;

    virtual void SetAutoLinerRemoval(bool on) = 0;

    virtual bool SetNodalForce(int node, int stage, double fx, double fy) = 0;
    virtual bool GetNodalForce(int node, int stage, double &fx, double &fy) const = 0;
    virtual bool CopyNodalForces(int from, int to) = 0;
    virtual bool AddEdgeTraction(int element, int side, int stage, double x1, double y1, double x2,
                                 double y2, bool water)
        = 0;
    virtual bool SetNodeRestraint(int node, int type, double ux, double uy, int side) = 0;
    // Restraint type 0..4 and prescribed values; -1 beyond the last node.
    virtual int GetNodeRestraint(int node, double &ux, double &uy) const = 0;
    virtual bool HasNodeStagedBoundary(int node) const = 0;

    virtual void AddSpring(int node, double fx, double fy, double kx, double ky, int installStage,
                           int removalStage, int id)
        = 0;
    virtual bool SetSpringRemovalStage(int id, int stage) = 0;
    virtual void AddLinerElement(int first, int last, int property, int installStage, int number)
        = 0;
    virtual bool SetLinerElementInstalled(int number, int stage, bool installed, bool toEnd) = 0;

    virtual void AddJointElement(int id, int property, const std::array<int, 6> &nodes) = 0;
    virtual void MarkJointNode(int node, bool midside) = 0;
    virtual bool HasLinkedNodes(int node) const = 0;
    virtual void GetLinkedNodes(int node, std::vector<int> &nodes) const = 0;
    // Links the joint elements to each other and to their end nodes, and numbers joint nodes.
    virtual void BuildJointLists() = 0;
    virtual void SetJointElementInstallStage(int id, int stage) = 0;
    virtual void SetJointElementRemovalStage(int id, int stage) = 0;
    // The two nodes of a joint element that lie on its boundary line.
    virtual bool GetJointBoundaryNodes(const std::array<int, 6> &nodes, int &a, int &b) const = 0;

    virtual void ClearInfiniteElements() = 0;
    virtual void AddInfiniteNode(int number, double x, double y) = 0;
    virtual void AddInfiniteElement(std::span<const int> nodes) = 0;
    virtual void LinkInfiniteNode(int meshNode, int infiniteNode) = 0;

    virtual void AddCompositeBeam(const std::array<int, 9> &values,
                                  const std::vector<unsigned char> &installed)
        = 0;
    virtual void SetStructuralJoints(const std::vector<int> &groupsOfFive) = 0;
    virtual bool ChangeBeamNodes(int a, int b, int c, int d) = 0;
    // Reads the mapped meshing regions; `readLine` hands out the following lines of the file.
    virtual bool ReadMappedRegions(const std::function<bool(QByteArray &)> &readLine) = 0;
    virtual bool ReadGroundwaterBoundaryConditions(QBX_FileSection &section, int stages) = 0;
    virtual bool ReadStagedDisplacements(QBX_FileSection &section, int stages) = 0;
    virtual bool ReadLinerMomentBCs(QBX_FileSection &section, int stages) = 0;
    virtual bool ReadLinerHingeBCs(QBX_FileSection &section, int stages) = 0;
    virtual int GetExteriorBoundaryCondition() const = 0;

    virtual void SetExternalBoundaryNodes(const std::vector<int> &nodes) = 0;
    virtual void AddExcavationBoundaryNodes(const std::vector<int> &nodes) = 0;
    virtual int AddInternalBoundaryNodes(const std::vector<int> &nodes, int kind) = 0;
    virtual void MarkBoundaryEdges() = 0;
    // Destroys the node record; later nodes move down one place.
    virtual void RemoveNode(int node) = 0;
    // Removes the nodes (given from the highest index down) at once; returns how many of them
    // could not be removed. This form removes them one at a time.
    virtual int RemoveNodes(const std::vector<int> &nodes)
    {
        int kept = 0;
        for (int node : nodes) {
            const int before = GetNumNodes();
            RemoveNode(node);
            kept += GetNumNodes() == before ? 1 : 0;
        }
        return kept;
    }
    // The mesh as the model's boundary entities see it; null when the boundaries of the keyed
    // geometry cannot be handed to it.
    virtual IModelMesh *GetModelMesh() { return nullptr; }
};

// Where the reader reports what it refused or had to change. The document shows the messages;
// tests collect them. Every message names the line of the model file.
class IModelReaderMessageSink
{
public:
    enum class Severity { Warning, Error };
    virtual ~IModelReaderMessageSink() = default;
    virtual void ReportModelRead(Severity severity, const QString &message) = 0;
};

// Told the position in the file between the reader's steps.
class IModelReadProgress
{
public:
    virtual ~IModelReadProgress() = default;
    virtual void ReportPosition(qint64 position, qint64 length) = 0;
};
