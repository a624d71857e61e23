// The spreadsheet export: what a caller writes through cells, blocks and charts is what openpyxl
// finds in the workbook handed to the desktop; names that look like formulas stay texts and
// numbers keep every digit.
#include "framework/files/spreadsheet_export.h"
#include "platform/spreadsheet/workbook.h"
#include "support/outside_reader.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Python run under openpyxl that prints the active sheet as JSON. Each non-empty cell carries its
// value, type code and boldness. Floats go through repr so every digit survives the trip into
// QString. Each chart gives, per series, the y reference (yVal or val), the x reference (xVal, or
// cat as a number or text reference) and the literal name. It also gives the y axis limits, the x
// axis minimum and the legend position.
const char *const kDumpScript = R"py(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
cells = {c.coordinate: {'value': c.value if not isinstance(c.value, float) else repr(c.value),
                        'type': c.data_type, 'bold': bool(c.font.b)}
         for row in sheet.iter_rows() for c in row if c.value is not None}
charts = []
for chart in sheet._charts:
    series = []
    for s in chart.series:
        entry = {'y': (s.yVal or s.val).numRef.f}
        if s.xVal is not None:
            entry['x'] = s.xVal.numRef.f
        if s.cat is not None:
            entry['x'] = s.cat.numRef.f if s.cat.numRef is not None else s.cat.strRef.f
        entry['name'] = s.tx.v if s.tx is not None else None
        series.append(entry)
    axis = chart.y_axis.scaling
    charts.append({'tag': chart.tagname, 'series': series, 'ymin': axis.min, 'ymax': axis.max,
                   'xmin': chart.x_axis.scaling.min,
                   'legend': chart.legend.position if chart.legend is not None else None})
print(json.dumps({'cells': cells, 'charts': charts}))
)py";

// The opener is swapped in SetUp, so a finished workbook is recorded in opened rather than shown
// on the desktop.
class SpreadsheetExportTest : public testsupport::TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // SetDesktopOpener hands back the previous opener, kept so TearDown can put it back.
        // Returning true reports the hand-off as a success.
        m_old = platform::SetDesktopOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        // Restored before the base teardown, so later tests find the opener they started with.
        platform::SetDesktopOpener(m_old);
        TempEnvironment::TearDown();
    }
    QJsonObject Dump(const QString &file)
    {
        // A failed script is reported with its stderr. Output that is not JSON parses to an empty
        // object, so the lookups that follow fail their expectations instead of crashing.
        const testsupport::ToolRun run = testsupport::RunPython(kDumpScript, {file});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return QJsonDocument::fromJson(run.output.toUtf8()).object();
    }

    QStringList opened;

private:
    platform::DesktopOpener m_old;
};

} // namespace

// Cell names are 1-based row then column: 28 = 26 + 2 gives AB, and 702 = 26 × 26 + 26 gives ZZ.
TEST(CellRange, NamesAndMoves)
{
    EXPECT_EQ(CCellRange::CellName(3, 2), "B3");
    EXPECT_EQ(CCellRange::CellName(1, 28), "AB1");
    EXPECT_EQ(CCellRange::CellName(1, 702), "ZZ1");
    CCellRange range;
    EXPECT_FALSE(range.IsValid()) << "a new range is all -1";
    // Rows 2 to 4 and columns 3 to 6: 3 rows (4 - 2 + 1) and 4 columns (6 - 3 + 1).
    range.Init(2, 3, 4, 6);
    EXPECT_EQ(range.GetRowCount(), 3);
    EXPECT_EQ(range.GetColumnCount(), 4);
    range.MoveRows(2);
    range.MoveColumns(-1);
    EXPECT_EQ(range.m_firstRow, 4);
    EXPECT_EQ(range.m_lastColumn, 5);
    // After the moves the columns are 2 to 5, and one step back makes them 1 to 4.
    range.MoveColumnsBack(1);
    EXPECT_EQ(range.m_firstColumn, 1);
    EXPECT_EQ(range.m_lastColumn, 4);
    range.MoveColumnsBack(1);
    EXPECT_EQ(range.m_firstColumn, 1) << "not less than the first column: unchanged";
}

