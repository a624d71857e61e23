/*
 * Each constructor fills only the fields its kind of event carries; the rest keep the defaults,
 * where INT_MAX and DBL_MAX mark a missing pixel or world point. The setters record an interaction
 * state's answer, and each of them also marks the event handled. ResetResult clears the routing
 * part of the answer before the event is sent again for a repeat.
 */
#include "framework/view/event.h"

QBX_Event::QBX_Event(int code, int value)
    : m_code(code)
    , m_value(value)
{
}

QBX_Event::QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code, int keyCode)
    : m_window(window)
    , m_transform(transform)
    , m_code(code)
    , m_keyCode(keyCode)
{
}

QBX_Event::QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code, int keyFlags,
                     int x, int y)
    : m_window(window)
    , m_transform(transform)
    , m_code(code)
    , m_keyFlags(keyFlags)
    , m_point(x, y)
{
}

// The delta is kept in 16 bits; a usual step such as 120 or -120 is stored unchanged.
QBX_Event::QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code, int keyFlags,
                     int x, int y, int wheelDelta)
    : m_window(window)
    , m_transform(transform)
    , m_code(code)
    , m_keyFlags(keyFlags)
    , m_wheelDelta(static_cast<int16_t>(wheelDelta))
    , m_point(x, y)
{
}

QBX_Event::QBX_Event(QBX_ViewWindow *window, CViewTransform *transform, int code,
                     QBX_ViewWindow *cursorWindow, int hitTest, int message)
    : m_window(window)
    , m_transform(transform)
    , m_code(code)
    , m_cursorWindow(cursorWindow)
    , m_hitTest(hitTest)
    , m_mouseMessage(message)
{
}

void QBX_Event::SetView(QBX_ViewWindow *window, CViewTransform *transform)
{
    m_window = window;
    m_transform = transform;
}

void QBX_Event::SetTransition(int code, int subState)
{
    m_handled = true;
    m_transition = code;
    m_subState = subState;
}

// The value is stored first and leaves with the event; the idle state starts again at its first
// point.
void QBX_Event::LeaveToIdle(int value)
{
    m_value = value;
    SetTransition(QBX_Transition::ToIdle, QBX_SubState::FirstPoint);
}

// Clearing the replace flag marks the new state as entered above the current one rather than in
// its place.
void QBX_Event::SetPushTransition(int state, int subState)
{
    SetTransition(state, subState);
    m_replace = false;
}

void QBX_Event::SetCursorId(int id)
{
    m_handled = true;
    m_cursorId = id;
}

void QBX_Event::SetText(const QString &text)
{
    m_handled = true;
    m_text = text;
}

// The popup name shares the text field with SetText, so whichever is called last wins.
void QBX_Event::SetContextMenu(int menuId, const QString &popupName)
{
    m_handled = true;
    m_menuId = menuId;
    m_text = popupName;
}

void QBX_Event::SetWorldPoint(QPointF point)
{
    m_handled = true;
    m_worldPoint = point;
}

// The count is not cleared by ResetResult, so it keeps growing across repeats of one event.
void QBX_Event::RequestRepeat()
{
    m_handled = true;
    m_repeat = true;
    ++m_repeatCount;
}

void QBX_Event::SetValue(int value)
{
    m_handled = true;
    m_value = value;
}

// Cursor id, menu id and world point are also left as they were.
void QBX_Event::ResetResult()
{
    m_replace = true;
    m_handled = false;
    m_repeat = false;
    m_transition = QBX_Transition::Stay;
    m_subState = QBX_SubState::NoChange;
}
