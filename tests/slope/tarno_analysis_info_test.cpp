// The analysis information report of slope results, written for generated slope results: its
// sections, the project's choices, the global minimums, the statistics with their error codes,
// the tree's extra lines and the dynamic-text catalogue.
#include "document/lumiscope_doc.h"
#include "fixtures/slope_fixture.h"
#include "model/project_settings.h"
#include "model/slope_support_table.h"
#include "reports/report_document.h"
#include "reports/tarno_analysis_info.h"
#include "slope/slope_result_set.h"
#include "slope/tarno_material_list.h"
#include "slope/tarno_results.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

namespace {

// The report's lines without the viewer's margins.
QStringList Lines(const QString &text)
{
    // Each line is trimmed so comparisons ignore the indentation the report adds; blank lines stay
    // as empty entries.
    QStringList lines;
    for (const QString &line : text.split('\n'))
        lines << line.trimmed();
    return lines;
}

// Gives the report a document to write into and a fixed path; report is public so Write can reset
// it and read the text back.
class TextViewer : public CReportViewer
{
public:
    CReportDocument &GetReport() override { return report; }
    QString GetDocumentPath() const override { return QStringLiteral("/models/slope.fea"); }
    CReportDocument report;
};

// Records each inserted item's text in insertion order and returns its index as the handle; the
// parent and checked state are ignored, so only the order of texts can be checked.
class Tree : public CReportTree
{
public:
    int InsertItem(const QString &text, int parent, bool checked) override
    {
        items << text;
        // The handle is the new item's index in items.
        return int(items.size()) - 1;
    }
    void EnsureVisible(int) override { }
    QStringList items;
};

class TarnoAnalysisInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed build makes ASSERT_TRUE return from SetUp, so the test body runs without
        // results and fails on its own expectations.
        auto set = std::make_unique<CSlopeResultSet>();
        ASSERT_TRUE(set->Build(fixtures::MakeSlopeResults()));
        // The document takes ownership of the result set by move.
        document.SetSlopeResults(std::move(set));
        document.SetTitle(QStringLiteral("slope.fea"));
        document.SetPathName(QStringLiteral("/models/slope.fea"));
        values.projectTitle = QStringLiteral("Embankment");
        // Methods are bit flags, so two chosen methods are joined with |.
        values.analysisMethods = CProjectSettings::BishopSimplified | CProjectSettings::Spencer;
        values.numSlices = 25;
        values.tolerance = 0.005;
        values.maxIterations = 50;
        values.radiusIncrement = 10;
        values.poreFluidUnitWeight = 9.81;
        CTarnoMaterial soil;
        soil.name = QStringLiteral("Soil");
        soil.used = true;
        // One material marked used, so the material section has exactly one entry to write.
        materials.materials = {soil};
    }
    // Builds the project settings from values on every call, so a test can change values between
    // calls; adjust runs after every setter, so it can override any of them, as the tests that
    // null an input do.
    QString Write(const std::function<void(CTarnoAnalysisInfo &)> &adjust = {})
    {
        CProjectSettings project(values);
        materials.projectSettings = &project;
        CTarnoAnalysisInfo report;
        report.SetEntityManager(&document.GetEntityManagerObject());
        report.SetViewer(&viewer);
        report.SetDocument(&document);
        report.SetProjectSettings(&project);
        report.SetMaterialList(&materials);
        report.SetSupportList(&supports);
        report.SetSlopeResults(document.GetSlopeSurfaces());
        if (adjust)
            adjust(report);
        // The viewer's document is replaced first, so the returned text holds only this report.
        viewer.report = CReportDocument();
        report.WriteReport();
        return viewer.report.ToPlainText();
    }

    testsupport::ScopedTempEnvironment environment;
    CLumiscopeDoc document;
    CProjectSettings::Values values;
    CTarnoMaterialList materials;
    CSlopeSupportTable supports;
    TextViewer viewer;
};

TEST_F(TarnoAnalysisInfoTest, WritesTheSectionsInOrder)
{
    const QString text = Write();
    QStringList order = {"Tarno Analysis Information",
                         "Document Name",
                         "File Name: slope.fea",
                         "Project Settings",
                         "Project Title: Embankment",
                         "Failure Direction: Right to Left",
                         "Units of Measurement: SI Units",
                         "Pore Fluid Unit Weight: 9.81 KN/m3",
                         "Groundwater Method: Water Surfaces",
                         "Data Output: Maximum",
                         "Analysis Methods",
                         "Analysis Methods used: ",
                         "Bishop simplified",
                         "Spencer",
                         "Number of slices: 25",
                         "Tolerance: 0.005",
                         "Maximum number of iterations: 50",
                         "Surface Options",
                         "Surface Type: Circular",
                         "Radius increment: 10",
                         "Minimum Elevation: Not Defined",
                         "Composite Surfaces: Disabled",
                         "Reverse Curvature: Invalid Surfaces",
                         "Loading",
                         "Seismic Load Coefficient (Horizontal): 0",
                         "Material Properties",
                         "Material: Soil",
                         "Global Minimums",
                         "Method: Bishop simplified",
                         "SF: 1.2",
                         "Center: 12, 18",
                         "Method Statistics"};
    // Each expected line is searched from the end of the previous match, so both presence and
    // order are checked; a line found only earlier in the text fails.
    qsizetype at = 0;
    for (const QString &line : order) {
        const qsizetype found = text.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString() << " missing after position " << at << "\n"
                            << text.toStdString();
        at = found + line.size();
    }
    EXPECT_FALSE(text.contains("File Location"));
    EXPECT_FALSE(text.contains("Janbu corrected"));
    EXPECT_FALSE(text.contains("Groundwater Analysis\n"));
}

