/*
 * Turns Qt input on a CAD view into QBX_Event objects and passes them to the state machine reached
 * through m_context, drawing through the document's entity manager with m_transform as the
 * screen-to-world mapping. Mouse moves also feed the status pane, data tips, the hover timer and
 * the cursor, which the current state can choose through a SetCursor event. Commands go first
 * through onCommand, whose lookup tables also drive the check marks in updateCommand, then to the
 * document and the application. OnInitialUpdate links m_context to the document's context, after
 * which the context answers the document's state machine, units, precision and slot table.
 */
#include "cad_view.h"

#include "framework/app/app.h"
#include "framework/app/busy_scope.h"
#include "framework/app/doc.h"
#include "framework/app/entity_manager_base.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/display_precision.h"
#include "framework/settings/unit_system.h"
#include "framework/view/event.h"
#include "framework/view/prompt_line_logic.h"
#include "framework/view/state_machine.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

using namespace QBX_EventCode;

// Commands that enter a state, the state and whether it is a drawing-tool state.
struct StateCommand
{
    int command;
    int state;
    bool tool;
};

// Both onCommand and updateCommand look commands up here, so a row added here is dispatched and
// also shown checked while its state is current; rows with tool set start through the document's
// StartToolState, the others go straight to the state machine.
constexpr StateCommand kStateCommands[] = {
    {33003, QBX_StateId::Pan, false},
    {33004, QBX_StateId::ZoomWindow, false},
    {33005, QBX_StateId::ZoomMouse, false},
    {33010, QBX_StateId::AddToolsArrow, true},
    {33011, QBX_StateId::AddToolsMeasure, true},
    {33012, QBX_StateId::AddToolsPencil, true},
    {33013, QBX_StateId::AddToolsPolyline, true},
    {33014, QBX_StateId::AddToolsPolygon, true},
    {33015, QBX_StateId::AddToolsRect, true},
    {33016, QBX_StateId::AddToolsCircle, true},
    {33017, QBX_StateId::AddToolsLoadImage, true},
    {33018, QBX_StateId::AddToolsDimAngle, true},
    {33019, QBX_StateId::AddToolsDimWidth, true},
    {33020, QBX_StateId::AddToolsLine, true},
    {33021, QBX_StateId::AddToolsDimLength, true},
    {33022, QBX_StateId::AddToolsDimHeight, true},
    {33023, QBX_StateId::AddToolsWaterLevel, true},
    {33024, QBX_StateId::AddToolsAxes, true},
    {33031, QBX_StateId::AddToolsTextBox, true},
    {33047, QBX_StateId::VertexAdd, false},
    {33048, QBX_StateId::VertexDelete, false},
    {33049, QBX_StateId::VertexMove, false},
};

// Linear search that returns the first row with the command id, or nullptr when no row has it; a
// duplicated id would only ever reach its first row.
const StateCommand *stateCommand(int id)
{
    for (const StateCommand &entry : kStateCommands)
        if (entry.command == id)
            return &entry;
    return nullptr;
}

// Command id and data tip mode pairs: onCommand sets the mode, and updateCommand checks the item
// whose mode equals the manager's current one.
constexpr std::pair<int, int> kDataTipCommands[] = {
    {33008, QBX_EntityManagerBase::kDataTipsMax},
    {33009, QBX_EntityManagerBase::kDataTipsMin},
    {33063, QBX_EntityManagerBase::kDataTipsOff},
    {33066, QBX_EntityManagerBase::kDataTipsValue},
};

// Command id and drawing aid pairs: each command toggles its aid, and since updateCommand checks
// every item whose aid is on, several can show checked at once.
constexpr std::pair<int, int> kAidCommands[] = {
    {33060, QBX_EntityManagerBase::kAidSnap},
    {33061, QBX_EntityManagerBase::kAidOrtho},
    {33062, QBX_EntityManagerBase::kAidObjectSnap},
};

// Every mouse move restarts the single-shot hover timer, so OnHover runs only once the mouse has
// rested this long inside the view.
constexpr int kHoverDelayMs = 400;
constexpr int kStatusPane = 0;

} // namespace

QBX_ViewCAD::QBX_ViewCAD(QBX_Doc *document, QWidget *parent)
    : QBX_View(document, parent)
{
    // Tracking delivers moves with no button pressed, which the status pane, data tips and hover
    // timer rely on; the opaque-paint attribute is matched by paintEvent filling the background
    // itself whenever there is no manager or its back buffer is stale.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverDelayMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &QBX_ViewCAD::OnHover);
}

