/*
 * These tests drive the recording state machine of the fixture through its 200 × 100 pixel view,
 * where the world runs from (0, 0) to (100, 50) at 2 pixels per unit. Scripted tests run steps one
 * at a time. After each step they compare the state stack, the entering and leaving notes that
 * step caused, and the prompt text. Other tests check that unhandled events climb through parent
 * states and that repeats are capped. They also check idle zooming and panning, cursors, and names
 * of states and events. The last tests cover entity and vertex picking, whose selections land in
 * the fake entity manager.
 */
#include "state_machine_fixture.h"

#include <cmath>
#include <functional>

using namespace interactiontest;

using namespace QBX_EventCode;
namespace S = QBX_StateId;

namespace {

constexpr int Done = QBX_EventValue::Done;
constexpr int Cancelled = QBX_EventValue::Cancelled;
constexpr int Entering = QBX_EventValue::Entering;

// One step of a script: what happens, then the stack, the entering and leaving notifications
// that step caused, and the prompt shown.
class StateScriptTest;

struct ScriptStep
{
    // The action receives the script fixture, which is why each step's lambda takes auto &.
    std::function<void(StateScriptTest &)> action;
    std::vector<int> stack;
    std::vector<StateCall> notes;
    QString prompt;
};

const QString kZoomWindowPrompt = QStringLiteral("Enter Window Corner [esc=quit]");
const QString kZoomMousePrompt
    = QStringLiteral("Move the mouse up or down to zoom in and out [esc,enter=done]");
const QString kLinePrompt = QStringLiteral("Enter First Vertex [esc,enter=done]");

class StateScriptTest : public StateMachineTest
{
public:
    // Notes are cleared before every step, so each step lists only its own notifications.
    // SCOPED_TRACE marks a failure with the index of the step that caused it.
    void Run(const std::vector<ScriptStep> &steps)
    {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            machine.notes.clear();
            steps[i].action(*this);
            EXPECT_EQ(machine.StackStates(), steps[i].stack);
            EXPECT_EQ(machine.notes, steps[i].notes);
            EXPECT_EQ(prompt.Prompt(), steps[i].prompt);
        }
    }
    void SetState(int state) { machine.SetState(state); }
};

} // namespace

// Choosing a state pushes it on Idle: Idle is left as Cancelled and the new state is entered. The
// first left press sets a corner. The second press at (100, 60) finishes the zoom, leaves with
// Done and clears the prompt.
TEST_F(StateScriptTest, ZoomWindowTakesTwoCornersThenReturnsToIdle)
{
    const QBX_WorldRect before = transform.GetWorldWindow();
    Run({
        {[](auto &t) { t.SetState(S::ZoomWindow); },
         {S::Idle, S::ZoomWindow},
         {{S::Idle, LeavingState, Cancelled}, {S::ZoomWindow, EnteringState, Entering}},
         kZoomWindowPrompt},
        {[](auto &t) { t.SendMouse(LeftButtonDown, 20, 20); },
         {S::Idle, S::ZoomWindow},
         {},
         kZoomWindowPrompt},
        {[](auto &t) { t.SendMouse(MouseMove, 80, 60); },
         {S::Idle, S::ZoomWindow},
         {},
         kZoomWindowPrompt},
        {[](auto &t) { t.SendMouse(LeftButtonDown, 100, 60); },
         {S::Idle},
         {{S::ZoomWindow, LeavingState, Done}, {S::Idle, EnteringState, Entering}},
         QString()},
    });
    EXPECT_NE(transform.GetWorldWindow().right, before.right);
}

TEST_F(StateScriptTest, EscapeLeavesZoomWindowCancelled)
{
    // An escape after only one corner leaves the state as Cancelled rather than Done.
    Run({
        {[](auto &t) { t.SetState(S::ZoomWindow); },
         {S::Idle, S::ZoomWindow},
         {{S::Idle, LeavingState, Cancelled}, {S::ZoomWindow, EnteringState, Entering}},
         kZoomWindowPrompt},
        {[](auto &t) { t.SendMouse(LeftButtonDown, 20, 20); },
         {S::Idle, S::ZoomWindow},
         {},
         kZoomWindowPrompt},
        {[](auto &t) { t.Send(t.Key(KeyDown, QBX_VirtualKey::Escape)); },
         {S::Idle},
         {{S::ZoomWindow, LeavingState, Cancelled}, {S::Idle, EnteringState, Entering}},
         QString()},
    });
}

