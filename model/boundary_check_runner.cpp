/*
 * Adapts the geometry layer's boundary validator to model entities. The validator subclass clones
 * polylines through IModelEntityClone, and MakeCheck turns a check definition into a validation
 * check. RunCheck runs one check at a time and keeps its message and failing entity for the
 * caller.
 */
#include "model/boundary_check_runner.h"

#include "geometry/entities/poly_line.h"
#include "geometry/manager/boundary_validator.h"
#include "model/model_entity_clone.h"

namespace {

// The boundary validator over model entities: pieces are copies of the boundary's own class.
class CModelEntityValidator : public CBoundaryValidator
{
public:
    std::unique_ptr<CPolyLine> ClonePolyline(const CPolyLine &polyline) const override
    {
        const auto *cloneable = dynamic_cast<const IModelEntityClone *>(&polyline);
        // Entities that do not offer model cloning fall back to the base clone; a model clone that
        // is not a polyline yields null.
        if (!cloneable)
            return CBoundaryValidator::ClonePolyline(polyline);
        std::unique_ptr<CEntity> copy = cloneable->CloneEntity();
        auto *copiedPolyline = dynamic_cast<CPolyLine *>(copy.get());
        if (!copiedPolyline)
            return nullptr;
        // Ownership passes from the entity pointer to the polyline pointer over the same object;
        // releasing first keeps it from being deleted twice.
        copy.release();
        return std::unique_ptr<CPolyLine>(copiedPolyline);
    }
};

// A scope-1 definition names its one kind in the kind list and the visited kinds in the second
// list; the others visit their kind list (scope 2) or run once (scope 0).
std::unique_ptr<CValidationCheck> MakeCheck(const CBoundaryCheckDefinition &definition)
{
    if (definition.option == CValidationCheck::PerKindEntity) {
        // A per-kind-entity check needs exactly one kind; anything else yields null, which
        // RunCheck reports as an error.
        if (definition.kinds.size() != 1)
            return nullptr;
        return std::make_unique<CValidationCheck>(definition.code, definition.kinds.front(),
                                                  definition.secondKinds);
    }
    auto check = std::make_unique<CValidationCheck>(
        definition.code, definition.kinds, definition.option == CValidationCheck::PerEntity);
    check->secondaryKinds = definition.secondKinds;
    return check;
}

} // namespace

bool CBoundaryCheckRunner::RunCheck(const CBoundaryCheckDefinition &check, CEntityManager &manager)
{
    // Earlier results are cleared first, so a check that cannot be built leaves only its own
    // message and no failing entity.
    m_lastMessage.clear();
    m_lastFailure = nullptr;
    std::unique_ptr<CValidationCheck> validationCheck = MakeCheck(check);
    if (!validationCheck) {
        m_lastMessage = QStringLiteral("Boundary check %1 names more than one boundary kind.")
                            .arg(check.code);
        return false;
    }
    CModelEntityValidator validator;
    validator.SetEntityManager(&manager);
    validator.AddCheck(std::move(validationCheck));
    return validator.RunValidate(&m_lastMessage, &m_lastFailure);
}

bool CBoundaryCheckRunner::NeitherCrossesNorInside(const CEntity &entity, const CEntity &boundary)
{
    const auto *polyline = dynamic_cast<const CPolyLine *>(&boundary);
    // A boundary that is not a polyline never passes.
    if (!polyline)
        return false;
    return !CBoundaryValidator::IsInsideOrCrossing(*polyline, entity);
}
