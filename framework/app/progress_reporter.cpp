/*
 * Reads the file's size once, turns each position into a percent scaled by m_scale and shifted by
 * m_offset, and passes only rising whole percents to the bar, showing a hidden bar only when
 * elapsed time projects a long total.
 */
#include "progress_reporter.h"

#include "framework/app/progress_bar.h"

#include <QElapsedTimer>
#include <QIODevice>

#include <cmath>

std::uint32_t CProgressReporter::SystemTicks()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<std::uint32_t>(timer.elapsed());
}

CProgressReporter::CProgressReporter(CProgressBar *bar, double offset, double scale, Clock clock)
    : m_offset(offset)
    , m_scale(scale)
    , m_clock(clock ? std::move(clock) : Clock(&CProgressReporter::SystemTicks))
    , m_start(m_clock())
    , m_bar(bar)
{
}

bool CProgressReporter::ReportPosition(QIODevice *file)
{
    if (!file)
        return false;
    if (!m_lengthRead) {
        m_lengthRead = true;
        // The size is taken on the first call only; a negative size counts as empty.
        m_fileLength = static_cast<std::uint64_t>(std::max<qint64>(file->size(), 0));
        if (m_bar)
            m_bar->SetRange(0, 100, 1);
    }
    if (m_fileLength == 0)
        return false;
    SetPercent(double(file->pos()) / double(m_fileLength) * m_scale);
    return true;
}

void CProgressReporter::SetPercent(double value)
{
    const double sum = std::trunc(value + m_offset);
    // Only a percent above the last one goes on, so the first is at least 1 and the projection
    // below never divides by zero.
    if (!std::isfinite(sum) || sum <= m_lastPercent)
        return;
    const int percent = sum > 1e9 ? 1000000000 : static_cast<int>(sum);
    m_lastPercent = percent;
    if (!m_bar)
        return;
    if (m_bar->isHidden()) {
        const std::uint32_t now = m_clock();
        bool show = now < m_start; // the tick count wrapped
        if (!show) {
            const std::uint32_t elapsed = now - m_start;
            // projected is the whole operation's expected milliseconds: 200 ms at 10 percent
            // projects 2000, above 1500, so the bar shows.
            const std::uint32_t projected = elapsed * 100u / static_cast<std::uint32_t>(percent);
            show = projected > 5000 || (projected > 1500 && percent >= 10)
                || (projected > 800 && percent >= 30);
        }
        if (!show)
            return;
    }
    m_bar->SetPos(percent);
}
