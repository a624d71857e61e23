#pragma once

// The mesh generator of a JXMesh: incremental triangulation inside the four frame nodes with
// boundary recovery, node insertion (uniform or graded), smoothing, the radial mesh, the
// quadrilateral conversion, mapped regions, midside nodes and regeneration of an existing mesh.
//
// The generator works on the mesh through its public operations and keeps its own state (the
// triangulation tolerances and the frame ring); the mapped regions belong to the mesh. The
// jitter and the uniform insertion draw from the mesh's own random generator. One generator is
// meant to live as long as its mesh. Out of memory anywhere in a run ends that run: GenerateMesh
// and Remesh catch std::bad_alloc, report it through GetLastError and return false.

#include "framework/app/progress_task.h"
#include "mesh/mapped_region.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class JXMesh;
struct CMeshEdge;
struct CMeshListElement;

// The support-element steps of generation and regeneration that belong to the joint, liner and
// infinite-element records of the mesh. A new generator calls the mesh's support records
// (JXMesh::GetSupport); SetHooks replaces all of them, and an empty hook does nothing.
struct CMeshGeneratorHooks
{
    std::function<void()> createJointElements;
    std::function<void()> clearBeamData;
    std::function<void()> convertInfiniteElementsTo6;
    std::function<void()> convertInfiniteElementsTo4;
    std::function<void()> renumberInfiniteNodes;
    std::function<void()> linkJointMidsideNodes;
    std::function<void()> clearJointMidsideNodes;
    std::function<void()> clearJointElements;
    // Nodes used as A, B, C or D by any joint element (all-stage defaults).
    std::function<std::vector<int>()> jointElementNodes;
};

// A triangle of the generated mesh handed to the model description: its corners and its
// material per stage.
struct CMeshTriangleRecord
{
    std::array<double, 2> a {};
    std::array<double, 2> b {};
    std::array<double, 2> c {};
    std::vector<std::int32_t> materials;
};

// Result of LocateNode.
struct CNodeLocation
{
    CMeshListElement *element = nullptr;
    CMeshEdge *firstEdge = nullptr;
    CMeshEdge *secondEdge = nullptr;
    bool inside = false;
    bool onEdge = false;
    int lastVisited = -1;
    int edgeNodeA = -1;
    int edgeNodeB = -1;
};

class CMeshGenerator
{
public:
    static constexpr double kJitterTolerance = 1e-9;
    // Largest number of steps of one point-location walk, per node of the mesh.
    static constexpr int kWalkStepsPerNode = 4;

    explicit CMeshGenerator(JXMesh &mesh);

    JXMesh &GetMesh() { return m_mesh; }
    void SetHooks(CMeshGeneratorHooks hooks) { m_hooks = std::move(hooks); }
    const QString &GetLastError() const { return m_lastError; }

    // ---- generation driver
    bool GenerateMesh(int mode, int elementType, double expansionFactor, bool midsideNodes);
    int InsertUniformNodes();
    int InsertGradedNodes(CProgressTask *progress);
    double GetBoundarySegmentLengths(double &shortest, double &longest) const;
    // Buckets per side of the graded insertion's grid: the integer part of width / cell size,
    // plus 1, raised to the next even number; 0 when the grid would be unreasonably large.
    static int GradedGridSize(double width, double cellSize);

    // ---- triangulation and smoothing
    void FitFrameToNodes();
    void GetNodeBounds(double &x0, double &y0, double &x1, double &y1) const;
    void Triangulate(CProgressTask *progress);
    int InsertNode(int node);
    CNodeLocation LocateNode(int node);
    void ProcessEdgeQueue();
    void TryFlip(CMeshEdge *edge);
    CMeshEdge *ForceFlip(CMeshEdge *edge);
    void MarkOutsideElements();
    void MarkExcavatedElements();
    int SmoothNodes();
    double GetAreaTolerance() const { return m_areaTolerance; }
    // Whether the flip rule would turn this edge (both sides must hold an element).
    bool WouldFlip(const CMeshEdge *edge) const;

