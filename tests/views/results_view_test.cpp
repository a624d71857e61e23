// The results view on generated models: the first quantity and the quantity list per model kind,
// colour scales remembered per quantity, stage tabs and animation, status texts, the painted
// bands against the field, the legend title, data tips, zoom margins and keys.
#include "../results/results_mesh_fixture.h"
#include "comma_decimal_locale.h"

#include "display/ent_axis.h"
#include "display/ent_stress_block.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"
#include "mesh/mesh_support.h"
#include "results/data_ids.h"
#include "support/pixel_probe.h"
#include "support/recording_paint_device.h"
#include "support/temp_environment.h"
#include "views/results_view.h"
#include "views/results_view_host.h"

#include "quiet_view_host.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <clocale>
#include <cmath>
#include <functional>

using namespace resultsmeshtest;
using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Records what the view asks of its frames.
class RecordingHost : public QuietViewHost
{
public:
    // Every status text the view sets, in the order it sets them.
    QStringList statusTexts;
    int comboFills = 0;
    // The arguments of the last SetStageTabs call; the tests mostly read first to see at which
    // stage the tabs begin.
    int first = 0, last = 0, current = 0;
    // Scripts the Stage Settings dialog: when dialogAccepts is set, the values become dialogAnswer
    // and true is returned, otherwise the values are untouched and false is returned, as on
    // Cancel.
    bool dialogAccepts = false;
    CStageSettingsValues dialogAnswer;

    void SetStatusText(const QString &text) override { statusTexts.append(text); }
    void FillDataTypeCombo() override { ++comboFills; }
    // What CreatePreviewPictures reports; the preview test turns it on so that the first paint
    // writes the picture.
    bool preview = false;
    bool CreatePreviewPictures() const override { return preview; }
    bool SetStageTabs(QWidget *, int f, int l, int c) override
    {
        first = f, last = l, current = c;
        return true;
    }
    bool RunStageSettingsDialog(QWidget *, CStageSettingsValues &values) override
    {
        if (dialogAccepts)
            values = dialogAnswer;
        return dialogAccepts;
    }
    // Stands in for the user in the User Data dialog (no dialog when empty).
    std::function<bool(CLumiscopeDoc &, bool &, int &)> userDataDialog;
    // display and selected are reset before asking, so with no userDataDialog the call returns
    // false with nothing chosen.
    bool RunUserDataDialog(QWidget *, CLumiscopeDoc &doc, bool &display, int &selected) override
    {
        display = false;
        selected = -1;
        return userDataDialog && userDataDialog(doc, display, selected);
    }
    // Command ids the view posts, in order; the iteration-warning tests compare them.
    std::vector<int> posted;
    bool PostCommand(QWidget *, int id) override
    {
        posted.push_back(id);
        return true;
    }
};

// An opened model with its results mesh built from the same fixture, and a view on it.
struct OpenedModel
{
    // The written fixture files, and through stageField the exact field that painted and tipped
    // values are checked against.
    fixtures::FixtureResult fx;
    CLumiscopeDoc doc;
    std::unique_ptr<CLumiscopeView> view;
    RecordingHost host;
};

// Writes the fixture under folder/model, opens it while collecting any messages, runs prepare on
// the results mesh, then builds a view of the given size on it with the recording host.
std::unique_ptr<OpenedModel> Open(const FixtureBuilder &builder, const QString &folder,
                                  QSize size = {400, 300},
                                  const std::function<void(CResultsMesh &)> &prepare = {})
{
    auto m = std::make_unique<OpenedModel>();
    m->fx = builder.write(folder + "/model");
    EXPECT_TRUE(m->fx.ok) << m->fx.error.toStdString();
    // The messages shown while opening are gathered only so that a failed open prints them.
    QStringList messages;
    // The test's own handler (if any) answers what the view asks later.
    QBX_MessageHandler previous
        = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
              messages.append(text);
              return QMessageBox::Ok;
          });
    EXPECT_TRUE(m->doc.OnOpenDocument(m->fx.modelFile)) << messages.join("\n").toStdString();
    // The earlier handler is restored before the view exists, so any question asked from
    // OnInitialUpdate reaches the handler the test installed.
    QBX_SetMessageHandler(previous);
    // The view shows the mesh the open built from the model and its stage files.
    EXPECT_NE(m->doc.GetResultsMesh(), nullptr) << "the open built no results mesh";
    // prepare runs only when given and when a mesh was built; the EXPECT_NE above records the
    // missing mesh without stopping the test.
    if (CResultsMesh *shown = m->doc.GetResultsMesh(); prepare && shown)
        prepare(*shown);
    m->view = std::make_unique<CLumiscopeView>(&m->doc);
    m->view->SetHost(&m->host);
    m->view->resize(size);
    // Called after SetHost and resize, so the stage tabs and status texts set during the initial
    // update reach the recording host.
    m->view->OnInitialUpdate();
    return m;
}

// grab renders the widget off screen through its paint path, which is how the tests trigger a
// paint and get its picture.
QImage Paint(CLumiscopeView &view)
{
    return view.grab().toImage();
}

} // namespace

class ResultsViewTest : public TempEnvironment
{
protected:
    // Each test gets its own temporary folder name, cleared in TearDown before the base class
    // tears down.
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
    }
    void TearDown() override
    {
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }
};

TEST_F(ResultsViewTest, FirstQuantityFollowsTheModelKind)
{
    // A plain stress model starts on Sigma 1 at stage 1 with no reference stage.
    auto stress = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2), path("s"));
    EXPECT_EQ(stress->view->m_nDataType, dataid::kSigma1);
    EXPECT_EQ(stress->view->windowTitle(), "Sigma 1");
    EXPECT_EQ(stress->view->m_nStage, 1);
    EXPECT_EQ(stress->view->m_nRefStage, 0);

    auto groundwater = Open(FixtureBuilder()
                                .rectangle(ElementKind::Tri3, 4, 2)
                                .groundwater(fixtures::Groundwater::Only)
                                .stages(1),
                            path("g"));
    EXPECT_EQ(groundwater->view->m_nDataType, dataid::kPressureHead);
    EXPECT_FALSE(groundwater->view->m_ViewItems.m_bShowStressBlock);
    // Painted before the entity check, since the checks below inspect the stress block entities
    // the paint leaves in the document.
    Paint(*groundwater->view);
    CEntityManager &entities = groundwater->doc.GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        if (entities.GetEntity(i)->GetKind() == CEnt_StressBlock::kKind)
            EXPECT_FALSE(entities.GetEntity(i)->IsSelectable());

    // A finite-element groundwater analysis with stresses also starts on the pressure head.
    auto both = Open(FixtureBuilder()
                         .rectangle(ElementKind::Tri3, 4, 2)
                         .groundwater(fixtures::Groundwater::WithStress)
                         .stages(1),
                     path("b"));
    EXPECT_EQ(both->view->m_nDataType, dataid::kPressureHead);
    EXPECT_TRUE(both->view->m_ViewItems.m_bShowStressBlock);

    auto ssr = Open(FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2)
                        .stages(2)
                        .strengthReduction({1.0, 1.2, 1.4, 1.6}, 1.3),
                    path("r"));
    // The document works out the critical index from the four factors and the critical value 1.3;
    // the stage checks run only when it finds one.
    const int critical = ssr->doc.GetCriticalSRFIndex();
    EXPECT_EQ(ssr->view->m_nDataType, dataid::kMaxShearStrain);
    if (critical >= 0) {
        // After two ordinary stages the first strength-reduction stage is 3; it becomes the
        // reference for displacements only, and the view starts on the critical factor's stage, 3
        // plus the index.
        EXPECT_EQ(ssr->view->m_nRefStage, 3);
        EXPECT_EQ(ssr->view->m_nRefStageAppliesTo, resultsview::kRefDisplacementsOnly);
        EXPECT_EQ(ssr->view->m_nStage, 3 + critical);
        EXPECT_EQ(ssr->host.first, 3); // tabs from the first strength-reduction stage
    }
}

