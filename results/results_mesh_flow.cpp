// Traced result lines: flow lines through the discharge-velocity field and displacement flow
// lines through the displacement field, integrated with fourth-order Runge-Kutta steps of the
// unit direction; and yield lines around the yield markers in a box.
#include "results/results_mesh.h"

#include "geometry/entities/entity.h"
#include "results/data_ids.h"

#include <cfloat>
#include <cmath>

namespace {

// A length or diagonal below this is treated as zero: the direction of a near-still field point,
// or the diagonal of a degenerate box, ends the tracing.
constexpr double kTiny = 1.1754944e-38;

// Where segment p-q first meets segment a-b, as the parameter along p-q; false when it does not.
bool SegmentCrossing(QPointF p, QPointF q, QPointF a, QPointF b, double &t)
{
    // Solves p + along*r = a + across*s with 2D cross products. Parallel segments, collinear ones
    // included, give a zero denominator and count as not crossing. Example: p=(0,0), q=(2,0),
    // a=(1,-1), b=(1,1) give r=(2,0), s=(0,2), denominator 4, w=(1,-1), along 0.5 and across 0.5,
    // so t is 0.5 and the crossing is (1,0).
    const QPointF r = q - p, s = b - a;
    const double denominator = r.x() * s.y() - r.y() * s.x();
    if (denominator == 0)
        return false;
    const QPointF w = a - p;
    const double along = (w.x() * s.y() - w.y() * s.x()) / denominator;
    const double across = (w.x() * r.y() - w.y() * r.x()) / denominator;
    // Both parameters must lie in [0,1], so a crossing exactly at an end point of either segment
    // still counts.
    if (along < 0 || along > 1 || across < 0 || across > 1)
        return false;
    t = along;
    return true;
}

// A record with two points and only edge 0 flagged, so the drawing, picking and writing loops each
// see exactly one shown edge from a to b.
CContourPolygon TwoPointRecord(QPointF a, QPointF b)
{
    CContourPolygon record {};
    record.m_points[0][0] = a.x();
    record.m_points[0][1] = a.y();
    record.m_points[1][0] = b.x();
    record.m_points[1][1] = b.y();
    record.m_values[0] = record.m_values[1] = DBL_MAX;
    record.m_edge_flags[0] = 1;
    record.m_count = 2;
    return record;
}

} // namespace

double CResultsMesh::GetDefaultFlowStep() const
{
    // The step is 1% of the mesh box diagonal, rounded to four decimals: a 300 by 400 box has
    // diagonal 500 and step 5; a 3 by 4 box gives 0.05.
    const double diagonal = std::hypot(GetRight() - GetLeft(), GetTop() - GetBottom());
    return std::round(diagonal * 0.01 * 10000) / 10000;
}

