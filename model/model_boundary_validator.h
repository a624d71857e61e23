// Checks the boundaries of an older model before the mesh sees them. The geometric checks (vertex
// order, duplicate vertices, overlaps and the crossing tests) are the shared boundary validator's;
// this class runs the list of checks and adds the model's own check 18, which deletes internal
// boundaries lying wholly outside the external boundary.
//
// The shared validator is reached through IBoundaryCheckRunner, which it implements; with no
// runner (before it is installed) its checks pass unchanged.
#pragma once

#include <vector>

class CEntity;
class CEntityManager;

// One check: its code, the kinds it applies to, a second kind list, whether this validator skips
// it, and the check's option.
struct CBoundaryCheckDefinition
{
    int code = 0;
    std::vector<int> kinds;
    std::vector<int> secondKinds;
    bool skip = false;
    int option = 0;
};

class IBoundaryCheckRunner
{
public:
    virtual ~IBoundaryCheckRunner() = default;
    // Runs one of the shared validator's checks over the whole model; false when it failed.
    virtual bool RunCheck(const CBoundaryCheckDefinition &check, CEntityManager &manager) = 0;
    // True when the entity neither crosses the boundary nor has a segment midpoint inside it
    // (the "cannot cross or be inside" test, nothing reported).
    virtual bool NeitherCrossesNorInside(const CEntity &entity, const CEntity &boundary) = 0;
    // True while every failure is collected instead of stopping at the first.
    virtual bool IsCollectingAll() const { return false; }
};

class CModelBoundaryValidator
{
public:
    static constexpr int kOutsideBoundariesRemoved = 18;

    explicit CModelBoundaryValidator(IBoundaryCheckRunner *runner = nullptr);

    void SetEntityManager(CEntityManager *manager) { m_manager = manager; }
    void AddCheck(CBoundaryCheckDefinition check) { m_checks.push_back(std::move(check)); }
    const std::vector<CBoundaryCheckDefinition> &GetChecks() const { return m_checks; }
    // Runs the checks in order; false at the first that fails.
    bool Validate();
    // Handles the model's own check (handled set) and leaves the others to the shared
    // validator (handled cleared, true).
    bool RunExtraCheck(bool &handled, const CBoundaryCheckDefinition &check);

private:
    bool RemoveOutsideBoundaries(const CBoundaryCheckDefinition &check);

    IBoundaryCheckRunner *m_runner = nullptr;
    CEntityManager *m_manager = nullptr;
    std::vector<CBoundaryCheckDefinition> m_checks;
};
