// Material queries: sample generation, the export text and the sampling settings.
#include "framework/settings/registry_key.h"
#include "tools/material_query.h"

#include "comma_decimal_locale.h"
#include "temp_environment.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Both counts get the same value, so whichever count the rule reads sees count.
CMaterialQuery lineQuery(std::initializer_list<std::pair<double, double>> points, int rule,
                         int count)
{
    CMaterialQuery query;
    for (const auto &[x, y] : points)
        query.AppendVertex(CPolyVertex::At(x, y));
    CQueryLineSettings settings;
    settings.SetGenerationLocation(rule);
    settings.SetNumSegments(count);
    settings.SetNumEvenlySpaced(count);
    query.SetSettings(settings);
    query.GenerateSamples();
    return query;
}

std::vector<double> sampleXs(const CMaterialQuery &query)
{
    std::vector<double> xs;
    for (int i = 0; i < query.GetNumSamples(); ++i)
        xs.push_back(query.GetPoint(i).x);
    return xs;
}

} // namespace

TEST(MaterialQuery, NewQueryIsAnUnnumberedQueryEntity)
{
    CMaterialQuery query;
    EXPECT_EQ(query.GetKind(), 6047);
    EXPECT_EQ(query.GetLevel(), 6093);
    EXPECT_EQ(query.GetPenColor(), 0u);
    EXPECT_EQ(query.GetSelectedColor(), 0xFF00FFu);
    EXPECT_EQ(query.GetSettings().GetQueryId(), -1);
    EXPECT_EQ(query.GetSettings().GetGenerationLocation(), 6054);
    EXPECT_EQ(query.GetNumSamples(), 0);
}

TEST(MaterialQuery, SamplesFollowTheGenerationRule)
{
    struct Case
    {
        int rule;
        int count;
        std::vector<double> xs;
    };
    // On (0,0)-(4,0), 6054 keeps only the vertices, 6055 with 3 gives unit steps from 0 to 4, and
    // 6056 with 5 gives five even points. New samples all hold DBL_MAX as their value.
    const Case cases[] = {
        {6054, 3, {0, 4}},
        {6055, 3, {0, 1, 2, 3, 4}},
        {6056, 5, {0, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        const CMaterialQuery query = lineQuery({{0, 0}, {4, 0}}, c.rule, c.count);
        EXPECT_EQ(sampleXs(query), c.xs) << c.rule;
        for (int i = 0; i < query.GetNumSamples(); ++i)
            EXPECT_EQ(query.GetValue(i), DBL_MAX);
    }
}

TEST(MaterialQuery, EvenSpacingWalksAlongTheWholeLine)
{
    // Three even samples over a polyline 13 long are 6.5 apart. The middle one is 3 along the
    // first segment plus 3.5 up the second, at (3, 3.5).
    const CMaterialQuery query = lineQuery({{0, 0}, {3, 0}, {3, 10}}, 6056, 3);
    ASSERT_EQ(query.GetNumSamples(), 3);
    EXPECT_DOUBLE_EQ(query.GetPoint(1).x, 3.0);
    EXPECT_DOUBLE_EQ(query.GetPoint(1).y, 3.5);
    EXPECT_DOUBLE_EQ(query.GetPoint(2).y, 10.0);
}

TEST(MaterialQuery, EvenSpacingFromTheRegistryWithOneLocationFallsBackToVertices)
{
    testsupport::ScopedTempEnvironment env;
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open("Software\\Test\\QuerySettings", true));
        key.WriteInt("generation_location", 6056);
        // Load keeps a count of 1 even though SetNumEvenlySpaced refuses 1. With one location the
        // samples fall back to the two vertices.
        key.WriteInt("num_evenly_spaced", 1);
    }
    CMaterialQuery query;
    query.AppendVertex(CPolyVertex::At(0, 0));
    query.AppendVertex(CPolyVertex::At(4, 0));
    ASSERT_TRUE(query.GetSettings().Load("Software\\Test\\QuerySettings"));
    EXPECT_EQ(query.GetSettings().GetNumEvenlySpaced(), 1);
    query.GenerateSamples();
    EXPECT_EQ(sampleXs(query), (std::vector<double> {0, 4}));
    // A zero-length line cannot be divided either.
    EXPECT_EQ(sampleXs(lineQuery({{2, 2}, {2, 2}}, 6056, 5)), (std::vector<double> {2, 2}));
}

