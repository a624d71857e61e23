// The mesh layer of the stress analyses: the model record and entity manager it serves, the
// support display switches, screen margins, nearest-node queries and the quiet status text.
// It always exists as the base of the document's results mesh.
#pragma once

#include "results/drawable_mesh.h"

#include <QPointF>

class CEntityManager;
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

    CModelRecord *GetModelRecord() const { return m_modelRecord; }
    void SetModelRecordPointer(CModelRecord *record) { m_modelRecord = record; }
    CEntityManager *GetEntityManager() const { return m_entityManager; }
    const QString &GetQuietStatusText() const { return m_quietStatus; }

protected:
    CModelRecord *m_modelRecord = nullptr;
    bool m_hideUnmarkedSupport = false;
    bool m_linerSideMarkers = false;
    CEntityManager *m_entityManager = nullptr;
    QString m_quietStatus;
    int m_quietBaseLength = 0;
};
