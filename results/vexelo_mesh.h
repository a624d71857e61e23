// The mesh layer of the stress analyses: the model record and entity manager it serves, the
// support display switches, screen margins, nearest-node queries and the quiet status text.
// It always exists as the base of the document's results mesh.
#pragma once

#include "results/drawable_mesh.h"

#include <QPointF>

class CEntityManager;
class CExtentsAccumulator;
class CMeshEdge;
class CModelRecord;

class CVexeloMesh : public CDrawableMesh
{
public:
    static constexpr int kKind = 1009;
    static constexpr int kLevel = 2004;
    static constexpr int kUpperLevel = 2007;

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
    virtual void SelectActiveResultSet() { }
    virtual void ClearActiveResultSet() { }
    virtual bool IsNodeShown(int node) const { return true; }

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

    CModelRecord *GetModelRecord() const { return m_modelRecord; }
    void SetModelRecordPointer(CModelRecord *record) { m_modelRecord = record; }
    CEntityManager *GetEntityManager() const { return m_entityManager; }
    const QString &GetQuietStatusText() const { return m_quietStatus; }

protected:
    // Every mesh edge that carries boundary load entries, each once.
    template<typename F> void ForEachLoadedEdge(F &&f) const;

    CModelRecord *m_modelRecord = nullptr;
    bool m_hideUnmarkedSupport = false;
    bool m_linerSideMarkers = false;
    CEntityManager *m_entityManager = nullptr;
    QString m_quietStatus;
    int m_quietBaseLength = 0;
};
