#include "geometry/manager/entity_manager.h"

void CEntityManager::UpdateDocumentViews(CEntity *hint)
{
    Q_UNUSED(hint);
}
