// The results view inside the program's own windows: a generated model opened through the
// application shows its quantity in the toolbar combo and its stages in the tabs, and the menus,
// the combo and the tabs all reach the view; switching stages keeps the status counts and the
// boundary measures of the stages shown.
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"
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

#include <set>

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

TEST_F(ResultsViewAppTest, StageTabsKeepTheStatusCountsAndTheBoundaryMeasuresOfTheStagesShown)
{
    // Without support elements the stages' displacements are read only for the boundary
    // measures, which only the information report shows.
    const fixtures::FixtureResult fx = FixtureBuilder()
                                           .opening(ElementKind::Tri6, 400)
                                           .kirschField(10, 0.5)
                                           .stages(4)
                                           .write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    app = std::make_unique<CLumiscopeApp>();
    app->SetCommandLine({fx.modelFile});
    ASSERT_TRUE(app->InitInstance()) << messages.join("\n").toStdString();
    auto *view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    auto *frame = qobject_cast<CChildFrame *>(app->GetMdiArea()->activeSubWindow());
    ASSERT_NE(frame, nullptr);
    CLumiscopeDoc *doc = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    const CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    const int opened = view->m_nStage;

    // Back and forth over the tabs: the status bar counts the nodes and elements of each stage
    // as the mesh counts them (the opening goes at stage 2).
    std::set<int> shown {opened};
    for (int stage : {3, 1, 3, 2, 1, 2}) {
        frame->GetStageTabs()->setCurrentIndex(stage - frame->GetFirstStage());
        ASSERT_EQ(view->m_nStage, stage);
        shown.insert(stage);
        int nodes = 0, elements = 0;
        ASSERT_TRUE(mesh->JXMesh::CountStageNodesAndElements(stage - 1, nodes, elements));
        EXPECT_EQ(view->StageStatusText(),
                  QString("Stage: %1, Number of elements: %2  Number of nodes: %3")
                      .arg(stage)
                      .arg(elements)
                      .arg(nodes))
            << "stage " << stage;
    }
    ASSERT_FALSE(shown.count(4));
    int nodes1 = 0, nodes2 = 0, elements1 = 0, elements2 = 0;
    mesh->JXMesh::CountStageNodesAndElements(0, nodes1, elements1);
    mesh->JXMesh::CountStageNodesAndElements(1, nodes2, elements2);
    EXPECT_LT(elements2, elements1);
    EXPECT_LT(nodes2, nodes1);

    // Switching reads no displacements; the table of measures works out those of the stages
    // shown, and only those, as the document works them out on its own.
    for (int stage = 1; stage <= 4; ++stage)
        EXPECT_TRUE(doc->GetStageSupportResults()[std::size_t(stage - 1)].displacements.empty())
            << "stage " << stage;
    CLumiscopeDoc alone;
    ASSERT_TRUE(alone.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    const std::vector<std::vector<StageSupportRecord>> &table = doc->GetStageSupportRecordTable();
    ASSERT_EQ(table.size(), 5u);
    for (int stage = 0; stage <= 4; ++stage) {
        const std::vector<StageSupportRecord> &records = table[std::size_t(stage)];
        ASSERT_EQ(records.size(), 2u);
        const std::vector<StageSupportRecord> wanted = alone.UpdateStageSupportRecords(stage - 1);
        for (std::size_t b = 0; b < records.size(); ++b) {
            EXPECT_EQ(records[b].IsComputed(), stage == 0 || shown.count(stage) > 0)
                << "stage " << stage;
            if (!records[b].IsComputed())
                continue;
            EXPECT_EQ(records[b].perimeter, wanted[b].perimeter) << "stage " << stage;
            EXPECT_EQ(records[b].area, wanted[b].area) << "stage " << stage;
            EXPECT_EQ(records[b].centroid, wanted[b].centroid) << "stage " << stage;
        }
    }
    // A stage shown later is added when the table is next asked for.
    frame->GetStageTabs()->setCurrentIndex(4 - frame->GetFirstStage());
    EXPECT_TRUE(doc->GetStageSupportRecordTable()[4].front().IsComputed());
}
