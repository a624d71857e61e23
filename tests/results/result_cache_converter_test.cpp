/*
 * Converts stage result text into a token cache with CResultCacheConverter, then reopens the cache
 * with CTokenFile and walks its sections back into plain records to compare with what the text
 * held. readNodal and readElements decode the record streams, stopping at a -1 number and sizing
 * each element by ResultRecordLayout, so they must be given the layout the converter used or every
 * later read drifts out of step. Fixture models carry fields the tests can evaluate at any node,
 * while hand-written texts cover element kinds, truncation, bad numbers, record marks and the
 * piece parser, whose cache must match the single-threaded one byte for byte.
 */
#include "fixtures/fields.h"
#include "fixtures/fixture_builder.h"
#include "framework/files/token_file.h"
#include "results/result_cache_converter.h"

#include "temp_environment.h"

#include <QFile>

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

// A nodal record as read back: the node number and two doubles, which the displacement checks read
// as ux and uy.
struct NodalRecord
{
    int node;
    double first;
    double second;
};

// One point of an element record: index is a node number (it is mapped to a mesh node below),
// padding is expected to be 0, and values holds ValuesPerPoint(kind) doubles.
struct PointRecord
{
    int index;
    int padding;
    std::vector<double> values;
};

// One element record: its number, the yield int and the kind code from the record header, then
// PointsPerElement(kind) points.
struct ElementRecord
{
    int element;
    int yield;
    int kind;
    std::vector<PointRecord> points;
};

// Reads records of node, first and second until a -1 node number or a failed read. When maxNodes
// is given it then seeks the max_num_nodes section and reads its single int. A missing section is
// reported by EXPECT_TRUE, but reading still goes on.
std::vector<NodalRecord> readNodal(CTokenFile &cache, const char *section, int *maxNodes = nullptr)
{
    std::vector<NodalRecord> records;
    EXPECT_TRUE(cache.FindSection(section, true)) << section;
    for (;;) {
        std::int32_t node = 0;
        // A failed read also ends the loop, so a truncated section cannot loop forever.
        if (!cache.ReadInt(node) || node == -1)
            break;
        NodalRecord record {node, 0, 0};
        cache.ReadDouble(record.first);
        cache.ReadDouble(record.second);
        records.push_back(record);
    }
    if (maxNodes) {
        EXPECT_TRUE(cache.FindSection("max_num_nodes", true));
        std::int32_t count = 0;
        cache.ReadInt(count);
        *maxNodes = count;
    }
    return records;
}

// Each record is element, yield and kind ints followed by the points, each an index, a padding int
// and the kind's values. The point and value counts come from layout, which must match the
// converter's.
std::vector<ElementRecord> readElements(CTokenFile &cache, const char *section,
                                        const ResultRecordLayout &layout)
{
    std::vector<ElementRecord> records;
    EXPECT_TRUE(cache.FindSection(section, true)) << section;
    for (;;) {
        std::int32_t element = 0;
        if (!cache.ReadInt(element) || element == -1)
            break;
        ElementRecord record {element, 0, 0, {}};
        std::int32_t yield = 0, kind = 0;
        cache.ReadInt(yield);
        cache.ReadInt(kind);
        record.yield = yield;
        record.kind = kind;
        // The point count depends on the kind and the layout's quadratic flag: a trisolid gives 3
        // points when linear and 6 when quadratic.
        for (int p = 0; p < layout.PointsPerElement(kind); ++p) {
            PointRecord point {0, 0, {}};
            std::int32_t index = 0, padding = 0;
            cache.ReadInt(index);
            cache.ReadInt(padding);
            point.index = index;
            point.padding = padding;
            point.values.resize(size_t(layout.ValuesPerPoint(kind)));
            for (double &value : point.values)
                cache.ReadDouble(value);
            record.points.push_back(point);
        }
        records.push_back(record);
    }
    return records;
}

// The tolerance is relative with an absolute floor: for an expected 250 it is 2.5e-6, and for an
// expected 0.001 it is 1e-8.
void expectNear(double actual, double expected, const char *what)
{
    EXPECT_NEAR(actual, expected, 1e-8 * std::max(1.0, std::abs(expected))) << what;
}

// path() comes from TempEnvironment, so each test works in its own folder.
class ResultCacheConverterTest : public TempEnvironment
{
protected:
    // Always writes stage.txt with truncation, so a second call replaces the text of the first
    // under the same name.
    QString writeText(const QByteArray &text)
    {
        const QString file = path("stage.txt");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        return file;
    }
};

} // namespace

