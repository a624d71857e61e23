/*
 * Tests the drawing-tool states of the interaction state machine by feeding them scripted mouse
 * and keyboard input and checking what reaches the fake entity manager and the tool entity.
 * `ToolScript` pairs a start state with a list of `Input` steps and the tool that should be handed
 * over. `ToolStateTest::Play` turns each step into the machine events it stands for. Every test
 * drives the shared fixture's `machine`, `toolEntity`, `manager`, `prompt` and `host`, so a test
 * that reuses them resets logs or returns to idle between cases.
 */
#include "state_machine_fixture.h"

using namespace interactiontest;

using namespace QBX_EventCode;
namespace S = QBX_StateId;

namespace {

// Kinds of scripted user input; `Play` maps each one to the machine events it sends.
enum class Act { Click, Move, Drag, Type, Escape, EnterKey };

// One scripted input: `x` and `y` are pixel positions used only by the mouse kinds, and `text` is
// used only by `Type`.
struct Input
{
    Act act;
    int x = 0;
    int y = 0;
    QString text;
};

namespace in {

// The helpers in this namespace build `Input` values so that the scripts read as short calls such
// as `in::Click(20, 20)`.
Input Click(int x, int y)
{
    return {Act::Click, x, y, {}};
}
Input Move(int x, int y)
{
    return {Act::Move, x, y, {}};
}
Input Drag(int x, int y)
{
    return {Act::Drag, x, y, {}};
}
Input Type(const QString &text)
{
    return {Act::Type, 0, 0, text};
}
Input Escape()
{
    return {Act::Escape, 0, 0, {}};
}
Input EnterKey()
{
    return {Act::EnterKey, 0, 0, {}};
}

} // namespace in

// Expected outcome of one script run from `state`. `vertices` lists world points in the order the
// added tool should hold them.
struct ToolScript
{
    const char *name;
    int state;
    std::vector<Input> inputs;
    // The tool handed to the entity manager; none when the kind is empty.
    std::optional<QBX_ToolKind> addedKind;
    std::vector<QPointF> vertices;
    // No script sets this, so every script that adds a tool expects it unclosed.
    bool closed = false;
};

} // namespace

class ToolStateTest : public StateMachineTest
{
protected:
    // Replays the inputs in order through the fixture's send helpers.
    void Play(const std::vector<Input> &inputs)
    {
        for (const Input &in : inputs) {
            switch (in.act) {
            case Act::Click:
                // A click is a button-down that carries the left-button flag, followed by a
                // button-up at the same pixel without it.
                SendMouse(LeftButtonDown, in.x, in.y, QBX_KeyFlag::LeftButton);
                SendMouse(LeftButtonUp, in.x, in.y);
                break;
            case Act::Move:
                SendMouse(MouseMove, in.x, in.y);
                break;
            case Act::Drag:
                // A drag is a plain move that carries the left-button flag, which is how the
                // pencil tells it apart from hovering.
                SendMouse(MouseMove, in.x, in.y, QBX_KeyFlag::LeftButton);
                break;
            case Act::Type:
                Type(in.text);
                break;
            case Act::Escape:
                // Escape sends a key-down and then the separate escape-key event, so both paths
                // reach the state.
                Send(Key(KeyDown, QBX_VirtualKey::Escape));
                Send(Key(QBX_EventCode::EscapeKey, QBX_VirtualKey::Escape));
                break;
            case Act::EnterKey:
                // Only a key-down is sent here, unlike `Type`, which goes through the prompt edit.
                Send(Key(KeyDown, QBX_VirtualKey::Return));
                break;
            }
        }
    }
};

