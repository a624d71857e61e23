/*
 * Tests the default state of CModelRecord's analysis, model and groundwater settings and of
 * CModelProperties' property tables. Also covers stage count and stage name handling, the
 * strength-reduction search area, the load split factor array, groundwater method parsing and
 * interpolation names, and the piezometric line set. The property tables are checked by a
 * table-driven helper that pairs each table's names and colours with the colour cycle it should
 * follow. Stage names are read through the record, which answers for any index, while counts are
 * changed through the analysis settings it exposes.
 */
#include "model/model_record.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ModelRecordDefaults, AnalysisSettingsStartAsAMetricPlaneStrainModelOfOneStage)
{
    const CModelRecord record;
    const CAnalysisSettings &analysis = record.GetAnalysisSettings();
    EXPECT_EQ(record.GetKind(), 1017);
    EXPECT_EQ(record.GetLevel(), 2010);
    EXPECT_FALSE(record.IsVisible());
    EXPECT_FALSE(record.IsDiscretized());
    EXPECT_EQ(analysis.GetNumStages(), 1);
    // One stage is present by default, named by the "Stage n" pattern with n counted from 1.
    EXPECT_EQ(analysis.GetStageNames(), QStringList {"Stage 1"});
    EXPECT_FALSE(record.IsSSRAnalysis());
    EXPECT_TRUE(analysis.IsAutomaticSRFStep());
    EXPECT_DOUBLE_EQ(analysis.GetFinalSRF(), 2.0);
    EXPECT_DOUBLE_EQ(analysis.GetInitialSRF(), 1.0);
    EXPECT_DOUBLE_EQ(analysis.GetSRFStepSize(), 0.2);
    EXPECT_EQ(analysis.GetSRFMaxIterations(), 500);
    EXPECT_DOUBLE_EQ(analysis.GetSRFTolerance(), 0.001);
    EXPECT_DOUBLE_EQ(analysis.GetSRFAutoTolerance(), 0.01);
    EXPECT_EQ(analysis.GetSRFUserDefined(), 0);
    EXPECT_EQ(analysis.GetAccelerateSSR(), 1);
    EXPECT_EQ(analysis.GetSRFConvergenceType(), 1);
    EXPECT_FALSE(analysis.IsSSRSearchAreaLimited());
    EXPECT_EQ(analysis.GetAnalysisType(), CAnalysisSettings::PlaneStrain);
    EXPECT_EQ(analysis.GetMaxIterations(), 500);
    EXPECT_DOUBLE_EQ(analysis.GetTolerance(), 0.001);
    EXPECT_EQ(analysis.GetSolverType(), CAnalysisSettings::GaussianElimination);
    EXPECT_EQ(analysis.GetNumLoadSteps(), 0);
    EXPECT_FALSE(analysis.GetPrecisionFlag());
    EXPECT_TRUE(analysis.TensileFailureReducesShear());
    EXPECT_EQ(analysis.GetConvergenceType(), 0);
    EXPECT_TRUE(analysis.GetResetDisplacementStages().empty());
    EXPECT_TRUE(analysis.GetProjectTitle().isEmpty());
}

TEST(ModelRecordDefaults, LoadingSettingsHoldAConstantFieldStressOfTenMPa)
{
    const CModelRecord record;
    const CModelSettings &settings = record.GetModelSettings();
    EXPECT_DOUBLE_EQ(settings.gravity.groundSurfaceElevation, 0.0);
    EXPECT_DOUBLE_EQ(settings.gravity.unitWeight, 0.027);
    EXPECT_DOUBLE_EQ(settings.gravity.lockedInHorizontalInPlane, 0.0);
    EXPECT_DOUBLE_EQ(settings.gravity.lockedInHorizontalOutOfPlane, 0.0);
    EXPECT_DOUBLE_EQ(settings.gravity.stressRatioInPlane, 1.0);
    EXPECT_DOUBLE_EQ(settings.gravity.stressRatioOutOfPlane, 1.0);
    EXPECT_FALSE(settings.gravity.useActualGroundSurface);
    EXPECT_FALSE(settings.gravity.effectiveStressRatio);
    EXPECT_DOUBLE_EQ(settings.constant.sigmaOne, 10.0);
    EXPECT_DOUBLE_EQ(settings.constant.sigmaThree, 10.0);
    EXPECT_DOUBLE_EQ(settings.constant.sigmaZ, 10.0);
    EXPECT_DOUBLE_EQ(settings.constant.angle, 0.0);
    EXPECT_EQ(settings.GetSeismicStage(), 1);
    EXPECT_TRUE(settings.HasSeismicStage());
    // The outputs are preset to -1 so that reading 0 afterwards shows the getter wrote both
    // coefficients, even though the seismic stage is reported as present.
    double horizontal = -1, vertical = -1;
    settings.GetSeismicCoefficients(horizontal, vertical);
    EXPECT_EQ(horizontal, 0.0);
    EXPECT_EQ(vertical, 0.0);
    // The load split array starts with one entry, 1.0 for the first stage, while load splitting
    // itself is off.
    EXPECT_EQ(settings.GetNumLoadSplitFactors(), 1);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(0), 1.0);
    EXPECT_TRUE(settings.GetSecondStageValues().empty());
    EXPECT_EQ(settings.GetFieldStressType(), CModelSettings::ConstantFieldStress);
    EXPECT_FALSE(settings.IsLoadSplitOn());
}