// Quadratic Tri6 elements with a linear field over two stages. Only the first stress file is
// converted, and it is checked against stageField(1).
TEST_F(ResultCacheConverterTest, LinearFieldStageFilesConvertToTheValuesWritten)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .rectangle(ElementKind::Tri6, 3, 2)
                                 .linearField()
                                 .stages(2)
                                 .digits(0)
                                 .write(path("linear"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    // Quadratic layout, not axisymmetric, to match the Tri6 mesh.
    const ResultRecordLayout layout {true, false};
    const QString cachePath = path("linear.cacher01");
    const auto outcome
        = CResultCacheConverter(layout, fx.stressFiles[0], cachePath).Convert(ResultFamily::Stress);
    ASSERT_TRUE(outcome.textRead) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.cacheWritten);

    CTokenFile cache;
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    int maxNodes = 0;
    // Displacements are read first, and max_num_nodes is read right after them.
    const auto nodal = readNodal(cache, "displacements", &maxNodes);
    ASSERT_EQ(nodal.size(), fx.mesh.nodes.size());
    // With nodes numbered from kFirstNodeIndex in a row, this is one past the highest node number.
    EXPECT_EQ(maxNodes, int(fx.mesh.nodes.size()) + kFirstNodeIndex);
    const FieldSetup field = fx.stageField(1);
    for (const NodalRecord &record : nodal) {
        // Node numbers start at kFirstNodeIndex, so subtracting it gives the position in
        // mesh.nodes.
        const Point &at = fx.mesh.nodes[size_t(record.node - kFirstNodeIndex)];
        const Displacement d = displacementAt(field, at.x, at.y);
        expectNear(record.first, d.ux, "ux");
        expectNear(record.second, d.uy, "uy");
    }

    const auto elements = readElements(cache, "stresses", layout);
    // One stress record is expected for each element, and the mesh has one material entry per
    // element.
    ASSERT_EQ(elements.size(), fx.mesh.materials.size());
    for (size_t e = 0; e < elements.size(); ++e) {
        // Records come out in element order, numbered from 1.
        EXPECT_EQ(elements[e].element, int(e) + 1);
        EXPECT_EQ(elements[e].kind, kKindTriSolid);
        // A quadratic triangle carries six points, one per node.
        ASSERT_EQ(elements[e].points.size(), 6u);
        for (const PointRecord &point : elements[e].points) {
            EXPECT_EQ(point.padding, 0);
            const Point &at = fx.mesh.nodes[size_t(point.index - kFirstNodeIndex)];
            const Stress s = stressAt(field, at.x, at.y);
            // Files hold stresses tension-positive.
            expectNear(point.values[0], -s.sxx, "sxx");
            expectNear(point.values[1], -s.syy, "syy");
            expectNear(point.values[2], -s.sxy, "sxy");
            expectNear(point.values[3], -s.szz, "szz");
        }
    }
}

