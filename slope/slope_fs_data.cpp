/*
 * Turns the slope results of one analysis method into exportable data: factor-of-safety points
 * along the slope, and the slice data of queried surfaces. The points come from slip-surface
 * results or, when those are absent, from wedge intercepts. Build collects the points and sorts
 * them by x, BuildPoints picks the list in use, and MinimumPerBin can thin it. The text and
 * spreadsheet writers lay out the points or slices under a method title. They return empty or
 * false until SetResults and SetMethod have given them results and a method other than kNoMethod,
 * while Build needs SetDocument.
 */
#include "slope/slope_fs_data.h"

#include "framework/files/spreadsheet_export.h"
#include "framework/files/text_file.h"
#include "framework/files/windows_1252.h"
#include "slope/slice_data.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"

#include <algorithm>

using namespace SlopeCode;

namespace {

void SortByX(std::vector<CGeoPoint> &points)
{
    // stable_sort keeps points of equal x in their collected order, so ties come out in a
    // repeatable order.
    std::stable_sort(points.begin(), points.end(),
                     [](const CGeoPoint &a, const CGeoPoint &b) { return a.x < b.x; });
}

} // namespace

int CSlopeFSData::SFAlongSlopeQuantity(bool left, bool right)
{
    // Left alone and neither side both fall through to the left quantity.
    if (left && right)
        return kSFAlongBoth;
    return right ? kSFAlongRight : kSFAlongLeft;
}

void CSlopeFSData::Build(int method, bool left, bool right, std::vector<CGeoPoint> &leftPoints,
                         std::vector<CGeoPoint> &rightPoints) const
{
    leftPoints.clear();
    rightPoints.clear();
    // Without a document both lists stay empty after the clears above.
    if (!m_document)
        return;
    // Surface results win; wedge intercepts are used only when the document has no surface
    // results, and the method argument affects only the surface path.
    if (CTarnoResults *results = m_document->GetSlopeSurfaces()) {
        if (left)
            results->CollectSFAlongSlope(leftPoints, method, true, false);
        if (right)
            results->CollectSFAlongSlope(rightPoints, method, false, true);
    } else if (const CTarnoWedgeSet *wedges = m_document->GetSlopeWedges()) {
        if (left)
            wedges->GetInterceptPoints(leftPoints, true, false);
        if (right)
            wedges->GetInterceptPoints(rightPoints, false, true);
    }
    SortByX(leftPoints);
    SortByX(rightPoints);
    // With both sides, the right points are merged into the left list and re-sorted, and the right
    // list is emptied. For example, left x {1, 5} and right x {3} become left {1, 3, 5} and right
    // {}.
    if (left && right) {
        leftPoints.insert(leftPoints.end(), rightPoints.begin(), rightPoints.end());
        SortByX(leftPoints);
        rightPoints.clear();
    }
}

std::vector<CGeoPoint> CSlopeFSData::BuildPoints(bool left, bool right) const
{
    std::vector<CGeoPoint> leftPoints, rightPoints;
    Build(m_method, left, right, leftPoints, rightPoints);
    // With both sides chosen, the merged left list holds every point; with neither chosen, both
    // lists are empty anyway.
    return (left || !right) ? leftPoints : rightPoints;
}

std::vector<CGeoPoint> CSlopeFSData::MinimumPerBin(const std::vector<CGeoPoint> &points, int bins)
{
    // A bin count below 1, or no points, returns the input unchanged.
    if (bins < 1 || points.empty())
        return points;
    const auto [lowest, highest]
        = std::minmax_element(points.begin(), points.end(),
                              [](const CGeoPoint &a, const CGeoPoint &b) { return a.x < b.x; });
    const double minimum = lowest->x, maximum = highest->x;
    // Example: x from 0 to 10 with 4 bins gives a width of 2.5. x = 10 computes bin 4, which the
    // clamp below moves into bin 3.
    const double width = (maximum - minimum) / bins;
    // One slot per bin, holding a pointer into points. The pointers stay valid because points is
    // const and unchanged during the loop.
    std::vector<const CGeoPoint *> lowestInBin(std::size_t(bins), nullptr);
    for (const CGeoPoint &p : points) {
        // The largest x belongs to the last bin; all points in one bin when every x is equal.
        int bin = width > 0 ? int((p.x - minimum) / width) : 0;
        bin = std::clamp(bin, 0, bins - 1);
        const CGeoPoint *&kept = lowestInBin[std::size_t(bin)];
        // The strict comparison keeps the first of equal minima in input order.
        if (!kept || p.y < kept->y)
            kept = &p;
    }
    std::vector<CGeoPoint> result;
    // The result follows bin order, so it comes out ascending by bin, whatever the input order.
    for (const CGeoPoint *p : lowestInBin)
        if (p)
            result.push_back(*p);
    return result;
}

