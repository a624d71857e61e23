/*
 * Tests the bolt result readers. Short "name: value" texts are parsed into a table indexed by
 * bolt, bolt element and stage. That table is then turned into per-element values, points and
 * yield counts. The helpers build straight bolts along the x axis and a table of default entries,
 * so each test checks only what its reader fills in. Anchored, bonded and nodal bolts each have a
 * reader. ReadBoltResultFiles applies them per stage file, including the strength-reduction stages
 * that follow the normal ones.
 */
#include "document/support_results_bolts.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Element e runs from x = e to x = e + 1 and is numbered e + 1, as the "id:" values expect. It
// carries 100 + e as the number later reported as its mesh element, so three elements make a bolt
// 3 long.
BoltResultInput straightBolt(int kind, int elements, int install = 0, int removal = 3,
                             double area = 2.0)
{
    BoltResultInput bolt;
    bolt.kind = kind;
    bolt.installStage = install;
    bolt.removalStage = removal;
    bolt.first = QPointF(0, 0);
    bolt.area = area;
    for (int e = 0; e < elements; ++e)
        bolt.elements.push_back({e + 1, 100 + e, QPointF(e + 1.0, 0)});
    return bolt;
}

// The table is indexed [bolt][element][stage] and every entry starts without a result, so an
// element a reader skips keeps hasResult false.
BoltResultTable emptyTable(const std::vector<BoltResultInput> &bolts, int stages)
{
    BoltResultTable table(bolts.size());
    for (size_t b = 0; b < bolts.size(); ++b)
        table[b].assign(bolts[b].elements.size(), std::vector<BoltResultEntry>(size_t(stages)));
    return table;
}

} // namespace

TEST(SupportResultsBoltNamedValue, FindsTheFieldAfterTheName)
{
    QByteArrayView value;
    // The value is the token after the name. The call fails when the name ends the text, when the
    // name is absent, or when it only ends a longer word, as with "xid:" for "id:".
    ASSERT_TRUE(GetBoltNamedValue("id: 7 stress: -1.5e2 yield: 2", "stress:", value));
    EXPECT_EQ(value, QByteArrayView("-1.5e2"));
    EXPECT_FALSE(GetBoltNamedValue("id: 7 stress:", "stress:", value));
    EXPECT_FALSE(GetBoltNamedValue("id: 7", "yield:", value));
    EXPECT_FALSE(GetBoltNamedValue("xid: 7", "id:", value));
}

TEST(SupportResultsBolts, AnchoredBoltLineFillsTheFirstElement)
{
    std::vector<BoltResultInput> bolts {straightBolt(kBoltEndAnchored, 3)};
    auto table = emptyTable(bolts, 1);
    // The two "#" lines are passed over before the bolt line is read.
    BoltResultCursor cursor("# bolt results\n# more\nid: 1 stress: 4 yield: 2\n");
    ReadAnchoredBoltResults(cursor, bolts, 0, table);
    // The single line lands on element 0. Stress 4 fills both stresses, the force is 4 × area 2 =
    // 8, and the end distance is the bolt's full length of 3.
    const BoltResultEntry &entry = table[0][0][0];
    EXPECT_TRUE(entry.hasResult);
    EXPECT_DOUBLE_EQ(entry.startStress, 4);
    EXPECT_DOUBLE_EQ(entry.endStress, 4);
    EXPECT_DOUBLE_EQ(entry.endForce, 8);
    EXPECT_EQ(entry.yieldCode, 2);
    EXPECT_DOUBLE_EQ(entry.endDistance, 3);
    EXPECT_FALSE(table[0][1][0].hasResult);
}

TEST(SupportResultsBolts, BondedBoltAveragesStressAtSharedNodes)
{
    std::vector<BoltResultInput> bolts {straightBolt(kBoltFullyBonded, 2)};
    auto table = emptyTable(bolts, 1);
    // The shared node gets the mean (10 + 20) / 2 = 15, while the free ends keep 10 and 20. Forces
    // are stress times area 2, giving 30 and 40, and the second element spans distances 1 to 2.
    BoltResultCursor cursor("id: 1 stress: 10 yield: 0\nid: 2 stress: 20 yield: 1\n");
    ReadBondedBoltResults(cursor, bolts, 0, table);
    const BoltResultEntry &first = table[0][0][0];
    const BoltResultEntry &second = table[0][1][0];
    EXPECT_TRUE(first.hasResult && second.hasResult);
    EXPECT_DOUBLE_EQ(first.startStress, 10);
    EXPECT_DOUBLE_EQ(first.endStress, 15);
    EXPECT_DOUBLE_EQ(second.startStress, 15);
    EXPECT_DOUBLE_EQ(second.endStress, 20);
    EXPECT_DOUBLE_EQ(first.endForce, 30);
    EXPECT_DOUBLE_EQ(second.startForce, 30);
    EXPECT_DOUBLE_EQ(second.endForce, 40);
    EXPECT_DOUBLE_EQ(second.startDistance, 1);
    EXPECT_DOUBLE_EQ(second.endDistance, 2);
    EXPECT_EQ(second.yieldCode, 1);
}

