#pragma once

// The two-dimensional finite-element mesh of one model: nodes, the working element list with its
// edges and node fans, the boundary lists handed to the mesher, the element table, the staged
// conditions of nodes and edges and the per-stage activity of nodes and elements.
//
// Records are flat: nodes by value in one array (indices 0 to 3 are the frame nodes, model nodes
// start at 4), list elements and edges in block pools with stable addresses. Node indices that
// come from files or callers are checked at every entry point; refused input changes nothing.
// Per-stage data is kept as change lists or sized to the stages actually used, never as
// kMaxStages copies per record.

#include "geometry/algorithms/geo_point.h"
#include "geometry/algorithms/random_generator.h"
#include "geometry/entities/entity.h"
#include "mesh/edge_index.h"
#include "mesh/element_locator.h"
#include "mesh/mapped_region.h"
#include "mesh/mesh_records.h"
#include "mesh/node_locator.h"
#include "mesh/record_pool.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

class CMeshSupport;
class QBX_FileSection;
class QIODevice;

// The status bar pane the mesh generator writes its step names to; the shell implements it.
class IMeshStatusBar
{
public:
    virtual ~IMeshStatusBar() = default;
    // Shows the text in the pane; returns what the status bar reports (non-zero on success).
    virtual int SetPaneText(int pane, const QString &text, bool update) = 0;
};

// Position of a walk around the fan of one node (JXMesh::NextNeighbour). A new cursor starts a
// new walk; each walk keeps its own position.
struct CNeighbourCursor
{
    int node = -1;
    CMeshEdge *start = nullptr;
    CMeshEdge *current = nullptr;
    bool restart = true;
};

// One boundary list of the mesher: its points and the node at each point.
struct CMeshBoundary
{
    CGeoPointArray points;
    std::vector<std::int32_t> nodes;
    std::int32_t kind = 0; // internal boundaries: chosen by the caller; 2, 7, 8, 9 are joints
    std::uint8_t structural = 0; // internal boundaries of a joint kind only
    int GetCount() const { return static_cast<int>(nodes.size()); }
};

// Element-quality statistics filled by the drawing mesh classes: counts of poor elements by
// criterion and the distributions of minimum angle, maximum angle (degrees) and side-length
// ratio, sampled from the worst element on.
struct CMeshQualityStatistics
{
    // Input: the number of samples of each distribution (0: the mesh's class count).
    int samples = 0;
    int elementCount = 0;
    int poorRatioCount = 0;
    int poorSmallAngleCount = 0;
    int poorLargeAngleCount = 0;
    int poorCount = 0;
    std::vector<double> minimumAngles;
    std::vector<double> maximumAngles;
    std::vector<double> ratios;
};

class JXMesh : public CEntity
{
public:
    // Internal boundary kinds that are joints.
    static bool IsJointKind(int kind) { return kind == 2 || kind == 7 || kind == 8 || kind == 9; }
    static constexpr int kFrameNodeCount = 4;
    static constexpr int kNodeGrowth = 2000;
    static constexpr double kFrameCoordinate = 1e10;
    static constexpr int kRandomSeed = 10116;

    // Reports the errors of the file sections the mesh reads (shown to the user by the owner).
    using MessageSink = std::function<void(const QString &)>;

    JXMesh();
    ~JXMesh() override;
    JXMesh(const JXMesh &) = delete;
    JXMesh &operator=(const JXMesh &) = delete;

    static std::unique_ptr<JXMesh> CreateObject() { return std::make_unique<JXMesh>(); }

    // ---- virtual operations
    virtual void GetQualityStatistics(CMeshQualityStatistics &statistics) const { }
    virtual void ReportContiguousCheckProgress(int done, int total, int stage, int stageCount) { }
    virtual int ClampStage(int stage) const { return stage; }
    virtual void ResetCounts();
    // The working coordinates; false for an index outside the nodes. The mode is for derived
    // meshes.
    virtual bool GetNodeXY(int node, double &x, double &y, int mode = 0) const;
    virtual bool GetNodeData(int node, double &x, double &y, double &value) const;
    // Live elements, a quadrilateral counted once.
    virtual int GetNumElements() const;
    virtual int SetStatusText(const QString &text);
    virtual int AppendStatusProgress();
    virtual void ThrowIfCancelled() { }
    virtual int ResetStatusText();
    virtual void SetModified(int modified) { m_modified = modified; }
    virtual int IsModified() const { return m_modified; }