CResultLine *CResultsMesh::AddFlowLine(double startX, double startY, bool flow, const QString &name,
                                       const CEntity *clip, int stage, std::uint32_t colour,
                                       double step, int stageIndex)
{
    // The first active result set supplies the field; without one nothing is traced and null is
    // returned.
    CResultSet *set = nullptr;
    for (const auto &candidate : m_resultSets) {
        if (candidate->IsActive()) {
            set = candidate.get();
            break;
        }
    }
    if (!set)
        return nullptr;
    // The direction lambda overwrites the set's data id for each sample, so the id is saved here
    // and put back once tracing ends.
    const int dataId = set->m_data_id;
    // The line is stored under 6010, the id the drawing and picking code treats as any quantity,
    // so it shows whatever quantity is on view.
    auto line = std::make_unique<CResultLine>(
        name + (flow ? QStringLiteral("Flow Line") : QStringLiteral("Displacement Flow Line")),
        DBL_MAX, 6010, QString(), 2, colour, QString(),
        flow ? CResultLine::FlowLine : CResultLine::DisplacementFlowLine);
    line->SetStage(stageIndex);
    // The arrow itself is placed later, by AddPendingArrows when the line is first drawn, on the
    // middle record.
    line->SetMiddleArrow(true);

    const int horizontalId = flow ? dataid::kHorizontalDischarge : dataid::kHorizontalDisplacement;
    const int verticalId = flow ? dataid::kVerticalDischarge : dataid::kVerticalDisplacement;
    // Samples the horizontal and then the vertical component and normalises them. It fails where
    // either sample is DBL_MAX (or NaN, which fails the comparison too) and where the vector is
    // too short to normalise.
    auto direction = [&](QPointF p, QPointF &unit) {
        set->m_data_id = horizontalId;
        const double x = set->EvaluateAtPoint(*this, p.x(), p.y(), nullptr, QString(), nullptr,
                                              nullptr, 0, nullptr, nullptr, DBL_MAX, nullptr);
        set->m_data_id = verticalId;
        const double y = set->EvaluateAtPoint(*this, p.x(), p.y(), nullptr, QString(), nullptr,
                                              nullptr, 0, nullptr, nullptr, DBL_MAX, nullptr);
        if (!(x < DBL_MAX) || !(y < DBL_MAX))
            return false;
        const double length = std::hypot(x, y);
        if (!(length >= kTiny))
            return false;
        unit = QPointF(x / length, y / length);
        return true;
    };

    const double diagonal = std::hypot(GetRight() - GetLeft(), GetTop() - GetBottom());
    // DBL_MAX as the step asks for the default step.
    const double h = step == DBL_MAX ? GetDefaultFlowStep() : step;
    if (diagonal >= kTiny && h > 0) {
        // Allows three diagonals' worth of steps: a diagonal of 500 with step 5 gives 300 steps.
        // The loop ends sooner when the start of a step leaves the field.
        const double steps = 3.0 * std::trunc(diagonal / h);
        QPointF p(startX, startY);
        for (double n = 0; n < steps; ++n) {
            QPointF k1, k2, k3, k4;
            // Without a direction at the current point, the line ends at the last point reached.
            if (!direction(p, k1))
                break;
            // An intermediate point outside the field adds nothing; each direction is turned to
            // agree with the one before it.
            if (!direction(p + (h / 2) * k1, k2))
                k2 = QPointF();
            // A zero vector from a failed sample has a zero dot product and is left as it is.
            if (QPointF::dotProduct(k2, k1) < 0)
                k2 = -k2;
            if (!direction(p + (h / 2) * k2, k3))
                k3 = QPointF();
            if (QPointF::dotProduct(k3, k1) < 0)
                k3 = -k3;
            if (!direction(p + h * k3, k4))
                k4 = QPointF();
            if (QPointF::dotProduct(k4, k2) < 0)
                k4 = -k4;
            // The fourth-order Runge-Kutta average, with weights 1, 2, 2 and 1 over 6; each step
            // moves a distance of at most h.
            const QPointF next = p + (h / 6) * (k1 + 2 * k2 + 2 * k3 + k4);
            // Each step becomes its own two-point record.
            line->m_segments.push_back(TwoPointRecord(p, next));
            p = next;
        }
    }
    set->m_data_id = dataId;

    // The last segment ends inside the mesh (or the clip polygon), or goes.
    if (!line->m_segments.empty()) {
        CContourPolygon &last = line->m_segments.back();
        const QPointF a = last.Point(0), b = last.Point(1);
        std::vector<std::pair<QPointF, QPointF>> edges;
        bool aInside = false, bInside = false;
        // For a displacement line, a point is inside when the stage's material lookup succeeds
        // with a nonzero material, and the cut edges come from the stage outline. For a flow line,
        // the clip polygon plays both roles.
        if (!flow) {
            auto inside = [&](QPointF q) {
                int material = 0;
                return GetMaterialAtPoint(q.x(), q.y(), stage - 1, material, 1) && material != 0;
            };
            aInside = inside(a);
            bInside = inside(b);
            for (const CMeshNodePair &edge : GetStageOutline(stage - 1)) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                JXMesh::GetNodeXY(edge.start, x1, y1, 0);
                JXMesh::GetNodeXY(edge.end, x2, y2, 0);
                edges.emplace_back(QPointF(x1, y1), QPointF(x2, y2));
            }
        } else if (clip) {
            aInside = clip->ContainsPoint(nullptr, a.x(), a.y(), true);
            bInside = clip->ContainsPoint(nullptr, b.x(), b.y(), true);
            CGeoPointArray vertices;
            clip->GetPoints(nullptr, vertices);
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                // Index i pairs the previous vertex with vertex i; for i = 0 the modulo picks the
                // last vertex, so the closing edge is included.
                const CGeoPoint &from = vertices[(i + vertices.size() - 1) % vertices.size()];
                const CGeoPoint &to = vertices[i];
                edges.emplace_back(QPointF(from.x, from.y), QPointF(to.x, to.y));
            }
        }
        // Both ends inside keep the segment; both outside drop it.
        if (aInside == bInside) {
            if (!aInside)
                line->m_segments.pop_back();
        } else {
            // Cut at the first crossing of the outline, keeping the inside part.
            double best = DBL_MAX;
            for (const auto &[from, to] : edges) {
                double t = 0;
                if (SegmentCrossing(a, b, from, to, t))
                    best = std::min(best, t);
            }
            // Ends on different sides with no crossing found on the edges: the segment is dropped
            // rather than kept uncut.
            if (best == DBL_MAX) {
                line->m_segments.pop_back();
            } else {
                const QPointF cut = a + best * (b - a);
                // Last refers into the vector, so the cut record replaces the old one in place.
                last = aInside ? TwoPointRecord(a, cut) : TwoPointRecord(cut, b);
            }
        }
    }
    if (line->m_segments.empty())
        return nullptr;
    // The mesh owns the line from here on; the returned pointer stays valid while the line stays
    // in m_resultLines.
    m_resultLines.push_back(std::move(line));
    return m_resultLines.back().get();
}

