// The mesh layer of the stress analyses: the model record and entity manager it serves, the
// support display switches, screen margins, nearest-node queries and the quiet status text.
// It always exists as the base of the document's results mesh.
#pragma once

#include "display/text_style.h"
#include "framework/draw/colour_helpers.h"
#include "results/drawable_mesh.h"

#include <QPointF>

class CEntityManager;
class CExtentsAccumulator;
class CCompositeLiner;
struct CBeamElement;
class CMeshEdge;
class CDisplaySettings;
class CModelRecord;

class CVexeloMesh : public CDrawableMesh
{
public:
    static constexpr int kKind = 1009;
    static constexpr int kLevel = 2004;
    static constexpr int kUpperLevel = 2007;
    // Names of the named symbol styles of the load, force and boundary condition layers.
    static const QString kStressLoadStyle;
    static const QString kWaterLoadStyle;
    static const QString kNodalForceStyle;
    static const QString kLinerMomentStyle;
    static const QString kLinerHingeStyle;
    static const QString kNodeGroundwaterStyle;
    static const QString kSegmentGroundwaterStyle;

    explicit CVexeloMesh(CEntityManager *manager);

    int GetLevelOfPart(int part) const override { return part == 0 ? GetLevel() : kUpperLevel; }
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override
    {
        return queryCode == 110;
    }
    // Within the extents, bounds included.
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    int SetStatusText(const QString &text) override;
    int AppendStatusProgress() override;
    void ThrowIfCancelled() override;

    // Hooks the results mesh supplies.
    // The strength-reduction factor and the stage's largest minor principal stress for the
    // material tip; both stay as given (unset) here.
    virtual void GetCriticalSrfInfo(const CViewTransform *viewport, double &factor,
                                    double &stageStress)
    {
    }
    virtual void SelectActiveResultSet() { }
    virtual void ClearActiveResultSet() { }
    virtual bool IsNodeShown(int node) const { return true; }

    // Data tip: the liner element under the point, else the material of the mesh element there
    // and its changes in later stages (with its properties in the max tip mode).
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    // True when a liner element (not a layer sub-element) lies in the pick box around the point;
    // its tip is appended to the text.
    bool PickLinerElementAt(double x, double y, int tipMode, CViewTransform *viewport,
                            QString &text, int *owner = nullptr, bool *structural = nullptr);
    // Appends the tip of liner element e; the structural interface or composite liner index, or
    // -1 for a plain liner and for an owner out of range (nothing appended then).
    int BuildLinerTipText(int element, int tipMode, const CViewTransform *viewport,
                          QString &text) const;
    // The entity manager also tries the mesh's upper drawing part when picking and asking for
    // data tips.
    bool HasExtraPickLevels() const override { return true; }
    // The rectangle is ignored: in the tip modes 114, 117 and 118, whether a liner element lies
    // under the view's hover pixel.
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    // Whether the interface record has all four results (stresses, displacements) in the stage.
    bool HasInterfaceResults(int interfaceId, int stage) const;
    // ---- drawing: the restraints on the main level; support, loads, forces, springs, liner
    // moment and hinge conditions (or, with the groundwater display, the groundwater
    // conditions), support element numbers, node numbers and marked nodes on the label level.
    void DrawMainPart(QPainter &dc, CViewTransform &viewport) override;
    // The restraints, besides the drawable mesh's own symbols.
    bool HasMainPartSymbols() const override;
    void DrawLabelPart(QPainter &dc, CViewTransform &viewport) override;
    // The liner elements in their property colours, then again with the yield colour for the
    // stage when a liner yield display is on.
    virtual void DrawSupport(QPainter &dc, CViewTransform &viewport);
    // One pass over the liner elements: yieldStage -1 for the plain pass.
    virtual void DrawLinerElements(QPainter &dc, CViewTransform &viewport, int yieldStage,
                                   QBX_Colour yieldColour);
    virtual void DrawSupportElementNumbers(QPainter &dc, CViewTransform &viewport);
    virtual void DrawSprings(QPainter &dc, CViewTransform &viewport);
    // The spring's forces and stiffnesses beside its node.
    virtual void DrawSpringLabel(QPainter &dc, const CViewTransform &viewport, int node);
    virtual void DrawRestraints(QPainter &dc, CViewTransform &viewport);
    void DrawRestraintAt(QPainter &dc, CViewTransform &viewport, int node, double x, double y);
    // Named symbol layers.
    virtual void DrawLoads(QPainter &dc, CViewTransform &viewport);
    virtual void DrawNodalForces(QPainter &dc, CViewTransform &viewport);
    virtual void DrawLinerMomentBCs(QPainter &dc, CViewTransform &viewport);
    virtual void DrawLinerHingeBCs(QPainter &dc, CViewTransform &viewport);
    virtual void DrawNodeGroundwaterBCs(QPainter &dc, CViewTransform &viewport);
    virtual void DrawSegmentGroundwaterBCs(QPainter &dc, CViewTransform &viewport);
    // Whether the liner element lies outside its capacity envelope in the stage; the results
    // mesh answers.
    virtual bool IsLinerElementOutsideEnvelope(int element, int stage) const { return false; }
    // Some interface record with the element's interface id has yield flags in the stage that a
    // yield display shows.
    bool IsInterfaceYielded(const CBeamElement &element, int stage) const;
    // The composite liner or structural interface of a layered or interface element.
    const CCompositeLiner *GetElementOwner(const CBeamElement &element) const;
    // The view's display settings (data slot 0 of its transform); null without them.
    static const CDisplaySettings *GetViewDisplay(const CViewTransform &viewport);
    CTextStyle &GetLabelStyle() { return m_labelStyle; }

