// Noding of polylines (a vertex inserted wherever two polylines, or an open polyline and itself,
// cross or overlap) and the table of doubled segments; the boundary repairs of the validator and
// its containment check work with them.
#pragma once

#include "geometry/algorithms/geo_point.h"
#include "geometry/entities/poly_vertex.h"

#include <vector>

class CEntity;
class CPolyLine;

// A point to insert on a segment and its position along it (0 at the start vertex, 1 at the
// end); -1 while unfilled.
struct CSplitPoint
{
    CPolyVertex vertex;
    double parameter = -1.0;
};

// The points of one segment in increasing parameter; the first entry is the segment's start
// vertex at parameter 0.
class CSegmentSplitList
{
public:
    static constexpr double kSameParameter = 1e-9;

    // Inserts in parameter order; a point within 1e-9 of a neighbour's parameter is dropped.
    void AddSorted(const CSplitPoint &point);
    int GetSize() const { return int(m_points.size()); }
    const CSplitPoint &GetAt(int i) const { return m_points.at(std::size_t(i)); }

private:
    std::vector<CSplitPoint> m_points;
};

// One split list per vertex of a polyline, for the segment starting at that vertex (the last
// vertex's list serves the closing segment).
class CSegmentSplitTable
{
public:
    void Build(const CPolyLine &polyline);
    // Inserts every recorded point after its segment's start vertex, in parameter order.
    void InsertInto(CPolyLine &polyline) const;
    CSegmentSplitList &GetList(int i) { return m_lists.at(std::size_t(i)); }
    int GetSize() const { return int(m_lists.size()); }

private:
    std::vector<CSegmentSplitList> m_lists;
};

// Records where segment i of p (vertex i to i + 1, or the closing segment for the last index of
// a closed polyline) and segment j of q cross or overlap.
void RecordSegmentCrossing(const CPolyLine &p, const CPolyLine &q, int i, int j,
                           CSegmentSplitList &listP, CSegmentSplitList &listQ);
// Inserts a vertex at every crossing of an open polyline with itself.
void NodeOpenPolyline(CPolyLine &polyline);
// Inserts into both polylines a vertex at every crossing with the other; with selfFirst each
// open one is first noded with itself.
void NodePolylines(CPolyLine &a, CPolyLine &b, bool selfFirst);

// One doubled segment: its two end points and the (entity, segment index) members lying on it.
// Segment index k names the segment ending at vertex k; 0 the closing segment.
struct CSharedSegment
{
    CGeoPoint first;
    CGeoPoint second;
    std::vector<CEntity *> entities;
    std::vector<int> segments;
};

class CSharedSegmentTable
{
public:
    // The row whose end points coincide with a and b in either order; a new row when none.
    int FindOrAddRow(const CGeoPoint &a, const CGeoPoint &b);
    void AddMember(int row, CEntity *entity, int segment);
    // Leaves in each row only the members to take out: repeats are dropped, then the members
    // of entities of the primary kinds when there are any, else the row's last member.
    void Resolve(const std::vector<int> &primaryKinds);
    // Selects the segment of every member left.
    void MarkSegments() const;
    int GetRowCount() const { return int(m_rows.size()); }
    const CSharedSegment &GetRow(int i) const { return m_rows.at(std::size_t(i)); }

private:
    std::vector<CSharedSegment> m_rows;
};