TEST_F(StateScriptTest, ZoomByMouseZoomsWhileDraggingAndEnterFinishes)
{
    QBX_WorldRect zoomed;
    Run({
        {[](auto &t) { t.SetState(S::ZoomMouse); },
         {S::Idle, S::ZoomMouse},
         {{S::Idle, LeavingState, Cancelled}, {S::ZoomMouse, EnteringState, Entering}},
         kZoomMousePrompt},
        {[](auto &t) { t.SendMouse(LeftButtonDown, 100, 50); },
         {S::Idle, S::ZoomMouse},
         {},
         kZoomMousePrompt},
        {[&](auto &t) {
             // Dragging 30 pixels up with the left button held zooms in, so the world width drops
             // below 100.
             t.SendMouse(MouseMove, 100, 20, QBX_KeyFlag::LeftButton);
             zoomed = t.transform.GetWorldWindow();
         },
         {S::Idle, S::ZoomMouse},
         {},
         kZoomMousePrompt},
        {[](auto &t) {
             // The wheel is swallowed while the left button is held.
             t.Send(t.Wheel(120, 100, 20, QBX_KeyFlag::LeftButton));
         },
         {S::Idle, S::ZoomMouse},
         {},
         kZoomMousePrompt},
        {[](auto &t) { t.SendMouse(LeftButtonUp, 100, 20); },
         {S::Idle, S::ZoomMouse},
         {},
         kZoomMousePrompt},
        {[](auto &t) { t.Send(t.Enter()); },
         {S::Idle},
         {{S::ZoomMouse, LeavingState, Done}, {S::Idle, EnteringState, Entering}},
         QString()},
    });
    EXPECT_LT(zoomed.right - zoomed.left, 100.0); // dragging up zooms in
    // The wheel and the button release that follow leave the zoomed window as the drag set it.
    EXPECT_DOUBLE_EQ(transform.GetWorldWindow().right, zoomed.right);
}

// A middle press pushes Pan on top of the tool state without any enter or leave notes, and the
// line prompt stays. Releasing the button pops back to the tool.
TEST_F(StateScriptTest, MiddleButtonPansOverAToolStateAndPopsBackToIt)
{
    QPointF originDuringPan;
    Run({
        {[](auto &t) { t.SetState(S::AddToolsLine); },
         {S::Idle, S::AddToolsLine},
         {{S::Idle, LeavingState, Cancelled}, {S::AddToolsLine, EnteringState, Entering}},
         kLinePrompt},
        {[](auto &t) { t.SendMouse(MiddleButtonDown, 100, 50, QBX_KeyFlag::MiddleButton); },
         {S::Idle, S::AddToolsLine, S::Pan},
         {},
         kLinePrompt},
        {[&](auto &t) {
             t.SendMouse(MouseMove, 120, 50, QBX_KeyFlag::MiddleButton);
             originDuringPan = t.transform.GetWorldOrigin();
         },
         {S::Idle, S::AddToolsLine, S::Pan},
         {},
         kLinePrompt},
        {[](auto &t) { t.SendMouse(MiddleButtonUp, 120, 50); },
         {S::Idle, S::AddToolsLine},
         {},
         kLinePrompt},
    });
    // At 2 pixels per unit, 20 pixels is 10 units. Dragging right moves the origin to -10.
    EXPECT_DOUBLE_EQ(originDuringPan.x(), -10.0); // 20 pixels right moves the view 10 units
    EXPECT_EQ(toolEntity.log.destroyed, 0); // the tool being added survives the pan
}

TEST_F(StateScriptTest, MiddleButtonPanInIdleKeepsTheIdlePrompt)
{
    // Pan does not rewrite the prompt in Idle, so text placed beforehand must remain through both
    // steps.
    prompt.controls.texts[2] = QStringLiteral("unchanged");
    Run({
        {[](auto &t) { t.SendMouse(MiddleButtonDown, 100, 50, QBX_KeyFlag::MiddleButton); },
         {S::Idle, S::Pan},
         {},
         QStringLiteral("unchanged")},
        {[](auto &t) { t.SendMouse(MiddleButtonUp, 100, 50); },
         {S::Idle},
         {},
         QStringLiteral("unchanged")},
    });
}

