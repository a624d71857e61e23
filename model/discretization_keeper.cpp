/*
 * Gathers the model's boundaries of a configurable set of kinds and carries each segment's
 * discretization point list across changes to them. Save collects the boundaries and records the
 * list and both end vertices of each selected segment that has no coincident segment on an earlier
 * boundary. Restore collects them again, because the boundaries may have changed in between, and
 * writes lists back. A segment that coincides with a segment of an earlier boundary copies that
 * boundary's list; otherwise a saved entry with matching ends supplies it. The order returned by
 * CollectOfKinds decides which boundary counts as earlier.
 */
#include "model/discretization_keeper.h"

#include "geometry/manager/entity_manager.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_walk.h"
#include "model/vexelo_meshable_poly.h"

#include <algorithm>

CEnt_DiscretizationKeeper::CEnt_DiscretizationKeeper(CEntityManager &manager)
    : m_manager(manager)
    , m_kinds({ModelKind::Excavation, ModelKind::External, ModelKind::Material, ModelKind::Stage,
               ModelKind::Joint, ModelKind::StructuralInterface})
{
    SetKind(ModelKind::DiscretizationKeeper);
    SetLevel(ModelLevel::DiscretizationKeeper);
    SetExtentsClass(ExtentsClass::None);
    SetSelectable(false);
}

void CEnt_DiscretizationKeeper::CollectBoundaries()
{
    m_boundaries = CollectOfKinds<CVexeloMeshablePoly>(m_manager, m_kinds);
}

bool CEnt_DiscretizationKeeper::FindCoincidentSegment(int b, int i, CGeoPointArray &points) const
{
    // Boundary 0 has no earlier boundary and an out-of-range index has none either, so both return
    // false.
    if (b <= 0 || b >= int(m_boundaries.size()))
        return false;
    const CVexeloMeshablePoly &boundary = *m_boundaries[std::size_t(b)];
    if (!IsPolySegment(boundary, i))
        return false;
    const CGeoPoint p = SegmentEnd(boundary, i);
    const CGeoPoint q = SegmentStart(boundary, i);
    // Only boundaries before b are searched. Of two coincident segments, the one on the earlier
    // boundary is the source and the later one receives its list.
    for (int e = 0; e < b; ++e) {
        const CVexeloMeshablePoly &earlier = *m_boundaries[std::size_t(e)];
        for (int j = earlier.FirstSegment(); j <= earlier.GetLastIndex(); ++j) {
            if (!IsPolySegment(earlier, j))
                continue;
            const CGeoPoint end = SegmentEnd(earlier, j);
            const CGeoPoint start = SegmentStart(earlier, j);
            // Ends may match in either orientation, compared with IsEqual; the earlier list is
            // copied into points as stored.
            if ((end.IsEqual(p) && start.IsEqual(q)) || (end.IsEqual(q) && start.IsEqual(p))) {
                earlier.GetVertexPointList(j, points);
                return true;
            }
        }
    }
    return false;
}

void CEnt_DiscretizationKeeper::Save()
{
    CollectBoundaries();
    CGeoPointArray scratch;
    for (int b = 0; b < int(m_boundaries.size()); ++b) {
        const CVexeloMeshablePoly &boundary = *m_boundaries[std::size_t(b)];
        for (int i = boundary.FirstSegment(); i <= boundary.GetLastIndex(); ++i) {
            // Only real segments that are selected are saved.
            if (!IsPolySegment(boundary, i) || !boundary.IsSegmentSelected(i))
                continue;
            // A segment shared with an earlier boundary is not saved; Restore gives it that
            // boundary's list instead.
            if (FindCoincidentSegment(b, i, scratch))
                continue;
            CSavedDiscretization saved;
            boundary.GetVertexPointList(i, saved.points);
            saved.end = SegmentEnd(boundary, i);
            saved.start = SegmentStart(boundary, i);
            m_saved.push_back(std::move(saved));
        }
    }
}

void CEnt_DiscretizationKeeper::Restore()
{
    // With nothing saved there is nothing to restore, and the boundaries are not collected again.
    if (m_saved.empty())
        return;
    CollectBoundaries();
    CGeoPointArray points;
    for (int b = 0; b < int(m_boundaries.size()); ++b) {
        CVexeloMeshablePoly &boundary = *m_boundaries[std::size_t(b)];
        for (int i = boundary.FirstSegment(); i <= boundary.GetLastIndex(); ++i) {
            if (!IsPolySegment(boundary, i))
                continue;
            if (FindCoincidentSegment(b, i, points)) {
                boundary.SetVertexPointList(i, points);
                continue;
            }
            const CGeoPoint f = SegmentEnd(boundary, i);
            const CGeoPoint m = SegmentStart(boundary, i);
            bool matched = false;
            // Every saved entry is checked without stopping, so when several match, the last in
            // save order wins.
            for (const CSavedDiscretization &saved : m_saved) {
                if (f.IsEqual(saved.end) && m.IsEqual(saved.start)) {
                    points = saved.points;
                    matched = true;
                } else if (f.IsEqual(saved.start) && m.IsEqual(saved.end)) {
                    points = saved.points;
                    std::reverse(points.begin(), points.end());
                    matched = true;
                }
            }
            // A segment with no match keeps whatever list it already has.
            if (matched)
                boundary.SetVertexPointList(i, points);
        }
    }
}
