/*
 * Runs the stored checks in order against the entity manager, handling code 18 itself and sending
 * every other code to the runner. Code 18 deletes each entity of the check's kinds that the runner
 * finds neither crossing nor inside the first external boundary, leaving that boundary itself. It
 * always returns true, so it never stops validation.
 */
#include "model/model_boundary_validator.h"

#include "geometry/manager/entity_manager.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_walk.h"

CModelBoundaryValidator::CModelBoundaryValidator(IBoundaryCheckRunner *runner)
    : m_runner(runner)
{
}

bool CModelBoundaryValidator::Validate()
{
    // With no manager set, validation passes without running any check.
    if (!m_manager)
        return true;
    for (const CBoundaryCheckDefinition &check : m_checks) {
        bool handled = false;
        const bool passed = RunExtraCheck(handled, check);
        if (handled && !passed)
            return false;
        // An unhandled check with no runner installed counts as passed.
        if (!handled && m_runner && !m_runner->RunCheck(check, *m_manager))
            return false;
    }
    return true;
}

bool CModelBoundaryValidator::RunExtraCheck(bool &handled, const CBoundaryCheckDefinition &check)
{
    if (check.code != kOutsideBoundariesRemoved) {
        handled = false;
        return true;
    }
    handled = true;
    return RemoveOutsideBoundaries(check);
}

bool CModelBoundaryValidator::RemoveOutsideBoundaries(const CBoundaryCheckDefinition &check)
{
    // Nothing is removed while the runner collects every failure, or when the check is marked skip
    // or lists no kinds.
    if (!m_manager || !m_runner || check.kinds.empty() || check.skip || m_runner->IsCollectingAll())
        return true;
    CEntity *external = m_manager->GetFirstInList(ModelList::ExternalBoundary);
    if (!external)
        return true;
    for (CEntity *entity : CollectEntitiesOfKinds(*m_manager, check.kinds)) {
        if (entity != external && m_runner->NeitherCrossesNorInside(*entity, *external))
            m_manager->DeleteEntity(entity, true);
    }
    return true;
}
