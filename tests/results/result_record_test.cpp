// The per-node result record: unset fields, reference displacements, heads by mode and the
// values stored by data id.
#include "document/data_ids.h"
#include "results/result_record.h"
#include "results/result_request.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(ResultRecordTest, FreshRecordAnswersUnset)
{
    const CResultRecord record;
    for (int id : {6015, 6016, 6017, 6037, 6038})
        EXPECT_EQ(record.GetDisplacementValue(id), DBL_MAX) << id;
    for (int id : {6022, 6023, 6028}) {
        EXPECT_EQ(record.GetHeadValue(id, 0), DBL_MAX) << id;
        EXPECT_EQ(record.GetHeadValue(id, 1), DBL_MAX) << id;
    }
    EXPECT_TRUE(record.IsActive());
    EXPECT_EQ(record.GetLinkedNode(), -1);
    EXPECT_TRUE(record.HasNoHeads(0));
    EXPECT_TRUE(record.HasNoHeads(1));
}

TEST(ResultRecordTest, ReferenceDisplacementGivesDifferencesAndKeepsTheAbsolute)
{
    CResultRecord record;
    record.SetDisplacement(5, -2);
    double h = 0, v = 0;
    record.GetAbsoluteDisplacement(h, v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, -2);
    record.SubtractReferenceDisplacement(1, -6);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kHorizontalDisplacement), 4);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kVerticalDisplacement), 4);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kTotalDisplacement), std::sqrt(32.0));
    record.GetAbsoluteDisplacement(h, v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, -2);
    EXPECT_EQ(record.GetDisplacementValue(6099), DBL_MAX);
}

TEST(ResultRecordTest, HeadValuesByMode)
{
    CResultRecord record;
    record.SetHeads(30, 8, 0.01, 0);
    CResultRecord reference;
    reference.SetHeads(28, 6, 0.01, 1);
    record.SetHeads(1, 1, 1, 2); // not a slot set: ignored
    struct Case
    {
        int id, mode;
        double expected;
    };
    const Case cases[] = {
        {dataid::kTotalHead, kModeVisible, 30},
        {dataid::kPressureHead, kModeDisplacementsOnly, 8},
        {dataid::kPorePressure, kModeVisible, 0.08},
        {dataid::kPorePressure, kModeReference, 0.06},
        {dataid::kPorePressure, kModeDifference, 0.08 - 0.06},
        {dataid::kTotalHead, kModeDifference, 2},
        {dataid::kTotalHead, 9, DBL_MAX},
        {dataid::kSigma1, kModeVisible, DBL_MAX},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(record.GetGroundwaterValue(c.id, c.mode, reference), c.expected, 1e-15)
            << c.id << " mode " << c.mode;
    }
    // Without reference heads the difference is unset.
    EXPECT_EQ(record.GetGroundwaterValue(dataid::kTotalHead, kModeDifference, CResultRecord()),
              DBL_MAX);
    EXPECT_FALSE(record.HasNoHeads(0));
    EXPECT_TRUE(record.HasNoHeads(1));
}

TEST(ResultRecordTest, StoredValuesByDataId)
{
    CResultRecord record;
    record.StoreValue(dataid::kSigma1, 3);
    EXPECT_EQ(record.GetValue(), 3);
    record.StoreValue(dataid::kStrengthFactor, 1.5);
    EXPECT_EQ(record.GetValue(), 1.5);
    EXPECT_EQ(record.GetSecondValue(), DBL_MAX);
    record.StoreValue(dataid::kHorizontalGradientAbs, 0.2);
    record.StoreValue(dataid::kVerticalGradient, 0.3);
    record.StoreValue(dataid::kTotalGradient, 0.4);
    record.StoreValue(dataid::kHorizontalPermeability, 1e-6);
    record.StoreValue(dataid::kVerticalPermeability, 2e-6);
    record.StoreValue(dataid::kHorizontalDisplacement, 99); // not stored by id
    EXPECT_EQ(record.GetHorizontalGradient(), 0.2);
    EXPECT_EQ(record.GetVerticalGradient(), 0.3);
    EXPECT_EQ(record.GetTotalGradient(), 0.4);
    EXPECT_EQ(record.GetHorizontalPermeability(), 1e-6);
    EXPECT_EQ(record.GetVerticalPermeability(), 2e-6);
    EXPECT_EQ(record.GetValue(), 1.5);
    EXPECT_EQ(record.GetDisplacementValue(dataid::kHorizontalDisplacement), DBL_MAX);
}
