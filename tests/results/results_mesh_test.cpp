// The results mesh against fixtures whose fields are known in closed form: nodal values, values
// at points and band polygons on every element kind, the Kirsch field at the sidewall, reference
// stages, stage reuse, the range cache and the strength-factor bands.
#include "results_mesh_fixture.h"

#include "display/contour_polygon.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "fixtures/fields.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_set.h"
#include "results/result_set_parallel.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace resultsmeshtest;

namespace {

// Prepares the contours of one stage against a reference stage for the view held in Loaded. The
// view's address selects the result set, so calls with the same Loaded work on one set. The last
// argument is one less than the stage.
bool Prepare(Loaded &l, int stage, int reference, int dataId,
             int referenceMode = kReferenceAllDataTypes)
{
    return l.mesh->PrepareContourData(referenceMode, nullptr, &l.settings, &l.view, stage,
                                      reference, dataId, QString(), false, stage - 1);
}

// Shoelace area of one band piece. For a unit square stored as five points, n is 4, the cross
// products sum to 2, and the area is 1.
double PolygonArea(const CContourPolygon &piece)
{
    // The count includes the closing repeat of the first point.
    const int n = piece.SafeCount() - 1;
    double area = 0;
    for (int i = 0; i < n; ++i) {
        // The modulo closes the ring back to point 0 without reading the repeated last point.
        const QPointF a = piece.Point(i), b = piece.Point((i + 1) % n);
        area += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(area) / 2;
}

// Mean stress as the average of the three normal stresses, szz included, taken from the fixture's
// closed form.
double MeanStressAt(const fixtures::FieldSetup &field, double x, double y)
{
    const fixtures::Stress s = fixtures::stressAt(field, x, y);
    return (s.sxx + s.syy + s.szz) / 3;
}

} // namespace

class ResultsMeshLinearTest : public TempEnvironment,
                              public ::testing::WithParamInterface<fixtures::ElementKind>
{
};

// Each element kind is tested on an 8 by 4 rectangle with one stage of a linear field. Every kind
// reproduces a linear field exactly, so any error beyond rounding comes from interpolation or band
// cutting.
TEST_P(ResultsMeshLinearTest, LinearFieldIsExactAtNodesPointsAndInBandAreas)
{
    const fixtures::ElementKind kind = GetParam();
    const double width = 40, height = 20;
    auto l = Load(
        fixtures::FixtureBuilder().rectangle(kind, 8, 4, width, height).linearField().stages(1),
        path("linear"), 1);
    // The closed-form field of stage 1, which gives the expected values.
    const fixtures::FieldSetup field = l->fx.stageField(1);

    struct Quantity
    {
        int dataId;
        std::function<double(double, double)> exact;
    };
    const Quantity quantities[] = {
        {dataid::kHorizontalDisplacement,
         [&](double x, double y) { return fixtures::displacementAt(field, x, y).ux; }},
        {dataid::kVerticalDisplacement,
         [&](double x, double y) { return fixtures::displacementAt(field, x, y).uy; }},
        {dataid::kMeanStress, [&](double x, double y) { return MeanStressAt(field, x, y); }},
    };
    // Each quantity resets the range first, so the limits are worked out afresh for that quantity.
    for (const Quantity &q : quantities) {
        SCOPED_TRACE(q.dataId);
        l->settings.ResetRange();
        ASSERT_TRUE(Prepare(*l, 1, 0, q.dataId));
        const CResultSet &set = *l->mesh->FindResultSet(&l->view);

        // Nodal values: the value at each node position.
        for (int node = 4; node < l->mesh->GetNumNodes(); ++node) {
            double x = 0, y = 0;
            l->mesh->JXMesh::GetNodeXY(node, x, y);
            const double value = l->mesh->GetValueAtPoint(x, y, nullptr, QString());
            // The tolerance is relative with an absolute floor: it is 1e-9 for an exact value of 0
            // and about 1e-6 for 1000.
            ASSERT_NEAR(value, q.exact(x, y), 1e-9 * (1 + std::abs(q.exact(x, y))))
                << "node " << node;
        }
        // Random points.
        QRandomGenerator random(17);
        for (int i = 0; i < 200; ++i) {
            const double x = random.generateDouble() * width;
            const double y = random.generateDouble() * height;
            const double value = l->mesh->GetValueAtPoint(x, y, nullptr, QString());
            ASSERT_NEAR(value, q.exact(x, y), 1e-9 * (1 + std::abs(q.exact(x, y))));
        }
        // Outside the mesh there is no value.
        EXPECT_EQ(l->mesh->GetValueAtPoint(width + 1, height / 2, nullptr, QString()), DBL_MAX);

        // The bands cover the mesh once: their areas add up to the mesh area, and each piece's
        // corner values are the field's values there.
        double area = 0;
        // Each piece's vertices carry the field value at that spot. The pieces' areas must sum to
        // 800 for the 40 by 20 rectangle, within 8e-7.
        for (int band = 0; band < set.GetNumLevels(); ++band) {
            for (const CContourPolygon &piece : set.GetBand(band)) {
                area += PolygonArea(piece);
                // SafeCount minus one skips the closing repeat of the first point.
                for (int j = 0; j < piece.SafeCount() - 1; ++j) {
                    const QPointF p = piece.Point(j);
                    ASSERT_NEAR(piece.m_values[j], q.exact(p.x(), p.y()),
                                1e-9 * (1 + std::abs(q.exact(p.x(), p.y()))));
                }
            }
        }
        EXPECT_NEAR(area, width * height, 1e-9 * width * height);
    }
}

INSTANTIATE_TEST_SUITE_P(ElementKinds, ResultsMeshLinearTest,
                         ::testing::Values(fixtures::ElementKind::Tri3, fixtures::ElementKind::Tri6,
                                           fixtures::ElementKind::Quad4,
                                           fixtures::ElementKind::Quad8),
                         [](const auto &info) {
                             return std::string(fixtures::elementKindName(info.param));
                         });

class ResultsMeshTest : public TempEnvironment
{
};

// The stage files hold the closed form at every node, written to ten significant digits: the
// value at a node is the closed form there up to that rounding.
TEST_F(ResultsMeshTest, KirschSigma1AtTheNodesNearTheSidewallIsTheClosedForm)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .opening(fixtures::ElementKind::Tri6, 6000)
                      .kirschField(10, 0.5)
                      .stages(2),
                  path("kirsch"), 2);
    // Stage 2 is the stage from which the opening's elements are excavated, and it carries the
    // Kirsch field.
    ASSERT_TRUE(Prepare(*l, 2, 0, dataid::kSigma1));
    const fixtures::FieldSetup field = l->fx.stageField(2);
    const CResultSet &set = *l->mesh->FindResultSet(&l->view);
    int checked = 0;
    for (int node = 4; node < l->mesh->GetNumNodes(); ++node) {
        double x = 0, y = 0;
        l->mesh->JXMesh::GetNodeXY(node, x, y);
        // Only active nodes to the right of the centre are checked: those within 1.5 radii of it
        // and within 0.25 radii of the horizontal line through it, which is the sidewall.
        const double r = std::hypot(x - field.cx, y - field.cy);
        if (!set.IsNodeActive(node) || x <= field.cx || r > 1.5 * field.radius
            || std::abs(y - field.cy) > 0.25 * field.radius)
            continue;
        const double exact = fixtures::principalStresses(fixtures::stressAt(field, x, y)).sigma1;
        const double value = l->mesh->GetValueAtPoint(x, y, nullptr, QString());
        EXPECT_NEAR(value, exact, 1e-9 * std::abs(exact)) << "node " << node << " r " << r;
        ++checked;
    }
    // More than three nodes must pass the filter, so the test cannot pass by checking none.
    EXPECT_GT(checked, 3);
}

