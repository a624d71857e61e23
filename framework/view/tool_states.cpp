// The tool-creation states. Three generic point-entry states do the clicking (add point, add
// line, add polyline or polygon); each tool state below them creates its tool when entered,
// names its action and, for a few tools, adds one rule. The points are collected in the
// context's tool entity; a tool left as done passes to the entity manager.
#include "framework/view/state_machine.h"

#include "framework/view/prompt_line_logic.h"

#include <cfloat>
#include <optional>

using namespace QBX_EventCode;

namespace {

// Key code compared in KeyDown and KeyUp events by the rectangle tool state to switch the shape
// constraint.
constexpr int kShiftKey = 16;

// One row per tool state, looked up by FindTool and read by HandleToolState.
struct ToolRow
{
    int state;
    // Empty: entering the state creates no tool, and the entity keeps whatever tool it already
    // holds.
    std::optional<QBX_ToolKind> kind;
    const char *actionName; // null: the state names no action
};

// clang-format off
constexpr ToolRow kTools[] = {
    {QBX_StateId::AddToolsTextBox, QBX_ToolKind::TextBox, "Text Box"},
    {QBX_StateId::AddToolsWaterLevel, QBX_ToolKind::WaterLevel, "Water Level"},
    {QBX_StateId::AddToolsContourLabel, std::nullopt, nullptr},
    {QBX_StateId::AddToolsLoadImage, std::nullopt, nullptr},
    {QBX_StateId::AddToolsLine, QBX_ToolKind::Line, "Line"},
    {QBX_StateId::AddToolsArrow, QBX_ToolKind::Arrow, "Arrow"},
    {QBX_StateId::AddToolsMeasure, QBX_ToolKind::Measure, "Measure"},
    {QBX_StateId::AddToolsRect, QBX_ToolKind::Rectangle, "Rectangle"},
    {QBX_StateId::AddToolsCircle, QBX_ToolKind::Circle, "Circle"},
    {QBX_StateId::AddToolsAxes, QBX_ToolKind::Axes, "Axes"},
    {QBX_StateId::AddToolsPencil, std::nullopt, nullptr},
    {QBX_StateId::AddToolsPolyline, QBX_ToolKind::PolyLine, nullptr},
    {QBX_StateId::AddToolsPolygon, QBX_ToolKind::PolyGon, nullptr},
    {QBX_StateId::AddToolsDimAngle, QBX_ToolKind::DimAngle, "Dimension Angle"},
    {QBX_StateId::AddToolsDimLength, QBX_ToolKind::DimLength, "Dimension Length"},
    {QBX_StateId::AddToolsDimWidth, QBX_ToolKind::DimWidth, "Dimension Width"},
    {QBX_StateId::AddToolsDimHeight, QBX_ToolKind::DimHeight, "Dimension Height"},
};
// clang-format on

const ToolRow *FindTool(int state)
{
    // Linear scan. The first row whose state matches wins, and a state missing from the table
    // gives null, which makes HandleToolState ignore the event.
    for (const ToolRow &row : kTools) {
        if (row.state == state)
            return &row;
    }
    return nullptr;
}

} // namespace

// Gives the context's tool entity a new tool of this kind only when the entity exists and holds no
// tool yet. Entering the state again, or with a tool already set, keeps the existing tool.
void QBX_StateMachine::CreateToolOnce(QBX_ToolKind kind)
{
    QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
    if (!entity || entity->GetTool())
        return;
    entity->SetTool(entity->MakeTool(kind));
}

// Finds the event's world point and copies it to point. Relative prompt input is read against the
// last vertex entered in the tool entity. Without an entity the reference is DBL_MAX on both axes,
// the unset reference, so typed input counts as absolute. On false, point is left untouched.
bool QBX_StateMachine::TakeEventPoint(QBX_Event &event, QPointF &point)
{
    const QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
    const QPointF reference = entity ? entity->GetLastEnteredVertex() : QPointF(DBL_MAX, DBL_MAX);
    if (!GetEventPoint(event, reference))
        return false;
    point = event.GetWorldPoint();
    return true;
}

