// Checks the polylines (and points) that make up a model's boundaries before they are meshed:
// vertex order, duplicate vertices, zero length or area, self-crossing, containment in and
// crossing of other boundaries, direction in X and overlapping segments. In single-message mode
// the first failure stops the run and the checks that can mend what they test repair it; in
// collecting mode every failure is listed and nothing is changed. Three further checks repair
// boundaries for meshing (boundary_repair.cpp): vertices at crossings, removal of doubled
// segments and trimming of open boundaries to a closed one.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <climits>
#include <memory>
#include <vector>

class CEntity;
class CEntityManager;
class CPolyLine;

using CIntArray = std::vector<int>;

// The check codes answered by CBoundaryValidator::RunCheck; other codes go to the derived
// validator's HandleExtraCheck.
namespace ValidationCode {
constexpr int VertexOrder = 1;
constexpr int DuplicateVertices = 2;
constexpr int Length = 3;
constexpr int Area = 4;
constexpr int SelfCrossing = 5;
constexpr int InsideOrCrossing = 6;
constexpr int NotInsideOthers = 7;
constexpr int CompletelyInside = 8;
constexpr int StrictlyMonotonicX = 9;
constexpr int NoXReversal = 10;
constexpr int OverlappingSegments = 11;
constexpr int InsertCrossingVertices = 12;
constexpr int RemoveSharedSegments = 13;
constexpr int TrimToBoundary = 14;
} // namespace ValidationCode

// One entry of a validator's check list: what is checked and which entities it visits. A kind
// list holds entity kind codes (> 0), or exactly one value <= 0 naming the entity manager's list
// number minus that value.
class CValidationCheck
{
public:
    static constexpr int kUnsetKind = INT_MAX;
    // Scope 0 runs once without a subject, 1 once per entity of `kind`, 2 once per entity of
    // the primary kinds.
    enum Scope : int { Once = 0, PerKindEntity = 1, PerEntity = 2 };

    CValidationCheck() = default;
    // The list becomes the primary kinds; scope 2 with the flag, else 0.
    CValidationCheck(int checkCode, CIntArray kinds, bool perEntity);
    // Scope 1 over the entities of the one kind; the list becomes the primary kinds.
    CValidationCheck(int checkCode, int entityKind, CIntArray kinds);
    virtual ~CValidationCheck() = default;

    virtual void Reset();

    int code = -1;
    int kind = kUnsetKind;
    CIntArray primaryKinds;
    CIntArray secondaryKinds;
    // Check 11 only: with exactly two kinds, entities of these two kinds are not compared.
    CIntArray exemptPair;
    int scope = Once;
};

// The failures of a collecting run: messages and the entities they concern (null for a failure
// without a subject), in parallel.
class CValidationResults
{
public:
    void Clear();
    void Append(const QString &message, CEntity *entity);
    int GetCount() const { return int(m_messages.size()); }
    const QString &GetMessage(int i) const { return m_messages.at(std::size_t(i)); }
    CEntity *GetEntity(int i) const { return m_entities.at(std::size_t(i)); }

private:
    std::vector<QString> m_messages;
    std::vector<CEntity *> m_entities;
};

// One check applied to one subject, with the place its failure goes to.
class CValidationContext
{
public:
    CValidationContext(const CValidationCheck &check, CEntity *subject, QString *message,
                       bool collect, CValidationResults *results);

    // Collecting: appends the text with the subject; else stores the text as the message.
    void ReportError(const QString &text);
    // Collecting: appends the text with the entity; else the entity becomes the subject (the
    // run's first failure) and the text the message.
    void ReportEntityError(CEntity *entity, const QString &text);
    bool IsCollectingAll() const { return m_collect; }

    CEntity *GetSubject() const { return m_subject; }
    void SetSubject(CEntity *subject) { m_subject = subject; }
    const CValidationCheck &GetCheck() const { return m_check; }

private:
    CEntity *m_subject;
    const CValidationCheck &m_check;
    QString *m_message;
    bool m_collect;
    CValidationResults *m_results;
};

class CBoundaryValidator
{
public:
    CBoundaryValidator();
    virtual ~CBoundaryValidator();
    CBoundaryValidator(const CBoundaryValidator &) = delete;
    CBoundaryValidator &operator=(const CBoundaryValidator &) = delete;

    // Appends a check; the checks run in the order added. Null is ignored.
    void AddCheck(std::unique_ptr<CValidationCheck> check);
    int GetCheckCount() const { return int(m_checks.size()); }
    // The document's entity manager (not owned); set before validating.
    void SetEntityManager(CEntityManager *manager) { m_manager = manager; }
    CEntityManager *GetEntityManager() const { return m_manager; }

