/*
 * Records (level, kind, group) triplets until an accepted Add sets the lock, and matches an entity
 * when any one triplet fits it.
 */
#include "geometry/manager/entity_list_filter.h"

#include <algorithm>

bool CEntityListFilter::Add(int level, int kind, int group, bool lock)
{
    if (m_locked)
        return false;
    m_triplets.push_back({kind, group, level});
    m_empty = false;
    // After this is set, every later Add is refused.
    m_locked = lock;
    return true;
}

bool CEntityListFilter::Matches(const CEntity &entity) const
{
    return std::any_of(m_triplets.begin(), m_triplets.end(),
                       [&](const CEntityTriplet &triplet) { return triplet.Fits(entity); });
}
