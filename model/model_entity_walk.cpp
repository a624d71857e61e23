/*
 * Gathers the manager's entities whose kind is in a list, in index order, for the header's
 * class-narrowing template.
 */
#include "model/model_entity_walk.h"

#include "geometry/manager/entity_manager.h"

#include <algorithm>

std::vector<CEntity *> CollectEntitiesOfKinds(const CEntityManager &manager,
                                              const std::vector<int> &kinds)
{
    std::vector<CEntity *> result;
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        CEntity *entity = manager.GetEntity(i);
        // Null slots are skipped, and duplicate kinds in the list add nothing.
        if (entity && std::find(kinds.begin(), kinds.end(), entity->GetKind()) != kinds.end())
            result.push_back(entity);
    }
    return result;
}