CResultLine *CResultsMesh::AddYieldLine(QPointF corner1, QPointF corner2, int dataId,
                                        const QString &name, std::uint32_t colour, int stageIndex)
{
    CResultSet *set = nullptr;
    for (const auto &candidate : m_resultSets) {
        if (candidate->IsActive()) {
            set = candidate.get();
            break;
        }
    }
    if (!set)
        return nullptr;
    // Unlike a flow line, a yield line is kept even when tracing adds no segments.
    auto line = std::make_unique<CResultLine>(name, DBL_MAX, dataId, QString(), 2, colour,
                                              QString(), CResultLine::YieldLine);
    line->SetStage(stageIndex);
    set->TraceYieldLine(*this, corner1, corner2, *line);
    m_resultLines.push_back(std::move(line));
    return m_resultLines.back().get();
}

void CResultSet::TraceYieldLine(const CResultsMesh &mesh, QPointF corner1, QPointF corner2,
                                CResultLine &line)
{
    // The list is emptied, and DrawYieldMarkers, called with no painter or viewport, fills
    // m_yieldPoints; the points are read from there.
    m_yieldPoints.clear();
    DrawYieldMarkers(mesh, nullptr, nullptr);
    // The box is normalised, so the corners may be given in either order.
    const double left = std::min(corner1.x(), corner2.x());
    const double right = std::max(corner1.x(), corner2.x());
    const double bottom = std::min(corner1.y(), corner2.y());
    const double top = std::max(corner1.y(), corner2.y());
    std::vector<QPointF> points;
    for (const QPointF &p : m_yieldPoints) {
        if (p.x() >= left && p.x() <= right && p.y() >= bottom && p.y() <= top)
            points.push_back(p);
    }
    // The points are not kept past this call.
    m_yieldPoints.clear();
    // Fewer than two points in the box give a line with no segments.
    if (points.size() < 2)
        return;
    // Gift wrapping from the point with the largest x (the largest y among equals).
    std::size_t start = 0;
    // The point with the largest x is always on the hull, which makes it a valid start for the
    // wrap.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].x() > points[start].x()
            || (points[i].x() == points[start].x() && points[i].y() > points[start].y()))
            start = i;
    }
    std::vector<std::size_t> hull;
    std::size_t current = start;
    do {
        hull.push_back(current);
        // After the scan, no point lies to the right of current to next. A collinear farther point
        // replaces a nearer one, so points in the middle of a hull edge are skipped.
        std::size_t next = (current + 1) % points.size();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF a = points[next] - points[current];
            const QPointF b = points[i] - points[current];
            const double cross = a.x() * b.y() - a.y() * b.x();
            // Counter-clockwise turn: take i; on a line, the farther point.
            if (cross < 0 || (cross == 0 && QPointF::dotProduct(b, b) > QPointF::dotProduct(a, a)))
                next = i;
        }
        current = next;
    } while (current != start && hull.size() <= points.size());
    // Two points give the hull [start, other] and two segments over the same edge, there and back.
    if (hull.size() < 2 || hull.size() > points.size())
        return;
    // The modulo adds the closing segment from the last hull point back to the start.
    for (std::size_t i = 0; i < hull.size(); ++i)
        line.m_segments.push_back(
            TwoPointRecord(points[hull[i]], points[hull[(i + 1) % hull.size()]]));
}