TEST_F(ResultsMeshTest, ReferenceStageGivesDifferencesAndKeepsAbsoluteDisplacements)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 6, 3, 30, 15)
                      .linearField()
                      .stages(2, {1.0, 3.0}),
                  path("reference"), 2);
    const fixtures::FieldSetup one = l->fx.stageField(1), two = l->fx.stageField(2);
    // Stage 2 against reference stage 1: the value at a point is stage 2's displacement minus
    // stage 1's.
    ASSERT_TRUE(Prepare(*l, 2, 1, dataid::kHorizontalDisplacement));
    const CResultSet &set = *l->mesh->FindResultSet(&l->view);
    for (const auto &[x, y] : {std::pair {3.0, 4.0}, std::pair {22.5, 11.0}}) {
        const double expected
            = fixtures::displacementAt(two, x, y).ux - fixtures::displacementAt(one, x, y).ux;
        EXPECT_NEAR(l->mesh->GetValueAtPoint(x, y, nullptr, QString()), expected, 1e-12);
    }
    const int node = 10;
    double x = 0, y = 0;
    // The absolute displacement of node 10 still holds stage 2's own value, not the difference.
    l->mesh->JXMesh::GetNodeXY(node, x, y);
    EXPECT_NEAR(set.GetNodeAbsoluteDisplacement(node).x(), fixtures::displacementAt(two, x, y).ux,
                1e-12);

    // All data types: the mean stress is the difference too; displacements only: it is not.
    l->settings.ResetRange();
    ASSERT_TRUE(Prepare(*l, 2, 1, dataid::kMeanStress));
    EXPECT_NEAR(l->mesh->GetValueAtPoint(12, 7, nullptr, QString()),
                MeanStressAt(two, 12, 7) - MeanStressAt(one, 12, 7), 1e-9);
    l->settings.ResetRange();
    ASSERT_TRUE(Prepare(*l, 2, 1, dataid::kMeanStress, kReferenceDisplacementsOnly));
    EXPECT_NEAR(l->mesh->GetValueAtPoint(12, 7, nullptr, QString()), MeanStressAt(two, 12, 7),
                1e-9);
}