QString CSlopeFSData::GetSFAlongSlopeText(const std::vector<CGeoPoint> &points, bool left,
                                          bool right) const
{
    if (!m_results || m_method == kNoMethod)
        return {};
    QString text = m_results->GetSliceDataTitle(SFAlongSlopeQuantity(left, right), false, true);
    text += QStringLiteral("\nAnalysis Method: ") + m_results->GetMethodName(m_method);
    // Column header line; each point then follows as x and SF, tab-separated in %g format.
    text += QStringLiteral("\nAll data\nx_coordinate\tSF\n");
    for (const CGeoPoint &p : points)
        text += QString::asprintf("%g\t%g\n", p.x, p.y);
    return text;
}

bool CSlopeFSData::ExportSFAlongSlope(CSpreadsheetExport &sheet,
                                      const std::vector<CGeoPoint> &points, bool left,
                                      bool right) const
{
    // Also false when the sheet cannot be opened, in which case nothing is written.
    if (!m_results || m_method == kNoMethod || !sheet.Open())
        return false;
    sheet.SetVisible(true);
    sheet.SetCellText(QStringLiteral("Analysis Method:"), QStringLiteral("A3"));
    sheet.SetCellText(m_results->GetMethodName(m_method), QStringLiteral("B3"));
    sheet.SetCellText(QStringLiteral("All Data"), QStringLiteral("A4"));
    sheet.SetCellText(QStringLiteral("Location (x coordinate)"), QStringLiteral("A6"));
    sheet.SetCellText(QStringLiteral("Factor of Safety"), QStringLiteral("B6"));
    // Data start at row 7, under the headers in row 6; column 1 holds x and column 2 the factor of
    // safety.
    int row = 7;
    for (const CGeoPoint &p : points) {
        sheet.SetCellNumberAt(p.x, row, 1);
        sheet.SetCellNumberAt(p.y, row, 2);
        ++row;
    }
    sheet.AutoFitColumn(1);
    sheet.AutoFitColumn(2);
    const QString title
        = m_results->GetSliceDataTitle(SFAlongSlopeQuantity(left, right), false, true);
    // The chart covers rows 7 to row-1; std::max keeps the range from inverting when there are no
    // points.
    sheet.AddChartForCells(
        7, 1, std::max(7, row - 1), 2, false, title, QStringLiteral("Location (x coordinate)"),
        QStringLiteral("Factor of Safety"), CSpreadsheetExport::kGalleryXYScatter,
        CSpreadsheetExport::kGalleryXYScatter, CSpreadsheetExport::kLegendBottom, false, false);
    return true;
}

QString CSlopeFSData::GetSliceDataText(int primary, int axis, int secondary,
                                       bool useSecondary) const
{
    if (!m_results || m_method == kNoMethod)
        return {};
    QString text = QStringLiteral("Analysis Method: ") + m_results->GetMethodName(m_method)
        + QLatin1Char('\n');
    // Null entries are skipped; each other surface appends its own block of text.
    for (const CSlipSurface *surface : surfaces) {
        if (surface)
            text += m_results->GetSliceExportText(*surface, primary, axis, useSecondary, secondary);
    }
    return text;
}

