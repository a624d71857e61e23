/*
 * Tests JXMesh node groups made by LinkNodes, where the first node linked becomes master of its
 * copies, and edge lookups that pass through such copies and ignore removed elements. Further
 * tests cover stage counting and active-node marking, fixing boundary midside nodes, the triangle
 * box tolerance and status-bar progress text. A final test checks the boundary segment lookups
 * against a direct walk over the external, excavation and internal boundary lists, with and
 * without groups.
 */
#include "mesh/jx_mesh.h"

#include "mesh_test_support.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

TEST(LinkedNodes, MasterAndGroupOfSplitNodes)
{
    TestMesh mesh;
    const int a = mesh.AddNode(0, 0, false, false);
    const int copy1 = mesh.AddNode(0, 0, false, false);
    const int copy2 = mesh.AddNode(0, 0, false, false);
    const int lone = mesh.AddNode(5, 5, false, false);
    // Without joint elements every node is its own master.
    EXPECT_EQ(mesh.GetMasterNode(copy1), copy1);
    // a is linked to each copy, so it becomes the master of both; an index past the nodes, 1000,
    // comes back as its own master.
    mesh.LinkNodes(a, copy1);
    mesh.LinkNodes(a, copy2);
    EXPECT_EQ(mesh.GetMasterNode(copy2), a);
    EXPECT_EQ(mesh.GetMasterNode(a), a);
    EXPECT_EQ(mesh.GetMasterNode(lone), lone);
    EXPECT_EQ(mesh.GetMasterNode(1000), 1000);

    std::vector<int> group;
    // Without itself, copy1's group is a then copy2; with itself the count is 3. A lone node gives
    // 0 with itself included, while GetNodeGroup still reports 1 for it.
    EXPECT_EQ(mesh.GetLinkedNodes(copy1, group, false), 2);
    EXPECT_EQ(group, (std::vector<int> {a, copy2}));
    EXPECT_EQ(mesh.GetLinkedNodes(copy1, group, true), 3);
    EXPECT_EQ(mesh.GetLinkedNodes(lone, group, true), 0);
    EXPECT_TRUE(mesh.IsNodeInGroup(copy2, copy1, true));
    EXPECT_FALSE(mesh.IsNodeInGroup(copy2, copy1, false));
    EXPECT_EQ(mesh.GetNodeGroup(lone, group), 1);
}

TEST(LinkedNodes, EdgeIsLiveWhileOneOfItsElementsIs)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 1, 1);
    const int a = g.Node(0, 0), b = g.Node(1, 0), c = g.Node(1, 1), d = g.Node(0, 1);
    // The two triangles share the diagonal a-c. Removing one keeps the edge found, but removing
    // both makes the lookup fail and the edge it hands back count as dead.
    mesh.AddTriangle3(a, b, c, 1, false);
    mesh.AddTriangle3(a, c, d, 1, false);
    CMeshListElement *first = mesh.GetElementListHead();
    first->removed = 1;
    int x = a, y = c;
    CMeshEdge *edge = nullptr;
    EXPECT_TRUE(mesh.FindEdgeAcrossLinkedNodes(x, y, edge));
    first->next->removed = 1;
    x = a;
    y = c;
    EXPECT_FALSE(mesh.FindEdgeAcrossLinkedNodes(x, y, edge));
    EXPECT_TRUE(JXMesh::IsEdgeDead(edge));
    // A negative node makes the lookup fail.
    x = -1;
    EXPECT_FALSE(mesh.FindEdgeAcrossLinkedNodes(x, y, edge));
}

TEST(LinkedNodes, EdgeAcrossGroupsIsFoundThroughACopy)
{
    TestMesh mesh;
    const Grid g = AddGridNodes(mesh, 1, 1);
    const int a = g.Node(0, 0), b = g.Node(1, 0), c = g.Node(1, 1);
    // The triangle uses copyOfA rather than a, so a has no edges of its own; once they are linked,
    // the lookup from a finds the edge through the copy and rewrites x to copyOfA.
    const int copyOfA = mesh.AddNode(0, 0, false, false);
    mesh.AddTriangle3(copyOfA, b, c, 1, false);
    mesh.LinkNodes(a, copyOfA);
    int x = a, y = b;
    CMeshEdge *edge = nullptr;
    ASSERT_TRUE(mesh.FindEdgeAcrossLinkedNodes(x, y, edge));
    EXPECT_EQ(x, copyOfA);
    EXPECT_EQ(y, b);
    std::vector<int> nodesA {a}, nodesB {b};
    std::vector<CMeshEdge *> edges;
    // The list form counts one edge and likewise replaces a with copyOfA in nodesA.
    EXPECT_EQ(mesh.FindEdgesAcrossLinkedNodes(nodesA, nodesB, edges), 1);
    EXPECT_EQ(nodesA, (std::vector<int> {copyOfA}));
}