TEST_F(ResultsMeshTest, RepeatedStageLoadReadsNoFileAndLevelChangeRebuildsTheBands)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Quad4, 4, 2, 20, 10)
                      .linearField()
                      .stages(2),
                  path("reuse"), 2);
    // The first preparation reads files through the counting source. The second must read none,
    // and the set's own count of opened files must match the source's.
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kSigma1));
    const int served = l->source.served;
    EXPECT_GT(served, 0);
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kSigma1));
    EXPECT_EQ(l->source.served, served);
    EXPECT_EQ(l->mesh->FindResultSet(&l->view)->GetFilesOpened(), served);

    // Another number of levels builds the bands again from the stage already held.
    l->settings.m_num_contours = 9;
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kSigma1));
    const CResultSet &rebuilt = *l->mesh->FindResultSet(&l->view);
    ASSERT_EQ(rebuilt.GetNumLevels(), 9);
    const double step = (rebuilt.m_maximum - rebuilt.m_minimum) / 9;
    int pieces = 0;
    for (int band = 0; band < 9; ++band) {
        for (const CContourPolygon &piece : rebuilt.GetBand(band)) {
            ++pieces;
            for (int j = 0; j < piece.SafeCount() - 1; ++j) {
                ASSERT_GE(piece.m_values[j], rebuilt.m_minimum + band * step - 1e-9);
                ASSERT_LE(piece.m_values[j], rebuilt.m_minimum + (band + 1) * step + 1e-9);
            }
        }
    }
    EXPECT_GT(pieces, 0);
    EXPECT_EQ(l->source.served, served);

    // A second view gets its own set; drawing state stays with each view's set.
    int otherView = 0;
    // A second view prepares stage 2 with 1 as its last argument. It gets a set of its own, which
    // becomes the active one while the first view's set goes inactive.
    l->mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &otherView, 2, 0,
                                dataid::kSigma1, QString(), false, 1);
    ASSERT_EQ(l->mesh->GetResultSets().size(), 2u);
    EXPECT_FALSE(l->mesh->FindResultSet(&l->view)->IsActive());
    EXPECT_TRUE(l->mesh->FindResultSet(&otherView)->IsActive());
    EXPECT_EQ(l->mesh->FindResultSet(&otherView)->GetStage(), 2);
}

