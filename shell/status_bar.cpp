/*
 * Runs the main window's status bar: panes are built from a list of ids, with the message pane
 * stretching and the others fixed on the right. Clicks on the grid, snap, ortho, osnap and
 * data-tips panes go to the active window's document. SetIndicators must run first, since it alone
 * fills the pane list that GetPane, SetUpPanes and the click handlers search. The bar filters each
 * pane's events: a left click toggles that pane's aid, a right click opens the grid or snap
 * dialog, and hovering sets a tip while tips are on. Whether tips show is read from and written to
 * a registry key.
 */
#include "shell/status_bar.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/progress_bar.h"
#include "framework/settings/registry_key.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

// Takes the current subwindow, or when none is current the most recently activated one, and
// returns its view; it returns null when the central widget is not an MDI area or the window is
// not a QBX_ChildFrame.
QBX_View *GetActiveMDIView()
{
    auto *frame = qobject_cast<QMainWindow *>(QBX_App::GetMainWindow());
    auto *area = frame ? qobject_cast<QMdiArea *>(frame->centralWidget()) : nullptr;
    if (!area)
        return nullptr;
    QMdiSubWindow *window = area->currentSubWindow();
    // In ActivationHistoryOrder the most recently activated window comes last.
    if (!window && !area->subWindowList().isEmpty())
        window = area->subWindowList(QMdiArea::ActivationHistoryOrder).last();
    auto *child = qobject_cast<QBX_ChildFrame *>(window);
    return child ? child->GetView() : nullptr;
}

// The object name is the id in decimal; the minimum width is the sizing text's width plus 8
// pixels, and an empty sizing text leaves the width to the label.
CStatusPane::CStatusPane(int id, const QString &sizingText, QWidget *parent)
    : QLabel(parent)
    , m_id(id)
{
    setObjectName(QString::number(id));
    if (!sizingText.isEmpty())
        setMinimumWidth(fontMetrics().horizontalAdvance(sizingText) + 8);
}

void CStatusPane::SetOwnerDrawn(bool on)
{
    m_ownerDrawn = on;
    update();
}

// A text with no lower-case letters draws in the normal colour and any lower-case letter dims it,
// so "SNAP" shows as on and "snap" as off; paintEvent always draws it upper-cased.
QColor CStatusPane::TextColour() const
{
    const bool capitals = text() == text().toUpper();
    return capitals ? palette().color(QPalette::WindowText)
                    : palette().color(QPalette::Disabled, QPalette::WindowText);
}

void CStatusPane::paintEvent(QPaintEvent *event)
{
    if (!m_ownerDrawn) {
        QLabel::paintEvent(event);
        return;
    }
    if (text().isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(TextColour());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text().toUpper());
}

CMainStatusBar::CMainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
}

// The tips setting is read before the panes are made so that the bar tip can be set here; ids
// beyond the end of sizingTexts get an empty sizing text.
bool CMainStatusBar::SetIndicators(const std::vector<int> &ids, const QStringList &sizingTexts)
{
    m_bTips = ReadTipsSetting();
    if (m_bTips)
        setToolTip(QString::fromLatin1(kBarTip));
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString sizing
            = qsizetype(i) < sizingTexts.size() ? sizingTexts[qsizetype(i)] : QString();
        auto *pane = new CStatusPane(ids[i], sizing, this);
        if (ids[i] == kMessagePane) {
            // The message area takes the room the other panes leave and cuts a longer text:
            // a long message must not widen the main window past the screen.
            pane->setSizePolicy(QSizePolicy::Ignored, pane->sizePolicy().verticalPolicy());
            addWidget(pane, 1);
        } else {
            // Numbered, so that a progress bar over the message area knows where that area ends.
            pane->setProperty(CProgressBar::kPaneProperty, int(i));
            addPermanentWidget(pane);
        }
        // The filter routes every pane's clicks and hovers to eventFilter.
        pane->installEventFilter(this);
        m_panes.push_back(pane);
    }
    return true;
}

// Ids that match no pane are skipped.
void CMainStatusBar::SetUpPanes()
{
    for (const int id : {m_nGridId, m_nSnapId, m_nOrthoId, m_nOsnapId, m_nDataTipsId}) {
        CStatusPane *pane = GetPane(id);
        if (!pane)
            continue;
        pane->SetOwnerDrawn(true);
        if (m_bTips)
            pane->setToolTip(QString::fromLatin1(kPaneTip));
    }
}

// repaint draws at once instead of waiting for the event loop as update would.
void CMainStatusBar::RefreshCoordinates()
{
    if (CStatusPane *pane = GetPane(kCoordinatesPane))
        pane->repaint();
}

// Linear search, so when two panes share an id the first one added wins.
CStatusPane *CMainStatusBar::GetPane(int id) const
{
    for (CStatusPane *pane : m_panes)
        if (pane->GetId() == id)
            return pane;
    return nullptr;
}

void CMainStatusBar::SetPaneText(int id, const QString &text)
{
    CStatusPane *pane = GetPane(id);
    // An unchanged text is not set again, so the label is not laid out and redrawn for nothing.
    if (pane && pane->text() != text)
        pane->setText(text);
}

QString CMainStatusBar::GetPaneText(int id) const
{
    const CStatusPane *pane = GetPane(id);
    return pane ? pane->text() : QString();
}