TEST_F(ResultsViewTest, DataListOffersTheQuantitiesOfTheModelKind)
{
    auto stress = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("s"));
    const std::vector<CDataListEntry> list = stress->view->GetDataList();
    // At least twelve entries are needed for the indices read below.
    ASSERT_GE(list.size(), 12u);
    EXPECT_EQ(list[0].name, "Sigma 1");
    EXPECT_EQ(list[0].dataId, dataid::kSigma1);
    EXPECT_TRUE(list[4].groupEnd); // Deviatoric Stress closes the stress group
    EXPECT_EQ(list[11].name, "Ubiquitous Joints");
    EXPECT_EQ(stress->view->GetCurrentDataListIndex(), 0);
    int id = -1;
    bool end = false;
    // One past the end yields "Error" and leaves id as it was.
    EXPECT_EQ(stress->view->GetDataListItem(int(list.size()), id, end), "Error");
    EXPECT_EQ(id, -1);

    // A choice reaches the quantity; a stale list length is ignored.
    stress->view->SelectDataListItem(1, int(list.size()));
    EXPECT_EQ(stress->view->m_nDataType, dataid::kSigma3);
    stress->view->SelectDataListItem(0, int(list.size()) + 1);
    EXPECT_EQ(stress->view->m_nDataType, dataid::kSigma3);

    auto groundwater = Open(FixtureBuilder()
                                .rectangle(ElementKind::Tri3, 4, 2)
                                .groundwater(fixtures::Groundwater::Only)
                                .stages(1),
                            path("g"));
    bool hasSigma1 = false, hasPressureHead = false;
    for (const CDataListEntry &entry : groundwater->view->GetDataList()) {
        hasSigma1 |= entry.dataId == dataid::kSigma1;
        hasPressureHead |= entry.dataId == dataid::kPressureHead;
    }
    EXPECT_FALSE(hasSigma1);
    EXPECT_TRUE(hasPressureHead);
}

TEST_F(ResultsViewTest, ColourScaleIsRememberedPerQuantity)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("m"));
    CLumiscopeView &view = *m->view;
    // These settings belong to Sigma 1, the quantity shown on opening, and are expected back when
    // Sigma 1 is chosen again.
    view.m_ContourSettings.m_range_mode = contour::kRangeCustom;
    view.m_ContourSettings.SetDataRange(-5, 15);
    view.m_ContourSettings.m_num_contours = 10;
    view.m_ContourSettings.SetSchemeName("Cold to Hot", true);

    // A stress quantity keeps a locked range; a displacement unlocks it.
    view.m_ContourSettings.m_lock_range = true;
    view.SetContourQuantity(dataid::kSigma3);
    EXPECT_TRUE(view.m_ContourSettings.m_lock_range);
    view.SetContourQuantity(dataid::kTotalDisplacement);
    EXPECT_FALSE(view.m_ContourSettings.m_lock_range);
    // Shown for the first time: Hot to Cold with the automatic range of the stage.
    EXPECT_EQ(view.m_ContourSettings.GetSchemeName(), contour::kHotToCold);
    EXPECT_EQ(view.m_ContourSettings.m_range_mode, contour::kRangeAutoStage);

    // Sigma 1 gets back the custom scheme, range and contour count it had before the switch.
    view.SetContourQuantity(dataid::kSigma1);
    EXPECT_EQ(view.m_ContourSettings.GetSchemeName(), "Cold to Hot");
    EXPECT_EQ(view.m_ContourSettings.m_range_mode, contour::kRangeCustom);
    EXPECT_EQ(view.m_ContourSettings.m_minimum, -5);
    EXPECT_EQ(view.m_ContourSettings.m_maximum, 15);
    EXPECT_EQ(view.m_ContourSettings.m_num_contours, 10);
}

TEST_F(ResultsViewTest, StrengthFactorWithoutReferenceStageIsReversed)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2), path("m"));
    CLumiscopeView &view = *m->view;
    // Without a reference stage the strength factor's colour table is reversed.
    view.SetContourQuantity(dataid::kStrengthFactor);
    EXPECT_TRUE(view.IsColourTableReversed());
    view.m_ContourSettings.m_minimum = 0.0;
    view.m_ContourSettings.m_maximum = 6.0;
    // Only the exact 0 to 6 range counts as strength-factor mode; 0 to 5 does not.
    EXPECT_TRUE(view.IsStrengthFactorMode());
    view.m_ContourSettings.m_maximum = 5.0;
    EXPECT_FALSE(view.IsStrengthFactorMode());
    view.m_nRefStage = 1;
    EXPECT_FALSE(view.IsColourTableReversed());
}

// Five stages give tabs 1 to 5; with a reference stage the tab numbering shifts by the rule chosen
// for what the reference applies to.
TEST_F(ResultsViewTest, StageTabsMapToStagesByTheReferenceStage)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(5), path("m"));
    CLumiscopeView &view = *m->view;
    EXPECT_EQ(m->host.first, 1);
    EXPECT_EQ(m->host.last, 5);

    // Visible 4, reference 2 for all data types: the tabs begin after the reference at stage 3, so
    // tab 2 is stage 3 + 1 = 4.
    view.ApplyStageSettings(4, 2, resultsview::kRefAllDataTypes, 0.5);
    EXPECT_EQ(view.GetFirstTabStage(), 3);
    EXPECT_EQ(m->host.first, 3);
    view.OnStageTabSelected(2);
    EXPECT_EQ(view.m_nStage, 4);

    // For displacements only the tabs begin at the reference stage itself, 2, so tab 2 is stage 3.
    view.ApplyStageSettings(4, 2, resultsview::kRefDisplacementsOnly, 0.5);
    EXPECT_EQ(view.GetFirstTabStage(), 2);
    view.OnStageTabSelected(2);
    EXPECT_EQ(view.m_nStage, 3);

    // While the dialog's result is applied, tab notifications do not move the view.
    view.m_bTabSyncLock = true;
    view.OnStageTabSelected(1);
    EXPECT_EQ(view.m_nStage, 3);
    view.m_bTabSyncLock = false;
}

TEST_F(ResultsViewTest, PageKeysStopAtTheReferenceStageAndTheLastTab)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(4), path("m"));
    CLumiscopeView &view = *m->view;
    // Previous at stage 1 stays there, and five Next commands on four stages stop at 4.
    view.onCommand(resultsview::kPreviousStage);
    EXPECT_EQ(view.m_nStage, 1);
    for (int i = 0; i < 5; ++i)
        view.onCommand(resultsview::kNextStage);
    EXPECT_EQ(view.m_nStage, 4);
    // With reference 3 for all types the first tab is stage 4, so Previous from 4 does not move.
    view.ApplyStageSettings(4, 3, resultsview::kRefAllDataTypes, 0.5);
    view.onCommand(resultsview::kPreviousStage);
    EXPECT_EQ(view.m_nStage, 4);
}