    // Liner question: the composite's selected liner layer is the element's layer; joint
    // question: the element has an interface record and the composite a selected joint layer.
    static bool IsCompositeSelectedLayer(const CBeamElement &element,
                                         const CCompositeLiner &composite, bool joint);
    // Liner question: the interface's selected liner layer has the element's liner property;
    // joint question: the element lies on the side of the selected joint layer.
    static bool IsInterfaceSideOfLayer(const CBeamElement &element,
                                       const CCompositeLiner &interface, bool joint);
    // Installed in the stage, a yield display on and a yield code above 0 in the stage.
    bool IsLinerElementYielded(const CBeamElement &element, int stage) const;
    // "\nLayer %d (joint): %s" lines, then "\nLayer %d (liner): %s" lines of a composite liner.
    QString BuildCompositeLayerText(int composite) const;

    void SetHideUnmarkedSupport(bool hide) { m_hideUnmarkedSupport = hide; }
    bool GetHideUnmarkedSupport() const { return m_hideUnmarkedSupport; }
    void SetLinerSideMarkers(bool on) { m_linerSideMarkers = on; }
    // The node (from 4) nearest to the point; -1 with fewer than five nodes or when every
    // distance is infinite. The first of equally near nodes wins.
    int FindNearestNode(double x, double y) const;
    // The two nodes' positions, each moved 20 % of the way towards the other.
    bool GetShrunkElementEnds(int a, int b, QPointF &first, QPointF &second) const;

    // The mesh extents, then pixel margins for the labels of boundary symbols on each side where
    // a loaded edge (or, with groundwater display, an edge with groundwater conditions) lies
    // near the edge of the extents.
    bool AddToExtents(CExtentsAccumulator &accumulator) const override;
    // The extents on screen, 0.11 inch plus 100 pixels wider on each side.
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    // The largest magnitude of a boundary load over the model's stages (running sums of each
    // edge's staged entries); the smallest goes to the optional output.
    double GetMaxLoadMagnitude(double *smallest = nullptr) const;
    // True when a running sum of some edge's load entries is not zero.
    bool HasNonZeroLoads() const;
    // Keeps the lists of the restrained nodes, the nodes with nodal forces and the loaded edges
    // from one drawing to the next, for a mesh whose nodes, edges, restraints, forces and loads no
    // longer change (the document's results mesh once it is read); otherwise each drawing walks
    // every node and edge for them. Turning it off forgets the lists.
    void KeepSymbolLists(bool keep);
    // The nodal forces of the stage, in node order, as JXMesh::GetStageNodalForces gives them.
    void GetStageNodalForceList(int stage, std::vector<CStageNodalForce> &forces) const;
    // Which groundwater condition kinds the nodes (1, 2, 4, 3) and edges (5, 6) hold.
    void GetGroundwaterBCKinds(bool &kind1, bool &kind2, bool &kind4, bool &segmentKinds,
                               bool &kind3) const;
    int GetTotalBeamElements() const;
    // The liner part, positive side and negative side of the structural interface that the
    // liner element belongs to; all -1 for an element of none.
    void GetInterfaceTriple(int element, int &linerPart, int &positiveSide,
                            int &negativeSide) const;
    // Whether an interface's yield flags of a stage are shown by the tension (1, 2) or shear
    // (4, 8) yield display.
    bool IsYieldShown(int yieldFlags) const;

