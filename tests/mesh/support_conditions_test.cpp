/*
 * Tests how the support records read staged groundwater boundary conditions, beam moments and beam
 * hinges from keyed text sections, and how they refuse malformed input. Each test writes a section
 * body to a file in the temporary directory through ReadSection and reads it back as a
 * QBX_FileSection. It then hands that section and a stage count to one of the CMeshSupport readers
 * and checks the staged values stored on nodes, edges or the support lists. The fixture builds a 3
 * by 3 triangle grid so the node ids taken from Grid::Node exist in the mesh. A refused section is
 * checked through the messages the mesh's sink collected.
 */
#include "support_test_mesh.h"

#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace supporttest;

namespace {

// Fixture on a temporary directory; s is a reference to the mesh's own support records, so
// whatever a reader stores can be read back through the mesh's nodes and edges.
class ConditionSectionTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        g = TriangleGrid(mesh, 3, 3);
    }
    // Each call rewrites s.txt in the temporary directory, so every test reads only the body it
    // passes.
    QBX_FileSection Section(const QByteArray &body) { return ReadSection(path("s.txt"), body); }
    // Builds one node block; for example Node(0, 7, "flow", "1") gives the lines "node 0 start:",
    // "id: 7", "type: flow", "val: 1", "seep: no", "node 0 end:". The extra text replaces the
    // default seep line, so a caller that passes extra must include its own seep line.
    static QByteArray Node(int index, int id, const char *type, const char *value,
                           const char *extra = "seep: no\n")
    {
        return QByteArray("node ") + QByteArray::number(index)
            + " start:\nid: " + QByteArray::number(id) + "\ntype: " + type + "\nval: " + value
            + "\n" + extra + "node " + QByteArray::number(index) + " end:\n";
    }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    // Keeps the grid size for Node(i, j): with 3 cells across, node (0, 1) is 4 + 1 * 4 + 0 = 8.
    Grid g;
};

TEST_F(ConditionSectionTest, NodalConditionCarriesOnUntilTheNextListedStage)
{
    const int n = g.Node(0, 1);
    QBX_FileSection section = Section("nodal GWBCs start:\n"
                                      "stage #2 start:\nnum nodes changed: 1\n"
                                      + Node(0, n, "total head", "10", "seep: no\nvth: vert\n")
                                      + "stage #2 end:\n"
                                        "stage #4 start:\nnum nodes changed: 1\n"
                                      + Node(0, n, "flow", "-0.5")
                                      + "stage #4 end:\n"
                                        "nodal GWBCs end:\n");
    // With 5 stages, "stage #2" lands on index 1 and "stage #4" on index 3. The checks below show
    // index 0 keeping None, the total head carrying through index 2 and the flow carrying on up to
    // kLastStage.
    ASSERT_TRUE(s.ReadGroundwaterBCs(section, 5)) << mesh.messages.join("").toStdString();
    const CStageGWBCs &gw = mesh.GetNode(n).Extras().groundwater;
    EXPECT_EQ(gw.GetAtStage(0).type, CGWBC::None);
    EXPECT_EQ(gw.GetAtStage(1).type, CGWBC::TotalHead);
    EXPECT_EQ(gw.GetAtStage(1).value, 10.0);
    // The "vth: vert" line reads as 1.
    EXPECT_EQ(gw.GetAtStage(1).vth, 1);
    EXPECT_EQ(gw.GetAtStage(2).type, CGWBC::TotalHead);
    EXPECT_EQ(gw.GetAtStage(3).type, CGWBC::Flow);
    EXPECT_EQ(gw.GetAtStage(kLastStage).value, -0.5);
    EXPECT_EQ(gw.GetAtStage(3).vth, 0); // missing vth reads "none"
    EXPECT_TRUE(mesh.messages.isEmpty());
}

