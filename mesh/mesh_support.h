#pragma once

// The support records of one mesh and the operations on them: joint elements with their
// per-stage nodes and linked nodes, liner elements, liners, layered liners and their joint
// layers, structural interfaces, nodal springs, infinite elements, staged edge loads and the
// groundwater, moment and hinge conditions read from the model file.
//
// The mesh owns one CMeshSupport built on it; every operation works on that mesh's nodes, edges
// and elements through the mesh's public interface. Indices and counts that come from files are
// checked here: a bad one in a keyed section is a section error reported through the message
// sink, a bad argument elsewhere is refused (false, -1 or an unset value) without a change.

#include "mesh/joint_element.h"
#include "mesh/liner_records.h"
#include "mesh/mesh_records.h"
#include "mesh/support_records.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

class JXMesh;
class QBX_FileSection;
struct CMeshEdge;
struct CMeshListElement;

// What liner assembly needs of the model reader's boundary list.
class ILinerBoundarySource
{
public:
    virtual ~ILinerBoundarySource() = default;
    virtual int GetNumBoundaries() const = 0;
    // 0 external, 1 excavation, 3 material, 4 stage, 2, 7, 8, 9 joint kinds.
    virtual int GetBoundaryType(int boundary) const = 0;
    virtual int GetBoundaryNumPoints(int boundary) const = 0;
    // Fills the points (or nodes) in boundary order; returns the count.
    virtual int GetBoundaryPoints(int boundary, CGeoPointArray &points) const = 0;
    virtual int GetBoundaryNodes(int boundary, std::vector<int> &nodes) const = 0;
};

// Result of choosing the element an edge load acts on.
struct CEdgeLoadFace
{
    CMeshListElement *element = nullptr;
    bool onLiner = false;
    int linerElement = -1;
    bool onJoint = false;
    int jointElement = -1;
};

class CMeshSupport
{
public:
    using MessageSink = std::function<void(const QString &)>;
    // Told the joint element count and the linked-node count whenever either changes; the mesh
    // keeps them for its own lookups across linked nodes.
    using CountListener = std::function<void(int jointElements, int linkedNodes)>;

    explicit CMeshSupport(JXMesh &mesh);
    CMeshSupport(const CMeshSupport &) = delete;
    CMeshSupport &operator=(const CMeshSupport &) = delete;

    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    void SetCountListener(CountListener listener) { m_countListener = std::move(listener); }
    // Empties every record (the mesh is reset).
    void Clear();

    // ---- node renumbering
    // Calls f on every mesh node index the support records keep (joint elements at every stage,
    // liner elements, interfaces, pending liner elements, moment and hinge conditions, springs,
    // infinite nodes and elements, the copy-node range).
    void VisitNodeReferences(const std::function<void(std::int32_t &)> &f);
    // After the mesh changed node indices through VisitNodeReferences: drops the lookups keyed
    // by node and rebuilds the spring lookup.
    void NodesRenumbered();

    // ---- joint elements (record, model-file operations, stage nodes)
    // The new count; -1 (nothing added) for a node outside the mesh.
    int AddJointElement(int id, int property, int n1, int n2, int n3, int n4, int n5, int n6);
    bool SetJointInstallStage(int id, int stage);
    bool SetJointRemovalStage(int id, int stage);
    void ApplyStructuralJoints(std::span<const int> values);
    int GetNumJointElements() const { return static_cast<int>(m_joints.size()); }
    const CJointElement &GetJointElement(int index) const { return m_joints[index]; }
    CJointElement &GetMutableJointElement(int index);
    // First joint element with the id; -1 when none.
    int FindJointIndexById(int id) const;
    bool HasActiveJointElements() const;
    bool IsJointMaterialUsed(int property, int stage, bool includeStructural) const;
    bool FindJointElementByNodes(int a, int b, int c, int d, int &master1, int &master2) const;
    int GetJointElementStageNodes(int id, int stage, std::span<int, 6> nodes) const;
    bool IsNodeOnActiveJointElement(int stage, int node) const;
    // A, B, C, D (or E, F) of a joint element in a stage, or its defaults for stage -1; false
    // for a joint or stage outside the lists.
    bool GetJointSideNodes(int joint, int stage, std::array<int, 4> &nodes) const;
    bool GetJointMidsideNodes(int joint, int stage, std::array<int, 2> &nodes) const;
    // Node activity: every active[i] still 0 becomes 1 when nodes[i] is a node of a liner element
    // installed in the stage (its midside nodes too on a mesh with midside nodes).
    void MarkInstalledLinerNodes(std::span<const int> nodes, std::span<int> active,
                                 int stage) const;
    void ClearJointMidsideNodes();
    bool SetJointBoundaryInstallStage(int boundary, int stage, bool update);
    bool SetJointBoundaryRemovalStage(int boundary, int first, int count, int stage, bool update);
    void UpdateJointStageNodes();

