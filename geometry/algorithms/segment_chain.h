#pragma once

// Joins loose straight segments whose ends coincide into one polyline, starting from the segment
// nearest to a point and growing at both ends (result lines are found element by element as such
// pieces).

#include "geometry/algorithms/geo_point.h"

#include <vector>

struct CChainSegment
{
    CGeoPoint start;
    CGeoPoint end;
    bool taken = false;
};

class CSegmentChain
{
public:
    CSegmentChain() = default;
    virtual ~CSegmentChain() = default;

    void AddSegment(const CGeoPoint &start, const CGeoPoint &end);
    int GetNumSegments() const { return static_cast<int>(m_segments.size()); }
    const CChainSegment &GetSegment(int i) const { return m_segments.at(static_cast<size_t>(i)); }

    // Empties result and fills it with the polyline through the segment nearest to p: from the
    // far end of the growth before that segment's start, through its start and end, to the far
    // end of the growth after its end. Ends coincide by PointsEqual with tolerance (negative:
    // the relative tolerance). Each free segment joins at most once; at each end the first free
    // segment in the order of adding that touches the current end is taken.
    void BuildPolylineNear(const CGeoPoint &p, CGeoPointArray &result, double tolerance);
    // Every segment in one polyline or another: first the polyline BuildPolylineNear gives, then
    // one from each segment still free, in the order of adding, grown the same way.
    void BuildAllPolylines(const CGeoPoint &p, std::vector<CGeoPointArray> &result,
                           double tolerance);

private:
    std::vector<CChainSegment> m_segments;
};
