// Material queries and result lines on the real main window: query lines, queries along the
// excavation and at every node, iso-lines on the example tunnel against the Kirsch solution,
// flow lines on a groundwater model, the side files and the query point files, each reached
// through the program's own menus, keys and mouse.
#include "main_road_support.h"
#include "progress_watch.h"
#include "support/dialog_controls.h"
#include "support/outside_reader.h"
#include "support/recording_paint_device.h"

#include "charts/zivavev_view.h"
#include "dialogs/add_iso_line_dlg.h"
#include "dialogs/flow_line_options_dlg.h"
#include "dialogs/legend_options_dlg.h"
#include "dialogs/query_locations_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "framework/settings/settings_keys.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "platform/spreadsheet/workbook.h"
#include "results/result_cache.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLineF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace mainroad;

namespace {

class MainRoadQueriesTest : public MainRoadTest
{
protected:
    bool Open(fixtures::FixtureBuilder builder, const QString &name)
    {
        fx = builder.write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenResultsView(fx.modelFile, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    // Add Iso-Line from the menu, a click at the right sidewall and 20 typed as its value.
    void AddIsoLineOfTwentyAtTheSidewall()
    {
        ASSERT_TRUE(ChooseFromMenuWithMouse(44205)); // Add Iso-Line
        AnswerModal([this] { Click(6, 0); },
                    [](QWidget *dialog) {
                        auto *iso = qobject_cast<CAddIsoLineDlg *>(dialog);
                        ASSERT_NE(iso, nullptr);
                        iso->findChild<QLineEdit *>("16023")->setText("20");
                        iso->accept();
                    });
    }
    void Click(double x, double y) { QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(x, y)); }
    // Enter in the empty command box.
    void PressEnter()
    {
        ActivateMainWindow();
        MainFrame()->GetCommandBox()->setFocus();
        QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Return);
        QApplication::processEvents();
    }
    std::vector<CMaterialQuery *> FinishedQueries() const
    {
        std::vector<CMaterialQuery *> queries;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *q = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i));
                q && q->GetLevel() == CMaterialQuery::kFinishedLevel)
                queries.push_back(q);
        return queries;
    }
    // Every sample carries the value the fixture's nodes give at its point in the stage.
    void ExpectFixtureValues(const CMaterialQuery &query, int stage, const StressQuantity &quantity)
    {
        for (int i = 0; i < query.GetNumSamples(); ++i) {
            const CGeoPoint p = query.GetPoint(i);
            const double expected = ExpectedAt(fx, stage, p.x, p.y, quantity);
            if (expected == DBL_MAX)
                EXPECT_EQ(query.GetValue(i), DBL_MAX) << "sample " << i;
            else
                EXPECT_NEAR(query.GetValue(i), expected, 1e-7 * std::abs(expected) + 1e-9)
                    << "sample " << i << " at " << p.x << ", " << p.y;
        }
    }
    // The rows of copied query data for one stage: the title, the column line, then one row per
    // sample with the stage, the stage count, the query's number, the point, the distance along
    // the line and the value the fixture gives there. The rows follow `from` in the text; the
    // index past them is returned.
    int ExpectCopiedRows(const QStringList &lines, int from, const CMaterialQuery &query, int stage,
                         const StressQuantity &quantity, const QString &title)
    {
        EXPECT_EQ(lines.value(from), title);
        EXPECT_EQ(lines.value(from + 1),
                  "\tStage\tStages\tMaterial_Query_ID\tPoint_x\tPoint_y\tDistance\tValue");
        double distance = 0;
        for (int i = 0; i < query.GetNumSamples(); ++i) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << ", sample " << i);
            const CGeoPoint p = query.GetPoint(i);
            if (i > 0)
                distance
                    += std::hypot(p.x - query.GetPoint(i - 1).x, p.y - query.GetPoint(i - 1).y);
            const QStringList cells = lines.value(from + 2 + i).split('\t');
            if (cells.size() != 8) {
                ADD_FAILURE() << lines.value(from + 2 + i).toStdString();
                continue;
            }
            EXPECT_EQ(cells[1], QString::number(stage));
            EXPECT_EQ(cells[2], QString::number(kStages));
            EXPECT_EQ(cells[3], QString::number(query.GetSettings().GetQueryId()));
            EXPECT_EQ(cells[4], QString::asprintf("%.3f", p.x));
            EXPECT_EQ(cells[5], QString::asprintf("%.3f", p.y));
            EXPECT_EQ(cells[6], QString::asprintf("%.3f", distance));
            const double expected = ExpectedAt(fx, stage, p.x, p.y, quantity);
            bool number = false;
            EXPECT_NEAR(cells[7].toDouble(&number), expected, 1e-7 * std::abs(expected));
            EXPECT_TRUE(number) << cells[7].toStdString();
        }
        return from + 2 + query.GetNumSamples();
    }
    // Answers the Specify Query Locations dialog with evenly spaced locations.
    static void AnswerEvenlySpaced(QWidget *dialog, int count)
    {
        auto *locations = qobject_cast<CQueryLocationsDlg *>(dialog);
        ASSERT_NE(locations, nullptr);
        locations->findChild<QRadioButton *>("16127")->click();
        locations->findChild<QLineEdit *>("16128")->setText(QString::number(count));
        locations->accept();
    }
    // Answers it with a location at each clicked or typed point.
    static void AnswerAtEachVertex(QWidget *dialog)
    {
        auto *locations = qobject_cast<CQueryLocationsDlg *>(dialog);
        ASSERT_NE(locations, nullptr);
        locations->findChild<QRadioButton *>(QString::number(CQueryLocationsDlg::kAtEachVertex))
            ->click();
        locations->accept();
    }

    // Right-clicks the view at the client point and chooses the command from the popup that
    // opens; false when no popup led to it.
    // A right click on the view at the point and the command chosen from its pop-up.
    bool ChooseFromContextMenu(QPoint point, int id)
    {
        return mainroad::ChooseFromContextMenu(view, point, id);
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

fixtures::FieldSetup TunnelField(double scale)
{
    fixtures::FieldSetup field;
    field.p = kP;
    field.k = kK;
    field.radius = kRadius;
    field.scale = scale;
    return field;
}

TEST_F(MainRoadQueriesTest, QueryLineAcrossTheSidewallFollowsStageAndQuantity)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "tunnel"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025)); // Add Material Query
    ASSERT_EQ(doc->GetMouseMode(), 5013);
    Click(5.5, 0);
    Click(13.5, 0);
    AnswerModal([this] { PressEnter(); }, [](QWidget *d) { AnswerEvenlySpaced(d, 5); });
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(queries.size(), 1u);
    CMaterialQuery &query = *queries.front();
    EXPECT_EQ(query.GetSettings().GetQueryId(), 1);
    ASSERT_EQ(query.GetNumSamples(), 5);
    const CGeoPoint first = query.GetPoint(0);
    const CGeoPoint last = query.GetPoint(4);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(query.GetPoint(i).x, first.x + (last.x - first.x) * i / 4, 1e-9);
    ExpectFixtureValues(query, 2, Sigma1Of);
    // Sigma 1 at the wall is the tangential stress, 3p - kp at the sidewall, falling away from it.
    const fixtures::Principal wall
        = fixtures::principalStresses(fixtures::stressAt(TunnelField(1), first.x, first.y));
    EXPECT_NEAR(query.GetValue(0), wall.sigma1, 0.06 * wall.sigma1);
    EXPECT_GT(query.GetValue(0), query.GetValue(4));

    // The query's own popup: its data for the view's stage, and its labels.
    const QPoint onLine = Pixel((first.x + last.x) / 2, (first.y + last.y) / 2);
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44036)); // Copy Data
    const QStringList copiedLines = QApplication::clipboard()->text().split("\r\n");
    const int pastRows = ExpectCopiedRows(copiedLines, 0, query, 2, Sigma1Of, "Sigma 1");
    EXPECT_EQ(copiedLines.mid(pastRows).join("").trimmed(), QString());
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44218)); // Queried Values
    EXPECT_FALSE(query.GetSettings().GetDrawValues());
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44218));
    EXPECT_TRUE(query.GetSettings().GetDrawValues());

    const double stage2 = query.GetValue(2);
    ASSERT_TRUE(ChooseStage(3));
    ExpectFixtureValues(query, 3, Sigma1Of);
    EXPECT_NEAR(query.GetValue(2), 1.5 * stage2, 1e-6 * stage2);
    ASSERT_TRUE(ChooseQuantityFromCombo(QStringLiteral("Sigma 3")));
    ExpectFixtureValues(query, 3, Sigma3Of);
    EXPECT_LT(query.GetValue(2), stage2);

    // Its data for every stage, one block after the other.
    ASSERT_TRUE(ChooseQuantityFromCombo(QStringLiteral("Sigma 1")));
    CEntityManager &entities = doc->GetEntityManagerObject();
    entities.ChangeEntitySelection(&query, 16, SelectionSet::User);
    ASSERT_TRUE(view->CopyQueryDataAllStages({1, 2, 3}));
    const QString allStages = QApplication::clipboard()->text();
    EXPECT_TRUE(allStages.endsWith("\r\n\r\n\r\n\r\n\r\n"));
    const QStringList blocks = allStages.split("\r\n\r\n\r\n\r\n\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 3);
    for (int stage = 1; stage <= 3; ++stage) {
        const QStringList lines = blocks[stage - 1].split("\r\n");
        EXPECT_EQ(lines.size(), 2 + 5);
        ExpectCopiedRows(lines, 0, query, stage, Sigma1Of, "Sigma 1");
    }

    // Deleting the last query starts the numbering again.
    entities.ClearSelectionSet(SelectionSet::User);
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44037)); // Delete Query
    EXPECT_TRUE(FinishedQueries().empty());
    EXPECT_EQ(doc->GetQueryCounter(), 0);
}

