/*
 * A span maps its fractions linearly into the whole's range; a file progress sums line lengths and
 * asks its monitor only every kLinesPerReport lines.
 */
#include "progress_monitor.h"

#include <algorithm>

namespace {

// A reader asks the monitor only every so many lines.
constexpr qint64 kLinesPerReport = 256;

} // namespace

bool CProgressSpan::Report(double fraction)
{
    if (!m_whole)
        return true;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Example: a span 0.2..0.6 reporting 0.5 reports 0.4 to the whole.
    return m_whole->Report(m_first + (m_last - m_first) * fraction);
}

bool CFileProgress::Advance(qint64 lineLength)
{
    m_read += lineLength;
    if (!m_progress)
        return true;
    if (++m_lines % kLinesPerReport != 0)
        return !m_progress->IsCancelled();
    return m_progress->Report(m_size > 0 ? double(m_read) / double(m_size) : 0.0);
}
