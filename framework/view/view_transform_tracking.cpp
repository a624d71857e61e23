// CViewTransform: the rubber-band trackers of the interaction states (drag rectangle, zoom
// window, zoom by mouse, pan). Rubber bands are painted by the view as an overlay over its
// drawing (GetRubberBand, DrawRubberBand); the trackers only ask the window to refresh it.
#include "framework/view/view_transform.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/view/event_codes.h"
#include "framework/view/view_window.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace QBX_EventCode;

namespace {

// INT_MAX in either coordinate marks an event without a point, such as an Enter typed in the
// prompt line.
bool HasPoint(int x, int y)
{
    return x != INT_MAX && y != INT_MAX;
}

} // namespace

// --- drag rectangle

QBX_PixelRect CViewTransform::TrackDragRect(int code, QBX_ViewWindow &window, int x, int y)
{
    // A press arms the tracker at the anchor; moves stay a click until the cursor leaves the
    // kDragThreshold square on either axis, then the drag captures the mouse and the band follows
    // the cursor.
    switch (code) {
    case LeftButtonDown:
        m_dragAnchor = QPoint(x, y);
        m_dragArmed = true;
        break;
    case MouseMove:
        if (!m_dragArmed)
            break;
        if (!m_dragging) {
            if (std::abs(x - m_dragAnchor.x()) <= kDragThreshold
                && std::abs(y - m_dragAnchor.y()) <= kDragThreshold)
                break;
            m_dragging = true;
            window.CaptureMouse();
            m_dragCurrent
                = {m_dragAnchor.x(), m_dragAnchor.y(), m_dragAnchor.x(), m_dragAnchor.y()};
        }
        m_dragCurrent = {m_dragAnchor.x(), m_dragAnchor.y(), x, y};
        window.UpdateOverlay();
        break;
    case LeftButtonUp: {
        m_dragArmed = false;
        // A release without a drag returns the anchor as a zero-size rect, not the release point.
        if (!m_dragging)
            return {m_dragAnchor.x(), m_dragAnchor.y(), m_dragAnchor.x(), m_dragAnchor.y()};
        m_dragging = false;
        // The band is cleared before the full repaint, so the overlay no longer shows it.
        m_dragCurrent = QBX_PixelRect::Unset();
        if (window.HasMouseCapture())
            window.ReleaseMouse();
        window.Invalidate(true);
        // Normalized from anchor to release point; moves and all other codes fall through to
        // Unset.
        return QBX_PixelRect {m_dragAnchor.x(), m_dragAnchor.y(), x, y}.Normalized();
    }
    default:
        break;
    }
    return QBX_PixelRect::Unset();
}

QBX_WorldRect CViewTransform::GetDragOrPickBox(int code, QBX_ViewWindow &window, int x, int y)
{
    const QBX_PixelRect r = TrackDragRect(code, window, x, y);
    // Spans are taken in double so the subtraction cannot overflow int; a drag no wider and no
    // taller than kPickHalfSize counts as a click and becomes the pick box around this event's
    // point.
    const auto span = [](int a, int b) { return std::abs(double(b) - double(a)); };
    if (span(r.left, r.right) <= kPickHalfSize && span(r.top, r.bottom) <= kPickHalfSize)
        return GetWorldPickBox(x, y);
    return PixelRectToWorld(r.left, r.top, r.right, r.bottom);
}

// --- rubber band overlay

QBX_PixelRect CViewTransform::GetRubberBand() const
{
    // A drag band takes priority over a zoom-window band; either one is returned normalized.
    if (m_dragging && !m_dragCurrent.IsUnset())
        return m_dragCurrent.Normalized();
    if (m_zoomWindowActive && !m_zoomWindowCurrent.IsUnset())
        return m_zoomWindowCurrent.Normalized();
    return QBX_PixelRect::Unset();
}

