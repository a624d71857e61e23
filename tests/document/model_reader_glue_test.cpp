// The model reader's records that reach the document's mesh through CJXReaderMesh.
#include "document/jx_reader_mesh.h"
#include "document/model_text_reader.h"
#include "fixtures/fixture_builder.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_records.h"
#include "mesh/mesh_support.h"
#include "model_reader_test_mesh.h"
#include "temp_environment.h"

#include <QFile>

using namespace readertest;

namespace {

// Writes a small triangle model with text inserted before its first "solve" line.
QString WriteModelWith(const QString &path, const QByteArray &text)
{
    // Two stages give the model a lone "solve" line to insert before. Any failed step returns an
    // empty path, which each test checks first.
    const auto fx = fixtures::FixtureBuilder()
                        .opening(fixtures::ElementKind::Tri3, 60)
                        .kirschField(10, 0.5)
                        .stages(2)
                        .write(path);
    if (!fx.ok)
        return {};
    QFile file(fx.modelFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray model = file.readAll();
    file.close();
    // The first line that is "solve" alone closes the first stage.
    qsizetype at = -1;
    // Starting at -1 makes the first search begin at offset 0. A match counts only when a CR or LF
    // follows its six characters, so a line such as "solve_x" is passed over, and so is a "solve"
    // that ends the file with no line end.
    do
        at = model.indexOf("\nsolve", at + 1);
    while (at >= 0 && model.mid(at + 6, 1) != "\r" && model.mid(at + 6, 1) != "\n");
    if (at < 0)
        return {};
    // Inserting at at + 1 puts the text just after the newline, so it starts its own line and
    // "solve" follows it. The text therefore has to end with its own newline.
    model.insert(at + 1, text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(model) != model.size())
        return {};
    return fx.modelFile;
}

} // namespace

TEST_F(TempEnvironment, TractionOnAnElementSideBecomesAnEdgeLoadOfTheMesh)
{
    // Every entry gives equal values at both ends (qx1 = qx2, qy1 = qy2), so the checks below hold
    // whichever end of the edge is taken as A.
    const QString model
        = WriteModelWith(path("model"),
                         "tractions:\n"
                         "1 e: 1 side: 1 qx1: 2 qy1: 3 flag_water: 1 qx2: 2 qy2: 3\n"
                         "2 e: 99999 side: 1 qx1: 1 qy1: 1 qx2: 1 qy2: 1\n"
                         "3 e: 2 side: 4 qx1: 1 qy1: 1 qx2: 1 qy2: 1\n"
                         "\n");
    ASSERT_FALSE(model.isEmpty());
    JXMesh mesh;
    CJXReaderMesh target(mesh);
    CollectingSink sink;
    CModelTextReader reader(model, nullptr, &sink);
    ASSERT_TRUE(reader.ReadModel(&target, nullptr, true)) << sink.errors.join('\n').toStdString();
    // The element beyond the mesh is reported; a fourth side of a triangle is ignored.
    EXPECT_FALSE(sink.warnings.isEmpty());
    ASSERT_TRUE(mesh.GetSupport().HasEdgeLoads());

    mesh.BuildElementTable();
    int material = 0;
    std::array<std::int32_t, 8> nodes {};
    // Entry 1 names element 1, read here as element 0 of stage 0. Its first two nodes are taken as
    // side 1, the edge the load is looked up on.
    ASSERT_GE(mesh.GetElementNodes(0, 0, material, nodes, false), 3);
    std::vector<CEdgeLoad> loads;
    ASSERT_TRUE(mesh.GetSupport().GetEdgeLoads(nodes[0], nodes[1], loads));
    // Only entry 1 lands on this edge, so exactly one load is expected.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].xAtA, 2.0);
    EXPECT_EQ(loads[0].xAtB, 2.0);
    EXPECT_EQ(loads[0].yAtA, 3.0);
    EXPECT_EQ(loads[0].yAtB, 3.0);
    const CMeshEdge *edge = mesh.FindEdge(nodes[0], nodes[1]);
    ASSERT_NE(edge, nullptr);
    // The flag_water: 1 of entry 1 is expected to reach the edge's extras as its load flag.
    EXPECT_EQ(edge->Extras().loadFlag, 1);
}

TEST_F(TempEnvironment, CompositeBeamLinesBecomeLinerElementsOfTheMesh)
{
    // Two stages: the element is installed from stage 2 on, the later stages repeat that flag.
    const QString model = WriteModelWith(path("model"), {});
    ASSERT_FALSE(model.isEmpty());
    QFile file(model);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const qsizetype at = text.indexOf("stage_names:");
    ASSERT_GE(at, 0);
    // The section holds a count of 2 and then one element per line. The first line is read as id
    // 7, nodes 1 and 2, property 3, layer ids 11 to 14, interface 21, and an installed flag of 0
    // then 1 for the two stages. The second line names node 99999.
    text.insert(at, "composite beams:\n2\n7 1 2 3 11 12 13 14 21 0 1\n8 1 99999 3 0 0 0 0 0 1 1\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
    file.close();

    JXMesh mesh;
    CJXReaderMesh target(mesh);
    CollectingSink sink;
    CModelTextReader reader(model, nullptr, &sink);
    ASSERT_TRUE(reader.ReadModel(&target, nullptr, true)) << sink.errors.join('\n').toStdString();

    // The element naming a node beyond the mesh is not added.
    const CMeshSupport &support = mesh.GetSupport();
    ASSERT_EQ(support.GetNumLinerElements(), 1);
    const CBeamElement &element = support.GetBeamElement(0);
    EXPECT_EQ(element.id, 7);
    EXPECT_EQ(element.node1, 1);
    EXPECT_EQ(element.node2, 2);
    EXPECT_EQ(element.property, 3);
    EXPECT_EQ(element.layerIds[0], 11);
    EXPECT_EQ(element.layerIds[3], 14);
    EXPECT_EQ(element.interfaceId, 21);
    EXPECT_EQ(element.installed[0], 0);
    EXPECT_EQ(element.installed[1], 1);
    EXPECT_EQ(element.installed[kMaxStages - 1], 1);
}

namespace {

// Inserts a keyed section before "stage_names:" of a generated model; empty on failure.
QString WriteModelWithSection(const QString &path, const QByteArray &section)
{
    // Empty text still needs the lone "solve" line to be found, so this fails wherever
    // WriteModelWith fails.
    const QString model = WriteModelWith(path, {});
    if (model.isEmpty())
        return {};
    QFile file(model);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    file.close();
    const qsizetype at = text.indexOf("stage_names:");
    if (at < 0)
        return {};
    // The section goes in front of "stage_names:", so the reader meets it before the stage names.
    text.insert(at, section);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    return model;
}

} // namespace

TEST_F(TempEnvironment, MappedMeshingRegionsAreKeptAndTheRestOfTheFileIsStillRead)
{
    // One three-sided region: an outline of three points, empty sides, its values and flags.
    const QString model = WriteModelWithSection(path("model"),
                                                "mapped meshing regions:\n1\n3\n0 0\n1 0\n0 1\n"
                                                "0\n0\n0\n0\n0\n0\n0\n0\n"
                                                "1 2 3 -1 5 4 6\n1 0 1 0\n");
    ASSERT_FALSE(model.isEmpty());
    JXMesh mesh;
    CJXReaderMesh target(mesh);
    CollectingSink sink;
    CModelTextReader reader(model, nullptr, &sink);
    ASSERT_TRUE(reader.ReadModel(&target, nullptr, true)) << sink.errors.join('\n').toStdString();
    // Reading both stages shows the reader went on past the region section.
    EXPECT_EQ(reader.GetNumStages(), 2);
    ASSERT_EQ(target.GetMappedRegions().size(), 1u);
    const CMappedRegion &region = target.GetMappedRegions()[0];
    EXPECT_EQ(region.outline.size(), 3u);
    EXPECT_TRUE(region.IsThreeSided());
    EXPECT_TRUE(region.IsMapped());
    EXPECT_EQ(region.firstBoundary, 4);
    EXPECT_EQ(region.firstNode, 6);
    EXPECT_EQ(region.sideNew[0], 1);
    EXPECT_EQ(region.sideNew[1], 0);
}

TEST_F(TempEnvironment, BrokenMappedMeshingRegionIsRefusedWithAMessage)
{
    // The second outline point is text, so the region cannot be read past it.
    const QString model
        = WriteModelWithSection(path("model"), "mapped meshing regions:\n1\n3\n0 0\nnot a point\n");
    ASSERT_FALSE(model.isEmpty());
    JXMesh mesh;
    CJXReaderMesh target(mesh);
    CollectingSink sink;
    CModelTextReader reader(model, nullptr, &sink);
    EXPECT_FALSE(reader.ReadModel(&target, nullptr, true));
    EXPECT_FALSE(sink.errors.isEmpty());
    // The failed region leaves no partial record behind, and the target keeps a message of its own
    // besides the sink's errors.
    EXPECT_TRUE(target.GetMappedRegions().empty());
    EXPECT_FALSE(target.GetMappedRegionError().isEmpty());
}
