/*
 * Holds the out-of-line parts of the surface filter: storing a range, testing a factor of safety
 * against it and building the caption text.
 */
#include "slope/tarno_query_options.h"

#include <algorithm>

using namespace SlopeCode;

void CSurfaceFilter::SetRange(double a, double b)
{
    // SetRange(1.5, 0.8) stores 0.8 as low and 1.5 as high, so the range test never sees an
    // inverted interval.
    m_rangeLow = std::min(a, b);
    m_rangeHigh = std::max(a, b);
}

bool CSurfaceFilter::TestFactorOfSafety(double fs) const
{
    // Both ends are inclusive, and the below mode also accepts fs equal to the limit.
    if (m_mode == kFilterRange)
        return m_rangeLow <= fs && fs <= m_rangeHigh;
    if (m_mode == kFilterBelow)
        return fs <= m_limit;
    return false;
}

QString CSurfaceFilter::GetCaption() const
{
    switch (m_mode) {
    case kFilterAll:
        return QStringLiteral("Every available surface");
    case kFilterLowest:
        return QString::asprintf("The %d surfaces with the lowest factors of safety", m_count);
    case kFilterErrorCode:
        return QString::asprintf("Surfaces with error code %d", m_errorCode);
    case kFilterRange:
        return QString::asprintf("Surfaces with a factor of safety from %.3f to %.3f", m_rangeLow,
                                 m_rangeHigh);
    case kFilterBelow:
        return QString::asprintf("Surfaces with a factor of safety below %.3f", m_limit);
    default:
        return {};
    }
}
