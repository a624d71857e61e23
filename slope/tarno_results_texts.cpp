// The raw-data, surface summary and slice texts of the slip-surface results.
#include "slope/slice_data.h"
#include "slope/slope_titles.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"

using namespace SlopeCode;

// Builds one tab-separated row, or its header row when header is true. Only the chosen column
// groups are written, and a tab goes only between fields. Example: with only centre and
// factorOfSafety, centre (12.5, 7) and fs 1.2345 give "    12.500\t     7.000\t   1.23450".
QString CTarnoResults::GetRawDataLine(const CSlipGeometry &s, double fs, bool nonCircular,
                                      bool centre, bool radius, bool endpoints, bool factorOfSafety,
                                      bool header)
{
    QString line;
    bool written = false;
    const auto field = [&](const QString &text) {
        if (written)
            line += QLatin1Char('\t');
        line += text;
        written = true;
    };
    if (centre) {
        // For non-circular surfaces, the centre columns are titled as axis columns.
        field(header ? (nonCircular ? QStringLiteral("Axis_x\tAxis_y")
                                    : QStringLiteral("Center_x\tCenter_y"))
                     : QString::asprintf("%10.3f\t%10.3f", s.centreX, s.centreY));
    }
    if (radius)
        field(header ? QStringLiteral("Radius") : QString::asprintf("%10.3f", s.radius));
    if (endpoints) {
        field(header ? QStringLiteral("Endpoint_1x\tEndpoint_1y\tEndpoint_2x\tEndpoint_2y")
                     : QString::asprintf("%10.3f\t%10.3f\t%10.3f\t%10.3f", s.endpoint1X,
                                         s.endpoint1Y, s.endpoint2X, s.endpoint2Y));
    }
    if (factorOfSafety)
        field(header ? QStringLiteral("Factor_of_Safety") : QString::asprintf("%10.5f", fs));
    return line;
}

// Joins up to three sections, each under its heading line: all circles, then minimum circles, then
// single surfaces for the current method. Each section writes its header row once, just before its
// first row.
QString CTarnoResults::GetRawDataText(bool allCircles, bool minimumCircles, bool singleSurfaces,
                                      bool centre, bool radius, bool endpoints, bool factorOfSafety,
                                      const CTarnoQueryOptions *options, bool nonCircular) const
{
    if (!options)
        return {};
    const int m = options->GetMethod();
    // An out-of-range method gives DBL_MAX factors for the circles. The minimum and single
    // sections then get only their headings.
    const bool methodOk = m >= 0 && m < kMaxMethods;
    QString text;
    const auto line = [&](const CSlipGeometry &s, double fs, bool header) {
        return GetRawDataLine(s, fs, nonCircular, centre, radius, endpoints, factorOfSafety,
                              header);
    };
    if (allCircles) {
        text += QStringLiteral("\nRaw Data for All Circle Results\n");
        for (std::size_t g = 0; g < m_allCircles.size(); ++g) {
            for (std::size_t i = 0; i < m_allCircles[g].size(); ++i) {
                const CSlipCircle &c = m_allCircles[g][i];
                // Each circle holds one factor of safety per method, indexed by the method number.
                const double fs = methodOk ? c.factorsOfSafety[m] : DBL_MAX;
                // The header follows the heading directly. Every data row, including the first, is
                // preceded by a newline.
                if (g == 0 && i == 0)
                    text += line(c, fs, true);
                text += QLatin1Char('\n') + line(c, fs, false);
            }
        }
    }
    const auto surfaces = [&](const char *heading, const std::vector<CSlipSurfaceGroup> *groups) {
        text += QString::fromLatin1(heading);
        if (!groups)
            return;
        for (std::size_t g = 0; g < groups->size(); ++g) {
            for (std::size_t i = 0; i < (*groups)[g].size(); ++i) {
                const CSlipSurface &s = (*groups)[g][i];
                if (g == 0 && i == 0)
                    text += line(s, s.factorOfSafety, true);
                text += QLatin1Char('\n') + line(s, s.factorOfSafety, false);
            }
        }
    };
    if (minimumCircles)
        surfaces("\nRaw Data for Minimum Circle Results\n", methodOk ? &m_minimum[m] : nullptr);
    if (singleSurfaces)
        surfaces("\nRaw Data for Single Surface Results\n", methodOk ? &m_single[m] : nullptr);
    return text;
}

// Each value is printed with %g, so 1.5 prints as 1.5 and 1234567 prints as 1.23457e+06.
QString CTarnoResults::GetSummaryText(const CSlipSurface &s)
{
    return QString::asprintf("SF\t%g\nCenter\t%g\t%g\nRadius\t%g\nCircle_Endpoint_1\t%g\t%g\n"
                             "Circle_Endpoint_2\t%g\t%g\n",
                             s.factorOfSafety, s.centreX, s.centreY, s.radius, s.endpoint1X,
                             s.endpoint1Y, s.endpoint2X, s.endpoint2Y);
}

// Produces a blank line, the summary, the intercept text, a title row and then the slice table.
// For the all-slice and all-interslice choices, the titles are distance, x, slice number (per
// slice only) and each quantity of the matching class. Otherwise the titles are the axis, the
// quantity and the optional secondary quantity.
QString CTarnoResults::GetSliceExportText(const CSlipSurface &surface, int quantity, int axis,
                                          bool useSecondary, int secondary) const
{
    QString text = QStringLiteral("\n") + GetSummaryText(surface);
    const CSliceData *slices = surface.slices;
    // Without slice data, only the summary is returned.
    if (!slices)
        return text;
    text += slices->GetInterceptText() + QStringLiteral("\n");
    if (quantity == kAllSliceData || quantity == kAllInterSliceData) {
        const bool perSlice = quantity == kAllSliceData;
        text += GetSliceDataTitle(kAxisDistance, true, true) + QLatin1Char('\t');
        text += GetSliceDataTitle(kAxisX, true, true) + QLatin1Char('\t');
        if (perSlice)
            text += GetSliceDataTitle(kAxisSliceNumber, true, true) + QLatin1Char('\t');
        const int wanted = perSlice ? kClassPerSlice : kClassPerBoundary;
        for (int id : kSlopeQuantityList) {
            if (GetSliceQuantityClass(id) == wanted)
                text += GetSliceDataTitle(id, true, true) + QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
        // For the all-data choices, the table is asked for without a secondary quantity. Only this
        // branch adds a trailing newline.
        text += slices->GetTableText(quantity, axis, false, 0);
        text += QLatin1Char('\n');
        return text;
    }
    text += GetSliceDataTitle(axis, true, true) + QLatin1Char('\t')
        + GetSliceDataTitle(quantity, true, true);
    if (useSecondary)
        text += QLatin1Char('\t') + GetSliceDataTitle(secondary, true, true);
    text += QLatin1Char('\n');
    text += slices->GetTableText(quantity, axis, useSecondary, secondary);
    return text;
}

QString CTarnoResults::GetCurrentSliceText(bool tabbed) const
{
    // With no current slices, a prompt is returned in place of slice data.
    if (!m_currentSlices)
        return QStringLiteral("Click on a slice to view slice data");
    return m_currentSlices->GetSliceText(*this, tabbed);
}