TEST_F(ResultsMeshTest, RangesAreCachedPerStageAndAllStagesCoversEveryStage)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 4, 2, 20, 10)
                      .linearField()
                      .stages(3, {1.0, 2.0, 4.0}),
                  path("ranges"), 3);
    // Only stage 1 is prepared. Its range is cached with the rounded range enclosing the raw one,
    // and stage 2 has no entry yet.
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kVerticalDisplacement));
    double minimum = 0, maximum = 0, rawMinimum = 0, rawMaximum = 0;
    ASSERT_TRUE(l->mesh->GetDataRange(1, 0, dataid::kVerticalDisplacement, QString(), minimum,
                                      maximum, &rawMinimum, &rawMaximum));
    EXPECT_LE(minimum, rawMinimum);
    EXPECT_GE(maximum, rawMaximum);
    EXPECT_FALSE(
        l->mesh->GetDataRange(2, 0, dataid::kVerticalDisplacement, QString(), minimum, maximum));

    // "All stages": stage 3, never viewed, still widens the range.
    l->settings.ResetRange();
    // In the all-stages mode, preparing stage 1 fills the range of every stage. Stage 3's range is
    // there without being viewed, and the settings' maximum reaches its raw maximum.
    l->settings.m_range_mode = contour::kRangeAutoAllStages;
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kTotalDisplacement));
    double stage3Min = 0, stage3Max = 0, raw3Min = 0, raw3Max = 0;
    ASSERT_TRUE(l->mesh->GetDataRange(3, 0, dataid::kTotalDisplacement, QString(), stage3Min,
                                      stage3Max, &raw3Min, &raw3Max));
    EXPECT_GE(l->settings.m_maximum, raw3Max);
    EXPECT_EQ(l->settings.m_minimum, 0.0); // a magnitude starts at 0

    // Sigma 3 of a stage is known once the stage was shown with it.
    EXPECT_EQ(l->mesh->GetStageMaxSigma3(2), DBL_MAX);
    l->settings.ResetRange();
    l->settings.m_range_mode = contour::kRangeAutoStage;
    ASSERT_TRUE(Prepare(*l, 2, 1, dataid::kSigma3));
    EXPECT_NE(l->mesh->GetStageMaxSigma3(2), DBL_MAX);
}

// Each stage's range is rounded from its own least value; the range of all stages holds every
// one of them, also where rounding the least and greatest values of all would not: with 7 bands,
// 7.5 .. 37.51 rounds to 4.5 .. 43, while 5 .. 37.51 rounds to 5 .. 40.
TEST(ResultsMeshRanges, AllStagesRangeHoldsEveryStagesRoundedRange)
{
    // A mesh with neither parent nor source; the test uses only its range entries.
    CResultsMesh mesh {nullptr, nullptr};
    mesh.SetTotalStageCount(3);
    // A result set without a parent supplies the number of levels and the reference stage used as
    // keys.
    const CResultSet set(nullptr);
    struct Raw
    {
        int stage;
        double low, high;
    };
    for (const Raw &raw : {Raw {1, 10.0, 10.0}, Raw {2, 5.0, 25.0}, Raw {3, 7.5, 37.51}}) {
        double low = raw.low, high = raw.high, interval = 0;
        RoundContourRange(low, high, interval, set.GetNumLevels());
        mesh.AddRangeEntry(raw.stage, set.GetReferenceStage(), dataid::kSigma1, QString(), low,
                           high, raw.low, raw.high);
    }
    double minimum = 0, maximum = 0;
    // The all-stages range must enclose the rounded range stored for each stage.
    mesh.ComputeAllStagesRange(set, dataid::kSigma1, nullptr, minimum, maximum);
    for (int stage = 1; stage <= 3; ++stage) {
        double low = 0, high = 0;
        ASSERT_TRUE(mesh.GetDataRange(stage, set.GetReferenceStage(), dataid::kSigma1, QString(),
                                      low, high));
        EXPECT_LE(minimum, low) << stage;
        EXPECT_GE(maximum, high) << stage;
    }
}

