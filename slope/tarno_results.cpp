/*
 * Holds the loaded slip-surface results of a slope analysis and answers questions about them.
 * Surfaces are kept per method in minimum and single groups, while circle groups carry one factor
 * of safety per method. After loading, FinishLoading builds per-method orderings, largest factor
 * first, and the overall factor range. A query list records surfaces picked by a view (keyed by
 * owner), temporary picks and global minima. Each entry holds one surface per method plus flags
 * that the marking, selection and removal methods read and change. Further code interpolates
 * factors of safety on search grids, counts valid and invalid surfaces by error code, and gathers
 * chart data.
 */
#include "slope/tarno_results.h"

#include "framework/view/view_transform.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/entities/pick_query.h"
#include "slope/slice_data.h"
#include "slope/slope_titles.h"
#include "slope/surface_band_cache.h"
#include "slope/tarno_query_options.h"

#include <algorithm>
#include <cmath>

using namespace SlopeCode;

namespace {

// Inside or on an edge, whatever the orientation of the corners.
bool InTriangle(const CGeoPoint &a, const CGeoPoint &b, const CGeoPoint &c, const CGeoPoint &p)
{
    // The z component of (u - o) × (v - o); its sign tells on which side of the line o to u the
    // point v lies.
    const auto cross = [](const CGeoPoint &o, const CGeoPoint &u, const CGeoPoint &v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    // Example: a(0,0), b(1,0), c(0,1), p(0.2,0.2) gives d1 = 0.2, d2 = 0.6 and d3 = 0.2. No sign
    // is mixed, so p is inside.
    const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    // Only a mix of positive and negative signs means outside; zeros put the point on an edge, and
    // either corner winding works.
    return !(negative && positive);
}

} // namespace

CTarnoResults::CTarnoResults()
{
    // The counts start at -1, the sentinel that makes GetSurfaceCounts compute statistics on first
    // use. Titles are built with the metric setting as it stands at construction.
    SetLevel(kResultsLevel);
    SetKind(kResultsKind);
    SetExtentsClass(kResultsExtentsClass);
    SetPenStyle(0);
    SetPenWidth(1);
    SetPenColor(0xFF0000);
    SetContextMenu(kContextMenuResource, kContextMenuPopup);
    m_validCount.fill(-1);
    m_invalidCount.fill(-1);
    for (int id : kSlopeQuantityList)
        m_titles << GetSlopeDataTitle(id, false, true, m_metric);
}

CTarnoResults::~CTarnoResults() = default;

// Names beyond kMaxMethods are dropped. The thrust flags are cut or padded with false to the
// method count, so HasLineOfThrust can index them by method.
void CTarnoResults::SetMethods(const QStringList &names, const std::vector<bool> &lineOfThrust)
{
    m_methodNames = names.mid(0, kMaxMethods);
    m_methodCount = int(m_methodNames.size());
    m_lineOfThrust = lineOfThrust;
    m_lineOfThrust.resize(m_methodCount, false);
}

// The list takes ownership. The returned pointer stays valid while the list holds the object,
// because only the unique_ptr moves when the vector grows.
CSliceData *CTarnoResults::AddSliceData(std::unique_ptr<CSliceData> slices)
{
    slices->soilClipper = &m_soilClipper;
    m_sliceData.push_back(std::move(slices));
    return m_sliceData.back().get();
}

CSurfaceValueLine *CTarnoResults::AddValueLine(std::unique_ptr<CSurfaceValueLine> line)
{
    m_valueLines.push_back(std::move(line));
    return m_valueLines.back().get();
}

void CTarnoResults::AddGlobalMinimum(const std::array<CSlipSurface *, kMaxMethods> &surfaces)
{
    // Global-minimum entries fill every method slot from the array, including slots past
    // m_methodCount.
    CSlipSurfaceQuery entry;
    entry.globalMinimum = 1;
    for (int m = 0; m < kMaxMethods; ++m)
        entry.SetSurface(m, surfaces[m]);
    m_queries.push_back(entry);
}

void CTarnoResults::FinishLoading()
{
    // Descending order: the largest factor of safety comes first, so the lowest ones sit at the
    // end, where the lowest-N filter looks.
    const auto byFS = [](const CSlipSurface *a, const CSlipSurface *b) {
        return a->factorOfSafety > b->factorOfSafety;
    };
    // Both stay DBL_MAX when no non-negative factor is found, for example when no surfaces are
    // loaded.
    m_fsMin = DBL_MAX;
    m_fsMax = DBL_MAX;
    double low = DBL_MAX, high = -DBL_MAX;
    const auto widen = [&](double fs) {
        // Negative factors mark failed surfaces and are kept out of the range.
        if (fs < 0)
            return;
        low = std::min(low, fs);
        high = std::max(high, fs);
    };
    for (int m = 0; m < kMaxMethods; ++m) {
        m_minimumOrder[m].clear();
        m_centreOrder[m].clear();
        m_allOrder[m].clear();
        // Methods past the loaded count keep empty orderings.
        if (m >= m_methodCount)
            continue;
        for (CSlipSurfaceGroup &group : m_minimum[m]) {
            for (CSlipSurface &s : group) {
                m_minimumOrder[m].push_back(&s);
                widen(s.factorOfSafety);
            }
        }
        for (CSlipSurfaceGroup &group : m_single[m]) {
            for (CSlipSurface &s : group) {
                m_centreOrder[m].push_back(&s);
                widen(s.factorOfSafety);
            }
        }
        for (CSlipCircleGroup &group : m_allCircles) {
            for (CSlipCircle &c : group) {
                m_allOrder[m].push_back(&c);
                widen(c.factorsOfSafety[m]);
            }
        }
        // stable_sort keeps the load order among equal factors. For circles, negative factors sort
        // after all valid ones; for example, 1.2, -1 and 0.9 order as 1.2, 0.9, -1, with a valid
        // count of 2.
        std::stable_sort(m_minimumOrder[m].begin(), m_minimumOrder[m].end(), byFS);
        std::stable_sort(m_centreOrder[m].begin(), m_centreOrder[m].end(), byFS);
        std::stable_sort(m_allOrder[m].begin(), m_allOrder[m].end(),
                         [m](const CSlipCircle *a, const CSlipCircle *b) {
                             return a->factorsOfSafety[m] > b->factorsOfSafety[m];
                         });
        // Row 0 counts circles, row 1 minimum surfaces and row 2 single surfaces, each per method.
        m_validCounts[0][m]
            = int(std::count_if(m_allOrder[m].begin(), m_allOrder[m].end(),
                                [m](const CSlipCircle *c) { return c->factorsOfSafety[m] >= 0; }));
        const auto valid = [](const CSlipSurface *s) { return s->IsValid(); };
        m_validCounts[1][m]
            = int(std::count_if(m_minimumOrder[m].begin(), m_minimumOrder[m].end(), valid));
        m_validCounts[2][m]
            = int(std::count_if(m_centreOrder[m].begin(), m_centreOrder[m].end(), valid));
    }
    if (low <= high) {
        m_fsMin = low;
        m_fsMax = high;
    }
}

QString CTarnoResults::GetMethodName(int index) const
{
    // An index outside the loaded names gives the text "Error".
    if (index < 0 || index > int(m_methodNames.size()) - 1)
        return QStringLiteral("Error");
    return m_methodNames[index];
}

bool CTarnoResults::HasLineOfThrust(int index) const
{
    if (index < 0 || index > int(m_methodNames.size()) - 1 || index >= int(m_lineOfThrust.size()))
        return false;
    return m_lineOfThrust[index];
}

QString CTarnoResults::GetSliceDataTitle(int id, bool withUnit, bool withName) const
{
    return GetSlopeDataTitle(id, withUnit, withName, m_metric);
}

int CTarnoResults::FindSliceQuantity(const QString &title) const
{
    // Quantities are searched before axes, and the first match wins. Titles compare in the same
    // form (no unit, with name) that the constructor stores. An unknown title gives -1.
    for (int id : kSlopeQuantityList) {
        if (GetSliceDataTitle(id, false, true) == title)
            return id;
    }
    for (int id : kSlopeAxisList) {
        if (GetSliceDataTitle(id, false, true) == title)
            return id;
    }
    return -1;
}

int CTarnoResults::GetNumSingleGroups(int method) const
{
    if (method < 0 || method >= kMaxMethods)
        return 0;
    return int(m_single[method].size());
}

void CTarnoResults::SetNonCircular(bool nonCircular, int outlineGroups)
{
    m_nonCircular = nonCircular;
    m_outlineGroups = outlineGroups;
}

QString CTarnoResults::FormatFS(double fs) const
{
    // Negative factors are error markers and print as " Invalid" with a leading space; others
    // print with three decimals, so 1.23456 becomes "1.235".
    if (fs < 0)
        return QStringLiteral(" Invalid");
    return QString::asprintf("%.3f", fs);
}

// --- queries

bool CTarnoResults::IsSurfaceQueried(const CSlipSurface *surface) const
{
    // Only entries with the query flag count, so temporary and global-minimum entries do not stop
    // a surface from being picked.
    return std::any_of(m_queries.begin(), m_queries.end(), [&](const CSlipSurfaceQuery &q) {
        return q.query && q.HoldsSurface(surface);
    });
}

bool CTarnoResults::AddQueryAt(const CTarnoQueryOptions &options, const CGeoPoint &point,
                               CGeoPoint &location, bool temporary, bool &ok)
{
    // Returns true when no entry was added and false when one was. ok turns false only when a
    // permanent pick lands on an invalid surface.
    ok = true;
    // The old temporary entries are dropped first, so a new hover pick replaces the previous one
    // and no longer counts as queried.
    RemoveTemporaryQueries();
    const int m = options.GetMethod();
    if (m < 0 || m >= kMaxMethods)
        return true;
    Candidate winner;
    double best = DBL_MAX;
    // Minimum surfaces are scanned before single ones. The strict < keeps the first found on equal
    // distances, so the minimum list wins ties.
    for (int list : {MinimumList, SingleList}) {
        const std::vector<CSlipSurfaceGroup> &groups = GroupsOf(list, m);
        for (int g = 0; g < int(groups.size()); ++g) {
            for (int i = 0; i < int(groups[g].size()); ++i) {
                const CSlipSurface &s = groups[g][i];
                if ((!s.IsValid() && !m_queryInvalid) || IsSurfaceQueried(&s))
                    continue;
                CGeoPoint reference;
                const double d = s.DistanceTo(point.x, point.y, &reference);
                if (d < best) {
                    best = d;
                    winner = {list, g, i, const_cast<CSlipSurface *>(&s), reference};
                }
            }
        }
    }
    if (!winner.surface)
        return true;
    // A permanent pick of a valid surface may be redirected to a coincident circle; a cancelled
    // choice adds nothing. A permanent pick of an invalid surface beeps and becomes a temporary
    // entry.
    if (!temporary) {
        if (winner.surface->IsValid()) {
            if (!ChooseCoincidentCircle(m, winner.reference, winner))
                return true;
        } else {
            if (m_beep)
                m_beep();
            ok = false;
            temporary = true;
        }
    }
    location = winner.reference;
    // With owner key 0 the caller gets only the location and no entry is stored.
    if (options.GetOwnerKey() == 0)
        return true;
    CSlipSurfaceQuery entry;
    // The entry takes the surface at the same list, group and index for each method, so switching
    // methods shows the matching surface. Slots stay empty where a method's groups are shorter.
    for (int i = 0; i < m_methodCount; ++i) {
        const std::vector<CSlipSurfaceGroup> &groups = GroupsOf(winner.list, i);
        if (winner.group < int(groups.size()) && winner.index < int(groups[winner.group].size()))
            entry.SetSurface(i, const_cast<CSlipSurface *>(&groups[winner.group][winner.index]));
    }
    entry.ownerKey = options.GetOwnerKey();
    if (temporary)
        entry.temporary = 1;
    else
        entry.query = 1;
    m_queries.push_back(entry);
    return false;
}

bool CTarnoResults::ChooseCoincidentCircle(int m, const CGeoPoint &reference, Candidate &winner)
{
    // Collects valid, unqueried surfaces of method m whose centre lies within a relative tolerance
    // of the reference point.
    std::vector<Candidate> circles;
    for (int list : {MinimumList, SingleList}) {
        const std::vector<CSlipSurfaceGroup> &groups = GroupsOf(list, m);
        for (int g = 0; g < int(groups.size()); ++g) {
            for (int i = 0; i < int(groups[g].size()); ++i) {
                const CSlipSurface &s = groups[g][i];
                if (!s.IsValid() || IsSurfaceQueried(&s))
                    continue;
                // t = 2e-9 × max(1, |coordinates|); with coordinates near 1000 this gives t =
                // 2e-6, so large models are not held to an absolute 2e-9.
                const double t = 2
                    * std::max({1e-9, 1e-9 * std::fabs(s.centreX), 1e-9 * std::fabs(s.centreY),
                                1e-9 * std::fabs(reference.x), 1e-9 * std::fabs(reference.y)});
                if (std::fabs(s.centreX - reference.x) < t
                    && std::fabs(s.centreY - reference.y) < t)
                    circles.push_back({list, g, i, const_cast<CSlipSurface *>(&s), reference});
            }
        }
    }
    // With fewer than two candidates or no chooser, the current winner stands.
    if (circles.size() < 2 || !m_chooser)
        return true;
    std::vector<const CSlipSurface *> surfaces;
    for (const Candidate &c : circles)
        surfaces.push_back(c.surface);
    const int chosen = m_chooser(surfaces);
    // An index outside the candidates, such as a cancel, returns false, and AddQueryAt then adds
    // nothing.
    if (chosen < 0 || chosen >= int(circles.size()))
        return false;
    // The chosen circle replaces the winner, but the clicked reference point is kept for the
    // reported location.
    const CGeoPoint kept = winner.reference;
    winner = circles[chosen];
    winner.reference = kept;
    return true;
}

void CTarnoResults::ReaddSelectedQueries(const CTarnoQueryOptions &options, bool keepSelection)
{
    // Centres are gathered first because AddQueryAt erases and appends entries of m_queries, which
    // would break this loop's iteration.
    std::vector<CGeoPoint> centres;
    for (CSlipSurfaceQuery &q : m_queries) {
        if (!q.selected)
            continue;
        if (!keepSelection)
            q.selected = 0;
        if (const CSlipSurface *s = q.GetSurface(options.GetMethod()))
            centres.push_back({s->centreX, s->centreY});
    }
    // Each centre is picked again as a permanent query. Surfaces already queried are skipped by
    // the search, so the nearest unqueried one is taken; results are ignored.
    for (const CGeoPoint &centre : centres) {
        CGeoPoint location;
        bool ok = true;
        AddQueryAt(options, centre, location, false, ok);
    }
}

void CTarnoResults::SelectSlicedQuery(const CTarnoQueryOptions &options)
{
    ClearSelection();
    // Scans from the newest entry back and stops at the first one whose surface for the current
    // method has slice values. Only when that entry is a global minimum is it selected and
    // re-added as a query of this view.
    for (int i = int(m_queries.size()) - 1; i >= 0; --i) {
        const CSlipSurface *s = m_queries[i].GetSurface(options.GetMethod());
        if (!s || !s->slices || !s->slices->HasValues())
            continue;
        if (m_queries[i].globalMinimum) {
            m_queries[i].selected = 1;
            ReaddSelectedQueries(options, true);
        }
        return;
    }
}

void CTarnoResults::MarkSlicedQuery(const CTarnoQueryOptions &options)
{
    ClearSelection();
    // The same backward scan; the newest sliced entry is marked unless it is a global minimum.
    for (int i = int(m_queries.size()) - 1; i >= 0; --i) {
        const CSlipSurface *s = m_queries[i].GetSurface(options.GetMethod());
        if (!s || !s->slices || !s->slices->HasValues())
            continue;
        if (!m_queries[i].globalMinimum)
            m_queries[i].marked = 1;
        return;
    }
}

void CTarnoResults::MarkQueriesInBox(const CTarnoQueryOptions &options, const CGeoPoint &corner1,
                                     const CGeoPoint &corner2, bool toggle, bool withGlobalMinimum,
                                     bool includeInvalid)
{
    for (CSlipSurfaceQuery &q : m_queries) {
        const CSlipSurface *s = q.GetSurface(options.GetMethod());
        // toggle flips a flag, otherwise the flag is set. Global-minimum entries use their own
        // flag, and only when withGlobalMinimum is on.
        if (!s || !s->IsHitBy(corner1, corner2) || (!includeInvalid && !s->IsValid()))
            continue;
        // Another window's queries are not drawn in this one: the box cannot pick them.
        if (q.query && q.ownerKey == options.GetOwnerKey())
            q.marked = toggle ? !q.marked : 1;
        else if (q.globalMinimum && withGlobalMinimum)
            q.globalMinimumMarked = toggle ? !q.globalMinimumMarked : 1;
    }
}

void CTarnoResults::MarkQueries(bool value, bool all, const CTarnoQueryOptions &options)
{
    for (CSlipSurfaceQuery &q : m_queries) {
        // all marks or clears every entry regardless of surface or validity; otherwise only
        // entries whose surface for the current method is valid.
        if (all) {
            q.marked = value;
            continue;
        }
        const CSlipSurface *s = q.GetSurface(options.GetMethod());
        if (s && s->IsValid())
            q.marked = value;
    }
}

void CTarnoResults::SetGlobalMinimumMarked(bool value)
{
    for (CSlipSurfaceQuery &q : m_queries) {
        // Sets the ordinary marked flag, so a following RemoveMarkedQueries erases these
        // global-minimum entries too.
        if (q.globalMinimum)
            q.marked = value;
    }
}

void CTarnoResults::CommitSelection(bool withGlobalMinimum)
{
    for (CSlipSurfaceQuery &q : m_queries) {
        // Selections become marks, and every selection is cleared, including entries that took no
        // mark.
        if (q.selected && q.query)
            q.marked = 1;
        if (q.selected && q.globalMinimum && withGlobalMinimum)
            q.globalMinimumMarked = 1;
        q.selected = 0;
    }
}

void CTarnoResults::ClearSelection()
{
    for (CSlipSurfaceQuery &q : m_queries)
        q.selected = 0;
}

void CTarnoResults::RemoveMarkedQueries()
{
    std::erase_if(m_queries, [](const CSlipSurfaceQuery &q) { return q.marked != 0; });
}

void CTarnoResults::MarkViewQueries(int key, bool value)
{
    for (CSlipSurfaceQuery &q : m_queries)
        if (q.query && q.ownerKey == key)
            q.marked = value;
}

int CTarnoResults::RemoveMarkedViewQueries(int key)
{
    // Returns how many entries were erased.
    return int(std::erase_if(m_queries, [key](const CSlipSurfaceQuery &q) {
        return q.query && q.marked && q.ownerKey == key;
    }));
}

void CTarnoResults::RemoveTemporaryQueries()
{
    std::erase_if(m_queries, [](const CSlipSurfaceQuery &q) { return q.temporary != 0; });
}

int CTarnoResults::CountViewQueries(int key) const
{
    return int(std::count_if(m_queries.begin(), m_queries.end(), [key](const CSlipSurfaceQuery &q) {
        return q.query && q.ownerKey == key;
    }));
}

int CTarnoResults::CountMarked() const
{
    int count = 0;
    for (const CSlipSurfaceQuery &q : m_queries)
        count += (q.marked ? 1 : 0) + (q.globalMinimumMarked ? 1 : 0);
    return count;
}

bool CTarnoResults::HasMarkedQueries() const
{
    return CountMarked() > 0;
}

bool CTarnoResults::NoGlobalMinimumSelected() const
{
    return std::none_of(m_queries.begin(), m_queries.end(),
                        [](const CSlipSurfaceQuery &q) { return q.selected && q.globalMinimum; });
}

namespace {

bool MatchesKind(const CSlipSurfaceQuery &q, const CTarnoQueryOptions &options, int kind)
{
    // Query, marked and temporary kinds are restricted to the view's owner key; global-minimum
    // kinds are shared by all views.
    switch (kind) {
    case kQueryQuery:
        return q.query && q.ownerKey == options.GetOwnerKey();
    case kQueryMarked:
        return q.marked && q.ownerKey == options.GetOwnerKey();
    case kQueryGlobalMinimum:
        return q.globalMinimum;
    case kQueryGlobalMinimumMarked:
        return q.globalMinimumMarked;
    case kQueryTemporary:
        return q.temporary && q.ownerKey == options.GetOwnerKey();
    default:
        return false;
    }
}

} // namespace

int CTarnoResults::NextQuery(const CTarnoQueryOptions &options, int after, int kind) const
{
    // after = -1 starts at the first entry. Returns an index into m_queries, or -1 when no further
    // entry matches.
    for (int i = std::max(after + 1, 0); i < int(m_queries.size()); ++i) {
        const CSlipSurfaceQuery &q = m_queries[i];
        if (!MatchesKind(q, options, kind))
            continue;
        // Global-minimum kinds skip entries with no surface for the current method.
        if ((kind == kQueryGlobalMinimum || kind == kQueryGlobalMinimumMarked)
            && !q.GetSurface(options.GetMethod()))
            continue;
        return i;
    }
    return -1;
}

CSlipSurface *CTarnoResults::NextQuerySurface(const CTarnoQueryOptions &options,
                                              const CSlipSurface *after, int kind) const
{
    // Returns the surface of the first matching entry after the one holding after. If after is
    // never met, the result is null.
    bool passed = after == nullptr;
    for (const CSlipSurfaceQuery &q : m_queries) {
        if (!MatchesKind(q, options, kind))
            continue;
        CSlipSurface *s = q.GetSurface(options.GetMethod());
        if (!s)
            continue;
        if (passed)
            return s;
        if (s == after)
            passed = true;
    }
    return nullptr;
}

std::vector<CSlipSurface *>
CTarnoResults::GetMarkedQuerySurfaces(const CTarnoQueryOptions &options) const
{
    std::vector<CSlipSurface *> surfaces;
    // Marked view queries come first, then marked global minima.
    for (int kind : {kQueryMarked, kQueryGlobalMinimumMarked}) {
        for (CSlipSurface *s = NextQuerySurface(options, nullptr, kind); s;
             s = NextQuerySurface(options, s, kind))
            surfaces.push_back(s);
    }
    return surfaces;
}

// --- slices

bool CTarnoResults::PickSlice(const CGeoPoint &point, const CTarnoQueryOptions &options)
{
    // Newest entries are tried first, so the latest query wins where slices overlap.
    for (int i = int(m_queries.size()) - 1; i >= 0; --i) {
        const CSlipSurfaceQuery &q = m_queries[i];
        if (!q.query)
            continue;
        CSlipSurface *s = q.GetSurface(options.GetMethod());
        if (!s || !s->slices)
            continue;
        if (!s->slices->PickSlice(point.x, point.y, m_sliceDataAvailable))
            continue;
        // The slice set that loses the current role has its selected slice cleared.
        if (m_currentSlices && m_currentSlices != s->slices)
            m_currentSlices->selectedSlice = -1;
        m_currentSlices = s->slices;
        return true;
    }
    return false;
}

void CTarnoResults::ClearCurrentItem()
{
    if (m_currentSlices)
        m_currentSlices->selectedSlice = -1;
    m_currentSlices = nullptr;
}

bool CTarnoResults::GetCurrentSliceBox(CGeoPoint &topLeft, CGeoPoint &bottomRight) const
{
    // False when no slice set is current.
    return m_currentSlices && m_currentSlices->GetSelectedSliceBox(topLeft, bottomRight);
}

// --- filters, grid and statistics

bool CTarnoResults::PassesFilter(double fs, int index, int validCount) const
{
    // With no filter attached, every surface passes.
    if (!m_filter)
        return true;
    switch (m_filter->GetMode()) {
    case kFilterAll:
        return true;
    // Example: with 5 valid entries and N = 2, index 3 gives 5 - 3 = 2 and passes, while index 2
    // gives 3 and fails.
    case kFilterLowest:
        // Entries come largest first: the last N valid ones are the N lowest.
        return validCount - index <= m_filter->GetCount();
    case kFilterErrorCode:
        // An exact comparison: code -3 matches only a factor of -3.0.
        return fs == double(m_filter->GetErrorCode());
    case kFilterRange:
    case kFilterBelow:
        return m_filter->TestFactorOfSafety(fs);
    default:
        return false;
    }
}

// Grid g is paired with minimum group g of the method. The first cell whose box holds the point
// gives the value; FLT_MAX means a bad method or no cell found.
double CTarnoResults::GetGridSFAt(const CTarnoQueryOptions &options, const CGeoPoint &point,
                                  CGeoPoint *location) const
{
    const int m = options.GetMethod();
    if (m < 0 || m >= kMaxMethods)
        return FLT_MAX;
    for (int g = 0; g < int(m_grids.size()); ++g) {
        if (g >= int(m_minimum[m].size()))
            break;
        const CSlipSurfaceGroup &group = m_minimum[m][g];
        const int rows = m_grids[g].rows, columns = m_grids[g].columns;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                std::array<const CSlipSurface *, 4> corners;
                if (!GetCellCorners(group, columns, i, j, corners))
                    continue;
                // The box spanned by the centres of the corners k + 1 and k + columns + 1.
                const CSlipSurface &a = *corners[1], &b = *corners[2];
                // Box edges count as inside, so a point on an edge shared by two cells goes to the
                // one scanned first.
                if (point.x < std::min(a.centreX, b.centreX)
                    || point.x > std::max(a.centreX, b.centreX)
                    || point.y < std::min(a.centreY, b.centreY)
                    || point.y > std::max(a.centreY, b.centreY))
                    continue;
                return InterpolateCell(corners, point, location);
            }
        }
    }
    return FLT_MAX;
}

