// A traction group in a results view: drawn only while selected and while the view shows
// distributed loads, picked as a whole, described in data tips.

#include "geometry/manager/entity_manager.h"
#include "model/model_entity_codes.h"
#include "model/seg_vert_traction.h"
#include "model/traction_group.h"
#include "model/traction_settings.h"
#include "tests/model/load_view_support.h"

#include <gtest/gtest.h>

namespace {

using loadtest::LoadView;

// RedPixels counts pixels of this colour as the group's drawing.
constexpr QRgb kRed = qRgb(255, 0, 0);

class TractionGroupViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTractionSettings settings;
        settings.directionType = CTractionSettings::kTypeVertical;
        settings.magnitude1 = 5;
        // Registering gives the group its id and stores a vertical load of 5 under it in the
        // view's record.
        group.RegisterSettings(view.data.record, settings);
        // A built group of two loaded segments along y = 5.
        group.SetVertexPoints(CGeoPointArray({{2, 5}, {5, 5}, {8, 5}}));
        // The group's own two segments are tagged with its id before their traction values are
        // filled in.
        CVexelo_TractionGroup::TagSegments(group, group.GetGroupId());
        for (int k : {1, 2}) {
            CSegVertData_Traction *t = group.GetTraction(k);
            // Both segments act downwards with start and end values of 5.
            t->directionY = -1;
            t->startValues.Reset(5);
            t->endValues.Reset(5);
        }
        // Marks the group as built; the last check of the first test shows that without this
        // nothing is drawn.
        group.SetTractionsShown(true);
    }

    int RedPixels()
    {
        // CountPixels renders the lambda's drawing into the view and counts the pixels of kRed.
        return loadtest::CountPixels(
            view, kRed, [&](QPainter &painter) { group.Draw(painter, view.viewport); });
    }

    LoadView view;
    CVexelo_TractionGroup group;
};

TEST_F(TractionGroupViewTest, DrawsOnlyWhenSelectedAndDistributedLoadsAreShown)
{
    EXPECT_EQ(RedPixels(), 0) << "an unselected group draws nothing";
    group.AddToSelectionSet(CVexelo_TractionGroup::kSelectionSet);
    // Each drawing condition is restored before the next one is changed, so each zero below comes
    // from a single failed condition.
    EXPECT_GT(RedPixels(), 0);
    view.display.loads.distributedLoads = false;
    EXPECT_EQ(RedPixels(), 0);
    view.display.loads.distributedLoads = true;
    // Showing groundwater boundary conditions hides the loads even while distributed loads are on.
    view.display.model.showGroundwaterBCs = true;
    EXPECT_EQ(RedPixels(), 0);
    view.display.model.showGroundwaterBCs = false;
    group.SetTractionsShown(false);
    EXPECT_EQ(RedPixels(), 0) << "a group that is not built draws nothing";
}

TEST_F(TractionGroupViewTest, SelectingPicksTheWholeGroupAndTheSecondClickDropsIt)
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    view.viewport.SetDC(&painter);
    // Picking needs a prepared draw context, so a painter on a scratch image is attached to the
    // viewport first.
    view.viewport.GetDrawContext().Prepare(&painter, &view.viewport, false);
    // The arrow at the end of segment 2.
    ASSERT_TRUE(group.SelectItemAt(CVexeloMeshablePoly::kTractionPart, CEntityManager::kSelect,
                                   QPointF(8, 5), view.viewport));
    // Vertex ids of 1 on both segments show that the whole group was picked, not only the clicked
    // segment.
    EXPECT_EQ(group.GetVertexId(1), 1);
    EXPECT_EQ(group.GetVertexId(2), 1);
    EXPECT_TRUE(group.IsInSelectionSet(CVexelo_TractionGroup::kSelectionSet));

    // A second click on the same point drops the group, resetting both ids to -1 and removing it
    // from the selection set.
    ASSERT_TRUE(group.SelectItemAt(CVexeloMeshablePoly::kTractionPart, CEntityManager::kSelect,
                                   QPointF(8, 5), view.viewport));
    EXPECT_EQ(group.GetVertexId(1), -1);
    EXPECT_EQ(group.GetVertexId(2), -1);
    EXPECT_FALSE(group.IsInSelectionSet(CVexelo_TractionGroup::kSelectionSet));

    // Other item kinds, and points away from the arrows, pick nothing.
    EXPECT_FALSE(group.SelectItemAt(0, CEntityManager::kSelect, QPointF(8, 5), view.viewport));
    EXPECT_FALSE(group.SelectItemAt(CVexeloMeshablePoly::kTractionPart, CEntityManager::kSelect,
                                    QPointF(5, 9), view.viewport));
    painter.end();
    // Detaching the draw context means the viewport keeps no pointer to the painter once the test
    // ends.
    view.viewport.SetDC(nullptr);
}

TEST_F(TractionGroupViewTest, DataTipNamesTheLoadAndDescribesItInTheMaximumMode)
{
    QString text = "unchanged";
    // Any mode other than the maximum mode gives only the load's name.
    view.viewport.SetDataTipMode(117);
    group.get_data_tip_text(5, 5, kQueryDataTip, &view.viewport, text);
    EXPECT_EQ(text, "Distributed Load");

    view.viewport.SetDataTipMode(kDataTipModeMax);
    group.get_data_tip_text(5, 5, kQueryDataTip, &view.viewport, text);
    const CTractionSettings settings
        = FindTractionSettings(view.data.record.GetTractionSettingsMap(), group.GetGroupId());
    // The maximum mode adds the settings' description for stage 0 in the view's units after a line
    // break.
    EXPECT_EQ(text, "Distributed Load\n" + settings.Describe(view.units, 0));
    EXPECT_TRUE(text.contains("Orientation: Vertical"));

    // A group whose id has no settings leaves the text alone.
    CVexelo_TractionGroup stranger;
    text = "unchanged";
    stranger.get_data_tip_text(5, 5, kQueryDataTip, &view.viewport, text);
    EXPECT_EQ(text, "unchanged");
}

TEST_F(TractionGroupViewTest, CopyCarriesTheGroupAndItsPath)
{
    // The id stays the same and the segment count is set to 2, matching the group's three
    // vertices.
    group.SetGroup(group.GetGroupId(), 2);
    CVexelo_TractionGroup copy;
    copy.CopyFrom(group);
    EXPECT_EQ(copy.GetGroupId(), group.GetGroupId());
    EXPECT_EQ(copy.GetNumSegments(), 2);
    EXPECT_EQ(copy.GetNumVertices(), 3);
    EXPECT_TRUE(copy.HasTraction(2));
    // The copy carries the group data but is not in edit mode.
    EXPECT_FALSE(copy.IsEditMode());
}

} // namespace
