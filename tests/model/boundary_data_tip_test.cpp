#include "framework/app/data_slot_table.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/bound_material.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/seg_vert_traction.h"
#include "tests/geometry/entity_test_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class ModelData : public QBX_SettingsRecord, public IModelDataSource
{
public:
    const CModelRecord *GetModelRecord() const override { return &record; }
    CModelRecord record;
};

class DisplaySettings : public QBX_SettingsRecord, public IModelDisplaySettings
{
public:
    const CModelDisplayOptions &GetModelDisplayOptions() const override { return options; }
    CModelDisplayOptions options;
};

// The view shows world 0..10 on 100 pixels: (x, y) lands on pixel (10 x, 10 (10 - y)).
QPoint PixelOf(double x, double y)
{
    // The y axis is flipped and the result is truncated by int. For example, world (9, 1) maps to
    // pixel (90, 90) and world (5, 5) maps to (50, 50).
    return {int(10 * x), int(10 * (10 - y))};
}

class BoundaryDataTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both slots must be filled before any tip is asked for, since the joint tip reads
        // property names from the record in slot 1.
        view.viewport.SetDataSlot(&display, 0, true);
        view.viewport.SetDataSlot(&data, 1, true);
        view.viewport.SetDataTipMode(118);
    }
    EntityTestView view;
    ModelData data;
    DisplaySettings display;
};

TEST_F(BoundaryDataTipTest, VertexUnderTheMouseGivesItsNumberAndCoordinates)
{
    CBound_External external;
    external.SetVertexPoints(CGeoPointArray({{1, 1}, {9, 1}, {9, 9}}));
    // The hover pixel sits on the second point, which the tip reports as "Vertex: 2", so vertex
    // numbers count from 1.
    view.viewport.SetHoverPoint(PixelOf(9, 1));
    QString text;
    external.get_data_tip_text(9, 1, 110, &view.viewport, text);
    EXPECT_EQ(text, QStringLiteral("External boundary\nVertex: 2\nCoordinates: 9.000, 1.000"));
    view.viewport.SetDataTipMode(117);
    external.get_data_tip_text(9, 1, 110, &view.viewport, text);
    EXPECT_EQ(text, QStringLiteral("External boundary\nCoordinates: 9.000, 1.000"));
    // Pixel (50, 50) lies inside the triangle but on no vertex, so only the boundary's name
    // remains.
    view.viewport.SetHoverPoint(PixelOf(5, 5));
    external.get_data_tip_text(5, 5, 110, &view.viewport, text);
    EXPECT_EQ(text, QStringLiteral("External boundary"));
}

TEST_F(BoundaryDataTipTest, JointSegmentNamesItsPropertyOrSaysItIsNotPresent)
{
    CBound_Joint joint;
    joint.SetClosed(true);
    joint.SetVertexPoints(CGeoPointArray({{1, 1}, {9, 1}, {9, 9}}));
    // Segment 1 runs (1,1)-(9,1) and gets property 2. Segment 0 is the closing edge (9,9)-(1,1)
    // and gets property 1.
    joint.SetSegmentProperty(1, 2);
    joint.SetSegmentProperty(0, 1);
    view.viewport.SetHoverPoint(PixelOf(5, 1));
    QString text;
    // A y of 1.05 sits just off segment 1, so the tip is built for segment 1 with property 2.
    joint.get_data_tip_text(5, 1.05, 110, &view.viewport, text);
    // The maximum tip goes on with the property's lines for the stage.
    const QString name = data.record.GetModelProperties().jointProperties[2].GetName();
    EXPECT_TRUE(text.startsWith(name + "\nNormal stiffness: ")) << text.toStdString();
    view.viewport.SetDataTipMode(117);
    joint.get_data_tip_text(5, 1.05, 110, &view.viewport, text);
    EXPECT_EQ(text, name);
    // Segment 0 closes the joint: no property is named for it.
    view.viewport.SetHoverPoint(PixelOf(5, 5));
    joint.get_data_tip_text(5, 5, 110, &view.viewport, text);
    EXPECT_EQ(text, QStringLiteral("Joint is not present in this stage"));
}

TEST_F(BoundaryDataTipTest, AbsentJointSegmentIsHiddenUnlessExcavatedBoundariesShow)
{
    CBound_Joint joint;
    joint.SetVertexPoints(CGeoPointArray({{1, 5}, {9, 5}}));
    // Segment 1 is marked absent in stage 0 only, which is the stage drawn below.
    joint.SetAbsent(1, 0, true);
    const auto drawn = [&](bool showExcavated) {
        // No model mesh is passed, so presence comes only from the absence flag and the
        // showExcavated argument.
        joint.UpdateForStage(0, nullptr, showExcavated);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.viewport.SetDC(&painter);
        joint.Draw(painter, view.viewport);
        painter.end();
        // World (5, 5) is the middle of the horizontal segment, so a non-white pixel there means
        // the segment was drawn.
        return image.pixel(PixelOf(5, 5)) != QColor(Qt::white).rgb();
    };
    EXPECT_FALSE(drawn(false));
    EXPECT_TRUE(drawn(true));
    joint.SetAbsent(1, 0, false);
    EXPECT_TRUE(drawn(false));
}

} // namespace

namespace {

TEST_F(BoundaryDataTipTest, TractionArrowsDrawAndArePickedOnlyWhileShown)
{
    CBound_Material line;
    line.SetVertexPoints(CGeoPointArray({{2, 5}, {8, 5}}));
    // GetTraction(1) hands back the traction record for segment 1 for the test to fill in
    // directly. A downward direction of -1 with constant values of 5 gives a visible arrow.
    CSegVertData_Traction *t = line.GetTraction(1);
    t->exists = true;
    t->directionY = -1;
    t->startValues.Reset(5);
    t->endValues.Reset(5);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.viewport.SetDC(&painter);
    // Picking needs the draw context prepared with this painter and viewport.
    view.viewport.GetDrawContext().Prepare(&painter, &view.viewport, false);
    // Tractions are not shown yet, so nothing is picked even on the segment.
    EXPECT_FALSE(line.PickItemAt(QPointF(5, 5), view.viewport));
    line.SetTractionsShown(true);
    line.DrawTractions(painter, view.viewport);
    // The arrows stand on the segment's ends.
    EXPECT_TRUE(line.PickItemAt(QPointF(2, 5), view.viewport));
    EXPECT_EQ(line.GetPickedSegment(), 1);
    // Once groundwater boundary conditions are shown, the traction arrows stop being pickable and
    // the picked segment resets to -1.
    display.options.showGroundwaterBCs = true;
    EXPECT_FALSE(line.PickItemAt(QPointF(2, 5), view.viewport));
    EXPECT_EQ(line.GetPickedSegment(), -1);
    painter.end();
    int red = 0;
    // The arrows were drawn before picking was switched off, so the image must still hold pure red
    // pixels from them.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            red += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    }
    EXPECT_GT(red, 0);
}

} // namespace