TEST(StageActivity, QuadrilateralCountsOnceAndOnlyWhileItHasMaterial)
{
    JXMesh mesh;
    BuildQuadGrid(mesh, 1, 1);
    // Element 0 gets material 0 from stage 2: at stage 1 it counts once with four nodes, at stage
    // 2 it and its nodes count as nothing. An empty mesh makes the count fail.
    mesh.SetListElementMaterialFromStage(0, 0, 2);
    int nodes = 0, elements = 0;
    ASSERT_TRUE(mesh.CountStageNodesAndElements(1, nodes, elements));
    EXPECT_EQ(elements, 1);
    EXPECT_EQ(nodes, 4);
    ASSERT_TRUE(mesh.CountStageNodesAndElements(2, nodes, elements));
    EXPECT_EQ(elements, 0);
    EXPECT_EQ(nodes, 0);
    JXMesh empty;
    EXPECT_FALSE(empty.CountStageNodesAndElements(0, nodes, elements));
}

TEST(StageActivity, MidsideNodesOfExistingElementsAreActive)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 2, 2);
    // Corners (0,0), (2,0), (0,2) with midsides (1,0), (1,1), (0,1); node (2,2) belongs to no
    // element.
    mesh.AddTriangle6(g.Node(0, 0), g.Node(2, 0), g.Node(0, 2), g.Node(1, 0), g.Node(1, 1),
                      g.Node(0, 1), 1, false);
    const std::vector<int> list {g.Node(1, 1), g.Node(2, 2)};
    std::vector<int> active(2, -1);
    // (1,1), a midside of the stage-0 element, is marked 1, and (2,2) is marked 0.
    mesh.MarkActiveNodes(list, active, 0);
    EXPECT_EQ(active, (std::vector<int> {1, 0}));
    EXPECT_EQ(mesh.GetBoundaryEdgeMidsideNode(g.Node(2, 0), g.Node(0, 2)), g.Node(1, 1));
}

TEST(StageActivity, BoundaryMidsideNodesBecomeFixed)
{
    JXMesh mesh;
    const Grid g = AddGridNodes(mesh, 2, 2);
    mesh.AddTriangle6(g.Node(0, 0), g.Node(2, 0), g.Node(0, 2), g.Node(1, 0), g.Node(1, 1),
                      g.Node(0, 1), 1, false);
    // The external boundary lists only the three corners, yet marking fixes all three midsides
    // between them; (2,2), off the boundary, stays free.
    mesh.SetExternalBoundaryNodes(std::vector<int> {g.Node(0, 0), g.Node(2, 0), g.Node(0, 2)},
                                  false);
    EXPECT_FALSE(mesh.GetNode(g.Node(1, 1)).fixed);
    mesh.MarkBoundaryMidsideNodesFixed();
    EXPECT_TRUE(mesh.GetNode(g.Node(1, 0)).fixed);
    EXPECT_TRUE(mesh.GetNode(g.Node(1, 1)).fixed);
    EXPECT_TRUE(mesh.GetNode(g.Node(0, 1)).fixed);
    EXPECT_FALSE(mesh.GetNode(g.Node(2, 2)).fixed);
}

TEST(StageActivity, TriangleBoxHasAnAbsoluteTolerance)
{
    // The box ends at x = 1: 5e-8 beyond it still counts as inside, 2e-7 does not.
    EXPECT_TRUE(JXMesh::PointInTriangleBox(1.00000005, 0.5, 0, 0, 1, 0, 0, 1));
    EXPECT_FALSE(JXMesh::PointInTriangleBox(1.0000002, 0.5, 0, 0, 1, 0, 0, 1));
}

// Records what the mesh shows in its status pane.
class RecordingStatusBar : public IMeshStatusBar
{
public:
    // Records every text in order, ignores pane and update, and reports 1.
    int SetPaneText(int pane, const QString &text, bool update) override
    {
        shown.push_back(text);
        return 1;
    }
    std::vector<QString> shown;
};

