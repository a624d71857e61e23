/*
 * Exercises joint boundaries in several ways: reading and writing their file sections, and working
 * out in which stages each segment is absent. It also covers turning that absence into mesh
 * removal calls, copying versus cloning, and splitting a segment on vertex insertion. Property
 * descriptions and the structural interface's presence rules are checked too. AbsentStages lists
 * the stages below a limit in which a segment is absent, and most assertions compare against it.
 * The fixture's temp environment supplies path() for section files, and MakeJoint builds an open
 * joint with segments 1 and 2.
 */
#include "model/bound_joint.h"
#include "model/model_record.h"
#include "model/structural_interface.h"
#include "tests/model/entity_test_support.h"
#include "tests/support/temp_environment.h"

namespace {

// Stages are scanned in rising order, so the result is sorted. A limit of 0 gives an empty list.
std::vector<int> AbsentStages(const CBound_Joint &joint, int segment, int upTo)
{
    std::vector<int> stages;
    for (int s = 0; s < upTo; ++s) {
        if (joint.IsAbsent(segment, s))
            stages.push_back(s);
    }
    return stages;
}

class JointBoundaryTest : public testsupport::TempEnvironment
{
protected:
    void MakeJoint(CBound_Joint &j)
    {
        // Three collinear points make an open polyline. Its segments are 1 (0,0)-(10,0) and 2
        // (10,0)-(20,0), and there is no segment 0.
        j.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}, {20, 0}}));
    }
    CBound_Joint joint;
};

TEST_F(JointBoundaryTest, KeyedValuesAndSegmentPropertiesAreRead)
{
    QBX_FileSection section = entitytest::ReadSection(
        path("joint.txt"),
        "  end condition: 3\r\n  joint install stage: 2\r\n"
        "  vertices start:\r\n    dpoint array start:\r\n      num points: 3\r\n"
        "      0: 0, 0\r\n      1: 10, 0\r\n      2: 20, 0\r\n"
        "    dpoint array end:\r\n  vertices end:\r\n"
        "  segment vertex data start:\r\n    segment joint property start:\r\n"
        "      segment 1 property: 4\r\n      segment 2 property: 1\r\n"
        "    segment joint property end:\r\n  segment vertex data end:\r\n");
    joint.ExchangeSection(section, 1);
    EXPECT_EQ(joint.get_end_condition(), 3);
    EXPECT_EQ(joint.get_joint_install_stage(), 2);
    EXPECT_EQ(joint.GetSegmentProperty(1), 4);
    EXPECT_EQ(joint.GetSegmentProperty(2), 1);

    QBX_FileSection written(false, "T");
    joint.ExchangeSection(written, 1);
    const QByteArray text = entitytest::Lines(written);
    EXPECT_TRUE(text.contains("segment 1 property: 4")) << text.toStdString();
    // The joint is open and has no segment 0, so no key is written for it.
    EXPECT_FALSE(text.contains("segment 0 property")) << text.toStdString();
}

TEST_F(JointBoundaryTest, MissingInstallStageIsASectionError)
{
    QBX_FileSection section = entitytest::ReadSection(path("joint.txt"), "  end condition: 3\r\n");
    // A section with an end condition but no "joint install stage" key is rejected with an
    // exception, not given a default.
    EXPECT_THROW(joint.ExchangeSection(section, 1), QBX_FileSectionException);
}

