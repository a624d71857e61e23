#pragma once

// Repeatable pseudo-random numbers for the mesh generator and the sample statistics, and the
// clamps. The sequences are part of the behaviour: a mesh built with the fixed seed must come out
// the same every time, so both generators are defined to the bit.

#include <array>
#include <cstdint>

class CRandomGenerator
{
public:
    // Mode 1: 15-bit linear congruential generator (the default). Mode 0: minimal-standard
    // multiplicative generator behind a Bays-Durham shuffle table.
    enum Mode : std::uint8_t { ShuffledMinimalStandard = 0, LinearCongruential = 1 };

    CRandomGenerator() = default;

    // Sets the mode, then seeds it.
    void SetMode(std::int32_t seed, int mode);
    // Mode 1 seeds the congruential state; mode 0 the minimal-standard state and refills the
    // shuffle table.
    void Seed(std::int32_t seed);
    void SeedFromTime();

    // One congruential step: 0 to 32767.
    int NextInt();
    // Mode 1: NextInt / 32767, in [0, 1]. Mode 0: in (0, 1) for a non-zero seed.
    double NextDouble();

    int GetMode() const { return m_mode; }

private:
    void StepMinimalStandard();
    void FillShuffleTable();
    double NextShuffled();

    std::uint8_t m_mode = LinearCongruential;
    std::int32_t m_congruential = 1;
    std::array<std::int32_t, 32> m_table {};
    std::int32_t m_lastOutput = 0;
    std::int32_t m_minimalStandard = 1;
};

// The middle one of the three values: callers pass (lower bound, value, upper bound), and bounds
// given the wrong way round clamp as well.
int ClampInt(int a, int b, int c);
double Clamp(double a, double b, double c);
