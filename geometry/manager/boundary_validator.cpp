/*
 * Runs a list of validation checks over the entities of an entity manager and, unless only
 * collecting, repairs some faults in place. Validate walks the checks in order; a check runs once,
 * or once per entity of its kinds, gathered anew for each check, each time through DispatchCheck
 * and RunCheck with a fresh CValidationContext. The context sends failures either to a single
 * message, with the run stopping at the first failure, or to a CValidationResults list of messages
 * and entities when collecting all. Checks test one polyline, compare a subject with other
 * entities for containment, or compare segments across entities; the repairing checks are in
 * boundary_repair.cpp.
 */
#include "geometry/manager/boundary_validator.h"

#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/segment_intersection.h"
#include "geometry/entities/point_2d.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/boundary_repair.h"
#include "geometry/manager/entity_manager.h"

#include <algorithm>
#include <typeinfo>

namespace {

// Lengths and areas below this count as zero.
constexpr double kZeroMeasure = 1e-9;

QString NameOf(const CEntity &entity)
{
    return entity.GetTypeName(false);
}

// The other entity's name, with "another " first when it has the subject's kind.
QString OtherName(const CEntity &subject, const CEntity &other)
{
    const QString name = NameOf(other);
    return other.GetKind() == subject.GetKind() ? QStringLiteral("another ") + name : name;
}

bool Contains(const CIntArray &kinds, int kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

CGeoPoint PointAt(const CPolyLine &polyline, int i)
{
    const CPolyVertex &v = polyline.GetVertexRef(i);
    return {v.x, v.y};
}

CGeoPoint Midpoint(const CGeoPoint &a, const CGeoPoint &b)
{
    return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

// The segments (k - 1, k) of a polyline with the closing segment as k = 0 when closed, in the
// order the overlap checks visit them.
std::vector<int> SegmentEnds(const CPolyLine &polyline)
{
    std::vector<int> ends;
    if (polyline.GetNumVertices() < 2)
        return ends;
    for (int k = 1; k <= polyline.GetLastIndex(); ++k)
        ends.push_back(k);
    // The closing segment comes last here, so overlaps of the open segments are found first.
    if (polyline.IsClosed())
        ends.push_back(0);
    return ends;
}

void SegmentByEnd(const CPolyLine &polyline, int k, CGeoPoint &start, CGeoPoint &end)
{
    start = PointAt(polyline, k == 0 ? polyline.GetLastIndex() : k - 1);
    end = PointAt(polyline, k);
}

bool InsideOrOn(const CGeoPoint &p, const CGeoPointArray &polygon)
{
    return PointInPointArray(p.x, p.y, polygon, EdgeModeInside);
}

bool StrictlyInside(const CGeoPoint &p, const CGeoPointArray &polygon)
{
    return PointInPointArray(p.x, p.y, polygon, EdgeModeOutside);
}

} // namespace

// --- CValidationCheck

CValidationCheck::CValidationCheck(int checkCode, CIntArray kinds, bool perEntity)
    : code(checkCode)
    , primaryKinds(std::move(kinds))
    , scope(perEntity ? PerEntity : Once)
{
}

// A check run for each entity of entityKind alone; primaryKinds then name the other entities it
// compares against.
CValidationCheck::CValidationCheck(int checkCode, int entityKind, CIntArray kinds)
    : code(checkCode)
    , kind(entityKind)
    , primaryKinds(std::move(kinds))
    , scope(PerKindEntity)
{
}

// Back to an empty check run once; code -1 matches no check of RunCheck.
void CValidationCheck::Reset()
{
    code = -1;
    kind = kUnsetKind;
    primaryKinds.clear();
    secondaryKinds.clear();
    exemptPair.clear();
    scope = Once;
}

// --- CValidationResults

void CValidationResults::Clear()
{
    m_messages.clear();
    m_entities.clear();
}

// Messages and entities are parallel lists, one entity per message, null for a check run once
// without a subject.
void CValidationResults::Append(const QString &message, CEntity *entity)
{
    m_messages.push_back(message);
    m_entities.push_back(entity);
}

// --- CValidationContext

CValidationContext::CValidationContext(const CValidationCheck &check, CEntity *subject,
                                       QString *message, bool collect, CValidationResults *results)
    : m_subject(subject)
    , m_check(check)
    , m_message(message)
    , m_collect(collect)
    , m_results(results)
{
}

// Collecting appends the text with the current subject; otherwise the text overwrites the caller's
// message, so only a check's last report survives.
void CValidationContext::ReportError(const QString &text)
{
    if (m_collect) {
        if (m_results)
            m_results->Append(text, m_subject);
    } else if (m_message) {
        *m_message = text;
    }
}

// Outside collect mode the subject becomes the entity, so that Validate names it as the first
// failure of a check run once, which has no subject of its own.
void CValidationContext::ReportEntityError(CEntity *entity, const QString &text)
{
    if (m_collect) {
        if (m_results)
            m_results->Append(text, entity);
        return;
    }
    m_subject = entity;
    if (m_message)
        *m_message = text;
}

// --- CBoundaryValidator: running the checks

CBoundaryValidator::CBoundaryValidator() = default;
CBoundaryValidator::~CBoundaryValidator() = default;

void CBoundaryValidator::AddCheck(std::unique_ptr<CValidationCheck> check)
{
    if (check)
        m_checks.push_back(std::move(check));
}

// Stops at the first failing check, leaving its text in message.
bool CBoundaryValidator::RunValidate(QString *message, CEntity **firstFailure)
{
    return Validate(message, false, nullptr, firstFailure);
}

bool CBoundaryValidator::Validate(QString *message, bool collect, CValidationResults *results,
                                  CEntity **firstFailure)
{
    // Collecting needs a results list; it is emptied so that the final count covers only this run.
    if (collect) {
        if (!results)
            return false;
        results->Clear();
    }
    if (firstFailure)
        *firstFailure = nullptr;

    // Checks run in the order added, and a later check sees the repairs made by earlier ones.
    for (const auto &held : m_checks) {
        const CValidationCheck &check = *held;
        if (check.scope == CValidationCheck::Once) {
            CValidationContext context(check, nullptr, message, collect, results);
            // In collect mode a failure does not stop the run; the outcome rests on the messages
            // gathered.
            if (!DispatchCheck(context) && !collect) {
                if (firstFailure)
                    *firstFailure = context.GetSubject();
                return false;
            }
            continue;
        }
        if (check.scope != CValidationCheck::PerKindEntity
            && check.scope != CValidationCheck::PerEntity)
            continue;
        // A per-kind check runs over the entities of its single kind, a per-entity check over
        // those of its primary kinds; checks of any other scope are skipped.
        const CIntArray kinds = check.scope == CValidationCheck::PerKindEntity
            ? CIntArray {check.kind}
            : check.primaryKinds;
        // Gathered for every check: a repair of an earlier check may have deleted entities.
        for (CEntity *subject : GetEntitiesOfKinds(kinds)) {
            CValidationContext context(check, subject, message, collect, results);
            if (!DispatchCheck(context) && !collect) {
                if (firstFailure)
                    *firstFailure = subject;
                return false;
            }
        }
    }
    // A collecting run passes only when nothing was reported, so a check that fails without
    // reporting does not count here.
    return collect ? results->GetCount() == 0 : true;
}

bool CBoundaryValidator::DispatchCheck(CValidationContext &context)
{
    const int code = context.GetCheck().code;
    // Codes in the range of the built-in checks go to RunCheck; any other is offered to
    // HandleExtraCheck first.
    if (code >= ValidationCode::VertexOrder && code <= ValidationCode::TrimToBoundary)
        return RunCheck(context);
    bool handled = true;
    const bool answer = HandleExtraCheck(handled, context);
    if (handled)
        return answer;
    // No entity class answers checks of its own, so a subject never passes an unknown code.
    if (context.GetSubject())
        return false;
    return answer;
}

// The base class claims no check, leaving the decision to DispatchCheck.
bool CBoundaryValidator::HandleExtraCheck(bool &handled, CValidationContext &)
{
    handled = false;
    return false;
}

bool CBoundaryValidator::RunCheck(CValidationContext &context)
{
    switch (context.GetCheck().code) {
    case ValidationCode::VertexOrder:
        return CheckVertexOrder(context);
    case ValidationCode::DuplicateVertices:
        return CheckDuplicateVertices(context);
    case ValidationCode::Length:
        return CheckLength(context);
    case ValidationCode::Area:
        return CheckArea(context);
    case ValidationCode::SelfCrossing:
        return CheckSelfCrossing(context);
    case ValidationCode::InsideOrCrossing:
        return CheckInsideOrCrossing(context);
    case ValidationCode::NotInsideOthers:
        return CheckNotInsideOthers(context);
    case ValidationCode::CompletelyInside:
        return CheckCompletelyInside(context);
    case ValidationCode::StrictlyMonotonicX:
        return CheckStrictlyMonotonicX(context);
    case ValidationCode::NoXReversal:
        return CheckNoXReversal(context);
    case ValidationCode::OverlappingSegments:
        return CheckOverlappingSegments(context);
    case ValidationCode::InsertCrossingVertices:
        return InsertCrossingVertices(context);
    case ValidationCode::RemoveSharedSegments:
        return RemoveSharedSegments(context);
    case ValidationCode::TrimToBoundary:
        return TrimToBoundary(context);
    default:
        return false;
    }
}

// --- gathering entities

std::vector<CEntity *> CBoundaryValidator::GetEntitiesOfKinds(const CIntArray &kinds) const
{
    std::vector<CEntity *> entities;
    // Without a manager or kinds nothing is found.
    if (!m_manager || kinds.empty())
        return entities;
    // A single kind of zero or below names a whole manager list by its negation: {0} is list 0,
    // {-2} list 2; a list number of kListCount or more gives nothing.
    if (kinds.size() == 1 && kinds.front() <= 0) {
        const int list = -kinds.front();
        if (list < CEntityManager::kListCount)
            entities = m_manager->GetList(list);
        return entities;
    }
    // Otherwise every entity whose kind is listed, in manager order.
    for (int i = 0; i < m_manager->GetEntityCount(); ++i) {
        CEntity *entity = m_manager->GetEntity(i);
        if (Contains(kinds, entity->GetKind()))
            entities.push_back(entity);
    }
    return entities;
}

std::vector<CEntity *> CBoundaryValidator::CollectEntities(const CIntArray &first,
                                                           const CIntArray *second) const
{
    // An entity whose kind is in both lists appears twice.
    std::vector<CEntity *> entities = GetEntitiesOfKinds(first);
    if (second) {
        const std::vector<CEntity *> more = GetEntitiesOfKinds(*second);
        entities.insert(entities.end(), more.begin(), more.end());
    }
    return entities;
}

std::vector<CEntity *> CBoundaryValidator::GetOtherEntities(const CValidationCheck &check) const
{
    // A per-entity check without a kind of its own compares against its secondary kinds, any other
    // against its primary kinds; only a single-kind list is used, else there are no others and the
    // containment checks pass.
    const bool secondary
        = check.scope == CValidationCheck::PerEntity && check.kind == CValidationCheck::kUnsetKind;
    const CIntArray &kinds = secondary ? check.secondaryKinds : check.primaryKinds;
    if (kinds.size() != 1)
        return {};
    return GetEntitiesOfKinds(kinds);
}

// --- checks 1 to 5, 9 and 10: one polyline

bool CBoundaryValidator::RemoveDuplicateVertices(CPolyLine &polyline)
{
    // A closed polyline must keep three vertices, an open one two; the removal returns false
    // before going below that, possibly after some duplicates are already gone.
    const int minimum = polyline.IsClosed() ? 3 : 2;
    // Walking backwards removes the later vertex of each equal pair, so the indexes still to visit
    // do not shift. Example: closed (0,0), (1,0), (1,0), (0,1), (0,0) loses vertex 2 here, then
    // vertex 0 below because the last repeats the first, leaving (1,0), (0,1), (0,0).
    for (int i = polyline.GetLastIndex(); i >= 1; --i) {
        if (i > polyline.GetLastIndex())
            continue;
        if (!PointAt(polyline, i - 1).IsEqual(PointAt(polyline, i)))
            continue;
        if (polyline.GetNumVertices() <= minimum)
            return false;
        polyline.RemoveVertex(i);
    }
    if (polyline.IsClosed() && polyline.GetNumVertices() > 1
        && PointAt(polyline, polyline.GetLastIndex()).IsEqual(PointAt(polyline, 0))) {
        if (polyline.GetNumVertices() <= minimum)
            return false;
        polyline.RemoveVertex(0);
    }
    return true;
}

bool CBoundaryValidator::CheckVertexOrder(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    if (!polyline)
        return false;
    // Only closed clockwise polylines are at fault; outside collect mode SetOrientation(true) is
    // applied and the check passes without a message.
    if (polyline->IsOpen() || !polyline->IsClockwise())
        return true;
    if (!context.IsCollectingAll()) {
        polyline->SetOrientation(true);
        return true;
    }
    context.ReportError(NameOf(*polyline)
                        + QStringLiteral("'s vertices are not ordered counterclockwise."));
    return false;
}

bool CBoundaryValidator::CheckDuplicateVertices(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    if (!polyline)
        return false;
    bool ok = true;
    // Collecting only looks, comparing neighbours and, when closed, the last vertex with the
    // first; otherwise the duplicates are removed.
    if (context.IsCollectingAll()) {
        const int n = polyline->GetNumVertices();
        for (int i = n - 1; i >= 1 && ok; --i)
            ok = !PointAt(*polyline, i - 1).IsEqual(PointAt(*polyline, i));
        if (ok && polyline->IsClosed() && n > 1)
            ok = !PointAt(*polyline, n - 1).IsEqual(PointAt(*polyline, 0));
    } else {
        ok = RemoveDuplicateVertices(*polyline);
    }
    if (ok)
        return true;
    const int minimum = polyline->IsClosed() ? 3 : 2;
    context.ReportError(QStringLiteral("Duplicate vertices found in %1. This polyline must have "
                                       "at least %2 non-duplicate vertices.")
                            .arg(NameOf(*polyline), QString::number(minimum)));
    return false;
}

bool CBoundaryValidator::CheckLength(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    if (!polyline)
        return false;
    // A length of at least kZeroMeasure passes.
    if (!(polyline->GetLength(polyline->IsClosed()) < kZeroMeasure))
        return true;
    context.ReportError(NameOf(*polyline) + QStringLiteral(" must have length greater than zero."));
    return false;
}

bool CBoundaryValidator::CheckArea(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    // A subject that is not a closed polyline fails without a message.
    if (!polyline || polyline->IsOpen())
        return false;
    if (!(polyline->GetArea() < kZeroMeasure))
        return true;
    context.ReportError(NameOf(*polyline) + QStringLiteral(" must have area greater than zero."));
    return false;
}

bool CBoundaryValidator::CheckSelfCrossing(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    if (!polyline)
        return false;
    if (!polyline->FindSelfCrossing(nullptr))
        return true;
    context.ReportError(NameOf(*polyline) + QStringLiteral(" cannot cross itself."));
    return false;
}

bool CBoundaryValidator::CheckStrictlyMonotonicX(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    if (!polyline)
        return false;
    bool xMonotonic = true;
    bool yMonotonic = true;
    polyline->CheckXMonotonic(xMonotonic, yMonotonic);
    if (xMonotonic)
        return true;
    context.ReportError(NameOf(*polyline)
                        + QStringLiteral(" cannot reverse direction in X coordinate or have two "
                                         "points with the same X coordinate!"));
    return false;
}

bool CBoundaryValidator::CheckNoXReversal(CValidationContext &context)
{
    auto *polyline = dynamic_cast<CPolyLine *>(context.GetSubject());
    if (!polyline)
        return false;
    if (!polyline->HasXReversal())
        return true;
    context.ReportError(NameOf(*polyline)
                        + QStringLiteral(" cannot reverse direction in X coordinate!"));
    return false;
}

// --- checks 6 to 8: containment

bool CBoundaryValidator::IsInsideOrCrossing(const CPolyLine &other, const CEntity &subject)
{
    CGeoPointArray polygon;
    other.GetVertexPoints(polygon);
    // A point subject counts as inside or crossing when the other contains it; qualifying the call
    // with CPolyLine:: uses that class's ContainsPoint and not an override.
    if (const auto *point = dynamic_cast<const C2DPoint *>(&subject)) {
        const CGeoPoint p = point->GetPoint();
        return other.CPolyLine::ContainsPoint(nullptr, p.x, p.y, true);
    }
    const auto *polyline = dynamic_cast<const CPolyLine *>(&subject);
    if (!polyline || polyline->GetNumVertices() < 2)
        return false;

    // Each subject segment is tested against every edge of the other, including the edge from its
    // last vertex back to the first, so the other is treated as a closed ring.
    const int otherCount = other.GetNumVertices();
    bool found = false;
    for (int i = 0; i + 1 < polyline->GetNumVertices(); ++i) {
        const CGeoPoint a = PointAt(*polyline, i);
        const CGeoPoint b = PointAt(*polyline, i + 1);
        for (int j = 0; j < otherCount && otherCount >= 2; ++j) {
            const CGeoPoint c = polygon[std::size_t(j)];
            const CGeoPoint d = polygon[std::size_t((j + 1) % otherCount)];
            CSegmentIntersection intersection;
            intersection.SetFirstSegment(a.x, a.y, b.x, b.y);
            intersection.SetSecondSegment(c.x, c.y, d.x, d.y);
            if (!intersection.Compute())
                continue;
            found = true;
            // A meeting point away from the subject segment's ends is a real crossing; one at a
            // subject vertex only shows that the two touch.
            const CGeoPoint x = intersection.GetPoint();
            if (!x.IsEqual(a) && !x.IsEqual(b))
                return true;
        }
    }
    // With no contact the subject lies wholly on one side, so its first segment's midpoint
    // decides. With contact only at subject vertices, any segment whose midpoint is strictly
    // inside makes it count as inside.
    if (!found)
        return StrictlyInside(Midpoint(PointAt(*polyline, 0), PointAt(*polyline, 1)), polygon);
    for (int i = 0; i + 1 < polyline->GetNumVertices(); ++i) {
        if (StrictlyInside(Midpoint(PointAt(*polyline, i), PointAt(*polyline, i + 1)), polygon))
            return true;
    }
    return false;
}

bool CBoundaryValidator::TestInsideOrCross(CValidationContext &context, const CEntity *other,
                                           CEntity &subject, bool expectInsideOrCross,
                                           const QString &messageStem)
{
    const auto *otherPolyline = dynamic_cast<const CPolyLine *>(other);
    // Others that are not polylines, and the subject itself, pass.
    if (!otherPolyline || other == &subject)
        return true;
    if (IsInsideOrCrossing(*otherPolyline, subject) == expectInsideOrCross)
        return true;
    context.ReportError(NameOf(subject) + messageStem + OtherName(subject, *other));
    return false;
}

bool CBoundaryValidator::CheckInsideOrCrossing(CValidationContext &context)
{
    CEntity *subject = context.GetSubject();
    if (!dynamic_cast<CPolyLine *>(subject) && !dynamic_cast<C2DPoint *>(subject))
        return false;
    const std::vector<CEntity *> others = GetOtherEntities(context.GetCheck());
    if (others.empty())
        return true;
    // Only the first other entity is tested.
    return TestInsideOrCross(context, others.front(), *subject, true,
                             QStringLiteral(" must be completely inside or cross "));
}

bool CBoundaryValidator::CheckNotInsideOthers(CValidationContext &context)
{
    CEntity *subject = context.GetSubject();
    if (!dynamic_cast<CPolyLine *>(subject) && !dynamic_cast<C2DPoint *>(subject))
        return false;
    // Every other entity is tested; the first that the subject crosses or lies inside fails the
    // check.
    for (CEntity *other : GetOtherEntities(context.GetCheck())) {
        if (!TestInsideOrCross(context, other, *subject, false,
                               QStringLiteral(" cannot cross or be inside ")))
            return false;
    }
    return true;
}

bool CBoundaryValidator::CheckCompletelyInside(CValidationContext &context)
{
    CEntity *subject = context.GetSubject();
    auto *point = dynamic_cast<C2DPoint *>(subject);
    auto *polyline = dynamic_cast<CPolyLine *>(subject);
    if (!point && !polyline)
        return false;
    const std::vector<CEntity *> others = GetOtherEntities(context.GetCheck());
    if (others.empty())
        return true;
    const auto *other = dynamic_cast<const CPolyLine *>(others.front());
    // When the first other entity is not a polyline there is nothing to be inside, and the check
    // passes.
    if (!other)
        return true;
    const auto fail = [&] {
        context.ReportError(NameOf(*subject) + QStringLiteral(" must be completely inside ")
                            + NameOf(*other));
        return false;
    };
    if (point) {
        const CGeoPoint p = point->GetPoint();
        return other->CPolyLine::ContainsPoint(nullptr, p.x, p.y, true) ? true : fail();
    }

    CGeoPointArray polygon;
    other->GetVertexPoints(polygon);
    // Every vertex must be inside or on the other; this quick test alone misses segments that
    // leave and come back.
    for (int i = 0; i < polyline->GetNumVertices(); ++i) {
        if (!InsideOrOn(PointAt(*polyline, i), polygon))
            return fail();
    }
    // Working copies noded at their mutual crossings: a segment that leaves the other between
    // two inside vertices has a piece whose midpoint lies outside.
    CPolyLine subjectCopy;
    CPolyLine otherCopy;
    CGeoPointArray points;
    polyline->GetVertexPoints(points);
    subjectCopy.SetVertexPoints(points);
    subjectCopy.SetClosed(polyline->IsClosed());
    otherCopy.SetVertexPoints(polygon);
    otherCopy.SetClosed(other->IsClosed());
    // The copies are plain polylines, so the entities keep their own vertices; repeated vertices
    // are removed first and the results ignored.
    RemoveDuplicateVertices(subjectCopy);
    RemoveDuplicateVertices(otherCopy);
    NodePolylines(subjectCopy, otherCopy, true);
    const int n = subjectCopy.GetNumVertices();
    // Example: a segment from (1,1) to (9,1) in a polygon whose notch dips below y = 1 for 4 < x <
    // 6 gets vertices at x = 4 and x = 6, and the piece midpoint (5,1) is outside, failing the
    // check. The closing segment of a closed subject is reached through (i + 1) % n.
    const int segments = subjectCopy.IsClosed() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const CGeoPoint mid = Midpoint(PointAt(subjectCopy, i), PointAt(subjectCopy, (i + 1) % n));
        if (!InsideOrOn(mid, polygon))
            return fail();
    }
    return true;
}

// --- check 11: overlapping segments

bool CBoundaryValidator::CheckOverlappingSegments(CValidationContext &context)
{
    const CValidationCheck &check = context.GetCheck();
    const CIntArray &exempt = check.exemptPair;
    const bool hasExemptPair = exempt.size() == 2;
    // An exempt pair must name two of the primary kinds, else the check fails without a message.
    if (hasExemptPair
        && (!Contains(check.primaryKinds, exempt[0]) || !Contains(check.primaryKinds, exempt[1])))
        return false;
    // Secondary kinds join when collecting, or always unless m_secondaryKindsOnlyWhenCollecting is
    // set.
    const bool withSecondary = context.IsCollectingAll() || !m_secondaryKindsOnlyWhenCollecting;
    const std::vector<CEntity *> entities
        = CollectEntities(check.primaryKinds, withSecondary ? &check.secondaryKinds : nullptr);

    // Polylines of the exempt pair's two kinds, in either order, are not compared with each other;
    // overlaps within one polyline still count.
    const auto isExempt = [&](const CEntity &a, const CEntity &b) {
        return hasExemptPair
            && ((a.GetKind() == exempt[0] && b.GetKind() == exempt[1])
                || (a.GetKind() == exempt[1] && b.GetKind() == exempt[0]));
    };

    for (std::size_t e = 0; e < entities.size(); ++e) {
        auto *polyline = dynamic_cast<CPolyLine *>(entities[e]);
        if (!polyline)
            continue;
        const int last = polyline->GetLastIndex();
        // Self overlaps need at least three vertices. Segment i, ending at vertex i, is compared
        // with segments b to b + 1 from b = i, that is from the segment after it to the last open
        // one; the closing segment 0 meets every open segment.
        if (polyline->GetNumVertices() > 2) {
            for (int i : SegmentEnds(*polyline)) {
                CGeoPoint a1, a2;
                SegmentByEnd(*polyline, i, a1, a2);
                for (int b = i; b <= last - 1; ++b) {
                    if (!SegmentsOverlap(a1, a2, PointAt(*polyline, b), PointAt(*polyline, b + 1)))
                        continue;
                    // The first overlap found ends the check even when collecting, so one run
                    // reports at most one overlap for this check.
                    context.ReportEntityError(polyline,
                                              QStringLiteral("Segments of ") + NameOf(*polyline)
                                                  + QStringLiteral(" are not allowed to overlap "
                                                                   "with itself"));
                    return false;
                }
            }
        }
        for (int i : SegmentEnds(*polyline)) {
            CGeoPoint a1, a2;
            SegmentByEnd(*polyline, i, a1, a2);
            // Only later entities are compared, so each pair of entities is tested once.
            for (std::size_t f = e + 1; f < entities.size(); ++f) {
                auto *other = dynamic_cast<CPolyLine *>(entities[f]);
                if (!other || isExempt(*polyline, *other))
                    continue;
                for (int j : SegmentEnds(*other)) {
                    CGeoPoint b1, b2;
                    SegmentByEnd(*other, j, b1, b2);
                    if (!SegmentsOverlap(a1, a2, b1, b2))
                        continue;
                    context.ReportEntityError(polyline,
                                              QStringLiteral("Segments of ") + NameOf(*polyline)
                                                  + QStringLiteral(" overlap with segments of ")
                                                  + OtherName(*polyline, *other)
                                                  + QStringLiteral(". This is not allowed"));
                    return false;
                }
            }
        }
    }
    return true;
}

// --- copies

std::unique_ptr<CPolyLine> CBoundaryValidator::ClonePolyline(const CPolyLine &polyline) const
{
    // A subclass copied into a plain polyline would lose its own data and behaviour.
    if (typeid(polyline) != typeid(CPolyLine))
        return nullptr;
    // CopyFrom fills a fresh plain polyline, and the caller owns the copy.
    auto copy = std::make_unique<CPolyLine>();
    copy->CopyFrom(polyline);
    return copy;
}