TEST_F(JointBoundaryTest, JointIsAbsentBeforeItsInstallStageAndForGoodOnceRemoved)
{
    MakeJoint(joint);
    // Every segment is absent before stage 3, which gives stages 0, 1 and 2.
    joint.SetInstallStage(3);
    entitytest::FakeGeneratedMesh generated;
    // Only segment 2 lies on the voided edge. It is absent again from stage 6 on and stays absent
    // through stage 304, the last stage the tables hold.
    generated.VoidEdgeFrom({10, 0}, {20, 0}, 6);
    joint.ComputePresence(generated);
    EXPECT_EQ(AbsentStages(joint, 1, 10), (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(AbsentStages(joint, 2, 10), (std::vector<int> {0, 1, 2, 6, 7, 8, 9}));
    EXPECT_TRUE(joint.IsAbsent(2, 304));

    joint.SetInternalBoundaryId(5);
    // One extra node on segment 1 shifts where segment 2's nodes start in the removal call.
    joint.SetVertexPointList(1, CGeoPointArray({{5, 0}}));
    entitytest::FakeMesh mesh;
    joint.ApplyRemovalStages(mesh, true);
    // Segment 1 is never removed; segment 2 starts after segment 1's 1 + 1 nodes.
    EXPECT_EQ(mesh.calls, (std::vector<std::string> {"remove 5 2 2 6 update"}));
}

TEST_F(JointBoundaryTest, RemovalUpdatesTheStageNodesOnceWhenNoSegmentIsRemoved)
{
    MakeJoint(joint);
    entitytest::FakeMesh mesh;
    // With the flag false and nothing removed, the mesh is not touched at all. With true, exactly
    // one stage-node update is made.
    joint.ApplyRemovalStages(mesh, false);
    EXPECT_TRUE(mesh.calls.empty());
    joint.ApplyRemovalStages(mesh, true);
    EXPECT_EQ(mesh.calls, (std::vector<std::string> {"update stage nodes"}));
}

TEST_F(JointBoundaryTest, InstallStageOutsideTheTablesLeavesPresenceAlone)
{
    // Install stages of -1 and 305 fall outside the 0..304 tables. Presence is then left as it
    // was, and even the void from stage 0 marks nothing absent.
    for (int install : {-1, 305}) {
        CBound_Joint j;
        MakeJoint(j);
        j.SetInstallStage(install);
        entitytest::FakeGeneratedMesh generated;
        generated.VoidEdgeFrom({0, 0}, {10, 0}, 0);
        j.ComputePresence(generated);
        EXPECT_TRUE(AbsentStages(j, 1, 305).empty()) << install;
    }
}

TEST_F(JointBoundaryTest, CopyTakesTheEndConditionButACloneAlsoKeepsStagesAndIds)
{
    MakeJoint(joint);
    joint.SetEndCondition(2);
    joint.SetJointIndex(3);
    joint.SetInstallStage(4);
    joint.SetInternalBoundaryId(7);
    joint.SetSegmentProperty(2, 5);
    joint.SetAbsent(2, 9, true);

    CBound_Joint copy;
    // CopyFrom carries the end condition and joint index. It leaves the install stage at 0 and the
    // internal boundary id at -1, while CloneEntity keeps both along with per-segment data.
    copy.CopyFrom(joint);
    EXPECT_EQ(copy.get_end_condition(), 2);
    EXPECT_EQ(copy.GetJointIndex(), 3);
    EXPECT_EQ(copy.get_joint_install_stage(), 0);
    EXPECT_EQ(copy.GetInternalBoundaryId(), -1);

    std::unique_ptr<CEntity> clone = joint.CloneEntity();
    auto *cloned = dynamic_cast<CBound_Joint *>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->get_joint_install_stage(), 4);
    EXPECT_EQ(cloned->GetInternalBoundaryId(), 7);
    EXPECT_EQ(cloned->GetSegmentProperty(2), 5);
    EXPECT_TRUE(cloned->IsAbsent(2, 9));
}

TEST_F(JointBoundaryTest, InsertedVertexCopiesTheSplitSegmentsPropertyAndAbsence)
{
    MakeJoint(joint);
    joint.SetSegmentProperty(2, 6);
    joint.SetAbsent(2, 4, true);
    // Vertex 2 is inserted at (15, 0), inside segment 2 (10,0)-(20,0). Both resulting halves, 2
    // and 3, take its property 6 and its absence in stage 4.
    joint.InsertVertex(2, CPolyVertex::At(15, 0));
    for (int i : {2, 3}) {
        EXPECT_EQ(joint.GetSegmentProperty(i), 6) << i;
        EXPECT_TRUE(joint.IsAbsent(i, 4)) << i;
    }
}

TEST_F(JointBoundaryTest, PropertyDescriptionNamesThePropertyOrSaysItIsNotPresent)
{
    CModelRecord model;
    auto &joints = model.GetModelProperties().jointProperties;
    ASSERT_FALSE(joints.empty());
    // An index equal to the table size, or a negative one, is out of range and gives the "not
    // present" text.
    EXPECT_EQ(joint.DescribeProperty(0, 0, model, nullptr), joints[0].GetName());
    EXPECT_EQ(joint.DescribeProperty(int(joints.size()), 0, model, nullptr),
              QStringLiteral("Joint is not present in this stage"));
    EXPECT_EQ(joint.DescribeProperty(-1, 0, model, nullptr),
              QStringLiteral("Joint is not present in this stage"));

    CEnt_StructuralInterface interface;
    const auto &structural = model.GetModelProperties().structuralProperties;
    ASSERT_FALSE(structural.empty());
    // The structural interface prefixes its property name and uses its own "not present" text. Its
    // colour comes from the structural table, not the joint table.
    EXPECT_EQ(interface.DescribeProperty(1, 0, model, nullptr),
              QStringLiteral("Structural Interface: ") + structural[1].GetName());
    EXPECT_EQ(interface.DescribeProperty(99, 0, model, nullptr),
              QStringLiteral("Structural interface is not present in this stage"));
    EXPECT_EQ(interface.GetPropertyColour(1, model), structural[1].GetColour());
}

TEST_F(JointBoundaryTest, StructuralInterfaceStaysPresentFromTheFirstStageWithGroundAround)
{
    CEnt_StructuralInterface interface;
    interface.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}}));
    interface.SetInstallStage(1);
    entitytest::FakeGeneratedMesh generated;
    generated.NodeMaterial({0, 0}, 3, 4);
    generated.NodeMaterial({10, 0}, 3, 304);
    // Install stage 1 and stage 3 given for both nodes leave stages 0 to 2 absent. No later stage
    // up to 304 is absent, even though the two nodes' last arguments differ.
    interface.ComputePresence(generated);
    EXPECT_EQ(AbsentStages(interface, 1, 305), (std::vector<int> {0, 1, 2}));

    CEnt_StructuralInterface inMaterial;
    inMaterial.SetVertexPoints(CGeoPointArray({{0, 0}, {10, 0}}));
    inMaterial.SetInstallStage(2);
    entitytest::FakeGeneratedMesh solid;
    solid.NodeMaterial({0, 0}, 0, 304);
    inMaterial.ComputePresence(solid);
    // With material around the node from stage 0, only the install stage 2 matters, so stages 0
    // and 1 are absent.
    EXPECT_EQ(AbsentStages(inMaterial, 1, 305), (std::vector<int> {0, 1}));
}

} // namespace
