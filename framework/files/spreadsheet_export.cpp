/*
 * Builds a workbook in m_book from cell values, formats and charts, and saves it as an .xlsx file
 * in Finish, optionally opening it on the desktop. Cells are addressed either by A1-style names,
 * parsed here into row and column, or by numbers. CCellRange carries a rectangle of cells for the
 * range setters, the chart builders and the value block. A value block buffers numbers in a flat
 * vector between BeginValueBlock and WriteValueBlock. Charts become a platform::ChartSpec whose
 * kind, legend, axis limits and series are derived from the caller's codes.
 */
#include "framework/files/spreadsheet_export.h"

#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "platform/private_folder.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace {

// A recognised chartType counts only when setChartType is set. Otherwise the gallery decides, and
// an unknown gallery gives ScatterLines. For example, chartType 5 with setChartType gives Pie
// whatever the gallery, while chartType 99 with kGalleryColumn gives Column.
platform::ChartKind KindOf(int gallery, int chartType, bool setChartType)
{
    if (setChartType) {
        switch (chartType) {
        case -4169: // markers only
            return platform::ChartKind::Scatter;
        case 72: // smooth lines with markers
        case 73:
            return platform::ChartKind::ScatterSmooth;
        case 74: // straight lines with markers
            return platform::ChartKind::ScatterLines;
        case 75: // straight lines without markers
            return platform::ChartKind::ScatterLinesNoMarkers;
        case 4:
        case 65:
            return platform::ChartKind::Line;
        case 51:
        case 54:
            return platform::ChartKind::Column;
        case 52:
            return platform::ChartKind::ColumnStacked;
        case 57:
            return platform::ChartKind::Bar;
        case 1:
            return platform::ChartKind::Area;
        case 5:
            return platform::ChartKind::Pie;
        default:
            break;
        }
    }
    switch (gallery) {
    case CSpreadsheetExport::kGalleryLine:
        return platform::ChartKind::Line;
    case CSpreadsheetExport::kGalleryColumn:
        return platform::ChartKind::Column;
    case CSpreadsheetExport::kGalleryBar:
        return platform::ChartKind::Bar;
    case CSpreadsheetExport::kGalleryArea:
        return platform::ChartKind::Area;
    case CSpreadsheetExport::kGalleryPie:
        return platform::ChartKind::Pie;
    default:
        return platform::ChartKind::ScatterLines;
    }
}

// Without a legend the position is ignored; an unknown position code puts the legend on the right.
platform::LegendPosition LegendOf(int position, bool hasLegend)
{
    if (!hasLegend)
        return platform::LegendPosition::None;
    switch (position) {
    case CSpreadsheetExport::kLegendBottom:
        return platform::LegendPosition::Bottom;
    case CSpreadsheetExport::kLegendCorner:
        return platform::LegendPosition::TopRight;
    case CSpreadsheetExport::kLegendLeft:
        return platform::LegendPosition::Left;
    case CSpreadsheetExport::kLegendTop:
        return platform::LegendPosition::Top;
    default:
        return platform::LegendPosition::Right;
    }
}

platform::CellBlock Block(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return {firstRow, firstColumn, lastRow, lastColumn};
}

} // namespace

// ---- CCellRange

void CCellRange::SetCell(int row, int column)
{
    Init(row, column, row, column);
}

void CCellRange::Init(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    m_firstRow = firstRow;
    m_firstColumn = firstColumn;
    m_lastRow = lastRow;
    m_lastColumn = lastColumn;
}

void CCellRange::MoveRows(int n)
{
    m_firstRow += n;
    m_lastRow += n;
}

void CCellRange::MoveColumns(int n)
{
    m_firstColumn += n;
    m_lastColumn += n;
}

void CCellRange::MoveColumnsBack(int n)
{
    // Shifts left only when n is below both column numbers. Columns 3 to 5 with n = 2 become 1 to
    // 3, while n = 3 leaves them unchanged.
    if (n < m_firstColumn && n < m_lastColumn) {
        m_firstColumn -= n;
        m_lastColumn -= n;
    }
}

QString CCellRange::CellName(int row, int column)
{
    return platform::Workbook::CellName(row, column);
}