    // ---- life cycle and settings
    // Empties nodes, elements, edges, boundaries and the element table.
    void Clear();
    // Stores the entity part; the mesh itself never travels in a binary archive. Afterwards the
    // drawing level is 12345.
    void Serialize(bool loading);

    void SetDefaultQualityLimits();
    void SetTriangleQualityLimits(double ratio, double smallestAngle, double largestAngle);
    void SetQuadQualityLimits(double ratio, double smallestAngle, double largestAngle);
    void GetTriangleQualityLimits(double &ratio, double &smallestAngle, double &largestAngle) const;
    void GetQuadQualityLimits(double &ratio, double &smallestAngle, double &largestAngle) const;
    std::array<double, 2> GetTriangleAngleCosines() const { return m_triangleCosines; }
    std::array<double, 2> GetQuadAngleCosines() const { return m_quadCosines; }
    // Bits: 1 side ratio above the limit, 2 an angle below the smallest-angle limit, 4 an angle
    // above the largest-angle limit; with the ratio and the largest and smallest corner cosines.
    int TriangleQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                        const std::array<double, 2> &c, double *ratio, double *largestCosine,
                        double *smallestCosine) const;
    int QuadQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                    const std::array<double, 2> &c, const std::array<double, 2> &d, double *ratio,
                    double *largestCosine, double *smallestCosine) const;
    void SetDrawingSwitch1(bool on) { m_drawingSwitch1 = on; }
    bool GetDrawingSwitch1() const { return m_drawingSwitch1; }
    void SetDrawingSwitch2(bool on) { m_drawingSwitch2 = on; }
    bool GetDrawingSwitch2() const { return m_drawingSwitch2; }
    void SetQualityClassCount(int count) { m_qualityClassCount = count; }
    int GetQualityClassCount() const { return m_qualityClassCount; }
    bool IsCancelRequested() const { return m_cancelRequest; }
    void SetGroundwaterDisplayFlags(bool totalHead, bool elevationHead, bool flow,
                                    bool infiltration, bool undefined);
    std::array<std::uint8_t, 5> GetGroundwaterDisplayFlags() const { return m_groundwaterDisplay; }
    void SetAutomaticLinerRemoval(bool on) { m_automaticLinerRemoval = on; }
    bool GetAutomaticLinerRemoval() const { return m_automaticLinerRemoval; }
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }

    // The support records of the mesh: joint elements, liners, springs, infinite elements, edge
    // loads and the staged conditions of the model file.
    CMeshSupport &GetSupport() { return *m_support; }
    const CMeshSupport &GetSupport() const { return *m_support; }
    // Moves an element onto new corners: off its old edges (an edge left without element is
    // deleted), onto the edges of the new corners, with its midside nodes stored in it and them.
    void SetElementCorners(CMeshListElement *element, int a, int b, int c, int m1, int m2, int m3);
    // Stores the structural flag of an internal boundary of a joint kind; false otherwise.
    bool SetInternalBoundaryStructural(int boundary, bool structural);

    // The entity extents (GetLeft, GetTop, ...) are the mesh extents: left is the smallest x, top
    // the largest y; the frame nodes never count.

    // ---- nodes
    int GetNumNodes() const { return static_cast<int>(m_nodes.size()); }
    bool IsValidNode(int node) const { return node >= 0 && node < GetNumNodes(); }
    const std::vector<CMeshNode> &GetNodes() const { return m_nodes; }
    const CMeshNode &GetNode(int node) const { return m_nodes[node]; }
    // Write access to the node records. Code that moves working coordinates through it must not
    // interleave that with FindNodeAt or with making edges (the fan orders are forgotten when
    // the access is taken, not at each write); SetNodeXY keeps both current instead.
    std::vector<CMeshNode> &GetMutableNodes()
    {
        m_nodeLocator.Invalidate();
        m_elementLocator.Invalidate();
        NodesMoved();
        return m_nodes;
    }
    // Moves a node's working coordinates (kept coordinates too when asked); false for an
    // index outside the nodes.
    bool SetNodeXY(int node, double x, double y, bool alsoKept = false);

    // The first node ever added also creates the four frame nodes; returns the new index.
    int AddNode(double x, double y, bool fixed, bool midside);
    // Gives back the memory of the node position index once a reader's look-ups are done;
    // the next FindNodeAt builds it again.
    void ReleaseNodeLookup() { m_nodeLocator.Release(); }
    // Gives back what only building the mesh needs once the mesh is complete: the fan-order
    // checks of the edge maker (they are made again by later edits as needed) and the edge
    // lookup by node pair. Without the lookup an edge is found by a walk of its first node's
    // fan; a fan too long to walk brings the lookup back whole (safe from concurrent readers).
    void ReleaseBuildingMemory();
    // Gives back the edge lookup by node pair alone: edges are found by walks of the fans from
    // now on (a fan too long to walk brings the lookup back). For a mesh about to be built
    // element by element in the order of a mesh file, where neighbouring elements follow one
    // another: the edges of a fan were made a moment before and are still in the processor's
    // cache, while the lookup's slots lie scattered over the memory and cost a cache miss each.
    void ReleaseEdgeLookup();
    // Bytes held by the edge lookup and the fan-order checks.
    std::size_t GetBuildingMemoryBytes() const;
    // Edges held by the edge lookup (none while it is released).
    std::size_t GetEdgeLookupSize() const { return m_edgeIndex.Size(); }
    // Makes room for that many more nodes (and the frame nodes), so that adding them moves none.
    void ReserveNodes(int count);
    // The first node at or after `first` whose working coordinates coincide with the point
    // (both differences strictly below the tolerance; a negative tolerance is 1e-9 times the
    // largest absolute coordinate compared, at least 1e-9); -1 when none.
    int FindNodeAt(double x, double y, int first, double tolerance);
    void SetNodeFixed(int node);
    bool SetNodeMidside(int node);

    // ---- elements and topology
    int GetElementType() const { return m_elementType; }
    // Stores the element type (MeshElementType) as it is; the elements are not changed.
    void SetElementType(int type) { m_elementType = type; }
    // Element adders for the elements of a stored mesh. They refuse (false, nothing added)
    // corners outside the nodes or repeated, and midside nodes outside the nodes. A triangle
    // that fails the area check is dropped silently (true). All set the modified flag.
    bool AddTriangle3(int a, int b, int c, int material, bool skipAreaCheck);
    bool AddTriangle6(int a, int b, int c, int ab, int bc, int ca, int material,
                      bool skipAreaCheck);
    bool AddQuad4(int a, int b, int c, int d, int material);
    bool AddQuad8(int a, int b, int c, int d, int ab, int bc, int cd, int da, int material);
    // Lower primitives for the mesher: node indices are trusted.
    CMeshListElement *AddElement(int a, int b, int c, int ab, int bc, int ca, double shapeMeasure,
                                 int material, int pairCode);
    CMeshListElement *CreateTriangle(int a, int b, int c, double shapeMeasure, int pairCode);
    // As above with the edges a-b, b-c, c-a where the caller holds them (null where not): each
    // must be the live edge of the mesh between those nodes. They spare looking the edges up.
    CMeshListElement *CreateTriangle(int a, int b, int c, double shapeMeasure, int pairCode,
                                     const std::array<CMeshEdge *, 3> &sides);
    // Square of the circumcircle diameter; -1 when twice the signed area is not above the area
    // tolerance.
    double GetShapeMeasure(int a, int b, int c) const;
    void DeleteElement(CMeshListElement *element);
    CMeshEdge *GetOrCreateEdge(int a, int b, CMeshListElement *element);
    // The edge between the two nodes, whichever way it runs; null when there is none.
    CMeshEdge *FindEdge(int a, int b) const;
    CMeshEdge *QueueEdge(CMeshEdge *edge);
    CMeshEdge *UnqueueEdge(CMeshEdge *edge);
    void QueueAllEdges();
    CMeshEdge *GetEdgeQueueHead() const { return m_edgeQueueHead; }
    // One neighbour of the node per call: 1 and the neighbour (and edge) while some remain, 0 at
    // the end of the walk, after which the cursor starts again.
    int NextNeighbour(CNeighbourCursor &cursor, int node, int &neighbour,
                      CMeshEdge **edge = nullptr) const;
    void FreeElementList();
    int CountListElements(bool liveOnly) const;
    CMeshListElement *GetElementListHead() const { return m_elementListHead; }
    // Every list element in creation order; f must not delete elements.
    template<typename F> void ForEachListElement(F &&f) const;
    std::size_t GetNumEdges() const { return m_edgePool.GetLiveCount(); }
    // Every live edge, in storage order (not the order of a walk over the fans).
    template<typename F> void ForEachLiveEdge(F &&f) const { m_edgePool.ForEachLive(f); }
    // The sector of the node's fan, two consecutive edges, that holds the direction (qx, qy) by
    // the rules new edges are placed in fans with, searched outwards from `near` (an edge of the
    // fan). False when the search cannot be sure within a few sectors of `near` that no other
    // sector would hold the direction; the caller then walks the whole fan.
    bool FindFanSectorNear(int node, double qx, double qy, CMeshEdge *near, CMeshEdge *&first,
                           CMeshEdge *&second) const;
    // In every list element (corners and midside nodes) and every edge of the edge queue (end
    // nodes and midside node), each node index above `node` is lowered by one.
    void RenumberAfterNodeRemoval(int node);
    // Removes the listed nodes (any order; repeats count once) in one pass over the nodes and
    // one over every list that holds node indices: each later node moves down, and every index
    // kept by the elements, edges, element table, node records, boundary lists and support
    // records is lowered to match (the node lists of mapped regions are the mesher's input as
    // read and are left as they are). A node below 4 or outside the nodes, or one that
    // anything still refers to (an element, an edge, a boundary list, a support record, a
    // linked-node group), is not removed and goes into `refused` when given. Returns the number
    // of nodes removed.
    int RemoveNodes(std::span<const int> nodes, std::vector<int> *refused = nullptr);
    // One node; false (the mesh unchanged) when it is refused.
    bool RemoveNode(int node);
    // Consistency walk for tests: every edge is found under its node pair and in the fans of
    // both its nodes, the lookup holds nothing else, and every fan taken as ordered is. False
    // with a description of the first fault otherwise.
    bool CheckEdgeIndex(QString &problem) const;

    // ---- restraints and staged displacements
    // A side above 3 is computed from the boundary directions.
    bool SetNodeRestraint(int node, int type, double ux, double uy, int side, bool copyToLinked);
    bool SetNodeFullyFixed(int node, double ux, double uy, int side);
    int GetNodeRestraint(int node, double &ux, double &uy) const;
    int GetNodeRestraintType(int node) const;
    int GetNodeRestraintSide(int node) const;
    int GetRestraintSide(int node, int type) const;
    static bool HasStagedDisplacement(const CMeshNode &node);
    bool GetStagedDisplacement(int node, CStagedDisplacement &record) const;
    // Reads or writes the "staged displacements" section; false after a section error, whose
    // message goes to the message sink.
    bool ExchangeStagedDisplacements(QBX_FileSection &section, int stageCount);
    // Direction code of a segment: 0 +x, 1 +y, 2 -x, 3 -y (dominant axis; a tie goes to y).
    static int SegmentDirection(double x1, double y1, double x2, double y2);

    // ---- boundaries for the mesher
    void AddExcavationBoundary(const CGeoPointArray &points);
    void AddExcavationBoundaryNodes(std::span<const int> nodes);
    void SetExternalBoundary(const CGeoPointArray &points, bool restrain);
    void SetExternalBoundaryNodes(std::span<const int> nodes, bool restrain);
    int AddInternalBoundary(const CGeoPointArray &points, int kind);
    int AddInternalBoundaryNodes(std::span<const int> nodes, int kind);
    int GetExternalBoundaryNodes(std::vector<int> &nodes) const;
    int GetExcavationBoundaryNodes(int boundary, std::vector<int> &nodes) const;
    int GetNumExcavationBoundaries() const { return static_cast<int>(m_excavations.size()); }
    int GetNumInternalBoundaries() const { return static_cast<int>(m_internals.size()); }
    int GetInternalBoundaryKind(int boundary) const;
    int GetInternalBoundaryNodes(int boundary, std::vector<int> &nodes) const;
    const CMeshBoundary &GetExternalBoundary() const { return m_external; }
    const std::vector<CMeshBoundary> &GetExcavationBoundaries() const { return m_excavations; }
    const std::vector<CMeshBoundary> &GetInternalBoundaries() const { return m_internals; }
    // Drops the internal boundaries from index `first` on (all of their lists).
    void RemoveInternalBoundariesFrom(int first);

    // ---- mapped meshing regions
    std::vector<CMappedRegion> &GetMappedRegions() { return m_mappedRegions; }
    const std::vector<CMappedRegion> &GetMappedRegions() const { return m_mappedRegions; }
    void ClearMappedRegions() { m_mappedRegions.clear(); }
    // Replaces the regions with those of the "mapped meshing regions" section read from the line
    // after its keyword; on an error no region is kept and the error tells why.
    bool ReadMappedRegions(QIODevice &file, QString &error);

    // ---- element table
    int BuildElementTable();
    int FreeElementTable();
    // Drops the table like FreeElementTable but keeps its storage for a build that follows soon
    // (the model read builds it three times).
    int ClearElementTable();
    int GetNumTableElements() const { return static_cast<int>(m_elementTable.size()); }
    bool HasElementTable() const { return !m_elementTable.empty(); }
    const CMeshElement *GetTableElement(int element) const;
    bool GetElementStageMaterial(int element, int stage, int &material) const;
    bool GetElementMaterials(int element, std::span<std::int32_t, kMaxStages> materials) const;
    int GetElementNodeList(int element, int stage, int &material,
                           std::span<std::int32_t, 8> nodes) const;
    int GetElementNodes(int element, int stage, int &material, std::span<std::int32_t, 8> nodes,
                        bool mapToMasters) const;
    int GetListElementNodes(const CMeshListElement *element, int stage,
                            std::span<std::int32_t, 8> nodes) const;
    int MapNodeToStage(int node, bool midside, std::span<const std::int32_t, 3> jointPerSide,
                       int stage) const;
    // The joint elements at a node (its side and midside nodes in any stage), listed when the
    // element table is built; none without a table.
    std::span<const std::int32_t> GetNodeJointElements(int node) const;

    // ---- queries
    bool HasMidsideNodes() const
    {
        return m_elementType == MeshTriangle6 || m_elementType == MeshQuad8;
    }
    bool HasTriangleElements() const
    {
        return m_elementType == MeshTriangle3 || m_elementType == MeshTriangle6;
    }
    bool HasQuadElements() const
    {
        return m_elementType == MeshQuad4 || m_elementType == MeshQuad8;
    }
    bool IsMaterialUsed(int material, int stage) const;
    bool SetElementMaterialFromStage(int element, int material, int stage);
    bool SetListElementMaterialFromStage(int ordinal, int material, int stage);
    bool GetStageMaterialsAtPoint(double x, double y,
                                  std::span<std::int32_t, kMaxStages> materials) const;
    bool GetMaterialAtPoint(double x, double y, int stage, int &material, int edgeMode) const;
    bool SetCurrentStage(int stage);
    int GetCurrentStage() const { return m_currentStage; }
    int GetStageBoundaryEdges(std::vector<CMeshNodePair> &edges, int stage, bool withMidside) const;
    int GetStageExcavationOutlines(std::vector<std::vector<int>> &outlines, int stage) const;
    bool IsEdgeOnAnyBoundary(int a, int b, bool useGroups) const;
    bool FindEdgeOnBoundaries(int a, int b, bool useGroups, std::uint8_t &onExternal) const;
    bool IsEdgeOnExternalBoundary(int a, int b, bool useGroups) const;
    bool IsEdgeOnJointBoundary(int a, int b, bool useGroups) const;
    int GetNodeGroup(int node, std::vector<int> &group) const;
    bool IsNodeInGroup(int key, int node, bool useGroups) const;
    int FindBoundaryPathBetweenPoints(double x1, double y1, double x2, double y2, bool excavations,
                                      bool external, bool internal, std::vector<int> &path) const;
    int FindBoundaryPath(int start, int end, std::vector<int> &path, bool excavations,
                         bool external, bool internal, bool midside, bool useGroups) const;
    int FindPathOnBoundaryList(int start, int end, std::span<const std::int32_t> list, bool closed,
                               bool midside, bool useGroups, std::vector<int> &path) const;
    int GetSegmentSideState(int a, int b, int stage) const;
    bool SetNodalForce(int node, int stage, double fx, double fy);
    bool GetNodalForce(int node, int stage, double &fx, double &fy) const;
    bool CopyNodalForces(int from, int to);
    int GetStageNodalForces(int stage, std::vector<CStageNodalForce> &forces) const;
    // Whether any node has nodal forces (for some stage).
    bool HasAnyNodalForces() const;
    void FreeNodalForces();
    bool CopyEdgeRestraintToMidside(int a, int b, int midside);

    // Lists changed without the operations above (or node groups relinked) must call this.
    void InvalidateBoundaryIndex() { BoundariesChanged(); }

    // ---- status text
    void SetStatusBar(IMeshStatusBar *statusBar) { m_statusBar = statusBar; }
    const QString &GetStatusText() const { return m_statusText; }
    int GetStatusBaseLength() const { return m_statusBaseLength; }

    // ---- linked nodes and stage activity
    int GetNumJointElements() const { return m_jointElementCount; }
    int GetLinkedNodeCount() const { return m_linkedNodeCount; }
    int GetMasterNode(int node) const;
    int GetLinkedNodes(int node, std::vector<int> &nodes, bool includeSelf) const;
    static bool IsEdgeDead(const CMeshEdge *edge);
    bool FindEdgeAcrossLinkedNodes(int &a, int &b, CMeshEdge *&edge) const;
    int FindEdgesAcrossLinkedNodes(std::vector<int> &a, std::vector<int> &b,
                                   std::vector<CMeshEdge *> &edges) const;
    int GetEdgeMidsideNode(const CMeshEdge *edge) const;
    int GetBoundaryEdgeMidsideNode(int a, int b) const;
    void MarkBoundaryMidsideNodesFixed();
    bool CountStageNodesAndElements(int stage, int &nodeCount, int &elementCount) const;
    void MarkActiveNodes(std::span<const int> nodes, std::span<int> active, int stage) const;
    void BuildNodeActivityTables(int stageCount);
    bool IsNodeActivityBuilt() const { return m_nodeActivityBuilt; }
    bool GetNodeActivityFromTables(std::span<const int> nodes, std::span<int> active,
                                   int stage) const;
    static bool PointInTriangleBox(double x, double y, double x1, double y1, double x2, double y2,
                                   double x3, double y3);

    // Memory held by the per-stage data of elements (list and table) and node activity.
    std::size_t GetStageTableBytes() const;
    CRandomGenerator &GetRandomGenerator() { return m_random; }

