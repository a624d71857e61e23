// The "materials mesh" content of the model file: written and read back, and refused with a
// message when a required value is missing.
#include "framework/files/file_section.h"
#include "framework/section_test_support.h"
#include "results/generated_mesh.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

class RegionTriangleSection : public TempEnvironment
{
};

TEST_F(RegionTriangleSection, WrittenTrianglesReadBackTheSame)
{
    // Two triangles with fractional and negative corners, each with one material for each of the
    // three stages passed to the exchange.
    std::vector<CRegionTriangle> triangles(2);
    triangles[0].corners = {QPointF(0, 0), QPointF(1.5, 0), QPointF(0, 2.25)};
    triangles[0].materials = {1, 1, 0};
    triangles[1].corners = {QPointF(-1, -1), QPointF(3, 0), QPointF(0.5, 4)};
    triangles[1].materials = {2, 3, 3};
    QBX_FileSection out(false, "materials mesh");
    // The written lines are joined with CRLF endings and read back through a file in the temp
    // folder. Reading uses the same stage count of 3.
    ASSERT_TRUE(ExchangeRegionTriangles(out, triangles, 3));
    QByteArray body;
    for (int i = 0; i < out.GetLineCount(); ++i)
        body += out.GetLine(i).toByteArray() + "\r\n";
    QBX_FileSection in = sectiontest::ReadSection(path("section.txt"), body);
    std::vector<CRegionTriangle> read;
    QString error;
    ASSERT_TRUE(ExchangeRegionTriangles(in, read, 3, &error)) << error.toStdString();
    ASSERT_EQ(read.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(read[k].materials, triangles[k].materials);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(read[k].corners[c], triangles[k].corners[c]);
    }
}

TEST_F(RegionTriangleSection, MissingStageCountIsRefusedAndEmptiesTheTriangles)
{
    // A section that holds only the element count lacks "num valid stages". Reading fails, clears
    // the three triangles passed in, and names the missing key in the error.
    QBX_FileSection in = sectiontest::ReadSection(path("section.txt"), "  num elements: 1\r\n");
    std::vector<CRegionTriangle> read(3);
    QString error;
    EXPECT_FALSE(ExchangeRegionTriangles(in, read, 3, &error));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(error.contains("num valid stages")) << error.toStdString();
}