    // ---- midside nodes and quality
    bool GenerateMidsideNodes(CProgressTask *progress);
    bool RemoveMidsideNodes();
    // Bits: 1 side ratio above the limit, 2 an angle below the smallest-angle limit, 4 an angle
    // above the largest-angle limit.
    int TriangleQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                        const std::array<double, 2> &c, double *ratio, double *largestCosine,
                        double *smallestCosine) const;
    int QuadQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                    const std::array<double, 2> &c, const std::array<double, 2> &d, double *ratio,
                    double *largestCosine, double *smallestCosine) const;

    // ---- quadrilaterals and radial mesh
    int CreateQuadrilaterals(CProgressTask *progress);
    int PairDegenerateFaces(const std::vector<std::array<int, 2>> &faces);
    void CreateRadialMesh(double expansionFactor, int elementType);

    // ---- mapped regions
    // The mesh's own regions (JXMesh::GetMappedRegions).
    std::vector<CMappedRegion> &GetMappedRegions();
    const std::vector<CMappedRegion> &GetMappedRegions() const;
    void ClearMappedRegions();
    void PrepareMappedRegions();
    bool GenerateMappedRegions();
    void FinishMappedRegions();
    void RemoveNodesInsideRegion(const CMappedRegion &region, bool renumber);
    void RemoveRegionsContainingPoint(double x, double y);
    bool IsElementInRegion(const CMeshListElement *element, const CMappedRegion &region) const;
    void DeleteElementsInRegion(const CMappedRegion &region);
    void RenumberAfterNodeRemoval(int node);

    // ---- regeneration and boundary recovery
    bool Remesh(int elementType);
    int RegenerateMesh(double left, double top, double right, double bottom);
    void RecoverBoundaryEdges();
    void CollectMissingBoundarySegments(std::vector<std::pair<int, int>> &segments) const;
    static void AddMissingSegment(int a, int b, std::vector<std::pair<int, int>> &segments);
    int CollectCrossingEdges(int a, int b, std::vector<CMeshEdge *> &edges) const;
    void EmptyEdgeQueue();
    void RemoveJointCopyNodes();
    void GetTriangles(std::vector<CMeshTriangleRecord> &triangles, int stageCount) const;

    // Shape measure of (a, b, c) with the generator's area tolerance: the square of the
    // circumcircle diameter, -1 when twice the signed area is not above the tolerance.
    double ShapeMeasure(int a, int b, int c) const;
    // Deletes one node record; the later nodes move down one index (nothing is renumbered).
    void DestroyNode(int node);
    // Sets the mesh's element type.
    void SetElementType(int type);

private:
    bool GenerateMeshSteps(int mode, int elementType, double expansionFactor, bool midsideNodes);
    bool RemeshSteps(int elementType);
    void InsertGradedNodesSteps(CProgressTask *progress);
    bool FindFanSector(int node, double qx, double qy, CMeshEdge *&first, CMeshEdge *&second) const;
    double Cross3(int a, int b, int c) const;
    void QueueFlipEdges(CMeshListElement *adc, CMeshListElement *bcd);
    bool FlipMeasures(const CMeshEdge *edge, double &m1, double &m2) const;
    enum class FlipOrder { AdcFirst, BcdFirst };
    CMeshListElement *Flip(CMeshEdge *edge, double m1, double m2, FlipOrder order);
    bool FoldsAnElement(int node, double x, double y) const;
    void AddMidsideNode(CMeshListElement *element, int side, bool linked);
    void MeshFourSidedRegion(const CMappedRegion &region, bool quads);
    void MeshThreeSidedRegion(const CMappedRegion &region, bool quads);
    void AddGridCell(int c1, int c2, int c3, int c4, bool quads, bool evenParity);

    JXMesh &m_mesh;
    double m_areaTolerance = kJitterTolerance;
    double m_jitterTolerance = kJitterTolerance;
    int m_lastInsertedNode = 0;
    std::vector<int> m_frameRing; // the four frame nodes while a triangulation runs
    CMeshGeneratorHooks m_hooks;
    QString m_lastError;
};