TEST(SupportResultsBolts, NodalBoltClosingLineReplacesTheEndValues)
{
    std::vector<BoltResultInput> bolts {straightBolt(kBoltTieback, 1)};
    auto table = emptyTable(bolts, 1);
    // "id: 100" is element 0's mesh number and brings its yield code. The first node line gives
    // the start values, and the line after "closing" overwrites the end values. Stress is force
    // over area: 0.5 / 2 = 0.25 and 0.7 / 2 = 0.35.
    BoltResultCursor cursor(
        "id: 100 yield: 4\r\n"
        "id: 1 aforce(MN): 0.5 sforce(MN/m): 0.1 rockdisp.(m): 0.01 boltdisp(m): 0.02\r\n"
        "closing\r\n"
        "id: 2 aforce(MN): 0.7 sforce(MN/m): 0.3 rockdisp.(m): 0.03 boltdisp(m): 0.04\r\n");
    ReadNodalBoltResults(cursor, bolts, 0, kBoltTieback, table);
    const BoltResultEntry &entry = table[0][0][0];
    EXPECT_TRUE(entry.hasResult);
    EXPECT_EQ(entry.yieldCode, 4);
    EXPECT_DOUBLE_EQ(entry.startForce, 0.5);
    EXPECT_DOUBLE_EQ(entry.startStress, 0.25);
    EXPECT_DOUBLE_EQ(entry.endForce, 0.7);
    EXPECT_DOUBLE_EQ(entry.endStress, 0.35);
    EXPECT_DOUBLE_EQ(entry.startShear, 0.1);
    EXPECT_DOUBLE_EQ(entry.endShear, 0.3);
    EXPECT_DOUBLE_EQ(entry.startRockDisplacement, 0.01);
    EXPECT_DOUBLE_EQ(entry.endBoltDisplacement, 0.04);
    EXPECT_DOUBLE_EQ(entry.endDistance, 1);
}

TEST(SupportResultsBolts, NodalBoltWithoutAreaHasNoStressAndShortTextStops)
{
    std::vector<BoltResultInput> bolts {straightBolt(kBoltQueens, 2, 0, 3, 0.0)};
    auto table = emptyTable(bolts, 1);
    // With zero area the stress stays 0. The node line has only aforce and reading stops there, so
    // the yield line for mesh element 101 is never applied.
    BoltResultCursor cursor("id: 100 yield: 0\nid: 1 aforce(MN): 2\nid: 101 yield: 0\n");
    ReadNodalBoltResults(cursor, bolts, 0, kBoltQueens, table);
    EXPECT_TRUE(table[0][0][0].hasResult);
    EXPECT_DOUBLE_EQ(table[0][0][0].startForce, 2);
    EXPECT_DOUBLE_EQ(table[0][0][0].startStress, 0);
    EXPECT_FALSE(table[0][1][0].hasResult);
}

class SupportResultsBoltFiles : public TempEnvironment
{
protected:
    QString write(const QString &name, const QByteArray &text)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
};

TEST_F(SupportResultsBoltFiles, StrengthReductionFilesFollowTheStagesAndBoltsStayInstalled)
{
    // The anchored bolt is read in stages 1 and 2 and the bonded one in stages 0 and 1, that is,
    // where install <= stage < removal.
    std::vector<BoltResultInput> bolts {straightBolt(kBoltEndAnchored, 1, 1, 3),
                                        straightBolt(kBoltFullyBonded, 1, 0, 2)};
    QStringList stages {write("m.x01", "id: 1 stress: 5 yield: 0\n"),
                        write("m.x02", "id: 1 stress: 1\nid: 1 stress: 6\n"),
                        write("m.x03", "id: 1 stress: 2\n")};
    // The second strength-reduction path is never written, so that stage has no file.
    QStringList srf {write("m.y02", "id: 1 stress: 3\n"), path("m.y01")};
    const auto table = ReadBoltResultFiles(bolts, 3, stages, srf);
    // A removal stage equal to the stage count 3 moves past the two strength-reduction stages to
    // 5. A bolt removed earlier keeps its stage.
    EXPECT_EQ(bolts[0].removalStage, 5);
    EXPECT_EQ(bolts[1].removalStage, 2);
    ASSERT_EQ(table[0][0].size(), 5u);
    // Stage 1: only the bonded bolt is installed.
    EXPECT_FALSE(table[0][0][0].hasResult);
    EXPECT_DOUBLE_EQ(table[1][0][0].startStress, 5);
    // Stage 2: anchored first, then bonded, on the same file.
    EXPECT_DOUBLE_EQ(table[0][0][1].startStress, 1);
    EXPECT_DOUBLE_EQ(table[1][0][1].startStress, 6);
    // Stage 3: the bonded bolt is removed.
    EXPECT_DOUBLE_EQ(table[0][0][2].startStress, 2);
    EXPECT_FALSE(table[1][0][2].hasResult);
    // Strength-reduction stages: the first from y02, the second file is missing.
    EXPECT_TRUE(table[0][0][3].hasResult);
    EXPECT_DOUBLE_EQ(table[0][0][3].startStress, 3);
    EXPECT_FALSE(table[0][0][4].hasResult);
}