QBX_ViewCAD::~QBX_ViewCAD()
{
    // m_captured may have been set while the view was hidden and never grabbed; releasing whenever
    // it is set leaves no grab held by a destroyed widget.
    if (m_captured)
        releaseMouse();
}

QBX_EntityManagerBase *QBX_ViewCAD::GetEntityManager() const
{
    // Null when the view has no document, so every caller checks the result.
    return GetDocument() ? GetDocument()->GetEntityManager() : nullptr;
}

int QBX_ViewCAD::CurrentState() const
{
    const QBX_StateMachine *machine = m_context.GetStateMachine();
    // Without a state machine the view reports Idle, so GetDataTipText still answers.
    return machine ? machine->GetCurrentState() : QBX_StateId::Idle;
}

void QBX_ViewCAD::OnInitialUpdate()
{
    QBX_View::OnInitialUpdate();
    // The window holding the view (the view may sit in a client widget with the stage tabs)
    // opens maximised in the MDI area.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(up)) {
            frame->showMaximized();
            break;
        }
    if (QBX_Doc *document = GetDocument()) {
        // This must precede the Attach below: the context accessors answer the root's links, and
        // until the document's context is the parent this context is its own root.
        m_context.SetParent(&document->GetCADContext());
        // A view that outlives its document keeps no link to the document's objects.
        connect(document, &QObject::destroyed, this, [this] {
            m_context.SetParent(nullptr);
            m_transform.Attach(this, nullptr, nullptr, nullptr, QString(), -1);
        });
    }
    m_transform.SetViewportFromWindow(*this);
    m_transform.Attach(this, m_context.GetUnitSystem(), m_context.GetDisplayPrecision(),
                       m_context.GetSharedSlotTable(), QString(), -1);
    m_transform.SetSymbolSizeFactor(1.0 / kZoomStep);
}

void QBX_ViewCAD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QBX_EntityManagerBase *manager = GetEntityManager();
    // The back buffer covers the whole view unless it is stale.
    if (!manager || manager->IsBackBufferStale())
        painter.fillRect(rect(), palette().color(QPalette::Base));
    // The rubber band is painted after the entities so it stays on top of them.
    OnDraw(painter);
    m_transform.DrawRubberBand(painter);
}

void QBX_ViewCAD::OnDraw(QPainter &painter)
{
    if (!m_transform.IsValid())
        return;
    m_transform.ApplyLockedScale(&painter);
    QBX_EntityManagerBase *manager = GetEntityManager();
    if (!manager)
        return;
    // The transform holds the painter only while the manager draws and is cleared right after,
    // since the painter lives on paintEvent's stack.
    m_transform.SetDC(&painter);
    manager->Draw(painter, m_transform);
    m_transform.SetDC(nullptr);
}

void QBX_ViewCAD::resizeEvent(QResizeEvent *event)
{
    QBX_View::resizeEvent(event);
    // Only a valid transform is resized; before that the viewport is set from the widget in
    // OnInitialUpdate.
    if (m_transform.IsValid())
        m_transform.ResizeViewport(width(), height());
}

void QBX_ViewCAD::Invalidate(bool erase)
{
    // Erasing is not distinguished: update() only schedules a repaint, which Qt merges with other
    // pending ones, and paintEvent decides the background fill itself.
    Q_UNUSED(erase);
    update();
}

void QBX_ViewCAD::CaptureMouse()
{
    // The flag is kept even while hidden, so ReleaseMouse and the destructor know a capture was
    // asked for; the real grab happens only for a visible widget.
    m_captured = true;
    if (isVisible())
        grabMouse();
}

void QBX_ViewCAD::ReleaseMouse()
{
    if (m_captured && isVisible())
        releaseMouse();
    m_captured = false;
}

void QBX_ViewCAD::Repaint(bool erase)
{
    // Like Invalidate this only schedules painting; nothing is drawn before control returns to the
    // event loop.
    Invalidate(erase);
}

// --- events

int QBX_ViewCAD::KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const
{
    // Only left, right and middle buttons and Shift and Control are mapped; for example a left
    // drag with Shift held gives LeftButton | Shift, while Alt is dropped.
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= QBX_KeyFlag::LeftButton;
    if (buttons & Qt::RightButton)
        flags |= QBX_KeyFlag::RightButton;
    if (buttons & Qt::MiddleButton)
        flags |= QBX_KeyFlag::MiddleButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= QBX_KeyFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= QBX_KeyFlag::Control;
    return flags;
}

