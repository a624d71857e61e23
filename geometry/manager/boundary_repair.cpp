/*
 * Inserts vertices where polylines cross or overlap, and repairs boundary entities by cutting
 * polylines into pieces. Noding builds one CSegmentSplitTable per polyline from its current
 * vertices, lets RecordSegmentCrossing add points to the lists of each pair of segments, and only
 * then calls InsertInto, so the polyline must not change between Build and InsertInto.
 * CSharedSegmentTable gathers coinciding segments into rows; Resolve picks the members to take out
 * and MarkSegments selects them. The validator's repairs either node polylines in place or replace
 * a polyline by runs of its vertices, the first run overwriting it and the rest handed to the
 * entity manager as new entities.
 */
#include "geometry/manager/boundary_repair.h"

#include "geometry/algorithms/planar_geometry.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/boundary_validator.h"
#include "geometry/manager/entity_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

CGeoPoint PointAt(const CPolyLine &polyline, int i)
{
    const CPolyVertex &v = polyline.GetVertexRef(i);
    return {v.x, v.y};
}

// Segment i of a polyline: vertex i to i + 1, or the closing segment for the last index of a
// closed polyline. False when it does not exist.
bool SegmentAt(const CPolyLine &polyline, int i, CGeoPoint &start, CGeoPoint &end)
{
    const int n = polyline.GetNumVertices();
    if (n < 2 || i < 0 || i >= n)
        return false;
    // Example: with 4 vertices, index 3 is the closing segment from vertex 3 to vertex 0 when
    // closed, and no segment at all when open.
    if (i == n - 1 && !polyline.IsClosed())
        return false;
    start = PointAt(polyline, i);
    end = PointAt(polyline, (i + 1) % n);
    return true;
}

// The new vertex gets the defaults of CPolyVertex::At (unselected, segment enabled, id -1), not
// the flags or id of a neighbouring vertex.
void Record(CSegmentSplitList &list, const CGeoPoint &p, double parameter)
{
    list.AddSorted({CPolyVertex::At(p.x, p.y), parameter});
}

// Each segment's bounding box is grown by widen on every side, so boxes up to twice widen apart
// still count as overlapping; this cheap test comes before the exact intersection.
bool BoxesOverlap(const CGeoPoint &a, const CGeoPoint &b, const CGeoPoint &c, const CGeoPoint &d,
                  double widen)
{
    return std::min(a.x, b.x) - widen <= std::max(c.x, d.x) + widen
        && std::min(c.x, d.x) - widen <= std::max(a.x, b.x) + widen
        && std::min(a.y, b.y) - widen <= std::max(c.y, d.y) + widen
        && std::min(c.y, d.y) - widen <= std::max(a.y, b.y) + widen;
}

struct Range
{
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
};

// An empty polyline gives the all-zero range; the only caller here checks for at least two
// vertices first.
Range VertexRange(const CPolyLine &polyline)
{
    Range r;
    const CPolyVertexArray &vertices = polyline.GetVertices();
    if (vertices.empty())
        return r;
    r.minX = r.maxX = vertices.front().x;
    r.minY = r.maxY = vertices.front().y;
    for (const CPolyVertex &v : vertices) {
        r.minX = std::min(r.minX, v.x);
        r.maxX = std::max(r.maxX, v.x);
        r.minY = std::min(r.minY, v.y);
        r.maxY = std::max(r.maxY, v.y);
    }
    return r;
}

// True when both segments join the same pair of end points, in the same or opposite direction, as
// IsEqual decides.
bool SegmentsShared(const CGeoPoint &a1, const CGeoPoint &a2, const CGeoPoint &b1,
                    const CGeoPoint &b2)
{
    return (a1.IsEqual(b1) && a2.IsEqual(b2)) || (a1.IsEqual(b2) && a2.IsEqual(b1));
}

// The segments (k - 1, k) of a polyline, the closing one as k = 0 when closed.
std::vector<int> SegmentEnds(const CPolyLine &polyline)
{
    std::vector<int> ends;
    if (polyline.GetNumVertices() < 2)
        return ends;
    // The closing segment is listed first, so in RemoveSharedSegments it is compared with every
    // open segment of its own polyline (all ends above 0).
    if (polyline.IsClosed())
        ends.push_back(0);
    for (int k = 1; k <= polyline.GetLastIndex(); ++k)
        ends.push_back(k);
    return ends;
}

