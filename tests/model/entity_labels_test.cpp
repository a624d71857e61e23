/*
 * Tests two entities: the critical SRF label and the SSR search area. The label either shows the
 * factor or says why it is unknown, and its data tip adds the maximum total displacement with the
 * unit it is given. The search area is a closed rectangle whose pen, names, label size and corner
 * editing are checked. The last test repeats the label formatting under a comma-decimal locale.
 */
#include "comma_decimal_locale.h"
#include "model/critical_srf_label.h"
#include "model/model_entity_codes.h"
#include "model/ssr_search_area.h"

#include <gtest/gtest.h>

namespace {

TEST(CriticalSRFLabel, TextsSayWhyTheFactorIsUnknownOrGiveIt)
{
    CEnt_SRFText label;
    EXPECT_EQ(label.GetKind(), 6049);
    EXPECT_EQ(label.GetLevel(), 6086);
    // A fresh label reads as unknown because all iterations converged; setting kNoneConverged
    // switches the text to say that none converged.
    EXPECT_EQ(label.GetLabelText(),
              QStringLiteral("Critical SRF: unknown (all iterations converged)"));
    EXPECT_EQ(label.GetDataTipText("m"),
              QStringLiteral("Critical Strength Reduction Factor: unknown\n(all iterations "
                             "converged)"));
    label.SetCriticalSRF(CEnt_SRFText::kNoneConverged);
    EXPECT_EQ(label.GetLabelText(),
              QStringLiteral("Critical SRF: unknown (no iterations converged)"));
    label.SetCriticalSRF(1.37);
    label.SetMaxTotalDisplacement(0.025);
    EXPECT_EQ(label.GetLabelText(), QStringLiteral("Critical SRF: 1.37"));
    // The unit argument is appended after the displacement value.
    EXPECT_EQ(label.GetDataTipText("ft"),
              QStringLiteral("Critical Strength Reduction Factor: 1.37\nat Maximum Total "
                             "Displacement: 0.025 ft"));
    // The label answers data-tip queries but not edit queries.
    EXPECT_TRUE(label.RespondsTo(nullptr, nullptr, kQueryDataTip));
    EXPECT_FALSE(label.RespondsTo(nullptr, nullptr, kQueryEdit));
}

TEST(SSRSearchArea, LookAndTypeNames)
{
    CEnt_SSRzone zone;
    EXPECT_EQ(zone.GetKind(), 1026);
    EXPECT_EQ(zone.GetLevel(), 6087);
    EXPECT_EQ(zone.GetPenStyle(), 1);
    EXPECT_EQ(zone.GetPenColor(), MakeColour(128, 128, 128));
    EXPECT_TRUE(zone.IsClosed());
    EXPECT_EQ(zone.GetTypeName(false), QStringLiteral("SSR Search Area"));
    EXPECT_EQ(zone.GetTypeName(true), QStringLiteral("SSR Search Areas"));
    EXPECT_EQ(zone.GetDataTipText(nullptr), QStringLiteral("SSR Search Area"));
}

TEST(SSRSearchArea, LabelNeedsFivePoints)
{
    // An argument of 1.0 gives exactly 90, while 0.5 gives less than 50.
    EXPECT_EQ(CEnt_SSRzone::LabelTenths(1.0), 90);
    EXPECT_LT(CEnt_SSRzone::LabelTenths(0.5), 50);
}

// Corner 2 at (10, 5) is moved by (-15, -8) to (-5, -3), past corner 0. The rectangle is rebuilt
// so that vertex 0 becomes (-5, -3), vertex 2 becomes the old (0, 0), and the selection moves to
// vertex 0.
TEST(SSRSearchArea, DraggingACornerPastTheOppositeOneRebuildsTheRectangle)
{
    CEnt_SSRzone zone;
    zone.SetRectangle(0, 0, 10, 5);
    zone.SetVertexSelected(2, true); // (10, 5)
    zone.MoveSelectedVertices(-15, -8); // to (-5, -3)
    ASSERT_EQ(zone.GetNumVertices(), 4);
    EXPECT_EQ(zone.GetVertex(0).x, -5.0);
    EXPECT_EQ(zone.GetVertex(0).y, -3.0);
    EXPECT_EQ(zone.GetVertex(2).x, 0.0);
    EXPECT_EQ(zone.GetVertex(2).y, 0.0);
    EXPECT_TRUE(zone.IsVertexSelected(0));
    EXPECT_EQ(zone.CountSelectedVertices(), 1);
}

// Corners 0 and 1 are selected first, so an added box selection over corner 3 must leave corner 3
// as the only selected corner.
TEST(SSRSearchArea, SelectingKeepsAtMostOneCorner)
{
    CEnt_SSRzone zone;
    zone.SetRectangle(0, 0, 10, 5);
    zone.SetVertexSelected(0, true);
    zone.SetVertexSelected(1, true);
    // A box round corner 3 (0, 5): the earlier corner gives way.
    EXPECT_TRUE(zone.SelectVertices(SelectionOp::Add, 6, -1, 4, 1));
    EXPECT_TRUE(zone.IsVertexSelected(3));
    EXPECT_EQ(zone.CountSelectedVertices(), 1);
}

} // namespace

namespace {

TEST(CriticalSRFLabel, NumbersKeepTheirPointUnderACommaLocale)
{
    // Kept alive for the whole test, so the formatting below runs under the comma locale and must
    // still use a point.
    const CommaDecimalLocale comma;
    CEnt_SRFText label;
    label.SetCriticalSRF(1.37);
    label.SetMaxTotalDisplacement(0.5);
    EXPECT_EQ(label.GetLabelText(), QStringLiteral("Critical SRF: 1.37"));
    EXPECT_TRUE(label.GetDataTipText("m").endsWith(QStringLiteral("0.5 m")));
}

} // namespace