    // ---- joint creation from the joint boundaries, joint bookkeeping and linked nodes
    // Moves an element onto new corners (detaching it from its old edges, attaching it to the
    // edges of the new ones) and stores its midside nodes; the mesh supplies it.
    using CornerSetter = std::function<void(CMeshListElement *element, int a, int b, int c, int m1,
                                            int m2, int m3)>;
    void SetCornerSetter(CornerSetter setter) { m_cornerSetter = std::move(setter); }
    // Lays joint elements on the joint boundaries and splits their nodes; returns the number of
    // point records reserved, 0 when there is no joint boundary (or no corner setter).
    int CreateJointElements();
    void ClearJointElements();
    // Nodes used as A, B, C or D (all-stage defaults) by any joint element, each once.
    std::vector<int> GetJointElementNodes() const;
    static bool IsJointBoundaryKind(int kind)
    {
        return kind == 2 || kind == 7 || kind == 8 || kind == 9;
    }
    int CountJointBoundaries() const;
    static double DirectionAngle(double x1, double y1, double x2, double y2);
    // Of the candidate angles, the index of the one closest to the target, the difference taken
    // around the circle; the first of equally close ones; -1 for none.
    static int ClosestAngle(std::span<const double> angles, double target);
    bool GetBoundaryNeighbours(int node, std::vector<int> &neighbours) const;
    void LocateJointFaceElements();
    // The elements that own the joint's faces A-B and D-C, found through the edge index.
    void LocateJointFaces(CJointElement &joint) const;
    void RegisterJointAtNode(int node, int joint);
    void BuildJointNeighbourLists();
    void SetJointEndMastersFromCoordinates();
    void LinkNode(int first, int node, int other);
    bool BuildLinkedNodes();
    void LinkJointMidsideNodes();
    int GetLowestCopyNode() const { return m_lowestCopy; }
    int GetHighestCopyNode() const { return m_highestCopy; }
    int GetLinkedNodeCount() const { return m_linkedNodeCount; }

    // ---- liner records: liners
    int GetNumBeams() const { return static_cast<int>(m_beams.size()); }
    const CBeam &GetBeam(int beam) const { return m_beams[beam]; }
    int GetNumBeamElements(int beam) const;
    int GetBeamPoints(int beam, CGeoPointArray &points) const;
    void GetBeamSource(int beam, int &kind, int &index) const;
    void SetBeamShowValues(int beam, bool show);
    bool GetBeamShowValues(int beam) const;
    int GetBeamLayerCount(int beam, std::uint8_t *hasJointLayer) const;
    bool IsBeamElementInstalled(int beam, int slot, int stage) const;
    bool GetBeamElementNodes(bool oriented, int beam, int slot, int &a, int &b) const;
    double GetBeamElementDistance(int beam, int slot) const;
    double GetBeamElementStartDistance(int beam, int slot) const;
    double GetBeamElementEndDistance(int beam, int slot) const;
    int GetBeamElementType(int beam, int slot) const;
    bool IsBeamElementReversed(int beam, int slot) const;
    int GetBeamElementInterfaceId(int beam, int slot) const;
    // The interface record id of a structural interface's joint side (1 positive, 2 negative)
    // along the liner element in the slot; -1 when the element is no structural interface's liner.
    int GetStructuralSideInterfaceId(int beam, int slot, int side) const;
    double GetBeamElementStartMoment(bool oriented, int beam, int slot, int stage, int layer) const;
    double GetBeamElementEndMoment(bool oriented, int beam, int slot, int stage, int layer) const;
    double GetBeamElementAxialForce(int beam, int slot, int stage, int layer) const;
    double GetBeamElementHoopForce(int beam, int slot, int stage, int layer) const;
    double GetBeamElementHoopMoment(int beam, int slot, int stage, int layer) const;
    double GetBeamElementShearForce(int beam, int slot, int stage, int layer) const;
    int GetBeamElementYieldCode(int beam, int slot, int stage, int layer) const;

