/*
 * Implements three drawing tools defined by a start and an end point: a rectangle, a circle drawn
 * as an ellipse or arc in the rectangle's box, and a page break that shows a page around a
 * printable area. The circle builds on the rectangle, and the page break reuses the rectangle's
 * handle and drawing helpers. GetHandlePoint places eight handles around the box from the start
 * point. HitTest records which handle, or the whole shape, a click picks, and DragTo then moves
 * that handle or shifts the whole shape. GetConstrainedEndPoint decides the drawn end point, and
 * EndCreation stores it. RegisterShapeTools gives CMeasure a factory for each of the three kinds.
 */
#include "tools/shape_tools.h"

#include "display/fill_style.h"
#include "framework/draw/colour_helpers.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/segment_rect_test.h"
#include "geometry/entities/entity_codes.h"
#include "tools/tool_kinds.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kBlue = 0xFF0000;
// Pixels the screen rectangle of the family reaches beyond its shape.
constexpr int kScreenMargin = 38;
// Lengths below this count as zero, so a degenerate ellipse or a zero printable width is never
// divided by.
constexpr double kSmallestNormal = 1.17549435e-38;

// The page of a page break: paper height and width, top, bottom, left and right margins (in).
constexpr double kPaperHeight = 11.0;
constexpr double kPaperWidth = 8.5;
constexpr double kTopMargin = 2.0;
constexpr double kBottomMargin = 2.0;
constexpr double kLeftMargin = 0.75;
constexpr double kRightMargin = 0.75;
// With these constants both printable sides are 7 in (11 - 2 - 2 and 8.5 - 2 * 0.75), so the page
// aspect is 1.
constexpr double kPrintableHeight = kPaperHeight - kTopMargin - kBottomMargin;
constexpr double kPrintableWidth = kPaperWidth - 2 * kLeftMargin;
constexpr double kPageOpacity = 153.0 / 255.0;

double Sign(double d)
{
    // Zero counts as positive, so a zero drag extends towards positive x or y.
    return d >= 0 ? 1.0 : -1.0;
}

bool InBox(double x, double y, const CGeoPoint &a, const CGeoPoint &b)
{
    // The test is inclusive on all four sides, whichever corner each point is.
    return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y)
        && y <= std::max(a.y, b.y);
}

QBX_PixelRect PixelBox(const CViewTransform &viewport, const CGeoPoint &a, const CGeoPoint &b,
                       int margin)
{
    const QPoint pa = viewport.WorldToScreen(a.x, a.y);
    const QPoint pb = viewport.WorldToScreen(b.x, b.y);
    // The screen coordinates are ordered with min and max so the box is valid whichever way the
    // view maps the world, and then grown by margin pixels on each side.
    return {std::min(pa.x(), pb.x()) - margin, std::min(pa.y(), pb.y()) - margin,
            std::max(pa.x(), pb.x()) + margin, std::max(pa.y(), pb.y()) + margin};
}

QRect ClientRect(const CViewTransform &viewport, const CGeoPoint &a, const CGeoPoint &b)
{
    const QPoint pa = viewport.WorldToScreen(a.x, a.y);
    const QPoint pb = viewport.WorldToScreen(b.x, b.y);
    // normalized keeps the width and height positive when the view flips an axis.
    return QRect(pa, pb).normalized();
}

// The picture shown on a page break's page: a sheet with lines of text.
const QImage &PagePicture()
{
    // The picture is built once on first use and shared by every page break. Lines run every 5
    // pixels from y = 8 to y = 38, and rows whose y is a multiple of 3 (18 and 33) stop at x = 30.
    static const QImage picture = [] {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        for (int y = 8; y < 42; y += 5)
            p.drawLine(6, y, y % 3 ? 41 : 30, y);
        return image;
    }();
    return picture;
}

} // namespace

// ---- rectangle

CMeasure_Rectangle::CMeasure_Rectangle()
{
    // The tool starts unfilled, as a flat box from (0, 0) to (1, 0).
    SetToolKind(kRectangle);
    SetDefaultsName(QStringLiteral("Rectangle"));
    Capabilities().fill = true;
    Capabilities().hatch = true;
    Capabilities().exteriorLine = true;
    SetFilled(false);
    SetStartPoint(0, 0);
    SetEndPoint(1, 0);
}