void CViewTransform::DrawRubberBand(QPainter &painter) const
{
    const QBX_PixelRect band = GetRubberBand();
    // Unset and single-point bands draw nothing; a pen of width 0 is Qt's one-pixel cosmetic pen,
    // and save and restore keep the caller's painter state.
    if (band.IsUnset() || (band.Width() == 0 && band.Height() == 0))
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    DrawPixelRect(painter, {band.left, band.top, band.right + 1, band.bottom + 1});
    painter.restore();
}

void CViewTransform::SetRubberBand(const QBX_PixelRect &band, QBX_ViewWindow &window)
{
    // Only the zoom-window band is set here; passing Unset hides it, since GetRubberBand skips
    // unset bands.
    m_zoomWindowCurrent = band;
    window.UpdateOverlay();
}

// --- zoom window

CViewTransform::ZoomWindowStep CViewTransform::StepZoomWindow(int code, QBX_ViewWindow &window,
                                                              int x, int y, const QMargins &margins)
{
    // The first Enter or press stores the anchor in world coordinates, moves stretch the band from
    // where the anchor now lies on screen, and a second one far enough away zooms to the box.
    // Escape reports Cancelled even when no window was started.
    switch (code) {
    case EscapeKey:
        if (m_zoomWindowActive) {
            if (window.HasMouseCapture())
                window.ReleaseMouse();
            m_zoomWindowActive = false;
            SetRubberBand(QBX_PixelRect::Unset(), window);
        }
        return ZoomWindowStep::Cancelled;
    case EnterKey:
    case LeftButtonDown: {
        // An Enter typed in the prompt line carries no point: there is no corner to take.
        if (!HasPoint(x, y))
            return ZoomWindowStep::Handled;
        // Capture is taken on every click, including a rejected second one.
        window.CaptureMouse();
        if (!m_zoomWindowActive) {
            m_zoomWindowActive = true;
            m_zoomWindowAnchor = ScreenToWorld(x, y);
            SetRubberBand({x, y, x, y}, window);
            return ZoomWindowStep::Handled;
        }
        const QPoint first = WorldToScreen(m_zoomWindowAnchor);
        // A second click closer than kPickHalfSize on either axis is ignored and the first corner
        // is kept, so a flat box, such as one drawn along a single row, never zooms.
        if (std::abs(first.x() - x) < kPickHalfSize || std::abs(first.y() - y) < kPickHalfSize)
            return ZoomWindowStep::Handled;
        if (window.HasMouseCapture())
            window.ReleaseMouse();
        m_zoomWindowActive = false;
        SetRubberBand(QBX_PixelRect::Unset(), window);
        const QPointF second = ScreenToWorld(x, y);
        // Corners are reordered to left, top, right, bottom with top the larger y, the same order
        // GetWorldPickBox builds.
        ZoomToRect(std::min(m_zoomWindowAnchor.x(), second.x()),
                   std::max(m_zoomWindowAnchor.y(), second.y()),
                   std::max(m_zoomWindowAnchor.x(), second.x()),
                   std::min(m_zoomWindowAnchor.y(), second.y()), window, margins, false);
        window.Invalidate(true);
        SyncLinkedViews();
        return ZoomWindowStep::Zoomed;
    }
    case MouseMove:
        if (!m_zoomWindowActive)
            return ZoomWindowStep::Ignored;
        {
            const QPoint first = WorldToScreen(m_zoomWindowAnchor);
            SetRubberBand({first.x(), first.y(), x, y}, window);
        }
        return ZoomWindowStep::Handled;
    default:
        return ZoomWindowStep::Ignored;
    }
}

bool CViewTransform::HandleZoomWindowEvent(int code, QBX_ViewWindow &window, int x, int y,
                                           const QMargins &margins)
{
    const ZoomWindowStep step = StepZoomWindow(code, window, x, y, margins);
    // True once the state is over, whether cancelled or zoomed.
    return step == ZoomWindowStep::Cancelled || step == ZoomWindowStep::Zoomed;
}

