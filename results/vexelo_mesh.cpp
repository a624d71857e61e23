/*
 * Stress-analysis mesh layer over the drawable mesh. The constructor looks up the model record
 * through a scratch selection set, and later load and stage queries read the stage count from that
 * record. Symbol queries (loaded edges, restrained and forced nodes, the non-zero-load flag) go
 * through GetSymbolLists. That function either returns a cached list built once from a walk over
 * the nodes and edges, or returns null, in which case callers walk the mesh themselves. The
 * remaining members cover extents with label margins, screen rectangles, quiet status text,
 * nearest-node search, groundwater condition kinds and the layout of liner interfaces.
 */
#include "results/vexelo_mesh.h"

#include "framework/draw/pixel_rect.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/temp_selection_set.h"
#include "mesh/mesh_records.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"

#include <QFont>
#include <QFontMetrics>
#include <QMargins>

#include <algorithm>
#include <cfloat>
#include <cmath>

CVexeloMesh::CVexeloMesh(CEntityManager *manager)
    : m_entityManager(manager)
{
    SetKind(kKind);
    SetLevel(kLevel);
    // The marked nodes start empty, and midside markers are on while material fill is off.
    m_markedNodes.clear();
    m_switches.midsideMarkers = 1;
    m_switches.materialFill = false;
    // The model record is the first entity of its kind in the manager.
    if (m_entityManager) {
        // The scratch set is cleared before selecting, so it holds only model records, and cleared
        // again afterwards so it is left empty. If no model record is selected, the dynamic_cast
        // yields null and m_modelRecord stays null, as it does without a manager.
        CTempSelectionSet scratch;
        if (scratch.IsValid()) {
            m_entityManager->ClearSelectionSet(scratch.GetId());
            m_entityManager->SelectAllOfKind(CModelRecord::kRecordKind, scratch.GetId());
            m_modelRecord
                = dynamic_cast<CModelRecord *>(m_entityManager->GetFirstSelected(scratch.GetId()));
            m_entityManager->ClearSelectionSet(scratch.GetId());
        }
    }
}

bool CVexeloMesh::ContainsPoint(const CViewTransform *viewport, double x, double y,
                                bool edgesInside) const
{
    // The viewport and edgesInside arguments are not used. The test compares against the stored
    // extents only.
    return x >= GetLeft() && x <= GetRight() && y >= GetBottom() && y <= GetTop();
}

int CVexeloMesh::SetStatusText(const QString &text)
{
    m_quietStatus = text;
    // The base length is remembered so that AppendStatusProgress can remove the progress dots it
    // adds.
    m_quietBaseLength = static_cast<int>(text.size());
    return 1;
}

int CVexeloMesh::AppendStatusProgress()
{
    if (m_quietStatus.isEmpty())
        return 1;
    // Each call adds one dot until the text reaches 100 characters; the next call cuts it back to
    // the base text. For example, "Reading" (7 characters) grows by 93 dots and then returns to
    // "Reading". A base text of 100 or more characters never gets dots.
    if (m_quietStatus.size() >= 100)
        m_quietStatus.truncate(m_quietBaseLength);
    else
        m_quietStatus += QLatin1Char('.');
    return 1;
}

void CVexeloMesh::ThrowIfCancelled()
{
    // The exception is a plain int, not a std::exception, so a handler must catch int to stop the
    // unwinding.
    if (IsCancelRequested())
        throw 32767;
}