int QBX_ViewCAD::VirtualKeyFromQt(int key)
{
    // Keys outside these cases and outside 0 to 9 and A to Z map to 0, which ForwardKey still
    // sends to the state machine.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QBX_VirtualKey::Return;
    case Qt::Key_Escape:
        return QBX_VirtualKey::Escape;
    case Qt::Key_Left:
        return QBX_VirtualKey::Left;
    case Qt::Key_Up:
        return QBX_VirtualKey::Up;
    case Qt::Key_Right:
        return QBX_VirtualKey::Right;
    case Qt::Key_Down:
        return QBX_VirtualKey::Down;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Space:
        return 32;
    default:
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
            return key; // the same codes as the letters and digits
        return 0;
    }
}

bool QBX_ViewCAD::SendEvent(QBX_Event &event)
{
    // Returns false with no state machine, so the Qt handlers then fall back to the base view.
    QBX_StateMachine *machine = m_context.GetStateMachine();
    if (!machine)
        return false;
    machine->HandleEvent(event);
    const bool handled = event.IsHandled();
    // When a state finishes an action with Done, a second ActionName event asks it for the
    // action's name, and a non-empty name is recorded as an undo step on the document; the value
    // returned is the first event's handled flag only.
    if (handled && event.GetValue() == QBX_EventValue::Done) {
        QBX_Event name(this, &m_transform, ActionName, 0);
        machine->HandleEvent(name);
        if (name.IsHandled() && !name.GetText().isEmpty() && GetDocument())
            GetDocument()->RecordUndo(name.GetText(), true);
    }
    return handled;
}

bool QBX_ViewCAD::SendBareEvent(int code)
{
    // An event with no point or key flags; the view and transform are attached afterwards so
    // states can still reach them.
    QBX_Event event(code, QBX_EventValue::Default);
    event.SetView(this, &m_transform);
    return SendEvent(event);
}

bool QBX_ViewCAD::ForwardKey(bool down, int virtualKey)
{
    // Key codes come from VirtualKeyFromQt, so an unmapped key arrives as 0.
    QBX_Event event(this, &m_transform, down ? KeyDown : KeyUp, virtualKey);
    return SendEvent(event);
}

bool QBX_ViewCAD::ForwardWheel(int keyFlags, int delta, QPoint globalPos)
{
    // The wheel event carries the global screen position, while the MouseMove that follows carries
    // view coordinates from mapFromGlobal, so states and the status pane see the cursor again
    // after the wheel; only the wheel's handled flag is returned.
    QBX_Event wheel(this, &m_transform, MouseWheel, keyFlags, globalPos.x(), globalPos.y(), delta);
    const bool handled = SendEvent(wheel);
    const QPoint local = mapFromGlobal(globalPos);
    QBX_Event move(this, &m_transform, MouseMove, keyFlags, local.x(), local.y());
    SendEvent(move);
    ShowMousePosition(move);
    return handled;
}

bool QBX_ViewCAD::SendMouse(int code, QMouseEvent *mouse)
{
    // toPoint rounds the fractional Qt position to whole pixels.
    const QPoint pos = mouse->position().toPoint();
    QBX_Event event(this, &m_transform, code, KeyFlags(mouse->buttons(), mouse->modifiers()),
                    pos.x(), pos.y());
    const bool handled = SendEvent(event);
    // Only moves update the status pane's coordinates.
    if (code == MouseMove)
        ShowMousePosition(event);
    return handled;
}

void QBX_ViewCAD::mousePressEvent(QMouseEvent *event)
{
    bool handled = false;
    // Only left and middle presses are forwarded; a right press goes to the base view, and the
    // menu arrives through contextMenuEvent.
    if (event->button() == Qt::LeftButton) {
        handled = SendMouse(LeftButtonDown, event);
    } else if (event->button() == Qt::MiddleButton) {
        handled = SendMouse(MiddleButtonDown, event);
        // If the middle press put the machine in Pan, the tip is hidden; m_dataTip is cleared too,
        // or UpdateDataTip would take the hidden tip for one still showing and skip showing it
        // again.
        if (CurrentState() == QBX_StateId::Pan) {
            m_dataTip.clear();
            QToolTip::hideText();
        }
    }
    if (!handled)
        QBX_View::mousePressEvent(event);
}

