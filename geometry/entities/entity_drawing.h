// Pixel drawing steps shared by the entity classes: the cross and grip markers, a pen position
// for move-to/line-to drawing, and a guard that restores a painter's pen, brush and background
// mode when a drawing operation ends.
#pragma once

#include <QPainter>
#include <QPoint>

void DrawCrossMarker(QPainter &dc, int x, int y, int halfSize);
// A black-framed white square of the half size.
void DrawGripMarker(QPainter &dc, int x, int y, int halfSize);

// Move-to and line-to on a painter; each line stops one pixel short of its end point.
class CPixelPen
{
public:
    explicit CPixelPen(QPainter &dc)
        : m_dc(dc)
    {
    }
    void MoveTo(QPoint p) { m_position = p; }
    void LineTo(QPoint p);
    QPoint GetPosition() const { return m_position; }

private:
    QPainter &m_dc;
    QPoint m_position;
};

class CPainterStateGuard
{
public:
    explicit CPainterStateGuard(QPainter &dc)
        : m_dc(dc)
        , m_pen(dc.pen())
        , m_brush(dc.brush())
        , m_backgroundMode(dc.backgroundMode())
    {
    }
    ~CPainterStateGuard()
    {
        m_dc.setPen(m_pen);
        m_dc.setBrush(m_brush);
        m_dc.setBackgroundMode(m_backgroundMode);
    }
    CPainterStateGuard(const CPainterStateGuard &) = delete;
    CPainterStateGuard &operator=(const CPainterStateGuard &) = delete;

private:
    QPainter &m_dc;
    QPen m_pen;
    QBrush m_brush;
    Qt::BGMode m_backgroundMode;
};
