// Discharge sections in a results view: arrows follow the view's stage and differential
// reference stage; data tips report the discharge of the section and of the segment under the
// cursor.

#include "model/discharge_section.h"
#include "model/model_entity_codes.h"
#include "tests/model/load_view_support.h"
#include "tests/support/recording_paint_device.h"

#include <gtest/gtest.h>

namespace {

using loadtest::LoadView;
using testsupport::PaintCall;

// Three vertices along y = 5: segment 1 from x = 1 to 4, segment 2 from 4 to 9.
void MakeSection(CDischargeSection &section)
{
    // Segment lengths are 3 and 5, total 8, as the tips below expect.
    section.AppendPoint(1, 5);
    section.AppendPoint(4, 5);
    section.AppendPoint(9, 5);
}

class DischargeViewTest : public ::testing::Test
{
protected:
    // The calls of one draw pass of the section.
    std::vector<PaintCall> Draw(CDischargeSection &section, PaintCall::Kind kind)
    {
        testsupport::RecordingPaintDevice device(100, 100);
        QPainter painter(&device);
        view.viewport.SetDC(&painter);
        section.Draw(painter, view.viewport);
        painter.end();
        view.viewport.SetDC(nullptr);
        // The texts are kept as a side effect so a test can check the labels after asking for the
        // polygons.
        texts = device.texts();
        return device.callsOf(kind);
    }

    QString Tip(CDischargeSection &section, double x, double y)
    {
        QString text;
        // Queries the data tip at world point (x, y) with the view's viewport, as the view itself
        // would.
        section.get_data_tip_text(x, y, kQueryDataTip, &view.viewport, text);
        return text;
    }

    // Unit labels come from the view's unit settings, so the expected strings follow whatever
    // units the loaded view uses.
    QString Flow() const { return view.units.GetFlowRateLabel(kUnitStyleNormal); }
    QString Length() const { return view.units.GetLengthLabel(kUnitStyleNormal); }

    LoadView view;
    QStringList texts;
};

TEST_F(DischargeViewTest, ArrowsFollowTheViewStageAndReferenceStage)
{
    CDischargeSection section;
    section.AppendPoint(2, 5);
    section.AppendPoint(8, 5);
    // Without results: the two end markers and no arrow.
    EXPECT_EQ(Draw(section, PaintCall::Kind::Ellipse).size(), 2u);
    EXPECT_TRUE(Draw(section, PaintCall::Kind::Polygon).empty());

    const int id = section.GetFirstDischargeId();
    section.SetDischarge(id, 3, 2);
    section.SetDischarge(id, 5, 4);
    // The draw uses the view's model stage. At stage 4 the label shows 5, the value set at stage
    // 4.
    view.display.model.stage = 4;
    ASSERT_EQ(Draw(section, PaintCall::Kind::Polygon).size(), 1u);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].trimmed(), "5 " + Flow());

    // With reference stage 2 the label shows the differential 5 - 3 = 2.
    view.display.loads.referenceStage = 2;
    Draw(section, PaintCall::Kind::Polygon);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].trimmed(), "2 " + Flow());

    // Hiding values removes the arrow but keeps the two end markers.
    section.SetShowValues(false);
    EXPECT_TRUE(Draw(section, PaintCall::Kind::Polygon).empty());
    EXPECT_EQ(Draw(section, PaintCall::Kind::Ellipse).size(), 2u);
}

TEST_F(DischargeViewTest, TipOfALongerSectionGivesTotalAndSegment)
{
    CDischargeSection section;
    MakeSection(section);
    const int first = section.GetFirstDischargeId();
    // Of the two tip modes used here, only kDataTipModeMax adds lengths to the tip.
    view.viewport.SetDataTipMode(117);
    // No results: the name only, and the total length in the maximum mode.
    EXPECT_EQ(Tip(section, 6, 5.2), "Discharge section");
    view.viewport.SetDataTipMode(kDataTipModeMax);
    EXPECT_EQ(Tip(section, 6, 5.2), "Discharge section\nTotal Length 8.000 " + Length());

    section.SetDischarge(first, 3, 2);
    section.SetDischarge(first, 5, 4);
    section.SetDischarge(first + 1, -2.5, 4);
    view.display.model.stage = 4;
    // Total is 5 + |-2.5| = 7.5. The segment value keeps its sign, while the tip shows 2.5.
    EXPECT_EQ(section.GetTotalDischarge(&view.viewport), 7.5);
    EXPECT_EQ(section.GetSegmentDischarge(2, &view.viewport), -2.5);
    EXPECT_EQ(Tip(section, 6, 5.2),
              "Discharge section\nTotal Discharge: 7.5 " + Flow() + "\nTotal Length 8.000 "
                  + Length() + "\nDischarge at this segment: 2.5 " + Flow()
                  + "\nSegment Length 5.000 " + Length());

    // Differential against stage 2: segment 1 went from 3 to 5.
    view.display.loads.referenceStage = 2;
    // Segment 1 goes from 3 to 5, a differential of 2. Segment 2 has nothing at stage 2, so its
    // differential is -2.5. The total differential is |2| + |-2.5| = 4.5, and the point (2, 4.9)
    // lies over segment 1.
    EXPECT_EQ(section.GetSegmentDischarge(1, &view.viewport), 2);
    view.viewport.SetDataTipMode(117);
    EXPECT_EQ(Tip(section, 2, 4.9),
              "Discharge section\nTotal Differential Discharge: 4.5 " + Flow()
                  + "\nDifferential Discharge at this segment: 2 " + Flow());
}

TEST_F(DischargeViewTest, TipOfATwoVertexSectionGivesItsDischarge)
{
    CDischargeSection section;
    section.AppendPoint(2, 5);
    section.AppendPoint(8, 5);
    section.SetDischarge(section.GetFirstDischargeId(), -2.5, 0);
    view.viewport.SetDataTipMode(kDataTipModeMax);
    // A section with only two vertices has one segment, so its tip gives a single discharge and
    // length instead of total and segment lines.
    EXPECT_EQ(Tip(section, 5, 5.1),
              "Discharge section\nDischarge: 2.5 " + Flow() + "\nLength 6.000 " + Length());
    // The -2.5 was set at stage 0, the same stage as the reference, so the differential is 0.
    view.display.loads.referenceStage = 0;
    view.viewport.SetDataTipMode(117);
    EXPECT_EQ(Tip(section, 5, 5.1), "Discharge section\nDifferential Discharge: 0 " + Flow());
}

} // namespace
