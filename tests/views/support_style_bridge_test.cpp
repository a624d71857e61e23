/*
 * Checks the mapping from a value diagram style to a support diagram style: switches and line
 * colour are copied as fields, while the world size and the fill are checked through a painter on
 * a test view. Also checks that the support label box factory can be installed and then cleared.
 */
#include "display/support_style_bridge.h"

#include "annotation_test_view.h"

#include <gtest/gtest.h>

TEST(SupportStyleBridge, StyleCopiesSwitchesSizeAndFill)
{
    CValueDiagramStyle style;
    style.m_shown = true;
    style.m_peak_value = false;
    style.m_all_values = true;
    style.m_lines = true;
    style.m_bars = false;
    style.m_flip_side = true;
    style.m_size_is_world_coords = true;
    style.SetWorldSize(2.5);
    style.SetLineColour(0x123456);
    style.SetSolid(true);
    style.SetFillColour(0x00FF00);
    const CSupportDiagramStyle support = MakeSupportDiagramStyle(style);
    EXPECT_TRUE(support.shown);
    EXPECT_FALSE(support.peakValue);
    EXPECT_TRUE(support.allValues);
    EXPECT_TRUE(support.lines);
    EXPECT_FALSE(support.bars);
    EXPECT_TRUE(support.flipSide);
    EXPECT_EQ(support.lineColour, 0x123456u);

    AnnotationView view;
    QPainter painter(&view.device);
    // With the size in model units, the 2.5 set on the value style comes back unchanged for this
    // viewport.
    EXPECT_EQ(support.GetWorldSize(view.viewport, &painter), 2.5);
    // The fill comes through as a solid brush in the fill colour, since SetSolid(true) was set on
    // the value style.
    support.SelectBrush(painter, view.viewport);
    EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);
    EXPECT_EQ(QColorToColour(painter.brush().color()), 0x00FF00u);
}

TEST(SupportStyleBridge, InstalledLabelBoxIsTheFramedCaption)
{
    InstallSupportLabelBox();
    const std::unique_ptr<ISupportLabelBox> box = CreateSupportLabelBox();
    EXPECT_NE(dynamic_cast<CSupportLabelBox *>(box.get()), nullptr);
    SetSupportLabelBoxFactory({});
    // After the factory is cleared with an empty one, what CreateSupportLabelBox returns is not
    // the framed box; a null result would also pass, as dynamic_cast of null gives null.
    EXPECT_EQ(dynamic_cast<CSupportLabelBox *>(CreateSupportLabelBox().get()), nullptr);
}
