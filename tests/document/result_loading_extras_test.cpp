// The entities and records the main reader adds around the results mesh: the ground elevation
// lines, the capacity envelope list, the ponded water of groundwater models and the generated
// mesh the joint boundaries ask for their stages.

#include "dialogs/file_error_dlg.h"
#include "document/generated_mesh_queries.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/list_data_array.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/bound_material.h"
#include "model/capacity_envelope_list.h"
#include "model/geometry_mesh_bridge.h"
#include "model/model_record.h"
#include "results/generated_mesh.h"
#include "results/ground_elevation_text.h"
#include "results/results_mesh.h"
#include "tests/mesh/mesh_test_support.h"

#include "document_open_environment.h"

#include <gtest/gtest.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

class ResultLoadingExtrasTest : public DocumentOpenEnvironment
{
protected:
    int CountKind(CLumiscopeDoc &doc, int kind)
    {
        CEntityManager &manager = doc.GetEntityManagerObject();
        int count = 0;
        for (int i = 0; i < manager.GetEntityCount(); ++i)
            count += manager.GetEntity(i)->GetKind() == kind ? 1 : 0;
        return count;
    }
};

TEST_F(ResultLoadingExtrasTest, StressModelGetsGroundElevationLinesAndAnEnvelopeList)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2, 40, 20)
                        .materialBoundary()
                        .uniformField(10, 1)
                        .stages(2)
                        .write(path("plain"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();

    CGroundElevationText *elevation = doc.GetGroundElevationText();
    ASSERT_NE(elevation, nullptr);
    EXPECT_EQ(elevation->GetLevel(), 6094);
    EXPECT_EQ(elevation->GetKind(), 1012);
    EXPECT_EQ(elevation->GetModelRecord(), doc.GetModelRecord());
    EXPECT_TRUE(doc.GetEntityManagerObject().Contains(elevation));
    EXPECT_EQ(CountKind(doc, 1012), 1);

    // A model without liners has an envelope list with nothing to choose.
    CCapacityEnvelopeList *envelopes = doc.GetCapacityEnvelopes();
    ASSERT_NE(envelopes, nullptr);
    CQBX_ListDataArray selection;
    EXPECT_FALSE(envelopes->FillSelectionList(selection));
    EXPECT_EQ(envelopes->GetCount(false), 0);
    // The results mesh asks the document's list for its liner test.
    ASSERT_NE(doc.GetResultsMesh(), nullptr);
    EXPECT_EQ(doc.GetResultsMesh()->GetCapacityEnvelopeList(), envelopes);
    EXPECT_FALSE(doc.GetResultsMesh()->IsLinerElementOutsideEnvelope(0, 0));
    // No finite-element groundwater: no ponded water.
    EXPECT_EQ(CountKind(doc, 1024), 0);
}

TEST_F(ResultLoadingExtrasTest, GroundwaterOnlyModelHasNoEnvelopesAndNoPondingEntity)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2, 40, 20)
                        .groundwater(fixtures::Groundwater::Only)
                        .stages(2)
                        .write(path("water"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    EXPECT_EQ(doc.GetCapacityEnvelopes(), nullptr);
    ASSERT_NE(doc.GetGroundElevationText(), nullptr);
    // No stage has a total head above the ground: the entity is not kept.
    EXPECT_EQ(CountKind(doc, 1024), 0);
}

// A 10 x 10 square split by a material boundary at y = 5.
void AddSplitSquare(CEntityManager &manager)
{
    auto external = std::make_unique<CBound_External>();
    external->SetVertexPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    manager.AddEntity(std::move(external), false);
    auto material = std::make_unique<CBound_Material>();
    material->SetVertexPoints({{0, 5}, {10, 5}});
    manager.AddEntity(std::move(material), false);
}

CRegionTriangle Region(QPointF a, QPointF b, QPointF c, std::vector<int> materials)
{
    CRegionTriangle t;
    t.corners = {a, b, c};
    t.materials = std::move(materials);
    return t;
}

TEST(GeneratedMeshQueries, RegionTrianglesTellWhichStagesExcavateASegment)
{
    CEntityManager manager;
    AddSplitSquare(manager);
    // The upper half is excavated from the third stage (index 2) on.
    const std::vector<CRegionTriangle> regions = {
        Region({0, 0}, {10, 0}, {10, 5}, {1, 1, 1}), Region({0, 0}, {10, 5}, {0, 5}, {1, 1, 1}),
        Region({0, 5}, {10, 5}, {10, 10}, {2, 2, 0}), Region({0, 5}, {10, 10}, {0, 10}, {2, 2, 0})};
    JXMesh results;
    QString error;
    std::unique_ptr<CGeneratedMesh> generated
        = BuildGeneratedMesh(manager, regions, results, 3, &error);
    ASSERT_NE(generated, nullptr) << error.toStdString();
    CGeneratedMeshQueries queries(*generated);

    CStageFlags flags;
    queries.GetEdgeAbsence({0, 5}, {10, 5}, flags);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[304], 1); // the last id holds for the stages beyond
    // An outer edge has an element on one side only: never absent.
    queries.GetEdgeAbsence({0, 0}, {10, 0}, flags);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 0);

    // The top corner loses all its ground with the upper half; a mid-height node keeps the
    // lower half's.
    const int top = queries.FindNodeAt(0, 10);
    const int middle = queries.FindNodeAt(0, 5);
    ASSERT_GE(top, 4);
    ASSERT_GE(middle, 4);
    EXPECT_EQ(queries.FindNodeAt(3, 3), -1);
    queries.GetNodeVoidFlags(top, flags);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    queries.GetNodeVoidFlags(middle, flags);
    EXPECT_EQ(flags[2], 0);
}