    // ---- mesh files: the base sections without the mapped regions, then the infinite nodes,
    // the infinite elements with the exterior boundary flag, and the pore pressure arrays.
    bool WriteMeshFile(const QString &path) override;
    bool ReadMeshFile(const QString &path) override;
    virtual void WriteInfiniteNodesSection(CTokenFile &file);
    virtual bool ReadInfiniteNodesSection(CTokenFile &file);
    virtual void WriteInfiniteElementsSection(CTokenFile &file);
    virtual bool ReadInfiniteElementsSection(CTokenFile &file);
    virtual void WritePorePressureSection(CTokenFile &file);
    virtual bool ReadPorePressureSection(CTokenFile &file);
    // One array of node values per stage slot; only a mesh file fills them.
    std::vector<double> &GetPorePressureArray(int slot) { return m_porePressures[slot]; }
    const std::vector<double> &GetPorePressureArray(int slot) const
    {
        return m_porePressures[slot];
    }

    CModelRecord *GetModelRecord() const { return m_modelRecord; }
    void SetModelRecordPointer(CModelRecord *record) { m_modelRecord = record; }
    CEntityManager *GetEntityManager() const { return m_entityManager; }
    const QString &GetQuietStatusText() const { return m_quietStatus; }

protected:
    // The line of one liner element over the middle 60 % of its length, moved off the element
    // by the offset index; its label point, capacity marks and side markers.
    void DrawLinerSegment(QPainter &dc, const CViewTransform &viewport, int node1, int node2,
                          QBX_Colour colour, int penWidth, bool sideMarkers, bool capacityMarks,
                          int offsetIndex, bool reversed, bool structural,
                          QPoint *labelPoint) const;

    // Every mesh edge once.
    template<typename F> void ForEachEdge(F &&f) const
    {
        for (int node = 0; node < GetNumNodes(); ++node) {
            CNeighbourCursor cursor;
            int neighbour = -1;
            CMeshEdge *edge = nullptr;
            while (NextNeighbour(cursor, node, neighbour, &edge)) {
                if (edge && node < neighbour)
                    f(*edge);
            }
        }
    }
    // Every mesh edge that carries boundary load entries, each once.
    template<typename F> void ForEachLoadedEdge(F &&f) const
    {
        if (const SymbolLists *lists = GetSymbolLists()) {
            for (const CMeshEdge *edge : lists->loadedEdges)
                f(*edge);
            return;
        }
        ForEachEdge([&f](const CMeshEdge &edge) {
            if (!edge.GetLoads().empty())
                f(edge);
        });
    }
    // Nodes (from 4) that are not free, in node order.
    template<typename F> void ForEachRestrainedNode(F &&f) const
    {
        if (const SymbolLists *lists = GetSymbolLists()) {
            for (const int node : lists->restrainedNodes)
                f(node);
            return;
        }
        for (int node = kFrameNodeCount; node < GetNumNodes(); ++node)
            if (GetNode(node).GetRestraintType() != RestraintFree)
                f(node);
    }

    // What the symbol layers draw from, in the order a walk over the mesh finds it.
    struct SymbolLists
    {
        int nodeCount = -1;
        std::size_t edgeCount = 0;
        std::vector<int> restrainedNodes;
        std::vector<int> forcedNodes;
        std::vector<const CMeshEdge *> loadedEdges;
        bool nonZeroLoads = false;
    };
    // The kept lists, made now when they are missing or the node or edge count moved; null when
    // they are not kept.
    const SymbolLists *GetSymbolLists() const;

    CModelRecord *m_modelRecord = nullptr;
    bool m_keepSymbolLists = false;
    mutable std::unique_ptr<SymbolLists> m_symbolLists;
    std::array<std::vector<double>, kMaxStages> m_porePressures;
    CTextStyle m_labelStyle;
    bool m_hideUnmarkedSupport = false;
    bool m_linerSideMarkers = false;
    CEntityManager *m_entityManager = nullptr;
    QString m_quietStatus;
    int m_quietBaseLength = 0;
};
