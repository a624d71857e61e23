// Generated model files, each changed in one way, read by the model file reader.
#include "document/model_text_reader.h"
#include "fixtures/fixture_builder.h"
#include "framework/settings/unit_system.h"
#include "model_reader_test_mesh.h"
#include "results/model_header.h"
#include "temp_environment.h"

#include <functional>

using namespace readertest;

namespace {

// Inserts text before the n-th line that begins with "solve" (n from 1).
void InsertBeforeSolve(QByteArray &model, int n, const QByteArray &text)
{
    // Starts one before the buffer so the first search begins at offset 0; each later search
    // starts one past the previous hit, so after n rounds at points at the newline before the n-th
    // bare solve line.
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        // A hit counts only when the character right after the five letters of solve is \r or \n,
        // so a longer word that begins with solve is skipped and the solve line must stand alone,
        // in either line-end style.
        do
            at = model.indexOf("\nsolve", at + 1);
        while (at >= 0 && model.mid(at + 6, 1) != "\r" && model.mid(at + 6, 1) != "\n");
        // ASSERT_GE only returns from this helper; the test body checks HasFatalFailure before
        // writing, so a missing solve line stops the variant instead of writing a half-edited
        // model.
        ASSERT_GE(at, 0);
    }
    // Inserting one past the newline puts the text at the start of the solve line: for
    // "a\nsolve\n", at is 1 and the text goes in at offset 2, so each block passed here ends with
    // a line break to keep solve on its own line.
    model.insert(at + 1, text);
}

// Inserts at the first occurrence of marker; the texts passed in end with a newline so the marker
// keeps the start of its line.
void InsertBefore(QByteArray &model, const QByteArray &marker, const QByteArray &text)
{
    const qsizetype at = model.indexOf(marker);
    ASSERT_GE(at, 0) << marker.constData();
    model.insert(at, text);
}

// Replaces from the first occurrence of prefix through the next \n; a \r before that newline is
// swallowed too, so a line ending in \r\n becomes the given line plus a bare \n.
void ReplaceLine(QByteArray &model, const QByteArray &prefix, const QByteArray &line)
{
    const qsizetype at = model.indexOf(prefix);
    ASSERT_GE(at, 0) << prefix.constData();
    const qsizetype end = model.indexOf('\n', at);
    model.replace(at, end - at + 1, line + "\n");
}

// The value line after a property name line.
void ReplaceLineAfter(QByteArray &model, const QByteArray &nameLine, const QByteArray &line)
{
    // nameLine carries its own line end, so the first search for \n finds the end of the name line
    // and at moves to the start of the value line below it, which is then replaced as ReplaceLine
    // does.
    qsizetype at = model.indexOf(nameLine);
    ASSERT_GE(at, 0);
    at = model.indexOf('\n', at) + 1;
    const qsizetype end = model.indexOf('\n', at);
    model.replace(at, end - at + 1, line + "\n");
}

// Builds count copies of value joined by single spaces; NumberLine(3, 2) gives "2 2 2", since
// QByteArray::number prints 2.0 without a fraction.
QByteArray NumberLine(int count, double value)
{
    QByteArray line;
    for (int i = 0; i < count; ++i)
        line += (i ? " " : "") + QByteArray::number(value);
    return line;
}

constexpr char kLegacyBody[] = "interface:\n"
                               "# materials\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 2\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "1 1 1 0.027 20000 0.25 1 35 0 1 30 0 1\n"
                               "# bolts\n"
                               "25 0 200000 0.1 0.1 0 1\n"
                               "25 0 200000 0.1 0.1 0 1\n"
                               "25 0 200000 0.1 0.1 0 1\n"
                               "25 0 200000 0.1 0.1 0 1\n"
                               "25 0 200000 0.1 0.1 0 1\n"
                               "# field stress\n"
                               "1 10 5 5 0 1 0\n"
                               "# excavations\n"
                               "0\n"
                               "# external\n"
                               "1\n"
                               "4\n"
                               "4 6 12 10\n"
                               "4\n"
                               "# external attributes\n"
                               "4\n"
                               "4 6 12 10 4\n"
                               "4 1 0 1 0 1 0 1 0\n"
                               "# material boundaries\n"
                               "1\n"
                               "-1\n"
                               "# material boundary attributes\n"
                               "-1\n"
                               "0\n"
                               "# stage boundaries\n"
                               "0\n"
                               "# bolts\n"
                               "2\n"
                               "0 1 1 0 0 1 1\n"
                               "0 1 1 0 0 1 1\n"
                               "# skipped\n"
                               "0 0\n"
                               "0\n"
                               "1 0 0.1 30000 0.2 5 5 0 0 0 0 0.02 0\n"
                               "1 0 0.1 30000 0.2 5 5 0 0 0 0 0.02 0\n"
                               "1 0 0.1 30000 0.2 5 5 0 0 0 0 0.02 0\n"
                               "1 0 0.1 30000 0.2 5 5 0 0 0 0 0.02 0\n"
                               "1 0 0.1 30000 0.2 5 5 0 0 0 0 0.02 0\n"
                               "Liner A\nLiner B\nLiner C\nLiner D\nLiner E\n"
                               "# material names\n"
                               "Granite\nM2\nM3\nM4\nM5\nM6\nM7\nM8\nM9\nM10\n"
                               "# bolt names\n"
                               "B1\nB2\nB3\nB4\nB5\n"
                               "ignored\n"
                               "# joints\n"
                               "0\n"
                               "# mesh setup\n"
                               "0 0 0 0 0 0 0 1 2 80 30 3.5 0.2\n";