    // ---- liner records: liner elements by id (first element with the id)
    int GetNumLinerElements() const { return static_cast<int>(m_elements.size()); }
    const CBeamElement &GetBeamElement(int index) const { return m_elements[index]; }
    CBeamElement &GetMutableBeamElement(int index);
    int FindBeamElementById(int id) const;
    double GetShearForceById(int id, int stage) const;
    double GetAxialForceById(int id, int stage) const;
    double GetHoopForceById(int id, int stage) const;
    double GetHoopMomentById(int id, int stage) const;
    double GetStartMomentById(int id, int stage) const;
    double GetEndMomentById(int id, int stage) const;
    int GetYieldCodeById(int id, int stage) const;
    bool SetShearForceById(int id, int stage, double value);
    bool SetAxialForceById(int id, int stage, double value);
    bool SetMomentById(int id, int stage, double value);
    bool SetHoopForceById(int id, int stage, double value);
    bool SetHoopMomentById(int id, int stage, double value);
    bool SetEndMomentsById(int id, int stage, double end1, double end2);
    bool SetYieldCodeById(int id, int stage, int value);
    int GetBeamElementPropertyById(int id) const;

    // ---- liner records: interfaces
    int GetNumBeamInterfaces() const { return static_cast<int>(m_interfaces.size()); }
    int GetBeamInterfaceId(int index) const;
    // The yield flags of the interface record in the stage; 0 outside the records or stages.
    int GetInterfaceYieldFlags(int index, int stage) const
    {
        return index >= 0 && index < GetNumBeamInterfaces() ? m_interfaces[index].yieldCode[stage]
                                                            : 0;
    }
    int GetBeamInterfaceNodes(int index, std::span<int, 6> nodes) const;
    int GetInterfaceNodeCountById(int interfaceId) const;
    int FindBeamInterfaceById(int id) const;
    double GetInterfaceNormalStress(int id, int stage) const;
    double GetInterfaceShearStress(int id, int stage) const;
    double GetInterfaceNormalDisplacement(int id, int stage) const;
    double GetInterfaceShearDisplacement(int id, int stage) const;
    bool SetInterfaceStressesById(int id, int stage, double normal, double shear, int yield);
    bool SetInterfaceDisplacementsById(int id, int stage, double normal, double shear);
    void SetInterfaceNodeDisplacement(int node, int stage, double dx, double dy);
    bool GetInterfaceNodeDisplacement(int index, int node, int stage, double &dx, double &dy) const;

    // ---- liner records: queries
    bool HasCompositeLiners() const;
    bool HasLayeredBeamElements() const;
    bool IsBeamPropertyUsed(int property, int stage) const;
    bool IsSupportPropertyUsed(int property, bool liners) const;
    bool IsCompositeLinerUsed(int compositeIndex) const;
    bool FindBeamElementOnEdge(int a, int b, int stage, int *index, std::uint8_t *reversed) const;

    // ---- liner elements from the model file, automatic liner removal
    // The new count; -1 (nothing added) for a node outside the mesh.
    int AddBeamElement(int id, int n1, int n2, std::span<const std::uint8_t, kMaxStages> installed,
                       int property, std::span<const int, 4> layerIds, int interfaceId);
    int SetBeamElementOnEdge(int a, int b, int property, int installStage, int id,
                             bool keepPending);
    int AppendBeamElement(int a, int b, int property, bool useFlags, const std::uint8_t *installed,
                          int installStage, int id);
    bool ChangeBeamElementNodes(int a, int b, int newA, int newB);
    bool SetBeamElementInstalledById(int id, int stage, bool value, bool fromOn);
    bool SetBeamElementInstallStage(int element, int stage);
    bool RemoveBeamElementFromStage(int element, int stage);
    bool IsBeamElementSupported(int element, int stage) const;
    void ApplyAutoLinerRemoval();
    void FindBeamElementSides(int n1, int n2, CMeshListElement *&sideA,
                              CMeshListElement *&sideB) const;
    void ClearPendingBeamElements() { m_pending.clear(); }
    int GetNumPendingBeamElements() const { return static_cast<int>(m_pending.size()); }
    void ClearBeamData();

