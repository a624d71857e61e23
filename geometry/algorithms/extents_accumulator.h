#pragma once

// Collects the world extents of entities and the pixel margins their labels need beyond them,
// for zooming to the extents of a drawing.

#include <QMargins>

#include <cfloat>

class CViewTransform;
class QBX_ViewWindow;

class CExtentsAccumulator
{
public:
    // Marker by which an entity's extents hook recognises the object it is handed.
    static constexpr int kMarker = 501;

    CExtentsAccumulator() = default;

    int GetMarker() const { return m_marker; }
    void SetViewport(CViewTransform *viewport) { m_viewport = viewport; }
    CViewTransform *GetViewport() const { return m_viewport; }
    // The window of the viewport; null without a viewport or before it is attached.
    QBX_ViewWindow *GetViewWindow() const;

    void AddPoint(double x, double y);
    // Unset values (DBL_MAX, -DBL_MAX) are ignored.
    void AddX(double x);
    void AddY(double y);
    // Keeps, for each side, the larger of the stored and the given margin.
    void GrowPixelMargins(int left, int top, int right, int bottom);

    // Left, top, right, bottom; unset (DBL_MAX on the left and bottom, -DBL_MAX on the top and
    // right) until a point was added.
    void GetExtents(double &left, double &top, double &right, double &bottom) const;
    QMargins GetPixelMargins() const { return m_pixelMargins; }

private:
    int m_marker = kMarker;
    double m_left = DBL_MAX;
    double m_top = -DBL_MAX;
    double m_right = -DBL_MAX;
    double m_bottom = DBL_MAX;
    QMargins m_pixelMargins;
    CViewTransform *m_viewport = nullptr;
};
