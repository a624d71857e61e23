/*
 * Builds the MDI child's client from a view factory, either placing the view directly or inside a
 * one-tab QTabWidget, and keeps the window title in step with the document. Each activation stamps
 * the frame with the next value of a shared counter, and closing the active frame uses those
 * stamps to bring back the most recently active other frame. The shared closing depth suppresses
 * stamps while any close is in progress. A document's frames are found by walking each of its
 * views up the parent chain to the first enclosing child frame.
 */
#include "child_frame.h"

#include "framework/app/app.h"
#include "framework/app/doc.h"
#include "framework/view/view.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QTabWidget>

#include <algorithm>

// Shared by all frames; starts at 0, so a stamp of 0 means the frame was never activated.
quint64 QBX_ChildFrame::s_activations = 0;
// Depth of closes in progress; nonzero while any frame runs closeEvent.
int QBX_ChildFrame::s_closing = 0;

QBX_ChildFrame::QBX_ChildFrame(QWidget *parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates previous, Qt::WindowStates now) {
                const bool wasActive = previous.testFlag(Qt::WindowActive);
                const bool isActive = now.testFlag(Qt::WindowActive);
                // Activations the area makes on its own during a close get no stamp, or they would
                // look like the latest user choice.
                if (isActive && !wasActive && s_closing == 0)
                    m_activated = ++s_activations;
                if (wasActive != isActive)
                    OnMDIActivate(isActive);
            });
}

QBX_ChildFrame::~QBX_ChildFrame()
{
    // The window's base still reports its deactivation while it is destroyed; this part is gone
    // by then.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
}

bool QBX_ChildFrame::OnCreateClient(QBX_Doc *document, const ViewFactory &makeView)
{
    if (!makeView)
        return false;
    // A null document gives an empty caption, so the view is then shown directly.
    const QString caption = document ? document->GetTabCaption() : QString();
    if (caption.isEmpty()) {
        m_view = makeView(this);
        if (!m_view)
            return false;
        setWidget(m_view);
    } else {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QString::number(kFirstPaneId));
        m_view = makeView(m_tabs);
        // On failure the tab window is removed again, leaving the frame with no client widget.
        if (!m_view) {
            delete m_tabs;
            m_tabs = nullptr;
            return false;
        }
        m_tabs->addTab(m_view, caption);
        m_tabs->setCurrentIndex(0);
        setWidget(m_tabs);
    }
    if (document) {
        setWindowTitle(document->GetTitle());
        // Later renames follow through the signal; the connection ends with this frame as
        // receiver.
        connect(document, &QBX_Doc::TitleChanged, this, &QWidget::setWindowTitle);
    }
    return true;
}

void QBX_ChildFrame::OnMDIActivate(bool active)
{
    Q_UNUSED(active);
    QBX_App::InvalidateMainWindow();
}

std::vector<QBX_ChildFrame *> QBX_ChildFrame::FramesOfDocument(const QBX_Doc *document)
{
    std::vector<QBX_ChildFrame *> frames;
    if (!document)
        return frames;
    for (QBX_View *view : document->GetViews()) {
        // Only the nearest enclosing child frame counts; a view with no frame above it is skipped,
        // and a frame holding several views is listed once.
        for (QWidget *up = view ? view->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto *frame = qobject_cast<QBX_ChildFrame *>(up)) {
                if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                    frames.push_back(frame);
                break;
            }
        }
    }
    return frames;
}

void QBX_ChildFrame::UpdateFrameTitlesOf(const QBX_Doc *document)
{
    for (QBX_ChildFrame *frame : FramesOfDocument(document))
        frame->OnUpdateFrameTitle();
}

int QBX_ChildFrame::GetWindowNumber() const
{
    const QBX_View *view = GetView();
    const std::vector<QBX_ChildFrame *> frames
        = FramesOfDocument(view ? view->GetDocument() : nullptr);
    // E.g. with three frames in view order, the second gets 2; a single frame gets 0.
    if (frames.size() < 2)
        return 0;
    const auto found = std::find(frames.begin(), frames.end(), this);
    return found == frames.end() ? 0 : int(found - frames.begin()) + 1;
}

QMdiSubWindow *QBX_ChildFrame::PreviouslyActive() const
{
    QMdiArea *area = mdiArea();
    if (!area)
        return nullptr;
    QMdiSubWindow *previous = nullptr;
    quint64 latest = 0;
    for (QMdiSubWindow *window : area->subWindowList()) {
        auto *frame = qobject_cast<QBX_ChildFrame *>(window);
        // Closed frames still wait for deletion and hidden ones cannot take focus, so neither is
        // chosen. Windows that are not child frames count as stamp 0 and win only when found first
        // with no later stamped frame; e.g. stamps 3, 5 and 0 choose the frame stamped 5.
        if (window == this || window->isHidden() || (frame && frame->IsClosed()))
            continue;
        const quint64 activated = frame ? frame->m_activated : 0;
        if (!previous || activated > latest) {
            previous = window;
            latest = activated;
        }
    }
    return previous;
}

void QBX_ChildFrame::closeEvent(QCloseEvent *event)
{
    // Closing the active window brings back the window that was active before it, as on the
    // desktop; left alone, the focus would pass to the area's first window. The area's own
    // activation history would not do: it records the window the area activates for a moment
    // while this one closes.
    QPointer<QMdiArea> area = mdiArea();
    // Guarded pointers become null if the area or the chosen window is destroyed while the base
    // class closes this one.
    QPointer<QMdiSubWindow> previous;
    if (area && area->activeSubWindow() == this)
        previous = PreviouslyActive();
    ++s_closing;
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        m_closed = true;
        // Activated before this window hides, so that the focus does not move on its own.
        if (area && previous && !previous->isHidden())
            area->setActiveSubWindow(previous);
    }
    // The reactivation above happened while closing, so it took no stamp; the frame is stamped
    // here, once it is confirmed active.
    --s_closing;
    if (auto *frame = qobject_cast<QBX_ChildFrame *>(previous.data());
        frame && event->isAccepted() && area && area->activeSubWindow() == frame)
        frame->m_activated = ++s_activations;
}

bool QBX_ChildFrame::IsInClosedFrame(const QBX_View *view)
{
    // The first enclosing child frame decides; a view with no frame above it is not in a closed
    // one.
    for (QWidget *up = view ? view->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *frame = qobject_cast<QBX_ChildFrame *>(up))
            return frame->IsClosed();
    return false;
}