QBX_TrackerAnswer CViewTransform::HandleZoomWindowState(int code, int keyCode,
                                                        QBX_ViewWindow &window, int x, int y,
                                                        const QMargins &margins)
{
    // Return and Escape keys become the Enter and Escape codes; any other key gets the default
    // answer.
    if (code == KeyDown) {
        if (keyCode == QBX_VirtualKey::Return)
            code = EnterKey;
        else if (keyCode == QBX_VirtualKey::Escape)
            code = EscapeKey;
        else
            return {};
    }
    // Handled keeps the state, while Cancelled and Zoomed go back to idle.
    switch (StepZoomWindow(code, window, x, y, margins)) {
    case ZoomWindowStep::Ignored:
        return {};
    case ZoomWindowStep::Handled:
        return {true, QBX_TrackerExit::Stay};
    case ZoomWindowStep::Cancelled:
    case ZoomWindowStep::Zoomed:
        return {true, QBX_TrackerExit::ReturnToIdle};
    }
    return {};
}

// --- zoom by mouse

bool CViewTransform::HandleZoomByMouse(int code, QBX_ViewWindow &window, int x, int y)
{
    // A press records the press point, client rect and world window; a second press while active
    // only stops zooming. Moves rescale the press-time window, so the zoom does not accumulate.
    switch (code) {
    case LeftButtonDown:
        window.CaptureMouse();
        if (m_zoomMouseActive) {
            m_zoomMouseActive = false;
            break;
        }
        m_zoomMouseActive = true;
        m_zoomMousePress = QPoint(x, y);
        m_zoomMouseClient = window.GetClientRect();
        m_zoomMouseWindow = ClientWorldWindow(window);
        break;
    case MouseMove: {
        const int height = m_zoomMouseClient.height();
        // Clients under 11 pixels tall are skipped, which also keeps the division below away from
        // zero.
        if (!m_zoomMouseActive || height < 11)
            break;
        const int dy = y - m_zoomMousePress.y();
        // The factor grows with vertical distance against client height: on a 400 px client, dy =
        // 100 gives 4 * 100 / 400 + 1 = 2, dy = -100 gives 1 / 2, and dy = 0 restores the
        // press-time window.
        double factor = 4.0 * std::abs(dy) / height + 1.0;
        if (dy < 0)
            factor = 1.0 / factor;
        QBX_WorldRect w = m_zoomMouseWindow;
        ScaleWindowAboutCentre(w, factor);
        SetWorldWindow(w.left, w.top, w.right, w.bottom);
        window.Invalidate(false);
        SyncLinkedViews();
        break;
    }
    // Release ends the gesture but reports false, so the state stays until Escape or Enter.
    case LeftButtonUp:
        m_zoomMouseActive = false;
        if (window.HasMouseCapture())
            window.ReleaseMouse();
        SyncLinkedViews();
        break;
    case EscapeKey:
    case EnterKey:
        m_zoomMouseActive = false;
        // Linked views are synced here only when the capture was still held.
        if (window.HasMouseCapture()) {
            window.ReleaseMouse();
            SyncLinkedViews();
        }
        return true;
    default:
        break;
    }
    return false;
}

QBX_TrackerAnswer CViewTransform::HandleZoomMouseEvent(int code, int keyCode,
                                                       QBX_ViewWindow &window, int x, int y)
{
    if (code == KeyDown) {
        if (keyCode == QBX_VirtualKey::Return)
            code = EnterKey;
        else if (keyCode == QBX_VirtualKey::Escape)
            code = EscapeKey;
        else
            return {};
    }
    // Only these codes reach the tracker; true from it returns to idle and false stays.
    switch (code) {
    case EscapeKey:
    case EnterKey:
    case LeftButtonDown:
    case LeftButtonUp:
    case MouseMove: {
        const bool done = HandleZoomByMouse(code, window, x, y);
        return {true, done ? QBX_TrackerExit::ReturnToIdle : QBX_TrackerExit::Stay};
    }
    default:
        return {};
    }
}

// --- pan

