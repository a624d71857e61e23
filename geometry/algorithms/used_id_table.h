#pragma once

// Which of the ids 1 to 20 are taken. What the ids stand for is up to the derived class.

#include <array>

class CUsedIdTable
{
public:
    static constexpr int kMaxId = 20;

    CUsedIdTable() = default;
    virtual ~CUsedIdTable() = default;

    // Frees every id.
    void Clear();
    // Takes the id; false when it lies outside 1 to 20 or is taken already.
    bool Claim(int id);
    bool IsTaken(int id) const;

private:
    std::array<bool, kMaxId> m_used {};
};