void QBX_ViewCAD::mouseDoubleClickEvent(QMouseEvent *event)
{
    // By short-circuit, SendMouse is called only for the left button; other buttons and unhandled
    // double clicks go to the base view.
    if (event->button() != Qt::LeftButton || !SendMouse(LeftButtonDoubleDown, event))
        QBX_View::mouseDoubleClickEvent(event);
}

void QBX_ViewCAD::mouseReleaseEvent(QMouseEvent *event)
{
    bool handled = false;
    if (event->button() == Qt::LeftButton) {
        handled = SendMouse(LeftButtonUp, event);
        // After every left release, handled or not, the application's prompt line takes input
        // focus.
        QBX_App *app = QBX_GetApp();
        if (QBX_PromptLineLogic *prompt = app ? app->GetPromptLine() : nullptr)
            prompt->FocusInput();
    } else if (event->button() == Qt::MiddleButton) {
        handled = SendMouse(MiddleButtonUp, event);
    }
    if (!handled)
        QBX_View::mouseReleaseEvent(event);
}

void QBX_ViewCAD::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Stored first, so OnHover and RefreshCursor use the newest position.
    m_lastMouse = pos;
    if (!SendMouse(MouseMove, event))
        QBX_View::mouseMoveEvent(event);
    if (!m_trackingLeave) {
        m_trackingLeave = true;
    }
    // Restarting on each move postpones the hover until the mouse rests.
    m_hoverTimer.start();
    UpdateDataTip(KeyFlags(event->buttons(), event->modifiers()), pos);
    UpdateCursor(pos);
}

void QBX_ViewCAD::wheelEvent(QWheelEvent *event)
{
    // Only the vertical wheel delta is used; one notch of a common mouse wheel gives 120.
    const int delta = event->angleDelta().y();
    if (!ForwardWheel(KeyFlags(event->buttons(), event->modifiers()), delta,
                      event->globalPosition().toPoint()))
        QBX_View::wheelEvent(event);
}

void QBX_ViewCAD::keyPressEvent(QKeyEvent *event)
{
    // Unhandled keys, including those the state machine ignores, reach the base view.
    if (!ForwardKey(true, VirtualKeyFromQt(event->key())))
        QBX_View::keyPressEvent(event);
}

void QBX_ViewCAD::keyReleaseEvent(QKeyEvent *event)
{
    if (!ForwardKey(false, VirtualKeyFromQt(event->key())))
        QBX_View::keyReleaseEvent(event);
}

void QBX_ViewCAD::leaveEvent(QEvent *event)
{
    // Leaving clears the coordinates from the status pane and stops the timer, so no hover fires
    // for a point outside the view.
    if (QBX_App *app = QBX_GetApp())
        app->SetStatusPaneText(QString());
    m_trackingLeave = false;
    m_hoverTimer.stop();
    QBX_View::leaveEvent(event);
}

void QBX_ViewCAD::OnHover()
{
    m_hoverTimer.stop();
    // OnMouseHover runs before the state machine gets a MouseHoverPoint event at the last stored
    // position, with no key flags.
    OnMouseHover(m_lastMouse);
    QBX_Event event(this, &m_transform, MouseHoverPoint, 0, m_lastMouse.x(), m_lastMouse.y());
    SendEvent(event);
}

void QBX_ViewCAD::ShowMousePosition(const QBX_Event &event)
{
    QBX_App *app = QBX_GetApp();
    const QBX_DisplayPrecision *precision = m_context.GetDisplayPrecision();
    // Nothing is shown without an application, a display precision, a valid transform or a point
    // in the event.
    if (!app || !precision || !m_transform.IsValid() || !event.HasPoint())
        return;
    // A world point already in the event is preferred; otherwise the screen point goes through the
    // transform, and the pane gets x and y separated by a comma and two spaces.
    const QPointF world = event.HasWorldPoint()
        ? event.GetWorldPoint()
        : m_transform.ScreenToWorld(event.GetPoint().x(), event.GetPoint().y());
    app->SetStatusPaneText(
        precision->FormatPoint(world.x(), world.y(), QString(), QStringLiteral(",  ")));
}