TEST_F(ResultsMeshTest, StrengthFactorBandsRunFromMinusInfinityToZeroAndUpTo201)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .opening(fixtures::ElementKind::Tri3, 800)
                      .kirschField(10, 0.5)
                      .strength(1, 30)
                      .stages(2),
                  path("strength"), 2);
    // The model record gives both materials the same Mohr-Coulomb strength as the fixture's
    // strength call: cohesion 1 and friction angle 30.
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    for (CMaterial &m : materials) {
        m.failureCriterion = CMaterial::MohrCoulomb;
        m.mohrCoulomb.peakCohesion = 1;
        m.mohrCoulomb.peakFrictionAngle = 30;
    }
    l->mesh->SetModelRecord(&model);
    l->settings.m_num_contours = 7;
    ASSERT_TRUE(Prepare(*l, 2, 0, dataid::kStrengthFactor));
    // Seven bands over 0 to 6 give six steps of 1. The first band reaches down to minus the
    // largest float and the last one up to 201. So band 0 holds everything below 0, band 3 covers
    // 2 to 3, and band 6 covers 5 to 201.
    EXPECT_EQ(l->settings.m_minimum, 0.0);
    EXPECT_EQ(l->settings.m_maximum, 6.0);
    const CResultSet &set = *l->mesh->FindResultSet(&l->view);
    const double step = 6.0 / 6;
    for (int band = 0; band < 7; ++band) {
        const double lo = band == 0 ? -3.4028234663852886e38 : (band - 1) * step;
        const double hi = band == 6 ? 201.0 : band * step;
        for (const CContourPolygon &piece : set.GetBand(band)) {
            for (int j = 0; j < piece.SafeCount() - 1; ++j) {
                ASSERT_GE(piece.m_values[j], lo - 1e-9) << "band " << band;
                ASSERT_LE(piece.m_values[j], hi + 1e-9) << "band " << band;
            }
        }
    }
    // At least one piece must exist, or the bound checks above would pass on nothing.
    int pieces = 0;
    for (int band = 0; band < 7; ++band)
        pieces += static_cast<int>(set.GetBand(band).size());
    EXPECT_GT(pieces, 0);
}

TEST_F(ResultsMeshTest, NodesWithoutResultsStayOutOfTheRangeAndTheInterpolation)
{
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 4, 2, 20, 10)
                      .linearField()
                      .stages(1),
                  path("unset"), 1);
    // An element beyond the fixture's: the result files hold nothing for it or its new nodes.
    const int corner = l->mesh->FindNodeAt(20, 0, 0, -1);
    ASSERT_GE(corner, 4);
    const int n1 = l->mesh->AddNode(25, 0, false, false);
    const int n2 = l->mesh->AddNode(25, 5, false, false);
    ASSERT_TRUE(l->mesh->AddTriangle3(corner, n1, n2, 1, false));
    // The table is freed and built again so that the new element is in it.
    l->mesh->FreeElementTable();
    l->mesh->BuildElementTable();
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kSigma1));
    double minimum = 0, maximum = 0, rawMinimum = 0, rawMaximum = 0;
    ASSERT_TRUE(l->mesh->GetDataRange(1, 0, dataid::kSigma1, QString(), minimum, maximum,
                                      &rawMinimum, &rawMaximum));
    // The new nodes have no result values. The raw and displayed maxima staying below 1e6 shows
    // those nodes did not enter the range.
    EXPECT_LT(rawMaximum, 1e6);
    EXPECT_LT(l->settings.m_maximum, 1e6);
    // (24, 1) lies inside the new triangle, below its edge y = x - 20, and has no value. A point
    // inside the rectangle still has one.
    EXPECT_EQ(l->mesh->GetValueAtPoint(24, 1, nullptr, QString()), DBL_MAX);
    EXPECT_NE(l->mesh->GetValueAtPoint(10, 5, nullptr, QString()), DBL_MAX);
}