bool CCellRange::IsValid() const
{
    // Each corner must get a non-empty name from platform::Workbook::CellName, and the first
    // corner must not lie below or right of the last. A reversed range is invalid, not swapped.
    return !CellName(m_firstRow, m_firstColumn).isEmpty()
        && !CellName(m_lastRow, m_lastColumn).isEmpty() && m_firstRow <= m_lastRow
        && m_firstColumn <= m_lastColumn;
}

platform::CellBlock CCellRange::ToBlock() const
{
    return Block(m_firstRow, m_firstColumn, m_lastRow, m_lastColumn);
}

// ---- CSpreadsheetExport

namespace {

QString WhereTheWorkbookIs(const QString &path)
{
    return QStringLiteral("It was written to\n\n") + QDir::toNativeSeparators(path)
        + QStringLiteral("\n\nOpen it from there, or save a copy elsewhere: the folder is "
                         "emptied when the program next starts.");
}

} // namespace

CSpreadsheetExport::CSpreadsheetExport() = default;

CSpreadsheetExport::~CSpreadsheetExport()
{
    // A workbook that was opened but never finished is still saved, in the default folder, when
    // the export is destroyed.
    if (m_open && !m_finished)
        Finish();
}

void CSpreadsheetExport::ShowError(const QString &text) const
{
    if (m_showErrors)
        QBX_MessageBox(text);
}

bool CSpreadsheetExport::Open()
{
    // Only the flags are reset; m_book is not cleared, so cells set earlier remain.
    m_open = true;
    m_finished = false;
    return true;
}

QString CSpreadsheetExport::Finish(const QString &folder)
{
    // Marked finished before anything can fail, so the destructor does not retry after a failed
    // save.
    m_finished = true;
    // The folder comes from the argument, else from GetWorkbookFolder, else it is a Workbooks
    // folder created under the private runtime root. If that last folder cannot be found or
    // created, the result is empty.
    QString place = folder.isEmpty() ? GetWorkbookFolder() : folder;
    if (place.isEmpty()) {
        const platform::PrivateFolder root = platform::PrivateRuntimeRoot();
        if (root.path.isEmpty()) {
            ShowError(QStringLiteral("Unable to write the workbook: ") + root.error);
            return {};
        }
        place = root.path + QStringLiteral("/Workbooks");
        const QString problem = platform::EnsurePrivateFolder(place);
        if (!problem.isEmpty()) {
            ShowError(QStringLiteral("Unable to write the workbook: ") + problem);
            return {};
        }
    }
    // The name carries the time down to milliseconds, so repeated exports land in separate files.
    const QString path = place + QStringLiteral("/Book ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss.zzz"))
        + QStringLiteral(".xlsx");
    const QString error = m_book.Save(path);
    if (!error.isEmpty()) {
        ShowError(error);
        return {};
    }
    if (!m_visible)
        return path;
    // The opener may fail after it started, when this export has long ended.
    const bool showErrors = m_showErrors;
    // The callback holds a copy of the error flag, not this.
    const auto failed = [showErrors](const QString &book, const QString &reason) {
        if (showErrors)
            QBX_MessageBox(QStringLiteral("The spreadsheet program could not open the workbook (")
                           + reason + QStringLiteral("). ") + WhereTheWorkbookIs(book));
    };
    // False means no opener was found. The path is still returned, because the file was saved.
    if (!platform::OpenOnDesktop(path, failed))
        ShowError(QStringLiteral("No spreadsheet program could be found to open the workbook. ")
                  + WhereTheWorkbookIs(path));
    return path;
}

template<typename F> void CSpreadsheetExport::ForEachCell(const CCellRange &range, F f)
{
    // Cells are visited row by row, left to right; an invalid range visits none.
    if (!range.IsValid())
        return;
    for (int row = range.m_firstRow; row <= range.m_lastRow; ++row)
        for (int column = range.m_firstColumn; column <= range.m_lastColumn; ++column)
            f(row, column);
}

namespace {

// The row and column of a cell name such as "B7"; false for anything else.
bool ParseCellName(const QString &name, int &row, int &column)
{
    // Takes one to three letters, then one to seven digits, each optionally after a dollar sign,
    // once the name is trimmed. A range such as "A1:B2" does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    if (!match.hasMatch())
        return false;
    column = 0;
    for (const QChar c : match.captured(1).toUpper())
        column = column * 26 + (c.unicode() - u'A' + 1);
    row = match.captured(2).toInt();
    // The position is accepted only if platform::Workbook::CellName returns a name for it.
    return !platform::Workbook::CellName(row, column).isEmpty();
}

} // namespace