// With no invalid corner, the cell splits into two triangles along the 0–3 diagonal. With one
// invalid corner, a single triangle of the other three is used; the default case covers corner 3.
std::vector<std::array<int, 3>> CTarnoResults::CellTriangles(int invalidCorner)
{
    switch (invalidCorner) {
    case -1:
        return {{0, 1, 3}, {0, 3, 2}};
    case 0:
        return {{1, 3, 2}};
    case 1:
        return {{0, 3, 2}};
    case 2:
        return {{0, 1, 3}};
    default:
        return {{1, 2, 0}};
    }
}

bool CTarnoResults::GetCellCorners(const CSlipSurfaceGroup &group, int columns, int i, int j,
                                   std::array<const CSlipSurface *, 4> &corners) const
{
    // Nodes run columns + 1 to a row. For columns = 3, i = 1 and j = 2, k = 6 and the corners are
    // 6, 7, 10 and 11. When the last one lies past the group, false is returned and corners is
    // left unchanged.
    const int k = i * (columns + 1) + j;
    const std::array<int, 4> index {k, k + 1, k + columns + 1, k + columns + 2};
    if (index[3] >= int(group.size()))
        return false;
    for (int c = 0; c < 4; ++c)
        corners[c] = &group[index[m_cornerOrder[c]]];
    return true;
}

