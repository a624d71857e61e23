/*
 * Tests for CModelEntityBuilder. A fake file reader and a fake mesh stand in for the parsed model
 * file and the mesh: their public fields feed the builder, and counters record which calls it
 * made. A real entity manager holds the model record that SetUp adds before any builder is made.
 * Each test sets reader values, mesh sizes or injected services, calls Build, then checks the
 * record's settings, the counters or the entities the builder left in the manager. Tests that set
 * program version 5.8 reach the legacy geometry, bolt and exterior-condition paths; the fixture
 * default is 5.9.
 */
#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/model_entity_builder.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// ParseModel answers with parses, and the getters hand out the public members so a test can fill
// them before Build. CopyTractionSettings only counts its calls in tractionCopies.
class FakeReader : public IModelFileReader
{
public:
    // The bolt, traction group and discharge lists each take an entity factory; these factories
    // return nullptr instead of an entity.
    FakeReader()
        : bolts([] { return nullptr; })
        , groups([] { return nullptr; })
        , discharges([] { return nullptr; })
    {
    }
    bool ParseModel(const QString &) override { return parses; }
    const CModelFileValues &GetValues() const override { return values; }
    CBoundaryList &GetBoundaryList() override { return boundaries; }
    CBoltList &GetBoltList() override { return bolts; }
    CTractionGroupList &GetTractionGroupList() override { return groups; }
    CDischargeSectionList &GetDischargeSectionList() override { return discharges; }
    void CopyTractionSettings(CModelRecord &) override { ++tractionCopies; }

    bool parses = true;
    CModelFileValues values;
    CBoundaryList boundaries;
    CBoltList bolts;
    CTractionGroupList groups;
    CDischargeSectionList discharges;
    int tractionCopies = 0;
};

// Sizes and flags come from the public fields, and each action only bumps a counter, so tests can
// check how often the builder built or freed the element table and computed the load range.
class FakeMesh : public IBuilderMesh
{
public:
    int GetNumNodes() const override { return nodes; }
    int GetNumElements() const override { return elements; }
    bool HasInfiniteElements() const override { return infinite; }
    bool HasMidsideNodes() const override { return midside; }
    void BuildElementTable() override { ++tableBuilds; }
    void FreeElementTable() override { ++tableFrees; }
    // Records each material number in colours; the colour is not checked, but every call must pass
    // INT_MAX as the last argument or the test fails.
    void SetMaterialColour(int material, QBX_Colour, int extra) override
    {
        colours.push_back(material);
        EXPECT_EQ(extra, INT_MAX);
    }
    void ComputeLoadMagnitudeRange() override { ++loadRanges; }

    int nodes = 0;
    int elements = 0;
    bool infinite = false;
    bool midside = false;
    int tableBuilds = 0;
    int tableFrees = 0;
    int loadRanges = 0;
    std::vector<int> colours;
};

// A bolt as the support layer makes it: it keeps its results number and stages.
class TestBolt : public CEntity
{
public:
    TestBolt() { SetKind(ModelKind::Bolt); }
    // Stays -1 unless the legacyBolt service sets a results number, so a bolt added directly to
    // the manager reports -1.
    int results = -1;
    int stageIn = 0;
    int stageOut = 0;
};

class EntityBuilderTest : public ::testing::Test
{
protected:
    // The record must be in the manager before a builder is constructed; FailedParseBuildsNothing
    // shows that GetModelRecord returns this same pointer. The file values give three stages.
    void SetUp() override
    {
        record = static_cast<CModelRecord *>(
            manager.AddEntity(std::make_unique<CModelRecord>(), false));
        reader.values.programVersion = 5.9;
        reader.values.numStages = 3;
        reader.values.fileStageCount = 3;
    }
    // Passes the fixture's own mesh, reader and units, so tests can inspect them after the build.
    bool Build(CModelEntityBuilder &builder) { return builder.Build(mesh, reader, units); }
    // Counts every entity in the manager whose kind equals the argument, the model record
    // included.
    int CountKind(int kind) const
    {
        int n = 0;
        for (int i = 0; i < manager.GetEntityCount(); ++i)
            n += manager.GetEntity(i)->GetKind() == kind ? 1 : 0;
        return n;
    }