// Single-point entry. In the first-point step, one click or an Enter with a valid point completes
// the tool and leaves to idle as done. Moving the mouse drags the pending vertex and updates hover
// and snap markers. Leaving either hands the tool to the entity manager or drops it.
void QBX_StateMachine::HandleAddPoint(QBX_Event &event)
{
    QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
    QBX_EntityManagerInterface *manager = GetContext().GetEntityManager();
    const int sub = GetCurrentSubState();
    QPointF point;
    switch (event.GetCode()) {
    // Prepares the entity for a fresh drawing: it is cleared, made selectable, and its tool, if
    // any, is marked as being drawn. The tool may have been created by a tool state whose handler
    // ran first and left this event unhandled.
    case EnteringState:
        if (entity) {
            entity->Reset();
            entity->SetSelectable(true);
            if (QBX_DrawingToolInterface *tool = entity->GetTool())
                tool->SetBeingDrawn(true);
        }
        if (QBX_PromptLineLogic *prompt = GetPromptLine())
            prompt->FocusInput();
        event.SetHandled(true);
        break;
    case EnterKey:
    case LeftButtonDown:
        // Only the first step accepts a point; after the sub-state moves on, clicks are left to
        // the parent states.
        if (sub != QBX_SubState::FirstPoint)
            break;
        // When no point can be found (no snapped point, or prompt text that does not parse),
        // nothing changes and the state stays.
        if (TakeEventPoint(event, point) && entity) {
            entity->TakePoint(point);
            UpdateAllViews();
            event.LeaveToIdle(QBX_EventValue::Done);
        }
        break;
    case MouseMove:
        // Hover tracking runs on every move, whatever the step, so snap candidates follow the
        // cursor.
        if (manager && event.GetTransform())
            manager->TrackHover(event.GetTransform(), event.GetPoint());
        // Moves the last vertex to the cursor instead of adding one, so the drawing follows the
        // mouse until a click takes the point.
        if (sub == QBX_SubState::FirstPoint && TakeEventPoint(event, point) && entity) {
            entity->MoveLastVertex(point);
            UpdateAllViews();
        }
        event.SetHandled(true);
        break;
    case MouseHoverPoint:
        // Repaints only when the manager reports that the snap marker changed.
        if (manager && event.GetTransform()
            && manager->UpdateObjectSnapMarker(event.GetTransform(), event.GetPoint()))
            UpdateAllViews();
        event.SetHandled(true);
        break;
    // Runs on every way out; the event's value tells a finished drawing (Done) from a cancel such
    // as Escape.
    case LeavingState:
        if (entity) {
            std::unique_ptr<QBX_DrawingToolInterface> tool;
            // A tool without a single entered point is no drawing: it is dropped, never added.
            const bool hasPoints = entity->GetNumEnteredVertices() > 0;
            if (entity->GetTool())
                tool = entity->TakeTool();
            // The tool is kept only on a Done exit, with at least one point and an entity manager
            // to own it; it passes to the manager by move.
            if (tool && event.GetValue() == QBX_EventValue::Done && hasPoints && manager) {
                tool->SetBeingDrawn(false);
                manager->AddTool(std::move(tool));
            }
            // A tool that was not handed over is destroyed here, before the entity is reset.
            tool.reset();
            entity->SetSelectable(false);
            entity->Reset();
            // Clears the mark set by FinishOnce, so the next FinishOnce after this reset counts
            // again.
            entity->ClearFinishOnce();
        }
        UpdateAllViews();
        if (manager) {
            // Snap marker and tracking are cleared so nothing from this drawing shows in the next
            // state.
            manager->ClearSnapMarker();
            manager->ResetSnapTracking();
        }
        event.SetHandled(true);
        break;
    case EscapeKey:
        event.LeaveToIdle(QBX_EventValue::Cancelled);
        break;
    case SetCursor:
        event.SetCursorId(QBX_CursorId::Hidden);
        break;
    case PromptLinePrefix:
        event.SetText(QStringLiteral("Enter Point"));
        break;
    case PromptLineSuffix:
        event.SetText(QStringLiteral("esc,enter=done"));
        break;
    default:
        break;
    }
}

// Two-point entry. The first accepted point moves the step to SecondPoint and the second finishes.
// Example: clicks at (0,0) then (5,2) take two vertices, and the second click leaves to idle as
// done. Events not handled here go to the parent states.
void QBX_StateMachine::HandleAddLine(QBX_Event &event)
{
    QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
    const int sub = GetCurrentSubState();
    // Outside these two steps, clicks and moves are left to the parent states.
    const bool pointStep = sub == QBX_SubState::FirstPoint || sub == QBX_SubState::SecondPoint;
    QPointF point;
    switch (event.GetCode()) {
    case EnterKey:
    case LeftButtonDown:
        if (!pointStep)
            break;
        if (TakeEventPoint(event, point) && entity) {
            entity->TakePoint(point);
            UpdateAllViews();
            if (sub == QBX_SubState::FirstPoint)
                event.StaySubState(QBX_SubState::SecondPoint);
            else
                event.LeaveToIdle(QBX_EventValue::Done);
        }
        break;
    case MouseMove:
        if (pointStep && TakeEventPoint(event, point) && entity) {
            entity->MoveLastVertex(point);
            UpdateAllViews();
        }
        break;
    case PromptLinePrefix:
        if (sub == QBX_SubState::FirstPoint)
            event.SetText(QStringLiteral("Enter First Vertex"));
        else if (sub == QBX_SubState::SecondPoint)
            event.SetText(QStringLiteral("Enter Second Vertex"));
        break;
    default:
        break;
    }
}

