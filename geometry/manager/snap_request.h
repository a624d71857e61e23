// The question handed to the entity manager's snapping: which client pixel of which view, with
// which options, excluded entities and reference points (the anchor points of a tool being
// dragged, from which ortho snapping measures).
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QPoint>

#include <array>

class CEntity;
class CViewTransform;

class CSnapRequest
{
public:
    static constexpr int kMaxReferencePoints = 19;
    static constexpr int kDefaultSnapMode = 35;

    CSnapRequest() = default;

    // Clears the reference points, resets the options and stores the view and the pixel.
    void Init(CViewTransform *viewport, int x, int y);
    void Reset();

    // Accepts 29, 30, 31, 33, 34 and 35; other values (32 among them) keep the mode.
    void SetSnapMode(int mode);
    int GetSnapMode() const { return m_snapMode; }
    void SetScreenPoint(int x, int y) { m_screenPoint = QPoint(x, y); }
    QPoint GetScreenPoint() const { return m_screenPoint; }
    CViewTransform *GetViewport() const { return m_viewport; }

    // Set: the snapping stores its result as the snap marker.
    void SetOptionByte(bool on) { m_optionByte = on; }
    bool GetOptionByte() const { return m_optionByte; }
    // Handed to the view for polyline nearest-point queries; also lets the snapping use the
    // entities of the user's selection.
    void SetSegmentFlag(bool on) { m_segmentFlag = on; }
    bool GetSegmentFlag() const { return m_segmentFlag; }
    // Set: the anchor points of entities with selected vertices become reference points.
    void SetAnchorFlag(bool on) { m_anchorFlag = on; }
    bool GetAnchorFlag() const { return m_anchorFlag; }

    void SetRounding(bool rounding, double distance);
    bool IsRounding() const { return m_rounding; }
    double GetDistance() const { return m_distance; }

    // The two entities the snapping leaves out (the ones being edited); null for none.
    void SetExcludedEntities(const CEntity *first, const CEntity *second);
    const CEntity *GetExcludedEntity(int index) const;

    // Appends while fewer than 19 points are held; returns the new count (the old one when the
    // point was ignored).
    int AddReferencePoint(double x, double y);
    int GetReferencePointCount() const { return m_referenceCount; }
    // The unset point for an index outside the points held.
    CGeoPoint GetReferencePoint(int index) const;

    // Rounds the chosen coordinates to the precision one pixel of the view shows: 0.001 when a
    // pixel is at least that long, 0.0001 when it is at least that long, else nothing.
    void RoundToPixelPrecision(CGeoPoint &point, bool roundX, bool roundY) const;

private:
    bool m_anchorFlag = false;
    bool m_segmentFlag = false;
    bool m_optionByte = false;
    int m_snapMode = kDefaultSnapMode;
    CViewTransform *m_viewport = nullptr;
    std::array<const CEntity *, 2> m_excluded {};
    QPoint m_screenPoint;
    std::array<CGeoPoint, kMaxReferencePoints + 1> m_referencePoints {};
    int m_referenceCount = 0;
    bool m_rounding = false;
    double m_distance = 1000.0;
};