TEST_F(ResultsViewTest, AnimationStepsThroughTheTabsAndStopsOnTheFirstAnimatedStage)
{
    // Three ordinary stages plus five strength-reduction stages make the eight stages counted
    // below.
    auto m = Open(FixtureBuilder()
                      .rectangle(ElementKind::Tri3, 4, 2)
                      .stages(3)
                      .strengthReduction({1.0, 1.1, 1.2, 1.3, 1.4}, 1.25),
                  path("m"));
    CLumiscopeView &view = *m->view;
    ASSERT_EQ(view.GetNumStages(true), 8);
    // A period of 0 seconds gives the minimum timer period checked below.
    view.ApplyStageSettings(1, 0, resultsview::kRefAllDataTypes, 0.0);
    view.onCommand(resultsview::kAnimateSrfTabs);
    ASSERT_TRUE(view.m_bAnimating);
    EXPECT_EQ(view.GetAnimationTimerInterval(), resultsview::kMinimumTimerPeriodMs);
    std::vector<int> stages;
    for (int i = 0; i < 8; ++i) {
        view.OnAnimationStep();
        stages.push_back(view.m_nStage);
    }
    // The steps run 2 to 8, then wrap to 4, the first strength-reduction stage after the three
    // ordinary ones, not to 1.
    EXPECT_EQ(stages, (std::vector<int> {2, 3, 4, 5, 6, 7, 8, 4}));

    // Escape in the idle mode stops it, back on the first animated stage.
    view.OnAnimationStep();
    view.OnAnimationStep();
    view.SendEscapeKey();
    EXPECT_FALSE(view.m_bAnimating);
    EXPECT_EQ(view.m_nStage, 1); // Escape stops as "Animate Tabs" does: all tabs
    EXPECT_FALSE(view.m_bAnimateSRFTabsOnly);
}

TEST_F(ResultsViewTest, AnimationWithoutStrengthReductionWrapsAfterTheReferenceStage)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(4), path("m"));
    CLumiscopeView &view = *m->view;
    // Visible 3, reference 1: the tabs begin at 2, and the 0.5 s period becomes a 500 ms timer.
    view.ApplyStageSettings(3, 1, resultsview::kRefAllDataTypes, 0.5);
    view.onCommand(resultsview::kAnimateTabs);
    EXPECT_EQ(view.GetAnimationTimerInterval(), 500);
    // From 3 the steps go to 4 and then wrap to 2, the first tab after the reference stage.
    view.OnAnimationStep();
    view.OnAnimationStep();
    EXPECT_EQ(view.m_nStage, 2);
    // A second Animate Tabs command stops the animation and leaves the stage where it was.
    view.onCommand(resultsview::kAnimateTabs);
    EXPECT_FALSE(view.m_bAnimating);
    EXPECT_EQ(view.m_nStage, 2);
}

TEST_F(ResultsViewTest, StageSettingsTakeTheDialogAnswerInWholeMilliseconds)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(3), path("m"));
    CLumiscopeView &view = *m->view;
    // The recording host accepts with these answers, standing in for the user.
    m->host.dialogAccepts = true;
    m->host.dialogAnswer.visibleStage = 3;
    m->host.dialogAnswer.referenceStage = 1;
    m->host.dialogAnswer.appliesTo = resultsview::kRefDisplacementsOnly;
    m->host.dialogAnswer.animationSeconds = 1.2345;
    view.onCommand(resultsview::kStageSettings);
    // 1.2345 s is 1234.5 ms and is cut to 1234, not rounded up.
    EXPECT_EQ(view.m_nAnimationPeriod, 1234);
    EXPECT_EQ(view.m_nStage, 3);
    EXPECT_EQ(view.m_nRefStage, 1);
    // Displacements only, so the tabs begin at reference stage 1 and stage 3 is tab 3.
    EXPECT_EQ(m->host.first, 1);
    EXPECT_EQ(m->host.current, 3);

    m->host.dialogAnswer.animationSeconds = 0.0015;
    view.onCommand(resultsview::kStageSettings);
    // 0.0015 s is 1.5 ms and is cut to 1.
    EXPECT_EQ(view.m_nAnimationPeriod, 1);

    // Cancel changes nothing.
    m->host.dialogAccepts = false;
    view.onCommand(resultsview::kStageSettings);
    EXPECT_EQ(view.m_nStage, 3);
}

TEST_F(ResultsViewTest, StatusTextsOfDisplacementsAndYieldCounts)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).linearField().stages(2),
                  path("m"));
    CLumiscopeView &view = *m->view;
    // Before any paint there is no cursor value, so the help prompt is shown.
    EXPECT_EQ(view.CursorValueText(), "For Help, press F1");
    const QString stage = view.StageStatusText();
    // A 4 by 2 rectangle of Tri3 elements has 8 cells split in two, hence 16 elements.
    EXPECT_TRUE(stage.startsWith("Stage: 1, Number of elements: 16  Number of nodes: "))
        << stage.toStdString();

    view.SetContourQuantity(dataid::kTotalDisplacement);
    Paint(view);
    const QString total = view.CursorValueText();
    // A total displacement reports only a maximum, after a paint has filled in the values.
    EXPECT_TRUE(total.startsWith("Stage: 1, Maximum Total Displacement ")) << total.toStdString();
    EXPECT_FALSE(total.contains("Minimum"));

    // With reference stage 1 the horizontal displacement is differential and also reports its
    // minimum.
    view.ApplyStageSettings(2, 1, resultsview::kRefAllDataTypes, 0.5);
    view.SetContourQuantity(dataid::kHorizontalDisplacement);
    Paint(view);
    const QString differential = view.CursorValueText();
    EXPECT_TRUE(
        differential.startsWith("Stage: 2, Maximum (differential) Horizontal Displacement "))
        << differential.toStdString();
    EXPECT_TRUE(differential.contains(", Minimum: "));

    view.m_DisplaySettings.m_yielded_points = false;
    view.m_DisplaySettings.m_yielded_bolts = false;
    view.m_DisplaySettings.m_yielded_liners = false;
    view.m_DisplaySettings.m_yielded_joints = false;
    // With every yield display off the help prompt is shown; turning on joints alone reports that
    // none yielded.
    EXPECT_EQ(view.YieldCountsText(), "For Help, press F1");
    view.m_DisplaySettings.m_yielded_joints = true;
    EXPECT_EQ(view.YieldCountsText(), "No yielded joint elements ");
}

