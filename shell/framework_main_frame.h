// The framework's MDI main window, base of the program's main frame: the MDI area, the toolbar
// manager with the drop-down buttons turned into popup menus, key texts in tool tips, and closing
// every child window when the frame closes.
#pragma once

#include "framework/app/main_window_link.h"
#include "shell/command_actions.h"
#include "shell/mdi_tab_manager.h"
#include "shell/toolbar_manager.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

struct QBX_CommandUI;
class QBX_Doc;
class QBX_View;
class QBX_ViewCAD;
class QKeyEvent;
class QMdiArea;
class QMenu;

// Sends the command to the active view of the application's main window, its document, then the
// application; true when handled.
bool RouteFrameCommand(int id);

class QBX_MainFrame : public QMainWindow, public QBX_MainWindowLink
{
    Q_OBJECT
public:
    // Commands of the frame itself.
    enum : int {
        kNewWindow = 57648,
        kArrangeIcons = 57649,
        kCascade = 57650,
        kTile = 57651,
        kViewToolBar = 59392,
        kViewStatusBar = 59393,
        // The Window menu's list of the open windows, first to last.
        kFirstWindowListItem = 65280,
        kWindowListSize = 9,
    };

    explicit QBX_MainFrame(QWidget *parent = nullptr);
    ~QBX_MainFrame() override;

    // Creation: toolbars, docking, drop-down buttons, rows; false when a toolbar is missing.
    virtual bool OnCreate();

    QMdiArea *GetMdiArea() const { return m_mdiArea; }
    QBX_ToolBarManager &GetToolBarManager() { return m_toolBars; }
    // The window's commands: one action per command id for its menus, toolbars and keys.
    CCommandActions &GetCommandActions() { return *m_commands; }
    // Sends the command to this window's active view, its document, the frame, then the
    // application; true when one of them handled it.
    bool RouteCommand(int id);
    // Asks the same handlers, in the same order, for the command's state; true when one answered.
    bool UpdateCommand(QBX_CommandUI &command);
    // Opens the help page of a help context (0x20000 + a dialog id, asked with kHelpContext or
    // kHelpFinder) or the start page, in the default browser; failures end in a message.
    enum : int { kHelpContext = 1, kHelpFinder = 11 };
    static constexpr unsigned kHelpContextBase = 0x20000;
    void WinHelp(unsigned context, int command);
    // The page of a dialog's help, below the help folder; the framework knows none and says so.
    virtual QString GetHelpTopic(int dialogId);
    // The folder of the help pages (ending in '/') and the start page's name.
    virtual QString GetHelpFolder() const;
    virtual QString GetHelpStartPage() const { return QStringLiteral("index.htm"); }

    // The frame's own commands: the windows (cascade, tile, arrange, the window list), the
    // toolbars and the status bar.
    virtual bool onCommand(int id);
    virtual bool updateCommand(QBX_CommandUI &command);
    // Puts the open windows at the end of the Window menu (the popup that holds Cascade), the
    // active one checked; any other popup is left alone.
    void UpdateWindowList(QMenu *popup);
    // The toolbar buttons' states from their handlers (the window does this on idle time).
    void UpdateToolBarButtons();
    // The active MDI child's view, and that view as a framework drawing view or its document.
    QBX_View *GetActiveView() const override;
    QBX_ViewCAD *GetActiveCADView() const;
    QBX_Doc *GetActiveQBXDoc() const;

    // The framework has no status bar of its own in this program: no effect.
    virtual void SetStatusText(const QString &text) { (void)text; }
    bool IsInPrintPreview() const { return m_inPreview; }
    // Entering print preview hides the window tabs without storing the setting; leaving it shows
    // them again when they were shown.
    void OnSetPreviewMode(bool on);
    void RecalcBars();
    // The frame's title: the program's title, then " - " and the active window's title; the
    // window tabs follow the titles.
    void OnUpdateFrameTitle() override;

    // The window tabs below the MDI area, from the "MDI_Tabs_Setting" preference (style 6: tabs
    // below, shown from two windows on).
    void CreateMDITabs();
    CMDITabManager &GetMDITabs() { return m_mdiTabs; }

    // The key text bound to the command ("Ctrl+O"); false when there is none.
    static bool FindAcceleratorText(int commandId, QString &text);
    // True while the frame closes every child window (they do not ask again).
    bool IsClosingAll() const { return m_closingAll; }

protected:
    virtual bool CreateToolBars() { return true; }
    virtual bool SetToolBarDropDowns() { return true; }
    // The popup of a drop-down button; the framework has none of its own.
    virtual std::unique_ptr<QMenu> GetToolBarDropDownMenu(int commandId);
    // The toolbar resource loader of the manager.
    virtual std::optional<std::vector<int>> LoadToolBarResource(int resourceId);
    // Closing: false keeps the frame open. The framework closes every child window.
    virtual bool OnClose();

    // Turns the command's button into a drop-down button whose popup comes from
    // GetToolBarDropDownMenu.
    bool SetDropDown(int toolBarId, int commandId);

    // A key press or release meant for a widget of this frame, seen once before the widget gets
    // it; true swallows it. The framework hands Shift to the active drawing view.
    virtual bool PreTranslateKey(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void AddKeyTextsToToolTips();
    bool AnyToolBarShown() const;
    void ArrangeMinimisedWindows();
    // Cascades the windows that are neither hidden nor minimised, the front one last.
    void CascadeWindows();

    QMdiArea *m_mdiArea = nullptr;
    CCommandActions *m_commands = nullptr;
    QBX_ToolBarManager m_toolBars;
    // The menus the drop-downs show the actions of (deleted with the frame).
    std::map<int, QPointer<QMenu>> m_dropDownMenus;
    CMDITabManager m_mdiTabs;
    const QEvent *m_lastKeyEvent = nullptr;
    quint64 m_lastKeyTime = 0;
    QPointer<QWidget> m_lastKeyTarget;
    QString m_appTitle;
    bool m_inPreview = false;
    bool m_tabsBeforePreview = false;
    bool m_sizeChanged = false;
    bool m_closingAll = false;
};