CGeoPoint CMeasure_Rectangle::GetConstrainedEndPoint() const
{
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    if (!m_keepSquare)
        return end;
    // Example: start (0, 0) and end (3, -1) give side = 3, hence (3, -3), a square in the quadrant
    // the drag went to.
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double side = std::max(std::fabs(dx), std::fabs(dy));
    return {start.x + side * Sign(dx), start.y + side * Sign(dy)};
}

CGeoPoint CMeasure_Rectangle::GetHandlePoint(int index) const
{
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetConstrainedEndPoint();
    // Handles go around the box by index from the start point. Even indexes are corners (0 is the
    // start, 4 is the end) and odd ones are edge midpoints. Any other index gives an unset point.
    switch (index) {
    case 0:
        return s;
    case 1:
        return {(s.x + e.x) / 2, s.y};
    case 2:
        return {e.x, s.y};
    case 3:
        return {e.x, (s.y + e.y) / 2};
    case 4:
        return e;
    case 5:
        return {(s.x + e.x) / 2, e.y};
    case 6:
        return {s.x, e.y};
    case 7:
        return {s.x, (s.y + e.y) / 2};
    default:
        return CGeoPoint::Unset();
    }
}

void CMeasure_Rectangle::EndCreation()
{
    // The constrained end point becomes the stored one, so the shape keeps its square or circle
    // form after the flags are cleared.
    const CGeoPoint end = GetConstrainedEndPoint();
    SetEndPoint(end.x, end.y);
    m_keepSquare = false;
    m_isCircle = false;
}

void CMeasure_Rectangle::SetActive(bool active)
{
    // Leaving the active state forgets the picked handle, so a later drag with no new hit moves
    // the whole shape.
    if (!active)
        m_pickedHandle = -1;
    CMeasure::SetActive(active);
}

bool CMeasure_Rectangle::IsHandleNear(const CViewTransform &viewport, int handle,
                                      QPoint pixel) const
{
    const CGeoPoint p = GetHandlePoint(handle);
    return viewport.IsNearPixel(QPointF(p.x, p.y), pixel);
}

bool CMeasure_Rectangle::PickWindowMeetsEdge(const CViewTransform &viewport, QPoint pixel)
{
    QPointF topLeft;
    QPointF bottomRight;
    viewport.GetPickWindow(pixel, topLeft, bottomRight);
    // The rectangle's IsInRect tests the window against the four edges only, so clicking inside an
    // unfilled rectangle does not meet it.
    return IsInRect(topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x(), &viewport, nullptr);
}

int CMeasure_Rectangle::GetCursor(const CViewTransform &viewport, QPoint pixel)
{
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetEndPoint();
    // slant is true when exactly one of x and y decreases from start to end. It decides which
    // diagonal resize cursor each pair of corners gets.
    const bool slant = (e.y >= s.y) != (e.x >= s.x);
    int cursor = 0;
    auto near = [&](int a, int b) {
        return IsHandleNear(viewport, a, pixel) || IsHandleNear(viewport, b, pixel);
    };
    // When handles from more than one pair are near, as on a tiny box, the cursor becomes SizeAll
    // rather than one direction.
    if (near(1, 5))
        cursor = CursorId::SizeNS;
    if (near(3, 7))
        cursor = cursor ? CursorId::SizeAll : CursorId::SizeWE;
    if (near(0, 4))
        cursor = cursor ? CursorId::SizeAll : (slant ? CursorId::SizeNWSE : CursorId::SizeNESW);
    if (near(2, 6))
        cursor = cursor ? CursorId::SizeAll : (slant ? CursorId::SizeNESW : CursorId::SizeNWSE);
    if (cursor)
        return cursor;
    const QPointF world = viewport.ScreenToWorldPoint(pixel);
    if (PickWindowMeetsEdge(viewport, pixel)
        || (IsFilledOrHatched() && ContainsPoint(&viewport, world.x(), world.y(), true)))
        return CursorId::SizeAll;
    return CursorId::Arrow;
}