TEST_F(ResultsViewTest, PaintedBandsFollowTheFieldAndTheLegendNamesTheQuantity)
{
    // A Tri6 mesh over 40 by 20 with the linear field, so the exact value is known at any point.
    const double width = 40, height = 20;
    auto m = Open(
        FixtureBuilder().rectangle(ElementKind::Tri6, 8, 4, width, height).linearField().stages(1),
        path("m"), {500, 300});
    CLumiscopeView &view = *m->view;
    const fixtures::FieldSetup field = m->fx.stageField(1);
    struct Case
    {
        int dataId;
        std::function<double(double, double)> exact;
    };
    const Case cases[] = {
        {dataid::kHorizontalDisplacement,
         [&](double x, double y) { return fixtures::displacementAt(field, x, y).ux; }},
        {dataid::kVerticalDisplacement,
         [&](double x, double y) { return fixtures::displacementAt(field, x, y).uy; }},
    };
    // The floating legend would cover some probes.
    view.m_ViewItems.m_bShowLegend = false;
    // For each quantity the band painted at a probe must match the band the exact value falls in.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataId);
        view.SetContourQuantity(c.dataId);
        const QImage image = Paint(view);
        const CContourSettings &settings = view.m_ContourSettings;
        ASSERT_NE(settings.m_minimum, DBL_MAX);
        const double span = settings.m_maximum - settings.m_minimum;
        ASSERT_GT(span, 0);
        int probed = 0;
        for (double fx = 0.1; fx < 0.95; fx += 0.1) {
            for (double fy = 0.15; fy < 0.9; fy += 0.2) {
                const double x = fx * width, y = fy * height;
                // The value's position on the contour scale: with 10 contours, a value 37 % of the
                // way up gives t = 3.7 and band 3, while t = 3.1 lies within 0.2 of a boundary and
                // is skipped.
                const double t
                    = (c.exact(x, y) - settings.m_minimum) / span * settings.m_num_contours;
                // Probes close to a band boundary could land on either side.
                if (std::abs(t - std::round(t)) < 0.2)
                    continue;
                // Values at or beyond the ends fall in the first or last band.
                const int band = std::clamp(int(std::floor(t)), 0, settings.m_num_contours - 1);
                const QPoint pixel = view.GetTransform().WorldToScreen(x, y);
                // The colours may differ by at most 4 per channel.
                const QColor expected = ColourToQColor(settings.GetBandBrush(band).colour);
                EXPECT_TRUE(
                    testsupport::colorsNear(testsupport::colorAt(image, pixel), expected, 4))
                    << "at " << x << ", " << y << " band " << band << " got "
                    << testsupport::colorAt(image, pixel).name().toStdString() << " expected "
                    << expected.name().toStdString();
                ++probed;
            }
        }
        // The grid holds 9 by 4 = 36 probes; more than 10 must survive the boundary skip for the
        // check to mean anything.
        EXPECT_GT(probed, 10);
    }

    // The legend's title names the quantity.
    view.m_ViewItems.m_bShowLegend = true;
    view.SetContourQuantity(dataid::kSigma1);
    // The recording device keeps the text calls of OnDraw, so the legend title can be found
    // without reading pixels.
    testsupport::RecordingPaintDevice device(500, 300);
    {
        QPainter painter(&device);
        view.OnDraw(painter);
    }
    bool titled = false;
    for (const testsupport::PaintCall &call : device.calls())
        titled |= call.kind == testsupport::PaintCall::Kind::Text && call.text.contains("Sigma 1");
    EXPECT_TRUE(titled);
}

TEST_F(ResultsViewTest, RepaintReusesTheScenePictureUntilSomethingChanges)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2), path("m"));
    CLumiscopeView &view = *m->view;
    Paint(view);
    // A second paint with nothing changed reuses the stored scene picture.
    const int renders = view.GetSceneRenderCount();
    Paint(view);
    EXPECT_EQ(view.GetSceneRenderCount(), renders);
    // A new stage and a zoom each cost exactly one more render.
    view.GoToStage(2);
    Paint(view);
    EXPECT_EQ(view.GetSceneRenderCount(), renders + 1);
    view.onCommand(resultsview::kZoomIn);
    Paint(view);
    EXPECT_EQ(view.GetSceneRenderCount(), renders + 2);
}

TEST_F(ResultsViewTest, AnIdleViewWorksOutTheShapesTheNextStageFillsFrom)
{
    auto m
        = Open(FixtureBuilder().rectangle(ElementKind::Tri6, 12, 6, 40, 20).stages(3), path("m"));
    CLumiscopeView &view = *m->view;
    // Shown, so that the view can go idle and do the deferred work the test waits for.
    view.show();
    const QImage opened = Paint(view);
    EXPECT_EQ(view.GetSceneShapeBuilds(), 0);
    // Left idle, the view works the shapes out once, with the very same picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetSceneShapeBuilds() == 1; }, 5000));
    EXPECT_EQ(Paint(view), opened);
    // A further wait shows the idle build is not repeated.
    QTest::qWait(800);
    EXPECT_EQ(view.GetSceneShapeBuilds(), 1);
    // The next stage only works out its values.
    view.GoToStage(2);
    Paint(view);
    // The shapes built for stage 1 are reused, and only one fill of the new values is counted.
    EXPECT_EQ(view.GetSceneShapeBuilds(), 1);
    EXPECT_EQ(view.GetSceneShapeFills(), 1);

    // A view resized again and again works them out only once it stays idle.
    const int builds = view.GetSceneShapeBuilds();
    // Resizes in quick succession do not trigger the build; it comes once after they stop.
    for (int width : {420, 440, 460}) {
        view.resize(width, 300);
        Paint(view);
        EXPECT_EQ(view.GetSceneShapeBuilds(), builds);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.GetSceneShapeBuilds() == builds + 1; }, 5000));
    view.GoToStage(3);
    Paint(view);
    // Stage 3 fills from the rebuilt shapes, the second fill so far.
    EXPECT_EQ(view.GetSceneShapeFills(), 2);
}

TEST_F(ResultsViewTest, DataTipShowsTitleValueAndUnit)
{
    auto m
        = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 8, 4, 40, 20).linearField().stages(1),
               path("m"));
    CLumiscopeView &view = *m->view;
    view.SetContourQuantity(dataid::kHorizontalDisplacement);
    const fixtures::FieldSetup field = m->fx.stageField(1);
    // The coordinates are echoed with three decimals in the tip.
    const double x = 13.3, y = 7.7;
    const double exact = fixtures::displacementAt(field, x, y).ux;
    const QString tip = view.GetDataTipValueText(x, y);
    // Displacements take the legend's exponential notation with two decimals.
    const QString expected = QStringLiteral("Horizontal Displacement = ")
        + QString::asprintf("%.2e", exact) + QLatin1Char(' ')
        + m->doc.GetDataUnitLabel(dataid::kHorizontalDisplacement)
        + QStringLiteral("\n(x,y)= (13.300, 7.700)");
    EXPECT_EQ(tip, expected);

    // The same text under a comma-decimal locale.
    {
        const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
        EXPECT_EQ(view.GetDataTipValueText(x, y), expected);
    }

    // Outside the mesh the value reads Undefined, with a space before the line break.
    EXPECT_EQ(view.GetDataTipValueText(-50, -50),
              "Horizontal Displacement = Undefined \n(x,y)= (-50.000, -50.000)");
}

TEST_F(ResultsViewTest, ZoomAllKeepsTheModelClearOfTheRulerStrips)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2, 40, 20).stages(1), path("m"),
                  {400, 400});
    CLumiscopeView &view = *m->view;
    view.m_ViewItems.m_bShowAxes = true;
    // Both rulers must take room for the fit below to prove anything.
    const QMargins ruler = view.GetRulerMargins();
    ASSERT_GT(ruler.left(), 0);
    ASSERT_GT(ruler.bottom(), 0);
    view.onCommand(resultsview::kZoomAll);
    const QPoint bottomLeft = view.GetTransform().WorldToScreen(0, 0);
    const QPoint topRight = view.GetTransform().WorldToScreen(40, 20);
    EXPECT_GE(bottomLeft.x(), ruler.left());
    // Screen y grows downwards, so world y 0 must sit above the bottom strip, whose top is 400
    // minus its height.
    EXPECT_LE(bottomLeft.y(), 400 - ruler.bottom());
    EXPECT_LE(topRight.x(), 400);
    EXPECT_GE(topRight.y(), 0);
    // The strips themselves are painted.
    const QImage image = Paint(view);
    // Probed in the middle of each strip: the left one at height 200, the bottom one at x 300.
    EXPECT_NE(testsupport::colorAt(image, QPoint(ruler.left() / 2, 200)), QColor(Qt::white));
    EXPECT_NE(testsupport::colorAt(image, QPoint(300, 400 - ruler.bottom() / 2)),
              QColor(Qt::white));

    // Without excavations, Zoom Excavation acts as Zoom All.
    const QBX_WorldRect all = view.GetTransform().GetWorldWindow();
    // Zoom In first, so returning to the Zoom All window shows that Zoom Excavation refitted it.
    view.onCommand(resultsview::kZoomIn);
    view.onCommand(resultsview::kZoomExcavation);
    const QBX_WorldRect again = view.GetTransform().GetWorldWindow();
    EXPECT_DOUBLE_EQ(again.left, all.left);
    EXPECT_DOUBLE_EQ(again.top, all.top);
}