void CSpreadsheetExport::SetCellText(const QString &text, const QString &cell)
{
    int row = 0, column = 0;
    // A name that does not parse is ignored silently, as in each setter here that takes a cell
    // name.
    if (ParseCellName(cell, row, column))
        m_book.SetText(row, column, text);
}

void CSpreadsheetExport::SetCellTextAt(const QString &text, int row, int column)
{
    m_book.SetText(row, column, text);
}

void CSpreadsheetExport::SetCellNumber(double value, const QString &cell)
{
    int row = 0, column = 0;
    if (ParseCellName(cell, row, column))
        m_book.SetNumber(row, column, value);
}

void CSpreadsheetExport::SetCellNumberAt(double value, int row, int column)
{
    m_book.SetNumber(row, column, value);
}

void CSpreadsheetExport::SetCellNumberFormat(const QString &format, const QString &cell)
{
    int row = 0, column = 0;
    if (ParseCellName(cell, row, column))
        m_book.SetNumberFormat(row, column, format);
}

void CSpreadsheetExport::SetRangeText(const QString &text, const CCellRange &range)
{
    ForEachCell(range, [&](int r, int c) { m_book.SetText(r, c, text); });
}

void CSpreadsheetExport::SetRangeNumber(double value, const CCellRange &range)
{
    ForEachCell(range, [&](int r, int c) { m_book.SetNumber(r, c, value); });
}

void CSpreadsheetExport::SetRangeFormula(const QString &formula, const CCellRange &range)
{
    ForEachCell(range, [&](int r, int c) { m_book.SetFormula(r, c, formula); });
}

void CSpreadsheetExport::SetRangeHyperlink(const QString &address, const QString &label,
                                           const CCellRange &range)
{
    ForEachCell(range, [&](int r, int c) { m_book.SetHyperlink(r, c, address, label); });
}

void CSpreadsheetExport::SetRangeBold(bool bold, const CCellRange &range)
{
    ForEachCell(range, [&](int r, int c) { m_book.SetBold(r, c, bold); });
}

void CSpreadsheetExport::SetRangeColourIndex(int index, const CCellRange &range)
{
    // Indexes outside 0 to 55 are ignored, and no cell is touched.
    if (index < 0 || index > 55)
        return;
    ForEachCell(range, [&](int r, int c) { m_book.SetColourIndex(r, c, index); });
}

void CSpreadsheetExport::SetRangeTextAndMoveDown(const QString &text, CCellRange &range)
{
    SetRangeText(text, range);
    // Moving down after writing lets repeated calls fill successive rows with the same range
    // shape.
    range.MoveRows(1);
}

void CSpreadsheetExport::SetRangeNumberAndMoveDown(double value, CCellRange &range)
{
    SetRangeNumber(value, range);
    range.MoveRows(1);
}

void CSpreadsheetExport::AutoFitColumns(const QString &cells)
{
    int row = 0, column = 0;
    // Only a single cell name parses here; its column is fitted and its row is ignored.
    if (ParseCellName(cells, row, column))
        m_book.AutoFitColumn(column);
}

void CSpreadsheetExport::AutoFitColumn(int column)
{
    m_book.AutoFitColumn(column);
}

void CSpreadsheetExport::AutoFitRangeColumns(const CCellRange &range)
{
    // Validity is tested in the loop condition, so an invalid range fits no column.
    for (int column = range.m_firstColumn; range.IsValid() && column <= range.m_lastColumn;
         ++column)
        m_book.AutoFitColumn(column);
}

void CSpreadsheetExport::BeginValueBlock(const CCellRange &range)
{
    // Any earlier block is discarded. The range is kept even when the block stays empty, and then
    // SetBlockValue and WriteValueBlock do nothing.
    m_blockRange = range;
    m_block.clear();
    // A block larger than a sheet cannot be written; it stays empty.
    if (range.IsValid() && int64_t(range.GetRowCount()) * range.GetColumnCount() <= (1 << 26))
        m_block.assign(size_t(range.GetRowCount()) * size_t(range.GetColumnCount()), 0.0);
}

