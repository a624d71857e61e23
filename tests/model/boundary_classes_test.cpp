/*
 * Tests the boundary polyline classes: their fixed kind, level, colours, group and names, data
 * tips, picking and cloning, and how they hide segments by stage. Open boundaries use
 * UpdateForStage and closed ones UpdateSegmentsForStage. Both match segment ends, and for closed
 * ones their stretch points, to mesh nodes, then disable a segment whose stretch the mesh has
 * excavated by that stage, unless excavated boundaries are shown. Segments are numbered from 1.
 * The tests count FakeMesh node lookups and PathCountingMesh path queries to show that a result is
 * reused until the mesh or a point changes.
 */
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/bound_material.h"
#include "model/model_entity_codes.h"
#include "model/structural_interface.h"
#include "tests/model/entity_test_support.h"

#include <functional>

namespace {

// One row per class, with its factory and the expected kind, closure, pen colour, group and
// singular and plural names.
struct Look
{
    const char *name;
    std::function<std::unique_ptr<CVexeloMeshablePoly>()> make;
    int kind;
    bool closed;
    QBX_Colour pen;
    int group;
    const char *singular;
    const char *plural;
};

// Every class shares level 2006, a red selected colour, pen width 3 and editability. Only the
// stage boundary has group 80, and only the excavation and external boundaries are closed.
TEST(BoundaryClasses, EachClassHasItsKindLookAndNames)
{
    const Look looks[] = {
        {"excavation", [] { return std::make_unique<CBound_Excavation>(); }, 1002, true,
         MakeColour(75, 75, 75), kNoGroup, "Excavation boundary", "Excavation boundaries"},
        {"external", [] { return std::make_unique<CBound_External>(); }, 1003, true,
         MakeColour(128, 0, 128), kNoGroup, "External boundary", "External boundaries"},
        {"material", [] { return std::make_unique<CBound_Material>(); }, 1005, false,
         MakeColour(0, 255, 0), kNoGroup, "Material boundary", "Material boundaries"},
        {"stage", [] { return std::make_unique<CBound_Stage>(); }, 1004, false,
         MakeColour(192, 192, 192), 80, "Stage boundary", "Stage boundaries"},
        {"joint", [] { return std::make_unique<CBound_Joint>(); }, 1007, false,
         MakeColour(255, 157, 0), kNoGroup, "Joint boundary", "Joint boundaries"},
        {"interface", [] { return std::make_unique<CEnt_StructuralInterface>(); }, 1006, false,
         MakeColour(0, 128, 128), kNoGroup, "Structural interface", "Structural interfaces"},
    };
    for (const Look &look : looks) {
        const std::unique_ptr<CVexeloMeshablePoly> b = look.make();
        EXPECT_EQ(b->GetKind(), look.kind) << look.name;
        EXPECT_EQ(b->GetLevel(), 2006) << look.name;
        EXPECT_EQ(b->IsClosed(), look.closed) << look.name;
        EXPECT_EQ(b->GetPenColor(), look.pen) << look.name;
        EXPECT_EQ(b->GetSelectedColor(), MakeColour(255, 0, 0)) << look.name;
        EXPECT_EQ(b->GetPenWidth(), 3) << look.name;
        EXPECT_EQ(b->GetGroup(), look.group) << look.name;
        EXPECT_TRUE(b->IsEditable()) << look.name;
        EXPECT_EQ(b->GetTypeName(false), QString(look.singular)) << look.name;
        EXPECT_EQ(b->GetTypeName(true), QString(look.plural)) << look.name;
    }
}

// Without a viewport and with no vertices to report, the tip is the class's singular name.
TEST(BoundaryClasses, DataTipWithoutAVertexNamesTheBoundary)
{
    CBound_Stage stage;
    QString text;
    stage.get_data_tip_text(0, 0, 110, nullptr, text);
    EXPECT_EQ(text, QStringLiteral("Stage boundary"));
    CBound_External external;
    external.get_data_tip_text(0, 0, 110, nullptr, text);
    EXPECT_EQ(text, QStringLiteral("External boundary"));
}

// ContainsPoint is false for (5,5) inside the excavation. A material boundary still responds to
// data-tip and edit queries when given null arguments.
TEST(BoundaryClasses, InsideOfAnExcavationNeverPicksIt)
{
    CBound_Excavation excavation;
    excavation.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_FALSE(excavation.ContainsPoint(nullptr, 5, 5, true));
    CBound_Material material;
    EXPECT_TRUE(material.RespondsTo(nullptr, nullptr, kQueryDataTip));
    EXPECT_TRUE(material.RespondsTo(nullptr, nullptr, kQueryEdit));
}

// The group of 80 comes from the class, while the mesh index and vertices are copied.
TEST(BoundaryClasses, CopiesAndClonesKeepTheMeshIndexAndTheClass)
{
    CBound_Stage stage;
    stage.SetVertexPoints(CGeoPointArray({{0, 0}, {1, 1}}));
    stage.SetMeshIndex(4);
    std::unique_ptr<CEntity> clone = stage.CloneEntity();
    auto *copy = dynamic_cast<CBound_Stage *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeshIndex(), 4);
    EXPECT_EQ(copy->GetNumVertices(), 2);
    EXPECT_EQ(copy->GetGroup(), 80);
}

