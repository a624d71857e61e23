/*
 * Implements the text box and the contour label: text anchored at its first vertex, optionally
 * holding fields whose template is made only when needed, and for dynamic boxes a leader to the
 * control point. SetText and Fields keep the template in step with the text, and ApplyFieldValues
 * switches GetDisplayText from the raw text to the substituted result. MeasureBox and
 * MeasureDrawnBox size the display text in device pixels with the symbol size held fixed.
 * GetOutline turns that box into world corners, which GetCursor, HitTest and IsInRect use for
 * picking. Draw paints the leader, arrow head, label and grips.
 */
#include "tools/text_box_tool.h"

#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/segment_rect_test.h"
#include "geometry/entities/entity_codes.h"
#include "tools/dimension_tools.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {

// Members of this selection set are drawn hatched, and DrawsPlainBox excludes them.
constexpr int kUserSelection = 24;
// The anchor is the top-left corner of the text's box.
constexpr int kTopLeftAnchor = 5;

// A painter to measure texts on when no drawing is going on.
class ScratchPainter
{
public:
    // A one-pixel image gives the painter a device to be active on, so text can be measured
    // outside any paint event.
    ScratchPainter()
        : m_image(1, 1, QImage::Format_RGB32)
        , m_painter(&m_image)
    {
    }
    QPainter &get() { return m_painter; }

private:
    // Declared before m_painter so the image is built before the painter begins on it and is
    // destroyed after it.
    QImage m_image;
    QPainter m_painter;
};

// Holds the transform's symbol size fixed for a text drawn at its point size.
class FixedSymbolSize
{
public:
    // The const_cast lets callers holding a const transform still toggle the flag; the value
    // SetFixedSymbolSize returns is kept and put back by the destructor, so every exit path
    // restores it.
    explicit FixedSymbolSize(const CViewTransform &viewport)
        : m_viewport(const_cast<CViewTransform &>(viewport))
        , m_previous(m_viewport.SetFixedSymbolSize(true))
    {
    }
    ~FixedSymbolSize() { m_viewport.SetFixedSymbolSize(m_previous); }

private:
    CViewTransform &m_viewport;
    bool m_previous;
};

} // namespace

CMeasure_TextBox::CMeasure_TextBox()
{
    // Defaults: filled white, no exterior line (so a dynamic box shows its leader only while
    // active), no arrow, and the end point is not editable.
    SetToolKind(kTextBox);
    SetDefaultsName(QStringLiteral("TextBox"));
    SetContextPopup(QStringLiteral("TextTool"));
    CMeasureCapabilities &caps = Capabilities();
    caps.text = true;
    caps.fill = true;
    caps.rotation = true;
    caps.endEditable = false;
    caps.lineStyle = false;
    SetFilled(true);
    SetFillColor(0xFFFFFF);
    SetExteriorLine(false);
    SetArrowAtHead(false);
}

void CMeasure_TextBox::SetText(const QString &text)
{
    CMeasure::SetText(text);
    // A text without a field marker has no fields: it needs no template until values are given.
    if (text.contains(QLatin1String("<<")))
        Fields().SetTemplate(text);
    else
        m_fields.reset();
    // Any new text voids earlier substitution, so GetDisplayText returns the raw text until
    // ApplyFieldValues runs again.
    m_valuesApplied = false;
}

CFieldTemplate &CMeasure_TextBox::Fields()
{
    if (!m_fields) {
        m_fields = std::make_unique<CFieldTemplate>();
        // Seeded from the current text, so values given to a text set without a marker still have
        // a template to go into.
        m_fields->SetTemplate(GetText());
    }
    return *m_fields;
}

int CMeasure_TextBox::GetLastFieldIndex() const
{
    // Being const, this never makes a template: no template reads as no fields, which is what
    // makes IsDynamic false.
    return m_fields ? m_fields->GetLastFieldIndex() : -1;
}

QString CMeasure_TextBox::GetFieldName(int index) const
{
    return m_fields ? m_fields->GetFieldName(index) : QString();
}