// Cuts the model at the first occurrence of marker and appends text, so the marker and everything
// after it are replaced; text must bring its own marker, as kLegacyBody does by starting with
// interface:.
void ReplaceFrom(QByteArray &model, const QByteArray &marker, const QByteArray &text)
{
    const qsizetype at = model.indexOf(marker);
    ASSERT_GE(at, 0);
    model.truncate(at);
    model += text;
}

// One parameter of the suite: how the generated model is changed and what the read must yield.
struct Variant
{
    // Becomes the test name suffix through the name generator of INSTANTIATE_TEST_SUITE_P, so it
    // must be unique and usable as a test name.
    const char *name;
    fixtures::ElementKind kind = fixtures::ElementKind::Tri3;
    // May be nullptr, in which case the generated file is read unchanged.
    std::function<void(QByteArray &)> edit;
    // Runs only after ReadModel succeeded and the sink holds no errors and no warnings.
    std::function<void(const CModelTextReader &, const TestMesh &)> check;
};

// Joins the temporary directory fixture with the Variant parameter and adds nothing of its own.
class ModelReaderVariants : public TempEnvironment, public ::testing::WithParamInterface<Variant>
{
};

// Every variant starts from a 3 by 2 rectangle of its element kind with three stages, written
// fresh by the test body.
const Variant kVariants[] = {
    {"GeneratedTriangles", fixtures::ElementKind::Tri3, nullptr,
     [](const CModelTextReader &reader, const TestMesh &mesh) {
         // The unedited triangle model: twelve triangles on the 3 by 2 rectangle, 16 nodes with
         // last node index 15, three stages and one material.
         EXPECT_EQ(mesh.GetNumNodes(), 4 + 12);
         EXPECT_EQ(mesh.elements.size(), 12u);
         EXPECT_EQ(reader.GetLastNodeIndex(), 15);
         EXPECT_EQ(reader.GetAnalysisType(), AnalysisPlaneStrain);
         EXPECT_EQ(reader.GetNumStages(), 3);
         EXPECT_DOUBLE_EQ(reader.GetInterfaceVersion(), 6.0);
         EXPECT_DOUBLE_EQ(reader.GetProgramVersion(), 6.0);
         EXPECT_FALSE(reader.IsQuadratic());
         EXPECT_FALSE(mesh.restraints.empty());
         EXPECT_EQ(reader.GetStageNames().size(), 3);
         EXPECT_EQ(reader.GetNumMaterials(), 1);
     }},
    {"GeneratedEightNodedQuadrilaterals", fixtures::ElementKind::Quad8, nullptr,
     [](const CModelTextReader &reader, const TestMesh &mesh) {
         EXPECT_EQ(mesh.elements.size(), 6u);
         EXPECT_TRUE(reader.IsQuadratic());
         // Corners first, then the midside nodes, which are marked.
         ASSERT_EQ(mesh.elements[0].nodes.size(), 8u);
         EXPECT_TRUE(mesh.midside[mesh.elements[0].nodes[4]]);
         EXPECT_FALSE(mesh.midside[mesh.elements[0].nodes[0]]);
     }},
    {"AxisymmetricOptionWithTrailingBlankAndCarriageReturn", fixtures::ElementKind::Tri3,
     [](QByteArray &m) { ReplaceLine(m, "option:", "option: axisymmetric \r\r"); },
     [](const CModelTextReader &reader, const TestMesh &) {
         // The trailing blank and the two carriage returns that ReplaceLine leaves before the \n
         // must not stop the axisymmetric option from being recognised.
         EXPECT_EQ(reader.GetAnalysisType(), AnalysisAxisymmetric);
     }},
    {"MaterialLineOf27ValuesIsCompleted", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // A piezos section giving 7 for each slot; whether those numbers reach the material
         // depends on how long the material line is.
         InsertBefore(m, "material properties:", "material piezos:\n7 7 7\n");
         // Swaps the Rock material's value line for 27 values of 2.
         ReplaceLineAfter(m, "Rock\r\n", NumberLine(27, 2));
     },
     [](const CModelTextReader &reader, const TestMesh &) {
         const CMaterialData material = reader.GetMaterial(0);
         // Slots 27, 28 and 31 are checked against what the reader fills in for a line of 27
         // numbers; the piezo line numbers stay 0 although the piezos section gives 7.
         EXPECT_EQ(material.values[27], 2);
         EXPECT_EQ(material.values[28], 0.5);
         EXPECT_EQ(material.values[31], 3.0);
         EXPECT_EQ(material.piezoLines[0], 0);
     }},
    {"MaterialLineOf33ValuesIsCompleted", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         InsertBefore(m, "material properties:", "material piezos:\n7 7 7\n");
         ReplaceLineAfter(m, "Rock\r\n", NumberLine(33, 2));
     },
     [](const CModelTextReader &reader, const TestMesh &) {
         const CMaterialData material = reader.GetMaterial(0);
         // The same for a line of 33 numbers: slots 33 and 35 as the reader completes them, and
         // the third piezo line number still 0.
         EXPECT_EQ(material.values[33], 2);
         EXPECT_EQ(material.values[35], 1.0);
         EXPECT_EQ(material.piezoLines[2], 0);
     }},
    {"MaterialLineOf73ValuesIsKept", fixtures::ElementKind::Tri3,
     [](QByteArray &m) { InsertBefore(m, "material properties:", "material piezos:\n7 7 7\n"); },
     [](const CModelTextReader &reader, const TestMesh &) {
         const CMaterialData material = reader.GetMaterial(0);
         // With the generated line kept whole, the numbers from the piezos section do reach the
         // material: 7 in the second slot.
         EXPECT_EQ(material.piezoLines[1], 7);
         // The flags as the line gives them (0), not their values before the scan (1) nor
         // those that complete a shorter line.
         EXPECT_EQ(material.values[70], 0);
         EXPECT_EQ(material.values[73], 0);
     }},
    {"BondedAndAnchoredBolts", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // Placed before the first bare solve line, so into stage one: a bonded bolt of two
         // elements, its second element running on to (2, 2), and an anchored bolt of one element.
         InsertBeforeSolve(m, 1,
                           "bonded bolts:\n"
                           "1 type: bonded element: 3 x: 0 y: 0\n"
                           "x: 1 y: 1 material: bolt2 group: 4\n"
                           "2 element: 4 x: 1 y: 1 and: x: 2 y: 2\n"
                           "\n"
                           "anchored bolts:\n"
                           "3 type: anchored element: 5 x: 5 y: 5\n"
                           "x: 6 y: 6 material: bolt1 group: 9\n"
                           "\n");
     },
     [](const CModelTextReader &reader, const TestMesh &) {
         // Bolt 0 is the bonded one: type 1, property index 1 for bolt2, group 4, two elements and
         // its second end point from the and: part of its last element.
         ASSERT_EQ(reader.GetNumBolts(), 2);
         EXPECT_EQ(reader.GetBoltType(0), 1);
         EXPECT_EQ(reader.GetBoltPropertyIndex(0), 1);
         EXPECT_EQ(reader.GetBoltGroup(0), 4);
         EXPECT_EQ(reader.GetNumBoltElements(0), 2);
         QPointF first, second;
         reader.GetBoltEndPoints(0, first, second);
         EXPECT_EQ(second, QPointF(2, 2));
         EXPECT_EQ(reader.GetBoltRemovalStage(0), 3);
         // The anchored bolt reads as type 0 and group 0, although its text names group 9.
         EXPECT_EQ(reader.GetBoltType(1), 0);
         EXPECT_EQ(reader.GetBoltGroup(1), 0);
     }},
    {"JointsListedOnceButAddedToTheMeshTwice", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // Two joint_element lines with the same node list and material joint2, before the first
         // solve line.
         InsertBeforeSolve(m, 1,
                           "joints:\n"
                           "1 type: joint_element material: joint2 nodes: [4,5,5,4]\n"
                           "2 type: joint_element material: joint2 nodes: [4,5,5,4]\n"
                           "\n");
     },
     [](const CModelTextReader &reader, const TestMesh &mesh) {
         // The reader keeps one joint element, while the mesh receives two joints with property 1
         // from a single joint list build.
         EXPECT_EQ(reader.GetNumJointElements(), 1);
         EXPECT_EQ(mesh.joints.size(), 2u);
         EXPECT_EQ(mesh.joints[0].property, 1);
         EXPECT_EQ(mesh.jointListBuilds, 1);
     }},
    {"LinersInStageTwo", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // Before the second solve line, so into stage two: one beam with material beam1 and one
         // with material rock1.
         InsertBeforeSolve(m, 2,
                           "beams:\n"
                           "7 type: l_beam2c2 material: beam1 nodes: [4,5]\n"
                           "8 type: l_beam2c2 material: rock1 nodes: [5,6]\n"
                           "\n");
     },
     [](const CModelTextReader &, const TestMesh &mesh) {
         // Only the beam1 entry becomes a liner, installed at stage index 1 and keeping its number
         // 7 from the file.
         ASSERT_EQ(mesh.liners.size(), 1u);
         EXPECT_EQ(mesh.liners[0].install, 1);
         EXPECT_EQ(mesh.liners[0].number, 7);
         EXPECT_EQ(mesh.liners[0].property, 1);
     }},
    {"StagedForcesAddUp", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // Stage two pushes node 5 by fx 10 and stage three by a further 5.
         InsertBeforeSolve(m, 2, "forces:\nn: 5 fx: 10\n\n");
         InsertBeforeSolve(m, 3, "forces:\nn: 5 fx: 5\n\n");
     },
     [](const CModelTextReader &, const TestMesh &mesh) {
         // Forces add up from stage to stage: index 1 gives 10, index 2 gives 10 + 5 = 15, and
         // index 0, before any forces section, gives 0.
         double fx = 0, fy = 0;
         ASSERT_TRUE(mesh.GetNodalForce(5, 1, fx, fy));
         EXPECT_EQ(fx, 10);
         mesh.GetNodalForce(5, 2, fx, fy);
         EXPECT_EQ(fx, 15);
         mesh.GetNodalForce(5, 0, fx, fy);
         EXPECT_EQ(fx, 0);
     }},
    {"DeleteFirstInStageOneIsPassedOver", fixtures::ElementKind::Tri3,
     [](QByteArray &m) { InsertBefore(m, "restraints:", "delete:\nelement: 1\n\n"); },
     [](const CModelTextReader &, const TestMesh &mesh) {
         // A delete section placed first in stage one, before restraints:, is passed over, so the
         // first element keeps material index 1.
         EXPECT_EQ(mesh.elements[0].materials[0], 1);
     }},
    {"DeleteAfterAnotherSectionIsApplied", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // The same delete section following a forces section in stage one is applied, and the
         // first element's material becomes 0.
         InsertBeforeSolve(m, 1, "forces:\nn: 5 fx: 1\n\ndelete:\nelement: 1\n\n");
     },
     [](const CModelTextReader &, const TestMesh &mesh) {
         EXPECT_EQ(mesh.elements[0].materials[0], 0);
     }},
    {"GroundwaterBlocks", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // Stage two gives node 5 a pore pressure of 30 and node 6 one of 0.
         InsertBeforeSolve(m, 2, "pore pressure:\nn: 5 u: 30\nn: 6 u: 0\n\n");
         // The gw_interp, piezos, gwgrids, groundwater material and boundary condition sections,
         // with one empty stage block, all before stage_names:.
         InsertBefore(m, "stage_names:",
                      "gw_interp: chugh\n"
                      "piezos:\n1\n3\n2\n0 1\n5 1\n"
                      "gwgrids:\n0\n2\n1 0 0 5\n2 1 0 6\n"
                      "groundwater_material_properties:\nGarnder_n: 2.5 condy: 1e-6\n"
                      "groundwater boundary conditions start:\n  stage 1 start:\n  stage 1 end:\n"
                      "groundwater boundary conditions end:\n");
     },
     [](const CModelTextReader &reader, const TestMesh &mesh) {
         EXPECT_EQ(reader.GetGroundwaterInterpolation(), 6);
         // The checks expect piezos to yield a single line numbered 3 with two points and gwgrids
         // to yield the values 5 and 6.
         EXPECT_EQ(reader.GetPiezometricLines().pointCounts, std::vector<int> {2});
         EXPECT_EQ(reader.GetPiezometricLines().numbers, std::vector<int> {3});
         EXPECT_EQ(reader.GetGroundwaterGrid().value, (std::vector<double> {5, 6}));
         EXPECT_EQ(reader.GetMaterial(0).hydraulics.gardnerN, 2.5);
         EXPECT_EQ(mesh.gwConditionSections, 1);
         // DetachPorePressureTable is not const, while check receives the reader by const
         // reference.
         auto &mutableReader = const_cast<CModelTextReader &>(reader);
         // One row per stage up to kMaxStages; values carry forward, so node 5 reads 0 at stage
         // index 0, 30 at index 1, and 30 again at index 2, which has no section of its own.
         const auto table = mutableReader.DetachPorePressureTable();
         ASSERT_TRUE(table);
         ASSERT_EQ(table->size(), std::size_t(kMaxStages));
         EXPECT_EQ((*table)[0][5], 0);
         EXPECT_EQ((*table)[1][5], 30);
         EXPECT_EQ((*table)[2][5], 30);
         EXPECT_EQ((*table)[2][6], 0);
         // The table is handed over once: a second detach gives nothing.
         EXPECT_FALSE(mutableReader.DetachPorePressureTable());
     }},
    {"Colours", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // Material 1 gets colour 10 20 30; Liners, Joints, composites and bolts each get five
         // entries, liners 1 2 3 and the rest 4 5 6.
         QByteArray colours = "colors:\nMaterials\n1 10 20 30\nLiners\n";
         for (int i = 1; i <= 5; ++i)
             colours += QByteArray::number(i) + " 1 2 3\n";
         for (const char *kind : {"Joints\n", "composites\n", "bolts\n"}) {
             colours += kind;
             for (int i = 1; i <= 5; ++i)
                 colours += QByteArray::number(i) + " 4 5 6\n";
         }
         InsertBefore(m, "stage_names:", colours);
     },
     [](const CModelTextReader &reader, const TestMesh &) {
         // The first number lands in the low byte: 10 | 20 << 8 | 30 << 16 = 10 + 5120 + 1966080 =
         // 1971210.
         EXPECT_EQ(reader.GetMaterial(0).colour, 10u | (20u << 8) | (30u << 16));
         EXPECT_EQ(reader.GetLinerProperty(4).colour, 1u | (2u << 8) | (3u << 16));
         EXPECT_EQ(reader.GetBoltProperty(0).colour, 4u | (5u << 8) | (6u << 16));
     }},
    {"V6GeometryBoundaries", fixtures::ElementKind::Tri3, nullptr,
     [](const CModelTextReader &reader, const TestMesh &) {
         // The unedited file gives one boundary of type 0 whose corner node numbers are all 4 or
         // more.
         ASSERT_EQ(reader.GetNumBoundaries(), 1);
         EXPECT_EQ(reader.GetBoundaryType(0), 0);
         std::vector<int> nodes;
         reader.GetBoundaryCornerNodes(0, nodes);
         ASSERT_FALSE(nodes.empty());
         for (int node : nodes)
             EXPECT_GE(node, 4);
     }},
    {"LegacyFormatWithoutVersionLine", fixtures::ElementKind::Tri3,
     [](QByteArray &m) { ReplaceFrom(m, "interface:", kLegacyBody); },
     [](const CModelTextReader &reader, const TestMesh &mesh) {
         // With no Version line after interface:, the reader takes interface version 1.0 and reads
         // the names from kLegacyBody's name blocks.
         EXPECT_DOUBLE_EQ(reader.GetInterfaceVersion(), 1.0);
         EXPECT_EQ(reader.GetMaterial(0).name, QStringLiteral("Granite"));
         EXPECT_EQ(reader.GetMaterial(0).values[1], 1); // 12 values: the code counts as 3
         EXPECT_EQ(reader.GetMaterial(1).values[1], 2);
         EXPECT_NEAR(reader.GetBoltProperty(0).area, 4.908738521234052e-4, 1e-15);
         EXPECT_EQ(reader.GetNumBolts(), 1); // the repeated bolt is dropped
         // Two boundaries: the first of type 0 with four points, the second of type 3 with none;
         // the external node list is the body's 4 6 12 10 line.
         ASSERT_EQ(reader.GetNumBoundaries(), 2);
         EXPECT_EQ(reader.GetBoundaryType(0), 0);
         EXPECT_EQ(reader.GetBoundaryNumPoints(0), 4);
         EXPECT_EQ(reader.GetBoundaryType(1), 3);
         EXPECT_EQ(reader.GetBoundaryNumPoints(1), 0);
         EXPECT_EQ(reader.GetLinerProperty(0).name, QStringLiteral("Liner A"));
         EXPECT_EQ(reader.GetMeshSetupValue1(), 1);
         EXPECT_DOUBLE_EQ(reader.GetMeshSetupValue6(), 0.2);
         EXPECT_EQ(mesh.external, (std::vector<int> {4, 6, 12, 10}));
     }},
    {"VersionOneSelectsTheLegacyFormat", fixtures::ElementKind::Tri3,
     [](QByteArray &m) {
         // An explicit Version 1 line after interface: must lead to the same legacy reading as no
         // line at all.
         QByteArray body = kLegacyBody;
         body.replace("interface:\n", "interface:\nVersion 1\n");
         ReplaceFrom(m, "interface:", body);
     },
     [](const CModelTextReader &reader, const TestMesh &) {
         EXPECT_DOUBLE_EQ(reader.GetInterfaceVersion(), 1.0);
         EXPECT_EQ(reader.GetMaterial(0).name, QStringLiteral("Granite"));
     }},
};