bool CViewTransform::HandlePanEvent(int code, QBX_ViewWindow &window, int x, int y)
{
    // Escape, Enter and a middle release end the pan and report true even when no pan was active;
    // every other code reports false.
    switch (code) {
    case EscapeKey:
    case EnterKey:
    case MiddleButtonUp:
        if (m_panActive) {
            if (window.HasMouseCapture())
                window.ReleaseMouse();
            SyncLinkedViews();
            m_panActive = false;
        }
        return true;
    case LeftArrowKey:
    case RightArrowKey:
    case UpArrowKey:
    case DownArrowKey: {
        const QPointF size = GetWorldSize();
        const QPointF origin = GetWorldOrigin();
        double dx = 0;
        double dy = 0;
        // Arrow keys shift the origin by 5% of the world size: with a width of 200, Left adds 10
        // to the origin x and Right subtracts 10.
        if (code == LeftArrowKey)
            dx = 0.05 * size.x();
        else if (code == RightArrowKey)
            dx = -0.05 * size.x();
        else if (code == UpArrowKey)
            dy = -0.05 * size.y();
        else
            dy = 0.05 * size.y();
        SetWorldOrigin(origin.x() + dx, origin.y() + dy);
        window.Invalidate(false);
        return false;
    }
    case LeftButtonDown:
    case MiddleButtonDoubleDown:
    case MiddleButtonDown:
        window.CaptureMouse();
        // A press while panning only stops the pan; otherwise the grabbed world point and the
        // origin are stored.
        if (m_panActive) {
            m_panActive = false;
            break;
        }
        m_panActive = true;
        m_panWorldPoint = ScreenToWorld(x, y);
        m_panOrigin = GetWorldOrigin();
        break;
    // A left release ends a pan but reports false, unlike a middle release.
    case LeftButtonUp:
        m_panActive = false;
        if (window.HasMouseCapture())
            window.ReleaseMouse();
        SyncLinkedViews();
        break;
    case MouseMove: {
        if (!m_panActive)
            break;
        // The origin is put back first so the cursor is mapped through the press-time view; the
        // shift then keeps the grabbed point under the cursor. Example: grabbed (10, 5) with the
        // cursor now at world (7, 5) and origin (0, 0) gives origin (3, 0). Without the reset the
        // shift would compound over moves.
        SetWorldOrigin(m_panOrigin.x(), m_panOrigin.y());
        const QPointF here = ScreenToWorld(x, y);
        SetWorldOrigin(m_panOrigin.x() + m_panWorldPoint.x() - here.x(),
                       m_panOrigin.y() + m_panWorldPoint.y() - here.y());
        window.Invalidate(false);
        SyncLinkedViews();
        break;
    }
    default:
        break;
    }
    return false;
}

QBX_TrackerAnswer CViewTransform::HandleArrowPanEvent(int code, int keyCode, QBX_ViewWindow &window,
                                                      int x, int y)
{
    // Arrow keys are mapped here as well as Return and Escape.
    if (code == KeyDown) {
        switch (keyCode) {
        case QBX_VirtualKey::Return:
            code = EnterKey;
            break;
        case QBX_VirtualKey::Escape:
            code = EscapeKey;
            break;
        case QBX_VirtualKey::Left:
            code = LeftArrowKey;
            break;
        case QBX_VirtualKey::Up:
            code = UpArrowKey;
            break;
        case QBX_VirtualKey::Right:
            code = RightArrowKey;
            break;
        case QBX_VirtualKey::Down:
            code = DownArrowKey;
            break;
        default:
            return {};
        }
    }
    // The range tests accept every code numerically from LeftArrowKey to DownArrowKey and from
    // MouseMove to MiddleButtonUp; other codes get the default answer.
    const bool known = code == EscapeKey || code == EnterKey
        || (code >= LeftArrowKey && code <= DownArrowKey) || code == LeftButtonDown
        || code == LeftButtonUp || (code >= MouseMove && code <= MiddleButtonUp);
    if (!known)
        return {};
    if (!HandlePanEvent(code, window, x, y))
        return {true, QBX_TrackerExit::Stay};
    const bool toIdle = code == EscapeKey || code == EnterKey;
    // A finished pan goes back to idle after Escape or Enter and pops the state after a middle
    // release.
    return {true, toIdle ? QBX_TrackerExit::ReturnToIdle : QBX_TrackerExit::PopState};
}
