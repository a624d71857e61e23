// Turns the position reached in a file into whole percents on a progress bar, and keeps the bar
// hidden while the whole operation promises to be short, so that quick reads do not flicker.
#pragma once

#include <cstdint>
#include <functional>

class CProgressBar;
class QIODevice;

class CProgressReporter
{
public:
    // Milliseconds of a clock that may wrap around at 2^32.
    using Clock = std::function<std::uint32_t()>;

    // The clock defaults to the system's monotonic clock.
    CProgressReporter(CProgressBar *bar, double offset, double scale, Clock clock = {});
    virtual ~CProgressReporter() = default;

    // False for no file or an empty one.
    bool ReportPosition(QIODevice *file);
    void SetPercent(double value);

    int GetLastPercent() const { return m_lastPercent; }

    static std::uint32_t SystemTicks();

private:
    std::uint64_t m_fileLength = 0;
    bool m_lengthRead = false;
    int m_lastPercent = 0;
    double m_offset;
    double m_scale;
    Clock m_clock;
    std::uint32_t m_start;
    CProgressBar *m_bar;
};
