// Contour labels in several results windows of one model: the labels are the model's, each window
// shows them with the values of its own stage.
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "geometry/manager/entity_manager.h"
#include "support/temp_environment.h"
#include "tools/text_box_tool.h"
#include "views/results_view.h"
#include "views/results_view_host.h"

#include "quiet_view_host.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <vector>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// A uniform field scaled by the stage: Sigma 1 is 10 MPa everywhere in stage 1, 20 in stage 2
// and 30 in stage 3.
constexpr double kSigma1 = 10;

class ResultsViewContourLabelsTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        fx = FixtureBuilder()
                 .rectangle(ElementKind::Tri3, 4, 4)
                 .uniformField(kSigma1, 0.5)
                 .stages(3, {1, 2, 3})
                 .write(path("m/model"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        doc = new CLumiscopeDoc;
        QBX_MessageHandler previous = QBX_SetMessageHandler(
            [](const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        ASSERT_TRUE(doc->OnOpenDocument(fx.modelFile));
        QBX_SetMessageHandler(previous);
    }
    void TearDown() override
    {
        views.clear();
        delete doc.data();
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    CLumiscopeView *NewWindow(int stage)
    {
        auto view = std::make_unique<CLumiscopeView>(doc.data());
        view->SetHost(&host);
        view->resize(300, 200);
        view->OnInitialUpdate();
        view->GoToStage(stage);
        views.push_back(std::move(view));
        return views.back().get();
    }
    CMeasure_ContourLabels *AddLabel(CLumiscopeView &view, double x, double y)
    {
        auto *label
            = dynamic_cast<CMeasure_ContourLabels *>(doc->CreateNewTool(CMeasure::kContourLabels));
        if (!label)
            return nullptr;
        label->SetStartPoint(x, y);
        label->SetEndPoint(x, y);
        doc->SetNewToolOwner(&view);
        doc->SetNewToolSelectable(true);
        view.UpdateContourLabelValue(*label);
        doc->FinishNewTool();
        return label;
    }

    fixtures::FixtureResult fx;
    QPointer<CLumiscopeDoc> doc;
    QuietViewHost host;
    std::vector<std::unique_ptr<CLumiscopeView>> views;
};

} // namespace

// A window whose labels take new values at its next paint takes them from its own stage, even
// when another window has looked a value up in its stage meanwhile (the data tip under the mouse
// there): the labels of the window at stage 3 show 30, not the 10 of the other window's stage 1.
TEST_F(ResultsViewContourLabelsTest, ALabelTakesItsWindowsStageWhateverAnotherLookedUpBefore)
{
    CLumiscopeView *first = NewWindow(2);
    CLumiscopeView *second = NewWindow(1);
    std::vector<CMeasure_ContourLabels *> labels
        = {AddLabel(*first, 40, 30), AddLabel(*second, 60, 20)};
    ASSERT_NE(labels[0], nullptr);
    ASSERT_NE(labels[1], nullptr);
    second->grab();
    first->grab();
    ASSERT_EQ(doc->GetLastDrawnView(), first);
    for (const CMeasure_ContourLabels *label : labels)
        EXPECT_DOUBLE_EQ(label->GetValue(), 2 * kSigma1);

    first->GoToStage(3);
    EXPECT_DOUBLE_EQ(second->GetValueAtPoint(50, 25), kSigma1);
    first->grab();
    ASSERT_EQ(doc->GetLastDrawnView(), first);
    for (const CMeasure_ContourLabels *label : labels)
        EXPECT_DOUBLE_EQ(label->GetValue(), 3 * kSigma1);
}
