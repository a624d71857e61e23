// The values a result set keeps for the element nodes of a stage are those the calculator gives
// for each node under the element's own material: at material boundaries, around excavated
// elements, for effective stresses over pore pressures and for strength factors whose
// parameters are shared by a material or vary with the elevation.
#include "results_mesh_fixture.h"

#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_set.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

using namespace resultsmeshtest;

namespace {

class NodeEvaluationTest : public TempEnvironment
{
};

// Two materials; material 2 optionally Hoek-Brown and material 1 optionally with a cohesion and
// a friction angle tied to a datum.
void SetMaterials(CModelRecord &model, bool hoekBrown, bool datum)
{
    // Both materials start as the same plastic Mohr-Coulomb material, so any difference comes from
    // the switches below.
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    for (CMaterial &m : materials) {
        m.failureCriterion = CMaterial::MohrCoulomb;
        m.materialType = CMaterial::PlasticMaterial;
        m.mohrCoulomb.peakCohesion = 1.5;
        m.mohrCoulomb.peakFrictionAngle = 32;
        m.mohrCoulomb.residualCohesion = 0.4;
        m.mohrCoulomb.residualFrictionAngle = 25;
        m.mohrCoulomb.tensileStrength = 0.2;
    }
    if (hoekBrown) {
        CMaterial &m = materials[1];
        m.failureCriterion = CMaterial::HoekBrown;
        m.hoekBrown.compressiveStrength = 30;
        m.hoekBrown.mb = 2.5;
        m.hoekBrown.s = 0.004;
        m.hoekBrown.residualMb = 1.2;
        m.hoekBrown.residualS = 0.001;
    }
    if (datum) {
        CMaterial &m = materials[0];
        m.datumDependenceOn = true;
        m.cohesionDatum.enabled = 1;
        m.cohesionDatum.datum = 10;
        m.cohesionDatum.change = 0.05;
        m.cohesionDatum.residualChange = 0.02;
        m.frictionDatum.enabled = 1;
        m.frictionDatum.datum = 5;
        m.frictionDatum.change = -0.1;
        m.frictionDatum.residualChange = -0.05;
    }
    // An ASSERT in a void helper only leaves the helper, which is why the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(materials[0].IsCohesionDatumDependent(), datum);
}

} // namespace

TEST_F(NodeEvaluationTest, ElementNodesHoldTheCalculatorsValueUnderTheElementsMaterial)
{
    struct Case
    {
        const char *name;
        fixtures::ElementKind kind;
        bool groundwater;
        bool hoekBrown;
        bool datum;
        std::size_t perSlice;
    };
    // A slice size of 1 << 40 elements keeps everything in one slice, while 64 splits the mesh
    // into many slices.
    const Case cases[] = {
        {"tri6, one pass", fixtures::ElementKind::Tri6, false, false, false, std::size_t(1) << 40},
        {"tri6, slices, Hoek-Brown", fixtures::ElementKind::Tri6, false, true, false, 64},
        {"quad8, datum", fixtures::ElementKind::Quad8, false, false, true, std::size_t(1) << 40},
        {"tri3, pore pressures, slices", fixtures::ElementKind::Tri3, true, true, true, 64},
    };
    const int quantities[] = {
        dataid::kSigma1,
        dataid::kSigma3,
        dataid::kSigmaZ,
        dataid::kMeanStress,
        dataid::kDeviatoricStress,
        dataid::kEffectiveSigma1,
        dataid::kEffectiveSigma3,
        dataid::kEffectiveSigmaZ,
        dataid::kEffectiveMeanStress,
        dataid::kEffectiveDeviatoricStress,
        dataid::kStrengthFactor,
        dataid::kTotalDisplacement,
        dataid::kHorizontalDisplacementAbs,
        dataid::kVerticalDisplacementAbs,
        dataid::kHorizontalDisplacement,
        dataid::kVerticalDisplacement,
    };
    // The slice size is a class-wide setting, read through a static call, so it is saved here and
    // put back after the loop.
    const std::size_t saved = CResultSet::GetElementsPerSlice();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::FixtureBuilder builder;
        builder.opening(c.kind, 700).materialBoundary().kirschField(10, 0.5).strength(1, 30);
        builder.stages(3);
        if (c.groundwater)
            builder.groundwater(fixtures::Groundwater::WithStress);
        auto l = Load(builder, path(c.name), 3);
        CResultsMesh &mesh = *l->mesh;
        CModelRecord model;
        ASSERT_NO_FATAL_FAILURE(SetMaterials(model, c.hoekBrown, c.datum));
        // The materials come from this record, which lives only within the loop body.
        mesh.SetModelRecord(&model);
        CResultSet::SetElementsPerSlice(c.perSlice);
        int compared = 0, boundaryNodes = 0, yielded = 0;
        for (int stage = 1; stage <= 3; ++stage) {
            for (int dataId : quantities) {
                SCOPED_TRACE(testing::Message() << "stage " << stage << ", quantity " << dataId);
                // The range is cleared before each quantity so one contour does not carry the
                // previous one's range.
                l->settings.ResetRange();
                mesh.PrepareContourData(kReferenceAllDataTypes, nullptr, &l->settings, &l->view,
                                        stage, 0, dataId, QString(), false, stage - 1);
                CResultSet *set = mesh.FindResultSet(&l->view);
                ASSERT_TRUE(set);
                // The elements the set visits, in table order, with their stage material.
                int element = 0;
                // The set is assumed to visit elements in table order, skipping table elements
                // with fewer than 3 nodes or material 0. The loop walks the table forward to the
                // next element it visits, and fails if the table runs out first.
                set->VisitElements(mesh, nullptr, [&](int count, const std::int32_t *nodes,
                                                      const CResultSet::NodeSample *,
                                                      const double *values) {
                    int material = 0;
                    std::array<std::int32_t, 8> tableNodes {};
                    for (;; ++element) {
                        ASSERT_LT(element, mesh.GetNumTableElements());
                        const int n = mesh.GetElementNodes(element, stage - 1, material,
                                                           tableNodes, false);
                        if (n >= 3 && material > 0)
                            break;
                    }
                    // Moves past the matched element so the next callback starts after it.
                    ++element;
                    for (int i = 0; i < count; ++i) {
                        // The node's value under the material of the element just matched, so a
                        // node on a material boundary is checked once for each side.
                        const double expected = set->GetNodeValue(dataId, mesh, nodes[i], nodes[i],
                                                                  material, 0, nullptr, QString());
                        // Bit for bit (an unset value is DBL_MAX either way).
                        ASSERT_EQ(std::memcmp(&expected, &values[i], sizeof(double)), 0)
                            << "node " << nodes[i] << " material " << material << ": "
                            << values[i] << " instead of " << expected;
                        ++compared;
                        // Boundary and yield counts are taken only once, with the first quantity,
                        // as they do not depend on it.
                        if (dataId == dataid::kSigma1) {
                            const CNodalAverager &stresses
                                = set->GetCalculator().GetStressAverager(false);
                            // Counts a node whose first material differs from this element's, that
                            // is, one shared with another material.
                            boundaryNodes += stresses.GetFirstKey(nodes[i]) != material;
                            yielded += stresses.Get(nodes[i], material, 4) > 0;
                        }
                    }
                });
            }
        }
        // The fixture met what the values are checked for.
        EXPECT_GT(compared, 1000);
        EXPECT_GT(boundaryNodes, 0) << "no element node lies where another material came first";
        EXPECT_GT(yielded, 0) << "no yielded samples";
    }
    CResultSet::SetElementsPerSlice(saved);
}
