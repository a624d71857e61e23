// Per-material means at the nodes: one mean per material, unset keys, overflow beyond the
// inline slot, reset, and unset samples.
#include "results/nodal_averager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

void AddOne(CNodalAverager &averager, int node, int key, double value)
{
    const double values[] = {value};
    averager.Add(node, key, values);
}

} // namespace

TEST(NodalAveragerTest, FourMaterialsAtANodeKeepTheirOwnMeans)
{
    CNodalAverager averager(2);
    averager.Resize(3);
    struct Sample
    {
        int key;
        double a, b;
    };
    const std::vector<Sample> samples = {
        {1, 1, 10}, {2, 2, 20}, {1, 3, 30}, {3, 4, 40}, {4, 5, 50}, {4, 7, 70}, {2, 6, 60},
    };
    for (const Sample &s : samples) {
        const double values[] = {s.a, s.b};
        averager.Add(1, s.key, values);
    }
    averager.Finish();
    struct Expected
    {
        int key;
        double a, b;
        int count;
    };
    const Expected expected[] = {{1, 2, 20, 2}, {2, 4, 40, 2}, {3, 4, 40, 1}, {4, 6, 60, 2}};
    for (const Expected &e : expected) {
        EXPECT_EQ(averager.Get(1, e.key, 0), e.a) << e.key;
        EXPECT_EQ(averager.Get(1, e.key, 1), e.b) << e.key;
        EXPECT_EQ(averager.FindSlot(1, e.key), e.count) << e.key;
    }
    EXPECT_EQ(averager.GetFirstKey(1), 1);
    EXPECT_EQ(averager.GetOverflowCount(1), 3);
    EXPECT_EQ(averager.GetOverflowCount(0), 0);
}

TEST(NodalAveragerTest, KeyOrNodeWithoutSamplesReadsUnset)
{
    CNodalAverager averager(1);
    averager.Resize(2);
    AddOne(averager, 0, 1, 5);
    AddOne(averager, 0, 2, 7);
    averager.Finish();
    EXPECT_EQ(averager.Get(0, 3, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(1, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(1, -1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(5, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(0, 1, 1), DBL_MAX); // no such quantity
    EXPECT_EQ(averager.FindSlot(1, 1), 0);
    EXPECT_EQ(averager.GetFirstKey(1), -1);
}

TEST(NodalAveragerTest, SamplesOneTwoSixAverageToThree)
{
    CNodalAverager averager(1);
    averager.Resize(1);
    for (double v : {1.0, 2.0, 6.0})
        AddOne(averager, 0, 9, v);
    EXPECT_EQ(averager.Get(0, 9, 0), 9); // the sum until finished
    averager.Finish();
    EXPECT_EQ(averager.Get(0, 9, 0), 3);
    averager.Finish();
    EXPECT_EQ(averager.Get(0, 9, 0), 3);
}

TEST(NodalAveragerTest, ResetAfterAnOverflowBehavesAsNew)
{
    CNodalAverager averager(1);
    averager.Resize(1);
    for (int key = 1; key <= 5; ++key)
        AddOne(averager, 0, key, key);
    averager.Finish();
    ASSERT_EQ(averager.GetOverflowCount(0), 4);
    averager.Reset();
    EXPECT_EQ(averager.GetOverflowCount(0), 0);
    EXPECT_EQ(averager.Get(0, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.GetFirstKey(0), -1);
    AddOne(averager, 0, 5, 8);
    AddOne(averager, 0, 5, 2);
    averager.Finish();
    EXPECT_EQ(averager.Get(0, 5, 0), 5);
    EXPECT_EQ(averager.FindSlot(0, 5), 2);
    EXPECT_EQ(averager.GetOverflowCount(0), 0);
}

TEST(NodalAveragerTest, UnsetSampleMakesOnlyItsQuantityUnset)
{
    CNodalAverager averager(2);
    averager.Resize(1);
    const double first[] = {DBL_MAX, 4};
    const double second[] = {1, 6};
    averager.Add(0, 1, first);
    averager.Add(0, 1, second);
    averager.Finish();
    EXPECT_EQ(averager.Get(0, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(0, 1, 1), 5);
}

TEST(NodalAveragerTest, SamplesOutsideTheMeshAreIgnored)
{
    CNodalAverager averager(1);
    averager.Resize(2);
    AddOne(averager, -1, 1, 5);
    AddOne(averager, 2, 1, 5);
    const double tooWide[] = {1, 2};
    averager.Add(0, 1, tooWide);
    averager.Finish();
    EXPECT_EQ(averager.FindSlot(0, 1), 0);
    EXPECT_EQ(averager.FindSlot(1, 1), 0);
}