bool CSlopeFSData::ExportSliceData(CSpreadsheetExport &sheet, int primary, int axis, int secondary,
                                   bool useSecondary) const
{
    if (!m_results || m_method == kNoMethod || !sheet.Open())
        return false;
    sheet.SetVisible(true);
    sheet.SetCellText(QStringLiteral("Analysis Method:"), QStringLiteral("A2"));
    sheet.SetCellText(m_results->GetMethodName(m_method), QStringLiteral("B2"));
    const QString coordinates = QStringLiteral("0.000");
    // Each surface's block starts at row r. Rows r to r+6 hold the summary, r+7 stays blank, r+8
    // holds the column titles and slice rows begin at r+9.
    int r = 4;
    for (const CSlipSurface *s : surfaces) {
        // Surfaces without slice data get no block and take no rows.
        if (!s || !s->slices)
            continue;
        const CSliceData &slices = *s->slices;
        CGeoPoint intercept1 {0, 0}, intercept2 {0, 0};
        slices.GetIntercepts(intercept1, intercept2);
        const auto pair = [&](int row, const char *label, double x, double y) {
            sheet.SetCellTextAt(QString::fromLatin1(label), row, 1);
            sheet.SetCellNumberAt(x, row, 2);
            sheet.SetCellNumberAt(y, row, 3);
            sheet.SetCellNumberFormat(coordinates, CSpreadsheetExport::CellName(row, 2));
            sheet.SetCellNumberFormat(coordinates, CSpreadsheetExport::CellName(row, 3));
        };
        sheet.SetCellTextAt(QStringLiteral("Factor of Safety"), r, 1);
        sheet.SetCellNumberAt(s->factorOfSafety, r, 2);
        pair(r + 1, "Circle Center", s->centreX, s->centreY);
        sheet.SetCellTextAt(QStringLiteral("Radius"), r + 2, 1);
        sheet.SetCellNumberAt(s->radius, r + 2, 2);
        pair(r + 3, "Circle Endpoint 1", s->endpoint1X, s->endpoint1Y);
        pair(r + 4, "Circle Endpoint 2", s->endpoint2X, s->endpoint2Y);
        pair(r + 5, "Surface Intercept 1", intercept1.x, intercept1.y);
        pair(r + 6, "Surface Intercept 2", intercept2.x, intercept2.y);
        sheet.SetCellTextAt(m_results->GetSliceDataTitle(axis, true, true), r + 8, 1);
        sheet.SetCellTextAt(m_results->GetSliceDataTitle(primary, true, true), r + 8, 2);
        if (useSecondary)
            sheet.SetCellTextAt(m_results->GetSliceDataTitle(secondary, true, true), r + 8, 3);
        int row = r + 9;
        // One row for each index from 0 through GetLastIndex(primary) inclusive; the secondary
        // quantity is read at the same index and position.
        const int last = slices.GetLastIndex(primary);
        for (int i = 0; i <= last; ++i, ++row) {
            double value, position;
            slices.GetPlotPoint(primary, axis, i, value, position);
            sheet.SetCellNumberAt(position, row, 1);
            sheet.SetCellNumberFormat(coordinates, CSpreadsheetExport::CellName(row, 1));
            sheet.SetCellNumberAt(value, row, 2);
            if (useSecondary) {
                double second, ignored;
                slices.GetPlotPoint(secondary, axis, i, second, ignored);
                sheet.SetCellNumberAt(second, row, 3);
            }
        }
        const QString title = m_results->GetMethodName(m_method)
            + QString::asprintf(" FS = %.3f\nRadius (%.3f)  Center (%.3f, %.3f)", s->factorOfSafety,
                                s->radius, s->centreX, s->centreY);
        const QString valueTitle = useSecondary
            ? m_results->GetSliceDataTitle(secondary, false, true) + QStringLiteral(" & ")
                + m_results->GetSliceDataTitle(primary, true, true)
            : m_results->GetSliceDataTitle(primary, true, true);
        // The chart spans the title row through the last slice row, adding column 3 when the
        // secondary is used; std::max stops the range from inverting when no slice rows were
        // written.
        sheet.AddChartForCells(r + 8, 1, std::max(r + 8, row - 1), useSecondary ? 3 : 2, false,
                               title, m_results->GetSliceDataTitle(axis, true, true), valueTitle,
                               CSpreadsheetExport::kGalleryLine,
                               CSpreadsheetExport::kGalleryXYScatter,
                               CSpreadsheetExport::kLegendBottom, true, false);
        // The next surface's block starts directly after this surface's last slice row.
        r = row;
    }
    for (int column = 1; column <= 3; ++column)
        sheet.AutoFitColumn(column);
    return true;
}

QString CSlopeFSData::DefaultTextFileName(const QString &modelPath)
{
    // A path of 2 characters or fewer gives "txt" alone; otherwise the last three characters are
    // replaced, e.g. "a.xyz" becomes "a.txt".
    if (modelPath.size() <= 2)
        return QStringLiteral("txt");
    return modelPath.left(modelPath.size() - 3) + QStringLiteral("txt");
}

bool CSlopeFSData::WriteTextFile(const QString &path, const QString &text)
{
    CTextFile file;
    if (!file.OpenWrite(path))
        return false;
    QString converted = text;
    // Existing CR LF pairs are first reduced to LF so that the second replace cannot produce CR CR
    // LF; every line end then becomes CR LF.
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    file.Write(EncodeWindows1252(converted));
    // The result is that of Commit, after the encoded text has been written.
    return file.Commit();
}