// Material boundary from (0,0) over (10,0) to (20,0): its second segment lies between two
// excavated regions from stage 3 on.
class StageHidingTest : public ::testing::Test
{
protected:
    // Nodes a, b and c sit on the boundary's three vertices. Excavate(b, c, 3) marks the stretch
    // from (10,0) to (20,0) as excavated from stage 3 on.
    void SetUp() override
    {
        material.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}, {20, 0}}));
        a = mesh.AddNode(0, 0);
        b = mesh.AddNode(10, 0);
        c = mesh.AddNode(20, 0);
        mesh.Excavate(b, c, 3);
    }
    entitytest::FakeMesh mesh;
    CBound_Material material;
    int a = 0, b = 0, c = 0;
};

// Index 0 reads false. At stage 2 both segments show, and at stage 3 segment 2 is hidden unless
// excavated boundaries are shown. Going back to stage 1 shows it again, so each call sets the
// state for its own stage.
TEST_F(StageHidingTest, SegmentInExcavatedGroundIsHiddenUnlessExcavatedBoundariesAreShown)
{
    material.UpdateForStage(2, &mesh, false);
    EXPECT_FALSE(material.IsSegmentEnabled(0));
    EXPECT_TRUE(material.IsSegmentEnabled(1));
    EXPECT_TRUE(material.IsSegmentEnabled(2));
    material.UpdateForStage(3, &mesh, false);
    EXPECT_TRUE(material.IsSegmentEnabled(1));
    EXPECT_FALSE(material.IsSegmentEnabled(2));
    material.UpdateForStage(3, &mesh, true);
    EXPECT_TRUE(material.IsSegmentEnabled(2));
    material.UpdateForStage(1, &mesh, false);
    EXPECT_TRUE(material.IsSegmentEnabled(2));
}

// No node lies at (20,5), so the segment stays enabled even at stage 5.
TEST_F(StageHidingTest, SegmentWhoseEndsMatchNoNodeIsNeverHidden)
{
    CBound_Stage stage;
    stage.SetVertexPoints(CGeoPointArray({{10, 0}, {20, 5}}));
    stage.UpdateForStage(5, &mesh, false);
    EXPECT_TRUE(stage.IsSegmentEnabled(1));
}

// Stage 4 is worked out first. Returning to stages 2 and 4 still gives the right state without a
// new node lookup.
TEST_F(StageHidingTest, VisibilityOfAStageIsWorkedOutOnce)
{
    material.UpdateForStage(4, &mesh, false);
    const int lookups = mesh.lookups;
    material.UpdateForStage(2, &mesh, false);
    material.UpdateForStage(4, &mesh, false);
    EXPECT_FALSE(material.IsSegmentEnabled(2));
    material.UpdateForStage(2, &mesh, false);
    EXPECT_TRUE(material.IsSegmentEnabled(2));
    // The segments' nodes are looked up at the first stage shown; later stages reuse them.
    EXPECT_EQ(mesh.lookups, lookups);
}

// A mesh that counts the paths it is asked for.
class PathCountingMesh : public entitytest::FakeMesh
{
public:
    // Counts the query, then answers as FakeMesh does.
    bool FindInternalBoundaryPath(int a, int b, std::vector<int> &path) override
    {
        ++paths;
        return FakeMesh::FindInternalBoundaryPath(a, b, path);
    }
    int paths = 0;
};

// Over five stages only two path queries happen, one per segment. The other mesh is queried twice
// more, and with nothing excavated there segment 2 shows. For the moved end, only segment 2 is
// queried again, giving 2 + 2 + 1. Its new end node at (20,7) is not on the excavated stretch, so
// it shows.
TEST(StageHidingPathsTest, SegmentPathsAreFoundOnceForEveryStageAndAgainWhenAnEndMoves)
{
    PathCountingMesh mesh;
    mesh.AddNode(0, 0);
    const int b = mesh.AddNode(10, 0), c = mesh.AddNode(20, 0);
    mesh.AddNode(20, 7);
    mesh.Excavate(b, c, 3);
    CBound_Material material;
    material.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}, {20, 0}}));
    for (int stage = 1; stage <= 5; ++stage) {
        material.UpdateForStage(stage, &mesh, false);
        EXPECT_EQ(material.IsSegmentEnabled(2), stage < 3) << "stage " << stage;
    }
    EXPECT_EQ(mesh.paths, 2);
    // Another mesh asks again.
    PathCountingMesh other;
    other.AddNode(0, 0);
    other.AddNode(10, 0);
    other.AddNode(20, 0);
    material.UpdateForStage(4, &other, false);
    EXPECT_EQ(other.paths, 2);
    EXPECT_TRUE(material.IsSegmentEnabled(2));
    // A moved end: the segment's path is found again, on a fresh visibility.
    CBound_Material moved;
    moved.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}, {20, 0}}));
    moved.UpdateForStage(4, &mesh, false);
    EXPECT_FALSE(moved.IsSegmentEnabled(2));
    moved.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}, {20, 7}}));
    moved.UpdateForStage(5, &mesh, false);
    EXPECT_TRUE(moved.IsSegmentEnabled(2));
    EXPECT_EQ(mesh.paths, 2 + 2 + 1);
}