// A query line that bends is charted against the distance walked along it: the user clicks three
// points that turn a right angle, samples at each vertex, and graphs it from the Graph Material
// Queries pop-up.
// A query whose first point lies in the excavated opening has no value there: Plot in Excel
// leaves that value cell empty, so that the chart leaves the point out, rather than writing the
// program's unset marker as a number.
TEST_F(MainRoadQueriesTest, PlotInExcelLeavesPointsWithoutValueEmpty)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    ASSERT_TRUE(Open(KirschTunnel(1200), "holes"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44003)); // Zoom All
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025)); // Add Material Query
    Click(2, 0);
    Click(20, 0);
    AnswerModal([this] { PressEnter(); }, [](QWidget *d) { AnswerEvenlySpaced(d, 4); });
    const std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(queries.size(), 1u);
    ASSERT_EQ(queries.front()->GetNumSamples(), 4);
    ASSERT_EQ(queries.front()->GetValue(0), DBL_MAX);
    ASSERT_NE(queries.front()->GetValue(1), DBL_MAX);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44056)); // Graph Material Queries
    ASSERT_TRUE(ChooseFromContextMenu(Pixel(38, -30), 44086)); // Select All
    AnswerModal([&] { EXPECT_TRUE(ChooseFromContextMenu(Pixel(38, -30), 44084)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    QApplication::processEvents();
    ASSERT_NE(qobject_cast<CZivavevView *>(app->GetActiveView()), nullptr);
    QStringList opened;
    const platform::DesktopOpener old = platform::SetDesktopOpener([&](const QString &file) {
        opened << file;
        return true;
    });
    ASSERT_TRUE(ChooseFromMenuWithMouse(44183)); // Plot in Excel
    platform::SetDesktopOpener(old);
    ASSERT_EQ(opened.size(), 1) << Said().toStdString();

    // Every cell of the sheet's first two columns, and the chart's first series.
    const testsupport::ToolRun run = testsupport::RunPython(R"py(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
    print('|'.join('' if c.value is None else repr(c.value) for c in row))
s = sheet._charts[0].series[0]
print('series', s.xVal.numRef.f, s.yVal.numRef.f)
)py",
                                                            {opened[0]});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.trimmed().split('\n');
    int emptyValues = 0, values = 0;
    for (const QString &line : lines) {
        if (line.startsWith("series"))
            continue;
        const QStringList cells = line.split('|');
        for (const QString &cell : cells) {
            bool number = false;
            const double v = cell.toDouble(&number);
            EXPECT_FALSE(number && std::abs(v) > 1e300) << line.toStdString();
        }
        // The first series' x (distance along the line) and value columns.
        bool isX = false;
        cells.value(0).toDouble(&isX);
        if (!isX)
            continue;
        if (cells.value(1).isEmpty())
            ++emptyValues;
        else
            ++values;
    }
    EXPECT_EQ(emptyValues, 1) << run.output.toStdString();
    EXPECT_EQ(values, 3) << run.output.toStdString();
    EXPECT_TRUE(lines.last().startsWith("series Sheet1!$A$")) << lines.last().toStdString();
}

// Coordinates typed in the command box are taken exactly as typed, not rounded to the window's
// pixels: the vertices of a query line, and the point of Graph Single Point vs. Stage.
TEST_F(MainRoadQueriesTest, TypedPointsAreUsedExactlyAsTyped)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "typed"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025)); // Add Material Query
    TypeInCommandBox("5.5,0.3");
    TypeInCommandBox("13.25,-0.7");
    AnswerModal([this] { PressEnter(); }, AnswerAtEachVertex);
    std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(queries.size(), 1u);
    ASSERT_EQ(queries.front()->GetNumSamples(), 2);
    EXPECT_EQ(queries.front()->GetPoint(0).x, 5.5);
    EXPECT_EQ(queries.front()->GetPoint(0).y, 0.3);
    EXPECT_EQ(queries.front()->GetPoint(1).x, 13.25);
    EXPECT_EQ(queries.front()->GetPoint(1).y, -0.7);
    ExpectFixtureValues(*queries.front(), 2, Sigma1Of);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44383)); // Graph Single Point vs. Stage
    ASSERT_EQ(doc->GetMouseMode(), 5038);
    const int charts = ChartWindowCount(*doc);
    AnswerModal([&] { TypeInCommandBox("6.3,0.2"); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    EXPECT_EQ(ChartWindowCount(*doc), charts + 1);
    queries = FinishedQueries();
    const auto single = std::find_if(queries.begin(), queries.end(), [](const CMaterialQuery *q) {
        return q->GetNumSamples() == 1;
    });
    ASSERT_NE(single, queries.end());
    EXPECT_EQ((*single)->GetPoint(0).x, 6.3);
    EXPECT_EQ((*single)->GetPoint(0).y, 0.2);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// The query pop-up's Number Format... sets the legend's format, and the query's own value labels
// are written in it too.
TEST_F(MainRoadQueriesTest, NumberFormatFromTheQueryPopupFormatsTheQueryLabels)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "format"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025)); // Add Material Query
    Click(5.5, 0);
    Click(13.5, 0);
    AnswerModal([this] { PressEnter(); }, [](QWidget *d) { AnswerEvenlySpaced(d, 3); });
    std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(queries.size(), 1u);
    const CMaterialQuery &query = *queries.front();
    ASSERT_TRUE(query.GetSettings().GetDrawValues());
    const auto drawnTexts = [this] {
        RecordingPaintDevice device(view->width(), view->height());
        QPainter painter(&device);
        view->OnDraw(painter);
        painter.end();
        return device.texts();
    };
    const struct
    {
        const char *places;
        int choice;
        const char *format;
    } cases[] = {{"1", CLegendOptionsDlg::kDecimal, "%.1f"},
                 {"3", CLegendOptionsDlg::kScientific, "%.3e"}};
    const CGeoPoint first = query.GetPoint(0), last = query.GetPoint(2);
    const QPoint onLine = Pixel((first.x + last.x) / 2, (first.y + last.y) / 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        AnswerModal([&] { ASSERT_TRUE(ChooseFromContextMenu(onLine, 44315)); }, // Number Format...
                    [&](QWidget *dialog) {
                        ASSERT_NE(qobject_cast<CLegendOptionsDlg *>(dialog), nullptr);
                        auto *choice = dialogcontrols::Control<QRadioButton>(*dialog, c.choice);
                        ASSERT_NE(choice, nullptr);
                        QTest::mouseClick(choice, Qt::LeftButton, {},
                                          QPoint(6, choice->height() / 2));
                        dialogcontrols::Type(*dialog, CLegendOptionsDlg::kPlaces, c.places);
                        auto *ok = dialogcontrols::Control<QAbstractButton>(*dialog, 1);
                        ASSERT_NE(ok, nullptr);
                        QTest::mouseClick(ok, Qt::LeftButton);
                    });
        ASSERT_EQ(view->m_ContourSettings.GetLegendNumberFormat(), c.format);
        const QStringList texts = drawnTexts();
        for (int i = 0; i < query.GetNumSamples(); ++i) {
            ASSERT_NE(query.GetValue(i), DBL_MAX);
            EXPECT_TRUE(texts.contains(QString::asprintf(c.format, query.GetValue(i))))
                << i << ": " << texts.join(" | ").toStdString();
        }
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadQueriesTest, TheChartOfABentQueryRunsAlongTheLine)
{
    ASSERT_TRUE(Open(KirschTunnel(1200), "bent"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44003)); // Zoom All
    ASSERT_TRUE(ChooseFromMenuWithMouse(44025)); // Add Material Query
    Click(10, 10);
    Click(30, 10);
    Click(30, 25);
    AnswerModal([this] { PressEnter(); }, AnswerAtEachVertex);
    const std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(queries.size(), 1u);
    const CMaterialQuery &query = *queries.front();
    ASSERT_EQ(query.GetNumSamples(), 3);
    // The distances along the clicked points, added up by hand: across, then up.
    const CGeoPoint a = query.GetPoint(0), b = query.GetPoint(1), c = query.GetPoint(2);
    EXPECT_NEAR(a.x, 10, 0.5);
    EXPECT_NEAR(b.y, 10, 0.5);
    EXPECT_NEAR(c.x, 30, 0.5);
    const double ab = std::hypot(b.x - a.x, b.y - a.y);
    const double along[] = {0, ab, ab + std::hypot(c.x - b.x, c.y - b.y)};

    ASSERT_TRUE(ChooseFromMenuWithMouse(44056)); // Graph Material Queries
    ASSERT_TRUE(ChooseFromContextMenu(Pixel(38, -30), 44086)); // Select All
    const int charts = ChartWindowCount(*doc);
    AnswerModal([&] { EXPECT_TRUE(ChooseFromContextMenu(Pixel(38, -30), 44084)); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    QApplication::processEvents();
    ASSERT_EQ(ChartWindowCount(*doc), charts + 1);
    auto *chart = qobject_cast<CZivavevView *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    ASSERT_FALSE(chart->GetSeries().empty());
    const CChartSeries &series = chart->GetSeries().front();
    ASSERT_EQ(series.m_x.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(series.m_x[j], along[j], 1e-9) << "point " << j;
        const CGeoPoint p = query.GetPoint(j);
        EXPECT_NEAR(series.m_y[j], ExpectedAt(fx, 2, p.x, p.y, Sigma1Of), 1e-6) << "point " << j;
    }
    // Not the straight distance from the first point.
    EXPECT_GT(series.m_x[2], std::hypot(c.x - a.x, c.y - a.y) + 5);
}

// One query at each node the model file lists, in its order, with the value written there; the
// nodes inside the opening excavated in stage 2 have none, and draw neither a marker nor a label
// until a stage gives them one.
TEST_F(MainRoadQueriesTest, QueryAllNodesQueriesEveryModelNodeAndDrawsThoseWithAValue)
{
    ASSERT_TRUE(Open(KirschTunnel(300), "nodes"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query All Nodes
    const std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(int(queries.size()), fx.mesh.nodeCount());
    const fixtures::FieldSetup field = fx.stageField(2);
    std::vector<int> noValue;
    std::vector<int> withValue;
    for (size_t i = 0; i < queries.size(); ++i) {
        const int node = int(i) + fixtures::kFirstNodeIndex;
        const fixtures::Point &p = fx.mesh.node(node);
        ASSERT_EQ(queries[i]->GetNumSamples(), 1);
        EXPECT_NEAR(queries[i]->GetPoint(0).x, p.x, 1e-9 * (1 + std::abs(p.x)));
        EXPECT_NEAR(queries[i]->GetPoint(0).y, p.y, 1e-9 * (1 + std::abs(p.y)));
        if (!NodeInStage(fx, 2, node)) {
            EXPECT_EQ(queries[i]->GetValue(0), DBL_MAX) << node;
            noValue.push_back(int(i));
            continue;
        }
        withValue.push_back(int(i));
        const double sigma1 = Sigma1Of(fixtures::stressAt(field, p.x, p.y));
        EXPECT_NEAR(queries[i]->GetValue(0), sigma1, 1e-7 * std::abs(sigma1)) << node;
    }
    ASSERT_FALSE(noValue.empty());
    ASSERT_FALSE(withValue.empty());

    // What the window draws: the crosses of one-point queries (a line across the query's pixel),
    // counted for the queries given, and the texts.
    const auto draw = [this, &queries](const std::vector<int> &indices, QStringList &texts) {
        RecordingPaintDevice device(view->width(), view->height());
        QPainter painter(&device);
        view->OnDraw(painter);
        painter.end();
        texts = device.texts();
        const std::vector<PaintCall> lines = device.callsOf(PaintCall::Kind::Lines);
        int crosses = 0;
        for (int i : indices) {
            const CGeoPoint p = queries[size_t(i)]->GetPoint(0);
            const QPoint c = Pixel(p.x, p.y);
            bool crossed = false;
            for (const PaintCall &call : lines) {
                const QPolygonF line = call.devicePoints();
                for (int k = 0; k + 1 < line.size() && !crossed; k += 2)
                    crossed = std::abs(line[k].y() - c.y()) < 0.6
                        && std::abs(line[k + 1].y() - c.y()) < 0.6
                        && std::abs((line[k].x() + line[k + 1].x()) / 2 - c.x()) < 1.5
                        && std::abs(line[k + 1].x() - line[k].x()) >= 10;
            }
            crosses += crossed;
        }
        return crosses;
    };
    // Every query with a value is labelled with it; none shows the unset value.
    const auto expectLabels = [&queries](const QStringList &texts) {
        for (const CMaterialQuery *q : queries)
            if (q->GetValue(0) != DBL_MAX)
                EXPECT_TRUE(texts.contains(q->ValueText(q->GetValue(0))));
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains("e+308") || text == queries[0]->ValueText(DBL_MAX))
                << text.toStdString();
    };
    QStringList texts;
    EXPECT_EQ(draw(withValue, texts), int(withValue.size()));
    EXPECT_EQ(draw(noValue, texts), 0);
    expectLabels(texts);

    // Stage 1, before the excavation, gives every node its value, its marker and its label.
    ASSERT_TRUE(ChooseStage(1));
    std::vector<int> all(queries.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    for (const CMaterialQuery *q : queries)
        ASSERT_NE(q->GetValue(0), DBL_MAX);
    EXPECT_EQ(draw(all, texts), int(all.size()));
    expectLabels(texts);
}

// Query All Nodes shows its progress with a Cancel button. A cancel, by the button or by Esc,
// while the queries are made or while they take their values, takes back every query of the
// command and their numbers (queries at the first nodes of the mesh's order alone are of no use);
// the queries made before stay.
TEST_F(MainRoadQueriesTest, QueryAllNodesShowsItsProgressAndACancelKeepsNoneOfItsQueries)
{
    ASSERT_TRUE(Open(KirschTunnel(300), "cancel"));
    ASSERT_TRUE(ChooseStage(2));
    CMaterialQuery *before = AddTwoPointQuery(*view, {6, 0}, {20, 0});
    ASSERT_NE(before, nullptr);
    const int counter = doc->GetQueryCounter();
    struct Case
    {
        const char *what;
        int cancelAt; // percent; below 0 for no cancel
        bool escape;
    };
    // The queries are made over the first 45% of the bar, their values up to 70%, the picture
    // with them over the rest.
    const Case cases[] = {{"Cancel while the queries are made", 10, false},
                          {"Cancel while they take their values", 60, false},
                          {"Esc", 40, true},
                          {"no cancel", -1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgressWatch watch(c.cancelAt, c.escape);
        ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query All Nodes
        EXPECT_GT(watch.HighestShown(), 0);
        const std::vector<CMaterialQuery *> queries = FinishedQueries();
        if (c.cancelAt >= 0) {
            ASSERT_TRUE(watch.CancelClicked());
            EXPECT_EQ(queries, std::vector<CMaterialQuery *> {before});
            EXPECT_EQ(doc->GetQueryCounter(), counter);
            continue;
        }
        EXPECT_FALSE(watch.CancelClicked());
        EXPECT_EQ(watch.HighestShown(), 100);
        ASSERT_EQ(int(queries.size()), fx.mesh.nodeCount() + 1);
        EXPECT_EQ(doc->GetQueryCounter(), counter + fx.mesh.nodeCount());
        EXPECT_EQ(queries.back()->GetSettings().GetQueryId(), counter + fx.mesh.nodeCount());
        // The command's queries share one label tool rather than keep a copy each.
        EXPECT_EQ(queries[queries.size() - 2]->GetLabelTool(), queries.back()->GetLabelTool());
    }
    EXPECT_EQ(before->GetSettings().GetQueryId(), counter);
}

// Query All Nodes draws the picture with its queries while its progress is still shown, and that
// picture is the one shown when it is done: a Cancel clicked once every query has its value, or
// once that picture is drawn (before it shows), keeps none of its queries and leaves the window's
// picture as it was. The bar moves while the queries are made and while they take their values.
TEST_F(MainRoadQueriesTest, QueryAllNodesCanBeCancelledUntilItsLabelsShow)
{
    ASSERT_TRUE(Open(KirschTunnel(300), "labels"));
    ASSERT_TRUE(ChooseStage(2));
    CMaterialQuery *before = AddTwoPointQuery(*view, {6, 0}, {20, 0});
    ASSERT_NE(before, nullptr);
    view->repaint();
    const QImage picture = view->GetScenePicture().copy();
    CEntityManager &entities = doc->GetEntityManagerObject();
    const int entityCount = entities.GetEntityCount();
    const int counter = doc->GetQueryCounter();
    const int nodes = fx.mesh.nodeCount();
    // At each look: the command's queries made so far, those sampled, and whether the window's
    // picture has been drawn again since they were all sampled.
    struct Look
    {
        int made;
        int sampled;
        bool drawn;
    };
    int rendersWhenSampled = -1;
    const auto look = [&] {
        Look now {doc->GetQueryCounter() - counter, 0, false};
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *q = dynamic_cast<CMaterialQuery *>(entities.GetEntity(i));
                q && q->GetSettings().GetQueryId() > counter && q->GetNumSamples() == 1)
                ++now.sampled;
        if (now.sampled == nodes && rendersWhenSampled < 0)
            rendersWhenSampled = view->GetSceneRenderCount();
        now.drawn = rendersWhenSampled >= 0 && view->GetSceneRenderCount() > rendersWhenSampled;
        return now;
    };
    struct Case
    {
        const char *what;
        std::function<bool(const Look &)> cancelWhen; // empty: no cancel
    };
    const Case cases[] = {
        {"once every query has its value", [nodes](const Look &l) { return l.sampled == nodes; }},
        {"once the picture with them is drawn", [](const Look &l) { return l.drawn; }},
        {"no cancel", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rendersWhenSampled = -1;
        std::vector<Look> looks;
        ProgressWatch watch;
        watch.OnLook([&](int) { looks.push_back(look()); });
        if (c.cancelWhen)
            watch.CancelWhen([&] { return c.cancelWhen(looks.back()); });
        ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query All Nodes
        ASSERT_FALSE(looks.empty());
        if (c.cancelWhen) {
            ASSERT_TRUE(watch.CancelClicked());
            EXPECT_EQ(FinishedQueries(), std::vector<CMaterialQuery *> {before});
            EXPECT_EQ(doc->GetQueryCounter(), counter);
            EXPECT_EQ(entities.GetEntityCount(), entityCount);
            view->repaint();
            EXPECT_TRUE(view->GetScenePicture() == picture) << "the picture shows what it did";
            continue;
        }
        EXPECT_FALSE(watch.CancelClicked());
        ASSERT_EQ(int(FinishedQueries().size()), nodes + 1);
        for (size_t k = 1; k < looks.size(); ++k) {
            EXPECT_LE(looks[k].made - looks[k - 1].made, nodes / 10) << "look " << k;
            EXPECT_LE(looks[k].sampled - looks[k - 1].sampled, nodes / 10) << "look " << k;
        }
        EXPECT_TRUE(looks.back().drawn);
        const int drawn = view->GetSceneRenderCount();
        view->repaint();
        EXPECT_EQ(view->GetSceneRenderCount(), drawn);
        EXPECT_FALSE(view->GetScenePicture() == picture);
    }
}

// What Query All Nodes keeps for a query of one point is in proportion to that point: the
// queries share their label box and label tool and keep their point as their one sample, drawn
// or not; each takes well under a kilobyte and a half of the program's memory.
TEST_F(MainRoadQueriesTest, QueryAllNodesKeepsLittleMoreThanAPointForEachQuery)
{
    ASSERT_TRUE(Open(KirschTunnel(2000), "memory"));
    CResultCache *cache = doc->GetResultCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([cache] { return !cache->IsRunning(); }, 60000));
    view->repaint();
    const std::size_t before = mallinfo2().uordblks;
    ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query All Nodes
    view->repaint();
    const std::size_t after = mallinfo2().uordblks;
    const std::size_t queries = FinishedQueries().size();
    ASSERT_EQ(int(queries), fx.mesh.nodeCount());
    if (after <= before)
        GTEST_SKIP() << "the allocator does not tell what it holds";
    EXPECT_LT((after - before) / queries, 1536u);
}

TEST_F(MainRoadQueriesTest, QueryOnTheExcavationHasOneSampleAtEachOutlineNode)
{
    ASSERT_TRUE(Open(KirschTunnel(600), "boundary"));
    ASSERT_TRUE(ChooseStage(2));
    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_B)); // Query Boundary
    ASSERT_EQ(doc->GetMouseMode(), 5049);
    QString caption;
    AnswerModal([this] { Click(0, kRadius); },
                [&caption](QWidget *dialog) {
                    caption = dialog->windowTitle();
                    static_cast<QDialog *>(dialog)->accept();
                });
    EXPECT_EQ(caption, QStringLiteral("Location to Query Excavation"));
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    const std::vector<CMaterialQuery *> queries = FinishedQueries();
    ASSERT_EQ(queries.size(), 1u);
    const CMaterialQuery &query = *queries.front();
    // The outline of the opening: every node of the model on the circle.
    int onCircle = 0;
    for (const fixtures::Point &p : fx.mesh.nodes)
        if (std::abs(std::hypot(p.x, p.y) - kRadius) < 1e-6)
            ++onCircle;
    ASSERT_GT(onCircle, 8);
    EXPECT_EQ(query.GetNumSamples(), onCircle);
    for (int i = 0; i < query.GetNumSamples(); ++i) {
        const CGeoPoint p = query.GetPoint(i);
        EXPECT_NEAR(std::hypot(p.x, p.y), kRadius, 1e-6);
        EXPECT_NE(query.GetValue(i), DBL_MAX);
    }
    ExpectFixtureValues(query, 2, Sigma1Of);
}

TEST_F(MainRoadQueriesTest, QueriesMadeEveryWayTakeTheSavedLabelStyle)
{
    // The user's contour-label style, saved as the default before the window opens and changed
    // again before each way of making queries.
    StartApp();
    std::unique_ptr<CMeasure> saved = CMeasure::Create(CMeasure::kContourLabels);
    ASSERT_NE(saved, nullptr);
    saved->SetSettingsKey(
        settingskeys::SettingsKeyFor(settingskeys::kEditTools, settingskeys::ProgramRootKey()));
    saved->LoadDefaults();
    const CMeasureStyle builtIn = saved->GetStyle();
    int changes = 0;
    auto saveNewDefaults = [&] {
        ++changes;
        CMeasureStyle &style = saved->GetStyle();
        style.textColor = 0x123400 + std::uint32_t(changes);
        style.numDecimalPlaces = builtIn.numDecimalPlaces + changes;
        style.textOutline = changes % 2 ? !builtIn.textOutline : builtIn.textOutline;
        saved->SaveDefaults();
    };
    saveNewDefaults();
    ASSERT_TRUE(Open(KirschTunnel(300), "labels"));
    ASSERT_TRUE(ChooseStage(2));

    int lastId = 0;
    auto expectSavedStyle = [&](const char *way) {
        int made = 0;
        for (const CMaterialQuery *query : FinishedQueries()) {
            const int id = query->GetSettings().GetQueryId();
            if (id <= lastId)
                continue;
            ++made;
            const CMeasure *label = query->GetLabelTool();
            ASSERT_NE(label, nullptr) << way;
            const CMeasureStyle &got = label->GetStyle();
            const CMeasureStyle &want = saved->GetStyle();
            EXPECT_TRUE(got == want)
                << way << ", query " << id << ": text colour " << got.textColor << " (saved "
                << want.textColor << "), decimals " << got.numDecimalPlaces << " ("
                << want.numDecimalPlaces << ")";
        }
        EXPECT_GT(made, 0) << way << ": no query made";
        lastId = doc->GetQueryCounter();
        saveNewDefaults();
    };

    ASSERT_TRUE(ChooseFromMenuWithMouse(44025)); // Add Material Query
    Click(6, 1);
    Click(12, 2);
    AnswerModal([this] { PressEnter(); }, [](QWidget *d) { AnswerEvenlySpaced(d, 3); });
    expectSavedStyle("drawn");

    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_B)); // Query Boundary
    AnswerModal([this] { Click(0, kRadius); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    expectSavedStyle("Query Boundary");

    const QString points = path("points.txt");
    QFile file(points);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("7 1\r\n9 3\r\n");
    file.close();
    dialogAnswer = {points};
    ASSERT_TRUE(ChooseFromMenuWithMouse(44035)); // Read Query File
    expectSavedStyle("Read Query File");

    ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); // Query All Nodes
    expectSavedStyle("Query All Nodes");
}

TEST_F(MainRoadQueriesTest, IsoLineAtTwentyMegapascalsLiesOnTheKirschContour)
{
    ASSERT_TRUE(Open(KirschTunnel(3000), "iso"));
    ASSERT_TRUE(ChooseStage(2));
    AddIsoLineOfTwentyAtTheSidewall();
    const CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_TRUE(mesh->HasResultLines(9401));
    const CResultLine *line = nullptr;
    for (const auto &l : mesh->GetResultLines())
        if (l->GetKind() == 9401)
            line = l.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetValue(), 20);
    int points = 0;
    double worst = 0;
    for (const CContourPolygon &record : line->m_segments)
        for (int k = 0; k + 1 < record.SafeCount(); ++k) {
            if (!record.m_edge_flags[k])
                continue;
            const QPointF p = record.Point(k);
            const double sigma1
                = fixtures::principalStresses(fixtures::stressAt(TunnelField(1), p.x(), p.y()))
                      .sigma1;
            worst = std::max(worst, std::abs(sigma1 - 20));
            ++points;
        }
    EXPECT_GT(points, 20);
    // The mesh's error near the opening.
    EXPECT_LT(worst, 1.0);
}

