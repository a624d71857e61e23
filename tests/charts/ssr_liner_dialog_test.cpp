/*
 * Exercises the chart-building helpers and the graph data dialog through their public results. The
 * SSR tests feed BuildSsrCurve records made by Records, then read back the title, the three data
 * sets and the series. The sampler tests snap onto a hand-filled DataGroup. The liner tests drive
 * BuildLinerChart with fake CLinerChartSource subclasses whose values encode stage, element and
 * layer, so each expected number can be traced back. The dialog tests build CGraphDataDlg from a
 * request, work its named child widgets and check what accept writes back into that same request.
 */
#include "charts/graph_data_dlg.h"
#include "charts/liner_charts.h"
#include "charts/ssr_chart.h"
#include "framework/app/message_box.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cfloat>

using chart::kHoleValue;

namespace {

// Builds one record per pair, in order, with displacements doubling from 0.01, so the second
// record sits at 0.02 and the fourth at 0.08. The tests read the critical displacement off this
// sequence.
std::vector<SrfRecord> Records(std::initializer_list<std::pair<double, bool>> list)
{
    std::vector<SrfRecord> records;
    double displacement = 0.01;
    for (const auto &[factor, converged] : list) {
        SrfRecord record;
        record.factor = factor;
        record.converged = converged;
        record.maxTotalDisplacement = displacement;
        displacement *= 2;
        records.push_back(record);
    }
    return records;
}

} // namespace

TEST(SsrCurve, ConvergedAndFailedSetsWithTheJoiningSegment)
{
    // Two converged records and then two failed ones: the critical factor is 1.1, from record 1 at
    // displacement 0.02, and the title prints that displacement to three decimals.
    const auto records = Records({{1.0, true}, {1.1, true}, {1.2, false}, {1.3, false}});
    const CSsrCurve curve = BuildSsrCurve(records, GetCriticalSrfIndex(records), "m", true);
    EXPECT_EQ(curve.title, "Shear Strength Reduction - Critical SRF: 1.1 at Displacement: 0.020 m");
    EXPECT_EQ(curve.xTitle, "Maximum Total Displacement m");
    // Set 2 holds the converged points and set 1 the failed ones, and each leaves a hole where the
    // other set has a point.
    EXPECT_DOUBLE_EQ(curve.data.GetY(2, 1), 1.1);
    EXPECT_EQ(curve.data.GetY(2, 2), kHoleValue);
    EXPECT_DOUBLE_EQ(curve.data.GetY(1, 2), 1.2);
    // Set 0 joins point 1 to point 2 only.
    EXPECT_EQ(curve.data.GetY(0, 0), kHoleValue);
    EXPECT_DOUBLE_EQ(curve.data.GetY(0, 1), 1.1);
    EXPECT_DOUBLE_EQ(curve.data.GetY(0, 2), 1.2);
    EXPECT_EQ(curve.data.GetY(0, 3), kHoleValue);
    // The converged and failed sets are told apart by their symbol colour.
    EXPECT_EQ(curve.data.sets[2].style.symbolColour, 0x00FF00u);
    EXPECT_EQ(curve.data.sets[1].style.symbolColour, 0x0000FFu);
    // The series keep only the real points of each set, without holes.
    EXPECT_EQ(curve.series[0].m_y, (std::vector<double> {1.0, 1.1}));
    EXPECT_EQ(curve.series[1].m_name, "Failed to Converge");
}

TEST(SsrCurve, TitlesWithoutACriticalFactor)
{
    // The title reads "unknown" with its reason both when all records converge and when none do,
    // and a false last argument drops the critical-SRF part entirely.
    const auto all = Records({{1.0, true}, {1.5, true}});
    EXPECT_EQ(BuildSsrCurve(all, GetCriticalSrfIndex(all), "ft", true).title,
              "Shear Strength Reduction - Critical SRF: unknown (all iterations converged)");
    const auto none = Records({{1.0, false}, {1.5, false}});
    const CSsrCurve failed = BuildSsrCurve(none, GetCriticalSrfIndex(none), "ft", true);
    EXPECT_EQ(failed.title,
              "Shear Strength Reduction - Critical SRF: unknown (no iterations converged)");
    // With no converged record, both points land in the failed set.
    EXPECT_DOUBLE_EQ(failed.data.GetY(1, 1), 1.5);
    EXPECT_EQ(BuildSsrCurve(all, GetCriticalSrfIndex(all), "ft", false).title,
              "Shear Strength Reduction");
}