TEST(MesherStatus, ProgressDotsRestartAboveNinetyNineCharacters)
{
    JXMesh mesh;
    EXPECT_EQ(mesh.SetStatusText("Creating Radial Mesh"), 0); // no status bar yet
    RecordingStatusBar bar;
    mesh.SetStatusBar(&bar);
    EXPECT_EQ(mesh.AppendStatusProgress(), 0); // nothing set yet
    EXPECT_TRUE(bar.shown.empty());
    const QString name = "Creating Quadrilater"; // 20 characters
    mesh.SetStatusText(name);
    // 20 characters plus 80 dots makes 100; the next append finds that above 99 and shows the bare
    // name, and the one after starts again at one dot.
    for (int i = 0; i < 80; ++i)
        mesh.AppendStatusProgress();
    EXPECT_EQ(bar.shown.back(), name + QString(80, '.'));
    mesh.AppendStatusProgress();
    EXPECT_EQ(bar.shown.back(), name);
    mesh.AppendStatusProgress();
    EXPECT_EQ(bar.shown.back(), name + ".");
    // Resetting shows the default help text and clears the stored text.
    mesh.ResetStatusText();
    EXPECT_EQ(bar.shown.back(), "For Help, press F1");
    EXPECT_TRUE(mesh.GetStatusText().isEmpty());
}

} // namespace

namespace {

// The lookup of node pairs on the boundary lists answers as the walk over the lists does, with
// and without node groups.
TEST(LinkedNodes, BoundarySegmentLookupMatchesTheListWalk)
{
    // The grid gets its perimeter as external boundary, a one-cell excavation square, internal
    // lines of kinds 8 and 4, and a fixed copy of (1,1) linked to it.
    TestMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 3, 3);
    mesh.SetExternalBoundaryNodes(GridPerimeter(g), false);
    mesh.AddExcavationBoundaryNodes(
        std::vector<int> {g.Node(1, 1), g.Node(2, 1), g.Node(2, 2), g.Node(1, 2)});
    mesh.AddInternalBoundaryNodes(std::vector<int> {g.Node(0, 1), g.Node(1, 1), g.Node(1, 0)}, 8);
    mesh.AddInternalBoundaryNodes(std::vector<int> {g.Node(2, 2), g.Node(3, 3)}, 4);
    const int copy = mesh.AddNode(1, 1, false, false);
    mesh.LinkNodes(g.Node(1, 1), copy);
    mesh.SetNodeFixed(copy);
    // Reference walk: both nodes must be fixed, then each list is asked in turn; external and
    // excavation lists pass whether their ends differ, and internal lists pass false.
    auto walkAny = [&](int a, int b, bool groups) {
        if (!mesh.GetNode(a).fixed || !mesh.GetNode(b).fixed)
            return false;
        const auto &ext = mesh.GetExternalBoundary();
        const bool extOpen = ext.nodes.front() != ext.nodes.back();
        bool on = mesh.ListHasEdge(ext, a, b, groups, extOpen);
        for (const CMeshBoundary &l : mesh.GetExcavationBoundaries())
            on = on || mesh.ListHasEdge(l, a, b, groups, l.nodes.front() != l.nodes.back());
        for (const CMeshBoundary &l : mesh.GetInternalBoundaries())
            on = on || mesh.ListHasEdge(l, a, b, groups, false);
        return on;
    };
    // Joint reference: only internal lists whose kind IsJointKind accepts, each asked with true.
    auto walkJoint = [&](int a, int b, bool groups) {
        for (const CMeshBoundary &l : mesh.GetInternalBoundaries()) {
            if (JXMesh::IsJointKind(l.kind) && mesh.ListHasEdge(l, a, b, groups, true))
                return true;
        }
        return false;
    };
    // Every ordered pair from node 4 up, with and without groups, must match the walks; the first
    // mismatch stops the test and prints the pair.
    for (int a = 4; a < mesh.GetNumNodes(); ++a) {
        for (int b = 4; b < mesh.GetNumNodes(); ++b) {
            for (bool groups : {false, true}) {
                ASSERT_EQ(mesh.IsEdgeOnAnyBoundary(a, b, groups), walkAny(a, b, groups))
                    << a << "-" << b << " groups " << groups;
                ASSERT_EQ(mesh.IsEdgeOnExternalBoundary(a, b, groups),
                          mesh.ListHasEdge(mesh.GetExternalBoundary(), a, b, groups, true));
                ASSERT_EQ(mesh.IsEdgeOnJointBoundary(a, b, groups), walkJoint(a, b, groups));
            }
        }
    }
    // The copy stands for its master only with groups.
    EXPECT_TRUE(mesh.IsEdgeOnJointBoundary(copy, g.Node(1, 0), true));
    EXPECT_FALSE(mesh.IsEdgeOnJointBoundary(copy, g.Node(1, 0), false));
}

} // namespace
