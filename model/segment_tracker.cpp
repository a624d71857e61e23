/*
 * Sets up, resets, copies and draws the tracker of a path picked along boundary segments. The
 * constructor fixes kind and level, then calls Reset, which returns every field to its idle value
 * with finished true. Draw uses only the first picked pair, the traced points, the current point
 * and the finished flag.
 */
#include "model/segment_tracker.h"

#include "framework/view/view_transform.h"
#include "geometry/entities/poly_line.h"

#include <QPainter>

namespace {
constexpr std::uint32_t kDarkRed = 0x0000C0; // 0x00BBGGRR
constexpr std::uint32_t kRed = 0x0000FF;
} // namespace

CEnt_SegmentTracker::CEnt_SegmentTracker()
{
    SetKind(kKind);
    SetLevel(kLevel);
    Reset();
}

void CEnt_SegmentTracker::Reset()
{
    startPoint = CGeoPoint::Unset();
    firstFlag = false;
    pickedSegments.clear();
    segmentNumber = -1;
    secondFlag = true;
    currentPoint = CGeoPoint::Unset();
    finished = true;
    thirdFlag = false;
    tracedPoints.clear();
}

void CEnt_SegmentTracker::CopyFrom(const CEntity &other)
{
    CEntity::CopyFrom(other);
    const auto *tracker = dynamic_cast<const CEnt_SegmentTracker *>(&other);
    // The base part is always copied; the tracker's own fields are copied only from another
    // tracker, and never from itself.
    if (!tracker || tracker == this)
        return;
    startPoint = tracker->startPoint;
    firstFlag = tracker->firstFlag;
    pickedSegments = tracker->pickedSegments;
    segmentNumber = tracker->segmentNumber;
    secondFlag = tracker->secondFlag;
    currentPoint = tracker->currentPoint;
    finished = tracker->finished;
    thirdFlag = tracker->thirdFlag;
    tracedPoints = tracker->tracedPoints;
}

void CEnt_SegmentTracker::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (pickedSegments.empty())
        return;
    // A picked pair names its boundary by reference; without a live boundary vertex there is no
    // point to start the trace from.
    const PickedSegment &first = pickedSegments.front();
    if (!first.line || !first.line->IsValidIndex(first.segment))
        return;
    const CPolyVertex v = first.line->GetVertex(first.segment);
    const CGeoPoint vertex {v.x, v.y};
    dc.save();
    QPainter *previous = viewport.GetDC();
    // The viewport's drawing helpers paint through the painter it holds, so dc is swapped in here
    // and the earlier painter put back before the state is restored.
    viewport.SetDC(&dc);
    const QPen darkRed(QColor(192, 0, 0), 2, Qt::SolidLine);
    const QPen white(QColor(255, 255, 255), 2, Qt::SolidLine);
    const QPen dotted(QColor(255, 0, 0), 1, Qt::DotLine);
    dc.setPen(darkRed);
    viewport.DrawVertexMarker(QPointF(vertex.x, vertex.y), 1, kDarkRed);
    // One traced point makes no line, so the path then continues from the first picked vertex.
    const bool traced = tracedPoints.size() > 1;
    if (traced) {
        std::vector<QPointF> points;
        for (const CGeoPoint &p : tracedPoints)
            points.emplace_back(p.x, p.y);
        dc.setPen(darkRed);
        viewport.DrawPolyline(points);
    }
    const CGeoPoint last = traced ? tracedPoints.back() : vertex;
    // While picking goes on, the same span from the last point to the current point is drawn
    // twice: a 2-pixel solid line, then a 1-pixel dotted line over it.
    if (!finished) {
        dc.setPen(white);
        viewport.DrawLine(QPointF(last.x, last.y), QPointF(currentPoint.x, currentPoint.y));
        dc.setPen(dotted);
        viewport.DrawLine(QPointF(last.x, last.y), QPointF(currentPoint.x, currentPoint.y));
    }
    // The end marker sits on the last point once finished, and on the moving current point
    // otherwise.
    if (finished)
        viewport.DrawVertexMarker(QPointF(last.x, last.y), 1, kDarkRed);
    else
        viewport.DrawVertexMarker(QPointF(currentPoint.x, currentPoint.y), 1, kRed);
    viewport.SetDC(previous);
    dc.restore();
}