// Groundwater results give a nodal section of heads and pore pressures, a fluxes element section
// and a discharge_sections count.
TEST_F(ResultCacheConverterTest, GroundwaterFileGivesHeadsFluxesAndDischarges)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .rectangle(ElementKind::Quad4, 2, 2)
                                 .groundwater(Groundwater::Only)
                                 .stages(1)
                                 .write(path("gw"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_FALSE(fx.groundwaterFiles.isEmpty());
    // Quad4 is linear, so the layout is {false, false}; the 2 by 2 rectangle gives the four flux
    // records checked below.
    const ResultRecordLayout layout {false, false};
    const QString cachePath = path("gw.cachew01");
    const auto outcome = CResultCacheConverter(layout, fx.groundwaterFiles[0], cachePath)
                             .Convert(ResultFamily::Groundwater);
    ASSERT_TRUE(outcome.textRead) << outcome.error.toStdString();

    CTokenFile cache;
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    EXPECT_EQ(readNodal(cache, "head_and_pore_pressures").size(), fx.mesh.nodes.size());
    const auto fluxes = readElements(cache, "fluxes", layout);
    ASSERT_EQ(fluxes.size(), 4u);
    EXPECT_EQ(fluxes[0].kind, kKindWater);
    ASSERT_TRUE(cache.FindSection("discharge_sections", true));
    std::int32_t count = -1;
    ASSERT_TRUE(cache.ReadInt(count));
    // No discharge sections in the fixture model give a count of 0 with no entries after it.
    EXPECT_EQ(count, 0);
}

// Header lines give the element number, the yield and a kind word, and the point lines after them
// give an index and then values. CRLF endings and comment lines must be accepted.
TEST_F(ResultCacheConverterTest, ElementKindsBoltsShortLinesAndBeams)
{
    const QString text = writeText("# CRC 1\r\n"
                                   "# another comment\r\n"
                                   "1 0 spring\r\n" // spring: one point
                                   "4 1 2\r\n"
                                   "2 3 timoshenkobeam\r\n"
                                   "4 1 2 3 4 5\r\n"
                                   "5 1 2 3 4 5\r\n"
                                   "3 0 unknownword\r\n"
                                   "4 1 2\r\n" // short: zeros
                                   "5 1 2 3 4\r\n"
                                   "6 1 2 3 4\r\n");
    const ResultRecordLayout layout {false, true}; // axisymmetric: beams carry 5 values
    const QString cachePath = path("kinds.cacheu01");
    // The text argument is a file path; the converter reads it from disk.
    auto outcome = CResultCacheConverter(layout, text, cachePath).Convert(ResultFamily::Strain);
    ASSERT_TRUE(outcome.textRead) << outcome.error.toStdString();
    CTokenFile cache;
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    const auto elements = readElements(cache, "strains", layout);
    // Three elements are written: the spring, the beam and the unknown-word element.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].kind, kKindSpring);
    EXPECT_EQ(elements[0].yield, 0);
    EXPECT_EQ(elements[1].kind, kKindTimoshenkoBeam);
    EXPECT_EQ(elements[1].yield, 3);
    // The axisymmetric layout gives a beam point five values; the last value of the second line is
    // 5.
    ASSERT_EQ(elements[1].points[0].values.size(), 5u);
    EXPECT_EQ(elements[1].points[1].values[4], 5.0);
    // An unrecognised kind word is stored as a trisolid, so three point lines are consumed for it.
    EXPECT_EQ(elements[2].kind, kKindTriSolid);
    EXPECT_EQ(elements[2].points[0].index, 4);
    // A point line with fewer than four values gives all zeros, not only the missing ones: "4 1 2"
    // keeps its index 4 but none of its values.
    EXPECT_EQ(elements[2].points[0].values, (std::vector<double> {0, 0, 0, 0}));
    EXPECT_EQ(elements[2].points[1].values[3], 4.0);
    // Closed before the next conversion writes to the same cache path.
    cache.Close();

    // A bolt element of the strain family is left out with its two point lines.
    const QString bolts = writeText("# CRC 1\n1 0 fullybondedbolt\n4 1 2 3 4\n5 1 2 3 4\n"
                                    "2 0 trisolid\n4 1 1 1 1\n5 2 2 2 2\n6 3 3 3 3\n");
    // The bolt's two point lines are skipped with it, so the trisolid after them is still read
    // from its own header.
    outcome = CResultCacheConverter({false, false}, bolts, cachePath).Convert(ResultFamily::Strain);
    ASSERT_TRUE(outcome.textRead);
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    const auto kept = readElements(cache, "strains", {false, false});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].element, 2);
}

// A blank line ends the nodal lines (nodes 4 and 5). NumSections 2 is followed by a name line and
// a value line for each section, and "bad" is not a number.
TEST_F(ResultCacheConverterTest, NumSectionsCountAndDischarges)
{
    const QString text = writeText("# CRC 1\n4 10 1\n5 11 2\n\n1 0 triwater\n4 1 2 3 4\n"
                                   "5 1 2 3 4\n6 1 2 3 4\nNumSections 2\nsection a\n0.25\n"
                                   "section b\nbad\n");
    const QString cachePath = path("d.cachew01");
    const auto outcome
        = CResultCacheConverter({false, false}, text, cachePath).Convert(ResultFamily::Groundwater);
    // An unreadable discharge value does not fail the read.
    ASSERT_TRUE(outcome.textRead) << outcome.error.toStdString();
    CTokenFile cache;
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    int maxNodes = 0;
    EXPECT_EQ(readNodal(cache, "head_and_pore_pressures", &maxNodes).size(), 2u);
    // Node 5 is the highest, so max_num_nodes is one past it.
    EXPECT_EQ(maxNodes, 6);
    EXPECT_EQ(readElements(cache, "fluxes", {false, false}).size(), 1u);
    ASSERT_TRUE(cache.FindSection("discharge_sections", true));
    std::int32_t count = 0;
    double first = 0, second = -1;
    // Section names are not stored: the count is followed directly by one double per section.
    cache.ReadInt(count);
    cache.ReadDouble(first);
    cache.ReadDouble(second);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 0.25);
    // The unparsable discharge value is stored as 0.
    EXPECT_EQ(second, 0.0);
}

