// Graph Liners Outside Capacity Envelopes on a lined tunnel, chosen from the liner's pop-up on the
// real main window: the ACI 318 envelope charted is that of the liner's own section, in MN and
// MN.m, and the liner's forces lie inside it.
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "document/lumiscope_doc.h"
#include "fixtures/support_fixture.h"
#include "model/capacity_envelope_list.h"
#include "model/liner_property.h"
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

class MainRoadCapacityEnvelopeTest : public MainRoadTest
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

TEST_F(MainRoadCapacityEnvelopeTest, AciEnvelopeIsThatOfTheLinersSection)
{
    fixtures::SupportSetup support;
    support.liner = true;
    const fixtures::FixtureResult fx
        = KirschTunnel(1200).support(support).archive().write(path("lined"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = OpenZoomedResultsView(fx.archiveFile, doc);
    ASSERT_NE(view, nullptr);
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
    const CLinerProperty &liner = doc->GetModelRecord()->GetModelProperties().linerProperties[0];
    const double h = liner.thickness; // a strip 1 m wide
    const double fc = liner.peakCompressiveStrength; // MPa
    const double steel = h * 8.0 / 360.0; // the reference section's steel ratio
    const double fy = 413.685; // 60 ksi
    const Range e = RangeOf(envelope);
    EXPECT_NEAR(e.minY, -0.9 * fy * steel, 1e-3);
    EXPECT_NEAR(e.maxY, 0.8 * 0.7 * (0.85 * fc * (h - steel) + fy * steel), 1e-3);
    // Well below what the concrete alone carries, 0.85 fc h, and bending below that force at
    // half the thickness.
    EXPECT_LT(e.maxY, 0.85 * fc * h);
    EXPECT_LT(std::max(-e.minX, e.maxX), 0.85 * fc * h * h / 2);
    EXPECT_GT(e.maxX, 0.01);

    // The liner's points of the stage lie within the envelope's extent.
    const Range l = RangeOf(series.front());
    ASSERT_FALSE(series.front().m_x.empty());
    EXPECT_GT(l.minY, 0.0);
    EXPECT_LT(l.maxY, e.maxY);
    EXPECT_LT(l.maxX, e.maxX);
}
