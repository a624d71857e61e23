// Drawing of polylines: the plain outline, the selected look, selected segments, the dotted
// ends of segments next to selected vertices, vertex markers and vertex point markers.

#include "geometry/entities/poly_line.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"

#include <QPointF>

#include <cmath>

namespace {

// Fraction of a segment's length used for the dotted ends and the vertex ticks; with pp = (0,0),
// pi = (90,0), Towards(pp, pi, kThird) gives (29.97, 0), which rounds to (30, 0).
constexpr double kThird = 0.333;
// Lightness passed to LightenColour when the closing segment of a closed line is drawn dotted.
constexpr double kDottedClosingLightness = 0.9;
constexpr QBX_Colour kWhite = 0xFFFFFF;
// Cross markers use this colour when the pen colour is dark (HSL lightness below 0.5) and black
// (0) otherwise, so the crosses contrast with the line.
constexpr QBX_Colour kLightMarkerColour = 0x8080FF;

QPoint Pixel(const CViewTransform &viewport, const CPolyVertex &v)
{
    return viewport.WorldToScreen(v.x, v.y);
}

QPoint Pixel(const CViewTransform &viewport, const CGeoPoint &p)
{
    return viewport.WorldToScreen(p.x, p.y);
}

// The point the fraction f of the way from a towards b.
QPoint Towards(QPoint a, QPoint b, double f)
{
    // Each coordinate is rounded to the nearest pixel; a = (0,0), b = (10,5), f = 0.333 gives
    // (3.33, 1.665), which becomes (3, 2).
    return {int(std::lround(a.x() + (b.x() - a.x()) * f)),
            int(std::lround(a.y() + (b.y() - a.y()) * f))};
}

CGeoPoint Towards(const CGeoPoint &a, const CGeoPoint &b, double f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

QPen SolidPen(QBX_Colour colour, int width)
{
    return QPen(ColourToQColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

QPen DottedPen(QBX_Colour colour, int width)
{
    QBX_StylizedPen pen(QBX_PenStyle::Dot, width, colour);
    return pen;
}

bool IsPrintingOn(const CViewTransform &viewport, const QPainter &dc)
{
    // When the painter is the viewport's own DC, the viewport's printing flag decides; any other
    // painter is judged by the device it paints on.
    if (&dc == viewport.GetDC())
        return viewport.IsPrinting();
    return CViewTransform::IsPrintingDevice(dc.device());
}

int SymbolSized(CViewTransform &viewport, int width)
{
    return viewport.GetDrawContext().ScaleForDevice(width);
}

} // namespace

void CPolyLine::Draw(QPainter &dc, CViewTransform &viewport)
{
    // Lines and selection overlays come first, so the vertex point markers are painted above them.
    DrawParts(m_closed, dc, viewport);
    if (m_showVertexPointMarkers)
        DrawVertexPointMarkers(dc, viewport);
}

void CPolyLine::DrawParts(bool closed, QPainter &dc, CViewTransform &viewport)
{
    // Order matters: plain lines first, selection overlays over them, vertex markers last. When
    // the entity is selected and selected segments are drawn separately, the plain pass is skipped
    // and DrawSelected paints the whole outline.
    const bool selected = IsInSelectionSet(SelectionSet::User);
    if (!(m_separateSelectedSegments && selected))
        DrawLines(closed, dc, viewport);
    if (selected) {
        // A selected entity hides the per-vertex and per-segment overlays; they are drawn only
        // when the entity itself is not selected.
        DrawSelected(closed, dc, viewport);
    } else {
        DrawSelectedVertexSegments(closed, dc, viewport);
        DrawSelectedSegments(closed, dc, viewport);
    }
    if (m_showVertexMarkers)
        DrawVertexMarkers(closed, dc, viewport);
}

void CPolyLine::DrawLines(bool closed, QPainter &dc, CViewTransform &viewport)
{
    const int n = GetNumVertices();
    if (n < 1)
        return;
    CPainterStateGuard guard(dc);
    const QBX_StylizedPen pen(GetPenStyle(), SymbolSized(viewport, GetPenWidth()),
                              viewport.MapOutputColour(GetPenColor()));
    dc.setPen(pen);
    // Each vertex's segment flags belong to the segment that ends at it, from the previous vertex;
    // vertex 0's flags belong to the closing segment. Selected segments are left out here when
    // DrawSelectedSegments draws them on their own.
    const auto drawn = [this](const CPolyVertex &v) {
        return v.segmentEnabled && !(m_separateSelectedSegments && v.segmentSelected);
    };
    CPixelPen path(dc);
    // The path starts at vertex 0, so the loop's first step goes to vertex 0 itself and has zero
    // length.
    path.MoveTo(Pixel(viewport, m_vertices[0]));
    for (const CPolyVertex &v : m_vertices) {
        if (drawn(v))
            path.LineTo(Pixel(viewport, v));
        else
            path.MoveTo(Pixel(viewport, v));
    }
    if (!closed)
        return;
    const CPolyVertex &first = m_vertices.front();
    // The closing segment, from the last vertex back to the first, follows vertex 0's flags.
    if (!drawn(first))
        return;
    // For exactly two vertices lying near each other on screen, the closing segment keeps the
    // normal pen instead of the faint dotted one.
    const bool nearPair = n == 2
        && viewport.ArePointsNear(QPointF(m_vertices[0].x, m_vertices[0].y),
                                  QPointF(m_vertices[1].x, m_vertices[1].y));
    if (m_dottedClosingSegment && !nearPair) {
        const QBX_Colour faint
            = viewport.MapOutputColour(LightenColour(GetPenColor(), kDottedClosingLightness));
        dc.setPen(DottedPen(faint, viewport.ScaleForDevice(&dc, GetPenWidth())));
        // Transparent background mode keeps the gaps of the dotted pen from being painted with the
        // background colour.
        dc.setBackgroundMode(Qt::TransparentMode);
    }
    // The path's current point is still the last vertex, so this draws the closing segment with
    // whichever pen was set last.
    path.LineTo(Pixel(viewport, first));
}

void CPolyLine::DrawSelected(bool closed, QPainter &dc, CViewTransform &viewport)
{
    if (GetNumVertices() < 2)
        return;
    CPainterStateGuard guard(dc);
    // Two passes: a solid white stroke at the normal width, then the selected pen over it. This
    // pass uses only segmentEnabled and ignores segmentSelected.
    const QPen pens[2] = {
        SolidPen(kWhite, viewport.ScaleForDevice(&dc, GetPenWidth())),
        QBX_StylizedPen(GetSelectedPenStyle(), viewport.ScaleForDevice(&dc, GetSelectedPenWidth()),
                        viewport.MapOutputColour(GetSelectedColor())),
    };
    for (const QPen &pen : pens) {
        dc.setPen(pen);
        CPixelPen path(dc);
        path.MoveTo(Pixel(viewport, m_vertices[0]));
        for (const CPolyVertex &v : m_vertices) {
            if (v.segmentEnabled)
                path.LineTo(Pixel(viewport, v));
            else
                path.MoveTo(Pixel(viewport, v));
        }
        if (closed && m_vertices.front().segmentEnabled)
            path.LineTo(Pixel(viewport, m_vertices.front()));
    }
}

void CPolyLine::DrawSelectedSegments(bool closed, QPainter &dc, CViewTransform &viewport)
{
    const int n = GetNumVertices();
    if (n < 2)
        return;
    CPainterStateGuard guard(dc);
    // Same two-pass scheme as DrawSelected, but only for segments whose end vertex has
    // segmentSelected set.
    const QPen pens[2] = {
        SolidPen(kWhite, viewport.ScaleForDevice(&dc, GetPenWidth())),
        QBX_StylizedPen(GetSelectedPenStyle(), viewport.ScaleForDevice(&dc, GetSelectedPenWidth()),
                        GetSelectedColor()),
    };
    for (const QPen &pen : pens) {
        dc.setPen(pen);
        CPixelPen path(dc);
        // The loop starts at 1 because vertex w carries the flag of segment w-1 to w; the closing
        // segment is handled after the loop.
        for (int w = 1; w < n; ++w) {
            if (!m_vertices[std::size_t(w)].segmentSelected)
                continue;
            path.MoveTo(Pixel(viewport, m_vertices[std::size_t(w) - 1]));
            path.LineTo(Pixel(viewport, m_vertices[std::size_t(w)]));
        }
        if (closed && m_vertices.front().segmentSelected) {
            // The closing segment uses vertex 0's flag and runs from the last vertex to the first.
            path.MoveTo(Pixel(viewport, m_vertices.back()));
            path.LineTo(Pixel(viewport, m_vertices.front()));
        }
    }
}

void CPolyLine::DrawSelectedVertexSegments(bool closed, QPainter &dc, CViewTransform &viewport)
{
    const int n = GetNumVertices();
    if (n < 2)
        return;
    CPainterStateGuard guard(dc);
    const int width = SymbolSized(viewport, GetPenWidth());
    const QPen white = SolidPen(kWhite, width);
    const QBX_StylizedPen normal(GetPenStyle(), width, viewport.MapOutputColour(GetPenColor()));
    // The dotted pen is always one pixel wide and is not scaled for the device.
    const QPen dotted = DottedPen(viewport.MapOutputColour(GetSelectedColor()), 1);
    CPixelPen path(dc);
    // An open line starts at 1 so that vertex 0 is never paired with the last vertex; a closed
    // line also draws the closing segment at i = 0.
    for (int i = closed ? 0 : 1; i < n; ++i) {
        const int p = GetPrevVertexIndex(i);
        const bool previousSelected = m_vertices[std::size_t(p)].vertexSelected;
        const bool currentSelected = m_vertices[std::size_t(i)].vertexSelected;
        if (!previousSelected && !currentSelected)
            continue;
        const QPoint pp = Pixel(viewport, m_vertices[std::size_t(p)]);
        const QPoint pi = Pixel(viewport, m_vertices[std::size_t(i)]);
        // Each segment next to a selected vertex gets a white underlay over its full length, the
        // normal pen over its middle, and the dotted selected pen over the third next to each
        // selected end.
        dc.setPen(white);
        path.MoveTo(pp);
        path.LineTo(pi);
        const QPoint a = previousSelected ? Towards(pp, pi, kThird) : pp;
        // Example: pp = (0,0), pi = (90,0), only the current vertex selected: a = (0,0), b =
        // (60,0); normal from 0 to 60, dotted from 90 to 60.
        const QPoint b = currentSelected ? Towards(pi, pp, kThird) : pi;
        dc.setPen(normal);
        path.MoveTo(a);
        path.LineTo(b);
        dc.setPen(dotted);
        if (previousSelected) {
            path.MoveTo(pp);
            path.LineTo(a);
        }
        if (currentSelected) {
            path.MoveTo(pi);
            path.LineTo(b);
        }
    }
}

void CPolyLine::DrawVertexMarkers(bool closed, QPainter &dc, CViewTransform &viewport)
{
    const int n = GetNumVertices();
    const bool inUserSet = IsInSelectionSet(SelectionSet::User);
    CPainterStateGuard guard(dc);
    // A one-vertex line with the single-marker option gets a cross of scaled size 7, plus a larger
    // cross of size 9 in the selected style when the entity is selected.
    if (m_singleVertexMarker != 0 && n == 1) {
        const QPoint c = Pixel(viewport, m_vertices[0]);
        dc.setPen(QBX_StylizedPen(GetPenStyle(), viewport.ScaleForDevice(&dc, GetPenWidth()),
                                  viewport.MapOutputColour(GetPenColor())));
        DrawCrossMarker(dc, c.x(), c.y(), viewport.ScaleForDevice(&dc, 7));
        if (inUserSet) {
            dc.setPen(QBX_StylizedPen(GetSelectedPenStyle(),
                                      viewport.ScaleForDevice(&dc, GetSelectedPenWidth()),
                                      viewport.MapOutputColour(GetSelectedColor())));
            dc.setBackgroundMode(Qt::TransparentMode);
            DrawCrossMarker(dc, c.x(), c.y(), viewport.ScaleForDevice(&dc, 9));
        }
        return;
    }
    // Without that option, a single vertex (or none) gets no markers.
    if (n < 2)
        return;
    // Circle markers use the fill colour for their outlines. In cross mode this is replaced by a
    // colour chosen from the pen's lightness, and that colour is not passed through
    // MapOutputColour.
    QBX_Colour normalColour = viewport.MapOutputColour(GetFillColor());
    const QBX_Colour selectedColour = viewport.MapOutputColour(GetSelectedColor());
    int width = 1;
    const bool crosses = viewport.GetCrossVertexMarkers();
    if (crosses) {
        double hue = 0.0;
        double saturation = 0.0;
        double lightness = 0.0;
        RgbToHsl(GetPenColor(), hue, saturation, lightness);
        normalColour = lightness >= 0.5 ? 0 : kLightMarkerColour;
        width = viewport.ScaleForDevice(&dc, 1);
    }
    // When printing, the half size follows the pen: width 4 at device scale 2 gives int(6.0) = 6.
    // On screen it follows the symbol scale: 1.5 gives int(5.0) = 5.
    const int half = IsPrintingOn(viewport, dc)
        ? int(GetPenWidth() * viewport.DeviceScaleFactor(&dc) * 0.75)
        : int(viewport.GetSymbolScale() * 3.0 + 0.5);
    const QPen normalPen = SolidPen(normalColour, width);
    const QPen selectedPen = SolidPen(selectedColour, width);
    // The white brush fills the circle markers.
    dc.setBrush(Qt::white);
    for (const CPolyVertex &v : m_vertices) {
        // Selecting the whole entity colours every marker as selected; otherwise only selected
        // vertices are.
        dc.setPen(inUserSet || v.vertexSelected ? selectedPen : normalPen);
        const QPoint c = Pixel(viewport, v);
        if (crosses) {
            DrawCrossMarker(dc, c.x(), c.y(), half);
        } else {
            // The rectangle spans 2 * half pixels on each axis; with half = 5 at (100,100) it runs
            // from 96 to 105.
            DrawPixelEllipse(
                dc, QBX_PixelRect {c.x() - half + 1, c.y() - half + 1, c.x() + half, c.y() + half});
        }
    }
}

void CPolyLine::DrawVertexTick(QPainter &dc, CViewTransform &viewport, const CGeoPoint &previous,
                               const CGeoPoint &current, const CGeoPoint &next)
{
    // Draws a corner from a third of the way towards the previous point, through current, to a
    // third of the way towards the next point.
    CPixelPen path(dc);
    path.MoveTo(Pixel(viewport, Towards(current, previous, kThird)));
    path.LineTo(Pixel(viewport, current));
    path.LineTo(Pixel(viewport, Towards(current, next, kThird)));
}

void CPolyLine::DrawVertexTickOuter(QPainter &dc, CViewTransform &viewport,
                                    const CGeoPoint &previous, const CGeoPoint &current,
                                    const CGeoPoint &next, int vertex)
{
    const int last = GetLastIndex();
    // The neighbour indices are worked out from vertex alone and are used only to check whether
    // the neighbours are selected; -1 means an open line has no neighbour on that side.
    int p = vertex - 1;
    if (vertex == 0)
        p = m_closed ? last : -1;
    int q = vertex + 1;
    if (vertex >= last)
        q = m_closed ? 0 : -1;
    // When a neighbour vertex is also selected, its own dotted third is left out. With previous =
    // (0,0), current = (90,0) and the previous vertex selected, the line runs from (30,0) to
    // (60,0).
    const CGeoPoint a = IsValidIndex(p) && m_vertices[std::size_t(p)].vertexSelected
        ? Towards(previous, current, kThird)
        : previous;
    const CGeoPoint c = IsValidIndex(q) && m_vertices[std::size_t(q)].vertexSelected
        ? Towards(next, current, kThird)
        : next;
    CPixelPen path(dc);
    path.MoveTo(Pixel(viewport, a));
    path.LineTo(Pixel(viewport, Towards(current, previous, kThird)));
    path.MoveTo(Pixel(viewport, Towards(current, next, kThird)));
    path.LineTo(Pixel(viewport, c));
}

void CPolyLine::DrawVertexPointMarkers(QPainter &dc, CViewTransform &viewport)
{
    CPainterStateGuard guard(dc);
    dc.setPen(SolidPen(viewport.MapOutputColour(m_vertexPointMarkerColor), 1));
    // The half size is the symbol scale times 3, rounded, then scaled for the device.
    const int half = viewport.ScaleForDevice(&dc, int(viewport.GetSymbolScale() * 3.0 + 0.5));
    for (int i = 0; i < GetNumVertices(); ++i) {
        // Vertices whose segment is disabled show no point markers.
        if (!m_vertices[std::size_t(i)].segmentEnabled)
            continue;
        for (const CGeoPoint &p : GetVertexPointListRef(i)) {
            const QPoint c = Pixel(viewport, p);
            DrawCrossMarker(dc, c.x(), c.y(), half);
        }
    }
}
