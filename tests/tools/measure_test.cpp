// Drawing tools: kinds, the style defaults of a kind and the end of drawing a tool.
#include "framework/settings/registry_key.h"
#include "tools/tool_kinds.h"

#include "temp_environment.h"

#include <gtest/gtest.h>

// Each table entry pairs a kind id with the name its style defaults are kept under. Create must
// build a tool that reports that same id and name, the shared values 6048 and 6092, and the pen
// colour chosen for its kind.
TEST(Measure, EveryKindCreatesItsToolAndOtherIdsNone)
{
    // 12053 and 12059 both map to "Rectangle", so two kinds read the same defaults key. 12065 is
    // absent from the table and is checked below to create nothing.
    const std::pair<int, const char *> kinds[] = {
        {12050, "Measure"},  {12051, "Arrow"},     {12052, "TextBox"},   {12053, "Rectangle"},
        {12054, "Circle"},   {12055, "Line"},      {12056, "Axes"},      {12057, "ContourLabels"},
        {12058, "Image"},    {12059, "Rectangle"}, {12060, "DimLength"}, {12061, "DimAngle"},
        {12062, "PolyLine"}, {12063, "PolyGon"},   {12064, "Pencil"},    {12066, "WaterPt"},
    };
    for (const auto &[kind, defaults] : kinds) {
        const std::unique_ptr<CMeasure> tool = CMeasure::Create(kind);
        ASSERT_TRUE(tool) << kind;
        EXPECT_EQ(tool->GetToolKind(), kind);
        EXPECT_EQ(tool->GetDefaultsName(), defaults) << kind;
        EXPECT_EQ(tool->GetKind(), 6048);
        EXPECT_EQ(tool->GetLevel(), 6092);
        // Page breaks and water levels are blue, every other kind navy.
        EXPECT_EQ(tool->GetPenColor(), kind == 12059 || kind == 12066 ? 0xFF0000u : 0x800000u);
    }
    // 12065 lies inside the numbered range and 12049 just below its first id; both give an empty
    // pointer rather than a tool.
    EXPECT_FALSE(CMeasure::Create(12065));
    EXPECT_FALSE(CMeasure::Create(12049));
}

TEST(Measure, ToolKindAndDimensionStyleKeepOnlyKnownIds)
{
    CMeasure_Arrow arrow;
    // An id without a tool is not taken, so the arrow still reports 12051. The dimension style
    // likewise reads 12101 after 12104 is set, while 12103 is kept.
    arrow.SetToolKind(12065);
    EXPECT_EQ(arrow.GetToolKind(), 12051);
    arrow.SetDimensionStyle(12104);
    EXPECT_EQ(arrow.GetDimensionStyle(), 12101);
    arrow.SetDimensionStyle(12103);
    EXPECT_EQ(arrow.GetDimensionStyle(), 12103);
}

TEST(Measure, AngleRunsCounterClockwiseFromEast)
{
    CMeasure_Line line;
    line.SetStartPoint(1, 1);
    // A rise of 1e-7 with no run reads as angle 0, not 90, so a segment this short has no
    // direction. From (1, 1) down to (1, -4) the angle is 270 and the length is 5.
    line.SetEndPoint(1, 1 + 1e-7);
    EXPECT_EQ(line.GetAngle(), 0);
    line.SetEndPoint(1, -4);
    EXPECT_DOUBLE_EQ(line.GetAngle(), 270);
    EXPECT_DOUBLE_EQ(line.GetLength(), 5);
}

TEST(Measure, EndingARectangleKeepsTheSquareItWasDrawnAs)
{
    CMeasure_Rectangle rectangle;
    rectangle.SetStartPoint(10, 10);
    // Start (10, 10) and end (13, 9) give width 3 and height 1, drawn downwards. EndCreation makes
    // the height 3 in that direction, moving the end y to 10 - 3 = 7. It keeps x at 13 and clears
    // the keep-square flag.
    rectangle.SetEndPoint(13, 9);
    rectangle.SetKeepSquare(true);
    rectangle.EndCreation();
    EXPECT_FALSE(rectangle.IsKeepSquare());
    EXPECT_EQ(rectangle.GetEndPoint().x, 13);
    EXPECT_EQ(rectangle.GetEndPoint().y, 7);

    CMeasure_Line line;
    // A line ignores keep square: its end (3, 1) keeps y = 1 after EndCreation.
    line.SetKeepSquare(true);
    line.SetEndPoint(3, 1);
    line.EndCreation();
    EXPECT_EQ(line.GetEndPoint().y, 1);
}

TEST(Measure, DefaultsOfTheKindAreReadFromItsKey)
{
    testsupport::ScopedTempEnvironment env;
    {
        // The key is written and closed inside the inner block before any tool reads it.
        CRegistryKey key;
        ASSERT_TRUE(key.Open("Software\\Test\\EditTools\\Rectangle", true));
        key.WriteInt("line_weight", 0);
        key.WriteBool("image_behind_geometry", 1);
        key.WriteColour("entity_color", 0x00FF00);
    }
    // A page break shares the rectangle's defaults.
    CMeasure_PageBreak page;
    page.SetSettingsKey("Software\\Test\\EditTools\\");
    // LoadDefaults reads the "Rectangle" key under the settings key. Weight 0 and colour 0x00FF00
    // come from it, and the level reads 4030 after image_behind_geometry was written true.
    page.LoadDefaults();
    EXPECT_EQ(page.GetLineWeight(), 0);
    EXPECT_EQ(page.GetLevel(), 4030);
    EXPECT_EQ(page.GetPenColor(), 0x00FF00u);

    // Nothing was written for the circle, so it keeps weight 1 and level 6092.
    CMeasure_Circle circle;
    circle.SetSettingsKey("Software\\Test\\EditTools\\");
    circle.LoadDefaults();
    EXPECT_EQ(circle.GetLineWeight(), 1);
    EXPECT_EQ(circle.GetLevel(), 6092);
}