TEST_F(TarnoAnalysisInfoTest, GlobalMinimumOfEveryMethodWithoutInterceptsOnTheEndpoints)
{
    const QString text = Write();
    // One global minimum per method for the three methods, each found by its factor of safety from
    // the fixture.
    for (int m = 0; m < 3; ++m) {
        const double fs = fixtures::SlopeGridFS(0, 0, m);
        EXPECT_TRUE(text.contains(QString::asprintf("SF: %g", fs))) << m;
    }
    // Centre (12, 18) and a point at (20, 0) give radius hypot(-8, 18) = sqrt(64 + 324) =
    // sqrt(388), about 19.698.
    EXPECT_TRUE(text.contains(QString::asprintf("Radius: %g", std::hypot(12.0 - 20, 18.0))));
    EXPECT_TRUE(text.contains("Left Slip Surface Endpoint: "));
    // The slices start and end on the endpoints: no slope intercepts are written.
    EXPECT_FALSE(text.contains("Slope Intercept"));
}

TEST_F(TarnoAnalysisInfoTest, StatisticsCountErrorCodesWithPlurals)
{
    const QString text = Write();
    // Per method: 27 trial circles of which 9 fail with -113, and 3 single surfaces of which one
    // fails with -111.
    const QStringList lines = Lines(text);
    // Each count appears three times, once per method: 27 - 9 + 3 - 1 = 20 valid and 9 + 1 = 10
    // invalid, as the comment above traces.
    EXPECT_EQ(lines.count("Number of Valid Surfaces: 20"), 3);
    EXPECT_EQ(lines.count("Number of Invalid Surfaces: 10"), 3);
    EXPECT_EQ(lines.count("Error Code -111 reported for 1 surface"), 3);
    EXPECT_EQ(lines.count("Error Code -113 reported for 9 surfaces"), 3);
    // The code explanations must come after this heading, hence the searches starting at its
    // position.
    const qsizetype codes = text.indexOf("The following errors were encountered");
    ASSERT_GT(codes, 0);
    EXPECT_GT(text.indexOf("-111 = safety factor equation did not converge", codes), codes);
    EXPECT_GT(text.indexOf("-113 = Surface intersects outside slope limits.", codes), codes);
}

TEST_F(TarnoAnalysisInfoTest, ProjectChoices)
{
    // A change to the project values, lines that must then appear and lines that must not.
    struct Case
    {
        std::function<void(CProjectSettings::Values &)> set;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {[](auto &v) { v.analysisMethods = CProjectSettings::Janbu; },
         {"Analysis Methods used:\nJanbu simplified\nJanbu corrected\n\nNumber of slices"},
         {}},
        {[](auto &v) { v.groundwaterMethod = 3; },
         {"Groundwater Method: Grid (Pressure Head)", "Grid Interpolation: Thin-Plate Spline"},
         {"Tolerance (groundwater)"}},
        {[](auto &v) {
             v.groundwaterMethod = 5;
             v.groundwaterTolerance = 0.001;
             v.groundwaterMaxIterations = 7;
         },
         {"Tolerance (groundwater): 0.001", "Maximum number of iterations (groundwater): 7",
          "Maximum Number of Iterations: 7", "Iteration Tolerance: 0.001"},
         {"Grid Interpolation"}},
        {[](auto &v) {
             v.unitSystem = 1;
             v.failureDirection = 1;
         },
         {"Units of Measurement: Imperial Units", "lb/ft3", "Failure Direction: Left to Right"},
         {"KN/m3"}},
        {[](auto &v) {
             v.surfaceType = 1;
             v.nonCircularSearch = 1;
             v.pathSurfaces = 500;
             v.upperAngleDefined = true;
             v.upperAngle = 45;
         },
         {"Surface Type: Non-Circular Path Search", "Number of Surfaces: 500",
          "Segment Length: Auto Defined", "Upper Angle: 45", "Lower Angle: Auto Defined",
          "Axis Location: 12, 18"},
         {"Radius increment", "Center: "}},
        {[](auto &v) {
             v.surfaceType = 1;
             v.nonCircularSearch = 0;
             v.leftProjectionStart = 135;
         },
         {"Surface Type: Non-Circular Block Search", "Left Projection Angle (Start Angle): 135"},
         {}},
        {[](auto &v) { v.surfaceType = 2; }, {"Surface Type: Generalized Wedge Method"}, {}},
    };
    // Every case starts from the same base values, so the changes of one case never leak into the
    // next.
    const CProjectSettings::Values base = values;
    for (const Case &c : cases) {
        values = base;
        c.set(values);
        // Trimming and rejoining removes indentation, so multi-line expectations match regardless
        // of margins.
        const QString text = Lines(Write()).join('\n');
        for (const QString &line : c.present)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(text.contains(line)) << line.toStdString();
    }
}