TEST_F(ResultsViewTest, KeysSendEventsByMeaning)
{
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_Asterisk), resultsview::kAsterixKey);
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_U), resultsview::kUndoKey);
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_Delete), resultsview::kDelKey);
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_Escape), resultsview::kEscapeKey);
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_Return), resultsview::kEnterKey);
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_F6), 0); // Zoom Excavation's accelerator
    EXPECT_EQ(resultsview::EventCodeOfKey(Qt::Key_Z), 0);
    // TimerPeriod turns 0 into 10 and passes 1 through unchanged.
    EXPECT_EQ(resultsview::TimerPeriod(0), 10);
    EXPECT_EQ(resultsview::TimerPeriod(1), 1);
}

TEST_F(ResultsViewTest, ViewOfADocumentWithoutResultsMeshPaintsEmpty)
{
    CLumiscopeDoc doc; // never opened: no results mesh, no stages
    RecordingHost host;
    CLumiscopeView view(&doc);
    view.SetHost(&host);
    view.resize(200, 150);
    // With no mesh the view still starts on Sigma 1.
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_nDataType, dataid::kSigma1);
    // Nothing but the background: no bands, no legend, no boundaries.
    const QImage picture = Paint(view);
    ASSERT_FALSE(picture.isNull());
    const QColor background = testsupport::colorAt(picture, QPoint(0, 0));
    // Every pixel must equal the corner colour exactly, tolerance 0.
    EXPECT_EQ(testsupport::countPixels(picture, background, 0), picture.width() * picture.height());
    EXPECT_EQ(view.GetDataTipValueText(1, 1), "Sigma 1 = Undefined \n(x,y)= (1.000, 1.000)");
    // Commands and a quantity change on an empty document leave stage 1 and empty texts.
    view.onCommand(resultsview::kNextStage);
    view.onCommand(resultsview::kZoomAll);
    view.SetContourQuantity(dataid::kTotalDisplacement);
    EXPECT_EQ(view.m_nStage, 1);
    EXPECT_EQ(view.YieldCountsText(), QString());
    EXPECT_EQ(view.CursorValueText(), QString());
}

TEST_F(ResultsViewTest, ViewWithoutDocumentPaintsEmpty)
{
    // Even with no document, painting gives a picture and Next Stage keeps stage 1.
    CLumiscopeView bare(nullptr);
    bare.resize(100, 100);
    bare.OnInitialUpdate();
    EXPECT_FALSE(bare.grab().toImage().isNull());
    bare.onCommand(resultsview::kNextStage);
    EXPECT_EQ(bare.m_nStage, 1);
}

TEST_F(ResultsViewTest, FirstPaintWritesThePreviewPictureUnlessANewerOneExists)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).linearField().stages(1),
                  path("m"));
    // The picture goes next to the model file with .jpg appended and is 120 by 120 pixels.
    const QString picture = m->fx.modelFile + ".jpg";
    m->host.preview = true;
    Paint(*m->view);
    QImage written;
    ASSERT_TRUE(written.load(picture, "JPEG"));
    EXPECT_EQ(written.size(), QSize(120, 120));
    EXPECT_EQ(m->view->m_ViewItems.m_bShowLegend, true); // hidden only while the picture is made

    // A picture newer than the model is kept.
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("mine");
    file.close();
    // setFileTime needs the file open, hence the reopen.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // One hour in the future makes the picture newer than the model, so the write is refused and
    // "mine" survives.
    file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_FALSE(m->view->WritePreviewPicture());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mine");
    file.close();

    // An older one is rewritten; without the preference nothing is written.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Thirty days old: older than the model, so the picture is written again.
    file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_TRUE(m->view->WritePreviewPicture());
    ASSERT_TRUE(written.load(picture, "JPEG"));
    m->host.preview = false;
    QFile::remove(picture);
    // With the host preference off nothing is written, even with no picture present.
    EXPECT_FALSE(m->view->WritePreviewPicture());
    EXPECT_FALSE(QFile::exists(picture));
}

TEST_F(ResultsViewTest, GrayscalePaintKeepsTheColoursOfTheSettings)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).linearField().stages(1),
                  path("m"));
    CLumiscopeView &view = *m->view;
    Paint(view);
    // The settings' brushes are kept so they can be compared after the grayscale paint.
    const auto colours = view.m_ContourSettings.m_brushes;
    view.onCommand(resultsview::kGrayscale);
    const QImage grey = Paint(view);
    EXPECT_EQ(view.m_ContourSettings.m_brushes, colours);
    EXPECT_FALSE(view.m_ContourSettings.m_grayscale);
    const QPoint centre = view.GetTransform().WorldToScreen(50, 25);
    const QColor probe = testsupport::colorAt(grey, centre);
    // Equal channels at the probe show the picture itself was painted in grey.
    EXPECT_EQ(probe.red(), probe.green());
    EXPECT_EQ(probe.green(), probe.blue());
}

TEST_F(ResultsViewTest, TwoViewsOfOneModelPaintTheirOwnQuantities)
{
    auto m
        = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 8, 4, 40, 20).linearField().stages(1),
               path("m"));
    CLumiscopeView second(&m->doc);
    RecordingHost host;
    second.SetHost(&host);
    second.resize(400, 300);
    second.OnInitialUpdate();
    m->view->SetContourQuantity(dataid::kHorizontalDisplacement);
    second.SetContourQuantity(dataid::kVerticalDisplacement);

    // Draws a view onto a recording device and joins its texts with "|", dropping the ground
    // elevation caption.
    auto titles = [](CLumiscopeView &view) {
        testsupport::RecordingPaintDevice device(400, 300);
        QPainter painter(&device);
        view.OnDraw(painter);
        painter.end();
        // The ground elevation line's caption is drawn under the legend; the fixed nodes of the
        // outline carry no labels.
        QStringList texts = device.texts();
        texts.removeIf([](const QString &text) { return text.startsWith("Ground Elevation"); });
        return texts.join("|");
    };
    // The legend's two title lines, in order.
    EXPECT_TRUE(titles(*m->view).startsWith("Horizontal|Displacement|"));
    EXPECT_TRUE(titles(second).startsWith("Vertical|Displacement|"));
    // Asked again after the second view drew, to show the second view's quantity did not leak into
    // the first.
    EXPECT_TRUE(titles(*m->view).startsWith("Horizontal|Displacement|"));

    // Each view's picture keeps its own bands: the linear field differs along x and y.
    const QImage first = Paint(*m->view);
    const QImage other = Paint(second);
    EXPECT_NE(first, other);
    // Repainting the first view gives the same picture as before.
    EXPECT_EQ(Paint(*m->view), first);
}

TEST_F(ResultsViewTest, ClosedViewLeavesNoSettingsBehindInTheMesh)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).linearField().stages(2),
                  path("m"));
    CResultsMesh *mesh = m->doc.GetResultsMesh();
    ASSERT_NE(mesh, nullptr);
    auto second = std::make_unique<CLumiscopeView>(&m->doc);
    second->resize(200, 150);
    second->OnInitialUpdate();
    second->grab();
    const void *address = second.get();
    // The mesh keeps a result set per view, found by the view's address.
    CResultSet *set = mesh->FindResultSet(address);
    ASSERT_NE(set, nullptr);
    // Closing the view is expected to change this mouse mode to 5010.
    m->doc.SetMouseMode(44);
    second.reset();
    EXPECT_FALSE(set->IsActive());
    EXPECT_EQ(set->m_pSettings, nullptr);
    EXPECT_FALSE(set->IsBuilt());
    EXPECT_EQ(m->doc.GetMouseMode(), 5010);
    // The other view still paints its own bands.
    EXPECT_FALSE(Paint(*m->view).isNull());
    // The first view's set keeps its settings.
    EXPECT_NE(mesh->FindResultSet(m->view.get())->m_pSettings, nullptr);
}