TEST_F(ConditionSectionTest, EdgeValueIsKeptForTheDirectionFromNodeBToNodeA)
{
    const int a = g.Node(0, 0), b = g.Node(1, 0);
    const CMeshEdge *edge = mesh.FindEdge(a, b);
    ASSERT_TRUE(edge);
    // The lower id is listed as head and the higher as tail, whichever way the mesh stored the
    // edge.
    const int head = std::min(a, b), tail = std::max(a, b);
    QBX_FileSection section
        = Section("edge GWBCs start:\nstage #1 start:\nnum edges changed: 1\nedge 0 start:\n"
                  "node head: "
                  + QByteArray::number(head) + "\nnode tail: " + QByteArray::number(tail)
                  + "\ntype: norm infilt\nval: 2.5\nseep: yes\nedge 0 end:\nstage #1 end:\n"
                    "edge GWBCs end:\n");
    ASSERT_TRUE(s.ReadGroundwaterBCs(section, 1));
    const CGWBC &bc = edge->Extras().groundwater.GetAtStage(0);
    EXPECT_EQ(bc.type, CGWBC::NormalInfiltration);
    EXPECT_EQ(bc.seep, 1);
    // The value keeps its sign only when the stored edge runs from the listed head as nodeB.
    // Otherwise it is negated, so 2.5 becomes -2.5.
    EXPECT_EQ(bc.value, edge->nodeB == head ? 2.5 : -2.5);
}

// One malformed body, the name printed on failure, and text that the error message must quote from
// the offending line.
struct BadSection
{
    const char *name;
    QByteArray body;
    const char *lineShown;
};

TEST_F(ConditionSectionTest, MalformedSectionsAreRefusedWithTheirLines)
{
    // The 3 by 3 grid only has node ids 4 to 19, so id 999 and head -3 fall outside the mesh. The
    // count 5000 asks for more node blocks than the body holds.
    const BadSection cases[] = {
        {"missing val",
         "nodal GWBCs start:\nstage #1 start:\nnum nodes changed: 1\nnode 0 start:\nid: 5\n"
         "type: flow\nseep: no\nnode 0 end:\nstage #1 end:\nnodal GWBCs end:\n",
         "name \"val\""},
        {"node outside the mesh",
         "nodal GWBCs start:\nstage #1 start:\nnum nodes changed: 1\n" + Node(0, 999, "flow", "1")
             + "stage #1 end:\nnodal GWBCs end:\n",
         "id: 999"},
        {"count beyond the lines",
         "nodal GWBCs start:\nstage #1 start:\nnum nodes changed: 5000\nstage #1 end:\n"
         "nodal GWBCs end:\n",
         "num nodes changed"},
        {"edge node outside the mesh",
         "edge GWBCs start:\nstage #1 start:\nnum edges changed: 1\nedge 0 start:\n"
         "node head: -3\nnode tail: 5\ntype: flow\nval: 1\nseep: no\nedge 0 end:\n"
         "stage #1 end:\nedge GWBCs end:\n",
         "node head: -3"},
    };
    // Messages are cleared per case, so each case must produce exactly one message of its own. The
    // stage count 2 covers the "stage #1" used in every body.
    for (const BadSection &c : cases) {
        mesh.messages.clear();
        QBX_FileSection section = Section(c.body);
        EXPECT_FALSE(s.ReadGroundwaterBCs(section, 2)) << c.name;
        ASSERT_EQ(mesh.messages.size(), 1) << c.name;
        EXPECT_TRUE(mesh.messages[0].contains(QLatin1String(c.lineShown)))
            << c.name << mesh.messages[0].toStdString();
        // Every refusal message starts with the same prefix and then quotes the line it failed on.
        EXPECT_TRUE(mesh.messages[0].startsWith("Error occurred while reading file:")) << c.name;
    }
}