bool CMeasure_Rectangle::HitTest(const CViewTransform &viewport, QPoint pixel)
{
    int found = -1;
    // Two handles near the click cannot be told apart, so the whole shape is picked instead of
    // either one. A single near handle picks that handle alone.
    for (int handle = 0; handle < 8; ++handle) {
        if (!IsHandleNear(viewport, handle, pixel))
            continue;
        if (found >= 0) {
            m_pickedHandle = -1;
            SetPickedVertex(kPickedWhole);
            return true;
        }
        found = handle;
    }
    if (found >= 0) {
        m_pickedHandle = found;
        SetPickedVertex(-1);
        return true;
    }
    const QPointF world = viewport.ScreenToWorldPoint(pixel);
    // Edges always pick the shape. The interior picks it only when filled or hatched, tested
    // against the constrained box.
    if (PickWindowMeetsEdge(viewport, pixel)
        || (IsFilledOrHatched()
            && InBox(world.x(), world.y(), GetHandlePoint(0), GetHandlePoint(4)))) {
        m_pickedHandle = -1;
        SetPickedVertex(kPickedWhole);
        return true;
    }
    return false;
}

void CMeasure_Rectangle::DragTo(double x, double y)
{
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetEndPoint();
    // Handles 2 and 6 mix both points. Handle 2 is (end x, start y), so moving it sets the end's x
    // and the start's y. Edge handles change one coordinate only.
    switch (m_pickedHandle) {
    case 0:
        SetStartPoint(x, y);
        return;
    case 1:
        SetStartPoint(s.x, y);
        return;
    case 2:
        SetEndPoint(x, e.y);
        SetStartPoint(s.x, y);
        return;
    case 3:
        SetEndPoint(x, e.y);
        return;
    case 4:
        SetEndPoint(x, y);
        return;
    case 5:
        SetEndPoint(e.x, y);
        return;
    case 6:
        SetEndPoint(e.x, y);
        SetStartPoint(x, s.y);
        return;
    case 7:
        SetStartPoint(x, s.y);
        return;
    default:
        break;
    }
    const CGeoPoint origin = GetDragOrigin();
    // DBL_MAX marks that no drag origin is set, and then nothing moves.
    if (origin.x == DBL_MAX || origin.y == DBL_MAX)
        return;
    // The geometry is restored before Move because the offset is measured from the drag origin in
    // total, not from the previous call. Without the restore, the moves would add up.
    RestoreGeometry();
    Move(x - origin.x, y - origin.y);
}

void CMeasure_Rectangle::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                       const QBX_ViewWindow *) const
{
    rect = PixelBox(viewport, GetStartPoint(), GetConstrainedEndPoint(), kScreenMargin);
}

void CMeasure_Rectangle::SetShapePenAndBrush(QPainter &dc, CViewTransform &viewport)
{
    // The fill colour serves both a solid fill and a hatch. A hatch index with no pattern falls
    // back to forward diagonal lines.
    const QColor fill = ColourToQColor(viewport.MapOutputColour(GetFillColor()));
    if (IsFilled())
        dc.setBrush(QBrush(fill));
    else if (IsHatchedInterior())
        dc.setBrush(
            QBrush(fill, HatchPatternStyle(GetHatchStyleIndex()).value_or(Qt::FDiagPattern)));
    else
        dc.setBrush(Qt::NoBrush);
    if (IsExteriorLine())
        dc.setPen(QBX_StylizedPen(GetPenLineStyle(), viewport.ScaleForDevice(&dc, GetLineWeight()),
                                  viewport.MapOutputColour(GetCurrentColour())));
    else
        dc.setPen(Qt::NoPen);
}

void CMeasure_Rectangle::DrawHandles(QPainter &dc, const CViewTransform &viewport) const
{
    std::vector<CGeoPoint> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(GetHandlePoint(i));
    DrawGrips(dc, viewport, handles);
}

