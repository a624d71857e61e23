/*
 * Tests for the header readers of a text model file, which return whether they found what they
 * look for and fill their output arguments. Each test writes a text into a file under the
 * fixture's temporary directory through write and hands that path to a reader. The stage and
 * element readers take a keyword case-insensitively and check the value's range. The one-pass
 * layout reader is run on the same files as the element and groundwater line readers: it must give
 * the same results and, on failure, the same reason. The mesh count reader counts node and element
 * lines by the names a line contains.
 */
#include "results/model_header.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ModelHeaderTest : public TempEnvironment
{
protected:
    // Truncates on open, so every call with the default name replaces the previous case's text.
    // The path is returned even when the open fails; the failed EXPECT is what reports that.
    QString write(const QByteArray &bytes, const QString &name = "model.fea")
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }
};

} // namespace

TEST_F(ModelHeaderTest, StageCountIsReadFromTheTokenAndChecked)
{
    struct Case
    {
        QByteArray text;
        bool ok;
        int stages;
    };
    const Case cases[] = {
        {"model description:\r\n\r\nstages: 3\r\n", true, 3},
        {"  STAGES:   305  \r\n", true, 305},
        {"stages:7\r\n", true, 7},
        {"stages: 0\r\n", false, 0},
        {"stages: 306\r\n", false, 0},
        {"stages: -2\r\n", false, 0},
        {"stages: many\r\n", false, 0},
        {"stages:\r\nstages: 4\r\n", true, 4}, // a bare keyword is not the line
        {"nothing here\r\n", false, 0},
    };
    for (const Case &c : cases) {
        // Starts at -1 so that a reader that returned true without writing the count would fail
        // the comparison; the count is only checked on success.
        int stages = -1;
        EXPECT_EQ(ReadNumStages(write(c.text), stages), c.ok) << c.text.constData();
        if (c.ok)
            EXPECT_EQ(stages, c.stages) << c.text.constData();
    }
    int stages = 0;
    // A file that does not exist reads as false rather than as a count.
    EXPECT_FALSE(ReadNumStages(path("missing.fea"), stages));
}

TEST_F(ModelHeaderTest, ElementKindFromTheFirstLineWithAKnownNodeCount)
{
    int nodes = 0;
    bool quadratic = true;
    // The first element line has three nodes in its brackets, so the kind is linear.
    ASSERT_TRUE(ReadNumElements(write("elements:\n1 [4,5,6]\n"), nodes, quadratic));
    EXPECT_EQ(nodes, 3);
    EXPECT_FALSE(quadratic);

    // Five nodes is not a known count, so the reader goes on to the next element block, where six
    // nodes give the quadratic kind.
    ASSERT_TRUE(ReadNumElements(
        write("elements:\r\n1 [4,5,6,7,8]\r\nmore\r\nelements:\r\n1 [4,5,6,7,8,9]\r\n"), nodes,
        quadratic));
    EXPECT_EQ(nodes, 6);
    EXPECT_TRUE(quadratic);

    // A line without brackets is not an element line, and a block with no line after the keyword
    // fails.
    EXPECT_FALSE(ReadNumElements(write("elements:\n[4,5,6]\n"), nodes, quadratic));
    EXPECT_FALSE(ReadNumElements(write("elements:\n"), nodes, quadratic));
}

TEST_F(ModelHeaderTest, DescriptionBlockOptions)
{
    bool axisymmetric = false;
    // Options come as a comma-separated list matched in any case. The blank line ends the
    // description block, so the later "option: x" is not read.
    EXPECT_TRUE(ReadAnalysisOptions(
        write("Model Description:\r\noption: Plane Strain, AXISYMMETRIC\r\n\r\noption: x\r\n"),
        axisymmetric));
    EXPECT_TRUE(axisymmetric);
    // The option sits after the blank line, outside the block, and the flag comes back false even
    // though the previous call left it true.
    EXPECT_TRUE(ReadAnalysisOptions(write("model description:\r\n\r\noption: axisymmetric\r\n"),
                                    axisymmetric));
    EXPECT_FALSE(axisymmetric);
    // Without a description block the reader fails.
    EXPECT_FALSE(ReadAnalysisOptions(write("stages: 1\r\n"), axisymmetric));

    // Two comment lines and three data lines. The count below is 3 whatever the last column holds.
    const QString srf
        = write("# srf list\n# columns\n0.1 1.0 1\n0.2 1.2 1\n0.3 1.5 0\n", "model.srf");
    bool ssr = false;
    int srfStages = -1;
    // "On" matches in any case and counts the data lines of the srf file: 3 here.
    EXPECT_TRUE(ReadAnalysisHeader(write("model description:\nstrength_reduction_analysis: On\n\n"),
                                   srf, ssr, srfStages));
    EXPECT_TRUE(ssr);
    EXPECT_EQ(srfStages, 3);
    // With the analysis off, the srf file is not counted: 0 stages.
    EXPECT_TRUE(ReadAnalysisHeader(
        write("model description:\nstrength_reduction_analysis: off\n\n"), srf, ssr, srfStages));
    EXPECT_FALSE(ssr);
    EXPECT_EQ(srfStages, 0);
    // A missing srf file does not fail the read: the analysis stays on with 0 stages.
    EXPECT_TRUE(ReadAnalysisHeader(write("model description:\nstrength_reduction_analysis: on\n\n"),
                                   path("none.srf"), ssr, srfStages));
    EXPECT_TRUE(ssr);
    EXPECT_EQ(srfStages, 0);
}

