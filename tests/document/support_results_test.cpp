/*
 * Tests reading one stage's support results from a token cache. The cache holds nodal
 * displacements, an optional node count, and element records, which are sorted into joints, liners
 * and springs. The helpers write a cache with CTokenFile in this section order and parse it with
 * ReadStageSupportRecords, passing the stage, two layout flags and two mesh counts. The tests
 * check sign reversal, point counts per kind, rejection of numbers outside the mesh, and messages
 * for cut-short or unknown records. They also read back a cache that CResultCacheConverter built
 * from a text result file.
 */
#include "document/support_results.h"
#include "framework/files/token_file.h"
#include "results/result_cache_converter.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TestPoint
{
    int index;
    std::vector<double> values;
};

// One element record as written: number, yield code, kind and points. No point count is written,
// so the reader must derive it from the kind and the layout flags.
struct TestElement
{
    int element;
    int yield;
    int kind;
    std::vector<TestPoint> points;
};

struct TestCache
{
    std::vector<NodalDisplacementRecord> displacements;
    int maxNumNodes = -1; // -1: no section
    std::vector<TestElement> elements;
    // False writes no stress section at all, leaving only the displacement section.
    bool stresses = true;
};

// Displacements are written as node, dx, dy triples closed by -1, then the optional node count.
// Element records follow, closed by -1, and each point is written as its index, a 0, and its
// values.
void writeCache(const QString &path, const TestCache &content)
{
    CTokenFile cache;
    ASSERT_TRUE(cache.Open(path, CTokenFile::kModeWrite));
    cache.BeginSection(cachesection::kDisplacements);
    for (const auto &d : content.displacements) {
        cache.WriteInt(d.node);
        cache.WriteDouble(d.dx);
        cache.WriteDouble(d.dy);
    }
    cache.WriteInt(-1);
    if (content.maxNumNodes >= 0) {
        cache.BeginSection(cachesection::kMaxNumNodes);
        cache.WriteInt(content.maxNumNodes);
    }
    if (content.stresses) {
        cache.BeginSection(cachesection::kStresses);
        for (const auto &e : content.elements) {
            cache.WriteInt(e.element);
            cache.WriteInt(e.yield);
            cache.WriteInt(e.kind);
            for (const auto &p : e.points) {
                cache.WriteInt(p.index);
                cache.WriteInt(0);
                for (double v : p.values)
                    cache.WriteDouble(v);
            }
        }
        cache.WriteInt(-1);
    }
    ASSERT_TRUE(cache.Close());
}

class SupportResults : public TempEnvironment
{
protected:
    // Writes the content to a fixed cache path, reopens it for reading and parses it. Defaults are
    // both layout flags off, mesh counts of 20 and 20, and stage 2.
    StageSupportResults read(const TestCache &content, ResultRecordLayout layout = {},
                             SupportMeshCounts mesh = {20, 20}, int stage = 2)
    {
        const QString path = this->path(QStringLiteral("stage.cacher02"));
        writeCache(path, content);
        CTokenFile cache;
        EXPECT_TRUE(cache.Open(path, CTokenFile::kModeRead));
        return ReadStageSupportRecords(cache, stage, layout, mesh);
    }
};

TestPoint point(int index, double a, double b, double c, double d)
{
    return {index, {a, b, c, d}};
}

TestPoint point5(int index, double a, double b, double c, double d, double e)
{
    return {index, {a, b, c, d, e}};
}

} // namespace

TEST_F(SupportResults, JointStressesAreSignReversedAndYieldsCounted)
{
    TestCache content;
    // Only the first point's values are used: (1, 2) gives normal -2 and shear -1, and (9, 9, 9,
    // 9) is ignored. Joint 4 has the only nonzero yield code, so it is the one yielded joint.
    content.elements = {
        {3,
         0,
         kKindJoint,
         {point(0, 1, 2, 0, 0), point(1, 9, 9, 9, 9), point(2, 0, 0, 0, 0), point(3, 0, 0, 0, 0)}},
        {4,
         2,
         kKindJoint,
         {point(0, -5, 7, 0, 0), point(1, 0, 0, 0, 0), point(2, 0, 0, 0, 0), point(3, 0, 0, 0, 0)}},
    };
    const auto results = read(content);
    EXPECT_TRUE(results.error.isEmpty());
    ASSERT_EQ(results.joints.size(), 2u);
    EXPECT_EQ(results.joints[0].element, 3);
    EXPECT_DOUBLE_EQ(results.joints[0].normalStress, -2.0);
    EXPECT_DOUBLE_EQ(results.joints[0].shearStress, -1.0);
    EXPECT_EQ(results.joints[1].yieldCode, 2);
    EXPECT_DOUBLE_EQ(results.joints[1].normalStress, -7.0);
    EXPECT_DOUBLE_EQ(results.joints[1].shearStress, 5.0);
    EXPECT_EQ(results.yieldedJoints, 1);
}