double CTarnoResults::InterpolateCell(const std::array<const CSlipSurface *, 4> &c,
                                      const CGeoPoint &point, CGeoPoint *location) const
{
    // Two or more invalid corners skip interpolation and take the nearest invalid corner's own
    // factor and centre.
    int invalid = 0, invalidCorner = -1;
    for (int i = 0; i < 4; ++i) {
        if (!c[i]->IsValid()) {
            ++invalid;
            invalidCorner = i;
        }
    }
    const auto nearestInvalid = [&]() {
        double best = DBL_MAX;
        const CSlipSurface *found = nullptr;
        for (const CSlipSurface *s : c) {
            if (s->IsValid())
                continue;
            // A centre at DBL_MAX counts as infinitely far but is still taken when it is the only
            // invalid corner.
            const double d = s->centreX == DBL_MAX || s->centreY == DBL_MAX
                ? DBL_MAX
                : (s->centreX - point.x) * (s->centreX - point.x)
                    + (s->centreY - point.y) * (s->centreY - point.y);
            if (!found || d < best) {
                best = d;
                found = s;
            }
        }
        // Without a location pointer, or with no invalid corner, the result is DBL_MAX.
        if (!found || !location)
            return DBL_MAX;
        *location = {found->centreX, found->centreY};
        return found->factorOfSafety;
    };
    if (invalid >= 2)
        return nearestInvalid();
    using Tri = std::array<int, 3>;
    const std::vector<Tri> triangles = CellTriangles(invalidCorner);
    for (const Tri &t : triangles) {
        const CSlipSurface &p0 = *c[t[0]], &p1 = *c[t[1]], &p2 = *c[t[2]];
        if (!InTriangle({p0.centreX, p0.centreY}, {p1.centreX, p1.centreY},
                        {p2.centreX, p2.centreY}, point))
            continue;
        // The plane through the three corners' factors of safety.
        const double ux = p1.centreX - p0.centreX, uy = p1.centreY - p0.centreY,
                     uz = p1.factorOfSafety - p0.factorOfSafety;
        const double vx = p2.centreX - p0.centreX, vy = p2.centreY - p0.centreY,
                     vz = p2.factorOfSafety - p0.factorOfSafety;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // Collinear corner centres give no plane, and 0 is returned.
        if (std::fabs(nz) < 1e-9)
            return 0;
        // Solves n·(P - p0) = 0 for the factor. Example: p0 (0,0,1), p1 (1,0,2) and p2 (0,1,1)
        // give n = (-1,0,1); point (0.5,0.2) gives 1 + 0.5 = 1.5.
        const double value
            = p0.factorOfSafety - (nx * (point.x - p0.centreX) + ny * (point.y - p0.centreY)) / nz;
        const double high = std::max({p0.factorOfSafety, p1.factorOfSafety, p2.factorOfSafety});
        const double low = std::min({p0.factorOfSafety, p1.factorOfSafety, p2.factorOfSafety});
        // A 1% margin: for corner factors of 1 and 2, values from 0.99 to 2.02 pass, and anything
        // else returns 0.
        if (value > 1.01 * high || value < 0.99 * low)
            return 0;
        return value;
    }
    return nearestInvalid();
}