void SegmentByEnd(const CPolyLine &polyline, int k, CGeoPoint &start, CGeoPoint &end)
{
    // k = 0 takes the last vertex as start, giving the closing segment; SegmentEnds only yields 0
    // for closed polylines.
    start = PointAt(polyline, k == 0 ? polyline.GetLastIndex() : k - 1);
    end = PointAt(polyline, k);
}

} // namespace

// --- split lists and tables

void CSegmentSplitList::AddSorted(const CSplitPoint &point)
{
    // larger is the first entry whose parameter exceeds the new one by more than kSameParameter,
    // so only the entry just before it can be too close. Example: list {0, 0.5} and new 0.3 insert
    // between them; new 0.5 + 1e-10 finds larger at the end, the 0.5 entry lies within 1e-9 and
    // the point is dropped. The seed at parameter 0 likewise drops points within 1e-9 of the start
    // vertex.
    const auto larger = std::find_if(m_points.begin(), m_points.end(), [&](const CSplitPoint &e) {
        return e.parameter - point.parameter > kSameParameter;
    });
    if (larger != m_points.begin()) {
        const CSplitPoint &before = *(larger - 1);
        if (std::fabs(before.parameter - point.parameter) <= kSameParameter)
            return;
    }
    m_points.insert(larger, point);
}

void CSegmentSplitTable::Build(const CPolyLine &polyline)
{
    // assign discards lists of an earlier Build; each list is seeded with the vertex itself at
    // parameter 0, which is never inserted again but keeps coinciding points out.
    m_lists.assign(std::size_t(polyline.GetNumVertices()), CSegmentSplitList());
    for (int i = 0; i < polyline.GetNumVertices(); ++i)
        m_lists[std::size_t(i)].AddSorted({polyline.GetVertexRef(i), 0.0});
}

void CSegmentSplitTable::InsertInto(CPolyLine &polyline) const
{
    // Lists holding only their seed mean nothing was recorded, and the polyline is left untouched.
    const bool any = std::any_of(m_lists.begin(), m_lists.end(),
                                 [](const CSegmentSplitList &list) { return list.GetSize() > 1; });
    if (!any)
        return;
    // inserted shifts each original index by the vertices already added in front of it. Example:
    // list sizes {2, 1, 3} on a 3-vertex polyline insert at 1 (after vertex 0), then at 2 + 1 + 1
    // = 4 and 2 + 2 + 1 = 5, after vertex 2; the last list's points land on the closing segment
    // back to vertex 0.
    int inserted = 0;
    for (int i = 0; i < int(m_lists.size()); ++i) {
        const CSegmentSplitList &list = m_lists[std::size_t(i)];
        // Entry 0 is the seed and is skipped; the others follow in increasing parameter, each
        // right after the previous one.
        for (int k = 1; k < list.GetSize(); ++k) {
            polyline.InsertVertex(i + inserted + 1, list.GetAt(k).vertex);
            ++inserted;
        }
    }
}

// --- noding

