// Graph Liners Outside Capacity Envelopes on a lined tunnel, chosen from the liner's pop-up on the
// real main window: the ACI 318 envelope charted is that of the reference section, drawn in the
// model's force and moment units (whatever the liner), and the liner's forces lie inside it.
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "document/lumiscope_doc.h"
#include "fixtures/support_fixture.h"
#include "framework/settings/unit_system.h"
#include "model/capacity_envelope_list.h"
#include "model/model_record.h"
#include "views/results_view.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace mainroad;

namespace {

// A unit system of the model file, and what a kip and an inch are in its force and length units.
struct Units
{
    const char *name;
    int system;
    double perKip;
    double perInch;
};

void PrintTo(const Units &units, std::ostream *out)
{
    *out << units.name;
}

class MainRoadCapacityEnvelopeTest : public MainRoadTest, public testing::WithParamInterface<Units>
{
};

struct Range
{
    double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
};
Range RangeOf(const CChartSeries &series)
{
    Range r;
    for (double x : series.m_x) {
        r.minX = std::min(r.minX, x);
        r.maxX = std::max(r.maxX, x);
    }
    for (double y : series.m_y) {
        r.minY = std::min(r.minY, y);
        r.maxY = std::max(r.maxY, y);
    }
    return r;
}

} // namespace

// The reference section's figures are kips and kip-inches: pure tension -432 kips, the axial cap
// 771.456 kips and the balanced point (3473.50 kip-in, 287.06 kips). A kip is 4.4482216152605 kN;
// an inch 0.0254 m or 1/12 ft.
TEST_P(MainRoadCapacityEnvelopeTest, TheAciEnvelopeIsTheReferenceSectionsInTheModelsUnits)
{
    const Units units = GetParam();
    fixtures::SupportSetup support;
    support.liner = true;
    const fixtures::FixtureResult fx
        = KirschTunnel(1200).unitSystem(units.name).support(support).archive().write(path("lined"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = OpenZoomedResultsView(fx.archiveFile, doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(doc->GetUnitSystem().GetSystem(), units.system);
    ASSERT_TRUE(ChooseStage(kStages));
    const QPoint onLiner
        = view->GetTransform().WorldToScreen(kRadius * std::cos(0.3), kRadius * std::sin(0.3));
    AnswerModal([&] { EXPECT_TRUE(ChooseFromContextMenu(view, onLiner, 44461)); },
                [&](QWidget *dialog) {
                    auto *list = dialog->findChild<QListWidget *>("items");
                    ASSERT_NE(list, nullptr);
                    ASSERT_GT(list->count(), 0);
                    EXPECT_TRUE(list->item(0)->text().endsWith(": ACI 318 99"));
                    list->item(0)->setCheckState(Qt::Checked);
                    static_cast<QDialog *>(dialog)->accept();
                });
    QApplication::processEvents();
    auto *chart = qobject_cast<CZivavevView *>(app->GetActiveView());
    ASSERT_NE(chart, nullptr);
    const std::vector<CChartSeries> &series = chart->GetSeries();
    ASSERT_GE(series.size(), 2u);
    const CChartSeries &envelope = series.back();
    ASSERT_TRUE(envelope.m_name.endsWith(": ACI 318 99"));

    // The chart is axial force (vertical) against moment; the envelope's points are (M, N).
    const double perKipInch = units.perKip * units.perInch;
    const Range e = RangeOf(envelope);
    EXPECT_NEAR(e.minY, -432.0 * units.perKip, 1e-6 * 432.0 * units.perKip);
    EXPECT_NEAR(e.maxY, 771.456 * units.perKip, 1e-6 * 771.456 * units.perKip);
    ASSERT_GT(envelope.m_x.size(), 999u);
    EXPECT_NEAR(envelope.m_x[999], 3473.50 * perKipInch, 0.006 * perKipInch);
    EXPECT_NEAR(envelope.m_y[999], 287.06 * units.perKip, 0.006 * units.perKip);

    // The liner's points of the stage lie within the envelope's extent.
    const Range l = RangeOf(series.front());
    ASSERT_FALSE(series.front().m_x.empty());
    EXPECT_GT(l.minY, 0.0);
    EXPECT_LT(l.maxY, e.maxY);
    EXPECT_LT(l.maxX, e.maxX);
}

INSTANTIATE_TEST_SUITE_P(
    UnitSystems, MainRoadCapacityEnvelopeTest,
    testing::Values(Units {"Metric MPa", kUnitsMetricMPa, 4.4482216152605e-3, 0.0254},
                    Units {"Metric kPa", kUnitsMetricKPa, 4.4482216152605, 0.0254},
                    Units {"Imperial ksf", kUnitsImperialKsf, 1.0, 1.0 / 12.0}),
    [](const testing::TestParamInfo<Units> &info) {
        return QString(info.param.name).remove(' ').toStdString();
    });