TEST_F(SupportResults, QuadraticJointsReadSixPoints)
{
    TestCache content;
    TestElement joint {1, 0, kKindJoint, {}};
    for (int p = 0; p < 6; ++p)
        joint.points.push_back(point(p, p + 1.0, p + 2.0, 0, 0));
    content.elements = {joint, {2, 0, kKindSpring, {point(5, 3, 4, 0, 0)}}};
    // The first flag makes a joint six points long. The spring after it still reads as node 5,
    // which shows all six points were consumed.
    const auto results = read(content, {true, false});
    ASSERT_EQ(results.joints.size(), 1u);
    EXPECT_DOUBLE_EQ(results.joints[0].normalStress, -2.0);
    ASSERT_EQ(results.springs.size(), 1u);
    EXPECT_EQ(results.springs[0].node, 5);
}

TEST_F(SupportResults, LinerForcesAreSignReversedPerBeamKind)
{
    TestCache content;
    // The two-point Timoshenko beam takes axial -1, moment -2 and shear -3 from its first point
    // and uses -2 for both end moments. The three-point one takes its middle point (5, 6, 7). The
    // classical beam's moment is the mean of its end moments, (-2 - 20) / 2 = -11, while its axial
    // and shear come from the first point.
    content.elements = {
        {1, 1, kKindTimoshenkoBeam, {point(0, 1, 2, 3, 4), point(1, 10, 20, 30, 40)}},
        {2,
         0,
         kKindTimoshenkoBeam3,
         {point(0, 1, 2, 3, 4), point(1, 5, 6, 7, 8), point(2, 10, 20, 30, 40)}},
        {3, 0, kKindClassicalBeam, {point(0, 1, 2, 3, 4), point(1, 10, 20, 30, 40)}},
    };
    const auto results = read(content);
    ASSERT_EQ(results.liners.size(), 3u);
    const auto &t = results.liners[0];
    EXPECT_EQ(t.yieldCode, 1);
    EXPECT_DOUBLE_EQ(t.axialForce, -1);
    EXPECT_DOUBLE_EQ(t.moment, -2);
    EXPECT_DOUBLE_EQ(t.shearForce, -3);
    EXPECT_DOUBLE_EQ(t.startMoment, -2);
    EXPECT_DOUBLE_EQ(t.endMoment, -2);
    const auto &t3 = results.liners[1];
    EXPECT_DOUBLE_EQ(t3.axialForce, -5);
    EXPECT_DOUBLE_EQ(t3.moment, -6);
    EXPECT_DOUBLE_EQ(t3.shearForce, -7);
    const auto &c = results.liners[2];
    EXPECT_DOUBLE_EQ(c.moment, -11);
    EXPECT_DOUBLE_EQ(c.startMoment, -2);
    EXPECT_DOUBLE_EQ(c.endMoment, -20);
    EXPECT_DOUBLE_EQ(c.axialForce, -1);
    EXPECT_DOUBLE_EQ(c.shearForce, -3);
    EXPECT_EQ(results.yieldedLiners, 1);
}

TEST_F(SupportResults, AxisymmetricLinersReadFiveValuesWithHoopForces)
{
    TestCache content;
    // With the second flag each point has five values. The Timoshenko beam maps them to axial,
    // moment, hoop force, hoop moment and shear. The classical beam averages its two points, so
    // axial is -(1 + 3) / 2 = -2. The solid element is read past without a liner or an error.
    content.elements = {
        {1, 0, kKindTimoshenkoBeam, {point5(0, 1, 2, 3, 4, 5), point5(1, 0, 0, 0, 0, 0)}},
        {2, 3, kKindClassicalBeam, {point5(0, 1, 2, 3, 4, 5), point5(1, 3, 4, 5, 6, 7)}},
        {3, 0, kKindTriSolid, {point(0, 0, 0, 0, 0), point(1, 0, 0, 0, 0), point(2, 0, 0, 0, 0)}},
    };
    const auto results = read(content, {false, true});
    EXPECT_TRUE(results.error.isEmpty()) << results.error.toStdString();
    ASSERT_EQ(results.liners.size(), 2u);
    const auto &t = results.liners[0];
    EXPECT_DOUBLE_EQ(t.axialForce, -1);
    EXPECT_DOUBLE_EQ(t.moment, -2);
    EXPECT_DOUBLE_EQ(t.shearForce, -5);
    EXPECT_DOUBLE_EQ(t.hoopForce, -3);
    EXPECT_DOUBLE_EQ(t.hoopMoment, -4);
    const auto &c = results.liners[1];
    EXPECT_DOUBLE_EQ(c.axialForce, -2);
    EXPECT_DOUBLE_EQ(c.shearForce, -6);
    EXPECT_DOUBLE_EQ(c.hoopForce, -4);
    EXPECT_DOUBLE_EQ(c.hoopMoment, -5);
    EXPECT_DOUBLE_EQ(c.moment, -3);
    EXPECT_EQ(results.yieldedLiners, 1);
}