TEST_F(SupportResultsBoltFiles, CommentOnlyFileLeavesTheStageWithoutResults)
{
    std::vector<BoltResultInput> bolts {straightBolt(kBoltShear, 2, 0, 1)};
    // A file holding only comment lines leaves every element of the stage without a result.
    const auto table = ReadBoltResultFiles(bolts, 1, {write("m.x01", "# nothing\n# here\n")}, {});
    EXPECT_FALSE(table[0][0][0].hasResult);
    EXPECT_FALSE(table[0][1][0].hasResult);
}

TEST(SupportResultsBoltValues, QuantitiesGiveEveryElementStartAndTheLastEnd)
{
    const BoltResultInput bolt = straightBolt(kBoltQueens, 3, 0, 2);
    std::vector<BoltResultInput> bolts {bolt};
    auto table = emptyTable(bolts, 2);
    for (int e = 0; e < 3; ++e) {
        BoltResultEntry &entry = table[0][size_t(e)][1];
        entry.hasResult = true;
        entry.startForce = e;
        entry.endForce = e + 10;
        entry.startShear = -e;
        entry.endShear = -e - 10;
        entry.yieldCode = e == 1 ? 4 : (e == 2 ? 1 : 0);
    }
    // Three elements give four values: each element's start (0, 1, 2) and then the last element's
    // end, 2 + 10 = 12.
    EXPECT_EQ(BoltElementValues(bolt, table[0], 1, kBoltAxialForce),
              (std::vector<double> {0, 1, 2, 12}));
    // Each of these gives an empty list: stage 0 has no results, stage 3 is outside the table, and
    // 6 is not a quantity the function returns.
    EXPECT_TRUE(BoltElementValues(bolt, table[0], 0, kBoltAxialForce).empty());
    EXPECT_TRUE(BoltElementValues(bolt, table[0], 3, kBoltAxialForce).empty());
    EXPECT_TRUE(BoltElementValues(bolt, table[0], 1, 6).empty());

    std::vector<BoltStagePoint> points;
    // There is one point per element start plus one for the bolt's end. The last point belongs to
    // mesh element 102 and holds its end shear of -12.
    ASSERT_TRUE(BoltStagePoints(bolt, table[0], 1, points));
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[3].meshElement, 102);
    EXPECT_DOUBLE_EQ(points[3].values[kBoltShearForce], -12);

    bool failed = false;
    // The yield codes are 0, 4 and 1, so two elements count as yielded, and these codes also set
    // failed.
    EXPECT_EQ(CountYieldedBoltElements(table[0], 1, failed), 2);
    EXPECT_TRUE(failed);
}

TEST(SupportResultsBoltValues, BondedBoltsHaveNoShearOrDisplacements)
{
    const BoltResultInput bolt = straightBolt(kBoltFullyBonded, 1, 0, 1);
    std::vector<BoltResultInput> bolts {bolt};
    auto table = emptyTable(bolts, 1);
    table[0][0][0].hasResult = true;
    table[0][0][0].startStress = 7;
    // Shear is not a bolt quantity for a bonded bolt: the list is empty, and its slot in the
    // points holds DBL_MAX next to the axial stress of 7.
    EXPECT_TRUE(BoltElementValues(bolt, table[0], 0, kBoltShearForce).empty());
    std::vector<BoltStagePoint> points;
    ASSERT_TRUE(BoltStagePoints(bolt, table[0], 0, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].values[kBoltAxialStress], 7);
    EXPECT_EQ(points[0].values[kBoltShearForce], DBL_MAX);
    bool failed = false;
    EXPECT_EQ(CountYieldedBoltElements(table[0], 0, failed), 0);
    EXPECT_FALSE(failed);
}