    // ---- liner assembly
    void BuildBeams(const ILinerBoundarySource &source);
    void BuildJointBeams(const ILinerBoundarySource &source);

    // ---- layered liners and interfaces
    void SetLayeredLinerDef(int id, int type, std::span<const int, 4> properties,
                            std::span<const int, 4> delays, int jointProperty);
    void SetStructuralLinerDef(int key, int linerProperty, std::span<const int, 2> jointProperties);
    int GetNumLayeredLinerDefs() const { return static_cast<int>(m_layeredDefs.size()); }
    void ExpandLayeredLiners();
    void AddLinerLayer(int property, int delay, int base, int layer);
    void BuildBeamInterfaces();

    // ---- structural interfaces and coincident liner nodes
    void BuildStructuralInterfaces();
    void RemoveLayerWhereHostAbsent(int element);
    bool HasStructuralLiners() const;
    bool GetStructuralJointNodes(int element, int stage, std::span<int, 6> nodes) const;
    void ShareCoincidentLinerNodes();

    // ---- liner moment and hinge conditions
    bool ReadBeamMomentBCs(QBX_FileSection &section, int stageCount);
    bool ReadBeamHingeBCs(QBX_FileSection &section, int stageCount);
    bool HasBeamMomentBCs() const { return !m_moments.empty(); }
    bool HasBeamHingeBCs() const { return !m_hinges.empty(); }
    const std::vector<CBeamMomentBC> &GetBeamMomentBCs() const { return m_moments; }
    const std::vector<CBeamHingeBC> &GetBeamHingeBCs() const { return m_hinges; }

    // ---- groundwater boundary conditions
    bool ReadGroundwaterBCs(QBX_FileSection &section, int stageCount);
    void ReadNodalGWBCs(QBX_FileSection &section, int stageCount);
    void ReadEdgeGWBCs(QBX_FileSection &section, int stageCount);

    // ---- nodal springs
    // False (nothing added) for a node outside the mesh.
    bool AddNodalSpring(int node, double fx, double fy, double kx, double ky, int installStage,
                        int removalStage, int id);
    int GetNumNodalSprings() const { return static_cast<int>(m_springs.size()); }
    bool GetNodalSpring(int index, int &node, double &fx, double &fy, double &kx, double &ky) const;
    // The spring at the node; -1 when it has none.
    int FindNodalSpringOfNode(int node) const
    {
        const auto found = m_springByNode.find(node);
        return found == m_springByNode.end() ? -1 : found->second;
    }
    int GetSpringInstallStage(int index) const;
    int GetSpringRemovalStage(int index) const;
    bool SetSpringRemovalStage(int id, int stage);

    // ---- infinite nodes and elements
    void AddInfiniteNode(int id, double x, double y);
    int AddInfiniteNodeForMeshNode(int meshNode, double x, double y, bool reuse);
    int FindInfiniteNodeOfMeshNode(int meshNode) const;
    void SetInfiniteNodeMeshNode(int meshNode, int id);
    bool GetInfiniteNodeXY(int id, double &x, double &y) const;
    bool SetInfiniteNodeXY(int id, double x, double y);
    bool RemoveInfiniteNode(int id);
    bool GetInfiniteDirection(int meshNode, double &dx, double &dy) const;
    void RenumberInfiniteNodes();
    void StraightenInfiniteChainEnds();
    void ClearInfiniteData();
    int GetNumInfiniteNodes() const { return static_cast<int>(m_infiniteNodes.size()); }
    const CInfiniteNode &GetInfiniteNode(int index) const { return m_infiniteNodes[index]; }
    // False (nothing added) for a mesh node outside the mesh.
    bool AddInfiniteElement4(int m0, int m1, int i1, int i0);
    bool AddInfiniteElement6(int m0, int mid, int m2, int i2, int imid, int i0);
    int GetNumInfiniteElements() const { return static_cast<int>(m_infiniteElements.size()); }
    int GetInfiniteElementNodes(int index, std::span<int, 6> nodes) const;
    bool HasInfiniteElements() const { return m_hasInfiniteElements != 0; }
    // The tables and the exterior boundary flag (1 once an infinite element was added, 0 for a
    // pinned exterior) as a mesh file stores them; the mesh file reader fills them directly.
    std::vector<CInfiniteNode> &GetInfiniteNodeTable() { return m_infiniteNodes; }
    std::vector<CInfiniteElement> &GetInfiniteElementTable() { return m_infiniteElements; }
    int GetExteriorBoundaryCondition() const { return m_hasInfiniteElements; }
    void SetExteriorBoundaryCondition(int flag) { m_hasInfiniteElements = flag; }
    void RemoveInfiniteElementsAtNode(int node, int newType);
    void ConvertInfiniteElementsTo6();
    void ConvertInfiniteElementsTo4();

