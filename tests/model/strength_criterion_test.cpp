/*
 * Tests the bookkeeping that CStrengthCriterion keeps apart from any envelope: the unit code, the
 * active flag, two point lists each with a tag, stored reference, option and integer values,
 * identity transforms and a stored Mohr-Coulomb line. FlatCriterion supplies the pure virtual
 * envelope methods with trivial bodies, so every assertion here concerns base-class state only.
 * FirstList reads the first list back through GetDataCount and GetDataPoints. Each test builds its
 * own criteria, so no state carries from one test to the next.
 */
#include "model/strength_criterion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The smallest criterion there is: the base's bookkeeping with a flat envelope.
class FlatCriterion : public CStrengthCriterion
{
public:
    // Each override returns its argument or a constant, so no envelope arithmetic mixes into the
    // results; GetShearStrength always reports success with a shear of zero.
    double GetSigma3Max() const override { return 1.0; }
    double GetSigma1(double sigma3) const override { return sigma3; }
    double GetSigma3AtNormalStress(double sigmaN) override { return sigmaN; }
    double GetNormalStress(double sigma3) const override { return sigma3; }
    double GetShearStress(double) const override { return 0.0; }
    bool GetShearStrength(double, double &tau) override
    {
        tau = 0.0;
        return true;
    }
    double GetTensileStrength() const override { return 0.0; }
};

// Both arrays are sized to the current count before the read, because GetDataPoints writes nothing
// into an array shorter than the list; when y is given it receives the second coordinates.
std::vector<double> FirstList(const CStrengthCriterion &criterion, std::vector<double> *y = nullptr)
{
    std::vector<double> x(criterion.GetDataCount());
    std::vector<double> yValues(criterion.GetDataCount());
    criterion.GetDataPoints(x, yValues);
    if (y)
        *y = yValues;
    return x;
}

} // namespace

TEST(StrengthCriterionTest, NewCriterionStartsInMegapascalsActiveWithEmptyListsAndUnsetValues)
{
    FlatCriterion criterion;
    // A new criterion is in megapascals, active and has empty lists; DBL_MAX marks the reference
    // value and both instantaneous values as unset, and the option value starts at -1.
    EXPECT_EQ(criterion.GetUnitCode(), kStressUnitMPa);
    EXPECT_TRUE(criterion.GetActiveFlag());
    EXPECT_EQ(criterion.GetDataCount(), 0);
    EXPECT_EQ(criterion.GetDataCount2(), 0);
    EXPECT_EQ(criterion.GetReferenceValue(), DBL_MAX);
    EXPECT_EQ(criterion.GetOptionValue(), -1.0);
    // The setting starts at -5 so the check shows that GetIntegerSetting writes the stored 0
    // rather than leaving its argument alone.
    int setting = -5;
    criterion.GetIntegerSetting(setting);
    EXPECT_EQ(setting, 0);
    EXPECT_EQ(criterion.GetInstantaneousFrictionAngle(), DBL_MAX);
    EXPECT_EQ(criterion.GetInstantaneousCohesion(), DBL_MAX);
    EXPECT_EQ(criterion.GetLastSigma3Solution(), 0.0);
}

TEST(StrengthCriterionTest, UnitCodeChangesOnlyToAnotherValidCode)
{
    struct Case
    {
        int code;
        bool accepted;
        int codeAfter;
    };
    // Codes 8 and -1 are rejected as out of range, and 0 is rejected because it is already the
    // default code; the codes left after a rejection show that the default is 0.
    const Case cases[] = {{8, false, 0}, {-1, false, 0}, {0, false, 0}, {7, true, 7}, {3, true, 3}};
    for (const Case &c : cases) {
        // A fresh criterion for each case, so every case starts from the default code.
        FlatCriterion criterion;
        EXPECT_EQ(criterion.SetUnitCode(c.code), c.accepted) << "code " << c.code;
        EXPECT_EQ(criterion.GetUnitCode(), c.codeAfter) << "code " << c.code;
    }
}