TEST_F(ResultsViewTest, FloatingLegendDraggedOffTheWindowComesBackInside)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("m"),
                  {400, 500});
    CLumiscopeView &view = *m->view;
    Paint(view);
    const QRect before = view.GetLegendTracker();
    // Dragging starts from the legend's centre.
    const QPoint grab = before.center();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(&view, grab + QPoint(600, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, grab + QPoint(600, 0));
    const QRect after = view.GetLegendTracker();
    EXPECT_EQ(after.size(), before.size());
    // 600 px to the right would leave a 400 px window; the legend is pulled back so its right edge
    // is at most pixel 399.
    EXPECT_LE(after.right(), 399);
    EXPECT_EQ(after.top(), before.top());
    EXPECT_GT(after.left(), before.left());

    // Dragged past the top-left corner it stays clear of the ruler's strip.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, after.center());
    // Released 900 px up and left: the legend stops at the top edge and at the left ruler strip.
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, after.center() - QPoint(900, 900));
    EXPECT_EQ(view.GetLegendTracker().top(), 0);
    EXPECT_EQ(view.GetLegendTracker().left(), view.GetRulerMargins().left());
}

TEST_F(ResultsViewTest, DataTipAtTheSidewallReadsTheKirschStress)
{
    const double p = 10, k = 0.5;
    auto m = Open(FixtureBuilder().opening(ElementKind::Tri6, 2000).kirschField(p, k).stages(2),
                  path("m"));
    CLumiscopeView &view = *m->view;
    view.GoToStage(2);
    const fixtures::FieldSetup field = m->fx.stageField(2);
    // Just inside the rock at the sidewall, where the closed form gives p (3 - k).
    const double x = field.cx + field.radius * 1.01, y = field.cy;
    const double exact = fixtures::principalStresses(fixtures::stressAt(field, x, y)).sigma1;
    const QString tip = view.GetDataTipValueText(x, y);
    ASSERT_TRUE(tip.startsWith("Sigma 1 = ")) << tip.toStdString();
    bool ok = false;
    // "Sigma 1 = " is 10 characters; the number runs from there to the next space.
    const double shown = tip.mid(10, tip.indexOf(' ', 10) - 10).toDouble(&ok);
    ASSERT_TRUE(ok) << tip.toStdString();
    EXPECT_NEAR(exact, p * (3 - k), 0.05 * p * (3 - k));
    // Linear interpolation over the sub-triangles of this coarse mesh is within 0.25 % here.
    EXPECT_NEAR(shown, exact, 0.005 * exact);
}

TEST_F(ResultsViewTest, PrintedPageShowsTheViewsQuantity)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).linearField().stages(1),
                  path("m"));
    // Screen resolution keeps the page in the view's own pixel scale.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = path("page.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(m->view->PrintTo(printer));
    // An outside reader finds the legend's title and its numbers on the page.
    const QString reader = QStandardPaths::findExecutable("pdftotext");
    // The test needs an external PDF-to-text reader on the path.
    ASSERT_FALSE(reader.isEmpty()) << "pdftotext is missing: run scripts/install-deps.sh";
    QProcess text;
    // -layout keeps the page's text layout, and "-" sends the text to standard output.
    text.start(reader, {"-layout", pdf, "-"});
    // Up to 60 s for the reader to finish.
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains("Sigma 1")) << page.toStdString();
    // Any decimal number shows the legend values were printed.
    EXPECT_TRUE(QRegularExpression("\\d+\\.\\d+").match(page).hasMatch()) << page.toStdString();
    // The window's own picture is drawn again afterwards.
    EXPECT_FALSE(Paint(*m->view).isNull());
}

// ---- iteration warnings, user data, legend height, vector scales

namespace {

// Answers every message box with the given button and keeps the texts.
struct MessageRecorder
{
    QStringList texts;
    // Installs a handler that records every text and answers the fixed button.
    explicit MessageRecorder(QMessageBox::StandardButton answer)
    {
        previous = QBX_SetMessageHandler(
            [this, answer](const QString &text, QMessageBox::StandardButtons) {
                texts.append(text);
                return answer;
            });
    }
    // Puts back the handler that answered before, so that no later test meets a real box.
    ~MessageRecorder() { QBX_SetMessageHandler(previous); }
    // Not copyable: the handler captures this object's address, and each copy's destructor would
    // restore the earlier handler again.
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;
    QBX_MessageHandler previous;
};

// The opening sentence each iteration warning starts with.
const QString kIterationQuestionStart
    = QStringLiteral("The number of iterations exceeded the maximum number allowable.");

} // namespace

TEST_F(ResultsViewTest, IterationLimitInTheLogAsksOnceAndYesPostsLogFile)
{
    // Yes is the answer, which is expected to post a command to the host.
    MessageRecorder messages(QMessageBox::Yes);
    auto m = Open(FixtureBuilder()
                      .rectangle(ElementKind::Tri3, 4, 2)
                      .stages(3)
                      .iterationLimit(2)
                      .iterationLimit(3),
                  path("m"));
    // Two iteration-limit entries in the fixture still give a single question.
    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.texts[0].startsWith(kIterationQuestionStart));
    EXPECT_TRUE(
        messages.texts[0].endsWith("Would you like to view the log file for more details?"));
    // Answering Yes posts command 44055 once.
    EXPECT_EQ(m->host.posted, std::vector<int>({44055}));

    // A second window on the open model does not ask again.
    CLumiscopeView second(&m->doc);
    second.SetHost(&m->host);
    second.resize(400, 300);
    // The second view's initial update neither asks nor posts again.
    second.OnInitialUpdate();
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(m->host.posted.size(), 1u);
}

TEST_F(ResultsViewTest, IterationWarningAnsweredNoPostsNothing)
{
    MessageRecorder messages(QMessageBox::No);
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).iterationLimit(1),
                  path("m"));
    ASSERT_EQ(messages.texts.size(), 1);
    // Answered No, nothing is posted.
    EXPECT_TRUE(m->host.posted.empty());
}

TEST_F(ResultsViewTest, IterationWarningPerModelKind)
{
    struct Case
    {
        const char *name;
        FixtureBuilder builder;
        int questions;
    };
    // The number of questions expected per model kind.
    const Case cases[] = {
        {"converged", FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2), 0},
        {"groundwater only",
         FixtureBuilder()
             .rectangle(ElementKind::Tri3, 4, 2)
             .groundwater(fixtures::Groundwater::Only)
             .iterationLimit(1),
         1},
        // The log of an archived model is read from the extracted copy.
        {"archive",
         FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).iterationLimit(2).archive(),
         1},
        // Both logs carry the warning: each is asked about.
        {"groundwater with stress",
         FixtureBuilder()
             .rectangle(ElementKind::Tri3, 4, 2)
             .groundwater(fixtures::Groundwater::WithStress)
             .iterationLimit(1),
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per case, so each case counts only its own questions.
        MessageRecorder messages(QMessageBox::No);
        auto m = Open(c.builder, path(c.name));
        EXPECT_EQ(messages.texts.size(), c.questions) << messages.texts.join("|").toStdString();
        for (const QString &text : messages.texts)
            EXPECT_TRUE(text.startsWith(kIterationQuestionStart));
    }
}

