#include "geometry/algorithms/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RandomGenerator, CongruentialSequenceIsFixed)
{
    CRandomGenerator generator;
    EXPECT_EQ(generator.NextInt(), 41);
    EXPECT_EQ(generator.NextInt(), 18467);
    EXPECT_EQ(generator.NextInt(), 6334);

    generator.SetMode(10116, CRandomGenerator::LinearCongruential);
    const std::vector<int> expected = {305, 14374, 19676, 26214, 17778};
    for (int value : expected)
        EXPECT_EQ(generator.NextInt(), value);
}

TEST(RandomGenerator, CongruentialDoublesAreTheIntegerTimesTheInverseOf32767)
{
    CRandomGenerator generator;
    generator.SetMode(10116, CRandomGenerator::LinearCongruential);
    EXPECT_EQ(generator.NextDouble(), 305 * 3.051850947599719e-05);
    EXPECT_EQ(generator.NextDouble(), 14374 * 3.051850947599719e-05);
    EXPECT_EQ(generator.NextDouble(), 0.6004821924497208);
}

TEST(RandomGenerator, ShuffledMinimalStandardFirstOutputs)
{
    CRandomGenerator generator;
    generator.SetMode(10116, CRandomGenerator::ShuffledMinimalStandard);
    EXPECT_EQ(generator.NextDouble(), 0.18026445954119064);
    EXPECT_EQ(generator.NextDouble(), 0.1804611558003636);
    EXPECT_EQ(generator.NextDouble(), 0.7230399114652722);
    EXPECT_EQ(generator.NextDouble(), 0.14707203169682623);

    generator.Seed(1);
    EXPECT_EQ(generator.NextDouble(), 0.18912101219832944);
    EXPECT_EQ(generator.NextDouble(), 0.4703126631073247);
    EXPECT_EQ(generator.NextDouble(), 0.009607743941996127);
}

TEST(RandomGenerator, RangesOfBothModes)
{
    CRandomGenerator congruential;
    bool sawZero = false;
    bool sawOne = false;
    for (int i = 0; i < 1000000 && !(sawZero && sawOne); ++i) {
        const double v = congruential.NextDouble();
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        sawZero = sawZero || v == 0.0;
        sawOne = sawOne || v == 1.0;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);

    CRandomGenerator shuffled;
    shuffled.SetMode(-12345, CRandomGenerator::ShuffledMinimalStandard);
    for (int i = 0; i < 20000; ++i) {
        const double v = shuffled.NextDouble();
        ASSERT_GT(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
    shuffled.SetMode(0, CRandomGenerator::ShuffledMinimalStandard);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(shuffled.NextDouble(), 0.0);
}

TEST(RandomGenerator, SeedFollowsTheMode)
{
    CRandomGenerator a;
    CRandomGenerator b;
    a.SetMode(99, CRandomGenerator::ShuffledMinimalStandard);
    b.SetMode(5, CRandomGenerator::ShuffledMinimalStandard);
    b.Seed(99);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(Clamp, MedianOfThreeForEitherOrderOfBounds)
{
    EXPECT_EQ(Clamp(0, -5, 100), 0);
    EXPECT_EQ(Clamp(0, 250, 100), 100);
    EXPECT_EQ(Clamp(100, 50, 0), 50);
    EXPECT_EQ(Clamp(100, 150, 0), 100);
    EXPECT_EQ(Clamp(100, -1, 0), 0);
    EXPECT_EQ(Clamp(0, 0.5, 1), 0.5);
    EXPECT_EQ(ClampInt(0, -5, 100), 0);
    EXPECT_EQ(ClampInt(0, 250, 100), 100);
    EXPECT_EQ(ClampInt(100, 50, 0), 50);
    EXPECT_EQ(ClampInt(7, 7, 7), 7);
}

} // namespace