void QBX_ViewCAD::UpdateDataTip(int keyFlags, QPoint pos)
{
    QString text;
    QBX_EntityManagerBase *manager = GetEntityManager();
    QWidget *main = QBX_App::GetMainWindow();
    // Falls back to this view's own top-level window when there is no main window.
    const bool mainActive = main ? main->isActiveWindow() : window()->isActiveWindow();
    // No tip is shown without a manager, with data tips off, while the main window is inactive or
    // while the middle button is held.
    if (manager && manager->GetDataTipMode() != QBX_EntityManagerBase::kDataTipsOff && mainActive
        && !(keyFlags & QBX_KeyFlag::MiddleButton))
        text = GetDataTipText(pos);
    // Comparing with the last text keeps the tooltip from being shown again on each move while its
    // text is unchanged.
    if (text == m_dataTip)
        return;
    m_dataTip = text;
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QPalette tipPalette = QToolTip::palette();
    // Outside colour output the tip background is white; the palette is set before each show
    // because all tooltips share it.
    if (m_transform.GetOutputMode() != QBX_OutputMode::Colour)
        tipPalette.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(tipPalette);
    // 0x7FFF milliseconds keeps the tip up for about 33 seconds unless it is hidden earlier; the
    // null rectangle ties it to no area.
    QToolTip::showText(mapToGlobal(pos), text, this, QRect(), 0x7FFF);
}

QString QBX_ViewCAD::GetDataTipText(QPoint pos)
{
    QBX_EntityManagerBase *manager = GetEntityManager();
    // Tips come only in the Idle state, so a running tool or zoom state never shows them.
    if (!manager || CurrentState() != QBX_StateId::Idle)
        return {};
    return manager->DataTipAt(pos.x(), pos.y(), m_transform, QBX_EntityManagerBase::kAnyLevel);
}

void QBX_ViewCAD::RefreshCursor()
{
    // Re-evaluates the cursor at the last mouse position, for callers whose state changed without
    // a move.
    UpdateCursor(m_lastMouse);
}

void QBX_ViewCAD::UpdateCursor(QPoint pos)
{
    // OnSetCursor gets the first say; only when it returns false does the state machine choose.
    if (!OnSetCursor(pos))
        SetFrameworkCursor();
}

void QBX_ViewCAD::SetFrameworkCursor()
{
    // The state answers with a cursor id; an unhandled event or an unknown id leaves the widget's
    // default cursor through unsetCursor.
    QBX_Event event(this, &m_transform, SetCursor, this, 1, 0);
    if (SendEvent(event) && SetStateCursor(event.GetCursorId()))
        return;
    m_trackingLeave = false;
    unsetCursor();
}

bool QBX_ViewCAD::SetStateCursor(int cursorId)
{
    // Returns false for ids it does not know, which makes SetFrameworkCursor fall back to
    // unsetCursor.
    switch (cursorId) {
    case QBX_CursorId::ZoomWindow:
        setCursor(Qt::CrossCursor);
        return true;
    case QBX_CursorId::ZoomMouse:
        setCursor(Qt::SizeVerCursor);
        return true;
    case QBX_CursorId::Pick:
        setCursor(Qt::PointingHandCursor);
        return true;
    case QBX_CursorId::Pan:
        setCursor(Qt::OpenHandCursor);
        return true;
    case QBX_CursorId::Hidden:
        setCursor(Qt::BlankCursor);
        return true;
    case QBX_CursorId::Arrow:
        setCursor(Qt::ArrowCursor);
        return true;
    default:
        return false;
    }
}

// --- context menu

std::unique_ptr<QMenu> QBX_ViewCAD::LoadStateMenu(const QString &popupName)
{
    // Only these popup names build a menu; items follow the name's parts in a fixed order, so
    // DoneSnapCancel gives Done, Snap... and Cancel, while Cancel gives just Cancel. Each action's
    // data is the command id TrackPopupMenu returns, and Filter... carries kNoAction, which
    // onCommand accepts and ignores.
    static const QStringList kPopups
        = {"Cancel",           "Done",           "DoneCancel",
           "DoneFilterCancel", "DoneSnapCancel", "DoneSnapFilterCancel"};
    if (!kPopups.contains(popupName))
        return nullptr;
    auto menu = std::make_unique<QMenu>(popupName);
    auto add
        = [&menu](const QString &text, int command) { menu->addAction(text)->setData(command); };
    if (popupName.startsWith("Done"))
        add(QStringLiteral("&Done"), kEnter);
    if (popupName.contains("Snap"))
        add(QStringLiteral("&Snap..."), kSnapDialog);
    if (popupName.contains("Filter"))
        add(QStringLiteral("&Filter..."), kNoAction);
    if (popupName.endsWith("Cancel"))
        add(QStringLiteral("&Cancel"), kEscape);
    return menu;
}