void CMeasure_TextBox::SetFieldValue(int index, const QString &value)
{
    Fields().SetFieldValue(index, value);
}

void CMeasure_TextBox::ApplyFieldValues()
{
    Fields().Substitute();
    m_valuesApplied = true;
}

QString CMeasure_TextBox::GetDisplayText() const
{
    if (!m_valuesApplied)
        return GetText();
    const QString result = m_fields ? m_fields->GetResult() : QString();
    // An applied but empty result, or no template at all, shows kNoDataText rather than a blank
    // box.
    return result.isEmpty() ? QString::fromLatin1(kNoDataText) : result;
}

bool CMeasure_TextBox::MeasureBox(const CViewTransform &viewport, QBX_PixelRect &box,
                                  int angleTenths)
{
    // Without an anchor vertex there is nothing to measure.
    if (GetNumVertices() < 1)
        return false;
    ScratchPainter painter;
    const FixedSymbolSize fixed(viewport);
    const CGeoPoint anchor = GetStartPoint();
    return DrawingLabelStyle().MeasureText(painter.get(), viewport, GetDisplayText(), anchor.x,
                                           anchor.y, angleTenths, box, kTopLeftAnchor);
}

bool CMeasure_TextBox::GetOutline(const CViewTransform &viewport, CGeoPointArray &points)
{
    if (!viewport.GetWindow())
        return false;
    QBX_PixelRect box;
    if (!MeasureBox(viewport, box, RotationTenths()))
        return false;
    // Device corners in the order the header promises: top-left, top-right, bottom-right,
    // bottom-left.
    const QPoint corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    const CGeoPoint anchor = GetStartPoint();
    points.clear();
    for (const QPoint &corner : corners) {
        const QPointF world = viewport.ScreenToWorldPoint(corner);
        CGeoPoint point(world.x(), world.y());
        // Each world corner is turned about the anchor by the tool's stored rotation.
        if (GetRotation() != 0)
            RotatePoint(point, GetRotation(), anchor.x, anchor.y, false);
        points.push_back(point);
    }
    return true;
}

int CMeasure_TextBox::GetCursor(const CViewTransform &viewport, QPoint pixel)
{
    // A box with only its anchor gets the arrow and so cannot be picked here or by HitTest.
    if (GetNumVertices() < 2)
        return CursorId::Arrow;
    const CGeoPoint anchor = GetStartPoint();
    // Checked in order: anchor, control point (dynamic boxes only), leader, then the text's
    // outline; the first match wins.
    if (viewport.IsNearPixel(QPointF(anchor.x, anchor.y), pixel))
        return CursorId::SizeAll;
    const CGeoPoint control = GetControlPoint();
    if (IsDynamic() && viewport.IsNearPixel(QPointF(control.x, control.y), pixel))
        return CursorId::SizeNESW;
    if (ShowsLeader()) {
        QPointF topLeft, bottomRight;
        viewport.GetPickWindow(pixel, topLeft, bottomRight);
        // The pick window around the pixel is tested against the leader polyline.
        if (CPolyLine::IsInRect(topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x(),
                                &viewport, nullptr))
            return CursorId::SizeAll;
    }
    CGeoPointArray outline;
    const QPointF world = viewport.ScreenToWorldPoint(pixel);
    if (GetOutline(viewport, outline)
        && PointInPointArray(world.x(), world.y(), outline, EdgeModeInside))
        return CursorId::SizeAll;
    return CursorId::Arrow;
}

bool CMeasure_TextBox::HitTest(const CViewTransform &viewport, QPoint pixel)
{
    switch (GetCursor(viewport, pixel)) {
    case CursorId::SizeAll:
        // On a dynamic box, grabbing the text moves only the anchor (vertex 0), leaving the
        // control point; a plain box moves whole.
        SetPickedVertex(IsDynamic() ? 0 : kPickedWhole);
        return true;
    case CursorId::SizeNESW:
        // SizeNESW comes only from the control point, which is vertex 1.
        SetPickedVertex(1);
        return true;
    default:
        return false;
    }
}