void RecordSegmentCrossing(const CPolyLine &p, const CPolyLine &q, int i, int j,
                           CSegmentSplitList &listP, CSegmentSplitList &listQ)
{
    CGeoPoint a, b, c, d;
    if (!SegmentAt(p, i, a, b) || !SegmentAt(q, j, c, d))
        return;
    // Zero-length segments have no direction and are neither split nor used to split.
    if (a.IsEqual(b) || c.IsEqual(d))
        return;
    // Each segment gets its own tolerance from its coordinates; the larger one widens the box
    // test.
    const double t1 = RelativeTolerance(a.x, a.y, b.x, b.y);
    const double t2 = RelativeTolerance(c.x, c.y, d.x, d.y);
    if (!BoxesOverlap(a, b, c, d, std::max(t1, t2)))
        return;

    double x = 0.0, y = 0.0, s = 0.0, t = 0.0;
    // s and t are the crossing's parameters along p's and q's segment, recorded into listP and
    // listQ respectively.
    const int code = IntersectLines(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x, y, s, 0.0, &t);
    // Parallel segments have no single crossing; instead each end of one segment lying on the
    // other, more than the tolerance in parameter from its ends, splits it, so collinear overlaps
    // get vertices at each other's ends. Example: a from 0 to 10 and c..d from 4 to 20 on one
    // line: c splits a at 0.4 and b splits c..d at 0.375.
    if (code == LinesParallel) {
        for (const CGeoPoint &end : {c, d}) {
            double at = -1.0;
            if (PointOnSegment(end, a, b, &at, t1) && at > t1 && at < 1.0 - t1)
                Record(listP, end, at);
        }
        for (const CGeoPoint &end : {a, b}) {
            double at = -1.0;
            if (PointOnSegment(end, c, d, &at, t2) && at > t2 && at < 1.0 - t2)
                Record(listQ, end, at);
        }
        return;
    }
    // Only crossings on both segments count; a crossing at a segment's own end vertex is not
    // recorded for that segment, since the vertex already exists, but may still split the other
    // segment.
    if (code != LinesMeetOnBoth)
        return;
    const CGeoPoint crossing(x, y);
    if (!crossing.IsEqual(a) && !crossing.IsEqual(b))
        Record(listP, crossing, s);
    if (!crossing.IsEqual(c) && !crossing.IsEqual(d))
        Record(listQ, crossing, t);
}

void NodeOpenPolyline(CPolyLine &polyline)
{
    // Closed polylines are not self-noded here; two vertices make only one segment.
    if (polyline.IsClosed() || polyline.GetNumVertices() <= 2)
        return;
    CSegmentSplitTable table;
    table.Build(polyline);
    const int last = polyline.GetLastIndex();
    // An open polyline has segments 0 to last - 1 and each pair i < j is tested once, adjacent
    // ones included, where a crossing at the shared vertex adds nothing and only a doubling back
    // can add points.
    for (int i = 0; i <= last - 1; ++i) {
        for (int j = i + 1; j <= last - 1; ++j)
            RecordSegmentCrossing(polyline, polyline, i, j, table.GetList(i), table.GetList(j));
    }
    // Both lists of every pair come from one table, so all points are inserted together after
    // every pair was tested against the unchanged polyline.
    table.InsertInto(polyline);
}

void NodePolylines(CPolyLine &a, CPolyLine &b, bool selfFirst)
{
    // The same object is ignored here; self crossings are NodeOpenPolyline's job.
    if (&a == &b)
        return;
    if (selfFirst) {
        NodeOpenPolyline(a);
        NodeOpenPolyline(b);
    }
    if (a.GetNumVertices() < 2 || b.GetNumVertices() < 2)
        return;
    const Range ra = VertexRange(a);
    const Range rb = VertexRange(b);
    double largest = 0.0;
    for (double v : {ra.minX, ra.maxX, ra.minY, ra.maxY, rb.minX, rb.maxX, rb.minY, rb.maxY})
        largest = std::max(largest, std::fabs(v));
    // The tolerance grows with the largest absolute coordinate of either polyline, with 1e-9 as
    // the floor. Example: coordinates up to 5000 give 5e-6, and the pair is skipped when their
    // ranges lie more than twice that apart on either axis.
    const double tol = std::max(1e-9, 1e-9 * largest);
    if (ra.maxX + tol < rb.minX - tol || rb.maxX + tol < ra.minX - tol
        || ra.maxY + tol < rb.minY - tol || rb.maxY + tol < ra.minY - tol)
        return;

    CSegmentSplitTable ta;
    CSegmentSplitTable tb;
    ta.Build(a);
    tb.Build(b);
    // Every vertex index of each polyline is tried, and SegmentAt turns the last index of an open
    // polyline into no segment. Both tables are filled before either polyline changes.
    for (int i = 0; i < a.GetNumVertices(); ++i) {
        for (int j = 0; j < b.GetNumVertices(); ++j)
            RecordSegmentCrossing(a, b, i, j, ta.GetList(i), tb.GetList(j));
    }
    ta.InsertInto(a);
    tb.InsertInto(b);
}