std::unique_ptr<QMenu> QBX_ViewCAD::GetStateContextMenu(QPoint pos)
{
    QBX_Event event(this, &m_transform, ContextMenu, 0, pos.x(), pos.y());
    // A state menu is used only when the state handles ContextMenu and answers with the state menu
    // id; the event text names the popup.
    if (!SendEvent(event) || event.GetMenuId() != QBX_StateMenuId)
        return nullptr;
    return LoadStateMenu(event.GetText());
}

std::unique_ptr<QMenu> QBX_ViewCAD::GetEntityContextMenu(QPoint pos, CEntity *&entity)
{
    // The entity is reported only together with a menu; every failure leaves it null.
    entity = nullptr;
    QBX_EntityManagerBase *manager = GetEntityManager();
    QBX_App *app = QBX_GetApp();
    if (!manager || !app)
        return nullptr;
    CEntity *picked
        = manager->PickAt(pos.x(), pos.y(), m_transform, QBX_EntityManagerBase::kQueryContextMenu,
                          QBX_EntityManagerBase::kAnyLevel);
    int menuId = 0, popup = -1;
    if (!picked || !manager->GetContextMenuId(picked, menuId, popup))
        return nullptr;
    std::unique_ptr<QMenu> loaded = app->LoadMenu(menuId);
    // The popup index must name an action of the loaded menu that has a submenu.
    if (!loaded || popup < 0 || popup >= loaded->actions().size()
        || !loaded->actions()[popup]->menu())
        return nullptr;
    entity = picked;
    // The popup lives inside the loaded menu; keep the menu alive with it.
    QMenu *chosen = loaded->actions()[popup]->menu();
    auto result = std::make_unique<QMenu>(chosen->title());
    result->addActions(chosen->actions());
    // The loaded menu becomes a child of the result, so deleting the result also deletes it and
    // the copied actions it owns; the Popup flag keeps it a separate window rather than a widget
    // drawn inside the result.
    loaded.release()->setParent(result.get(), Qt::Popup);
    return result;
}

std::unique_ptr<QMenu> QBX_ViewCAD::GetExtraContextMenu(QPoint)
{
    // No extra menu by default, so ShowContextMenu shows nothing when neither the state nor an
    // entity offers one.
    return nullptr;
}

void QBX_ViewCAD::PrepareContextMenu(QMenu &) { }