// Writes the fixture, applies the edit, reads it with a unit system and a collecting sink, and
// leaves the variant's own expectations to check.
TEST_P(ModelReaderVariants, ReadsTheVariant)
{
    const Variant &variant = GetParam();
    const auto fx
        = fixtures::FixtureBuilder().rectangle(variant.kind, 3, 2).stages(3).write(path("model"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    if (variant.edit) {
        QByteArray text = ReadAll(fx.modelFile);
        variant.edit(text);
        // A failed ASSERT inside an edit helper only left the helper; stopping here keeps the
        // half-edited text from being written and read.
        if (HasFatalFailure())
            return;
        WriteAll(fx.modelFile, text);
    }
    CUnitSystem units;
    CollectingSink sink;
    TestMesh mesh;
    CModelTextReader reader(fx.modelFile, &units, &sink);
    ASSERT_TRUE(reader.ReadModel(&mesh, nullptr, true)) << sink.errors.join('\n').toStdString();
    // A successful read is not enough: any error or warning reported to the sink fails the variant
    // too.
    EXPECT_TRUE(sink.errors.isEmpty()) << sink.errors.join('\n').toStdString();
    EXPECT_TRUE(sink.warnings.isEmpty()) << sink.warnings.join('\n').toStdString();
    variant.check(reader, mesh);
}

// Names each instance after Variant::name, e.g.
// Generated/ModelReaderVariants.ReadsTheVariant/Colours.
INSTANTIATE_TEST_SUITE_P(Generated, ModelReaderVariants, ::testing::ValuesIn(kVariants),
                         [](const auto &info) { return std::string(info.param.name); });

// ReadAnalysisOptions and ReadNumElements must agree with a full ReadModel on axisymmetry and
// element order, including an option line with a trailing blank and carriage return.
TEST_F(TempEnvironment, ModelReaderAndHeaderReaderAgreeOnTheAnalysisType)
{
    for (const char *option :
         {"option: axisymmetric", "option: axisymmetric \r", "option: plane stress"}) {
        // Each option gets a freshly written one-element Quad8 model at the same path.
        const auto fx = fixtures::FixtureBuilder()
                            .rectangle(fixtures::ElementKind::Quad8, 1, 1)
                            .write(path("m"));
        QByteArray text = ReadAll(fx.modelFile);
        ReplaceLine(text, "option:", option);
        WriteAll(fx.modelFile, text);
        bool axisymmetric = false;
        ASSERT_TRUE(ReadAnalysisOptions(fx.modelFile, axisymmetric));
        int nodes = 0;
        bool quadratic = false;
        ASSERT_TRUE(ReadNumElements(fx.modelFile, nodes, quadratic));
        TestMesh mesh;
        // Built without a sink; only the agreement of the results is checked here.
        CModelTextReader reader(fx.modelFile, nullptr);
        ASSERT_TRUE(reader.ReadModel(&mesh, nullptr, true));
        EXPECT_EQ(axisymmetric, reader.GetAnalysisType() == AnalysisAxisymmetric) << option;
        EXPECT_EQ(quadratic, reader.IsQuadratic());
    }
}

} // namespace