protected:
    CMeshEdge *AllocateEdge() { return m_edgePool.Allocate(); }
    void TakeElementOffEdge(CMeshListElement *element, CMeshEdge *edge);
    void FreeEdge(CMeshEdge *edge);
    void LinkIntoFan(CMeshEdge *edge, int node, int other);
    // As above; `hint` is the third corner of the element the edge is made for (or -1): the new
    // edge normally goes next to the edge from the node to it (`near`, looked up when null),
    // which spares a walk of the fan.
    void LinkIntoFan(CMeshEdge *edge, int node, int other, int hint, CMeshEdge *near);
    // The answer of a lookup of an edge by its node pair, kept for a caller that would ask again.
    struct EdgeLookup
    {
        CMeshEdge *edge = nullptr;
        bool done = false;
    };
    // As above; when it looks up the edge from the node to `hint`, the answer goes to `lookup`.
    void LinkIntoFan(CMeshEdge *edge, int node, int other, int hint, CMeshEdge *near,
                     EdgeLookup *lookup);
    void UnlinkFromFan(CMeshEdge *edge, int node);
    // The node activity tables hold one bit a node, 64 to a word.
    static std::size_t ActivityWords(int nodes) { return (std::size_t(nodes) + 63) / 64; }
    static int ActivityBit(const std::vector<std::uint64_t> &table, int node)
    {
        return int((table[std::size_t(node) >> 6] >> (node & 63)) & 1);
    }
    // FindEdge while the edge lookup is released: a short walk of a's fan, else the lookup
    // built again.
    CMeshEdge *FindEdgeInFan(int a, int b) const;
    // Builds the edge lookup again when it was released.
    void RestoreEdgeIndex() const;
    // Whether edits keep the edge lookup: not while it is released.
    bool HoldsEdgeIndex() const { return !m_edgeIndexReleased.load(std::memory_order_relaxed); }
    // The edge of the node's fan after which the direction (qx, qy) goes, by walking the fan.
    CMeshEdge *WalkFanForSector(int node, double qx, double qy) const;
    // Whether a fan is known to be ordered: its edges' directions run counter-clockwise once
    // around the node, clearly apart. In such a fan a direction that lies clearly inside one
    // sector lies in no other, so that sector is the one a walk of the fan would find.
    enum FanOrder : std::uint8_t { FanUnknown, FanOrdered, FanDisordered };
    FanOrder GetFanOrder(int node) const;
    void SetFanOrder(int node, FanOrder order) const;
    void GrowFanChecks(int node) const;
    FanOrder CheckFanOrder(int node) const;
    bool IsFanOrdered(int node) const;
    // Node coordinates or indices may have changed: every fan order is unknown again.
    void NodesMoved();
    CMeshListElement *NewListElement(int a, int b, int c, const std::array<CMeshEdge *, 3> &sides);
    // GetOrCreateEdge with the edge when the caller has it (`known`), and for a new edge the
    // element's other side at each end (`nearAtA`, `nearAtB`; null when not at hand).
    CMeshEdge *GetOrCreateEdge(int a, int b, CMeshListElement *element, CMeshEdge *known,
                               CMeshEdge *nearAtA, CMeshEdge *nearAtB);
    // As above; `lookedUp` holds the answer of a lookup of a-b made since the mesh last changed
    // (when done), and the lookup of b-to-third made while placing a new edge in the fan of b
    // goes to `atB`.
    CMeshEdge *GetOrCreateEdge(int a, int b, CMeshListElement *element, CMeshEdge *known,
                               CMeshEdge *nearAtA, CMeshEdge *nearAtB, const EdgeLookup &lookedUp,
                               EdgeLookup *atB);
    bool AddTriangle(int a, int b, int c, int ab, int bc, int ca, int material, bool skipAreaCheck,
                     int type);
    int NodeForBoundaryPoint(double x, double y, double tolerance);
    void RestrainExternalBoundary();
    bool CheckBoundaryNodes(std::span<const int> nodes) const;
    // Element/stage helpers shared by the activity counts.
    std::vector<std::uint8_t> MarkStageNodes(int stage, int &elementCount, int minimumSize) const;
    void StageNodesOfElement(std::span<std::int32_t, 8> slots,
                             std::span<const std::int32_t, 4> jointPerSide, int stage) const;
    // The first live list element whose corner box holds the point and that passes the test.
    template<typename Test>
    const CMeshListElement *FindElementAt(double x, double y, Test &&test) const;
    bool EdgeMatches(int a, int b, int c, int d, bool useGroups) const;
    bool ListHasEdge(const CMeshBoundary &list, int a, int b, bool useGroups, bool ring) const;
    void ReportSectionError(const QString &text) const;

    // Answers of the support records (joint elements, liners, infinite elements).
    bool JointSideNodes(int joint, int stage, std::array<int, 4> &nodes) const;
    bool JointMidsideNodes(int joint, int stage, std::array<int, 2> &nodes) const;
    bool IsNodeOnActiveJointElement(int node, int stage) const;
    void MarkInstalledLinerNodes(std::span<const int> nodes, std::span<int> active,
                                 int stage) const;
    // A node that carried infinite elements gets another restraint type.
    void RemoveInfiniteNode(int node, int newType);

    // Calls f on every node index the mesh and its support records keep outside the node
    // records themselves, and on those of the node records for which `visitRecord` is true.
    // The edges are visited without leaving the edge lookup: a caller that changes them must
    // rebuild it.
    void VisitNodeReferences(const std::function<void(std::int32_t &)> &f,
                             const std::function<bool(int)> &visitRecord);

    // Moves the node activity bits down with a removal of nodes (new index per old one, -1 for
    // a node removed).
    void CompactNodeActivity(std::span<const std::int32_t> newIndex, int removed);
    void WidenExtents(double x, double y);
    // Drops what was derived from the boundary lists; every change of the lists calls it.
    void BoundariesChanged();
    // The boundary lists that hold the node pair as one of their segments (SegmentFlag bits).
    std::uint8_t BoundarySegmentFlags(int a, int b, bool useGroups) const;
    int GroupKey(int node, bool useGroups) const;
    int ExternalBoundaryPosition(int node) const;

    // Code that moves working coordinates directly must invalidate both locators and call
    // NodesMoved (or use SetNodeXY / GetMutableNodes, which do).
    std::vector<CMeshNode> m_nodes;
    std::vector<CMeshNode> m_scratchNodes;
    CRandomGenerator m_random; // jitter and uniform node insertion; seeded once
    CNodeLocator m_nodeLocator;
    CMeshListElement *m_elementListHead = nullptr;
    mutable CElementLocator m_elementLocator;
    CRecordPool<CMeshListElement> m_elementPool;
    CRecordPool<CMeshEdge> m_edgePool;
    mutable CEdgeIndex m_edgeIndex; // every edge by its node pair, unless released
    struct FanCheck
    {
        std::uint32_t epoch = 0;
        FanOrder order = FanUnknown;
    };
    mutable std::vector<FanCheck> m_fanChecks; // valid for the current epoch only
    // Once released, the edge lookup is empty and edits leave it so; FindEdge walks fans instead
    // until a long fan makes it build the lookup again.
    mutable std::atomic<bool> m_edgeIndexReleased {false};
    mutable std::mutex m_edgeIndexMutex;
    // Per node: the other node of the edge before the last edge taken out of its fan (-1 none).
    std::vector<std::int32_t> m_fanGaps;
    std::uint32_t m_fanEpoch = 1;
    std::vector<CMeshElement> m_elementTable;
    // The joint elements at each node that has any, built with the element table: only joint
    // nodes have a list, so the table costs the node records nothing.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> m_nodeJointElements;
    CMeshBoundary m_external;
    std::vector<CMeshBoundary> m_excavations;
    std::vector<CMeshBoundary> m_internals;
    int m_jointElementCount = 0;
    int m_lowestJointCopyNode = -1;
    int m_highestJointCopyNode = -1;
    int m_layeredLinerNodeMapCount = 0;
    int m_elementType = MeshTriangle3;
    int m_infiniteElementsPresent = 0;
    int m_currentStage = 0;
    int m_linkedNodeCount = 0;
    bool m_nodeActivityBuilt = false;
    std::vector<std::vector<std::uint64_t>> m_nodeActivity; // per stage: one bit per node
    int m_nodeActivityNodes = 0; // nodes the tables cover
    int m_modified = 0;
    double m_areaTolerance = 1e-9;
    double m_jitterTolerance = 1e-9;
    int m_lastInsertedNode = 0;
    void *m_frameRing = nullptr;
    CMeshEdge *m_edgeQueueHead = nullptr;
    IMeshStatusBar *m_statusBar = nullptr;
    QString m_statusText;
    int m_statusBaseLength = 0;
    bool m_automaticLinerRemoval = true;
    std::array<double, 3> m_quadLimits {10.0, 45.0, 135.0};
    std::array<double, 3> m_triangleLimits {10.0, 20.0, 120.0};
    std::array<double, 2> m_quadCosines {};
    std::array<double, 2> m_triangleCosines {};
    bool m_drawingSwitch1 = false;
    bool m_drawingSwitch2 = true;
    int m_qualityClassCount = 10;
    bool m_cancelRequest = false;
    std::array<std::uint8_t, 5> m_groundwaterDisplay {1, 1, 1, 1, 1};
    std::vector<CMappedRegion> m_mappedRegions;
    MessageSink m_messageSink;
    std::unique_ptr<CMeshSupport> m_support;
    // First position of each node in the external boundary, built on demand.
    mutable std::unordered_map<int, int> m_externalPosition;
    mutable bool m_externalPositionValid = false;
    // Which boundary lists hold a node pair, without and with node groups; built on demand.
    struct SegmentIndex
    {
        bool valid = false;
        int linkedNodeCount = -1;
        std::unordered_map<std::uint64_t, std::uint8_t> flags;
    };
    mutable std::array<SegmentIndex, 2> m_segmentIndex;
};

