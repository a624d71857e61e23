// The interaction engine of a document: a stack of interaction states (idle always at the
// bottom) to which the CAD views hand their events. A state that leaves an event unhandled
// passes it to its parent state, up to idle. The state's answer moves the stack (stay, pop,
// back to idle, enter or push a state), sets the step of a multi-click action, and gives the
// cursor, the prompt, the context menu or the action name.
#pragma once

#include "framework/view/cad_context.h"
#include "framework/view/event.h"
#include "framework/view/interaction_services.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace QBX_StateId {
constexpr int Idle = 10003;
constexpr int ZoomWindow = 10005;
constexpr int ZoomMouse = 10006;
constexpr int Pan = 10007;
constexpr int VertexAdd = 10008;
constexpr int VertexMove = 10009;
constexpr int VertexDelete = 10010;
constexpr int AddPoint = 10011;
constexpr int AddLine = 10012;
constexpr int AddPolyline = 10013;
constexpr int AddPolygon = 10014;
constexpr int EntityDelete = 10015;
constexpr int EntityMove = 10016;
constexpr int EntityRotate = 10017;
constexpr int EntityScale = 10018;
constexpr int EntityCopy = 10019;
constexpr int AddToolsTextBox = 10020;
constexpr int AddToolsWaterLevel = 10021;
constexpr int AddToolsContourLabel = 10022;
constexpr int AddToolsLoadImage = 10023;
constexpr int AddToolsLine = 10024;
constexpr int AddToolsArrow = 10025;
constexpr int AddToolsMeasure = 10026;
constexpr int AddToolsRect = 10027;
constexpr int AddToolsCircle = 10028;
constexpr int AddToolsAxes = 10029;
constexpr int AddToolsPencil = 10030;
constexpr int AddToolsPolyline = 10031;
constexpr int AddToolsPolygon = 10032;
constexpr int AddToolsDimAngle = 10033;
constexpr int AddToolsDimLength = 10034;
constexpr int AddToolsDimWidth = 10035;
constexpr int AddToolsDimHeight = 10036;
constexpr int ToolsEraser = 10037;
} // namespace QBX_StateId

struct QBX_StateEntry
{
    bool notify = false; // the state is told when it is entered and left
    int state = QBX_StateId::Idle;
    int subState = QBX_SubState::FirstPoint;
};

class QBX_StateMachineBase
{
public:
    // The machine's own context gets the document's context as its parent.
    explicit QBX_StateMachineBase(QBX_CADContext *documentContext);
    virtual ~QBX_StateMachineBase() = default;
    QBX_StateMachineBase(const QBX_StateMachineBase &) = delete;
    QBX_StateMachineBase &operator=(const QBX_StateMachineBase &) = delete;

    virtual int GetParentState(int state) const;
    virtual void HandleStateEvent(QBX_Event &event) = 0;
    virtual void OnSubStateChanged(QBX_StateEntry &entry, int subState);
    virtual QString GetStateName(int state) const;
    virtual QString GetEventName(int code) const;

    // Offers the event to the current state (and its parents), applies the answer and repeats
    // while the state asks for it, at most ten times.
    void HandleEvent(QBX_Event &event);
    // Unwinds to idle, then enters the state unless it was the current one; every state left
    // is told it was cancelled.
    void SetState(int state);
    int GetCurrentState() const;
    int GetCurrentSubState() const;
    void PushState(int state, bool notify);
    void PopState(int leaveValue);
    void ApplyTransition(int code, int leaveValue);
    void SetSubState(int subState);
    void RefreshPrompt();

    const std::vector<QBX_StateEntry> &GetStack() const { return m_stack; }
    QBX_CADContext &GetContext() { return m_context; }
    QBX_SelectorSettings &GetSelector() { return m_selector; }

    // The document and main frame; without a host nothing is repainted and no prompt shown.
    void SetHost(QBX_InteractionHost *host) { m_host = host; }
    QBX_InteractionHost *GetHost() const { return m_host; }
    QBX_PromptLineLogic *GetPromptLine() const;
    // The prompt last composed by RefreshPrompt.
    const QString &GetPromptText() const { return m_promptText; }

protected:
    // The current state's handler, then the parents' while the event stays unhandled. The walk
    // stops at idle and at a state without a parent.
    void Dispatch(QBX_Event &event);
    // A notification (entering, leaving, prompt requests) to the current state.
    QBX_Event Notify(int code, int value);
    void UpdateAllViews();

private:
    static constexpr int kMaxRepeats = 10;

    QBX_CADContext m_context;
    QBX_SelectorSettings m_selector;
    std::vector<QBX_StateEntry> m_stack;
    QBX_InteractionHost *m_host = nullptr;
    QString m_promptText;
};

class QBX_StateMachine : public QBX_StateMachineBase
{
public:
    explicit QBX_StateMachine(QBX_CADContext *documentContext);
    ~QBX_StateMachine() override = default;

    int GetParentState(int state) const override;
    void HandleStateEvent(QBX_Event &event) override;
    void OnSubStateChanged(QBX_StateEntry &entry, int subState) override;
    QString GetStateName(int state) const override;
    QString GetEventName(int code) const override;

    // Enter: parses the prompt line's text against the reference point (an unset reference
    // makes every input absolute). Click and move: the snapped mouse point. The point found
    // becomes the event's world point; false when there is none.
    bool GetEventPoint(QBX_Event &event, QPointF reference);
    // The event's world point, snapped through the entity manager when it has none yet.
    QPointF GetSnappedPoint(QBX_Event &event);
    virtual void ConfigureSelector(QBX_SelectorSettings &selector);

private:
    // View-level states.
    void HandleIdle(QBX_Event &event);
    void HandleZoomWindow(QBX_Event &event);
    void HandleZoomMouse(QBX_Event &event);
    void HandlePan(QBX_Event &event);
    void HandleVertexAdd(QBX_Event &event);
    void HandlePicking(QBX_Event &event, int state);
    // Tool-creation states.
    void HandleAddPoint(QBX_Event &event);
    void HandleAddLine(QBX_Event &event);
    void HandleAddPolyline(QBX_Event &event, bool polygon);
    void HandleToolState(QBX_Event &event, int state);
    void CreateToolOnce(QBX_ToolKind kind);
    bool TakeEventPoint(QBX_Event &event, QPointF &point);
};