TEST(ModelRecordDefaults, GroundwaterSettingsUsePiezometricLinesAndModifiedChugh)
{
    const CModelRecord record;
    const CGroundwaterSettings &groundwater = record.GetGroundwaterSettings();
    EXPECT_TRUE(groundwater.IsWaterAndStress());
    EXPECT_EQ(groundwater.GetMaxIterations(), 500);
    EXPECT_DOUBLE_EQ(groundwater.GetTolerance(), 1e-6);
    EXPECT_EQ(groundwater.GetMethod(), CGroundwaterSettings::PiezometricLines);
    EXPECT_DOUBLE_EQ(groundwater.GetPoreFluidUnitWeight(), 0.00981);
    EXPECT_EQ(groundwater.GetInterpolationMethod(), 1);
    EXPECT_TRUE(groundwater.GetUserFunctions().empty());
    // 1 to 20 are the numbers a CPiezoLineSet accepts (see the last test), so none being marked
    // means the default set is empty.
    for (int line = 1; line <= 20; ++line)
        EXPECT_FALSE(groundwater.GetPiezoLines().IsMarked(line)) << line;
}

TEST(ModelRecordDefaults, MeshSetupValues)
{
    const CModelProperties properties;
    EXPECT_EQ(properties.meshSetupA, 1500);
    EXPECT_DOUBLE_EQ(properties.radialExpansionFactor, 3.0);
    EXPECT_EQ(properties.meshType, CModelProperties::Graded);
    EXPECT_EQ(properties.elementType, CModelProperties::ThreeNodedTriangles);
    EXPECT_EQ(properties.meshSetupB, 75);
    EXPECT_EQ(properties.meshSetupC, 60);
    EXPECT_DOUBLE_EQ(properties.meshSetupReal, 0.1);
    EXPECT_EQ(properties.meshSetupFurther, 0);
    EXPECT_EQ(properties.defaultExteriorCondition, 0);
    EXPECT_TRUE(properties.spareBoltProperties.empty());
}

// One property table for the table-driven test: the name stem and expected length, the names and
// colours read from the record, and the cycle that entry i's colour is taken from.
struct PropertyTableCase
{
    const char *stem;
    size_t count;
    std::vector<QString> names;
    std::vector<uint32_t> colours;
    std::vector<uint32_t> cycle;
};

