// The results view inside the program's own windows: a generated model opened through the
// application shows its quantity in the toolbar combo and its stages in the tabs, and the menus,
// the combo and the tabs all reach the view.
#include "fixtures/fields.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "results/data_ids.h"
#include "shell/child_frame.h"
#include "shell/framework_main_frame.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "support/pixel_probe.h"
#include "support/temp_environment.h"
#include "views/results_view.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

class ResultsViewAppTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        app.reset();
        QBX_SetMessageHandler(m_old);
        TempEnvironment::TearDown();
    }

    std::unique_ptr<CLumiscopeApp> app;
    QStringList messages;

private:
    QBX_MessageHandler m_old;
};

} // namespace

TEST_F(ResultsViewAppTest, MenusComboAndTabsReachTheView)
{
    const fixtures::FixtureResult fx = FixtureBuilder()
                                           .rectangle(ElementKind::Tri6, 8, 4, 40, 20)
                                           .linearField()
                                           .stages(3)
                                           .write(path("model"));
    ASSERT_TRUE(fx.ok);
    app = std::make_unique<CLumiscopeApp>();
    app->SetCommandLine({fx.modelFile});
    ASSERT_TRUE(app->InitInstance()) << messages.join("\n").toStdString();
    auto *view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    EXPECT_EQ(view->m_nDataType, dataid::kSigma1);

    // The stage tabs show every stage; choosing one moves the view.
    auto *frame = qobject_cast<CChildFrame *>(app->GetMdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetStageTabs(), nullptr);
    EXPECT_EQ(frame->GetStageTabs()->count(), 3);
    frame->GetStageTabs()->setCurrentIndex(2);
    EXPECT_EQ(view->m_nStage, 3);
    view->onCommand(resultsview::kPreviousStage);
    EXPECT_EQ(frame->GetStageTabs()->currentIndex(), 1);

    // A menu command goes to the active view.
    EXPECT_TRUE(RouteFrameCommand(resultsview::kTotalDisplacement));
    EXPECT_EQ(view->m_nDataType, dataid::kTotalDisplacement);

    // The toolbar's combo offers the view's list and passes a choice back.
    auto *main = qobject_cast<CMainFrame *>(app->GetMainFrame());
    ASSERT_NE(main, nullptr);
    CDataTypeComboBox *combo = main->GetQuantityCombo();
    ASSERT_NE(combo, nullptr);
    main->FillDataTypeCombo();
    ASSERT_GT(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Sigma 1");
    combo->setCurrentIndex(combo->findText("Horizontal Displacement"));
    main->OnSelChangeDataTypeCombo();
    EXPECT_EQ(view->m_nDataType, dataid::kHorizontalDisplacement);

    // The painted picture shows the field of the chosen stage.
    view->m_ViewItems.m_bShowLegend = false;
    const QImage image = view->grab().toImage();
    const fixtures::FieldSetup field = fx.stageField(2);
    const CContourSettings &settings = view->m_ContourSettings;
    const double span = settings.m_maximum - settings.m_minimum;
    ASSERT_GT(span, 0);
    int probed = 0;
    for (double x = 3; x < 40; x += 4) {
        const double y = 9;
        const double t = (fixtures::displacementAt(field, x, y).ux - settings.m_minimum) / span
            * settings.m_num_contours;
        if (std::abs(t - std::round(t)) < 0.2)
            continue;
        const int band = std::clamp(int(std::floor(t)), 0, settings.m_num_contours - 1);
        const QColor expected = ColourToQColor(settings.GetBandBrush(band).colour);
        EXPECT_TRUE(testsupport::colorsNear(
            testsupport::colorAt(image, view->GetTransform().WorldToScreen(x, y)), expected, 4))
            << "x " << x;
        ++probed;
    }
    EXPECT_GT(probed, 3);
}
