// The progress of a long read or computation shown over the main window's status bar.
#pragma once

#include "framework/app/busy_scope.h"
#include "framework/app/progress_bar.h"
#include "framework/app/progress_monitor.h"
#include "framework/app/progress_reporter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QToolButton;

// The progress bar over the status bar's message area, shown once the work promises to take a
// while, with a "Cancel" button beside it when the work can be stopped (Esc stops it as well).
// While the work reports (after a Cancel too, where the work can no longer stop), the windows are
// repainted and kept in step; the user's clicks and keys go only to the Cancel button, so nothing
// else changes under the work. A modal box or dialog that opens after the progress began (a
// message of something that came meanwhile) takes its input as usual, Esc included, and so does
// the Cancel button of a progress begun inside this one.
class CStatusBarProgress : public QObject, public IProgressMonitor
{
    Q_OBJECT
public:
    static constexpr const char *kCancelButtonName = "progressCancel";

    CStatusBarProgress(const QString &text, bool cancellable);
    ~CStatusBarProgress() override;

    bool Report(double fraction) override;
    bool IsCancelled() const override { return m_cancelled; }
    void Cancel() { m_cancelled = true; }

    // The clock that decides when the bar shows and how often the windows are kept in step;
    // returns the one it replaces (an empty clock is the system's).
    static CProgressReporter::Clock SetClock(CProgressReporter::Clock clock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowCancelButton();
    void KeepWindowsInStep();
    // Whether the input for the object goes through while the work reports: to a modal window
    // shown since the progress began (or to a popup of one of its controls), or to the Cancel
    // button of a progress begun since.
    bool TakesInput(QObject *watched) const;
    bool ShownSinceBegin(const QWidget *window) const;
    void NoteShown(QWidget *window);

    // The work turns the event loop as it reports: nothing waiting may close or open documents
    // under it.
    QBX_BusyScope m_busy;
    std::unique_ptr<CProgressBar> m_bar;
    QPointer<QStatusBar> m_statusBar;
    QString m_savedText;
    QPointer<QToolButton> m_cancelButton;
    CProgressReporter::Clock m_clock;
    std::unique_ptr<CProgressReporter> m_reporter;
    // The top-level windows shown since the progress began.
    std::vector<QPointer<QWidget>> m_shownSinceBegin;
    bool m_cancellable;
    bool m_cancelled = false;
    bool m_inStep = false;
    int m_lastPermille = -1;
    std::uint32_t m_lastStep = 0;
};