// The generic lambdas read name and colour fields. The composite and structural tables hold
// CCompositeLiner entries read through GetName and GetColour, so they need their own lambdas.
std::vector<PropertyTableCase> tableCases(const CModelProperties &p)
{
    auto names = [](const auto &table) {
        std::vector<QString> result;
        for (const auto &entry : table)
            result.push_back(entry.name);
        return result;
    };
    auto colours = [](const auto &table) {
        std::vector<uint32_t> result;
        for (const auto &entry : table)
            result.push_back(entry.colour);
        return result;
    };
    auto compositeNames = [](const std::vector<CCompositeLiner> &table) {
        std::vector<QString> result;
        for (const auto &entry : table)
            result.push_back(entry.GetName());
        return result;
    };
    auto compositeColours = [](const std::vector<CCompositeLiner> &table) {
        std::vector<uint32_t> result;
        for (const auto &entry : table)
            result.push_back(entry.GetColour());
        return result;
    };
    // Bolt and composite tables share this cycle of six, so a 20-entry table runs through it three
    // times and then takes the first two.
    const std::vector<uint32_t> boltCycle
        = {0x02FF0000, 0x02008000, 0x02808080, 0x02009DFF, 0x02FFFB00, 0x0200FFFF};
    return {
        {"Material",
         40,
         names(p.materials),
         colours(p.materials),
         {0x02FAE6E6, 0x02C0DCC0, 0x02FFFFCC, 0x0233CCFF, 0x02CCCCFF, 0x02CCFF99, 0x029933FF,
          0x02CCCC32, 0x02FF6666, 0x0299FFFF, 0x028080FF, 0x02FFC0C0, 0x025CFF5C, 0x0285C0FF,
          0x0240A010, 0x0278C0C0, 0x025CE0FF, 0x022020FF, 0x02A0A0DC, 0x02004080}},
        {"Bolt", 20, names(p.boltProperties), colours(p.boltProperties), boltCycle},
        {"Composite", 20, compositeNames(p.compositeProperties),
         compositeColours(p.compositeProperties), boltCycle},
        {"Liner",
         20,
         names(p.linerProperties),
         colours(p.linerProperties),
         {0x02CCAC13, 0x02CA15AA, 0x02009DFF, 0x02674F91, 0x02538C60}},
        {"Joint",
         20,
         names(p.jointProperties),
         colours(p.jointProperties),
         {0x02009DFF, 0x02008080, 0x02C035AB, 0x0200FFFF, 0x02FFFB00}},
        {"Structural",
         20,
         compositeNames(p.structuralProperties),
         compositeColours(p.structuralProperties),
         {0x00808000, 0x02009DFF, 0x0000FFFF, 0x00FF8080, 0x002068FF}},
    };
}

TEST(ModelRecordDefaults, PropertyTablesAreNumberedAndColouredFromTheirCycles)
{
    const CModelRecord record;
    for (const PropertyTableCase &table : tableCases(record.GetModelProperties())) {
        SCOPED_TRACE(table.stem);
        // The size checks are fatal so that a table of the wrong length stops the test before
        // names[i] or colours[i] is indexed out of range.
        ASSERT_EQ(table.names.size(), table.count);
        ASSERT_EQ(table.colours.size(), table.count);
        for (size_t i = 0; i < table.count; ++i) {
            // Entry i is named stem plus i + 1, e.g. "Bolt 1" at index 0, and takes colour cycle[i
            // % size]; a material at index 25 takes entry 5 of its 20-colour cycle.
            EXPECT_EQ(table.names[i], QStringLiteral("%1 %2").arg(table.stem).arg(i + 1));
            EXPECT_EQ(table.colours[i], table.cycle[i % table.cycle.size()]) << i;
        }
    }
}

TEST(ModelRecordDefaults, ColourCyclesRepeat)
{
    const CModelProperties p;
    // Material colours repeat after 20 entries, bolts after 6 and liners after 5, matching the
    // cycles above. The separate colour lists hold 40 entries for materials and 20 for each other
    // kind.
    EXPECT_EQ(p.materials[20].colour, p.materials[0].colour);
    EXPECT_NE(p.materials[19].colour, p.materials[0].colour);
    EXPECT_EQ(p.boltProperties[6].colour, p.boltProperties[0].colour);
    EXPECT_EQ(p.linerProperties[5].colour, p.linerProperties[0].colour);
    EXPECT_EQ(p.materialColours.size(), 40u);
    for (const auto *list : {&p.jointColours, &p.boltColours, &p.linerColours, &p.compositeColours,
                             &p.structuralColours})
        EXPECT_EQ(list->size(), 20u);
}

TEST(ModelRecordDefaults, StructuralPropertiesHaveAJointOnEachSideOfOneLiner)
{
    const CModelProperties p;
    // Every structural entry uses the structural interface layout with two joint layers and one
    // liner layer, while a composite entry keeps layout 0.
    for (const CCompositeLiner &structural : p.structuralProperties) {
        EXPECT_EQ(structural.GetLayoutType(), CCompositeLiner::StructuralInterfaceLayout);
        EXPECT_EQ(structural.GetNumJointLayers(), 2);
        EXPECT_EQ(structural.GetNumLinerLayers(), 1);
    }
    EXPECT_EQ(p.compositeProperties[0].GetLayoutType(), 0);
}