TEST(GeneratedMeshQueries, JointOnTheExcavatedSideIsAbsentFromThatStageOn)
{
    CEntityManager manager;
    AddSplitSquare(manager);
    auto joint = std::make_unique<CBound_Joint>();
    joint->SetVertexPoints({{0, 5}, {10, 5}});
    joint->SetInstallStage(1);
    CBound_Joint *added = static_cast<CBound_Joint *>(manager.AddEntity(std::move(joint), false));
    const std::vector<CRegionTriangle> regions
        = {Region({0, 0}, {10, 0}, {10, 5}, {1}), Region({0, 0}, {10, 5}, {0, 5}, {1}),
           Region({0, 5}, {10, 5}, {10, 10}, {2, 2, 2, 0}),
           Region({0, 5}, {10, 10}, {0, 10}, {2, 2, 2, 0})};
    JXMesh results;
    QString error;
    std::unique_ptr<CGeneratedMesh> generated
        = BuildGeneratedMesh(manager, regions, results, 4, &error);
    ASSERT_NE(generated, nullptr) << error.toStdString();
    CGeneratedMeshQueries queries(*generated);
    ComputeJointsPresence(manager, &queries);
    // Absent before its install stage and once the ground above it is excavated.
    EXPECT_TRUE(added->IsAbsent(1, 0));
    EXPECT_FALSE(added->IsAbsent(1, 1));
    EXPECT_FALSE(added->IsAbsent(1, 2));
    EXPECT_TRUE(added->IsAbsent(1, 3));
    EXPECT_TRUE(added->IsAbsent(1, 100));
}

TEST(GeneratedMeshQueries, WithoutRegionTrianglesTheResultsMeshGivesTheMaterials)
{
    // Results mesh: two rows of 5 x 5 quadrilaterals; the upper row is excavated from stage
    // index 1 on.
    JXMesh results;
    const meshtest::Grid g = meshtest::AddGridNodes(results, 2, 2);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i)
            results.AddQuad4(g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), g.Node(i, j + 1),
                             j == 0 ? 1 : 2);
    }
    for (int k = 0; k < results.GetNumNodes() - 4; ++k) {
        double x = 0, y = 0;
        results.GetNodeXY(4 + k, x, y);
        results.SetNodeXY(4 + k, x * 5, y * 5);
    }
    const std::vector<CRegionTriangle> fromMesh = RegionTrianglesFromMesh(results, 2);
    ASSERT_EQ(fromMesh.size(), 8u); // each quadrilateral as two triangles
    for (int ordinal = 2; ordinal < 4; ++ordinal)
        ASSERT_TRUE(results.SetListElementMaterialFromStage(ordinal, 0, 1));

    CEntityManager manager;
    AddSplitSquare(manager);
    QString error;
    std::unique_ptr<CGeneratedMesh> generated = BuildGeneratedMesh(manager, {}, results, 2, &error);
    ASSERT_NE(generated, nullptr) << error.toStdString();
    CGeneratedMeshQueries queries(*generated);
    CStageFlags flags;
    queries.GetEdgeAbsence({0, 5}, {10, 5}, flags);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
}

} // namespace
