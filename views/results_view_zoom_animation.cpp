// CLumiscopeView: the animated zoom of the mouse's side buttons. The forward button zooms in
// around the cursor, the back button out around the window's centre; the visible window glides
// to the new one in eight steps of a timer, and jumps there when the steps take too long.
#include "views/results_view.h"

#include "framework/app/doc.h"

#include <QDateTime>

#include <algorithm>

using namespace resultsview;

namespace {

constexpr double kStepFraction = 0.125;
constexpr int kLastMovingStep = 8;
constexpr qint64 kTimeLimitSeconds = 4;
// Zooming out adds this many times the width and height on each side.
constexpr double kZoomOutGrowth = 3.5;
constexpr int kForwardButton = 2;

QBX_WorldRect Normalised(const QBX_WorldRect &window)
{
    return {std::min(window.left, window.right), std::max(window.top, window.bottom),
            std::max(window.left, window.right), std::min(window.top, window.bottom)};
}

double Between(double from, double to, double t)
{
    return from + t * (to - from);
}

} // namespace

qint64 CLumiscopeView::CalendarSeconds() const
{
    return m_calendarClock ? m_calendarClock() : QDateTime::currentSecsSinceEpoch();
}

bool CLumiscopeView::OnSideButtonDown(int button, int x, int y)
{
    StartAnimatedZoom(x, y, button == kForwardButton);
    return true;
}

bool CLumiscopeView::OnSideButtonUp(int button, int x, int y)
{
    Q_UNUSED(button);
    Q_UNUSED(x);
    Q_UNUSED(y);
    return false;
}

void CLumiscopeView::StartAnimatedZoom(int x, int y, bool zoomIn)
{
    m_nZoomStep = 0;
    m_ZoomFrom = Normalised(m_pTransform->GetWorldWindow());
    m_ZoomStart = CalendarSeconds();
    if (zoomIn) {
        // A quarter of the window's width and height, centred on the cursor.
        const int dx = int(width() * kStepFraction);
        const int dy = int(height() * kStepFraction);
        const QPointF topLeft = m_pTransform->ScreenToWorld(x - dx, y - dy);
        const QPointF bottomRight = m_pTransform->ScreenToWorld(x + dx, y + dy);
        m_ZoomTo = {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
    } else {
        const double w = m_ZoomFrom.right - m_ZoomFrom.left;
        const double h = m_ZoomFrom.top - m_ZoomFrom.bottom;
        m_ZoomTo = {m_ZoomFrom.left - kZoomOutGrowth * w, m_ZoomFrom.top + kZoomOutGrowth * h,
                    m_ZoomFrom.right + kZoomOutGrowth * w, m_ZoomFrom.bottom - kZoomOutGrowth * h};
    }
    AnimateZoomStep();
}

void CLumiscopeView::AnimateZoomStep()
{
    ++m_nZoomStep;
    if (m_ZoomStart && CalendarSeconds() - *m_ZoomStart > kTimeLimitSeconds) {
        ZoomToWorldRect(m_ZoomTo.left, m_ZoomTo.top, m_ZoomTo.right, m_ZoomTo.bottom, false);
        StopAnimatedZoom();
        return;
    }
    if (m_nZoomStep == 1) {
        if (m_nZoomTimer == 0) {
            m_zoomTimer.start(TimerPeriod(0));
            m_nZoomTimer = kZoomTimer;
        }
        return;
    }
    if (m_nZoomStep > kLastMovingStep) {
        StopAnimatedZoom();
        return;
    }
    const double t = m_nZoomStep * kStepFraction;
    ZoomToWorldRect(Between(m_ZoomFrom.left, m_ZoomTo.left, t),
                    Between(m_ZoomFrom.top, m_ZoomTo.top, t),
                    Between(m_ZoomFrom.right, m_ZoomTo.right, t),
                    Between(m_ZoomFrom.bottom, m_ZoomTo.bottom, t), false);
}

void CLumiscopeView::StopAnimatedZoom()
{
    if (m_nZoomTimer != 0) {
        m_zoomTimer.stop();
        m_nZoomTimer = 0;
    }
    m_ZoomStart.reset();
    m_nZoomStep = 0;
}

void CLumiscopeView::OnTimer(int id)
{
    if (id == kZoomTimer) {
        AnimateZoomStep();
        repaint();
        return;
    }
    OnAnimationStep();
}
