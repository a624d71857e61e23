/*
 * Builds the strength reduction curve from SRF records and supports its sampler and copy commands.
 * BuildSsrCurve puts converged and non-converged records into two styled data sets, plus a third
 * set that joins consecutive records whose convergence differs, and reports the critical SRF in
 * the title when asked. SnapSampler moves a cursor position onto the first of those sets it can
 * interpolate. SamplerLabelText formats the sampled coordinates, and SeriesCopyText lays series
 * out as tab-separated columns.
 */
#include "charts/ssr_chart.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kMissing = 3.4028235e38;
constexpr double kSmallestFloat = 1.1754944e-38;
constexpr chart::Colour kCurveColour = 0x8CB4D2;

// Values whose magnitude reaches kMissing count as absent, and SnapToSet skips segments that touch
// them.
bool Present(double value)
{
    return std::abs(value) < kMissing;
}

// Always passes two doubles and a Latin-1 string to snprintf, and the format reads only what its
// specifiers ask for; output longer than 255 characters is cut.
QString Format(const char *format, double a, double b = 0, const QString &c = QString())
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c.toLatin1().constData());
    return QString::fromLatin1(text);
}

} // namespace

CSsrCurve BuildSsrCurve(const std::vector<SrfRecord> &records, int criticalIndex,
                        const QString &lengthLabel, bool showCriticalSrf)
{
    CSsrCurve curve;
    curve.xTitle = QStringLiteral("Maximum Total Displacement ") + lengthLabel;
    curve.yTitle = QStringLiteral("Strength Reduction Factor");
    // A valid index names the critical record's factor and displacement; -1 and kNoConvergedFactor
    // give the two "unknown" titles; any other index, or showCriticalSrf false, gives the plain
    // title.
    if (showCriticalSrf && criticalIndex >= 0 && criticalIndex < int(records.size())) {
        const SrfRecord &critical = records[std::size_t(criticalIndex)];
        curve.title = Format("Shear Strength Reduction - Critical SRF: %g at Displacement: %.3f %s",
                             critical.factor, critical.maxTotalDisplacement, lengthLabel);
    } else if (showCriticalSrf && criticalIndex == -1) {
        curve.title = QStringLiteral(
            "Shear Strength Reduction - Critical SRF: unknown (all iterations converged)");
    } else if (showCriticalSrf && criticalIndex == kNoConvergedFactor) {
        curve.title = QStringLiteral(
            "Shear Strength Reduction - Critical SRF: unknown (no iterations converged)");
    } else {
        curve.title = QStringLiteral("Shear Strength Reduction");
    }

    const int n = int(records.size());
    // Set 0 holds the joins, set 1 the failed records and set 2 the converged ones, each record
    // written at its own index into only one of sets 1 and 2.
    curve.data = chart::DataGroup(3, n);
    curve.series.resize(2);
    curve.series[0].m_name = QStringLiteral("Converged");
    curve.series[1].m_name = QStringLiteral("Failed to Converge");
    for (int i = 0; i < n; ++i) {
        const SrfRecord &record = records[std::size_t(i)];
        const double x = record.maxTotalDisplacement;
        const double y = record.factor;
        curve.data.SetPoint(record.converged ? 2 : 1, i, x, y);
        CChartSeries &series = curve.series[record.converged ? 0 : 1];
        series.m_x.push_back(x);
        series.m_y.push_back(y);
        // Where convergence changes between records i - 1 and i, both points go into set 0 so its
        // line bridges the two sets; e.g. converged, converged, failed writes indices 1 and 2 into
        // set 0.
        if (i >= 1 && record.converged != records[std::size_t(i - 1)].converged) {
            curve.data.SetPoint(0, i, x, y);
            curve.data.SetPoint(0, i - 1, records[std::size_t(i - 1)].maxTotalDisplacement,
                                records[std::size_t(i - 1)].factor);
        }
    }
    curve.data.sets[2].label = QStringLiteral("Converged");
    curve.data.sets[1].label = QStringLiteral("Failed to Converge");
    chart::SeriesStyle &failed = curve.data.sets[1].style;
    failed.lineColour = kCurveColour;
    failed.symbol = chart::kSymbolBox;
    failed.symbolColour = 0x0000FF;
    chart::SeriesStyle &converged = curve.data.sets[2].style;
    converged.lineColour = kCurveColour;
    converged.symbol = chart::kSymbolDot;
    converged.symbolColour = 0x00FF00;
    chart::SeriesStyle &joins = curve.data.sets[0].style;
    joins.lineColour = kCurveColour;
    joins.symbol = chart::kSymbolNone;
    return curve;
}

