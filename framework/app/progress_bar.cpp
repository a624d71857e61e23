/*
 * Places the bar as a child of the status bar over a pane, after room for its text, and re-lays it
 * on its own Show and on the status bar's Resize. Each call after Create checks IsCreated, so
 * nothing happens without a status bar. The pane's text is saved on Create, replaced by the bar's
 * text while shown, and restored by Clear.
 */
#include "progress_bar.h"

#include "framework/app/app.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QStatusBar>

namespace {

QWidget *paneWidget(QStatusBar *statusBar, int pane)
{
    if (!statusBar || pane < 1)
        return nullptr;
    const QList<QWidget *> children = statusBar->findChildren<QWidget *>();
    for (QWidget *child : children) {
        const QVariant value = child->property(CProgressBar::kPaneProperty);
        if (value.isValid() && value.toInt() == pane)
            return child;
    }
    return nullptr;
}

// The left edge of the leftmost pane widget: the message area of pane 0 ends there.
int messageAreaRight(QStatusBar *statusBar)
{
    int right = statusBar->width();
    const QList<QWidget *> children = statusBar->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (child->property(CProgressBar::kPaneProperty).isValid() && !child->isHidden())
            right = std::min(right, child->geometry().left());
    return right;
}

} // namespace

CProgressBar::CProgressBar(const QString &text, int size, int rangeMax, bool smooth, int pane,
                           bool visible, QStatusBar *statusBar)
{
    Create(text, size, rangeMax, smooth, pane, visible, statusBar);
}

CProgressBar::~CProgressBar()
{
    Clear();
}

QStatusBar *CProgressBar::GetStatusBar()
{
    QWidget *main = QBX_App::GetMainWindow();
    if (!main)
        return nullptr;
    // For a QMainWindow only a direct child counts, so status bars of nested widgets are not
    // picked.
    if (auto *frame = qobject_cast<QMainWindow *>(main))
        return frame->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    return main->findChild<QStatusBar *>(QStringLiteral("59393"));
}

QRect CProgressBar::PaneRect(QStatusBar *statusBar, int pane)
{
    if (!statusBar)
        return {};
    if (pane == 0)
        return QRect(0, 0, messageAreaRight(statusBar), statusBar->height());
    QWidget *widget = paneWidget(statusBar, pane);
    return widget ? widget->geometry() : QRect();
}

QString CProgressBar::PaneText(QStatusBar *statusBar, int pane)
{
    if (!statusBar)
        return {};
    if (pane == 0)
        return statusBar->currentMessage();
    QWidget *widget = paneWidget(statusBar, pane);
    return widget ? widget->property("text").toString() : QString();
}

void CProgressBar::SetPaneText(QStatusBar *statusBar, int pane, const QString &text)
{
    if (!statusBar)
        return;
    if (pane == 0) {
        if (statusBar->currentMessage() != text)
            statusBar->showMessage(text);
        return;
    }
    if (QWidget *widget = paneWidget(statusBar, pane))
        widget->setProperty("text", text);
}

bool CProgressBar::Create(const QString &text, int size, int rangeMax, bool smooth, int pane,
                          bool visible, QStatusBar *statusBar)
{
    if (!statusBar)
        statusBar = GetStatusBar();
    if (!statusBar)
        return false;
    m_statusBar = statusBar;
    setParent(statusBar);
    setObjectName(QStringLiteral("1"));
    setTextVisible(false);
    Q_UNUSED(smooth); // the bar is always drawn smooth
    // The filter lets eventFilter re-lay the bar whenever the status bar is resized.
    statusBar->installEventFilter(this);
    setVisible(visible);
    SetRange(0, rangeMax, 1);
    m_text = text;
    m_size = size;
    m_pane = pane;
    // Saved before Resize, which may write the bar's text into the pane, so Clear can put the old
    // text back.
    m_savedPaneText = PaneText(statusBar, pane);
    Resize();
    return true;
}

void CProgressBar::SetText(const QString &text)
{
    m_text = text;
    Resize();
}

void CProgressBar::SetEndReserve(int pixels)
{
    m_endReserve = std::max(0, pixels);
    Resize();
}

void CProgressBar::SetRange(int low, int high, int step)
{
    if (!IsCreated())
        return;
    setRange(low, high);
    m_step = step;
}

int CProgressBar::SetPos(int position)
{
    if (!IsCreated())
        return 0;
    // A value below the minimum, as after a reset, is reported as 0.
    const int previous = value() < minimum() ? 0 : value();
    show();
    setValueAndPaint(position);
    return previous;
}

void CProgressBar::setValueAndPaint(int value)
{
    // The first value, any value at or past either end, and any value once kRepaintMilliseconds
    // have passed are set with updates on and restart the timer.
    if (!m_painted.isValid() || m_painted.elapsed() >= kRepaintMilliseconds || value <= minimum()
        || value >= maximum()) {
        setValue(value);
        m_painted.start();
        return;
    }
    // The value changes (and says so) now; its paint waits for the next one that is due, or
    // for the event loop.
    setUpdatesEnabled(false);
    setValue(value);
    setUpdatesEnabled(true);
}

void CProgressBar::StepIt()
{
    if (!IsCreated())
        return;
    show();
    int next = std::max(value(), minimum()) + m_step;
    // The control wraps to the start once it passes the end of its range.
    if (next > maximum())
        next = minimum() + (next - maximum()) - 1;
    setValueAndPaint(next);
}

void CProgressBar::Clear()
{
    if (!IsCreated())
        return;
    hide();
    // Pane 0 gets the idle message rather than the text saved at Create.
    SetPaneText(m_statusBar, m_pane,
                m_pane == 0 ? QString::fromLatin1(kIdleMessage) : m_savedPaneText);
    m_statusBar->repaint();
}

void CProgressBar::Resize()
{
    if (!IsCreated())
        return;
    if (!isHidden())
        SetPaneText(m_statusBar, m_pane, m_text);
    const QFontMetrics metrics(m_statusBar->font());
    QRect rect = PaneRect(m_statusBar, m_pane);
    // Example: a 400-pixel pane from 0, text 60 pixels wide and a 4-pixel space start the bar at 0
    // + 60 + 16 = 76.
    if (!m_text.isEmpty())
        rect.setLeft(rect.left() + metrics.horizontalAdvance(m_text)
                     + 4 * metrics.horizontalAdvance(QLatin1Char(' ')));
    // The max keeps the right edge no further left than one before the left, so the width never
    // goes negative.
    rect.setRight(std::max(rect.left() - 1, rect.right() - m_endReserve));
    // Only m_size percent of what remains is kept: with m_size 80 and the example's right edge
    // 399, cut is 20 * 324 / 100 = 64, so the bar ends at 335.
    const int cut = (100 - m_size) * (rect.right() + 1 - rect.left()) / 100;
    rect.setRight(std::max(rect.left() - 1, rect.right() - cut));
    // A tenth of the height comes off the top and the bottom, so a 20-pixel pane gives a 16-pixel
    // bar.
    const int trim = rect.height() / 10;
    rect.adjust(0, trim, 0, -trim);
    if (rect != m_lastRect) {
        setGeometry(rect);
        m_lastRect = rect;
    }
}

bool CProgressBar::event(QEvent *event)
{
    // A shown bar recomputes its place, which also writes its text into the pane now that it is
    // not hidden.
    if (event->type() == QEvent::Show)
        Resize();
    return QProgressBar::event(event);
}

bool CProgressBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusBar && event->type() == QEvent::Resize)
        Resize();
    return QProgressBar::eventFilter(watched, event);
}