TEST(SsrCurve, AlternatingRecordsJoinEveryChange)
{
    // Converged, failed, converged: the critical index is 0, not the later converged record 2.
    const auto records = Records({{1.0, true}, {1.1, false}, {1.2, true}});
    EXPECT_EQ(GetCriticalSrfIndex(records), 0);
    const CSsrCurve curve = BuildSsrCurve(records, 0, "m", true);
    // Each neighbouring pair changes state, so the joining set must carry all three points.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(chart::IsHole(curve.data.GetY(0, i))) << i;
}

TEST(SsrSampler, SnapsToTheCrossingSegmentOrAnEndPoint)
{
    // Three sets of three points, with only set 2 filled: (0, 1.0), (1, 1.2) and (3, 1.3).
    chart::DataGroup data(3, 3);
    data.SetPoint(2, 0, 0, 1.0);
    data.SetPoint(2, 1, 1, 1.2);
    data.SetPoint(2, 2, 3, 1.3);
    double x = 0, y = 0;
    // Vertical: y from the segment containing x.
    EXPECT_TRUE(SnapToSet(data, 2, false, 2, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 1.25);
    // Horizontal: x where the set crosses y.
    EXPECT_TRUE(SnapToSet(data, 2, true, 0, 1.1, x, y));
    EXPECT_NEAR(x, 0.5, 1e-15);
    EXPECT_DOUBLE_EQ(y, 1.1);
    // Past the end: the last point; before the start: the first.
    EXPECT_FALSE(SnapToSet(data, 2, false, 5, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_FALSE(SnapToSet(data, 2, false, -1, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 0);
    // Sets 0 and 1 are empty: the sampler falls through to set 2.
    SnapSampler(data, false, 0.5, 0, x, y);
    EXPECT_DOUBLE_EQ(y, 1.1);
    // DBL_MAX marks a missing coordinate. With one missing the label shows a single value, with
    // both missing it is empty, and shown values are padded with one space on each side.
    EXPECT_EQ(SamplerLabelText(1.25, DBL_MAX), " 1.25 ");
    EXPECT_EQ(SamplerLabelText(0.5, 1.1), " 0.5, 1.1 ");
    EXPECT_EQ(SamplerLabelText(DBL_MAX, DBL_MAX), "");
}

TEST(SeriesCopyText, OneSeriesStartsWithAnEmptyLine)
{
    CChartSeries series;
    series.m_name = "Converged";
    series.m_x = {0.1, 0.2};
    series.m_y = {1, 1.5};
    // A single series yields a leading empty line, then the two axis titles, then one
    // tab-separated row per point.
    EXPECT_EQ(SeriesCopyText({series}, "X", "Y"), "\nX\tY\n0.1\t1\n0.2\t1.5");
    // Once x and y differ in length, the text is empty, just as with no series at all.
    series.m_y.pop_back();
    EXPECT_EQ(SeriesCopyText({series}, "X", "Y"), "");
    EXPECT_EQ(SeriesCopyText({}, "X", "Y"), "");
}

namespace {

// One liner of straight elements along x, with layers and an element installed from stage 3;
// values tell the stage, the element and the layer (-1 for the element as a whole) apart.
class FakeLiners : public CLinerChartSource
{
public:
    // Element count of liner 0; every other liner has no elements.
    int elements = 20;
    int layers = 1;
    // The element installed only from stage 3 onwards; -1 means no element is late.
    int lateElement = -1;
    int ElementCount(int liner) const override { return liner == 0 ? elements : 0; }
    int LayerCount(int) const override { return layers; }
    bool IsInstalled(int, int element, int stage) const override
    {
        return element != lateElement || stage >= 3;
    }
    double Distance(int, int element) const override { return element + 0.5; }
    void Nodes(int, int element, int &first, int &second) const override
    {
        first = 100 + element;
        second = 101 + element;
    }
    int ElementType(int, int) const override { return layers > 1 ? 1 : 0; }
    void Values(int quantity, int, int element, int stage, int layer, int, double &value1,
                double &value2, double &distance1, double &distance2) const override
    {
        // Encodes stage, element and layer: stage 1, element 0 and layer 1 give 10 + 0 + 0.02 =
        // 10.02, while layer -1 gives exactly 10.
        const double base = 10 * stage + element + 0.01 * (layer + 1);
        // Quantity 6092 returns base, 6091 returns its negative and any other quantity base +
        // 1000. Only 6092 gets a second end value, base + 0.5; the others mark it missing with
        // DBL_MAX.
        value1 = quantity == 6092 ? base : quantity == 6091 ? -base : base + 1000;
        value2 = quantity == 6092 ? base + 0.5 : DBL_MAX;
        distance1 = element;
        distance2 = element + 1;
    }
    // Only layer index 1 counts as selected, which the layer test relies on when not all layers
    // are plotted.
    bool IsLayerSelected(int, int, int layer) const override { return layer == 1; }
};

// A structural interface: its liner (layer 0) carries the forces, its two joint sides
// (layers 1 and 2) the interface records 10 and 20.
class FakeStructuralInterface : public FakeLiners
{
public:
    FakeStructuralInterface() { layers = 3; }
    // Layer 0 answers only non-interface quantities; layers 1 and 2 answer only interface
    // quantities, with ids 10 and 20.
    bool InterfaceSide(int, int, int layer, bool interfaceQuantity, int &interfaceId) const override
    {
        if (layer == 0)
            return !interfaceQuantity;
        if (!interfaceQuantity)
            return false;
        interfaceId = 10 * layer;
        return true;
    }
    // For 6096 an interface id gives id + element, and any other quantity gives -element for the
    // whole element only, so element 0 reads 0. Everything else is DBL_MAX.
    void Values(int quantity, int, int element, int, int layer, int interfaceId, double &value1,
                double &value2, double &, double &) const override
    {
        value2 = DBL_MAX;
        if (quantity == 6096)
            value1 = interfaceId > 0 ? interfaceId + element : DBL_MAX;
        else
            value1 = layer == -1 ? -element : DBL_MAX; // no layer records
    }
};

} // namespace

TEST(LinerChart, StructuralInterfaceGraphsItsLinerOrItsTwoSides)
{
    // Each case pairs a quantity with the series names and first values it should produce: 6091
    // gives one liner series starting at -0 = 0, and 6096 gives two side series starting at 10 + 0
    // and 20 + 0.
    const struct
    {
        int quantity;
        std::vector<QString> names;
        std::vector<double> firstValues;
    } cases[] = {
        {6091, {"Stage 1 liner"}, {0}},
        {6096, {"Stage 1 positive side", "Stage 1 negative side"}, {10, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        FakeStructuralInterface source;
        CLinerChartInput input;
        input.chartKind = c.quantity;
        input.stages = {1};
        input.boundaries = {{0, 0x00FF00}};
        const CChartBuild build = BuildLinerChart(input, source);
        ASSERT_EQ(build.series.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(build.series[i].m_name, c.names[i]);
            ASSERT_EQ(build.series[i].m_y.size(), 20u);
            EXPECT_DOUBLE_EQ(build.series[i].m_y[0], c.firstValues[i]);
        }
    }
}

TEST(LinerChart, BendingMomentHasTwoPointsPerElementLabelledByNode)
{
    FakeLiners source;
    CLinerChartInput input;
    input.chartKind = 6092;
    input.stages = {1};
    input.boundaries = {{0, 0x00FF00}};
    const CChartBuild build = BuildLinerChart(input, source);
    ASSERT_EQ(build.series.size(), 1u);
    // Twenty elements with two end points each give 40 x values. Point 1 is element 0's far end,
    // at x = 1 and y = 10 + 0.5 for the whole element.
    EXPECT_EQ(build.series[0].m_x.size(), 40u);
    EXPECT_DOUBLE_EQ(build.data.GetX(0, 1), 1);
    EXPECT_DOUBLE_EQ(build.data.GetY(0, 1), 10.5);
    // The two end points of element 0 are labelled with its nodes 100 and 101.
    EXPECT_EQ(build.labels[0].lines, QStringList {"100"});
    EXPECT_EQ(build.labels[1].lines, QStringList {"101"});
    EXPECT_EQ(build.data.sets[0].label, "Stage 1");
    EXPECT_EQ(build.titleSuffix, "Liners stage 1");
    EXPECT_FALSE(build.data.sets[1].shown); // the passed-over set
}

TEST(LinerChart, AnElementInstalledLaterBreaksTheLine)
{
    FakeLiners source;
    source.lateElement = 5;
    CLinerChartInput input;
    input.chartKind = 6093;
    input.stages = {2, 3};
    input.boundaries = {{0, 0}};
    const CChartBuild build = BuildLinerChart(input, source);
    // Element 5 is absent at stage 2, so that stage's set has a hole there; at stage 3 it reads 30
    // + 5 + 1000 = 1035, and one-point labels join the node pair.
    EXPECT_EQ(build.data.GetY(0, 5), kHoleValue);
    EXPECT_DOUBLE_EQ(build.data.GetY(1, 5), 1035);
    EXPECT_EQ(build.labels[0].lines, QStringList {"100-101"});
}

TEST(LinerChart, InteractionWithAClosedEnvelopeOutline)
{
    FakeLiners source;
    source.elements = 3;
    CLinerChartInput input;
    input.chartKind = 6092;
    // The graph data kind supplies x: element 0 at stage 1 plots at x = -10 for both of its ends,
    // while y keeps the 6092 values.
    input.graphDataKind = 6091;
    input.lineStyle = kNoLines;
    input.stages = {1};
    input.showEnvelopes = true;
    input.boundaries = {{0, 0}};
    input.envelopes = {{"Liner 1: ACI", {QPointF(-1, 0), QPointF(0, 1), QPointF(1, 0)}}};
    const CChartBuild build = BuildLinerChart(input, source);
    // Both end moments of an element share the element's axial force.
    EXPECT_DOUBLE_EQ(build.data.GetX(0, 0), -10);
    EXPECT_DOUBLE_EQ(build.data.GetX(0, 1), -10);
    EXPECT_DOUBLE_EQ(build.data.GetY(0, 1), 10.5);
    EXPECT_EQ(build.data.sets[0].style.linePattern, chart::kLineNone);
    // The envelope set comes after the liner sets, closed on its first point.
    const int envelope = 2;
    EXPECT_EQ(build.data.sets[envelope].label, "Liner 1: ACI");
    // The three outline points plus a repeat of the first make four, so point 3 returns to x = -1.
    EXPECT_DOUBLE_EQ(build.data.GetX(envelope, 3), -1);
    EXPECT_EQ(build.data.sets[envelope].style.lineWidth, 2);
    EXPECT_EQ(build.series.back().m_x.size(), 4u);
    EXPECT_FALSE(build.series[0].m_lines);
}

TEST(LinerChart, LayersOfACompositeLiner)
{
    FakeLiners source;
    source.layers = 3;
    source.elements = 2;
    CLinerChartInput input;
    input.chartKind = 6091;
    input.stages = {1};
    input.plotAllLayers = true;
    input.boundaries = {{0, 0}};
    CChartBuild build = BuildLinerChart(input, source);
    // With every layer plotted there is one set per layer; set 1 is layer index 1, reading -(10 +
    // 0 + 0.02).
    EXPECT_EQ(build.data.sets[0].label, "Stage 1 Layer 1");
    EXPECT_EQ(build.data.sets[2].label, "Stage 1 Layer 3");
    EXPECT_DOUBLE_EQ(build.data.GetY(1, 0), -10.02);

    input.plotAllLayers = false;
    build = BuildLinerChart(input, source);
    // With only selected layers plotted, layer 1 alone keeps values, so set 0 is all holes and
    // hidden.
    EXPECT_EQ(build.data.GetY(0, 0), kHoleValue);
    EXPECT_DOUBLE_EQ(build.data.GetY(1, 0), -10.02);
    EXPECT_FALSE(build.data.sets[0].shown);
}

namespace {

// A request of the given kind with six named stages, stage 5 current.
CGraphDataRequest Request(int kind)
{
    CGraphDataRequest request;
    request.itemKind = kind;
    request.numStages = 6;
    request.currentStage = 5;
    for (int i = 1; i <= 6; ++i)
        request.stageNames << QStringLiteral("Stage %1").arg(i);
    return request;
}

QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

TEST(GraphDataDialog, BoltQuantitiesDependOnTheBoltTypes)
{
    CGraphDataRequest request = Request(5016);
    {
        // Scoped so this dialog is destroyed before a second one is built from the changed
        // request.
        CGraphDataDlg dialog(request);
        EXPECT_EQ(dialog.windowTitle(), "Graph Bolt Data");
        EXPECT_EQ(Items(dialog.findChild<QComboBox *>("16172")),
                  (QStringList {"Axial Force", "Axial Stress"}));
        EXPECT_EQ(dialog.findChild<QRadioButton *>("16173")->text(),
                  "Lines on graph same color as bolt");
    }
    // Complete bolt results widen the list to six quantities, and index 4 maps to 6086.
    request.boltResultsComplete = true;
    CGraphDataDlg dialog(request);
    EXPECT_EQ(Items(dialog.findChild<QComboBox *>("16172")).size(), 6);
    dialog.findChild<QComboBox *>("16172")->setCurrentIndex(4);
    EXPECT_EQ(dialog.GetVerticalQuantity(), 6086);
}

TEST(GraphDataDialog, ReferenceStageListsTheLaterStagesWithItsName)
{
    CGraphDataRequest request = Request(5020);
    // Only the stages after the reference, 4 to 6, are listed, each named against the reference
    // stage.
    request.referenceStage = 3;
    CGraphDataDlg dialog(request);
    QListWidget *list = dialog.GetStageList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Stage 4 - Stage 3");
    // The current stage 5 is ticked; ticking the first entry chooses stage 4.
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    dialog.accept();
    // The expectations index chosen from zero, so entries 3 and 4 are stages 4 and 5.
    EXPECT_TRUE(request.chosen[3]);
    EXPECT_TRUE(request.chosen[4]);
    EXPECT_FALSE(request.chosen[5]);
    EXPECT_EQ(request.vertical, 6196);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(GraphDataDialog, PointVersusStageChoosesEveryStageAndStageNumber)
{
    CGraphDataRequest request = Request(5020);
    // Point versus stage ticks every stage and fixes the horizontal quantity at 9089.
    request.pointVsStage = true;
    CGraphDataDlg dialog(request);
    for (int row = 0; row < dialog.GetStageList()->count(); ++row)
        EXPECT_EQ(dialog.GetStageList()->item(row)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.GetHorizontalQuantity(), 9089);
}

TEST(GraphDataDialog, RefusesTheSameDataOrMixedLayersOnBothAxes)
{
    QStringList said;
    // The handler records each message text instead of showing a box, and the previous handler is
    // restored before the checks.
    const QBX_MessageHandler old
        = QBX_SetMessageHandler([&said](const QString &text, QMessageBox::StandardButtons) {
              said << text;
              return QMessageBox::Ok;
          });
    CGraphDataRequest request = Request(5018);
    request.linerInterfaces = true;
    CGraphDataDlg dialog(request);
    auto *horizontal = dialog.findChild<QComboBox *>("16463");
    // Bending moment on the horizontal axis: the line style jumps to "No lines on graph".
    horizontal->setCurrentIndex(2);
    EXPECT_EQ(dialog.GetLineStyle(), 6202);
    EXPECT_TRUE(dialog.findChild<QRadioButton *>("16728")->isChecked());
    // Each refused accept produces one message and does not accept the dialog.
    horizontal->setCurrentIndex(1); // Axial Force against Axial Force
    dialog.accept();
    horizontal->setCurrentIndex(4); // Joint Normal Stress against Axial Force
    dialog.accept();
    QBX_SetMessageHandler(old);
    EXPECT_EQ(said.value(0), "You cannot have the same data on both axes");
    EXPECT_TRUE(said.value(1).startsWith("You cannot have joint data on one axis"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST(GraphDataDialog, CopyDataHandsOverTheTickedStages)
{
    CGraphDataRequest request = Request(5017);
    std::vector<int> copied;
    // The callback records which stages the copy button hands over.
    request.copyData = [&copied](const std::vector<int> &stages) { copied = stages; };
    CGraphDataDlg dialog(request);
    // After the first button, copy hands over all six stages; after the third button it hands over
    // none.
    dialog.findChild<QPushButton *>("16029")->click();
    dialog.findChild<QPushButton *>("16196")->click();
    EXPECT_EQ(copied, (std::vector<int> {1, 2, 3, 4, 5, 6}));
    dialog.findChild<QPushButton *>("16503")->click();
    copied.clear();
    dialog.findChild<QPushButton *>("16196")->click();
    EXPECT_TRUE(copied.empty());
}