int QBX_ViewCAD::TrackPopupMenu(QMenu &menu, QPoint globalPos)
{
    // exec runs a nested event loop until the menu closes; a dismissed menu or an action without
    // data gives 0, which ShowContextMenu treats as no command.
    QAction *chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void QBX_ViewCAD::RouteCommand(int id)
{
    // The first handler that accepts the id stops the search: view, then document, then
    // application.
    const QBX_BusyScope busy;
    if (onCommand(id))
        return;
    if (GetDocument() && GetDocument()->onCommand(id))
        return;
    if (QBX_App *app = QBX_GetApp())
        app->onCommand(id);
}

void QBX_ViewCAD::contextMenuEvent(QContextMenuEvent *event)
{
    if (QWidget *frame = parentWidget())
        frame->activateWindow();
    // The data tip is cleared and hidden before the menu opens so it does not sit over the menu.
    m_dataTip.clear();
    QToolTip::hideText();
    ShowContextMenu(event->pos());
}

void QBX_ViewCAD::ShowContextMenu(QPoint pos)
{
    // The menu turns the event loop: nothing may close this view's document under it.
    const QBX_BusyScope busy;
    CEntity *entity = nullptr;
    // State menus win over entity menus, which win over the extra menu.
    std::unique_ptr<QMenu> menu = GetStateContextMenu(pos);
    if (!menu)
        menu = GetEntityContextMenu(pos, entity);
    if (!menu)
        menu = GetExtraContextMenu(pos);
    if (!menu)
        return;

    QBX_EntityManagerBase *manager = GetEntityManager();
    const int set = QBX_EntityManagerBase::kContextSelectionSet;
    bool wasSelected = false;
    // While the menu is open the picked entity is put into the context selection set and all views
    // redrawn; its earlier membership is restored afterwards, so an entity already in the set
    // stays there.
    if (entity && manager) {
        wasSelected = manager->IsInSelectionSet(entity, set);
        manager->SetInSelectionSet(entity, set, true);
        GetDocument()->UpdateAllViews(nullptr, 0);
    }
    // m_menuEntity names the entity only while the menu runs; m_contextEntity names it only while
    // the chosen command is routed, so command handlers can tell which entity the menu was for.
    m_menuEntity = entity;
    PrepareContextMenu(*menu);
    UpdateCursor(pos);
    const int command = TrackPopupMenu(*menu, mapToGlobal(pos));
    m_menuEntity = nullptr;
    if (entity && manager) {
        manager->SetInSelectionSet(entity, set, wasSelected);
        GetDocument()->UpdateAllViews(nullptr, 0);
    }
    if (command != 0) {
        m_contextEntity = entity;
        RouteCommand(command);
        m_contextEntity = nullptr;
    }
}

// --- dialogs and printing

int QBX_ViewCAD::ShowViewDialog(int kind)
{
    const CUnitSystem *units = m_context.GetUnitSystem();
    // Without a unit system the dialogs are metric.
    const bool metric = !units || units->IsMetric();
    switch (kind) {
    case kScaleDialog: {
        m_transform.SetScaleMetric(metric);
        int locked = m_transform.IsScaleLocked() ? 1 : 0;
        // A device with the screen's resolution stands in for the window's.
        QImage screenLike(1, 1, QImage::Format_RGB32);
        // Logical DPI converted to dots per metre with 1 inch as 0.0254 m; for example 96 dpi
        // gives 3780.
        screenLike.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        screenLike.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        QPainter client(&screenLike);
        // Painting on the image lets the transform measure one physical unit in world units at
        // screen resolution; the sign is dropped.
        double current = std::abs(m_transform.PhysicalUnitToWorld(&client).x());
        if (!locked)
            current = std::floor(current * 1000.0) * 0.001;
        double scale = current;
        const int result = CDoModal::scale_dialog(metric, scale, current, locked);
        // Only OK applies the lock choice and the scale and repaints.
        if (result == CDoModal::kOk) {
            m_transform.LockScale(locked > 0);
            m_transform.SetFixedScale(scale);
            Repaint(true);
        }
        return result;
    }
    case kRulerDialog: {
        int divisions = 1, style = 0;
        double length = 1.0;
        bool shown = false;
        return CDoModal::ruler_dialog(metric, divisions, style, length, shown);
    }
    case kLimitsDialog: {
        const QBX_WorldRect window = m_transform.GetWorldWindow();
        // The dialog takes the corners as left-bottom and right-top; on OK the window is set and
        // every view of the document redrawn.
        double x1 = window.left, y1 = window.bottom, x2 = window.right, y2 = window.top;
        const int result = CDoModal::limits_dialog(x1, y1, x2, y2);
        if (result == CDoModal::kOk) {
            m_transform.SetWorldWindow(x1, y1, x2, y2);
            if (GetDocument())
                GetDocument()->UpdateAllViews(nullptr, 0);
        }
        return result;
    }
    default:
        // Unknown kinds give -1 without a dialog.
        return -1;
    }
}

void QBX_ViewCAD::OnBeginPrinting()
{
    // Must come before DrawPage, which moves and resizes the viewport for each band; OnEndPrinting
    // restores the saved state.
    m_transform.SaveWindowState(*this);
}

void QBX_ViewCAD::DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                           QBX_PrintJob &job)
{
    Q_UNUSED(info);
    Q_UNUSED(job);
    if (!m_transform.IsValid())
        return;
    QBX_EntityManagerBase *manager = GetEntityManager();
    if (!manager)
        return;
    m_transform.SetViewportOrigin(band.left(), band.top());
    m_transform.ResizeViewport(band.width(), band.height());
    m_transform.ApplyLockedScale(&painter);
    m_transform.SetDC(&painter, true);
    manager->Draw(painter, m_transform);
    // The painter link is dropped once the band is drawn, as in OnDraw.
    m_transform.SetDC(nullptr);
}

void QBX_ViewCAD::OnEndPrinting()
{
    m_transform.RestoreViewState();
}

// --- commands

void QBX_ViewCAD::EnterState(int stateId)
{
    // Non-tool states are set directly on the machine; nothing happens without one.
    if (QBX_StateMachine *machine = m_context.GetStateMachine())
        machine->SetState(stateId);
}

void QBX_ViewCAD::StartTool(int stateId)
{
    // Tool states start through the document, not the view's machine.
    if (GetDocument())
        GetDocument()->StartToolState(stateId);
}

bool QBX_ViewCAD::ScaleLockedOpensDialog()
{
    // While the scale is locked, zoom commands open the scale dialog instead; true tells the
    // caller the command is consumed.
    if (!m_transform.IsScaleLocked())
        return false;
    ShowViewDialog(kScaleDialog);
    return true;
}