    // ---- edge loads
    void SetEdgeLoads(int node1, int node2, const CStagedValue<double> &factor1,
                      const CStagedValue<double> &factor2, double vx, double vy, int stageCount,
                      std::uint8_t flag);
    bool AddElementSideLoad(int element, int side, int stage, double x1, double y1, double x2,
                            double y2, std::uint8_t flag);
    bool ClearEdgeLoads(int node1, int node2);
    bool GetEdgeLoads(int node1, int node2, std::vector<CEdgeLoad> &loads) const;
    bool HasEdgeLoads() const;
    bool ResolveEdgeLoadFace(const CMeshEdge *edge, bool excludeJoints, CEdgeLoadFace &face) const;

private:
    void ReportSectionError(const QString &text) const;
    void NotifyCounts() const;
    // Makes the lower of two joint midside nodes the first node of a group holding both.
    void LinkMidsidePair(int e, int f);
    void InvalidateIdMaps() { m_idMapsValid = false; }
    void BuildIdMaps() const;
    // Enters a liner element just appended into the lookup maps (when they are built).
    void ElementAppended(int index) const;
    // Liner elements with the node pair (node 1, node 2) in this order, ascending.
    const std::vector<int> *ElementsWithNodes(int node1, int node2) const;
    const CBeamElement *ElementInSlot(int beam, int slot) const;
    const CBeamElement *InstalledById(int id, int stage) const;
    CBeamElement *FirstById(int id);
    void SetBeamDistances(bool jointLinersOnly);
    void RestoreNodeDefaults(int node, int type, int side);
    int MaterialOf(const CMeshListElement *element, int stage) const;

    JXMesh &m_mesh;
    MessageSink m_messageSink;
    CornerSetter m_cornerSetter;
    CountListener m_countListener;

    std::vector<CJointElement> m_joints;
    int m_linkedNodeCount = 0;
    int m_lowestCopy = -1;
    int m_highestCopy = -1;

    std::vector<CBeamElement> m_elements;
    std::vector<CBeam> m_beams;
    std::vector<CBeamInterface> m_interfaces;
    std::vector<CLayeredLinerDef> m_layeredDefs;
    std::vector<CStructuralLinerDef> m_structuralDefs;
    std::vector<CPendingBeamElement> m_pending;
    std::vector<int> m_layeredNodeMap;
    bool m_layeredNodeMapSized = false;
    int m_layeredNodeMapCount = 0;

    std::vector<CBeamMomentBC> m_moments;
    std::vector<CBeamHingeBC> m_hinges;

    std::vector<CNodalSpring> m_springs;
    std::unordered_map<int, int> m_springByNode; // node -> its spring
    std::vector<CInfiniteNode> m_infiniteNodes;
    std::vector<CInfiniteElement> m_infiniteElements;
    int m_hasInfiniteElements = 0;
    bool m_removingInfinite = false; // guards against re-entry through the restraint setter

    // id -> first index, rebuilt after the lists change.
    mutable std::unordered_map<int, std::vector<int>> m_elementById; // every index, in order
    mutable std::unordered_map<int, int> m_interfaceById;
    mutable std::unordered_map<int, int> m_jointById;
    // (node 1, node 2) -> liner elements; mesh node 1 -> liner elements; node -> (interface,
    // slot); sorted end-master pair -> joint elements; node pairs of structural boundaries.
    mutable std::map<std::pair<int, int>, std::vector<int>> m_elementsByNodes;
    mutable std::unordered_map<int, std::vector<int>> m_elementsByMeshNode1;
    mutable std::unordered_map<int, std::vector<std::pair<int, int>>> m_interfaceSlotsByNode;
    mutable std::map<std::pair<int, int>, std::vector<int>> m_jointsByMasters;
    mutable std::set<std::pair<int, int>> m_structuralBoundaryPairs;
    mutable bool m_idMapsValid = false;
};