    CEntityManager manager;
    CModelRecord *record = nullptr;
    FakeReader reader;
    FakeMesh mesh;
    CUnitSystem units;
};

// A failed parse makes Build return false before the element table is built, and the record keeps
// 1 stage rather than the file's 3.
TEST_F(EntityBuilderTest, FailedParseBuildsNothing)
{
    reader.parses = false;
    CModelEntityBuilder builder(manager);
    EXPECT_EQ(builder.GetModelRecord(), record);
    EXPECT_FALSE(Build(builder));
    EXPECT_EQ(mesh.tableBuilds, 0);
    EXPECT_EQ(record->GetNumStages(), 1);
}

// Checks how file values are mapped onto the record. For example, units system 5 with an empty
// units name ends as 2, solver type 0 becomes 1, analysis option 2 gives analysis type 1, and the
// finite element groundwater text gives method 5.
TEST_F(EntityBuilderTest, RecordValuesComeFromTheFile)
{
    reader.values.unitsName.clear();
    units.SetSystem(5);
    reader.values.stageNames = {"Excavate"};
    reader.values.solverType = 0;
    reader.values.analysisOption = 2;
    reader.values.fieldStress.gravity.stressRatioInPlane = 0.5;
    reader.values.fieldStress.gravity.stressRatioOutOfPlane = 1.0;
    reader.values.fieldStress.loadSplitIndicator = -1;
    reader.values.fieldStress.loadSplitFactors[0] = 0.5;
    reader.values.gwType = "Finite Element Analysis";
    reader.values.discretized = 1;
    reader.values.pinned = true;
    CModelEntityBuilder builder(manager);
    ASSERT_TRUE(Build(builder));
    EXPECT_EQ(units.GetSystem(), 2);
    EXPECT_EQ(record->GetNumStages(), 3);
    EXPECT_EQ(record->GetStageName(0), QStringLiteral("Excavate"));
    // Only one stage name is given, so later stages get the default form; index 2 reads "Stage 3".
    EXPECT_EQ(record->GetStageName(2), QStringLiteral("Stage 3"));
    EXPECT_EQ(record->GetAnalysisSettings().GetSolverType(), 1);
    EXPECT_EQ(record->GetAnalysisSettings().GetAnalysisType(), 1);
    // The file's out-of-plane ratio is 1.0, but the record holds 0.5, the in-plane ratio.
    EXPECT_EQ(record->GetModelSettings().gravity.stressRatioOutOfPlane, 0.5);
    // Indicator -1 with a stage-one factor of 0.5 turns load split on; the next test shows that a
    // factor of 1.0 leaves it off.
    EXPECT_TRUE(record->GetModelSettings().IsLoadSplitOn());
    EXPECT_EQ(record->GetGroundwaterSettings().GetMethod(), 5);
    EXPECT_TRUE(record->IsDiscretized());
    // At version 5.9 with no infinite elements, the exterior condition is 0.
    EXPECT_EQ(record->GetModelProperties().defaultExteriorCondition, 0);
    // A successful build builds the element table once and copies the traction settings once.
    EXPECT_EQ(mesh.tableBuilds, 1);
    EXPECT_EQ(reader.tractionCopies, 1);
}

TEST_F(EntityBuilderTest, LoadSplitFollowsTheStageOneFactorOnlyForIndicatorMinusOne)
{
    reader.values.fieldStress.loadSplitIndicator = -1;
    reader.values.fieldStress.loadSplitFactors[0] = 1.0;
    CModelEntityBuilder builder(manager);
    ASSERT_TRUE(Build(builder));
    EXPECT_FALSE(record->GetModelSettings().IsLoadSplitOn());
}

