// The polyline that the mesh is built from: the base of every model boundary and of the traction
// group. Per segment it keeps the discretization points that the mesh generator placed along the
// segment (data array 0) and the segment's distributed load (data array 1, a
// CSegVertData_Traction). It reads both from the boundary's keyed section of the model file.
//
// Segment i runs from the vertex before i to vertex i; an open polyline has segments 1 to n-1, a
// closed one 0 to n-1 (segment 0 closing from the last vertex to vertex 0).
#pragma once

#include "geometry/entities/poly_line.h"
#include "model/model_entity_clone.h"

#include <QString>

#include <vector>

class CEntityManager;
class CSegVertData_Traction;
class QBX_FileSection;
class QBX_VectorItem;

class CVexeloMeshablePoly : public CPolyLine, public IModelEntityClone
{
public:
    static constexpr int kDiscretizationArray = 0;
    static constexpr int kTractionArray = 1;
    static constexpr int kDiscretizationTag = 9;
    static constexpr int kTractionTag = 10;
    static constexpr int kTractionPart = 1;
    // The name of the symbol style that draws traction arrows.
    static const QString &TractionStyleName();

    CVexeloMeshablePoly();
    ~CVexeloMeshablePoly() override;

    // --- keyed exchange of one boundary (reads or writes by the section's direction)
    void ExchangeSection(QBX_FileSection &section, int flag);
    virtual void ExchangeSegmentData(QBX_FileSection &section, int flag);
    virtual void ExchangeClassValues(QBX_FileSection &section) { }

    // --- segments
    bool IsValidSegment(int i) const;
    int FirstSegment() const { return IsClosed() ? 0 : 1; }
    CSegVertData_Traction *GetTraction(int i);
    const CSegVertData_Traction *GetTraction(int i) const;
    bool HasTraction(int i) const;
    void SetVertexPointList(int i, const CGeoPointArray &points) override;
    void GetVertexPointList(int i, CGeoPointArray &points) const override;
    const CGeoPointArray &GetVertexPointListRef(int i) const override;
    CGeoPointArray *GetVertexPointListPtr(int i);
    // Vertex positions only, or for every vertex i the discretization points of segment i and
    // then vertex i.
    void GetPointsWithDiscretizations(bool withDiscretizations, CGeoPointArray &points) const;
    // Raises max to the largest absolute start or end value of any traction at any stage; true
    // when some segment has a traction.
    bool GetMaxTractionMagnitude(double &max) const;

    // Segments of the other boundaries (entity list 3 of the manager) with the same two ends as
    // segment i, one per boundary.
    bool FindCoincidentSegments(CEntityManager &manager, int i,
                                std::vector<CVexeloMeshablePoly *> &entities,
                                std::vector<int> &segments) const;
    // Gives those segments a copy of segment i's traction record, turned round where a segment
    // runs the other way.
    bool CopyTractionToCoincident(CEntityManager &manager, int i);

    // --- display state
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }
    void SetTractionsShown(bool shown) { m_tractionsShown = shown; }
    bool AreTractionsShown() const { return m_tractionsShown; }
    int GetPickedPart() const { return m_pickedPart; }
    int GetPickedSegment() const { return m_pickedSegment; }

    // --- traction items
    // Fills the arrow item of segment i at the stage; false when the segment has no traction.
    bool MakeTractionItem(int i, int stage, QBX_VectorItem &item, bool &selected) const;
    void DrawTractions(QPainter &dc, CViewTransform &viewport);
    bool PickItemAt(QPointF point, CViewTransform &viewport);
    virtual bool SelectItemAt(int kind, int operation, QPointF point, CViewTransform &viewport);
    void SelectPickedItem();

    // --- CEntity and CPolyLine operations
    bool AddToExtents(CExtentsAccumulator &accumulator) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    void CopyFrom(const CEntity &other) override;
    void InsertVertexData(int vertex) override;
    void ReverseVertexData(CVertexDataArray &array) override;
    bool CreateSegVertData(int slot, int vertex, QBX_SegVertRecord &record) override;

    // A new entity of the same class holding everything this one holds.
    std::unique_ptr<CEntity> CloneEntity() const override;

protected:
    // The meshable polygon's own part of the data tip: the picked vertex, else empty.
    void GetVertexDataTip(CViewTransform *viewport, QString &text);
    virtual std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const;
    // Record k of a per-segment data array, or null.
    QBX_SegVertRecord *SegmentRecord(int array, int k) { return GetVertexDataRecord(array, k); }
    const QBX_SegVertRecord *SegmentRecord(int array, int k) const
    {
        return GetVertexDataRecord(array, k);
    }

private:
    enum class ItemMode { Draw = 0, Pick = 2, Select = 3 };
    bool ProcessTractionItems(ItemMode mode, int operation, QPointF point, CViewTransform &viewport,
                              QPainter *dc);

    int m_pickedPart = -1;
    int m_pickedSegment = -1;
    bool m_shown = true;
    bool m_tractionsShown = false;
};

// Whether the segment of the polyline (numbered by its end vertex) exists.
bool IsPolySegment(const CPolyLine &line, int i);
// The start (vertex before) and end (vertex i) of segment i.
CGeoPoint SegmentStart(const CPolyLine &line, int i);
CGeoPoint SegmentEnd(const CPolyLine &line, int i);