// Pixels (x, y) show the world point (x / 2, 50 - y / 2).
TEST_F(ToolStateTest, ScriptsAddTheToolTheyDrewOrNothing)
{
    // Worked mapping: `Click(20, 20)` gives (10, 40) and `Move(60, 40)` gives (30, 30). `"@5,0"`
    // is relative to the last point, so (10, 40) becomes (15, 40). `"4<90"` is a length and angle
    // from (2, 3) and gives (2, 7). In the closing polyline, `u` drops (30, 20), and `C` repeats
    // the first vertex as a last vertex while the closed flag stays false.
    const std::vector<ToolScript> scripts = {
        {"line in two clicks",
         S::AddToolsLine,
         {in::Click(20, 20), in::Move(60, 40), in::Click(60, 40)},
         QBX_ToolKind::Line,
         {{10, 40}, {30, 30}}},
        {"arrow with a typed relative second point",
         S::AddToolsArrow,
         {in::Click(20, 20), in::Type("@5,0")},
         QBX_ToolKind::Arrow,
         {{10, 40}, {15, 40}}},
        {"measure with typed polar and absolute points",
         S::AddToolsMeasure,
         {in::Type("  2,3"), in::Type("4<90")},
         QBX_ToolKind::Measure,
         {{2, 3}, {2, 7}}},
        {"polyline: u removes the third vertex, c closes and finishes",
         S::AddToolsPolyline,
         {in::Click(20, 20), in::Click(60, 20), in::Click(60, 60), in::Type("u"), in::Type(" C ")},
         QBX_ToolKind::PolyLine,
         {{10, 40}, {30, 40}, {10, 40}}},
        {"polyline finished by an empty Enter",
         S::AddToolsPolyline,
         {in::Click(20, 20), in::Click(60, 20), in::Click(60, 60), in::Type("")},
         QBX_ToolKind::PolyLine,
         {{10, 40}, {30, 40}, {30, 20}}},
        {"polyline finished by the Enter key",
         S::AddToolsPolyline,
         {in::Click(20, 20), in::Click(60, 20), in::EnterKey()},
         QBX_ToolKind::PolyLine,
         {{10, 40}, {30, 40}}},
        {"polygon tool",
         S::AddToolsPolygon,
         {in::Click(20, 20), in::Click(60, 20), in::Click(60, 60), in::Type("")},
         QBX_ToolKind::PolyGon,
         {{10, 40}, {30, 40}, {30, 20}}},
        {"escape during a polyline adds nothing",
         S::AddToolsPolyline,
         {in::Click(20, 20), in::Click(60, 20), in::Escape()},
         std::nullopt,
         {}},
        {"escape before the second point of a line adds nothing",
         S::AddToolsLine,
         {in::Click(20, 20), in::Move(40, 40), in::Escape()},
         std::nullopt,
         {}},
        {"an Enter before any point adds no empty polyline",
         S::AddToolsPolyline,
         {in::Type("")},
         std::nullopt,
         {}},
        {"c before any point adds no empty polyline",
         S::AddToolsPolyline,
         {in::Type("c")},
         std::nullopt,
         {}},
        {"angle dimension finishes on the third click",
         S::AddToolsDimAngle,
         {in::Click(20, 20), in::Click(60, 20), in::Click(60, 60)},
         QBX_ToolKind::DimAngle,
         {{10, 40}, {30, 40}, {30, 20}}},
        {"height dimension finishes on the third click",
         S::AddToolsDimHeight,
         {in::Click(20, 20), in::Click(60, 20), in::Click(60, 60)},
         QBX_ToolKind::DimHeight,
         {{10, 40}, {30, 40}, {30, 20}}},
        {"pencil draws while the button is held",
         S::AddToolsPencil,
         {in::Click(20, 20), in::Drag(30, 20), in::Drag(40, 20), in::Type("")},
         QBX_ToolKind::PolyLine,
         {{10, 40}, {15, 40}, {20, 40}}},
        {"text box takes one point",
         S::AddToolsTextBox,
         {in::Click(40, 40)},
         QBX_ToolKind::TextBox,
         {{20, 30}}},
        {"water level takes one typed point",
         S::AddToolsWaterLevel,
         {in::Type("7 8")},
         QBX_ToolKind::WaterLevel,
         {{7, 8}}},
    };
    // The fixture lives across all scripts, so the added list and the entity's log are cleared
    // before each script starts.
    for (const ToolScript &script : scripts) {
        SCOPED_TRACE(script.name);
        manager.added.clear();
        toolEntity.log = {};
        machine.SetState(script.state);
        Play(script.inputs);

        // Whatever the outcome, the machine must end with only the idle state on its stack and the
        // tool entity emptied.
        EXPECT_EQ(machine.StackStates(), (std::vector<int> {S::Idle}));
        EXPECT_EQ(toolEntity.GetTool(), nullptr);
        EXPECT_EQ(toolEntity.GetNumVertices(), 0);
        EXPECT_FALSE(toolEntity.IsSelectable());
        // Each script creates exactly one tool. It is destroyed when nothing is added, and it is
        // handed over without being destroyed when the script succeeds.
        EXPECT_EQ(toolEntity.log.created, 1);
        if (!script.addedKind) {
            EXPECT_TRUE(manager.added.empty());
            EXPECT_EQ(toolEntity.log.destroyed, 1);
            continue;
        }
        ASSERT_EQ(manager.added.size(), 1u);
        const FakeTool *tool = manager.Added(0);
        EXPECT_EQ(tool->kind, *script.addedKind);
        EXPECT_EQ(tool->vertices, script.vertices);
        EXPECT_EQ(tool->closed, script.closed);
        EXPECT_FALSE(tool->beingDrawn);
        EXPECT_EQ(toolEntity.log.destroyed, 0);
    }
}

