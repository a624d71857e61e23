/*
 * Checks node restraints: their type and prescribed values, the drawing side derived from the
 * external boundary or a midside node's edge, and copying to linked and midside nodes. It also
 * covers reading and writing staged displacements through file sections, and building boundaries
 * from point or node lists. Rectangle and MidsideMesh build small meshes whose node indices the
 * tests rely on, starting at 4 because the first AddNode returns 4. StagedDisplacementSection
 * gives each test a temporary directory for section files and gathers every message the mesh
 * reports. The boundary tests show closing points dropped, shared points reused as one node and
 * bad lists refused.
 */
#include "framework/files/file_section.h"
#include "mesh/jx_mesh.h"

#include "framework/section_test_support.h"
#include "mesh_test_support.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace meshtest;

namespace {

// A counter-clockwise 2 x 1 rectangle of unit cells; the external boundary runs through all six
// nodes.
struct Rectangle
{
    // Rebuilt for each test, so restraints set by one test never reach another.
    JXMesh mesh;
    Grid g;
    Rectangle()
    {
        // Two cells wide and one high, so the perimeter has three nodes on the bottom edge and
        // three on the top.
        g = BuildQuadGrid(mesh, 2, 1);
        mesh.SetExternalBoundaryNodes(GridPerimeter(g), false);
    }
};

TEST(NodeRestraints, PrescribedValuesAreKeptOnlyForRestrainedDirections)
{
    // Node (1, 0) sits in the middle of the bottom edge.
    Rectangle r;
    const int n = r.g.Node(1, 0);
    // Only x is restrained, so the 0.7 given for y is dropped and reads back as 0.0.
    ASSERT_TRUE(r.mesh.SetNodeRestraint(n, RestraintX, 0.5, 0.7, 255, false));
    double ux = 0, uy = 0;
    EXPECT_EQ(r.mesh.GetNodeRestraint(n, ux, uy), RestraintX);
    EXPECT_EQ(ux, 0.5);
    EXPECT_EQ(uy, 0.0);
    // GetNumNodes is one past the last index, so it is refused like -1; the getters answer -1 for
    // any index outside the mesh.
    EXPECT_FALSE(r.mesh.SetNodeRestraint(r.mesh.GetNumNodes(), 1, 0, 0, 0, false));
    EXPECT_FALSE(r.mesh.SetNodeRestraint(-1, 1, 0, 0, 0, false));
    EXPECT_EQ(r.mesh.GetNodeRestraintType(-1), -1);
    EXPECT_EQ(r.mesh.GetNodeRestraintSide(1000), -1);
}

// One expected drawing side for a grid node and restraint type, checked both as derived and as
// stored.
struct SideCase
{
    const char *name;
    int i, j; // grid node
    int type;
    int side;
};

// Along the bottom edge, which runs +x, a y or x-and-y restraint is drawn on side 0 and an x
// restraint on side 1. Along the top edge, which runs -x, they are drawn on sides 2 and 3.
TEST(NodeRestraints, SideFollowsTheExternalBoundaryDirections)
{
    const SideCase cases[] = {
        {"bottom edge, both", 1, 0, RestraintXY, 0},
        {"bottom edge, x", 1, 0, RestraintX, 1},
        {"bottom edge, y", 1, 0, RestraintY, 0},
        {"bottom right corner turning +x to +y", 2, 0, RestraintXY, 0},
        {"top edge, both", 1, 1, RestraintXY, 2},
        {"top left corner turning -x to -y", 0, 1, RestraintXY, 2},
        {"top left corner, x", 0, 1, RestraintX, 3},
        {"free", 1, 0, RestraintFree, 0},
    };
    Rectangle r;
    for (const SideCase &c : cases) {
        const int node = r.g.Node(c.i, c.j);
        // GetRestraintSide derives the side without storing anything.
        EXPECT_EQ(r.mesh.GetRestraintSide(node, c.type), c.side) << c.name;
        // Passing 255 as the side lets the mesh derive it, so the stored side must match the
        // derived one.
        r.mesh.SetNodeRestraint(node, c.type, 0, 0, 255, false);
        EXPECT_EQ(r.mesh.GetNodeRestraintSide(node), c.side) << c.name;
        EXPECT_EQ(r.mesh.GetNodeRestraintType(node), c.type) << c.name;
    }
    // A node off every boundary: x restraints point up, others right.
    const int inner = r.mesh.AddNode(0.5, 0.5, false, false);
    EXPECT_EQ(r.mesh.GetRestraintSide(inner, RestraintX), 1);
    EXPECT_EQ(r.mesh.GetRestraintSide(inner, RestraintY), 0);
}

// The linked copy stands at the same point as the original.
TEST(NodeRestraints, RestraintIsCopiedToLinkedNodesOnRequest)
{
    TestMesh mesh;
    const int a = mesh.AddNode(0, 0, false, false);
    const int copy = mesh.AddNode(0, 0, false, false);
    mesh.LinkNodes(a, copy);
    // With the last argument false only node a changes, so the copy stays free.
    mesh.SetNodeRestraint(a, RestraintY, 0, 0.25, 1, false);
    EXPECT_EQ(mesh.GetNodeRestraintType(copy), RestraintFree);
    mesh.SetNodeRestraint(a, RestraintY, 0, 0.25, 1, true);
    double ux, uy;
    EXPECT_EQ(mesh.GetNodeRestraint(copy, ux, uy), RestraintY);
    EXPECT_EQ(uy, 0.25);
    // The copy holds side 1 as given. Off every boundary, a derived y side would be 0.
    EXPECT_EQ(mesh.GetNodeRestraintSide(copy), 1);
}

// Each test writes a section body into its temporary directory and parses it back. Messages from
// the mesh are gathered in order so that tests can count them.
class StagedDisplacementSection : public TempEnvironment
{
protected:
    QBX_FileSection Read(const QByteArray &body)
    {
        return sectiontest::ReadSection(path("section.txt"), body);
    }
    JXMesh mesh;
    std::vector<QString> messages;
    void SetUp() override
    {
        // The base set-up runs first so that the temporary directory exists before anything uses
        // path().
        TempEnvironment::SetUp();
        // The three nodes are 4, 5 and 6. Id 5 in the sections below is inside the mesh, while 99
        // and -3 are not.
        for (int i = 0; i < 3; ++i)
            mesh.AddNode(i, 0, false, false);
        mesh.SetMessageSink([this](const QString &text) { messages.push_back(text); });
    }
};

TEST_F(StagedDisplacementSection, StageFactorsKeepOnlyTheirChanges)
{
    QBX_FileSection section = Read("  num staged nodes: 1\r\n"
                                   "  node 0 start:\r\n"
                                   "    id: 5\r\n"
                                   "    restraint: 1\r\n"
                                   "    drawing side: 2\r\n"
                                   "    ux: 0.01\r\n"
                                   "    uy: 0\r\n"
                                   "    use both: yes\r\n"
                                   "    Stage Factor 1 start:\r\n"
                                   "      num: 4\r\n"
                                   "      0: 1\r\n"
                                   "      1: 1\r\n"
                                   "      2: 0.5\r\n"
                                   "      3: 0.5\r\n"
                                   "    Stage Factor 1 end:\r\n"
                                   "    Free 2 start:\r\n"
                                   "      num: 2\r\n"
                                   "      0: no\r\n"
                                   "      1: yes\r\n"
                                   "    Free 2 end:\r\n"
                                   "  node 0 end:\r\n");
    // Stage factor 1 lists 1, 1, 0.5, 0.5. Only the changes at stages 0 and 2 are kept, which
    // gives two records.
    ASSERT_TRUE(mesh.ExchangeStagedDisplacements(section, 4));
    EXPECT_TRUE(messages.empty());
    CStagedDisplacement record;
    ASSERT_TRUE(mesh.GetStagedDisplacement(5, record));
    ASSERT_EQ(record.stageFactor1.GetCount(), 2);
    EXPECT_EQ(record.stageFactor1.GetStage(0), 0);
    EXPECT_EQ(record.stageFactor1.GetRecord(0), 1.0);
    EXPECT_EQ(record.stageFactor1.GetStage(1), 2);
    EXPECT_EQ(record.stageFactor1.GetRecord(1), 0.5);
    // No stage factor 2 list is given, so it holds its single starting record.
    EXPECT_EQ(record.stageFactor2.GetCount(), 1);
    EXPECT_EQ(record.free2.GetAtStage(1), 1);
    EXPECT_EQ(record.useBoth, 1);
    // Restraint 1 in the section reads back as RestraintX, with the drawing side taken as given.
    EXPECT_EQ(mesh.GetNodeRestraintType(5), RestraintX);
    EXPECT_EQ(mesh.GetNodeRestraintSide(5), 2);
    // Node 4 exists but has no staged record.
    EXPECT_FALSE(mesh.GetStagedDisplacement(4, record));

    // Written back and read into a fresh mesh, the node carries the same record.
    QBX_FileSection out(false, "staged displacements");
    // The same call writes when the section is built with false. The lines are joined with CRLF
    // endings, as in the hand-written body above.
    ASSERT_TRUE(mesh.ExchangeStagedDisplacements(out, 4));
    QByteArray body;
    for (int i = 0; i < out.GetLineCount(); ++i)
        body += out.GetLine(i).toByteArray() + "\r\n";
    // The fresh mesh needs the same three nodes so that id 5 is inside it.
    JXMesh other;
    for (int i = 0; i < 3; ++i)
        other.AddNode(i, 0, false, false);
    QBX_FileSection again = Read(body);
    ASSERT_TRUE(other.ExchangeStagedDisplacements(again, 4));
    CStagedDisplacement copy;
    ASSERT_TRUE(other.GetStagedDisplacement(5, copy));
    EXPECT_EQ(copy, record);
}

TEST_F(StagedDisplacementSection, MissingCountIsReportedAndRefused)
{
    QBX_FileSection section = Read("  something else: 1\r\n");
    // Without the count line the read fails, and the single message names the missing key.
    EXPECT_FALSE(mesh.ExchangeStagedDisplacements(section, 4));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("num staged nodes")) << messages[0].toStdString();
}