    // Runs the checks. Single-message mode (collect false): the first failure stops the run,
    // its text goes to *message (left alone on success or for a failure without text) and its
    // entity to *firstFailure. Collecting mode: every failure is appended to *results (emptied
    // first); without results the call returns false at once. firstFailure may be null.
    virtual bool Validate(QString *message, bool collect, CValidationResults *results,
                          CEntity **firstFailure);
    // Validate in single-message mode.
    bool RunValidate(QString *message, CEntity **firstFailure);

    // For a derived validator's own codes: sets handled and answers the check. The base clears
    // handled and answers false.
    virtual bool HandleExtraCheck(bool &handled, CValidationContext &context);
    // Codes 1 to 14; false for any other code.
    virtual bool RunCheck(CValidationContext &context);
    // RunCheck for codes 1 to 14, else HandleExtraCheck; an unhandled code fails for a subject
    // and takes the hook's answer without one.
    bool DispatchCheck(CValidationContext &context);

    // --- services shared with derived validators
    // The entities of a kind list: for kind codes every entity of those kinds in the entity
    // manager's order (any level, group, visibility or selectability); for one value <= 0 the
    // members of that entity list. Gathered afresh on every call, so entities deleted by an
    // earlier check are never visited.
    std::vector<CEntity *> GetEntitiesOfKinds(const CIntArray &kinds) const;
    // The entities of the first list followed by those of the second (when given).
    std::vector<CEntity *> CollectEntities(const CIntArray &first, const CIntArray *second) const;
    // Whether the subject (a polyline or a point) lies inside or crosses the other polyline.
    static bool IsInsideOrCrossing(const CPolyLine &other, const CEntity &subject);
    // Passes when IsInsideOrCrossing equals the expectation (or there is no other); else
    // reports messageStem + the other's name ("another " first when both have the same kind).
    static bool TestInsideOrCross(CValidationContext &context, const CEntity *other,
                                  CEntity &subject, bool expectInsideOrCross,
                                  const QString &messageStem);
    // Removes the second vertex of every coinciding consecutive pair (vertex 0 for the closing
    // pair), from the end; false as soon as a removal would go below the minimum (2 open,
    // 3 closed).
    static bool RemoveDuplicateVertices(CPolyLine &polyline);

    // --- repairs (boundary_repair.cpp)
    // Cuts an open polyline to its runs of segments whose midpoints lie inside or on the
    // polygon: the first run replaces its geometry, every further run is added to the entity
    // manager as a new entity. A closed polyline, or one wholly inside or wholly outside, is
    // left alone. False, with the polyline unchanged and nothing added, when a piece could not
    // be created.
    bool TrimOpenPolyline(CPolyLine &polyline, const CGeoPointArray &polygon);
    // A new entity of the polyline's own class with everything of it and vertices first to
    // last; null when no such entity can be created.
    std::unique_ptr<CPolyLine> CreateSubPolyline(const CPolyLine &polyline, int first,
                                                 int last) const;
    // A complete copy of the polyline of its own class. The base copies plain polylines only; a
    // validator whose documents hold polyline subclasses overrides it. Null when it cannot.
    virtual std::unique_ptr<CPolyLine> ClonePolyline(const CPolyLine &polyline) const;

protected:
    bool InsertCrossingVertices(CValidationContext &context);
    bool RemoveSharedSegments(CValidationContext &context);
    bool TrimToBoundary(CValidationContext &context);

private:
    bool CheckVertexOrder(CValidationContext &context);
    bool CheckDuplicateVertices(CValidationContext &context);
    bool CheckLength(CValidationContext &context);
    bool CheckArea(CValidationContext &context);
    bool CheckSelfCrossing(CValidationContext &context);
    bool CheckInsideOrCrossing(CValidationContext &context);
    bool CheckNotInsideOthers(CValidationContext &context);
    bool CheckCompletelyInside(CValidationContext &context);
    bool CheckStrictlyMonotonicX(CValidationContext &context);
    bool CheckNoXReversal(CValidationContext &context);
    bool CheckOverlappingSegments(CValidationContext &context);
    // The other list of checks 6 to 8: the secondary kinds of a scope-2 check with its kind
    // unset, else the primary kinds; no others unless it holds exactly one value.
    std::vector<CEntity *> GetOtherEntities(const CValidationCheck &check) const;
    // Splits an open polyline into its runs of unselected segments (or deletes it when every
    // segment is selected); false, nothing changed, when a piece could not be created.
    bool SplitAtSelectedSegments(CPolyLine &polyline);
    // Replaces the polyline by the runs of vertices [first, last]; false, nothing changed,
    // when a piece could not be created.
    bool ReplaceByRuns(CPolyLine &polyline, const std::vector<std::pair<int, int>> &runs);

    std::vector<std::unique_ptr<CValidationCheck>> m_checks;
    CEntityManager *m_manager = nullptr;
    bool m_secondaryKindsOnlyWhenCollecting = true;
};