TEST_F(SupportResults, SpringResultsKeepTheirSignAndStage)
{
    TestCache content;
    // The point index becomes the spring's node, and spring values keep their sign.
    content.elements = {{7, 0, kKindSpring, {point(12, 1.5, -2.5, 0, 0)}}};
    const auto results = read(content, {}, {20, 20}, 3);
    ASSERT_EQ(results.springs.size(), 1u);
    EXPECT_EQ(results.springs[0].node, 12);
    EXPECT_EQ(results.springs[0].stage, 3);
    EXPECT_DOUBLE_EQ(results.springs[0].first, 1.5);
    EXPECT_DOUBLE_EQ(results.springs[0].second, -2.5);
}

TEST_F(SupportResults, NumbersOutsideTheMeshAreRejected)
{
    TestCache content;
    // With counts 10 and 5, five records are rejected: nodes 10 and -3, elements 0 and 6, and the
    // spring at node 10. Element 5 is kept, and the node count 11 is reported as read.
    content.displacements = {{0, 1, 2}, {9, 3, 4}, {10, 5, 6}, {-3, 0, 0}};
    content.maxNumNodes = 11;
    content.elements = {
        {0, 0, kKindTimoshenkoBeam, {point(0, 1, 1, 1, 1), point(1, 0, 0, 0, 0)}},
        {6, 0, kKindTimoshenkoBeam, {point(0, 1, 1, 1, 1), point(1, 0, 0, 0, 0)}},
        {5, 0, kKindTimoshenkoBeam, {point(0, 1, 1, 1, 1), point(1, 0, 0, 0, 0)}},
        {5, 0, kKindSpring, {point(10, 1, 1, 0, 0)}},
    };
    const auto results = read(content, {}, {10, 5});
    EXPECT_EQ(results.maxNumNodes, 11);
    ASSERT_EQ(results.displacements.size(), 2u);
    EXPECT_EQ(results.displacements[1].node, 9);
    EXPECT_DOUBLE_EQ(results.displacements[1].dy, 4);
    ASSERT_EQ(results.liners.size(), 1u);
    EXPECT_EQ(results.liners[0].element, 5);
    EXPECT_TRUE(results.springs.empty());
    EXPECT_EQ(results.rejectedRecords, 5);
}

TEST_F(SupportResults, CacheOfMissingStageFileReadsAsNoResults)
{
    TestCache content;
    // Only the empty displacement section is written, so the results stay empty with no error and
    // the node count stays -1.
    content.stresses = false;
    const auto results = read(content);
    EXPECT_TRUE(results.error.isEmpty());
    EXPECT_EQ(results.maxNumNodes, -1);
    EXPECT_TRUE(results.displacements.empty());
    EXPECT_TRUE(results.joints.empty());
    EXPECT_TRUE(results.liners.empty());
}