// Entering a tool state makes a tool of that kind, marks it as being drawn, focuses the prompt
// edit and asks for the first vertex.
TEST_F(ToolStateTest, EnteringPreparesTheToolEntityAndFocusesTheEdit)
{
    machine.SetState(S::AddToolsRect);
    ASSERT_NE(toolEntity.Tool(), nullptr);
    EXPECT_EQ(toolEntity.Tool()->kind, QBX_ToolKind::Rectangle);
    EXPECT_TRUE(toolEntity.Tool()->beingDrawn);
    EXPECT_TRUE(toolEntity.IsSelectable());
    EXPECT_EQ(prompt.controls.focus, 1);
    EXPECT_EQ(prompt.Prompt(), "Enter First Vertex [esc,enter=done]");
    // A button-down alone is enough to take the first point and move to the second-point
    // sub-state.
    SendMouse(LeftButtonDown, 20, 20);
    EXPECT_EQ(prompt.Prompt(), "Enter Second Vertex [esc,enter=done]");
    EXPECT_EQ(machine.GetCurrentSubState(), QBX_SubState::SecondPoint);
}

TEST_F(ToolStateTest, ShiftConstrainsTheRectangleAndCircleWhileHeld)
{
    // The constrain flag follows key code 16 while it is down and clears when it is released.
    for (int state : {S::AddToolsRect, S::AddToolsCircle}) {
        SCOPED_TRACE(state);
        machine.SetState(state);
        Send(Key(KeyDown, 16));
        EXPECT_TRUE(toolEntity.Tool()->constrain);
        Send(Key(KeyUp, 16));
        EXPECT_FALSE(toolEntity.Tool()->constrain);
        // The machine returns to idle so that the next loop pass enters the next state fresh.
        machine.SetState(QBX_Transition::ToIdle);
    }
}

// The test creates the tool itself, so a created count of 1 means entering the line state made no
// new tool and kept the arrow.
TEST_F(ToolStateTest, EnteringWhileAToolIsHeldKeepsThatTool)
{
    toolEntity.SetTool(std::make_unique<FakeTool>(QBX_ToolKind::Arrow, &toolEntity.log));
    machine.SetState(S::AddToolsLine);
    EXPECT_EQ(toolEntity.Tool()->kind, QBX_ToolKind::Arrow);
    EXPECT_EQ(toolEntity.log.created, 1);
}

TEST_F(ToolStateTest, ActionNamesOfTheToolStates)
{
    // The polyline state reports an empty action name, while every other listed state reports its
    // own name.
    const std::vector<std::pair<int, QString>> cases = {
        {S::AddToolsTextBox, "Text Box"},
        {S::AddToolsWaterLevel, "Water Level"},
        {S::AddToolsLine, "Line"},
        {S::AddToolsArrow, "Arrow"},
        {S::AddToolsMeasure, "Measure"},
        {S::AddToolsRect, "Rectangle"},
        {S::AddToolsCircle, "Circle"},
        {S::AddToolsAxes, "Axes"},
        {S::AddToolsPolyline, ""},
        {S::AddToolsDimAngle, "Dimension Angle"},
        {S::AddToolsDimLength, "Dimension Length"},
        {S::AddToolsDimWidth, "Dimension Width"},
        {S::AddToolsDimHeight, "Dimension Height"},
    };
    for (const auto &[state, name] : cases) {
        SCOPED_TRACE(state);
        machine.SetState(state);
        // The action name comes back through the event's text, which the handler fills in.
        QBX_Event event(ActionName, 1);
        machine.HandleEvent(event);
        EXPECT_EQ(event.GetText(), name);
        machine.SetState(QBX_Transition::ToIdle);
    }
}