// Choosing the state that is already current cancels it and returns to Idle.
TEST_F(StateScriptTest, ChoosingTheCurrentStateAgainReturnsToIdle)
{
    Run({
        {[](auto &t) { t.SetState(S::AddToolsLine); },
         {S::Idle, S::AddToolsLine},
         {{S::Idle, LeavingState, Cancelled}, {S::AddToolsLine, EnteringState, Entering}},
         kLinePrompt},
        {[](auto &t) { t.SetState(S::AddToolsLine); },
         {S::Idle},
         {{S::AddToolsLine, LeavingState, Cancelled}, {S::Idle, EnteringState, Entering}},
         QString()},
    });
}

// Switching passes through Idle: ZoomWindow is cancelled, Idle is entered and left again, then
// ZoomMouse is entered, for four notes.
TEST_F(StateScriptTest, ChoosingAnotherStateCancelsTheCurrentOne)
{
    Run({
        {[](auto &t) { t.SetState(S::ZoomWindow); },
         {S::Idle, S::ZoomWindow},
         {{S::Idle, LeavingState, Cancelled}, {S::ZoomWindow, EnteringState, Entering}},
         kZoomWindowPrompt},
        {[](auto &t) { t.SetState(S::ZoomMouse); },
         {S::Idle, S::ZoomMouse},
         {{S::ZoomWindow, LeavingState, Cancelled},
          {S::Idle, EnteringState, Entering},
          {S::Idle, LeavingState, Cancelled},
          {S::ZoomMouse, EnteringState, Entering}},
         kZoomMousePrompt},
    });
}

// The circle does not handle the right press. It goes to each parent in turn (rect, line, point)
// and ends at Idle, all with value 1. The stack itself stays Idle plus circle.
TEST_F(StateMachineTest, UnhandledEventsClimbFromCircleThroughItsParentsToIdle)
{
    machine.SetState(S::AddToolsCircle);
    machine.calls.clear();
    SendMouse(RightButtonDown, 10, 10);
    const std::vector<StateCall> expected = {{S::AddToolsCircle, RightButtonDown, 1},
                                             {S::AddToolsRect, RightButtonDown, 1},
                                             {S::AddLine, RightButtonDown, 1},
                                             {S::AddPoint, RightButtonDown, 1},
                                             {S::Idle, RightButtonDown, 1}};
    EXPECT_EQ(machine.calls, expected);
    EXPECT_EQ(machine.StackStates(), (std::vector<int> {S::Idle, S::AddToolsCircle}));
}

TEST_F(StateMachineTest, StatesWithoutAWayUpToIdleStopTheClimb)
{
    // ToolsEraser has no parent state, and 12345 is not a known state. In both cases only the
    // state itself sees the event, which stays unhandled. Going to Idle resets the stack for the
    // next pass.
    for (int state : {S::ToolsEraser, 12345}) {
        SCOPED_TRACE(state);
        machine.SetState(state);
        machine.calls.clear();
        QBX_Event event = Mouse(RightButtonDown, 10, 10);
        machine.HandleEvent(event);
        EXPECT_FALSE(event.IsHandled()); // the window's default handling gets it
        EXPECT_EQ(machine.calls, (std::vector<StateCall> {{state, RightButtonDown, 1}}));
        EXPECT_EQ(machine.StackStates(), (std::vector<int> {S::Idle, state}));
        machine.SetState(QBX_Transition::ToIdle);
    }
}

namespace {

// Asks for a repeat of every right-button press it sees in idle.
class RepeatingStateMachine : public QBX_StateMachine
{
public:
    using QBX_StateMachine::QBX_StateMachine;
    void HandleStateEvent(QBX_Event &event) override
    {
        // A repeat is requested without calling the base, so no state handling runs for the right
        // press.
        if (event.GetCode() == RightButtonDown) {
            ++seen;
            event.RequestRepeat();
            return;
        }
        QBX_StateMachine::HandleStateEvent(event);
    }
    int seen = 0;
};

} // namespace