void CTarnoResults::CountFS(double fs, int method)
{
    if (fs >= 0) {
        ++m_validCount[method];
        return;
    }
    ++m_invalidCount[method];
    // int() truncates toward zero, so -3.7 counts as code -3. A code with no entry raises only the
    // invalid total.
    const int code = int(fs);
    for (ErrorCodeEntry &entry : m_errorEntries) {
        if (entry.code == code) {
            ++entry.counts[method];
            ++entry.total;
            break;
        }
    }
}

void CTarnoResults::ComputeStatistics()
{
    m_validCount.fill(0);
    m_invalidCount.fill(0);
    // Each entry is reset to its code from kErrorCodes with zero counts.
    for (int e = 0; e < kErrorEntries; ++e)
        m_errorEntries[e] = {kErrorCodes[e], {}, 0};
    const int last = std::min(m_methodCount, kMaxMethods);
    // Circles and single surfaces are counted; minimum groups are not.
    for (const CSlipCircleGroup &group : m_allCircles) {
        for (const CSlipCircle &c : group) {
            for (int j = 0; j < last; ++j)
                CountFS(c.factorsOfSafety[j], j);
        }
    }
    for (int i = 0; i < last; ++i) {
        for (const CSlipSurfaceGroup &group : m_single[i]) {
            for (const CSlipSurface &s : group)
                CountFS(s.factorOfSafety, i);
        }
    }
}

