#include "progress_status.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// How often, at most, the windows are kept in step while the fraction done does not move.
constexpr std::uint32_t kStepMilliseconds = 100;

CProgressReporter::Clock &SharedClock()
{
    static CProgressReporter::Clock clock;
    return clock;
}

// The progresses that live, the oldest first: one begun while another's work turned the event
// loop is the one working now.
std::vector<const CStatusBarProgress *> &LiveProgresses()
{
    static std::vector<const CStatusBarProgress *> live;
    return live;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

CProgressReporter::Clock CStatusBarProgress::SetClock(CProgressReporter::Clock clock)
{
    CProgressReporter::Clock old = std::move(SharedClock());
    SharedClock() = std::move(clock);
    return old;
}

CStatusBarProgress::CStatusBarProgress(const QString &text, bool cancellable)
    : m_clock(SharedClock() ? SharedClock()
                            : CProgressReporter::Clock(&CProgressReporter::SystemTicks))
    , m_cancellable(cancellable)
{
    m_bar = std::make_unique<CProgressBar>();
    // The bar leaves room for the Cancel button at the end of the message area.
    m_bar->Create(text, 80, 100, true, 0, false);
    if (m_bar->IsCreated()) {
        m_statusBar = m_bar->GetStatusBarWidget();
        m_savedText = CProgressBar::PaneText(m_statusBar, 0);
    }
    m_reporter = std::make_unique<CProgressReporter>(m_bar->IsCreated() ? m_bar.get() : nullptr, 0,
                                                     100, m_clock);
    m_lastStep = m_clock();
    LiveProgresses().push_back(this);
    qApp->installEventFilter(this);
}

CStatusBarProgress::~CStatusBarProgress()
{
    qApp->removeEventFilter(this);
    std::erase(LiveProgresses(), this);
    delete m_cancelButton.data();
    m_reporter.reset();
    m_bar.reset();
    // Another bar (the open's) may still be shown with its text: the text is put back.
    if (m_statusBar && !m_savedText.isEmpty())
        CProgressBar::SetPaneText(m_statusBar, 0, m_savedText);
}

bool CStatusBarProgress::Report(double fraction)
{
    if (m_cancelled) {
        // Work that can no longer stop (a file being flushed to disk and put in place) still
        // reports until it ends: the windows go on being painted and answering meanwhile.
        const std::uint32_t now = m_clock();
        if (now - m_lastStep >= kStepMilliseconds) {
            m_lastStep = now;
            KeepWindowsInStep();
        }
        return false;
    }
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int permille = int(fraction * 1000);
    const std::uint32_t now = m_clock();
    const bool moved = permille / 10 != m_lastPermille / 10;
    m_lastPermille = permille;
    if (!moved && now - m_lastStep < kStepMilliseconds)
        return true;
    m_reporter->SetPercent(fraction * 100);
    if (m_cancellable && m_bar->IsCreated() && !m_bar->isHidden())
        ShowCancelButton();
    m_lastStep = now;
    KeepWindowsInStep();
    return !m_cancelled;
}

void CStatusBarProgress::ShowCancelButton()
{
    if (!m_cancelButton) {
        m_cancelButton = new QToolButton(m_bar->GetStatusBarWidget());
        m_cancelButton->setObjectName(QString::fromLatin1(kCancelButtonName));
        m_cancelButton->setText(QStringLiteral("Cancel"));
        m_cancelButton->setToolTip(QStringLiteral("Stop (Esc)"));
        connect(m_cancelButton, &QToolButton::clicked, this, [this] { Cancel(); });
        // The button stands within the message area, clear of the panes after it.
        m_bar->SetEndReserve(m_cancelButton->sizeHint().width() + 8);
    }
    const QRect bar = m_bar->geometry();
    const int width = m_cancelButton->sizeHint().width();
    // In a window too narrow for the text, the bar and the button, the button covers the text.
    const int areaRight = CProgressBar::PaneRect(m_bar->GetStatusBarWidget(), 0).right();
    const int left = std::max(0, std::min(bar.right() + 6, areaRight - width - 1));
    m_cancelButton->setGeometry(left, bar.top(), width, bar.height());
    if (m_cancelButton->isHidden()) {
        m_cancelButton->show();
        m_cancelButton->raise();
    }
}

void CStatusBarProgress::KeepWindowsInStep()
{
    if (m_inStep || !QCoreApplication::instance())
        return;
    m_inStep = true;
    QCoreApplication::processEvents();
    m_inStep = false;
}

bool CStatusBarProgress::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            NoteShown(static_cast<QWidget *>(watched));
        return false;
    }
    if (!m_inStep)
        return false;
    const bool close = type == QEvent::Close;
    if (!close && !IsUserInput(type))
        return false;
    // A box that opened meanwhile is answered as usual: its Esc closes the box, not the work.
    if (TakesInput(watched))
        return false;
    if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (m_cancellable)
            Cancel();
        return true;
    }
    if (close)
        return event->spontaneous();
    // A window hands the input on to its widgets, which are filtered one by one.
    if (watched->isWindowType())
        return false;
    if (m_cancelButton && watched == m_cancelButton.data())
        return false;
    return true;
}

bool CStatusBarProgress::TakesInput(QObject *watched) const
{
    const std::vector<const CStatusBarProgress *> &live = LiveProgresses();
    const auto self = std::find(live.begin(), live.end(), this);
    for (auto later = self == live.end() ? self : self + 1; later != live.end(); ++later)
        if ((*later)->m_cancelButton && watched == (*later)->m_cancelButton.data())
            return true;
    QWidget *window = nullptr;
    if (watched->isWidgetType()) {
        window = static_cast<QWidget *>(watched)->window();
    } else if (watched->isWindowType()) {
        for (const QPointer<QWidget> &shown : m_shownSinceBegin)
            if (shown && shown->windowHandle() == watched)
                window = shown;
    }
    // The box itself, or a popup of one of its controls (the list of a combo box).
    while (window) {
        if (window->isModal() && ShownSinceBegin(window))
            return true;
        QWidget *parent = window->parentWidget();
        window = parent ? parent->window() : nullptr;
    }
    return false;
}

bool CStatusBarProgress::ShownSinceBegin(const QWidget *window) const
{
    return std::any_of(m_shownSinceBegin.begin(), m_shownSinceBegin.end(),
                       [window](const QPointer<QWidget> &shown) { return shown == window; });
}

void CStatusBarProgress::NoteShown(QWidget *window)
{
    std::erase_if(m_shownSinceBegin, [](const QPointer<QWidget> &shown) { return !shown; });
    if (!ShownSinceBegin(window))
        m_shownSinceBegin.emplace_back(window);
}
