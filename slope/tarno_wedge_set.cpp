/*
 * Holds wedge systems, decodes each one's run-length polygon list into wedges, hit-tests them and
 * formats per-wedge force quantities. A slip line is built lazily, once, from wedge vertices and
 * serves distance and intercept queries. The set keeps query entries with temporary, query, marked
 * and selected flags, plus a current system. HitTestWedge on that system must succeed before its
 * extents or wedge text report anything.
 */
#include "slope/tarno_wedge_set.h"

#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/point_segment_distance.h"
#include "geometry/algorithms/segment_rect_test.h"
#include "slope/slope_titles.h"

#include <algorithm>
#include <cfloat>

namespace {

// Rows printed for every wedge, in this order. The left list is printed only when a wedge has a
// left neighbour and the right list only when it has a right one. The two lists map pairwise to
// the same quantity indices 14 to 17.
constexpr std::array<int, 17> kBaseRows = {9103, 9113, 9109, 9106, 9100, 9101, 9110, 9111, 9121,
                                           9102, 9112, 9107, 9116, 9117, 9118, 9119, 9115};
constexpr std::array<int, 4> kLeftRows = {9122, 9124, 9126, 9128};
constexpr std::array<int, 4> kRightRows = {9123, 9125, 9127, 9129};

} // namespace

// Example: the list {-3, 0, 1, 2, -2, 2, 3} gives the wedges {0,1,2} and {2,3}. The cursor moves
// n+1 places even when indices were dropped, so later runs stay aligned.
std::vector<std::vector<int>> CTarnoWedgeSystem::Wedges() const
{
    std::vector<std::vector<int>> wedges;
    const int size = int(wedgePolygons.size());
    for (int p = 0; p < size;) {
        const int n = -wedgePolygons[p];
        // A head of zero or above ends decoding, so anything after it is ignored.
        if (n <= 0)
            break;
        std::vector<int> wedge;
        // The p + k < size check keeps a final run that is shorter than its count inside the
        // array.
        for (int k = 1; k <= n && p + k < size; ++k) {
            const int index = wedgePolygons[p + k];
            if (index >= 0 && index < int(vertices.size()))
                wedge.push_back(index);
        }
        wedges.push_back(std::move(wedge));
        p += n + 1;
    }
    return wedges;
}

void CTarnoWedgeSystem::ClearHitWedge()
{
    m_hitWedge = -1;
    m_hitPosition = -1;
}

// Wedges are numbered from 1 in list order, and the first polygon holding the point wins. On a
// miss the earlier hit is left as it was.
bool CTarnoWedgeSystem::HitTestWedge(const CGeoPoint &point)
{
    const int size = int(wedgePolygons.size());
    int number = 0;
    for (int p = 0; p < size;) {
        const int n = -wedgePolygons[p];
        if (n <= 0)
            break;
        ++number;
        CGeoPointArray polygon;
        for (int k = 1; k <= n && p + k < size; ++k) {
            const int index = wedgePolygons[p + k];
            if (index >= 0 && index < int(vertices.size()))
                polygon.push_back(vertices[index]);
        }
        if (PointInPointArray(point.x, point.y, polygon, EdgeModeInside)) {
            m_hitWedge = number;
            m_hitPosition = p;
            return true;
        }
        p += n + 1;
    }
    return false;
}

bool CTarnoWedgeSystem::GetHitWedgeExtents(double &left, double &top, double &right,
                                           double &bottom) const
{
    // The hit wedge is -1 before any hit and after ClearHitWedge.
    if (m_hitWedge < 1)
        return false;
    const std::vector<std::vector<int>> wedges = Wedges();
    if (m_hitWedge > int(wedges.size()) || wedges[m_hitWedge - 1].empty())
        return false;
    // These sentinels are always replaced, because the wedge was checked to be non-empty.
    left = bottom = DBL_MAX;
    right = top = -DBL_MAX;
    for (int index : wedges[m_hitWedge - 1]) {
        left = std::min(left, vertices[index].x);
        right = std::max(right, vertices[index].x);
        top = std::max(top, vertices[index].y);
        bottom = std::min(bottom, vertices[index].y);
    }
    return true;
}