TEST(ModelRecordStageNames, FileNamesArePaddedWithDefaultNames)
{
    CModelRecord record;
    CAnalysisSettings &analysis = record.GetAnalysisSettings();
    ASSERT_TRUE(analysis.SetNumStages(3));
    // PadStageNames fills the list up to the count with default names. GetStageName also answers
    // outside the count by forming "Stage n" from index + 1, so -1 gives "Stage 0" and INT_MAX
    // gives 2147483648 without wrapping negative.
    analysis.SetStageNames(CAnalysisSettings::PadStageNames({"Excavate", "Support"}, 3));
    EXPECT_EQ(record.GetStageName(0), "Excavate");
    EXPECT_EQ(record.GetStageName(1), "Support");
    EXPECT_EQ(record.GetStageName(2), "Stage 3");
    EXPECT_EQ(record.GetStageName(7), "Stage 8");
    EXPECT_EQ(record.GetStageName(-1), "Stage 0");
    EXPECT_EQ(record.GetStageName(INT_MAX), "Stage 2147483648");
}

TEST(ModelRecordStageNames, GrowingTheStageCountKeepsNamesAndAddsDefaults)
{
    CAnalysisSettings analysis;
    analysis.SetNumStages(2);
    analysis.SetStageNames({"First", "Second"});
    // Raising the count keeps existing names and appends defaults numbered by position; lowering
    // it truncates the list.
    analysis.SetNumStages(4);
    EXPECT_EQ(analysis.GetStageNames(), (QStringList {"First", "Second", "Stage 3", "Stage 4"}));
    analysis.SetNumStages(1);
    EXPECT_EQ(analysis.GetStageNames(), QStringList {"First"});
}

TEST(ModelRecordStageNames, StageCountOutsideTheTableIsRefused)
{
    CAnalysisSettings analysis;
    analysis.SetNumStages(4);
    // Counts below 1 or above 305 are refused and leave both the count and the name list as they
    // were; 305 itself is accepted with a name for each stage.
    EXPECT_FALSE(analysis.SetNumStages(0));
    EXPECT_FALSE(analysis.SetNumStages(306));
    EXPECT_FALSE(analysis.SetNumStages(INT_MAX));
    EXPECT_EQ(analysis.GetNumStages(), 4);
    EXPECT_EQ(analysis.GetStageNames().size(), 4);
    EXPECT_TRUE(analysis.SetNumStages(305));
    EXPECT_EQ(analysis.GetStageNames().size(), 305);
}

TEST(ModelRecordStageNames, DefaultNameTestIsExactAndCaseSensitive)
{
    CModelRecord record;
    record.GetAnalysisSettings().SetNumStages(3);
    // A name is default only when it equals "Stage n" for its own index exactly. "stage 2" differs
    // in case, and "Stage 2" at index 2 belongs to index 1. Indices outside the list, 3 and -1,
    // count as default.
    record.GetAnalysisSettings().SetStageNames({"Stage 1", "stage 2", "Stage 2"});
    EXPECT_TRUE(record.HasDefaultStageName(0));
    EXPECT_FALSE(record.HasDefaultStageName(1));
    EXPECT_FALSE(record.HasDefaultStageName(2)); // default of another stage
    EXPECT_TRUE(record.HasDefaultStageName(3));
    EXPECT_TRUE(record.HasDefaultStageName(-1));
}

TEST(ModelRecordSSR, SearchAreaIsNormalised)
{
    CAnalysisSettings analysis;
    analysis.SetSSR(true);
    analysis.SetSSRSearchAreaLimited(true);
    // The corners come back sorted per axis: the first x, 5, becomes the maximum and the second,
    // 2, the minimum, while y 1 and 4 were already in order.
    analysis.SetSSRSearchArea(5, 1, 2, 4);
    double minX, minY, maxX, maxY;
    EXPECT_TRUE(analysis.GetSSRSearchArea(minX, minY, maxX, maxY));
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(minY, 1);
    EXPECT_EQ(maxX, 5);
    EXPECT_EQ(maxY, 4);
}

