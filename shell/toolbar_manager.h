// The framework main frame's toolbar manager: creates the program's toolbars from their
// resources, makes them dockable, docks them in rows along the top of the frame, finds them by
// resource id and gives single buttons a drop-down arrow.
#pragma once

#include <QToolBar>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMainWindow;
class QToolButton;

// A toolbar that is not dragged by its empty area: only clicks on buttons are handled.
class QBX_ToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit QBX_ToolBar(int resourceId, QWidget *parent = nullptr);
    int GetResourceId() const { return m_resourceId; }
    // The button of the command; null when the toolbar has none.
    QToolButton *FindButton(int commandId) const;
    QAction *FindAction(int commandId) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool IsOnButton(const QPoint &point) const;
    int m_resourceId;
};

class QBX_ToolBarManager
{
public:
    // The buttons of a toolbar resource (0 for a separator); nothing when it does not exist.
    using ResourceLoader = std::function<std::optional<std::vector<int>>(int resourceId)>;
    // The action a button shows for a command (the window's one action of the id).
    using ActionProvider = std::function<QAction *(int commandId)>;

    explicit QBX_ToolBarManager(ResourceLoader loader, ActionProvider provider = {});
    ~QBX_ToolBarManager();

    void AddToolBar(int resourceId);
    // Creates every toolbar added, in order; -1 at the first whose resource is missing, else 0.
    int CreateAll(QMainWindow *parentFrame);
    void EnableDockingAll();
    bool IsDockingEnabled() const { return m_bDocking; }
    // Docks the visible toolbars in rows along the top; a toolbar that does not fit after the
    // previous one starts a new row.
    int DockAll(QMainWindow *frame);
    QBX_ToolBar *FindToolBar(int resourceId) const;
    // Gives the command's button a drop-down arrow; false when the toolbar or button is missing.
    bool SetDropDown(int resourceId, int commandId);
    const std::vector<QBX_ToolBar *> &GetToolBars() const { return m_aToolBars; }
    // The row each toolbar was docked in by the last DockAll (-1 for a hidden one).
    std::vector<int> GetRows() const { return m_rows; }

private:
    ResourceLoader m_loader;
    ActionProvider m_provider;
    std::vector<int> m_resourceIds;
    std::vector<QBX_ToolBar *> m_aToolBars; // owned by the frame once created
    std::vector<int> m_rows;
    bool m_bDocking = false;
};
