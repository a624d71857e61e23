// The engine of the state machine (dispatch, stack moves, prompts) and the tables of state
// names, event names and parent states.
#include "framework/view/state_machine.h"

#include "framework/view/prompt_line_logic.h"
#include "framework/view/view_transform.h"

#include <array>
#include <utility>

using namespace QBX_EventCode;

namespace {

// One table row: the state's id, the name GetStateName gives for it, and the parent that Dispatch
// passes the state's unhandled events to.
struct StateRow
{
    int id;
    const char *name;
    int parent;
};

// A row with no parent ends Dispatch's walk.
constexpr int kNone = QBX_Transition::NoState;

// clang-format off
constexpr std::array<StateRow, 33> kStates = {{
    {QBX_StateId::Idle, "QBX_S_IDLE", kNone},
    {QBX_StateId::ZoomWindow, "QBX_S_ZOOM_WINDOW", QBX_StateId::Idle},
    {QBX_StateId::ZoomMouse, "QBX_S_ZOOM_MOUSE", QBX_StateId::Idle},
    {QBX_StateId::Pan, "QBX_S_PAN", QBX_StateId::Idle},
    {QBX_StateId::VertexAdd, "QBX_S_VERTEX_ADD", QBX_StateId::Idle},
    {QBX_StateId::VertexMove, "QBX_S_VERTEX_MOVE", QBX_StateId::VertexDelete},
    {QBX_StateId::VertexDelete, "QBX_S_VERTEX_DELETE", QBX_StateId::Idle},
    {QBX_StateId::AddPoint, "QBX_S_ADD_POINT", QBX_StateId::Idle},
    {QBX_StateId::AddLine, "QBX_S_ADD_LINE", QBX_StateId::AddPoint},
    {QBX_StateId::AddPolyline, "QBX_S_ADD_POLYLINE", QBX_StateId::AddPoint},
    {QBX_StateId::AddPolygon, "QBX_S_ADD_POLYGON", QBX_StateId::AddPolyline},
    {QBX_StateId::EntityDelete, "QBX_S_ENTITY_DELETE", QBX_StateId::Idle},
    {QBX_StateId::EntityMove, "QBX_S_ENTITY_MOVE", QBX_StateId::EntityDelete},
    {QBX_StateId::EntityRotate, "QBX_S_ENTITY_ROTATE", QBX_StateId::EntityDelete},
    {QBX_StateId::EntityScale, "QBX_S_ENTITY_SCALE", QBX_StateId::EntityDelete},
    {QBX_StateId::EntityCopy, "QBX_S_ENTITY_COPY", QBX_StateId::EntityDelete},
    {QBX_StateId::AddToolsTextBox, "QBX_S_ADD_TOOLS_TEXT_BOX", QBX_StateId::AddPoint},
    {QBX_StateId::AddToolsWaterLevel, "QBX_S_ADD_TOOLS_WATER_LEVEL", QBX_StateId::AddPoint},
    {QBX_StateId::AddToolsContourLabel, "QBX_S_ADD_TOOLS_CONTOUR_LABEL", QBX_StateId::AddPoint},
    {QBX_StateId::AddToolsLoadImage, "QBX_S_ADD_TOOLS_LOAD_IMAGE", QBX_StateId::AddPoint},
    {QBX_StateId::AddToolsLine, "QBX_S_ADD_TOOLS_LINE", QBX_StateId::AddLine},
    {QBX_StateId::AddToolsArrow, "QBX_S_ADD_TOOLS_ARROW", QBX_StateId::AddLine},
    {QBX_StateId::AddToolsMeasure, "QBX_S_ADD_TOOLS_MEASURE", QBX_StateId::AddLine},
    {QBX_StateId::AddToolsRect, "QBX_S_ADD_TOOLS_RECT", QBX_StateId::AddLine},
    {QBX_StateId::AddToolsCircle, "QBX_S_ADD_TOOLS_CIRCLE", QBX_StateId::AddToolsRect},
    {QBX_StateId::AddToolsAxes, "QBX_S_ADD_TOOLS_AXES", QBX_StateId::AddLine},
    {QBX_StateId::AddToolsPencil, "QBX_S_ADD_TOOLS_PENCIL", QBX_StateId::AddToolsPolyline},
    {QBX_StateId::AddToolsPolyline, "QBX_S_ADD_TOOLS_POLYLINE", QBX_StateId::AddPolyline},
    {QBX_StateId::AddToolsPolygon, "QBX_S_ADD_TOOLS_POLYGON", QBX_StateId::AddToolsPolyline},
    {QBX_StateId::AddToolsDimAngle, "QBX_S_ADD_TOOLS_DIM_ANGLE", QBX_StateId::AddToolsPolyline},
    {QBX_StateId::AddToolsDimLength, "QBX_S_ADD_TOOLS_DIM_LENGTH", QBX_StateId::AddToolsPolyline},
    {QBX_StateId::AddToolsDimWidth, "QBX_S_ADD_TOOLS_DIM_WIDTH", QBX_StateId::AddToolsDimLength},
    {QBX_StateId::AddToolsDimHeight, "QBX_S_ADD_TOOLS_DIM_HEIGHT", QBX_StateId::AddToolsDimLength},
}};
// clang-format on

// The eraser has a name but neither a handler nor a parent.
constexpr StateRow kEraser = {QBX_StateId::ToolsEraser, "QBX_S_TOOLS_ERASER", kNone};

// The eraser is checked first, then the table in order; an id in neither gives null, which callers
// turn into no parent and a numeric name.
const StateRow *FindState(int id)
{
    if (id == kEraser.id)
        return &kEraser;
    for (const StateRow &row : kStates) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// GetEventName indexes this by code minus DelKey, so the names follow the key codes from DelKey to
// CloseKey in order.
constexpr std::array<const char *, 11> kKeyEventNames
    = {"DEL_KEY",        "ESCAPE_KEY",      "ENTER_KEY",
       "ASTERIX_KEY",    "UNDO_KEY",        "EQUIVALENT_TO_ENTER_KEY",
       "LEFT_ARROW_KEY", "RIGHT_ARROW_KEY", "UP_ARROW_KEY",
       "DOWN_ARROW_KEY", "CLOSE_KEY"};

// Indexed by code minus LeftButtonDoubleDown, covering the codes up to PromptLineSuffix in order.
constexpr std::array<const char *, 18> kMouseEventNames = {"LEFT_BUTTON_DOUBLE_DOWN",
                                                           "LEFT_BUTTON_DOWN",
                                                           "LEFT_BUTTON_UP",
                                                           "RIGHT_BUTTON_DOWN",
                                                           "RIGHT_BUTTON_UP",
                                                           "MOUSE_MOVE",
                                                           "MIDDLE_BUTTON_DOUBLEDOWN",
                                                           "MIDDLE_BUTTON_DOWN",
                                                           "MIDDLE_BUTTON_UP",
                                                           "MOUSE_WHEEL",
                                                           "KEY_DOWN",
                                                           "KEY_UP",
                                                           "SET_CURSOR",
                                                           "ENTERING_STATE",
                                                           "LEAVING_STATE",
                                                           "MOUSE_HOVER_POINT",
                                                           "PROMPT_LINE_PREFIX",
                                                           "PROMPT_LINE_SUFFIX"};

} // namespace

// --- QBX_StateMachineBase

QBX_StateMachineBase::QBX_StateMachineBase(QBX_CADContext *documentContext)
    : m_stack {QBX_StateEntry {false, QBX_StateId::Idle, QBX_SubState::FirstPoint}}
{
    // The stack begins with one idle entry pushed without notification; PopState never removes the
    // last entry, so idle stays at the bottom.
    m_context.SetParent(documentContext);
}

int QBX_StateMachineBase::GetParentState(int) const
{
    // With no parents, the base machine's Dispatch stops after the current state's handler.
    return QBX_Transition::NoState;
}

void QBX_StateMachineBase::OnSubStateChanged(QBX_StateEntry &, int) { }

QString QBX_StateMachineBase::GetStateName(int state) const
{
    return QString::number(state);
}

QString QBX_StateMachineBase::GetEventName(int code) const
{
    return QString::number(code);
}

int QBX_StateMachineBase::GetCurrentState() const
{
    return m_stack.empty() ? QBX_Transition::NoState : m_stack.back().state;
}

int QBX_StateMachineBase::GetCurrentSubState() const
{
    return m_stack.empty() ? QBX_SubState::None : m_stack.back().subState;
}

QBX_PromptLineLogic *QBX_StateMachineBase::GetPromptLine() const
{
    // Null without a host; callers check before using it.
    return m_host ? m_host->GetPromptLine() : nullptr;
}

void QBX_StateMachineBase::UpdateAllViews()
{
    if (m_host)
        m_host->UpdateAllViews();
}

// Passes the event up the parent chain until a handler marks it handled or idle has had it. Each
// parent is pushed as a temporary top entry without notification, so HandleStateEvent sees it as
// current: an unhandled event in AddToolsCircle is offered to AddToolsRect, AddLine, AddPoint and
// then Idle.
void QBX_StateMachineBase::Dispatch(QBX_Event &event)
{
    const std::size_t depth = m_stack.size();
    for (;;) {
        HandleStateEvent(event);
        const int state = GetCurrentState();
        if (event.IsHandled() || state == QBX_StateId::Idle)
            break;
        // A state outside the tables (or a parent table with a loop) has no way up to idle:
        // the event is left to the window's default handling.
        const int parent = GetParentState(state);
        if (parent == QBX_Transition::NoState || parent == state)
            break;
        PushState(parent, false);
        // Stops if the stack is no deeper than where the dispatch began, as when a handler removed
        // entries.
        if (m_stack.size() <= depth)
            break;
    }
    // The parents' entries are temporary; they go without notification.
    if (m_stack.size() > depth)
        m_stack.resize(depth);
}

// Runs the event through Dispatch only: a transition or sub-state the handler sets is not applied,
// but the caller can read the handler's text from the returned event.
QBX_Event QBX_StateMachineBase::Notify(int code, int value)
{
    QBX_Event event(code, value);
    Dispatch(event);
    return event;
}

// The full path of an input event: dispatch, then the transition and sub-state the handler chose,
// repeated while the handler asks for a repeat and the repeat count is at most kMaxRepeats.
void QBX_StateMachineBase::HandleEvent(QBX_Event &event)
{
    for (;;) {
        Dispatch(event);
        // A replacing transition unwinds through ApplyTransition with the event's value as the
        // leave value; any other is pushed without notification.
        if (event.IsReplace())
            ApplyTransition(event.GetTransition(), event.GetValue());
        else
            PushState(event.GetTransition(), false);
        SetSubState(event.GetSubState());
        if (!event.IsRepeatRequested() || event.GetRepeatCount() > kMaxRepeats)
            break;
        event.ResetResult();
    }
    // Typed text that no state could read as a point stays in the edit field; say why.
    if (event.GetCode() == EnterKey) {
        if (QBX_PromptLineLogic *prompt = GetPromptLine())
            prompt->ReportRejectedInput();
    }
}

void QBX_StateMachineBase::SetState(int state)
{
    // A direct switch: every state above idle is left with the Cancelled value before the new one
    // is pushed.
    ApplyTransition(state, QBX_EventValue::Cancelled);
}

void QBX_StateMachineBase::PushState(int state, bool notify)
{
    if (m_stack.empty())
        return;
    // The leaving notice goes to the state being covered, before the push; the new entry keeps the
    // current sub-state and records whether it was notified, which PopState checks.
    if (notify)
        Notify(LeavingState, QBX_EventValue::Cancelled);
    m_stack.push_back({notify, state, m_stack.back().subState});
    if (notify) {
        Notify(EnteringState, QBX_EventValue::Entering);
        RefreshPrompt();
    }
}

void QBX_StateMachineBase::PopState(int leaveValue)
{
    // The bottom entry is never popped.
    if (m_stack.size() <= 1)
        return;
    // Entries pushed without notification, such as Dispatch's parents, leave silently; otherwise
    // the top state gets leaveValue and the uncovered state an entering notice.
    const bool notify = m_stack.back().notify;
    if (notify)
        Notify(LeavingState, leaveValue);
    m_stack.pop_back();
    if (notify) {
        Notify(EnteringState, QBX_EventValue::Entering);
        RefreshPrompt();
    }
}

void QBX_StateMachineBase::ApplyTransition(int code, int leaveValue)
{
    if (code == QBX_Transition::Stay)
        return;
    if (code == QBX_Transition::Pop) {
        PopState(leaveValue);
        return;
    }
    if (m_stack.empty())
        return;
    // Any other code first unwinds to the bottom entry, each pop with leaveValue. The new state is
    // pushed only if it differs from the one that was current, so choosing the active state again
    // leaves the machine at idle: from Idle, AddLine, the code AddLine pops AddLine and pushes
    // nothing.
    const int previous = GetCurrentState();
    while (m_stack.size() > 1)
        PopState(leaveValue);
    if (code != QBX_Transition::ToIdle && code != previous)
        PushState(code, true);
}

void QBX_StateMachineBase::SetSubState(int subState)
{
    if (subState == QBX_SubState::NoChange || m_stack.empty())
        return;
    // The hook sees the entry while it still holds the old sub-state.
    OnSubStateChanged(m_stack.back(), subState);
    m_stack.back().subState = subState;
    // The prompt is asked for again after every sub-state change.
    RefreshPrompt();
}

void QBX_StateMachineBase::RefreshPrompt()
{
    // The states supply both parts as event text through Dispatch: prefix "A" and suffix "B" make
    // "A [B]", and an empty suffix leaves just "A". The text is kept even with no prompt line.
    const QString prefix = Notify(PromptLinePrefix, QBX_EventValue::Default).GetText();
    const QString suffix = Notify(PromptLineSuffix, QBX_EventValue::Default).GetText();
    m_promptText = prefix;
    if (!suffix.isEmpty())
        m_promptText += QStringLiteral(" [") + suffix + QStringLiteral("]");
    if (QBX_PromptLineLogic *prompt = GetPromptLine())
        prompt->SetPromptText(m_promptText);
}

// --- QBX_StateMachine: tables

QBX_StateMachine::QBX_StateMachine(QBX_CADContext *documentContext)
    : QBX_StateMachineBase(documentContext)
{
}

int QBX_StateMachine::GetParentState(int state) const
{
    const StateRow *row = FindState(state);
    // Parents come from the table, so the walk for an unknown id or the eraser ends at once.
    return row ? row->parent : QBX_Transition::NoState;
}

void QBX_StateMachine::OnSubStateChanged(QBX_StateEntry &, int) { }

QString QBX_StateMachine::GetStateName(int state) const
{
    const StateRow *row = FindState(state);
    return row ? QString::fromLatin1(row->name) : QString::number(state);
}

QString QBX_StateMachine::GetEventName(int code) const
{
    // Codes outside both ranges are named by their number.
    if (code >= DelKey && code <= CloseKey)
        return QString::fromLatin1(kKeyEventNames[code - DelKey]);
    if (code >= LeftButtonDoubleDown && code <= PromptLineSuffix)
        return QString::fromLatin1(kMouseEventNames[code - LeftButtonDoubleDown]);
    return QString::number(code);
}

void QBX_StateMachine::ConfigureSelector(QBX_SelectorSettings &) { }

void QBX_StateMachine::HandleStateEvent(QBX_Event &event)
{
    const int state = GetCurrentState();
    // The seven picking states share one handler that gets the state id; every id not listed, the
    // eraser included, goes to HandleToolState.
    switch (state) {
    case QBX_StateId::Idle:
        HandleIdle(event);
        break;
    case QBX_StateId::ZoomWindow:
        HandleZoomWindow(event);
        break;
    case QBX_StateId::ZoomMouse:
        HandleZoomMouse(event);
        break;
    case QBX_StateId::Pan:
        HandlePan(event);
        break;
    case QBX_StateId::VertexAdd:
        HandleVertexAdd(event);
        break;
    case QBX_StateId::VertexMove:
    case QBX_StateId::VertexDelete:
    case QBX_StateId::EntityDelete:
    case QBX_StateId::EntityMove:
    case QBX_StateId::EntityRotate:
    case QBX_StateId::EntityScale:
    case QBX_StateId::EntityCopy:
        HandlePicking(event, state);
        break;
    case QBX_StateId::AddPoint:
        HandleAddPoint(event);
        break;
    case QBX_StateId::AddLine:
        HandleAddLine(event);
        break;
    case QBX_StateId::AddPolyline:
        HandleAddPolyline(event, false);
        break;
    case QBX_StateId::AddPolygon:
        HandleAddPolyline(event, true);
        break;
    default:
        HandleToolState(event, state);
        break;
    }
}

// --- points of events

bool QBX_StateMachine::GetEventPoint(QBX_Event &event, QPointF reference)
{
    switch (event.GetCode()) {
    // Enter is marked handled even when the text cannot be read, so it is not passed up to parent
    // states; the text stays in the field for ReportRejectedInput.
    case EnterKey: {
        event.SetHandled(true);
        QBX_PromptLineLogic *prompt = GetPromptLine();
        QPointF point;
        if (!prompt || !prompt->ParseTypedPoint(point, reference))
            return false;
        event.SetWorldPoint(point);
        return true;
    }
    case LeftButtonDown:
    case MouseMove:
        // A mouse event needs a world point already or a view transform to compute one.
        if (!event.HasWorldPoint() && !event.GetTransform())
            return false;
        GetSnappedPoint(event);
        event.SetHandled(true);
        return true;
    default:
        return false;
    }
}

QPointF QBX_StateMachine::GetSnappedPoint(QBX_Event &event)
{
    // A world point already set is returned unchanged; so is the current one when there is no
    // transform to convert with.
    if (event.HasWorldPoint() || !event.GetTransform())
        return event.GetWorldPoint();
    QBX_SnapQuery query;
    query.transform = event.GetTransform();
    query.pixel = event.GetPoint();
    const QBX_ToolEntityInterface *tool = GetContext().GetToolEntity();
    // The tool's first anchor point is passed as a snapping reference, only when the tool is
    // selectable and has one.
    if (tool && tool->IsSelectable() && tool->GetNumAnchorPoints() > 0)
        query.referencePoints.push_back(tool->GetAnchorPoint(0));
    // Without an entity manager the pixel is converted with no snapping.
    if (QBX_EntityManagerInterface *manager = GetContext().GetEntityManager())
        event.SetWorldPoint(manager->Snap(query));
    else
        event.SetWorldPoint(event.GetTransform()->ScreenToWorldPoint(event.GetPoint()));
    return event.GetWorldPoint();
}