TEST(StrengthCriterionTest, SetDataPointsWithAMissingArrayLeavesTheListAsItWas)
{
    FlatCriterion criterion;
    const std::vector<double> x = {1.0, 2.0};
    const std::vector<double> y = {10.0, 20.0};
    ASSERT_EQ(criterion.SetDataPoints(2, x, y), 2);

    const std::vector<double> three = {4.0, 5.0, 6.0};
    // A missing second array and a second array shorter than the count are both refused, so the
    // two points stored before survive both calls.
    criterion.SetDataPoints(3, three, {});
    criterion.SetDataPoints(3, three, y); // second array too short for three points

    std::vector<double> yOut;
    EXPECT_EQ(FirstList(criterion, &yOut), x);
    EXPECT_EQ(yOut, y);
}

TEST(StrengthCriterionTest, SetDataPointsWithNoPointsEmptiesTheList)
{
    FlatCriterion criterion;
    const std::vector<double> x = {1.0, 2.0};
    criterion.SetDataPoints(2, x, x);
    // A count of zero with empty arrays is accepted: it returns 0 and clears the list instead of
    // being refused like the calls above.
    EXPECT_EQ(criterion.SetDataPoints(0, {}, {}), 0);
    EXPECT_EQ(criterion.GetDataCount(), 0);
}

TEST(StrengthCriterionTest, GetDataPointsIntoTooSmallArraysCopiesNothing)
{
    FlatCriterion criterion;
    const std::vector<double> x = {1.0, 2.0, 3.0};
    criterion.SetDataPoints(3, x, x);
    // xOut has 2 slots for a 3-point list, so the call still returns the count 3 but fills neither
    // array, not even yOut, which is large enough.
    std::vector<double> xOut(2, -1.0);
    std::vector<double> yOut(3, -1.0);
    EXPECT_EQ(criterion.GetDataPoints(xOut, yOut), 3);
    EXPECT_EQ(xOut, std::vector<double>(2, -1.0));
    EXPECT_EQ(yOut, std::vector<double>(3, -1.0));
}

TEST(StrengthCriterionTest, PointAccessOutsideTheListIsIgnoredAndReadsAsNoValue)
{
    FlatCriterion criterion;
    // Allocation creates two points at 0.0; index 2 lies past the end and the second list was
    // never allocated, so those two setters change nothing, their reads give DBL_MAX and the count
    // stays 2.
    criterion.AllocateDataPoints(2);
    criterion.SetDataX(1, 4.5);
    criterion.SetDataY(1, -2.0);
    criterion.SetDataX(2, 9.0);
    criterion.SetDataY2(0, 9.0);
    EXPECT_EQ(criterion.GetDataX(0), 0.0);
    EXPECT_EQ(criterion.GetDataX(1), 4.5);
    EXPECT_EQ(criterion.GetDataY(1), -2.0);
    EXPECT_EQ(criterion.GetDataX(2), DBL_MAX);
    EXPECT_EQ(criterion.GetDataX(-1), DBL_MAX);
    EXPECT_EQ(criterion.GetDataY2(0), DBL_MAX);
    EXPECT_EQ(criterion.GetDataCount(), 2);
}

TEST(StrengthCriterionTest, CopyFromOtherSecondListTakesItsPointsAndItsFirstTag)
{
    FlatCriterion source;
    const std::vector<double> x = {1.0, 2.0, 3.0, 4.0};
    const std::vector<double> y = {-1.0, -2.0, -3.0, -4.0};
    // The source's second list goes into the target's first list, but the tag that comes with it
    // is the source's first tag, 7, not its second, 9.
    source.SetDataPoints2(4, x, y);
    source.SetDataTag(7);
    source.SetDataTag2(9);

    FlatCriterion target;
    EXPECT_EQ(target.CopyDataPointsFromList2(source), 4);
    EXPECT_EQ(target.GetDataTag(), 7);
    std::vector<double> yOut;
    EXPECT_EQ(FirstList(target, &yOut), x);
    EXPECT_EQ(yOut, y);

    // The mirror operation carries the other's second tag.
    FlatCriterion mirror;
    // The source's first list is cut to the single point (1, -1); the copy places it in mirror's
    // second list with the source's second tag.
    source.SetDataPoints(1, x, y);
    EXPECT_EQ(mirror.CopyDataPoints2FromList1(source), 1);
    EXPECT_EQ(mirror.GetDataTag2(), 9);
    EXPECT_EQ(mirror.GetDataX2(0), 1.0);
}