TEST_F(ModelHeaderTest, GroundwaterMethod)
{
    bool fe = false;
    // Blanks around the value and its case do not matter.
    ReadGroundwaterSetup(write("groundwater setup:\r\n  gw_type:  finite element analysis \r\n"),
                         fe);
    EXPECT_TRUE(fe);
    // A gw_type line before the setup line is not taken, so the method is not finite element.
    ReadGroundwaterSetup(write("gw_type: Finite Element Analysis\r\ngroundwater setup:\r\n"), fe);
    EXPECT_FALSE(fe);
    // The return values are ignored; only the flag is checked.
    ReadGroundwaterSetup(write("groundwater setup:\r\ngw_type: Piezometric Lines\r\n"), fe);
    EXPECT_FALSE(fe);
}

// The one-pass reader of the element kind and the groundwater method gives what the two line
// readers give, and on failure the element reader's reason, whatever the line ends, the 0x1A
// byte, the lines that straddle the reading buffer and the order of the sections.
TEST_F(ModelHeaderTest, OnePassLayoutAgreesWithTheLineReaders)
{
    // Enough node lines that the element list lies beyond the first reads of the file.
    QByteArray nodes = "nodes:\r\n";
    // Each node line is 23 to 28 bytes, so the node list alone is well over 130 kB.
    for (int i = 1; i <= 6000; ++i)
        nodes += "n: " + QByteArray::number(i) + " x: " + QByteArray::number(i * 0.25)
            + " y: -12.5\r\n";
    const QByteArray elements = "elements:\r\n1 [1,2,3,4,5,6] m: 1\r\n";
    const QByteArray finite = "groundwater setup:\r\ngw_type: Finite Element Analysis\r\n";
    struct Case
    {
        const char *name;
        QByteArray text;
        bool read;
        int nodes;
        bool finiteElement;
    };
    // Besides line ends and section order, these cases cover the following. A second element
    // keyword is not an element line. A 0x1A byte stops the reading, so a section after it is not
    // seen. Lines ending in CR alone fail. A setup line with a trailing blank does not count as
    // the setup line. A five-node element line is passed over for the next block.
    const Case cases[] = {
        {"elements then setup", nodes + elements + finite, true, 6, true},
        {"setup before the elements", finite + nodes + elements, true, 6, true},
        {"line feeds alone", QByteArray(nodes + elements + finite).replace("\r\n", "\n"), true, 6,
         true},
        {"no trailing line end",
         nodes + "elements:\r\n1 [1,2,3]\r\ngroundwater setup:\r\ngw_type: finite element analysis",
         true, 3, true},
        {"other method", nodes + elements + "groundwater setup:\r\ngw_type: Piezometric\r\n", true,
         6, false},
        {"method before its setup line",
         nodes + elements + "gw_type: Finite Element Analysis\r\ngroundwater setup:\r\n", true, 6,
         false},
        {"setup line with blanks",
         nodes + elements + "groundwater setup: \r\ngw_type: Finite Element Analysis\r\n", true, 6,
         false},
        {"unknown node count first",
         nodes + "Elements:\r\n1 [1,2,3,4,5]\r\nELEMENTS:\r\n1 [1,2,3,4]\r\n" + finite, true, 4,
         true},
        {"keyword twice", "elements:\nelements:\n2 [7,8,9,10,11,12,13,14]\n", true, 8, false},
        {"0x1A before the setup", nodes + elements + "\x1a" + finite, true, 6, false},
        {"0x1A before the elements", nodes + "\x1a" + elements, false, 0, false},
        {"lines that end in CR alone", QByteArray(nodes + elements).replace("\r\n", "\r"), false, 0,
         false},
        {"no element line", nodes + finite, false, 0, false},
        {"element without brackets", nodes + "elements:\r\n1 1,2,3\r\n", false, 0, false},
        {"empty file", "", false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(c.text);
        ModelFileLayout layout;
        QString why;
        // The one-pass reader and the element line reader must agree on success for every case.
        EXPECT_EQ(ReadModelFileLayout(file, layout, &why), c.read);
        int nodeCount = 0;
        bool quadratic = false;
        QString lineWhy;
        EXPECT_EQ(ReadNumElements(file, nodeCount, quadratic, &lineWhy), c.read);
        bool finiteElement = false;
        ReadGroundwaterSetup(file, finiteElement);
        if (c.read) {
            EXPECT_EQ(layout.nodesPerElement, c.nodes);
            // The layout's kind follows the node count: 6 or more is quadratic, so 3 and 4 are
            // linear.
            EXPECT_EQ(layout.quadratic, c.nodes >= 6);
            EXPECT_EQ(layout.finiteElementGroundwater, c.finiteElement);
            EXPECT_EQ(finiteElement, c.finiteElement);
            EXPECT_EQ(nodeCount, c.nodes);
        } else {
            // On failure the reason must be set and must be word for word the one the element line
            // reader gives.
            EXPECT_FALSE(why.isEmpty());
            EXPECT_EQ(why, lineWhy);
        }
    }
    ModelFileLayout layout;
    QString why;
    // A missing file fails both readers with the same reason.
    EXPECT_FALSE(ReadModelFileLayout(path("absent.fea"), layout, &why));
    QString lineWhy;
    int nodeCount = 0;
    bool quadratic = false;
    EXPECT_FALSE(ReadNumElements(path("absent.fea"), nodeCount, quadratic, &lineWhy));
    EXPECT_EQ(why, lineWhy);
}

// The node and element counts of the mesh lists, read in the quick pass.
TEST_F(ModelHeaderTest, MeshCounts)
{
    // 5000 node lines and 3000 element lines. The "restraints:" line ends the element list.
    QByteArray text = "stages: 1\r\nnodes:\r\n";
    for (int i = 1; i <= 5000; ++i)
        text += "n: " + QByteArray::number(i) + " x: 1.5 y: 2.5\r\n";
    text += "elements:\r\n";
    for (int i = 1; i <= 3000; ++i)
        text += QByteArray::number(i) + " [1,2,3] nodes: 3\r\n";
    text += "restraints:\r\n";
    int nodes = -1;
    int elements = -1;
    ASSERT_TRUE(ReadMeshCounts(write(text), nodes, elements));
    EXPECT_EQ(nodes, 5000);
    EXPECT_EQ(elements, 3000);
    nodes = elements = -1;
    // A node list with no element list fails. The counts keep their -1, so nothing is written on
    // failure.
    EXPECT_FALSE(
        ReadMeshCounts(write("stages: 1\r\nnodes:\r\nn: 1 x: 0 y: 0\r\n"), nodes, elements));
    EXPECT_EQ(nodes, -1);
}

// A line counts as a node line when it holds "x:" and "y:" anywhere, and as an element line when
// it holds "nodes:" anywhere, however odd the rest.
TEST_F(ModelHeaderTest, MeshCountsTakeTheNamesAnywhereInTheLine)
{
    // The matching is case-sensitive and looks for the exact substrings. "4 X: 1 y: 2" is not a
    // node line, while ":x: y:" and "y:x:" are.
    const QByteArray nodeLines[] = {
        "4 x: 1 y: 2", "y:x:", "4 xy: 1 y: 2", "a:x:b:y:",    ":x: y:", "x:y:", "4 x: 1", "4 y: 1",
        "x",           ":",    "4 x1 y: 2",    "4 X: 1 y: 2", "x:x: y"};
    // "anodes:" counts because it contains "nodes:". "1 Nodes: 2" does not, and neither does "1
    // nodes [1,2] x: 1 y: 2", whose x: and y: do not matter here.
    const QByteArray elementLines[]
        = {"1 nodes: [1,2,3]", "nodes:",  "1 type: a nodes:[1]",    "1 node: 2", "nodes", ":nodes",
           "1 Nodes: 2",       "anodes:", "1 nodes [1,2] x: 1 y: 2"};
    for (const QByteArray &line : nodeLines) {
        // A line that does not hold both names ends the list: each candidate has a list of its
        // own.
        int nodes = -1, elements = -1;
        // Each file has one fixed node line before the candidate, so the count is 2 when the
        // candidate holds both names and 1 when it ends the list.
        const bool holds = line.contains("x:") && line.contains("y:");
        ASSERT_TRUE(ReadMeshCounts(
            write("nodes:\r\n4 x: 0 y: 0\r\n" + line + "\r\nelements:\r\n1 nodes: [1]\r\nend\r\n"),
            nodes, elements))
            << line.constData();
        EXPECT_EQ(nodes, holds ? 2 : 1) << line.constData();
    }
    for (const QByteArray &line : elementLines) {
        int nodes = -1, elements = -1;
        // One fixed element line comes before the candidate and "end" comes after it, so the count
        // is 2 or 1 in the same way.
        const bool holds = line.contains("nodes:");
        ASSERT_TRUE(ReadMeshCounts(
            write("nodes:\r\n4 x: 0 y: 0\r\nelements:\r\n1 nodes: [1]\r\n" + line + "\r\nend\r\n"),
            nodes, elements))
            << line.constData();
        EXPECT_EQ(elements, holds ? 2 : 1) << line.constData();
    }
}
