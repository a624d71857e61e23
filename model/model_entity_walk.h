// Walks over the document's entities by kind, in the entity manager's order.
#pragma once

#include <vector>

class CEntity;
class CEntityManager;

// Every entity whose kind is one of the kinds, in manager order.
std::vector<CEntity *> CollectEntitiesOfKinds(const CEntityManager &manager,
                                              const std::vector<int> &kinds);

// The same, cast to a class; entities of those kinds that are not of the class are left out.
template<class T>
std::vector<T *> CollectOfKinds(const CEntityManager &manager, const std::vector<int> &kinds)
{
    std::vector<T *> result;
    for (CEntity *entity : CollectEntitiesOfKinds(manager, kinds)) {
        if (T *cast = dynamic_cast<T *>(entity))
            result.push_back(cast);
    }
    return result;
}