int CVexeloMesh::FindNearestNode(double x, double y) const
{
    if (GetNumNodes() < 5 || x == DBL_MAX || y == DBL_MAX)
        return -1;
    int best = -1;
    double bestDistance = DBL_MAX;
    // Nodes below kFrameNodeCount are never candidates. Nodes with an unset coordinate (DBL_MAX)
    // are skipped.
    for (int node = kFrameNodeCount; node < GetNumNodes(); ++node) {
        double nx = 0, ny = 0;
        GetNodeXY(node, nx, ny);
        if (nx == DBL_MAX || ny == DBL_MAX)
            continue;
        // Squared distances are enough to rank the nodes. The strict < keeps the earlier node on a
        // tie: from (0,0), nodes at (3,4) and (0,5) are both at 25, and the lower-numbered one
        // wins.
        const double d = (nx - x) * (nx - x) + (ny - y) * (ny - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

bool CVexeloMesh::GetShrunkElementEnds(int a, int b, QPointF &first, QPointF &second) const
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!GetNodeXY(a, ax, ay) || !GetNodeXY(b, bx, by))
        return false;
    // For a = (0,0) and b = (10,0), first is (2,0) and second is (8,0).
    first = QPointF(ax + 0.2 * (bx - ax), ay + 0.2 * (by - ay));
    second = QPointF(bx + 0.2 * (ax - bx), by + 0.2 * (ay - by));
    return true;
}

// ---- extents and screen rectangle

namespace {

// Pixels of the label margins: 9.5 mm plus room for eight characters across and two lines
// down, plus 50, in the screen's resolution with the 8-point Arial of the labels.
QMargins LabelMargins(const CViewTransform *viewport)
{
    // Without a viewport, 96 dpi is assumed. At 96 dpi the 9.5 mm part is 9.5 / 25.4 × 96 = 35.9,
    // truncated to 35 pixels.
    const int dpi = viewport ? viewport->GetScreenLogPixels() : 96;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.0);
    const QFontMetrics metrics(font);
    const int x = static_cast<int>(9.5 / 25.4 * dpi) + 8 * metrics.averageCharWidth() + 50;
    const int y = static_cast<int>(9.5 / 25.4 * dpi) + 2 * metrics.height() + 50;
    return QMargins(x, y, x, y);
}

} // namespace

bool CVexeloMesh::AddToExtents(CExtentsAccumulator &accumulator) const
{
    // When the base mesh adds nothing, no label margins are added. The result is true either way.
    if (!CDrawableMesh::AddToExtents(accumulator))
        return true;
    double left = 0, top = 0, right = 0, bottom = 0;
    accumulator.GetExtents(left, top, right, bottom);
    // The inner box is inset by 5 % of the extents on each axis. With left 0 and right 100,
    // innerLeft is 5 and innerRight is 95, so a counted node at x = 3 marks the left side.
    const double insetX = 0.05 * (right - left);
    const double insetY = 0.05 * (top - bottom);
    const double innerLeft = left + insetX, innerRight = right - insetX;
    const double innerTop = top - insetY, innerBottom = bottom + insetY;

    // The view copies its show-loads, show-forces-and-springs and groundwater options into the
    // display switches before drawing.
    const CViewTransform *viewport = accumulator.GetViewport();
    const bool groundwater = m_switches.subclass10;
    // With the groundwater display on, loads and forces never count. Only the groundwater
    // conditions of edges can mark a side.
    const bool loads = m_switches.subclass4 && !groundwater;
    const bool forces = m_switches.subclass6 && !groundwater;

    bool marks[4] = {false, false, false, false}; // left, top, right, bottom
    // Every segment of the external boundary ring, the closing one included.
    std::vector<int> boundary;
    GetExternalBoundaryNodes(boundary);
    // The size guard skips a ring with fewer than two nodes. The modulo pairs the last node with
    // the first, which closes the ring.
    for (std::size_t i = 0; boundary.size() > 1 && i < boundary.size(); ++i) {
        const int a = boundary[i], b = boundary[(i + 1) % boundary.size()];
        const CMeshEdge *edge = FindEdge(a, b);
        if (!edge || !IsValidNode(a) || !IsValidNode(b))
            continue;
        const bool counts = (loads && !edge->GetLoads().empty())
            || (forces && (GetNode(a).HasNodalForces() || GetNode(b).HasNodalForces()))
            || (groundwater
                && (edge->Extras().groundwater.GetCount() > 1
                    || edge->Extras().groundwater.GetRecord(0).value != 0.0));
        if (!counts)
            continue;
        for (int node : {a, b}) {
            double x = 0, y = 0;
            JXMesh::GetNodeXY(node, x, y, 0);
            marks[0] = marks[0] || x < innerLeft;
            marks[2] = marks[2] || x > innerRight;
            marks[1] = marks[1] || y > innerTop;
            marks[3] = marks[3] || y < innerBottom;
        }
        // Once all four sides are marked, no further edge can change the margins.
        if (marks[0] && marks[1] && marks[2] && marks[3])
            break;
    }
    const QMargins label = LabelMargins(viewport);
    // A side with no counted edge near it gets a zero margin.
    accumulator.GrowPixelMargins(marks[0] ? label.left() : 0, marks[1] ? label.top() : 0,
                                 marks[2] ? label.right() : 0, marks[3] ? label.bottom() : 0);
    return true;
}

