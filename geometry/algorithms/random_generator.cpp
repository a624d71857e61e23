#include "geometry/algorithms/random_generator.h"

#include <ctime>

namespace {

constexpr std::uint32_t kLcgMultiplier = 214013u;
constexpr std::uint32_t kLcgIncrement = 2531011u;
constexpr double kInverse15Bit = 3.051850947599719e-05; // 1 / 32767

constexpr std::int32_t kModulus = 2147483647; // 2^31 - 1
constexpr std::int32_t kMultiplier = 69621;
constexpr std::int32_t kSchrageQ = 30845; // kModulus / kMultiplier
constexpr std::int32_t kSchrageR = 23902; // kModulus % kMultiplier
constexpr std::int32_t kTableDivisor = 67108864; // 2^26: a 31-bit output picks one of 32 entries
constexpr double kInverseModulus = 4.656612875245797e-10; // 1 / (2^31 - 1)
constexpr int kWarmUpSteps = 8;

} // namespace

void CRandomGenerator::SetMode(std::int32_t seed, int mode)
{
    m_mode = mode != 0 ? LinearCongruential : ShuffledMinimalStandard;
    Seed(seed);
}

void CRandomGenerator::Seed(std::int32_t seed)
{
    if (m_mode != ShuffledMinimalStandard) {
        m_congruential = seed;
        return;
    }
    m_minimalStandard = seed;
    FillShuffleTable();
}

void CRandomGenerator::SeedFromTime()
{
    Seed(static_cast<std::int32_t>(std::time(nullptr)));
}

int CRandomGenerator::NextInt()
{
    // Unsigned arithmetic gives the wrapping 32-bit product; the top bits then match an
    // arithmetic shift of the signed state, as only bits 16 to 30 are kept.
    const std::uint32_t next
        = static_cast<std::uint32_t>(m_congruential) * kLcgMultiplier + kLcgIncrement;
    m_congruential = static_cast<std::int32_t>(next);
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

double CRandomGenerator::NextDouble()
{
    if (m_mode == ShuffledMinimalStandard)
        return NextShuffled();
    return NextInt() * kInverse15Bit;
}

void CRandomGenerator::StepMinimalStandard()
{
    // Schrage's method: no intermediate leaves the 32-bit range for any 32-bit state.
    const std::int32_t s = m_minimalStandard;
    std::int32_t next = kMultiplier * (s % kSchrageQ) - kSchrageR * (s / kSchrageQ);
    if (next < 0)
        next += kModulus;
    m_minimalStandard = next;
}

void CRandomGenerator::FillShuffleTable()
{
    for (int n = static_cast<int>(m_table.size()) + kWarmUpSteps - 1; n >= 0; --n) {
        StepMinimalStandard();
        if (n < static_cast<int>(m_table.size()))
            m_table[static_cast<std::size_t>(n)] = m_minimalStandard;
    }
    m_lastOutput = m_table[0];
}

double CRandomGenerator::NextShuffled()
{
    StepMinimalStandard();
    // Table entries are outputs of a step and so never negative; the mask only keeps a table
    // that was never filled from being read out of range.
    const std::size_t j = static_cast<std::size_t>(m_lastOutput / kTableDivisor) & 31u;
    m_lastOutput = m_table[j];
    m_table[j] = m_minimalStandard;
    return m_lastOutput * kInverseModulus;
}

namespace {

// b limited to the range between a and c, whichever of the two is the smaller.
template<typename T>
T clampBetween(T a, T b, T c)
{
    if (a > c) {
        if (b < c)
            return c;
        if (b > a)
            return a;
        return b;
    }
    if (b < a)
        return a;
    if (b > c)
        return c;
    return b;
}

} // namespace

int ClampInt(int a, int b, int c)
{
    return clampBetween(a, b, c);
}

double Clamp(double a, double b, double c)
{
    return clampBetween(a, b, c);
}
