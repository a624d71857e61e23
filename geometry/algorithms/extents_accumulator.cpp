/*
 * Keeps a running world box and per-side pixel margins that entities feed one call at a time. Each
 * added coordinate can only widen its side, and each margin only grows to the largest value any
 * caller gave. The result is the union of all entity extents plus the widest label margin on each
 * side. Coordinates equal to ±DBL_MAX are skipped so that they never reach the box.
 */
#include "geometry/algorithms/extents_accumulator.h"

#include "framework/view/view_transform.h"

#include <algorithm>

void CExtentsAccumulator::AddPoint(double x, double y)
{
    AddX(x);
    AddY(y);
}

void CExtentsAccumulator::AddX(double x)
{
    // A coordinate at ±DBL_MAX would push the left or right side to the sentinel extreme, so it is
    // ignored.
    if (x == DBL_MAX || x == -DBL_MAX)
        return;
    m_left = std::min(m_left, x);
    m_right = std::max(m_right, x);
}

void CExtentsAccumulator::AddY(double y)
{
    if (y == DBL_MAX || y == -DBL_MAX)
        return;
    m_top = std::max(m_top, y);
    m_bottom = std::min(m_bottom, y);
}

void CExtentsAccumulator::GrowPixelMargins(int left, int top, int right, int bottom)
{
    m_pixelMargins.setLeft(std::max(m_pixelMargins.left(), left));
    m_pixelMargins.setTop(std::max(m_pixelMargins.top(), top));
    m_pixelMargins.setRight(std::max(m_pixelMargins.right(), right));
    m_pixelMargins.setBottom(std::max(m_pixelMargins.bottom(), bottom));
}

void CExtentsAccumulator::GetExtents(double &left, double &top, double &right, double &bottom) const
{
    left = m_left;
    top = m_top;
    right = m_right;
    bottom = m_bottom;
}

QBX_ViewWindow *CExtentsAccumulator::GetViewWindow() const
{
    return m_viewport ? m_viewport->GetWindow() : nullptr;
}