TEST(StrengthCriterionTest, CopiedListIsIndependentOfItsSource)
{
    FlatCriterion source;
    const std::vector<double> x = {1.0, 2.0};
    source.SetDataPoints(2, x, x);
    source.SetDataTag(3);
    FlatCriterion target;
    EXPECT_EQ(target.CopyDataPointsFrom(source), 2);
    // Changing the source after the copy does not reach the target, so the target holds values of
    // its own.
    source.SetDataX(0, 100.0);
    EXPECT_EQ(target.GetDataX(0), 1.0);
    EXPECT_EQ(target.GetDataTag(), 3);
}

TEST(StrengthCriterionTest, CopyFromAnEmptyListEmptiesTheTarget)
{
    FlatCriterion target;
    const std::vector<double> x = {1.0, 2.0};
    target.SetDataPoints2(2, x, x);
    FlatCriterion empty;
    // Copying an empty second list returns 0 and clears the target's second list; its two earlier
    // points are not kept.
    EXPECT_EQ(target.CopyDataPoints2From(empty), 0);
    EXPECT_EQ(target.GetDataCount2(), 0);
}

TEST(StrengthCriterionTest, FreeEmptiesEachListOnItsOwn)
{
    FlatCriterion criterion;
    criterion.AllocateDataPoints(3);
    criterion.AllocateDataPoints2(2);
    // Freeing one list leaves the count of the other list unchanged.
    criterion.FreeDataPoints();
    EXPECT_EQ(criterion.GetDataCount(), 0);
    EXPECT_EQ(criterion.GetDataCount2(), 2);
    criterion.FreeDataPoints2();
    EXPECT_EQ(criterion.GetDataCount2(), 0);
}

TEST(StrengthCriterionTest, MohrCoulombLineGivesNoValueUntilItIsStored)
{
    FlatCriterion criterion;
    double tau = 0.0;
    // Before any values are stored, both Mohr-Coulomb lookups give DBL_MAX.
    criterion.GetMohrCoulombShear(1.0, tau);
    EXPECT_EQ(tau, DBL_MAX);
    EXPECT_EQ(criterion.GetMohrCoulombSigma1(1.0), DBL_MAX);

    const double phi = std::numbers::pi / 6.0; // 30 degrees: (1 + sin) / (1 - sin) = 3
    // With phi = 30 degrees and cohesion 2, tau at sigmaN 3 is tan(phi) * 3 + 2, about 3.732, and
    // sigma1 at sigma3 1 is 2 * 2 * sqrt(3) + 3 * 1, about 9.928.
    criterion.SetMohrCoulombValues(phi, 2.0);
    criterion.GetMohrCoulombShear(3.0, tau);
    EXPECT_NEAR(tau, std::tan(phi) * 3.0 + 2.0, 1e-12);
    EXPECT_NEAR(criterion.GetMohrCoulombSigma1(1.0), 2.0 * 2.0 * std::sqrt(3.0) + 3.0, 1e-12);
}

TEST(StrengthCriterionTest, StoredValuesAndTransformsReturnWhatTheyAreGiven)
{
    FlatCriterion criterion;
    // SetReferenceValue returns the value it stores.
    EXPECT_EQ(criterion.SetReferenceValue(2.5), 2.5);
    EXPECT_EQ(criterion.GetReferenceValue(), 2.5);
    criterion.SetOptionValue(4.0);
    EXPECT_EQ(criterion.GetOptionValue(), 4.0);
    criterion.SetIntegerSetting(6);
    int setting = 0;
    criterion.GetIntegerSetting(setting);
    EXPECT_EQ(setting, 6);
    criterion.SetActiveFlag(false);
    EXPECT_FALSE(criterion.GetActiveFlag());
    // On the base class the three transforms are identities, the zero value and zero count are 0
    // and QueryFlag is false.
    EXPECT_EQ(criterion.TransformValue1(-3.5), -3.5);
    EXPECT_EQ(criterion.TransformValue2(-3.5), -3.5);
    EXPECT_EQ(criterion.TransformValue3(-3.5), -3.5);
    EXPECT_EQ(criterion.GetZeroValue(), 0.0);
    EXPECT_EQ(criterion.GetZeroCount(), 0);
    EXPECT_FALSE(criterion.QueryFlag());

    double first = 1.0, second = 2.0, third = 3.0;
    // The base GetParameters leaves all three arguments as they were passed.
    criterion.GetParameters(first, second, third);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 2.0);
    EXPECT_EQ(third, 3.0);
}