// At version 5.8, a mesh with infinite elements gives exterior condition 1, where the 5.9 file
// above gave 0.
TEST_F(EntityBuilderTest, OlderFileTakesTheExteriorConditionFromInfiniteElements)
{
    reader.values.programVersion = 5.8;
    mesh.infinite = true;
    CModelEntityBuilder builder(manager);
    ASSERT_TRUE(Build(builder));
    EXPECT_EQ(record->GetModelProperties().defaultExteriorCondition, 1);
}

// Two builders run in turn on the same manager, mesh and entries counter. With 0 nodes, the build
// adds no results mesh entry, sets no colours and computes no load range. With 10 nodes and 4
// elements, it does each of these once and frees the element table once.
TEST_F(EntityBuilderTest, MeshWithoutNodesGetsNoColoursAndAMeshWithElementsGetsAll)
{
    int entries = 0;
    CModelBuildServices services;
    services.addResultsMeshEntry = [&entries](CEntityManager &) { ++entries; };
    {
        CModelEntityBuilder builder(manager);
        builder.SetServices(services);
        ASSERT_TRUE(Build(builder));
        EXPECT_EQ(entries, 0);
        EXPECT_TRUE(mesh.colours.empty());
        EXPECT_EQ(mesh.loadRanges, 0);
    }
    mesh.nodes = 10;
    mesh.elements = 4;
    CModelEntityBuilder builder(manager);
    builder.SetServices(services);
    ASSERT_TRUE(Build(builder));
    EXPECT_EQ(entries, 1);
    // One SetMaterialColour call for each material of the record.
    EXPECT_EQ(mesh.colours.size(), record->GetModelProperties().materials.size());
    EXPECT_EQ(mesh.loadRanges, 1);
    EXPECT_EQ(mesh.tableFrees, 1);
}

// A legacy point flagged as a vertex, with an optional discretization count that defaults to 0.
CLegacyPointRecord Vertex(double x, double y, int discretizations = 0)
{
    CLegacyPointRecord r;
    r.x = x;
    r.y = y;
    r.discretizationCount = discretizations;
    return r;
}

CLegacyPointRecord Between(double x, double y)
{
    // The same point flagged as not a vertex, so it lies between two vertices.
    CLegacyPointRecord r = Vertex(x, y);
    r.isVertex = false;
    return r;
}