TEST(StateMachineRepeatTest, RepeatsAreCappedAtTen)
{
    QBX_CADContext context;
    RepeatingStateMachine machine(&context);
    QBX_Event event(RightButtonDown, 1);
    machine.HandleEvent(event);
    // One delivery plus ten repeats gives 11, both in the machine's count and in the event's own
    // repeat count.
    EXPECT_EQ(machine.seen, 11); // the event itself and ten repeats
    EXPECT_EQ(event.GetRepeatCount(), 11);
}

// The wheel zooms the view in and erases the window at least once. The event is still left
// unhandled.
TEST_F(StateMachineTest, WheelInIdleZoomsAndStaysUnhandled)
{
    const QBX_WorldRect before = transform.GetWorldWindow();
    QBX_Event event = Wheel(120, 100, 50);
    machine.HandleEvent(event);
    EXPECT_FALSE(event.IsHandled());
    EXPECT_LT(transform.GetWorldWindow().right - transform.GetWorldWindow().left,
              before.right - before.left);
    EXPECT_GE(window.erasures, 1);
}

TEST_F(StateMachineTest, ArrowKeyInIdlePansByFivePercent)
{
    QBX_Event event = Key(KeyDown, QBX_VirtualKey::Left);
    machine.HandleEvent(event);
    EXPECT_TRUE(event.IsHandled());
    // The world is 100 units wide, so 5% is 5 units. Only the size of the move is checked, not its
    // direction.
    EXPECT_DOUBLE_EQ(std::abs(transform.GetWorldOrigin().x()), 5.0);
}

TEST_F(StateMachineTest, IdleCannotBePopped)
{
    // On a stack holding only Idle, popping, a Pop transition and a ToIdle transition all leave
    // Idle in place with the FirstPoint sub-state.
    machine.PopState(Done);
    machine.ApplyTransition(QBX_Transition::Pop, Done);
    machine.ApplyTransition(QBX_Transition::ToIdle, Done);
    EXPECT_EQ(machine.StackStates(), (std::vector<int> {S::Idle}));
    EXPECT_EQ(machine.GetCurrentSubState(), QBX_SubState::FirstPoint);
}

TEST_F(StateMachineTest, CursorsOfTheStates)
{
    const std::vector<std::pair<int, int>> cases = {
        {S::Idle, QBX_CursorId::Arrow},          {S::ZoomWindow, QBX_CursorId::ZoomWindow},
        {S::ZoomMouse, QBX_CursorId::ZoomMouse}, {S::Pan, QBX_CursorId::Pan},
        {S::EntityDelete, QBX_CursorId::Pick},   {S::VertexMove, QBX_CursorId::Pick},
        {S::AddToolsLine, QBX_CursorId::Hidden}, {S::VertexAdd, QBX_CursorId::Arrow},
    };
    // Each state is entered and asked for its cursor, then left for Idle so the next case starts
    // from Idle.
    for (const auto &[state, cursor] : cases) {
        SCOPED_TRACE(state);
        machine.SetState(state);
        QBX_Event event(&window, &transform, SetCursor, &window, 1, 0x200);
        machine.HandleEvent(event);
        EXPECT_EQ(event.GetCursorId(), cursor);
        machine.SetState(QBX_Transition::ToIdle);
    }
}