bool CMeasure_TextBox::IsInRect(double top, double left, double bottom, double right,
                                const CViewTransform *viewport, const QBX_ViewWindow *window)
{
    if (ShowsLeader() && CPolyLine::IsInRect(top, left, bottom, right, viewport, window))
        return true;
    if (!viewport || !viewport->GetWindow())
        return false;
    // A pick rectangle lying wholly inside the text still selects it, through the cursor test at
    // its centre.
    const QPoint centre = viewport->WorldToScreen((left + right) / 2, (top + bottom) / 2);
    if (GetCursor(*viewport, centre) == CursorId::SizeAll)
        return true;
    CGeoPointArray outline;
    if (!GetOutline(*viewport, outline))
        return false;
    CSegmentRectTest test;
    test.SetCrossingMode();
    test.SetRect(top, left, bottom, right);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // The modulo closes the outline: the last corner pairs with the first.
        test.SetSegment(outline[i], outline[(i + 1) % outline.size()]);
        if (test.Test())
            return true;
    }
    return false;
}

void CMeasure_TextBox::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                     const QBX_ViewWindow *window) const
{
    // MeasureBox is non-const, so the const method casts to call it.
    auto *self = const_cast<CMeasure_TextBox *>(this);
    QBX_PixelRect box;
    if (GetNumVertices() < 1 || !self->MeasureBox(viewport, box, 0)) {
        // An unmeasurable box falls back to the polyline's bounds.
        CPolyLine::GetScreenRect(rect, viewport, window);
        return;
    }
    const CGeoPoint anchor = GetStartPoint();
    const QPoint centre = viewport.WorldToScreen(anchor.x, anchor.y);
    // Every rotation of the box about its anchor lies in this square.
    const int reach = (box.right - box.left) + (box.bottom - box.top);
    // For a 40 by 10 pixel box the reach is 50, giving a 100-pixel square centred on the anchor.
    rect = {centre.x() - reach, centre.y() - reach, centre.x() + reach, centre.y() + reach};
    if (ShowsLeader()) {
        QBX_PixelRect leader;
        // The leader's bounds are merged so the control point's end is also covered.
        CPolyLine::GetScreenRect(leader, viewport, window);
        rect = {std::min(rect.left, leader.left), std::min(rect.top, leader.top),
                std::max(rect.right, leader.right), std::max(rect.bottom, leader.bottom)};
    }
}

bool CMeasure_TextBox::DrawsPlainBox() const
{
    return GetNumVertices() >= 1 && !IsActive() && !ShowsLeader() && RotationTenths() == 0
        && !IsInSelectionSet(kUserSelection);
}

bool CMeasure_TextBox::MeasureDrawnBox(QPainter &dc, const CViewTransform &viewport,
                                       QBX_PixelRect &box)
{
    if (GetNumVertices() < 1)
        return false;
    const FixedSymbolSize fixed(viewport);
    const CGeoPoint anchor = GetStartPoint();
    // Measured on the painter Draw uses and at the drawn rotation, so the box matches what is
    // painted.
    return DrawingLabelStyle().MeasureText(dc, viewport, GetDisplayText(), anchor.x, anchor.y,
                                           RotationTenths(), box, kTopLeftAnchor);
}

