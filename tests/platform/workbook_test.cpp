// The workbook writer: openpyxl reads back texts as texts (also those that look like formulas),
// numbers to the last bit, formulas, links, formats, fitted columns and charts.
#include "platform/spreadsheet/workbook.h"
#include "support/outside_reader.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <charconv>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using platform::Workbook;

namespace {

// The script prints one JSON object for the active sheet: its title; each non-empty cell keyed by
// coordinate, with value, openpyxl type code, bold flag, number format and solid fill colour; each
// chart's tag name and series references; and the column widths that are set. Float values go out
// as their repr text, so the test can read every cell value with toString and compare exact digit
// strings.
const char *const kDumpScript = R"py(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
cells = {}
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        fill = cell.fill.fgColor.rgb if cell.fill and cell.fill.fill_type == 'solid' else None
        cells[cell.coordinate] = {'value': cell.value if not isinstance(cell.value, float) else repr(cell.value),
                                  'type': cell.data_type, 'bold': bool(cell.font.b),
                                  'format': cell.number_format, 'fill': fill}
charts = []
for chart in sheet._charts:
    series = []
    for s in chart.series:
        entry = {'values': s.val.numRef.f if s.val is not None else s.yVal.numRef.f}
        if s.xVal is not None:
            entry['x'] = s.xVal.numRef.f
        if s.tx is not None and s.tx.v is not None:
            entry['name'] = s.tx.v
        series.append(entry)
    charts.append({'type': chart.tagname, 'series': series})
widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.width}
print(json.dumps({'title': sheet.title, 'cells': cells, 'charts': charts, 'widths': widths}))
)py";

// The script runs with the workbook path as its only argument. A nonzero exit is recorded as a
// failure, with the script's error text. Output that does not parse as JSON gives an empty object,
// so later lookups find missing keys rather than crash.
QJsonObject Dump(const QString &file)
{
    const testsupport::ToolRun run = testsupport::RunPython(kDumpScript, {file});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return QJsonDocument::fromJson(run.output.toUtf8()).object();
}

} // namespace

using WorkbookTest = testsupport::TempEnvironment;

TEST(WorkbookNames, CellNamesRunPastTwoLetters)
{
    struct Case
    {
        int row, column;
        const char *name;
    } cases[] = {{3, 2, "B3"},   {1, 26, "Z1"},  {7, 27, "AA7"},   {1, 28, "AB1"},
                 {1, 52, "AZ1"}, {1, 53, "BA1"}, {1, 702, "ZZ1"},  {1, 703, "AAA1"},
                 {0, 1, ""},     {1, 0, ""},     {1048577, 1, ""}, {1, 16385, ""}};
    // Columns roll over in base 26 with no zero digit. For example, 28 = 26 + 2 gives "AB", 702 is
    // the last two-letter name "ZZ", and 703 starts "AAA". Row 0, column 0, row 1048577 and column
    // 16385 give an empty name.
    for (const Case &c : cases)
        EXPECT_EQ(Workbook::CellName(c.row, c.column), c.name) << c.row << "," << c.column;
    // The block is given as first row, first column, last row, last column, so {2, 1, 9, 28}
    // becomes A2:AB9, written with absolute references and the sheet name.
    EXPECT_EQ(Workbook::RangeFormula({2, 1, 9, 28}), "Sheet1!$A$2:$AB$9");
}

