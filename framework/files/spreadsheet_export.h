// A spreadsheet of results: cells of the first sheet written with texts, numbers, formulas and
// links, formatted, and embedded charts. The workbook is written as an .xlsx file when the export
// ends and handed to the desktop's spreadsheet program, where the user saves it under a name of
// his own. CCellRange names a rectangle of cells.
#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CCellRange
{
public:
    void SetCell(int row, int column);
    void Init(int firstRow, int firstColumn, int lastRow, int lastColumn);
    int GetRowCount() const { return m_lastRow - m_firstRow + 1; }
    int GetColumnCount() const { return m_lastColumn - m_firstColumn + 1; }
    void MoveRows(int n);
    void MoveColumns(int n);
    // Moves both columns back when n is less than each of them.
    void MoveColumnsBack(int n);
    static QString CellName(int row, int column);
    bool IsValid() const;
    platform::CellBlock ToBlock() const;

    int m_firstRow = -1;
    int m_firstColumn = -1;
    int m_lastRow = -1;
    int m_lastColumn = -1;
};

class CSpreadsheetExport
{
public:
    // Excel's chart constants, as the callers give them.
    enum : int {
        kGalleryXYScatter = -4169,
        kGalleryLine = 4,
        kGalleryColumn = 3,
        kGalleryBar = 2,
        kGalleryArea = 1,
        kGalleryPie = 5,
        kTypeColumnClustered = 51,
        kType3dColumnClustered = 54,
        kLegendBottom = -4107,
        kLegendCorner = 2,
        kLegendLeft = -4131,
        kLegendRight = -4152,
        kLegendTop = -4160,
    };

    CSpreadsheetExport();
    // Writes the workbook and opens it (see Open).
    virtual ~CSpreadsheetExport();

    void SetShowErrors(bool show) { m_showErrors = show; }
    void ShowError(const QString &text) const;
    // Starts a new workbook; the file is written when the export ends. True.
    bool Open();
    void SetVisible(bool visible) { m_visible = visible; }
    void SetUserControl(bool) { }
    // Writes the workbook into the folder (the program's private folder when empty) and, when
    // visible, hands it to the desktop; the path written, empty on failure (shown when showing
    // errors).
    QString Finish(const QString &folder = QString());

    static QString CellName(int row, int column) { return CCellRange::CellName(row, column); }
    void SetCellText(const QString &text, const QString &cell);
    void SetCellTextAt(const QString &text, int row, int column);
    void SetCellNumber(double value, const QString &cell);
    void SetCellNumberAt(double value, int row, int column);
    void SetCellNumberFormat(const QString &format, const QString &cell);
    void SetRangeText(const QString &text, const CCellRange &range);
    void SetRangeNumber(double value, const CCellRange &range);
    void SetRangeFormula(const QString &formula, const CCellRange &range);
    void SetRangeHyperlink(const QString &address, const QString &label, const CCellRange &range);
    void SetRangeBold(bool bold, const CCellRange &range);
    void SetRangeColourIndex(int index, const CCellRange &range);
    void SetRangeTextAndMoveDown(const QString &text, CCellRange &range);
    void SetRangeNumberAndMoveDown(double value, CCellRange &range);
    void AutoFitColumns(const QString &cells);
    void AutoFitColumn(int column);
    void AutoFitRangeColumns(const CCellRange &range);

    void BeginValueBlock(const CCellRange &range);
    void BeginValueBlock(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void SetBlockValue(double value, int row, int column);
    void WriteValueBlock();

    void AddChartForCells(int firstRow, int firstColumn, int lastRow, int lastColumn, bool byRows,
                          const QString &title, const QString &xTitle, const QString &yTitle,
                          int gallery, int chartType, int legendPosition, bool hasLegend,
                          bool setChartType);
    void AddChart(const CCellRange &range, bool byRows, const QString &title, const QString &xTitle,
                  const QString &yTitle, int gallery, int chartType, int legendPosition,
                  bool hasLegend, bool setChartType);
    void PlotSeries(const std::vector<CCellRange> &ranges, const QStringList &names, bool byRows,
                    const QString &title, const QString &xTitle, const QString &yTitle, int gallery,
                    int chartType, int legendPosition, bool hasLegend, bool setChartType,
                    const std::vector<int> &seriesTypes = {});
    void SetXAxisScale(double minimum, double maximum);
    void SetYAxisScale(double minimum, double maximum);

    const platform::Workbook &GetWorkbook() const { return m_book; }

private:
    // Applies the function to every cell of the range.
    template<typename F> void ForEachCell(const CCellRange &range, F f);
    platform::ChartSpec ChartFrame(const QString &title, const QString &xTitle,
                                   const QString &yTitle, int gallery, int chartType,
                                   int legendPosition, bool hasLegend, bool setChartType) const;

    platform::Workbook m_book;
    bool m_open = false;
    bool m_finished = false;
    bool m_visible = false;
    bool m_showErrors = false;
    bool m_xScaleSet = false;
    bool m_yScaleSet = false;
    double m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0;
    std::vector<double> m_block;
    CCellRange m_blockRange;
};
