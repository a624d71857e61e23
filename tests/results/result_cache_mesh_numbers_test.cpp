// Stage result files are checked against the model's mesh: a node or element number the model
// does not have fails the stage with a message naming the file, instead of the record being
// dropped without a word.
#include "fixtures/fixture_builder.h"
#include "results/model_header.h"
#include "results/result_cache_converter.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The outcome's error must equal this text exactly, file path included.
QString NodeMessage(const QString &file, int node)
{
    return QStringLiteral("The results file %1 names node %2, which the model does not have.")
        .arg(file)
        .arg(node);
}

QString ElementMessage(const QString &file, int element)
{
    return QStringLiteral("The results file %1 names element %2, which the model does not have.")
        .arg(file)
        .arg(element);
}

class ResultMeshNumbersTest : public TempEnvironment
{
protected:
    QString writeText(const char *name, const QByteArray &text)
    {
        const QString file = path(QString::fromLatin1(name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        return file;
    }
};

// ReadMeshCounts takes its node and element counts from the model file the fixture writes.
TEST_F(ResultMeshNumbersTest, MeshCountsAreTheModelFilesNodeAndElementLines)
{
    using namespace fixtures;
    const FixtureResult fx
        = FixtureBuilder().rectangle(ElementKind::Quad8, 3, 2).stages(1).write(path("quad8"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    int nodes = -1, elements = -1;
    ASSERT_TRUE(ReadMeshCounts(fx.modelFile, nodes, elements));
    EXPECT_EQ(nodes, fx.mesh.nodeCount());
    EXPECT_EQ(elements, fx.mesh.elementCount());
    // The converter's first model node number must equal the fixtures' first node index, or every
    // range check would be shifted.
    EXPECT_EQ(ResultMeshCounts::kFirstModelNode, kFirstNodeIndex);

    // No node list, or no file at all: nothing is claimed and the counts stay as they were.
    const QString noMesh = writeText("nomesh.fea", "model description:\nstages: 1\n\n");
    // Both outputs start at -1 so the test can show that a false return leaves them untouched.
    nodes = elements = -1;
    EXPECT_FALSE(ReadMeshCounts(noMesh, nodes, elements));
    EXPECT_FALSE(ReadMeshCounts(path("missing.fea"), nodes, elements));
    EXPECT_EQ(nodes, -1);
    EXPECT_EQ(elements, -1);
}

// Nodes 4 to 7 and elements 1 and 2 exist in every case below.
struct NumberCase
{
    const char *name;
    ResultFamily family;
    const char *text;
    // Which kind of number, if any, the case expects the error message to name.
    enum { None, Node, Element } fault;
    int number; // the node or element the message names
};

// Each text is checked with mesh {4, 2}, that is 4 nodes and 2 elements. A point line with no
// readable index keeps index -1 and is not checked, and bolts are skipped before their number is
// checked.
const NumberCase kNumberCases[] = {
    {"last node and element are inside", ResultFamily::Stress,
     "# CRC 1\n4 0 0\n7 0 0\n\n1 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n7 1 2 3 4\n"
     "2 1 trisolid\n5 1 2 3 4\n6 1 2 3 4\n7 1 2 3 4\n",
     NumberCase::None, 0},
    {"nodal record past the last node", ResultFamily::Stress,
     "# CRC 1\n4 0 0\n8 0 0\n\n1 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n", NumberCase::Node,
     8},
    {"element past the last element", ResultFamily::Stress,
     "# CRC 1\n4 0 0\n\n3 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n", NumberCase::Element, 3},
    {"element zero", ResultFamily::Strain,
     "# CRC 1\n0 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n", NumberCase::Element, 0},
    {"element -1, which would end the records", ResultFamily::Strain,
     "# CRC 1\n-1 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n", NumberCase::Element, -1},
    {"point record past the last node", ResultFamily::Strain,
     "# CRC 1\n1 0 trisolid\n4 1 2 3 4\n12 1 2 3 4\n6 1 2 3 4\n", NumberCase::Node, 12},
    {"point line without an index stays -1", ResultFamily::Strain,
     "# CRC 1\n1 0 trisolid\n4 1 2 3 4\nx\n6 1 2 3 4\n", NumberCase::None, 0},
    {"spring acting on a missing node", ResultFamily::Stress,
     "# CRC 1\n4 0 0\n\n2 0 spring\n9 1 2 3 4\n", NumberCase::Node, 9},
    {"groundwater head past the last node", ResultFamily::Groundwater,
     "# CRC 1\n4 1 1\n10 1 1\n\n1 0 triwater\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n\nNumSections 0\n",
     NumberCase::Node, 10},
    {"flux element past the last element", ResultFamily::Groundwater,
     "# CRC 1\n4 1 1\n\n5 0 triwater\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n\nNumSections 0\n",
     NumberCase::Element, 5},
    {"bolts are left out, whatever their number", ResultFamily::Strain,
     "# CRC 1\n40 0 bolt\n1 1 2 3 4\n2 1 2 3 4\n1 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n",
     NumberCase::None, 0},
};

// Whether or not the numbers are in range, a cache is written. A fault clears textRead and sets
// the exact message naming the text file and the number.
TEST_F(ResultMeshNumbersTest, NumbersOutsideTheMeshFailTheStageNamingFileAndNumber)
{
    const ResultMeshCounts mesh {4, 2};
    for (const NumberCase &c : kNumberCases) {
        SCOPED_TRACE(c.name);
        const QString text = writeText("case.r01", c.text);
        const auto outcome = CResultCacheConverter({false, false}, text, path("case.cache01"), mesh)
                                 .Convert(c.family);
        EXPECT_TRUE(outcome.cacheWritten);
        if (c.fault == NumberCase::None) {
            EXPECT_TRUE(outcome.textRead) << outcome.error.toStdString();
            EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
            continue;
        }
        EXPECT_FALSE(outcome.textRead);
        const QString expected = c.fault == NumberCase::Node ? NodeMessage(text, c.number)
                                                             : ElementMessage(text, c.number);
        EXPECT_EQ(outcome.error, expected);
    }
}

// Without ResultMeshCounts neither node 900 nor element 77 is checked.
TEST_F(ResultMeshNumbersTest, UnknownCountsLeaveNumbersUnchecked)
{
    const QString text = writeText(
        "free.r01", "# CRC 1\n900 0 0\n\n77 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n");
    const auto outcome = CResultCacheConverter({false, false}, text, path("free.cacher01"))
                             .Convert(ResultFamily::Stress);
    EXPECT_TRUE(outcome.textRead) << outcome.error.toStdString();
}

// The fixture writes a node past the mesh into stage 2's stress file only, so stage 1 must still
// convert.
TEST_F(ResultMeshNumbersTest, GeneratedStageWithAnOutOfRangeNodeFailsOnlyThatStage)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .rectangle(ElementKind::Tri3, 3, 3)
                                 .stages(2)
                                 .outOfRangeNode(2)
                                 .write(path("bad"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_EQ(fx.stressFiles.size(), 2);
    // Filled from the model file, so the check uses the counts a real run would read.
    ResultMeshCounts mesh;
    ASSERT_TRUE(ReadMeshCounts(fx.modelFile, mesh.nodes, mesh.elements));
    const ResultRecordLayout layout {false, false};

    auto first = CResultCacheConverter(layout, fx.stressFiles[0], path("bad.cacher01"), mesh)
                     .Convert(ResultFamily::Stress);
    EXPECT_TRUE(first.textRead) << first.error.toStdString();
    auto second = CResultCacheConverter(layout, fx.stressFiles[1], path("bad.cacher02"), mesh)
                      .Convert(ResultFamily::Stress);
    EXPECT_FALSE(second.textRead);
    // The bad node is one past the mesh's last node index.
    EXPECT_EQ(second.error, NodeMessage(fx.stressFiles[1], fx.mesh.lastNodeIndex() + 1));
}

} // namespace