void CVexeloMesh::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                const QBX_ViewWindow *window) const
{
    const QPoint topLeft = viewport.WorldToScreen(GetLeft(), GetTop());
    const QPoint bottomRight = viewport.WorldToScreen(GetRight(), GetBottom());
    const int dpi = viewport.GetScreenLogPixels();
    // At 96 dpi the margin is int(10.56) + 100 = 110 pixels. The window argument is not used.
    const int margin = static_cast<int>(0.11 * dpi) + 100;
    rect = {topLeft.x() - margin, topLeft.y() - margin, bottomRight.x() + margin,
            bottomRight.y() + margin};
}

// ---- loads and groundwater conditions

double CVexeloMesh::GetMaxLoadMagnitude(double *smallest) const
{
    // Without a model record, the loads are summed for one stage only.
    const int stages = m_modelRecord ? m_modelRecord->GetNumStages() : 1;
    double largestSquare = 0, smallestSquare = DBL_MAX;
    ForEachLoadedEdge([&](const CMeshEdge &edge) {
        for (int s = 0; s < stages; ++s) {
            double startX = 0, endX = 0, startY = 0, endY = 0;
            for (const CEdgeLoad &entry : edge.GetLoads()) {
                // For stage s, only entries with a stage up to s join the running sums. Entry B
                // values go to the start sums and entry A values go to the end sums.
                if (entry.stage <= s) {
                    startX += entry.xAtB;
                    endX += entry.xAtA;
                    startY += entry.yAtB;
                    endY += entry.yAtA;
                }
                // Both end magnitudes are compared after every entry, so intermediate running sums
                // count as well as the totals. Squares are compared, and a square root is taken
                // only once for each result.
                for (const double square :
                     {startX * startX + startY * startY, endX * endX + endY * endY}) {
                    largestSquare = std::max(largestSquare, square);
                    smallestSquare = std::min(smallestSquare, square);
                }
            }
        }
    });
    if (smallest)
        *smallest = smallestSquare == DBL_MAX ? DBL_MAX : std::sqrt(smallestSquare);
    return std::sqrt(largestSquare);
}

namespace {

// True when a running sum of the edge's load entries is not zero.
bool HasNonZeroRunningSum(const CMeshEdge &edge)
{
    double sumX = 0, sumY = 0;
    for (const CEdgeLoad &entry : edge.GetLoads()) {
        // Entries whose stage is kMaxStages or later are ignored. Only the B-end components are
        // summed.
        if (entry.stage >= kMaxStages)
            continue;
        sumX += entry.xAtB;
        sumY += entry.yAtB;
        // The function returns at the first non-zero partial sum. Entries of +5 and then −5 return
        // true after the first entry.
        if (sumX != 0 || sumY != 0)
            return true;
    }
    return false;
}

} // namespace