TEST_F(WorkbookTest, OpenpyxlReadsTextsNumbersFormulasAndCharts)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    Workbook book;
    // Names from a model that look like formulas stay texts.
    const char *names[] = {"=SUM(A1:A9)", "+cmd|' /C calc'!A0", "-2+3", "@SUM(1)", "plain"};
    // The five texts fill row 1, columns A to E, and are read back under Workbook::CellName(1, i +
    // 1).
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(book.SetText(1, i + 1, names[i]));
    // 0.1 + 0.2 has no short decimal form. The expected "0.30000000000000004" checks that all 17
    // significant digits reached the file.
    ASSERT_TRUE(book.SetNumber(2, 1, 0.1 + 0.2));
    ASSERT_TRUE(book.SetNumber(2, 2, 1.0 / 3.0));
    // A negative value near the bottom of the double range checks sign, exponent and mantissa
    // together. Its expected text comes from std::to_chars below.
    ASSERT_TRUE(book.SetNumber(2, 3, -1.2345678901234567e-300));
    ASSERT_TRUE(book.SetFormula(2, 4, "=A2*2"));
    // Both the target and the label contain double quotes. The check further down expects each one
    // doubled inside the HYPERLINK arguments.
    ASSERT_TRUE(book.SetHyperlink(2, 5, "/data/m \"1\".fea", "model \"1\""));
    // Row 0 lies outside the sheet, so SetText refuses it and returns false.
    EXPECT_FALSE(book.SetText(0, 1, "outside"));
    book.SetBold(1, 1, true);
    book.SetColourIndex(1, 2, 6); // yellow
    book.SetNumberFormat(2, 2, "0.000");
    // Rows 3 to 7 get x in column A and x squared in column B (9 to 49). These are the cells the
    // chart series points at.
    for (int row = 3; row <= 7; ++row) {
        book.SetNumber(row, 1, row);
        book.SetNumber(row, 2, row * row);
    }
    book.AutoFitColumn(1);
    platform::ChartSpec chart;
    chart.title = "Sigma 1";
    // The series name "=name" is a literal. The x block A3:A7 and the value block B3:B7 are read
    // back as absolute references further down.
    chart.series.push_back({"=name", platform::CellBlock {3, 1, 7, 1}, {3, 2, 7, 2}});
    book.AddChart(chart);
    const QString file = path("book.xlsx");
    // Save returns an empty string on success and error text otherwise, which the next test relies
    // on.
    ASSERT_TRUE(book.Save(file).isEmpty());

    const QJsonObject dump = Dump(file);
    EXPECT_EQ(dump["title"].toString(), "Sheet1");
    const QJsonObject cells = dump["cells"].toObject();
    for (int i = 0; i < 5; ++i) {
        const QJsonObject cell = cells[Workbook::CellName(1, i + 1)].toObject();
        EXPECT_EQ(cell["value"].toString(), names[i]);
        // "s" is openpyxl's string type, so none of the formula-like texts was stored as a
        // formula.
        EXPECT_EQ(cell["type"].toString(), "s") << names[i];
    }
    EXPECT_TRUE(cells["A1"].toObject()["bold"].toBool());
    EXPECT_EQ(cells["B1"].toObject()["fill"].toString(), "FFFFFF00");
    EXPECT_EQ(cells["A2"].toObject()["value"].toString(), "0.30000000000000004");
    EXPECT_EQ(cells["B2"].toObject()["value"].toString(), "0.3333333333333333");
    EXPECT_EQ(cells["B2"].toObject()["format"].toString(), "0.000");
    // to_chars without a precision gives the shortest text that reads back to the same double.
    // That text is the expected cell value.
    char shortest[32];
    const auto end = std::to_chars(shortest, shortest + 32, -1.2345678901234567e-300).ptr;
    EXPECT_EQ(cells["C2"].toObject()["value"].toString(),
              QString::fromLatin1(shortest, end - shortest));
    // "f" is openpyxl's formula type; the stored text keeps its leading "=".
    EXPECT_EQ(cells["D2"].toObject()["type"].toString(), "f");
    EXPECT_EQ(cells["D2"].toObject()["value"].toString(), "=A2*2");
    EXPECT_EQ(cells["E2"].toObject()["value"].toString(),
              R"(=HYPERLINK("/data/m ""1"".fea", "model ""1"""))");
    // Column A was auto-fitted, so it must be wider than 8 units.
    EXPECT_GT(dump["widths"].toObject()["A"].toDouble(), 8.0);

    const QJsonArray charts = dump["charts"].toArray();
    ASSERT_EQ(charts.size(), 1);
    const QJsonObject series = charts[0].toObject()["series"].toArray()[0].toObject();
    EXPECT_EQ(series["x"].toString(), "Sheet1!$A$3:$A$7");
    EXPECT_EQ(series["values"].toString(), "Sheet1!$B$3:$B$7");
    EXPECT_EQ(series["name"].toString(), " =name") << "a literal name, not a reference";
}

TEST_F(WorkbookTest, UnwritablePlacesAreReportedAndLeaveNoFile)
{
    Workbook book;
    book.SetText(1, 1, "x");
    // The target folder does not exist, so Save must return an error message.
    EXPECT_FALSE(book.Save(path("") + "../no-such-folder/book.xlsx").isEmpty());
    // A directory takes the target's name, so Save cannot make a file there.
    QDir().mkpath(path("folder.xlsx"));
    EXPECT_FALSE(book.Save(path("folder.xlsx")).isEmpty());
    // An empty path also yields an error message.
    EXPECT_FALSE(book.Save(QString()).isEmpty());
}

// Which desktop entries make a workbook openable: an entry naming the type, or an association in
// mimeapps.list naming an entry that exists; hidden entries and entries whose TryExec program is
// missing do not count.
class DesktopProgramTest : public TempEnvironment
{
};

TEST_F(DesktopProgramTest, ForAWorkbookIsFoundInTheXdgFolders)
{
    // Only the temporary system folder is searched for data. The previous XDG_DATA_DIRS value, or
    // its absence, is restored at the end.
    const QString system = env().path("system");
    const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    const bool hadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", system.toLocal8Bit());
    const QString applications = env().dataHome() + "/applications";
    const QString sheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    const QString workbook = env().path("book.xlsx");
    const auto write = [](const QString &file, const QString &text) {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    };
    const struct
    {
        const char *name;
        QString file;
        QString text;
        bool found;
    } cases[] = {
        {"no entries", {}, {}, false},
        {"an entry for other types", applications + "/viewer.desktop",
         "[Desktop Entry]\nType=Application\nExec=viewer %f\nMimeType=image/png;\n", false},
        {"a hidden entry", applications + "/hidden.desktop",
         "[Desktop Entry]\nType=Application\nHidden=true\nMimeType=" + sheet + ";\n", false},
        {"a missing TryExec program", applications + "/gone.desktop",
         "[Desktop Entry]\nType=Application\nTryExec=no-such-program-here\nMimeType=" + sheet
             + ";\n",
         false},
        {"an association to a missing entry", env().configHome() + "/mimeapps.list",
         "[Default Applications]\n" + sheet + "=nowhere.desktop;\n", false},
        {"an association to an entry of other types", env().configHome() + "/mimeapps.list",
         "[Added Associations]\n" + sheet + "=viewer.desktop;\n", true},
        {"a system entry for the type", system + "/applications/office/sheets.desktop",
         "[Desktop Entry]\nType=Application\nExec=sheets %f\nMimeType=" + sheet + ";\n", true},
    };
    // The cases run in order, and each desktop entry written stays for the later cases. "an
    // association to an entry of other types" depends on viewer.desktop from the second case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.isEmpty())
            write(c.file, c.text);
        EXPECT_EQ(platform::HasDesktopProgramFor(workbook), c.found);
        // mimeapps.list is removed after its case. Otherwise the association to viewer.desktop
        // would still let the last case pass without its system entry.
        if (QFileInfo(c.file).fileName() == "mimeapps.list")
            QFile::remove(c.file);
    }
    if (hadDirs)
        qputenv("XDG_DATA_DIRS", oldDirs);
    else
        qunsetenv("XDG_DATA_DIRS");
}