TEST_F(StateMachineTest, NamesOfStatesAndEvents)
{
    const std::vector<std::pair<int, QString>> states = {
        {S::Idle, "QBX_S_IDLE"},
        {S::VertexMove, "QBX_S_VERTEX_MOVE"},
        {S::EntityCopy, "QBX_S_ENTITY_COPY"},
        {S::AddToolsCircle, "QBX_S_ADD_TOOLS_CIRCLE"},
        {S::AddToolsDimHeight, "QBX_S_ADD_TOOLS_DIM_HEIGHT"},
        {S::ToolsEraser, "QBX_S_TOOLS_ERASER"},
        {10004, "10004"},
        {-7, "-7"},
    };
    // Known ids give their constant names. Unknown ids, including negative ones, fall back to the
    // number in decimal.
    for (const auto &[id, name] : states)
        EXPECT_EQ(machine.GetStateName(id), name) << id;

    const std::vector<std::pair<int, QString>> events = {
        {DelKey, "DEL_KEY"},
        {EquivalentToEnterKey, "EQUIVALENT_TO_ENTER_KEY"},
        {CloseKey, "CLOSE_KEY"},
        {LeftButtonDoubleDown, "LEFT_BUTTON_DOUBLE_DOWN"},
        {MiddleButtonDoubleDown, "MIDDLE_BUTTON_DOUBLEDOWN"},
        {PromptLineSuffix, "PROMPT_LINE_SUFFIX"},
        {ActionName, "418"},
        {ContextMenu, "419"},
        {311, "311"},
    };
    // ActionName and ContextMenu, like the unknown 311, are named by their numbers.
    for (const auto &[code, name] : events)
        EXPECT_EQ(machine.GetEventName(code), name) << code;

    EXPECT_EQ(machine.GetParentState(S::Idle), QBX_Transition::NoState);
    EXPECT_EQ(machine.GetParentState(S::ToolsEraser), QBX_Transition::NoState);
    // Idle and ToolsEraser have no parent, while the dimension width state climbs to the length
    // state.
    EXPECT_EQ(machine.GetParentState(S::AddToolsDimWidth), S::AddToolsDimLength);
}

TEST_F(StateMachineTest, EntityPickingSelectsTheDraggedBoxAndEscapeClearsTheSelection)
{
    machine.SetState(S::EntityDelete);
    ASSERT_EQ(machine.GetSelector().operation, QBX_SelectorSettings::OperationToggle);
    EXPECT_EQ(machine.GetSelector().region, QBX_SelectorSettings::RegionOwnTest);
    EXPECT_EQ(machine.GetSelector().matchMode, QBX_SelectorSettings::MatchEntities);

    // Pixels (20, 20) to (60, 40) map to world x 10 to 30 and, with y measured up from the bottom,
    // y 40 to 30. This gives one applied selection and one view update.
    SendMouse(LeftButtonDown, 20, 20);
    SendMouse(MouseMove, 60, 40);
    SendMouse(LeftButtonUp, 60, 40);
    ASSERT_EQ(manager.applied.size(), 1u);
    const QBX_SelectorSettings &s = manager.applied[0];
    EXPECT_DOUBLE_EQ(s.left, 10.0);
    EXPECT_DOUBLE_EQ(s.right, 30.0);
    EXPECT_DOUBLE_EQ(s.top, 40.0);
    EXPECT_DOUBLE_EQ(s.bottom, 30.0);
    EXPECT_EQ(host.viewUpdates, 1);

    // With no filters set, the state menu offers Done and Cancel, and the action is named Delete
    // Entity.
    QBX_Event menu(ContextMenu, 1);
    machine.HandleEvent(menu);
    EXPECT_EQ(menu.GetText(), "DoneCancel");
    EXPECT_EQ(menu.GetMenuId(), QBX_StateMenuId);
    QBX_Event action(ActionName, 1);
    machine.HandleEvent(action);
    EXPECT_EQ(action.GetText(), "Delete Entity");

    // The escape is sent in mouse form with coordinates far outside the view. It clears the
    // selection set and returns to Idle.
    SendMouse(EscapeKey, INT_MAX, INT_MAX);
    EXPECT_EQ(manager.clearedSets, (std::vector<int> {24}));
    EXPECT_EQ(machine.StackStates(), (std::vector<int> {S::Idle}));
}

TEST_F(StateMachineTest, VertexMovePicksVerticesAndNamesItsAction)
{
    // Two filters are added before entering, and the menu text then includes Filter, unlike the
    // delete test above.
    machine.GetSelector().filters.resize(2);
    machine.SetState(S::VertexMove);
    EXPECT_EQ(machine.GetSelector().matchMode, QBX_SelectorSettings::MatchVertices);
    QBX_Event action(ActionName, 1);
    machine.HandleEvent(action);
    EXPECT_EQ(action.GetText(), "Move Vertices");
    QBX_Event menu(ContextMenu, 1);
    machine.HandleEvent(menu);
    EXPECT_EQ(menu.GetText(), "DoneFilterCancel");
    // Escape clears the picked vertices once.
    Send(Key(EscapeKey, 0));
    EXPECT_EQ(manager.vertexClears, 1);
}