TEST(MaterialQuery, ExportTextHasStageColumnsOnlyForStagedModels)
{
    CMaterialQuery query = lineQuery({{0, 0}, {3, 4}}, 6054, 1);
    query.GetSettings().SetQueryId(2);
    query.SetValue(0, 1.5);
    QString text;
    // Stage and Stages columns appear here but not with 1 of 1 stages, where only the header is
    // asked for. Distance runs from the first sample, so (3,4) is 5 along, and a DBL_MAX value is
    // written as NoValue.
    query.GetExportText(text, 3, 5, 0, CMaterialQuery::kHeaderAndRows);
    EXPECT_EQ(text.toStdString(),
              "\tStage\tStages\tMaterial_Query_ID\tPoint_x\tPoint_y\tDistance\tValue\r\n"
              "\t3\t5\t2\t0.000\t0.000\t0.000\t1.5\r\n"
              "\t3\t5\t2\t3.000\t4.000\t5.000\tNoValue\r\n");

    query.GetExportText(text, 1, 1, 0, CMaterialQuery::kHeaderOnly);
    EXPECT_EQ(text.toStdString(), "\tMaterial_Query_ID\tPoint_x\tPoint_y\tDistance\tValue\r\n");
    // The fourth argument's 1 shows up as its own column ahead of the id 2.
    query.GetExportText(text, 2, 3, 1, CMaterialQuery::kRowsOnly);
    EXPECT_EQ(text.toStdString(),
              "\t2\t3\t1\t2\t0.000\t0.000\t0.000\t1.5\r\n"
              "\t2\t3\t1\t2\t3.000\t4.000\t5.000\tNoValue\r\n");
}

TEST(MaterialQuery, ExportTextKeepsTheDecimalPointInACommaLocale)
{
    QString text;
    {
        // Only the C library's decimal separator is a comma, yet the row still shows 0.500 and
        // 0.25. The id column reads -1 because no id was set.
        const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
        ASSERT_TRUE(comma.cLibraryComma());
        CMaterialQuery query = lineQuery({{0.5, 0}}, 6054, 1);
        query.SetValue(0, 0.25);
        query.GetExportText(text, 1, 1, 0, CMaterialQuery::kRowsOnly);
    }
    EXPECT_EQ(text.toStdString(), "\t-1\t0.500\t0.000\t0.000\t0.25\r\n");
}

TEST(QueryLineSettings, SettersRefuseValuesOutsideTheirRange)
{
    CQueryLineSettings settings;
    // Each out-of-range value is refused and the default stays: 6054, 10 and 1.
    settings.SetGenerationLocation(6057);
    settings.SetNumEvenlySpaced(1);
    settings.SetNumSegments(0);
    EXPECT_EQ(settings.GetGenerationLocation(), 6054);
    EXPECT_EQ(settings.GetNumEvenlySpaced(), 10);
    EXPECT_EQ(settings.GetNumSegments(), 1);
    // The custom step reads DBL_MAX until SetStepSize sets it.
    EXPECT_EQ(settings.GetCustomStepSize(), DBL_MAX);
    settings.SetStepSize(0.5, 1);
    EXPECT_EQ(settings.GetCustomStepSize(), 0.5);
}

TEST(QueryLineSettings, SavedSettingsComeBackButNotTheQueryId)
{
    testsupport::ScopedTempEnvironment env;
    CQueryLineSettings saved;
    saved.SetGenerationLocation(6055);
    saved.SetNumSegments(7);
    saved.ToggleDrawValues();
    saved.SetDrawIndices(true);
    saved.SetQueryId(9);
    ASSERT_TRUE(saved.Save("Software\\Test\\QuerySettings"));

    CQueryLineSettings loaded;
    // A missing key makes Load fail and leaves the defaults in place.
    EXPECT_FALSE(loaded.Load("Software\\Test\\Missing"));
    EXPECT_EQ(loaded.GetGenerationLocation(), 6054);
    ASSERT_TRUE(loaded.Load("Software\\Test\\QuerySettings"));
    EXPECT_EQ(loaded.GetGenerationLocation(), 6055);
    EXPECT_EQ(loaded.GetNumSegments(), 7);
    EXPECT_FALSE(loaded.GetDrawValues());
    EXPECT_TRUE(loaded.GetDrawIndices());
    // The id 9 does not survive the save and load and reads -1. The draw-values flag, toggled off
    // before saving, comes back false.
    EXPECT_EQ(loaded.GetQueryId(), -1);
}