void CMeasure_Rectangle::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (IsDrawingSuppressed() || GetNumVertices() < 2)
        return;
    // Saving and restoring the painter keeps the pen, brush and background mode set here from
    // reaching later drawing.
    dc.save();
    dc.setBackgroundMode(Qt::TransparentMode);
    {
        ToolPenScope scope(*this);
        SetShapePenAndBrush(dc, viewport);
        dc.drawRect(ClientRect(viewport, GetStartPoint(), GetConstrainedEndPoint()));
    }
    DrawHandles(dc, viewport);
    dc.restore();
}

bool CMeasure_Rectangle::ContainsPoint(const CViewTransform *, double x, double y, bool) const
{
    // This uses the stored end point, not the constrained one, and counts only when the shape is
    // filled or hatched.
    return IsFilledOrHatched() && InBox(x, y, GetStartPoint(), GetEndPoint());
}

bool CMeasure_Rectangle::IsInRect(double top, double left, double bottom, double right,
                                  const CViewTransform *, const QBX_ViewWindow *)
{
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetEndPoint();
    const CGeoPoint corners[] = {s, {e.x, s.y}, e, {s.x, e.y}};
    CSegmentRectTest test;
    // Crossing mode is used with the four edges as segments, so the test is true as soon as one
    // edge meets the window.
    test.SetCrossingMode();
    test.SetRect(top, left, bottom, right);
    for (int i = 0; i < 4; ++i) {
        test.SetSegment(corners[i], corners[(i + 1) % 4]);
        if (test.Test())
            return true;
    }
    return false;
}

// ---- circle

CMeasure_Circle::CMeasure_Circle()
{
    SetToolKind(kCircle);
    SetDefaultsName(QStringLiteral("Circle"));
    Capabilities().arc = true;
}

void CMeasure_Circle::SetActive(bool active)
{
    // While the circle flag is set, the constrained end point is stored before the active state
    // changes, so the shape keeps the form it was drawn with.
    if (IsCircleFlag()) {
        const CGeoPoint end = GetConstrainedEndPoint();
        SetEndPoint(end.x, end.y);
    }
    CMeasure_Rectangle::SetActive(active);
}

void CMeasure_Circle::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (IsDrawingSuppressed() || GetNumVertices() < 2)
        return;
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetConstrainedEndPoint();
    const QRect box = ClientRect(viewport, s, e);
    dc.save();
    dc.setBackgroundMode(Qt::TransparentMode);
    {
        ToolPenScope scope(*this);
        SetShapePenAndBrush(dc, viewport);
        if (!IsArc()) {
            dc.drawEllipse(box);
        } else {
            const CGeoPoint c {(s.x + e.x) / 2, (s.y + e.y) / 2};
            const CGeoPoint stored = GetEndPoint();
            const double toEnd = std::hypot(stored.x - c.x, stored.y - c.y);
            const double toStart = std::hypot(s.x - c.x, s.y - c.y);
            // The radial directions are taken through points 1.2 times the larger of the centre's
            // distances to the stored end and to the start, so the points lie beyond the box.
            const double reach = 1.2 * std::max(toEnd, toStart);
            double begin = 0;
            double end = 0;
            GetArcRange(begin, end);
            // The radial points' directions on the screen, anticlockwise from the x axis.
            auto screenAngle = [&](double degrees) {
                const double a = degrees * std::numbers::pi / 180.0;
                const QPoint centre = viewport.WorldToScreen(c.x, c.y);
                const QPoint p
                    = viewport.WorldToScreen(c.x + reach * std::cos(a), c.y + reach * std::sin(a));
                // Screen y grows downward, so centre.y - p.y turns it back to anticlockwise.
                // Mapping a far point through the view keeps the direction right when the axes are
                // scaled unequally or flipped.
                return std::atan2(double(centre.y() - p.y()), double(p.x() - centre.x())) * 180.0
                    / std::numbers::pi;
            };
            const double from = screenAngle(begin);
            // Example: from = 350 and an end of 10 give -340, raised to 20. Equal angles give a
            // full 360.
            double span = screenAngle(end) - from;
            // Counter-clockwise from the first radial point to the second.
            while (span <= 0)
                span += 360;
            // An arc is never filled, whatever the fill setting.
            dc.setBrush(Qt::NoBrush);
            // QPainter takes arc angles in sixteenths of a degree.
            dc.drawArc(box, int(std::lround(from * 16)), int(std::lround(span * 16)));
        }
    }
    DrawHandles(dc, viewport);
    dc.restore();
}

