/*
 * Keeps a tab bar, held in its own tool bar, in step with an MDI area's sub-windows. Init reads
 * the show setting and may create the strip; Toggle and SetShown create or destroy it and can
 * write the setting. Refresh, driven by the area's activation signal and by each window's title
 * change and destruction, rewrites the tabs in creation order and selects the active window's tab.
 * m_refreshing stops the tab bar's own currentChanged from activating windows while Refresh
 * changes the tabs. Each tab's data holds its window, which WindowOfTab reads back for activating
 * and closing.
 */
#include "shell/mdi_tab_manager.h"

#include "framework/settings/registry_key.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

CMDITabCtrl::CMDITabCtrl(QWidget *parent)
    : QTabBar(parent)
{
    // The tabs never take keyboard focus away from the child windows.
    setFocusPolicy(Qt::NoFocus);
    setUsesScrollButtons(true);
    setExpanding(false);
    setDrawBase(false);
}

QMdiSubWindow *CMDITabCtrl::WindowOfTab(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // Null for an index out of range or for data that is not a sub-window.
    return qobject_cast<QMdiSubWindow *>(tabData(index).value<QObject *>());
}

CMDITabManager::CMDITabManager(QObject *parent)
    : QObject(parent)
{
}

CMDITabManager::~CMDITabManager()
{
    // The strip is parented to the frame, not to this object, so it is deleted here.
    DestroyStrip();
}

void CMDITabManager::Init(const QString &keyPath, QMainWindow *frame, QMdiArea *area,
                          int styleFlags)
{
    m_keyPath = keyPath;
    m_frame = frame;
    m_area = area;
    m_styleFlags = styleFlags;
    // UniqueConnection keeps a second Init from connecting Refresh twice.
    if (m_area)
        connect(m_area, &QMdiArea::subWindowActivated, this, &CMDITabManager::Refresh,
                Qt::UniqueConnection);
    // The strip defaults to shown when there is no key path, the key cannot be opened, or the
    // value is missing; only a stored zero keeps it off.
    int setting = 1;
    CRegistryKey key;
    if (!m_keyPath.isEmpty() && key.Open(m_keyPath, false))
        setting = key.ReadInt(QString::fromLatin1(kSettingValue), 1);
    if (setting != 0 && !IsShown())
        CreateStrip();
}

void CMDITabManager::SetShown(bool on)
{
    // Toggle(true) writes the setting, so an unchanged state writes nothing.
    if (on != IsShown())
        Toggle(true);
}

void CMDITabManager::Toggle(bool store)
{
    if (IsShown())
        DestroyStrip();
    else
        CreateStrip();
    if (!store || m_keyPath.isEmpty())
        return;
    CRegistryKey key;
    if (key.Open(m_keyPath, true))
        key.WriteInt(QString::fromLatin1(kSettingValue), IsShown() ? 1 : 0);
}

bool CMDITabManager::IsStripVisible() const
{
    return m_strip && !m_strip->isHidden();
}

void CMDITabManager::CreateStrip()
{
    // Needs both a frame and an area, and never makes a second strip.
    if (!m_frame || !m_area || m_strip)
        return;
    auto *strip = new QToolBar(m_frame);
    strip->setObjectName(QString::number(kStripId));
    strip->setWindowTitle(QStringLiteral("Window Tabs"));
    strip->setMovable(false);
    strip->setFloatable(false);
    m_tabs = new CMDITabCtrl(strip);
    m_tabs->setShape((m_styleFlags & kTabsOnTop) ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
    strip->addWidget(m_tabs);

    // The strip sits next to the MDI area, above (or below) the other bars of its side.
    const Qt::ToolBarArea side
        = (m_styleFlags & kTabsOnTop) ? Qt::TopToolBarArea : Qt::BottomToolBarArea;
    QToolBar *before = nullptr;
    // On the bottom side the strip goes before the first other bottom tool bar among the frame's
    // direct children, with a break so it gets a row of its own.
    if (side == Qt::BottomToolBarArea)
        for (QToolBar *bar : m_frame->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
            if (bar != strip && m_frame->toolBarArea(bar) == side && !before)
                before = bar;
    if (before) {
        m_frame->insertToolBar(before, strip);
        m_frame->insertToolBarBreak(before);
    } else {
        // On the top side a break comes first, so the strip starts its own row after the existing
        // top bars.
        if (side == Qt::TopToolBarArea)
            m_frame->addToolBarBreak(side);
        m_frame->addToolBar(side, strip);
    }
    m_strip = strip;

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Ignored while Refresh changes the tabs, so rebuilding them never activates a window.
        if (m_refreshing || !m_tabs || !m_area)
            return;
        if (QMdiSubWindow *window = m_tabs->WindowOfTab(index))
            m_area->setActiveSubWindow(window);
    });
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (QMdiSubWindow *window = m_tabs ? m_tabs->WindowOfTab(index) : nullptr)
            window->close();
    });
    Refresh();
}

void CMDITabManager::DestroyStrip()
{
    if (!m_strip)
        return;
    if (m_frame)
        m_frame->removeToolBarBreak(m_strip);
    // The tab control is the tool bar's child and goes with it, so both pointers are reset.
    delete m_strip.data();
    m_strip = nullptr;
    m_tabs = nullptr;
}

void CMDITabManager::WatchWindows()
{
    if (!m_area)
        return;
    // Runs on every Refresh; UniqueConnection keeps repeated calls from connecting a window twice.
    for (QMdiSubWindow *window : m_area->subWindowList()) {
        connect(window, &QWidget::windowTitleChanged, this, &CMDITabManager::Refresh,
                Qt::UniqueConnection);
        // A closed window leaves the list once it is gone.
        connect(window, &QObject::destroyed, this, &CMDITabManager::Refresh,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}

void CMDITabManager::Refresh()
{
    if (!m_tabs || !m_area || m_refreshing)
        return;
    WatchWindows();
    m_refreshing = true;
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    // Extra tabs are dropped from the end and the rest are rewritten in place by index, so closing
    // a middle window shifts later titles up one tab.
    while (m_tabs->count() > windows.size())
        m_tabs->removeTab(m_tabs->count() - 1);
    const QFontMetrics metrics = m_tabs->fontMetrics();
    int active = -1;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows[i];
        const QString title = window->windowTitle();
        // Titles wider than kMaxTabTextWidth pixels are cut with an ellipsis; the tool tip keeps
        // the full title.
        const QString text
            = metrics.elidedText(title, Qt::ElideRight, kMaxTabTextWidth, Qt::TextSingleLine);
        const int index = int(i);
        if (index >= m_tabs->count())
            m_tabs->addTab(text);
        else if (m_tabs->tabText(index) != text)
            m_tabs->setTabText(index, text);
        m_tabs->setTabToolTip(index, title);
        m_tabs->setTabData(index, QVariant::fromValue<QObject *>(window));
        // The active window wins; without one, the first current window is selected.
        if (window == m_area->activeSubWindow()
            || (active < 0 && window == m_area->currentSubWindow()))
            active = index;
    }
    if (active >= 0)
        m_tabs->setCurrentIndex(active);
    // With kFromTwoWindows a single window hides the strip (1 < 2); without it the strip shows
    // from one window on. No windows always hide it.
    m_strip->setVisible(windows.size() >= MinimumWindows());
    m_refreshing = false;
}