void CMeasure_TextBox::Draw(QPainter &dc, CViewTransform &viewport)
{
    // A covered label, suppressed drawing or a tool without an anchor paints nothing.
    if (m_covered || IsDrawingSuppressed() || GetNumVertices() < 1)
        return;
    const std::uint32_t colour = GetCurrentColour();
    const bool filled = IsFilled();
    const CMeasureStyle &style = std::as_const(*this).GetStyle();
    const bool outline = style.textOutline;
    CLabelBox &label = DrawingLabelStyle();
    // The box is framed whenever it has a fill, an outline or both; the two flags then pick which
    // parts show.
    label.SetFramed(filled || outline);
    label.SetNoBorder(!outline);
    label.SetNoFill(!filled);
    const CGeoPoint anchor = GetStartPoint();
    dc.save();
    // The leader needs the control point, vertex 1.
    if (ShowsLeader() && GetNumVertices() >= 2) {
        dc.setBackgroundMode(Qt::TransparentMode);
        CGeoPoint tip = GetControlPoint();
        dc.setPen(
            QBX_StylizedPen(GetPenLineStyle(), GetLineWeight(), viewport.MapOutputColour(colour)));
        const QPoint from = viewport.WorldToScreen(anchor.x, anchor.y);
        const QPoint to = viewport.WorldToScreen(tip.x, tip.y);
        dc.drawLine(from, to);
        // While active the arrow tip is pulled back toward the anchor by 0.3 pick tolerances: with
        // tolerance 10 and a leader 100 long, back is 0.03 and the tip moves 3 units. The
        // inequality test keeps length from being zero.
        if (IsActive() && (tip.x != anchor.x || tip.y != anchor.y)) {
            const double length = std::hypot(tip.x - anchor.x, tip.y - anchor.y);
            const double back = 0.3 * viewport.GetPickTolerance() / length;
            tip = CGeoPoint(tip.x - (tip.x - anchor.x) * back, tip.y - (tip.y - anchor.y) * back);
        }
        if (IsArrowAtHead()) {
            // The head points at the control point, away from the text.
            const QPoint head = viewport.WorldToScreen(tip.x, tip.y);
            const double angle
                = std::atan2(double(head.y() - from.y()), double(from.x() - head.x()));
            tooldraw::ArrowHead(dc, viewport, label, tip, angle, 1.0, colour);
        }
        // The control point's grip is drawn only with the leader.
        DrawGrips(dc, viewport, {GetControlPoint()});
    }
    {
        const FixedSymbolSize fixed(viewport);
        const bool highlighted = IsInSelectionSet(kUserSelection);
        const bool wasHatched = label.IsHatched();
        // Hatching marks the user's selection; the label's earlier hatching is put back afterwards
        // since the style may be shared with other tools.
        label.SetHatched(highlighted);
        label.Draw(dc, viewport, GetDisplayText(), anchor.x, anchor.y, RotationTenths(),
                   viewport.MapOutputColour(style.textColor),
                   viewport.MapOutputColour(GetFillColor()), kTopLeftAnchor);
        label.SetHatched(wasHatched);
    }
    // The anchor's grip is drawn after the label so it stays on top.
    DrawGrips(dc, viewport, {anchor});
    dc.restore();
}

void CMeasure_TextBox::CopyFrom(const CEntity &other)
{
    CMeasure::CopyFrom(other);
    if (const auto *box = dynamic_cast<const CMeasure_TextBox *>(&other)) {
        // The template is copied deeply so the two tools never share one; a source without a
        // template leaves none.
        m_fields = box->m_fields ? std::make_unique<CFieldTemplate>(*box->m_fields) : nullptr;
        m_valuesApplied = box->m_valuesApplied;
    }
}

// ---- contour label

CMeasure_ContourLabels::CMeasure_ContourLabels()
{
    SetToolKind(kContourLabels);
    SetDefaultsName(QStringLiteral("ContourLabels"));
    SetContextPopup(QStringLiteral("ContourLabels"));
    // The contour label's anchor cannot be edited.
    Capabilities().startEditable = false;
}

void CMeasure_ContourLabels::CopyFrom(const CEntity &other)
{
    CMeasure_TextBox::CopyFrom(other);
    // Only another contour label supplies a value; other sources keep this one's.
    if (const auto *label = dynamic_cast<const CMeasure_ContourLabels *>(&other))
        m_value = label->m_value;
}

void RegisterTextTools()
{
    // Each kind maps to a factory making a fresh tool of that class.
    CMeasure::RegisterKind(CMeasure::kTextBox, [] { return std::make_unique<CMeasure_TextBox>(); });
    CMeasure::RegisterKind(CMeasure::kContourLabels,
                           [] { return std::make_unique<CMeasure_ContourLabels>(); });
}