TEST_F(ResultsMeshTest, DeformedSearchFindsPointsOutsideTheUndeformedOutline)
{
    const double width = 40, height = 20, scale = 1000;
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Quad8, 4, 2, width, height)
                      .linearField()
                      .stages(1),
                  path("deformed"), 1);
    const fixtures::FieldSetup field = l->fx.stageField(1);
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kHorizontalDisplacement));
    // A point 1 beyond the right edge has no value in the undeformed mesh.
    const double x = width + 1, y = height / 2;
    EXPECT_EQ(l->mesh->GetValueAtPoint(x, y, nullptr, QString()), DBL_MAX);
    QPointF undeformed;
    // With a scale of 1000, the search finds the undeformed point that lands on (41, 10) once
    // displaced. It reports that point and returns ux there.
    const double value = l->mesh->GetValueAtPoint(x, y, nullptr, QString(), nullptr, nullptr, 0,
                                                  nullptr, nullptr, scale, &undeformed);
    ASSERT_NE(value, DBL_MAX);
    EXPECT_LT(undeformed.x(), width);
    const fixtures::Displacement u
        = fixtures::displacementAt(field, undeformed.x(), undeformed.y());
    EXPECT_NEAR(undeformed.x() + scale * u.ux, x, 1e-6);
    EXPECT_NEAR(undeformed.y() + scale * u.uy, y, 1e-6);
    EXPECT_NEAR(value, u.ux, 1e-9);
}

TEST_F(ResultsMeshTest, MeshesEvaluatedInTwoHalvesKeepTheLinearFieldExact)
{
    // 20,000 elements: the node values and the bands are worked out in slices side by side.
    const std::size_t savedSlice = CResultSet::GetElementsPerSlice();
    // With 5000 elements per slice, 20000 elements make four slices. Four assumed idle cores let
    // them run side by side, and both settings are put back at the end.
    CResultSet::SetElementsPerSlice(5000);
    resultset::AssumeIdleCores(4);
    const double width = 100, height = 100;
    auto l = Load(fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri3, 100, 100, width, height)
                      .linearField()
                      .noYield()
                      .strains(false)
                      .stages(1),
                  path("halves"), 1);
    ASSERT_GE(l->mesh->GetNumTableElements(), 20000);
    const fixtures::FieldSetup field = l->fx.stageField(1);
    ASSERT_TRUE(Prepare(*l, 1, 0, dataid::kMeanStress));
    for (int node = 4; node < l->mesh->GetNumNodes(); ++node) {
        double x = 0, y = 0;
        l->mesh->JXMesh::GetNodeXY(node, x, y);
        const double exact = MeanStressAt(field, x, y);
        ASSERT_NEAR(l->mesh->GetValueAtPoint(x, y, nullptr, QString()), exact,
                    1e-9 * (1 + std::abs(exact)))
            << "node " << node;
    }
    const CResultSet &set = *l->mesh->FindResultSet(&l->view);
    double area = 0;
    for (int band = 0; band < set.GetNumLevels(); ++band)
        for (const CContourPolygon &piece : set.GetBand(band))
            area += PolygonArea(piece);
    // The bands from all slices together must still cover the area of 10000 once, within 0.01.
    EXPECT_NEAR(area, width * height, 1e-6 * width * height);
    CResultSet::SetElementsPerSlice(savedSlice);
    resultset::AssumeIdleCores(0);
}
