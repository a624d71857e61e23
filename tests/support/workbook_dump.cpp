/*
 * Runs an openpyxl script through RunPython that prints the first sheet's non-empty cells and its
 * charts as JSON, and parses that JSON into a WorkbookDump. The cells are keyed by name in a map.
 * find and lastRow recover row numbers and column letters from those names.
 */
#include "workbook_dump.h"

#include "outside_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace testsupport {

namespace {

// Numbers pass through float, so 3 becomes "3.0"; booleans are left out of that branch and print
// as "True" or "False"; only solid fills are kept, as the last six hex digits of the colour.
const char *const kDumpScript = R"py(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        if isinstance(c.value, (int, float)) and not isinstance(c.value, bool):
            value = repr(float(c.value))
        else:
            value = str(c.value)
        fill = ''
        if c.fill is not None and c.fill.fill_type == 'solid' and c.fill.fgColor.rgb:
            fill = str(c.fill.fgColor.rgb)[-6:]
        cells[c.coordinate] = {'value': value, 'type': c.data_type, 'bold': bool(c.font.b),
                               'fill': fill}
charts = []
for chart in sheet._charts:
    series = []
    for s in chart.series:
        values = s.yVal if getattr(s, 'yVal', None) is not None else s.val
        entry = {'values': values.numRef.f if values is not None else ''}
        categories = getattr(s, 'cat', None) or getattr(s, 'xVal', None)
        if categories is not None:
            ref = categories.numRef if categories.numRef is not None else categories.strRef
            entry['categories'] = ref.f if ref is not None else ''
        series.append(entry)
    title = ''
    try:
        title = ''.join(r.t for p in chart.title.tx.rich.p for r in (p.r or []))
    except Exception:
        pass
    charts.append({'kind': chart.tagname, 'title': title, 'series': series})
print(json.dumps({'cells': cells, 'charts': charts}))
)py";

// Takes the trailing digits: "B7" gives 7 and "AB120" gives 120; a name without digits gives 0.
int rowOf(const QString &cell)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    return digits.match(cell).captured(0).toInt();
}

// Takes the leading capital letters: "AB12" gives "AB".
QString columnOf(const QString &cell)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Z]+"));
    return letters.match(cell).captured(0);
}

} // namespace

// The map is ordered as strings, so "B10" comes before "B9". Instead of keeping the first match,
// this tracks the smallest row: with "x" in B10 and B9, it returns B9. When rows tie, the strict
// comparison keeps the cell that comes first in key order.
QString WorkbookDump::find(const QString &text, const QString &column, int fromRow) const
{
    QString best;
    int bestRow = 0;
    for (const auto &[name, cell] : cells) {
        if (cell.value != text || rowOf(name) < fromRow)
            continue;
        if (!column.isEmpty() && columnOf(name) != column)
            continue;
        if (best.isEmpty() || rowOf(name) < bestRow) {
            best = name;
            bestRow = rowOf(name);
        }
    }
    return best;
}

// An empty dump gives 0.
int WorkbookDump::lastRow() const
{
    int last = 0;
    for (const auto &entry : cells)
        last = std::max(last, rowOf(entry.first));
    return last;
}

WorkbookDump ReadWorkbook(const QString &path)
{
    WorkbookDump dump;
    const ToolRun run = RunPython(QString::fromLatin1(kDumpScript), {path});
    // On a failed start or a nonzero exit, the dump keeps ok false and carries the script's error
    // output.
    if (!run.started || run.exitCode != 0) {
        dump.error = run.errors;
        return dump;
    }
    const QJsonObject root = QJsonDocument::fromJson(run.output.toUtf8()).object();
    const QJsonObject cells = root.value(QStringLiteral("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject cell = it.value().toObject();
        // operator[] creates the entry, which is then filled field by field.
        WorkbookCell &entry = dump.cells[it.key()];
        entry.value = cell.value(QStringLiteral("value")).toString();
        entry.type = cell.value(QStringLiteral("type")).toString();
        entry.bold = cell.value(QStringLiteral("bold")).toBool();
        entry.fill = cell.value(QStringLiteral("fill")).toString();
    }
    dump.charts = root.value(QStringLiteral("charts")).toArray();
    dump.ok = true;
    return dump;
}

} // namespace testsupport