// --- shared segments

int CSharedSegmentTable::FindOrAddRow(const CGeoPoint &a, const CGeoPoint &b)
{
    // Linear search; the first row joining the same end points in either direction is reused.
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const CSharedSegment &row = m_rows[std::size_t(r)];
        if (SegmentsShared(row.first, row.second, a, b))
            return r;
    }
    CSharedSegment row;
    row.first = a;
    row.second = b;
    m_rows.push_back(std::move(row));
    return int(m_rows.size()) - 1;
}

void CSharedSegmentTable::AddMember(int row, CEntity *entity, int segment)
{
    // An out-of-range row is ignored; entities and segments stay parallel, one entry per member.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[std::size_t(row)].entities.push_back(entity);
    m_rows[std::size_t(row)].segments.push_back(segment);
}

void CSharedSegmentTable::Resolve(const std::vector<int> &primaryKinds)
{
    const auto isPrimary = [&](const CEntity *entity) {
        return std::find(primaryKinds.begin(), primaryKinds.end(), entity->GetKind())
            != primaryKinds.end();
    };
    // Members are compared as (entity, segment) pairs and the first occurrence kept, since a pair
    // is added again for every segment it coincides with.
    for (CSharedSegment &row : m_rows) {
        std::vector<CEntity *> entities;
        std::vector<int> segments;
        for (std::size_t m = 0; m < row.entities.size(); ++m) {
            bool repeated = false;
            for (std::size_t k = 0; k < entities.size() && !repeated; ++k)
                repeated = entities[k] == row.entities[m] && segments[k] == row.segments[m];
            if (repeated)
                continue;
            entities.push_back(row.entities[m]);
            segments.push_back(row.segments[m]);
        }
        // What remains are the members whose segments get selected and cut out. With a primary
        // member present, every primary member keeps its segment and all others lose theirs;
        // otherwise only the last member keeps its segment. Example: (A,3), (B,5), (A,3) with no
        // primary kind become (A,3), (B,5), then (B,5) is dropped and only A's segment 3 is
        // marked.
        if (std::any_of(entities.begin(), entities.end(), isPrimary)) {
            std::vector<CEntity *> keptEntities;
            std::vector<int> keptSegments;
            for (std::size_t m = 0; m < entities.size(); ++m) {
                if (isPrimary(entities[m]))
                    continue;
                keptEntities.push_back(entities[m]);
                keptSegments.push_back(segments[m]);
            }
            entities = std::move(keptEntities);
            segments = std::move(keptSegments);
        } else if (!entities.empty()) {
            entities.pop_back();
            segments.pop_back();
        }
        row.entities = std::move(entities);
        row.segments = std::move(segments);
    }
}

void CSharedSegmentTable::MarkSegments() const
{
    for (const CSharedSegment &row : m_rows) {
        for (std::size_t m = 0; m < row.entities.size(); ++m) {
            // Members that are not polylines are skipped; the index is the segment ending at that
            // vertex, as SegmentEnds numbers them.
            if (auto *polyline = dynamic_cast<CPolyLine *>(row.entities[m]))
                polyline->SetSegmentSelected(row.segments[m], true);
        }
    }
}

// --- the repairing checks of the validator

namespace {

QString PiecesFailedMessage(const CEntity &entity)
{
    return entity.GetTypeName(false) + QStringLiteral(" could not be split into its pieces.");
}

// Keeps the order of entities and skips any that are not polylines.
std::vector<CPolyLine *> Polylines(const std::vector<CEntity *> &entities)
{
    std::vector<CPolyLine *> polylines;
    for (CEntity *entity : entities) {
        if (auto *polyline = dynamic_cast<CPolyLine *>(entity))
            polylines.push_back(polyline);
    }
    return polylines;
}

} // namespace

