// The filter of one entity list of the entity manager: triplets of (level, kind, group) with the
// wildcards 20, 22 and 21, ORed; the call that locks it makes it final.
#pragma once

#include "geometry/manager/entity_selector.h"

#include <vector>

class CEntity;

class CEntityListFilter
{
public:
    // False (nothing changed) when the filter is locked.
    bool Add(int level, int kind, int group, bool lock);
    bool IsLocked() const { return m_locked; }
    // Set until the first triplet is added.
    bool IsEmpty() const { return m_empty; }
    bool Matches(const CEntity &entity) const;

private:
    bool m_locked = false;
    bool m_empty = true;
    std::vector<CEntityTriplet> m_triplets;
};

// One extra drawing level of a multi-level entity: part j >= 1 of the entity lives at the level.
struct CEntityLevelRecord
{
    CEntity *entity = nullptr;
    int level = 20;
};
