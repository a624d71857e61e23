#include "geometry/algorithms/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace {

// The 15-bit congruential generator of the common C runtime: state' = 214013 state + 2531011
// modulo 2^32, output bits 16 to 30 of the new state. Computed here in 64 bits.
std::vector<int> CongruentialReference(std::int64_t seed, int count)
{
    std::vector<int> values;
    std::uint64_t state = static_cast<std::uint64_t>(seed) % 4294967296u;
    for (int i = 0; i < count; ++i) {
        state = (214013u * state + 2531011u) % 4294967296u;
        values.push_back(static_cast<int>(state / 65536 % 32768));
    }
    return values;
}

TEST(RandomGenerator, CongruentialSequenceIsTheCRuntimesRand)
{
    // The published first outputs of that generator seeded with 1, the default seed.
    CRandomGenerator generator;
    for (int value : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464})
        EXPECT_EQ(generator.NextInt(), value);

    for (std::int32_t seed : {10116, -12345, 0, 2147483647}) {
        SCOPED_TRACE(seed);
        generator.SetMode(seed, CRandomGenerator::LinearCongruential);
        for (int value : CongruentialReference(seed, 1000))
            ASSERT_EQ(generator.NextInt(), value);
    }
}

TEST(RandomGenerator, CongruentialDoublesAreTheIntegerOver32767)
{
    CRandomGenerator generator;
    generator.SetMode(10116, CRandomGenerator::LinearCongruential);
    for (int value : CongruentialReference(10116, 1000))
        ASSERT_DOUBLE_EQ(generator.NextDouble(), value / 32767.0);
}

// The minimal-standard generator: z' = 69621 z modulo 2^31 - 1, computed here in 64 bits.
std::int64_t MinimalStandardStep(std::int64_t z)
{
    return z * 69621 % 2147483647;
}

TEST(RandomGenerator, ShuffledMinimalStandardDealsOutTheMinimalStandardSequence)
{
    const std::int64_t m = 2147483647;
    // A Bays-Durham shuffle hands out the values of the sequence in another order: each output
    // is a value the sequence has already produced (after its warm-up), and none comes twice.
    for (std::int32_t seed : {10116, 1, 2147483646, -5}) {
        SCOPED_TRACE(seed);
        CRandomGenerator generator;
        generator.SetMode(seed, CRandomGenerator::ShuffledMinimalStandard);
        const int draws = 5000, table = 32, warmUp = 8;
        std::vector<std::int64_t> sequence;
        std::int64_t z = seed < 0 ? seed + m : seed;
        for (int i = 0; i < warmUp + table + draws; ++i)
            sequence.push_back(z = MinimalStandardStep(z));
        std::map<std::int64_t, int> position;
        for (int i = warmUp; i < int(sequence.size()); ++i)
            position[sequence[size_t(i)]] = i;
        std::set<std::int64_t> dealt;
        for (int n = 0; n < draws; ++n) {
            const double v = generator.NextDouble();
            const std::int64_t value = std::llround(v * double(m));
            const auto found = position.find(value);
            ASSERT_NE(found, position.end()) << "draw " << n << " value " << v;
            // Produced by the time of this draw: the table's fill and one step per draw.
            ASSERT_LE(found->second, warmUp + table + n) << "draw " << n;
            ASSERT_TRUE(dealt.insert(value).second) << "draw " << n << " repeats " << value;
        }
    }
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
