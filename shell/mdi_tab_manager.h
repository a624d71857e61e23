// The strip of window tabs below the MDI area: one tab per open child window, clicking a tab
// brings its window to the front, double-clicking closes it, and the tab's tool tip shows the
// whole title. Whether the strip is shown is a preference kept as "MDI_Tabs_Setting".
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabBar>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// The tab control of the strip; each tab carries its window.
class CMDITabCtrl : public QTabBar
{
    Q_OBJECT
public:
    explicit CMDITabCtrl(QWidget *parent = nullptr);
    QMdiSubWindow *WindowOfTab(int index) const;
};

class CMDITabManager : public QObject
{
    Q_OBJECT
public:
    // Style flags: tabs above or below the MDI area; the strip shows only from two windows on.
    enum : int { kTabsOnTop = 1, kTabsBelow = 2, kFromTwoWindows = 4 };
    enum : int { kStripId = 42 };
    static constexpr const char *kSettingValue = "MDI_Tabs_Setting";
    // Width of a tab's text in characters before the title is shortened with an ellipsis.
    static constexpr int kMaxTabTextWidth = 200;

    explicit CMDITabManager(QObject *parent = nullptr);
    ~CMDITabManager() override;

    // Reads the setting (default on) under the key and creates the strip unless it is off.
    void Init(const QString &keyPath, QMainWindow *frame, QMdiArea *area, int styleFlags);
    bool IsShown() const { return m_strip != nullptr; }
    // Switches the strip and stores the setting when the state changes.
    void SetShown(bool on);
    // Destroys the strip when it exists, else creates it; stores the setting when asked.
    void Toggle(bool store);
    // Follows the MDI area's windows: their titles, the active one, and whether the strip shows.
    void Refresh();

    CMDITabCtrl *GetTabCtrl() const { return m_tabs; }
    // The strip is visible (shown and enough windows open).
    bool IsStripVisible() const;

private:
    void CreateStrip();
    void DestroyStrip();
    void WatchWindows();
    int MinimumWindows() const { return (m_styleFlags & kFromTwoWindows) ? 2 : 1; }

    QString m_keyPath;
    QPointer<QMainWindow> m_frame;
    QPointer<QMdiArea> m_area;
    int m_styleFlags = 0;
    QPointer<QToolBar> m_strip;
    QPointer<CMDITabCtrl> m_tabs;
    bool m_refreshing = false;
};