// A missing or cut-short text must clear textRead and say why, even though a cache file is still
// written.
TEST_F(ResultCacheConverterTest, MissingOrTruncatedTextIsReportedNotPassedOffAsDone)
{
    const QString cachePath = path("m.cacher01");
    auto outcome = CResultCacheConverter({false, false}, path("none.r01"), cachePath)
                       .Convert(ResultFamily::Stress);
    EXPECT_FALSE(outcome.textRead);
    EXPECT_TRUE(outcome.cacheWritten);
    EXPECT_TRUE(outcome.error.contains("none.r01"));
    CTokenFile cache;
    ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
    // For a missing text file the cache holds only an empty displacements section.
    ASSERT_EQ(cache.GetDirectory().size(), 1u);
    EXPECT_EQ(cache.GetDirectory()[0].name, "displacements");
    cache.Close();

    // Element 1 is a linear trisolid that needs three point lines, but the text ends after one.
    const QString truncated = writeText("# CRC 1\n4 0 0\n\n1 0 trisolid\n4 1 2 3 4\n");
    outcome
        = CResultCacheConverter({false, false}, truncated, cachePath).Convert(ResultFamily::Stress);
    EXPECT_FALSE(outcome.textRead);
    EXPECT_TRUE(outcome.error.contains("ends inside element 1"));
}

// PointRecordSize counts bytes: index and padding ints (8) plus 8 per value. A solid has 4 values,
// so 8 + 32 = 40. A classical beam has 4 values linear (40) and 5 when axisymmetric (48).
TEST(ResultRecordLayout, PointsAndRecordSizes)
{
    const ResultRecordLayout linear {false, false};
    const ResultRecordLayout quadraticAxi {true, true};
    EXPECT_EQ(linear.PointsPerElement(kKindTriSolid), 3);
    EXPECT_EQ(quadraticAxi.PointsPerElement(kKindTriSolid), 6);
    EXPECT_EQ(quadraticAxi.PointsPerElement(kKindSolid), 8);
    EXPECT_EQ(quadraticAxi.PointsPerElement(kKindJoint), 6);
    EXPECT_EQ(linear.PointsPerElement(kKindInfiniteSolid), 4);
    EXPECT_EQ(quadraticAxi.PointsPerElement(kKindTimoshenkoBeam3), 3);
    EXPECT_EQ(linear.PointRecordSize(kKindClassicalBeam), 40);
    EXPECT_EQ(quadraticAxi.PointRecordSize(kKindClassicalBeam), 48);
    EXPECT_EQ(quadraticAxi.PointRecordSize(kKindSolid), 40);
}

