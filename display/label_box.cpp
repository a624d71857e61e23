// CLabelBox: measuring, drawing and hit-testing captions.
#include "display/label_box.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/planar_geometry.h"

#include <QPainter>

namespace {

constexpr QBX_Colour kBlack = 0;

// Extra width on the right of italic captions, by point size, so that the slanted last letter
// stays inside the box.
int ItalicOverhang(int pointSize)
{
    int extra = 0;
    if (pointSize > 27)
        extra += 2;
    if (pointSize > 35)
        extra += 3;
    if (pointSize > 47)
        extra += 4;
    if (pointSize > 71)
        extra += 6;
    return extra;
}

} // namespace

CLabelBox::CLabelBox() = default;

CLabelBox::~CLabelBox() = default;

void CLabelBox::SetFont(int pointSize, const CFontDescription &font)
{
    m_pointSize = pointSize;
    m_fontDescription = font;
    m_fontSet = true;
}

bool CLabelBox::GetFontInfo(int &pointSize, CFontDescription &font) const
{
    pointSize = m_pointSize;
    font = m_fontDescription;
    return m_fontSet;
}

bool CLabelBox::MeasureText(QPainter &dc, const CViewTransform &viewport, const QString &text,
                            double x, double y, int angleTenths, QBX_PixelRect &rect, int anchor)
{
    if (m_fontUseCount <= 0) {
        CreateFont(dc, m_pointSize, viewport.GetSymbolScale(), angleTenths,
                   m_fontDescription.weight, m_fontDescription.faceName, m_fontDescription.italic);
        if (m_fontUseCount >= 0)
            ++m_fontUseCount;
    }
    if (IsTooSmall())
        return false;

    const QPoint p = viewport.WorldToScreen(x, y);
    const QSize size = CTextStyle::MeasureText(dc, text);
    int left = p.x();
    int top = p.y();
    AnchorTextRect(left, top, size.width(), size.height(), anchor);
    QBX_PixelRect measured {left, top, left + size.width(), top + size.height()};
    if (m_fontDescription.italic)
        measured.right += ItalicOverhang(m_pointSize);
    const int margin = viewport.ScaleForDevice(&dc, 3);
    measured.left -= margin;
    measured.top -= margin;
    measured.right += margin;
    measured.bottom += margin;
    rect = measured;
    return true;
}

std::array<CGeoPoint, 4> CLabelBox::RotatedCorners(const CViewTransform &viewport,
                                                   const QBX_PixelRect &box, double anchorX,
                                                   double anchorY, int angleTenths) const
{
    const QPoint device[4] = {
        {box.left, box.top}, {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}};
    // Whole degrees: the box turns with the caption to the nearest degree below.
    const int degrees = angleTenths / 10;
    std::array<CGeoPoint, 4> corners {};
    for (int i = 0; i < 4; ++i) {
        const QPointF world = viewport.ScreenToWorldPoint(device[i]);
        corners[i] = CGeoPoint(world.x(), world.y());
        RotatePoint(corners[i], degrees, anchorX, anchorY, false);
    }
    return corners;
}

void CLabelBox::DrawBox(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &box,
                        double anchorX, double anchorY, int angleTenths) const
{
    if (angleTenths == 0) {
        DrawPixelRect(dc, box);
        return;
    }
    std::array<QPoint, 4> corners {};
    const std::array<CGeoPoint, 4> world
        = RotatedCorners(viewport, box, anchorX, anchorY, angleTenths);
    for (int i = 0; i < 4; ++i)
        corners[i] = viewport.WorldToScreen(world[i].x, world[i].y);
    DrawPixelPolygon(dc, corners);
}

void CLabelBox::Draw(QPainter &dc, const CViewTransform &viewport, const QString &text, double x,
                     double y, int angleTenths, QBX_Colour textColour, QBX_Colour fillColour,
                     int anchor)
{
    QBX_PixelRect box;
    if (!MeasureText(dc, viewport, text, x, y, angleTenths, box, anchor))
        return;
    if (m_framed) {
        dc.save();
        dc.setBrush(m_noFill ? QBrush(Qt::NoBrush) : QBrush(ColourToQColor(fillColour)));
        dc.setPen(m_noBorder ? QPen(Qt::NoPen) : QPen(QBrush(ColourToQColor(kBlack)), 1));
        DrawBox(dc, viewport, box, x, y, angleTenths);
        dc.restore();
    }
    const QPoint p = viewport.WorldToScreen(x, y);
    DrawMultilineText(dc, p.x(), p.y(), angleTenths, text, anchor, textColour, Qt::TransparentMode);
    if (m_hatched) {
        dc.save();
        dc.setBrush(QBrush(ColourToQColor(textColour), Qt::FDiagPattern));
        dc.setBackgroundMode(Qt::TransparentMode);
        dc.setPen(Qt::NoPen);
        DrawBox(dc, viewport, box, x, y, angleTenths);
        dc.restore();
    }
}

bool CLabelBox::HitTest(double x, double y, QPainter &dc, const CViewTransform &viewport,
                        const QString &text, double anchorX, double anchorY, int angleTenths,
                        int anchor)
{
    QBX_PixelRect box;
    if (!MeasureText(dc, viewport, text, anchorX, anchorY, angleTenths, box, anchor))
        return false;
    if (angleTenths == 0) {
        const QPoint mouse = viewport.WorldToScreen(x, y);
        return mouse.x() >= box.left && mouse.x() < box.right && mouse.y() >= box.top
            && mouse.y() < box.bottom;
    }
    const std::array<CGeoPoint, 4> corners
        = RotatedCorners(viewport, box, anchorX, anchorY, angleTenths);
    const CGeoPointArray polygon(corners.begin(), corners.end());
    return PointInPointArray(x, y, polygon, EdgeModeInside);
}