// Each rejected text leaves the vertex count at zero and the input in the edit, and the prompt
// shows the rejection message for that text. The next valid entry then proceeds normally.
TEST_F(ToolStateTest, UnreadableTypedTextChangesNothingAndSaysSo)
{
    machine.SetState(S::AddToolsLine);
    // Rejected forms here are exponent notation, three coordinates, a minus used between numbers,
    // and letters.
    for (const QString text : {"1e3,2", "1,2,3", "3-2", "abc"}) {
        SCOPED_TRACE(text.toStdString());
        Type(text);
        EXPECT_EQ(toolEntity.GetNumVertices(), 0);
        EXPECT_EQ(prompt.Input(), text); // the text stays for the user to mend
        EXPECT_EQ(prompt.Prompt(), QBX_PromptLineLogic::RejectedInputMessage(text));
    }
    // Valid typed input clears the edit and is taken as the first vertex, so the prompt moves on
    // to the second vertex.
    Type("3,4");
    EXPECT_EQ(prompt.Input(), "");
    EXPECT_EQ(toolEntity.GetLastEnteredVertex(), QPointF(3, 4));
    EXPECT_EQ(prompt.Prompt(), "Enter Second Vertex [esc,enter=done]");
}

TEST_F(ToolStateTest, ClicksAreSnappedFromTheFirstVertex)
{
    // One snap query is made per mouse event: one for the button-down and one for the move.
    machine.SetState(S::AddToolsLine);
    SendMouse(LeftButtonDown, 20, 20);
    SendMouse(MouseMove, 40, 20);
    ASSERT_EQ(manager.queries.size(), 2u);
    const QBX_SnapQuery &first = manager.queries[0];
    EXPECT_EQ(first.transform, &transform);
    EXPECT_EQ(first.pixel, QPoint(20, 20));
    EXPECT_TRUE(first.anchorFlag);
    EXPECT_FALSE(first.segmentFlag);
    EXPECT_TRUE(first.optionByte);
    EXPECT_TRUE(first.rounding);
    EXPECT_DOUBLE_EQ(first.distance, 1000.0);
    // The first query has no reference points. The second one passes the first vertex, (10, 40),
    // as the reference.
    EXPECT_TRUE(first.referencePoints.empty());
    EXPECT_EQ(manager.queries[1].referencePoints, (std::vector<QPointF> {{10, 40}}));
    // The move to pixel (40, 20) becomes world point (20, 40) and is added as the rubber-band
    // second vertex.
    EXPECT_EQ(toolEntity.vertices, (std::vector<QPointF> {{10, 40}, {20, 40}}));
}

TEST_F(ToolStateTest, LeavingClearsTheSnapMarkerAndTracking)
{
    machine.SetState(S::AddToolsLine);
    // Only the escape-key event is sent here, with no key-down, and it is enough to leave the
    // state and run its exit clean-up.
    Send(Key(QBX_EventCode::EscapeKey, QBX_VirtualKey::Escape));
    EXPECT_EQ(manager.markerClears, 1);
    EXPECT_EQ(manager.trackingResets, 1);
    EXPECT_FALSE(toolEntity.finishOnceDone);
}

TEST_F(ToolStateTest, HoverUpdatesTheViewsOnlyWhenASnapMarkerIsFound)
{
    machine.SetState(S::AddToolsLine);
    const int before = host.viewUpdates;
    // Hovering with no snap marker found leaves the view update count unchanged.
    SendMouse(MouseHoverPoint, 10, 10);
    EXPECT_EQ(host.viewUpdates, before);
    manager.markerFound = true;
    SendMouse(MouseHoverPoint, 10, 10);
    EXPECT_EQ(host.viewUpdates, before + 1);
}

// Entering the generic polygon state sets `closed`. The generic polyline state clears `closed` and
// sets `finishOnceDone`, and going to idle leaves `finishOnceDone` unset.
TEST_F(ToolStateTest, GenericPolygonMarksTheToolEntityClosedBeforeThePolylineRuns)
{
    machine.SetState(S::AddPolygon);
    EXPECT_TRUE(toolEntity.closed);
    machine.SetState(QBX_Transition::ToIdle);
    EXPECT_FALSE(toolEntity.finishOnceDone);
    machine.SetState(S::AddPolyline);
    EXPECT_FALSE(toolEntity.closed);
    EXPECT_TRUE(toolEntity.finishOnceDone);
}