bool QBX_ViewCAD::onCommand(int id)
{
    QBX_EntityManagerBase *manager = GetEntityManager();
    // Commands this view knows return true even when the manager is missing, so they never reach
    // the document or application.
    switch (id) {
    case kZoomExtents: {
        QRectF extents;
        // Nothing changes when the manager reports no extents.
        if (manager && manager->GetExtents(extents)) {
            m_transform.ZoomToRect(extents.left(), extents.bottom(), extents.right(), extents.top(),
                                   *this, QMargins(), true);
            Repaint();
        }
        return true;
    }
    case kZoomIn:
    case kZoomOut:
        if (!ScaleLockedOpensDialog()) {
            // Zoom out uses the inverse of zoom in's factor.
            m_transform.ZoomByFactor(*this, id == kZoomIn ? kZoomStep : 1.0 / kZoomStep);
            Repaint();
        }
        return true;
    case kScale:
        ShowViewDialog(kScaleDialog);
        return true;
    case kLockZoom:
        // The current value is read from CViewTransform itself rather than from this view's
        // transform.
        m_transform.SetLinkedViewSync(!CViewTransform::IsLinkedViewSyncOn());
        return true;
    case kEnter:
        SendBareEvent(EnterKey);
        return true;
    case kEscape:
        SendBareEvent(EscapeKey);
        return true;
    case kToolsEraser:
    // Eraser and the menus' no-op entries are consumed here without action.
    case kNoAction:
        return true;
    case kGridDialog:
    case kSnapDialog:
        if (GetDocument())
            GetDocument()->ShowGridSnapDialog(id == kGridDialog ? 0 : 1, this);
        return true;
    case kToggleGrid:
        if (manager)
            manager->SetGridState(QBX_EntityManagerBase::kGridToggle, true);
        QBX_App::InvalidateMainWindow();
        return true;
    default:
        break;
    }
    // After the switch the three tables are searched in turn; the first matching id consumes the
    // command.
    for (const auto &[command, mode] : kDataTipCommands) {
        if (command == id) {
            if (manager)
                manager->SetDataTipMode(mode, true);
            QBX_App::InvalidateMainWindow();
            return true;
        }
    }
    for (const auto &[command, aid] : kAidCommands) {
        if (command == id) {
            if (manager)
                manager->SetDrawingAid(aid, QBX_EntityManagerBase::kActionToggle, true);
            QBX_App::InvalidateMainWindow();
            return true;
        }
    }
    if (const StateCommand *entry = stateCommand(id)) {
        const bool zoomState
            = entry->state == QBX_StateId::ZoomWindow || entry->state == QBX_StateId::ZoomMouse;
        // Zoom states are blocked by a locked scale just like the zoom commands.
        if (zoomState && ScaleLockedOpensDialog())
            return true;
        if (entry->tool)
            StartTool(entry->state);
        else
            EnterState(entry->state);
        return true;
    }
    // Ids in no table go to the base view.
    return QBX_View::onCommand(id);
}

bool QBX_ViewCAD::updateCommand(QBX_CommandUI &command)
{
    QBX_EntityManagerBase *manager = GetEntityManager();
    const int id = command.id;
    // State commands are checked while their state is current and return before the switch.
    if (const StateCommand *entry = stateCommand(id)) {
        command.SetCheck(CurrentState() == entry->state);
        return true;
    }
    switch (id) {
    case kScale:
        command.SetCheck(m_transform.IsScaleLocked());
        return true;
    case kLockZoom:
        command.SetCheck(CViewTransform::IsLinkedViewSyncOn());
        return true;
    case kToolsEraser: {
        // The eraser is enabled only when the tools list has entries and checked only while its
        // state runs.
        const bool tools = manager && manager->GetListCount(QBX_EntityManagerBase::kToolsList) > 0;
        command.Enable(tools);
        command.SetCheck(tools && CurrentState() == QBX_StateId::ToolsEraser);
        return true;
    }
    // Enter and no-op entries are accepted and left as they are.
    case kEnter:
    case kNoAction:
        return true;
    default:
        break;
    }
    for (const auto &[commandId, mode] : kDataTipCommands) {
        if (commandId == id) {
            command.SetCheck(manager && manager->GetDataTipMode() == mode);
            return true;
        }
    }
    for (const auto &[commandId, aid] : kAidCommands) {
        if (commandId == id) {
            command.SetCheck(manager && manager->IsDrawingAidOn(aid));
            return true;
        }
    }
    return QBX_View::updateCommand(command);
}
