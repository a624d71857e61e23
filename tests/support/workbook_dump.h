// Reads an .xlsx workbook back with openpyxl (Debian's python3-openpyxl): the cells of its first
// sheet with their value, kind, bold font and fill colour, and its charts.
#pragma once

#include <QJsonArray>
#include <QString>

#include <map>

namespace testsupport {

struct WorkbookCell
{
    // Text as it stands; numbers in Python's shortest repr of the double ("1.2", "3.0");
    // formulas with their leading "=".
    QString value;
    QString type; // "s" text, "n" number, "f" formula
    bool bold = false;
    QString fill; // "RRGGBB" of a solid fill; empty without one
    double number() const { return value.toDouble(); }
};

struct WorkbookDump
{
    bool ok = false;
    QString error;
    std::map<QString, WorkbookCell> cells; // by cell name ("B7")
    // Per chart: "kind" (the chart's tag), "title" and "series" (each with "values" and
    // "categories" range formulas).
    QJsonArray charts;

    // The cell's value; empty for an empty cell.
    QString text(const QString &cell) const
    {
        const auto found = cells.find(cell);
        return found == cells.end() ? QString() : found->second.value;
    }
    bool has(const QString &cell) const { return cells.count(cell) > 0; }
    // The name of the first cell of the column (from the row on) whose value is the text;
    // empty when there is none.
    QString find(const QString &text, const QString &column = QString(), int fromRow = 1) const;
    // The largest row number of any cell.
    int lastRow() const;
};

WorkbookDump ReadWorkbook(const QString &path);

} // namespace testsupport