// The record_marks section stores, for every kRecordMarkStep-th element record, its byte offset in
// the section and its element number, so a reader can seek without walking every record.
TEST_F(ResultCacheConverterTest, StressAndStrainFilesMarkEveryStepthContinuumRecord)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .opening(ElementKind::Tri3, 700)
                                 .kirschField(10, 0.5)
                                 .stages(1)
                                 .write(path("marked"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    const ResultRecordLayout layout {false, false};
    for (const auto &[text, family, section] :
         {std::tuple {fx.stressFiles[0], ResultFamily::Stress, "stresses"},
          std::tuple {fx.strainFiles[0], ResultFamily::Strain, "strains"}}) {
        SCOPED_TRACE(section);
        // Both families write to the same cache path, and each conversion replaces the previous
        // file.
        const QString cachePath = path("marked.cache");
        ASSERT_TRUE(CResultCacheConverter(layout, text, cachePath).Convert(family).cacheWritten);
        CTokenFile cache;
        ASSERT_TRUE(cache.Open(cachePath, CTokenFile::kModeRead));
        // The offset of every record in its section, from a walk over the records.
        const auto elements = readElements(cache, section, layout);
        // More than two steps of records guarantee at least three marks to check.
        ASSERT_GT(elements.size(), std::size_t(2 * cachesection::kRecordMarkStep));
        std::vector<std::int64_t> offsets;
        std::int64_t offset = 0;
        for (const ElementRecord &record : elements) {
            offsets.push_back(offset);
            // Each record is a 12-byte header of three ints plus its points. A linear trisolid
            // takes 12 + 3 * 40 = 132 bytes.
            offset += 12 + std::int64_t(record.points.size()) * layout.PointRecordSize(record.kind);
        }
        ASSERT_TRUE(cache.FindSection(cachesection::kRecordMarks, true));
        std::int32_t count = 0;
        ASSERT_TRUE(cache.ReadInt(count));
        const std::size_t step = cachesection::kRecordMarkStep;
        // One mark starts each step-sized group of records, rounding up: 25 records with a step of
        // 10 give 3 marks.
        ASSERT_EQ(std::size_t(count), (elements.size() + step - 1) / step);
        for (std::size_t i = 0; i < std::size_t(count); ++i) {
            std::int32_t low = 0, high = 0, element = 0;
            ASSERT_TRUE(cache.ReadInt(low) && cache.ReadInt(high) && cache.ReadInt(element));
            // The offset is split into low and high 32-bit halves. The low half goes through
            // uint32_t so that a set bit 31 is not sign-extended into the high half.
            const std::int64_t marked = std::int64_t(std::uint32_t(low)) | std::int64_t(high) << 32;
            EXPECT_EQ(marked, offsets[i * step]) << "mark " << i;
            EXPECT_EQ(element, elements[i * step].element) << "mark " << i;
        }
    }
}

// Element numbers start at 1 whether or not the model's element count is known: 0 and the
// negative numbers (-1 ends the records when they are read back) are refused, not written.
TEST_F(ResultCacheConverterTest, ElementNumbersBelowOneAreRefusedWithoutTheModelsCounts)
{
    const QString cachePath = path("below.cacher01");
    for (const int element : {0, -1, -7}) {
        // An empty ResultMeshCounts stands for unknown counts; {10, 4} gives known ones. Both must
        // refuse the number.
        for (const ResultMeshCounts &mesh : {ResultMeshCounts {}, ResultMeshCounts {10, 4}}) {
            SCOPED_TRACE(testing::Message()
                         << "element " << element << ", mesh of " << mesh.elements << " elements");
            // Element 1 follows the bad element, so the test shows that the bad number fails the
            // stage rather than merely being skipped.
            const QString text = writeText(QByteArray("# CRC 1\n4 0 0\n5 0 0\n6 0 0\n\n")
                                           + QByteArray::number(element)
                                           + " 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n"
                                             "1 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n");
            const auto outcome = CResultCacheConverter({false, false}, text, cachePath, mesh)
                                     .Convert(ResultFamily::Stress);
            EXPECT_FALSE(outcome.textRead);
            // The comma ends the number, so the check needs exactly this number, not one that only
            // begins with it.
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("names element %1,").arg(element)))
                << outcome.error.toStdString();
        }
    }
}

