// Shows a path being picked along boundary segments: the segments picked so far, the points
// traced through them and a rubber-band line to the current point while picking goes on. Every
// traction group carries one and draws it in its edit mode.
#pragma once

#include "geometry/algorithms/geo_point.h"
#include "geometry/entities/entity.h"

#include <vector>

class CPolyLine;

class CEnt_SegmentTracker : public CEntity
{
public:
    static constexpr int kKind = 1021;
    static constexpr int kLevel = 2016;

    struct PickedSegment
    {
        const CPolyLine *line = nullptr;
        int segment = -1;
    };

    CEnt_SegmentTracker();

    void Reset();
    void CopyFrom(const CEntity &other) override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;

    CGeoPoint startPoint;
    bool firstFlag = false;
    std::vector<PickedSegment> pickedSegments;
    int segmentNumber = -1;
    bool secondFlag = true;
    CGeoPoint currentPoint;
    bool finished = true;
    bool thirdFlag = false;
    CGeoPointArray tracedPoints;
};
