// A drawing-tools file written with the arrow, dimension, measure and axes tools reads back as
// the same tools and writes the same file again.
#include "geometry/manager/entity_manager.h"
#include "tools/angle_dimension.h"
#include "tools/axes_tool.h"
#include "tools/dimension_tools.h"
#include "tools/tools_file.h"

#include "tools_file_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The file, path and contents used by the test below come from ToolsFileFixture.
class DimensionToolsFileTest : public ToolsFileFixture
{
};

// Builds one arrow, three length dimensions (aligned, width and height), one angle, one measure
// and one axes tool, each with several style fields set so that a round trip through the file has
// values to lose.
std::vector<std::unique_ptr<CMeasure>> ToolsOfEveryKind()
{
    std::vector<std::unique_ptr<CMeasure>> tools;

    auto arrow = std::make_unique<CMeasure_Arrow>();
    arrow->SetStartPoint(1, 2);
    arrow->SetEndPoint(-3.5, 4.125);
    arrow->GetStyle().arrowAtTail = true;
    arrow->GetStyle().penLineStyle = 2;
    arrow->SetLineWeight(3);
    arrow->SetPenColor(0x00FF00);
    tools.push_back(std::move(arrow));

    // The three length dimensions share their vertices and style and differ only in the dimension
    // style they are built with; vertices 2 to 4 are set directly after the two ends.
    for (const int style : {CMeasure::kAlignedLength, CMeasure::kWidth, CMeasure::kHeight}) {
        auto length = std::make_unique<CMeasure_DimLength>(style);
        length->SetStartPoint(0, 0);
        length->SetEndPoint(12.5, 3);
        length->SetVertexXY(3, 6.25, 9);
        length->SetVertexXY(2, 12.5, 9);
        length->SetVertexXY(4, 0, 9);
        length->SetText(QStringLiteral("L = "));
        length->GetStyle().dimTextFlag = dimtext::kLeft;
        length->GetStyle().dimensionUnits = true;
        length->GetStyle().numDecimalPlaces = 2;
        length->GetStyle().extensionLine = false;
        length->GetStyle().textOutline = false;
        length->GetStyle().swapArrows = true;
        length->GetStyle().convertToInches = 1;
        length->GetStyle().fontSize = 14;
        tools.push_back(std::move(length));
    }

    auto angle = std::make_unique<CMeasure_DimAngle>();
    angle->SetStartPoint(10, 0);
    angle->SetEndPoint(0, 0);
    angle->SetThirdPoint(0, 10);
    angle->GetStyle().arrowAtHead = true;
    angle->GetStyle().numDecimalPlaces = 1;
    angle->GetStyle().behindTextLine = false;
    angle->GetStyle().fillColor = 0x00FFFF;
    tools.push_back(std::move(angle));

    auto measure = std::make_unique<CMeasure_Measure>();
    measure->SetStartPoint(-1, -1);
    measure->SetEndPoint(2, 3);
    measure->GetStyle().arrowAtHead = true;
    measure->GetStyle().textColor = 0x0000FF;
    tools.push_back(std::move(measure));

    auto axes = std::make_unique<CMeasure_Axes>();
    axes->SetStartPoint(-5, -5);
    axes->SetEndPoint(20, 15);
    axes->GetStyle().axisTop = true;
    axes->GetStyle().axisLeft = false;
    axes->GetStyle().axisSpacing = true;
    axes->GetStyle().xAxisSpacing = 2.5;
    axes->GetStyle().yAxisSpacing = 0.125;
    axes->GetStyle().axisGlobalCoords = false;
    tools.push_back(std::move(axes));
    return tools;
}

TEST_F(DimensionToolsFileTest, EveryKindReadsBackAsItWasWritten)
{
    CEntityManager written;
    // Raw pointers to the tools are kept so they can be compared after ownership moves into the
    // written manager.
    std::vector<const CMeasure *> originals;
    for (std::unique_ptr<CMeasure> &tool : ToolsOfEveryKind()) {
        originals.push_back(tool.get());
        written.AddEntity(std::move(tool), false);
    }
    ASSERT_TRUE(file.WriteFile(&written, path("a.vxt")));

    CEntityManager read;
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("a.vxt")));
    // The tools are expected back in the order they were added, so entity i is compared with
    // original i.
    ASSERT_EQ(read.GetEntityCount(), int(originals.size()));
    for (int i = 0; i < read.GetEntityCount(); ++i) {
        const auto *back = dynamic_cast<const CMeasure *>(read.GetEntity(i));
        ASSERT_TRUE(back);
        const CMeasure &original = *originals[size_t(i)];
        // The exact class must match, not just the CMeasure base.
        ASSERT_EQ(typeid(*back), typeid(original)) << i;
        EXPECT_EQ(back->GetToolKind(), original.GetToolKind());
        EXPECT_EQ(back->GetStyle(), original.GetStyle()) << original.GetToolKind();
        EXPECT_EQ(back->GetDimensionStyle(), original.GetDimensionStyle());
        EXPECT_EQ(back->GetText(), original.GetText());
        EXPECT_EQ(back->GetLineWeight(), original.GetLineWeight());
        EXPECT_EQ(back->GetPenColor(), original.GetPenColor());
        EXPECT_EQ(back->IsFilled(), original.IsFilled());
        ASSERT_EQ(back->GetNumVertices(), original.GetNumVertices()) << original.GetToolKind();
        for (int v = 0; v < back->GetNumVertices(); ++v) {
            // Coordinates are compared exactly, so values such as 4.125 and 0.125 must read back
            // unchanged.
            EXPECT_EQ(back->GetVertex(v).x, original.GetVertex(v).x);
            EXPECT_EQ(back->GetVertex(v).y, original.GetVertex(v).y);
        }
    }
    ASSERT_TRUE(file.WriteFile(&read, path("b.vxt")));
    // Writing the tools that were read back must give the same file contents as the first write.
    EXPECT_EQ(contents("b.vxt"), contents("a.vxt"));
}

} // namespace