// An iso-line around the opening has a branch at each sidewall; Export DXF... from its pop-up
// writes both, every segment of the line, which ezdxf reads back.
// Disabled for now: a right click on the iso-line's segments here brings up the material pop-up,
// not the results mesh's, so the test does not yet reach the export.
TEST_F(MainRoadQueriesTest, IsoLineExportedAsDxfFromItsPopupHoldsEverySegment)
{
    REQUIRE_PYTHON_MODULE("ezdxf", "python3-ezdxf");
    ASSERT_TRUE(Open(KirschTunnel(1200), "isodxf"));
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44003)); // Zoom All
    AddIsoLineOfTwentyAtTheSidewall();
    const CResultsMesh *mesh = doc->GetResultsMesh();
    const CResultLine *line = nullptr;
    for (const auto &l : mesh->GetResultLines())
        if (l->GetKind() == 9401)
            line = l.get();
    ASSERT_NE(line, nullptr);
    std::vector<std::pair<QPointF, QPointF>> segments;
    for (const CContourPolygon &record : line->m_segments)
        for (int k = 0; k + 1 < record.SafeCount(); ++k)
            if (record.m_edge_flags[k])
                segments.emplace_back(record.Point(k), record.Point(k + 1));
    // Both sidewalls.
    const auto onSide = [&](double sign) {
        return std::any_of(segments.begin(), segments.end(),
                           [&](const auto &s) { return s.first.x() * sign > 0; });
    };
    ASSERT_TRUE(onSide(1) && onSide(-1));

    // Escape ends the Add Iso-Line mode.
    ActivateMainWindow();
    MainFrame()->GetCommandBox()->setFocus();
    QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetMouseMode(), 5010);
    // Zoomed in on the opening, so that the line lies clear of the opening's boundary and of the
    // material boundary round it, whatever room the toolbars leave the window.
    for (int zoom = 0; zoom < 6; ++zoom)
        ASSERT_TRUE(ChooseFromMenuWithMouse(44005)); // Zoom In
    // A right click on the middle of the segment farthest from the opening.
    const auto longest = std::max_element(segments.begin(), segments.end(), [](auto &a, auto &b) {
        return QLineF(QPointF(), (a.first + a.second) / 2).length()
            < QLineF(QPointF(), (b.first + b.second) / 2).length();
    });
    const QPointF at = (longest->first + longest->second) / 2;
    const QString file = path("iso.dxf");
    dialogAnswer = {file};
    const PopupShown popup = RightClickAndRead(view, Pixel(at.x(), at.y()));
    ASSERT_EQ(popup.title, "WS_Mesh") << at.x() << "," << at.y();
    ASSERT_TRUE(ChooseFromContextMenu(Pixel(at.x(), at.y()), 44365)); // Export DXF...
    dialogAnswer.clear();
    const testsupport::ToolRun read = testsupport::RunPython(R"py(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == 'POLYLINE':
        points = [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
    elif e.dxftype() == 'LWPOLYLINE':
        points = [(p[0], p[1]) for p in e.get_points()]
    else:
        continue
    for a, b in zip(points, points[1:]):
        print('%.9g %.9g %.9g %.9g' % (a[0], a[1], b[0], b[1]))
)py",
                                                             {file});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString() << Said().toStdString();
    const QStringList written = read.output.trimmed().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(written.size(), qsizetype(segments.size()));
    // Each segment of the line is in the file once, in either direction.
    std::vector<bool> found(segments.size(), false);
    const auto same = [](QPointF a, double x, double y) {
        return std::hypot(a.x() - x, a.y() - y) < 1e-6 * (1 + std::hypot(x, y));
    };
    for (const QString &row : written) {
        const QStringList v = row.split(' ');
        ASSERT_EQ(v.size(), 4);
        const double x0 = v[0].toDouble(), y0 = v[1].toDouble();
        const double x1 = v[2].toDouble(), y1 = v[3].toDouble();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const auto &[a, b] = segments[i];
            if (!found[i]
                && ((same(a, x0, y0) && same(b, x1, y1)) || (same(a, x1, y1) && same(b, x0, y0)))) {
                found[i] = true;
                break;
            }
        }
    }
    EXPECT_EQ(std::count(found.begin(), found.end(), true), qsizetype(segments.size()));
}