TEST_F(TarnoAnalysisInfoTest, GroundwaterOnlyLeavesOutTheSlopeSections)
{
    const QString text = Write([](CTarnoAnalysisInfo &r) { r.SetGroundwaterOnly(true); });
    // value(1) is the second line; the first is expected to be blank, and value returns an empty
    // string if the report is shorter.
    EXPECT_EQ(Lines(text).value(1), "Groundwater Analysis Information");
    for (const char *absent : {"Analysis Methods", "Surface Options", "Loading", "Global Minimums"})
        EXPECT_FALSE(text.contains(absent)) << absent;
    EXPECT_TRUE(text.contains("Method Statistics"));
}

TEST_F(TarnoAnalysisInfoTest, NothingWithoutItsInputs)
{
    // Without a material list the report writes nothing at all, not even its title.
    const QString text = Write([](CTarnoAnalysisInfo &r) { r.SetMaterialList(nullptr); });
    EXPECT_TRUE(text.trimmed().isEmpty());
    // Even with surfaces in the document, a report given no slope results writes nothing, so it
    // reads only what it was handed.
    const QString noResults = Write([](CTarnoAnalysisInfo &r) { r.SetSlopeResults(nullptr); });
    EXPECT_TRUE(noResults.trimmed().isEmpty())
        << "the document holds surfaces that were not handed over";
}

TEST_F(TarnoAnalysisInfoTest, TreeHasTheLocationAndTheViewsQueries)
{
    // The tree needs a query to list: index 1 of the first minimum group for method 0 is grid
    // point (0, 1), owned by key 7, and SetQueryMethod(0, 7) asks for that method and owner.
    CProjectSettings project(values);
    materials.projectSettings = &project;
    CTarnoResults *results = document.GetSlopeSurfaces();
    CSlipSurfaceQuery query;
    query.query = 1;
    query.ownerKey = 7;
    query.SetSurface(0, &results->MinimumGroups(0).front()[1]);
    results->Queries().push_back(query);
    // Builds a new report and tree on every call, so the flags of one call do not carry into the
    // next.
    const auto tree = [&](bool catalogue, bool groundwater) {
        Tree items;
        CTarnoAnalysisInfo report;
        report.SetEntityManager(&document.GetEntityManagerObject());
        report.SetTreeControl(&items);
        report.SetDocument(&document);
        report.SetRequestingView(this);
        report.SetProjectSettings(&project);
        report.SetMaterialList(&materials);
        report.SetSupportList(&supports);
        report.SetSlopeResults(results);
        report.SetQueryMethod(0, 7);
        report.SetAutoTextCatalogue(catalogue);
        report.SetGroundwaterOnly(groundwater);
        report.WriteAutoTextTree();
        return items.items;
    };
    const QStringList items = tree(false, false);
    EXPECT_TRUE(items.contains("File Location: /models/slope.fea"));
    const qsizetype queries = items.indexOf("Queries");
    ASSERT_GE(queries, 0);
    // The query's factor of safety and method name follow the "Queries" item directly.
    EXPECT_EQ(items.value(queries + 1),
              QString::asprintf("SF: %g", fixtures::SlopeGridFS(0, 1, 0)));
    EXPECT_EQ(items.value(queries + 2), "Method: Bishop simplified");
    // No item may be an empty string.
    EXPECT_FALSE(items.contains(QString()));

    // With the catalogue flag on, the tree holds exactly these dynamic-text names in this order
    // and nothing else.
    const QStringList catalogue = tree(true, false);
    EXPECT_EQ(catalogue,
              (QStringList {"Geometry", "x", "y", "segment length", "segment angle from horz",
                            "segment angle from vert", "vertex x", "vertex y", "Data Tips",
                            "data tips min", "data tips max", "Document", "document name",
                            "project title", "analysis method", "filter settings"}));
    // The groundwater-only catalogue adds a data tips query entry.
    EXPECT_TRUE(tree(true, true).contains("data tips query"));
}

} // namespace
