// A spreadsheet workbook of one sheet ("Sheet1") built in memory and written as an .xlsx file
// through libxlsxwriter: text, numbers (full doubles), formulas, hyperlinks, bold and coloured
// cells, number formats, fitted column widths and embedded charts. Text is always stored as text,
// whatever its first character, so it never becomes a formula. OpenOnDesktop hands the written
// file to the desktop's default spreadsheet program.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A rectangle of cells; rows and columns count from 1.
struct CellBlock
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
};

enum class ChartKind {
    Scatter, // markers only
    ScatterLines,
    ScatterLinesNoMarkers,
    ScatterSmooth,
    Line,
    Column,
    ColumnStacked,
    Bar,
    Area,
    Pie,
};

enum class LegendPosition { None, Right, Left, Top, Bottom, TopRight };

struct ChartSeries
{
    QString name; // shown as it stands
    std::optional<CellBlock> categories; // x values; none: 1, 2, 3, ...
    CellBlock values;
};

struct ChartSpec
{
    ChartKind kind = ChartKind::Scatter;
    QString title;
    QString xTitle;
    QString yTitle;
    LegendPosition legend = LegendPosition::Right;
    std::vector<ChartSeries> series;
    std::optional<std::pair<double, double>> xScale; // minimum, maximum
    std::optional<std::pair<double, double>> yScale;
    int gapWidth = -1; // column and bar charts; -1: the default
    // Where the chart sits, in pixels from the sheet's top left corner, and its size.
    int left = 200;
    int top = 27;
    int width = 467;
    int height = 333;
};

class Workbook
{
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // Each setter ignores cells outside the sheet and returns whether the cell was taken.
    bool SetText(int row, int column, const QString &text);
    bool SetNumber(int row, int column, double value);
    // A formula such as "=SUM(A1:A4)"; the leading "=" may be left out.
    bool SetFormula(int row, int column, const QString &formula);
    // A link to the address (a web address or a file path) shown as the label.
    bool SetHyperlink(int row, int column, const QString &address, const QString &label);
    void SetBold(int row, int column, bool bold);
    // Colour index 0 to 56 of the spreadsheet's standard palette; 0 and others clear it.
    void SetColourIndex(int row, int column, int index);
    void SetNumberFormat(int row, int column, const QString &format);
    // Widens the column to its longest entry when the workbook is written.
    void AutoFitColumn(int column);
    void AddChart(const ChartSpec &chart);

    // The A1 name of the cell ("B7", "AA3", "AAA1"); empty outside the sheet.
    static QString CellName(int row, int column);
    // "Sheet1!$A$2:$A$9".
    static QString RangeFormula(const CellBlock &block);

    // Writes the workbook; the error text, empty on success. The file is written beside its
    // final name and replaces an old one only when complete.
    QString Save(const QString &path) const;

    // The text of a text cell; empty for any other cell.
    QString GetText(int row, int column) const;
    int GetCellCount() const { return int(m_cells.size()); }
    int GetChartCount() const { return int(m_charts.size()); }

private:
    enum class CellKind { Text, Number, Formula, Link };
    struct Cell
    {
        CellKind kind = CellKind::Text;
        QString text; // text, formula or link address
        QString label; // link label
        double number = 0;
        bool bold = false;
        int colourIndex = 0;
        QString numberFormat;
    };
    Cell *Take(int row, int column);

    std::map<std::pair<int, int>, Cell> m_cells;
    std::vector<int> m_fittedColumns;
    std::vector<ChartSpec> m_charts;
};

// Hands the file to the desktop's default application; false when nothing takes it: no
// program of the desktop is set up for the file's type, or none could be started. Tests
// replace the opener; SetDesktopOpener returns the previous one.
using DesktopOpener = std::function<bool(const QString &path)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);
// Told later, from the event loop, when the desktop's opener started but ended in failure; the
// reason names the opener and its exit status.
using OpenFailureSink = std::function<void(const QString &path, const QString &reason)>;
bool OpenOnDesktop(const QString &path, OpenFailureSink failed = {});
// The step of OpenOnDesktop that starts the desktop's own opener: xdg-open, watched until it
// ends (it may run as long as the program it started), or Qt's desktop services without it.
// The opener reports success once it has started, whatever it then finds, which is why
// OpenOnDesktop first looks for a program itself. Tests replace it.
DesktopOpener SetDesktopLauncher(DesktopOpener launcher);
// True when a desktop entry of the XDG data folders ($XDG_DATA_HOME, $XDG_DATA_DIRS) takes the
// file's type, or the user's mimeapps.list names an entry for it.
bool HasDesktopProgramFor(const QString &path);

} // namespace platform