// Flow lines follow the discharge of the groundwater results, on a groundwater-only model and on
// one with stresses too, whatever quantity the window shows.
class FlowLineTest : public MainRoadQueriesTest,
                     public testing::WithParamInterface<fixtures::Groundwater>
{
};

TEST_P(FlowLineTest, FlowLineFollowsTheHeadGradient)
{
    fixtures::GroundwaterField field;
    field.gx = -0.05;
    ASSERT_TRUE(Open(fixtures::FixtureBuilder()
                         .rectangle(fixtures::ElementKind::Tri3, 8, 4, 20, 10)
                         .linearField()
                         .groundwater(GetParam(), field),
                     "flow"));
    ASSERT_TRUE(doc->IsFiniteElementGroundwater());
    if (GetParam() == fixtures::Groundwater::WithStress) {
        ASSERT_TRUE(ChooseQuantityFromCombo(QStringLiteral("Sigma 1")));
        ASSERT_EQ(view->GetCurrentDataId(), 6011);
    }
    bool asked = false;
    AnswerModal([this] { ChooseFromMenuWithMouse(44227); },
                [&asked](QWidget *dialog) {
                    asked = qobject_cast<CFlowLineOptionsDlg *>(dialog) != nullptr;
                    static_cast<QDialog *>(dialog)->accept();
                });
    ASSERT_TRUE(asked);
    ASSERT_EQ(doc->GetMouseMode(), 5073);
    Click(2, 5);
    const CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_TRUE(mesh->HasResultLines(9402));
    const CResultLine &line = *mesh->GetResultLines().back();
    ASSERT_GT(line.m_segments.size(), 5u);
    // The head falls towards +x: the line runs level, in +x.
    double previousX = -DBL_MAX;
    for (const CContourPolygon &segment : line.m_segments) {
        EXPECT_NEAR(segment.Point(0).y(), (*line.m_segments.begin()).Point(0).y(), 1e-6);
        EXPECT_GT(segment.Point(1).x(), segment.Point(0).x());
        EXPECT_GE(segment.Point(0).x(), previousX);
        previousX = segment.Point(0).x();
    }
}

