// The framework's two-dimensional CAD view: it owns a view transform and a context linked to its
// document's, turns mouse and key input into interaction events for the document's state
// machine, shows the mouse's world coordinates in the status bar and data tips under the mouse,
// chooses the cursor and the context menu, draws the document's entities, prints, and handles
// the zoom, drawing-aid and tool commands. The program's results views derive from it.
#pragma once

#include "framework/view/cad_context.h"
#include "framework/view/view.h"
#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"

#include <QPoint>
#include <QTimer>

#include <memory>

class CEntity;
class QBX_EntityManagerBase;
class QBX_Event;
#include <QMenu>

class QBX_ViewCAD : public QBX_View, public QBX_ViewWindow
{
    Q_OBJECT
public:
    // Commands of the view.
    enum : int {
        kZoomExtents = 33000,
        kZoomIn = 33001,
        kZoomOut = 33002,
        kPan = 33003,
        kZoomWindow = 33004,
        kZoomMouse = 33005,
        kScale = 33006,
        kLockZoom = 33007,
        kDataTipsMax = 33008,
        kDataTipsMin = 33009,
        kToolsEraser = 33025,
        kTextBox = 33031,
        kVertexAdd = 33047,
        kVertexDelete = 33048,
        kVertexMove = 33049,
        kEnter = 33051,
        kEscape = 33052,
        kNoAction = 33058,
        kToggleSnap = 33060,
        kToggleOrtho = 33061,
        kToggleObjectSnap = 33062,
        kDataTipsOff = 33063,
        kGridDialog = 33064,
        kSnapDialog = 33065,
        kDataTipsValue = 33066,
        kToggleGrid = 33069,
    };
    // View dialogs of ShowViewDialog.
    enum : int { kScaleDialog = 3, kRulerDialog = 4, kLimitsDialog = 5 };
    static constexpr double kZoomStep = 0.9;

    explicit QBX_ViewCAD(QBX_Doc *document, QWidget *parent = nullptr);
    ~QBX_ViewCAD() override;

    CViewTransform &GetTransform() { return m_transform; }
    QBX_CADContext &GetContext() { return m_context; }
    QBX_EntityManagerBase *GetEntityManager() const;

    void OnInitialUpdate() override;
    void OnDraw(QPainter &painter) override;
    // Printing keeps the window's world and viewport and puts them back afterwards.
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    // The entities drawn into the band, the world centre kept in the band's centre.
    void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                  QBX_PrintJob &job) override;
    int ShowViewDialog(int kind) override;

    // Hands the event to the state machine; after a finished action the action name is asked
    // and recorded as an undo step. True when a state handled the event.
    bool SendEvent(QBX_Event &event);
    // Events the main frame forwards: a bare code (Enter 302, Escape 301 typed in the prompt
    // line), key presses and releases, and a wheel turn (true when handled).
    bool SendBareEvent(int code);
    bool ForwardKey(bool down, int virtualKey);
    bool ForwardWheel(int keyFlags, int delta, QPoint globalPos);

    // The context menu at a client point.
    virtual void ShowContextMenu(QPoint pos);
    CEntity *GetContextEntity() const { return m_contextEntity; }
    virtual QString GetDataTipText(QPoint pos);
    virtual bool SetStateCursor(int cursorId);
    virtual std::unique_ptr<QMenu> GetStateContextMenu(QPoint pos);
    virtual std::unique_ptr<QMenu> GetEntityContextMenu(QPoint pos, CEntity *&entity);
    virtual std::unique_ptr<QMenu> GetExtraContextMenu(QPoint pos);
    virtual void PrepareContextMenu(QMenu &menu);
    // The entity whose popup is being prepared or shown; null for other menus.
    CEntity *GetMenuEntity() const { return m_menuEntity; }

    // The data tip now shown; empty when none.
    QString GetDataTipShown() const { return m_dataTip; }

    // The pointer rested over the view (the hover timer ran out since the last mouse move):
    // OnMouseHover, then the hover event to the state machine.
    void OnHover();
    bool IsHoverPending() const { return m_hoverTimer.isActive(); }
    // Chooses the cursor again for the mouse's last position.
    void RefreshCursor();

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

    // QBX_ViewWindow
    QRect GetClientRect() const override { return rect(); }
    void Invalidate(bool erase) override;
    void UpdateOverlay() override { update(); }
    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool HasMouseCapture() const override { return m_captured; }

    // The framework's context-menu popups of the interaction states ("Cancel", "Done", ...),
    // with the commands Enter (33051) and Escape (33052).
    static std::unique_ptr<QMenu> LoadStateMenu(const QString &popupName);
    // The key code of a Qt key as the interaction states know it.
    static int VirtualKeyFromQt(int key);

protected:
    // Shows the menu at a screen point and returns the command chosen (0 for none).
    virtual int TrackPopupMenu(QMenu &menu, QPoint globalPos);
    // Runs a command chosen from a context menu: this view, then its document, then the
    // application.
    virtual void RouteCommand(int id);
    // A derived view that shows its context menus itself names the entity its popup is being
    // prepared or shown for, and the one whose command is being run.
    void SetContextMenuEntities(CEntity *menuEntity, CEntity *contextEntity)
    {
        m_menuEntity = menuEntity;
        m_contextEntity = contextEntity;
    }
    // A derived view's own cursor at the point; false leaves the choice to the framework.
    virtual bool OnSetCursor(QPoint pos)
    {
        (void)pos;
        return false;
    }
    // The framework's cursor: the current interaction state's, or the window's default.
    void SetFrameworkCursor();
    // The pointer rests at the point; called before the state machine hears of it.
    virtual void OnMouseHover(QPoint pos) { (void)pos; }
    QPoint GetLastMousePosition() const { return m_lastMouse; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
    bool SendMouse(int code, QMouseEvent *event);
    void ShowMousePosition(const QBX_Event &event);
    void UpdateDataTip(int keyFlags, QPoint pos);
    void UpdateCursor(QPoint pos);
    int CurrentState() const;
    void EnterState(int stateId);
    void StartTool(int stateId);
    void Repaint(bool erase = true);
    bool ScaleLockedOpensDialog();

    QBX_CADContext m_context;
    bool m_trackingLeave = false;
    CViewTransform m_transform;
    QString m_dataTip;
    CEntity *m_contextEntity = nullptr;
    CEntity *m_menuEntity = nullptr;
    bool m_captured = false;
    QTimer m_hoverTimer;
    QPoint m_lastMouse;
};