bool CVexeloMesh::HasNonZeroLoads() const
{
    // With kept lists, the flag computed while building them is returned without walking the
    // edges.
    if (const SymbolLists *lists = GetSymbolLists())
        return lists->nonZeroLoads;
    bool found = false;
    // Once found is true, the short-circuit skips the test for the remaining edges.
    ForEachLoadedEdge([&](const CMeshEdge &edge) { found = found || HasNonZeroRunningSum(edge); });
    return found;
}

void CVexeloMesh::KeepSymbolLists(bool keep)
{
    m_keepSymbolLists = keep;
    // Forgetting the lists makes the next GetSymbolLists call rebuild them, or return null when
    // keep is false.
    m_symbolLists.reset();
}

const CVexeloMesh::SymbolLists *CVexeloMesh::GetSymbolLists() const
{
    if (!m_keepSymbolLists)
        return nullptr;
    // Only the node and edge counts detect staleness. A change of restraints, forces or loads that
    // keeps both counts returns the old lists.
    if (m_symbolLists && m_symbolLists->nodeCount == GetNumNodes()
        && m_symbolLists->edgeCount == GetNumEdges())
        return m_symbolLists.get();
    m_symbolLists.reset();
    auto lists = std::make_unique<SymbolLists>();
    lists->nodeCount = GetNumNodes();
    lists->edgeCount = GetNumEdges();
    for (int node = 0; node < GetNumNodes(); ++node) {
        const CMeshNode &record = GetNode(node);
        // Restrained nodes start at kFrameNodeCount, while forced nodes are collected from node 0.
        if (node >= kFrameNodeCount && record.GetRestraintType() != RestraintFree)
            lists->restrainedNodes.push_back(node);
        if (record.HasNodalForces())
            lists->forcedNodes.push_back(node);
    }
    // The loaded edges are few: they are picked from the edge storage, then put in the order a
    // walk over the fans (ForEachEdge) gives them, which only the fans of their lower nodes
    // decide.
    std::vector<const CMeshEdge *> loaded;
    ForEachLiveEdge([&](const CMeshEdge *edge) {
        if (!edge->GetLoads().empty())
            loaded.push_back(edge);
    });
    auto lower = [](const CMeshEdge *edge) { return std::min(edge->nodeA, edge->nodeB); };
    // The stable sort groups the loaded edges by their lower node, which keeps each group in
    // storage order for the fan walk below.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [&](const CMeshEdge *p, const CMeshEdge *q) { return lower(p) < lower(q); });
    for (std::size_t first = 0; first < loaded.size();) {
        const int node = lower(loaded[first]);
        std::size_t end = first;
        while (end < loaded.size() && lower(loaded[end]) == node)
            ++end;
        CNeighbourCursor cursor;
        int neighbour = -1;
        CMeshEdge *edge = nullptr;
        // Walking the fan of the group's node and keeping only the edges where that node is the
        // lower end reproduces the order ForEachEdge would give.
        while (NextNeighbour(cursor, node, neighbour, &edge)) {
            if (!edge || node >= neighbour
                || std::find(loaded.begin() + std::ptrdiff_t(first),
                             loaded.begin() + std::ptrdiff_t(end), edge)
                    == loaded.begin() + std::ptrdiff_t(end))
                continue;
            lists->loadedEdges.push_back(edge);
            // The non-zero-load flag is set during the build, so HasNonZeroLoads can answer from
            // the lists.
            lists->nonZeroLoads = lists->nonZeroLoads || HasNonZeroRunningSum(*edge);
        }
        first = end;
    }
    m_symbolLists = std::move(lists);
    return m_symbolLists.get();
}

void CVexeloMesh::GetStageNodalForceList(int stage, std::vector<CStageNodalForce> &forces) const
{
    const SymbolLists *lists = GetSymbolLists();
    if (!lists) {
        GetStageNodalForces(stage, forces);
        return;
    }
    forces.clear();
    // The stage is clamped first. A stage still outside 0 to kLastStage gives an empty list.
    stage = ClampStage(stage);
    if (stage < 0 || stage > kLastStage)
        return;
    for (const int node : lists->forcedNodes) {
        const std::vector<CNodalForce> &f = GetNode(node).Extras().nodalForces.Get();
        const CNodalForce value
            = stage < static_cast<int>(f.size()) ? f[std::size_t(stage)] : CNodalForce();
        forces.push_back({node, value.fx, value.fy});
    }
}

