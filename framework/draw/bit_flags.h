// Bit-mask tests and a small holder of one flag word.
#pragma once

#include <cstdint>

// An empty mask is always held, so HasAllBits(x, 0) is true for any x.
constexpr bool HasAllBits(std::uint32_t value, std::uint32_t mask)
{
    return (value & mask) == mask;
}
constexpr bool LacksSomeBits(std::uint32_t value, std::uint32_t mask)
{
    // True when at least one bit of mask is clear in value; an empty mask gives false.
    return !HasAllBits(value, mask);
}

class QBX_BitFlags
{
public:
    constexpr QBX_BitFlags() = default;
    constexpr explicit QBX_BitFlags(std::uint32_t word)
        : m_word(word)
    {
    }

    // Replaces the whole word rather than OR-ing bits in; returns *this so calls can be chained.
    QBX_BitFlags &Set(std::uint32_t word)
    {
        m_word = word;
        return *this;
    }
    constexpr std::uint32_t Get() const { return m_word; }
    constexpr bool Test(std::uint32_t mask) const { return HasAllBits(m_word, mask); }

private:
    std::uint32_t m_word = 0;
};
