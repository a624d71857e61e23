// Bolt results: the per-stage tables, value ranges and the "&Copy Bolt Data" text.
#include "comma_decimal_locale.h"
#include "model/results_bolt.h"
#include "support_test_view.h"

#include <gtest/gtest.h>

using supporttest::SupportView;

namespace {

// Adds yield segments from x = 0 to 1.5 and from 1.5 to 3, with codes 2 and 6. It also adds
// element results at distances 0 and 1.5. Their arguments are axial force, axial stress, shear
// force, rock displacement and bolt displacement, in the order the clipboard columns print them.
void AddTwoPoints(CResultsBolt &bolt, int stage)
{
    bolt.AddYieldSegment(stage, 2, 0, 0, 1.5, 0);
    bolt.AddYieldSegment(stage, 6, 1.5, 0, 3, 0);
    bolt.AddElementResult(stage, 0, 0.25, 12.5, 0.001, 0.0005, 0.0002, 1);
    bolt.AddElementResult(stage, 1.5, -0.125, -6.25, 0.002, 0.0015, 0.0012, 2);
}

} // namespace

// Stages 0 to 304 hold results, and an empty or outside stage has upper bound -1. Reading outside
// gives an unset record with axialForce DBL_MAX and elementNumber -1. Additions at stage 305 are
// not kept: stage 304 stays empty and the segment read back has code 0.
TEST(BoltResults, UpperBoundsOfEmptyAndOutsideStagesVisitNothing)
{
    CResultsBolt bolt;
    EXPECT_EQ(bolt.GetElementUpperBound(0), -1);
    EXPECT_EQ(bolt.GetElementUpperBound(305), -1);
    EXPECT_EQ(bolt.GetSegmentUpperBound(305), -1);
    EXPECT_EQ(bolt.GetElementUpperBound(-1), -1);
    const CBoltElementResult unset = bolt.GetElementResult(305, 0);
    EXPECT_EQ(unset.axialForce, DBL_MAX);
    EXPECT_EQ(unset.elementNumber, -1);
    bolt.AddElementResult(305, 0, 1, 1, 1, 1, 1, 1);
    bolt.AddYieldSegment(305, 1, 0, 0, 1, 1);
    EXPECT_EQ(bolt.GetElementUpperBound(304), -1);
    EXPECT_EQ(bolt.GetSegment(305, 0).yieldCode, 0);
}

// Code 3 is stored as 0, while 4 is kept.
TEST(BoltResults, UnknownYieldCodeIsStoredAsNotYielded)
{
    CResultsBolt bolt;
    bolt.AddYieldSegment(0, 3, 0, 0, 1, 0);
    bolt.AddYieldSegment(0, 4, 1, 0, 2, 0);
    EXPECT_EQ(bolt.GetSegment(0, 0).yieldCode, 0);
    EXPECT_EQ(bolt.GetSegment(0, 1).yieldCode, 4);
}

// Quantity 6081 returns the first value argument, 6082 the second, 6085 the third, 6084 the fourth
// and 6083 the fifth. An unknown quantity, or element 1 where stage 1 has only element 0, gives
// DBL_MAX.
TEST(BoltResults, ValuesByQuantity)
{
    CResultsBolt bolt;
    bolt.AddElementResult(1, 0.5, 1, 2, 3, 4, 5, 9);
    EXPECT_EQ(bolt.GetValue(6081, 0, 1), 1);
    EXPECT_EQ(bolt.GetValue(6082, 0, 1), 2);
    EXPECT_EQ(bolt.GetValue(6083, 0, 1), 5);
    EXPECT_EQ(bolt.GetValue(6084, 0, 1), 4);
    EXPECT_EQ(bolt.GetValue(6085, 0, 1), 3);
    EXPECT_EQ(bolt.GetValue(6086, 0, 1), DBL_MAX);
    EXPECT_EQ(bolt.GetValue(6081, 1, 1), DBL_MAX);
}