void CVexeloMesh::GetGroundwaterBCKinds(bool &kind1, bool &kind2, bool &kind4, bool &segmentKinds,
                                        bool &kind3) const
{
    kind1 = kind2 = kind4 = segmentKinds = kind3 = false;
    // Node conditions are read from kFrameNodeCount on. Condition types not named in the switch
    // set no flag.
    for (int node = kFrameNodeCount; node < GetNumNodes(); ++node) {
        const CStageGWBCs &conditions = GetNode(node).Extras().groundwater;
        for (int i = 0; i < conditions.GetCount(); ++i) {
            switch (conditions.GetRecord(i).type) {
            case CGWBC::TotalHead:
                kind1 = true;
                break;
            case CGWBC::ElevationHead:
                kind2 = true;
                break;
            case CGWBC::Undefined:
                kind3 = true;
                break;
            case CGWBC::Flow:
                kind4 = true;
                break;
            default:
                break;
            }
        }
    }
    // The outer loop stops once an infiltration condition is found. Edges are reached from both of
    // their nodes, which is harmless because only a flag is set.
    for (int node = 0; node < GetNumNodes() && !segmentKinds; ++node) {
        CNeighbourCursor cursor;
        int neighbour = -1;
        CMeshEdge *edge = nullptr;
        while (NextNeighbour(cursor, node, neighbour, &edge)) {
            // After a match, the rest of the current fan is still walked, but nothing is tested.
            if (!edge || segmentKinds)
                continue;
            for (int i = 0; i < edge->Extras().groundwater.GetCount(); ++i) {
                const int type = edge->Extras().groundwater.GetRecord(i).type;
                if (type == CGWBC::NormalInfiltration || type == CGWBC::VerticalInfiltration)
                    segmentKinds = true;
            }
        }
    }
}

// ---- liner elements

int CVexeloMesh::GetTotalBeamElements() const
{
    return GetSupport().GetNumLinerElements();
}

void CVexeloMesh::GetInterfaceTriple(int element, int &linerPart, int &positiveSide,
                                     int &negativeSide) const
{
    linerPart = positiveSide = negativeSide = -1;
    const CMeshSupport &support = GetSupport();
    const int count = support.GetNumLinerElements();
    if (element < 0 || element >= count)
        return;
    const CBeamElement &e = support.GetBeamElement(element);
    if (!e.structural)
        return;
    // The three elements of a structural interface are consecutive: the liner part (structuralPart
    // 0), then the positive side, then the negative side.
    auto isLinerPart = [&](int index) {
        return index >= 0 && index < count && support.GetBeamElement(index).structural
            && support.GetBeamElement(index).structuralPart == 0;
    };
    int first = -1;
    // The start is the element itself, else its predecessor if that is a liner part, else two
    // back. For element 7 whose predecessor 6 is not a liner part, the triple is 5, 6, 7.
    if (e.structuralPart == 0)
        first = element;
    else if (isLinerPart(element - 1))
        first = element - 1;
    else if (element >= 2)
        first = element - 2;
    // Element 1 with no liner part before it finds no start, and all three outputs stay −1.
    if (first < 0)
        return;
    linerPart = first;
    positiveSide = first + 1;
    negativeSide = first + 2;
}

bool CVexeloMesh::IsYieldShown(int yieldFlags) const
{
    // Flags of 4 with only subclass8 on give false. The same flags with subclass9 on give true.
    return (m_switches.subclass8 && (yieldFlags & (1 | 2)) != 0)
        || (m_switches.subclass9 && (yieldFlags & (4 | 8)) != 0);
}