// With 3 stages the factors 1, 0.5 and 0.25 cover indices 0 to 2. The last factor repeats up to
// kLastStage, and stage 1 gives 50 * 0.5 = 25. The unstaged moment stays at 50 at any stage.
TEST_F(ConditionSectionTest, StagedMomentRepeatsItsLastFactor)
{
    QBX_FileSection section
        = Section("num beam moments: 2\n"
                  "node 0 start:\nid: 5\nmoment: 50\nstaged: yes\n"
                  "factors start:\nnum: 3\n0: 1\n1: 0.5\n2: 0.25\nfactors end:\nnode 0 end:\n"
                  "node 1 start:\nid: 6\nmoment: 50\nstaged: no\nnode 1 end:\n");
    ASSERT_TRUE(s.ReadBeamMomentBCs(section, 3));
    ASSERT_TRUE(s.HasBeamMomentBCs());
    const CBeamMomentBC &staged = s.GetBeamMomentBCs()[0];
    EXPECT_EQ(staged.factors[2], 0.25);
    EXPECT_EQ(staged.factors[kLastStage], 0.25);
    EXPECT_EQ(staged.GetMoment(1), 25.0);
    EXPECT_EQ(s.GetBeamMomentBCs()[1].GetMoment(4), 50.0);
}

// Two factors cannot cover three stages, so the whole section is refused with a message naming
// both counts.
TEST_F(ConditionSectionTest, MomentFactorsShorterThanTheStagesAreRefused)
{
    QBX_FileSection section = Section("num beam moments: 1\n"
                                      "node 0 start:\nid: 5\nmoment: 50\nstaged: yes\n"
                                      "factors start:\nnum: 2\n0: 1\n1: 0.5\nfactors end:\n"
                                      "node 0 end:\n");
    EXPECT_FALSE(s.ReadBeamMomentBCs(section, 3));
    ASSERT_EQ(mesh.messages.size(), 1);
    EXPECT_TRUE(mesh.messages[0].contains("2 stage factors for 3 stages"));
}

// A zero count is a valid read that leaves the support records with no moments.
TEST_F(ConditionSectionTest, NoMomentsMeansNone)
{
    QBX_FileSection section = Section("num beam moments: 0\n");
    ASSERT_TRUE(s.ReadBeamMomentBCs(section, 3));
    EXPECT_FALSE(s.HasBeamMomentBCs());
}

// Install and remove stages are used as indices: install 2 and remove 5 leave the hinge active on
// indices 2, 3 and 4 only. When "is removed" is no, the listed remove stage 1 has no effect and
// the hinge stays active up to kLastStage.
TEST_F(ConditionSectionTest, HingeActsFromInstallUntilItsRemoval)
{
    QBX_FileSection section = Section(
        "num beam hinges: 2\n"
        "node 0 start:\nid: 5\ninstall stage: 2\nis removed: yes\nremove stage: 5\nnode 0 end:\n"
        "node 1 start:\nid: 6\ninstall stage: 2\nis removed: no\nremove stage: 1\nnode 1 end:\n");
    ASSERT_TRUE(s.ReadBeamHingeBCs(section, 6));
    ASSERT_TRUE(s.HasBeamHingeBCs());
    const CBeamHingeBC &removed = s.GetBeamHingeBCs()[0];
    const CBeamHingeBC &kept = s.GetBeamHingeBCs()[1];
    const bool expected[] = {false, false, true, true, true, false, false};
    for (int stage = 0; stage < 7; ++stage)
        EXPECT_EQ(removed.IsActive(stage), expected[stage]) << stage;
    EXPECT_FALSE(kept.IsActive(1));
    EXPECT_TRUE(kept.IsActive(kLastStage));
}

// The remove stage line is required even when the hinge is not removed.
TEST_F(ConditionSectionTest, HingeWithoutRemoveStageIsRefused)
{
    QBX_FileSection section = Section("num beam hinges: 1\n"
                                      "node 0 start:\nid: 5\ninstall stage: 2\nis removed: no\n"
                                      "node 0 end:\n");
    EXPECT_FALSE(s.ReadBeamHingeBCs(section, 6));
    EXPECT_EQ(mesh.messages.size(), 1);
}

} // namespace
