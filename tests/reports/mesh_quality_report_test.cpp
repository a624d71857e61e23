// The element quality statistics of a results mesh and the report's mesh section built on them.
#include "framework/settings/unit_system.h"
#include "model/model_record.h"
#include "reports/analysis_info_report.h"
#include "reports/report_document.h"
#include "results/results_mesh.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two squares of right isosceles triangles, and a sliver with corner angles of 10, 85 and 85
// degrees standing apart.
struct QualityMesh
{
    CResultsMesh mesh {nullptr, nullptr};

    QualityMesh()
    {
        int n[6];
        for (int i = 0; i < 3; ++i) {
            n[i] = mesh.AddNode(10.0 * i, 0, false, false);
            n[3 + i] = mesh.AddNode(10.0 * i, 10, false, false);
        }
        for (int i = 0; i < 2; ++i) {
            mesh.AddTriangle3(n[i], n[i + 1], n[3 + i + 1], 1, false);
            mesh.AddTriangle3(n[i], n[3 + i + 1], n[3 + i], 1, false);
        }
        const double height = 0.5 / std::tan(5.0 * M_PI / 180);
        const int a = mesh.AddNode(40, 0, false, false);
        const int b = mesh.AddNode(41, 0, false, false);
        const int c = mesh.AddNode(40.5, height, false, false);
        mesh.AddTriangle3(a, b, c, 1, false);
        mesh.BuildElementTable();
    }
};

TEST(MeshQualityStatistics, CountsPoorElementsAndSamplesFromTheWorst)
{
    QualityMesh q;
    CMeshQualityStatistics statistics;
    statistics.samples = 4;
    q.mesh.GetQualityStatistics(statistics);
    EXPECT_EQ(statistics.elementCount, 5);
    EXPECT_EQ(statistics.poorCount, 1);
    EXPECT_EQ(statistics.poorSmallAngleCount, 1);
    EXPECT_EQ(statistics.poorRatioCount, 0);
    EXPECT_EQ(statistics.poorLargeAngleCount, 0);
    // Sample i is element trunc(i / 4 x 5) of each distribution, the worst first.
    ASSERT_EQ(statistics.minimumAngles.size(), 4u);
    EXPECT_NEAR(statistics.minimumAngles[0], 10, 1e-9);
    EXPECT_NEAR(statistics.minimumAngles[3], 45, 1e-9);
    EXPECT_NEAR(statistics.maximumAngles[0], 90, 1e-9);
    EXPECT_NEAR(statistics.maximumAngles[3], 90, 1e-9);
    EXPECT_NEAR(statistics.ratios[0], 1 / (2 * std::sin(5.0 * M_PI / 180)), 1e-9);
    EXPECT_NEAR(statistics.ratios[1], std::sqrt(2.0), 1e-12);
    // Without samples asked, the mesh's count of classes is used.
    CMeshQualityStatistics classes;
    q.mesh.GetQualityStatistics(classes);
    EXPECT_EQ(int(classes.ratios.size()), q.mesh.GetQualityClassCount());
}

TEST(MeshQualityStatistics, TheReportListsThePoorShareAndTheDistribution)
{
    QualityMesh q;
    CModelRecord model;
    CUnitSystem units;
    class Viewer : public CReportViewer
    {
    public:
        CReportDocument &GetReport() override { return report; }
        QString GetDocumentPath() const override { return {}; }
        CReportDocument report;
    } viewer;
    CAnalysisInfoReport report;
    report.SetModelRecord(&model);
    report.SetUnitSystem(&units);
    report.SetViewer(&viewer);
    report.SetResultsMesh(&q.mesh);
    report.WriteMesh();
    QStringList lines;
    for (const CReportParagraph &paragraph : viewer.report.GetParagraphs())
        lines << paragraph.Text().mid(4).chopped(1);
    const qsizetype at = lines.indexOf("Mesh Quality");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines.mid(at + 2, 5),
              QStringList({"1 of 5 Elements ( 20.0 % of elements) are poor quality elements ",
                           "0 of 5 Elements ( 0.0 % of elements) are poor quality elements "
                           "because of the side length ratio",
                           "1 of 5 Elements ( 20.0 % of elements) are poor quality elements "
                           "because of the minimum interior angle",
                           "0 of 5 Elements ( 0.0 % of elements) are poor quality elements "
                           "because of the maximum interior angle",
                           "  (elements can be of poor quality for more than one reason)"}));
    // With the default ten divisions: the worst element and ten shares up to 100%.
    const qsizetype statistics = lines.indexOf("Mesh Quality Statistics");
    ASSERT_GT(statistics, at);
    EXPECT_EQ(lines[statistics + 1],
              "The worst element has (ratio = 5.74), (min angle = 10.00) (max angle = 90.00)");
    // Eleven samples of five elements: samples 1 and 2 still fall on the worst one.
    EXPECT_EQ(lines[statistics + 2],
              "10.0% of elements have: (ratios > 5.7), (min angles < 10.0) (max angles > 90.0)");
    EXPECT_EQ(lines[statistics + 4],
              "30.0% of elements have: (ratios > 1.4), (min angles < 45.0) (max angles > 90.0)");
    EXPECT_TRUE(lines[statistics + 11].startsWith("100.0% of elements have: "));
    EXPECT_EQ(lines.mid(lines.size() - 4),
              QStringList({"Poor quality elements are those with:",
                           "    (maximum side length) / (minimum side length)  > 10.00",
                           "    Minimum interior angle < 20.0 degrees",
                           "    Maximum interior angle > 120.0 degrees"}));
    // The report asks for one sample more without changing the mesh's divisions.
    EXPECT_EQ(q.mesh.GetQualityClassCount(), 10);
}

} // namespace