std::unique_ptr<CPolyLine> CBoundaryValidator::CreateSubPolyline(const CPolyLine &polyline,
                                                                 int first, int last) const
{
    // The vertex range is inclusive and must lie within the polyline.
    if (first < 0 || last < first || last > polyline.GetLastIndex())
        return nullptr;
    // A null copy (ClonePolyline refuses subclasses) or one whose vertex count differs means
    // failure.
    std::unique_ptr<CPolyLine> piece = ClonePolyline(polyline);
    if (!piece || piece->GetNumVertices() != polyline.GetNumVertices())
        return nullptr;
    // Trailing vertices go first, so removing vertex 0 a fixed number of times afterwards leaves
    // exactly first..last. Example: 6 vertices, first 2, last 4: vertex 5 goes, then vertex 0
    // twice, keeping the old vertices 2, 3 and 4.
    for (int i = piece->GetLastIndex(); i > last; --i)
        piece->RemoveVertex(i);
    for (int i = 0; i < first; ++i)
        piece->RemoveVertex(0);
    return piece;
}

bool CBoundaryValidator::ReplaceByRuns(CPolyLine &polyline,
                                       const std::vector<std::pair<int, int>> &runs)
{
    // An empty run list leaves the polyline unchanged and counts as success.
    if (runs.empty())
        return true;
    // Every piece is made before anything changes, so a failure leaves the polyline whole.
    std::vector<std::unique_ptr<CPolyLine>> pieces;
    for (const auto &[first, last] : runs) {
        pieces.push_back(CreateSubPolyline(polyline, first, last));
        if (!pieces.back())
            return false;
    }
    // Extra pieces need the manager to take them, so without one only a single run can be applied.
    if (pieces.size() > 1 && !m_manager)
        return false;
    // The original entity keeps its identity and takes the first piece's contents; each later
    // piece is handed to the manager as a new entity.
    polyline.CopyFrom(*pieces.front());
    for (std::size_t k = 1; k < pieces.size(); ++k)
        m_manager->AddEntity(std::move(pieces[k]), false);
    return true;
}

bool CBoundaryValidator::TrimOpenPolyline(CPolyLine &polyline, const CGeoPointArray &polygon)
{
    if (polyline.IsClosed() || polyline.GetNumVertices() < 2)
        return true;
    // Segment i runs from vertex i to i + 1 and is judged by its midpoint alone.
    const int segments = polyline.GetNumVertices() - 1;
    std::vector<bool> inside(std::size_t(segments), false);
    bool all = true;
    for (int i = 0; i < segments; ++i) {
        const CGeoPoint a = PointAt(polyline, i);
        const CGeoPoint b = PointAt(polyline, i + 1);
        inside[std::size_t(i)]
            = PointInPointArray(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), polygon, EdgeModeInside);
        all = all && inside[std::size_t(i)];
    }
    if (all)
        return true;
    // A run of inside segments begin..i - 1 becomes the vertex run begin..i, since segment k ends
    // at vertex k + 1. Example: 5 vertices with inside flags {T, T, F, T} give runs (0, 2) and (3,
    // 4).
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < segments;) {
        if (!inside[std::size_t(i)]) {
            ++i;
            continue;
        }
        const int begin = i;
        while (i < segments && inside[std::size_t(i)])
            ++i;
        runs.emplace_back(begin, i);
    }
    return ReplaceByRuns(polyline, runs);
}

bool CBoundaryValidator::SplitAtSelectedSegments(CPolyLine &polyline)
{
    const int last = polyline.GetLastIndex();
    // An open polyline of n vertices has n - 1 segments; with all of them selected nothing
    // remains, so the entity is deleted rather than split.
    if (polyline.GetNumVertices() == polyline.CountSelectedSegments() + 1) {
        if (m_manager)
            m_manager->DeleteEntity(&polyline, true);
        return true;
    }
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    // Segment k ends at vertex k; a run starts at the start vertex of the first unselected segment
    // and ends at the start vertex of the next selected one. Example: 6 vertices with only segment
    // 3 selected give runs (0, 2) and (3, 5).
    for (int k = 1; k <= last; ++k) {
        const bool selected = polyline.IsSegmentSelected(k);
        if (!selected && start < 0)
            start = k - 1;
        if (selected && start >= 0) {
            runs.emplace_back(start, k - 1);
            start = -1;
        }
    }
    if (start >= 0)
        runs.emplace_back(start, last);
    return ReplaceByRuns(polyline, runs);
}

