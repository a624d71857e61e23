// Runs the geometry layer's boundary validator for the model's boundary checks: the model's
// validator hands each check it does not answer itself to this runner, and asks it whether an
// internal boundary lies wholly outside the external one. Pieces cut from model boundaries are
// copies of the boundary's own class with all of its data. The text of the last failure is
// kept, so that the caller can report why older boundaries were kept.
#pragma once

#include "model/model_boundary_validator.h"

#include <QString>

class CBoundaryCheckRunner : public IBoundaryCheckRunner
{
public:
    // Single-message mode: the first failure stops the check, repairing checks repair.
    bool RunCheck(const CBoundaryCheckDefinition &check, CEntityManager &manager) override;
    bool NeitherCrossesNorInside(const CEntity &entity, const CEntity &boundary) override;

    // The text of the last failed check; empty when it failed without one.
    const QString &GetLastMessage() const { return m_lastMessage; }
    // The entity the last failure concerns; null when none.
    CEntity *GetLastFailure() const { return m_lastFailure; }

private:
    QString m_lastMessage;
    CEntity *m_lastFailure = nullptr;
};