// Quantity 6085 reads the third value argument, shear force here. Both DBL_MAX and the float
// maximum count as unset, so the bounds stay as they were and both flags drop to false. In the
// second run, over stages 0 to 2, -2.5 lowers the minimum of 0. The 7 does not pass the maximum of
// 8, and stage 3's 9 lies outside the range.
TEST(BoltResults, RangeSkipsUnsetValuesAndReportsWhatChanged)
{
    CResultsBolt bolt;
    bolt.SetQuantity(6085);
    // An end anchored bolt has no shear force: DBL_MAX and the single-precision maximum.
    bolt.AddElementResult(0, 0, 1, 1, DBL_MAX, 0, 0, 1);
    bolt.AddElementResult(1, 0, 1, 1, 3.4028234663852886e38, 0, 0, 1);
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
    bool foundMinimum = true;
    bool foundMaximum = true;
    bolt.AccumulateRange(minimum, maximum, foundMinimum, foundMaximum, 0, 304);
    EXPECT_FALSE(foundMinimum);
    EXPECT_FALSE(foundMaximum);
    EXPECT_EQ(minimum, DBL_MAX);
    EXPECT_EQ(maximum, -DBL_MAX);

    bolt.AddElementResult(2, 0, 0, 0, -2.5, 0, 0, 1);
    bolt.AddElementResult(2, 1, 0, 0, 7, 0, 0, 1);
    bolt.AddElementResult(3, 0, 0, 0, 9, 0, 0, 1);
    minimum = 0;
    maximum = 8;
    bolt.AccumulateRange(minimum, maximum, foundMinimum, foundMaximum, 0, 2);
    EXPECT_TRUE(foundMinimum);
    EXPECT_FALSE(foundMaximum);
    EXPECT_EQ(minimum, -2.5);
    EXPECT_EQ(maximum, 8);
}

// Bolt index 2 prints as "Bolt 3" and stage 1 as "stage 2". Default property type 0 gives three
// value columns. Coordinates print with three decimals, and values print in shortest form.
TEST(BoltResults, ClipboardTextOfAnEndAnchoredBoltHasThreeColumns)
{
    SupportView view;
    CResultsBolt bolt;
    bolt.SetBoltIndex(2);
    bolt.SetStageIn(1);
    bolt.SetStageOut(3);
    AddTwoPoints(bolt, 1);
    EXPECT_EQ(bolt.FormatBoltData(1, &view.model),
              "Bolt 3 on stage 2\r\nBolt Elements\r\nstart_x\tstart_y\tend_x\tend_y\tYielded\r\n"
              "0.000\t0.000\t1.500\t0.000\tTension\r\n"
              "1.500\t0.000\t3.000\t0.000\tTension_and_shear\r\n"
              "\r\ndistance\taxial_force\taxial_stress"
              "\r\n0.000\t0.25\t12.5"
              "\r\n1.500\t-0.125\t-6.25");
}

// Even under a comma locale the text keeps '.' as the decimal point. A tieback lists all six value
// columns, and yield codes 0, 1 and 4 print as No, Yes and Shear.
TEST(BoltResults, ClipboardTextOfATiebackHasSixColumnsUnderACommaLocale)
{
    const CommaDecimalLocale comma;
    SupportView view;
    view.Bolt(1).boltType = CBoltProperty::Tieback;
    CResultsBolt bolt;
    bolt.SetPropertyIndex(1);
    bolt.SetBoltIndex(0);
    AddTwoPoints(bolt, 0);
    bolt.AddYieldSegment(0, 0, 3, 0, 4, 0);
    bolt.AddYieldSegment(0, 1, 4, 0, 5, 0);
    bolt.AddYieldSegment(0, 4, 5, 0, 6, 0);
    const QString text = bolt.FormatBoltData(0, &view.model);
    EXPECT_EQ(text,
              "Bolt 1 on stage 1\r\nBolt Elements\r\nstart_x\tstart_y\tend_x\tend_y\tYielded\r\n"
              "0.000\t0.000\t1.500\t0.000\tTension\r\n"
              "1.500\t0.000\t3.000\t0.000\tTension_and_shear\r\n"
              "3.000\t0.000\t4.000\t0.000\tNo\r\n"
              "4.000\t0.000\t5.000\t0.000\tYes\r\n"
              "5.000\t0.000\t6.000\t0.000\tShear\r\n"
              "\r\ndistance\taxial_force\taxial_stress\tshear_force\trock_displacement"
              "\tbolt_displacement"
              "\r\n0.000\t0.25\t12.5\t0.001\t0.0005\t0.0002"
              "\r\n1.500\t-0.125\t-6.25\t0.002\t0.0015\t0.0012");
}