// The results mesh's pop-up over a flow line offers the flow line's commands only; they add and
// delete its arrows and delete the line.
TEST_F(MainRoadQueriesTest, FlowLinePopupActsOnTheLineUnderTheMouse)
{
    ASSERT_TRUE(Open(fixtures::FixtureBuilder()
                         .rectangle(fixtures::ElementKind::Tri3, 8, 4, 20, 10)
                         .linearField()
                         .groundwater(fixtures::Groundwater::Only),
                     "popup"));
    AnswerModal([this] { ChooseFromMenuWithMouse(44227); },
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    ASSERT_EQ(doc->GetMouseMode(), 5073);
    Click(2, 5);
    PressEnter();
    ASSERT_EQ(doc->GetMouseMode(), 5010);
    CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_TRUE(mesh->HasResultLines(9402));
    const CResultLine &line = *mesh->GetResultLines().back();
    ASSERT_GT(line.m_segments.size(), 5u);
    const QPointF at = line.m_segments[line.m_segments.size() / 2].Point(0);
    const QPoint onLine = Pixel(at.x(), at.y());

    const PopupShown popup = RightClickAndRead(view, onLine);
    EXPECT_EQ(popup.title, "WS_Mesh");
    for (const int id : {44334, 44397, 44398})
        EXPECT_TRUE(popup.Item(id).enabled) << id;
    for (const int id : {44226, 44335, 44362, 44336})
        EXPECT_EQ(popup.Item(id).id, 0) << id;

    // A second arrow is drawn where the line was clicked.
    const std::size_t arrows = line.GetArrows().size();
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44397)); // Add Flow Arrow
    view->repaint();
    ASSERT_EQ(line.GetArrows().size(), arrows + 1);
    const auto near = [&](const std::pair<QPointF, QPointF> &arrow) {
        return std::hypot(arrow.first.x() - at.x(), arrow.first.y() - at.y()) < 1.0
            && arrow.second.x() > arrow.first.x(); // downstream, in +x
    };
    EXPECT_TRUE(std::any_of(line.GetArrows().begin(), line.GetArrows().end(), near));
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44398)); // Delete Flow Arrows
    view->repaint();
    EXPECT_TRUE(line.GetArrows().empty());
    ASSERT_TRUE(ChooseFromContextMenu(onLine, 44334)); // Delete Flow Line
    EXPECT_FALSE(mesh->HasResultLines(9402));
}