// Example with k = 2 of 3 wedges: base rows read position 11, left rows position 0 and right rows
// position 11. Each wedge therefore owns kWedgeStride slots in every quantity array.
QString CTarnoWedgeSystem::GetWedgeDataText(bool tabbed, bool metric) const
{
    const int k = m_hitWedge;
    if (k < 1)
        return {};
    QString text = QString::asprintf(tabbed ? "Wedge number:\t%d" : "Wedge number: %d", k);
    text += tabbed ? QStringLiteral("\t") : QStringLiteral(" ");
    text += QStringLiteral("(Non-circular GWM)\r\n");
    text += QString::asprintf(tabbed ? "Factor of safety:\t%g" : "Factor of safety: %g",
                              factorOfSafety);
    // A value that is missing comes back as DBL_MAX and is printed as that number by %g.
    const auto row = [&](int code, int position) {
        text += QStringLiteral("\r\n") + GetSlopeDataTitle(code, false, true, metric)
            + (tabbed ? QStringLiteral(":\t") : QStringLiteral(": "))
            + QString::asprintf("%g", GetQuantityValue(code, position))
            + (tabbed ? QStringLiteral("\t") : QStringLiteral(" "))
            + GetSlopeDataTitle(code, true, false, metric);
    };
    for (int code : kBaseRows)
        row(code, kWedgeStride * (k - 1));
    // The first wedge has no left neighbour, and wedge numberOfWedges has no right one.
    if (k > 1) {
        for (int code : kLeftRows)
            row(code, kWedgeStride * (k - 2));
    }
    if (k < numberOfWedges) {
        for (int code : kRightRows)
            row(code, kWedgeStride * (k - 1));
    }
    return text;
}

void CTarnoWedgeSystem::BuildSlipLine()
{
    // The flag is set before building, so an empty result is cached too. Changing vertices or
    // wedgePolygons later does not rebuild the line.
    if (m_slipLineBuilt)
        return;
    m_slipLineBuilt = true;
    const std::vector<std::vector<int>> wedges = Wedges();
    for (std::size_t w = 0; w < wedges.size(); ++w) {
        const std::vector<int> &wedge = wedges[w];
        const std::size_t first = w == 0 ? 0 : 1;
        if (wedge.size() < first + 2)
            continue;
        m_slipLine.push_back(wedge[first]);
        m_slipLine.push_back(wedge[first + 1]);
    }
}

void CTarnoWedgeSystem::GetSlopeIntercepts(CGeoPoint &first, CGeoPoint &second)
{
    BuildSlipLine();
    // With no slip line, first and second are left untouched.
    if (m_slipLine.empty())
        return;
    first = vertices[m_slipLine.front()];
    second = vertices[m_slipLine.back()];
    // Swapped so that first is always the end with the smaller x.
    if (second.x < first.x)
        std::swap(first, second);
}