bool CMeasure_Circle::InEllipse(double x, double y) const
{
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetEndPoint();
    const double a = std::fabs(e.x - s.x) / 2;
    const double b = std::fabs(e.y - s.y) / 2;
    // A box that is flat in either direction has no inside, which also keeps the divisions below
    // off zero.
    if (a < kSmallestNormal || b < kSmallestNormal)
        return false;
    const double dx = x - (s.x + e.x) / 2;
    const double dy = y - (s.y + e.y) / 2;
    // Example: a box from (0, 0) to (4, 2) gives a = 2 and b = 1, and the point (3, 1) gives 0.25,
    // so it is inside.
    return (dx / a) * (dx / a) + (dy / b) * (dy / b) <= 1;
}

bool CMeasure_Circle::ContainsPoint(const CViewTransform *, double x, double y, bool) const
{
    return IsFilledOrHatched() && InEllipse(x, y);
}

bool CMeasure_Circle::IsInRect(double top, double left, double bottom, double right,
                               const CViewTransform *, const QBX_ViewWindow *)
{
    const double x0 = std::min(left, right);
    const double x1 = std::max(left, right);
    const double y0 = std::min(top, bottom);
    const double y1 = std::max(top, bottom);
    const CGeoPoint corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    int inside = 0;
    for (const CGeoPoint &c : corners)
        inside += InEllipse(c.x, c.y) ? 1 : 0;
    // Some corners in and some out means the window crosses the ellipse's outline.
    if (inside > 0 && inside < 4)
        return true;
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetEndPoint();
    const CGeoPoint lo {x0, y0};
    const CGeoPoint hi {x1, y1};
    // Both defining points inside the window means the whole box, and so the ellipse, is enclosed.
    if (InBox(s.x, s.y, lo, hi) && InBox(e.x, e.y, lo, hi))
        return true;
    // A window with no corner inside may still cut across the ellipse. If it spans the centre's y
    // and one of its vertical sides lies strictly within the box's x range, that side passes
    // through the ellipse, which is widest along the centre line. The same holds for the
    // horizontal sides against the centre's x.
    if (inside == 0) {
        const double cx = (s.x + e.x) / 2;
        const double cy = (s.y + e.y) / 2;
        const double bx0 = std::min(s.x, e.x);
        const double bx1 = std::max(s.x, e.x);
        const double by0 = std::min(s.y, e.y);
        const double by1 = std::max(s.y, e.y);
        auto strictlyIn = [](double v, double a, double b) { return v > a && v < b; };
        if (y0 <= cy && y1 >= cy && (strictlyIn(x0, bx0, bx1) || strictlyIn(x1, bx0, bx1)))
            return true;
        if (x0 <= cx && x1 >= cx && (strictlyIn(y0, by0, by1) || strictlyIn(y1, by0, by1)))
            return true;
    }
    // An active circle can also be picked by its corner handles.
    if (IsActive()) {
        for (int handle : {0, 2, 4, 6}) {
            const CGeoPoint p = GetHandlePoint(handle);
            if (InBox(p.x, p.y, lo, hi))
                return true;
        }
    }
    return false;
}

// ---- page break

// A page break keeps the rectangle's defaults name, so it shares the rectangle's defaults.
CMeasure_PageBreak::CMeasure_PageBreak()
{
    SetToolKind(kPageBreak);
    SetContextPopup(QStringLiteral("PageBreak"));
    SetPenColor(kBlue);
    SetPenWidth(3);
}

double CMeasure_PageBreak::PageAspect()
{
    // The aspect is the printable height over the printable width, which is 1 with the current
    // constants. The guard avoids dividing by a zero width.
    return kPrintableWidth > kSmallestNormal ? kPrintableHeight / kPrintableWidth : 1.0;
}

