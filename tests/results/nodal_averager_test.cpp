// Per-material means at the nodes: one mean per material, unset keys, overflow beyond the
// inline slot, reset, and unset samples.
#include "results/nodal_averager.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <limits>
#include <vector>

namespace {

// Wraps one value as a one-quantity sample for the averagers built with width 1.
void AddOne(CNodalAverager &averager, int node, int key, double value)
{
    const double values[] = {value};
    averager.Add(node, key, values);
}

} // namespace

TEST(NodalAveragerTest, FourMaterialsAtANodeKeepTheirOwnMeans)
{
    // Two quantities per sample and three nodes. Every sample below goes to node 1.
    CNodalAverager averager(2);
    averager.Resize(3);
    struct Sample
    {
        int key;
        double a, b;
    };
    // Key 1 gets (1, 10) and (3, 30), so its mean is (2, 20). Key 4 gets (5, 50) and (7, 70), so
    // its mean is (6, 60). Key 3 has one sample.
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
        // Here FindSlot reads back as the number of samples the key took.
        EXPECT_EQ(averager.FindSlot(1, e.key), e.count) << e.key;
    }
    EXPECT_EQ(averager.GetFirstKey(1), 1);
    // Four keys at one node: the first key is held inline and the other three count as overflow.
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
    // An unknown key, a node with no samples, a negative key and a node beyond the Resize(2) range
    // all read as DBL_MAX.
    EXPECT_EQ(averager.Get(0, 3, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(1, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(1, -1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(5, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(0, 1, 1), DBL_MAX); // no such quantity
    EXPECT_EQ(averager.FindSlot(1, 1), 0);
    // A node without samples has no first key: -1.
    EXPECT_EQ(averager.GetFirstKey(1), -1);
}

TEST(NodalAveragerTest, SamplesOneTwoSixAverageToThree)
{
    CNodalAverager averager(1);
    averager.Resize(1);
    for (double v : {1.0, 2.0, 6.0})
        AddOne(averager, 0, 9, v);
    // Until Finish runs, Get returns the sum 1 + 2 + 6 = 9.
    EXPECT_EQ(averager.Get(0, 9, 0), 9); // the sum until finished
    averager.Finish();
    EXPECT_EQ(averager.Get(0, 9, 0), 3);
    // Finish divides only once: a second call leaves the mean at 3.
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
    // Five keys: one inline, four in overflow.
    ASSERT_EQ(averager.GetOverflowCount(0), 4);
    averager.Reset();
    EXPECT_EQ(averager.GetOverflowCount(0), 0);
    EXPECT_EQ(averager.Get(0, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.GetFirstKey(0), -1);
    AddOne(averager, 0, 5, 8);
    AddOne(averager, 0, 5, 2);
    averager.Finish();
    // After the reset the node has one key with two samples: (8 + 2) / 2 = 5, and no overflow.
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
    // One DBL_MAX sample makes that quantity's mean unset. The other quantity still averages (4 +
    // 6) / 2 = 5.
    EXPECT_EQ(averager.Get(0, 1, 0), DBL_MAX);
    EXPECT_EQ(averager.Get(0, 1, 1), 5);
}

TEST(NodalAveragerTest, SamplesOutsideTheMeshAreIgnored)
{
    CNodalAverager averager(1);
    averager.Resize(2);
    // Nodes -1 and 2 lie outside the two nodes given to Resize.
    AddOne(averager, -1, 1, 5);
    AddOne(averager, 2, 1, 5);
    const double tooWide[] = {1, 2};
    // A two-value sample does not fit a one-quantity averager, and node 0 shows nothing was added.
    averager.Add(0, 1, tooWide);
    averager.Finish();
    EXPECT_EQ(averager.FindSlot(0, 1), 0);
    EXPECT_EQ(averager.FindSlot(1, 1), 0);
}

// The readers' inline add of a fixed width gives the means Add gives, whatever mix of unset,
// huge and ordinary values a node's samples bring, and the same sums for ordinary ones.
TEST(NodalAveragerTest, FixedWidthInlineAddMatchesAddForUnsetAndHugeValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Two of these add up to more than DBL_MAX.
    const double huge = DBL_MAX / 1.5;
    using Sample = std::array<double, 5>;
    const std::vector<std::vector<Sample>> cases = {
        {{1, 2, 3, 4, 0}, {5, -6, 7, 8, 1}, {0.5, 0.25, -3, 1e-300, 0}},
        {{DBL_MAX, 2, 3, 4, 0}, {1, 2, 3, 4, 1}, {-1e289, 2, 3, 4, 1}},
        {{1, 2, 3, 4, 0}, {1, -DBL_MAX, 3, 4, 0}, {1, -1e289, 3, 4, 0}},
        {{1, 2, nan, 4, 0}, {1, 2, 3, 4, 0}},
        {{1, 2, 3, 4, 0}, {1, 2, 3, -inf, 0}, {1, 2, 3, 4, 0}},
        // Each value below DBL_MAX: sums that overflow, and values too large to round away.
        {{huge, 2, 3, 4, 0}, {huge, 2, 3, 4, 0}, {1, 2, 3, 4, 0}, {-huge, 2, 3, 4, 0}},
        {{DBL_MAX, 1e300, 3, 4, 1}, {-huge, -1e300, 3, 4, 1}, {1, 2, 3, 4, 0}},
        {{-1e300, 1e295, 3, 4, 1}, {-1e300, 2, 3, 4, 1}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "case " << c);
        CNodalAverager inlined(5), added(5);
        inlined.Resize(3);
        added.Resize(3);
        // The inline add needs Allocate first; the Add path is used without it.
        inlined.Allocate();
        for (const Sample &sample : cases[c]) {
            ASSERT_TRUE(inlined.AddAllocatedInlineOf<5>(1, 7, sample.data()));
            added.Add(1, 7, sample);
        }
        // A second key at a node that already holds key 7 is refused by the inline add.
        EXPECT_FALSE(inlined.AddAllocatedInlineOf<5>(1, 8, cases[c][0].data()));
        // Only the first case has ordinary values throughout, so only there are the sums before
        // Finish compared.
        if (c == 0) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(inlined.Get(1, 7, i), added.Get(1, 7, i)) << "sum " << i;
        }
        inlined.Finish();
        added.Finish();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(inlined.Get(1, 7, i), added.Get(1, 7, i)) << "quantity " << i;
        // Both paths count every sample of the case under key 7.
        EXPECT_EQ(inlined.FindSlot(1, 7), static_cast<int>(cases[c].size()));
    }
}