// Stage 3 equals stage out and stage 0 lies before stage in, so both report "not installed" with a
// one-based number. A stage in of -1 leaves every stage uninstalled.
TEST(BoltResults, ClipboardTextOfAnUninstalledStage)
{
    SupportView view;
    CResultsBolt bolt;
    bolt.SetBoltIndex(4);
    bolt.SetStageIn(1);
    bolt.SetStageOut(3);
    EXPECT_EQ(bolt.FormatBoltData(3, &view.model),
              "Bolt 5 is not installed on stage 4\r\n No data available");
    EXPECT_EQ(bolt.FormatBoltData(0, &view.model),
              "Bolt 5 is not installed on stage 1\r\n No data available");
    bolt.SetStageIn(-1);
    EXPECT_TRUE(bolt.FormatBoltData(2, &view.model).startsWith("Bolt 5 is not installed"));
}

TEST(BoltResults, DiagramStyleSetsTheExtentsClass)
{
    CResultsBolt bolt;
    CSupportDiagramStyle style;
    // The default style gives extents class 53. Turning off peakValue and bars gives 50.
    bolt.SetDiagramStyle(style);
    EXPECT_EQ(bolt.GetExtentsClass(), 53);
    style.peakValue = false;
    style.bars = false;
    bolt.SetDiagramStyle(style);
    EXPECT_EQ(bolt.GetExtentsClass(), 50);
}

// An upper bound of 1 means two elements at stage 2. The clone has two levels: 2011 for part 0,
// the plain bolt level, and 6084 for part 1.
TEST(BoltResults, CloneKeepsResultsAndLevels)
{
    CResultsBolt bolt;
    bolt.SetBoltIndex(1);
    AddTwoPoints(bolt, 2);
    const std::unique_ptr<CSupport_Bolts> copy = bolt.Clone();
    const auto *results = dynamic_cast<const CResultsBolt *>(copy.get());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetElementUpperBound(2), 1);
    EXPECT_EQ(results->GetSegment(2, 1).yieldCode, 6);
    EXPECT_EQ(results->GetNumLevels(), 2);
    EXPECT_EQ(results->GetLevelOfPart(1), 6084);
    EXPECT_EQ(results->GetLevelOfPart(0), 2011);
}

// Over the single stage 0, the first value, 2, sets both ends and the next value, 1, lowers the
// minimum. Both flags end true. The default quantity reads the first value argument.
TEST(BoltResults, RangeFromEmptyBoundsTakesBothEndsOfFallingValues)
{
    CResultsBolt bolt;
    bolt.AddElementResult(0, 0, 2, 0, 0, 0, 0, 1);
    bolt.AddElementResult(0, 1, 1, 0, 0, 0, 0, 1);
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
    bool foundMinimum = false;
    bool foundMaximum = false;
    bolt.AccumulateRange(minimum, maximum, foundMinimum, foundMaximum, 0, 0);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 2);
    EXPECT_TRUE(foundMinimum);
    EXPECT_TRUE(foundMaximum);
}