TEST_F(StagedDisplacementSection, NodeOutsideTheMeshIsReportedAndNeverTouched)
{
    for (const char *id : {"99", "-3"}) {
        // The messages are cleared so that each id is judged on its own message.
        messages.clear();
        QBX_FileSection section = Read(QByteArray("  num staged nodes: 1\r\n"
                                                  "  node 0 start:\r\n"
                                                  "    id: ")
                                       + id
                                       + "\r\n"
                                         "    restraint: 1\r\n"
                                         "  node 0 end:\r\n");
        EXPECT_FALSE(mesh.ExchangeStagedDisplacements(section, 4));
        ASSERT_EQ(messages.size(), 1u) << id;
        EXPECT_TRUE(messages[0].contains("not in the mesh")) << messages[0].toStdString();
    }
}

TEST(MesherBoundaries, ClosingPointIsDroppedAndNodesAreShared)
{
    JXMesh mesh;
    // The fifth point repeats the first, so the outline closes itself and keeps four nodes, 4 to
    // 7.
    mesh.SetExternalBoundary(CGeoPointArray {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false);
    std::vector<int> nodes;
    ASSERT_EQ(mesh.GetExternalBoundaryNodes(nodes), 4);
    EXPECT_EQ(nodes, (std::vector<int> {4, 5, 6, 7}));
    EXPECT_EQ(mesh.GetExternalBoundary().points.size(), 4u);
    for (int n : nodes)
        EXPECT_TRUE(mesh.GetNode(n).fixed);

    mesh.AddExcavationBoundary(CGeoPointArray {{2, 2}, {4, 2}, {4, 4}});
    mesh.AddExcavationBoundary(CGeoPointArray {{4, 4}, {6, 4}, {6, 6}});
    std::vector<int> first, second;
    mesh.GetExcavationBoundaryNodes(0, first);
    mesh.GetExcavationBoundaryNodes(1, second);
    // Both excavations pass through (4, 4), and the two lists share that node.
    EXPECT_EQ(first[2], second[0]);
    // Index 2 names no excavation, so no nodes are returned.
    EXPECT_EQ(mesh.GetExcavationBoundaryNodes(2, first), 0);

    // The repeated (0, 0) collapses to one node, leaving two, and that node is the external
    // boundary's node 4.
    EXPECT_EQ(mesh.AddInternalBoundary(CGeoPointArray {{0, 0}, {0, 0}, {1, 0}}, 7), 0);
    std::vector<int> internal;
    EXPECT_EQ(mesh.GetInternalBoundaryNodes(0, internal), 2);
    EXPECT_EQ(internal[0], 4); // the external boundary's node at (0, 0)
    EXPECT_EQ(mesh.GetInternalBoundaryKind(0), 7);
    // A kind asked for a missing internal boundary reads as 0.
    EXPECT_EQ(mesh.GetInternalBoundaryKind(1), 0);
    // A single point makes no line, so the call answers -1.
    EXPECT_EQ(mesh.AddInternalBoundary(CGeoPointArray {{0, 0}}, 7), -1);
}

TEST(MesherBoundaries, RestrainedSquareGetsCornerSides)
{
    JXMesh mesh;
    // Passing true restrains every outline node in both directions.
    mesh.SetExternalBoundary(CGeoPointArray {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    // Nodes 4..7: bottom left, bottom right, top right, top left.
    const int expected[] = {0, 0, 2, 2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(mesh.GetNodeRestraintType(4 + k), RestraintXY);
        EXPECT_EQ(mesh.GetNodeRestraintSide(4 + k), expected[k]) << k;
    }
}

TEST(MesherBoundaries, ShortOrBrokenNodeListsAreRefused)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 1, 1);
    // A three-node list that returns to its start is refused, and the boundary stays empty.
    mesh.SetExternalBoundaryNodes(std::vector<int> {g.Node(0, 0), g.Node(1, 0), g.Node(0, 0)},
                                  false);
    std::vector<int> nodes;
    EXPECT_EQ(mesh.GetExternalBoundaryNodes(nodes), 0);
    // Node 500 is outside the mesh, so the whole list is refused.
    mesh.SetExternalBoundaryNodes(std::vector<int> {4, 5, 6, 500}, false);
    EXPECT_EQ(mesh.GetExternalBoundaryNodes(nodes), 0);
    // A negative index stops the excavation from being added at all.
    mesh.AddExcavationBoundaryNodes(std::vector<int> {4, -1, 6});
    EXPECT_EQ(mesh.GetNumExcavationBoundaries(), 0);
    // Node 99 is outside the mesh, giving -1; the valid pair becomes internal boundary 0.
    EXPECT_EQ(mesh.AddInternalBoundaryNodes(std::vector<int> {4, 99}, 2), -1);
    EXPECT_EQ(mesh.AddInternalBoundaryNodes(std::vector<int> {4, 5}, 2), 0);
}

} // namespace