void CTarnoResults::GetSurfaceCounts(int method, int &valid, int &invalid)
{
    valid = invalid = 0;
    if (method < 0 || method >= kMaxMethods)
        return;
    // Set to -1 by the constructor, which makes the first call compute the statistics.
    if (m_validCount[method] == -1 || m_invalidCount[method] == -1)
        ComputeStatistics();
    valid = m_validCount[method];
    invalid = m_invalidCount[method];
}

QString CTarnoResults::GetErrorCodeEntryText(int entry) const
{
    // Empty for an entry with no occurrences.
    if (entry < 0 || entry >= kErrorEntries || m_errorEntries[entry].total <= 0)
        return {};
    return GetErrorCodeText(m_errorEntries[entry].code, false);
}

QString CTarnoResults::GetErrorCodeCountText(int method, int entry) const
{
    if (entry < 0 || entry >= kErrorEntries)
        return {};
    const int count
        = method >= 0 && method < kMaxMethods ? m_errorEntries[entry].counts[method] : 0;
    if (count <= 0)
        return {};
    // A count of 1 reads "surface" and 3 reads "surfaces".
    QString text = QString::asprintf("Error Code %d reported for %d surface",
                                     m_errorEntries[entry].code, count);
    if (count > 1)
        text += QLatin1Char('s');
    return text;
}