TEST_F(ResultsViewTest, MissingAnalysisLogIsReportedWithItsPath)
{
    MessageRecorder messages(QMessageBox::Ok);
    // No log files are written, so one message names the missing .log file and nothing is posted.
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).logs(false),
                  path("m"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Unable to read file:\n"));
    EXPECT_TRUE(messages.texts[0].endsWith(".log"));
    EXPECT_TRUE(m->host.posted.empty());
}

TEST_F(ResultsViewTest, UserFunctionsAreOfferedAndAFunctionGoneFallsBackToSigma1)
{
    // The user functions are stored under this settings key before the model is opened, so the
    // view offers them.
    const QString key = CLumiscopeDoc::BuildSettingsKey(9325);
    ASSERT_TRUE(WriteUserFunctionsRegistry(
        key, {{CUserDataFunction::kRegistry, QStringLiteral("Twice S1"), QStringLiteral("2*s1")}}));
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2), path("m"));
    CLumiscopeView &view = *m->view;
    const int last = view.GetDataListLastIndex();
    int id = 0;
    bool groupEnd = true;
    // The function is the last entry, given id 6018, and does not close a group.
    EXPECT_EQ(view.GetDataListItem(last, id, groupEnd), "Twice S1");
    EXPECT_EQ(id, 6018);
    EXPECT_FALSE(groupEnd);

    view.SelectDataListItem(last);
    EXPECT_EQ(view.m_nDataType, 6018);
    // Selecting it makes it the shown quantity with user index 0, and the list index is found
    // back.
    EXPECT_EQ(view.m_nUserDataIndex, 0);
    EXPECT_EQ(view.FindDataListIndex(), last);

    // The function left the settings while the list still offers it.
    ClearUserFunctionsRegistry(key);
    // The list still offers the function, but selecting it now falls back to 6011.
    view.SelectDataListItem(last);
    EXPECT_EQ(view.m_nDataType, 6011);
    view.BuildDataList();
    // Rebuilding the list drops the gone function, one entry fewer.
    EXPECT_EQ(view.GetDataListLastIndex(), last - 1);
}

TEST_F(ResultsViewTest, LegendHeightIsRememberedForTheNextWindow)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("a"));
    ASSERT_NE(m->doc.GetLegend(), nullptr);
    // 200 is the height the next window should start with.
    m->view->SetLegendTracker(QRect(40, 20, 126, 200));
    m->view->SaveLegendHeight();

    auto next = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("b"));
    // A new window on another model starts with the saved height.
    EXPECT_EQ(next->view->GetLegendTracker().height(), 200);
}

TEST_F(ResultsViewTest, PaintBringsTheDeformationScaleUpToDate)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("m"));
    CLumiscopeView &view = *m->view;
    view.m_DisplaySettings.m_deform_mesh = true;
    // Scaling mode 0 with factor 7.5: the paint is expected to make the scale 7.5.
    view.m_DisplaySettings.m_deformation_scaling = 0;
    view.m_DisplaySettings.m_deformation_scale_factor = 7.5;
    view.Invalidate(true);
    Paint(view);
    EXPECT_DOUBLE_EQ(view.m_DisplaySettings.GetDeformationScale(), 7.5);
}

// The first two nodes of element 0: an edge of the mesh.
std::pair<int, int> FirstEdge(const CResultsMesh &mesh)
{
    // Room for up to eight nodes; the element must report at least three.
    std::array<std::int32_t, 8> nodes {};
    int material = 0;
    EXPECT_GE(mesh.GetElementNodes(0, 0, material, nodes, false), 3);
    return {nodes[0], nodes[1]};
}

// Each groundwater condition kind of the mesh lights its own flag, and only that one.
TEST_F(ResultsViewTest, GroundwaterConditionFlagsFollowTheKindsInTheMesh)
{
    struct Case
    {
        int type;
        bool onEdge;
        // Order: total head, zero pressure, flow, infiltration, unknown.
        std::array<bool, 5> expected; // total head, zero pressure, flow, infiltration, unknown
    };
    const Case cases[] = {
        {CGWBC::None, false, {false, false, false, false, false}},
        {CGWBC::TotalHead, false, {true, false, false, false, false}},
        {CGWBC::ElevationHead, false, {false, true, false, false, false}},
        {CGWBC::Flow, false, {false, false, true, false, false}},
        {CGWBC::Undefined, false, {false, false, false, false, true}},
        {CGWBC::NormalInfiltration, true, {false, false, false, true, false}},
        {CGWBC::VerticalInfiltration, true, {false, false, false, true, false}},
    };
    // n gives each case its own folder.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto m = Open(FixtureBuilder()
                          .rectangle(ElementKind::Tri3, 2, 2)
                          .groundwater(fixtures::Groundwater::Only),
                      path(QString::number(n++)), {400, 300}, [&c](CResultsMesh &mesh) {
                          // All node conditions are cleared first, so only the one placed below
                          // can light a flag.
                          for (CMeshNode &node : mesh.GetMutableNodes())
                              node.MutableExtras().groundwater = CStageGWBCs();
                          const auto [a, b] = FirstEdge(mesh);
                          CGWBC condition;
                          condition.type = c.type;
                          // Node conditions go on node a; infiltration conditions go on the edge
                          // from a to b.
                          if (!c.onEdge) {
                              mesh.GetMutableNodes()[std::size_t(a)].MutableExtras().groundwater
                                  = CStageGWBCs(condition);
                              return;
                          }
                          std::vector<int> first {a}, second {b};
                          std::vector<CMeshEdge *> edges;
                          // The edge across a and b must be found for the infiltration case to be
                          // placed.
                          ASSERT_GT(mesh.FindEdgesAcrossLinkedNodes(first, second, edges), 0);
                          edges.front()->MutableExtras().groundwater = CStageGWBCs(condition);
                      });
        const CDisplaySettings &d = m->view->m_DisplaySettings;
        EXPECT_EQ((std::array<bool, 5> {d.m_has_total_head_bc, d.m_has_zero_pressure_bc,
                                        d.m_has_nodal_flow_bc, d.m_has_infiltration_bc,
                                        d.m_has_unknown_bc}),
                  c.expected);
    }
}

// Loads on mesh edges are line loads; without traction groups there are no distributed loads,
// and a model without liners or liner conditions offers none of their displays.
TEST_F(ResultsViewTest, EdgeLoadsAreLineLoadsAndAbsentSupportClearsItsFlags)
{
    // A model with no loads, liners or liner conditions clears all four flags.
    auto plain = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 2, 2).stages(2), path("a"));
    const CDisplaySettings &p = plain->view->m_DisplaySettings;
    EXPECT_FALSE(p.m_has_line_loads);
    EXPECT_FALSE(p.m_has_distributed_loads);
    EXPECT_FALSE(p.m_has_liner_moments);
    EXPECT_FALSE(p.m_has_liners);

    auto loaded = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 2, 2).stages(2), path("b"),
                       {400, 300}, [](CResultsMesh &mesh) {
                           const auto [a, b] = FirstEdge(mesh);
                           // No load in stage 1, a load from stage 2 on.
                           CStagedValue<double> factor(0.0);
                           factor.SetAtStage(1, true, 1.0);
                           mesh.GetSupport().SetEdgeLoads(a, b, factor, factor, 0, -10, 2, 1);
                       });
    // An edge load makes line loads appear, but not distributed loads.
    EXPECT_TRUE(loaded->view->m_DisplaySettings.m_has_line_loads);
    EXPECT_FALSE(loaded->view->m_DisplaySettings.m_has_distributed_loads);
}