void CSpreadsheetExport::BeginValueBlock(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    CCellRange range;
    range.Init(firstRow, firstColumn, lastRow, lastColumn);
    BeginValueBlock(range);
}

void CSpreadsheetExport::SetBlockValue(double value, int row, int column)
{
    // row and column count from the block's first cell, starting at 0, and anything outside the
    // block is ignored. In a block of 3 rows by 4 columns, row 1, column 2 is stored at 1 × 4 + 2
    // = 6.
    if (m_block.empty() || row < 0 || column < 0 || row >= m_blockRange.GetRowCount()
        || column >= m_blockRange.GetColumnCount())
        return;
    m_block[size_t(row) * size_t(m_blockRange.GetColumnCount()) + size_t(column)] = value;
}

void CSpreadsheetExport::WriteValueBlock()
{
    if (m_block.empty())
        return;
    const int columns = m_blockRange.GetColumnCount();
    // Written in row-major order, then dropped, so a second call writes nothing until the next
    // BeginValueBlock.
    for (int r = 0; r < m_blockRange.GetRowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            m_book.SetNumber(m_blockRange.m_firstRow + r, m_blockRange.m_firstColumn + c,
                             m_block[size_t(r) * size_t(columns) + size_t(c)]);
    m_block.clear();
}

platform::ChartSpec CSpreadsheetExport::ChartFrame(const QString &title, const QString &xTitle,
                                                   const QString &yTitle, int gallery,
                                                   int chartType, int legendPosition,
                                                   bool hasLegend, bool setChartType) const
{
    platform::ChartSpec chart;
    chart.kind = KindOf(gallery, chartType, setChartType);
    chart.title = title;
    chart.xTitle = xTitle;
    chart.yTitle = yTitle;
    chart.legend = LegendOf(legendPosition, hasLegend);
    // gapWidth is set to 0 for the two clustered column types, whatever kind KindOf chose.
    if (chartType == kTypeColumnClustered || chartType == kType3dColumnClustered)
        chart.gapWidth = 0;
    // Axis limits apply only to the XY-scatter gallery, and only for an axis whose scale was set.
    if (gallery == kGalleryXYScatter) {
        if (m_xScaleSet)
            chart.xScale = std::make_pair(m_xMin, m_xMax);
        if (m_yScaleSet)
            chart.yScale = std::make_pair(m_yMin, m_yMax);
    }
    // 150, 20, 350 and 250 points.
    chart.left = 200;
    chart.top = 27;
    chart.width = 467;
    chart.height = 333;
    return chart;
}

void CSpreadsheetExport::AddChartForCells(int firstRow, int firstColumn, int lastRow,
                                          int lastColumn, bool byRows, const QString &title,
                                          const QString &xTitle, const QString &yTitle, int gallery,
                                          int chartType, int legendPosition, bool hasLegend,
                                          bool setChartType)
{
    CCellRange range;
    range.Init(firstRow, firstColumn, lastRow, lastColumn);
    AddChart(range, byRows, title, xTitle, yTitle, gallery, chartType, legendPosition, hasLegend,
             setChartType);
}

void CSpreadsheetExport::AddChart(const CCellRange &range, bool byRows, const QString &title,
                                  const QString &xTitle, const QString &yTitle, int gallery,
                                  int chartType, int legendPosition, bool hasLegend,
                                  bool setChartType)
{
    // A chart needs at least two rows and two columns, one for names or categories and one for
    // values; anything smaller adds no chart.
    if (!range.IsValid() || range.GetRowCount() < 2 || range.GetColumnCount() < 2)
        return;
    platform::ChartSpec chart = ChartFrame(title, xTitle, yTitle, gallery, chartType,
                                           legendPosition, hasLegend, setChartType);
    const int r0 = range.m_firstRow, r1 = range.m_lastRow;
    const int c0 = range.m_firstColumn, c1 = range.m_lastColumn;
    // The wizard's series: the first row (or column) holds the series names, the first column
    // (or row) the categories, every other column (or row) one series.
    if (byRows) {
        // For rows 1 to 3 and columns 1 to 4, rows 2 and 3 become series named from column 1, with
        // categories from row 1, columns 2 to 4.
        for (int r = r0 + 1; r <= r1; ++r)
            chart.series.push_back(
                {m_book.GetText(r, c0), Block(r0, c0 + 1, r0, c1), Block(r, c0 + 1, r, c1)});
    } else {
        // For rows 1 to 5 and columns 1 to 3, columns 2 and 3 become series named from row 1, with
        // categories from column 1, rows 2 to 5.
        for (int c = c0 + 1; c <= c1; ++c)
            chart.series.push_back(
                {m_book.GetText(r0, c), Block(r0 + 1, c0, r1, c0), Block(r0 + 1, c, r1, c)});
    }
    // Further series from the column pairs that follow the first.
    const int columns = range.GetColumnCount();
    // This runs in either orientation. With six columns starting at column 1, i runs from 1 to 2
    // and adds x in column 3 with y in 4, then x in 5 with y in 6. Each series is named from the
    // first row of its y column.
    for (int i = 1; i < columns / 2; ++i) {
        const int x = c0 + 2 * i, y = x + 1;
        chart.series.push_back(
            {m_book.GetText(r0, y), Block(r0 + 1, x, r1, x), Block(r0 + 1, y, r1, y)});
    }
    m_book.AddChart(chart);
}

void CSpreadsheetExport::PlotSeries(const std::vector<CCellRange> &ranges, const QStringList &names,
                                    bool byRows, const QString &title, const QString &xTitle,
                                    const QString &yTitle, int gallery, int chartType,
                                    int legendPosition, bool hasLegend, bool setChartType,
                                    const std::vector<int> &seriesTypes)
{
    Q_UNUSED(seriesTypes); // one chart type for every series: the workbook writer has no mix
    // An empty list, or a count of names that differs from the count of ranges, adds no chart; an
    // invalid range is only skipped.
    if (ranges.empty() || ranges.size() != size_t(names.size()))
        return;
    platform::ChartSpec chart = ChartFrame(title, xTitle, yTitle, gallery, chartType,
                                           legendPosition, hasLegend, setChartType);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const CCellRange &range = ranges[i];
        if (!range.IsValid())
            continue;
        if (i == 0) {
            // The wizard's series of the first range: categories in the first column (or row).
            const int r0 = range.m_firstRow, r1 = range.m_lastRow;
            const int c0 = range.m_firstColumn, c1 = range.m_lastColumn;
            // A single row read by rows, or a single column read by columns, gives one series of
            // values with no categories.
            if (byRows && r0 == r1) {
                chart.series.push_back({QString(), std::nullopt, Block(r0, c0, r0, c1)});
            } else if (byRows) {
                for (int r = r0 + 1; r <= r1; ++r)
                    chart.series.push_back({QString(), Block(r0, c0, r0, c1), Block(r, c0, r, c1)});
            } else if (c0 == c1) {
                chart.series.push_back({QString(), std::nullopt, Block(r0, c0, r1, c0)});
            } else {
                for (int c = c0 + 1; c <= c1; ++c)
                    chart.series.push_back({QString(), Block(r0, c0, r1, c0), Block(r0, c, r1, c)});
            }
            // The first series takes names[0] only when more ranges follow; with a single range
            // every series stays unnamed.
            if (!chart.series.empty() && ranges.size() >= 2)
                chart.series.front().name = names[0];
            continue;
        }
        // Each later range gives one series: x values from its first column, y values from its
        // last column, named by its entry in names.
        chart.series.push_back(
            {names[int(i)],
             Block(range.m_firstRow, range.m_firstColumn, range.m_lastRow, range.m_firstColumn),
             Block(range.m_firstRow, range.m_lastColumn, range.m_lastRow, range.m_lastColumn)});
    }
    // With two or more ranges, a legend is shown at legendPosition even when hasLegend is false.
    if (ranges.size() >= 2)
        chart.legend = LegendOf(legendPosition, true);
    m_book.AddChart(chart);
}

void CSpreadsheetExport::SetXAxisScale(double minimum, double maximum)
{
    // Kept for charts made afterwards; ChartFrame applies it only to XY-scatter charts.
    m_xScaleSet = true;
    m_xMin = minimum;
    m_xMax = maximum;
}

void CSpreadsheetExport::SetYAxisScale(double minimum, double maximum)
{
    m_yScaleSet = true;
    m_yMin = minimum;
    m_yMax = maximum;
}
