// The view-level interaction states: idle, zoom window, zoom by mouse, pan, and the vertex and
// entity picking states. The trackers of the view transform do the work; a state turns the
// tracker's answer into a transition.
#include "framework/view/state_machine.h"

#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"

#include <algorithm>

using namespace QBX_EventCode;

namespace {

// True only when the event carries both a window and a view transform, which every tracker call
// here needs.
bool HasView(const QBX_Event &event)
{
    return event.GetWindow() && event.GetTransform();
}

// Turns a tracker's answer into the event's outcome. An unhandled answer leaves the event
// unhandled for the parent states; Stay only marks it handled; PopState returns to the state below
// without changing the sub-state.
void ApplyTrackerAnswer(QBX_Event &event, const QBX_TrackerAnswer &answer)
{
    if (!answer.handled)
        return;
    switch (answer.exit) {
    case QBX_TrackerExit::Stay:
        event.SetHandled(true);
        break;
    case QBX_TrackerExit::ReturnToIdle: {
        // Escape cancels; a finished zoom, Enter or a released pan is done.
        const bool escape = event.GetCode() == EscapeKey
            || (event.GetCode() == KeyDown && event.GetKeyCode() == QBX_VirtualKey::Escape);
        event.LeaveToIdle(escape ? QBX_EventValue::Cancelled : QBX_EventValue::Done);
        break;
    }
    case QBX_TrackerExit::PopState:
        event.SetTransition(QBX_Transition::Pop, QBX_SubState::NoChange);
        break;
    }
}

// Relies on the arrow key codes forming one contiguous range from Left to Down.
bool IsArrowKey(int key)
{
    return key >= QBX_VirtualKey::Left && key <= QBX_VirtualKey::Down;
}

} // namespace

// Idle is the bottom of the stack, so an event it leaves unhandled goes no further.
void QBX_StateMachine::HandleIdle(QBX_Event &event)
{
    switch (event.GetCode()) {
    // A plain left click is taken here and does nothing.
    case LeftButtonDown:
        event.SetHandled(true);
        break;
    case MiddleButtonDown:
        // A middle-button drag pans from anywhere; the pan state then sees this same press.
        event.SetPushTransition(QBX_StateId::Pan, QBX_SubState::NoChange);
        // Asks HandleEvent to offer this press again, now to the pan state, whose tracker receives
        // the press that starts the drag.
        event.RequestRepeat();
        break;
    case MouseWheel:
        // Zooms, but stays unhandled so that the window's default processing sees the wheel.
        if (HasView(event)) {
            event.GetTransform()->ZoomByWheel(*event.GetWindow(), event.GetKeyFlags(),
                                              event.GetWheelDelta(), event.GetPoint().x(),
                                              event.GetPoint().y());
            event.GetWindow()->Invalidate(true);
        }
        break;
    case KeyDown:
        // Arrow keys pan the view from idle through the same tracker the pan state uses, with the
        // key code passed on.
        if (IsArrowKey(event.GetKeyCode()) && HasView(event)) {
            const QPoint p = event.GetPoint();
            ApplyTrackerAnswer(event,
                               event.GetTransform()->HandleArrowPanEvent(
                                   KeyDown, event.GetKeyCode(), *event.GetWindow(), p.x(), p.y()));
        }
        break;
    case SetCursor:
        event.SetCursorId(QBX_CursorId::Arrow);
        break;
    default:
        break;
    }
}

// Window zoom: the four input codes go to the zoom-window tracker, and its answer decides whether
// to stay or leave. Without a view, only Escape leaves, as cancelled.
void QBX_StateMachine::HandleZoomWindow(QBX_Event &event)
{
    switch (event.GetCode()) {
    case EscapeKey:
    case LeftButtonDown:
    case MouseMove:
    case KeyDown:
        if (HasView(event)) {
            const QPoint p = event.GetPoint();
            ApplyTrackerAnswer(
                event,
                event.GetTransform()->HandleZoomWindowState(event.GetCode(), event.GetKeyCode(),
                                                            *event.GetWindow(), p.x(), p.y()));
        } else if (event.GetCode() == EscapeKey) {
            event.LeaveToIdle(QBX_EventValue::Cancelled);
        }
        break;
    case SetCursor:
        event.SetCursorId(QBX_CursorId::ZoomWindow);
        break;
    case PromptLinePrefix:
        event.SetText(QStringLiteral("Enter Window Corner"));
        break;
    case PromptLineSuffix:
        event.SetText(QStringLiteral("esc=quit"));
        break;
    case ContextMenu:
        event.SetContextMenu(QBX_StateMenuId, QStringLiteral("Cancel"));
        break;
    default:
        break;
    }
}

// Mouse zoom: every code not listed below goes to the zoom-by-mouse tracker, Escape and Enter
// included.
void QBX_StateMachine::HandleZoomMouse(QBX_Event &event)
{
    switch (event.GetCode()) {
    case MouseWheel:
        // A wheel is taken here only while the left button is held; otherwise it is left to the
        // parent states.
        if (event.HasKeyFlags(QBX_KeyFlag::LeftButton))
            event.SetHandled(true);
        break;
    case SetCursor:
        event.SetCursorId(QBX_CursorId::ZoomMouse);
        break;
    case PromptLinePrefix:
        event.SetText(QStringLiteral("Move the mouse up or down to zoom in and out"));
        break;
    case PromptLineSuffix:
        event.SetText(QStringLiteral("esc,enter=done"));
        break;
    case ContextMenu:
        event.SetContextMenu(QBX_StateMenuId, QStringLiteral("Done"));
        break;
    default:
        if (HasView(event)) {
            const QPoint p = event.GetPoint();
            ApplyTrackerAnswer(
                event,
                event.GetTransform()->HandleZoomMouseEvent(event.GetCode(), event.GetKeyCode(),
                                                           *event.GetWindow(), p.x(), p.y()));
        } else if (event.GetCode() == EscapeKey || event.GetCode() == EnterKey) {
            event.LeaveToIdle(event.GetCode() == EscapeKey ? QBX_EventValue::Cancelled
                                                           : QBX_EventValue::Done);
        }
        break;
    }
}