// Types 0, 3 and 2 become one external, two material and one joint boundary. The external boundary
// lists 5 points, one of them in-between, so it keeps 4 vertices. The single-point type 3 boundary
// becomes a one-vertex material. Materials and the external boundary are numbered separately,
// starting from 0.
TEST_F(EntityBuilderTest, LegacyGeometryBecomesNumberedBoundariesWithTheirDiscretizations)
{
    reader.values.programVersion = 5.8;
    mesh.nodes = 10;
    CLegacyBoundary external;
    external.type = 0;
    external.points
        = {Vertex(0, 0), Vertex(10, 0, 1), Between(10, 5), Vertex(10, 10), Vertex(0, 10)};
    CLegacyBoundary single;
    single.type = 3;
    single.points = {Vertex(3, 3)};
    CLegacyBoundary joint;
    joint.type = 2;
    joint.endCondition = 3;
    joint.installStage = 2;
    joint.internalBoundaryId = 6;
    joint.points = {Vertex(0, 5), Vertex(5, 5), Vertex(10, 5)};
    CLegacyBoundary material;
    material.type = 3;
    material.points = {Vertex(0, 7), Vertex(10, 7)};
    reader.values.legacyBoundaries = {external, single, joint, material};
    CLegacyJointPoint point;
    point.point = {10, 5};
    point.property = 3;
    CLegacyJointPoint none;
    none.point = {5, 5};
    none.property = 0;
    reader.values.legacyJointPoints = {{point, none}};

    CModelEntityBuilder builder(manager);
    ASSERT_TRUE(Build(builder));
    ASSERT_EQ(CountKind(ModelKind::External), 1);
    ASSERT_EQ(CountKind(ModelKind::Material), 2);
    ASSERT_EQ(CountKind(ModelKind::Joint), 1);
    CBound_External *ext = nullptr;
    std::vector<CBound_Material *> materials;
    CBound_Joint *j = nullptr;
    // Collects entities by dynamic type in manager order; the material mesh index checks depend on
    // that order.
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        CEntity *e = manager.GetEntity(i);
        if (auto *x = dynamic_cast<CBound_External *>(e))
            ext = x;
        if (auto *m = dynamic_cast<CBound_Material *>(e))
            materials.push_back(m);
        if (auto *k = dynamic_cast<CBound_Joint *>(e))
            j = k;
    }
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->GetNumVertices(), 4);
    // Segment 1 runs from (10, 0) to (10, 10) and holds the one in-between point, (10, 5).
    EXPECT_EQ(ext->GetVertexPointListRef(1).size(), 1u);
    EXPECT_EQ(ext->GetMeshIndex(), 0);
    EXPECT_EQ(ext->GetGroup(), 80);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->GetNumVertices(), 1);
    EXPECT_EQ(materials[0]->GetMeshIndex(), 0);
    EXPECT_EQ(materials[1]->GetMeshIndex(), 1);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->GetJointIndex(), 0);
    EXPECT_EQ(j->get_end_condition(), 3);
    EXPECT_EQ(j->get_joint_install_stage(), 2);
    EXPECT_EQ(j->GetInternalBoundaryId(), 6);
    // The property number 3 given at (10, 5), the joint's third vertex, reads back as 2 at index
    // 2.
    EXPECT_EQ(j->GetSegmentProperty(2), 2);
    EXPECT_EQ(j->GetSegmentProperty(1), 0); // property number 0 changes nothing
}

// The manager already holds a bolt with no results number. The legacyBolt service makes one
// TestBolt for each legacy bolt, and boltResultsNumber reads that number back.
TEST_F(EntityBuilderTest, LegacyBoltsGetTheirResultsNumberAndBoltsWithoutResultsGo)
{
    reader.values.programVersion = 5.8;
    CLegacyBolt same;
    same.stageIn = 3;
    same.stageOut = 3;
    CLegacyBolt other;
    other.stageIn = 1;
    other.stageOut = 4;
    reader.values.legacyBolts = {same, other};
    manager.AddEntity(std::make_unique<TestBolt>(), false); // a bolt without results
    CModelBuildServices services;
    services.legacyBolt = [](const CLegacyBolt &bolt, int number) {
        auto entity = std::make_unique<TestBolt>();
        entity->results = number;
        entity->stageIn = bolt.stageIn;
        entity->stageOut = bolt.stageOut;
        return entity;
    };
    // For the bolt added directly to the manager this returns -1.
    services.boltResultsNumber
        = [](const CEntity &bolt) { return static_cast<const TestBolt &>(bolt).results; };
    CModelEntityBuilder builder(manager);
    builder.SetServices(services);
    ASSERT_TRUE(Build(builder));
    std::vector<TestBolt *> bolts;
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        if (auto *b = dynamic_cast<TestBolt *>(manager.GetEntity(i)))
            bolts.push_back(b);
    }
    // Only the two legacy bolts remain, numbered 0 and 1 in file order. The bolt whose stage in
    // and out were both 3 ends with stage out 4, like the other one.
    ASSERT_EQ(bolts.size(), 2u);
    EXPECT_EQ(bolts[0]->results, 0);
    EXPECT_EQ(bolts[0]->stageOut, 4);
    EXPECT_EQ(bolts[1]->results, 1);
    EXPECT_EQ(bolts[1]->stageOut, 4);
}

} // namespace