namespace {

// A six-noded triangle (0,0), (2,0), (0,2) with its midside node m at (1,0) on the bottom edge.
struct MidsideMesh
{
    // a, b and c are the corners. m, bc and ca are the midside nodes of edges ab, bc and ca, in
    // that order.
    JXMesh mesh;
    int a, b, c, m, bc, ca;
    MidsideMesh()
    {
        a = mesh.AddNode(0, 0, false, false);
        b = mesh.AddNode(2, 0, false, false);
        c = mesh.AddNode(0, 2, false, false);
        m = mesh.AddNode(1, 0, false, false);
        bc = mesh.AddNode(1, 1, false, false);
        ca = mesh.AddNode(0, 1, false, false);
        mesh.AddTriangle6(a, b, c, m, bc, ca, 1, false);
        // Only m is marked fixed, the node whose drawing side the first test derives.
        mesh.SetNodeFixed(m);
    }
};

TEST(NodeRestraints, MidsideNodeSideFollowsItsEdge)
{
    MidsideMesh t;
    // With only the first triangle, edge a-b gives m side 0.
    EXPECT_EQ(t.mesh.GetRestraintSide(t.m, RestraintXY), 0);
    // With an element on the other side the edge is taken from B to A.
    const int d = t.mesh.AddNode(1, -2, false, false);
    // The new triangle runs its bottom edge from b to a and shares m. The -1 arguments leave its
    // other midside nodes out.
    ASSERT_TRUE(t.mesh.AddTriangle6(t.b, t.a, d, t.m, -1, -1, 1, false));
    EXPECT_EQ(t.mesh.GetRestraintSide(t.m, RestraintXY), 2);
}

TEST(NodeRestraints, EdgeRestraintIsCopiedToItsMidsideNode)
{
    MidsideMesh t;
    // Corner a restrains both directions with 0.1 and 0.2, while b restrains x only.
    t.mesh.SetNodeRestraint(t.a, RestraintXY, 0.1, 0.2, 0, false);
    t.mesh.SetNodeRestraint(t.b, RestraintX, 0.0, 0.0, 1, false);
    ASSERT_TRUE(t.mesh.CopyEdgeRestraintToMidside(t.a, t.b, t.m));
    double ux = 0, uy = 0;
    // The copy takes x-and-y and a's prescribed values, as the checks below show.
    EXPECT_EQ(t.mesh.GetNodeRestraint(t.m, ux, uy), RestraintXY);
    EXPECT_EQ(ux, 0.1);
    EXPECT_EQ(uy, 0.2);
    // An unrestrained end frees the midside node.
    ASSERT_TRUE(t.mesh.CopyEdgeRestraintToMidside(t.a, t.c, t.ca));
    EXPECT_EQ(t.mesh.GetNodeRestraintType(t.ca), RestraintFree);
    // No edge between the corners.
    EXPECT_FALSE(t.mesh.CopyEdgeRestraintToMidside(t.a, t.bc, t.m));
    // Once a holds an infinite restraint, the copy along a-b is refused.
    t.mesh.SetNodeRestraint(t.a, RestraintInfinite, 0, 0, 0, false);
    EXPECT_FALSE(t.mesh.CopyEdgeRestraintToMidside(t.a, t.b, t.m));
}

TEST(NodeRestraints, OutlineAndPathsCarryMidsideNodes)
{
    MidsideMesh t;
    t.mesh.SetExternalBoundaryNodes(std::vector<int> {t.a, t.b, t.c}, false);
    std::vector<CMeshNodePair> edges;
    // With midside nodes each triangle side splits in two, giving six edges in place of three.
    EXPECT_EQ(t.mesh.GetStageBoundaryEdges(edges, 0, true), 6);
    EXPECT_EQ(edges[0], (CMeshNodePair {t.a, t.m}));
    EXPECT_EQ(edges[1], (CMeshNodePair {t.m, t.b}));
    EXPECT_EQ(t.mesh.GetStageBoundaryEdges(edges, 0, false), 3);
    std::vector<int> path;
    // The path along the bottom edge from (0, 0) to (2, 0) passes through m.
    ASSERT_EQ(t.mesh.FindBoundaryPathBetweenPoints(0, 0, 2, 0, false, true, false, path), 3);
    EXPECT_EQ(path, (std::vector<int> {t.a, t.m, t.b}));
}

} // namespace