TEST_F(SupportResults, CutShortOrUnknownKindStopsWithAMessage)
{
    const QString path = this->path(QStringLiteral("cut.cacher01"));
    {
        CTokenFile cache;
        ASSERT_TRUE(cache.Open(path, CTokenFile::kModeWrite));
        cache.BeginSection(cachesection::kDisplacements);
        cache.WriteInt(-1);
        cache.BeginSection(cachesection::kStresses);
        cache.WriteInt(1);
        cache.WriteInt(0);
        cache.WriteInt(kKindSpring);
        cache.WriteInt(2); // the point record ends here
        ASSERT_TRUE(cache.Close());
    }
    CTokenFile cache;
    ASSERT_TRUE(cache.Open(path, CTokenFile::kModeRead));
    auto results = ReadStageSupportRecords(cache, 1, {}, {10, 10});
    // The spring's point index is read but its values are absent, so the spring is dropped and the
    // error says the record was cut short.
    EXPECT_TRUE(results.error.contains(QStringLiteral("cut short")));
    EXPECT_TRUE(results.springs.empty());

    TestCache unknown;
    // Kind 42 matches no known kind and stops the reading with a message.
    unknown.elements = {{1, 0, 42, {}}};
    results = read(unknown);
    EXPECT_TRUE(results.error.contains(QStringLiteral("unknown element kind")));

    // Displacements that end within a record keep the whole records before it; without the
    // terminator they simply end.
    for (const int doubles : {0, 1, 2}) {
        SCOPED_TRACE(doubles);
        const QString cutPath = this->path(QStringLiteral("cutdisp.cacher01"));
        {
            CTokenFile cut;
            ASSERT_TRUE(cut.Open(cutPath, CTokenFile::kModeWrite));
            cut.BeginSection(cachesection::kDisplacements);
            cut.WriteInt(3);
            cut.WriteDouble(0.5);
            cut.WriteDouble(-0.25);
            // The record for node 4 is kept only when both doubles are written. Otherwise it is
            // dropped and the error says cut short, while node 3 survives either way.
            cut.WriteInt(4);
            for (int d = 0; d < doubles; ++d)
                cut.WriteDouble(1.0);
            ASSERT_TRUE(cut.Close());
        }
        CTokenFile cut;
        ASSERT_TRUE(cut.Open(cutPath, CTokenFile::kModeRead));
        results = ReadStageSupportRecords(cut, 1, {}, {10, 10});
        ASSERT_GE(results.displacements.size(), 1u);
        EXPECT_EQ(results.displacements[0].node, 3);
        EXPECT_DOUBLE_EQ(results.displacements[0].dx, 0.5);
        EXPECT_DOUBLE_EQ(results.displacements[0].dy, -0.25);
        EXPECT_EQ(results.displacements.size(), doubles == 2 ? 2u : 1u);
        EXPECT_EQ(results.error.contains(QStringLiteral("cut short")), doubles < 2);
    }
}

TEST_F(SupportResults, ConvertedStageFileReadsBackWithSignReversal)
{
    const QString text = path(QStringLiteral("model.r01"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text holds a header line, "node dx dy" lines, a blank line, and then element blocks.
    // Each block is a "number yield kind" line followed by point lines.
    file.write("# CRC 0\n"
               "4 0.001 -0.002\n"
               "5 0.5 0.25\n"
               "\n"
               "2 1 joint\n"
               "0 10 20 0 0\n1 0 0 0 0\n2 0 0 0 0\n3 0 0 0 0\n"
               "3 0 timoshenkobeam\n"
               "0 100 200 300 0\n1 0 0 0 0\n");
    file.close();
    const QString cachePath = path(QStringLiteral("model.cacher01"));
    CResultCacheConverter converter({false, false}, text, cachePath);
    converter.Convert(ResultFamily::Stress);
    CTokenFile cache;
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    const auto results = ReadStageSupportRecords(cache, 1, {false, false}, {10, 10});
    EXPECT_TRUE(results.error.isEmpty()) << results.error.toStdString();
    // The expected 6 is one past the highest node number, 5.
    EXPECT_EQ(results.maxNumNodes, 6);
    ASSERT_EQ(results.displacements.size(), 2u);
    EXPECT_DOUBLE_EQ(results.displacements[0].dy, -0.002);
    ASSERT_EQ(results.joints.size(), 1u);
    // The joint's point 0 is (10, 20), so normal is -20 and shear is -10.
    EXPECT_DOUBLE_EQ(results.joints[0].normalStress, -20);
    EXPECT_DOUBLE_EQ(results.joints[0].shearStress, -10);
    EXPECT_EQ(results.yieldedJoints, 1);
    ASSERT_EQ(results.liners.size(), 1u);
    EXPECT_DOUBLE_EQ(results.liners[0].axialForce, -100);
    EXPECT_DOUBLE_EQ(results.liners[0].shearForce, -300);
}

TEST(SupportResultsLoad, AxialForceLoadedAboveSmallestNormalFloat)
{
    // Zero and 1e-39, below the smallest normal float, do not count as loaded, but -1e-30 does, so
    // a negative force counts too.
    EXPECT_FALSE(IsLoadedAxialForce(0.0));
    EXPECT_FALSE(IsLoadedAxialForce(1e-39));
    EXPECT_TRUE(IsLoadedAxialForce(-1e-30));
}