// Vertex-by-vertex entry for polylines and polygons. The step goes FirstPoint, then SecondPoint,
// then stays at FurtherPoints for every later point, so three clicks give three vertices with the
// sub-state at FurtherPoints. A drawing ends with the prompt's close command or through the tool
// states below.
void QBX_StateMachine::HandleAddPolyline(QBX_Event &event, bool polygon)
{
    QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
    const int sub = GetCurrentSubState();
    const bool pointStep = sub == QBX_SubState::FirstPoint || sub == QBX_SubState::SecondPoint
        || sub == QBX_SubState::FurtherPoints;
    QPointF point;
    switch (event.GetCode()) {
    case EnteringState:
        // The polygon marks the entity closed before its parent, the polyline, runs; only the
        // first mark after a reset counts.
        if (entity)
            entity->FinishOnce(polygon);
        break;
    case EnterKey:
    case LeftButtonDown:
        // A point found from the mouse or from the prompt text becomes a new vertex; when none is
        // found, Enter may carry a command instead.
        if (TakeEventPoint(event, point)) {
            if (!entity)
                break;
            entity->TakePoint(point);
            if (sub == QBX_SubState::FirstPoint)
                event.StaySubState(QBX_SubState::SecondPoint);
            else if (sub == QBX_SubState::SecondPoint)
                event.StaySubState(QBX_SubState::FurtherPoints);
            // Further points leave the transition alone: a dimension tool may have asked to
            // finish with this click.
            event.SetHandled(true);
            UpdateAllViews();
            break;
        }
        // A click without a point does nothing; only Enter goes on to read the prompt line as a
        // command.
        if (event.GetCode() != EnterKey)
            break;
        if (QBX_PromptLineLogic *prompt = GetPromptLine()) {
            if (prompt->IsUndoCommand()) {
                // Undo removes a vertex only while two or more are entered, so at least one always
                // stays.
                if (entity && entity->GetNumEnteredVertices() >= 2) {
                    entity->RemoveLastVertex();
                    UpdateAllViews();
                }
            } else if (prompt->IsCloseCommand()) {
                // Close leaves to idle as done even without an entity.
                if (entity)
                    entity->Close();
                UpdateAllViews();
                event.LeaveToIdle(QBX_EventValue::Done);
            }
        }
        break;
    case MouseMove:
        if (pointStep && TakeEventPoint(event, point) && entity) {
            entity->MoveLastVertex(point);
            UpdateAllViews();
        }
        break;
    case PromptLinePrefix:
        event.SetText(QStringLiteral("Enter Vertex"));
        break;
    case PromptLineSuffix:
        event.SetText(QStringLiteral("esc=quit"));
        break;
    default:
        break;
    }
}

// Handler for the tool states. The table row gives the tool to create and the action name, and the
// switch adds the one rule a few tools need. Events left unhandled here reach the generic
// point-entry parents.
void QBX_StateMachine::HandleToolState(QBX_Event &event, int state)
{
    const ToolRow *row = FindTool(state);
    if (!row)
        return;
    const int code = event.GetCode();
    if (code == EnteringState) {
        // Not handled: the parents go on to prepare the tool entity.
        if (row->kind)
            CreateToolOnce(*row->kind);
        return;
    }
    // Rows without a name leave ActionName to the parent states.
    if (code == ActionName && row->actionName) {
        event.SetText(QString::fromLatin1(row->actionName));
        return;
    }

    switch (state) {
    case QBX_StateId::AddToolsPencil:
        // Pencil: every move with the left button held adds a vertex, so a drag records a freehand
        // trail, and the sub-state is set to FurtherPoints each time.
        if (code == MouseMove && event.HasKeyFlags(QBX_KeyFlag::LeftButton)) {
            QPointF point;
            QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
            if (TakeEventPoint(event, point) && entity) {
                entity->TakePoint(point);
                UpdateAllViews();
                event.StaySubState(QBX_SubState::FurtherPoints);
            }
        }
        break;
    case QBX_StateId::AddToolsPolyline: {
        const QBX_PromptLineLogic *prompt = GetPromptLine();
        // An Enter with nothing typed, or a Return key press, finishes the polyline as done. An
        // Enter with text is not touched here, so the parents read it as a point or a command.
        const bool emptyEnter = code == EnterKey && (!prompt || prompt->IsInputEmpty());
        const bool enterKey = code == KeyDown && event.GetKeyCode() == QBX_VirtualKey::Return;
        if (emptyEnter || enterKey)
            event.LeaveToIdle(QBX_EventValue::Done);
        break;
    }
    case QBX_StateId::AddToolsDimAngle:
    case QBX_StateId::AddToolsDimLength:
        // The third click finishes; the parents still take it as the last vertex.
        if (code == LeftButtonDown && GetCurrentSubState() == QBX_SubState::FurtherPoints) {
            event.LeaveToIdle(QBX_EventValue::Done);
            event.SetHandled(false);
        }
        break;
    case QBX_StateId::AddToolsRect:
        if ((code == KeyDown || code == KeyUp) && event.GetKeyCode() == kShiftKey) {
            QBX_ToolEntityInterface *entity = GetContext().GetToolEntity();
            if (entity && entity->GetTool()) {
                // Key down turns the constraint on and key up turns it off, so it holds only while
                // the key is held.
                entity->GetTool()->SetConstrain(code == KeyDown);
                UpdateAllViews();
            }
            event.SetHandled(true);
        }
        break;
    default:
        break;
    }
}
