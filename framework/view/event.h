// One mouse, wheel, key, cursor or state request of a CAD view on its way through the state
// machine, with the answer the interaction state gives to it.
#pragma once

#include "framework/view/event_codes.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <cfloat>
#include <climits>
#include <cstdint>

class CViewTransform;
class QBX_ViewWindow;

// Transition codes; any other value is a state id to enter.
namespace QBX_Transition {
constexpr int NoState = 10000; // empty stack, and the parent of idle
constexpr int Stay = 10001;
constexpr int Pop = 10002;
constexpr int ToIdle = 10003;
} // namespace QBX_Transition

// Steps of a multi-click action.
namespace QBX_SubState {
constexpr int None = 20000; // empty stack
constexpr int NoChange = 20001;
constexpr int FirstPoint = 20002;
constexpr int SecondPoint = 20004;
constexpr int FurtherPoints = 20005;
} // namespace QBX_SubState

// Values of an event; a state left receives Done or Cancelled with the leaving event.
namespace QBX_EventValue {
constexpr int Entering = 0;
constexpr int Default = 1;
constexpr int Done = 2;
constexpr int Cancelled = 3;
} // namespace QBX_EventValue

// Cursor ids a state answers to SET_CURSOR.
namespace QBX_CursorId {
constexpr int Unset = 50000;
constexpr int ZoomWindow = 50001;
constexpr int ZoomMouse = 50002;
constexpr int Pick = 50003;
constexpr int Pan = 50004;
constexpr int Hidden = 50005;
constexpr int Arrow = 50006;
} // namespace QBX_CursorId

// Mouse key flags carried by mouse events.
namespace QBX_KeyFlag {
constexpr int LeftButton = 0x0001;
constexpr int RightButton = 0x0002;
constexpr int Shift = 0x0004;
constexpr int Control = 0x0008;
constexpr int MiddleButton = 0x0010;
} // namespace QBX_KeyFlag

// The menu resource whose popups the states name for their context menus.
constexpr int QBX_StateMenuId = 22026;

class QBX_Event
{
public:
    QBX_Event(int code, int value);
    QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code, int keyCode);
    QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code, int keyFlags, int x,
              int y);
    QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code, int keyFlags, int x,
              int y, int wheelDelta);
    // A cursor request: the window under the cursor, its hit-test code and the mouse message.
    QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code,
              QBX_ViewWindow *cursorWindow, int hitTest, int message);
    virtual ~QBX_Event() = default;

    // A view attaches itself to an event that was made without one (Enter typed in the prompt
    // line reaches the view as a bare event).
    void SetView(QBX_ViewWindow *window, CViewTransform *transform);

    QBX_ViewWindow *GetWindow() const { return m_window; }
    CViewTransform *GetTransform() const { return m_transform; }
    int GetCode() const { return m_code; }
    int GetKeyCode() const { return m_keyCode; }
    int GetKeyFlags() const { return m_keyFlags; }
    bool HasKeyFlags(int mask) const { return (m_keyFlags & mask) != 0; }
    QPoint GetPoint() const { return m_point; }
    bool HasPoint() const { return m_point.x() != INT_MAX && m_point.y() != INT_MAX; }
    int GetWheelDelta() const { return m_wheelDelta; }
    QBX_ViewWindow *GetCursorWindow() const { return m_cursorWindow; }
    int GetHitTest() const { return m_hitTest; }
    int GetMouseMessage() const { return m_mouseMessage; }

    QPointF GetWorldPoint() const { return m_worldPoint; }
    bool HasWorldPoint() const
    {
        return m_worldPoint.x() != DBL_MAX && m_worldPoint.y() != DBL_MAX;
    }

    // --- the answer
    bool IsHandled() const { return m_handled; }
    bool IsReplace() const { return m_replace; }
    int GetTransition() const { return m_transition; }
    int GetSubState() const { return m_subState; }
    bool IsRepeatRequested() const { return m_repeat; }
    int GetRepeatCount() const { return m_repeatCount; }
    int GetValue() const { return m_value; }
    int GetCursorId() const { return m_cursorId; }
    const QString &GetText() const { return m_text; }
    int GetMenuId() const { return m_menuId; }

    void SetHandled(bool handled) { m_handled = handled; }
    void SetTransition(int code, int subState);
    void StaySubState(int subState) { SetTransition(QBX_Transition::Stay, subState); }
    void LeaveToIdle(int value);
    void SetPushTransition(int state, int subState);
    void SetCursorId(int id);
    void SetText(const QString &text);
    // The popup is named by the text; the menu is the menu resource holding it.
    void SetContextMenu(int menuId, const QString &popupName);
    void SetWorldPoint(QPointF point);
    void RequestRepeat();
    void SetValue(int value);

    // Clears the answer before a repeat: the value, the text and the repeat count stay.
    void ResetResult();

private:
    QBX_ViewWindow *m_window = nullptr;
    CViewTransform *m_transform = nullptr;
    int m_code = 0;
    int m_keyCode = 0;
    int m_keyFlags = 0;
    int16_t m_wheelDelta = 0;
    QPoint m_point {INT_MAX, INT_MAX};
    QBX_ViewWindow *m_cursorWindow = nullptr;
    int m_hitTest = 0;
    int m_mouseMessage = 0;
    QPointF m_worldPoint {DBL_MAX, DBL_MAX};

    bool m_handled = false;
    bool m_replace = true;
    int m_transition = QBX_Transition::Stay;
    int m_subState = QBX_SubState::NoChange;
    bool m_repeat = false;
    int m_repeatCount = 0;
    int m_value = QBX_EventValue::Default;
    int m_cursorId = QBX_CursorId::Unset;
    QString m_text;
    int m_menuId = 0;
};