INSTANTIATE_TEST_SUITE_P(Models, FlowLineTest,
                         testing::Values(fixtures::Groundwater::Only,
                                         fixtures::Groundwater::WithStress),
                         [](const testing::TestParamInfo<fixtures::Groundwater> &info) {
                             return info.param == fixtures::Groundwater::Only
                                 ? std::string("GroundwaterOnly")
                                 : std::string("GroundwaterAndStress");
                         });

} // namespace

// Queries that a command makes from the model, its results or a query file are made again by the
// command: they are no change to save. The title shows no "*" after any of them, and File > Close
// asks nothing, however many queries the commands made.
TEST_F(MainRoadQueriesTest, QueriesACommandMakesAreNoChangeToSave)
{
    ASSERT_TRUE(Open(KirschTunnel(300), "changes"));
    ASSERT_TRUE(ChooseStage(2));
    const QString points = path("points.txt");
    QFile file(points);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("7 1\r\n9 3\r\n");
    file.close();

    struct Way
    {
        const char *what;
        std::function<void()> make;
    };
    const Way ways[] = {
        {"Query Boundary",
         [this] {
             TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_B));
             AnswerModal([this] { Click(0, kRadius); },
                         [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
         }},
        {"Read Query File",
         [&] {
             dialogAnswer = {points};
             ASSERT_TRUE(ChooseFromMenuWithMouse(44035));
         }},
        {"Query Excavations", [this] { ASSERT_TRUE(ChooseFromMenuWithMouse(44090)); }},
        {"Query All Nodes", [this] { ASSERT_TRUE(ChooseFromMenuWithMouse(44313)); }},
    };
    const auto frameTitle = [this] {
        for (QWidget *up = view; up; up = up->parentWidget())
            if (auto *frame = qobject_cast<QMdiSubWindow *>(up))
                return frame->windowTitle();
        return QString();
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        const int before = doc->GetQueryCounter();
        way.make();
        ASSERT_GT(doc->GetQueryCounter(), before) << "no query made";
        EXPECT_FALSE(view->AreToolsOrLinesChanged());
        EXPECT_FALSE(frameTitle().endsWith(QLatin1Char('*'))) << frameTitle().toStdString();
    }

    messages.clear();
    QPointer<CLumiscopeDoc> closing = doc;
    ASSERT_TRUE(ChooseFromMenuWithMouse(57602)); // File > Close
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
    EXPECT_FALSE(QFile::exists(QFileInfo(fx.modelFile).path() + "/"
                               + QFileInfo(fx.modelFile).completeBaseName() + ".vxt"));
}