// Segment 1 runs from (0,0) to (20,0) through the stretch point (10,0), and the added node at
// (20,20) gives segment 2 both of its ends. Only segment 1 has an excavated stretch, so it alone
// is hidden until excavated boundaries are shown.
TEST_F(StageHidingTest, ClosedBoundaryWalksItsDiscretizationStretches)
{
    CBound_Excavation excavation;
    excavation.SetVertexPoints(CGeoPointArray({{0, 0}, {20, 0}, {20, 20}}));
    excavation.SetVertexPointList(1, CGeoPointArray({{10, 0}}));
    mesh.AddNode(20, 20);
    excavation.UpdateSegmentsForStage(4, &mesh, false);
    EXPECT_FALSE(excavation.IsSegmentEnabled(1)); // its stretch 10-20 is excavated
    EXPECT_TRUE(excavation.IsSegmentEnabled(2));
    excavation.UpdateSegmentsForStage(4, &mesh, true);
    EXPECT_TRUE(excavation.IsSegmentEnabled(1));
}

// Segment 1, from (10,0) to (20,0), is excavated and hidden at stage 4. Segment 2 has no node at
// (50,50), so each update leaves whatever state SetSegmentEnabled last set.
TEST_F(StageHidingTest, ClosedBoundaryStretchWithoutNodesKeepsItsState)
{
    CBound_External external;
    external.SetVertexPoints(CGeoPointArray({{10, 0}, {20, 0}, {50, 50}}));
    external.UpdateSegmentsForStage(4, &mesh, false);
    EXPECT_FALSE(external.IsSegmentEnabled(1));
    external.UpdateSegmentsForStage(4, &mesh, true);
    external.SetSegmentEnabled(2, false);
    external.UpdateSegmentsForStage(4, &mesh, false);
    EXPECT_FALSE(external.IsSegmentEnabled(2)); // (20,0)-(50,50): no node at (50,50)
    external.SetSegmentEnabled(2, true);
    external.UpdateSegmentsForStage(4, &mesh, false);
    EXPECT_TRUE(external.IsSegmentEnabled(2));
}

// Here (20,0) to (10,0) is excavated from stage 3. Across five stages, the three vertices and the
// stretch point are each looked up once. Moving the stretch point to (20,7) costs one lookup at
// stage 6 and clears segment 1. On the other mesh, all four points are looked up afresh, and its
// Excavate(5, 6, 2) hides segment 1 at stage 4.
TEST(ClosedBoundaryNodesTest,
     NodesOfTheStretchesAreLookedUpOnceForEveryStageAndAgainWhenAPointMoves)
{
    entitytest::FakeMesh mesh;
    mesh.AddNode(0, 0);
    const int b = mesh.AddNode(20, 0), c = mesh.AddNode(10, 0);
    mesh.AddNode(20, 20);
    mesh.AddNode(20, 7);
    mesh.Excavate(b, c, 3);
    CBound_Excavation excavation;
    excavation.SetVertexPoints(CGeoPointArray({{0, 0}, {20, 0}, {20, 20}}));
    excavation.SetVertexPointList(1, CGeoPointArray({{10, 0}}));
    for (int stage = 1; stage <= 5; ++stage) {
        excavation.UpdateSegmentsForStage(stage, &mesh, false);
        EXPECT_EQ(excavation.IsSegmentEnabled(1), stage < 3) << "stage " << stage;
        EXPECT_TRUE(excavation.IsSegmentEnabled(2)) << "stage " << stage;
    }
    // Four points, each looked up once.
    EXPECT_EQ(mesh.lookups, 4);
    // A moved point is looked up at its new place (at a stage not shown before).
    excavation.SetVertexPointList(1, CGeoPointArray({{20, 7}}));
    excavation.UpdateSegmentsForStage(6, &mesh, false);
    EXPECT_TRUE(excavation.IsSegmentEnabled(1));
    EXPECT_EQ(mesh.lookups, 5);
    // Another mesh is asked again.
    entitytest::FakeMesh other;
    other.AddNode(0, 0);
    other.AddNode(20, 0);
    other.AddNode(20, 7);
    other.AddNode(20, 20);
    other.Excavate(5, 6, 2);
    excavation.UpdateSegmentsForStage(4, &other, false);
    EXPECT_EQ(other.lookups, 4);
    EXPECT_FALSE(excavation.IsSegmentEnabled(1));
}

} // namespace