TEST(ModelRecordSSR, SearchAreaCountsOnlyForALimitedStrengthReduction)
{
    struct Case
    {
        bool ssr;
        bool limited;
        bool expected;
    };
    // GetSSRSearchArea returns true only when strength reduction and the search-area limit are
    // both on, while IsSSRAnalysis follows the SSR flag alone.
    for (const Case c : {Case {true, true, true}, Case {false, true, false},
                         Case {true, false, false}, Case {false, false, false}}) {
        CModelRecord record;
        CAnalysisSettings &analysis = record.GetAnalysisSettings();
        analysis.SetSSR(c.ssr);
        analysis.SetSSRSearchAreaLimited(c.limited);
        double minX, minY, maxX, maxY;
        EXPECT_EQ(analysis.GetSSRSearchArea(minX, minY, maxX, maxY), c.expected)
            << c.ssr << c.limited;
        EXPECT_EQ(record.IsSSRAnalysis(), c.ssr);
    }
}

TEST(ModelRecordLoadSplit, FactorsGrowWithZerosAndReadZeroBeyondTheArray)
{
    CModelSettings settings;
    // Setting index 3 grows the array to four entries, filling the new ones with 0.0 while index 0
    // keeps 1.0. Reads past the end or below zero return 0.0.
    settings.SetLoadSplitFactor(3, 0.25);
    EXPECT_EQ(settings.GetNumLoadSplitFactors(), 4);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(1), 0.0);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(3), 0.25);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(4), 0.0);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(-2), 0.0);
    // Index 305 and -2 are ignored, but -1 with 0.0 empties the array, so afterwards even index 0
    // reads 0.0.
    settings.SetLoadSplitFactor(305, 0.5);
    settings.SetLoadSplitFactor(-2, 0.5);
    EXPECT_EQ(settings.GetNumLoadSplitFactors(), 4);
    settings.SetLoadSplitFactor(-1, 0.0);
    EXPECT_EQ(settings.GetNumLoadSplitFactors(), 0);
    EXPECT_DOUBLE_EQ(settings.GetLoadSplitFactor(0), 0.0);
}

TEST(ModelRecordGroundwater, TypeTextSelectsTheMethodInTestOrder)
{
    const struct
    {
        const char *text;
        int method;
    } cases[] = {
        {"Grid (Total Head)", 2},
        {"Grid (Pressure Head)", 3},
        {"Grid (Pore Pressure)", 3}, // "Pressure" is looked for before "Pore"
        {"Pore", 4},
        {"Finite Element Analysis", 5},
        {"Finite Total", 2},
        {"total head", 0},
        {"Piezometric Lines", 0},
        {"", 0},
    };
    // Matching is by case-sensitive substring in a fixed order: "Finite Total" gives 2 because
    // "Total" is tested before "Finite". Lowercase or unmatched text, including an empty string,
    // gives 0.
    for (const auto &c : cases)
        EXPECT_EQ(CGroundwaterSettings::MethodFromTypeText(c.text), c.method) << c.text;
}

TEST(ModelRecordGroundwater, InterpolationNames)
{
    const struct
    {
        int method;
        const char *name;
    } cases[] = {{0, "thin plate spline"},
                 {1, "modified chugh"},
                 {2, "local thin plate spline"},
                 {3, "tin triangulation"},
                 {4, "inverse distance"},
                 {5, "linear by depth"},
                 {6, "chugh"},
                 {7, "modified chugh"},
                 {-1, "modified chugh"}};
    // One settings object is reused, so each name reflects only the latest SetInterpolationMethod
    // call. Methods 0 to 6 have their own names, while 7 and -1 fall back to the same text as
    // method 1.
    CGroundwaterSettings settings;
    for (const auto &c : cases) {
        settings.SetInterpolationMethod(c.method);
        QString name;
        settings.GetInterpolationName(name);
        EXPECT_EQ(name, c.name) << c.method;
    }
}

TEST(ModelRecordGroundwater, PiezoLineNumbersAreMarkedOnceWithinOneToTwenty)
{
    CPiezoLineSet lines;
    // Mark accepts numbers 1 to 20 and returns true only the first time. It returns false for a
    // repeated number and for 0, 21 or any negative.
    EXPECT_TRUE(lines.Mark(1));
    EXPECT_TRUE(lines.Mark(20));
    EXPECT_FALSE(lines.Mark(1));
    EXPECT_FALSE(lines.Mark(0));
    EXPECT_FALSE(lines.Mark(21));
    EXPECT_FALSE(lines.Mark(-5));
    EXPECT_TRUE(lines.IsMarked(20));
    EXPECT_FALSE(lines.IsMarked(2));
}

} // namespace