bool CTarnoResults::GetErrorCodeChoices(int currentCode, std::vector<Choice> &choices,
                                        int &selected)
{
    choices.clear();
    selected = 0;
    // An INT_MAX first code is taken as a sign that statistics are not computed yet.
    if (m_errorEntries[0].code == INT_MAX)
        ComputeStatistics();
    for (const ErrorCodeEntry &entry : m_errorEntries) {
        // Unused codes and the no-surface code are not offered. selected stays 0 when currentCode
        // is not among the choices.
        if (entry.total <= 0 || entry.code == int(kNoSurface))
            continue;
        if (entry.code == currentCode)
            selected = int(choices.size());
        choices.push_back({GetErrorCodeText(entry.code, false), entry.code});
    }
    return !choices.empty();
}

bool CTarnoResults::GetAxisChoices(const QString &chosenTitle, bool withThrustLine,
                                   QStringList &quantities, QStringList &axes) const
{
    quantities.clear();
    axes.clear();
    const int chosen = FindSliceQuantity(chosenTitle);
    const int quantityClass = GetSliceQuantityClass(chosen);
    // The slice-number axis is offered only for per-slice quantities.
    axes << GetSliceDataTitle(kAxisDistance, false, true);
    if (quantityClass == kClassPerSlice)
        axes << GetSliceDataTitle(kAxisSliceNumber, false, true);
    axes << GetSliceDataTitle(kAxisX, false, true);
    std::vector<int> top {9097, 9098};
    // The thrust-line quantity joins the first group only when requested.
    if (withThrustLine)
        top.push_back(9099);
    const std::vector<std::vector<int>> groups = {
        top,
        {9108},
        {9103, 9109},
        {9120},
        {9100, 9101, 9110, 9111, 9112, 9113, 9115, 9107, 9132, 9133, 9119},
        {9121, 9102, 9106, 9116, 9117, 9118},
        {9104, 9105, 9114},
    };
    // Every group holding the chosen title adds its other members, so a title found in two groups
    // lists both groups' companions.
    for (const std::vector<int> &group : groups) {
        const bool member = std::any_of(group.begin(), group.end(), [&](int id) {
            return GetSliceDataTitle(id, false, true) == chosenTitle;
        });
        if (!member)
            continue;
        for (int id : group) {
            const QString title = GetSliceDataTitle(id, false, true);
            if (title != chosenTitle)
                quantities << title;
        }
    }
    return !quantities.isEmpty();
}

void CTarnoResults::CollectSFAlongSlope(std::vector<CGeoPoint> &points, int method, bool left,
                                        bool right) const
{
    // Each point is (endpoint x, factor of safety). With left and right both set, every surface
    // adds two points.
    points.clear();
    points.reserve(300);
    if (method < 0 || method >= kMaxMethods)
        return;
    for (const CSlipSurfaceGroup &group : m_single[method]) {
        for (const CSlipSurface &s : group) {
            // Invalid single surfaces and circles with a negative factor for the method are left
            // out.
            if (!s.IsValid())
                continue;
            if (left)
                points.push_back({s.endpoint1X, s.factorOfSafety});
            if (right)
                points.push_back({s.endpoint2X, s.factorOfSafety});
        }
    }
    for (const CSlipCircleGroup &group : m_allCircles) {
        for (const CSlipCircle &c : group) {
            const double fs = c.factorsOfSafety[method];
            if (fs < 0)
                continue;
            if (left)
                points.push_back({c.endpoint1X, fs});
            if (right)
                points.push_back({c.endpoint2X, fs});
        }
    }
}