// The element lines parsed in pieces on other threads give the very file, and the very message,
// that parsing them on the reading thread gives: pieces of one element and of several, faults in
// the first, a middle and the last piece, bolts left out, lines that end the blocks early.
TEST_F(ResultCacheConverterTest, ElementLinesParsedInPiecesGiveTheSameCacheAndMessages)
{
    using namespace fixtures;
    const FixtureResult fx = FixtureBuilder()
                                 .opening(ElementKind::Tri6, 300)
                                 .kirschField(10, 0.5)
                                 .stages(1)
                                 .write(path("pieces"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    // Returns an empty array when the file cannot be opened; the test asserts it is not empty
    // below.
    auto read = [](const QString &file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray stress = read(fx.stressFiles[0]);
    ASSERT_FALSE(stress.isEmpty());
    // The model's stress file with one point line of element 200 naming a node it lacks.
    QByteArray missingNode = stress;
    // Finds the header line of element 200; the leading newline keeps the match at the start of a
    // line.
    const qsizetype header = missingNode.indexOf("\n200 ");
    ASSERT_GT(header, 0);
    // The first point line of element 200 starts just after the header's newline.
    const qsizetype point = missingNode.indexOf('\n', header + 1) + 1;
    // Puts 999999 in front of the point line's index and then removes the old index, so 999999
    // becomes the node this point names.
    missingNode.insert(point, "999999 ");
    missingNode.remove(point + 7, missingNode.indexOf(' ', point + 7) - point - 7);

    // Nodes 4 to 7 with a blank line ending the nodal lines. tri supplies three point lines on
    // nodes 4 to 6 and is put after an element number.
    const QByteArray nodes = "# CRC 1\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n\n";
    const QByteArray tri = " 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n6 1 2 3 4\n";
    struct Case
    {
        const char *name;
        QByteArray text;
        ResultFamily family;
        ResultMeshCounts mesh;
        bool quadratic;
    };
    // In the mesh counts, {4, 9} means 4 nodes (4 to 7) and 9 elements, so node 8 or 9 and element
    // 12 lie outside the model.
    const Case cases[] = {
        {"a whole stress file", stress, ResultFamily::Stress, {500000, 500000}, true},
        {"a point naming a node the model lacks",
         missingNode,
         ResultFamily::Stress,
         {500000, 500000},
         true},
        {"elements and bolts",
         nodes + "1" + tri + "2 0 fullybondedbolt\n4 1\n5 1\n3" + tri + "4 0 spring\n4 9 9 9 9\n",
         ResultFamily::Strain,
         {},
         false},
        {"a node the model lacks in the first element",
         nodes + "1 0 trisolid\n4 1 2 3 4\n8 1 1 1 1\n" + "2" + tri,
         ResultFamily::Stress,
         {4, 9},
         false},
        {"a node the model lacks in the last element",
         nodes + "1" + tri + "2" + tri + "3 0 trisolid\n4 1 2 3 4\n5 1 2 3 4\n9 1 2 3 4\n",
         ResultFamily::Stress,
         {4, 9},
         false},
        {"an element the model lacks",
         nodes + "1" + tri + "2" + tri + "12" + tri,
         ResultFamily::Stress,
         {4, 9},
         false},
        {"a node the model lacks before an element it lacks",
         nodes + "1 0 trisolid\n4 1 2 3 4\n8 1 1 1 1\n6 1 1 1 1\n2" + tri + "12" + tri,
         ResultFamily::Stress,
         {4, 9},
         false},
        {"a node after an element the model lacks",
         nodes + "1" + tri + "12 0 trisolid\n9 1 1 1 1\n",
         ResultFamily::Stress,
         {4, 9},
         false},
        {"a file that ends inside an element",
         nodes + "1" + tri + "2 0 trisolid\n4 1 2 3 4\n",
         ResultFamily::Stress,
         {},
         false},
        {"a line that is no element header",
         nodes + "1" + tri + "x y\n2" + tri,
         ResultFamily::Stress,
         {},
         false},
        {"carriage returns and a blank point line",
         "# CRC 1\r\n4 0 0\r\n\r\n1 0 trisolid\r\n4 1 2 3 "
         "4\r\n\r\n6 1 2 3 4\r\n2"
             + tri,
         ResultFamily::Stress,
         {},
         false},
        {"heads, fluxes and discharges",
         "# CRC 1\n4 10 1\n5 11 2\n\n1 0 triwater\n4 1 2 3 4\n"
         "5 1 2 3 4\n6 1 2 3 4\n2 0 triwater\n4 1 2 3 4\n"
         "5 1 2 3 4\n6 1 2 3 4\nNumSections 1\nsection a\n0.25\n",
         ResultFamily::Groundwater,
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = writeText(c.text);
        const ResultRecordLayout layout {c.quadratic, false};
        CResultCacheConverter whole(layout, text, path("whole.cache"), c.mesh);
        // Zero piece threads parse everything on the reading thread, which gives the reference
        // cache and message.
        whole.SetPieceThreads(0);
        const auto expected = whole.Convert(c.family);
        // Whether a case should fail is taken from its name: those naming a node or element the
        // model lacks, or text that ends early.
        const bool faulty
            = QByteArray(c.name).contains("lack") || QByteArray(c.name).contains("ends");
        EXPECT_EQ(expected.textRead, !faulty) << expected.error.toStdString();
        // Pieces from a single byte up to 4096 bytes split lines mid-way and, at the larger sizes,
        // hold one element or several, so faults land in first, middle and last pieces.
        for (const qsizetype bytes : {1, 40, 100, 4096}) {
            SCOPED_TRACE(testing::Message() << "pieces of " << bytes << " bytes");
            CResultCacheConverter pieces(layout, text, path("pieces.cache"), c.mesh);
            pieces.SetPieceThreads(3);
            pieces.SetPieceBytes(bytes);
            const auto outcome = pieces.Convert(c.family);
            EXPECT_EQ(outcome.textRead, expected.textRead);
            EXPECT_EQ(outcome.cacheWritten, expected.cacheWritten);
            EXPECT_EQ(outcome.error.toStdString(), expected.error.toStdString());
            // Caches are compared only on success; on failure only the flags and the message must
            // agree.
            if (expected.textRead)
                EXPECT_TRUE(read(path("pieces.cache")) == read(path("whole.cache")));
        }
    }
}
