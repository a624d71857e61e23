// The model reader's mesh calls answered by the document's JXMesh and its support records.
#pragma once

#include "document/model_reader_mesh.h"
#include "mesh/mapped_region.h"
#include "model/jx_model_mesh.h"

#include <QString>

#include <vector>

// Forward declarations are enough for the two referenced classes; CJXModelMesh is included because
// it is held by value.
class JXMesh;
class CMeshSupport;

// This adapts IModelReaderMesh onto a JXMesh that it does not own.
class CJXReaderMesh : public IModelReaderMesh
{
public:
    // The reader keeps references to the mesh and to its support object, so both must outlive it.
    explicit CJXReaderMesh(JXMesh &mesh);

    int GetNumNodes() const override;
    int AddNode(double x, double y) override;
    void ReserveNodes(int count) override;
    int FindNodeAt(double x, double y, int first) const override;
    bool GetNodeXY(int node, double &x, double &y) const override;
    void MarkMidsideNode(int node) override;
    // The mesh keeps its node index up to date itself; there is no separate lookup list.
    void ClearNodeLookup() override { }

    // The result is Added, Refused, or DroppedByAreaCheck; the last only comes when checkArea is
    // set.
    AddResult AddTriangle3(int a, int b, int c, int material, bool checkArea) override;
    AddResult AddTriangle6(int a, int b, int c, int ab, int bc, int ca, int material) override;
    AddResult AddQuad4(int a, int b, int c, int d, int material) override;
    AddResult AddQuad8(int a, int b, int c, int d, int ab, int bc, int cd, int da,
                       int material) override;
    bool HasMidsideNodes() const override;
    int BuildElementTable() override;
    void FreeElementTable() override;
    bool SetElementMaterialFromStage(int element, int material, int stage) override;
    void SetAutoLinerRemoval(bool on) override;

    bool SetNodalForce(int node, int stage, double fx, double fy) override;
    bool GetNodalForce(int node, int stage, double &fx, double &fy) const override;
    bool CopyNodalForces(int from, int to) override;
    bool AddEdgeTraction(int element, int side, int stage, double x1, double y1, double x2,
                         double y2, bool water) override;
    bool SetNodeRestraint(int node, int type, double ux, double uy, int side) override;
    int GetNodeRestraint(int node, double &ux, double &uy) const override;
    bool HasNodeStagedBoundary(int node) const override;

    void AddSpring(int node, double fx, double fy, double kx, double ky, int installStage,
                   int removalStage, int id) override;
    bool SetSpringRemovalStage(int id, int stage) override;
    void AddLinerElement(int first, int last, int property, int installStage, int number) override;
    bool SetLinerElementInstalled(int number, int stage, bool installed, bool toEnd) override;

    void AddJointElement(int id, int property, const std::array<int, 6> &nodes) override;
    // This has no effect; the mark is derived from the joint elements.
    void MarkJointNode(int node, bool midside) override;
    bool HasLinkedNodes(int node) const override;
    void GetLinkedNodes(int node, std::vector<int> &nodes) const override;
    void BuildJointLists() override;
    void SetJointElementInstallStage(int id, int stage) override;
    void SetJointElementRemovalStage(int id, int stage) override;
    // This always returns true, with a set to nodes[0] and b to nodes[1].
    bool GetJointBoundaryNodes(const std::array<int, 6> &nodes, int &a, int &b) const override;

    void ClearInfiniteElements() override;
    void AddInfiniteNode(int number, double x, double y) override;
    // Only lists of 4 or 6 nodes are added.
    void AddInfiniteElement(std::span<const int> nodes) override;
    void LinkInfiniteNode(int meshNode, int infiniteNode) override;

    void AddCompositeBeam(const std::array<int, 9> &values,
                          const std::vector<unsigned char> &installed) override;
    void SetStructuralJoints(const std::vector<int> &groupsOfFive) override;
    bool ChangeBeamNodes(int a, int b, int c, int d) override;
    // Lines are pulled from readLine only as the region reader asks for them. Returning false ends
    // the input for good.
    bool ReadMappedRegions(const std::function<bool(QByteArray &)> &readLine) override;
    bool ReadGroundwaterBoundaryConditions(QBX_FileSection &section, int stages) override;
    bool ReadStagedDisplacements(QBX_FileSection &section, int stages) override;
    bool ReadLinerMomentBCs(QBX_FileSection &section, int stages) override;
    bool ReadLinerHingeBCs(QBX_FileSection &section, int stages) override;
    // The result is 1 when infinite elements exist, else 0.
    int GetExteriorBoundaryCondition() const override;

    void SetExternalBoundaryNodes(const std::vector<int> &nodes) override;
    void AddExcavationBoundaryNodes(const std::vector<int> &nodes) override;
    int AddInternalBoundaryNodes(const std::vector<int> &nodes, int kind) override;
    // The mesh answers boundary-edge questions from an index over its boundary lists: the index
    // is rebuilt from the lists now complete.
    void MarkBoundaryEdges() override;
    // The mesh removes the nodes and renumbers every list that holds node indices; a node still
    // in use stays.
    void RemoveNode(int node) override;
    // This returns how many of the listed nodes the mesh refused to remove.
    int RemoveNodes(const std::vector<int> &nodes) override;
    // The pointer is to a member, so it stays valid only while the reader lives.
    IModelMesh *GetModelMesh() override { return &m_modelMesh; }

    // The mesh's regions, read from the "mapped meshing regions" section, and why the last read
    // failed.
    const std::vector<CMappedRegion> &GetMappedRegions() const;
    // This is the text left by the most recent ReadMappedRegions.
    const QString &GetMappedRegionError() const { return m_mappedRegionError; }

private:
    // Declaration order matters: m_mesh and m_support are bound before m_modelMesh is built from
    // them.
    JXMesh &m_mesh;
    CMeshSupport &m_support;
    // This is built over the same mesh and support and handed out by GetModelMesh.
    CJXModelMesh m_modelMesh;
    QString m_mappedRegionError;
};