inline CMeshEdge *JXMesh::FindEdge(int a, int b) const
{
    if (!IsValidNode(a) || !IsValidNode(b))
        return nullptr;
    const CMeshEdge *first = m_nodes[a].edge;
    if (!first || !first->Touches(a))
        return nullptr;
    if (m_edgeIndexReleased.load(std::memory_order_acquire))
        return FindEdgeInFan(a, b);
    return m_edgeIndex.Find(a, b);
}

inline JXMesh::FanOrder JXMesh::GetFanOrder(int node) const
{
    if (node < 0 || node >= static_cast<int>(m_fanChecks.size()))
        return FanUnknown;
    const FanCheck &check = m_fanChecks[node];
    return check.epoch == m_fanEpoch ? check.order : FanUnknown;
}

inline void JXMesh::SetFanOrder(int node, FanOrder order) const
{
    if (node < 0)
        return;
    if (node >= static_cast<int>(m_fanChecks.size())) {
        if (order == FanUnknown)
            return;
        GrowFanChecks(node);
    }
    m_fanChecks[node] = {m_fanEpoch, order};
}

template<typename F> void JXMesh::ForEachListElement(F &&f) const
{
    CMeshListElement *head = m_elementListHead;
    if (!head)
        return;
    CMeshListElement *e = head;
    do {
        CMeshListElement *next = e->next;
        f(e);
        e = next;
    } while (e != head);
}