void CMainStatusBar::SetMessageText(const QString &text)
{
    SetPaneText(kMessagePane, text);
}

// With no key name tips are off; a key that will not open turns them on; otherwise the stored
// value is read, with the current m_bTips as ReadBool's fallback.
bool CMainStatusBar::ReadTipsSetting() const
{
    if (m_strTipsKey.isEmpty())
        return false;
    CRegistryKey key;
    if (!key.Open(m_strTipsKey, false))
        return true;
    return key.ReadBool(QString::fromLatin1(kTipsValue), m_bTips ? 1 : 0) > 0;
}

void CMainStatusBar::WriteTipsSetting(bool on)
{
    if (m_strTipsKey.isEmpty())
        return;
    CRegistryKey key;
    if (key.Open(m_strTipsKey, true))
        key.WriteBool(QString::fromLatin1(kTipsValue), on ? 1 : 0);
}

// Keeps the flag, the registry, the bar's tip and the five aid panes' tips in step.
void CMainStatusBar::SetTipsShown(bool on)
{
    m_bTips = on;
    WriteTipsSetting(on);
    setToolTip(on ? QString::fromLatin1(kBarTip) : QString());
    for (const int id : {m_nGridId, m_nSnapId, m_nOrthoId, m_nOsnapId, m_nDataTipsId})
        if (CStatusPane *pane = GetPane(id))
            pane->setToolTip(on ? QString::fromLatin1(kPaneTip) : QString());
}

CLumiscopeDoc *CMainStatusBar::GetActiveDocument()
{
    QBX_View *view = GetActiveMDIView();
    return view ? qobject_cast<CLumiscopeDoc *>(view->GetDocument()) : nullptr;
}

// The message and coordinates panes ignore clicks, and the -1 checks stop an unassigned optional
// id from matching; unknown ids return without repainting.
void CMainStatusBar::OnPaneClicked(int id)
{
    CLumiscopeDoc *document = GetActiveDocument();
    if (!document || id == kMessagePane || id == kCoordinatesPane)
        return;
    CEntityManager &entities = document->GetEntityManagerObject();
    if (id == m_nGridId) {
        entities.SetGridState(QBX_EntityManagerBase::kGridToggle, true);
        // Only the grid branch redraws all views here.
        document->UpdateAllViews();
    } else if (id == m_nSnapId) {
        document->SetSnapMode(QBX_EntityManagerBase::kSnapStep);
    } else if (m_nDataTipsId != -1 && id == m_nDataTipsId) {
        // For this session only: the settings keep the mode last chosen from the menu.
        document->StepDataTipMode(CEntityManager::kTipsStep);
    } else if (m_nOrthoId != -1 && id == m_nOrthoId) {
        entities.SetDrawingAid(QBX_EntityManagerBase::kAidOrtho,
                               QBX_EntityManagerBase::kActionToggle, true);
    } else if (m_nOsnapId != -1 && id == m_nOsnapId) {
        entities.SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                               QBX_EntityManagerBase::kActionToggle, true);
    } else {
        return;
    }
    if (CStatusPane *pane = GetPane(id))
        pane->update();
}

// The grid pane opens the grid dialog, and snap, ortho and osnap all open the snap dialog.
void CMainStatusBar::OnPaneRightClicked(int id)
{
    CLumiscopeDoc *document = GetActiveDocument();
    if (!document)
        return;
    if (id == m_nGridId) {
        document->ShowGridSnapDialog(kGridDialog, GetActiveMDIView());
    } else if (id == m_nSnapId || (m_nOrthoId != -1 && id == m_nOrthoId)
               || (m_nOsnapId != -1 && id == m_nOsnapId)) {
        document->ShowGridSnapDialog(kSnapDialog, GetActiveMDIView());
    } else {
        return;
    }
    if (CStatusPane *pane = GetPane(id))
        pane->update();
}

QString CMainStatusBar::HoverTip(int id) const
{
    if (id == m_nGridId)
        return QStringLiteral("click here to toggle the Grid (F7)");
    if (id == m_nSnapId)
        return QStringLiteral("click here to toggle Snap (F9)");
    if (m_nOrthoId != -1 && id == m_nOrthoId)
        return QStringLiteral("click here to toggle Ortho (F8)");
    if (m_nOsnapId != -1 && id == m_nOsnapId)
        return QStringLiteral("click here to toggle Osnap (F3)");
    if (m_nDataTipsId != -1 && id == m_nDataTipsId)
        return QStringLiteral("click here to toggle the data tips display");
    return {};
}

// Every event is passed on to QStatusBar::eventFilter, so none is consumed here.
bool CMainStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *pane = qobject_cast<CStatusPane *>(watched);
    if (!pane)
        return QStatusBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press and the double-click event that follows it each toggle once, so a left
        // double-click toggles the aid twice; the right button reacts only to presses.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            OnPaneClicked(pane->GetId());
        else if (event->type() == QEvent::MouseButtonPress
                 && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            OnPaneRightClicked(pane->GetId());
        break;
    case QEvent::Enter:
        // The hover tip replaces the pane tip only while tips are on, and only when it differs.
        if (m_bTips) {
            const QString tip = HoverTip(pane->GetId());
            if (!tip.isEmpty() && pane->toolTip() != tip)
                pane->setToolTip(tip);
        }
        break;
    default:
        break;
    }
    return QStatusBar::eventFilter(watched, event);
}