// Walks consecutive point pairs of the set. Horizontal mode takes the first segment crossing
// height y and interpolates x; otherwise it takes the first segment with x0 < x <= x1 and
// interpolates y. E.g. horizontal on (0, 1)-(2, 3) with y 2 gives x 1. Segments with an absent end
// or a span no larger than kSmallestFloat are skipped.
bool SnapToSet(const chart::DataGroup &data, int set, bool horizontal, double x, double y,
               double &sampleX, double &sampleY)
{
    const int n = data.PointCount();
    // An unknown set or an empty group hands back the position unchanged and reports no snap.
    if (set < 0 || set >= data.SetCount() || n == 0) {
        sampleX = x;
        sampleY = y;
        return false;
    }
    for (int i = 1; i < n; ++i) {
        const double x0 = data.GetX(set, i - 1), y0 = data.GetY(set, i - 1);
        const double x1 = data.GetX(set, i), y1 = data.GetY(set, i);
        if (!Present(y0) || !Present(y1) || !Present(x0) || !Present(x1))
            continue;
        if (horizontal) {
            if ((y0 < y) != (y1 < y) && std::abs(y1 - y0) > kSmallestFloat) {
                sampleX = x0 + (y - y0) / (y1 - y0) * (x1 - x0);
                sampleY = y;
                return true;
            }
        } else if (x0 < x && x <= x1 && x1 - x0 > kSmallestFloat) {
            sampleX = x;
            sampleY = y0 + (x - x0) / (x1 - x0) * (y1 - y0);
            return true;
        }
    }
    const double firstX = data.GetX(set, 0), firstY = data.GetY(set, 0);
    const double lastX = data.GetX(set, n - 1), lastY = data.GetY(set, n - 1);
    bool first = false;
    // With no crossing, the first point is chosen when the position lies on its side: for falling
    // values (first >= last) anything at or above the last value, for rising ones anything below
    // the first; otherwise the last point, and false is returned.
    if (horizontal)
        first = firstY >= lastY ? y >= lastY : y < firstY;
    else
        first = firstX >= lastX ? x >= lastX : x < firstX;
    sampleX = first ? firstX : lastX;
    sampleY = first ? firstY : lastY;
    return false;
}

void SnapSampler(const chart::DataGroup &data, bool horizontal, double x, double y, double &sampleX,
                 double &sampleY)
{
    // Tries sets 0, 1 and 2 in order and stops at the first interpolation; if none succeeds, the
    // outputs hold the end point written by the last try.
    for (int set = 0; set < 3; ++set)
        if (SnapToSet(data, set, horizontal, x, y, sampleX, sampleY))
            return;
}

QString SamplerLabelText(double first, double second, bool fixed)
{
    // DBL_MAX marks a missing coordinate: two present values give a pair, one gives that value
    // alone, none gives an empty string; fixed uses three decimals, otherwise up to four
    // significant digits.
    if (first != DBL_MAX && second != DBL_MAX)
        return fixed ? Format(" %.3f, %.3f ", first, second)
                     : Format(" %.4g, %.4g ", first, second);
    const double one = first != DBL_MAX ? first : second;
    if (one != DBL_MAX)
        return fixed ? Format(" %.3f ", one) : Format(" %.4g ", one);
    return {};
}

QString SeriesCopyText(const std::vector<CChartSeries> &series, const QString &xTitle,
                       const QString &yTitle)
{
    // Nothing is copied when there are no series or when any series has different x and y counts.
    if (series.empty())
        return {};
    std::size_t rows = 0;
    for (const CChartSeries &s : series) {
        if (s.m_x.size() != s.m_y.size())
            return {};
        rows = std::max(rows, s.m_x.size());
    }
    QStringList names, titles;
    for (const CChartSeries &s : series) {
        names << s.m_name + QStringLiteral("\t ");
        titles << xTitle + u'\t' + yTitle;
    }
    // The names line appears only for two or more series, so a single series' text starts with the
    // newline before its titles line.
    QString text = series.size() >= 2 ? names.join(u'\t') : QString();
    text += u'\n' + titles.join(u'\t');
    // One row per index up to the longest series, x and y to 15 significant digits, with blank
    // cells padding the shorter series.
    for (std::size_t i = 0; i < rows; ++i) {
        QStringList cells;
        for (const CChartSeries &s : series) {
            if (i < s.m_x.size()) {
                char cell[128];
                std::snprintf(cell, sizeof cell, "%.15g\t%.15g", s.m_x[i], s.m_y[i]);
                cells << QString::fromLatin1(cell);
            } else {
                cells << QStringLiteral(" \t ");
            }
        }
        text += u'\n' + cells.join(u'\t');
    }
    return text;
}
