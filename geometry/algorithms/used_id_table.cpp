/*
 * Keeps ids 1 to 20 in a zero-based array, so id n lives at index n - 1.
 */
#include "geometry/algorithms/used_id_table.h"

void CUsedIdTable::Clear()
{
    m_used.fill(false);
}

bool CUsedIdTable::Claim(int id)
{
    if (id < 1 || id > kMaxId || m_used[id - 1])
        return false;
    m_used[id - 1] = true;
    return true;
}

bool CUsedIdTable::IsTaken(int id) const
{
    return id >= 1 && id <= kMaxId && m_used[id - 1];
}