// The coordinate labels take the style stored under the application's settings.
TEST_F(ResultsViewTest, CoordinateLabelStyleIsReadFromTheApplicationsSettings)
{
    QBX_App app;
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(app.GetRegistryKeyPath(QBX_App::kKeyCoordinates), true));
        // show is on and decimals 5; the view is expected to read both at initialisation.
        ASSERT_TRUE(key.WriteBool(QStringLiteral("show"), 1));
        ASSERT_TRUE(key.WriteInt(QStringLiteral("num decimals"), 5));
    }
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 2, 2).stages(1), path("m"));
    EXPECT_TRUE(m->view->m_pTransform->GetShowCoordinateLabels());
    EXPECT_EQ(m->view->m_pTransform->GetCoordinateLabelStyle().decimals, 5);
}

// The line commands that do not fit the picked result line leave its popup, sub-menus included.
TEST(ResultsViewMenus, UnrelatedCommandsLeaveThePopup)
{
    QMenu menu;
    // Each action's data is its command id.
    auto add = [](QMenu &to, int id) { to.addAction(QString::number(id))->setData(id); };
    add(menu, 100);
    add(menu, 200);
    QMenu *sub = menu.addMenu("More");
    add(*sub, 300);
    add(*sub, 400);
    // Removes actions whose ids are listed, also inside sub-menus; "More" stays.
    CCommonLumiscopeView::RemoveMenuCommands(menu, {200, 400});
    QStringList left;
    for (QAction *action : menu.actions())
        left << action->text();
    for (QAction *action : sub->actions())
        left << action->text();
    EXPECT_EQ(left, QStringList({"100", "More", "300"}));
}

// A user function is tried with test values before it is shown; what cannot be evaluated is
// named and the fall-back quantity is shown instead.
TEST_F(ResultsViewTest, UserDataEquationIsCheckedBeforeItIsShown)
{
    // A single-stage and a three-stage model, for the checks that depend on the stage count.
    auto single = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(1), path("one"));
    auto staged
        = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(3), path("three"));
    struct Case
    {
        const char *equation;
        bool multiStage;
        int referenceStage;
        QMessageBox::StandardButton answer;
        QStringList messages;
        int shownId;
    };
    const QString notValid = QStringLiteral("The variable or function \"%1\" is not valid");
    const QString singleStage
        = QStringLiteral("The variable \"dsxx\"\nis not valid for single stage models!");
    const QString askReference
        = QStringLiteral("The variable \"dsxx\" requires that you set the reference stage to 1 "
                         "or greater\nWould you like to change the reference stage?");
    const Case cases[] = {
        {"sqrt(fabs(s3)) + sxx - syy", true, 0, QMessageBox::Ok, {}, dataid::kUserData},
        // A numerical fault alone is named, and the function is shown all the same.
        {"sxx / 0", true, 0, QMessageBox::Ok, {"unable to parse"}, dataid::kUserData},
        {"(sxx + 1", true, 0, QMessageBox::Ok, {"Unbalanced Parentheses"}, dataid::kSigma1},
        {"sin 2", true, 0, QMessageBox::Ok, {"Intrinsic Function Error"}, dataid::kSigma1},
        {"sxx +", true, 0, QMessageBox::Ok, {"Expression Syntax Error"}, dataid::kSigma1},
        {"  ", true, 0, QMessageBox::Ok, {"No Expression Present"}, dataid::kSigma1},
        {"SXX", true, 0, QMessageBox::Ok, {notValid.arg("SXX")}, dataid::kSigma1},
        // Pore pressures exist only for models that have them.
        {"pp * 2", true, 0, QMessageBox::Ok, {notValid.arg("pp")}, dataid::kSigma1},
        {"dsxx", false, 0, QMessageBox::Ok, {singleStage}, dataid::kSigma1},
        {"dsxx", true, 1, QMessageBox::Ok, {}, dataid::kUserData},
        // Without a reference stage the user is asked; No changes nothing.
        {"dsxx", true, 0, QMessageBox::No, {askReference}, dataid::kSigma1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.equation);
        OpenedModel &m = c.multiStage ? *staged : *single;
        CLumiscopeView &view = *m.view;
        // Each case starts on Sigma 1, so a fall-back and a success can be told apart.
        view.SetContourQuantity(dataid::kSigma1);
        // A reference stage above 0 needs a visible stage after it, hence reference + 1.
        if (c.referenceStage > 0)
            view.ApplyStageSettings(c.referenceStage + 1, c.referenceStage,
                                    resultsview::kRefAllDataTypes, 0.5);
        else
            view.ApplyStageSettings(1, 0, resultsview::kRefAllDataTypes, 0.5);
        // "Tried" is the second function, index 1, as passed to the check below.
        m.doc.GetUserFunctions() = {{CUserDataFunction::kNew, "Other", "s1"},
                                    {CUserDataFunction::kNew, "Tried", c.equation}};
        ASSERT_TRUE(m.doc.SaveUserFunctions());
        QStringList messages;
        QBX_MessageHandler previous
            = QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
                  messages.append(text);
                  return c.answer;
              });
        // Checks the function at index 1; on failure the default quantity is shown.
        view.CheckUserDataEquation(CLumiscopeView::GetUserDataId(),
                                   CLumiscopeView::GetDefaultDataId(), 1);
        QBX_SetMessageHandler(previous);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(view.GetCurrentDataId(), c.shownId);
        // The check never changes the list, even when it fails.
        EXPECT_EQ(m.doc.GetUserFunctions().size(), 2u) << "the check never changes the list";
    }
}

// "User Data..." lets the user pick the function: Cancel changes nothing, "&Display" tries the
// chosen one, "Done" keeps the quantity unless the function shown was deleted or renamed.
TEST_F(ResultsViewTest, UserDataDialogChoiceDecidesWhatIsShown)
{
    auto m = Open(FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2), path("m"));
    CLumiscopeView &view = *m->view;
    m->doc.GetUserFunctions()
        = {{CUserDataFunction::kNew, "A", "s1 - s3"}, {CUserDataFunction::kNew, "B", "sxx"}};
    ASSERT_TRUE(m->doc.SaveUserFunctions());

    view.SetContourQuantity(dataid::kSigma3);
    // Without a dialog the quantity stays Sigma 3.
    view.OnUserData(); // no dialog: nothing chosen
    EXPECT_EQ(view.GetCurrentDataId(), dataid::kSigma3);

    // The dialog picks function 1, "B", and asks to display it.
    m->host.userDataDialog = [](CLumiscopeDoc &, bool &display, int &selected) {
        display = true;
        selected = 1;
        return true;
    };
    view.OnUserData();
    EXPECT_EQ(view.GetCurrentDataId(), dataid::kUserData);
    // The function is evaluated at the nodes: its range is that of Sigma xx.
    double minimum = DBL_MAX, maximum = DBL_MAX;
    view.GetContourDataRange(false, minimum, maximum);
    EXPECT_LT(minimum, maximum);
    EXPECT_LT(maximum, DBL_MAX);
    EXPECT_GT(minimum, -1e6);

    // "Done" after renaming the function shown: the fall-back quantity.
    m->host.userDataDialog = [](CLumiscopeDoc &doc, bool &display, int &) {
        // Renames the shown function and closes with Done.
        doc.GetUserFunctions()[1].title = "Renamed";
        display = false;
        return true;
    };
    view.OnUserData();
    EXPECT_EQ(view.GetCurrentDataId(), dataid::kSigma1);
    // The renamed function was saved and is read back under its new name.
    m->doc.ReadUserFunctionsFile();
    QStringList titles;
    for (const CUserDataFunction &f : m->doc.GetUserFunctions())
        titles << f.title;
    EXPECT_TRUE(titles.contains("Renamed")) << titles.join(",").toStdString();
}