// Returns DBL_MAX and leaves nearest untouched when the line has fewer than two points. Squared
// distances are compared throughout, so no square root is taken.
double CTarnoWedgeSystem::GetDistanceSquared(const CGeoPoint &point, CGeoPoint &nearest)
{
    BuildSlipLine();
    if (m_slipLine.size() < 2)
        return DBL_MAX;
    double best = DBL_MAX;
    CPointSegmentDistance distance;
    distance.SetPoint(point);
    // The segments between consecutive points include the joins from one wedge's pair to the next.
    for (std::size_t i = 1; i < m_slipLine.size(); ++i) {
        distance.SetSegment(vertices[m_slipLine[i - 1]], vertices[m_slipLine[i]]);
        const CGeoPoint p = distance.GetNearestPoint();
        // A segment whose nearest point reports DBL_MAX is skipped.
        const double d = p.x == DBL_MAX || p.y == DBL_MAX
            ? DBL_MAX
            : (p.x - point.x) * (p.x - point.x) + (p.y - point.y) * (p.y - point.y);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return best;
}

int CTarnoWedgeSystem::GetQuantityIndex(int code)
{
    switch (code) {
    case 9096:
        return 1;
    case 9103:
        return 2;
    case 9113:
        return 3;
    case 9109:
        return 4;
    case 9106:
        return 5;
    case 9100:
        return 6;
    case 9101:
        return 7;
    case 9110:
        return 8;
    case 9111:
        return 9;
    case 9121:
        return 10;
    case 9102:
        return 11;
    case 9112:
        return 12;
    case 9107:
        return 13;
    case 9104:
    case 9122:
    case 9123:
        return 14;
    case 9105:
    case 9124:
    case 9125:
        return 15;
    case 9114:
    case 9126:
    case 9127:
        return 16;
    case 9120:
    case 9128:
    case 9129:
        return 17;
    case 9116:
        return 18;
    case 9117:
        return 19;
    case 9118:
        return 20;
    case 9119:
        return 21;
    case 9115:
        return 22;
    // Unknown codes fall to index 0, the same array GetChartPoint reads horizontal positions from.
    default:
        return 0;
    }
}

int CTarnoWedgeSystem::GetQuantityLastIndex(int code) const
{
    // Gives -1 for an empty array.
    return int(quantities[GetQuantityIndex(code)].size()) - 1;
}

double CTarnoWedgeSystem::GetQuantityValue(int code, int position) const
{
    const std::vector<double> &values = quantities[GetQuantityIndex(code)];
    // Any position outside the array, including a negative one, gives DBL_MAX.
    return position >= 0 && position < int(values.size()) ? values[position] : DBL_MAX;
}

void CTarnoWedgeSystem::GetChartPoint(int code, int axis, int position, double &value,
                                      double &x) const
{
    value = GetQuantityValue(code, position);
    const std::vector<double> &xs = quantities[0];
    const auto xAt = [&](int p) { return p >= 0 && p < int(xs.size()) ? xs[p] : DBL_MAX; };
    switch (axis) {
    case 9090:
        // Example: xs {2,5,9} at position 2 gives 7. The result is DBL_MAX if either value is
        // missing.
        x = xAt(position) == DBL_MAX || xAt(0) == DBL_MAX ? DBL_MAX : xAt(position) - xAt(0);
        break;
    case 9091:
        // A one-based count.
        x = position + 1;
        break;
    case 9092:
        x = xAt(position);
        break;
    default:
        break;
    }
}

bool CTarnoWedgeSystem::IsInWindow(const CGeoPoint &corner1, const CGeoPoint &corner2) const
{
    CSegmentRectTest test;
    test.SetInsideMode();
    // Arguments go in y, x order for each corner.
    test.SetRect(corner1.y, corner1.x, corner2.y, corner2.x);
    for (const std::vector<int> &wedge : Wedges()) {
        if (wedge.empty())
            continue;
        // The first vertex is tested alone as a zero-length segment, so a one-vertex wedge can
        // still be found.
        test.SetSegment(vertices[wedge[0]], vertices[wedge[0]]);
        if (test.Test())
            return true;
        for (std::size_t i = 1; i < wedge.size(); ++i) {
            test.SetSegment(vertices[wedge[i - 1]], vertices[wedge[i]]);
            if (test.Test())
                return true;
        }
    }
    return false;
}

// --- the set

void CTarnoWedgeSet::ClearCurrent()
{
    // Clears the outgoing system's hit wedge so its extents and text stop reporting.
    if (m_current)
        m_current->ClearHitWedge();
    m_current = nullptr;
}

bool CTarnoWedgeSet::GetCurrentExtents(double &left, double &top, double &right,
                                       double &bottom) const
{
    return m_current && m_current->GetHitWedgeExtents(left, top, right, bottom);
}

QString CTarnoWedgeSet::GetCurrentWedgeText(bool tabbed, bool metric) const
{
    if (!m_current)
        return QStringLiteral("Click on a wedge to view wedge data");
    return m_current->GetWedgeDataText(tabbed, metric);
}

bool CTarnoWedgeSet::PickWedge(const CGeoPoint &point)
{
    // Searched from the last entry, so the most recently added query wins where wedges overlap.
    for (int i = int(queries.size()) - 1; i >= 0; --i) {
        CTarnoWedgeEntry &entry = queries[i];
        if (!entry.query || !entry.system || !entry.system->HitTestWedge(point))
            continue;
        // When the same system stays current it keeps the hit that HitTestWedge has just stored.
        if (m_current != entry.system) {
            ClearCurrent();
            m_current = entry.system;
        }
        return true;
    }
    return false;
}

bool CTarnoWedgeSet::AddNearestQuery(const CGeoPoint &point, CGeoPoint &nearest, bool temporary)
{
    // Temporary entries are always dropped first, so at most one exists after this call.
    RemoveTemporary();
    if (systems.empty())
        return true;
    CTarnoWedgeSystem *best = nullptr;
    double bestDistance = DBL_MAX;
    CGeoPoint bestPoint;
    for (const std::unique_ptr<CTarnoWedgeSystem> &system : systems) {
        // Any entry, query or not, excludes its system, so each system gets at most one entry
        // here.
        if (HasEntryFor(system.get()))
            continue;
        CGeoPoint p;
        const double d = system->GetDistanceSquared(point, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = system.get();
            bestPoint = p;
        }
    }
    // Returns true, with nearest untouched, when there are no systems or every system already has
    // an entry.
    if (!best)
        return true;
    // Fields in order: system, temporary, query, marked, selected. A temporary entry is never a
    // query.
    queries.push_back({best, temporary, !temporary, false, false});
    nearest = bestPoint;
    return false;
}

int CTarnoWedgeSet::CountQueries() const
{
    return int(std::count_if(queries.begin(), queries.end(),
                             [](const CTarnoWedgeEntry &e) { return e.query; }));
}

int CTarnoWedgeSet::CountMarked() const
{
    return int(std::count_if(queries.begin(), queries.end(),
                             [](const CTarnoWedgeEntry &e) { return e.marked; }));
}

bool CTarnoWedgeSet::IsMarked(const CTarnoWedgeSystem *system) const
{
    // Unlike CountMarked, this also requires the query flag.
    return std::any_of(queries.begin(), queries.end(), [system](const CTarnoWedgeEntry &entry) {
        return entry.system == system && entry.query && entry.marked;
    });
}

bool CTarnoWedgeSet::HasEntryFor(const CTarnoWedgeSystem *system) const
{
    return std::any_of(queries.begin(), queries.end(),
                       [system](const CTarnoWedgeEntry &e) { return e.system == system; });
}

void CTarnoWedgeSet::RemoveTemporary()
{
    std::erase_if(queries, [](const CTarnoWedgeEntry &e) { return e.temporary; });
}

void CTarnoWedgeSet::RemoveMarked()
{
    std::erase_if(queries, [](const CTarnoWedgeEntry &e) { return e.marked; });
}

void CTarnoWedgeSet::MarkSelected()
{
    for (CTarnoWedgeEntry &e : queries) {
        // Only query entries become marked, but every entry loses its selection, so a selection is
        // used once.
        if (e.selected && e.query)
            e.marked = true;
        e.selected = false;
    }
}

void CTarnoWedgeSet::ClearSelected()
{
    for (CTarnoWedgeEntry &e : queries)
        e.selected = false;
}

void CTarnoWedgeSet::MarkQueriedWedges(bool value, bool all)
{
    for (CTarnoWedgeEntry &e : queries) {
        // With all false, only systems with a factor of safety of zero or more are changed.
        if (e.query && (all || (e.system && e.system->HasValidFactorOfSafety())))
            e.marked = value;
    }
}

void CTarnoWedgeSet::MarkInWindow(const CGeoPoint &corner1, const CGeoPoint &corner2, bool toggle,
                                  bool all)
{
    for (CTarnoWedgeEntry &e : queries) {
        if (!e.query || !e.system || !e.system->IsInWindow(corner1, corner2))
            continue;
        if (all || e.system->HasValidFactorOfSafety())
            e.marked = toggle ? !e.marked : true;
    }
}

CTarnoWedgeSystem *CTarnoWedgeSet::GetNextQuerySystem(const CTarnoWedgeSystem *after) const
{
    // A null after starts the search at the first query.
    bool passed = after == nullptr;
    for (const CTarnoWedgeEntry &e : queries) {
        // Non-query entries are skipped before the match, so an after that has no query entry
        // gives nullptr.
        if (!e.query)
            continue;
        if (passed)
            return e.system;
        if (e.system == after)
            passed = true;
    }
    return nullptr;
}

void CTarnoWedgeSet::GetInterceptPoints(std::vector<CGeoPoint> &points, bool left, bool right) const
{
    points.clear();
    points.reserve(300);
    for (const std::unique_ptr<CTarnoWedgeSystem> &system : systems) {
        if (!system || !system->HasValidFactorOfSafety())
            continue;
        // Starting at zero, a system with no slip line contributes x = 0.
        CGeoPoint a {0, 0}, b {0, 0};
        system->GetSlopeIntercepts(a, b);
        // Each point is an intercept x paired with the system's factor of safety.
        if (left)
            points.push_back({a.x, system->GetFactorOfSafety()});
        if (right)
            points.push_back({b.x, system->GetFactorOfSafety()});
    }
}

void CTarnoWedgeSet::GetFactorOfSafetyRange(double &low, double &high) const
{
    // If no system has a valid factor, low stays above high, which marks the empty case.
    low = DBL_MAX;
    high = -DBL_MAX;
    for (const std::unique_ptr<CTarnoWedgeSystem> &system : systems) {
        if (!system || !system->HasValidFactorOfSafety())
            continue;
        low = std::min(low, system->GetFactorOfSafety());
        high = std::max(high, system->GetFactorOfSafety());
    }
}