CGeoPoint CMeasure_PageBreak::GetConstrainedEndPoint() const
{
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double side = std::max(std::fabs(dx), std::fabs(dy));
    // The y side is scaled by the aspect so the area keeps the printable area's shape.
    return {start.x + side * Sign(dx), start.y + PageAspect() * side * Sign(dy)};
}

QRectF CMeasure_PageBreak::GetPageRect() const
{
    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetConstrainedEndPoint();
    const double left = std::min(s.x, e.x);
    const double right = std::max(s.x, e.x);
    const double bottom = std::min(s.y, e.y);
    const double top = std::max(s.y, e.y);
    const double w = right - left;
    const double h = top - bottom;
    // Margins are added in proportion to the area. With an area 14 units wide, the scale is 2
    // units per inch, so a 0.75 in margin becomes 1.5 units on each side.
    const double pageLeft = left - w * kLeftMargin / kPrintableWidth;
    const double pageRight = right + w * kRightMargin / kPrintableWidth;
    const double pageTop = top + h * kTopMargin / kPrintableHeight;
    const double pageBottom = bottom - h * kBottomMargin / kPrintableHeight;
    // The rectangle is built from the lower-left to the upper-right world corner, so its top()
    // holds the lower world y and bottom() the higher. ContainsPoint and the screen boxes read it
    // that way.
    return QRectF(QPointF(pageLeft, pageBottom), QPointF(pageRight, pageTop));
}

void CMeasure_PageBreak::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                       const QBX_ViewWindow *) const
{
    const QRectF page = GetPageRect();
    rect = PixelBox(viewport, {page.left(), page.top()}, {page.right(), page.bottom()},
                    kScreenMargin);
}

bool CMeasure_PageBreak::ContainsPoint(const CViewTransform *, double x, double y, bool) const
{
    const QRectF page = GetPageRect();
    return x >= page.left() && x <= page.right() && y >= page.top() && y <= page.bottom();
}

void CMeasure_PageBreak::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (IsDrawingSuppressed() || GetNumVertices() < 2)
        return;
    const QRectF page = GetPageRect();
    const QRect pageRect
        = ClientRect(viewport, {page.left(), page.top()}, {page.right(), page.bottom()});
    const QRect area = ClientRect(viewport, GetStartPoint(), GetConstrainedEndPoint());
    dc.save();
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(Qt::NoPen);
    dc.setOpacity(kPageOpacity);
    dc.drawImage(pageRect, PagePicture());
    dc.setOpacity(1.0);
    // Dotted grey lines extend the printable area's edges across the whole page.
    dc.setPen(QBX_StylizedPen(QBX_PenStyle::Dot, 1, viewport.MapOutputColour(0x808080)));
    dc.drawLine(pageRect.left(), area.top(), pageRect.right(), area.top());
    dc.drawLine(pageRect.left(), area.bottom(), pageRect.right(), area.bottom());
    dc.drawLine(area.left(), pageRect.top(), area.left(), pageRect.bottom());
    dc.drawLine(area.right(), pageRect.top(), area.right(), pageRect.bottom());
    // A raised edge: light on the top and left, dark on the bottom and right.
    dc.setPen(QPen(QColor(Qt::white), 1));
    dc.drawLine(pageRect.topLeft(), pageRect.topRight());
    dc.drawLine(pageRect.topLeft(), pageRect.bottomLeft());
    dc.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    dc.drawLine(pageRect.bottomLeft(), pageRect.bottomRight());
    dc.drawLine(pageRect.topRight(), pageRect.bottomRight());
    DrawHandles(dc, viewport);
    dc.restore();
}

void RegisterShapeTools()
{
    // Each kind is given a factory that makes a fresh tool of its class.
    CMeasure::RegisterKind(CMeasure::kRectangle,
                           [] { return std::make_unique<CMeasure_Rectangle>(); });
    CMeasure::RegisterKind(CMeasure::kCircle, [] { return std::make_unique<CMeasure_Circle>(); });
    CMeasure::RegisterKind(CMeasure::kPageBreak,
                           [] { return std::make_unique<CMeasure_PageBreak>(); });
}
