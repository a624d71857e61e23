// Watches the status bar's progress while a command runs, as a user looking at it does, and
// clicks its Cancel button (or presses Esc) once the bar has come to a given percent, or once
// the test's condition holds. The clock of the progress advances a second at each look, so that
// any work counts as long and shows its bar.
#pragma once

#include "framework/app/progress_bar.h"
#include "framework/app/progress_status.h"

#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace mainroad {

class ProgressWatch
{
public:
    // cancelAt: the percent at which Cancel is clicked (Esc pressed, with escape); below 0 for
    // never.
    explicit ProgressWatch(int cancelAt = -1, bool escape = false)
        : m_cancelAt(cancelAt)
        , m_escape(escape)
        , m_oldClock(
              CStatusBarProgress::SetClock([t = std::uint32_t(0)]() mutable { return t += 1000; }))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    ~ProgressWatch() { CStatusBarProgress::SetClock(m_oldClock); }

    // Cancel is clicked at the first look at which the condition holds, whatever the percent.
    void CancelWhen(std::function<bool()> condition) { m_cancelWhen = std::move(condition); }
    // Called at every look at the shown bar, before Cancel may be clicked, with its percent.
    void OnLook(std::function<void(int percent)> look) { m_onLook = std::move(look); }

    // The highest percent the bar showed; -1 when it never showed.
    int HighestShown() const { return m_highest; }
    bool CancelClicked() const { return m_clicked; }
    int CancelledAt() const { return m_cancelledAt; }

private:
    void Look()
    {
        QStatusBar *statusBar = CProgressBar::GetStatusBar();
        if (!statusBar)
            return;
        for (CProgressBar *bar : statusBar->findChildren<CProgressBar *>()) {
            if (bar->isHidden())
                continue;
            m_highest = std::max(m_highest, bar->value());
            if (m_onLook)
                m_onLook(bar->value());
            auto *cancel = statusBar->findChild<QToolButton *>(
                QString::fromLatin1(CStatusBarProgress::kCancelButtonName));
            if (m_clicked || !cancel || cancel->isHidden())
                continue;
            if (m_cancelWhen ? !m_cancelWhen() : m_cancelAt < 0 || bar->value() < m_cancelAt)
                continue;
            m_clicked = true;
            m_cancelledAt = bar->value();
            if (m_escape)
                QTest::keyClick(statusBar->window(), Qt::Key_Escape);
            else
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
    }

    int m_cancelAt;
    bool m_escape;
    int m_highest = -1;
    bool m_clicked = false;
    int m_cancelledAt = -1;
    std::function<bool()> m_cancelWhen;
    std::function<void(int)> m_onLook;
    CProgressReporter::Clock m_oldClock;
    QTimer m_timer;
};

} // namespace mainroad
