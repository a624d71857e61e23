// A document context with fake entity manager, tool entity, host and prompt line, a 200 x 100
// pixel view showing the world (0, 0)-(100, 50) at 2 pixels per unit, and a state machine that
// records which states saw which events.
#pragma once

#include "fake_view_window.h"
#include "interaction_fakes.h"

#include "framework/view/cad_context.h"
#include "framework/view/state_machine.h"
#include "framework/view/view_transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace interactiontest {

struct StateCall
{
    int state;
    int code;
    int value;
    friend bool operator==(const StateCall &, const StateCall &) = default;
};

inline std::ostream &operator<<(std::ostream &os, const StateCall &c)
{
    return os << "{" << c.state << ", " << c.code << ", " << c.value << "}";
}

class RecordingStateMachine : public QBX_StateMachine
{
public:
    using QBX_StateMachine::QBX_StateMachine;

    void HandleStateEvent(QBX_Event &event) override
    {
        calls.push_back({GetCurrentState(), event.GetCode(), event.GetValue()});
        // Entering and leaving go to the state itself first; the temporary parent entries of
        // a climb are never notified, so only the first recipient is recorded.
        const int code = event.GetCode();
        const bool firstRecipient = GetStack().size() == 1 || GetStack().back().notify;
        if ((code == QBX_EventCode::EnteringState || code == QBX_EventCode::LeavingState)
            && firstRecipient)
            notes.push_back({GetCurrentState(), code, event.GetValue()});
        QBX_StateMachine::HandleStateEvent(event);
    }

    std::vector<int> StackStates() const
    {
        std::vector<int> states;
        for (const QBX_StateEntry &e : GetStack())
            states.push_back(e.state);
        return states;
    }

    std::vector<StateCall> calls;
    std::vector<StateCall> notes;
};

class StateMachineTest : public testing::Test
{
public:
    StateMachineTest()
    {
        documentContext.SetEntityManager(&manager);
        documentContext.SetToolEntity(&toolEntity);
        documentContext.SetStateMachine(&machine);
        machine.SetHost(&host);
        transform.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
        transform.SetViewportFromWindow(window);
        transform.SetWorldOrigin(0, 50);
        transform.SetWorldSize(100, 50);
    }

    QBX_Event Mouse(int code, int x, int y, int flags = 0)
    {
        return QBX_Event(&window, &transform, code, flags, x, y);
    }
    QBX_Event Key(int code, int key) { return QBX_Event(&window, &transform, code, key); }
    // Enter typed in the prompt line reaches the view as a bare event.
    QBX_Event Enter()
    {
        QBX_Event e(QBX_EventCode::EnterKey, QBX_EventValue::Default);
        e.SetView(&window, &transform);
        return e;
    }
    QBX_Event Wheel(int delta, int x, int y, int flags = 0)
    {
        return QBX_Event(&window, &transform, QBX_EventCode::MouseWheel, flags, x, y, delta);
    }

    void Send(QBX_Event event) { machine.HandleEvent(event); }
    void SendMouse(int code, int x, int y, int flags = 0) { Send(Mouse(code, x, y, flags)); }
    void Type(const QString &text)
    {
        prompt.Type(text);
        Send(Enter());
    }

    QBX_CADContext documentContext;
    FakeEntityManager manager;
    FakeToolEntity toolEntity;
    FakePromptLine prompt;
    FakeHost host {&prompt.logic};
    RecordingStateMachine machine {&documentContext};
    FakeViewWindow window {200, 100};
    CViewTransform transform;
};

} // namespace interactiontest