TEST_F(SpreadsheetExportTest, CellsBlocksAndChartsReachTheWorkbook)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    auto exported = std::make_unique<CSpreadsheetExport>();
    exported->SetShowErrors(true);
    ASSERT_TRUE(exported->Open());
    exported->SetVisible(true);
    // A header of model names, some of which look like formulas.
    const QStringList names = {"x", "=Sigma 1", "+dy", "-dx", "@sf", "y2"};
    CCellRange header;
    header.SetCell(1, 1);
    // Each name goes one column further right, filling A1 to F1.
    for (const QString &name : names) {
        exported->SetRangeText(name, header);
        header.MoveColumns(1);
    }
    // The range is built in a lambda that is called on the spot, so it is passed as a single
    // argument covering row 1, columns 1 to 6.
    exported->SetRangeBold(true, [] {
        CCellRange r;
        r.Init(1, 1, 1, 6);
        return r;
    }());
    // The block covers rows 2 to 6 and columns 1 to 6. Indices passed to SetBlockValue are 0-based
    // within it. For example, r = 1, c = 2 is C3, which holds 1 + 0.2 + 1e-13.
    exported->BeginValueBlock(2, 1, 6, 6);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            exported->SetBlockValue(r + c / 10.0 + 1e-13, r, c);
    // Index 5 would be a sixth row, but the block has five, so A7 stays empty (checked below).
    exported->SetBlockValue(99, 5, 0); // outside the block: ignored
    exported->WriteValueBlock();
    exported->SetCellNumber(0.1 + 0.2, "H1");
    // Row 2, column 8 is H2. The text looks like a formula, yet it is expected to stay a string.
    exported->SetCellTextAt("=HYPERLINK(\"x\")", 2, 8);
    CCellRange formula;
    formula.SetCell(3, 8);
    exported->SetRangeFormula("=SUM(A2:A6)", formula);
    exported->AutoFitColumn(2);

    CCellRange all;
    all.Init(1, 1, 6, 6);
    exported->SetYAxisScale(-1, 10);
    // The whole 6 × 6 range is charted with the y axis fixed at -1 to 10. The dump expects seven
    // series in this chart.
    exported->AddChart(all, false, "Chart", "x", "y", CSpreadsheetExport::kGalleryXYScatter, 74,
                       CSpreadsheetExport::kLegendBottom, true, true);
    CCellRange a, b;
    a.Init(2, 1, 6, 2);
    b.Init(2, 3, 6, 4);
    // Two series, A–B and C–D of rows 2 to 6, each with its own name.
    exported->PlotSeries({a, b}, {"first", "second"}, false, "Series", "x", "y",
                         CSpreadsheetExport::kGalleryXYScatter, 74,
                         CSpreadsheetExport::kLegendRight, false, true);
    const QString written = exported->Finish(path(""));
    ASSERT_FALSE(written.isEmpty());
    // The export is destroyed before the check, so a hand-off made on destruction would also be
    // counted.
    exported.reset();
    EXPECT_EQ(opened, QStringList({written})) << "handed to the desktop once";

    const QJsonObject dump = Dump(written);
    const QJsonObject cells = dump["cells"].toObject();
    // A1 to F1 must all be bold strings, including the names that begin with =, +, - or @.
    for (int c = 0; c < names.size(); ++c) {
        const QJsonObject cell = cells[CCellRange::CellName(1, c + 1)].toObject();
        EXPECT_EQ(cell["value"].toString(), names[c]);
        EXPECT_EQ(cell["type"].toString(), "s") << names[c].toStdString();
        EXPECT_TRUE(cell["bold"].toBool());
    }
    EXPECT_EQ(cells["H2"].toObject()["type"].toString(), "s");
    EXPECT_EQ(cells["H3"].toObject()["type"].toString(), "f");
    // 0.1 + 0.2 must keep all seventeen significant digits.
    EXPECT_EQ(cells["H1"].toObject()["value"].toString(), "0.30000000000000004");
    EXPECT_EQ(cells["C3"].toObject()["value"].toString(), "1.2000000000000999")
        << "1 + 0.2 + 1e-13";
    EXPECT_FALSE(cells.contains("A7"));

    const QJsonArray charts = dump["charts"].toArray();
    ASSERT_EQ(charts.size(), 2);
    // The wizard's five series (columns 2 to 6 over column 1) and the pairs 3-4 and 5-6.
    const QJsonObject wizard = charts[0].toObject();
    const QJsonArray series = wizard["series"].toArray();
    ASSERT_EQ(series.size(), 7);
    EXPECT_EQ(series[0].toObject()["x"].toString(), "Sheet1!$A$2:$A$6");
    EXPECT_EQ(series[0].toObject()["y"].toString(), "Sheet1!$B$2:$B$6");
    // The header "=Sigma 1" is expected as the series name with a leading space.
    EXPECT_EQ(series[0].toObject()["name"].toString(), " =Sigma 1") << "a literal name";
    EXPECT_EQ(series[5].toObject()["x"].toString(), "Sheet1!$C$2:$C$6");
    EXPECT_EQ(series[5].toObject()["y"].toString(), "Sheet1!$D$2:$D$6");
    EXPECT_EQ(series[6].toObject()["y"].toString(), "Sheet1!$F$2:$F$6");
    EXPECT_EQ(wizard["ymin"].toDouble(), -1);
    EXPECT_EQ(wizard["ymax"].toDouble(), 10);
    EXPECT_TRUE(wizard["xmin"].isNull()) << "only the y axis was fixed";
    // b and r are openpyxl's codes for a legend at the bottom and on the right.
    EXPECT_EQ(wizard["legend"].toString(), "b");

    const QJsonArray plotted = charts[1].toObject()["series"].toArray();
    ASSERT_EQ(plotted.size(), 2);
    EXPECT_EQ(plotted[0].toObject()["name"].toString(), "first");
    EXPECT_EQ(plotted[1].toObject()["x"].toString(), "Sheet1!$C$2:$C$6");
    EXPECT_EQ(plotted[1].toObject()["y"].toString(), "Sheet1!$D$2:$D$6");
    EXPECT_EQ(plotted[1].toObject()["name"].toString(), "second");
    EXPECT_EQ(charts[1].toObject()["legend"].toString(), "r") << "a legend for several series";
}

TEST_F(SpreadsheetExportTest, UnwritableWorkbookIsReported)
{
    CSpreadsheetExport exported;
    exported.Open();
    exported.SetVisible(true);
    exported.SetCellTextAt("x", 1, 1);
    // The target is a folder that does not exist, so Finish returns an empty path and nothing is
    // handed to the opener.
    EXPECT_TRUE(exported.Finish(path("") + "../no-such-folder").isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}