// Pan works like mouse zoom, but every unlisted code goes to the pan tracker, the same one idle
// uses for arrow keys.
void QBX_StateMachine::HandlePan(QBX_Event &event)
{
    switch (event.GetCode()) {
    case SetCursor:
        event.SetCursorId(QBX_CursorId::Pan);
        break;
    case PromptLinePrefix:
        event.SetText(
            QStringLiteral("Move the mouse while keeping the primary mouse button pressed"));
        break;
    case PromptLineSuffix:
        event.SetText(QStringLiteral("esc=done"));
        break;
    case ContextMenu:
        event.SetContextMenu(QBX_StateMenuId, QStringLiteral("Done"));
        break;
    default:
        if (HasView(event)) {
            const QPoint p = event.GetPoint();
            ApplyTrackerAnswer(
                event,
                event.GetTransform()->HandleArrowPanEvent(event.GetCode(), event.GetKeyCode(),
                                                          *event.GetWindow(), p.x(), p.y()));
        } else if (event.GetCode() == EscapeKey || event.GetCode() == EnterKey) {
            event.LeaveToIdle(event.GetCode() == EscapeKey ? QBX_EventValue::Cancelled
                                                           : QBX_EventValue::Done);
        }
        break;
    }
}

// Vertex add takes only Escape, the action name and the context menu; everything else goes to its
// parent states.
void QBX_StateMachine::HandleVertexAdd(QBX_Event &event)
{
    switch (event.GetCode()) {
    case EscapeKey:
        event.LeaveToIdle(QBX_EventValue::Cancelled);
        break;
    case ActionName:
        event.SetText(QStringLiteral("Add Vertices"));
        break;
    case ContextMenu:
        // The menu gets its filter entry only when the selector has two or more filters.
        event.SetContextMenu(QBX_StateMenuId,
                             GetSelector().filters.size() >= 2
                                 ? QStringLiteral("DoneSnapFilterCancel")
                                 : QStringLiteral("DoneSnapCancel"));
        break;
    default:
        break;
    }
}

// Picking for the vertex and entity states. A drag or click is tracked, turned into a world box on
// release, and applied to the entity manager through the selector settings.
void QBX_StateMachine::HandlePicking(QBX_Event &event, int state)
{
    // Only VertexDelete and VertexMove pick vertices; any other state picks entities.
    const bool vertices = state == QBX_StateId::VertexDelete || state == QBX_StateId::VertexMove;
    QBX_EntityManagerInterface *manager = GetContext().GetEntityManager();
    QBX_SelectorSettings &selector = GetSelector();
    switch (event.GetCode()) {
    case EnteringState:
        selector.operation = QBX_SelectorSettings::OperationToggle;
        selector.region = QBX_SelectorSettings::RegionOwnTest;
        selector.matchMode
            = vertices ? QBX_SelectorSettings::MatchVertices : QBX_SelectorSettings::MatchEntities;
        // Called after the defaults are set, so an override of ConfigureSelector can change any of
        // them.
        ConfigureSelector(selector);
        event.SetHandled(true);
        break;
    case LeftButtonDown:
    case MouseMove:
        if (HasView(event)) {
            const QPoint p = event.GetPoint();
            event.GetTransform()->TrackDragRect(event.GetCode(), *event.GetWindow(), p.x(), p.y());
            event.SetHandled(true);
        }
        break;
    case LeftButtonUp:
        if (HasView(event)) {
            const QPoint p = event.GetPoint();
            const QBX_WorldRect box = event.GetTransform()->GetDragOrPickBox(
                LeftButtonUp, *event.GetWindow(), p.x(), p.y());
            // Normalises the box whatever the drag direction, with top taking the larger y.
            // Example: left 8, right 3, top 1, bottom 6 gives left 3, right 8, top 6, bottom 1.
            selector.left = std::min(box.left, box.right);
            selector.right = std::max(box.left, box.right);
            selector.top = std::max(box.top, box.bottom);
            selector.bottom = std::min(box.top, box.bottom);
            // Repaints only when the manager reports that applying the selector changed something.
            if (manager && manager->ApplySelector(selector))
                UpdateAllViews();
            event.SetHandled(true);
        }
        break;
    case EscapeKey:
        // Escape drops the picks made so far: vertex selections in vertex states, the user
        // selection set otherwise.
        if (manager) {
            if (vertices)
                manager->ClearVertexSelections();
            else
                manager->ClearSelectionSet(QBX_EntityManagerInterface::UserSelectionSet);
        }
        UpdateAllViews();
        event.LeaveToIdle(QBX_EventValue::Cancelled);
        break;
    case SetCursor:
        event.SetCursorId(QBX_CursorId::Pick);
        break;
    case ActionName:
        // VertexMove and VertexDelete get vertex action names; any other state is named as
        // deleting an entity.
        if (state == QBX_StateId::VertexMove)
            event.SetText(QStringLiteral("Move Vertices"));
        else
            event.SetText(vertices ? QStringLiteral("Delete Vertices")
                                   : QStringLiteral("Delete Entity"));
        break;
    case ContextMenu:
        event.SetContextMenu(QBX_StateMenuId,
                             selector.filters.size() >= 2 ? QStringLiteral("DoneFilterCancel")
                                                          : QStringLiteral("DoneCancel"));
        break;
    default:
        break;
    }
}