bool CBoundaryValidator::InsertCrossingVertices(CValidationContext &context)
{
    // In collect-all mode the validator only reports, so this repair does nothing and passes.
    if (context.IsCollectingAll())
        return true;
    const CIntArray &kinds = context.GetCheck().primaryKinds;
    // Without kinds there is nothing to node and the check fails.
    if (kinds.empty())
        return false;
    const std::vector<CPolyLine *> polylines = Polylines(GetEntitiesOfKinds(kinds));
    // Each polyline is noded with itself first, then each pair once: polyline k against every
    // earlier one, from k - 1 down to 0. Vertices added in one pair are present for the next
    // pairs.
    for (CPolyLine *polyline : polylines)
        NodeOpenPolyline(*polyline);
    for (std::size_t k = 1; k < polylines.size(); ++k) {
        for (std::size_t j = k; j-- > 0;)
            NodePolylines(*polylines[k], *polylines[j], false);
    }
    return true;
}

bool CBoundaryValidator::RemoveSharedSegments(CValidationContext &context)
{
    if (context.IsCollectingAll())
        return true;
    const CValidationCheck &check = context.GetCheck();
    // Secondary kinds take part in the comparisons, but Resolve only spares members of the primary
    // kinds.
    const std::vector<CPolyLine *> polylines
        = Polylines(CollectEntities(check.primaryKinds, &check.secondaryKinds));

    CSharedSegmentTable table;
    for (std::size_t e = 0; e < polylines.size(); ++e) {
        CPolyLine &polyline = *polylines[e];
        // Each segment is compared with the later segments of its own polyline and with every
        // segment of later polylines, so each coinciding pair is seen once.
        for (int k : SegmentEnds(polyline)) {
            CGeoPoint a1, a2;
            SegmentByEnd(polyline, k, a1, a2);
            const auto share = [&](CPolyLine &other, int j) {
                CGeoPoint b1, b2;
                SegmentByEnd(other, j, b1, b2);
                if (!SegmentsShared(a1, a2, b1, b2))
                    return;
                // Both members go into the row for that segment; further polylines on the same
                // segment find the same row.
                const int row = table.FindOrAddRow(a2, a1);
                table.AddMember(row, &polyline, k);
                table.AddMember(row, &other, j);
            };
            for (int i = k + 1; i <= polyline.GetLastIndex(); ++i)
                share(polyline, i);
            for (std::size_t f = e + 1; f < polylines.size(); ++f) {
                for (int j : SegmentEnds(*polylines[f]))
                    share(*polylines[f], j);
            }
        }
    }
    table.Resolve(check.primaryKinds);
    // Earlier selections are cleared so that only the segments chosen by Resolve are selected when
    // splitting.
    for (CPolyLine *polyline : polylines)
        polyline->DeselectAllSegments();
    table.MarkSegments();

    for (CPolyLine *polyline : polylines) {
        // Closed polylines are not split; their marked segments stay selected.
        if (polyline->IsClosed() || polyline->CountSelectedSegments() == 0)
            continue;
        if (!SplitAtSelectedSegments(*polyline)) {
            context.ReportEntityError(polyline, PiecesFailedMessage(*polyline));
            return false;
        }
    }
    return true;
}

bool CBoundaryValidator::TrimToBoundary(CValidationContext &context)
{
    if (context.IsCollectingAll())
        return true;
    // The subject must be a closed polyline whose vertices form the boundary polygon; each open
    // polyline of the primary kinds keeps only its runs of segments with inside midpoints.
    const auto *boundary = dynamic_cast<const CPolyLine *>(context.GetSubject());
    const CIntArray &kinds = context.GetCheck().primaryKinds;
    if (!boundary || boundary->IsOpen() || kinds.empty())
        return false;
    CGeoPointArray polygon;
    boundary->GetVertexPoints(polygon);
    for (CPolyLine *polyline : Polylines(GetEntitiesOfKinds(kinds))) {
        // Closed polylines, the boundary among them when it has a primary kind, are left alone.
        if (polyline->IsClosed())
            continue;
        if (!TrimOpenPolyline(*polyline, polygon)) {
            context.ReportEntityError(polyline, PiecesFailedMessage(*polyline));
            return false;
        }
    }
    return true;
}
